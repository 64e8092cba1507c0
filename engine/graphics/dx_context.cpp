/*
 * Wraps a CDisplay with a hardware 3D device and moves finished frames from the back buffer to the
 * window. Create builds the display, picks a device and depth buffer, and hands the previous
 * display object's surfaces to the new one when the adapter is unchanged; Release keeps that
 * previous object in retired_ for this. A frame runs ClaimBackBuffer, then drawing, then
 * UpdateFrame. Full screen, UpdateFrame records the changed part directly; windowed, it queues
 * dirty rectangles that Present copies to the front buffer, or that the frame's end copies when
 * Present came mid-frame. ShowFrontBuffer then hands the changed picture to the window, and mutex_
 * serialises these calls.
 */
#include "engine/graphics/dx_context.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/graphics/texture.h"
#include "platform/window/window.h"

namespace {

constexpr char kSource[] = "directx";

// Any depth other than 8, 16 or 24 maps to the 32-bit flag.
uint32_t DepthBit(int bits) {
    switch (bits) {
        case 8:
            return platform::video::devcaps::kDepth8;
        case 16:
            return platform::video::devcaps::kDepth16;
        case 24:
            return platform::video::devcaps::kDepth24;
        default:
            return platform::video::devcaps::kDepth32;
    }
}

// The device enumeration: hardware devices that render at the display's depth with Gouraud colour; a
// device with hardware transform and lighting ends the search.
const platform::video::DeviceDescription* ChooseDevice(const std::vector<platform::video::DeviceDescription>& devices,
                                                       int bits) {
    // Later matches replace earlier ones, so the last hardware match wins unless one with
    // transform and lighting stops the scan. Example: devices A (hardware), B (hardware with T&L),
    // C (hardware) give B; without B they give C. The result is null when none qualifies.
    const platform::video::DeviceDescription* chosen = nullptr;
    for (const platform::video::DeviceDescription& d : devices) {
        if (!(d.renderDepths & DepthBit(bits)) || !(d.triangleShadeCaps & platform::video::devcaps::kColorGouraudRgb))
            continue;
        if (!(d.deviceCaps & platform::video::devcaps::kHwRasterization)) continue;
        chosen = &d;
        if (d.deviceCaps & platform::video::devcaps::kHwTransformAndLight) break;
    }
    return chosen;
}

// A match makes Create set the brokenindexedverts config value.
bool IsBrokenIndexedVertexChip(const std::string& description) {
    return description.find("Intel") != std::string::npos &&
           (description.find("82810E") != std::string::npos || description.find("82845") != std::string::npos ||
            description.find(" 965 ") != std::string::npos);
}

void LogIdentifier(const platform::video::AdapterIdentifier& id) {
    LogPrintf(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor ID: %x (%d)\n"
        "  Device ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  GUID:      %x:%x:%x:%x\n",
        id.driver.c_str(), id.description.c_str(), id.versionHigh, id.versionLow, id.vendorId, id.vendorId,
        id.deviceId, id.deviceId, id.subSysId, id.subSysId, id.revision, id.revision, id.guid[0], id.guid[1],
        id.guid[2], id.guid[3]);
}

bool SameAdapter(const platform::video::AdapterIdentifier& a, const platform::video::AdapterIdentifier& b) {
    return a.description == b.description && std::equal(std::begin(a.guid), std::end(a.guid), std::begin(b.guid));
}

// Moves each edge of dest outside clip onto it; false when they do not overlap.
bool ClipRect(platform::video::Rect* dest, const platform::video::Rect& clip) {
    *dest = platform::video::Intersect(*dest, clip);
    return !dest->Empty();
}

}  // namespace

