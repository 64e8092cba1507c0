#include "platform/window/frame_scaler.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/video/span_kernels.h"

namespace platform {
namespace {

namespace raster = video::raster;

constexpr uint32_t kOpaque = 0xFF000000u, kWhite = 0xFFFFFFFFu;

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

// The target's pixels: the kernels' own X8R8G8B8 (native), or any other packing of the channels in whole bytes.
struct Layout {
    Channel red, green, blue, alpha;
    int bytes = 4;
    bool native = false;
};

// False for a layout the scaler cannot write.
bool LayoutOf(const TargetPixels& target, Layout& layout) {
    layout = {ChannelOf(target.red), ChannelOf(target.green), ChannelOf(target.blue), ChannelOf(target.alpha),
              target.bitsPerPixel / 8};
    const Channel& r = layout.red;
    const Channel& g = layout.green;
    const Channel& b = layout.blue;
    const Channel& a = layout.alpha;
    bool wholeBytes = target.bitsPerPixel % 8 == 0 && layout.bytes >= 1 && layout.bytes <= 4;
    bool fits = r.bits + g.bits + b.bits + a.bits <= target.bitsPerPixel;
    bool narrow = std::max({r.bits, g.bits, b.bits, a.bits}) <= 16 && std::min({r.bits, g.bits, b.bits}) > 0;
    if (!wholeBytes || !fits || !narrow || !(PackedFromLowBit({b, g, r, a}) || PackedFromLowBit({r, g, b, a})))
        return false;
    layout.native = target.bitsPerPixel == 32 && target.red == 0xFF0000u && target.green == 0xFF00u &&
                    target.blue == 0xFFu && (target.alpha == 0 || target.alpha == kOpaque);
    return true;
}

// An 8-bit channel in `bits` bits: cut when fewer, its high bits repeated below it when more.
uint32_t Resized(uint32_t value, int bits) {
    return bits <= 8 ? value >> (8 - bits) : value << (bits - 8) | value >> (16 - bits);
}

// X8R8G8B8 pixels stored in the target's layout, alpha full.
void StorePacked(const uint32_t* pixels, int n, const Layout& layout, uint8_t* to) {
    auto channel = [](uint32_t value, const Channel& c) { return Resized(value & 0xFF, c.bits) << c.shift; };
    for (int k = 0; k < n; ++k, to += layout.bytes) {
        uint32_t p = pixels[k];
        uint32_t packed = channel(p >> 16, layout.red) | channel(p >> 8, layout.green) | channel(p, layout.blue) |
                          channel(0xFF, layout.alpha);
        std::memcpy(to, &packed, layout.bytes);  // the low bytes: pixels are little-endian
    }
}

int64_t FloorDivide(int64_t dividend, int64_t divisor) {
    return dividend >= 0 ? dividend / divisor : -((-dividend + divisor - 1) / divisor);
}

// Where window pixels from..from+n of an axis `shown` pixels long sample a frame axis `size` pixels long: pixel p
// at (p + 0.5) size / shown - 0.5, rounded down to 8 fractional bits, from p alone so that no part's start changes
// it. The frame pixels before and after that point, held within the frame and counted from first (the lowest one
// read, count of them read), and the weight of the one after in every byte, as the kernels take it: 0 where both
// are the frame's edge pixel, so that the pixel after the one before may stand in for it.
struct Taps {
    std::vector<int> before, after;
    std::vector<uint32_t> weight;
    int first = 0, count = 0;

