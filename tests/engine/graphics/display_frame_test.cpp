#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/graphics/texture.h"
#include "tests/engine/graphics/display_fixture.h"

namespace {

class DisplayFrameTest : public DisplayTest {
protected:
    TPlatform* Build() {
        TPlatform* platform = Make();
        platform->SetDisplay(64, 48, false, false, false, false);
        EXPECT_TRUE(platform->Data()->displayReady);
        return platform;
    }

    // A frame filling {x0, y0, x1, y1} with color.
    bool Frame(TPlatform* platform, float x0, float y0, float x1, float y1, uint32_t color) {
        if (!platform->BeginDraw(true)) return false;
        Fill(platform, x0, y0, x1, y1, color);
        platform->EndDraw(true);
        return true;
    }

    void Fill(TPlatform* platform, float x0, float y0, float x1, float y1, uint32_t color) {
        platform::video::TLVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0.1f, 0.5f, color, 0, 0, 0},
                                             {x1 - 0.5f, y0 - 0.5f, 0.1f, 0.5f, color, 0, 1, 0},
                                             {x1 - 0.5f, y1 - 0.5f, 0.1f, 0.5f, color, 0, 1, 1},
                                             {x0 - 0.5f, y1 - 0.5f, 0.1f, 0.5f, color, 0, 0, 1}};
        platform->DrawVertices(platform::video::prim::kTriangleFan, platform::video::fvf::kTLVertex, quad, 4);
    }

    void LoseDevice(TPlatform* platform) { platform->Data()->directDraw->LoseSurfaces(); }

    // A windowed display, whose frames the present thread copies, and a full-screen one, whose frames flip.
    struct DisplayCase {
        const char* name;
        int width, height;
        bool fullScreen;
    };
    static constexpr DisplayCase kDisplayCases[] = {{"window", 64, 48, false}, {"full screen", 640, 480, true}};
};

TEST_F(DisplayFrameTest, PresentCopiesWhatTheFrameDrewAndAnswersMinusOneWhenIdle) {
    TPlatform* platform = Build();
    platform->Present(-1, -1);  // the build's full-window copy
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFF336699));
    EXPECT_FALSE(platform->Data()->inScene);
    auto front = platform->GetContext()->GetFrontSurface();
    EXPECT_EQ(front->Pixel(15, 15), 0u);
    EXPECT_GE(platform->Present(-1, -1).first, 0);
    EXPECT_EQ(front->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(front->Pixel(20, 20), 0u);
    EXPECT_EQ(platform->Present(-1, -1).first, -1);

    // The window shows the copied front buffer at the next frame's end.
    int shown = host.window.framesPresented;
    ASSERT_TRUE(Frame(platform, 0, 0, 1, 1, 0xFFFFFFFF));
    EXPECT_EQ(host.window.framesPresented, shown + 1);
}

TEST_F(DisplayFrameTest, OverlappingDirtyRectanglesAreCopiedAsOneBox) {
    TPlatform* platform = Build();
    platform->Present(-1, -1);
    auto frame = [&](std::vector<TRect> fills) {
        ASSERT_TRUE(platform->BeginDraw(true));
        for (const TRect& r : fills) {
            platform::video::TLVertex quad[4] = {{r.left - 0.5f, r.top - 0.5f, 0.1f, 0.5f, 0xFFFFFFFF, 0, 0, 0},
                                                 {r.right - 0.5f, r.top - 0.5f, 0.1f, 0.5f, 0xFFFFFFFF, 0, 0, 0},
                                                 {r.right - 0.5f, r.bottom - 0.5f, 0.1f, 0.5f, 0xFFFFFFFF, 0, 0, 0},
                                                 {r.left - 0.5f, r.bottom - 0.5f, 0.1f, 0.5f, 0xFFFFFFFF, 0, 0, 0}};
            platform->DrawVertices(platform::video::prim::kTriangleFan, platform::video::fvf::kTLVertex, quad, 4);
        }
        platform->EndDraw(true);
    };
    frame({TRect(0, 0, 40, 40), TRect(10, 10, 50, 40)});
    EXPECT_EQ(platform->Present(-1, -1).first, 1);
    frame({TRect(0, 0, 2, 2), TRect(60, 40, 62, 42)});
    EXPECT_EQ(platform->Present(-1, -1).first, 2);
    EXPECT_EQ(platform->GetContext()->GetFrontSurface()->Pixel(61, 41), 0xFFFFFFFFu);
    EXPECT_EQ(platform->GetContext()->GetFrontSurface()->Pixel(30, 41), 0u);
}