// Two upper-case hex digits per byte, high nibble first: {0x1F, 0xA0} gives "1FA0", and a count of
// 0 gives an empty string.
std::string HexDump(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

TDXContext::TDXContext() = default;

TDXContext::~TDXContext() {
    Release();
}

bool TDXContext::Create(platform::Window* window, bool fullScreen, int width, int height, int bitsPerPixel,
                        uint32_t flags) {
    std::lock_guard lock(mutex_);
    // Releasing first also keeps the old display object in retired_ for the adoption below.
    Release();
    window_ = window;
    // Only the embedded bit carries over into the display flags; their high half stays 0, so full
    // screen starts at adapter 0.
    uint32_t displayFlags = (flags & kContextEmbedded) ? kDisplayEmbedded : 0;
    platform::video::Result r =
        fullScreen ? display_.CreateFullScreenDisplay(window, width, height, bitsPerPixel, displayFlags)
                   : display_.CreateWindowedDisplay(window, width, height, displayFlags);
    if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        Release();
        return false;
    }
    if (!CreateDevice(flags)) {
        Release();
        return false;
    }
    platform::video::DisplayObject* dd = display_.GetDirectDraw();
    // Surfaces move from the previous display object only when description and GUID match; the
    // retired object is dropped either way.
    if (retired_ && SameAdapter(retired_->GetDeviceIdentifier(), dd->GetDeviceIdentifier())) dd->AdoptSurfaces(*retired_);
    retired_.reset();
    std::vector<uint8_t> caps = dd->CapsRecord();
    // Bytes 4 and 5 of the caps record are read as a little-endian 16-bit field and tested for the
    // stretch-blit bit.
    stretchBlits_ = (caps[4] | caps[5] << 8) & platform::video::kCapsBltStretch;
    LogIdentifier(dd->GetDeviceIdentifier());
    if (IsBrokenIndexedVertexChip(dd->GetDeviceIdentifier().description)) SetConfig("brokenindexedverts", "1");
    std::vector<uint8_t> desc = description_.Record();
    LogPrintf("DDCAPS: %s\n", HexDump(caps.data(), caps.size()).c_str());
    LogPrintf("D3DDESC: %s\n", HexDump(desc.data(), desc.size()).c_str());
    // A new device starts not lost, and every surface is marked dirty so the first frame is copied
    // and compared whole.
    deviceLost_ = false;
    InvalidateAll();
    return true;
}

bool TDXContext::CreateDevice(uint32_t flags) {
    platform::video::DisplayObject* dd = display_.GetDirectDraw();
    int bits = dd->GetDisplayMode().bits;
    // Full screen, the mode's depth decides; windowed, the back buffer's format does.
    if (display_.IsWindowed()) bits = display_.GetBackBuffer()->Format().bits;
    const platform::video::DeviceDescription* device = ChooseDevice(dd->GetAdapter().devices, bits);
    if (!device) {
        LogPrintf("TDXContext::Create failed! Could not find a hardware renderer.");
        return false;
    }
    description_ = *device;
    // The first listed depth of 16 bits or more; a device that lists none gets no depth buffer and
    // is still created.
    auto depthBits = std::find_if(device->zBufferDepths.begin(), device->zBufferDepths.end(),
                                  [](int b) { return b >= 16; });
    const std::shared_ptr<platform::video::Surface>& back = display_.GetBackBuffer();
    if (depthBits != device->zBufferDepths.end()) {
        platform::video::PixelFormat depthFormat{*depthBits, 0, 0, 0, 0};
        platform::video::Result r =
            display_.CreateSurface(&depth_, back->Width(), back->Height(), &depthFormat,
                                   platform::video::caps::kZBuffer | platform::video::caps::kVideoMemory);
        if (platform::video::Failed(r)) {
            LogDxError(r, kSource, __LINE__);
            return false;
        }
        // The depth buffer matches the back buffer's size and is attached before the device is
        // made on it.
        back->AttachZBuffer(depth_);
    }
    platform::video::Result r = dd->CreateDevice(*device, back, (flags & kContextAntialias) != 0, &device_);
    if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        return false;
    }
    // Checked only after the device exists; a false return makes Create release everything, device
    // included.
    if (device->maxTextureWidth < 1024 || device->maxTextureHeight < 1024) {
        LogPrintf("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        return false;
    }
    return true;
}

void TDXContext::Release() {
    std::lock_guard lock(mutex_);
    // The display object is kept only while nothing is retired, so across repeated Releases the
    // oldest one survives until Create uses it.
    if (!retired_) retired_ = display_.ShareDirectDraw();
    device_.reset();
    // The depth buffer is detached before it is dropped; the queue is cleared because its
    // rectangles belong to buffers that no longer exist.
    if (const auto& back = display_.GetBackBuffer()) back->AttachZBuffer(nullptr);
    depth_.reset();
    display_.DestroyObjects();
    presentQueue_.clear();
}

void TDXContext::SetDesktop(int width, int height, int colorCount) {
    desktopWidth_ = width;
    desktopHeight_ = height;
    desktopColors_ = colorCount;
}

