/*
 * Exercises the script heap through Realloc, which allocates when given nullptr and old size 0,
 * resizes a block whose old size the caller passes, and frees when the new size is 0, together
 * with Holds, which tells whether an address belongs to the heap, and Trim. Fill writes a byte
 * pattern tied to offset and owner, and the file-local Holds reads it back, so a move that loses
 * or shifts contents fails. PagesOf asks mincore whether pages are mapped and resident, which is
 * how the tests see memory kept idle, given back or made ahead. Addresses are grouped by masking
 * to 64 kB pages and 2 MB segments, and AddressSanitizer death tests check that stray reads are
 * reported.
 */
#include "engine/script/heap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

// Fills a block with bytes that tell its offset and owner apart.
void Fill(void* block, size_t size, int owner) {
  // The byte is i * 7 + owner, truncated to 8 bits, so neighbouring offsets differ, and so do
  // low-numbered owners at the same offset. For example, owner 1 writes 1, 8 and 15 at offsets 0
  // to 2, and owner 2 writes 2, 9 and 16. Contents copied a few bytes off, or taken from another
  // block, therefore fail Holds.
  auto* bytes = static_cast<unsigned char*>(block);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<unsigned char>(i * 7 + owner);
}

// What the system holds of [start, start + size): whether every page of it is mapped, and whether every page is
// made (resident), so that a write to it faults nothing in.
struct Pages {
  // Both flags start true and only a failing page clears them, so a range whose every page passes
  // keeps both.
  bool mapped = true;
  bool resident = true;
};
Pages PagesOf(const void* start, size_t size) {
  // The start is rounded down to a page boundary so that a block that is not page aligned still
  // has its first page checked. mincore is then asked one page at a time and writes one status
  // byte per call.
  auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  Pages pages;
  uintptr_t end = reinterpret_cast<uintptr_t>(start) + size;
  for (uintptr_t at = reinterpret_cast<uintptr_t>(start) & ~(page - 1); at < end; at += page) {
    unsigned char made = 0;
    // mincore fails, with ENOMEM, when the range is not mapped, so such a page counts as neither
    // mapped nor resident. The loop goes on, so one hole anywhere in the range decides the answer.
    if (mincore(reinterpret_cast<void*>(at), page, &made) != 0) pages.mapped = pages.resident = false;
    // Only the low bit of mincore's status byte reports residence; the other bits are not looked
    // at.
    if ((made & 1) == 0) pages.resident = false;
  }
  return pages;
}

// Checks the first size bytes against the pattern Fill wrote for owner, returning false at the
// first mismatch.
bool Holds(const void* block, size_t size, int owner) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; i++) {
    if (bytes[i] != static_cast<unsigned char>(i * 7 + owner)) return false;
  }
  return true;
}

// Sizes on both sides of every change of kind: small, middle and large blocks.
const size_t kSizes[] = {1,     15,    16,    17,    72,    256,          257,     2047,   2048,
                         2049,  16384, 16385, 65536, (1 << 20) - 1, 1 << 20, 3 << 20};

// Each size in kSizes is allocated and patterned, then every block is resized through all of
// kSizes in order, so every block crosses each boundary between small, middle and large kinds,
// both upward and downward.
TEST(ScriptHeap, BlocksKeepTheirContentsWhileTheyGrowAndShrinkThroughEverySize) {
  Heap heap;
  std::vector<void*> blocks;
  std::vector<size_t> sizes;
  // owner counts up with the loop, so the pattern owner of blocks[b] is b, which the later checks
  // rely on.
  int owner = 0;
  for (size_t size : kSizes) {
    void* block = heap.Realloc(nullptr, 0, size);
    ASSERT_NE(block, nullptr);
    // The 16-byte alignment is expected at every size, even for a 1-byte block.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    Fill(block, size, owner++);
    blocks.push_back(block);
    sizes.push_back(size);
  }
  // Every block moves through every other size, up and down; what fits stays.
  for (size_t b = 0; b < blocks.size(); b++) {
    for (size_t size : kSizes) {
      // Only the shorter of the two sizes must survive: a 3 MB block shrunk to 1 byte keeps 1
      // byte, and a 1-byte block grown to 15 bytes also keeps only 1.
      size_t kept = std::min(sizes[b], size);
      blocks[b] = heap.Realloc(blocks[b], sizes[b], size);
      ASSERT_NE(blocks[b], nullptr);
      ASSERT_TRUE(Holds(blocks[b], kept, static_cast<int>(b))) << sizes[b] << " to " << size;
      // The block is refilled at its new size so that the next resize has a full pattern to check.
      Fill(blocks[b], size, static_cast<int>(b));
      sizes[b] = size;
    }
  }
  for (size_t b = 0; b < blocks.size(); b++) EXPECT_TRUE(Holds(blocks[b], sizes[b], static_cast<int>(b)));
  // Freeing is a Realloc to size 0, and its answer must be nullptr.
  for (size_t b = 0; b < blocks.size(); b++) EXPECT_EQ(heap.Realloc(blocks[b], sizes[b], 0), nullptr);
}

