#include "platform/window/row_difference.h"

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

RowSpan DifferingSpan(const uint32_t* now, const uint32_t* before, int width) {
    int first = FirstDiffering(now, before, 0, width);
    return first == width ? RowSpan{} : RowSpan{first, LastDiffering(now, before, first + 1, width)};
}

}  // namespace platform
