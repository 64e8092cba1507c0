// The part of a rendered frame worth storing: its drawing with a transparent pixel around it.
#pragma once

#include <cairo.h>

namespace assetpipe {

// A rectangle in frame pixels.
struct FrameBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FrameBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The box of the ARGB32 image's pixels with any alpha, grown by one pixel on each side within the
// image, so that a filtered draw of the box blends its edge with transparency as the whole frame
// did. A frame without drawing keeps one transparent pixel.
FrameBox VisibleBox(cairo_surface_t* image);

}  // namespace assetpipe
