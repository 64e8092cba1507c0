// Frames scaled onto the window's pixels: a part scaled alone against the whole frame scaled, the smooth filter and
// its edges, and the pixel layouts written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/window/frame_scaler.h"
#include "platform/window/picture_fit.h"

namespace {

constexpr uint32_t kUntouched = 0xFF00FF00u;

// A frame of unrelated neighbours: every tap of the filter shows in its result.
std::vector<uint32_t> NoisyFrame(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) >> 8;
    return pixels;
}

struct Target {
    Target(int width, int height)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, kUntouched) {}
    platform::TargetPixels View() { return {pixels.data(), width, height, width * 4}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu; }
    int width, height;
    std::vector<uint32_t> pixels;
};

struct ScaleCase {
    const char* name;
    int frameWidth, frameHeight;
    int targetWidth, targetHeight;
    platform::Box place;
};

const ScaleCase kScales[] = {
    {"1.8 times (800 x 600 on 1920 x 1080)", 100, 60, 200, 110, {10, 1, 180, 108}},
    {"1.28 times (on 1366 x 768)", 75, 50, 100, 64, {2, 0, 96, 64}},
    {"down to 0.7", 60, 40, 50, 30, {4, 1, 42, 28}},
};

// Magnified, reduced and one to one.
const ScaleCase kEveryScale[] = {
    {"1.8 times", 100, 60, 200, 110, {10, 1, 180, 108}},
    {"1.28 times", 75, 50, 100, 64, {2, 0, 96, 64}},
    {"2.4 times", 50, 40, 130, 100, {5, 2, 120, 96}},
    {"down to 0.7", 60, 40, 50, 30, {4, 1, 42, 28}},
    {"1 time", 40, 30, 44, 30, {2, 0, 40, 30}},
};

// Each window pixel is the one the whole frame's scaling gives there, whichever part it was drawn in: parts of odd
// sizes tiling the picture, some reaching past it, leave no seam.
TEST(FrameScaler, APartScaledAloneHasThePixelsOfTheWholeFrameScaled) {
    for (const ScaleCase& c : kScales) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels = NoisyFrame(c.frameWidth, c.frameHeight);
        platform::FramePixels frame{pixels.data(), c.frameWidth, c.frameHeight, c.frameWidth * 4};
        Target whole(c.targetWidth, c.targetHeight), inParts(c.targetWidth, c.targetHeight);
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, whole.View(), c.place));
        for (int y = -3; y < c.targetHeight; y += 7)
            for (int x = -2; x < c.targetWidth; x += 11)
                ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, inParts.View(), {x, y, 11, 7}));
        int seams = 0, outside = 0;
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                bool inPlace = x >= c.place.x && x < c.place.x + c.place.width && y >= c.place.y &&
                               y < c.place.y + c.place.height;
                if (inPlace) seams += whole.At(x, y) != inParts.At(x, y);
                else outside += inParts.pixels[static_cast<size_t>(y) * c.targetWidth + x] != kUntouched;
            }
        EXPECT_EQ(seams, 0);
        EXPECT_EQ(outside, 0) << "pixels written beside the picture";
    }
}