bool TDXContext::TooLittleVideoMemoryForWindow(int width, int height) const {
    const platform::video::HardwareProfile& profile = platform::video::ActiveProfile();
    // With no adapter listed the answer is yes. Example: a 1920x1080 desktop needs 8,294,400 and
    // an 800x600 window 3,840,000, so an adapter with less than 12,134,400 is too small.
    if (profile.adapters.empty()) return true;
    // The desktop's own screen plus a back buffer and a depth buffer of the window.
    uint64_t needed = static_cast<uint64_t>(profile.desktopWidth) * profile.desktopHeight * 4 +
                      static_cast<uint64_t>(width) * height * 8;
    return profile.adapters[0].videoMemory < needed;
}

void TDXContext::InvalidateAll() {
    std::lock_guard lock(mutex_);
    // Marks the whole back buffer dirty.
    if (const auto& back = display_.GetBackBuffer()) back->AddDirty(back->Bounds());
    frontPartKnown_ = false;  // surfaces made or restored anew: the window compares the next frame whole
}

platform::video::Result TDXContext::UpdateFrame() {
    std::lock_guard lock(mutex_);
    const auto& back = display_.GetBackBuffer();
    if (!back) return platform::video::kPointer;
    // Taking the dirty list empties it, so each rectangle is handed on only once.
    std::vector<platform::video::Rect> dirty = back->TakeDirty();
    frameUnderWay_ = false;
    if (!display_.IsWindowed()) {
        // The back buffer keeps the picture it hands over: a frame that touched no pixel has nothing new to show.
        if (dirty.empty()) return back->IsLost();
        for (const platform::video::Rect& part : dirty)
            frontPart_ = platform::video::Union(frontPart_, platform::video::Intersect(part, back->Bounds()));
        platform::video::Result r = back->IsLost();
        if (platform::video::Succeeded(r)) frontChanged_ = true;
        return r;
    }
    // Windowed, rectangles wait for Present; if Present came while the frame was under way, the
    // copy it put off runs now.
    presentQueue_.insert(presentQueue_.end(), dirty.begin(), dirty.end());
    CoalesceQueue();
    if (std::exchange(copyAtFrameEnd_, false)) CopyQueue();
    return back->IsLost();
}

void TDXContext::ClaimBackBuffer() {
    std::lock_guard lock(mutex_);
    // Until UpdateFrame, Present puts off its copy and full-screen ShowFrontBuffer shows nothing.
    frameUnderWay_ = true;
}

// Rectangles that together cover more than their bounding box are copied as that box: overlapping copies
// would cost more than the few pixels the box adds.
void TDXContext::CoalesceQueue() {
    platform::video::Rect box;
    int64_t area = 0;
    for (const platform::video::Rect& r : presentQueue_) {
        box = platform::video::Union(box, r);
        area += static_cast<int64_t>(r.Width()) * r.Height();
    }
    // Example: (0,0,100,100) and (50,0,150,100) cover 20000 against a 15000 box, so the box
    // replaces them; (0,0,10,10) and (90,90,100,100) cover 200 against 10000 and stay apart. A
    // single rectangle is never replaced.
    if (presentQueue_.size() > 1 && area >= static_cast<int64_t>(box.Width()) * box.Height()) presentQueue_ = {box};
}

std::pair<int, int> TDXContext::Present(int a, int b, int flag) {
    std::lock_guard lock(mutex_);
    // Full screen shows the back buffer as each frame ends (UpdateFrame): there is nothing to copy here.
    if (!display_.IsWindowed() || deviceLost_) return {-1, 0};
    if (frameUnderWay_) {
        copyAtFrameEnd_ = true;
        return {0, 0};
    }
    CopyQueue();
    // What reached the front buffer since the last pass: copied now, or at a frame's end on this pass's behalf.
    int copied = std::exchange(copiedSincePass_, 0);
    return {copied == 0 ? -1 : copied, 0};
}

