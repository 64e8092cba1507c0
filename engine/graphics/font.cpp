/*
 * Loads vector fonts from "MVC4" blocks and keeps them in a process-wide cache by name. A block is
 * a 12-byte header, with the glyph count in bytes 4 and 5, followed by one 18-byte record per
 * glyph. Each record holds a code point, five signed extents and an outline offset, all
 * little-endian. The constructor reads the records into parallel code and glyph arrays, then
 * MeasureLine derives ascent, descent and a shrink factor for each glyph. GetFont checks every
 * file with Damage before building a font from it.
 */
#include "engine/graphics/font.h"

#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/graphics/builtin_font.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordSize = 18;
// Stored extents are in 1/128 units, so a stored top of -96 reads as -0.75.
constexpr float kUnit = 1.0f / 128.0f;

// Little-endian readers. S16 sign-extends through the int16_t cast, so bytes 0x80 0xFF give -128.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

bool HasMagic(const std::vector<uint8_t>& block) {
    return block.size() >= kHeaderSize && std::memcmp(block.data(), "MVC4", 4) == 0;
}

size_t StatedGlyphCount(const std::vector<uint8_t>& block) { return block[4] | (block[5] << 8); }

}  // namespace

const char* TVecFont::Damage(const std::vector<uint8_t>& block) {
    if (!HasMagic(block)) return "it is no MVC4 font";
    size_t count = StatedGlyphCount(block);
    // The header's count is 16 bits, so tableEnd is at most 12 + 18 * 65535 and cannot overflow.
    size_t tableEnd = kHeaderSize + kRecordSize * count;
    if (count == 0) return "it holds no glyphs";
    if (tableEnd > block.size()) return "its glyph table runs past the end of the file";
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = block.data() + kHeaderSize + kRecordSize * i;
        // Codes must rise strictly, which also rejects duplicates, because FindGlyph
        // binary-searches them.
        if (i > 0 && U32(record) <= U32(record - kRecordSize)) return "its glyph table is out of order";
        uint32_t outline = U32(record + 14);
        // An outline must start after the record table and inside the block, so GetOutline never
        // points into the header or the records.
        if (outline < tableEnd || outline >= block.size()) return "a glyph's outline lies outside the file";
    }
    return nullptr;
}

TVecFont::TVecFont(std::vector<uint8_t> block) : data_(std::move(block)) {
    if (!HasMagic(data_)) return;
    ReadGlyphs();
    MeasureLine();
}

void TVecFont::ReadGlyphs() {
    // The count is clamped to the records that fit: a 48-byte block holds (48 - 12) / 18 = 2
    // records, whatever the header states.
    size_t count = std::min<size_t>(StatedGlyphCount(data_), (data_.size() - kHeaderSize) / kRecordSize);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = data_.data() + kHeaderSize + kRecordSize * i;
        Glyph glyph{S16(record + 4), S16(record + 6), S16(record + 8), S16(record + 10), S16(record + 12),
                    U32(record + 14)};
        if (glyph.outlineOffset >= data_.size()) continue;  // a damaged record: no such glyph
        // codes_ and glyphs_ grow together, so one index addresses both, and later fitScale_ too.
        codes_.push_back(U32(record));
        glyphs_.push_back(glyph);
    }
}

void TVecFont::MeasureLine() {
    // Tops are negative above the baseline, hence the negations. The ascent is that of 'W' when
    // the font has one.
    int w = FindGlyph('W');
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        if (w < 0) ascent = std::max(ascent, -glyphs_[i].top * kUnit);  // no 'W': the tallest glyph
        // Descent comes only from glyphs below code 128, leaving out the underscore.
        if (codes_[i] < 128 && codes_[i] != '_') descent = std::max(descent, glyphs_[i].bottom * kUnit);
    }
    if (w >= 0) ascent = -glyphs_[w].top * kUnit;

    // Example: ascent 0.75 and descent 0.25 give margins 0.1875 and 0.0625, so above is 0.9375. A
    // glyph with stored top -150 reaches 1.171875, which gives up = 1.25 and a fit scale of 0.8.
    float above = ascent + TopMargin(), below = descent + BottomMargin();
    fitScale_.assign(glyphs_.size(), 1.0f);
    if (above <= 0 || below <= 0) return;  // a degenerate font: leave every glyph unscaled
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        float up = -glyphs_[i].top * kUnit / above, down = glyphs_[i].bottom * kUnit / below;
        if (up > 1.0f || down > 1.0f) fitScale_[i] = 1.0f / std::max(up, down);
    }
}

