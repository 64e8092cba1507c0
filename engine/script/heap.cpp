#include "engine/script/heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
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
constexpr size_t kMappedHeader = 64;             // before a mapped block; keeps it aligned as a small one
constexpr size_t kSystemPage = 4096;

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
inline size_t LargeMapping(size_t size) { return RoundUp(size + kMappedHeader, kHugePage); }

// Middle block sizes: four steps per doubling from 20 kB to 1 MB, each mapped with a page more for its header.
constexpr int kMiddleStepsPerDoubling = 4;
constexpr int kSmallLimitLog2 = 14;
static_assert(size_t(1) << kSmallLimitLog2 == kSmallLimit);

inline int MiddleClassOf(size_t size) {
  size_t last = size - 1;
  int log2 = std::bit_width(last) - 1;
  int step = static_cast<int>(last >> (log2 - 2)) & 3;
  return (log2 - kSmallLimitLog2) * kMiddleStepsPerDoubling + step;
}
inline size_t MiddleMapping(int sizeClass) {
  int log2 = sizeClass / kMiddleStepsPerDoubling + kSmallLimitLog2;
  size_t classSize = size_t(kMiddleStepsPerDoubling + 1 + sizeClass % kMiddleStepsPerDoubling) << (log2 - 2);
  return classSize + kSystemPage;
}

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

// A middle or large block's mapping starts with this header; the block follows it.
struct Heap::Mapped {
  Mapped* next;
  Mapped* prev;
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
  for (Mapped* mapping = mapped_; mapping; mapping = mapping->next) StopWatching(mapping, mapping->mapped);
  Mapped* all = nullptr;  // every mapped block, handed out or idle
  size_t count = 0;
  auto gather = [&](Mapped*& list) {
    while (Mapped* mapping = list) {
      Unlink(list, mapping);
      Unpoison(mapping, mapping->mapped);
      Link(all, mapping);
      count++;
    }
  };
  gather(mapped_);
  gather(idle_);
  for (Mapped*& idle : idleMiddle_) gather(idle);
  UnmapTogether(all, count);
}

// Gives the blocks back, those that lie one after another in one call: a state's end gives back hundreds of
// middle blocks, mostly mapped one after another, and each call costs the system a flush of its address
// translations (at the end of strings.lua, 0.07 s of system time with a call for each block).
void Heap::UnmapTogether(Mapped* all, size_t count) {
  struct Range {
    char* start;
    size_t size;
  };
  size_t bytes = RoundUp(count * sizeof(Range) + 1, kSystemPage);
  auto* ranges = static_cast<Range*>(Map(bytes));
  if (ranges == nullptr) {  // one call each
    while (Mapped* mapping = all) {
      all = mapping->next;
      munmap(mapping, mapping->mapped);
    }
    return;
  }
  size_t n = 0;
  for (Mapped* mapping = all; mapping; mapping = mapping->next) {
    ranges[n++] = {reinterpret_cast<char*>(mapping), mapping->mapped};
  }
  std::sort(ranges, ranges + n, [](const Range& a, const Range& b) { return a.start < b.start; });
  for (size_t i = 0; i < n;) {
    char* start = ranges[i].start;
    char* end = start + ranges[i].size;
    for (i++; i < n && ranges[i].start == end; i++) end += ranges[i].size;
    munmap(start, static_cast<size_t>(end - start));
  }
  munmap(ranges, bytes);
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
    if (to == Tier::kLarge) return ResizeLarge(block, oldsize, size);
    bool small = to == Tier::kSmall;
    if (small ? ClassOf(oldsize) == ClassOf(size) : MiddleClassOf(oldsize) == MiddleClassOf(size)) {
      Poison(block, small ? kClassSize[ClassOf(size)] : HeaderOf(block)->mapped - kMappedHeader);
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
    case Tier::kMiddle: return AllocateMiddle(size);
    case Tier::kLarge: return AllocateLarge(size);
  }
  return nullptr;
}

