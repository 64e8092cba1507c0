// A window manager that manages the window anew for a switch between full screen and a window (metacity does)
// takes the focus away and gives it back, sometimes a moment later, and a busy one starts on the switch seconds after
// the request. A loss of focus while it does so is held back: dropped when the focus returns, told once the switch is
// over when it has not.
#pragma once

#include <cstdint>

namespace platform {

class SwitchFocus {
public:
    // How long after the window manager's last answer to a switch (its change of the window's state or shape) a loss is
    // held: the focus comes back a moment after the window's new shape.
    static constexpr uint32_t kSettleMs = 1000;

    // The window asked to switch. The switch lasts until the window manager has answered, however long it takes, and
    // kSettleMs after (nowMs on any millisecond clock).
    void Switched();
    // The switch was answered: the window manager took the request or changed the window's shape (or the window
    // switched by itself, with nobody to ask). Each answer keeps the switch going for kSettleMs.
    void Answered(uint32_t nowMs);
    // Whether a change of focus goes on to the game now; false for a loss held back and for the gain that ends it.
    bool PassFocusChange(bool gained, uint32_t nowMs);
    // True once when a loss held back is due: the switch is over and the focus did not come back.
    bool TakeDueLoss(uint32_t nowMs);
    // Milliseconds until the loss held back is due (0: now); UINT32_MAX when none is held, or the switch awaits its
    // answer.
    uint32_t MsUntilDueLoss(uint32_t nowMs) const;

private:
    bool Switching(uint32_t nowMs) const {
        return switching_ && (!answered_ || nowMs - answeredAt_ < kSettleMs);
    }

    bool switching_ = false;
    bool answered_ = false;
    uint32_t answeredAt_ = 0;
    bool lossHeld_ = false;
};

}  // namespace platform
