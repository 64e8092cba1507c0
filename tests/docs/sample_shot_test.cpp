// The guide's sample screen as its shots show it: the board, its pictures' transparency and mask, and the
// dialog over the board, which stays drawn under it.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Colour {
    int red, green, blue;
};

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Colour At(int x, int y) const {
        const uint8_t* pixel = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }
};

// Runs the sample with the events file as the guide does and answers ui_run's exit status and its shot.
int RunSample(const std::string& options, Shot& shot) {
    fs::path file = fs::temp_directory_path() / ("docs-sample-" + std::to_string(::getpid()) + ".png");
    std::string command = "cd '" ALEMBRIA_SOURCE_DIR "/docs/sample' && '" UI_RUN_PATH "' " + options + " --shot '" +
                          file.string() + "' screen.lua >/dev/null";
    int status = std::system(command.c_str());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str())) {
        image.format = PNG_FORMAT_RGB;
        shot.width = static_cast<int>(image.width);
        shot.height = static_cast<int>(image.height);
        shot.rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) shot.rgb.clear();
    }
    fs::remove(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

::testing::AssertionResult Near(Colour actual, Colour expected) {
    auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    if (close(actual.red, expected.red) && close(actual.green, expected.green) && close(actual.blue, expected.blue))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.red << ", " << actual.green << ", " << actual.blue
                                         << ") where (" << expected.red << ", " << expected.green << ", "
                                         << expected.blue << ") was expected";
}

class SampleShots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The whole run: the dialog answered, the board alone again in its last frame.
        boardStatus = RunSample("--events yes.events", board);
        // The run stopped while the dialog shows (after the click at 250 ms, before Return at 600 ms).
        dialogStatus = RunSample("--events yes.events --frames 30", dialog);
    }

    static inline Shot board;
    static inline Shot dialog;
    static inline int boardStatus = -1;
    static inline int dialogStatus = -1;
};

TEST_F(SampleShots, EndAsTheGuideSays) {
    EXPECT_EQ(boardStatus, 0) << "the function returned";
    EXPECT_EQ(dialogStatus, 3) << "the frames ran out while the dialog waited";
    ASSERT_EQ(board.width, 800);
    ASSERT_EQ(board.height, 600);
    ASSERT_EQ(dialog.width, 800);
    ASSERT_EQ(dialog.height, 600);
}

TEST_F(SampleShots, PicturesShowThroughTheirAlphaAndMask) {
    ASSERT_FALSE(board.rgb.empty());
    const Colour wood = {150, 100, 50};
    const Colour potion = {60, 200, 90};
    // Each point inside a picture against the board beside it, in the same row of its gradient.
    EXPECT_TRUE(Near(board.At(41, 41), board.At(20, 41))) << "the sign's mask hides its corner";
    EXPECT_TRUE(Near(board.At(120, 64), wood)) << "the sign shows where its mask is white";
    EXPECT_TRUE(Near(board.At(370, 232), board.At(340, 232))) << "the flask's transparent corner";
    EXPECT_TRUE(Near(board.At(400, 300), potion)) << "the flask";
}

TEST_F(SampleShots, DialogStandsOverTheBoard) {
    ASSERT_FALSE(board.rgb.empty());
    ASSERT_FALSE(dialog.rgb.empty());
    const Colour panel = {240, 225, 190};
    EXPECT_TRUE(Near(dialog.At(220, 220), panel)) << "the dialog's panel in the middle";
    EXPECT_FALSE(Near(board.At(220, 220), panel)) << "the board alone has no panel there";
    // Outside the panel the dialog draws nothing: the board under it shows, the title included.
    for (auto [x, y] : {std::pair{100, 300}, std::pair{41, 41}, std::pair{120, 64}, std::pair{400, 120}})
        EXPECT_TRUE(Near(dialog.At(x, y), board.At(x, y))) << x << ", " << y;
}

}  // namespace
