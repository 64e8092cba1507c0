// The game's 800 x 600 picture in windows of other sizes: where it shows, and window points to game points
// and back through the one mapping drawing and input share.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "platform/window/picture_fit.h"

namespace {

struct FitCase {
    const char* screen;
    int windowWidth, windowHeight;
    int x, y, width, height;  // where the picture shows
};

TEST(PictureFit, ShowsThePictureWholeCentredAndUndistorted) {
    const FitCase cases[] = {
        {"its own size", 800, 600, 0, 0, 800, 600},
        {"wide, bars left and right", 1920, 1080, 240, 0, 1440, 1080},
        {"tall, bars above and below", 1280, 1024, 0, 32, 1280, 960},
        {"4:3 larger", 1024, 768, 0, 0, 1024, 768},
        {"smaller than the picture", 640, 400, 53, 0, 533, 400},
        {"odd bar split", 801, 600, 0, 0, 800, 600},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.screen);
        platform::PictureFit fit(800, 600, c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.X(), c.x);
        EXPECT_EQ(fit.Y(), c.y);
        EXPECT_EQ(fit.Width(), c.width);
        EXPECT_EQ(fit.Height(), c.height);
    }
}

struct PointCase {
    const char* where;
    int windowWidth, windowHeight;
    int windowX, windowY;
    int gameX, gameY;
};

TEST(PictureFit, APointLandsOnWhatShowsUnderItAndABarIsOutside) {
    const PointCase cases[] = {
        {"Start on 1920 x 1080", 1920, 1080, 967, 806, 404, 448},
        {"Start on 1280 x 1024", 1280, 1024, 646, 749, 404, 448},
        {"first column right of the left bar", 1920, 1080, 240, 0, 0, 0},
        {"last column of the left bar", 1920, 1080, 239, 500, -1, 278},
        {"first column of the right bar", 1920, 1080, 1680, 500, 800, 278},
        {"last row of the picture", 1280, 1024, 0, 991, 0, 599},
        {"the bar above", 1280, 1024, 0, 31, 0, -1},
        {"the bar below", 1280, 1024, 1279, 992, 799, 600},
        {"scaled down", 640, 480, 639, 479, 799, 599},
        {"its own size", 800, 600, 123, 456, 123, 456},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.where);
        platform::PictureFit fit(800, 600, c.windowWidth, c.windowHeight);
        int x = c.windowX, y = c.windowY;
        fit.ToPicture(x, y);
        EXPECT_EQ(x, c.gameX);
        EXPECT_EQ(y, c.gameY);
    }
}

// A pointer put at a game point (the game warps it) is read back at that point on every screen that
// enlarges the picture.
TEST(PictureFit, GamePointsComeBackFromTheWindow) {
    for (auto [width, height] : {std::pair{800, 600}, {1920, 1080}, {1280, 1024}, {1366, 768}}) {
        platform::PictureFit fit(800, 600, width, height);
        for (int gameY = 0; gameY < 600; gameY += 7)
            for (int gameX = 0; gameX < 800; ++gameX) {
                int x = gameX, y = gameY;
                fit.ToWindow(x, y);
                ASSERT_TRUE(x >= fit.X() && x < fit.X() + fit.Width() && y >= fit.Y() && y < fit.Y() + fit.Height());
                fit.ToPicture(x, y);
                ASSERT_EQ(x, gameX) << width << "x" << height;
                ASSERT_EQ(y, gameY) << width << "x" << height;
            }
    }
}

// What changed in the picture shows again over the window pixels whose linear scaling takes from it, a pixel more
// each side, and no further than the picture's place.
TEST(PictureFit, APartDrawnAgainCoversTheWindowPixelsThatSampleIt) {
    struct Case {
        const char* screen;
        int windowWidth, windowHeight;
        platform::Box changed, shown;
    } const cases[] = {
        {"1.8 times", 1920, 1080, {12, 7, 1, 1}, {260, 11, 5, 5}},
        {"at the picture's far corner", 1920, 1080, {798, 598, 2, 2}, {1674, 1074, 6, 6}},
        {"the whole picture", 1920, 1080, {0, 0, 800, 600}, {240, 0, 1440, 1080}},
        {"1.28 times", 1366, 768, {100, 100, 50, 20}, {297, 126, 68, 29}},
        {"its own size", 800, 600, {10, 20, 3, 4}, {8, 18, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        platform::Box shown = platform::PictureFit(800, 600, c.windowWidth, c.windowHeight).ShownPart(c.changed);
        EXPECT_EQ(std::tie(shown.x, shown.y, shown.width, shown.height),
                  std::tie(c.shown.x, c.shown.y, c.shown.width, c.shown.height));
    }
}

}  // namespace
