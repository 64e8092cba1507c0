/*
 * Defines the pixel formats, the rectangle operations, and the conversion between 32-bit ARGB
 * colours and values packed by channel masks. A packed channel keeps the top bits of its 8-bit
 * value, and reading back shifts left again. 32-bit formats with channels already in ARGB position
 * skip the per-channel work. ResultName turns result codes into display names.
 */
#include "platform/video/video.h"

#include <algorithm>
#include <bit>

namespace platform::video {

// Each format lists its bit count and the red, green, blue and alpha masks; an alpha mask of 0
// means no alpha channel.
const PixelFormat kA8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const PixelFormat kX8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
const PixelFormat kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0};
const PixelFormat kA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000};
const PixelFormat kX1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0};
const PixelFormat kA1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0x8000};

// Disjoint rectangles give right < left or bottom < top, which is returned as is.
Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty side is ignored, so Union with an empty rectangle returns the other one unchanged.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

namespace {

// Places the top bits of an 8-bit channel into mask (truncation to the mask width).
uint32_t PackChannel(uint32_t value8, uint32_t mask) {
  // Red of kR5G6B5, mask 0xF800: shift 11 and width 5, so 0xFF >> 3 = 0x1F and 0x1F << 11 =
  // 0xF800; masks wider than 8 bits shift the value left instead.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int width = std::popcount(mask);
  uint32_t v = width >= 8 ? value8 << (width - 8) : value8 >> (8 - width);
  return (v << shift) & mask;
}

// Reads a channel back as 8 bits by shifting left (a 4-bit 0xF reads 0xF0).
uint32_t UnpackChannel(uint32_t raw, uint32_t mask) {
  int shift = std::countr_zero(mask);
  int width = std::popcount(mask);
  // Green of kR5G6B5: (raw & 0x07E0) >> 5 gives at most 0x3F, and 0x3F << 2 reads 0xFC.
  uint32_t v = (raw & mask) >> shift;
  return width >= 8 ? v >> (width - 8) : v << (8 - width);
}

}  // namespace

// A non-zero answer means packing is a single AND; kX8R8G8B8 gives 0x00FFFFFF, which clears alpha,
// and any other layout gives 0.
uint32_t WholeChannelMask(const PixelFormat& f) {
  bool inPlace = f.bits == 32 && f.red == 0x00FF0000 && f.green == 0x0000FF00 && f.blue == 0x000000FF &&
                 (f.alpha == 0 || f.alpha == 0xFF000000);
  return inPlace ? f.alpha | f.red | f.green | f.blue : 0;
}

uint32_t PackColor(const PixelFormat& f, uint32_t argb) {
  if (uint32_t mask = WholeChannelMask(f)) return argb & mask;
  return PackChannel(argb >> 24, f.alpha) | PackChannel((argb >> 16) & 0xFF, f.red) |
         PackChannel((argb >> 8) & 0xFF, f.green) | PackChannel(argb & 0xFF, f.blue);
}

uint32_t UnpackColor(const PixelFormat& f, uint32_t raw) {
  // kX8R8G8B8 reads as opaque, and so does any format without an alpha mask, through the 255
  // below.
  if (f == kA8R8G8B8) return raw;
  if (f == kX8R8G8B8) return raw | 0xFF000000;
  uint32_t a = f.alpha ? UnpackChannel(raw, f.alpha) : 255;
  return a << 24 | UnpackChannel(raw, f.red) << 16 | UnpackChannel(raw, f.green) << 8 | UnpackChannel(raw, f.blue);
}

const char* ResultName(Result r) {
  // Codes not listed fall to the generic name.
  switch (r) {
    case kOk: return "DD_OK";
    case kOutOfVideoMemory: return "DDERR_OUTOFVIDEOMEMORY";
    case kSurfaceLost: return "DDERR_SURFACELOST";
    case kWasStillDrawing: return "DDERR_WASSTILLDRAWING";
    case kWrongMode: return "DDERR_WRONGMODE";
    case kExclusiveModeAlreadySet: return "DDERR_EXCLUSIVEMODEALREADYSET";
    case kNoExclusiveMode: return "DDERR_NOEXCLUSIVEMODE";
    case kCurrentlyNotAvailable: return "DDERR_CURRENTLYNOTAVAIL";
    case kInvalidParams: return "DDERR_INVALIDPARAMS";
    case kSceneEndFailed: return "D3DERR_SCENE_END_FAILED";
    case kSceneInScene: return "D3DERR_SCENE_IN_SCENE";
    case kSceneNotInScene: return "D3DERR_SCENE_NOT_IN_SCENE";
    case kViewportHasNoDevice: return "D3DERR_VIEWPORTHASNODEVICE";
    case kPointer: return "E_POINTER";
    case kInvalidArg: return "E_INVALIDARG";
    case kFail: return "E_FAIL";
    default: return "DDERR_GENERIC";
  }
}

}  // namespace platform::video
