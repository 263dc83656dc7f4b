// Freed lists stay with the process for the next one instead of going back to the kernel.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <memory>

#include "basicframework/QVSDBFramework/QVSAllocatorTuning.h"
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"

TEST(QVSAllocatorTuning, AListOfAFewMegabytesComesFromTheHeapAndStaysThereFreed)
{
    QVSDatabaseManager::defaultManager();  // applies the settings
    if (!QVSAllocatorTuning::keepFreedMemoryForReuse())
        GTEST_SKIP() << "the allocator is not the C library's (a sanitized build)";

    constexpr std::size_t kList = std::size_t{2} << 20;
    // The list has to stay below the size from which blocks get their own pages, or the heap would
    // not serve it.
    static_assert(kList < QVSAllocatorTuning::kOwnPagesFrom);
    const struct mallinfo2 before = mallinfo2();
    {
        auto list = std::make_unique<char[]>(kList);
        std::memset(list.get(), 1, kList);
        // Read while the list is alive: a separately mapped block raises hblkhd until it is freed.
        EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd) << "the list got pages of its own";
    }
    // Taken after the scope has released the list, so fordblks can count its bytes as free heap
    // memory.
    const struct mallinfo2 after = mallinfo2();
    EXPECT_GE(after.arena, before.arena) << "the heap went back to the kernel";
    EXPECT_GE(after.fordblks, kList) << "the freed list is not there for reuse";
}
