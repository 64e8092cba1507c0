#include "engine/script/heap.h"

#include <gtest/gtest.h>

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
  auto* bytes = static_cast<unsigned char*>(block);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<unsigned char>(i * 7 + owner);
}

bool Holds(const void* block, size_t size, int owner) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; i++) {
    if (bytes[i] != static_cast<unsigned char>(i * 7 + owner)) return false;
  }
  return true;
}

// Sizes on both sides of every change of kind: small, middle (malloc's) and large blocks.
const size_t kSizes[] = {1, 15, 16, 17, 72, 256, 257, 2047, 2048, 2049, 65536, (1 << 20) - 1, 1 << 20, 3 << 20};

TEST(ScriptHeap, BlocksKeepTheirContentsWhileTheyGrowAndShrinkThroughEverySize) {
  Heap heap;
  std::vector<void*> blocks;
  std::vector<size_t> sizes;
  int owner = 0;
  for (size_t size : kSizes) {
    void* block = heap.Realloc(nullptr, 0, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    Fill(block, size, owner++);
    blocks.push_back(block);
    sizes.push_back(size);
  }
  // Every block moves through every other size, up and down; what fits stays.
  for (size_t b = 0; b < blocks.size(); b++) {
    for (size_t size : kSizes) {
      size_t kept = std::min(sizes[b], size);
      blocks[b] = heap.Realloc(blocks[b], sizes[b], size);
      ASSERT_NE(blocks[b], nullptr);
      ASSERT_TRUE(Holds(blocks[b], kept, static_cast<int>(b))) << sizes[b] << " to " << size;
      Fill(blocks[b], size, static_cast<int>(b));
      sizes[b] = size;
    }
  }
  for (size_t b = 0; b < blocks.size(); b++) EXPECT_TRUE(Holds(blocks[b], sizes[b], static_cast<int>(b)));
  for (size_t b = 0; b < blocks.size(); b++) EXPECT_EQ(heap.Realloc(blocks[b], sizes[b], 0), nullptr);
}

TEST(ScriptHeap, FreedMemoryServesTheNextAllocationsOfAnySize) {
  Heap heap;
  std::vector<void*> first;
  for (int i = 0; i < 5000; i++) first.push_back(heap.Realloc(nullptr, 0, 64));
  EXPECT_EQ(std::set<void*>(first.begin(), first.end()).size(), first.size()) << "every block is one of its own";
  for (void* block : first) heap.Realloc(block, 64, 0);

  // The next blocks, of the same size or another, lie in the 64 kB pages the first ones took.
  auto [low, high] = std::minmax_element(first.begin(), first.end());
  uintptr_t pagesStart = reinterpret_cast<uintptr_t>(*low) & ~uintptr_t(0xffff);
  uintptr_t pagesEnd = (reinterpret_cast<uintptr_t>(*high) | 0xffff) + 1;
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
  constexpr int kCount = 8000;  // about eight 2 MB segments
  std::vector<void*> blocks;
  for (int i = 0; i < kCount; i++) blocks.push_back(heap.Realloc(nullptr, 0, kBlock));
  void* keptBlock = blocks.back();
  blocks.pop_back();
  for (void* block : blocks) heap.Realloc(block, kBlock, 0);

  heap.Trim(size_t(64) << 20);
  for (void* block : blocks) ASSERT_TRUE(heap.Holds(block)) << "kept: less free memory than asked to keep";

  heap.Trim(0);
  EXPECT_TRUE(heap.Holds(keptBlock)) << "a segment with a live block stays";
  Fill(keptBlock, kBlock, 3);
  EXPECT_TRUE(Holds(keptBlock, kBlock, 3));
  int stillHeld = 0;
  for (void* block : blocks) stillHeld += heap.Holds(block);
  EXPECT_LT(stillHeld, kCount / 2) << "free segments went back";
  heap.Realloc(keptBlock, kBlock, 0);
}

TEST(ScriptHeap, HoldsOnlyItsOwnSmallAndLargeBlocks) {
  Heap heap;
  void* small = heap.Realloc(nullptr, 0, 40);
  void* large = heap.Realloc(nullptr, 0, 2 << 20);
  void* middle = heap.Realloc(nullptr, 0, 10000);
  int onTheStack = 0;
  EXPECT_TRUE(heap.Holds(small));
  EXPECT_TRUE(heap.Holds(large));
  EXPECT_FALSE(heap.Holds(middle)) << "malloc's own block, which free takes";
  EXPECT_FALSE(heap.Holds(&onTheStack));
  heap.Realloc(small, 40, 0);
  heap.Realloc(large, 2 << 20, 0);
  std::free(middle);
}

}  // namespace
