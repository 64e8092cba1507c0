// TDxTextureData: surface creation, format choice, release and restore.
#include "engine/graphics/texture_data.h"

#include <algorithm>
#include <utility>

#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/display_surfaces.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_display.h"

namespace {

// The number of set bits in a channel mask, which is that channel's width in bits; this needs GCC
// or Clang for the builtin.
int BitCount(uint32_t mask) { return __builtin_popcount(mask); }

// Texture failures tell the texture display about a lack of video memory, not the display's handler.
void LogDxError(platform::video::Result result, int line) {
    if (result == platform::video::kOutOfVideoMemory) GetTextureDisplay().OnOutOfVideoMemory();
    LogDxErrorLine(result, "dxtexturedata", line);
}

// The alpha texture format: among the device's formats at the screen's depth that have alpha,
// the first, replaced by a later one only with more alpha bits and at least 3 blue bits.
platform::video::PixelFormat AlphaFormat(const platform::video::DeviceDescription* device, int screenBits) {
    const platform::video::PixelFormat* chosen = nullptr;
    if (device) {
        for (const platform::video::PixelFormat& format : device->textureFormats) {
            if (format.bits != screenBits || !format.HasAlpha()) continue;
            // Example at 16 bits: an A1R5G5B5 entry met first is chosen, then a later A4R4G4B4
            // entry replaces it, since it has 4 alpha bits against 1 and 4 blue bits.
            if (!chosen || (BitCount(format.alpha) > BitCount(chosen->alpha) && BitCount(format.blue) >= 3))
                chosen = &format;
        }
    }
    if (chosen) return *chosen;
    // Reached with no device, or when no offered format has both the depth and alpha.
    return screenBits == 16 ? platform::video::kA4R4G4B4 : platform::video::kA8R8G8B8;
}

// Textures without alpha take a format without alpha bits, so they sample alpha 255.
platform::video::PixelFormat OpaqueFormat(int screenBits) {
    return screenBits == 16 ? platform::video::kR5G6B5 : platform::video::kX8R8G8B8;
}

uint64_t SurfaceBytes(const platform::video::Surface& surface) {
    // Pitch is in bytes and includes any row padding, so this counts what the surface really
    // takes; for a mip chain only the top level is counted.
    return static_cast<uint64_t>(surface.Height()) * surface.Pitch();
}

}  // namespace

// Examples: 0, 1 and 2 give 2; 3 gives 4; 100 gives 128.
uint32_t TexturePow2(uint32_t size) {
    uint32_t side = 2;
    while (side < size) side <<= 1;
    return side;
}

std::unique_ptr<TTextureData> CreateTextureData() { return std::make_unique<TDxTextureData>(); }

TDxTextureData::~TDxTextureData() { Release(); }

void TDxTextureData::Release() {
    lockBuffer_.reset();
    locked_ = false;
    // The exchange tests and clears the flag in one step; leaving the deferred list here matters
    // because the destructor runs Release, so the list never keeps a destroyed object.
    if (std::exchange(pixelsWaiting_, false)) RemoveDeferredPicture(this);
    if (!surface_) return;
    surface_->AttachZBuffer(nullptr);
    // Subtracts exactly what Create added, then zeroes it so a second Release subtracts nothing.
    GetTextureDisplay().AddTextureMemory(-countedBytes_);
    countedBytes_ = 0;
    surface_.reset();
}

bool TDxTextureData::Create(int w, int h, bool clear) {
    ITextureDisplay& display = GetTextureDisplay();
    if (!(flags & kTextureSimple) && display.RequiresSquareTextures() && w != h) {
        // Example: 100 x 60 gives 128 and 64, so side 128, borderX 14 and borderY 34, and the
        // surface becomes 128 x 128.
        int side = static_cast<int>(std::max(TexturePow2(w), TexturePow2(h)));
        borderX = (side - w) / 2;
        borderY = (side - h) / 2;
        w = h = side;
    }
    // With no display object or device, no surface is made: only the power-of-two size is
    // recorded, and success is reported only for data made as a target.
    if (!display.GetDisplayObject() || !display.GetDeviceDescription()) {
        width = TexturePow2(w);
        height = TexturePow2(h);
        return (flags & kTextureMadeAsTarget) != 0;
    }
    // The old surface goes first so its bytes leave the memory count before the new ones are
    // added.
    Release();
    bool made = (flags & kTextureMipmap) ? CreateMipmapped(w, h) : CreateSurface(w, h);
    if (!made) return false;
    // The size is read back from the surface, since the device may not give exactly what was
    // asked.
    width = static_cast<uint32_t>(surface_->Width());
    height = static_cast<uint32_t>(surface_->Height());
    if (clear) Clear();
    // CreateSurface may have cleared the render-target flag on its fallback, and then no depth
    // buffer is attached.
    if (flags & kTextureRenderTarget) AttachDepthBuffer();
    countedBytes_ = static_cast<int64_t>(SurfaceBytes(*surface_));
    display.AddTextureMemory(countedBytes_);
    return true;
}

