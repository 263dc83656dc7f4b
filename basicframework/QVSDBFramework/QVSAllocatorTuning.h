#pragma once
// How the C library's allocator treats freed memory, set once for the process when the
// database manager is first used.
//
// Queries build lists of thousands of beans and drop them soon after (a suggestion list per
// keystroke). By default glibc hands the heap's freed top back to the kernel after such a drop
// once it passes about a megabyte, and serves each list above 128 KB from pages of its own;
// the next list then takes a page fault for every 4 KB it touches, work that a list reusing the
// heap does not do. Freed memory is kept for reuse instead, up to kKeptBytes.

#include <cstddef>

class QVSAllocatorTuning {
public:
    // Freed heap kept before any of it goes back to the kernel.
    static constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
    // Blocks from this size up get pages of their own (images), smaller ones come from the heap.
    static constexpr std::size_t kOwnPagesFrom = std::size_t{4} << 20;

    // Applies the settings; later calls do nothing. False when the allocator refused them.
    static bool keepFreedMemoryForReuse();
};
