// Whether a window manager looks after the SDL window's desktop (X11; other desktops always have one).
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// True when a window manager that follows the desktop conventions (one that can grant full screen) runs.
bool WindowManagerRunning(SDL_Window* window);

}  // namespace platform