// A change in the frame alters no window pixel outside the part the fit draws again for it, at the picture's edges
// too.
TEST(FrameScaler, AChangeShowsOnlyWithinThePartDrawnAgainForIt) {
    const platform::Box changes[] = {{40, 20, 3, 2}, {0, 0, 2, 2}, {10, 30, 1, 1}};
    for (const ScaleCase& c : kScales) {
        SCOPED_TRACE(c.name);
        platform::PictureFit fit(c.frameWidth, c.frameHeight, c.targetWidth, c.targetHeight);
        platform::Box place = fit.Place();
        for (platform::Box changed : changes) {
            changed.x = changed.x * c.frameWidth / 100;
            changed.y = changed.y * c.frameHeight / 60;
            std::vector<uint32_t> pixels = NoisyFrame(c.frameWidth, c.frameHeight);
            Target before(c.targetWidth, c.targetHeight), after(c.targetWidth, c.targetHeight);
            platform::FramePixels frame{pixels.data(), c.frameWidth, c.frameHeight, c.frameWidth * 4};
            ASSERT_TRUE(platform::ScaleFramePart(frame, place, before.View(), place));
            for (int y = changed.y; y < changed.y + changed.height; ++y)
                for (int x = changed.x; x < changed.x + changed.width; ++x) pixels[y * c.frameWidth + x] ^= 0xFFFFFFu;
            ASSERT_TRUE(platform::ScaleFramePart(frame, place, after.View(), place));
            platform::Box shown = fit.ShownPart(changed);
            int differing = 0, outside = 0;
            for (int y = 0; y < c.targetHeight; ++y)
                for (int x = 0; x < c.targetWidth; ++x) {
                    if (before.At(x, y) == after.At(x, y)) continue;
                    ++differing;
                    outside += x < shown.x || x >= shown.x + shown.width || y < shown.y || y >= shown.y + shown.height;
                }
            EXPECT_GT(differing, 0);
            EXPECT_EQ(outside, 0) << "change at " << changed.x << ", " << changed.y;
        }
    }
}

// Told the columns that changed in each frame row, the scaler writes only the window pixels that sample one of them:
// the window then shows what scaling the whole new frame shows, at every scale, with changes at the frame's edges,
// rows with two changes apart and rows without any.
TEST(FrameScaler, ChangedRowsRedrawTheirPixelsOnly) {
    for (const ScaleCase& c : kEveryScale) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels = NoisyFrame(c.frameWidth, c.frameHeight);
        platform::FramePixels frame{pixels.data(), c.frameWidth, c.frameHeight, c.frameWidth * 4};
        Target shown(c.targetWidth, c.targetHeight), before(c.targetWidth, c.targetHeight);
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, shown.View(), c.place));
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, before.View(), c.place));
        std::vector<platform::RowSpan> rows(c.frameHeight);
        auto change = [&](int x, int y) {
            pixels[static_cast<size_t>(y) * c.frameWidth + x] ^= 0x804020u;
            platform::RowSpan& row = rows[y];
            row = row.Empty() ? platform::RowSpan{x, x + 1}
                              : platform::RowSpan{std::min(row.first, x), std::max(row.last, x + 1)};
        };
        const int right = c.frameWidth - 1, bottom = c.frameHeight - 1, middle = c.frameWidth / 2;
        for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {middle, 7}, {middle + 1, 7}, {3, 12}, {right - 2, 12},
                            {middle, 13}, {0, bottom}, {right, bottom}, {middle, bottom - 1}})
            change(x, y);
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, shown.View(), c.place, rows.data()));
        Target whole(c.targetWidth, c.targetHeight), written(c.targetWidth, c.targetHeight);
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, whole.View(), c.place));
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, written.View(), c.place, rows.data()));
        int stale = 0, unwritten = 0, writtenCount = 0;
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                stale += shown.At(x, y) != whole.At(x, y);
                bool wasWritten = written.pixels[static_cast<size_t>(y) * c.targetWidth + x] != kUntouched;
                writtenCount += wasWritten;
                unwritten += before.At(x, y) != whole.At(x, y) && !wasWritten;
            }
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(unwritten, 0);
        EXPECT_LT(writtenCount, c.place.width * c.place.height / 3) << "pixels sampling no change written";
    }
}

TEST(FrameScaler, WritesOnlyThePartAsked) {
    std::vector<uint32_t> pixels = NoisyFrame(100, 60);
    Target target(200, 110);
    const platform::Box part{50, 40, 30, 20};
    ASSERT_TRUE(platform::ScaleFramePart({pixels.data(), 100, 60, 400}, {10, 1, 180, 108}, target.View(), part));
    int written = 0, besides = 0;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            bool inPart = x >= part.x && x < part.x + part.width && y >= part.y && y < part.y + part.height;
            bool touched = target.pixels[static_cast<size_t>(y) * target.width + x] != kUntouched;
            (inPart ? written : besides) += touched;
        }
    EXPECT_EQ(written, part.width * part.height);
    EXPECT_EQ(besides, 0);
}

