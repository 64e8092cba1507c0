// CDisplay: opens a display adapter for the game window and creates the front and back buffers, full
// screen with an exclusive mode and a flip chain, or windowed; shows the back buffer and makes off-screen
// surfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/maths.h"
#include "platform/video/profile.h"

namespace platform {
class Window;
}

// Mode request flag bits (the high half holds the adapter index to start from).
constexpr uint32_t kDisplayEmbedded = 2;    // the window lives in a host window and keeps its style
constexpr uint32_t kDisplayFrontAlpha = 4;  // ask the front buffer for an alpha channel

class CDisplay {
public:
    virtual ~CDisplay();

    platform::video::Result CreateFullScreenDisplay(platform::Window* window, int width, int height, int bitsPerPixel,
                                                    uint32_t flags, bool quiet = false);
    platform::video::Result CreateWindowedDisplay(platform::Window* window, int width, int height, uint32_t flags);
    platform::video::Result DestroyObjects();
    // The screen rectangle: the whole screen in full screen, else the window's client area on the screen.
    void UpdateBounds();
    platform::video::Rect GetScreenRect() const { return screen_; }
    // The client area's top left corner on the screen, its bounds brought up to date first.
    TPoint GetDisplayOffset();
    platform::video::Result CreateSurface(std::shared_ptr<platform::video::Surface>* out, int width, int height,
                                          const platform::video::PixelFormat* format = nullptr, uint32_t caps = 0);
    void RestoreDisplayMode();

    platform::video::DisplayObject* GetDirectDraw() const { return directDraw_.get(); }
    const std::shared_ptr<platform::video::DisplayObject>& ShareDirectDraw() const { return directDraw_; }
    const std::shared_ptr<platform::video::Surface>& GetFrontBuffer() const { return front_; }
    const std::shared_ptr<platform::video::Surface>& GetBackBuffer() const { return back_; }
    // The surface holding the picture the screen shows. Full screen, the back buffer as each frame ends: it keeps
    // its picture from frame to frame and the window keeps a copy of its own, so nothing is copied to the front.
    // In a window, the front buffer the present thread copies the back buffer to.
    const std::shared_ptr<platform::video::Surface>& GetShownBuffer() const { return windowed_ ? front_ : back_; }
    bool IsWindowed() const { return windowed_; }

private:
    platform::video::Result CreateFlipChain(uint32_t flags);

    std::shared_ptr<platform::video::DisplayObject> directDraw_;
    std::shared_ptr<platform::video::Surface> front_, back_;
    platform::Window* window_ = nullptr;
    platform::video::Rect screen_;
    bool windowed_ = false;
};

// "DX Error: %s (0x%x), File %s, Line %d" for a failed call, with the result's name.
void LogDxErrorLine(platform::video::Result result, const char* source, int line);
// The same line; out of video memory first runs the application's low-video-memory handler
// (installed by the display handler).
void LogDxError(platform::video::Result result, const char* source, int line);
void SetOutOfVideoMemoryHandler(void (*handler)());
