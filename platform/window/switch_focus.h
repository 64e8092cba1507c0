// A window manager that manages the window anew for a switch between full screen and a window (metacity does)
// takes the focus away and gives it back, sometimes a moment later, and a busy one starts on the switch seconds after
// the request. A loss of focus while it does so is held back: dropped when the focus returns, told once the switch is
// over when it has not.
// The switch's time is the display server's, from the stamps its notices carry, and a loss is decided in the order the
// notices come: a game that drew no frame for a while finds the focus given back waiting behind the loss, and a stamp
// read past the switch's end says that nothing sent before it is still to come.
#pragma once

#include <cstdint>

namespace platform {

class SwitchFocus {
public:
    // How long after the window manager's last answer to a switch (its change of the window's state or shape) a loss is
    // held, on the server's clock: the focus comes back a moment after the window's new shape.
    static constexpr uint32_t kSettleMs = 1000;

    // The window asked to switch. The switch lasts until the window manager has answered, however long it takes, and
    // kSettleMs after.
    void Switched();
    // The switch was answered: the window manager took the request or changed the window's shape (or the window
    // switched by itself, with nobody to ask). Each answer keeps the switch going for kSettleMs from its time: the
    // stamp that comes with its notice, or the next one.
    void Answered();
    // A notice's stamp, in ms on the server's clock, read in the order the notices come (localMs: when, on the
    // window's own clock).
    void Stamped(uint32_t serverMs, uint32_t localMs);
    // Whether a change of focus goes on to the game now; false for a loss held back and for the gain that ends it.
    bool PassFocusChange(bool gained);
    // True once when a loss held back is due: a stamp past the switch's end came, and the focus did not come back
    // before it.
    bool TakeDueLoss();
    // Milliseconds on the window's clock until the server is to be asked for a stamp: an answer awaits its time, or a
    // loss held back awaits one from past the switch's end. UINT32_MAX when none is wanted, or one was asked for and has
    // not come yet.
    uint32_t MsUntilStampWanted(uint32_t localMs) const;
    // The server was asked for a stamp.
    void StampAsked() { stampAsked_ = true; }

private:
    bool Switching() const {
        return switching_ && (!answered_ || answerUnstamped_ || serverNow_ - answeredAt_ < kSettleMs);
    }

    bool switching_ = false;
    bool answered_ = false;
    bool answerUnstamped_ = false;
    uint32_t answeredAt_ = 0;  // server's clock
    uint32_t serverNow_ = 0;  // the last stamp
    uint32_t stampedAt_ = 0;  // the window's clock, when the last stamp was read
    bool stampAsked_ = false;
    bool lossHeld_ = false;
};

}  // namespace platform
