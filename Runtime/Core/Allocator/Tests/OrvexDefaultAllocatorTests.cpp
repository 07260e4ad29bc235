/*
 * Checks two general allocators side by side, then the growth of the system heap. Most tests
 * follow a block through allocate, resize and free and compare sizes, totals and contents on the
 * way. Ownership is tested by showing an allocator the other's blocks, memory from elsewhere and
 * pointers into the middle of a block. The heap growth test reads the kernel's view of the
 * process, so what it checks depends on the machine's settings.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace OrvexDefaultAllocatorTests
{
typedef OrvexDefaultAllocator<LowLevelAllocator> DefaultHeap;

TEST(OrvexDefaultAllocator, PtrSizeIsTheSizeAskedFor)
{
    DefaultHeap heap("TEST_DEFAULT");
    void* block = heap.Allocate(100, 16);
    EXPECT_EQ(100u, heap.GetPtrSize(block));
    EXPECT_EQ(100u, heap.GetAllocatedMemorySize());
    // Reserved memory is the 100 bytes asked for plus a fixed charge per block; the allocated size
    // leaves that charge out.
    EXPECT_EQ(100u + DefaultHeap::kBookKeepingPerBlock, heap.GetReservedSizeTotal());
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    EXPECT_EQ(block, heap.GetAllocationHeader(block));
    heap.Deallocate(block);
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetReservedSizeTotal());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(100u, heap.GetPeakAllocatedMemorySize());
}

TEST(OrvexDefaultAllocator, AllocatorNumbersRiseFromSeventeen)
{
    DefaultHeap a("A");
    DefaultHeap b("B");
    EXPECT_GE(a.GetAllocatorIdentifier(), 17);
    // Numbers go up by one per heap created, so this holds only while nothing else creates a heap
    // between a and b.
    EXPECT_EQ(a.GetAllocatorIdentifier() + 1, b.GetAllocatorIdentifier());
}

TEST(OrvexDefaultAllocator, OwnershipIsExactForForeignPointers)
{
    DefaultHeap heap("TEST_DEFAULT");
    DefaultHeap other("OTHER_DEFAULT");
    IphoneNewLabelAllocator system;
    void* mine = heap.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    void* systemBlock = system.Allocate(64, 16);
    void* lowLevel = LowLevelAllocator::Malloc(64);
    void* plain = std::malloc(64);
    alignas(16) char local[64] = {};

    const long page = sysconf(_SC_PAGESIZE);
    // Only the second of the two pages stays readable, and mapping + page is its first byte. An
    // ownership check that looked for a header just before that pointer would crash instead of
    // answering false.
    char* mapping =
        static_cast<char*>(mmap(nullptr, size_t(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(mapping, size_t(page), PROT_NONE); // reading in front of the next page would fault

    EXPECT_TRUE(heap.Contains(mine));
    // Besides blocks of other allocators, the list has an address that is only 8-byte aligned
    // (local + 8) and one inside a live block (mine + 16): only the exact start of a block counts
    // as owned.
    for (const void* foreign :
         {static_cast<const void*>(theirs), static_cast<const void*>(systemBlock), static_cast<const void*>(lowLevel),
          static_cast<const void*>(plain), static_cast<const void*>(local), static_cast<const void*>(mapping + page),
          static_cast<const void*>(local + 8), static_cast<const void*>(static_cast<char*>(mine) + 16)})
    {
        EXPECT_FALSE(heap.Contains(foreign)) << foreign;
        EXPECT_FALSE(system.Contains(foreign) && foreign != systemBlock) << foreign;
    }
    EXPECT_TRUE(system.Contains(systemBlock));
    EXPECT_FALSE(system.Contains(mine));

    heap.Deallocate(theirs); // not ours: ignored
    EXPECT_EQ(1, other.GetNumberOfAllocations());
    EXPECT_TRUE(other.Contains(theirs));

    munmap(mapping, size_t(page) * 2);
    std::free(plain);
    LowLevelAllocator::Free(lowLevel);
    system.Deallocate(systemBlock);
    other.Deallocate(theirs);
    heap.Deallocate(mine);
    EXPECT_FALSE(heap.Contains(mine));
}

TEST(OrvexDefaultAllocator, PageAlignedBlocksAreOwnedThroughTheSideTable)
{
    DefaultHeap heap("TEST_DEFAULT");
    IphoneNewLabelAllocator system;
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
    {
        void* a = heap.Allocate(100 + size_t(i), 4096);
        void* b = system.Allocate(100 + size_t(i), 8192);
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 4096);
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(b) % 8192);
        EXPECT_TRUE(heap.Contains(a));
        EXPECT_FALSE(heap.Contains(b));
        EXPECT_TRUE(system.Contains(b));
        EXPECT_FALSE(system.Contains(a));
        EXPECT_EQ(100 + size_t(i), heap.GetPtrSize(a));
        blocks.push_back(a);
        blocks.push_back(b);
    }
    // Even entries came from heap and odd ones from system, hence the step of two.
    for (size_t i = 0; i < blocks.size(); i += 2)
    {
        heap.Deallocate(blocks[i]);
        system.Deallocate(blocks[i + 1]);
        EXPECT_FALSE(heap.Contains(blocks[i]));
        EXPECT_FALSE(system.Contains(blocks[i + 1]));
    }
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(OrvexDefaultAllocator, ReallocationKeepsDataWhenTheAlignmentChanges)
{
    DefaultHeap heap("TEST_DEFAULT");
    const struct
    {
        size_t size;
        size_t align;
    } steps[] = {{100, 64}, {5000, 16}, {300, 256}, {70000, 32}, {50, 16}, {4000, 4096}};
    // The pattern covers 50 bytes, the smallest size in the whole chain, so no resize may cut it:
    // 50, 100, 5000, 300, 70000, 50, 4000.
    unsigned char* block = static_cast<unsigned char*>(heap.Allocate(50, 16));
    for (int i = 0; i < 50; ++i)
        block[i] = static_cast<unsigned char>(i + 100);
    for (const auto& step : steps)
    {
        block = static_cast<unsigned char*>(heap.Reallocate(block, step.size, step.align));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % step.align);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(static_cast<unsigned char>(i + 100), block[i]) << step.size << "/" << step.align;
        EXPECT_EQ(step.size, heap.GetPtrSize(block));
        // The total equals the new size alone, so the old size has been taken off and the resized
        // block still counts once.
        EXPECT_EQ(step.size, heap.GetAllocatedMemorySize());
        EXPECT_EQ(1, heap.GetNumberOfAllocations());
    }
    heap.Deallocate(block);
    EXPECT_EQ(0u, heap.GetReservedSizeTotal());
}

TEST(OrvexDefaultAllocator, FailedReallocationLeavesTheBlockRegistered)
{
    DefaultHeap heap("TEST_DEFAULT");
    unsigned char* block = static_cast<unsigned char*>(heap.Allocate(64, 16));
    std::memset(block, 0x44, 64);
    {
        // Requests of 4096 bytes or more fail in this scope, so both 8192-byte calls return null
        // while the 64-byte block already exists.
        ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(4096);
        EXPECT_EQ(nullptr, heap.Reallocate(block, 8192, 16));
        EXPECT_EQ(nullptr, heap.Allocate(8192, 16));
    }
    // After a failed resize the old pointer, size, total and contents all still hold, and the
    // caller still has to free the block.
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_EQ(64u, heap.GetPtrSize(block));
    EXPECT_EQ(64u, heap.GetAllocatedMemorySize());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0x44, block[i]);
    heap.Deallocate(block);
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(IphoneNewLabelAllocator, KeepsNoCountsAndReportsUsableSize)
{
    IphoneNewLabelAllocator system;
    EXPECT_STREQ("IOS new_delete", system.GetName());
    unsigned char* block = static_cast<unsigned char*>(system.Allocate(100, 16));
    EXPECT_GE(system.GetMallocSize(block), 100u);
    EXPECT_EQ(100u, system.GetPtrSize(block));
    // The total stays at zero even with a live block, so it cannot be used to find a leak in this
    // allocator.
    EXPECT_EQ(0u, system.GetAllocatedMemorySize());
    std::memset(block, 0x55, 100);
    unsigned char* aligned = static_cast<unsigned char*>(system.Reallocate(block, 400, 128));
    ASSERT_NE(nullptr, aligned);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 128);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0x55, aligned[i]);
    EXPECT_FALSE(system.Contains(block));
    EXPECT_EQ(0u, system.GetMallocSize(block));
    system.Deallocate(aligned);
    EXPECT_EQ(0u, system.GetAllocatedMemorySize());
}
} // namespace OrvexDefaultAllocatorTests

namespace LowLevelAllocatorHeapTests
{
#if !defined(__SANITIZE_ADDRESS__)
// The kernel's flags of the mapping holding an address, from /proc/self/smaps.
std::string MappingFlags(const void* address)
{
    // A line such as "1000-3000 rw-p" opens a mapping, and the attribute lines after it belong to
    // that mapping until the next such line. The result is empty when the file cannot be opened or
    // no VmFlags line is found for the address.
    FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr)
        return {};
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string flags;
    char line[512];
    while (std::fgets(line, sizeof(line), smaps) != nullptr)
    {
        unsigned long low = 0, high = 0;
        // Two hex numbers must parse and the dash must come before the first space, which keeps
        // attribute lines from passing for a range. The upper end is exclusive.
        if (std::sscanf(line, "%lx-%lx ", &low, &high) == 2 && std::strchr(line, '-') < std::strchr(line, ' '))
            inside = at >= low && at < high;
        else if (inside && std::strncmp(line, "VmFlags:", 8) == 0)
        {
            // Skips the 8 characters of "VmFlags:" but keeps the space after them, so a search for
            // " hg" can also match the first flag.
            flags = line + 8;
            break;
        }
    }
    std::fclose(smaps);
    return flags;
}

// The kernel puts brackets around the active mode, as in "always [madvise] never". Both always and
// madvise count as offered; a file that cannot be opened or read counts as not offered.
bool HugePagesOffered()
{
    FILE* setting = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (setting == nullptr)
        return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof(line), setting) != nullptr;
    std::fclose(setting);
    return read && std::strstr(line, "[never]") == nullptr;
}
#endif

TEST(LowLevelAllocatorHeap, GrowsInOneStepMarksItAndServesLargeBlocksFromIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator, not the system heap, serves this process";
#else
    constexpr size_t kStep = size_t(16) << 20;
    const LowLevelAllocator::PageRange marked = LowLevelAllocator::GrowSystemHeapInLargeSteps(kStep);
    if (!HugePagesOffered())
    {
        EXPECT_EQ(nullptr, marked.start);
        return;
    }
    // The heap grew by the whole step at once, and all of it but the partial
    // huge pages at its ends is marked.
    ASSERT_NE(nullptr, marked.start);
    // Rounding to 2 MiB loses just under 2 MiB at each end at most, so with 4 MiB of slack at
    // least 12 of the 16 MiB must be marked.
    EXPECT_GE(marked.bytes + (size_t(4) << 20), kStep);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(marked.start) % (size_t(2) << 20));
    // The kernel shows hg for a mapping advised to use huge pages; the first and the last marked
    // byte are both looked up.
    EXPECT_NE(std::string::npos, MappingFlags(marked.start).find(" hg"));
    EXPECT_NE(std::string::npos, MappingFlags(static_cast<char*>(marked.start) + marked.bytes - 1).find(" hg"));
    // None of the marked pages is in memory yet: a small page there would
    // keep its huge page from being one.
    std::vector<unsigned char> resident(marked.bytes / size_t(sysconf(_SC_PAGESIZE)));
    // mincore writes one byte per page, with the low bit set when the page is in memory. This has
    // to run before the block below is filled, since writing brings pages in.
    ASSERT_EQ(0, mincore(marked.start, marked.bytes, resident.data()));
    EXPECT_EQ(resident.end(),
              std::find_if(resident.begin(), resident.end(), [](unsigned char page) { return (page & 1) != 0; }))
        << "a marked page was touched before its mark";
    // A block of a few megabytes comes from the heap (below the break), not
    // from a mapping of its own, and its room is reused once freed.
    void* block = LowLevelAllocator::Malloc(size_t(4) << 20);
    ASSERT_NE(nullptr, block);
    EXPECT_LT(reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(sbrk(0)));
    std::memset(block, 0x5a, size_t(4) << 20);
    LowLevelAllocator::Free(block);
    void* again = LowLevelAllocator::Malloc(size_t(4) << 20);
    EXPECT_EQ(block, again);
    LowLevelAllocator::Free(again);
#endif
}
} // namespace LowLevelAllocatorHeapTests
