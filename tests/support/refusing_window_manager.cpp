#include "tests/support/refusing_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <set>

namespace {

bool& AnotherManagerSeen() {
    static bool seen = false;
    return seen;
}

int NoteAnotherManager(Display*, XErrorEvent*) {
    AnotherManagerSeen() = true;
    return 0;
}

// The check window named on the root and on itself, as a manager that can be asked for full screen.
void Announce(Display* display) {
    ::Window root = DefaultRootWindow(display);
    ::Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    Atom supportingCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, check, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(display, root, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    Atom supported[] = {XInternAtom(display, "_NET_WM_STATE", False),
                        XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
}

}  // namespace

void RunRefusingWindowManager(const char* displayName, bool letsFirstMapsGo) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return;
    XSetErrorHandler(NoteAnotherManager);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (AnotherManagerSeen()) return;
    Announce(display);
    XFlush(display);
    // Map requests are granted; configure requests and full-screen messages are left unanswered.
    std::set<::Window> askedOnce;  // by windows that still live: a new window may come with an old one's id
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == DestroyNotify) askedOnce.erase(event.xdestroywindow.window);
        if (event.type == MapRequest && (!letsFirstMapsGo || !askedOnce.insert(event.xmaprequest.window).second))
            XMapWindow(display, event.xmaprequest.window);
        XFlush(display);
    }
}