TEST_F(DisplayFrameTest, FullScreenFramesFlipAtTheirEnd) {
    TPlatform* platform = Make();
    platform->SetDisplay(640, 480, true, false, false, false);
    ASSERT_TRUE(platform->IsFullScreen());
    int shown = host.window.framesPresented;
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFF336699));
    EXPECT_EQ(platform->GetContext()->GetFrontSurface()->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(host.window.framesPresented, shown + 1);
    EXPECT_EQ(platform->Present(-1, -1).first, -1);
    // The back buffer keeps the frame for the next one to build on.
    EXPECT_EQ(platform->Data()->backSurface->Pixel(15, 15), 0xFF336699u);
    EXPECT_TRUE(platform->IsFrameDone());
    platform->GetContext()->GetFrontSurface()->SetStillDrawing(1);
    EXPECT_FALSE(platform->IsFrameDone());
    platform->GetContext()->GetFrontSurface()->SetStillDrawing(1);
    EXPECT_FALSE(platform->BeginDraw(true));  // the last flip is still pending: the frame is skipped
    EXPECT_TRUE(platform->BeginDraw(true));
    platform->EndDraw(true);
}

// Full screen, a frame that drew a small part copies only that part to the front, which keeps the rest as the frames
// before left it (a menu at rest copied the whole screen each frame).
TEST_F(DisplayFrameTest, AFullScreenFrameCopiesOnlyWhatItDrew) {
    TPlatform* platform = Make();
    platform->SetDisplay(640, 480, true, false, false, false);
    ASSERT_TRUE(Frame(platform, 0, 0, 640, 480, 0xFF203040));
    auto front = platform->GetContext()->GetFrontSurface();
    EXPECT_EQ(front->Pixel(300, 300), 0xFF203040u);
    front->TakeWatchedDrawing();
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFF336699));
    EXPECT_EQ(front->TakeWatchedDrawing(), (platform::video::Rect{10, 10, 20, 20}));
    EXPECT_EQ(front->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(front->Pixel(300, 300), 0xFF203040u);
}

// The window is told the part of each frame shown that changed, the bounds of all the frame drew, windowed and full
// screen: it compares and scales that part alone. The first frame on a display made or restored anew is compared
// whole.
TEST_F(DisplayFrameTest, TheWindowIsToldThePartEachFrameChanged) {
    TPlatform* platform = Make();
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        platform->SetDisplay(c.width, c.height, c.fullScreen, false, false, false);
        ASSERT_TRUE(platform->Data()->displayReady);
        // The parts the window was told of with the frames it was handed; a window is handed at a frame's end what
        // the present thread copied before it.
        auto toldParts = [&](std::vector<TRect> fills) {
            host.window.changedParts.clear();
            EXPECT_TRUE(platform->BeginDraw(true));
            for (const TRect& r : fills) Fill(platform, r.left, r.top, r.right, r.bottom, 0xFF336699);
            platform->EndDraw(true);
            if (!c.fullScreen) {
                platform->Present(-1, -1);
                EXPECT_TRUE(platform->BeginDraw(true));
                platform->EndDraw(true);
            }
            return host.window.changedParts;
        };
        auto toldOnly = [](const std::vector<std::optional<platform::Box>>& parts, platform::Box expected) {
            return parts.size() == 1 && parts[0] && parts[0]->x == expected.x && parts[0]->y == expected.y &&
                   parts[0]->width == expected.width && parts[0]->height == expected.height;
        };
        auto firstComparedWhole = [](const std::vector<std::optional<platform::Box>>& parts) {
            return !parts.empty() && !parts[0];
        };
        EXPECT_TRUE(firstComparedWhole(toldParts({TRect(0, 0, 4, 4)}))) << "the display's first frame";
        EXPECT_TRUE(toldOnly(toldParts({TRect(10, 10, 20, 20)}), {10, 10, 10, 10}));
        EXPECT_TRUE(toldOnly(toldParts({TRect(2, 2, 4, 4), TRect(30, 30, 32, 32)}), {2, 2, 30, 30}));
        ASSERT_TRUE(platform->BeginDraw(true));
        LoseDevice(platform);
        platform->EndDraw(true);
        EXPECT_TRUE(firstComparedWhole(toldParts({TRect(0, 0, 4, 4)}))) << "restored";
        EXPECT_TRUE(toldOnly(toldParts({TRect(10, 10, 20, 20)}), {10, 10, 10, 10})) << "restored";
    }
}