TEST(ScriptHeap, FreedMemoryServesTheNextAllocationsOfAnySize) {
  Heap heap;
  std::vector<void*> first;
  // 5000 blocks of 64 bytes are 320,000 bytes, about five 64 kB pages, so the freed memory spans
  // several pages.
  for (int i = 0; i < 5000; i++) first.push_back(heap.Realloc(nullptr, 0, 64));
  EXPECT_EQ(std::set<void*>(first.begin(), first.end()).size(), first.size()) << "every block is one of its own";
  for (void* block : first) heap.Realloc(block, 64, 0);

  // The next blocks, of the same size or another, lie in the 64 kB pages the first ones took.
  auto [low, high] = std::minmax_element(first.begin(), first.end());
  // The lowest block address is rounded down to its 64 kB boundary, and the highest is rounded up
  // to the next boundary. For example, a high address ending in 0x12340 gives an end ending in
  // 0x20000. The check is only that an address falls within this span, not that it lies in one of
  // the exact pages used.
  uintptr_t pagesStart = reinterpret_cast<uintptr_t>(*low) & ~uintptr_t(0xffff);
  uintptr_t pagesEnd = (reinterpret_cast<uintptr_t>(*high) | 0xffff) + 1;
  // The 160-byte pass shows that freed pages serve a size other than the one that first filled
  // them.
  for (size_t size : {64, 160}) {
    std::vector<void*> again;
    for (int i = 0; i < 1000; i++) {
      again.push_back(heap.Realloc(nullptr, 0, size));
      auto address = reinterpret_cast<uintptr_t>(again.back());
      EXPECT_TRUE(address >= pagesStart && address < pagesEnd) << "fresh memory while freed pages wait";
    }
    for (void* block : again) heap.Realloc(block, size, 0);
  }
}

TEST(ScriptHeap, AFewBlocksOfManySizesShareOnePage) {
  Heap heap;
  std::vector<std::pair<void*, size_t>> blocks;
  // The sizes are 16, 128, 240 and onward up to 2032, nineteen blocks of about 19 kB in total,
  // which fits in one 64 kB page.
  for (size_t size = 16; size <= 2048; size += 112) blocks.push_back({heap.Realloc(nullptr, 0, size), size});
  auto pageOf = [](void* block) { return reinterpret_cast<uintptr_t>(block) & ~uintptr_t(0xffff); };
  for (auto [block, size] : blocks) EXPECT_EQ(pageOf(block), pageOf(blocks[0].first)) << size;
  // A freed one is handed out again for its size.
  auto [block, size] = blocks[3];
  heap.Realloc(block, size, 0);
  blocks[3].first = heap.Realloc(nullptr, 0, size);
  EXPECT_EQ(blocks[3].first, block);
  for (auto [b, s] : blocks) heap.Realloc(b, s, 0);
}