void TDXContext::CopyQueue() {
    const auto& back = display_.GetBackBuffer();
    const auto& front = display_.GetFrontBuffer();
    if (deviceLost_ || !back || !front || presentQueue_.empty()) return;
    // The queue is taken out whole; rectangles left when a surface is lost are not queued again.
    std::vector<platform::video::Rect> queue = std::exchange(presentQueue_, {});
    for (platform::video::Rect source : queue) {
        if (!ClipRect(&source, back->Bounds())) continue;
        // Destination in the window: the source scaled by the view scale (buffer to window adds 0.5).
        platform::video::Rect dest{
            static_cast<int>(source.left * viewScale_ + 0.5f), static_cast<int>(source.top * viewScale_ + 0.5f),
            static_cast<int>(source.right * viewScale_ + 0.5f), static_cast<int>(source.bottom * viewScale_ + 0.5f)};
        // Example: a view scale of 1.5 maps source (10,10,20,20) to (15,15,30,30), since 10 * 1.5
        // + 0.5 = 15.5 truncates to 15; the result is then clipped to the front buffer.
        if (!ClipRect(&dest, front->Bounds())) continue;
        platform::video::Result r = front->Blt(&dest, *back, &source);
        if (r == platform::video::kSurfaceLost) {
            // A lost surface stops this and later copies and makes Present return -1 until Create
            // runs again.
            deviceLost_ = true;
            break;
        }
        if (platform::video::Failed(r)) {
            LogDxError(r, kSource, __LINE__);
            continue;
        }
        ++copiedSincePass_;
        // The window rectangle, not the source, widens the part ShowFrontBuffer reports.
        frontPart_ = platform::video::Union(frontPart_, dest);
        frontChanged_ = true;
    }
    // The front buffer's own dirty record is discarded; frontPart_ tracks what changed instead.
    front->TakeDirty();
}

void TDXContext::ShowFrontBuffer() {
    std::lock_guard lock(mutex_);
    const auto& front = display_.GetShownBuffer();
    // Full screen, the picture shown is the back buffer's: none while a frame is drawn into it.
    if (!display_.IsWindowed() && frameUnderWay_) return;
    // frontChanged_ clears only once showing goes ahead, so a skipped show is retried on the next
    // call.
    if (!frontChanged_ || !front || !window_ || front->IsLost() != platform::video::kOk) return;
    frontChanged_ = false;
    // The window compares and scales only the part that changed since it was last shown.
    platform::video::Rect copied = std::exchange(frontPart_, {});
    platform::Box part{copied.left, copied.top, copied.Width(), copied.Height()};
    // The first show after InvalidateAll passes null, so the window compares the whole frame;
    // later shows pass the changed part.
    const platform::Box* changed = std::exchange(frontPartKnown_, true) ? &part : nullptr;
    // A 32-bit surface is passed in place with its own pitch; other depths are converted pixel by
    // pixel into frameStaging_, packed at width * 4 bytes a row.
    if (front->Format().bits == 32) {
        window_->PresentFrame(reinterpret_cast<const uint32_t*>(front->Row(0)), front->Width(), front->Height(),
                              front->Pitch(), changed);
        return;
    }
    frameStaging_.resize(static_cast<size_t>(front->Width()) * front->Height());
    for (int y = 0; y < front->Height(); ++y)
        for (int x = 0; x < front->Width(); ++x) frameStaging_[static_cast<size_t>(y) * front->Width() + x] = front->Pixel(x, y);
    window_->PresentFrame(frameStaging_.data(), front->Width(), front->Height(), front->Width() * 4, changed);
}

bool TDXContext::SetMouseImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
    std::lock_guard lock(mutex_);
    cursorTexture_ = texture;
    // The texture is remembered even when no image can be made from it.
    if (!texture || !window_) return false;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture->Lock(&pixels, &pitch)) return false;
    // A 32 x 32 picture; whatever the texture lacks stays transparent.
    std::vector<uint32_t> image(32 * 32, 0);
    int w = std::min(32, texture->GetWidth()), h = std::min(32, texture->GetHeight());
    // pitch counts uint32_t elements, since it offsets a uint32_t pointer; a 20 x 40 texture fills
    // the top-left 20 x 32.
    for (int y = 0; y < h; ++y) std::copy_n(pixels + static_cast<size_t>(y) * pitch, w, image.begin() + y * 32);
    texture->Unlock();
    window_->SetCursorImage(image.data(), 32, 32, hotX, hotY);
    return true;
}

void TDXContext::ShowCursor(bool visible) {
    std::lock_guard lock(mutex_);
    // The system cursor shows only when asked and while the window has focus.
    if (window_) window_->ShowSystemCursor(visible && window_->HasFocus());
}

TPoint TDXContext::GetDisplayOffset() {
    std::lock_guard lock(mutex_);
    // Taken under the lock, so the bounds are not read while Create or Release rebuilds the
    // display.
    return display_.GetDisplayOffset();
}
