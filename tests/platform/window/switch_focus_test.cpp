// A loss of focus while the window manager takes the window in again for a switch: held back, dropped when the
// focus returns, told once the switch is over when it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/switch_focus.h"

namespace {

using platform::SwitchFocus;

// One thing that happens at a millisecond, and what the game is told: for a change of focus whether it passes,
// for a look at the held loss whether it is due.
struct Step {
    enum Kind { kSwitch, kShape, kLoss, kGain, kLook } kind;
    uint32_t at;
    bool told;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

constexpr uint32_t kSettle = SwitchFocus::kSettleMs;

const Case kCases[] = {
    {"without a switch every change passes", {{Step::kLoss, 100, true}, {Step::kGain, 200, true}, {Step::kLook, 5000, false}}},
    {"a loss given back while switching is never told",
     {{Step::kSwitch, 100, false}, {Step::kLoss, 150, false}, {Step::kGain, 600, false}, {Step::kLook, 100 + kSettle, false},
      {Step::kLoss, 100 + kSettle + 1, true}}},
    {"a loss not given back is told once the switch is over, once",
     {{Step::kSwitch, 100, false}, {Step::kLoss, 150, false}, {Step::kLook, 99 + kSettle, false},
      {Step::kLook, 100 + kSettle, true}, {Step::kLook, 200 + kSettle, false}, {Step::kGain, 300 + kSettle, true}}},
    {"the window manager's changes of shape keep the switch going",
     {{Step::kSwitch, 100, false}, {Step::kShape, 900, false}, {Step::kLoss, 1500, false},
      {Step::kLook, 899 + kSettle, false}, {Step::kLook, 900 + kSettle, true}}},
    {"a change of shape long after the switch starts nothing",
     {{Step::kSwitch, 100, false}, {Step::kShape, 100 + kSettle, false}, {Step::kLoss, 101 + kSettle, true}}},
    {"a gain while switching without a loss passes", {{Step::kSwitch, 100, false}, {Step::kGain, 150, true}}},
};

TEST(SwitchFocusTest, HoldsBackOnlyALossWhileTheWindowIsTakenInAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SwitchFocus focus;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at));
            switch (step.kind) {
            case Step::kSwitch: focus.Switched(step.at); break;
            case Step::kShape: focus.ShapeChanged(step.at); break;
            case Step::kLoss: EXPECT_EQ(focus.PassFocusChange(false, step.at), step.told); break;
            case Step::kGain: EXPECT_EQ(focus.PassFocusChange(true, step.at), step.told); break;
            case Step::kLook:
                EXPECT_EQ(focus.MsUntilDueLoss(step.at) == 0, step.told);
                EXPECT_EQ(focus.TakeDueLoss(step.at), step.told);
                break;
            }
        }
    }
}

// The window's wait for input ends when the loss held back falls due.
TEST(SwitchFocusTest, TellsHowLongALossIsHeldBack) {
    SwitchFocus focus;
    EXPECT_EQ(focus.MsUntilDueLoss(100), UINT32_MAX) << "none held";
    focus.Switched(100);
    focus.PassFocusChange(false, 150);
    EXPECT_EQ(focus.MsUntilDueLoss(150), kSettle - 50);
    focus.ShapeChanged(900);
    EXPECT_EQ(focus.MsUntilDueLoss(1000), kSettle - 100);
    EXPECT_EQ(focus.MsUntilDueLoss(900 + kSettle), 0u);
}

}  // namespace