TEST(ScriptHeap, TrimGivesBackOnlyWhollyFreeSegmentsBeyondWhatItKeeps) {
  Heap heap;
  constexpr size_t kBlock = 2048;
  constexpr int kCount = static_cast<int>(3 * Heap::kIdleSegmentLimit / kBlock);  // thrice what stays idle
  std::vector<void*> blocks;
  for (int i = 0; i < kCount; i++) blocks.push_back(heap.Realloc(nullptr, 0, kBlock));
  // The last block stays live, so its segment must survive even Trim(0), and it must still be
  // writable afterward.
  void* keptBlock = blocks.back();
  blocks.pop_back();
  for (void* block : blocks) heap.Realloc(block, kBlock, 0);

  // The assertion message treats the argument as the amount of free memory to keep. With 64 MB
  // asked, nothing freed here may go back.
  heap.Trim(size_t(64) << 20);
  for (void* block : blocks) ASSERT_TRUE(heap.Holds(block)) << "kept: less free memory than asked to keep";

  heap.Trim(0);
  EXPECT_TRUE(heap.Holds(keptBlock)) << "a segment with a live block stays";
  Fill(keptBlock, kBlock, 3);
  EXPECT_TRUE(Holds(keptBlock, kBlock, 3));
  int stillHeld = 0;
  for (void* block : blocks) stillHeld += heap.Holds(block);
  // With up to a third of the freed memory allowed to stay idle, plus the segment holding
  // keptBlock, fewer than half of the freed blocks should still belong to the heap.
  EXPECT_LT(stillHeld, kCount / 2) << "free segments went back";
  heap.Realloc(keptBlock, kBlock, 0);
}

TEST(ScriptHeap, HoldsOnlyItsOwnBlocks) {
  Heap heap;
  // One block of each kind: 40 bytes is small, 2 MB is large, and 100,000 bytes falls in the
  // middle range, between 16 kB and 1 MB.
  void* small = heap.Realloc(nullptr, 0, 40);
  void* large = heap.Realloc(nullptr, 0, 2 << 20);
  void* middle = heap.Realloc(nullptr, 0, 100000);
  void* malloced = std::malloc(100000);
  int onTheStack = 0;
  EXPECT_TRUE(heap.Holds(small));
  EXPECT_TRUE(heap.Holds(large));
  EXPECT_TRUE(heap.Holds(middle));
  EXPECT_FALSE(heap.Holds(malloced));
  EXPECT_FALSE(heap.Holds(&onTheStack));
  heap.Realloc(small, 40, 0);
  heap.Realloc(large, 2 << 20, 0);
  heap.Realloc(middle, 100000, 0);
  std::free(malloced);
}

TEST(ScriptHeap, BlocksUpTo16kBAreCutFromItsPagesAndHandedOutAgain) {
  Heap heap;
  // Sizes from just past 2 kB up to 16 kB. Forty blocks of 16384 bytes take 640 kB, ten 64 kB
  // pages.
  for (size_t size : {2049, 3000, 9000, 16384}) {
    std::vector<void*> blocks;
    for (int i = 0; i < 40; i++) {
      blocks.push_back(heap.Realloc(nullptr, 0, size));
      Fill(blocks.back(), size, i);
    }
    for (void* block : blocks) EXPECT_TRUE(heap.Holds(block)) << size << ": the heap's own, not malloc's";
    for (int i = 0; i < 40; i++) EXPECT_TRUE(Holds(blocks[i], size, i)) << size;
    std::set<uintptr_t> freedPages;
    for (void* block : blocks) {
      freedPages.insert(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(0xffff));
      heap.Realloc(block, size, 0);
    }
    for (void*& block : blocks) {
      block = heap.Realloc(nullptr, 0, size);
      // Unlike the span check above, this one asks that each new block's page be exactly one of
      // the pages the freed blocks used.
      EXPECT_TRUE(freedPages.count(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(0xffff))) << size << ": fresh memory while freed pages wait";
    }
    for (void* block : blocks) heap.Realloc(block, size, 0);
  }
}

constexpr size_t kMB = size_t(1) << 20;

// Small blocks filling `bytes`, freed again: the pages of their segments are then wholly free.
std::vector<void*> FreedSmallBlocks(Heap& heap, size_t bytes) {
  // Blocks of 1 kB, so the count is bytes / 1024. The returned addresses are freed, and callers
  // only locate their pages, except the death test, which reads one on purpose.
  constexpr size_t kBlock = 1024;
  std::vector<void*> blocks;
  for (size_t i = 0; i < bytes / kBlock; i++) {
    blocks.push_back(heap.Realloc(nullptr, 0, kBlock));
    Fill(blocks.back(), kBlock, 5);
  }
  for (void* block : blocks) heap.Realloc(block, kBlock, 0);
  return blocks;
}

