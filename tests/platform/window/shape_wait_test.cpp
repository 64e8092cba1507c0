// A frame is drawn only for the shape the window has on the display server: not while a switch waits for the window
// manager's answer, nor while SDL's surface still has the size the window had before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/shape_wait.h"

namespace {

using platform::ShapeWait;
using platform::Size;

constexpr Size kWindow{800, 600};
constexpr Size kScreen{1920, 1080};
constexpr uint32_t kWait = ShapeWait::kWaitMs;
constexpr uint32_t kAnswerWait = ShapeWait::kAnswerWaitMs;

// One thing that happens at a millisecond; for kDraw, whether a frame may be drawn on a surface of that size.
struct Step {
    // kState: the window manager's state is the one asked; kOtherState: it is not.
    enum Kind { kServer, kSwitch, kState, kOtherState, kDraw } kind;
    uint32_t at;
    Size size;
    bool drawn = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"a surface of the window's size draws",
     {{Step::kServer, 0, kWindow}, {Step::kDraw, 10, kWindow, true}}},
    {"where the server cannot tell the size, the surface draws",
     {{Step::kDraw, 10, kWindow, true}}},
    // Openbox writes the full-screen state a few milliseconds before it gives the size: asked then, the server may
    // already tell the new size while SDL has not read it.
    {"the server's new size before SDL has read it draws nothing",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kScreen}, {Step::kServer, 30, kScreen}, {Step::kState, 30, {}},
      {Step::kDraw, 31, kWindow, false}, {Step::kDraw, 35, kScreen, true}}},
    {"SDL's new size before the notice is read here draws nothing",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kScreen}, {Step::kDraw, 30, kScreen, false},
      {Step::kServer, 31, kScreen}, {Step::kDraw, 31, kScreen, true}}},
    {"a state answer that keeps the old size waits for the new one",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kScreen}, {Step::kState, 20, {}},
      {Step::kDraw, 21, kWindow, false}, {Step::kServer, 27, kScreen}, {Step::kDraw, 28, kScreen, true}}},
    {"full screen on a desktop of the window's own size shows at the state answer",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kWindow}, {Step::kDraw, 15, kWindow, false},
      {Step::kState, 20, {}}, {Step::kDraw, 21, kWindow, true}}},
    {"a state other than the one asked ends no wait",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kWindow}, {Step::kOtherState, 20, {}},
      {Step::kDraw, 21, kWindow, false}}},
    {"a manager that never answers is waited for no longer than the wait for an answer",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kScreen}, {Step::kDraw, 9 + kAnswerWait, kWindow, false},
      {Step::kDraw, 10 + kAnswerWait, kWindow, true}}},
    // A busy manager answers after the request was due to be asked again: the old picture in the old shape does not
    // show between the black and the new shape.
    {"a manager that answers late is waited for",
     {{Step::kServer, 0, kWindow}, {Step::kSwitch, 10, kScreen}, {Step::kDraw, 10 + kWait, kWindow, false},
      {Step::kDraw, 10 + 2 * kWait, kWindow, false}, {Step::kServer, 20 + 2 * kWait, kScreen},
      {Step::kDraw, 20 + 2 * kWait, kScreen, true}}},
    {"a surface SDL never brings to the window's size draws once the wait ran out",
     {{Step::kServer, 0, kScreen}, {Step::kDraw, 100, kWindow, false}, {Step::kDraw, 99 + kWait, kWindow, false},
      {Step::kDraw, 100 + kWait, kWindow, true}}},
    {"a lag of SDL's that ended starts its wait anew",
     {{Step::kServer, 0, kScreen}, {Step::kDraw, 100, kWindow, false}, {Step::kDraw, 200, kScreen, true},
      {Step::kServer, 300, kWindow}, {Step::kDraw, 300 + kWait, kScreen, false}}},
};

TEST(ShapeWaitTest, DrawsOnlyForTheShapeTheWindowHas) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ShapeWait shape;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at));
            switch (step.kind) {
            case Step::kServer: shape.LearnServerSize(step.size); break;
            case Step::kSwitch: shape.Switched(step.size, step.at); break;
            case Step::kState: shape.StateChanged(true); break;
            case Step::kOtherState: shape.StateChanged(false); break;
            case Step::kDraw: EXPECT_EQ(shape.MayDraw(step.size, step.at), step.drawn); break;
            }
        }
    }
}

// The window sleeps until a wait runs out, and not at all for a wait that ran out already.
TEST(ShapeWaitTest, TellsWhenAWaitRunsOut) {
    ShapeWait shape;
    EXPECT_EQ(shape.MsUntilDue(0), UINT32_MAX);
    shape.LearnServerSize(kWindow);
    shape.Switched(kScreen, 100);
    EXPECT_EQ(shape.MsUntilDue(150), kWait - 50);
    shape.StateChanged(true);
    shape.LearnServerSize(kScreen);
    EXPECT_EQ(shape.MsUntilDue(160), UINT32_MAX);
    EXPECT_FALSE(shape.MayDraw(kWindow, 200));
    EXPECT_EQ(shape.MsUntilDue(300), kWait - 100);
    EXPECT_EQ(shape.MsUntilDue(200 + kWait), UINT32_MAX);
}

// A request the window manager let go is due to be asked again each wait until the manager takes it, however long
// that is; once the wait for an answer ran out, frames show meanwhile in the shape the window has.
TEST(ShapeWaitTest, AsksAgainUntilTheRequestIsTaken) {
    ShapeWait shape;
    shape.LearnServerSize(kScreen);
    shape.Switched(kWindow, 100);
    for (uint32_t ask = 1; ask <= 20; ++ask) {
        SCOPED_TRACE("ask " + std::to_string(ask));
        uint32_t due = 100 + ask * kWait;
        EXPECT_EQ(shape.MsUntilDue(due - 1), 1u);
        EXPECT_FALSE(shape.TakeDueAsk(due - 1));
        EXPECT_TRUE(shape.TakeDueAsk(due));
        EXPECT_EQ(shape.MayDraw(kScreen, due), due - 100 >= kAnswerWait);
        if (ask == 10) shape.StateChanged(false);
    }
    shape.StateChanged(true);
    EXPECT_FALSE(shape.RequestOpen());
    EXPECT_FALSE(shape.TakeDueAsk(100 + 30 * kWait));
    EXPECT_EQ(shape.MsUntilDue(100 + 30 * kWait), UINT32_MAX);
}

// A new size alone does not take the request: a manager may give it without the state asked.
TEST(ShapeWaitTest, ANewSizeLeavesTheRequestOpen) {
    ShapeWait shape;
    shape.LearnServerSize(kScreen);
    shape.Switched(kWindow, 100);
    shape.LearnServerSize(kWindow);
    EXPECT_TRUE(shape.MayDraw(kWindow, 101));
    EXPECT_TRUE(shape.TakeDueAsk(100 + kWait));
    EXPECT_TRUE(shape.MayDraw(kWindow, 100 + kWait));
}

}  // namespace
