// Text drawn through the renderer into the headless display, compared with stored reference pictures.
#include "engine/graphics/textblock.h"
#include "engine/graphics/vecdraw_renderer.h"
#include "tests/engine/graphics/display_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int kWidth = 320, kHeight = 40;
const float kWhite[4] = {1, 1, 1, 1};

class TextRenderTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        platform = Make();
        platform->SetDisplay(kWidth, kHeight, false, false, false, false);
        ASSERT_TRUE(platform->Data()->displayReady);
        TRenderer::Get()->PushClipRect(platform->Data()->modeRect);
    }

    // The green channel of the back buffer after drawing the block at (left, top) down to bottom, as a grey picture.
    std::string Render(TTextBlock& block, float top = 4, float bottom = kHeight, float left = 4) {
        TRenderer* renderer = TRenderer::Get();
        EXPECT_TRUE(renderer->BeginDraw(1));
        EXPECT_TRUE(renderer->Begin2d());
        const float black[4] = {0, 0, 0, 1};
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), black);
        block.Draw(left, top, bottom, 1.0f, 0, true);
        renderer->End2d();
        renderer->EndDraw();
        std::string grey;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) grey += static_cast<char>((platform->Data()->backSurface->Pixel(x, y) >> 8) & 0xFF);
        return grey;
    }

    TPlatform* platform = nullptr;
};

std::string ReferencePath(int size) {
    return std::string(ALEMBRIA_SOURCE_DIR) + "/tests/engine/graphics/data/text_" + std::to_string(size) + ".pgm";
}

std::string Header() { return "P5 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n"; }

}  // namespace

TEST_F(TextRenderTest, StringsMatchTheirReferencePictures) {
    for (int size : {10, 16, 22}) {
        TTextBlock* block = TTextBlock::Create("Tessa's <b>potions</b>: 12 gold, <i>fast!</i>", kWidth, kHeight, 0,
                                               "__DEFAULT", size, kWhite);
        std::string picture = Render(*block);
        TTextBlock::Destroy(block);
        if (std::getenv("ALEMBRIA_WRITE_REFERENCES")) std::ofstream(ReferencePath(size), std::ios::binary) << Header() << picture;
        std::ifstream in(ReferencePath(size), std::ios::binary);
        std::stringstream stored;
        stored << in.rdbuf();
        ASSERT_EQ(stored.str().substr(0, Header().size()), Header()) << "missing reference " << ReferencePath(size);
        EXPECT_TRUE(stored.str().substr(Header().size()) == picture) << "size " << size << " differs from its reference";
        int lit = 0;
        for (char c : picture) lit += static_cast<unsigned char>(c) > 128;
        EXPECT_GT(lit, size * 20) << size;
    }
}

TEST_F(TextRenderTest, ACachedReplayEqualsAFreshScan) {
    TTextBlock* block = TTextBlock::Create("Replay", kWidth, kHeight, 0, "__DEFAULT", 16, kWhite);
    std::string first = Render(*block);
    std::string second = Render(*block);
    EXPECT_TRUE(first == second);
    TTextBlock::Destroy(block);
}

TEST_F(TextRenderTest, CalibrationSettlesOnTheRasterisersOffsets) {
    TQvMiniVecDraw& draw = GetVectorRenderer();
    draw.SetPixelOffsets(0, 0, 0);
    draw.Render();
    EXPECT_FLOAT_EQ(draw.startOffset, -0.75f);
    EXPECT_FLOAT_EQ(draw.endOffset, -0.75f);
    EXPECT_FLOAT_EQ(draw.yOffset, 0.25f);
}

