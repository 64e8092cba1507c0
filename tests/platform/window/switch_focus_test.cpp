// A loss of focus while the window manager takes the window in again for a switch: held back, dropped when the
// focus returns, told once the switch is over when it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/switch_focus.h"

namespace {

using platform::SwitchFocus;

// One thing the window reads from the server's queue, in order, and what the game is told: for a change of focus
// whether it passes, for a stamp whether the loss held back falls due with it. A stamp's time is the server's.
struct Step {
    enum Kind { kSwitch, kAnswer, kStamp, kLoss, kGain } kind;
    uint32_t at = 0;
    bool told = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

constexpr uint32_t kSettle = SwitchFocus::kSettleMs;
constexpr Step kSwitch{Step::kSwitch}, kAnswer{Step::kAnswer}, kHeldLoss{Step::kLoss}, kDroppedGain{Step::kGain};
constexpr Step kPassedLoss{Step::kLoss, 0, true}, kPassedGain{Step::kGain, 0, true};
constexpr Step Stamp(uint32_t at, bool told = false) { return {Step::kStamp, at, told}; }

const Case kCases[] = {
    {"without a switch every change passes", {Stamp(100), kPassedLoss, kPassedGain, Stamp(5000)}},
    {"a loss given back while switching is never told",
     {kSwitch, Stamp(100), kHeldLoss, kAnswer, Stamp(400), kDroppedGain, Stamp(400 + kSettle), kPassedLoss}},
    {"a loss not given back is told with the first stamp past the switch, once",
     {kSwitch, kAnswer, Stamp(120), kHeldLoss, Stamp(119 + kSettle), Stamp(120 + kSettle, true), Stamp(220 + kSettle),
      kPassedGain}},
    // The game drew no frame for longer than the switch lasts: the loss and the focus given back wait in one queue.
    {"a loss given back in the queue after a starved frame is never told",
     {kSwitch, kAnswer, Stamp(1190), kHeldLoss, kDroppedGain, Stamp(1190 + 5 * kSettle), kPassedLoss}},
    {"the answer's time is the stamp after it",
     {kSwitch, Stamp(100), kAnswer, kHeldLoss, Stamp(900), Stamp(100 + kSettle), Stamp(900 + kSettle, true)}},
    {"the window manager's answers keep the switch going",
     {kSwitch, kAnswer, Stamp(150), kAnswer, Stamp(900), kHeldLoss, Stamp(899 + kSettle), Stamp(900 + kSettle, true)}},
    // Metacity, busy, takes the focus as it starts on the switch, seconds after the key.
    {"a manager that answers late holds the loss it takes until it has answered",
     {kSwitch, Stamp(100), kHeldLoss, Stamp(100 + 5 * kSettle), kAnswer, Stamp(100 + 5 * kSettle), kDroppedGain,
      Stamp(100 + 6 * kSettle)}},
    {"a loss before a late answer is told once the switch is over",
     {kSwitch, kHeldLoss, kAnswer, Stamp(100 + 5 * kSettle), Stamp(100 + 6 * kSettle, true)}},
    {"an answer after the switch is over starts nothing",
     {kSwitch, kAnswer, Stamp(200), Stamp(200 + kSettle), kAnswer, Stamp(201 + kSettle), kPassedLoss}},
    {"a gain while switching without a loss passes", {kSwitch, kPassedGain}},
};

TEST(SwitchFocusTest, HoldsBackOnlyALossWhileTheWindowIsTakenInAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SwitchFocus focus;
        for (size_t at = 0; at < c.steps.size(); ++at) {
            const Step& step = c.steps[at];
            SCOPED_TRACE("step " + std::to_string(at));
            switch (step.kind) {
            case Step::kSwitch: focus.Switched(); break;
            case Step::kAnswer: focus.Answered(); break;
            case Step::kLoss: EXPECT_EQ(focus.PassFocusChange(false), step.told); break;
            case Step::kGain: EXPECT_EQ(focus.PassFocusChange(true), step.told); break;
            case Step::kStamp: focus.Stamped(step.at, 0); break;
            }
            // The window looks after each thing it reads.
            EXPECT_EQ(focus.TakeDueLoss(), step.kind == Step::kStamp && step.told);
        }
    }
}

// The window asks the server for a stamp when an answer awaits its time, and when the switch ends on the window's
// clock while a loss is held back; never while one asked for has not come.
TEST(SwitchFocusTest, WantsAStampForAnAnswerAndForTheEndOfTheSwitch) {
    SwitchFocus focus;
    EXPECT_EQ(focus.MsUntilStampWanted(0), UINT32_MAX) << "no switch";
    focus.Switched();
    focus.PassFocusChange(false);
    EXPECT_EQ(focus.MsUntilStampWanted(5000), UINT32_MAX) << "not answered";
    focus.Answered();
    EXPECT_EQ(focus.MsUntilStampWanted(5000), 0u) << "an answer without its time";
    focus.StampAsked();
    EXPECT_EQ(focus.MsUntilStampWanted(5000), UINT32_MAX) << "asked";
    focus.Stamped(70000, 6000);  // the server's clock runs from another start
    EXPECT_EQ(focus.MsUntilStampWanted(6100), kSettle - 100);
    focus.Stamped(70400, 6500);
    EXPECT_EQ(focus.MsUntilStampWanted(6500), kSettle - 400);
    EXPECT_EQ(focus.MsUntilStampWanted(6600 + kSettle), 0u);
    focus.StampAsked();
    EXPECT_EQ(focus.MsUntilStampWanted(6600 + kSettle), UINT32_MAX) << "asked";
}

}  // namespace
