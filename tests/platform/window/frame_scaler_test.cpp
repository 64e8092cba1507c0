// Frames scaled onto the window's pixels: a part scaled alone against the whole frame scaled, the smooth filter and
// its edges, and the pixel layouts written.
#include <gtest/gtest.h>

#include <cstdint>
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
