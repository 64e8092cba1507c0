/*
 * Builds and tears down the display's adapter object and its front and back buffers, and logs
 * failed video calls. Both CreateFullScreenDisplay and CreateWindowedDisplay begin with
 * DestroyObjects, so a CDisplay holds at most one set of objects, and both end with UpdateBounds
 * so the screen rectangle matches the new buffers. Full screen walks adapters from the index in
 * the flags' high half, picks a mode depth and builds a flip chain. Windowed takes adapter 0 and
 * pairs a primary surface with a video-memory back buffer of the same format.
 */
#include "engine/graphics/display_surfaces.h"

#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/graphics_state.h"
#include "platform/window/window.h"

namespace {

constexpr char kSource[] = "ddutil";

}  // namespace

void SetOutOfVideoMemoryHandler(void (*handler)()) {
    // Kept in the shared graphics state, so one handler serves every CDisplay; a null handler is
    // never called.
    GetGraphicsState().outOfVideoMemoryHandler = handler;
}

void LogDxErrorLine(platform::video::Result result, const char* source, int line) {
    LogPrintf("DX Error: %s (0x%x), File %s, Line %d", platform::video::ResultName(result), result, source, line);
}

void LogDxError(platform::video::Result result, const char* source, int line) {
    // The handler runs before the line is logged and only for kOutOfVideoMemory; any other result
    // is just logged.
    auto handler = GetGraphicsState().outOfVideoMemoryHandler;
    if (result == platform::video::kOutOfVideoMemory && handler) handler();
    LogDxErrorLine(result, source, line);
}

CDisplay::~CDisplay() {
    DestroyObjects();
}

platform::video::Result CDisplay::CreateFullScreenDisplay(platform::Window* window, int width, int height,
                                                          int bitsPerPixel, uint32_t flags, bool quiet) {
    DestroyObjects();
    window_ = window;
    windowed_ = false;
    // The adapter index starts at flags >> 16, so flags 0x20000 start at adapter 2. The loop ends
    // only on success, on a flip-chain failure, or when creation fails at an index at or past the
    // profile's adapter count; a failed mode switch moves on to the next adapter.
    for (int adapter = static_cast<int>(flags >> 16);; ++adapter) {
        if (platform::video::Failed(platform::video::DisplayObject::Create(adapter, &directDraw_))) {
            if (adapter >= static_cast<int>(platform::video::ActiveProfile().adapters.size())) {
                LogPrintf("Failed to create a DirectDraw device after trying all GUIDs");
                if (!quiet)
                    GetDisplayHost().MessageBox(
                        "Error",
                        "Sorry, but this product isn't compatible with your display. Try using a different display "
                        "(for instance, the main display in your laptop), if you have the option.");
                return platform::video::kFail;
            }
            continue;
        }
        directDraw_->SetCooperativeLevel(platform::video::cooperative::kExclusive |
                                         platform::video::cooperative::kFullScreen);

        int depth = bitsPerPixel;
        // A device reporting less than 0x1000000 total video memory is held to 16 bits when more
        // was asked.
        if (directDraw_->TotalVideoMemory() < 0x1000000 && bitsPerPixel > 16) depth = 16;
        // The first mode of the size at 15 bits or more; the asked depth wins at once, 16 replaces another.
        int chosen = 0;
        for (const platform::video::DisplayMode& mode : directDraw_->EnumDisplayModes()) {
            if (mode.width != width || mode.height != height || mode.bits < 15) continue;
            if (mode.bits == depth) {
                chosen = depth;
                break;
            }
            // Example: asked 32 with modes 24, 16, 32 at the size, 24 is taken, 16 replaces it,
            // and 32 matches and ends the scan; asked 16 with modes 24 and 32, 24 is kept.
            if (chosen == 0 || mode.bits == 16) chosen = mode.bits;
        }
        // With no mode of that size at 15 bits or more, the asked or capped depth is tried as it
        // is.
        if (chosen != 0) depth = chosen;
        if (platform::video::Failed(directDraw_->SetDisplayMode(width, height, depth))) {
            LogPrintf("Failed to create screen at %d bpp.", depth);
            directDraw_.reset();
            continue;
        }
        LogPrintf("Created screen at %d bpp.", depth);
        platform::video::Result r = CreateFlipChain(flags);
        if (platform::video::Failed(r)) {
            LogDxError(r, kSource, __LINE__);
            // A flip-chain failure is final: no other adapter is tried.
            directDraw_.reset();
            return r;
        }
        UpdateBounds();
        return platform::video::kOk;
    }
}

