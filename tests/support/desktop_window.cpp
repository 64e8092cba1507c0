#include "tests/support/desktop_window.h"

#include <X11/Xutil.h>

#include <algorithm>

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
    std::vector<unsigned long> pixels = PixelsOnScreen(display, {x, y, 1, 1});
    return pixels.empty() ? ~0ul : pixels.front();
}

std::vector<unsigned long> PixelsOnScreen(Display* display, const ScreenArea& area) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width, area.height, AllPlanes,
                              ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

ScreenArea PictureIn(const ScreenArea& area) {
    constexpr int kPictureWidth = 800, kPictureHeight = 600;
    double scale = std::min(static_cast<double>(area.width) / kPictureWidth,
                            static_cast<double>(area.height) / kPictureHeight);
    ScreenArea picture;
    picture.width = static_cast<int>(kPictureWidth * scale + 0.5);
    picture.height = static_cast<int>(kPictureHeight * scale + 0.5);
    picture.x = area.x + (area.width - picture.width) / 2;
    picture.y = area.y + (area.height - picture.height) / 2;
    return picture;
}