// Linear: a hard edge in the frame becomes a ramp; the frame's edge pixels are held past its edges, so the picture's
// outer pixels keep the frame's own colours.
TEST(FrameScaler, ScalesSmoothlyAndHoldsTheFramesEdges) {
    std::vector<uint32_t> pixels(10 * 4, 0x000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 10; ++x) pixels[y * 10 + x] = 0xFFFFFFu;
    pixels[0] = 0x102030u;
    Target target(18, 8);
    ASSERT_TRUE(platform::ScaleFramePart({pixels.data(), 10, 4, 40}, {0, 0, 18, 8}, target.View(), {0, 0, 18, 8}));
    EXPECT_EQ(target.At(0, 0), 0x102030u);
    EXPECT_EQ(target.At(17, 7), 0xFFFFFFu);
    EXPECT_EQ(target.At(17, 0), 0xFFFFFFu);
    EXPECT_EQ(target.At(0, 7), 0x000000u);
    std::vector<uint32_t> row;
    for (int x = 0; x < 18; ++x) row.push_back(target.At(x, 5) & 0xFFu);
    int between = 0;
    for (int x = 1; x < 18; ++x) {
        EXPECT_GE(row[x], row[x - 1]) << "at " << x;
        between += row[x] > 0 && row[x] < 0xFF;
    }
    EXPECT_GE(between, 1) << "no ramp across the edge";
}

// Each window pixel is worked out from its place in the whole picture, never stepped from where a part begins: parts
// of any size and start, at magnifications and reductions alike, have the whole frame's pixels. The widest case is
// the full screen's 1440 pixels, where a step rounded once would have drifted by its end.
TEST(FrameScaler, PartsAnywhereHaveTheWholeFramesPixelsAtEveryScale) {
    std::vector<ScaleCase> scales(std::begin(kEveryScale), std::end(kEveryScale));
    scales.push_back({"1.8 times over 1440 pixels", 800, 3, 1440, 6, {0, 0, 1440, 6}});
    struct PartShape {
        int width, height, strideX, strideY;
    } const shapes[] = {{1, 1, 5, 3}, {3, 2, 7, 5}, {13, 5, 17, 9}, {1, 200, 3, 200}, {2000, 1, 2000, 1}};
    for (const ScaleCase& c : scales) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels = NoisyFrame(c.frameWidth, c.frameHeight);
        platform::FramePixels frame{pixels.data(), c.frameWidth, c.frameHeight, c.frameWidth * 4};
        Target whole(c.targetWidth, c.targetHeight);
        ASSERT_TRUE(platform::ScaleFramePart(frame, c.place, whole.View(), c.place));
        for (const PartShape& shape : shapes) {
            Target inParts(c.targetWidth, c.targetHeight);
            for (int y = -1; y < c.targetHeight; y += shape.strideY)
                for (int x = -1; x < c.targetWidth; x += shape.strideX)
                    ASSERT_TRUE(
                        platform::ScaleFramePart(frame, c.place, inParts.View(), {x, y, shape.width, shape.height}));
            int seams = 0;
            for (int y = 0; y < c.targetHeight; ++y)
                for (int x = 0; x < c.targetWidth; ++x)
                    if (inParts.pixels[static_cast<size_t>(y) * c.targetWidth + x] != kUntouched)
                        seams += inParts.At(x, y) != whole.At(x, y);
            EXPECT_EQ(seams, 0) << "parts of " << shape.width << " x " << shape.height;
        }
    }
}

