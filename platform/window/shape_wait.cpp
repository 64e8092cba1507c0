/*
 * Keeps the answer wait, the lag wait and the repeated request as timestamps on the caller's
 * millisecond clock, so nothing runs by itself. Callers report server sizes, switches and state
 * changes, ask MayDraw before each frame, and sleep for MsUntilDue. Switched opens both the answer
 * wait and the request. StateChanged closes the request, and a new server size or a state matching
 * the asked size ends the switch.
 */
#include "platform/window/shape_wait.h"

#include <algorithm>

namespace platform {
namespace {

// Unsigned subtraction keeps this right across the clock's wraparound: since 4294967000 and now
// 200 give waited 496, leaving 4 ms of 500.
uint32_t MsLeft(uint32_t since, uint32_t nowMs, uint32_t waitMs = ShapeWait::kWaitMs) {
    uint32_t waited = nowMs - since;
    return waited < waitMs ? waitMs - waited : 0;
}

}  // namespace

bool ShapeWait::LearnServerSize(Size size) {
    if (size == server_) return false;
    server_ = size;
    switching_ = false;
    return true;
}

void ShapeWait::Switched(Size asked, uint32_t nowMs) {
    asked_ = asked;
    switching_ = true;
    requestOpen_ = true;
    switchedAt_ = askedAt_ = nowMs;
}

void ShapeWait::StateChanged(bool taken) {
    if (!taken) return;
    requestOpen_ = false;
    if (server_ == asked_) switching_ = false;
}

bool ShapeWait::AwaitsAnswer(uint32_t nowMs) const {
    return switching_ && MsLeft(switchedAt_, nowMs, kAnswerWaitMs) > 0;
}

bool ShapeWait::TakeDueAsk(uint32_t nowMs) {
    if (!requestOpen_ || MsLeft(askedAt_, nowMs) > 0) return false;
    askedAt_ = nowMs;
    return true;
}

bool ShapeWait::SurfaceBehind(Size surface) const {
    return server_.width > 0 && server_.height > 0 && !(surface == server_);
}

bool ShapeWait::MayDraw(Size surface, uint32_t nowMs) {
    if (AwaitsAnswer(nowMs)) return false;
    // Past this point the answer wait has run out or never began, so a switch the manager ignored
    // no longer blocks frames.
    switching_ = false;
    if (!SurfaceBehind(surface)) {
        surfaceBehind_ = false;
        return true;
    }
    // The lag is timed from the first frame found behind, not from the size change: behind at 1000
    // ms, drawing resumes at 1500 even while the surface still lags.
    if (!surfaceBehind_) {
        surfaceBehind_ = true;
        behindSince_ = nowMs;
    }
    return MsLeft(behindSince_, nowMs) == 0;
}

uint32_t ShapeWait::MsUntilDue(uint32_t nowMs) const {
    uint32_t soonest = UINT32_MAX;
    if (requestOpen_) soonest = MsLeft(askedAt_, nowMs);
    if (AwaitsAnswer(nowMs)) soonest = std::min(soonest, MsLeft(switchedAt_, nowMs, kAnswerWaitMs));
    // A lag wait that has run out adds nothing; otherwise this would return 0 and the caller would
    // spin.
    if (surfaceBehind_ && MsLeft(behindSince_, nowMs) > 0) soonest = std::min(soonest, MsLeft(behindSince_, nowMs));
    return soonest;
}

}  // namespace platform
