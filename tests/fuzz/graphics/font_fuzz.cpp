// "MVC4" font blocks from outside: read the glyph table, draw every glyph's outline into a small picture
// plainly and slanted, stroked and turned, then lay a text out in the font and draw it. A glyph's fitting
// scale shrinks it into the line and never flips or hides it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/files/file.h"
#include "engine/graphics/font.h"
#include "engine/graphics/textblock.h"
#include "engine/graphics/vecdraw.h"

namespace {

constexpr int kSide = 64;
constexpr int kMostGlyphsDrawn = 64;

void DrawGlyphs(const TVecFont& font) {
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    TVecTarget target{pixels.data(), kSide, kSide, kSide * 4, false, false};
    TQvMiniVecDraw draw(nullptr);
    draw.SetColor(1, 1, 1, 1, 1);
    for (int pass = 0; pass < 2; ++pass) {
        draw.scaleX = draw.scaleY = pass ? 7.0f : 2.0f;
        draw.slant = pass == 1;
        draw.halfWidth[0] = pass ? 1.5f : 0.0f;
        draw.cosine = pass ? 0.6f : 1.0f;
        draw.sine = pass ? 0.8f : 0.0f;
        draw.Begin(8, 48, &target);
        for (int i = 0; i < font.GlyphCount() && i < kMostGlyphsDrawn; ++i) {
            float fit = font.GetFitScale(i);
            if (!(fit > 0.0f && fit <= 1.0f)) std::abort();
            draw.DrawShape(font.GetOutline(i), font.GetOutlineLimit(i), 0, 0);
        }
        draw.End();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DrawGlyphs(TVecFont(std::vector<uint8_t>(data, data + size)));

    RegisterMemoryFile("fonts/fuzz.mvec", data, size);
    const float black[4] = {0, 0, 0, 1};
    TTextBlock* text = TTextBlock::Create(
        "Wag <b>W</b>o <i>go</i><i></i>\nA\xC3\xA9 <font size='40'>Wo</font><tab pos='30'>g<center><i>W</i></center>", 80,
        60, 0, "fonts/fuzz.mvec", 12, black);
    text->Draw(0, 0, 1000, 1.0f, 0, true);
    TTextBlock::Destroy(text);
    RegisterMemoryFile("fonts/fuzz.mvec", nullptr, 0);
    TFontCache::Clear();
    return 0;
}
