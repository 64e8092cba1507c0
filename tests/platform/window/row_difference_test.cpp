#include "platform/window/row_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::DifferingSpan;
using platform::RowSpan;

// Two rows of width pixels that differ exactly at the ends of [first, last) and, when there is room, once between.
struct RowPair {
    std::vector<uint32_t> now, before;
    RowPair(int width, int first, int last) : now(width), before(width) {
        for (int x = 0; x < width; ++x) now[x] = before[x] = 0x00101010u * (x % 7) + 0xFF000000u;
        for (int x : {first, (first + last) / 2, last - 1})
            if (x >= first && x < last) now[x] = before[x] ^ 0x00000100u;
    }
};

// Every span of differing pixels, in rows short and long enough to be compared a block at a time: the span found is
// exactly the one from the first to the last pixel that differs, empty when the rows match.
TEST(DifferingSpanTest, FindsTheFirstAndTheLastPixelThatDiffer) {
    for (int width : {0, 1, 7, 8, 9, 16, 17, 31, 40})
        for (int first = 0; first <= width; ++first)
            for (int last = first; last <= width; ++last) {
                RowPair rows(width, first, last);
                RowSpan span = DifferingSpan(rows.now.data(), rows.before.data(), width);
                SCOPED_TRACE(::testing::Message() << "width " << width << ", differing [" << first << ", " << last
                                                  << "), found [" << span.first << ", " << span.last << ")");
                ASSERT_EQ(span.Empty(), first == last);
                if (first == last) continue;
                ASSERT_EQ(span.first, first);
                ASSERT_EQ(span.last, last);
            }
}

}  // namespace