TEST(ScriptHeapSegments, FreeSegmentsWithinTheBoundStayMadeForTheNextCycle) {
  Heap heap;
  void* live = heap.Realloc(nullptr, 0, 64);
  std::vector<void*> freed = FreedSmallBlocks(heap, Heap::kIdleSegmentLimit / 2);
  heap.Trim(0);  // a collection that expects little to come
  // Resident is checked, not just mapped: pages kept under the bound must stay faulted in.
  for (void* block : freed) ASSERT_TRUE(PagesOf(block, 1024).resident) << "kept, its pages made";

  // The next cycle's blocks lie in those pages: nothing fresh to fault in.
  std::set<uintptr_t> freedPages;
  for (void* block : freed) freedPages.insert(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(0xffff));
  std::vector<void*> again;
  for (size_t i = 0; i < freed.size(); i++) {
    // As many 200-byte blocks as there were freed 1 kB ones take about a fifth of that memory, and
    // each must fall in a 64 kB page from the freed set.
    again.push_back(heap.Realloc(nullptr, 0, 200));
    ASSERT_TRUE(freedPages.count(reinterpret_cast<uintptr_t>(again.back()) & ~uintptr_t(0xffff))) << i;
  }
  for (void* block : again) heap.Realloc(block, 200, 0);
  heap.Realloc(live, 64, 0);
}

TEST(ScriptHeapSegments, FreeSegmentsPastTheBoundGoBack) {
  std::vector<void*> freed;
  {
    Heap heap;
    freed = FreedSmallBlocks(heap, 3 * Heap::kIdleSegmentLimit);
    heap.Trim(0);
    size_t keptBytes = 0;
    // Each freed 1 kB block whose page is still mapped adds 1024 to the kept amount.
    for (void* block : freed) keptBytes += PagesOf(block, 1024).mapped ? 1024 : 0;
    // The first page, shared by every size, is never free and stays with its segment.
    EXPECT_LE(keptBytes, Heap::kIdleSegmentLimit + 64 * 1024);
    // The lower allowance of 2 MB is the span SegmentOf treats as a segment, so the kept amount
    // may fall one segment short of the bound.
    EXPECT_GE(keptBytes, Heap::kIdleSegmentLimit - 2 * kMB) << "free segments are kept up to the bound";
  }
  // By this point the heap's destructor has run, since it went out of scope with the block above.
  size_t leftMapped = 0;
  for (void* block : freed) leftMapped += PagesOf(block, 1024).mapped;
  EXPECT_EQ(leftMapped, 0u) << "the heap's end gives idle segments back";
}

TEST(ScriptHeapLarge, AFreedLargeBlockServesTheNextOneWithoutFaultingItInAgain) {
  struct Case {
    size_t freed, next;
    bool reused;  // in place; otherwise grown, its pages moved to the front of the next block
  };
  const Case cases[] = {
      {kMB + kMB / 3, kMB + kMB / 3, true},  // a table rebuilt to its size
      {kMB, kMB + kMB / 2, true},            // another size within the same mapping
      {5 * kMB, 3 * kMB / 2, true},          // a larger one, cut to the size asked
      {3 * kMB / 2, 3 * kMB, false},         // too small: grown, as a table's part doubling
  };
  for (const Case& c : cases) {
    Heap heap;
    // The 2 MB neighbour is allocated first and patterned, so a reused or cut block that reached
    // into it would break its pattern, which is checked after next is filled.
    void* other = heap.Realloc(nullptr, 0, 2 * kMB);  // a live neighbour the reused block must not reach
    Fill(other, 2 * kMB, 9);
    void* freed = heap.Realloc(nullptr, 0, c.freed);
    Fill(freed, c.freed, 1);
    heap.Realloc(freed, c.freed, 0);
    EXPECT_TRUE(PagesOf(freed, c.freed).resident) << c.freed << ": freed, its pages stay";

    void* next = heap.Realloc(nullptr, 0, c.next);
    Pages nextPages = PagesOf(next, c.next);
    // Taken before next is written. It is only checked in the 5 MB case, where the range from 4 MB
    // to 5 MB of the old block lies past the 1.5 MB that next uses.
    Pages cutTail = PagesOf(static_cast<char*>(freed) + 4 * kMB, kMB);
    EXPECT_EQ(next == freed, c.reused) << c.freed << " then " << c.next;
    if (c.reused) EXPECT_TRUE(nextPages.resident) << c.next << ": nothing to fault in";
    // In the grown case, the first c.freed bytes of next, 1.5 MB of a 3 MB block, must still hold
    // owner 1's pattern, so the freed block's contents arrived at offset 0.
    if (!c.reused) EXPECT_TRUE(Holds(next, c.freed, 1)) << c.next << ": the freed block's pages kept";
    if (c.freed == 5 * kMB) EXPECT_FALSE(cutTail.mapped) << "what the next block leaves goes back to the system";
    Fill(next, c.next, 2);
    EXPECT_TRUE(Holds(next, c.next, 2)) << c.next;
    EXPECT_TRUE(Holds(other, 2 * kMB, 9)) << c.next;
    EXPECT_TRUE(heap.Holds(next));
    heap.Realloc(next, c.next, 0);
    heap.Realloc(other, 2 * kMB, 0);
  }
}