// A frame of one colour shows that colour over the whole picture at any scale, in each pixel layout written: the
// weights of every pixel's taps add up to one whole, and the packing keeps each channel's top bits.
TEST(FrameScaler, AFlatFrameScalesToTheSameFlatColourInEachLayout) {
    constexpr uint32_t kColour = 0x3A7FC4u;
    struct Layout {
        const char* name;
        int bitsPerPixel;
        uint32_t red, green, blue, alpha;
        uint32_t expected;
    } const layouts[] = {
        {"X8R8G8B8", 32, 0xFF0000u, 0xFF00u, 0xFFu, 0, kColour},
        {"A8R8G8B8", 32, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0xFF000000u | kColour},
        {"A8B8G8R8", 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u, 0xFFC47F3Au},
        {"R8G8B8 in three bytes", 24, 0xFF0000u, 0xFF00u, 0xFFu, 0, kColour},
        {"R5G6B5", 16, 0xF800u, 0x07E0u, 0x001Fu, 0, (0x3Au >> 3) << 11 | (0x7Fu >> 2) << 5 | 0xC4u >> 3},
    };
    const ScaleCase scales[] = {
        {"1.8 times", 10, 6, 20, 11, {1, 0, 18, 11}},    {"1.28 times", 25, 10, 32, 13, {0, 0, 32, 13}},
        {"2.4 times", 5, 4, 12, 10, {0, 0, 12, 10}},     {"down to 0.7", 20, 10, 14, 7, {0, 0, 14, 7}},
        {"1 time", 8, 6, 8, 6, {0, 0, 8, 6}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const int bytes = layout.bitsPerPixel / 8;
        for (const ScaleCase& c : scales) {
            SCOPED_TRACE(c.name);
            std::vector<uint32_t> flat(static_cast<size_t>(c.frameWidth) * c.frameHeight, kColour);
            std::vector<uint8_t> target(static_cast<size_t>(c.targetWidth) * c.targetHeight * bytes, 0);
            platform::TargetPixels view{target.data(), c.targetWidth, c.targetHeight, c.targetWidth * bytes,
                                        layout.bitsPerPixel, layout.red, layout.green, layout.blue, layout.alpha};
            ASSERT_TRUE(platform::ScaleFramePart({flat.data(), c.frameWidth, c.frameHeight, c.frameWidth * 4},
                                                 c.place, view, c.place));
            int others = 0;
            for (int y = c.place.y; y < c.place.y + c.place.height; ++y)
                for (int x = c.place.x; x < c.place.x + c.place.width; ++x) {
                    uint32_t pixel = 0;
                    for (int b = 0; b < bytes; ++b)
                        pixel |= uint32_t{target[(static_cast<size_t>(y) * c.targetWidth + x) * bytes + b]} << 8 * b;
                    if (layout.alpha == 0) pixel &= layout.red | layout.green | layout.blue;
                    others += pixel != layout.expected;
                }
            EXPECT_EQ(others, 0);
        }
    }
}

TEST(FrameScaler, WritesSixteenBitPixelsAndRefusesALayoutItCannotWrite) {
    std::vector<uint32_t> white(4 * 4, 0xFFFFFFu);
    platform::FramePixels frame{white.data(), 4, 4, 16};
    std::vector<uint16_t> sixteen(8 * 8, 0);
    platform::TargetPixels rgb565{sixteen.data(), 8, 8, 16, 16, 0xF800u, 0x07E0u, 0x001Fu, 0};
    ASSERT_TRUE(platform::ScaleFramePart(frame, {0, 0, 8, 8}, rgb565, {0, 0, 8, 8}));
    EXPECT_EQ(sixteen[0], 0xFFFFu);
    EXPECT_EQ(sixteen[63], 0xFFFFu);
    Target target(8, 8);
    platform::TargetPixels mixed = target.View();
    mixed.red = 0xFF00u;
    mixed.green = 0xFF0000u;
    EXPECT_FALSE(platform::ScaleFramePart(frame, {0, 0, 8, 8}, mixed, {0, 0, 8, 8}));
    EXPECT_EQ(target.pixels[0], kUntouched);
}

}  // namespace
