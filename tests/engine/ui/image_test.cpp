#include <png.h>

#include <algorithm>

#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/texture.h"
#include "engine/ui/image.h"
#include "tests/engine/graphics/image_fixtures.h"
#include "tests/engine/ui/widget_fixture.h"

namespace {

class ImageTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        AddSolidPicture("pics/plank.png", 100, 40, 0xFF804020);
        AddSolidPicture("pics/glass.png", 100, 40, 0x80804020);
    }
};

TEST_F(ImageTest, SizeFollowsThePictureItsScaleAndTurn) {
    struct Case {
        const char* style;
        TRect rect;
    } cases[] = {
        {"{ image = 'pics/plank.png' }", TRect(0, 0, 100, 40)},
        {"{ image = 'pics/plank.png', scale = 1.5 }", TRect(0, 0, 150, 60)},
        {"{ image = 'pics/plank.png', scale = 1.5, rotate = true }", TRect(0, 0, 60, 150)},
        {"{ image = 'pics/plank.png', scale = 0.333 }", TRect(0, 0, 33, 13)},
        // The placement fills only what the picture left at 0: position yes, size no.
        {"{ image = 'pics/plank.png', x = 10, y = 20, w = 5, h = 5 }", TRect(10, 20, 110, 60)},
        {"{ image = '', x = 10, y = 20, w = 30, h = 7 }", TRect(10, 20, 40, 27)},
        // Bad input: no picture file, a scale that is no size, a string for a number.
        {"{ image = 'pics/none.png', w = 30, h = 7 }", TRect(0, 0, 30, 7)},
        {"{ image = 'pics/plank.png', scale = -2 }", TRect(0, 0, 100, 40)},
        {"{ image = 'pics/plank.png', scale = 'big' }", TRect(0, 0, 100, 40)},
    };
    for (const Case& c : cases) {
        TImage* image = Create<TImage>(dialog, c.style);
        EXPECT_EQ(image->GetRect(), c.rect) << c.style;
    }
    EXPECT_TRUE(Logged("style scale -2 is not above 0"));
}

// A panel whose picture is missing or does not decode still shows the button on it and lets it take clicks, and
// the log names the file once. A picture read to its size before the first frame and cut after its header keeps
// the window at that size.
TEST_F(ImageTest, WithoutItsPictureAWindowStillHoldsItsChildren) {
    Bytes panel = WritePng(MakePng(340, 450, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(340 * 450, 9)));
    AddFile("pics/cut.png", Bytes(panel.begin(), panel.begin() + 60));
    AddFile("pics/noise.png", Bytes(100, 0x5A));
    struct Case {
        const char* image;
        bool readToItsSizeFirst;
        TRect rect;
        const char* logged;
    } cases[] = {
        {"pics/none", false, TRect(234, 68, 494, 478), "Picture not found: pics/none"},
        {"pics/noise.png", false, TRect(234, 68, 494, 478), "Failed to decode picture pics/noise.png"},
        {"pics/cut.png", false, TRect(234, 68, 494, 478), "Failed to decode picture pics/cut.png"},
        {"pics/cut.png", true, TRect(234, 68, 574, 518), "Failed to decode picture pics/cut.png"},
    };
    for (const Case& c : cases) {
        int loggedBefore = CountLogged(c.logged);
        DeferPictureDecoding(c.readToItsSizeFirst);
        std::vector<std::string> log;
        std::string style = std::string("{ image = '") + c.image + "', alpha = true, x = 234, y = 68 }";
        TImage* image = Create<TImage>(dialog, style, [&log](TImage* window) {
            window->AddChild(new ProbeWindow("start", log, TRect(80, 350, 260, 410), {"down", "up"}), true);
        });
        DeferPictureDecoding(false);
        Advance(16);  // the next frame is due
        Idle();
        MouseDown(404, 448);
        MouseUp(404, 448);

        EXPECT_EQ(image->GetGlobalRect(), c.rect) << c.image;
        for (const char* heard : {"start:draw", "start:down 90,30", "start:up 90,30"})
            EXPECT_NE(std::find(log.begin(), log.end(), heard), log.end()) << c.image << " " << heard;
        EXPECT_EQ(CountLogged(c.logged), loggedBefore + 1) << c.image;
        delete image;
    }
}

