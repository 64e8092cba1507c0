#include "platform/video/pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform::video {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = std::size_t{4} << 10;
constexpr std::size_t kMappedFrom = std::size_t{64} << 10;

// Whole small pages: a huge page only covers 2 MB that lie wholly inside the block, the rest of it takes small
// pages, so a block holds no more memory than it needs.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kPage - 1) & ~(kPage - 1); }

// A fresh mapping (zero-filled by the kernel) aligned on a 2 MB boundary, so that on huge pages every whole 2 MB
// of it can be one.
void* MapAligned(std::size_t size, PixelPages pages) {
    void* wide = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(wide);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(wide, aligned - start);
    std::size_t tail = start + size + kHugePage - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Hints: the block works without them. Memory made as written keeps to small pages even where the
    // kernel makes huge ones unasked (transparent huge pages "always"): one write would make 2 MB.
    madvise(block, size, pages == PixelPages::kWhole ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return block;
}

}  // namespace

void* AllocatePixels(std::size_t bytes, PixelPages pages) {
    if (bytes < kMappedFrom) return std::calloc(bytes ? bytes : 1, 1);
    return MapAligned(MappedSize(bytes), pages);
}

void FreePixels(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes < kMappedFrom) {
        std::free(block);
        return;
    }
    munmap(block, MappedSize(bytes));
}

PixelWords AllocatePixelWords(std::size_t words) {
    auto* block = static_cast<uint32_t*>(AllocatePixels(words * sizeof(uint32_t), PixelPages::kWhole));
    return PixelWords(block, PixelWordsDeleter{block ? words : 0});
}

}  // namespace platform::video
