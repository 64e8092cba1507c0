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
    enum Kind { kSwitch, kAnswer, kLoss, kGain, kLook } kind;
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
     {{Step::kSwitch, 100, false}, {Step::kLoss, 150, false}, {Step::kAnswer, 400, false}, {Step::kGain, 600, false},
      {Step::kLook, 400 + kSettle, false}, {Step::kLoss, 400 + kSettle, true}}},
    {"a loss not given back is told once the switch is over, once",
     {{Step::kSwitch, 100, false}, {Step::kAnswer, 120, false}, {Step::kLoss, 150, false},
      {Step::kLook, 119 + kSettle, false}, {Step::kLook, 120 + kSettle, true}, {Step::kLook, 220 + kSettle, false},
      {Step::kGain, 320 + kSettle, true}}},
    {"the window manager's answers keep the switch going",
     {{Step::kSwitch, 100, false}, {Step::kAnswer, 150, false}, {Step::kAnswer, 900, false}, {Step::kLoss, 1500, false},
      {Step::kLook, 899 + kSettle, false}, {Step::kLook, 900 + kSettle, true}}},
    // Metacity, busy, takes the focus as it starts on the switch, seconds after the key.
    {"a manager that answers late holds the loss it takes until it has answered",
     {{Step::kSwitch, 100, false}, {Step::kLoss, 600 + kSettle, false}, {Step::kLook, 100 + 5 * kSettle, false},
      {Step::kAnswer, 100 + 5 * kSettle, false}, {Step::kGain, 300 + 5 * kSettle, false},
      {Step::kLook, 100 + 6 * kSettle, false}}},
    {"a loss before a late answer is told once the switch is over",
     {{Step::kSwitch, 100, false}, {Step::kLoss, 600 + kSettle, false}, {Step::kAnswer, 100 + 5 * kSettle, false},
      {Step::kLook, 100 + 6 * kSettle, true}}},
    {"an answer after the switch is over starts nothing",
     {{Step::kSwitch, 100, false}, {Step::kAnswer, 200, false}, {Step::kAnswer, 200 + kSettle, false},
      {Step::kLoss, 201 + kSettle, true}}},
    {"a gain while switching without a loss passes", {{Step::kSwitch, 100, false}, {Step::kGain, 150, true}}},
};

TEST(SwitchFocusTest, HoldsBackOnlyALossWhileTheWindowIsTakenInAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SwitchFocus focus;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at));
            switch (step.kind) {
            case Step::kSwitch: focus.Switched(); break;
            case Step::kAnswer: focus.Answered(step.at); break;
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

// The window's wait for input ends when the loss held back falls due; before the window manager's answer nothing
// falls due by time.
TEST(SwitchFocusTest, TellsHowLongALossIsHeldBack) {
    SwitchFocus focus;
    EXPECT_EQ(focus.MsUntilDueLoss(100), UINT32_MAX) << "none held";
    focus.Switched();
    focus.PassFocusChange(false, 150);
    EXPECT_EQ(focus.MsUntilDueLoss(150 + 10 * kSettle), UINT32_MAX) << "not answered";
    focus.Answered(900);
    EXPECT_EQ(focus.MsUntilDueLoss(1000), kSettle - 100);
    EXPECT_EQ(focus.MsUntilDueLoss(900 + kSettle), 0u);
}

}  // namespace
