#include "platform/window/window_sdl_wm.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// In place of Xlib's handler, which ends the process at any X error. SDL asks about the window manager's frame of the
// window as it reads a notice of the window's place, and metacity, taking the window in anew at a switch, may have
// destroyed that frame meanwhile: an answer about a window gone is said and the game goes on.
int SayXError(Display* display, XErrorEvent* error) {
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "alembria: an X error passed over: %s (request %d, resource 0x%lx)\n", text,
                 error->request_code, error->resourceid);
    return 0;
}

std::atomic<bool>& ConnectionLost() {
    static std::atomic<bool> lost{false};
    return lost;
}

// Xlib calls it once when the connection breaks; every later call on the connection does nothing.
int NoteConnectionLost(Display*) {
    ConnectionLost() = true;
    return 0;
}

bool& WaitingInSdl() {
    static bool waiting = false;  // main thread only, as every SDL window call
    return waiting;
}

// In place of Xlib's exit: the game ends as on a quit, unless SDL waits for an answer that will never come.
void KeepRunning(Display*, void*) {
    if (!WaitingInSdl()) return;
    std::fputs("alembria: the display server went away while the window waited for it\n", stderr);
    std::_Exit(1);
}

// The values of the window's property of 32-bit values, of the type asked (AnyPropertyType: of any), `most` of them at
// most; false when the window has no such property.
bool ReadProperty(Display* display, ::Window window, Atom property, Atom type, long most,
                  std::vector<unsigned long>& values) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool read = XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format, &count, &after,
                                   &data) == Success &&
                actualType != None && (type == AnyPropertyType || actualType == type) && format == 32;
    if (read) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit values as longs
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return read;
}

// The window a _NET_SUPPORTING_WM_CHECK property on `owner` names, or None.
::Window SupportingWindow(Display* display, ::Window owner, Atom check) {
    std::vector<unsigned long> named;
    return ReadProperty(display, owner, check, XA_WINDOW, 1, named) && named.size() == 1 ? named[0] : None;
}

// The X connection and window under an SDL window, or false on another desktop.
bool X11Window(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// The window is of fixed size and says so in its size hints, and some managers keep it to that size in full screen
// too: the bounds are lifted for full screen (as SDL does) and set to the windowed size for the way back.
void BoundSize(Display* display, ::Window xwindow, bool fullScreen, int windowedWidth, int windowedHeight) {
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    if (!hints) return;
    if (XGetWMNormalHints(display, xwindow, hints, &supplied)) {
        if (fullScreen) {
            hints->flags &= ~(PMinSize | PMaxSize);
        } else {
            hints->flags |= PMinSize | PMaxSize;
            hints->min_width = hints->max_width = windowedWidth;
            hints->min_height = hints->max_height = windowedHeight;
        }
        XSetWMNormalHints(display, xwindow, hints);
    }
    XFree(hints);
}

// The window's _NET_WM_STATE holds the full-screen state.
bool CarriesFullScreenState(Display* display, ::Window xwindow) {
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    std::vector<unsigned long> states;
    return ReadProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 64, states) &&
           std::find(states.begin(), states.end(), fullScreen) != states.end();
}

// A window manager has taken the window in: it gave the window its WM_STATE. Before, the states the window carries are
// only those it asked for.
bool Managed(Display* display, ::Window xwindow) {
    Atom wmState = XInternAtom(display, "WM_STATE", True);
    std::vector<unsigned long> state;
    return wmState != None && ReadProperty(display, xwindow, wmState, AnyPropertyType, 2, state);
}

}  // namespace

