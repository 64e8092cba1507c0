// When the window may draw a frame: only for the shape it has on the display server. After a switch between full
// screen and a window the window manager answers in its own time. And SDL draws on a surface of the size it read last
// from the server's notices, which lags behind the size the window has there until SDL reads the notice of the change:
// a frame drawn on it would show in a corner of the window's new shape, the rest black. The wait for SDL ends after
// kWaitMs at most; the wait for the manager's answer after kAnswerWaitMs, as a manager that ignores a request never
// answers, and a busy one answers late: the screen stays black meanwhile rather than show the old picture in the old
// shape before the new one.
// A busy window manager now and then lets a request go: until it has taken the switch's request, the request is due to
// be asked again every kWaitMs.
#pragma once

#include <cstdint>

namespace platform {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

class ShapeWait {
public:
    static constexpr uint32_t kWaitMs = 500;
    static constexpr uint32_t kAnswerWaitMs = 2000;

    // The window's size on the server, from a notice or a question (0 x 0 where the server cannot tell). True when it
    // changed: a change is the window manager's answer to a switch under way.
    bool LearnServerSize(Size size);
    Size ServerSize() const { return server_; }
    // A switch asked for, to a shape of this size: the screen's for full screen, the window's own for a window
    // (nowMs on any millisecond clock).
    void Switched(Size asked, uint32_t nowMs);
    // The window manager changed the window's state; `taken` when the state is the one the switch asked for. An answer
    // that leaves the window's size as it was (full screen on a desktop of the window's own size) ends the wait where
    // the window has the shape asked already; elsewhere the manager gives the new size next.
    void StateChanged(bool taken);
    // The window manager has not yet taken the switch's request.
    bool RequestOpen() const { return requestOpen_; }
    // A switch waits for the window manager's answer.
    bool AwaitsAnswer(uint32_t nowMs) const;
    // True each kWaitMs while the request is open: the window manager may have let it go, and it is asked again. The
    // wait for the answer goes on.
    bool TakeDueAsk(uint32_t nowMs);
    // SDL's surface is of another size than the window on the server.
    bool SurfaceBehind(Size surface) const;
    // Whether a frame may be drawn now on SDL's surface of this size: no switch awaits its answer, and the surface has
    // the window's size on the server (or that size is unknown, or SDL has not learnt it for kWaitMs).
    bool MayDraw(Size surface, uint32_t nowMs);
    // Milliseconds until a wait runs out or a request is due again; UINT32_MAX while nothing waits.
    uint32_t MsUntilDue(uint32_t nowMs) const;

private:
    Size server_;
    Size asked_;
    bool switching_ = false;
    bool requestOpen_ = false;
    uint32_t switchedAt_ = 0;
    uint32_t askedAt_ = 0;  // last asked
    bool surfaceBehind_ = false;
    uint32_t behindSince_ = 0;
};

}  // namespace platform
