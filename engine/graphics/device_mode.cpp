// TPlatform::SetDisplay and its fall-back chain.
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/graphics_state.h"
#include "platform/window/window.h"

namespace {

// Shown before exiting when low-memory video runs hosted, or when a window with a parent lacks
// video memory.
constexpr char kMemoryText[] =
    "You cannot run this application at your current screen resolution or bit depth (out of memory). Change your "
    "display settings and run again. Closing other applications might also help.";

// Holds the display mutex for a build and clears the re-entrancy flag on every exit.
class TBuildGuard {
public:
    // The lock is taken in the constructor. The mutex is recursive, so a nested SetDisplay on the
    // same thread gets through it and then finds inSetDisplay set.
    TBuildGuard(std::recursive_timed_mutex& mutex, bool* inSetDisplay) : lock_(mutex), inSetDisplay_(inSetDisplay) {}
    // Only the call that took ownership clears the flag, so a nested call returning early leaves
    // the outer call's flag set.
    ~TBuildGuard() {
        if (owner_) *inSetDisplay_ = false;
    }
    void Own() {
        owner_ = true;
        *inSetDisplay_ = true;
    }

private:
    std::lock_guard<std::recursive_timed_mutex> lock_;
    bool* inSetDisplay_;
    bool owner_ = false;
};

}  // namespace

// True when the window plus frame and edge sizes, and the caption on the height, does not fit the
// desktop. Example: desktop 1024 wide, frame 8, edge 2: a width of 1024 needs 1034, so it is too
// large.
bool TPlatform::WindowTooLargeForDesktop(int width, int height) {
    const platform::video::HardwareProfile& p = platform::video::ActiveProfile();
    return p.desktopWidth < width + p.frameWidth + p.edgeWidth ||
           p.desktopHeight < height + p.frameHeight + p.edgeHeight + p.captionHeight;
}

void TPlatform::RefreshDesktopMode() {
    const platform::video::HardwareProfile& p = platform::video::ActiveProfile();
    data_->context->SetDesktop(p.desktopWidth, p.desktopHeight, p.desktopColors);
}

void TPlatform::GetDisplaySize(int* width, int* height, bool* fullScreen) {
    if (width) *width = data_->modeRect.Width();
    if (height) *height = data_->modeRect.Height();
    if (fullScreen) *fullScreen = data_->fullScreen;
}

// Reason 1: palettised desktop, 2: window too large, 3: too little video memory.
bool TPlatform::WindowCannotWork(int width, int height, int* reason) {
    // The desktop mode is read again first, so the colour count reflects the current desktop.
    RefreshDesktopMode();
    // The checks run in this order and the first hit wins. reason must not be null and is always
    // written. RunFallbacks uses it as an index into its texts, so it stays within 0..3.
    if (data_->context->DesktopColorCount() != -1) *reason = 1;
    else if (WindowTooLargeForDesktop(width, height)) *reason = 2;
    else if (data_->context->TooLittleVideoMemoryForWindow(width, height)) *reason = 3;
    else *reason = 0;
    return *reason != 0;
}

bool TPlatform::SetFullscreen(bool fullScreen) {
    int width = data_->modeRect.Width(), height = data_->modeRect.Height();
    int reason = 0;
    // A switch to a window is refused without any change under low-memory video or when the window
    // cannot work. true only means that SetDisplay was called, at the current mode size and
    // without force.
    if (!fullScreen && (data_->lowMemoryVideo || WindowCannotWork(width, height, &reason))) return false;
    SetDisplay(width, height, fullScreen, false, false, false);
    return true;
}

