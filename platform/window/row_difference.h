// Where a row of a frame differs from the same row of the frame before.
#pragma once

#include <cstdint>

namespace platform {

// Pixels [first, last) of a row; empty when last <= first.
struct RowSpan {
    int first = 0, last = 0;
    bool Empty() const { return last <= first; }
};

// The part of row `now` to copy over row `before` (width pixels each) so that the two match, empty when they match
// already. Outside `known`, a part of the row already counted as changed, its ends are the first and last pixels
// that differ; an end that would fall inside `known` may be taken at known's edge instead, since copying equal
// pixels changes nothing and the changed part reaches there anyway.
RowSpan DifferingSpan(const uint32_t* now, const uint32_t* before, int width, RowSpan known);

}  // namespace platform
