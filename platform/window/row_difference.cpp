#include "platform/window/row_difference.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Pixels compared a block at a time, four to a vector: a block's differences are folded into one vector.
constexpr int kBlock = 16;
using Lanes = uint32_t __attribute__((vector_size(16)));
using Halves = uint64_t __attribute__((vector_size(16)));

bool BlockEqual(const uint32_t* a, const uint32_t* b) {
    Lanes differences{};
    for (int k = 0; k < kBlock; k += 4) {
        Lanes x, y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        differences |= x ^ y;
    }
    Halves halves = reinterpret_cast<Halves>(differences);
    return (halves[0] | halves[1]) == 0;
}

// The first pixel in [from, to) where a and b differ, or to.
int FirstDiffering(const uint32_t* a, const uint32_t* b, int from, int to) {
    while (to - from >= kBlock && BlockEqual(a + from, b + from)) from += kBlock;
    while (from < to && a[from] == b[from]) ++from;
    return from;
}

// One past the last pixel in [from, to) where a and b differ, or from.
int LastDiffering(const uint32_t* a, const uint32_t* b, int from, int to) {
    while (to - from >= kBlock && BlockEqual(a + to - kBlock, b + to - kBlock)) to -= kBlock;
    while (to > from && a[to - 1] == b[to - 1]) --to;
    return to;
}

}  // namespace

RowSpan DifferingSpan(const uint32_t* now, const uint32_t* before, int width, RowSpan known) {
    known = {std::clamp(known.first, 0, width), std::clamp(known.last, 0, width)};
    if (known.Empty()) {
        int first = FirstDiffering(now, before, 0, width);
        return first == width ? RowSpan{} : RowSpan{first, LastDiffering(now, before, first + 1, width)};
    }
    int first = FirstDiffering(now, before, 0, known.first);
    if (first < known.first) return {first, LastDiffering(now, before, known.last, width)};
    // Nothing differs left of what is known.
    int last = LastDiffering(now, before, known.last, width);
    if (last > known.last) return {known.first, last};
    bool inside = std::memcmp(now + known.first, before + known.first, (known.last - known.first) * 4u) != 0;
    return inside ? known : RowSpan{};
}

}  // namespace platform
