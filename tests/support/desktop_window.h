// The game's window on a virtual desktop as a test or a benchmark sees it through an X connection of its own:
// found by its title, where it stands, and what the screen shows.
#pragma once

#include <X11/Xlib.h>

#include <ostream>
#include <string>
#include <vector>

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ScreenArea& area) {
        return out << area.width << " x " << area.height << " at " << area.x << ", " << area.y;
    }
};

// The window with the title anywhere on the desktop (a window manager puts it in a frame of its own), or 0.
::Window FindWindowTitled(Display* display, const std::string& title);
// Where the window's own area lies on the screen; empty when the window is gone.
ScreenArea AreaOnScreen(Display* display, ::Window window);
// The colour the screen shows at the point, 0xRRGGBB; ~0 when it cannot be read.
unsigned long PixelOnScreen(Display* display, int x, int y);
// The colours of the area as the screen shows them at one moment, row by row; empty when they cannot be read.
std::vector<unsigned long> PixelsOnScreen(Display* display, const ScreenArea& area);
// Where the game's 800 x 600 picture shows in an area of the screen: as large as it fits, centred.
ScreenArea PictureIn(const ScreenArea& area);