// A headless run's frames nobody looks at: the screen keeps the last frame drawn in full and nothing is
// flipped, but a render-target pass (a pixel hit test reads one back) still draws.
TEST_F(DisplayFrameTest, FramesWithoutRasterLeaveTheScreenButNotRenderTargets) {
    TPlatform* platform = Make();
    platform->SetDisplay(640, 480, true, false, false, false);
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFF336699));
    platform->Data()->rasterFrames = false;
    int shown = host.window.framesPresented;
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFFFFFFFF));
    EXPECT_EQ(platform->Data()->backSurface->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(platform->GetContext()->GetFrontSurface()->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(host.window.framesPresented, shown);

    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(16, 16, true);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(platform->BeginRenderTarget(texture, 0));
    Fill(platform, 0, 0, 16, 16, 0xFFFFFFFF);
    platform->EndRenderTarget();
    uint32_t* pixels;
    int pitch;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    EXPECT_EQ(pixels[5 * pitch + 5], 0xFFFFFFFFu);
    texture->Unlock();

    platform->Data()->rasterFrames = true;
    ASSERT_TRUE(Frame(platform, 10, 10, 20, 20, 0xFFFFFFFF));
    EXPECT_EQ(platform->GetContext()->GetFrontSurface()->Pixel(15, 15), 0xFFFFFFFFu);
}

// A pass that finds a frame being drawn leaves its copy to the frame's end, and the next pass counts that copy as
// its own: the present thread keeps its pace instead of resting as if nothing had been drawn.
TEST_F(DisplayFrameTest, APassDuringAFrameLeavesTheCopyToTheFramesEnd) {
    TPlatform* platform = Build();
    platform->Present(-1, -1);
    auto front = platform->GetContext()->GetFrontSurface();
    ASSERT_TRUE(platform->BeginDraw(true));
    Fill(platform, 10, 10, 20, 20, 0xFF336699);
    EXPECT_EQ(platform->Present(-1, -1).first, 0);
    EXPECT_EQ(front->Pixel(15, 15), 0u);
    platform->EndDraw(true);
    EXPECT_EQ(front->Pixel(15, 15), 0xFF336699u);
    EXPECT_EQ(platform->Present(-1, -1).first, 1);
    EXPECT_EQ(platform->Present(-1, -1).first, -1);
}

// A present thread whose passes run when the test asks, each at the moment the test picks.
class SteppedPresentThread {
public:
    explicit SteppedPresentThread(TPlatform* platform) : platform_(platform), thread_([this] { Loop(); }) {}
    ~SteppedPresentThread() {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Runs one pass on the present thread and waits for its end.
    void Pass() {
        std::unique_lock guard(lock_);
        ++asked_;
        wake_.notify_all();
        wake_.wait(guard, [this] { return done_ == asked_; });
    }

private:
    void Loop() {
        std::unique_lock guard(lock_);
        while (true) {
            wake_.wait(guard, [this] { return stop_ || done_ < asked_; });
            if (stop_) return;
            guard.unlock();
            platform_->Present(-1, -1);
            guard.lock();
            ++done_;
            wake_.notify_all();
        }
    }

    TPlatform* platform_;
    std::mutex lock_;
    std::condition_variable wake_;
    int asked_ = 0, done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// Frames of alternating solid colours, the present thread's passes coming while the back buffer holds half a
// frame or a render-target pass's corner: every frame the window receives is of one colour, and a frame
// finished is on the window at its end.
TEST_F(DisplayFrameTest, TheWindowReceivesOnlyWholeFrames) {
    constexpr uint32_t kColours[2] = {0xFFCC2233, 0xFF2233CC};
    int received = 0, mixed = 0;
    uint32_t lastColour = 0;
    host.window.check = [&](const uint32_t* pixels, int width, int height, int pitchBytes) {
        ++received;
        lastColour = pixels[0] | 0xFF000000;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * pitchBytes);
            if (std::any_of(row, row + width, [&](uint32_t p) { return (p | 0xFF000000) != lastColour; })) {
                ++mixed;
                return;
            }
        }
    };
    TPlatform* platform = Make();
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        platform->SetDisplay(c.width, c.height, c.fullScreen, false, false, false);
        ASSERT_TRUE(platform->Data()->displayReady);
        ASSERT_EQ(platform->IsFullScreen(), c.fullScreen);
        float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        std::shared_ptr<TTexture> hitTarget = TTexture::CreateRenderTarget(4, 4, true);
        ASSERT_NE(hitTarget, nullptr);
        {
            SteppedPresentThread present(platform);
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(Frame(platform, 0, 0, w, h, kColours[0]));
                present.Pass();  // between frames: the present copies the finished one
                ASSERT_TRUE(Frame(platform, 0, 0, w, h, kColours[1]));
                ASSERT_TRUE(platform->BeginDraw(true));
                Fill(platform, 0, 0, w, h / 2, kColours[0]);
                present.Pass();  // half the frame drawn
                Fill(platform, 0, h / 2, w, h, kColours[0]);
                platform->EndDraw(true);
                EXPECT_EQ(lastColour, kColours[0]);
                // A pixel hit test between frames draws into the back buffer's corner.
                ASSERT_TRUE(platform->BeginRenderTarget(hitTarget, 4));
                Fill(platform, 0, 0, 4, 4, 0xFF22CC33);
                present.Pass();
                platform->EndRenderTarget();
            }
        }
        // The present thread free, one pass after another, whatever the scheduling.
        int receivedBefore = received;
        {
            std::atomic<int> passes{0};
            std::jthread present([&](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    platform->Present(-1, -1);
                    ++passes;
                    std::this_thread::yield();
                }
            });
            for (int i = 0; i < 40; ++i) {
                ASSERT_TRUE(Frame(platform, 0, 0, w, h, kColours[i % 2]));
                ASSERT_TRUE(platform->BeginRenderTarget(hitTarget, 4));
                Fill(platform, 0, 0, 4, 4, 0xFF22CC33);
                platform->EndRenderTarget();
            }
            // A whole pass after the last frame has copied whatever was left; the window then shows it.
            for (int seen = passes; passes < seen + 2;) std::this_thread::yield();
            platform->GetContext()->ShowFrontBuffer();
        }
        EXPECT_GT(received, receivedBefore);
    }
    EXPECT_EQ(mixed, 0);
}

