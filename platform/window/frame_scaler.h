// Scales the game's frames onto the window's pixels: smooth (linear), the frame's edge pixels held past its edges.
// Each target pixel is worked out from where it lies in the whole scaled picture, so a part scaled alone has the
// very pixels a scaling of the whole frame gives there: no seam where parts meet.
#pragma once

#include <cstdint>

#include "platform/window/box.h"

namespace platform {

// A frame of X8R8G8B8 pixels, rows pitchBytes apart.
struct FramePixels {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitchBytes = 0;
};

// The pixels scaled into: their size, and each channel's mask in a pixel of bitsPerPixel (alpha 0 where none).
struct TargetPixels {
    void* pixels = nullptr;
    int width = 0, height = 0, pitchBytes = 0;
    int bitsPerPixel = 32;
    uint32_t red = 0xFF0000u, green = 0xFF00u, blue = 0xFFu, alpha = 0;
};

// Shows the frame stretched over `place` of the target, writing only the target's pixels in `part` (within place
// and the target). Where changedRows is given (one span of columns per frame row: those that changed since the
// target last showed the frame), only the target's pixels that sample a changed pixel are written. False when the
// target's pixel layout is one the scaler cannot write.
bool ScaleFramePart(const FramePixels& frame, const Box& place, const TargetPixels& target, const Box& part,
                    const RowSpan* changedRows = nullptr);

}  // namespace platform
