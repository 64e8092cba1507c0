/*
 * Tests vector fonts read from MVC4 blocks and the cache that hands them out by name. MakeBlock
 * writes a block in memory so a test can set exact metrics, or break one field and check that
 * TVecFont loads fewer glyphs and Damage names the fault. The cache tests use font files on disk
 * and a log folder, then clear the cache and the startup folder so that later tests start again
 * from the built-in font.
 */
#include "engine/graphics/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/graphics/builtin_font.h"

namespace {

// One 18-byte glyph record: a 4-byte code and five signed 16-bit metrics.
struct GlyphSpec {
    uint32_t code;
    int16_t left, right, top, bottom, advance;
};

// Writes the low bytes of value, least significant first (little-endian). For example 0x0102 with
// 2 bytes gives 02 01.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A block whose glyphs all share one outline (a lone end command) behind the records.
std::vector<uint8_t> MakeBlock(const std::vector<GlyphSpec>& glyphs, uint32_t outlineOffset = 0) {
    // Header: the magic, a 2-byte glyph count at offset 4, then zeros up to 12 bytes. Records
    // follow from byte 12.
    std::vector<uint8_t> block{'M', 'V', 'C', '4'};
    Put(block, static_cast<uint32_t>(glyphs.size()), 2);
    block.resize(12, 0);
    // By default the outline sits right after the records: for 4 glyphs at 12 + 18 × 4 = 84. A
    // non-zero outlineOffset lets a test point it elsewhere.
    uint32_t outline = outlineOffset ? outlineOffset : static_cast<uint32_t>(12 + 18 * glyphs.size());
    for (const GlyphSpec& g : glyphs) {
        Put(block, g.code, 4);
        for (int16_t v : {g.left, g.right, g.top, g.bottom, g.advance}) Put(block, static_cast<uint16_t>(v), 2);
        Put(block, outline, 4);
    }
    block.push_back(8);
    return block;
}

}  // namespace

// The built-in font behind "__DEFAULT": control code 0x1F and the top code point have no glyph, a
// space has no left bearing and its right edge equals its advance, and an index out of range gives
// a fit scale of 1.
TEST(VecFont, BuiltinFontMeasuresItsLine) {
    TVecFont* font = TFontCache::GetFont("__DEFAULT");
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphCount(), 200);
    EXPECT_GT(font->ascent, 0.0f);
    EXPECT_GT(font->descent, 0.0f);
    EXPECT_EQ(font->FindGlyph(0x1F), -1);
    EXPECT_EQ(font->FindGlyph(0x10FFFF), -1);
    int a = font->FindGlyph('A');
    ASSERT_GE(a, 0);
    EXPECT_NE(font->GetOutline(a), nullptr);
    EXPECT_GT(font->GetAdvance(a), 0.0f);
    int space = font->FindGlyph(' ');
    EXPECT_EQ(font->GetLeft(space), 0.0f);
    EXPECT_EQ(font->GetRight(space), font->GetAdvance(space));
    EXPECT_EQ(font->GetOutline(-1), nullptr);
    EXPECT_EQ(font->GetFitScale(font->GlyphCount()), 1.0f);
    EXPECT_EQ(TFontCache::GetFont("__DEFAULT"), font);  // cached
}

TEST(VecFont, TallGlyphsShrinkToTheLineBox) {
    // 'W' rises 8 units, '_' descends far but does not count, 'y' descends 2.
    TVecFont font(MakeBlock({{'W', 0, 1280, -1024, 0, 1280},
                             {'_', 0, 1280, 0, 1024, 1280},
                             {'y', 0, 1280, 0, 256, 1280},
                             {0xC9, 0, 1280, -2048, 0, 1280}}));
    EXPECT_FLOAT_EQ(font.ascent, 8.0f);
    EXPECT_FLOAT_EQ(font.descent, 2.0f);
    EXPECT_FLOAT_EQ(font.GetFitScale(font.FindGlyph('W')), 1.0f);
    // Room above the baseline: 8 + 0.15 × (8 + 2) / 0.8 = 9.875. The 16-unit-high 0xC9 is scaled
    // to 9.875 / 16 ≈ 0.617.
    float above = 8.0f + 0.15f * 10.0f / 0.8f;
    EXPECT_FLOAT_EQ(font.GetFitScale(font.FindGlyph(0xC9)), above / 16.0f);
    EXPECT_LT(font.GetFitScale(font.FindGlyph('_')), 1.0f);
}