// A window's frame waits for the present thread to copy it, and its end wakes the thread; a full-screen frame flips as
// it ends, and the thread, which would find nothing to copy, sleeps on.
TEST_F(DisplayFrameTest, OnlyAWindowsFrameWakesThePresentThread) {
    TPlatform* platform = Make();
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        platform->SetDisplay(c.width, c.height, c.fullScreen, false, false, false);
        ASSERT_EQ(platform->IsFullScreen(), c.fullScreen);
        int finished = host.framesFinished;
        ASSERT_TRUE(Frame(platform, 0, 0, 4, 4, 0xFF336699));
        EXPECT_EQ(host.framesFinished - finished, c.fullScreen ? 0 : 1);
        EXPECT_EQ(platform->Present(-1, -1).first == -1, c.fullScreen);
    }
}

TEST_F(DisplayFrameTest, BrokenOrBackgroundDisplaysDrawNothing) {
    TPlatform* platform = Build();
    EXPECT_TRUE(platform->IsPresentEnabled());
    platform->MarkDirectXBroken();
    EXPECT_FALSE(platform->IsPresentEnabled());
    EXPECT_FALSE(platform->BeginDraw(true));
    EXPECT_EQ(GetConfig("dxbroken"), TString("1"));
    platform->EndDraw(true);  // without a begun frame: nothing

    TPlatform::Destroy();
    platform = Build();
    LoseDevice(platform);
    host.focus = false;
    EXPECT_FALSE(platform->BeginDraw(true));
    EXPECT_FALSE(platform->Data()->directXBroken);
    host.focus = true;
    EXPECT_FALSE(platform->BeginDraw(true));
    EXPECT_TRUE(platform->Data()->directXBroken);
}