TEST(ScriptHeapLarge, IdleBlocksStayWithinTheirBoundAndGoBackPastIt) {
  constexpr size_t kBlock = 3 * kMB;
  // count is twice the bound in 3 MB blocks, so at most about half of them can stay idle.
  const size_t count = 2 * Heap::kIdleLargeLimit / kBlock;
  std::vector<char*> blocks;
  {
    Heap heap;
    for (size_t i = 0; i < count; i++) blocks.push_back(static_cast<char*>(heap.Realloc(nullptr, 0, kBlock)));
    // Blocks are freed in allocation order, so blocks.front() has been idle longest and
    // blocks.back() the shortest.
    for (char* block : blocks) heap.Realloc(block, kBlock, 0);
    size_t keptBytes = 0;
    // A block counts as kept only if all 3 MB of it are still mapped.
    for (char* block : blocks) keptBytes += PagesOf(block, kBlock).mapped ? kBlock : 0;
    EXPECT_LE(keptBytes, Heap::kIdleLargeLimit);
    EXPECT_GE(keptBytes, Heap::kIdleLargeLimit / 2) << "freed blocks are kept up to the bound";
    EXPECT_TRUE(PagesOf(blocks.back(), kBlock).mapped) << "the latest freed stays";
    EXPECT_FALSE(PagesOf(blocks.front(), kBlock).mapped) << "the longest idle went back";

    // The block is 1 MB over the bound, so when it is freed it can never be kept idle. Its freeing
    // must also not push out the blocks that are already idle.
    void* huge = heap.Realloc(nullptr, 0, Heap::kIdleLargeLimit + kMB);
    heap.Realloc(huge, Heap::kIdleLargeLimit + kMB, 0);
    EXPECT_FALSE(PagesOf(huge, kMB).mapped) << "a block past the bound goes back at once";
    EXPECT_TRUE(PagesOf(blocks.back(), kBlock).mapped) << "and takes no idle block with it";
  }
  // These checks run after the heap's destructor, so every idle block must have been unmapped.
  for (char* block : blocks) EXPECT_FALSE(PagesOf(block, kBlock).mapped) << "the heap's end gives idle blocks back";
}

// Sizes over 16 kB and under 1 MB: a table's array part of 2,048 entries, an odd string, a hash part of
// 16,384 nodes, the largest.
const size_t kMiddleSizes[] = {16385, 32768, 50000, 655360, (1 << 20) - 1};

TEST(ScriptHeapMiddle, AFreedMiddleBlockServesTheNextOfItsSizeWithItsPagesMade) {
  Heap heap;
  for (size_t size : kMiddleSizes) {
    void* freed = heap.Realloc(nullptr, 0, size);
    Fill(freed, size, 1);
    heap.Realloc(freed, size, 0);
    // Resident is checked, not just mapped: the freed middle block stays faulted in for the next
    // request of its size.
    EXPECT_TRUE(PagesOf(freed, size).resident) << size << ": freed, its pages stay";
    void* next = heap.Realloc(nullptr, 0, size);
    EXPECT_EQ(next, freed) << size;
    // Asked while next is still live. For 16385 the three-quarter size, 12288, falls among small
    // sizes; for 655360 it is 491520, still a middle size.
    void* smaller = heap.Realloc(nullptr, 0, size * 3 / 4);
    EXPECT_NE(smaller, next);
    heap.Realloc(smaller, size * 3 / 4, 0);
    heap.Realloc(next, size, 0);
  }
}

