#include "platform/window/box_focus.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

namespace platform {
namespace {

// How often the watcher looks whether it is to stop.
constexpr int kFocusWatchPollMs = 50;

// The box may be gone before the focus reaches it.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window's title as UTF-8 (_NET_WM_NAME), or its plain WM_NAME.
std::string TitleOf(Display* display, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data) ==
            Success &&
        format == 8 && data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    char* name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

}  // namespace

BoxFocus::BoxFocus(std::string title) : title_(std::move(title)) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    // From here on the server tells of each window mapped at the top, the box among them.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    watcher_ = std::thread([this] { Watch(); });
}

BoxFocus::~BoxFocus() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (display_) XCloseDisplay(display_);
}

void BoxFocus::Watch() {
    // The watch waits in poll() until the server has something to tell: it holds nothing the process may need while SDL
    // forks the box's process.
    for (pollfd ready = {ConnectionNumber(display_), POLLIN, 0}; !done_;) {
        if (poll(&ready, 1, kFocusWatchPollMs) != 1) continue;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify || !Titled(event.xmap.window)) continue;
            Focus(event.xmap.window);
            return;
        }
    }
}

bool BoxFocus::Titled(unsigned long window) {
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    bool titled = TitleOf(display_, window) == title_;
    XSetErrorHandler(previous);
    return titled;
}

void BoxFocus::Focus(unsigned long window) {
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    XSetErrorHandler(previous);
}

}  // namespace platform
