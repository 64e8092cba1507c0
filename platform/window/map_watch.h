// A window manager still starting may let a window's first map request go (openbox does, once it has announced itself),
// and SDL waits for the window to be mapped with no end. While a MapWatch lives it looks twice a second, on an X
// connection of its own, whether the window is mapped, and while it is not asks for the map again: the manager takes
// a later request, and SDL's wait ends. A window the manager maps at once is never asked twice.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <thread>

struct _XDisplay;

namespace platform {

class MapWatch {
public:
    // Watches the window from now on; nothing on a desktop other than X or where no connection can be opened.
    explicit MapWatch(SDL_Window* window);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

private:
    void Watch();
    // False once the window is mapped: the watch ends.
    bool AskAgainWhileUnmapped();

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

}  // namespace platform
