// mkfont: converts a TrueType font into the game's "MVC4" vector font block, and checks a block against
// FreeType's rendering of the font it came from.
#include "tools/mkfont/glyph_outline.h"
#include "tools/mkfont/mvec_block.h"
#include "tools/mkfont/shape_check.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: mkfont [--figure-width F] FONT.ttf OUT.mvec\n"
    "       mkfont --check [--figure-width F] FONT.ttf BLOCK.mvec [PIXELS]\n"
    "\n"
    "The first form converts the glyphs of FONT.ttf for ASCII, Latin-1, Latin Extended-A and common punctuation\n"
    "(quotes, dashes, ellipsis, bullet, euro, trade mark) into an MVC4 block. The font must have a 'W'.\n"
    "The second form renders every glyph of BLOCK.mvec at PIXELS per em (default 128) and compares it with\n"
    "FreeType's rendering of FONT.ttf; it fails when any glyph has more than 2% clearly wrong pixels.\n"
    "--figure-width F (0.5 to 1, default 1) makes the figures 0 to 9 F times as wide, in both forms.\n";

// This is the lowest --figure-width accepted. The highest is 1, so figures can be narrowed but
// never widened.
constexpr double kNarrowestFigures = 0.5;

// The largest ratio allowed, for any single glyph, of clearly wrong pixels to pixels FreeType
// lights.
constexpr double kMaxMismatch = 0.02;

// Gives the 95 printable ASCII codes, the 224 codes from U+00A0 to U+017F and 12 punctuation
// marks: 331 codes in ascending order.
std::vector<uint32_t> WantedCodepoints() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
    // Latin-1 and Latin Extended-A: the letters of the names players type in the languages of Europe.
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u,
                       0x20ACu, 0x2122u})
        codes.push_back(c);
    return codes;
}

// Owns a FreeType library and one face. The destructor releases whichever of them was created,
// face first, so a failed Open still cleans up.
struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FontFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool Open(const char* path) {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path, 0, &face) != 0) {
            std::fprintf(stderr, "mkfont: cannot read the font %s\n", path);
            return false;
        }
        if (!FT_IS_SCALABLE(face)) {
            std::fprintf(stderr, "mkfont: %s has no outlines\n", path);
            return false;
        }
        return true;
    }
};

int Convert(const char* fontPath, const char* outPath, double figureWidth) {
    FontFace font;
    if (!font.Open(fontPath)) return 1;
    std::vector<GlyphOutline> glyphs;
    bool hasW = false;
    for (uint32_t code : WantedCodepoints()) {
        GlyphOutline glyph;
        // Code points that the face lacks or cannot load are left out of the block. Only the
        // figures get the narrower width.
        if (!LoadGlyphOutline(font.face, code, glyph, IsFigure(code) ? figureWidth : 1.0)) continue;
        hasW |= code == 'W';
        glyphs.push_back(std::move(glyph));
    }
    // This check runs after all glyphs are loaded, so a font with no 'W' writes no file.
    if (!hasW) {
        std::fprintf(stderr, "mkfont: %s has no 'W', which fonts measure their ascent by\n", fontPath);
        return 1;
    }
    std::vector<uint8_t> block = BuildMvecBlock(glyphs);
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", outPath);
        return 1;
    }
    std::printf("%s: %zu glyphs, %zu bytes\n", outPath, glyphs.size(), block.size());
    return 0;
}

int Check(const char* fontPath, const char* blockPath, int pixelSize, double figureWidth) {
    FontFace font;
    if (!font.Open(fontPath)) return 1;
    std::ifstream in(blockPath, std::ios::binary);
    std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing or unreadable file gives an empty vector and is reported the same way as a block
    // with no records.
    if (ReadMvecRecords(block).empty()) {
        std::fprintf(stderr, "mkfont: %s is not an MVC4 font block\n", blockPath);
        return 1;
    }
    ShapeCheck check = CheckAgainstFreeType(font.face, block, pixelSize, figureWidth);
    std::printf("%d glyphs checked at %d px; worst U+%04X with %.2f%% clearly wrong pixels\n", check.glyphsChecked,
                pixelSize, check.worstCodepoint, check.worstMismatch * 100);
    // Succeeds only when at least one glyph was compared and the worst stays within the limit. For
    // example, 15 wrong pixels against 1000 lit is 1.5% and passes.
    return check.glyphsChecked > 0 && check.worstMismatch <= kMaxMismatch ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args(argv + 1, argv + argc);
    // --help is honoured only as the sole argument.
    if (args.size() == 1 && std::strcmp(args[0], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool check = !args.empty() && std::strcmp(args[0], "--check") == 0;
    size_t first = check ? 1 : 0;
    double figureWidth = 1.0;
    // --figure-width is recognised only right after --check, or in first place without it, and it
    // needs a value after it.
    if (args.size() > first + 1 && std::strcmp(args[first], "--figure-width") == 0) {
        figureWidth = std::atof(args[first + 1]);
        // atof gives 0 for text that is not a number, and this range refuses 0.
        if (figureWidth < kNarrowestFigures || figureWidth > 1.0) {
            std::fprintf(stderr, "mkfont: the figure width must lie between %g and 1\n", kNarrowestFigures);
            return 2;
        }
        // Removing the option and its value puts the font back at args[first], so both forms read
        // the same positions below.
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(first), args.begin() + static_cast<std::ptrdiff_t>(first) + 2);
    }
    // The leading-dash test makes an unknown option in first place a usage error instead of a font
    // path.
    if (!check && args.size() == 2 && args[0][0] != '-') return Convert(args[0], args[1], figureWidth);
    if (check && (args.size() == 3 || args.size() == 4)) {
        // As with the width, a PIXELS value that is not a number becomes 0 and fails the range
        // check.
        int pixels = args.size() == 4 ? std::atoi(args[3]) : 128;
        if (pixels < 4 || pixels > 1024) {
            std::fprintf(stderr, "mkfont: PIXELS must lie between 4 and 1024\n");
            return 2;
        }
        return Check(args[1], args[2], pixels, figureWidth);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
