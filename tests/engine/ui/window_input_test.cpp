/*
 * Checks how the window manager routes drawing, mouse, key and focus input through the window
 * tree. Probe windows write "name:event" lines into one shared log. Each test builds windows on
 * the harness screen, feeds events through the harness, then takes the log and compares it with
 * the expected order. script.queued holds the notices posted to the script side, such as the
 * any-key notice for input no window took.
 */
#include <gtest/gtest.h>

#include "engine/core/base/config.h"
#include "engine/ui/modal_window.h"
#include "tests/engine/ui/ui_harness.h"

namespace {

using Lines = std::vector<std::string>;

// A probe with the focusable class flag set, so a press on it or on any window inside it can make
// it the focus.
class FocusableProbe : public ProbeWindow {
public:
    FocusableProbe(const char* name, Lines& log, TRect rect) : ProbeWindow(name, log, rect) {
        SetClassFlags(kWindowFocusable, true);
    }
};

class WindowInputTest : public UiHarness {
protected:
    // Creates a probe that logs into log, adds it under parent and returns it. The tests treat an
    // event named in handles as taken by that window, so no window beneath it hears the event.
    ProbeWindow* Add(TWindow* parent, const char* name, TRect rect, std::vector<std::string> handles = {}) {
        auto* window = new ProbeWindow(name, log, rect, std::move(handles));
        parent->AddChild(window, true);
        return window;
    }
    // Swaps rather than copies, leaving log empty, so each expectation sees only the events since
    // the last take.
    Lines TakeLog() {
        Lines taken;
        taken.swap(log);
        return taken;
    }

