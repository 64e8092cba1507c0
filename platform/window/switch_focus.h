// A window manager that manages the window anew for a switch between full screen and a window (metacity does)
// takes the focus away and gives it back, sometimes a moment later. A loss of focus while it does so is held
// back: dropped when the focus returns, told once the switch is over when it has not.
#pragma once

#include <cstdint>

namespace platform {

class SwitchFocus {
public:
    // How long after the switch (or the window manager's last change of the window's shape) a loss is held.
    static constexpr uint32_t kSettleMs = 1000;

    // The window asked to switch (nowMs on any millisecond clock).
    void Switched(uint32_t nowMs);
    // The window manager changed the window's shape: while a switch is under way, it is not over yet.
    void ShapeChanged(uint32_t nowMs);
    // Whether a change of focus goes on to the game now; false for a loss held back and for the gain that ends it.
    bool PassFocusChange(bool gained, uint32_t nowMs);
    // True once when a loss held back is due: the switch is over and the focus did not come back.
    bool TakeDueLoss(uint32_t nowMs);
    // Milliseconds until the loss held back is due (0: now); UINT32_MAX when none is held.
    uint32_t MsUntilDueLoss(uint32_t nowMs) const;

private:
    bool Switching(uint32_t nowMs) const { return switching_ && nowMs - changedAt_ < kSettleMs; }

    bool switching_ = false;
    uint32_t changedAt_ = 0;
    bool lossHeld_ = false;
};

}  // namespace platform
