/*
 * Checks the manager's modal stack, frame pacing, drawing, clocks and deferred deletion on the
 * headless harness. Probes log "name:draw", and Frame runs one idle step and returns that step's
 * draws. Advance moves the application clock, so whether a frame is drawn depends on elapsed time,
 * host focus and frame state, and on whether something was invalidated. The script queue records
 * the notices the manager posts, such as the closes of popped dialogs.
 */
#include <gtest/gtest.h>

#include "engine/graphics/texture.h"
#include "engine/ui/modal_window.h"
#include "tests/engine/ui/counting_window.h"
#include "tests/engine/ui/ui_harness.h"

namespace {

using Lines = std::vector<std::string>;

class WindowManagerTest : public UiHarness {
protected:
    ProbeWindow* Probe(TWindow* parent, const char* name, TRect rect) {
        auto* window = new ProbeWindow(name, log, rect);
        parent->AddChild(window, true);
        return window;
    }
    // One frame as the idle step draws it, with the draws it made.
    Lines Frame() {
        // Clearing first makes the returned lines this frame's alone.
        log.clear();
        Idle();
        return log;
    }

    Lines log;
};

TEST_F(WindowManagerTest, DoPopModalPopsDownToTheNamedWindowAndReportsEachClosed) {
    struct Case {
        const char* what;
        int nameIndex;  // 0..2 bottom to top; -1 an unknown name
        bool byId;
        size_t remaining;
    };
    const Case cases[] = {
        {"third from the top", 0, false, 1},
        {"the top", 2, false, 3},
        {"by id text", 1, true, 2},
        {"unknown", -1, false, 4},
    };
    for (const Case& c : cases) {
        const char* names[] = {"one", "two", "three"};
        std::vector<TModalWindow*> dialogs;
        for (const char* name : names) dialogs.push_back(PushDialog(name));
        std::vector<std::string> closed;
        // Expected closes run from the named dialog up to the top, each inserted at the front, so
        // the top comes first. For index 0 that is three, two, one, each "6:" plus its id text. An
        // unknown name starts at 3 and expects none.
        for (size_t i = c.nameIndex < 0 ? 3 : static_cast<size_t>(c.nameIndex); i < 3; ++i)
            closed.insert(closed.begin(), "6:" + std::string(FormatWindowId(dialogs[i]).CStr()));
        TString name = c.nameIndex < 0 ? TString("none")
                       : c.byId        ? FormatWindowId(dialogs[static_cast<size_t>(c.nameIndex)])
                                       : TString(names[c.nameIndex]);
        script.queued.clear();

        manager->DoPopModal(name);
        // The stack counts the screen: three pushes make 4, and popping down from "one" leaves 1.
        EXPECT_EQ(manager->GetModalStack().size(), c.remaining) << c.what;
        Idle();  // the popped windows are deleted now and say so
        EXPECT_EQ(script.queued, closed) << c.what;
        while (manager->GetTopModal() != screen) manager->PopModal();
        Idle();
    }
}

TEST_F(WindowManagerTest, ACoveredModalWindowsClockStopsUntilDoPopModalRestartsIt) {
    TModalWindow* page = PushDialog("page");
    auto* animated = new CountingWindow();
    page->AddChild(animated, true);
    animated->StartAnim(10, true, false);
    Advance(100);
    Idle();
    // While on top, the page's clock moved the full 100 and its animation ran one frame.
    EXPECT_EQ(page->GetClock().GetTime(), 100u);
    EXPECT_EQ(animated->frames, 1);

    PushDialog("dialog");
    Advance(50);
    Idle();
    EXPECT_EQ(page->GetClock().GetTime(), 100u);
    EXPECT_EQ(animated->frames, 1) << "only the top modal window's tasks run";

    manager->PopModal();
    Advance(50);
    EXPECT_EQ(page->GetClock().GetTime(), 100u) << "PopModal alone leaves the clock stopped";

    PushDialog("dialog");
    // DoPopModal restarts the page's clock. 30 later it reads 130, not 180, so the covered time is
    // not counted.
    manager->DoPopModal("dialog");
    Advance(30);
    Idle();
    EXPECT_EQ(page->GetClock().GetTime(), 130u);
    EXPECT_EQ(animated->frames, 2);
}

TEST_F(WindowManagerTest, FramesArePacedOnTheApplicationClock) {
    Probe(screen, "w", TRect(0, 0, 10, 10));
    ASSERT_EQ(Frame(), (Lines{"w:draw"}));

    struct Case {
        bool focus, hosted;
        uint32_t interval;
    };
    // A frame is due 12 after the last one when the host has focus or is hosted, and 200 when
    // neither. One millisecond early, nothing is drawn.
    const Case cases[] = {{true, false, 12}, {false, false, 200}, {false, true, 12}, {true, true, 12}};
    for (const Case& c : cases) {
        windowHost.focus = c.focus;
        windowHost.hosted = c.hosted;
        manager->Invalidate();
        Advance(c.interval - 1);
        EXPECT_EQ(Frame(), Lines{}) << c.interval;
        Advance(1);
        EXPECT_EQ(Frame(), (Lines{"w:draw"})) << c.interval;
    }

    Advance(500);
    EXPECT_EQ(Frame(), Lines{}) << "nothing to redraw";
    manager->Invalidate();
    windowHost.frameDone = false;
    // With frameDone false, an invalidated frame still waits.
    EXPECT_EQ(Frame(), Lines{}) << "the display still shows the last frame";
    windowHost.frameDone = true;
    EXPECT_EQ(Frame(), (Lines{"w:draw"}));
}

// How long the message pump may wait before the manager has work by time alone.
TEST_F(WindowManagerTest, MsUntilDueIsTheNextFrameAnimationOrMessage) {
    Probe(screen, "w", TRect(0, 0, 10, 10));
    Frame();
    EXPECT_EQ(manager->MsUntilDue(), kNothingDue) << "at rest";

    manager->Invalidate();
    Advance(5);
    // 5 of the 12 have passed since the last frame, leaving 7. Out of focus the pace is 200,
    // leaving 195.
    EXPECT_EQ(manager->MsUntilDue(), 7u) << "the next frame";
    windowHost.focus = false;
    EXPECT_EQ(manager->MsUntilDue(), 195u) << "the next frame in the background";
    windowHost.focus = true;
    Advance(7);
    EXPECT_EQ(Frame(), (Lines{"w:draw"}));

    auto* animated = new CountingWindow();
    PushDialog("page")->AddChild(animated, true);
    animated->StartAnim(30, true, true);
    Advance(12);
    Frame();
    // The animation's 30 minus the 12 elapsed leaves 18.
    EXPECT_EQ(manager->MsUntilDue(), 18u) << "the top modal window's animation";
    PushDialog("dialog");
    Advance(12);
    Frame();
    EXPECT_EQ(manager->MsUntilDue(), kNothingDue) << "the animation of a covered window waits";

    manager->PostMessage(new TMessage(kCommandOnly, "later"));
    EXPECT_EQ(manager->MsUntilDue(), 0u) << "a message waits for delivery";
    Idle();
}

TEST_F(WindowManagerTest, AFullScreenCoveringModalWindowHidesTheWindowsBelow) {
    Probe(screen, "under", TRect(0, 0, 10, 10));
    TModalWindow* page = PushDialog("page");
    ProbeWindow* cover = Probe(page, "cover", TRect(0, 0, kWidth, kHeight));
    // A child the full screen size with the cover flag makes its modal window covering too, so the
    // screen's window under it is skipped.
    cover->SetFlags(cover->GetFlags() | kWindowCovers);
    EXPECT_TRUE(page->HasFlags(kWindowCovers));
    EXPECT_EQ(Frame(), (Lines{"cover:draw"}));

    cover->SetSize(100, 100);
    // Shrinking the child clears the page's flag at once, before any frame.
    EXPECT_FALSE(page->HasFlags(kWindowCovers));
    Advance(12);
    EXPECT_EQ(Frame(), (Lines{"under:draw", "cover:draw"}));
}

// Within a window, the children behind one that covers it whole are not drawn, those in front of it are; once it
// covers no more (moved, or no longer opaque), all of them are.
TEST_F(WindowManagerTest, ACoveringChildHidesTheChildrenBehindIt) {
    TModalWindow* page = PushDialog("page", TRect(100, 100, 300, 300));
    Probe(page, "behind", TRect(0, 0, 50, 50));
    ProbeWindow* cover = Probe(page, "cover", TRect(0, 0, 200, 200));
    Probe(page, "front", TRect(10, 10, 20, 20));
    cover->SetFlags(cover->GetFlags() | kWindowCovers);
    // Behind is skipped, but front, added after the cover, is drawn.
    EXPECT_EQ(Frame(), (Lines{"cover:draw", "front:draw"}));

    // Moved 10 right, the cover no longer covers the page, so every child is drawn.
    cover->MoveTo(10, 0);
    Advance(12);
    EXPECT_EQ(Frame(), (Lines{"behind:draw", "cover:draw", "front:draw"}));

    cover->MoveTo(0, 0);
    cover->SetFlags(cover->GetFlags() & ~kWindowCovers);
    Advance(12);
    EXPECT_EQ(Frame(), (Lines{"behind:draw", "cover:draw", "front:draw"}));
}

TEST_F(WindowManagerTest, TheScreenClearsOnlyWhileOnTopUnlessAlwaysClear) {
    const uint32_t red = 0xFF0000, green = 0x00FF00;
    screen->SetBackground(1, 0, 0, 1);
    Idle();
    EXPECT_EQ(Pixel(700, 10), red);

    screen->SetBackground(0, 1, 0, 1);
    PushDialog("dialog", TRect(0, 0, 10, 10));
    Advance(12);
    Idle();
    // With a dialog on top the screen is not cleared, so the old red stays though the background
    // is now green.
    EXPECT_EQ(Pixel(700, 10), red);

    screen->SetAlwaysClear(true);
    manager->Invalidate();
    Advance(12);
    Idle();
    EXPECT_EQ(Pixel(700, 10), green);

    screen->SetNeverClear(true);
    screen->SetBackground(0, 0, 1, 1);
    manager->Invalidate();
    Advance(12);
    Idle();
    // Never-clear wins over always-clear: blue is set, but green stays.
    EXPECT_EQ(Pixel(700, 10), green);
}

TEST_F(WindowManagerTest, FocusEventLetsTheRenderTargetGo) {
    Probe(screen, "main", TRect(0, 0, 10, 10));
    manager->SetRenderTarget(TTexture::CreateRenderTarget(256, 256, false));
    ASSERT_TRUE(manager->GetRenderTarget());
    Dispatch(kEventFocus);
    EXPECT_FALSE(manager->GetRenderTarget());
    EXPECT_EQ(Frame(), (Lines{"main:draw"}));
}

// A window the render-target pass draws (as the screen's images are).
class TargetPassProbe : public ProbeWindow {
public:
    TargetPassProbe(const char* name, std::vector<std::string>& log, TRect rect) : ProbeWindow(name, log, rect) {
        SetClassFlags(kWindowInTargetPass, true);
    }
};

// The windows a render-target pass drew are left out of the top modal window's pass after it in that frame only:
// once the screen is on top again, its next frame draws them in the top's pass too (after the screen's own), whatever
// the modal windows did meanwhile and however many frames had no target pass.
TEST_F(WindowManagerTest, WindowsDrawnInARenderTargetPassAreDrawnAgainOnceOnTop) {
    auto* art = new TargetPassProbe("art", log, TRect(0, 0, 10, 10));
    screen->AddChild(art, true);
    auto target = TTexture::CreateRenderTarget(256, 256, false);
    // Each call sets or drops the target, invalidates and waits out the 12 pace, so every call
    // draws a frame.
    auto frameWithTarget = [&](bool on) {
        manager->SetRenderTarget(on ? target : nullptr);
        manager->Invalidate();
        Advance(12);
        return Frame();
    };
    struct Case {
        const char* what;
        std::vector<bool> targetFrames;  // a frame with the target set or not, after each push
        int pushes;
    };
    const Case cases[] = {
        {"one dialog", {true}, 1},
        {"two dialogs", {true, true}, 2},
        {"frames without the target since", {true, false, false}, 1},
        {"the target set again over the screen alone", {true, false}, 1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.pushes; ++i) PushDialog("dialog");
        for (bool on : c.targetFrames) frameWithTarget(on);
        for (int i = 0; i < c.pushes; ++i) manager->PopModal();
        Lines drawn = frameWithTarget(true);
        // With the screen on top again, art is drawn twice, in the target pass and in the screen's
        // pass after it.
        EXPECT_EQ(drawn, (Lines{"art:draw", "art:draw"})) << c.what;
        EXPECT_FALSE(art->HasFlags(kWindowDrawnInTarget)) << c.what;
        EXPECT_FALSE(screen->HasFlags(kWindowDrawnInTarget)) << c.what;
    }
}

class SelfDeletingWindow : public TWindow {
public:
    explicit SelfDeletingWindow(int& deleted) : deleted(deleted) { SetSize(100, 100); }
    ~SelfDeletingWindow() override { ++deleted; }
    bool OnMouseDown(TPoint) override {
        GetParent()->RemoveChild(this);
        TWindowManager::Get()->DeleteLater(this);
        // Records the count while still inside the handler, to show the window is not gone yet.
        deletedInHandler = deleted;
        return true;
    }
    int& deleted;
    int deletedInHandler = -1;
};

TEST_F(WindowManagerTest, AWindowDeletedInItsOwnHandlerGoesAtTheNextEvent) {
    int deleted = 0;
    auto* window = new SelfDeletingWindow(deleted);
    screen->AddChild(window, true);
    MouseDown(10, 10);
    EXPECT_EQ(window->deletedInHandler, 0);
    EXPECT_EQ(deleted, 0);
    MouseMove(10, 10);
    // The next event deletes it, and the hover falls back to the screen.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager->GetHover(), screen);
}

}  // namespace
