#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/graphics/device_display.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "tests/engine/ui/ui_harness.h"

namespace {

// A window that fills parts of itself (its own points) in one colour and counts its draws.
class FillWindow : public TWindow {
public:
    FillWindow(std::vector<TRect> parts, float red, float green, float blue, float alpha)
        : parts(std::move(parts)), colour{red, green, blue, alpha} {
        SetSize(800, 600);
    }
    void Draw() override {
        ++draws;
        TRenderer* renderer = TRenderer::Get();
        bool entered = renderer->Begin2d();
        TRect global = GetGlobalRect();
        for (const TRect& part : parts)
            renderer->FillRect(TRect(global.left + part.left, global.top + part.top, global.left + part.right,
                                     global.top + part.bottom),
                               colour);
        if (entered) renderer->End2d();
    }

    std::vector<TRect> parts;
    float colour[4];
    int draws = 0;
};

class RedrawAloneTest : public UiHarness {
protected:
    void SetUp() override {
        UiHarness::SetUp();
        std::vector<TRect> bands;
        for (int top = 0; top < 600; top += 75) bands.push_back(TRect(0, top, 800, top + 75));
        backdrop = new FillWindow(bands, 0.2f, 0.4f, 0.6f, 1.0f);
        screen->AddChild(backdrop, true);
        shade = new FillWindow({TRect(0, 0, 400, 75), TRect(0, 150, 400, 225), TRect(0, 300, 400, 375)}, 0.8f,
                               0.3f, 0.1f, 1.0f);
        screen->AddChild(shade, true);
        // Half see-through: drawn twice over itself it would show darker.
        mover = new FillWindow({}, 1.0f, 1.0f, 0.0f, 0.5f);
        screen->AddChild(mover, true);
        Frame();
    }

    // The frame the idle step draws once the frame interval has passed, as the screen shows it.
    std::vector<uint32_t> Frame() {
        Advance(16);
        Idle();
        std::vector<uint32_t> picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.push_back(Pixel(x, y));
        return picture;
    }

    // The mover's square stands at each place in turn, one frame each; every frame drawn whole, or only the mover's.
    std::vector<std::vector<uint32_t>> Walk(bool whole) {
        std::vector<std::vector<uint32_t>> frames;
        for (int left : {100, 130, 360, 90, 700}) {
            mover->parts = {TRect(left, 200, left + 40, 260)};
            if (whole) {
                manager->Invalidate();
            } else {
                manager->InvalidateOnly(mover);
            }
            frames.push_back(Frame());
        }
        return frames;
    }

    // The copy of the picture under the window, as the display keeps it.
    static std::shared_ptr<platform::video::Surface> Kept() { return TPlatform::Instance()->Data()->keptFrame; }

    FillWindow* backdrop = nullptr;
    FillWindow* shade = nullptr;
    FillWindow* mover = nullptr;
};

// A window whose drawing alone changed is drawn alone over the picture kept from under it: the windows at rest are
// not drawn again, and each frame is the one a whole drawing makes, pixel for pixel (nothing of the square's last
// place stays, nothing is blended twice).
TEST_F(RedrawAloneTest, OnlyTheWindowThatChangedIsDrawnAndEachFrameIsWhole) {
    std::vector<std::vector<uint32_t>> alone = Walk(false);
    // The first frame asked for the window alone is drawn whole: it keeps the picture under the window.
    EXPECT_EQ(backdrop->draws, 2);
    EXPECT_EQ(shade->draws, 2);
    EXPECT_EQ(mover->draws, 6);
    std::vector<std::vector<uint32_t>> whole = Walk(true);
    EXPECT_EQ(backdrop->draws, 7);
    ASSERT_EQ(alone.size(), whole.size());
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(alone[i] == whole[i]) << "frame " << i;
}

// The frame is drawn whole where the window alone cannot be: another window changed too, a window is drawn over it,
// or the frame goes through a render target. Each frame still shows what a whole drawing shows.
TEST_F(RedrawAloneTest, AFrameIsDrawnWholeWhereTheWindowAloneWouldNotShowIt) {
    manager->InvalidateOnly(mover);
    manager->InvalidateOnly(shade);
    Frame();
    EXPECT_EQ(backdrop->draws, 2) << "two windows changed";

    auto* over = new FillWindow({TRect(80, 220, 200, 240)}, 0.0f, 0.0f, 1.0f, 1.0f);
    screen->AddChild(over, true);
    manager->Invalidate();
    Frame();
    std::vector<std::vector<uint32_t>> alone = Walk(false);
    EXPECT_EQ(backdrop->draws, 8) << "a window over the one that changed";
    std::vector<std::vector<uint32_t>> whole = Walk(true);
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(alone[i] == whole[i]) << "frame " << i;
    screen->RemoveChild(over);
    delete over;

    manager->Invalidate();
    Frame();
    manager->SetRenderTarget(TTexture::CreateRenderTarget(64, 64, false));
    int before = backdrop->draws;
    Walk(false);
    EXPECT_GE(backdrop->draws, before + 5) << "a render target";
}

// The picture under the window is copied only where the window draws, into the same memory each time, and not at
// all in the frames after one where another window was drawn over it; the frames stay those a whole drawing makes.
TEST_F(RedrawAloneTest, ThePictureUnderTheWindowIsCopiedOnlyWhereItServes) {
    Walk(false);
    std::shared_ptr<platform::video::Surface> kept = Kept();
    ASSERT_TRUE(kept);
    kept->TakeWatchedDrawing();
    manager->Invalidate();
    Frame();
    EXPECT_EQ(Kept().get(), kept.get()) << "made again";
    // The square's places, 90 to 740 by 200 to 260, not the whole screen.
    EXPECT_EQ(kept->TakeWatchedDrawing(), (platform::video::Rect{90, 200, 740, 260}));

    auto* over = new FillWindow({TRect(80, 220, 200, 240)}, 0.0f, 0.0f, 1.0f, 1.0f);
    screen->AddChild(over, true);
    manager->Invalidate();
    Frame();
    uint64_t copies = kept->DrawnCount();
    int draws = backdrop->draws;
    std::vector<std::vector<uint32_t>> alone = Walk(false);
    EXPECT_EQ(kept->DrawnCount(), copies) << "copied under a window drawn over it";
    EXPECT_EQ(Kept().get(), kept.get());
    EXPECT_EQ(backdrop->draws, draws + 5);
    std::vector<std::vector<uint32_t>> whole = Walk(true);
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(alone[i] == whole[i]) << "frame " << i << " under";

    // The window over it gone, the first frame finds the window on top, the next keeps the copy, the rest draw it
    // alone.
    screen->RemoveChild(over);
    delete over;
    draws = backdrop->draws;
    alone = Walk(false);
    EXPECT_EQ(backdrop->draws, draws + 2);
    EXPECT_EQ(Kept().get(), kept.get());
    whole = Walk(true);
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(alone[i] == whole[i]) << "frame " << i << " alone";
}

}  // namespace
