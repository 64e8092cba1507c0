// The frame cycle: begin and end of a frame, the viewport, vertex drawing and the present pass.
#include <chrono>
#include <thread>

#include "engine/core/base/log.h"
#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/renderer.h"

namespace {
// Source tag handed to LogDxError together with __LINE__, so each logged device error names this
// source and its line.
constexpr char kSource[] = ".\\dxdisplayhandler";
}

// Returns true only with a scene open: inScene is set, workingCount is incremented and the
// viewport is applied. Each caller that gets true must end the frame with EndDraw. It returns
// false, with no scene, when the device is missing or broken, a surface is lost, a flip is still
// pending or BeginScene fails. checkContext adds a check for a lost context; BeginRenderTarget
// passes false and skips it.
bool TPlatform::BeginDraw(bool checkContext) {
    TPlatformData& d = *data_;
    TDisplayHost& host = GetDisplayHost();
    if (!d.device || d.directXBroken) return false;
    // A lost back buffer marks the device broken only while the host has focus. Without focus the
    // frame is just skipped.
    if (platform::video::Failed(d.backSurface->IsLost())) {
        if (host.HasFocus()) MarkDirectXBroken();
        return false;
    }
    const auto& front = d.context->GetFrontSurface();
    if (!front || platform::video::Failed(front->IsLost())) return false;
    // A windowed context never asks for flip status: r is taken as kOk and only full screen can be
    // held up by a pending flip.
    platform::video::Result r = d.context->IsWindowed() ? platform::video::kOk : front->GetFlipStatus();
    // A flip still in progress skips this frame rather than waiting. Any other flip error is only
    // logged and drawing goes on.
    if (r == platform::video::kWasStillDrawing) return false;
    if (platform::video::Failed(r)) LogDxError(r, kSource, __LINE__);
    if (checkContext && (d.context->IsDeviceLost() || !d.context->GetDevice())) {
        MarkDirectXBroken();
        return false;
    }
    // As in BeginRenderTarget, claiming the back buffer keeps a present from copying it until this
    // frame has ended.
    d.context->ClaimBackBuffer();
    r = d.device->BeginScene();
    // On a lost surface there is one Restore and one retry. If Restore is already running further
    // up the stack, the device is only marked broken, so Restore is never entered twice.
    if (r == platform::video::kSurfaceLost) {
        LogPrintf("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene");
        if (d.inRestore) {
            MarkDirectXBroken();
            return false;
        }
        // Restore can rebuild the whole display through SetDisplay and replace d.device, so the
        // device is checked again before BeginScene is retried.
        d.Restore();
        if (d.directXBroken || !d.device) {
            d.inScene = false;
            return false;
        }
        r = d.device->BeginScene();
        if (platform::video::Failed(r)) {
            LogDxError(r, kSource, __LINE__);
            MarkDirectXBroken();
            d.inScene = false;
            return false;
        }
    } else if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        d.inScene = false;
        return false;
    }
    // Counts scenes begun since the last build or restore. Restore rebuilds the display instead of
    // restoring surfaces while this is below 3.
    ++d.workingCount;
    d.device->SetRaster(d.rasterFrames || d.renderTarget);
    // The full mode rect is set first, then the stored viewport clipped to the mode rect. The
    // second call gives the viewport the scene draws with. A failure of either call is only
    // logged.
    if (platform::video::Result v = ApplyViewport(d.modeRect); platform::video::Failed(v))
        LogDxError(v, kSource, __LINE__);
    if (platform::video::Result v = ApplyViewport(TRect::Intersect(d.viewport, d.modeRect)); platform::video::Failed(v))
        LogDxError(v, kSource, __LINE__);
    d.inScene = true;
    return true;
}

// Acts only on an open scene, and inScene is cleared before anything else, so a second call does
// nothing. Render-target passes call it with present false, so their scene is never presented.
void TPlatform::EndDraw(bool present) {
    TPlatformData& d = *data_;
    TDisplayHost& host = GetDisplayHost();
    if (!d.inScene) return;
    d.inScene = false;
    if (!d.device) return;
    platform::video::Result r = d.device->EndScene();
    // A failed scene end marks the device broken and returns at once: no present, no restore and
    // no ShowFrontBuffer for this frame.
    if (r == platform::video::kSceneEndFailed) {
        MarkDirectXBroken();
        return;
    }
    if (platform::video::Failed(r)) LogDxError(r, kSource, __LINE__);
    // Frame capture: a mode-0 pass copies the finished frame into the renderer's frame texture.
    if (std::shared_ptr<TTexture> frame = TRenderer::Get()->TakeFrameTexture()) {
        // BeginRenderTarget calls BeginDraw again; inScene is already false here, so that nested
        // scene can open. If the pass cannot start, the texture is handed back to the renderer
        // with SetFrameTexture.
        if (BeginRenderTarget(frame, 0)) {
            EndRenderTarget();
        } else {
            TRenderer::Get()->SetFrameTexture(frame);
        }
    }
    // Presents only when asked, while the window manager runs and after EndScene succeeded. r then
    // holds UpdateFrame's result, so a loss in either call reaches the restore below.
    if (present && !host.WindowManagerSuspended() && platform::video::Succeeded(r)) {
        r = d.context->UpdateFrame();
        // Full screen shows the frame here: only a window's frame waits for the present thread to copy it.
        if (d.context->IsWindowed()) host.FrameFinished();
        DeferPictureDecoding(false);  // the first frame is out: pictures loaded from now on are decoded at once
    }
    // A lost surface and any other failure both lead to Restore; only the log text differs.
    if (r == platform::video::kSurfaceLost) {
        LogPrintf("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene");
        d.Restore();
    } else if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        LogPrintf("TPlatform::EndDraw: Unexpected error (see above) on UpdateFrame or EndScene");
        d.Restore();
    }
    // The window shows what the present thread has copied so far (SDL video belongs to this thread).
    d.context->ShowFrontBuffer();
}

