#include "engine/graphics/vecdraw.h"

#include "engine/graphics/font.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

// Collects the runs the renderer hands on.
class RunRecorder : public TQvMiniVecDraw::Output {
public:
    void DrawRuns(const TVecRun* runs, int count, float, float, float) override {
        this->runs.insert(this->runs.end(), runs, runs + count);
        ++batches;
    }
    std::vector<TVecRun> runs;
    int batches = 0;
};

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A square path from (x0, y0) to (x1, y1), coordinates in outline units (1/128).
void AddSquare(std::vector<uint8_t>& out, int x0, int y0, int x1, int y1) {
    out.push_back(4);
    Put16(out, x0);
    Put16(out, y0);
    for (auto [x, y] : {std::pair{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) {
        out.push_back(5);
        Put16(out, x);
        Put16(out, y);
    }
}

std::vector<uint8_t> FilledSquare(int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> shape{1, 2, 1};
    AddSquare(shape, x0, y0, x1, y1);
    shape.push_back(8);
    return shape;
}

// Coverage level (alpha) per pixel from a run list, for colour-free comparisons.
std::map<std::pair<int, int>, uint32_t> Pixels(const std::vector<TVecRun>& runs) {
    std::map<std::pair<int, int>, uint32_t> pixels;
    for (const TVecRun& run : runs)
        for (int x = run.x0; x < run.x1; ++x) pixels[{x, run.row}] = run.colour;
    return pixels;
}

}  // namespace

// Covered samples of a pixel, from the alpha of an opaque colour's ramp.
int Samples(uint32_t colour) {
    int alpha = colour >> 24;
    for (int n = 1; n <= 16; ++n)
        if ((255 * 16 * n) >> 8 == alpha) return n;
    return -1;
}

TEST(VecDraw, SquareCoverageCountsEverySample) {
    RunRecorder out;
    TQvMiniVecDraw draw(&out);
    draw.scaleX = draw.scaleY = 4;  // 128 outline units (one font unit) -> 4 quarter pixels = 1 px
    draw.SetColor(1, 1, 0, 0, 1);
    draw.Begin(10, 20);
    auto shape = FilledSquare(0, 0, 128 * 4, 128 * 2);  // 4 x 2 pixels
    draw.DrawShape(shape.data(), shape.size(), 0, 0);
    draw.End();
    // Samples lie on whole quarter pixels: x from 0 to 16 inclusive, y in (0, 8].
    int total = 0;
    for (auto& [where, colour] : Pixels(out.runs)) {
        EXPECT_EQ(colour & 0x00FFFFFF, 0xFF0000u);
        EXPECT_GE(where.first, 10);
        EXPECT_LE(where.first, 14);
        EXPECT_GE(where.second, 20);
        EXPECT_LE(where.second, 22);
        total += Samples(colour);
    }
    EXPECT_EQ(total, 17 * 8);
    EXPECT_EQ(Samples(Pixels(out.runs)[std::pair{11, 21}]), 16);
    EXPECT_GT(out.batches, 0);
}

TEST(VecDraw, SameParametersReplayWithCurrentColours) {
    RunRecorder out;
    TQvMiniVecDraw draw(&out);
    draw.scaleX = draw.scaleY = 4;
    auto shape = FilledSquare(0, 0, 300, 700);
    draw.SetColor(1, 0, 1, 0, 1);
    draw.Begin(0, 0);
    draw.DrawShape(shape.data(), shape.size(), 1, 2);
    draw.End();
    std::vector<TVecRun> first = out.runs;
    EXPECT_EQ(draw.CachedShapeCount(), 1u);

    out.runs.clear();
    draw.SetColor(1, 0, 0, 1, 1);
    draw.Begin(5, 7);  // whole pixels move, phases stay
    draw.DrawShape(shape.data(), shape.size(), 1, 2);
    draw.End();
    EXPECT_EQ(draw.CachedShapeCount(), 1u);
    ASSERT_EQ(out.runs.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(out.runs[i].x0, first[i].x0 + 5);
        EXPECT_EQ(out.runs[i].row, first[i].row + 7);
        EXPECT_EQ(out.runs[i].colour >> 24, first[i].colour >> 24);
        EXPECT_EQ(out.runs[i].colour & 0xFFFFFF, 0x0000FFu);
    }

    struct Change { const char* what; void (*apply)(TQvMiniVecDraw&); };
    const Change changes[] = {
        {"scale", [](TQvMiniVecDraw& d) { d.scaleY = 5; }},
        {"stroke", [](TQvMiniVecDraw& d) { d.halfWidth[0] = 1; }},
        {"slant", [](TQvMiniVecDraw& d) { d.slant = true; }},
        {"rotation", [](TQvMiniVecDraw& d) { d.sine = 0.5f; d.cosine = 0.8660254f; }},
    };
    for (const Change& change : changes) {
        size_t before = draw.CachedShapeCount();
        change.apply(draw);
        draw.Begin(0, 0);
        draw.DrawShape(shape.data(), shape.size(), 1, 2);
        draw.End();
        EXPECT_EQ(draw.CachedShapeCount(), before + 1) << change.what;
    }
    size_t before = draw.CachedShapeCount();
    draw.Begin(0.25f, 0);  // another quarter-pixel phase
    draw.DrawShape(shape.data(), shape.size(), 1, 2);
    draw.End();
    EXPECT_EQ(draw.CachedShapeCount(), before + 1);
}

TEST(VecDraw, OverlappingPathsUniteAndHolesStayEmpty) {
    RunRecorder out;
    TQvMiniVecDraw draw(&out);
    draw.scaleX = draw.scaleY = 4;
    draw.SetColor(1, 1, 1, 1, 1);
    // Path 1: a 10 px ring (outer square with a 4 px hole); path 2: a square overlapping the ring's right edge.
    std::vector<uint8_t> shape{1, 2, 1};
    AddSquare(shape, 0, 0, 1280, 1280);
    AddSquare(shape, 384, 384, 896, 896);
    shape.insert(shape.end(), {1, 2, 1});
    AddSquare(shape, 1152, 384, 1664, 896);
    shape.push_back(8);
    draw.Begin(0, 0);
    draw.DrawShape(shape.data(), shape.size(), 0, 0);
    draw.End();
    auto pixels = Pixels(out.runs);
    EXPECT_EQ(pixels.count({5, 5}), 0u);  // inside the hole
    auto alpha = [&](int x, int y) { return pixels[std::pair{x, y}] >> 24; };
    EXPECT_GE(alpha(1, 5), 240u);   // the ring
    EXPECT_GE(alpha(9, 5), 240u);   // the overlap: still fully covered
    EXPECT_GE(alpha(11, 5), 240u);  // the second path beyond the ring
}

TEST(VecDraw, BadOutlinesStopAtTheirEnd) {
    RunRecorder out;
    TQvMiniVecDraw draw(&out);
    draw.scaleX = draw.scaleY = 4;
    draw.Begin(0, 0);
    auto square = FilledSquare(0, 0, 512, 512);
    std::vector<uint8_t> noEnd(square.begin(), square.end() - 1);
    draw.DrawShape(noEnd.data(), noEnd.size(), 0, 0);  // no end command: the data's end ends the shape
    std::vector<uint8_t> unknown = square;
    unknown.insert(unknown.begin() + 3, 99);
    draw.DrawShape(unknown.data(), unknown.size(), 0, 0);
    std::vector<uint8_t> cut(square.begin(), square.begin() + 6);  // a move command cut short
    draw.DrawShape(cut.data(), cut.size(), 0, 0);
    draw.DrawShape(nullptr, 0, 0, 0);
    draw.End();
    SUCCEED();
}

TEST(VecDraw, HorizontalLinesAddNoCoverageAndStrokesDraw) {
    RunRecorder out;
    TQvMiniVecDraw draw(&out);
    draw.scaleX = draw.scaleY = 4;
    std::vector<uint8_t> line{1, 4};
    Put16(line, 0);
    Put16(line, 256);
    line.push_back(5);
    Put16(line, 1280);
    Put16(line, 256);
    line.push_back(8);
    draw.Begin(0, 0);
    draw.DrawShape(line.data(), line.size(), 0, 0);
    draw.End();
    EXPECT_TRUE(out.runs.empty());

    draw.SetColor(255, 1, 1, 0, 1);
    draw.halfWidth[0] = 1;  // a 2 px stroke along the line, in the stroke layer's colour
    draw.Begin(0, 0);
    draw.DrawShape(line.data(), line.size(), 0, 0);
    draw.End();
    ASSERT_FALSE(out.runs.empty());
    for (const TVecRun& run : out.runs) EXPECT_EQ(run.colour & 0xFFFFFF, 0xFFFF00u);
}

TEST(VecDraw, GlyphsOfTheBuiltinFontDrawIntoABoundTarget) {
    TVecFont* font = TFontCache::GetFont("__DEFAULT");
    int glyph = font->FindGlyph('O');
    ASSERT_GE(glyph, 0);
    std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    TVecTarget target{pixels.data(), 64, 64, 64 * 4, true, false};
    TQvMiniVecDraw draw(nullptr);
    draw.scaleX = draw.scaleY = 32 * 4 / 16.0f / 1.0f;  // 32 px em: 16 font units of 1/128
    draw.SetColor(1, 1, 1, 1, 1);
    draw.Begin(8, 40, &target);
    draw.DrawShape(font->GetOutline(glyph), font->GetOutlineLimit(glyph), 0, 0);
    draw.End();
    int lit = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) lit += pixels[i] > 128;
    EXPECT_GT(lit, 60);
    EXPECT_EQ(pixels[(28 * 64 + 20) * 4 + 3], 0);  // the counter of the O stays empty
}

