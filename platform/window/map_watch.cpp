#include "platform/window/map_watch.h"

#include <poll.h>

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>

namespace platform {
namespace {

// How often the watcher looks whether it is to stop, and how long the window manager is given for each request.
constexpr int kMapWatchPollMs = 50;
constexpr std::chrono::milliseconds kAskAgainAfter{500};

// A server that goes away ends the watch, not the process.
void EndOnlyTheWatch(Display*, void*) {}

}  // namespace

MapWatch::MapWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display_) return;
    window_ = info.info.x11.window;
    XSetIOErrorExitHandler(display_, EndOnlyTheWatch, nullptr);
    // The window's MapNotify comes on this connection too, and ends the watch as it ends SDL's wait.
    XSelectInput(display_, window_, StructureNotifyMask);
    XFlush(display_);
    watcher_ = std::thread([this] { Watch(); });
}

MapWatch::~MapWatch() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (display_) XCloseDisplay(display_);
}

void MapWatch::Watch() {
    auto asked = std::chrono::steady_clock::now();
    for (pollfd ready = {ConnectionNumber(display_), POLLIN, 0}; !done_;) {
        if (poll(&ready, 1, kMapWatchPollMs) == 1 && (ready.revents & (POLLERR | POLLHUP))) return;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify) return;
        }
        if (std::chrono::steady_clock::now() - asked < kAskAgainAfter) continue;
        asked = std::chrono::steady_clock::now();
        if (!AskAgainWhileUnmapped()) return;
    }
}

// The window lives as long as the watch: SDL's wait holds the thread that would end it.
bool MapWatch::AskAgainWhileUnmapped() {
    XWindowAttributes attributes;
    bool unmapped = XGetWindowAttributes(display_, window_, &attributes) && attributes.map_state == IsUnmapped;
    // From another client than the window's own: with a window manager running, a fresh request to it.
    if (unmapped) XMapWindow(display_, window_);
    XFlush(display_);
    return unmapped;
}

}  // namespace platform
