// Where a row of a frame differs from the same row of the frame before.
#pragma once

#include <cstdint>

#include "platform/window/box.h"

namespace platform {

// From the first to one past the last of the pixels where rows `now` and `before` (width pixels each) differ, empty
// when they match. The pixels between those ends are not read.
RowSpan DifferingSpan(const uint32_t* now, const uint32_t* before, int width);

}  // namespace platform
