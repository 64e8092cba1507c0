/*
 * Ties the engine's display layer to the running application and to the video platform.
 * TApplicationDisplayHost answers the display code's questions about the window, focus, assets,
 * tasks and window manager by reading the application's data on each call. It falls back to a
 * neutral answer when no application exists. TRenderDisplay implements IDisplay by forwarding to a
 * TPlatform it creates and reading that platform's data. InstallDisplay makes the host current and
 * registers a factory; the factory probes the video profile and then builds the render display.
 */
#include "engine/graphics/render_display.h"

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/files/asset.h"
#include "engine/core/app/display_service.h"
#include "engine/core/app/window_system_service.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/vecdraw_renderer.h"
#include "platform/video/profile.h"

namespace {

// It keeps no state of its own: each answer looks up the application's data again through Data(),
// so the host never points at an application that has gone.
class TApplicationDisplayHost : public TDisplayHost {
public:
    bool Exists() override { return Data() != nullptr; }
    bool IsSuspended() override { return Data() && Data()->pump.lostWhileFullScreen; }
    bool IsActive() override {
        TApplicationData* data = Data();
        if (!data) return false;
        // Once a second activation change has been recorded, the pump's own active flag decides,
        // ahead of the first-state rule and window focus below.
        if (data->pump.secondActivationChanged) return data->pump.appActive;
        // A window just shown counts as active until the desktop reports its state (the focus comes a moment
        // later), so the first display set-up need not wait for it; from then on the window's focus decides.
        if (!data->pump.activeStateSeen) return true;
        // With no window, nothing can hold the focus elsewhere, so the application counts as
        // active.
        return !data->window || data->window->HasFocus();
    }
    bool IsForeground() override { return HasFocus(); }
    bool HasFocus() override { return TApplication::Instance() && TApplication::Instance()->HasFocus(); }
    bool IsHosted() override { return Data() && Data()->hosted; }
    bool IsZylomHost() override { return Data() && Data()->commandLine.Find("-zylom") >= 0; }
    bool HasParentWindow() override { return Data() && Data()->externalParent != 0; }
    // Only the X scale is read; SetViewScale always writes the same value to X and Y.
    float ViewScale() override { return Data() ? Data()->viewportScaleX : 1.0f; }
    void SetViewScale(float scale) override {
        if (Data()) Data()->viewportScaleX = Data()->viewportScaleY = scale;
    }
    platform::Window* Window() override { return Data() ? Data()->window.get() : nullptr; }
    // An asset manager that exists but holds no entries counts as having no live assets.
    bool AssetsAlive() override { return Data() && Data()->assetManager && Data()->assetManager->EntryCount() > 0; }
    void ReleaseAssets() override {
        if (Data() && Data()->assetManager) Data()->assetManager->ReleaseAll();
    }
    void RestoreAssets() override {
        if (Data() && Data()->assetManager) Data()->assetManager->RestoreAll();
    }
    void RunTasks() override {
        if (Data()) Data()->taskList.Run();
    }
    bool WindowManagerExists() override { return Data() && Data()->windowManager; }
    // The window manager counts as suspended only while it holds presents, and only when it
    // exists.
    bool WindowManagerSuspended() override { return WindowManagerExists() && Data()->windowManager->IsPresentHeld(); }
    void InvalidateWindows() override {
        if (WindowManagerExists()) Data()->windowManager->Invalidate();
    }
    void FrameFinished() override {
        if (Data() && Data()->presentThread) Data()->presentThread->FrameFinished();
    }
    void PostQuit() override {
        if (TApplication::Instance()) TApplication::Instance()->PostQuit(0);
    }

private:
    // Static and uncached, so every member sees a null result the moment the application or its
    // data goes away.
    static TApplicationData* Data() { return TApplication::Instance() ? TApplication::Instance()->Data() : nullptr; }
};

class TRenderDisplay : public IDisplay {
public:
    // Pictures its first frame does not show are decoded after it.
    TRenderDisplay() : platform_(TPlatform::Create()) { DeferPictureDecoding(true); }
    // Deferred decoding is switched off first, then the renderer and then the platform are
    // destroyed, in that order.
    ~TRenderDisplay() override {
        DeferPictureDecoding(false);
        TRenderer::Destroy();
        TPlatform::Destroy();
    }