int TVecFont::FindGlyph(uint32_t codepoint) const {
    int low = 0, high = GlyphCount() - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        if (codes_[middle] == codepoint) return middle;
        if (codes_[middle] < codepoint)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

const TVecFont::Glyph* TVecFont::At(int index) const {
    return index >= 0 && index < GlyphCount() ? &glyphs_[index] : nullptr;
}

const uint8_t* TVecFont::GetOutline(int index) const {
    const Glyph* glyph = At(index);
    return glyph ? data_.data() + glyph->outlineOffset : nullptr;
}

size_t TVecFont::GetOutlineLimit(int index) const {
    const Glyph* glyph = At(index);
    return glyph ? data_.size() - glyph->outlineOffset : 0;
}

float TVecFont::GetLeft(int index) const { return At(index) ? At(index)->left * kUnit : 0.0f; }
float TVecFont::GetRight(int index) const { return At(index) ? At(index)->right * kUnit : 0.0f; }
float TVecFont::GetTop(int index) const { return At(index) ? At(index)->top * kUnit : 0.0f; }
float TVecFont::GetBottom(int index) const { return At(index) ? At(index)->bottom * kUnit : 0.0f; }
float TVecFont::GetAdvance(int index) const { return At(index) ? At(index)->advance * kUnit : 0.0f; }
float TVecFont::GetFitScale(int index) const { return At(index) ? fitScale_[index] : 1.0f; }

namespace {

std::map<TString, std::unique_ptr<TVecFont>>& Fonts() {
    static std::map<TString, std::unique_ptr<TVecFont>> fonts;
    return fonts;
}

bool ReadWholeFile(const TString& path, std::vector<uint8_t>& bytes) {
    TFile file;
    if (!file.Open(path, kFileReadBinary)) return false;
    // A negative size reads as empty, and a read shorter than the size fails the whole file.
    bytes.resize(static_cast<size_t>(std::max(file.GetSize(), 0)));
    return file.Read(bytes.data(), static_cast<int32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
}

const char kFallbackFile[] = "fonts/default.mvec";

// The font file's block; false when it cannot be read or is damaged (logged, with the file; the fall-back file,
// which text layout asks for by name, is passed over quietly when the folder lacks it).
bool ReadFontFile(const TString& path, std::vector<uint8_t>& block) {
    if (!ReadWholeFile(path, block)) {
        if (path != kFallbackFile)
            LogPrintf("Font file %s cannot be read: a fall-back font shows its text", path.CStr());
        return false;
    }
    const char* damage = TVecFont::Damage(block);
    if (!damage) return true;
    LogPrintf("[ERROR] Font file %s is damaged, %s: a fall-back font shows its text", path.CStr(), damage);
    return false;
}

std::vector<uint8_t> BuiltinBlock() { return std::vector<uint8_t>(kBuiltinFontData, kBuiltinFontData + kBuiltinFontSize); }

}  // namespace

TVecFont* TFontCache::GetFont(const TString& name) {
    auto& fonts = Fonts();
    auto found = fonts.find(name);
    if (found != fonts.end()) return found->second.get();

    std::vector<uint8_t> block;
    // ReadFontFile can leave a damaged file's bytes in block. The clear means only a sound block
    // is used, or else the built-in one.
    if (name != "__DEFAULT" && !ReadFontFile(name, block) &&
        (name == kFallbackFile || !ReadFontFile(kFallbackFile, block)))
        block.clear();
    // Every lookup ends with a font: the built-in one is the last fall-back.
    auto font = std::make_unique<TVecFont>(block.empty() ? BuiltinBlock() : std::move(block));
    // The font is stored under the requested name even when it fell back. A missing file is
    // therefore not tried again until Clear, and the returned pointer stays valid until then.
    return (fonts[name] = std::move(font)).get();
}

// Destroys every cached font, so pointers handed out by GetFont no longer point at live fonts.
void TFontCache::Clear() { Fonts().clear(); }
