// Render-target passes (drawing into the back buffer's corner, then copying into a texture), rectangle
// fills and the switch of the device's render target.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"

namespace {

constexpr char kSource[] = ".\\dxdisplayhandler";

std::shared_ptr<platform::video::Surface> SurfaceOf(TTexture& texture) {
    // Null when the texture's data is not a TDxTextureData.
    auto* data = dynamic_cast<TDxTextureData*>(&texture.GetTextureData());
    return data ? data->GetSurface() : nullptr;
}

// A channel of mask brought to 8 bits: shifted by lowest set bit + bit count - 8.
uint32_t ChannelTo8(uint32_t raw, uint32_t mask) {
    // Example for a 565 format: green 0x07E0 gives 5 + 6 - 8 = 3, so 0..0xFC; red 0xF800 gives 11
    // + 5 - 8 = 8, so 0..0xF8. A 5-bit channel at bit 0 gives -3 and shifts left by 3.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask) + std::popcount(mask) - 8;
    uint32_t v = raw & mask;
    return (shift >= 0 ? v >> shift : v << -shift) & 0xFF;
}

// Sum over the format's masks of (truncate(mask x channel) AND mask). A channel outside 0..1 (255 for
// full, say) counts as the nearest end, NaN as 0, as a drawn fill takes it.
uint32_t FillValue(const platform::video::PixelFormat& f, const float rgba[4]) {
    auto part = [](uint32_t mask, float channel) {
        // Example: red mask 0xF800 at 0.5 gives 63488 x 0.5 = 0x7C00, and ANDed with the mask,
        // 0x7800.
        double unit = channel > 0 ? std::min(static_cast<double>(channel), 1.0) : 0.0;
        return static_cast<uint32_t>(static_cast<double>(mask) * unit) & mask;
    };
    return part(f.alpha, rgba[3]) + part(f.blue, rgba[2]) + part(f.green, rgba[1]) + part(f.red, rgba[0]);
}

}  // namespace

// The pass draws into the top-left corner of the screen target, sized to the texture, at view
// scale 1. EndRenderTarget copies that corner into the texture. Modes 2 and 3 first copy the
// texture into the corner, so the pass draws over its old pixels. Mode 4 clears the corner to 0
// and later takes only blue as alpha. Frame capture uses mode 0.
bool TPlatform::BeginRenderTarget(const std::shared_ptr<TTexture>& target, int mode) {
    TPlatformData& d = *data_;
    TDisplayHost& host = GetDisplayHost();
    if (!d.device || d.directXBroken || !target) return false;
    // A texture without a surface counts as a broken device.
    if (!SurfaceOf(*target)) {
        MarkDirectXBroken();
        return false;
    }
    d.renderTargetMode = mode;
    d.renderTarget = target;
    // EndRenderTarget cuts the screen's dirty records back to this count, so the pass never
    // reaches the window.
    d.dirtyBeforePass = d.screenTarget ? d.screenTarget->DirtyCount() : 0;
    WaitForFlipDone();
    d.savedViewScale = host.ViewScale();
    host.SetViewScale(1.0f);
    // The pushed viewport is undone by PopViewport in EndRenderTarget, or below when the scene
    // cannot begin.
    PushViewport(0, 0, target->GetWidth(), target->GetHeight());
    d.targetRect = d.viewport;
    host.InvalidateWindows();
    // The pass draws into the back buffer's corner: no present copies it until the next frame has ended.
    d.context->ClaimBackBuffer();
    // The region is capped to the mode and then to the texture's bounds.
    if (mode == 2 || mode == 3) {
        platform::video::Rect region{0, 0, std::min(d.targetRect.right, d.modeRect.right),
                                     std::min(d.targetRect.bottom, d.modeRect.bottom)};
        std::shared_ptr<platform::video::Surface> source = SurfaceOf(*target);
        region = platform::video::Intersect(region, source->Bounds());
        if (!region.Empty())
            if (platform::video::Result r = d.screenTarget->Blt(&region, *source, &region); platform::video::Failed(r))
                LogDxError(r, kSource, __LINE__);
    }
    if (mode == 4) {
        const float none[4] = {0, 0, 0, 0};
        // renderTarget and mode 4 are already set, so a FillRect drawn as a quad keeps this fill's
        // alpha of 0.
        FillRect(0, 0, target->GetWidth(), target->GetHeight(), none, nullptr);
    }
    WaitForFlipDone();
    // Any failure undoes the pass state set above: target, mode, viewport and view scale.
    if (!BeginDraw(false)) {
        d.renderTarget.reset();
        d.renderTargetMode = 0;
        PopViewport();
        host.SetViewScale(d.savedViewScale);
        return false;
    }
    return true;
}