    // Ready alone is not enough: a display the platform has marked as DirectX-broken is unusable.
    bool IsUsable() const override { return Data().displayReady && !Data().directXBroken; }
    bool AreSurfacesLost() const override {
        // With no back surface there is nothing to lose, so the answer is false.
        return Data().backSurface && platform::video::Failed(Data().backSurface->IsLost());
    }
    bool Restore() override {
        platform_->Data()->Restore();
        // Success is judged by whether the device is ready after the restore, not by anything the
        // restore returns.
        return platform_->IsDeviceReady();
    }
    void OnDeactivated() override { platform_->RefreshDesktopMode(); }
    void OnDisplayChange() override { platform_->RefreshDesktopMode(); }
    bool IsFullScreen() const override { return Data().fullScreen; }
    bool SetFullScreen(bool on) override { return platform_->SetFullscreen(on); }
    bool SetDisplayMode(int width, int height, int flags) override {
        platform_->SetDisplay(width, height, flags != 0, false, false, GetDisplayHost().HasParentWindow());
        // Render targets are tested and the vector renderer calibrated only when the mode change
        // left the display ready.
        if (Data().displayReady) {
            platform_->TestRenderTargets();
            CalibrateVectorRendererOnce();
        }
        return Data().displayReady;
    }
    bool IsFrameDone() const override { return platform_->IsFrameDone(); }
    bool OutOfVideoMemory() const override { return Data().lowMemoryVideo; }
    bool IsReady() const override { return Data().displayReady; }
    void SetVSync(bool on) override { platform_->SetVSync(on); }
    void ShowSystemCursor(bool on) override { platform_->GetContext()->ShowCursor(on); }
    void SetMouseImage(const std::shared_ptr<TTexture>& picture, int hotX, int hotY, bool direct) override {
        platform_->GetContext()->SetMouseImage(picture, hotX, hotY);
    }
    std::shared_ptr<TTexture> LoadCursorPicture(const TString& file) override { return TTexture::Get(file); }
    TVec2 ClientToGame(int x, int y) const override {
        float scale = GetDisplayHost().ViewScale();
        // A zero or negative scale falls back to 1, so there is no division by zero. For example,
        // scale 2 maps client point (640, 480) to game point (320, 240).
        if (scale <= 0) scale = 1.0f;
        return TVec2(static_cast<float>(x) / scale, static_cast<float>(y) / scale);
    }
    bool IsPresentEnabled() const override { return platform_->IsPresentEnabled(); }
    // A pass counts as presented unless the first value of the returned pair is -1.
    bool PresentPass() override { return platform_->Present(-1, -1).first != -1; }
    void ShowCopiedFrame() override { platform_->GetContext()->ShowFrontBuffer(); }
    bool DecodeDeferredPicture() override { return ::DecodeDeferredPicture(); }

private:
    const TPlatformData& Data() const { return *platform_->Data(); }

    TPlatform* platform_;
};

std::unique_ptr<IDisplay> MakeRenderDisplay() {
    // The machine's desktop and modes; without video the standard profile stays.
    platform::video::DetectProfile();
    return std::make_unique<TRenderDisplay>();
}

}  // namespace

void InstallDisplay() {
    GraphicsState& state = GetGraphicsState();
    // Graphics state owns the host, so the raw pointer handed to SetDisplayHost below stays valid
    // for as long as that state holds it.
    state.applicationDisplayHost = std::make_unique<TApplicationDisplayHost>();
    SetDisplayHost(state.applicationDisplayHost.get());
    // Only the factory is registered here; the display itself, and with it the platform, is made
    // later, when the factory is called.
    SetDisplayFactory(MakeRenderDisplay);
}