TEST(ScriptHeapMiddle, IdleBlocksStayWithinTheirBoundAndGoBackPastIt) {
  // Rounds that each take thrice the bound in middle blocks, then free them all.
  std::vector<std::pair<void*, size_t>> blocks;
  {
    Heap heap;
    for (int round = 0; round < 2; round++) {
      size_t taken = 0;
      // Middle sizes are taken in turn until their sum reaches three times the bound, so two
      // thirds or more of each round must go back.
      for (size_t i = 0; taken < 3 * Heap::kIdleMiddleLimit; i++) {
        size_t size = kMiddleSizes[i % std::size(kMiddleSizes)];
        blocks.push_back({heap.Realloc(nullptr, 0, size), size});
        taken += size;
      }
      for (auto [block, size] : blocks) heap.Realloc(block, size, 0);
      size_t keptBytes = 0;
      // A block counts as kept only if all of its pages are mapped.
      for (auto [block, size] : blocks) keptBytes += PagesOf(block, size).mapped ? size : 0;
      EXPECT_LE(keptBytes, Heap::kIdleMiddleLimit) << round << ": the rest went back to the system";
      EXPECT_GE(keptBytes, Heap::kIdleMiddleLimit * 3 / 4) << round << ": freed blocks are kept up to the bound";
      // Only round 0's list is cleared, so after the scope the vector holds round 1's blocks,
      // which are checked once the heap is destroyed.
      if (round == 0) blocks.clear();
    }
  }
  for (auto [block, size] : blocks) EXPECT_FALSE(PagesOf(block, size).mapped) << "the heap's end gives them back";
}

// With 2 MB pages off for the process, as on a system that has none, every page is a 4 kB page faulted in on
// its own unless the heap makes it beforehand.
class ScriptHeapPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // PR_GET_THP_DISABLE answers 1 when huge pages are already off. The earlier setting is
    // recorded so that TearDown can restore it. The return of PR_SET_THP_DISABLE is not checked.
    hugePagesWereOff_ = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1;
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  }
  void TearDown() override { prctl(PR_SET_THP_DISABLE, hugePagesWereOff_ ? 1 : 0, 0, 0, 0); }

 private:
  bool hugePagesWereOff_ = false;
};

// Rounds down to a 2 MB boundary, the span these tests treat as one segment.
uintptr_t SegmentOf(const void* block) { return reinterpret_cast<uintptr_t>(block) & ~(2 * kMB - 1); }

TEST_F(ScriptHeapPages, ASegmentPastTheFirstIsMadeWholeWhenItIsMapped) {
  Heap heap;
  constexpr size_t kBlock = 16384;
  std::vector<void*> blocks{heap.Realloc(nullptr, 0, kBlock)};
  uintptr_t first = SegmentOf(blocks[0]);
  // Only the second half of the first segment is checked: one 16 kB block has been handed out, and
  // that half must not be faulted in yet.
  EXPECT_FALSE(PagesOf(reinterpret_cast<void*>(first + kMB), kMB).resident)
      << "a small state's first segment is faulted in as it is used";
  while (SegmentOf(blocks.back()) == first) blocks.push_back(heap.Realloc(nullptr, 0, kBlock));
  EXPECT_TRUE(PagesOf(reinterpret_cast<void*>(SegmentOf(blocks.back())), 2 * kMB).resident)
      << "the next segment's pages are made before its first block is written";
  for (void* block : blocks) heap.Realloc(block, kBlock, 0);
}