TEST_F(ImageTest, TurningLaterSwapsTheSize) {
    TImage* image = Create<TImage>(dialog, "{ image = 'pics/plank.png', scale = 0.5 }");
    image->SetRotate(true);
    EXPECT_EQ(image->GetRect(), TRect(0, 0, 20, 50));
    image->SetRotate(false);
    EXPECT_EQ(image->GetRect(), TRect(0, 0, 50, 20));
}

TEST_F(ImageTest, CoversBelowOnlyWhenOpaqueThrough) {
    TImage* plank = Create<TImage>(dialog, "{ image = 'pics/plank.png' }");
    TImage* glass = Create<TImage>(dialog, "{ image = 'pics/glass.png' }");
    TImage* loadedWithAlpha = Create<TImage>(dialog, "{ image = 'pics/plank.png', alpha = true }");
    TImage* empty = Create<TImage>(dialog, "{ w = 100, h = 40 }");
    EXPECT_TRUE(plank->HasFlags(kWindowCovers | kWindowInTargetPass));
    for (TImage* image : {glass, loadedWithAlpha, empty}) EXPECT_FALSE(image->HasFlags(kWindowCovers));

    plank->SetAlpha(0.99f);
    EXPECT_FALSE(plank->HasFlags(kWindowCovers));
    plank->SetAlpha(1.0f);
    EXPECT_TRUE(plank->HasFlags(kWindowCovers));
    glass->SetAlpha(1.0f);
    EXPECT_FALSE(glass->HasFlags(kWindowCovers));
}

// Grown past its opaque picture (fitted around a child), an image window shows what lies behind it outside the
// picture: in its own parent, and under its dialog when it grows to the screen's size.
TEST_F(ImageTest, AWindowGrownPastItsOpaquePictureShowsWhatLiesBehind) {
    constexpr uint32_t red = 0xFF0000, blue = 0x0000FF;
    AddSolidPicture("pics/red.png", 200, 200, 0xFF000000 | red);
    AddSolidPicture("pics/blue.png", 100, 100, 0xFF000000 | blue);
    auto cornerChild = [this](TImage* image) { Create<TWindow>(image, "{ x = 150, y = 150, w = 50, h = 50 }"); };
    TWindow* frame = Create<TWindow>(dialog, "{ x = 100, y = 100, w = 200, h = 200 }");
    Create<TImage>(frame, "{ image = 'pics/red.png' }");
    TImage* fitted = Create<TImage>(frame, "{ image = 'pics/blue.png', fit = true }", cornerChild);
    ASSERT_EQ(fitted->GetRect(), TRect(0, 0, 200, 200));
    Create<TImage>(dialog, "{ image = 'pics/red.png', x = 600, y = 400 }");
    TModalWindow* page = PushDialog("page");
    auto screenCorner = [this](TImage* image) { Create<TWindow>(image, "{ x = 700, y = 500, w = 100, h = 100 }"); };
    ASSERT_EQ(Create<TImage>(page, "{ image = 'pics/blue.png', fit = true }", screenCorner)->GetWidth(), kWidth);
    Idle();

    EXPECT_EQ(Pixel(150, 150), blue);
    for (TPoint behind : {TPoint{250, 150}, TPoint{150, 250}, TPoint{250, 250}, TPoint{650, 450}})
        EXPECT_EQ(Pixel(behind.x, behind.y), red) << behind.x << "," << behind.y;
}