void TPlatform::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool embedded) {
    TDisplayHost& host = GetDisplayHost();
    TPlatformData& d = *data_;
    // Cleared at once: every early return below leaves the display not ready. Only an unchanged
    // mode or a completed FinishBuild sets it again.
    bool wasReady = std::exchange(d.displayReady, false);
    // The lock is taken before the re-entrancy check, and the guard's destructor clears
    // inSetDisplay on every return below.
    TBuildGuard guard(d.context->Mutex(), &d.inSetDisplay);
    // A nested call on the same thread waits 50 ms and does nothing. RunFallbacks clears
    // inSetDisplay before it calls SetDisplay, so that its own rebuilds get through.
    if (d.inSetDisplay) {
        host.Sleep(50);
        return;
    }
    guard.Own();
    if (host.IsZylomHost()) {
        fullScreen = false;
        quiet = true;
    }
    if (!host.Exists()) return;
    if (host.IsSuspended()) {
        host.Sleep(100);
        return;
    }
    if (d.lowMemoryVideo) {
        if (host.IsHosted()) {
            host.MessageBox("Error", kMemoryText);
            host.Exit(-1);
            return;
        }
        LogPrintf("SetDisplay Forcing Fullscreen (MEMORY)");
        fullScreen = true;
    }
    // An inactive host is left alone unless the build is forced.
    if (!host.IsActive() && !force) return;
    // Embedding the window in a host window is not available with SDL windows: it stays top level.
    if (embedded && host.HasParentWindow()) LogPrintf("SetDisplay: embedding in the host window is not available; using a top-level window");
    if (d.fatal) {
        host.Exit(-1);
        return;
    }
    // With a parent window, no rebuild is tried within 1000 ms of the last MarkDirectXBroken.
    if (host.HasParentWindow() && host.Now() - d.brokenTime < 1000) return;
    // Scenes are counted again from this build; Restore reads this count.
    d.workingCount = 0;

    RefreshDesktopMode();
    // Any desktop colour count other than -1 means a palettised desktop, which a window cannot
    // use.
    if (!fullScreen && d.context->DesktopColorCount() != -1) {
        if (host.HasParentWindow()) {
            host.MessageBox("Error",
                            "You cannot run this application when your video mode is 8 bits or less. Change your "
                            "display settings and run again.");
            host.Exit(-1);
            return;
        }
        LogPrintf("SetDisplay Forcing Fullscreen (PALLETTED)");
        fullScreen = true;
    }
    // The mode asked for is the one shown: the display stays as it was.
    if (fullScreen == d.fullScreen && width == d.modeRect.Width() && height == d.modeRect.Height() && !force) {
        d.displayReady = wasReady;
        return;
    }
    if (!fullScreen) {
        if (!host.IsHosted()) {
            float scale = host.ViewScale();
            // Scaled through unsigned and truncated. Example at scale 1.5: 800 becomes 1200. The
            // video-memory check below uses the unscaled size.
            auto scaled = [scale](int v) { return static_cast<int>(static_cast<unsigned>(v) * scale); };
            if (WindowTooLargeForDesktop(scaled(width), scaled(height))) {
                if (host.HasParentWindow()) {
                    host.MessageBox("Error",
                                    "You cannot run this application at your current screen resolution. Change your "
                                    "display settings and run again.");
                    host.Exit(-1);
                    return;
                }
                LogPrintf("SetDisplay Forcing Fullscreen (SMALL)");
                fullScreen = true;
            }
        }
        if (!fullScreen && d.context->TooLittleVideoMemoryForWindow(width, height)) {
            if (host.HasParentWindow()) {
                host.MessageBox("Error", kMemoryText);
                host.Exit(-1);
                return;
            }
            LogPrintf("SetDisplay Forcing Fullscreen (MEMORY)");
            fullScreen = true;
        }
    }
    // A switch asked for while the display is shown keeps its textures when the new display draws them alike (on the
    // software display, a switch between full screen and a window): reading every picture again would hold the
    // switch up. A forced build (the restore after a loss, the fall-backs) makes them again.
    std::optional<TTextureBasis> kept;
    // Set only for an unforced switch of a ready, working display. It describes the old device, so
    // FinishBuild can compare it with the new one. Without it the assets are released now, before
    // the old device is dropped.
    if (!force && wasReady && !d.directXBroken && d.directDraw) kept = TextureBasis(d.displayDepth);
    if (!kept) host.ReleaseAssets();

    platform::Window* window = host.Window();
    if (window && !host.HasParentWindow()) window->SetFullScreen(fullScreen);
    d.fullScreen = fullScreen;
    // The viewport, mode, target and clip rects all restart as the full new size at origin 0, 0.
    d.viewport = TRect(0, 0, width, height);
    d.modeRect = d.targetRect = d.clipRect = d.viewport;
    // Every device handle is dropped before the context is released, so none refers to the old
    // device. FinishBuild fills them again from the context.
    d.directDraw = nullptr;
    d.backSurface.reset();
    d.device = nullptr;
    d.screenTarget.reset();
    d.currentTarget.reset();
    d.directXBroken = false;
    SetConfig("dxbroken", "0");
    d.context->Release();

    if (d.reconfigurePending) {
        host.MessageBox("Reconfiguring",
                        "Your video card doesn't have enough memory in the current mode. Changing to another mode. "
                        "This setting will be saved so you won't see this box again. This will take less than a "
                        "minute. Press OK to continue.");
        d.reconfigurePending = false;
    }
    // Low-memory video builds at 16 bits, everything else at 32.
    int depth = d.lowMemoryVideo ? 16 : 32;
    uint32_t flags = kContextDefault | (embedded ? kContextEmbedded : 0) | (d.hintAntialias ? kContextAntialias : 0);
    bool created = d.context->Create(window, fullScreen, width, height, depth, flags);
    // Antialiasing is dropped after one failure, the hint too, so later builds skip it. Removing
    // the flag ends the loop after at most one retry.
    while (!created && (flags & kContextAntialias)) {
        d.antialias = d.hintAntialias = false;
        flags &= ~kContextAntialias;
        created = d.context->Create(window, fullScreen, width, height, depth, flags);
    }
    if (!created) {
        // RunFallbacks may call SetDisplay again with another mode.
        RunFallbacks(width, height, fullScreen, quiet);
        return;
    }
    // Cleared after a success, so a later failure starts the fall-back chain from the beginning.
    d.fallbackRunning = false;
    FinishBuild(kept);
}