// A 4 x 2 pixel square of opaque green at an opacity, drawn into an 8 x 4 target whose pixels all hold
// one colour: pixel (1, 1) is fully covered, so its run's alpha is the opacity's.
TEST(VecDraw, BoundTargetStoresAccumulatesOrBlendsTheRuns) {
    struct Case {
        const char* what;
        bool copy, accumulate;
        uint8_t stored[4];  // blue, green, red, alpha
        float opacity;      // 0.2: alpha 51
        uint32_t read;      // 0x00RRGGBB
        uint8_t alpha;
    };
    const Case cases[] = {
        {"copy", true, false, {40, 0, 200, 100}, 0.2f, 0x0000FF00, 51},
        // (stored x 204 + new x 51) / 255; the alpha stays
        {"blend", false, false, {40, 0, 200, 100}, 0.2f, 0x00A03320, 100},
        // (stored x 100 + new x 51) / 151
        {"accumulate", false, true, {40, 0, 200, 100}, 0.2f, 0x0084561A, 151},
        // (stored x 250 + new x 51) / 301, the alpha capped
        {"accumulate past opaque", false, true, {40, 0, 200, 250}, 0.2f, 0x00A62B21, 255},
        {"accumulate skips a clear run", false, true, {40, 0, 200, 0}, 0.0f, 0x00C80028, 0},
    };
    auto square = FilledSquare(0, 0, 128 * 4, 128 * 2);
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(8 * 4 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = c.stored[i % 4];
        TVecTarget target{pixels.data(), 8, 4, 8 * 4, c.copy, c.accumulate};
        TQvMiniVecDraw draw(nullptr);
        draw.scaleX = draw.scaleY = 4;
        draw.SetColor(1, 0, 1, 0, 1, c.opacity);
        draw.Begin(0, 0, &target);
        draw.DrawShape(square.data(), square.size(), 0, 0);
        EXPECT_EQ(draw.ReadPixel(1, 1), c.read) << c.what;  // the batched runs are written first
        EXPECT_EQ(pixels[(8 + 1) * 4 + 3], c.alpha) << c.what;
        EXPECT_EQ(draw.ReadPixel(7, 3), 0x00C80028u) << c.what;  // untouched
        for (auto [x, y] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 4}})
            EXPECT_EQ(draw.ReadPixel(x, y), 0u) << x << "," << y;  // outside
        draw.End();
        EXPECT_EQ(draw.ReadPixel(1, 1), 0u) << c.what;  // no target bound
    }
}