TEST_F(DisplayFrameTest, ALossOnTheFirstFrameRebuildsTheDisplay) {
    TPlatform* platform = Build();
    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(16, 16, true);
    ASSERT_NE(texture, nullptr);
    auto surfaceOf = [&] { return dynamic_cast<TDxTextureData&>(texture->GetTextureData()).GetSurface(); };
    std::shared_ptr<platform::video::Surface> before = surfaceOf();
    int restoresBefore = host.restores;
    ASSERT_TRUE(platform->BeginDraw(true));
    LoseDevice(platform);
    platform->EndDraw(true);
    EXPECT_TRUE(Logged("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene"));
    EXPECT_TRUE(Logged("TPlatformData::Restore: Working count too small (1). Calling SetDisplay()"));
    EXPECT_EQ(CountLogged("Device identifier:"), 2);
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_GT(host.restores, restoresBefore);
    EXPECT_TRUE(Frame(platform, 0, 0, 4, 4, 0xFFFFFFFF));
    // The texture was released and made again on the new display.
    ASSERT_NE(surfaceOf(), nullptr);
    EXPECT_NE(surfaceOf(), before);
    EXPECT_EQ(surfaceOf()->IsLost(), platform::video::kOk);
    uint32_t* pixels;
    int pitch;
    EXPECT_TRUE(texture->Lock(&pixels, &pitch));
    texture->Unlock();
}

TEST_F(DisplayFrameTest, ALossAfterThreeFramesRestoresTheSurfacesInPlace) {
    TPlatform* platform = Build();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame(platform, 0, 0, 4, 4, 0xFFFFFFFF));
    int restoresBefore = host.restores;
    ASSERT_TRUE(platform->BeginDraw(true));
    LoseDevice(platform);
    platform->EndDraw(true);
    EXPECT_EQ(CountLogged("Device identifier:"), 1);
    EXPECT_EQ(host.restores, restoresBefore + 1);
    EXPECT_EQ(platform->Data()->workingCount, 0u);
    EXPECT_EQ(GetConfig("dxbroken"), TString("0"));
    EXPECT_TRUE(Frame(platform, 0, 0, 4, 4, 0xFFFFFFFF));
}

TEST_F(DisplayFrameTest, AnInactiveApplicationDoesNotRebuild) {
    TPlatform* platform = Build();
    ASSERT_TRUE(platform->BeginDraw(true));
    LoseDevice(platform);
    host.active = false;
    platform->EndDraw(true);
    EXPECT_FALSE(Logged("Working count too small"));
    EXPECT_TRUE(platform->Data()->directXBroken);
    EXPECT_EQ(CountLogged("Device identifier:"), 1);
}

TEST_F(DisplayFrameTest, RestoreFollowsTheCooperativeLevelAnswers) {
    struct Case {
        std::deque<platform::video::Result> answers;
        std::deque<platform::video::Result> restoreAll;
        const char* line;
        int builds;
    };
    const Case cases[] = {
        {{platform::video::kWrongMode}, {}, nullptr, 2},
        {{platform::video::kExclusiveModeAlreadySet}, {}, nullptr, 1},
        {{platform::video::kCurrentlyNotAvailable},
         {},
         "Restore: Test Cooperative level failed. Calling SetDisplay",
         2},
        {{},
         {platform::video::kWrongMode},
         "Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.",
         2},
        {{}, {platform::video::kFail}, "RestoreAllSurfaces failed!", 2},
    };
    for (const Case& c : cases) {
        LogInit(folder.c_str());
        TPlatform* platform = Build();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame(platform, 0, 0, 4, 4, 0xFFFFFFFF));
        Profile().faults.cooperativeLevel = c.answers;
        Profile().faults.restoreAll = c.restoreAll;
        platform->Data()->Restore();
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.line;
        }
        EXPECT_EQ(CountLogged("Device identifier:"), c.builds) << (c.line ? c.line : "");
        EXPECT_FALSE(platform->Data()->inRestore);
        TPlatform::Destroy();
    }
}

