#include "engine/script/heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

// Under AddressSanitizer the heap marks what it does not hand out as unreadable, so that a read of a freed
// or never given block is still caught, and lets the leak checker look for pointers in its memory.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_SANITIZED 1
#endif
#endif
#ifdef HEAP_SANITIZED
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr size_t kPageSize = size_t(64) << 10;
constexpr size_t kSegmentSize = size_t(2) << 20;
constexpr int kPagesPerSegment = static_cast<int>(kSegmentSize / kPageSize);
constexpr size_t kSmallLimit = 16384;           // largest small block
constexpr size_t kLargeLimit = size_t(1) << 20;  // smallest large block
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kLargeHeader = 64;              // before a large block; keeps it aligned as a small one

// Block sizes: steps of 16 bytes up to 256, then four steps per doubling.
constexpr std::array<uint32_t, 40> kClassSize = {
    16,   32,   48,   64,   80,   96,   112,  128,  144,  160,  176,   192,   208,   224,
    240,  256,  320,  384,  448,  512,  640,  768,  896,  1024, 1280,  1536,  1792,  2048,
    2560, 3072, 3584, 4096, 5120, 6144, 7168, 8192, 10240, 12288, 14336, 16384};

// The class of each size, by the size in 16-byte units rounded up.
constexpr std::array<uint8_t, kSmallLimit / 16 + 1> kClassOfUnits = [] {
  std::array<uint8_t, kSmallLimit / 16 + 1> table{};
  int sizeClass = 0;
  for (size_t units = 0; units < table.size(); units++) {
    while (kClassSize[sizeClass] < units * 16) sizeClass++;
    table[units] = static_cast<uint8_t>(sizeClass);
  }
  return table;
}();

inline int ClassOf(size_t size) { return kClassOfUnits[(size + 15) >> 4]; }

enum class Tier { kSmall, kMiddle, kLarge };
inline Tier TierOf(size_t size) {
  return size <= kSmallLimit ? Tier::kSmall : size < kLargeLimit ? Tier::kMiddle : Tier::kLarge;
}

inline size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

// The bytes mapped for a large block of `size` bytes, its header included.
inline size_t LargeMapping(size_t size) { return RoundUp(size + kLargeHeader, kHugePage); }

#ifdef HEAP_SANITIZED
void Poison(void* block, size_t size) { ASAN_POISON_MEMORY_REGION(block, size); }
void Unpoison(void* block, size_t size) { ASAN_UNPOISON_MEMORY_REGION(block, size); }
void WatchForPointers(void* region, size_t size) { __lsan_register_root_region(region, size); }
void StopWatching(void* region, size_t size) { __lsan_unregister_root_region(region, size); }
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
void WatchForPointers(void*, size_t) {}
void StopWatching(void*, size_t) {}
#endif

// Anonymous memory, null when the system refuses it.
void* Map(size_t size) {
  void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return region == MAP_FAILED ? nullptr : region;
}

// A region aligned to its own size (a power of two), so that any address in it finds the region's start.
void* MapAligned(size_t size) {
  char* region = static_cast<char*>(Map(2 * size));
  if (region == nullptr) return nullptr;
  char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(region), size));
  if (aligned > region) munmap(region, static_cast<size_t>(aligned - region));
  munmap(aligned + size, static_cast<size_t>(region + size - aligned));
  return aligned;
}

// Faults the region in 2 MB at a time where the system offers such pages (a hint; refused quietly).
void AskForHugePages(void* region, size_t size) { madvise(region, size, MADV_HUGEPAGE); }

// Makes the pages of [region, region + size) in one call, for memory about to be written: a batch costs far
// less than a fault per 4 kB page. A system without the call leaves them to be faulted in as they are touched.
void MakePages(void* region, size_t size) { madvise(region, size, MADV_POPULATE_WRITE); }

}  // namespace

// A page's blocks are handed out from its free list first, then from its never used part.
struct Heap::Page {
  void* free;     // freed blocks, linked through their first word
  char* unused;   // the first block never handed out
  char* end;      // the end of the page's last whole block
  Page* next;     // in its size's list of pages with room, or in the list of free pages
  Page* prev;
  uint32_t live;  // blocks handed out
  uint8_t sizeClass;
  bool listed;    // in its size's list of pages with room
  bool shared;    // the page that serves every size (see Heap::TakeShared)
};

// The segment's header sits at its start, in its first page, whose blocks start after it.
struct Heap::Segment {
  Segment* next;
  Segment* prev;
  int freePages;
  Page pages[kPagesPerSegment];

