// Marked-up text from outside (a label of the string table): laid out in a wide box and in a narrow,
// centred, bottom-aligned and turned one, measured, and drawn through the vector-art renderer. With no
// display nothing can be seen, so the renderer scans no glyph: the scan itself is fuzzed by the font target.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/graphics/font.h"
#include "engine/graphics/textblock.h"

namespace {

constexpr std::string_view kFace = "face";

struct BlockDeleter {
    void operator()(TTextBlock* block) const { TTextBlock::Destroy(block); }
};

void LayOutAndDraw(const TString& text, int width, int flags, float degrees) {
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::unique_ptr<TTextBlock, BlockDeleter> block(TTextBlock::Create(text, width, 200, flags, "__DEFAULT", 16, colour));
    block->SetRotation(degrees, width / 2, 100);
    block->GetBounds(1.0f);
    block->FindLineAt(1.0f, 2.0f);
    block->UpdateHoverLink(TVec2(10, 8), 0);
    block->Draw(0, 0, 1e6f, 1.0f, 0, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TString text(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    LayOutAndDraw(text, 1000, 0, 0);
    LayOutAndDraw(text, 40, TTextBlock::kCenter | TTextBlock::kBottom, 30);
    // Faces named by the text are cached like any font: start afresh after a text that may name one, so the
    // cache cannot grow without end (and the glyphs of the fonts kept stay cached in the renderer).
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto nocase = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    if (std::search(bytes.begin(), bytes.end(), kFace.begin(), kFace.end(), nocase) != bytes.end()) TFontCache::Clear();
    return 0;
}