TEST_F(ScriptHeapPages, ALargeBlockIsMadeAsFarAsItReachesWhenItIsHandedOutOrGrows) {
  struct Case {
    size_t size, grown;
  };
  const Case cases[] = {
      {kMB, kMB + kMB / 2},       // grows within its mapping
      {3 * kMB + 5000, 5 * kMB},  // grows past it: moved to a larger mapping
  };
  for (const Case& c : cases) {
    Heap heap;
    auto* block = static_cast<char*>(heap.Realloc(nullptr, 0, c.size));
    EXPECT_TRUE(PagesOf(block, c.size).resident) << c.size << ": made before it is written";
    block = static_cast<char*>(heap.Realloc(block, c.size, c.grown));
    EXPECT_TRUE(PagesOf(block, c.grown).resident) << c.size << " to " << c.grown;
    // The block's end is rounded up to the next 4096-byte boundary. For 1.5 MB and 5 MB the end is
    // already aligned, so the page checked begins exactly at the block's end.
    auto pageAfter = (reinterpret_cast<uintptr_t>(block + c.grown) + 4095) & ~uintptr_t(4095);
    EXPECT_FALSE(PagesOf(reinterpret_cast<void*>(pageAfter), 4096).resident) << c.grown << ": nothing made past it";
    heap.Realloc(block, c.grown, 0);
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Reading through a volatile pointer keeps the load in the program, so the sanitizer sees it.
char ReadAt(const volatile char* at) { return *at; }

// A read past a block's size, also where a block handed out before reached, as long as its pages are the heap's.
TEST(ScriptHeapDeathTest, AReadPastAMiddleOrLargeBlockIsCaught) {
  struct Case {
    size_t earlier, size;  // the block before, freed, then the one read past
  };
  // In each case a freed block must be handed out again for the smaller or equal request. A read
  // at earlier - 1 then lies inside the old block but past the new one; for {100000, 99995} that
  // is offset 99999, four bytes past the end.
  const Case cases[] = {{2 * kMB - 100, 3 * kMB / 2}, {kMB + 4000, kMB}, {24000, 20000}, {100000, 100000 - 5}};
  for (const Case& c : cases) {
    Heap heap;
    auto* earlier = static_cast<char*>(heap.Realloc(nullptr, 0, c.earlier));
    Fill(earlier, c.earlier, 1);
    heap.Realloc(earlier, c.earlier, 0);
    auto* block = static_cast<char*>(heap.Realloc(nullptr, 0, c.size));
    // ASSERT, because the read at earlier - 1 only tests leftover memory if both blocks share an
    // address.
    ASSERT_EQ(block, earlier) << c.size << ": the earlier block handed out again";
    Fill(block, c.size, 2);
    EXPECT_DEATH(ReadAt(block + c.size), "AddressSanitizer") << c.size;
    EXPECT_DEATH(ReadAt(block + c.earlier - 1), "AddressSanitizer") << c.size << ": what the earlier one left";
    // Grown by 10 bytes, the block must be poisoned from its new end, c.size + 10, onward.
    block = static_cast<char*>(heap.Realloc(block, c.size, c.size + 10));
    Fill(block, c.size + 10, 3);
    EXPECT_DEATH(ReadAt(block + c.size + 10), "AddressSanitizer") << c.size << " grown";
    heap.Realloc(block, c.size + 10, 0);
  }
}

TEST(ScriptHeapDeathTest, AReadOfAFreedMiddleBlockIsCaught) {
  Heap heap;
  auto* block = static_cast<char*>(heap.Realloc(nullptr, 0, 100000));
  Fill(block, 100000, 1);
  heap.Realloc(block, 100000, 0);
  // The freed block is still mapped, so the crash below comes from the heap marking idle memory,
  // not from an unmapped page.
  ASSERT_TRUE(PagesOf(block, 100000).mapped) << "kept idle";
  EXPECT_DEATH(ReadAt(block + 50000), "AddressSanitizer");
}

TEST(ScriptHeapLargeDeathTest, AReadOfAFreedLargeBlockIsCaught) {
  Heap heap;
  auto* block = static_cast<volatile char*>(heap.Realloc(nullptr, 0, 2 * kMB));
  // The write through the volatile pointer touches the block before it is freed, and the increment
  // after the free must be reported.
  block[kMB] = 1;
  heap.Realloc(const_cast<char*>(block), 2 * kMB, 0);
  EXPECT_DEATH(block[kMB]++, "AddressSanitizer");
}

TEST(ScriptHeapSegmentsDeathTest, AReadOfAFreedSmallBlockInAnIdleSegmentIsCaught) {
  Heap heap;
  std::vector<void*> freed = FreedSmallBlocks(heap, 8 * kMB);
  heap.Trim(0);
  auto* block = static_cast<volatile char*>(freed.back());
  // The page must still be mapped after Trim(0), so the report comes from the idle segment being
  // marked, not from a page that went back.
  ASSERT_TRUE(PagesOf(freed.back(), 1024).mapped);
  EXPECT_DEATH(block[8]++, "AddressSanitizer");
}
#endif
#endif

}  // namespace