    Lines log;
};

TEST_F(WindowInputTest, LastAddedChildIsDrawnLastAndHitFirst) {
    Add(screen, "back", TRect(0, 0, 200, 200), {"down"});
    ProbeWindow* front = Add(screen, "front", TRect(100, 100, 300, 300), {"down"});
    Add(front, "inner", TRect(0, 0, 10, 10));
    TModalWindow* dialog = PushDialog("dialog", TRect(500, 500, 600, 600));
    Add(dialog, "dialog child", TRect(0, 0, 10, 10));

    // Draws go in tree order, each parent before its children, with the dialog's child after the
    // screen's windows. The dialog itself is no probe and logs nothing.
    Idle();
    EXPECT_EQ(TakeLog(), (Lines{"back:draw", "front:draw", "inner:draw", "dialog child:draw"}));

    // The dialog is popped so the press reaches the screen's children. The move sets the hover
    // first, and its log lines are thrown away.
    manager->PopModal();
    MouseMove(150, 150);
    TakeLog();
    MouseDown(150, 150);
    // 150,150 lies in both back and front. Front was added last, so it is hit first, at
    // 150-100=50. Inner covers only screen 100..110, so it misses. Front takes the press, so back
    // never hears it.
    EXPECT_EQ(TakeLog(), (Lines{"front:down 50,50"}));
}

TEST_F(WindowInputTest, PressFocusesTheFirstFocusableWindowUpwards) {
    auto* field = new FocusableProbe("field", log, TRect(0, 0, 200, 200));
    screen->AddChild(field, true);
    Add(field, "label", TRect(10, 10, 50, 50));
    Add(screen, "plain", TRect(300, 0, 400, 100));

    struct Case {
        int x, y;
        TWindow* focus;
    };
    // 20,20 hits the label, which is not focusable, so focus climbs to field. 100,100 is in field
    // but outside the label. 350,50 hits plain, and with nothing focusable above it the screen
    // takes the focus. 700,500 hits the bare screen.
    const Case cases[] = {{20, 20, field}, {350, 50, screen}, {100, 100, field}, {700, 500, screen}};
    for (const Case& c : cases) {
        MouseDown(c.x, c.y);
        EXPECT_EQ(manager->GetFocus(), c.focus) << c.x << "," << c.y;
    }
}

TEST_F(WindowInputTest, UnhandledMouseFallsThroughToTheWindowBeneath) {
    ProbeWindow* beneath = Add(screen, "beneath", TRect(0, 0, 400, 400));
    Add(beneath, "deep", TRect(100, 100, 300, 300), {"up"});
    ProbeWindow* button = Add(screen, "button", TRect(150, 150, 250, 250));
    Add(button, "icon", TRect(0, 0, 20, 20));

    MouseMove(160, 160);
    TakeLog();
    MouseUp(160, 160);
    // 160,160 lies in icon, button, deep and beneath. Icon and button do not take the up, so it
    // falls through to deep, at 160-100=60. Deep takes it, so beneath and the script hear nothing.
    EXPECT_EQ(TakeLog(), (Lines{"icon:up 10,10", "button:up 10,10", "deep:up 60,60"}));
    EXPECT_TRUE(script.queued.empty());

    MouseMove(50, 50);
    TakeLog();
    MouseUp(50, 50);
    EXPECT_EQ(TakeLog(), (Lines{"beneath:up 50,50"}));
    EXPECT_EQ(script.queued, (std::vector<std::string>{"4:mouse:up"})) << "nobody took it: any-key notice";
}

TEST_F(WindowInputTest, UnhandledKeyGoesToTheParentNeverToASibling) {
    Add(screen, "beneath", TRect(0, 0, 800, 600), {"key"});
    ProbeWindow* field = Add(screen, "field", TRect(0, 0, 100, 100));
    manager->SetFocus(field);
    TakeLog();

    KeyDown('A');
    // The focused field does not take the key, and it then hears it as a raw:A message. The script
    // gets the notice, and the sibling beneath, which would take keys, hears nothing.
    EXPECT_EQ(TakeLog(), (Lines{"field:key", "field:message raw:A"}));
    EXPECT_EQ(script.queued, (std::vector<std::string>{"4:raw:A"}));
}

TEST_F(WindowInputTest, AnyKeyNoticesOfTheModalWindow) {
    struct Case {
        const char* overlayMouse;
        int32_t type;
        int32_t param;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {"0", kEventLeftUp, 0, {"4:mouse:up"}},
        {"0", kEventKeyDown, 'Q', {"4:raw:Q"}},
        {"0", kEventLeftDown, 0, {}},
        {"0", kEventChar, 'q', {}},
        {"1", kEventKeyDown, 'Q', {}},
        {"1", kEventLeftUp, 0, {"4:mouse:up"}},  // posted by the dispatcher instead
    };
    for (const Case& c : cases) {
        // The queue is cleared each pass, so only this dispatch's notices are compared under the
        // current overlaymouse value.
        SetConfig("overlaymouse", c.overlayMouse);
        script.queued.clear();
        Dispatch(c.type, 10, 10, c.param);
        EXPECT_EQ(script.queued, c.queued) << c.overlayMouse << " " << c.type;
    }
}

// Lets go of its own capture when the mouse leaves it, so the capture walk sees its list change
// while it is still walking.
class ReleasingProbe : public ProbeWindow {
public:
    using ProbeWindow::ProbeWindow;
    bool OnMouseLeave() override {
        TWindowManager::Get()->ReleaseMouse(this);
        return ProbeWindow::OnMouseLeave();
    }
};

TEST_F(WindowInputTest, CapturedWindowsGetTheMouseWhereverThePointerIs) {
    Add(screen, "beneath", TRect(0, 0, 800, 600), {"move"});
    ProbeWindow* holder = Add(screen, "holder", TRect(100, 100, 200, 200), {"move"});
    auto* leaver = new ReleasingProbe("leaver", log, TRect(300, 100, 400, 200));
    screen->AddChild(leaver, true);
    manager->CaptureMouse(leaver);
    manager->CaptureMouse(holder);
    // Holder is captured twice, yet the single ReleaseMouse below ends its capture, so a second
    // capture does not count twice.
    manager->CaptureMouse(holder);
    TakeLog();

    // Leaver is not under the pointer, so it gets leave and releases itself. Holder still gets the
    // move, at 150-100=50.
    MouseMove(150, 150);
    EXPECT_EQ(TakeLog(), (Lines{"leaver:leave", "holder:move 50,50"})) << "the walk survives a release";
    MouseMove(10, 20);
    // Holder is now outside the pointer and gets leave, but it keeps the move in its own
    // coordinates: 10-100=-90, 20-100=-80.
    EXPECT_EQ(TakeLog(), (Lines{"holder:leave", "holder:move -90,-80"})) << "still captured: it gets the move";

    Dispatch(kEventMouseLost);
    EXPECT_EQ(TakeLog(), (Lines{"holder:leave"}));

    // In relative mode the move's 5,-3 is passed unchanged, not turned into window coordinates.
    windowHost.mouseMode = 1;
    MouseMove(5, -3);
    EXPECT_EQ(TakeLog(), (Lines{"holder:move 5,-3"})) << "relative moves keep their distance";
    manager->ReleaseMouse(holder);
    MouseMove(5, -3);
    EXPECT_EQ(TakeLog(), Lines{}) << "relative moves without capture are dropped";
}

// A pointer that jumps with no move before the press (a touch screen, a remote desktop): the press
// is judged where it is made, the captured window letting go and the window there getting the move.
TEST_F(WindowInputTest, APressIsJudgedWhereItIsMade) {
    Add(screen, "target", TRect(0, 0, 100, 100), {"move", "down", "up"});
    auto* holder = new ReleasingProbe("holder", log, TRect(300, 100, 400, 200), {"move", "down", "up"});
    screen->AddChild(holder, true);
    MouseMove(350, 150);
    manager->CaptureMouse(holder);
    TakeLog();

    // The press at 10,20 is tested where it is made. Holder gets leave and releases itself, then
    // target gets a made-up move before the down.
    MouseDown(10, 20);
    EXPECT_EQ(TakeLog(), (Lines{"holder:leave", "target:move 10,20", "target:down 10,20"}));
    MouseUp(10, 20);
    EXPECT_EQ(TakeLog(), (Lines{"target:up 10,20"})) << "tested there already";

    manager->CaptureMouse(holder);
    MouseMove(30, 40);
    EXPECT_EQ(TakeLog(), (Lines{"holder:leave", "target:move 30,40"})) << "a move the capture lets go goes on";

    // Pushing and popping a dialog clears the hover, so the next up is preceded by a move to
    // target again.
    PushDialog("dialog");
    manager->PopModal();
    TakeLog();
    MouseUp(30, 40);
    EXPECT_EQ(TakeLog(), (Lines{"target:move 30,40", "target:up 30,40"})) << "the hover was cleared since";
}

// Pops the top modal window from inside its own move handler, changing the top while the capture
// walk is under way.
class PoppingProbe : public ProbeWindow {
public:
    using ProbeWindow::ProbeWindow;
    bool OnMouseMove(TPoint point) override {
        TWindowManager::Get()->PopModal();
        return ProbeWindow::OnMouseMove(point);
    }
};

TEST_F(WindowInputTest, CaptureWalkStopsWhenTheTopModalWindowChanges) {
    ProbeWindow* holder = Add(screen, "holder", TRect(0, 0, 800, 600));
    TModalWindow* dialog = PushDialog("dialog");
    auto* popper = new PoppingProbe("popper", log, TRect(0, 0, 800, 600));
    dialog->AddChild(popper, true);
    manager->CaptureMouse(popper);
    // Popper is captured first. Its pop ends the walk, so holder, captured later, gets no move.
    manager->CaptureMouse(holder);

    MouseMove(10, 10);
    EXPECT_EQ(TakeLog(), (Lines{"popper:move 10,10"}));
    EXPECT_EQ(manager->GetTopModal(), screen);
}

TEST_F(WindowInputTest, PushingAModalWindowLetsEveryCaptureGo) {
    ProbeWindow* holder = Add(screen, "holder", TRect(0, 0, 10, 10));
    manager->CaptureMouse(holder);
    PushDialog("dialog");
    // Pushing a modal window sends leave to the captured window and ends its capture.
    EXPECT_EQ(TakeLog(), (Lines{"holder:leave"}));
    EXPECT_FALSE(manager->HasCapture(holder));
}

}  // namespace