bool TDxTextureData::CreateSurface(int w, int h) {
    ITextureDisplay& display = GetTextureDisplay();
    platform::video::DisplayObject& object = *display.GetDisplayObject();
    bool alpha = flags & kTextureAlpha;
    bool alphaTarget = alpha && (flags & kTextureRenderTarget);
    // Alpha render targets use 32 bits when the display asks for it; everything else follows the
    // screen depth.
    int bits = alphaTarget && display.AlphaTargetsAt32Bits() ? 32 : display.GetScreenBits();
    platform::video::PixelFormat format =
        alpha ? AlphaFormat(display.GetDeviceDescription(), bits) : OpaqueFormat(bits);
    platform::video::SurfaceRequest request;
    request.width = w;
    request.height = h;
    request.format = &format;
    request.caps = (flags & kTextureSimple) ? platform::video::caps::kOffscreenPlain : platform::video::caps::kTexture;
    if (flags & kTextureRenderTarget) request.caps |= platform::video::caps::k3DDevice;
    // System memory is used with a software device, or for a plain surface asked to be slow.
    bool systemMemory = !display.GetDeviceDescription()->hardware ||
                        ((flags & kTextureSimple) && (flags & kTextureSlow));
    request.caps |= systemMemory ? platform::video::caps::kSystemMemory : platform::video::caps::kVideoMemory;

    platform::video::Result result = object.CreateSurface(request, &surface_);
    // First fallback: the same request in video memory.
    if (platform::video::Failed(result)) {
        LogDxError(result, __LINE__);
        request.caps = (request.caps & ~platform::video::caps::kSystemMemory) | platform::video::caps::kVideoMemory;
        result = object.CreateSurface(request, &surface_);
    }
    if (platform::video::Failed(result)) {
        LogDxError(result, __LINE__);
        // An alpha render target retries the whole choice as a plain texture; the recursion ends
        // because the flag is now cleared.
        if ((flags & kTextureRenderTarget) && alpha) {
            flags &= ~kTextureRenderTarget;
            return CreateSurface(w, h);
        }
        // Last attempt: bare texture caps, dropping the off-screen and 3D-device caps, and keeping
        // video memory only if it was set.
        request.caps = platform::video::caps::kTexture | (request.caps & platform::video::caps::kVideoMemory);
        result = object.CreateSurface(request, &surface_);
        if (platform::video::Failed(result)) {
            LogDxError(result, __LINE__);
            return false;
        }
    }
    // Only logged; the surface is kept even without alpha bits.
    if (alpha && !surface_->Format().HasAlpha()) LogPrintf("SURFACE request FAILED to get DDPF_ALPHAPIXELS.");
    if (alpha && (flags & kTextureRenderTarget)) display.TryRenderTarget(surface_);
    return true;
}

// A mipmapped texture: the requested format by screen depth and alpha, falling back to the 16-bit
// one when the device does not offer it, and a chain of levels down to 1 x 1.
bool TDxTextureData::CreateMipmapped(int w, int h) {
    ITextureDisplay& display = GetTextureDisplay();
    bool alpha = flags & kTextureAlpha;
    bool sixteen = display.GetScreenBits() == 16;
    platform::video::PixelFormat format = alpha ? (sixteen ? platform::video::kA4R4G4B4 : platform::video::kA8R8G8B8)
                                                : (sixteen ? platform::video::kR5G6B5 : platform::video::kX8R8G8B8);
    const auto& offered = display.GetDeviceDescription()->textureFormats;
    // The 16-bit fallback is taken only from 32 bits; a missing 16-bit format is requested as it
    // is.
    if (std::find(offered.begin(), offered.end(), format) == offered.end() && !sixteen) {
        format = alpha ? platform::video::kA4R4G4B4 : platform::video::kR5G6B5;
        LogPrintf("D3DXCreateTexture::CreateSurface: Created a 16 bit texture when requesting 32 bits. "
                  "Switching to 16 bit mode");
        display.SwitchTo16BitTextures();
    }
    platform::video::SurfaceRequest request;
    request.format = &format;
    request.caps = platform::video::caps::kTexture | platform::video::caps::kMipMap;
    std::shared_ptr<platform::video::Surface> level;
    std::shared_ptr<platform::video::Surface> top;
    // Each level halves both sides, never below 1; for example 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and
    // 1 x 1, then stops.
    for (int lw = w, lh = h;; lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1)) {
        request.width = lw;
        request.height = lh;
        std::shared_ptr<platform::video::Surface> next;
        platform::video::Result result = display.GetDisplayObject()->CreateSurface(request, &next);
        if (platform::video::Failed(result)) {
            LogDxError(result, __LINE__);
            return false;
        }
        // Each new level hangs from the one before; the first becomes the top kept in surface_.
        if (level) level->AttachMipLevel(next);
        else top = next;
        level = next;
        if (lw == 1 && lh == 1) break;
    }
    surface_ = top;
    // These mark the chain so that SetPixels fills the lower levels from the top one.
    mipCount_ = -1;
    madeByUtility_ = true;
    // Borders come from any difference between the size the device gave and the size asked for.
    borderX = (top->Width() - w) / 2;
    borderY = (top->Height() - h) / 2;
    return true;
}

