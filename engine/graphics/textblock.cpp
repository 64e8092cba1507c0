/*
 * Builds and changes laid-out text blocks and answers hit and bounds queries from the lines kept
 * by the last layout. Each setter compares with the held value and lays out again only when it
 * changed. Create stores flags, size, colour and box size directly, then calls SetFont and
 * SetText, which may lay out. SetRotation stores only the cosine, sine and pivot.
 */
#include "engine/graphics/textblock.h"

#include "engine/core/base/config.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Read from the "textspriterender" config once, at construction: true when it is above 0.
TTextBlock::TTextBlock() : unscaledVertical(GetConfig("textspriterender").ToInt() > 0) {}

// Returns an owned block that Destroy deletes.
TTextBlock* TTextBlock::Create(const TString& text, int width, int height, int flags, const TString& font, int size,
                               const float color[4]) {
    auto* block = new TTextBlock;
    block->flags = flags;
    block->SetFont(font);
    block->size = size;
    std::copy(color, color + 4, block->color);
    block->width = width;
    block->height = height;
    block->SetText(text);
    return block;
}

void TTextBlock::Destroy(TTextBlock* block) { delete block; }

void TTextBlock::SetText(const TString& newText) {
    if (newText == text) return;
    text = newText;
    Layout();
}

void TTextBlock::SetFont(const TString& name) {
    // An empty name means the default font, so SetFont("") and SetFont("__DEFAULT") act the same.
    TString wanted = name.IsEmpty() ? TString("__DEFAULT") : name;
    if (wanted == fontName) return;
    fontName = wanted;
    Layout();
}

void TTextBlock::SetSize(int newSize) {
    if (newSize == size) return;
    size = newSize;
    Layout();
}

void TTextBlock::SetFlags(int newFlags) {
    if (newFlags == flags) return;
    flags = newFlags;
    Layout();
}

void TTextBlock::SetColor(const float newColor[4]) {
    if (std::equal(newColor, newColor + 4, color)) return;
    std::copy(newColor, newColor + 4, color);
    Layout();
}

void TTextBlock::SetRotation(float degrees, int x, int y) {
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    rotCos = std::cos(radians);
    rotSin = std::sin(radians);
    // Angles within a hair of a whole turn snap to exactly no rotation, so 0 or 360 degrees leaves
    // rotCos 1 and rotSin 0.
    if (std::fabs(rotCos - 1.0f) < 0.0001f && std::fabs(rotSin) < 0.0001f) {
        rotCos = 1.0f;
        rotSin = 0.0f;
    }
    // Lines are laid out unturned (the draw turns them): a text sprite turns its block at every draw.
    pivotX = x;
    pivotY = y;
}

int TTextBlock::FindLineAt(float scale, float spacing) const {
    float sum = 0;
    // Adds line heights plus spacing, scaled, from the last line upward; the line whose addition
    // passes the box height is left out. Example: height 100, three lines of 40, spacing 0, scale
    // 1 gives sums 40, 80, 120, so 1. All lines fitting gives 0.
    for (int i = GetLineCount() - 1; i >= 0; --i) {
        sum += (static_cast<float>(heightsBefore[i + 1] - heightsBefore[i]) + spacing) * scale;
        if (sum > height) return i + 1;
    }
    return 0;
}

// Looks among the kept lines: those a draw showed last.
TString TTextBlock::GetLinkAtPoint(TVec2 point, float spacing) const {
    // The first kept line's top: the bounds' top plus the offset plus the heights and spacing of
    // every line before it; the loop then walks down the kept lines.
    float top = static_cast<float>(boundsTop + verticalOffset + static_cast<double>(heightsBefore[firstKept]) +
                                   static_cast<double>(firstKept) * spacing);
    for (const auto& line : lines) {
        float bottom = top + line->height;
        // Rows are half-open, and a point in a spacing gap matches no line.
        if (point.y >= top && point.y < bottom) {
            for (const TTextRun& run : line->runs) {
                float left = run.startPx + line->x + line->xAdjust, right = run.endPx + line->x + line->xAdjust;
                if (point.x >= left && point.x < right) return run.link;
            }
            return TString();
        }
        top = bottom + spacing;
    }
    return TString();
}

bool TTextBlock::UpdateHoverLink(const std::optional<TVec2>& point, float spacing) {
    // No point clears the hover link, reporting a change when one was set.
    TString link = point ? GetLinkAtPoint(*point, spacing) : TString();
    if (link == hoverLink) return false;
    hoverLink = link;
    return true;
}

// Of a text past kMaxKeptLines lines, the kept lines give the left and right.
TRect TTextBlock::GetBounds(float scale) const {
    // Run positions are scaled but line x is not; with no runs the extent is 0 to 0.
    float left = 0, right = 0;
    bool any = false;
    for (const auto& line : lines) {
        for (const TTextRun& run : line->runs) {
            float start = line->x + scale * (line->xAdjust + run.startPx);
            float end = line->x + scale * (line->xAdjust + run.endPx);
            left = any ? std::min(left, start) : start;
            right = any ? std::max(right, end) : end;
            any = true;
        }
    }
    float top = boundsTop + verticalOffset * scale;
    // Floors the left and top and ceils the right and bottom, so fractional edges widen the rect.
    return TRect(static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                 static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(top + boundsHeight * scale)));
}
