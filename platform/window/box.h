// A rectangle of pixels: its top left corner and its size; a span of pixels along a row.
#pragma once

#include <algorithm>

namespace platform {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels [first, last) of a row; empty when last <= first.
struct RowSpan {
    int first = 0, last = 0;
    bool Empty() const { return last <= first; }
};

// From the first pixel of either span to the last of either; an empty span adds nothing.
inline RowSpan Joined(RowSpan a, RowSpan b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

}  // namespace platform