  static Segment* Of(const void* block) {
    return reinterpret_cast<Segment*>(reinterpret_cast<uintptr_t>(block) & ~(kSegmentSize - 1));
  }
  Page* PageOf(const void* block) {
    return &pages[(reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(this)) / kPageSize];
  }
  char* PageStart(int index) {
    char* start = reinterpret_cast<char*>(this) + index * kPageSize;
    return index == 0 ? start + RoundUp(sizeof(Segment), 64) : start;
  }
  char* PageEnd(int index) { return reinterpret_cast<char*>(this) + (index + 1) * kPageSize; }
};

// A large block's mapping starts with this header; the block follows it.
struct Heap::Large {
  Large* next;
  Large* prev;
  size_t mapped;
};

namespace {

template <typename Node>
void Link(Node*& head, Node* node) {
  node->prev = nullptr;
  node->next = head;
  if (head) head->prev = node;
  head = node;
}

template <typename Node>
void Unlink(Node*& head, Node* node) {
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    head = node->next;
  }
  if (node->next) node->next->prev = node->prev;
}

}  // namespace

Heap::~Heap() {
  while (segments_) ReleaseSegment(segments_);
  while (large_) FreeLarge(Body(large_));
  while (idle_) DropIdle(idle_);
}

void* Heap::Realloc(void* block, size_t oldsize, size_t size) {
  if (block == nullptr) return size == 0 ? nullptr : Allocate(size);
  if (size == 0) {
    Free(block, oldsize);
    return nullptr;
  }
  return Resize(block, oldsize, size);
}

void* Heap::Resize(void* block, size_t oldsize, size_t size) {
  Tier from = TierOf(oldsize), to = TierOf(size);
  if (from == to) {
    if (to == Tier::kMiddle) return std::realloc(block, size);
    if (to == Tier::kLarge) return ResizeLarge(block, size);
    if (ClassOf(oldsize) == ClassOf(size)) {
      Poison(block, kClassSize[ClassOf(size)]);
      Unpoison(block, size);
      return block;
    }
  }
  void* moved = Allocate(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min(oldsize, size));
  Free(block, oldsize);
  return moved;
}

// Small blocks are allocated and freed inline here: every new object and every sweep goes through them.
void* Heap::Allocate(size_t size) {
  switch (TierOf(size)) {
    case Tier::kSmall: {
      int sizeClass = ClassOf(size);
      void* block = AllocateSmall(sizeClass);
      if (block) {
        Poison(block, kClassSize[sizeClass]);  // past the size asked for, as a read of it is a fault
        Unpoison(block, size);
      }
      return block;
    }
    case Tier::kMiddle: return std::malloc(size);
    case Tier::kLarge: return AllocateLarge(size);
  }
  return nullptr;
}

void Heap::Free(void* block, size_t size) {
  switch (TierOf(size)) {
    case Tier::kSmall: FreeSmall(block, size); break;
    case Tier::kMiddle: std::free(block); break;
    case Tier::kLarge: FreeLarge(block); break;
  }
}

inline void* Heap::AllocateSmall(int sizeClass) {
  Page* page = withRoom_[sizeClass];
  if (page == nullptr) {
    if (void* block = TakeShared(sizeClass)) return block;
    if ((page = NewPage(sizeClass)) == nullptr) return nullptr;
  }
  void* block;
  if (page->free) {
    block = page->free;
    Unpoison(block, sizeof(void*));
    page->free = *static_cast<void**>(block);
  } else {
    block = page->unused;
    page->unused += kClassSize[sizeClass];
  }
  page->live++;
  if (page->free == nullptr && page->unused == page->end) {
    Unlink(withRoom_[sizeClass], page);
    page->listed = false;
  }
  return block;
}

inline void Heap::FreeSmall(void* block, size_t size) {
  Segment* segment = Segment::Of(block);
  Page* page = segment->PageOf(block);
  if (page->shared) {
    GiveShared(block, ClassOf(size));
    return;
  }
  Unpoison(block, sizeof(void*));
  *static_cast<void**>(block) = page->free;
  page->free = block;
  Poison(block, kClassSize[page->sizeClass]);
  if (--page->live == 0) {
    // Wholly free: the page may serve any size next.
    if (page->listed) Unlink(withRoom_[page->sizeClass], page);
    page->listed = false;
    Link(freePages_, page);
    freePageCount_++;
    segment->freePages++;
  } else if (!page->listed) {
    Link(withRoom_[page->sizeClass], page);
    page->listed = true;
  }
}