TEST_F(DisplayFrameTest, RunningOutOfVideoMemoryOnceSwitchesToLowMemoryVideo) {
    // The settings file of an earlier run, with a second name: a file rewritten in place would change
    // under both names, one replaced by a rename only under its own.
    const std::string earlier = "<Settings Earlier=\"1\"/>";
    std::ofstream(folder / "display.xml") << earlier;
    std::filesystem::create_hard_link(folder / "display.xml", folder / "display-earlier.xml");
    TPlatform* platform = Build();
    ASSERT_TRUE(platform->BeginDraw(true));
    platform->Data()->device->FailDraws(1);
    platform::video::TLVertex point{1, 1, 0.1f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    platform->DrawVertices(platform::video::prim::kPointList, platform::video::fvf::kTLVertex, &point, 1);
    platform->EndDraw(true);
    EXPECT_TRUE(Logged("DrawVertices out of video memory"));
    EXPECT_EQ(CountLogged("OutOfVideoMemory triggered!"), 1);
    EXPECT_TRUE(platform->Data()->lowMemoryVideo);
    EXPECT_TRUE(platform->Data()->reconfigurePending);
    platform->OnOutOfVideoMemory();
    EXPECT_EQ(CountLogged("OutOfVideoMemory triggered!"), 1);
    std::ifstream held(folder / "display-earlier.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), earlier);

    // The next build shows the reconfiguring box and runs full screen at 16 bits.
    platform->SetDisplay(800, 600, false, true, false, false);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().rfind("Reconfiguring: Your video card doesn't have enough memory", 0), 0u);
    EXPECT_TRUE(platform->IsFullScreen());
    EXPECT_EQ(platform->GetOption("16bitmode"), TString("1"));

    // The setting written to "common:display.xml" holds for the next run.
    TPlatform::Destroy();
    EXPECT_EQ(CountLogged("Low memory video card setting enabled!"), 0);
    EXPECT_TRUE(Make()->Data()->lowMemoryVideo);
    EXPECT_EQ(CountLogged("Low memory video card setting enabled!"), 1);
}

TEST_F(DisplayFrameTest, RestoresWhileBrokenOrRestoringOnlyMarkTheBreak) {
    TPlatform* platform = Build();
    int restores = host.restores;
    platform->MarkDirectXBroken();
    platform->RestoreAssets();
    EXPECT_TRUE(Logged("RestoreAssets: DX broken"));
    EXPECT_EQ(host.restores, restores);

    platform->Data()->directXBroken = false;
    platform->Data()->inRestore = true;
    uint32_t slept = host.slept;
    platform->Data()->Restore();
    EXPECT_TRUE(platform->Data()->directXBroken);
    EXPECT_EQ(host.slept, slept + 50);
    EXPECT_EQ(CountLogged("Device identifier:"), 1);
}

TEST_F(DisplayFrameTest, BrokenMarksAreThrottled) {
    TPlatform* platform = Build();
    platform->MarkDirectXBroken();
    uint32_t first = platform->Data()->brokenTime;
    host.now += 200;
    platform->MarkDirectXBrokenThrottled();
    EXPECT_EQ(platform->Data()->brokenTime, first);
    host.now += 100;
    platform->MarkDirectXBrokenThrottled();
    EXPECT_EQ(platform->Data()->brokenTime, first + 300);
}

TEST_F(DisplayFrameTest, RefusedViewportsAreLoggedAndRolledBack) {
    TPlatform* platform = Build();
    platform->SetViewport(4, 4, 20, 20);
    int l, t, r, b;
    platform->GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(TRect(l, t, r, b), TRect(4, 4, 20, 20));
    platform->SetViewport(10, 10, 10, 30);  // empty: the device refuses it
    EXPECT_TRUE(Logged("Bad viewport: 10, 10, 10, 30"));
    platform->GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(TRect(l, t, r, b), TRect(4, 4, 20, 20));
}

TEST_F(DisplayFrameTest, BlendModesSetTheirFactors) {
    TPlatform* platform = Build();
    platform::video::Device* device = platform->Data()->device;
    struct Case {
        int mode;
        uint32_t src, dest, enabled;
    };
    const Case cases[] = {
        {BlendAlpha, platform::video::blend::kSrcAlpha, platform::video::blend::kInvSrcAlpha, 1},
        {BlendAdditive, platform::video::blend::kSrcAlpha, platform::video::blend::kOne, 1},
        {BlendSubtractive, platform::video::blend::kZero, platform::video::blend::kInvSrcColor, 1},
        {BlendMultiply, platform::video::blend::kZero, platform::video::blend::kSrcColor, 1},
        {BlendOpaque, platform::video::blend::kZero, platform::video::blend::kSrcColor,
         0},  // factors left as they were
    };
    for (const Case& c : cases) {
        platform->SetBlendMode(c.mode);
        EXPECT_EQ(device->GetRenderState(platform::video::rs::kSrcBlend), c.src) << c.mode;
        EXPECT_EQ(device->GetRenderState(platform::video::rs::kDestBlend), c.dest) << c.mode;
        EXPECT_EQ(device->GetRenderState(platform::video::rs::kAlphaBlendEnable), c.enabled) << c.mode;
    }
    platform->SetBlendMode(7);
    EXPECT_EQ(platform->Data()->blendMode, 7);
    EXPECT_EQ(device->GetRenderState(platform::video::rs::kAlphaBlendEnable), 0u);
}

}  // namespace
