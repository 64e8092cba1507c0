#include "platform/window/window_sdl_wm.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

bool& XErrorSeen() {
    static bool seen = false;  // main thread only, as every SDL window call
    return seen;
}

int NoteXError(Display*, XErrorEvent*) {
    XErrorSeen() = true;
    return 0;
}

// The window a _NET_SUPPORTING_WM_CHECK property on `owner` names, or None.
::Window SupportingWindow(Display* display, ::Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace

bool WindowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // A manager that ended leaves the root's property naming a window that no longer names itself.
    ::Window named = SupportingWindow(display, DefaultRootWindow(display), check);
    if (named == None) return false;
    // Asking a window that is gone is an X error, which by default ends the process.
    XSync(display, False);
    XErrorSeen() = false;
    XErrorHandler previous = XSetErrorHandler(NoteXError);
    bool namesItself = SupportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return namesItself && !XErrorSeen();
}

}  // namespace platform
