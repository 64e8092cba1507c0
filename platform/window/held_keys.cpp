#include "platform/window/held_keys.h"

#include <X11/Xlib.h>

namespace platform {

void HeldKeys::Learn(const SDL_SysWMmsg& notice) {
    lastWasHeldPress_ = false;
    if (notice.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = notice.msg.x11.event;
    switch (event.type) {
    // Follows each gain of the focus (and each entry of the pointer) with the keys down at that moment.
    case KeymapNotify:
        for (size_t code = 0; code < held_.size(); ++code)
            held_[code] = (event.xkeymap.key_vector[code / 8] >> (code % 8)) & 1;
        break;
    case KeyPress: lastWasHeldPress_ = held_.test(event.xkey.keycode & 0xFF); break;
    case KeyRelease: held_.reset(event.xkey.keycode & 0xFF); break;
    default: break;
    }
}

}  // namespace platform
