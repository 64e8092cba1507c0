/*
 * Tracks one switch through three flags: switching_ from the request, answered_ once the manager
 * answers, and answerUnstamped_ until the next stamp gives that answer its server time.
 * Switching() then holds for kSettleMs of server time after that stamp. A held loss is released
 * only by TakeDueLoss, once a later stamp passes that end.
 */
#include "platform/window/switch_focus.h"

namespace platform {

void SwitchFocus::Switched() {
    switching_ = true;
    answered_ = false;
    answerUnstamped_ = false;
}

void SwitchFocus::Answered() {
    if (!Switching()) return;
    answered_ = true;
    answerUnstamped_ = true;
}

void SwitchFocus::Stamped(uint32_t serverMs, uint32_t localMs) {
    serverNow_ = serverMs;
    stampedAt_ = localMs;
    stampAsked_ = false;
    if (!answerUnstamped_) return;
    answerUnstamped_ = false;
    answeredAt_ = serverMs;
}

bool SwitchFocus::PassFocusChange(bool gained) {
    if (gained) {
        bool ended = lossHeld_;
        lossHeld_ = false;
        return !ended;
    }
    if (!Switching()) return true;
    lossHeld_ = true;
    return false;
}

bool SwitchFocus::TakeDueLoss() {
    if (!lossHeld_ || Switching()) return false;
    lossHeld_ = false;
    switching_ = false;
    return true;
}

uint32_t SwitchFocus::MsUntilStampWanted(uint32_t localMs) const {
    if (stampAsked_ || !switching_ || !answered_) return UINT32_MAX;
    if (answerUnstamped_) return 0;
    if (!lossHeld_ || !Switching()) return UINT32_MAX;
    // The server's clock runs as the window's: the switch ends on it as long after the last stamp as it had left then.
    uint32_t left = kSettleMs - (serverNow_ - answeredAt_);
    // For example, answered at server 5000 with the last stamp 5300 read at local 80: left is 700,
    // and at local 380 a stamp is wanted in 400 ms.
    uint32_t since = localMs - stampedAt_;
    return since < left ? left - since : 0;
}

}  // namespace platform
