#include "platform/window/switch_focus.h"

namespace platform {

void SwitchFocus::Switched() {
    switching_ = true;
    answered_ = false;
}

void SwitchFocus::Answered(uint32_t nowMs) {
    if (!Switching(nowMs)) return;
    answered_ = true;
    answeredAt_ = nowMs;
}

bool SwitchFocus::PassFocusChange(bool gained, uint32_t nowMs) {
    if (gained) {
        bool ended = lossHeld_;
        lossHeld_ = false;
        return !ended;
    }
    if (!Switching(nowMs)) return true;
    lossHeld_ = true;
    return false;
}

bool SwitchFocus::TakeDueLoss(uint32_t nowMs) {
    if (!lossHeld_ || Switching(nowMs)) return false;
    lossHeld_ = false;
    switching_ = false;
    return true;
}

uint32_t SwitchFocus::MsUntilDueLoss(uint32_t nowMs) const {
    if (!lossHeld_ || (switching_ && !answered_)) return UINT32_MAX;
    return Switching(nowMs) ? kSettleMs - (nowMs - answeredAt_) : 0;
}

}  // namespace platform
