#include "platform/window/row_difference.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every span of differing pixels against every span already known to have changed (reaching past the row too), in
// rows short and long enough to be compared a block at a time: the span copied makes the rows equal, is empty only
// when they are, takes in no pixel outside what differs and what is known, and widens what is known exactly as the
// exact span would.
TEST(DifferingSpanTest, CopyingTheSpanMatchesTheRowsAndWidensTheKnownPartAsTheExactEnds) {
    for (int width : {0, 1, 7, 8, 9, 16, 17, 31, 40}) {
        for (int first = 0; first <= width; ++first)
            for (int last = first; last <= width; ++last) {
                for (int knownFirst = -2; knownFirst <= width + 2; knownFirst += 3)
                    for (int knownLast = knownFirst - 1; knownLast <= width + 3; knownLast += 2) {
                        RowPair rows(width, first, last);
                        RowSpan known{knownFirst, knownLast};
                        RowSpan span = DifferingSpan(rows.now.data(), rows.before.data(), width, known);
                        SCOPED_TRACE(::testing::Message() << "width " << width << ", differing [" << first << ", "
                                                          << last << "), known [" << knownFirst << ", " << knownLast
                                                          << "), copied [" << span.first << ", " << span.last << ")");
                        ASSERT_EQ(span.Empty(), first == last);
                        if (span.Empty()) continue;
                        ASSERT_GE(span.first, 0);
                        ASSERT_LE(span.last, width);
                        std::copy(rows.now.begin() + span.first, rows.now.begin() + span.last,
                                  rows.before.begin() + span.first);
                        ASSERT_EQ(rows.now, rows.before);
                        bool anyKnown = known.first < known.last && known.last > 0 && known.first < width;
                        int hullFirst = anyKnown ? std::min(first, std::max(known.first, 0)) : first;
                        int hullLast = anyKnown ? std::max(last, std::min(known.last, width)) : last;
                        ASSERT_GE(span.first, hullFirst);
                        ASSERT_LE(span.last, hullLast);
                        int widenedFirst = anyKnown ? std::min(known.first, span.first) : span.first;
                        int widenedLast = anyKnown ? std::max(known.last, span.last) : span.last;
                        ASSERT_EQ(widenedFirst, anyKnown ? std::min(known.first, first) : first);
                        ASSERT_EQ(widenedLast, anyKnown ? std::max(known.last, last) : last);
                    }
            }
    }
}

}  // namespace