void TPlatform::EndRenderTarget() {
    TPlatformData& d = *data_;
    // The view scale is restored even when no pass is running.
    GetDisplayHost().SetViewScale(d.savedViewScale);
    if (!d.renderTarget) return;
    // Whatever happens below, the pass ends here: the target is emptied and the viewport popped once.
    std::shared_ptr<TTexture> target = std::exchange(d.renderTarget, nullptr);
    int mode = std::exchange(d.renderTargetMode, 0);
    EndDraw(false);
    PopViewport();
    // Taken before targetRect is reset. Example: a 1024x1024 texture in an 800x600 mode gives the
    // region 0, 0, 800, 600.
    TRect region(0, 0, std::min(d.targetRect.right, d.modeRect.right), std::min(d.targetRect.bottom, d.modeRect.bottom));
    d.targetRect = d.modeRect;
    // A display rebuilt during the pass has nothing to copy from.
    if (!d.screenTarget) return;
    // The pass's pixels belong to the texture: they never reach the window.
    d.screenTarget->TruncateDirty(d.dirtyBeforePass);
    // Modes 0 to 3 copy colour: a direct blit when the formats match and the area is not empty,
    // else the lock-and-convert copy.
    if (mode >= 0 && mode <= 3) {
        std::shared_ptr<platform::video::Surface> surface = SurfaceOf(*target);
        if (!surface) {
            MarkDirectXBroken();
            return;
        }
        platform::video::Rect r{0, 0, std::min(region.right, surface->Width()),
                                std::min(region.bottom, surface->Height())};
        bool copied = false;
        if (!platform::video::Rect(r).Empty() && surface->Format() == d.screenTarget->Format())
            copied = platform::video::Succeeded(surface->Blt(&r, *d.screenTarget, &r));
        if (!copied) CopyRegionToTexture(region, *target);
        // The blit brings the screen's alpha along, so every mode but 1 forces it to 255. Mode 1
        // keeps what the copy brought.
        if (mode != 1 && target->HasAlpha()) {
            uint32_t* pixels = nullptr;
            int pitch = 0;
            if (target->Lock(&pixels, &pitch)) {
                const auto& data = target->GetTextureData();
                for (uint32_t y = 0; y < data.height; ++y)
                    for (uint32_t x = 0; x < data.width; ++x) pixels[y * pitch + x] |= 0xFF000000;
                target->Unlock();
            }
        }
    } else if (mode == 4) {
        CopyBlueToAlpha(region, *target);
    }
}

// The lock-and-convert copy of the region's pixels into the texture (alpha 255).
void TPlatform::CopyRegionToTexture(const TRect& region, TTexture& texture) {
    // Needs screenTarget set; EndRenderTarget checks it before calling.
    platform::video::Surface& screen = *data_->screenTarget;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture.Lock(&pixels, &pitch)) return;
    const platform::video::PixelFormat& f = screen.Format();
    const auto& data = texture.GetTextureData();
    // Only the overlap of region and texture is copied, both read from origin 0, 0.
    int w = std::min<int>(region.Width(), static_cast<int>(data.width));
    int h = std::min<int>(region.Height(), static_cast<int>(data.height));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t raw = screen.RawPixel(x, y);
            // Example in 565: the pixel 0xFFFF becomes 0xFFF8FCF8.
            pixels[y * pitch + x] = 0xFF000000 | ChannelTo8(raw, f.red) << 16 | ChannelTo8(raw, f.green) << 8 |
                                    ChannelTo8(raw, f.blue);
        }
    texture.Unlock();
}

// The coverage mask: each texture pixel's alpha from the region's blue channel; pixels outside the region
// (a texture larger than the screen) get alpha 0.
void TPlatform::CopyBlueToAlpha(const TRect& region, TTexture& texture) {
    // A texture without alpha is left unchanged.
    if (!texture.HasAlpha()) return;
    platform::video::Surface& screen = *data_->screenTarget;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture.Lock(&pixels, &pitch)) return;
    const auto& data = texture.GetTextureData();
    for (int y = 0; y < static_cast<int>(data.height); ++y)
        for (int x = 0; x < static_cast<int>(data.width); ++x) {
            // Pixels past the region or the screen get alpha 0, so that part of the mask is
            // transparent.
            bool inside = x < region.right && y < region.bottom && x < screen.Width() && y < screen.Height();
            uint32_t alpha = inside ? ChannelTo8(screen.RawPixel(x, y), screen.Format().blue) : 0;
            uint32_t& p = pixels[y * pitch + x];
            p = (p & 0x00FFFFFF) | alpha << 24;
        }
    texture.Unlock();
}

