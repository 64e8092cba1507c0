/*
 * Builds an SDL colour cursor from an ARGB picture at a given scale and moves its hot spot with
 * it. When rounding leaves the size unchanged, the picture goes to SDL as it is. Otherwise the
 * pixels are premultiplied, linearly stretched by SDL into a new buffer, returned to straight
 * alpha, and then made into a cursor.
 */
#include "platform/window/window_sdl_cursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Colour times alpha, so the filter blends no colour out of the transparent pixels.
uint32_t Premultiplied(uint32_t p) {
    // Rounds to nearest: a colour of 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    uint32_t a = p >> 24;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | channel((p >> 16) & 255) << 16 | channel((p >> 8) & 255) << 8 | channel(p & 255);
}

uint32_t Straight(uint32_t p) {
    uint32_t a = p >> 24;
    // A fully transparent pixel has no colour to recover, and dividing by zero alpha is avoided.
    if (a == 0) return 0;
    // Undoes the premultiply with rounding, e.g. 100 at alpha 128 gives (25500 + 64) / 128 = 199;
    // the min keeps filtered channels that exceed their alpha at 255.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | channel((p >> 16) & 255) << 16 | channel((p >> 8) & 255) << 8 | channel(p & 255);
}

SDL_Cursor* CursorOf(uint32_t* pixels, int width, int height, int hotX, int hotY) {
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return nullptr;
    // The hot spot is clamped into the picture, so a rounded-out spot lands on the edge pixel.
    SDL_Cursor* cursor = SDL_CreateColorCursor(picture, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
    SDL_FreeSurface(picture);
    return cursor;
}

}  // namespace

SDL_Cursor* CreateScaledCursor(const uint32_t* argb, int width, int height, int hotX, int hotY, double scale) {
    // A writable copy: the surfaces take non-const pixels and the premultiply works in place.
    std::vector<uint32_t> source(argb, argb + static_cast<size_t>(width) * height);
    // At least one pixel: width 32 at scale 0.01 rounds to 0 and becomes 1; at scale 1.5 it
    // becomes 48.
    int scaledWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    int scaledHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    if (scaledWidth == width && scaledHeight == height) return CursorOf(source.data(), width, height, hotX, hotY);
    std::transform(source.begin(), source.end(), source.begin(), Premultiplied);
    std::vector<uint32_t> scaled(static_cast<size_t>(scaledWidth) * scaledHeight);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(scaled.data(), scaledWidth, scaledHeight, 32,
                                                         scaledWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    // Stretching is tried only when both surfaces were made.
    bool stretched = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (!stretched) return nullptr;
    std::transform(scaled.begin(), scaled.end(), scaled.begin(), Straight);
    // Hot spot 5 at scale 1.5 rounds to 8.
    return CursorOf(scaled.data(), scaledWidth, scaledHeight, static_cast<int>(std::lround(hotX * scale)),
                    static_cast<int>(std::lround(hotY * scale)));
}

}  // namespace platform