// A shape scaled far past any screen is cut where the scan reaches instead of being scanned whole (a scale of
// 1e9 once asked for terabytes of scan rows; 1e30 lies beyond an int): a square of one font unit still
// fills the whole target it covers.
TEST(VecDraw, AShapeScaledFarPastTheScreenIsCut) {
    constexpr int kSide = 32;
    auto square = FilledSquare(0, 0, 128, 128);
    TQvMiniVecDraw draw(nullptr);
    for (float scale : {1e9f, 1e30f}) {
        std::vector<uint8_t> pixels(kSide * kSide * 4, 0);
        TVecTarget target{pixels.data(), kSide, kSide, kSide * 4, true, false};
        draw.scaleX = draw.scaleY = scale;
        draw.SetColor(1, 1, 1, 1, 1);
        draw.Begin(0, 0, &target);
        draw.DrawShape(square.data(), square.size(), 0, 0);
        draw.End();
        int opaque = 0;
        for (int y = 1; y < kSide; ++y)
            for (int x = 1; x < kSide; ++x) opaque += pixels[(y * kSide + x) * 4 + 3] == 255;
        EXPECT_EQ(opaque, (kSide - 1) * (kSide - 1)) << scale;
    }
}

// Runs are recorded only for what shows; a shape's cost is bounded by the rows of the visible area.
TEST(VecDraw, ShapesAreScannedOnlyWhereTheyCanBeSeen) {
    class AreaRecorder : public RunRecorder {
    public:
        std::optional<TRect> VisibleArea() const override { return TRect(0, 0, 64, 48); }
    };
    auto square = FilledSquare(0, 0, 128, 128);
    struct Case {
        const char* what;
        float scale, x, y;  // the square's side (quarter pixels) and where it stands
        bool shows, cached;
    } cases[] = {
        {"taller than the area, across it", 2000, 10.5f, -400.25f, true, false},
        {"taller than the area, from its top row", 2000, 10.5f, 0, true, false},
        {"small, partly inside", 80, 50.25f, 40.5f, true, true},
        {"small, inside", 80, 3, 3, true, true},
        {"right of the area", 2000, 240, -400, false, false},  // slanted: it leans back 167 pixels
        {"left of the area", 80, -24, 0, false, false},
        {"above the area", 2000, 0, -502, false, false},
        {"below the area", 80, 0, 48, false, false},
    };
    for (const Case& c : cases) {
        RunRecorder whole;
        AreaRecorder seen;
        TQvMiniVecDraw unbounded(&whole), bounded(&seen);
        for (TQvMiniVecDraw* draw : {&unbounded, &bounded}) {
            draw->scaleX = draw->scaleY = c.scale;
            draw->slant = true;
            draw->SetColor(1, 1, 1, 1, 1);
            draw->Begin(c.x, c.y);
            draw->DrawShape(square.data(), square.size(), 0, 0);
            draw->End();
        }
        // What shows of the unbounded drawing: all of a shape scanned whole, else the area's rows.
        std::vector<TVecRun> expected;
        for (const TVecRun& run : whole.runs)
            if (c.shows && (c.cached || (run.row >= 0 && run.row < 48))) expected.push_back(run);
        EXPECT_FALSE(expected.empty() && c.shows) << c.what;
        EXPECT_EQ(Pixels(seen.runs), Pixels(expected)) << c.what;
        EXPECT_EQ(bounded.CachedShapeCount(), c.cached ? 1u : 0u) << c.what;
    }
}
