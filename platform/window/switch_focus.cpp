#include "platform/window/switch_focus.h"

namespace platform {

void SwitchFocus::Switched(uint32_t nowMs) {
    switching_ = true;
    changedAt_ = nowMs;
}

void SwitchFocus::ShapeChanged(uint32_t nowMs) {
    if (Switching(nowMs)) changedAt_ = nowMs;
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
    if (!lossHeld_) return UINT32_MAX;
    return Switching(nowMs) ? kSettleMs - (nowMs - changedAt_) : 0;
}

}  // namespace platform
