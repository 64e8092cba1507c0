// What the mark-up fuzz targets share: an 800 x 600 headless display, made once for the process, and a
// text laid out, measured and drawn on it, so that every glyph that shows is scanned at the sizes,
// outlines, slants and strokes its mark-up asks for.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/graphics/device_display.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/font.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/textblock.h"
#include "platform/window/window.h"

namespace markupfuzz {

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// The host of the display: a headless window.
class Host : public TDisplayHost {
public:
    Host() { window_.Create(platform::WindowOptions()); }
    platform::Window* Window() override { return &window_; }

private:
    platform::HeadlessWindow window_;
};

inline void EnsureDisplay() {
    static const bool made = [] {
        static Host host;
        SetDisplayHost(&host);
        TPlatform* display = TPlatform::Create();
        display->SetDisplay(kScreenWidth, kScreenHeight, false, false, false, false);
        TRenderer::Get()->PushClipRect(display->Data()->modeRect);
        return display->Data()->displayReady;
    }();
    if (!made) std::abort();
}

struct BlockDeleter {
    void operator()(TTextBlock* block) const { TTextBlock::Destroy(block); }
};

// Lays the text out in a box of the width, turned by degrees round its middle (each turn lays it out
// again), measures it and draws the lines that fall on the screen.
inline void LayOutAndDraw(const TString& text, int width, int flags, float degrees) {
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::unique_ptr<TTextBlock, BlockDeleter> block(TTextBlock::Create(text, width, 200, flags, "__DEFAULT", 16, colour));
    if (degrees != 0) block->SetRotation(degrees, width / 2, 100);
    block->GetBounds(1.0f);
    block->FindLineAt(1.0f, 2.0f);
    block->UpdateHoverLink(TVec2(10, 8), 0);
    block->Draw(0, 0, kScreenHeight, 1.0f, 0, true);
}

// Faces named by a text are cached like any font: start afresh after a text that may name one, so the
// cache cannot grow without end (and the glyphs of the fonts kept stay cached in the renderer).
inline void ForgetFacesNamedIn(const uint8_t* data, size_t size) {
    constexpr std::string_view kFace = "face";
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto nocase = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    if (std::search(bytes.begin(), bytes.end(), kFace.begin(), kFace.end(), nocase) != bytes.end()) TFontCache::Clear();
}

// Opens the frame that the blocks are drawn in, and closes it.
class Frame {
public:
    Frame() {
        EnsureDisplay();
        TRenderer::Get()->BeginDraw(1);
        TRenderer::Get()->Begin2d();
    }
    ~Frame() {
        TRenderer::Get()->End2d();
        TRenderer::Get()->EndDraw();
    }
};

}  // namespace markupfuzz