// A small state's blocks: the first page of its first segment is cut in order whatever the sizes asked for,
// and its freed blocks wait in lists by size. Pages of one size each would leave a part-used 4 kB page per size
// a state uses, a few dozen kB for a state of a few kB.
[[gnu::noinline]] void* Heap::TakeShared(int sizeClass) {
  void* block = spare_[sizeClass];
  if (block) {
    Unpoison(block, sizeof(void*));
    spare_[sizeClass] = *static_cast<void**>(block);
    return block;
  }
  if (segmentCount_ == 0 && !AddSegment()) return nullptr;  // the first segment brings the shared page
  size_t size = kClassSize[sizeClass];
  if (static_cast<size_t>(sharedEnd_ - sharedNext_) < size) return nullptr;
  block = sharedNext_;
  sharedNext_ += size;
  return block;
}

void Heap::GiveShared(void* block, int sizeClass) {
  Unpoison(block, sizeof(void*));
  *static_cast<void**>(block) = spare_[sizeClass];
  spare_[sizeClass] = block;
  Poison(block, kClassSize[sizeClass]);
}

[[gnu::noinline]] Heap::Page* Heap::NewPage(int sizeClass) {
  if (freePages_ == nullptr && !AddSegment()) return nullptr;
  Page* page = freePages_;
  Unlink(freePages_, page);
  freePageCount_--;
  Segment* segment = Segment::Of(page);
  segment->freePages--;
  int index = static_cast<int>(page - segment->pages);
  char* start = segment->PageStart(index);
  size_t blockSize = kClassSize[sizeClass];
  page->free = nullptr;
  page->unused = start;
  page->end = start + (static_cast<size_t>(segment->PageEnd(index) - start) / blockSize) * blockSize;
  page->live = 0;
  page->sizeClass = static_cast<uint8_t>(sizeClass);
  page->listed = true;
  Link(withRoom_[sizeClass], page);
  return page;
}

bool Heap::AddSegment() {
  void* region = MapAligned(kSegmentSize);
  if (region == nullptr) return false;
  // A small state keeps to 4 kB pages, made as it touches them; a larger one gets 2 MB pages, or its 4 kB pages
  // made at once, as it will fill the segment.
  if (segmentCount_ > 0) {
    AskForHugePages(region, kSegmentSize);
    MakePages(region, kSegmentSize);
  }
  WatchForPointers(region, kSegmentSize);
  Poison(region, kSegmentSize);
  Unpoison(region, sizeof(Segment));
  Segment* segment = new (region) Segment();
  Link(segments_, segment);
  // The first segment's first page is the shared one, which is never free: the segment stays.
  int first = 0;
  if (segmentCount_ == 0) {
    segment->pages[0].shared = true;
    sharedNext_ = segment->PageStart(0);
    sharedEnd_ = segment->PageEnd(0);
    first = 1;
  }
  segmentCount_++;
  // Pushed from the last, so that the first pages are handed out first.
  for (int i = kPagesPerSegment - 1; i >= first; i--) Link(freePages_, &segment->pages[i]);
  segment->freePages = kPagesPerSegment - first;
  freePageCount_ += kPagesPerSegment - first;
  return true;
}

void Heap::ReleaseSegment(Segment* segment) {
  for (Page& page : segment->pages) {
    if (page.live == 0 && !page.listed && !page.shared) {
      Unlink(freePages_, &page);
      freePageCount_--;
    }
  }
  Unlink(segments_, segment);
  segmentCount_--;
  Unpoison(segment, kSegmentSize);
  StopWatching(segment, kSegmentSize);
  munmap(segment, kSegmentSize);
}

// Free segments up to kIdleSegmentLimit stay however little the next cycle is said to need: a program's need
// swings from one collection to the next, and a segment given back is faulted in afresh when it swings up.
void Heap::Trim(size_t keep) {
  size_t kept = std::max(keep + kSegmentSize, kIdleSegmentLimit);
  Segment* segment = segments_;
  while (segment && freePageCount_ * kPageSize > kept) {
    Segment* next = segment->next;
    if (segment->freePages == kPagesPerSegment) ReleaseSegment(segment);
    segment = next;
  }
}

bool Heap::Holds(const void* block) const {
  for (Segment* segment = segments_; segment; segment = segment->next) {
    if (Segment::Of(block) == segment) return true;
  }
  for (Large* large = large_; large; large = large->next) {
    if (Body(large) == block) return true;
  }
  return false;
}

