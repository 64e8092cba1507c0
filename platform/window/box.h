// A rectangle of pixels: its top left corner and its size; a span of pixels along a row.
#pragma once

namespace platform {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels [first, last) of a row; empty when last <= first.
struct RowSpan {
    int first = 0, last = 0;
    bool Empty() const { return last <= first; }
};

}  // namespace platform
