// Drawing a laid-out text block through the vector-art renderer.
#include "engine/graphics/textblock.h"

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/graphics/font.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_markup.h"
#include "engine/graphics/vecdraw_renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints a laid-out text block's lines as vector glyph outlines, with bold and outline strokes,
// underlines and a cursor bar. TTextBlock::Draw moves the origin into the viewport unless drawing
// is absolute, asks ShownLines which lines can fall inside the height, has KeepLines rebuild their
// runs, and hands each visible line to a BlockPainter. The painter writes colours, stroke widths,
// slant, rotation and scale into the one shared vector renderer before every shape, so Draw puts
// stroke widths and rotation back when it is done. Line tops come from the heightsBefore prefix
// sums, so lines whose runs are not held can still be placed and skipped.
constexpr float kBoldStroke = 0.0125f;
constexpr float kUnderlineThickness = 0.06f;  // of the font size
constexpr float kCursorWidth = 1.0f;          // pixels

// A filled square of one font unit, scaled into the cursor and underline bars.
const uint8_t kUnitSquare[] = {1, 2, 1, 4, 0, 0, 0, 0, 5, 128, 0, 0, 0, 5, 128, 0, 128, 0,
                               5, 0,  0, 128, 0, 5, 0, 0, 0, 0, 8};

// The application's horizontal viewport scale, applied to both axes of a non-absolute draw and to
// stroke widths; 1 when there is no application instance.
float ViewportFactor() {
    TApplication* app = TApplication::Instance();
    return app ? app->Data()->viewportScaleX : 1.0f;
}

// Holds one block, its scale and opacity, and writes into the renderer that GetVectorRenderer
// returns, so every setting it makes stays there until something changes it.
class BlockPainter {
public:
    BlockPainter(const TTextBlock& block, float scale, float opacity)
        : block_(block), scale_(scale), opacity_(opacity), draw_(GetVectorRenderer()) {}

    void DrawLine(const TTextLine& line, TVec2 origin, float top, float strokeFactor);

private:
    void Colors(const TTextRun& run, float strokeFactor);
    void Shape(const uint8_t* outline, size_t limit, float along, float across);
    void Bar(float along, float across, float length, float thickness);

    const TTextBlock& block_;
    float scale_, opacity_;
    TQvMiniVecDraw& draw_;
};

void BlockPainter::Colors(const TTextRun& run, float strokeFactor) {
    // A run whose link matches the block's hoverLink takes its link colour. An empty link never
    // does, even when hoverLink is empty too.
    const float* fill = !run.link.IsEmpty() && run.link == block_.hoverLink ? run.linkColor : run.color;
    // The bold stroke width grows with size, scale, the font's own scale and the viewport factor.
    // A font flag makes a run stroke as bold even without a bold tag.
    float bold = run.bold || (run.font && run.font->flag)
                     ? run.size * scale_ * kBoldStroke * (run.font ? run.font->scale : 1.0f) * strokeFactor
                     : 0.0f;
    float outline = run.outlineWidth * strokeFactor;
    draw_.SetColor(1, fill[0], fill[1], fill[2], fill[3], opacity_);
    draw_.halfWidth[0] = draw_.halfWidth[1] = 0;
    // With an outline, 255 gets the outline colour and halfWidth[0] wraps round the bold stroke,
    // while 254 gets the fill with the bold width in halfWidth[1]. Bold alone puts the fill under
    // 255. Neither leaves both widths 0, so glyphs are filled only.
    if (outline != 0) {
        draw_.SetColor(255, run.outlineColor[0], run.outlineColor[1], run.outlineColor[2], run.outlineColor[3], opacity_);
        draw_.halfWidth[0] = outline + bold;  // the outline reaches round the bold stroke
        if (bold != 0) {
            draw_.SetColor(254, fill[0], fill[1], fill[2], fill[3], opacity_);
            draw_.halfWidth[1] = bold;
        }
    } else if (bold != 0) {
        draw_.SetColor(255, fill[0], fill[1], fill[2], fill[3], opacity_);
        draw_.halfWidth[0] = bold;
    }
}