// A large block's body: after its header.
inline char* Heap::Body(Large* large) { return reinterpret_cast<char*>(large) + kLargeHeader; }
inline Heap::Large* Heap::HeaderOf(void* block) {
  return reinterpret_cast<Large*>(static_cast<char*>(block) - kLargeHeader);
}

[[gnu::noinline]] void* Heap::AllocateLarge(size_t size) {
  static_assert(sizeof(Large) <= kLargeHeader);
  size_t mapped = LargeMapping(size);
  Large* large = TakeIdle(mapped);
  if (large == nullptr) {
    void* region = Map(mapped);
    if (region == nullptr) return nullptr;
    AskForHugePages(region, mapped);
    large = new (region) Large{nullptr, nullptr, mapped};
  }
  MakePages(large, kLargeHeader + size);  // a block is written whole soon after (a table clears its parts)
  Link(large_, large);
  WatchForPointers(large, mapped);
  return Body(large);
}

// A freed block waits for the next large blocks, its pages still made, unless it would take the idle blocks
// past their bound: the longest idle go back to the system first, and a block larger than the bound at once.
[[gnu::noinline]] void Heap::FreeLarge(void* block) {
  Large* large = HeaderOf(block);
  Unlink(large_, large);
  StopWatching(large, large->mapped);
  if (large->mapped > kIdleLargeLimit) {
    Unmap(large);
    return;
  }
  while (idleBytes_ + large->mapped > kIdleLargeLimit) DropIdle(OldestIdle());
  Poison(Body(large), large->mapped - kLargeHeader);
  Link(idle_, large);
  idleBytes_ += large->mapped;
}

// The idle block closest above `mapped` bytes, cut to that size (its tail goes back to the system). When none is
// as large, the largest grows to it: the pages it has made move with it, and only the rest are made afresh (a
// table's hash part doubling each time it grows would otherwise fault every size in anew). A block past the
// idle bound grows none, as it goes back to the system when freed. Null when no idle block serves, or when the
// system refuses the growth.
Heap::Large* Heap::TakeIdle(size_t mapped) {
  Large* best = nullptr;
  Large* largest = nullptr;
  for (Large* large = idle_; large; large = large->next) {
    if (large->mapped >= mapped && (best == nullptr || large->mapped < best->mapped)) best = large;
    if (largest == nullptr || large->mapped > largest->mapped) largest = large;
  }
  Large* taken = best != nullptr ? best : mapped <= kIdleLargeLimit ? largest : nullptr;
  if (taken == nullptr) return nullptr;
  Unlink(idle_, taken);
  idleBytes_ -= taken->mapped;
  Unpoison(taken, taken->mapped);
  if (taken->mapped < mapped) {
    Large* grown = Remap(taken, mapped);
    if (grown == nullptr) Unmap(taken);
    return grown;
  }
  if (taken->mapped > mapped) munmap(reinterpret_cast<char*>(taken) + mapped, taken->mapped - mapped);
  taken->mapped = mapped;
  return taken;
}

// The block's mapping moved to `mapped` bytes, its pages going with it; null when the system refuses.
Heap::Large* Heap::Remap(Large* large, size_t mapped) {
  void* region = mremap(large, large->mapped, mapped, MREMAP_MAYMOVE);
  if (region == MAP_FAILED) return nullptr;
  AskForHugePages(region, mapped);
  large = static_cast<Large*>(region);
  large->mapped = mapped;
  return large;
}

Heap::Large* Heap::OldestIdle() const {
  Large* oldest = idle_;
  while (oldest->next) oldest = oldest->next;
  return oldest;
}

void Heap::DropIdle(Large* large) {
  Unlink(idle_, large);
  idleBytes_ -= large->mapped;
  Unmap(large);
}

// Poisoned memory is cleared first: the system may hand the addresses out again.
void Heap::Unmap(Large* large) {
  Unpoison(large, large->mapped);
  munmap(large, large->mapped);
}

void* Heap::ResizeLarge(void* block, size_t size) {
  Large* large = HeaderOf(block);
  size_t mapped = LargeMapping(size);
  if (mapped == large->mapped) {
    MakePages(large, kLargeHeader + size);
    return block;
  }
  // The header may move with the mapping: it leaves the list first, as its neighbours point at its place.
  Unlink(large_, large);
  StopWatching(large, large->mapped);
  Large* moved = Remap(large, mapped);
  if (moved == nullptr) {
    Link(large_, large);
    WatchForPointers(large, large->mapped);
    return nullptr;
  }
  Link(large_, moved);
  MakePages(moved, kLargeHeader + size);
  WatchForPointers(moved, mapped);
  return Body(moved);
}