    Taps(int from, int n, int shown, int size) : before(n), after(n), weight(n) {
        for (int k = 0; k < n; ++k) {
            int64_t at = FloorDivide(((2 * int64_t{from + k} + 1) * size - shown) * 128, shown);
            before[k] = static_cast<int>(std::clamp<int64_t>(at >> 8, 0, size - 1));
            after[k] = static_cast<int>(std::clamp<int64_t>((at >> 8) + 1, 0, size - 1));
            weight[k] = before[k] == after[k] ? 0 : static_cast<uint32_t>(at & 255) * 0x01010101u;
        }
        first = before.front();  // the taps never go back along the axis
        count = after.back() - first + 1;
        for (int k = 0; k < n; ++k) before[k] -= first, after[k] -= first;
    }
};

Box Within(const Box& part, const Box& bounds) {
    int left = std::max(part.x, bounds.x), top = std::max(part.y, bounds.y);
    int right = std::min(part.x + part.width, bounds.x + bounds.width);
    int bottom = std::min(part.y + part.height, bounds.y + bounds.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The frame's row y from the column `first` on.
const uint32_t* FrameRow(const FramePixels& frame, int y, int first) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(frame.pixels) +
                                             static_cast<std::ptrdiff_t>(y) * frame.pitchBytes) +
           first;
}

// Window pixels [from, to) of a row: each blends two neighbouring columns across (one past the last is there, weighed
// 0), straight into the target when it takes the kernels' pixels as they are.
void WriteRow(const raster::SpanKernels& kernels, const Taps& columns, const uint64_t* blended, const Layout& layout,
              int from, int to, uint8_t* row) {
    uint32_t scaled[raster::kSpanChunk];
    for (int done = from; done < to; done += raster::kSpanChunk) {
        int m = std::min(raster::kSpanChunk, to - done);
        uint8_t* at = row + static_cast<std::ptrdiff_t>(done) * layout.bytes;
        uint32_t* out = layout.native ? reinterpret_cast<uint32_t*>(at) : scaled;
        kernels.blendAcrossNext(blended, &columns.before[done], &columns.weight[done], m, kWhite, out);
        if (!layout.native) StorePacked(scaled, m, layout, at);
    }
}

// The window pixels of a row, [first, last), that sample a frame column of `changed` (counted as the taps count);
// the taps never go back along the axis.
RowSpan SamplingPixels(const Taps& columns, RowSpan changed) {
    auto first = std::lower_bound(columns.after.begin(), columns.after.end(), changed.first);
    auto last = std::lower_bound(columns.before.begin(), columns.before.end(), changed.last);
    return {static_cast<int>(first - columns.after.begin()), static_cast<int>(last - columns.before.begin())};
}

}  // namespace

bool ScaleFramePart(const FramePixels& frame, const Box& place, const TargetPixels& target, const Box& part,
                    const RowSpan* changedRows) {
    Layout layout;
    if (!LayoutOf(target, layout)) return false;
    Box drawn = Within(Within(part, place), {0, 0, target.width, target.height});
    if (drawn.width == 0 || drawn.height == 0 || frame.width <= 0 || frame.height <= 0) return true;
    const raster::SpanKernels& kernels = raster::BestKernels();
    Taps columns(drawn.x - place.x, drawn.width, place.width, frame.width);
    Taps rows(drawn.y - place.y, drawn.height, place.height, frame.height);
    // The two frame rows a window row samples, blended down once over the columns read; kept for the next window
    // row while it samples the same rows with the same weight. A pixel may read the column after its last one read,
    // weighed 0: one more is there.
    std::vector<uint64_t> blended(columns.count + 1);
    int blendedUpper = -1, blendedLower = -1;
    uint32_t blendedWeight = 0;
    for (int j = 0; j < drawn.height; ++j) {
        uint32_t wy = rows.weight[j] & 0xFF;
        int upper = rows.first + rows.before[j], lower = wy ? rows.first + rows.after[j] : upper;
        RowSpan written{0, drawn.width};
        if (changedRows) {
            RowSpan read = Joined(changedRows[upper], changedRows[lower]);
            if (read.Empty()) continue;
            written = SamplingPixels(columns, {read.first - columns.first, read.last - columns.first});
            if (written.Empty()) continue;
        }
        // The same two rows give the same pixels to write, and read the same columns.
        if (upper != blendedUpper || lower != blendedLower || wy != blendedWeight) {
            int read = columns.before[written.first], end = columns.after[written.last - 1] + 1;
            kernels.blendColumns(FrameRow(frame, upper, columns.first + read),
                                 FrameRow(frame, lower, columns.first + read), end - read, wy, kOpaque,
                                 blended.data() + read);
            blendedUpper = upper, blendedLower = lower, blendedWeight = wy;
        }
        uint8_t* to = static_cast<uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(drawn.y + j) * target.pitchBytes +
                      static_cast<std::ptrdiff_t>(drawn.x) * layout.bytes;
        WriteRow(kernels, columns, blended.data(), layout, written.first, written.last, to);
    }
    return true;
}

}  // namespace platform