// displayReady is cleared at the start of SetDisplay and set again only by a completed build, or
// kept when the mode did not change.
bool TPlatform::IsPresentEnabled() {
    return data_->displayReady && !data_->directXBroken;
}

std::pair<int, int> TPlatform::Present(int a, int b) {
    return data_->context->Present(a, b, 0);
}

// Full screen asks for flip status, a window for blit status. Any result other than still drawing
// counts as done, an error included. No front surface counts as not done.
bool TPlatform::IsFrameDone() {
    const auto& front = data_->context->GetFrontSurface();
    if (!front) return false;
    platform::video::Result r = data_->fullScreen ? front->GetFlipStatus() : front->GetBltStatus();
    return r != platform::video::kWasStillDrawing;
}

// Polls every millisecond until the flip is no longer drawing and returns that final status.
// Returns kPointer when there is no front surface.
platform::video::Result TPlatform::WaitForFlipDone() {
    const auto& front = data_->context->GetFrontSurface();
    if (!front) return platform::video::kPointer;
    platform::video::Result r;
    while ((r = front->GetFlipStatus()) == platform::video::kWasStillDrawing) GetDisplayHost().Sleep(1);
    return r;
}

// Clamps rect into the mode rect, applies the view scale and hands it to the device.
platform::video::Result TPlatform::ApplyViewport(const TRect& rect) {
    TPlatformData& d = *data_;
    if (!d.device) return platform::video::kPointer;
    // The origin is kept at 0 or more and the far edges at or past it, so width and height are
    // never negative. Example with an 800x600 mode: (-10, 50, 900, 40) becomes left 0, top 50,
    // right 800, bottom 50, a viewport 800 wide and 0 high.
    int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    int right = std::max(rect.right, left), bottom = std::max(rect.bottom, top);
    int w = d.modeRect.Width(), h = d.modeRect.Height();
    // An origin past the mode is pulled back to the last column or row. right is then capped at w,
    // which is still at least left.
    if (left >= w) left = w - 1;
    if (top >= h) top = h - 1;
    if (right > w) right = w;
    if (bottom > h) bottom = h;
    platform::video::Viewport vp{left, top, right - left, bottom - top, 0.0f, 1.0f};
    float scale = GetDisplayHost().ViewScale();
    // Each of x, y, width and height is rounded to the nearest integer on its own, so the scaled
    // far edge can overshoot by one. It is then cut back to scaled(w). Example at scale 1.5, mode
    // width 2, x 1, width 1: x becomes 2 and width 2, the edge 4 lies past scaled(2) = 3, so width
    // becomes 1.
    if (scale != 1.0f) {
        auto scaled = [scale](int v) { return static_cast<int>(v * scale + 0.5f); };
        vp.x = scaled(vp.x), vp.y = scaled(vp.y), vp.width = scaled(vp.width), vp.height = scaled(vp.height);
        if (scale != 0 && w < (vp.x + vp.width) / scale) vp.width = scaled(w) - vp.x;
        if (scale != 0 && h < (vp.y + vp.height) / scale) vp.height = scaled(h) - vp.y;
    }
    return d.device->SetViewport(vp);
}

// The new rect is stored first and applied clipped to clipRect. On failure the stored rect goes
// back to the old one. viewChanged is set either way.
void TPlatform::SetViewport(int left, int top, int right, int bottom) {
    TPlatformData& d = *data_;
    if (!d.device) return;
    TRect old = d.viewport;
    d.viewport = TRect(left, top, right, bottom);
    if (platform::video::Failed(ApplyViewport(TRect::Intersect(d.viewport, d.clipRect)))) {
        LogPrintf("Bad viewport: %d, %d, %d, %d", left, top, right, bottom);
        d.viewport = old;
    }
    d.viewChanged = true;
}

void TPlatform::GetViewport(int* left, int* top, int* right, int* bottom) {
    const TRect& v = data_->viewport;
    if (left) *left = v.left;
    if (top) *top = v.top;
    if (right) *right = v.right;
    if (bottom) *bottom = v.bottom;
}

// Skipped while the device is broken. Running out of video memory leads to OnOutOfVideoMemory, the
// switch to low-memory video. Any other failure is logged and marks the device broken.
void TPlatform::DrawVertices(uint32_t primitiveType, uint32_t vertexFormat, const void* vertices, uint32_t count) {
    TPlatformData& d = *data_;
    if (d.directXBroken || !d.device) return;
    platform::video::Result r = d.device->DrawPrimitive(primitiveType, vertexFormat, vertices, count, 0);
    if (r == platform::video::kOutOfVideoMemory) {
        LogPrintf("DrawVertices out of video memory");
        OnOutOfVideoMemory();
    } else if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        MarkDirectXBroken();
    }
}

void TPlatform::FlipToGDISurface() {
    if (data_->directDraw) data_->directDraw->FlipToGDISurface();
}

void TPlatform::SetVSync(bool on) {
    data_->context->SetVSync(on);
}

TPoint TPlatform::GetDisplayOffset() { return data_->context->GetDisplayOffset(); }
