/*
 * Finds the bounding box of a rendered ARGB32 frame's non-transparent pixels, then grows it by one
 * pixel on each side within the image.
 */
#include "tools/assetpipe/frame_crop.h"

#include <algorithm>
#include <cstdint>

namespace assetpipe {

FrameBox VisibleBox(cairo_surface_t* image) {
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Rows lie stride bytes apart, and each native-endian ARGB32 pixel keeps its alpha in
            // the top byte.
            if (!(row[x] >> 24)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 1, 1};
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, width - 1);
    bottom = std::min(bottom + 1, height - 1);
    // Example: drawing in columns 10 to 20 of a 64-wide image gives left 9, right 21 and width 13.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace assetpipe
