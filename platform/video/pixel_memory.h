// Memory for pixels, zero-filled. Blocks of 64 kB and more are mapped on their own, so that they go back to the
// system when freed and arrive zeroed without a write. A picture's first touch costs a page fault per 4 kB page,
// which on a virtual machine outweighs decoding it; so each whole 2 MB of a decoder's block sits on a 2 MB page
// where the system offers them (transparent huge pages on request), a few faults per full-screen picture. A
// surface's block keeps to 4 kB pages, which the system makes only where the surface is written: a texture's
// clear parts, never written, then take no memory, where one written pixel would make a whole 2 MB page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::video {

// A block written whole at once (a decoded picture), or one whose pages are made as they are written (a surface).
enum class PixelPages { kWhole, kAsWritten };

// A zero-filled block of bytes; null when memory is out.
void* AllocatePixels(std::size_t bytes, PixelPages pages);
// Gives back a block of AllocatePixels with the size it was asked with.
void FreePixels(void* block, std::size_t bytes);

// A standard allocator on AllocatePixels, for surfaces.
template <class T>
struct PixelAllocator {
    static_assert(std::is_trivial_v<T>, "pixels are plain numbers");
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}

    T* allocate(std::size_t count) {
        void* block = AllocatePixels(count * sizeof(T), PixelPages::kAsWritten);
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) { FreePixels(block, count * sizeof(T)); }
    // A container's new elements are left as they arrive, zero: writing the zeros would make every page of
    // the block, where a picture may never touch most of them.
    template <class U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }
    template <class U, class... Arguments>
    void construct(U* element, Arguments&&... arguments) {
        ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
    }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};

// Frees a block of `words` 32-bit pixels (for std::unique_ptr).
struct PixelWordsDeleter {
    std::size_t words = 0;
    void operator()(uint32_t* block) const { FreePixels(block, words * sizeof(uint32_t)); }
};
using PixelWords = std::unique_ptr<uint32_t[], PixelWordsDeleter>;

// `words` zero-filled 32-bit pixels written whole (a decoder's); empty when memory is out.
PixelWords AllocatePixelWords(std::size_t words);

}  // namespace platform::video