// Grown past its opaque picture (zoomed), an image window shows what lies behind it outside the picture: in its
// own parent, and under its dialog when it grows to the screen's size.
TEST_F(ImageTest, AWindowZoomedPastItsOpaquePictureShowsWhatLiesBehind) {
    constexpr uint32_t red = 0xFF0000, blue = 0x0000FF;
    AddSolidPicture("pics/red.png", 200, 200, 0xFF000000 | red);
    AddSolidPicture("pics/blue.png", 100, 100, 0xFF000000 | blue);
    TWindow* frame = Create<TWindow>(dialog, "{ x = 100, y = 100, w = 200, h = 200 }");
    Create<TImage>(frame, "{ image = 'pics/red.png' }");
    Create<TImage>(frame, "{ image = 'pics/blue.png' }")->SetSize(200, 200);
    Create<TImage>(dialog, "{ image = 'pics/red.png', x = 600, y = 400 }");
    TModalWindow* page = PushDialog("page");
    Create<TImage>(page, "{ image = 'pics/blue.png' }")->SetSize(kWidth, kHeight);
    Idle();

    EXPECT_EQ(Pixel(150, 150), blue);
    for (TPoint behind : {TPoint{250, 150}, TPoint{150, 250}, TPoint{250, 250}, TPoint{650, 450}})
        EXPECT_EQ(Pixel(behind.x, behind.y), red) << behind.x << "," << behind.y;
}

// A panel whose picture is missing or smaller than what it holds (a picture of another size in its place) takes
// the room its children need, and a plain light panel in a dark frame stands behind the picture: what lies behind
// does not show there, so the words on it stay readable, and a picture that loaded still shows at its size. A
// picture that holds its children is drawn as it is.
TEST_F(ImageTest, APictureThatDoesNotHoldItsChildrenGivesWayToAPlainPanel) {
    constexpr uint32_t red = 0xFF0000, dark = 0x301828;
    AddSolidPicture("pics/red.png", 800, 600, 0xFF000000 | red);
    AddSolidPicture("pics/tiny.png", 4, 4, 0xFF000000 | dark);
    AddSolidPicture("pics/half.png", 100, 100, 0xFF000000 | dark);
    AddSolidPicture("pics/whole.png", 200, 200, 0xFF000000 | dark);
    struct Case {
        const char* image;
        bool plain;
        bool pictureAt150;  // the picture covers the point 150, 150
        const char* logged;  // once more than before
    } cases[] = {
        {"pics/none.png", true, false, "Picture not found: pics/none.png"},
        {"pics/tiny.png", true, false,
         "Picture pics/tiny.png (4 x 4) is too small for what window panel holds (190 x 180)"},
        {"pics/half.png", true, true,
         "Picture pics/half.png (100 x 100) is too small for what window panel holds (190 x 180)"},
        {"pics/whole.png", false, true, "is too small for what window panel holds"},
    };
    for (const Case& c : cases) {
        int loggedBefore = CountLogged(c.logged);
        TWindow* frame = Create<TWindow>(dialog, "{ x = 0, y = 0, w = 800, h = 600 }");
        Create<TImage>(frame, "{ image = 'pics/red.png' }");
        std::string style = std::string("{ name = 'panel', image = '") + c.image + "', x = 100, y = 100 }";
        TImage* panel = Create<TImage>(frame, style, [this](TImage* window) {
            Create<TWindow>(window, "{ name = 'words', x = 20, y = 20, w = 170, h = 160 }");
        });
        Advance(20);
        Idle();

        EXPECT_EQ(panel->GetRect(), TRect(100, 100, c.plain ? 290 : 300, c.plain ? 280 : 300)) << c.image;
        EXPECT_EQ(IsLight(Pixel(150, 150)), !c.pictureAt150) << c.image << " " << std::hex << Pixel(150, 150);
        EXPECT_EQ(IsLight(Pixel(280, 270)), c.plain) << c.image << " " << std::hex << Pixel(280, 270);
        EXPECT_TRUE(IsDark(Pixel(100, 150))) << c.image << " " << std::hex << Pixel(100, 150);
        EXPECT_EQ(CountLogged(c.logged), loggedBefore + (c.plain ? 1 : 0)) << c.image;
        dialog->RemoveChild(frame);
        delete frame;
    }
}