bool WindowManagerRunning(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return true;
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

bool ServerWindowSize(SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    ::Window xwindow = None;
    XWindowAttributes attributes;
    if (!X11Window(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool NoticedWindowSize(const SDL_SysWMmsg& notice, SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (notice.subsystem != SDL_SYSWM_X11 || !X11Window(window, display, xwindow)) return false;
    const XEvent& event = notice.msg.x11.event;
    if (event.type != ConfigureNotify || event.xconfigure.window != xwindow) return false;
    width = event.xconfigure.width;
    height = event.xconfigure.height;
    return true;
}

bool NoticedStateChange(const SDL_SysWMmsg& notice, SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (notice.subsystem != SDL_SYSWM_X11 || !X11Window(window, display, xwindow)) return false;
    const XEvent& event = notice.msg.x11.event;
    return event.type == PropertyNotify && event.xproperty.window == xwindow &&
           event.xproperty.atom == XInternAtom(display, "_NET_WM_STATE", False);
}

bool NoticedStamp(const SDL_SysWMmsg& notice, SDL_Window* window, uint32_t& serverMs) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (notice.subsystem != SDL_SYSWM_X11 || !X11Window(window, display, xwindow)) return false;
    const XEvent& event = notice.msg.x11.event;
    if (event.type != PropertyNotify || event.xproperty.window != xwindow) return false;
    serverMs = static_cast<uint32_t>(event.xproperty.time);
    return true;
}

bool AskStamp(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return false;
    // Nothing appended: the property keeps what it holds, and the server tells of the change all the same.
    XChangeProperty(display, xwindow, XInternAtom(display, "ALEMBRIA_STAMP", False), XA_STRING, 8, PropModeAppend,
                    nullptr, 0);
    XFlush(display);
    return true;
}

bool InFullScreenState(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    return X11Window(window, display, xwindow) && Managed(display, xwindow) && CarriesFullScreenState(display, xwindow);
}

bool AskFullScreenBeforeShown(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return false;
    // The states the window carries already (SDL writes them as it makes the window) are kept.
    if (!CarriesFullScreenState(display, xwindow)) {
        Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    }
    BoundSize(display, xwindow, true, 0, 0);
    return true;
}

bool AskFullScreen(SDL_Window* window, bool on, int windowedWidth, int windowedHeight) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return false;
    BoundSize(display, xwindow, on, windowedWidth, windowedHeight);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xwindow;
    request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(display);
    return true;
}

bool PlaceWindow(SDL_Window* window, const SDL_Rect& area) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return false;
    XMoveResizeWindow(display, xwindow, area.x, area.y, static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XFlush(display);
    return true;
}

bool ShowBlackUntilDrawn(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return false;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.bit_gravity = ForgetGravity;  // a new size drops the old picture instead of keeping it in a corner
    XChangeWindowAttributes(display, xwindow, CWBackPixel | CWBitGravity, &attributes);
    XClearWindow(display, xwindow);
    return true;
}

void WatchServerConnection(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!X11Window(window, display, xwindow)) return;
    XSetErrorHandler(SayXError);
    XSetIOErrorHandler(NoteConnectionLost);
    XSetIOErrorExitHandler(display, KeepRunning, nullptr);
}

bool ServerConnectionLost(SDL_Window* window, bool read) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (read && !ConnectionLost() && X11Window(window, display, xwindow)) XEventsQueued(display, QueuedAfterReading);
    return ConnectionLost();
}

int ServerConnection(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    return X11Window(window, display, xwindow) ? ConnectionNumber(display) : -1;
}

bool ServerQuiet(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (ConnectionLost() || !X11Window(window, display, xwindow)) return false;
    // Messages read with an answer (SDL's sync after a frame) wait in the library's queue, no longer on the connection.
    return XEventsQueued(display, QueuedAfterFlush) == 0 && !ConnectionLost();
}

bool WithdrawWindow(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = None;
    if (!ConnectionLost() && X11Window(window, display, xwindow)) {
        // The sync reads the server's notice of the unmapping: SDL's wait finds it queued, whenever the connection
        // breaks after it.
        XWithdrawWindow(display, xwindow, DefaultScreen(display));
        XSync(display, False);
    }
    return !ConnectionLost();
}

void CallWaitingOnServer(const std::function<void()>& call) {
    if (ConnectionLost()) return;
    WaitingInSdl() = true;
    call();
    WaitingInSdl() = false;
}

}  // namespace platform