void Heap::Free(void* block, size_t size) {
  switch (TierOf(size)) {
    case Tier::kSmall: FreeSmall(block, size); break;
    case Tier::kMiddle: FreeMiddle(block, size); break;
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
  for (Mapped* mapping = mapped_; mapping; mapping = mapping->next) {
    if (Body(mapping) == block) return true;
  }
  return false;
}

// A mapped block's body: after its header.
inline char* Heap::Body(Mapped* mapping) { return reinterpret_cast<char*>(mapping) + kMappedHeader; }
inline Heap::Mapped* Heap::HeaderOf(void* block) {
  return reinterpret_cast<Mapped*>(static_cast<char*>(block) - kMappedHeader);
}

// A block handed out: in the list the heap frees at its end, searched for pointers by the leak checker, its
// `size` bytes readable and the rest of its mapping not (a read past the size, or of what an earlier block left
// there, is a fault).
void Heap::HandOut(Mapped* mapping, size_t size) {
  Link(mapped_, mapping);
  WatchForPointers(mapping, mapping->mapped);
  Poison(Body(mapping), mapping->mapped - kMappedHeader);
  Unpoison(Body(mapping), size);
}

// Out of the list of blocks handed out, its whole mapping readable again for the heap's own use.
void Heap::TakeBack(Mapped* mapping) {
  Unlink(mapped_, mapping);
  StopWatching(mapping, mapping->mapped);
  Unpoison(mapping, mapping->mapped);
}

// A freed block waits in an idle list, unreadable.
void Heap::Park(Mapped*& idle, Mapped* mapping) {
  Poison(Body(mapping), mapping->mapped - kMappedHeader);
  Link(idle, mapping);
}

// A block that no idle block serves: mapped afresh, its pages made as far as it reaches (it is written whole
// soon after: a table clears its parts, a string is copied in).
Heap::Mapped* Heap::MapBlock(size_t mapped, size_t size, bool hugePages) {
  void* region = Map(mapped);
  if (region == nullptr) return nullptr;
  if (hugePages) AskForHugePages(region, mapped);
  MakePages(region, kMappedHeader + size);
  return new (region) Mapped{nullptr, nullptr, mapped};
}

[[gnu::noinline]] void* Heap::AllocateMiddle(size_t size) {
  int sizeClass = MiddleClassOf(size);
  Mapped* mapping = TakeIdleMiddle(sizeClass);
  if (mapping == nullptr && (mapping = MapBlock(MiddleMapping(sizeClass), size, false)) == nullptr) return nullptr;
  HandOut(mapping, size);
  return Body(mapping);
}

// A freed middle block waits for the next one of its size, its pages still made, while the idle middle blocks
// stay within kIdleMiddleLimit; past that it goes back to the system.
[[gnu::noinline]] void Heap::FreeMiddle(void* block, size_t size) {
  Mapped* mapping = HeaderOf(block);
  TakeBack(mapping);
  if (idleMiddleBytes_ + mapping->mapped > kIdleMiddleLimit) {
    Unmap(mapping);
    return;
  }
  Park(idleMiddle_[MiddleClassOf(size)], mapping);
  idleMiddleBytes_ += mapping->mapped;
}

// An idle block of the size, or else the next larger one up to twice the size, cut to it (its tail goes back to
// the system); null when none waits.
Heap::Mapped* Heap::TakeIdleMiddle(int sizeClass) {
  int last = std::min(sizeClass + kMiddleStepsPerDoubling, kMiddleClasses - 1);
  for (int from = sizeClass; from <= last; from++) {
    Mapped* mapping = idleMiddle_[from];
    if (mapping == nullptr) continue;
    Unlink(idleMiddle_[from], mapping);
    idleMiddleBytes_ -= mapping->mapped;
    Unpoison(mapping, mapping->mapped);
    size_t mapped = MiddleMapping(sizeClass);
    if (mapping->mapped > mapped) munmap(reinterpret_cast<char*>(mapping) + mapped, mapping->mapped - mapped);
    mapping->mapped = mapped;
    return mapping;
  }
  return nullptr;
}

[[gnu::noinline]] void* Heap::AllocateLarge(size_t size) {
  static_assert(sizeof(Mapped) <= kMappedHeader);
  size_t mapped = LargeMapping(size);
  Mapped* mapping = TakeIdle(mapped);
  if (mapping != nullptr) {
    MakePages(mapping, kMappedHeader + size);
  } else if ((mapping = MapBlock(mapped, size, true)) == nullptr) {
    return nullptr;
  }
  HandOut(mapping, size);
  return Body(mapping);
}

// A freed block waits for the next large blocks, its pages still made, unless it would take the idle blocks
// past their bound: the longest idle go back to the system first, and a block larger than the bound at once.
[[gnu::noinline]] void Heap::FreeLarge(void* block) {
  Mapped* mapping = HeaderOf(block);
  TakeBack(mapping);
  if (mapping->mapped > kIdleLargeLimit) {
    Unmap(mapping);
    return;
  }
  while (idleBytes_ + mapping->mapped > kIdleLargeLimit) DropIdle(OldestIdle());
  Park(idle_, mapping);
  idleBytes_ += mapping->mapped;
}

// The idle block closest above `mapped` bytes, cut to that size (its tail goes back to the system). When none is
// as large, the largest grows to it: the pages it has made move with it, and only the rest are made afresh (a
// table's hash part doubling each time it grows would otherwise fault every size in anew). A block past the
// idle bound grows none, as it goes back to the system when freed. Null when no idle block serves, or when the
// system refuses the growth.
Heap::Mapped* Heap::TakeIdle(size_t mapped) {
  Mapped* best = nullptr;
  Mapped* largest = nullptr;
  for (Mapped* mapping = idle_; mapping; mapping = mapping->next) {
    if (mapping->mapped >= mapped && (best == nullptr || mapping->mapped < best->mapped)) best = mapping;
    if (largest == nullptr || mapping->mapped > largest->mapped) largest = mapping;
  }
  Mapped* taken = best != nullptr ? best : mapped <= kIdleLargeLimit ? largest : nullptr;
  if (taken == nullptr) return nullptr;
  Unlink(idle_, taken);
  idleBytes_ -= taken->mapped;
  Unpoison(taken, taken->mapped);
  if (taken->mapped < mapped) {
    Mapped* grown = Remap(taken, mapped);
    if (grown == nullptr) Unmap(taken);
    return grown;
  }
  if (taken->mapped > mapped) munmap(reinterpret_cast<char*>(taken) + mapped, taken->mapped - mapped);
  taken->mapped = mapped;
  return taken;
}

// The block's mapping moved to `mapped` bytes, its pages going with it; null when the system refuses.
Heap::Mapped* Heap::Remap(Mapped* mapping, size_t mapped) {
  void* region = mremap(mapping, mapping->mapped, mapped, MREMAP_MAYMOVE);
  if (region == MAP_FAILED) return nullptr;
  AskForHugePages(region, mapped);
  mapping = static_cast<Mapped*>(region);
  mapping->mapped = mapped;
  return mapping;
}

Heap::Mapped* Heap::OldestIdle() const {
  Mapped* oldest = idle_;
  while (oldest->next) oldest = oldest->next;
  return oldest;
}

void Heap::DropIdle(Mapped* mapping) {
  Unlink(idle_, mapping);
  idleBytes_ -= mapping->mapped;
  Unmap(mapping);
}

// Poisoned memory is cleared first: the system may hand the addresses out again.
void Heap::Unmap(Mapped* mapping) {
  Unpoison(mapping, mapping->mapped);
  munmap(mapping, mapping->mapped);
}

// The header may move with the mapping: it leaves the list of blocks handed out first, as its neighbours point
// at its place.
void* Heap::ResizeLarge(void* block, size_t oldsize, size_t size) {
  Mapped* mapping = HeaderOf(block);
  size_t mapped = LargeMapping(size);
  TakeBack(mapping);
  if (mapped != mapping->mapped) {
    Mapped* moved = Remap(mapping, mapped);
    if (moved == nullptr) {
      HandOut(mapping, oldsize);
      return nullptr;
    }
    mapping = moved;
  }
  MakePages(mapping, kMappedHeader + size);
  HandOut(mapping, size);
  return Body(mapping);
}