// Needs d.directDraw set; both callers have checked it. Two equal bases mean the textures made for
// one device still suit the other. Bits are 16 under low-memory video, at a 16-bit depth or with
// sixteenBitTextures, else 32.
TTextureBasis TPlatform::TextureBasis(int depth) const {
    const TPlatformData& d = *data_;
    TTextureBasis basis;
    basis.adapter = d.directDraw->GetDeviceIdentifier().description;
    basis.device = d.context->GetDeviceDescription().Record();
    basis.bits = d.lowMemoryVideo || depth == 16 || d.sixteenBitTextures ? 16 : 32;
    basis.squareOnly = d.squareTexturesOnly;
    return basis;
}

void TPlatform::FinishBuild(const std::optional<TTextureBasis>& kept) {
    TDisplayHost& host = GetDisplayHost();
    TPlatformData& d = *data_;
    if (platform::Window* window = host.Window(); window && d.fullScreen) window->Raise();
    d.directDraw = d.context->GetDirectDraw();
    d.backSurface = d.context->GetBackSurface();
    d.device = d.context->GetDevice();
    const platform::video::DeviceDescription& caps = d.context->GetDeviceDescription();
    d.separateTextureMemories = caps.deviceCaps & platform::video::devcaps::kSeparateTextureMemories;
    d.noSpecularGouraud = !(caps.triangleShadeCaps & platform::video::devcaps::kSpecularGouraudRgb);
    // Square-only when the caps say so or when the largest texture aspect ratio is under 64.
    d.squareTexturesOnly =
        (caps.textureCaps & platform::video::devcaps::kSquareOnly) || caps.maxTextureAspectRatio < 64;
    d.screenTarget = d.context->GetDevice()->GetRenderTarget();
    d.currentTarget = d.screenTarget;
    d.context->SetViewScale(host.ViewScale());
    ApplyDefaultRenderState();

    // One frame is presented at once, but only while assets are alive and the window manager
    // exists and is not suspended.
    if (host.AssetsAlive() && host.WindowManagerExists() && !host.WindowManagerSuspended()) {
        d.context->UpdateFrame();
        d.context->Present(-1, -1, 0);
    }
    // IsDeviceReady marks the device broken when a handle is missing. Then none of the setup below
    // runs and displayReady stays false.
    if (IsDeviceReady()) {
        SetWorldTransform(TMat4());
        SetViewTransform(TMat4());
        SetPerspective(static_cast<float>(M_PI / 4), 0, 0.1f, 1000.0f);
        SetAmbientColor(TColor(0xFFFFFFFF));
        SetMaterial(TMaterial{TColor(0xFFFFFFFF), TColor(0xFF808080)});
        if (bool& cursorApplied = GetGraphicsState().cursorApplied; !cursorApplied) {
            cursorApplied = true;
            host.ApplyCursor();
        }
        platform::video::DisplayMode mode = d.directDraw->GetDisplayMode();
        // Full screen takes its depth from the display mode, a window from the back buffer's
        // format.
        int depth = d.fullScreen ? mode.bits : d.backSurface->Format().bits;
        // Assets are reloaded when none were kept or when the bases differ. Kept assets are
        // released first only in the second case, since SetDisplay already released them in the
        // first. Example: a 32-bit window switching to a 16-bit full screen compares 32 with 16
        // bits and reloads.
        if (!kept || *kept != TextureBasis(depth)) {
            if (kept) host.ReleaseAssets();
            RestoreAssets();
        }
        host.InvalidateWindows();
        if (d.fullScreen) d.fullScreenSucceeded = true;
        SetConfig("monitorfrequency", TString::Format("%d", mode.refresh));
        // Stored for the next SetDisplay, which builds the basis of the kept textures from it.
        d.displayDepth = depth;
        d.displayReady = true;
    }
}