// Draws a shape at a point given along and across the text direction, in quarter pixels.
void BlockPainter::Shape(const uint8_t* outline, size_t limit, float along, float across) {
    // Turns the along/across offset by the block's rotation. At 90 degrees (cos 0, sin 1), along 8
    // and across 0 give x 0 and y 8.
    float x = along * block_.rotCos - across * block_.rotSin, y = along * block_.rotSin + across * block_.rotCos;
    draw_.DrawShape(outline, limit, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void BlockPainter::Bar(float along, float across, float length, float thickness) {
    // Clears the slant and stroke widths left by the run's glyphs, so the bar is a flat fill
    // stretched to length by thickness.
    draw_.slant = false;
    draw_.halfWidth[0] = draw_.halfWidth[1] = 0;
    draw_.scaleX = length;
    draw_.scaleY = thickness;
    Shape(kUnitSquare, sizeof kUnitSquare, along, across);
}

void BlockPainter::DrawLine(const TTextLine& line, TVec2 origin, float top, float strokeFactor) {
    // The line's start: x is its alignment point plus the scaled adjustment. y is its baseline,
    // kept in quarter units and so multiplied by 0.25, added to the line's top.
    TVec2 start(line.x + scale_ * line.xAdjust, (line.baseline * 0.25f + top) * scale_);
    // Rotation turns the start about the block's pivot before the origin is added. Glyphs are then
    // turned about that start by Shape.
    if (block_.rotSin != 0) {
        TVec2 d(start.x - block_.pivotX, start.y - block_.pivotY);
        start = TVec2(block_.pivotX + d.x * block_.rotCos - d.y * block_.rotSin,
                      block_.pivotY + d.x * block_.rotSin + d.y * block_.rotCos);
    }
    start = TVec2(start.x + origin.x, start.y + origin.y);
    // pen runs along the text direction in quarter pixels for the whole line. It is carried across
    // runs, so each run continues where the last one ended.
    float pen = 0;
    bool italic = false;
    for (const TTextRun& run : line.runs) {
        if (!draw_.Begin(start.x, start.y)) continue;
        TVecFont* font = run.font;
        float unit = run.scale * scale_;  // quarter pixels per font unit
        // Switching between upright and italic moves the pen by a third of the descent or the
        // ascent. This is the same shift OpenRun adds while measuring, so glyphs land where layout
        // counted them.
        if (font && run.italic != italic) pen += unit / 3 * (run.italic ? font->descent : font->ascent);
        italic = run.italic;
        Colors(run, strokeFactor);
        draw_.cosine = block_.rotCos;
        draw_.sine = block_.rotSin;
        float runStart = pen;
        // Reads code points from run.first to run.last inclusive, stopping at the text's end. A
        // run without a font draws no glyphs but still has its underline, cursor and tab handled.
        for (int i = run.first; font && i <= run.last && i < static_cast<int>(block_.text.Length());) {
            TCodePoint cp = DecodeTextCharAt(block_.text, i);
            i = cp.next;
            int glyph = font->FindGlyph(cp.value);
            // Characters the font lacks are passed over without moving the pen.
            if (glyph < 0) continue;
            draw_.slant = run.italic;
            draw_.scaleX = draw_.scaleY = unit * font->GetFitScale(glyph);
            Shape(font->GetOutline(glyph), font->GetOutlineLimit(glyph), pen, 0);
            pen += font->GetAdvance(glyph) * unit;
        }
        // The underline spans the run's glyphs and is 6% of the size thick. Size 20 at scale 1
        // gives 80 × 0.06 = 4.8 quarter pixels, or 1.2 px. A run that placed nothing gets no
        // underline.
        if (run.underline && pen > runStart) Bar(runStart, 0, pen - runStart, run.size * scale_ * 4 * kUnderlineThickness);
        if (run.cursor && font) {
            // The cursor stands at the pen rounded to a whole pixel, a multiple of 4 quarter
            // pixels. It reaches up past ascent and top margin for the full font size and is
            // kCursorWidth pixels wide.
            float above = (font->ascent + font->TopMargin()) * unit;
            Bar(4 * std::round(pen / 4), -above, 4 * kCursorWidth * scale_, run.size * scale_ * 4);
        }
        // A tab sets the pen for the runs after this one to its stored quarter-pixel position,
        // scaled.
        if (run.tabPos != 0) pen = run.tabPos * scale_;
    }
}

// The first index of [first, end) where holds(index), which holds from some index on to the end (end if none).
template <typename Predicate>
size_t FirstWhere(size_t first, size_t end, const Predicate& holds) {
    // Binary search, valid only when holds is false and then true. With first 0, end 8 and holds
    // true from 5: middle 4 fails so first is 5, middle 6 holds so end is 6, middle 5 holds so end
    // is 5, and 5 is returned.
    while (first < end) {
        size_t middle = first + (end - first) / 2;
        if (holds(middle)) {
            end = middle;
        } else {
            first = middle + 1;
        }
    }
    return first;
}

}  // namespace

void TTextBlock::Draw(float x, float y, float bottom, float scale, float spacing, bool absolute, float opacity,
                      std::shared_ptr<void> hold) const {
    // A negative scale draws nothing and leaves the renderer untouched.
    if (scale < 0) return;
    float strokeFactor = 1.0f;
    // Relative coordinates are shifted by the viewport's corner, then scaled by the viewport
    // factor, which also thickens strokes.
    if (!absolute) {
        TRenderer* renderer = TRenderer::Get();
        TRect viewport = renderer ? renderer->GetViewport() : TRect();
        x += viewport.left;
        y += viewport.top;
        float factor = ViewportFactor();
        if (factor != 1.0f) {
            x *= factor;
            y *= factor;
            strokeFactor = factor;
        }
    }
    float start = FirstLineTop(scale);
    BlockPainter painter(*this, scale, opacity);
    LineSpan shown = ShownLines(bottom, scale, spacing);
    KeepLines(shown);
    // KeepLines holds at most kMaxKeptLines lines from shown.first, so lines past those held are
    // not drawn.
    shown.end = std::min(shown.end, KeptLines().end);
    float position = LinePosition(shown.first, start, spacing);
    for (size_t i = shown.first; i < shown.end; ++i) {
        const TTextLine& line = KeptLine(i);
        // Only lines whose bottom lies in [0, bottom] are painted. Every line still advances
        // position, so the next line's top stays right.
        float lineBottom = unscaledVertical ? (size + position) * scale : line.height * scale + position;
        if (lineBottom >= 0 && lineBottom <= bottom) painter.DrawLine(line, TVec2(x, y), position, strokeFactor);
        position += line.height + spacing;
    }
    // Resets stroke widths and rotation after End, so later drawing through the shared renderer is
    // not stroked or turned by this block's last run.
    GetVectorRenderer().End();
    GetVectorRenderer().halfWidth[0] = GetVectorRenderer().halfWidth[1] = 0;
    GetVectorRenderer().cosine = 1;
    GetVectorRenderer().sine = 0;
}

size_t TTextBlock::FirstScrolledLine() const {
    float whole = std::floor(scroll);
    return whole >= 0 ? static_cast<size_t>(std::min(whole, static_cast<float>(GetLineCount()))) : 0;
}

float TTextBlock::LinePosition(size_t index, float start, float spacing) const {
    size_t first = FirstScrolledLine();
    if (index <= first) return start;
    return static_cast<float>(start + static_cast<double>(heightsBefore[index] - heightsBefore[first]) +
                              static_cast<double>(index - first) * spacing);
}

float TTextBlock::FirstLineTop(float scale) const {
    float start = unscaledVertical ? boundsTop / (scale != 0 ? scale : 1.0f) + verticalOffset
                                   : verticalOffset * scale + boundsTop;
    // The fractional part of scroll lifts the first line by that share of the size. Scroll 2.5,
    // size 20 and scale 1 lift it by 10.
    return start - size * (scroll - std::floor(scroll)) * scale;
}

TTextBlock::LineSpan TTextBlock::ShownLines(float bottom, float scale, float spacing) const {
    LineSpan span{FirstScrolledLine(), static_cast<size_t>(GetLineCount())};
    float start = FirstLineTop(scale);
    // Lines stand in order down the block only where none is shorter than nothing or than what the spacing
    // takes back: otherwise every line from the scroll position on is looked at.
    if (shortestLine < 0 || shortestLine + spacing < 0 || !(scale > 0)) return span;
    // A line's bottom lies at most this far below its top.
    float reach = unscaledVertical ? static_cast<float>(size) : static_cast<float>(tallestLine) * scale;
    // In unscaled vertical mode positions are unscaled, so the bottom edge is divided by scale
    // before comparing.
    float lowest = unscaledVertical ? bottom / scale : bottom;
    // Positions only grow with index here, so binary searches find the first line whose bottom can
    // reach y = 0 and the first line whose top lies below the bottom edge.
    span.first = FirstWhere(span.first, span.end,
                            [&](size_t index) { return LinePosition(index, start, spacing) + reach >= 0; });
    span.end = FirstWhere(span.first, span.end,
                          [&](size_t index) { return LinePosition(index, start, spacing) > lowest; });
    return span;
}

void TTextBlock::DrawInRect(const TRect& rect, float scale, float opacity) const {
    // The rect's height serves as the bottom limit. Lines get no extra spacing, and position is
    // relative to the viewport.
    Draw(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.Height()), scale, 0,
         false, opacity);
}