// A tiny font's outline reaches no further than four times its size round the letters (a 64-pixel outline round
// letters of two pixels covered the screen and cost seconds a frame), and the letters still show inside it.
TEST_F(TextRenderTest, AnOutlineReachesAtMostFourTimesItsFontsSize) {
    TTextBlock* block = TTextBlock::Create("<font size='2'><outline color='ffffff' size='64'>HH</outline></font>", kWidth,
                                           kHeight, 0, "__DEFAULT", 16, kWhite);
    std::string picture = Render(*block, 16);
    TTextBlock::Destroy(block);
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (static_cast<unsigned char>(picture[static_cast<size_t>(y) * kWidth + x]) <= 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "nothing shows";
    // Two letters of about two pixels at (4, 16), an outline of eight round them, a pixel of rounding each way.
    EXPECT_LE(right - left + 1, 2 * 8 + 6 + 2);
    EXPECT_LE(bottom - top + 1, 2 * 8 + 3 + 2);
}

// The long-text fuzzer's input that held it past its time (letters of one pixel in a 64-pixel outline), at 16 KB as
// the start panel's words: every run's outline is held to four times its font's size, and the text draws.
TEST_F(TextRenderTest, TheLongTextThatHeldTheFuzzerDrawsWithItsOutlineHeld) {
    std::ifstream in(std::string(ALEMBRIA_SOURCE_DIR) + "/tests/fuzz/graphics/corpus/markup/tiny_font_wide_outline.txt");
    std::stringstream seed;
    seed << in.rdbuf();
    ASSERT_FALSE(seed.str().empty());
    std::string text;
    while (text.size() < 16 * 1024) text += seed.str();
    TTextBlock* block = TTextBlock::Create(TString(text.c_str()), 600, kHeight, TTextBlock::kCenter | TTextBlock::kMiddle,
                                           "__DEFAULT", 22, kWhite);
    int outlined = 0, beyond = 0;
    for (const auto& line : block->lines) {
        for (const TTextRun& run : line->runs) {
            beyond += std::abs(run.outlineWidth) > std::max(2, 4 * run.size);
            outlined += run.outlineWidth != 0 && run.HasCharacters();
        }
    }
    EXPECT_GT(outlined, 100);
    EXPECT_EQ(beyond, 0) << "runs whose outline reaches past four times their size";
    std::string picture = Render(*block, 0);
    TTextBlock::Destroy(block);
    EXPECT_NE(picture.find_first_not_of('\0'), std::string::npos) << "nothing shows";
}

// A text of more lines than it keeps, scrolled far down, shows there what a text of those lines alone shows.
TEST_F(TextRenderTest, ALongTextScrolledFarDownShowsItsLinesAsATextOfThemAlone) {
    constexpr int kFirstShown = 15000;
    std::string whole, shown;
    for (int i = 0; i < 20000; ++i) {
        std::string line = "<b>Line</b> " + std::to_string(i) + "<br>";
        whole += line;
        if (i >= kFirstShown && i < kFirstShown + 4) shown += line;
    }
    TTextBlock* longText = TTextBlock::Create(whole.c_str(), 600, kHeight, 0, "__DEFAULT", 16, kWhite);
    TTextBlock* alone = TTextBlock::Create(shown.c_str(), 600, kHeight, 0, "__DEFAULT", 16, kWhite);
    longText->scroll = kFirstShown;
    std::string far = Render(*longText), expected = Render(*alone);
    TTextBlock::Destroy(longText);
    TTextBlock::Destroy(alone);
    EXPECT_NE(expected.find_first_not_of('\0'), std::string::npos) << "nothing shows";
    EXPECT_EQ(far, expected);
}

// Glyphs taller than the display are scanned only across it and kept out of the cache, and glyphs beside it
// are not scanned at all; a text of ordinary size is cached as ever.
TEST_F(TextRenderTest, GlyphsAreScannedOnlyWhereTheDisplayShowsThem) {
    struct Case {
        const char* text;
        float y;
        bool cached;
    } cases[] = {
        {"<font size='2048'><b><i><outline size='64'>Abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789", -1500, false},
        {"<font size='400'>Wo</font><br><font size='16'>Below", -60, false},
        {"Ordinary text", 0, true},
    };
    for (const Case& c : cases) {
        TTextBlock* block = TTextBlock::Create(c.text, 1000, kHeight, 0, "__DEFAULT", 16, kWhite);
        size_t before = GetVectorRenderer().CachedShapeCount();
        std::string picture = Render(*block, c.y, 1e6f);
        TTextBlock::Destroy(block);
        int lit = 0;
        for (char grey : picture) lit += static_cast<unsigned char>(grey) > 128;
        EXPECT_GT(lit, 0) << c.text;
        EXPECT_EQ(GetVectorRenderer().CachedShapeCount() != before, c.cached) << c.text;
    }
}

// A pen that starts out of any screen's reach (a text placed there, or turned by an angle that is no number) draws
// nothing.
TEST_F(TextRenderTest, APenStartingOutOfReachDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float left;
        float degrees;
    } cases[] = {
        {"left 1e12", 1e12f, 0}, {"left -1e12", -1e12f, 0}, {"left 2^31", 2147483648.0f, 0}, {"turned by NaN", 4, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextBlock* block = TTextBlock::Create("Ordinary text", 1000, kHeight, 0, "__DEFAULT", 16, kWhite);
        block->SetRotation(c.degrees, 0, 0);
        std::string picture = Render(*block, 4, kHeight, c.left);
        TTextBlock::Destroy(block);
        EXPECT_EQ(picture.find_first_not_of('\0'), std::string::npos);
    }
}
