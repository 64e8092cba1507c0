#include "tests/support/desktop_window.h"

#include <X11/Xutil.h>

namespace {

// A window that goes away while it is looked at (a window manager's frame made anew) is no error of the look.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Runs the look with X errors ignored; every request in it waits for its reply, so its errors come within.
template <typename Look>
auto Quietly(Look look) {
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    auto seen = look();
    XSetErrorHandler(previous);
    return seen;
}

// The deepest window with the title: a window manager may give its frame the title of the window inside.
::Window FindUnder(Display* display, ::Window from, const std::string& title) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window below = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !below; ++i) below = FindUnder(display, children[i], title);
    if (children) XFree(children);
    if (below) return below;
    char* name = nullptr;
    bool found = XFetchName(display, from, &name) && name && title == name;
    if (name) XFree(name);
    return found ? from : 0;
}

}  // namespace

::Window FindWindowTitled(Display* display, const std::string& title) {
    return Quietly([&] { return FindUnder(display, DefaultRootWindow(display), title); });
}

ScreenArea AreaOnScreen(Display* display, ::Window window) {
    return Quietly([&] {
        XWindowAttributes attributes;
        ScreenArea area;
        ::Window child = 0;
        if (!XGetWindowAttributes(display, window, &attributes)) return area;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &area.x, &area.y, &child);
        area.width = attributes.width;
        area.height = attributes.height;
        return area;
    });
}

unsigned long PixelOnScreen(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}