// Two paths. Without a texture and while the renderer draws, the fill is an untextured quad in 2D,
// and the renderer's 2D, 3D and texture state are restored afterwards. Otherwise the back buffer
// or texture surface is colour-filled directly.
void TPlatform::FillRect(int left, int top, int right, int bottom, const float rgba[4],
                         const std::shared_ptr<TTexture>& texture) {
    TPlatformData& d = *data_;
    TRenderer* renderer = TRenderer::Get();
    if (!texture && renderer->IsDrawing()) {
        bool had2d = renderer->IsIn2d(), had3d = renderer->IsIn3d();
        if (had3d) renderer->End3d();
        if (!had2d) renderer->Begin2d();
        // The colour's own alpha is used only during a mode-4 pass, where it becomes coverage;
        // every other quad fill is opaque.
        float alpha = d.renderTargetMode == 4 && d.renderTarget ? rgba[3] : 1.0f;
        TColor color(rgba[0], rgba[1], rgba[2], alpha);
        // Corners are relative to the viewport's origin.
        float x0 = static_cast<float>(left - d.viewport.left), y0 = static_cast<float>(top - d.viewport.top);
        float x1 = static_cast<float>(right - d.viewport.left), y1 = static_cast<float>(bottom - d.viewport.top);
        TVertex quad[4];
        // The corners go round in order for a triangle fan, with texture coordinates 0 to 1.
        const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            quad[i].position = TVec3(corners[i][0], corners[i][1], 0.1f);
            quad[i].rhw = 0.5f;
            quad[i].diffuse = color;
            quad[i].uv = TVec2(corners[i][2], corners[i][3]);
        }
        std::shared_ptr<TTexture> saved = renderer->GetTexture();
        renderer->SetTexture(nullptr);
        SetBlendMode(BlendAlpha);
        renderer->DrawVertices(PrimitiveTriangleFan, TVertexSet{2, quad, 4});
        renderer->SetTexture(saved);
        if (!had2d) renderer->End2d();
        if (had3d) renderer->Begin3d();
        return;
    }
    std::shared_ptr<platform::video::Surface> surface = texture ? SurfaceOf(*texture) : d.context->GetBackSurface();
    if (!surface) return;
    // A fill inside a frame is that frame's: BeginDraw has claimed the back buffer for it.
    if (!texture && !d.inScene) d.context->ClaimBackBuffer();
    // A texture fill is clipped to the texture's own size, a screen fill to the renderer's clip
    // rect within the mode.
    TRect bounds = texture ? TRect(0, 0, texture->GetWidth(), texture->GetHeight())
                           : TRect::Intersect(renderer->GetClipRect(), d.modeRect);
    TRect r = TRect::Intersect(TRect(left, top, right, bottom), bounds);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    float scale = GetDisplayHost().ViewScale();
    // Screen fills are scaled, truncated, into back-buffer pixels; texture fills never are.
    // Example at scale 1.5: 10..21 becomes 15..31.
    if (!texture && scale != 1.0f)
        r = TRect(static_cast<int>(r.left * scale), static_cast<int>(r.top * scale), static_cast<int>(r.right * scale),
                  static_cast<int>(r.bottom * scale));
    platform::video::Rect dest =
        platform::video::Intersect(platform::video::Rect{r.left, r.top, r.right, r.bottom}, surface->Bounds());
    if (dest.Empty()) return;
    if (platform::video::Result result = surface->ColorFill(&dest, FillValue(surface->Format(), rgba));
        platform::video::Failed(result))
        LogDxError(result, kSource, __LINE__);
}

// Always returns true. The same target, no device or a null next does nothing. modeRect is rebuilt
// in unscaled units from next's size: a 1200-pixel surface at scale 1.5 gives 800.
bool TPlatformData::SwitchRenderTarget(const std::shared_ptr<platform::video::Surface>& current,
                                       const std::shared_ptr<platform::video::Surface>& next) {
    if (current == next || !device || !next) return true;
    TPlatform* platform = TPlatform::Instance();
    device->SetRenderTarget(next);
    currentTarget = next;
    TRect oldMode = modeRect;
    float scale = GetDisplayHost().ViewScale();
    auto unscaled = [scale](int v) { return static_cast<int>(std::floor(v / scale + 0.5f)); };
    modeRect = TRect(0, 0, unscaled(next->Width()), unscaled(next->Height()));
    viewport = modeRect;
    platform::video::Result r = platform->ApplyViewport(viewport);
    if (platform::video::Succeeded(r)) return true;
    // On failure modeRect and viewport go back to the old mode and are applied again; the device
    // and currentTarget keep next.
    modeRect = oldMode;
    LogDxError(r, kSource, __LINE__);
    LogPrintf("Bad viewport in switching render target!");
    viewport = oldMode;
    r = platform->ApplyViewport(viewport);
    if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        // A 16-bit target that is not available sets alphaTargetsAt32Bits and marks the device
        // broken. Other depths are logged once, guarded by reportedTargetDepth.
        if (r == platform::video::kCurrentlyNotAvailable && next->Format().bits == 16) {
            LogPrintf("Failed to SetRenderTarget with bit depth 16");
            alphaTargetsAt32Bits = true;
            platform->MarkDirectXBroken();
        } else if (!reportedTargetDepth) {
            reportedTargetDepth = true;
            LogPrintf("Failed to SetRenderTarget with alpha bit depth %d", next->Format().bits);
        }
    }
    return true;
}
