// The heap of a state: where its own allocator takes memory.
//
// Small blocks, up to 16 kB (tables, strings, closures, upvalues, vectors), are cut from 64 kB pages, each page
// serving one block size; a freed block goes back to its page and is handed out again before fresh memory is
// touched, and a page whose blocks are all free serves any size. A state's first 64 kB of small blocks share one
// page whatever their sizes, so that a small state takes no more memory than malloc would give it. The pages sit
// in 2 MB segments; from a state's second segment on, the system is asked to make them of 2 MB pages, and to
// make a new segment's pages at once, so that a growing heap is faulted in once per 2 MB, or in one call per
// 2 MB where 2 MB pages are off, rather than a fault per 4 kB (on a virtual machine a fault costs several
// microseconds, more than a script spends on the memory it brings). What a collection frees stays with the heap
// for the allocations that follow it; only wholly free segments beyond what the next cycle will use, and beyond
// kIdleSegmentLimit, are given back.
//
// Blocks of 1 MB and more are mapped on their own, also on 2 MB pages, their pages made at once, and moved by
// the system when they grow. A freed one stays mapped, idle, for the next large block it can hold (a table
// rebuilt each round would otherwise fault its memory in afresh each time), or grows to the next one when no
// idle block is as large, keeping the pages it has; up to kIdleLargeLimit bytes of idle blocks, past that the
// longest idle go back to the system.
//
// The sizes between, over 16 kB and under 1 MB, are mapped on their own too, rounded up to four sizes per
// doubling, their pages made at once. A freed one stays mapped, idle, for the next block of its size (or of a
// size up to half as large, cut to it) while the idle ones stay within kIdleMiddleLimit bytes; past that it goes
// back to the system. From malloc they were left to its own rule for giving memory back, which gave back and
// faulted in again the same few MB each round of a program that rebuilds its tables.
#pragma once

#include <cstddef>
#include <cstdint>

class Heap {
 public:
  Heap() = default;
  ~Heap();  // gives every segment and mapped block back
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // As the engine's allocator hook: a null block allocates, a size of 0 frees (and answers null); null when
  // memory is out, the block left as it was.
  void* Realloc(void* block, size_t oldsize, size_t size);
  // A new block of `size` bytes (more than 0); null when memory is out.
  void* Allocate(size_t size);
  // Frees a block of `size` bytes.
  void Free(void* block, size_t size);
  // Whether `block` is one of this heap's blocks, which only the heap can free.
  bool Holds(const void* block) const;
  // Gives wholly free segments back to the system while more than `keep` bytes of free pages remain, and more
  // than kIdleSegmentLimit.
  void Trim(size_t keep);

  // The most that freed large blocks keep mapped for reuse: enough for every size a table of 10 MB grows
  // through when it is rebuilt.
  static constexpr size_t kIdleLargeLimit = size_t(32) << 20;
  // The free small-block memory kept mapped for reuse whatever Trim is asked to keep: more than a program that
  // makes and drops a few MB of small tables each cycle swings by between collections.
  static constexpr size_t kIdleSegmentLimit = size_t(16) << 20;
  // The most that freed middle blocks keep mapped for reuse: several rounds' worth of the arrays, hash parts and
  // strings of 16 kB to 1 MB that a program building tables of some 20,000 entries frees each round.
  static constexpr size_t kIdleMiddleLimit = size_t(16) << 20;

 private:
  struct Page;
  struct Segment;
  struct Mapped;

  void* Resize(void* block, size_t oldsize, size_t size);
  void* AllocateSmall(int sizeClass);
  void FreeSmall(void* block, size_t size);
  void* TakeShared(int sizeClass);
  void GiveShared(void* block, int sizeClass);
  Page* NewPage(int sizeClass);
  bool AddSegment();
  void ReleaseSegment(Segment* segment);
  void* AllocateMiddle(size_t size);
  void FreeMiddle(void* block, size_t size);
  Mapped* TakeIdleMiddle(int sizeClass);
  void* AllocateLarge(size_t size);
  void FreeLarge(void* block);
  void* ResizeLarge(void* block, size_t oldsize, size_t size);
  Mapped* TakeIdle(size_t mapped);
  static Mapped* MapBlock(size_t mapped, size_t size, bool hugePages);
  void HandOut(Mapped* mapping, size_t size);
  void TakeBack(Mapped* mapping);
  static void Park(Mapped*& idle, Mapped* mapping);
  static Mapped* Remap(Mapped* mapping, size_t mapped);
  Mapped* OldestIdle() const;
  void DropIdle(Mapped* mapping);
  static void Unmap(Mapped* mapping);
  static void UnmapTogether(Mapped* all, size_t count);
  static char* Body(Mapped* mapping);
  static Mapped* HeaderOf(void* block);

  static constexpr int kClasses = 40;
  static constexpr int kMiddleClasses = 24;  // four per doubling over 16 kB and under 1 MB
  Page* withRoom_[kClasses] = {};  // per size: pages with a block to hand out
  Page* freePages_ = nullptr;      // pages serving no size yet
  char* sharedNext_ = nullptr;     // the shared page's part never handed out
  char* sharedEnd_ = nullptr;
  void* spare_[kClasses] = {};     // per size: the shared page's freed blocks
  Segment* segments_ = nullptr;
  Mapped* mapped_ = nullptr;       // middle and large blocks handed out
  Mapped* idle_ = nullptr;         // freed large blocks, the latest freed first
  size_t idleBytes_ = 0;           // their mappings' bytes
  Mapped* idleMiddle_[kMiddleClasses] = {};  // per middle size: freed middle blocks
  size_t idleMiddleBytes_ = 0;               // their mappings' bytes
  size_t freePageCount_ = 0;
  int segmentCount_ = 0;
};
