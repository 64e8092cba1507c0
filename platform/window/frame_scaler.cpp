#include "platform/window/frame_scaler.h"

#include <pixman.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <memory>

namespace platform {
namespace {

struct Channel {
    int shift = 0, bits = 0;
};

Channel ChannelOf(uint32_t mask) {
    if (mask == 0) return {};
    return {std::countr_zero(mask), std::popcount(mask)};
}

// Whether the channels lie next to one another from the pixel's lowest bit up, in this order.
bool PackedFromLowBit(std::initializer_list<Channel> channels) {
    int shift = 0;
    for (const Channel& channel : channels) {
        if (channel.bits > 0 && channel.shift != shift) return false;
        shift += channel.bits;
    }
    return true;
}

// pixman's code for the target's pixels; 0 for a layout it cannot write.
pixman_format_code_t FormatOf(const TargetPixels& target) {
    Channel red = ChannelOf(target.red), green = ChannelOf(target.green), blue = ChannelOf(target.blue),
            alpha = ChannelOf(target.alpha);
    int type = PackedFromLowBit({blue, green, red, alpha})   ? PIXMAN_TYPE_ARGB
               : PackedFromLowBit({red, green, blue, alpha}) ? PIXMAN_TYPE_ABGR
                                                             : 0;
    if (type == 0) return pixman_format_code_t(0);
    auto code = static_cast<pixman_format_code_t>(
        PIXMAN_FORMAT(target.bitsPerPixel, type, alpha.bits, red.bits, green.bits, blue.bits));
    return pixman_format_supported_destination(code) ? code : pixman_format_code_t(0);
}

Box Within(const Box& part, const Box& bounds) {
    int left = std::max(part.x, bounds.x), top = std::max(part.y, bounds.y);
    int right = std::min(part.x + part.width, bounds.x + bounds.width);
    int bottom = std::min(part.y + part.height, bounds.y + bounds.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

using Image = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

Image MakeImage(pixman_format_code_t format, int width, int height, void* pixels, int pitchBytes) {
    return Image(pixman_image_create_bits(format, width, height, static_cast<uint32_t*>(pixels), pitchBytes),
                 &pixman_image_unref);
}

}  // namespace

bool ScaleFramePart(const FramePixels& frame, const Box& place, const TargetPixels& target, const Box& part) {
    pixman_format_code_t targetFormat = FormatOf(target);
    if (targetFormat == 0) return false;
    Box drawn = Within(Within(part, place), {0, 0, target.width, target.height});
    if (drawn.width == 0 || drawn.height == 0 || frame.width <= 0 || frame.height <= 0) return true;
    // pixman reads the source and never writes it.
    Image source = MakeImage(PIXMAN_x8r8g8b8, frame.width, frame.height, const_cast<uint32_t*>(frame.pixels),
                             frame.pitchBytes);
    Image to = MakeImage(targetFormat, target.width, target.height, target.pixels, target.pitchBytes);
    if (!source || !to) return false;
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(frame.width) / place.width),
                                pixman_double_to_fixed(static_cast<double>(frame.height) / place.height));
    pixman_image_set_transform(source.get(), &scale);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, to.get(), drawn.x - place.x, drawn.y - place.y, 0,
                             0, drawn.x, drawn.y, drawn.width, drawn.height);
    return true;
}

}  // namespace platform