platform::video::Result CDisplay::CreateFlipChain(uint32_t flags) {
    platform::video::SurfaceRequest request;
    request.caps = platform::video::caps::kPrimarySurface | platform::video::caps::kFlip |
                   platform::video::caps::kComplex | platform::video::caps::k3DDevice;
    request.backBuffers = 1;
    request.alphaChannel = (flags & kDisplayFrontAlpha) != 0;
    platform::video::Result r = directDraw_->CreateSurface(request, &front_);
    // Alpha is a preference: if asking for it fails, the chain is requested again without it.
    if (platform::video::Failed(r) && request.alphaChannel) {
        LogPrintf("FAILED to create front buffer with DDSCAPS2_ENABLEALPHACHANNEL");
        request.alphaChannel = false;
        r = directDraw_->CreateSurface(request, &front_);
    }
    if (platform::video::Failed(r)) return r;
    back_ = front_->BackBuffer();
    // Both buffers start black; TakeDirty then drops any dirty rectangles the back buffer holds,
    // so the first frame reports only what it draws.
    front_->ColorFill(nullptr, 0);
    back_->ColorFill(nullptr, 0);
    back_->TakeDirty();
    return platform::video::kOk;
}

platform::video::Result CDisplay::CreateWindowedDisplay(platform::Window* window, int width, int height,
                                                        uint32_t flags) {
    DestroyObjects();
    window_ = window;
    windowed_ = true;
    // Each later step runs only if every earlier one succeeded, so r carries the first failure.
    platform::video::Result r = platform::video::DisplayObject::Create(0, &directDraw_);
    if (platform::video::Succeeded(r)) r = directDraw_->SetCooperativeLevel(platform::video::cooperative::kNormal);
    // The window keeps its style when embedded; otherwise its client area takes the size.
    if (platform::video::Succeeded(r) && window_ && !(flags & kDisplayEmbedded)) window_->SetClientSize(width, height);
    if (platform::video::Succeeded(r)) {
        platform::video::SurfaceRequest request;
        request.caps = platform::video::caps::kPrimarySurface;
        request.width = width;
        request.height = height;
        request.alphaChannel = (flags & kDisplayFrontAlpha) != 0;
        r = directDraw_->CreateSurface(request, &front_);
    }
    if (platform::video::Succeeded(r)) {
        platform::video::SurfaceRequest request;
        request.caps = platform::video::caps::kOffscreenPlain | platform::video::caps::k3DDevice |
                       platform::video::caps::kVideoMemory;
        request.width = width;
        request.height = height;
        // The back buffer takes the front buffer's pixel format, so both share one format.
        request.format = &front_->Format();
        r = directDraw_->CreateSurface(request, &back_);
    }
    if (platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        DestroyObjects();
        windowed_ = true;
        return r;
    }
    UpdateBounds();
    return platform::video::kOk;
}

platform::video::Result CDisplay::DestroyObjects() {
    back_.reset();
    front_.reset();
    if (directDraw_) {
        // The display object returns to normal cooperation before it is dropped; with nothing
        // created this does nothing and still reports kOk.
        directDraw_->SetCooperativeLevel(platform::video::cooperative::kNormal);
        directDraw_.reset();
    }
    return platform::video::kOk;
}

void CDisplay::UpdateBounds() {
    // Full screen, the mode is the screen.
    screen_ = front_ ? front_->Bounds() : platform::video::Rect{};
    // Example: a 640x480 front buffer with the client origin at (100, 50) gives {100, 50, 740,
    // 530}.
    if (!windowed_ || !window_) return;
    int left = 0, top = 0;
    window_->GetClientOrigin(left, top);
    screen_ = {left, top, left + screen_.Width(), top + screen_.Height()};
}

TPoint CDisplay::GetDisplayOffset() {
    UpdateBounds();
    return {screen_.left, screen_.top};
}

platform::video::Result CDisplay::CreateSurface(std::shared_ptr<platform::video::Surface>* out, int width, int height,
                                                const platform::video::PixelFormat* format, uint32_t caps) {
    // A null format leaves the format to the display object, and caps of 0 mean a plain off-screen
    // surface.
    if (!directDraw_) return platform::video::kPointer;
    if (!out) return platform::video::kInvalidArg;
    platform::video::SurfaceRequest request;
    request.caps = caps ? caps : platform::video::caps::kOffscreenPlain;
    request.width = width;
    request.height = height;
    request.format = format;
    return directDraw_->CreateSurface(request, out);
}

void CDisplay::RestoreDisplayMode() {
    if (directDraw_) directDraw_->RestoreDisplayMode();
}
