// The game's cursor picture as an SDL colour cursor, at the scale the game's picture shows at.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace platform {

// A cursor of the ARGB picture (rows top to bottom) scaled with the linear filter, its hot spot moved with it;
// null when SDL cannot make one.
SDL_Cursor* CreateScaledCursor(const uint32_t* argb, int width, int height, int hotX, int hotY, double scale);

}  // namespace platform
