// Times the window's compare and copy of the title card's part of a frame over the frame before (the main menu at
// rest hands one over each frame): the row span found with DifferingSpan, from the first to the last pixel that
// differs, against the window's way before it, a memcmp of each row and then a scan pixel by pixel from both ends.
// The part told is the card's drawing, 300 x 170 pixels of the 800 x 600 frame; what changes in it is an ellipse of
// about 172 x 120 (the glow breathing, as the game's frames at rest change). One core; each case keeps its best pass.
//
//   bench_frame_compare [passes, default 20]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/rasteriser/best_time.h"
#include "platform/window/box.h"
#include "platform/window/row_difference.h"

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600;
constexpr platform::Box kPart{327, 41, 300, 170}, kGlow{392, 76, 172, 120};

// The row span that differs, found as the window found it before.
platform::RowSpan ScannedSpan(const uint32_t* now, const uint32_t* before, int width) {
    if (std::memcmp(now, before, static_cast<size_t>(width) * 4) == 0) return {};
    int left = 0, right = width;
    while (now[left] == before[left]) ++left;
    while (now[right - 1] == before[right - 1]) --right;
    return {left, right};
}

using SpanFinder = std::function<platform::RowSpan(const uint32_t*, const uint32_t*, int)>;

// Copies the part of `frame` over `shown` row by row as the window does; the box of what changed, in the part.
platform::RowSpan CopyPart(const std::vector<uint32_t>& frame, std::vector<uint32_t>& shown, const SpanFinder& find) {
    platform::RowSpan changed;
    for (int row = kPart.y; row < kPart.y + kPart.height; ++row) {
        const uint32_t* from = &frame[row * kFrameWidth + kPart.x];
        uint32_t* to = &shown[row * kFrameWidth + kPart.x];
        platform::RowSpan span = find(from, to, kPart.width);
        if (span.Empty()) continue;
        std::memcpy(to + span.first, from + span.first, static_cast<size_t>(span.last - span.first) * 4);
        changed = platform::Joined(changed, span);
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<uint32_t> dim(kFrameWidth * kFrameHeight), bright, shown;
    for (size_t i = 0; i < dim.size(); ++i) dim[i] = static_cast<uint32_t>(i * 2654435761u) >> 8;
    bright = dim;
    for (int y = 0; y < kGlow.height; ++y)
        for (int x = 0; x < kGlow.width; ++x) {
            double dx = (x + 0.5) / kGlow.width * 2 - 1, dy = (y + 0.5) / kGlow.height * 2 - 1;
            if (dx * dx + dy * dy <= 1) bright[(kGlow.y + y) * kFrameWidth + kGlow.x + x] ^= 0x00010101u;
        }
    struct Case {
        const char* name;
        SpanFinder find;
    } const cases[] = {
        {"memcmp, then scans from both ends", ScannedSpan},
        {"DifferingSpan", platform::DifferingSpan},
    };
    std::printf("| compare and copy of the card's part, %d x %d | us a frame | changed columns |\n", kPart.width,
                kPart.height);
    std::printf("|---|---|---|\n");
    for (const Case& c : cases) {
        shown = dim;
        platform::RowSpan changed;
        bool toBright = true;
        double time = BestMicroseconds(passes, 200, [&] {
            changed = CopyPart(toBright ? bright : dim, shown, c.find);
            toBright = !toBright;
        });
        std::printf("| %s | %.2f | %d to %d |\n", c.name, time, kPart.x + changed.first, kPart.x + changed.last);
    }
    return 0;
}
