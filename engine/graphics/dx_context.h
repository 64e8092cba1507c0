// TDXContext: the display surfaces and the drawing device of one display mode. Finds a device good enough
// for the game, logs what the hardware is, copies the changed parts of the back buffer to the front buffer
// for the present thread (in a window), shows the finished picture in the window and keeps the mouse cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/graphics/display_surfaces.h"
#include "platform/video/device.h"
#include "platform/video/profile.h"

class TTexture;

// Creation flags of TDXContext::Create.
constexpr uint32_t kContextDefault = 1;
constexpr uint32_t kContextEmbedded = 2;
constexpr uint32_t kContextAntialias = 4;

class TDXContext {
public:
    TDXContext();
    virtual ~TDXContext();

    bool Create(platform::Window* window, bool fullScreen, int width, int height, int bitsPerPixel, uint32_t flags);
    void Release();

    // Copies the queued dirty rectangles of the back buffer to the front buffer (present thread). The first
    // member is -1 when nothing was copied, 0 when the back buffer holds a frame still being drawn: that frame
    // is copied by the main thread as it ends, so only whole frames reach the front buffer.
    std::pair<int, int> Present(int a, int b, int flag);
    // The main thread is about to draw into the back buffer: a copy under way ends first, and no copy starts
    // until UpdateFrame hands the finished frame over.
    void ClaimBackBuffer();
    // The end of a frame: full screen, the back buffer's picture is the one shown from now on; windowed queues
    // the frame's dirty rectangles for Present, and copies them at once when a present came while the frame was
    // being drawn.
    platform::video::Result UpdateFrame();
    // Shows the picture shown (GetFrontSurface) in the window when it changed since the last call (main thread).
    void ShowFrontBuffer();

    // Desktop facts the display handler reads (RefreshDesktopMode writes them).
    void SetDesktop(int width, int height, int colorCount);
    int DesktopColorCount() const { return desktopColors_; }
    bool HasSixteenColorsOrFewer() const { return desktopColors_ != -1 && desktopColors_ <= 16; }
    // The video memory cannot hold a window of this size beside the desktop.
    bool TooLittleVideoMemoryForWindow(int width, int height) const;

    platform::video::DisplayObject* GetDirectDraw() const { return display_.GetDirectDraw(); }
    const std::shared_ptr<platform::video::Surface>& GetBackSurface() const { return display_.GetBackBuffer(); }
    // The picture the screen shows (CDisplay::GetShownBuffer).
    const std::shared_ptr<platform::video::Surface>& GetFrontSurface() const { return display_.GetShownBuffer(); }
    platform::video::Device* GetDevice() const { return device_.get(); }
    const platform::video::DeviceDescription& GetDeviceDescription() const { return description_; }
    bool IsWindowed() const { return display_.IsWindowed(); }
    platform::Window* GetWindow() const { return window_; }
    bool StretchBlits() const { return stretchBlits_; }

    bool IsDeviceLost() const { return deviceLost_; }
    void SetDeviceLost(bool lost) { deviceLost_ = lost; }
    void SetViewScale(float scale) { viewScale_ = scale; }
    void SetVSync(bool on) { vsync_ = on; }
    // Marks the whole back buffer for the next present (after a rebuild or restore).
    void InvalidateAll();

    // The display mutex: held by presents, cursor operations and display rebuilds.
    std::recursive_timed_mutex& Mutex() { return mutex_; }

    // Cursor as a 32 x 32 picture with a hot spot; false when the picture cannot be read.
    bool SetMouseImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
    void ShowCursor(bool visible);
    // The window's client origin on the screen.
    TPoint GetDisplayOffset();

private:
    bool CreateDevice(uint32_t flags);
    void CoalesceQueue();
    // Copies the queued rectangles back to front (mutex held).
    void CopyQueue();

    std::recursive_timed_mutex mutex_;
    CDisplay display_;
    // The display object released last: its surfaces still in use (the textures) pass to the next one made.
    std::shared_ptr<platform::video::DisplayObject> retired_;
    std::unique_ptr<platform::video::Device> device_;
    std::shared_ptr<platform::video::Surface> depth_;
    platform::video::DeviceDescription description_;
    platform::Window* window_ = nullptr;
    std::vector<platform::video::Rect> presentQueue_;
    bool frontChanged_ = false;
    // The bounds of what changed in the picture shown since the window was last shown it (full screen, the parts
    // drawn; in a window, the copies to the front); unknown on a display made or restored anew.
    platform::video::Rect frontPart_;
    bool frontPartKnown_ = false;
    bool frameUnderWay_ = false;  // the back buffer holds a frame not yet finished
    bool copyAtFrameEnd_ = false;  // a present came while the frame was drawn
    int copiedSincePass_ = 0;      // rectangles copied since the present's last pass
    bool deviceLost_ = false;
    bool stretchBlits_ = true;
    bool vsync_ = false;
    float viewScale_ = 1.0f;
    int desktopWidth_ = 0, desktopHeight_ = 0, desktopColors_ = -1;
    std::shared_ptr<TTexture> cursorTexture_;
    std::vector<uint32_t> frameStaging_;
};

// "DDCAPS: " / "D3DDESC: " dumps: two upper-case hexadecimal digits per byte, no separators.
std::string HexDump(const uint8_t* bytes, size_t count);