TEST(VecFont, DamagedBlocksGiveFewerGlyphsNeverACrash) {
    std::vector<uint8_t> wrongMagic = MakeBlock({{'W', 0, 10, -10, 0, 10}});
    wrongMagic[0] = 'X';
    EXPECT_EQ(TVecFont(wrongMagic).GlyphCount(), 0);

    std::vector<uint8_t> overstated = MakeBlock({{'W', 0, 10, -10, 0, 10}});
    // Byte 4 is the low byte of the glyph count.
    overstated[4] = 200;  // claims 200 records
    EXPECT_LE(TVecFont(overstated).GlyphCount(), 1);

    // Offset 5000 is far past this block's end.
    TVecFont outside(MakeBlock({{'A', 0, 10, -10, 0, 10}, {'W', 0, 10, -10, 0, 10}}, 5000));
    EXPECT_EQ(outside.GlyphCount(), 0);

    EXPECT_EQ(TVecFont({'M', 'V'}).GlyphCount(), 0);

    // No 'W': the tallest glyph gives the ascent. Zero height: nothing divides by zero.
    TVecFont noW(MakeBlock({{'a', 0, 10, -512, 0, 10}, {'b', 0, 10, -768, 0, 10}}));
    EXPECT_FLOAT_EQ(noW.ascent, 6.0f);
    TVecFont flat(MakeBlock({{'W', 0, 10, 0, 0, 10}}));
    EXPECT_FLOAT_EQ(flat.GetFitScale(0), 1.0f);
}

// Damage returns null for a sound block, or the reason it rejects one. Codes must rise strictly,
// so a repeated code counts as out of order. Offset 12 points into the record table rather than
// past it.
TEST(VecFont, DamagedBlocksAreTold) {
    std::vector<uint8_t> sound = MakeBlock({{'A', 0, 10, -10, 0, 10}, {'W', 0, 10, -10, 0, 10}});
    std::vector<uint8_t> wrongMagic = sound, overstated = sound, cut = sound;
    wrongMagic[0] = 'X';
    overstated[4] = 3;
    // Keeps the header and the first record, so the second record is cut off.
    cut.resize(12 + 18);
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        const char* damage;
    } const cases[] = {
        {"sound", sound, nullptr},
        {"built in", std::vector<uint8_t>(kBuiltinFontData, kBuiltinFontData + kBuiltinFontSize), nullptr},
        {"wrong magic", wrongMagic, "it is no MVC4 font"},
        {"short header", {'M', 'V', 'C', '4'}, "it is no MVC4 font"},
        {"no glyphs", MakeBlock({}), "it holds no glyphs"},
        {"overstated count", overstated, "its glyph table runs past the end of the file"},
        {"cut in the table", cut, "its glyph table runs past the end of the file"},
        {"out of order", MakeBlock({{'W', 0, 10, -10, 0, 10}, {'A', 0, 10, -10, 0, 10}}), "its glyph table is out of order"},
        {"a code twice", MakeBlock({{'A', 0, 10, -10, 0, 10}, {'A', 0, 10, -10, 0, 10}}), "its glyph table is out of order"},
        {"outline past the end", MakeBlock({{'A', 0, 10, -10, 0, 10}}, 5000), "a glyph's outline lies outside the file"},
        {"outline in the table", MakeBlock({{'A', 0, 10, -10, 0, 10}}, 12), "a glyph's outline lies outside the file"},
    };
    for (const Case& c : cases) {
        const char* damage = TVecFont::Damage(c.block);
        EXPECT_STREQ(damage ? damage : "(none)", c.damage ? c.damage : "(none)") << c.name;
    }
}

// A font file whose glyph table is noise would show no text and take no typed letter: it falls back as a
// missing file does. The log names either file, but not the fall-back file when the folder lacks it.
TEST(FontCache, AFontFileThatCannotBeUsedFallsBackAndIsNamed) {
    // mkdtemp fills in the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/alembria-fontlog-XXXXXX";
    std::filesystem::path logFolder = mkdtemp(pattern);
    LogInit(logFolder.c_str());
    // The startup folder points to the test data, so "::" names resolve there.
    SetStartupFolder(ALEMBRIA_SOURCE_DIR "/tests/engine/graphics/data");
    struct Case {
        const char* file;
        const char* logged;
    } const cases[] = {
        {"::noise_glyphs.mvec", "[ERROR] Font file ::noise_glyphs.mvec is damaged, "},
        {"::no_such_font.mvec", "Font file ::no_such_font.mvec cannot be read: a fall-back font shows its text"},
    };
    for (const Case& c : cases) {
        TVecFont* font = TFontCache::GetFont(c.file);
        ASSERT_NE(font, nullptr) << c.file;
        EXPECT_GE(font->FindGlyph('A'), 0) << c.file;
    }
    EXPECT_NE(TFontCache::GetFont("fonts/default.mvec"), nullptr);  // as text layout asks for it
    // The log file is read only after LogInit(nullptr), and every case's line must be in it.
    LogInit(nullptr);
    std::ifstream in(logFolder / "logfile.txt");
    std::string log((std::istreambuf_iterator<char>(in)), {});
    for (const Case& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("default.mvec"), std::string::npos) << log;
    // The startup folder and cache are global, so they are reset here for the tests that follow.
    SetStartupFolder(TString());
    TFontCache::Clear();
    std::filesystem::remove_all(logFolder);
}

// A missing file still gives a font with glyphs, and the same pointer is returned for the same
// name until Clear.
TEST(FontCache, MissingFilesFallBackAndAreCachedByName) {
    TVecFont* font = TFontCache::GetFont("fonts/no-such-font.mvec");
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphCount(), 0);
    EXPECT_EQ(TFontCache::GetFont("fonts/no-such-font.mvec"), font);
    TFontCache::Clear();
    EXPECT_NE(TFontCache::GetFont("__DEFAULT"), nullptr);
    TFontCache::Clear();
}