// Tries the causes in a fixed order: too few colours ends the program, and a parent window or a
// full screen that worked before only marks the device broken. Outside a fall-back, an inactive or
// background application is only marked broken too. Otherwise the mode is switched once.
void TPlatform::RunFallbacks(int width, int height, bool fullScreen, bool quiet) {
    TDisplayHost& host = GetDisplayHost();
    TPlatformData& d = *data_;
    if (d.context->HasSixteenColorsOrFewer()) {
        if (!quiet)
            host.MessageBox("Error",
                            "DirectX requires that you have your screen set to 256 color mode or higher for any "
                            "DirectX application to run. Please go to your control panel and select 256 color mode "
                            "or install new video drivers to run this game. Exiting.");
        d.fatal = true;
        host.Exit(-1);
        return;
    }
    if (host.HasParentWindow()) {
        MarkDirectXBroken();
        return;
    }
    // A full screen that has worked before is not swapped for a window. The device is marked
    // broken and the call waits 150 ms.
    if (fullScreen && d.fullScreenSucceeded) {
        MarkDirectXBroken();
        host.Sleep(150);
        return;
    }
    bool active = host.IsActive(), foreground = host.IsForeground();
    if (!d.fallbackRunning && !(active && foreground)) {
        LogPrintf("SetDisplay marking DirectX Broken: %s, %s", active ? "ACTIVE" : "INACTIVE",
                  foreground ? "FOREGROUND" : "BACKGROUND");
        MarkDirectXBroken();
        return;
    }
    int reason = 0;
    // A window that cannot work goes straight to a forced full screen, with the text picked by
    // reason (1 to 3).
    if (!fullScreen && WindowCannotWork(width, height, &reason)) {
        static const char* const kTexts[] = {
            "", "Cannot run in 256 color mode or lower in a window. Switching to full screen.",
            "Cannot run in a window when your desktop is set to 800x600 or lower resolution. Switching to full screen.",
            "Cannot run in a window: Insufficient video memory. Switching to full screen."};
        if (!quiet) host.MessageBox("Error", kTexts[reason]);
        d.fallbackRunning = true;
        // Cleared so that the nested SetDisplay, under the same recursive mutex, is not taken for
        // a re-entrant call.
        d.inSetDisplay = false;
        SetDisplay(width, height, true, true, false, false);
        return;
    }
    // A second failure during a fall-back ends the program. fatal makes the next SetDisplay exit.
    if (d.fallbackRunning) {
        LogPrintf("ERROR FALLBACK FAILED");
        host.MessageBox("Error",
                        "Failed to initialize window. Please try running the game again. If that doesn't help, try "
                        "changing the screen resolution and color depth. If that fails, then your video card does "
                        "not support this game.");
        host.PostQuit();
        d.fatal = true;
        return;
    }
    d.fallbackRunning = true;
    d.inSetDisplay = false;
    // One switch only: a failed full screen tries a forced window, and a failed window tries an
    // unforced full screen.
    if (fullScreen) {
        SetDisplay(width, height, false, true, false, false);
        if (!quiet)
            host.MessageBox("Error", "Failed to initialize full screen mode. Your video card is not supported. Trying to run in a window.");
    } else {
        if (!quiet) host.MessageBox("Error", "Failed to initialize windowed mode. Trying full screen.");
        SetDisplay(width, height, true, false, false, false);
    }
}