void TDxTextureData::AttachDepthBuffer() {
    ITextureDisplay& display = GetTextureDisplay();
    platform::video::SurfaceRequest request;
    request.caps = platform::video::caps::kZBuffer;
    request.width = surface_->Width();
    request.height = surface_->Height();
    platform::video::Surface* backDepth = display.GetDepthBuffer();
    // The depth format follows the display's depth buffer when it has one; otherwise it is left to
    // the device.
    if (backDepth) request.format = &backDepth->Format();
    std::shared_ptr<platform::video::Surface> depth;
    // A failure is only logged; Create still succeeds without a depth buffer.
    if (platform::video::Failed(display.GetDisplayObject()->CreateSurface(request, &depth))) {
        LogPrintf("FAILED to create z-buffer for render surface!");
        return;
    }
    surface_->AttachZBuffer(std::move(depth));
}

void TDxTextureData::Clear() {
    // A waiting decode is settled first, so it cannot later write the picture over this fill.
    DecodeWaitingPixels();
    if (!surface_) return;
    // A lost surface is restored once and filled again; the second result is not checked.
    if (surface_->ColorFill(nullptr, 0) == platform::video::kSurfaceLost) {
        surface_->Restore();
        surface_->ColorFill(nullptr, 0);
    }
}

bool TDxTextureData::Blit(TTextureData& source, const TRect& sourceRect, int x, int y) {
    // A source of another kind gives null and the blit fails; both pictures are decoded first so
    // the source holds its pixels.
    auto* from = dynamic_cast<TDxTextureData*>(&source);
    DecodeWaitingPixels();
    if (from) from->DecodeWaitingPixels();
    if (!surface_ || !from || !from->surface_) return false;
    platform::video::Rect src{sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom};
    // The destination has the source rectangle's size: source (10,10,42,26) drawn at (5,7) gives
    // (5,7,37,23).
    platform::video::Rect dst{x, y, x + src.Width(), y + src.Height()};
    platform::video::Result result = surface_->Blt(&dst, *from->surface_, &src);
    if (platform::video::Failed(result)) LogDxError(result, __LINE__);
    return !platform::video::Failed(result);
}

void TDxTextureData::Restore() {
    Release();
    // Data with no file is rebuilt blank at its current size.
    if (fileName.IsEmpty()) {
        if (!Create(static_cast<int>(width), static_cast<int>(height), true)) {
            LogPrintf("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", width, height, imageWidth,
                      imageHeight);
            GetTextureDisplay().OnRestoreFailed();
        }
        return;
    }
    RestoreFromFiles();
}

void TDxTextureData::RestoreFromFiles() {
    // The loader rewrites the names; keep them for the messages and the retry test.
    TString image = fileName, mask = maskName;
    // The loader can report success without making a surface, so both must hold.
    if (LoadTextureData(this, image, mask) && surface_) return;
    if (mask.IsEmpty())
        LogPrintf("TDxTextureData::Restore: Failed to restore from file %s.", image.CStr());
    else
        LogPrintf("TDxTextureData::Restore: Failed to restore from file %s and %s.", image.CStr(), mask.CStr());
    // Options after "?" are cut before looking for the file.
    int question = image.FindChar('?');
    TString bare = question < 0 ? image : image.Mid(0, question);
    // The display hears of a failure only when a file is there; a missing one is just logged.
    if (FileExists(bare) || FileExists(bare + ".png") || FileExists(bare + ".jpg")) GetTextureDisplay().OnRestoreFailed();
}