// A picture given later to a panel that stood in with a plain panel shows: one that holds the children alone, at
// its size; one still too small with the plain panel behind it again.
TEST_F(ImageTest, APictureGivenLaterToAPlainPanelShows) {
    constexpr uint32_t dark = 0x301828;
    AddSolidPicture("pics/tiny.png", 4, 4, 0xFF000000 | dark);
    AddSolidPicture("pics/whole.png", 200, 200, 0xFF000000 | dark);
    TImage* panel = Create<TImage>(dialog, "{ name = 'panel', image = 'pics/none.png', x = 100, y = 100 }",
                                   [this](TImage* window) {
                                       Create<TWindow>(window, "{ x = 20, y = 20, w = 170, h = 160 }");
                                   });
    struct Case {
        const char* image;
        TRect rect;
        bool plain;  // the plain panel shows beside the tiny picture
    } cases[] = {
        {"pics/whole.png", TRect(100, 100, 300, 300), false},
        {"pics/tiny.png", TRect(100, 100, 290, 280), true},
        {"pics/whole.png", TRect(100, 100, 300, 300), false},
    };
    for (const Case& c : cases) {
        panel->SetTexture(TTexture::Get(c.image), 1.0f);
        Advance(20);
        Idle();
        EXPECT_EQ(panel->GetRect(), c.rect) << c.image;
        for (TPoint inside : {TPoint{150, 150}, TPoint{280, 270}})
            EXPECT_EQ(IsLight(Pixel(inside.x, inside.y)), c.plain) << c.image << " " << std::hex << Pixel(inside.x, inside.y);
    }
}

// Whether the children behind an opaque image are drawn, with the image's window sized by hand as a zoom does.
TEST_F(ImageTest, AnOpaquePictureHidesWhatLiesBehindOnlyWhileItFillsItsWindow) {
    AddSolidPicture("pics/square.png", 100, 100, 0xFF20A040);
    struct Case {
        const char* style;
        int32_t size;  // the window's width and height, set after creation
        bool hides;
    } cases[] = {
        {"{ image = 'pics/square.png' }", 100, true},
        {"{ image = 'pics/square.png' }", 120, false},
        {"{ image = 'pics/square.png', scale = 1.5 }", 100, true},
        {"{ image = 'pics/square.png', alpha = true }", 100, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> drawn;
        TWindow* frame = Create<TWindow>(dialog, "{ x = 0, y = 0, w = 100, h = 100 }");
        frame->AddChild(new ProbeWindow("behind", drawn, TRect(0, 0, 10, 10)), true);
        Create<TImage>(frame, c.style)->SetSize(c.size, c.size);
        Advance(20);
        Idle();
        EXPECT_EQ(drawn.empty(), c.hides) << c.style << " at " << c.size;
        dialog->RemoveChild(frame);
        delete frame;
    }
}

TEST_F(ImageTest, AMaskNamesTheAlphaOfThePicture) {
    AddPicture("pics/plank_mask.png", 100, 40, [](int x, int) { return x < 50 ? 0xFF000000 : 0xFFFFFFFF; });
    TImage* image = Create<TImage>(dialog, "{ image = 'pics/plank.png', mask = 'pics/plank_mask.png', alpha = true }");
    ASSERT_TRUE(image->HasTexture());
    EXPECT_EQ(image->GetRect(), TRect(0, 0, 100, 40));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTexture& texture = *image->GetTexture();
    ASSERT_TRUE(texture.Lock(&pixels, &pitch));
    uint32_t left = pixels[20 * pitch + 10];
    uint32_t right = pixels[20 * pitch + 90];
    texture.Unlock();
    EXPECT_EQ(left >> 24, 0u);
    EXPECT_EQ(right >> 24, 0xFFu);
}

}  // namespace
