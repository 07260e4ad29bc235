#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> Heap;

TEST(DynamicHeapAllocator, SmallRequestsUsePoolsAndLargeOnesTheLargeList)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    void* large = heap.Allocate(300000, 16); // above a quarter of the pool size, no pool yet
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0, heap.GetPoolCount());
    EXPECT_EQ(1, heap.GetLargeAllocationCount());
    EXPECT_EQ(300000u, heap.GetReservedSizeTotal());

    void* small = heap.Allocate(1000, 16);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(1, heap.GetPoolCount());
    EXPECT_EQ(1, heap.GetLargeAllocationCount());
    EXPECT_EQ(0x100000u + 300000u, heap.GetReservedSizeTotal());
    EXPECT_EQ(301000u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(2, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.Contains(small) && heap.Contains(large));
    EXPECT_EQ(1000u, heap.GetPtrSize(small));
    EXPECT_EQ(300000u, heap.GetPtrSize(large));

    heap.Deallocate(large);
    EXPECT_EQ(0, heap.GetLargeAllocationCount());
    heap.Deallocate(small);
    EXPECT_EQ(0, heap.GetPoolCount()) << "a pool whose last block is freed goes back to the system";
    EXPECT_EQ(0u, heap.GetReservedSizeTotal());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(301000u, heap.GetPeakAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, BlocksAreAlignedAndKeepTheirContents)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    const size_t aligns[] = {16, 32, 64, 256, 4096};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t align : aligns)
    {
        for (size_t size : {size_t(0), size_t(1), size_t(24), size_t(1000), size_t(70000), size_t(400000)})
        {
            unsigned char* block = static_cast<unsigned char*>(heap.Allocate(size, align));
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % align) << size << " at " << align;
            std::memset(block, int(size & 0xFF), size);
            blocks.emplace_back(block, size);
        }
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    for (auto& [block, size] : blocks)
    {
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(static_cast<unsigned char>(size & 0xFF), block[i]);
        heap.Deallocate(block);
    }
    EXPECT_EQ(0, heap.GetPoolCount());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, ReallocationKeepsDataAcrossPoolAndLargeBlocks)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    unsigned char* block = static_cast<unsigned char*>(heap.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<unsigned char>(i);
    const size_t steps[] = {2000, 500000, 64, 30000};
    size_t current = 100;
    for (size_t size : steps)
    {
        for (size_t align : {size_t(16), size_t(64)})
        {
            unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(block, size, align));
            ASSERT_NE(nullptr, moved);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % align);
            for (size_t i = 0; i < std::min<size_t>(std::min(current, size), 100); ++i)
                ASSERT_EQ(static_cast<unsigned char>(i), moved[i]) << "resize to " << size;
            EXPECT_EQ(size, heap.GetPtrSize(moved));
            EXPECT_EQ(size, heap.GetAllocatedMemorySize());
            block = moved;
        }
        current = size;
    }
    heap.Deallocate(block);
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(DynamicHeapAllocator, ForeignAndStalePointersAreNotContained)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    Heap other(0x100000, 0, "OTHER_HEAP");
    void* mine = heap.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    alignas(16) char local[32];
    EXPECT_TRUE(heap.Contains(mine));
    EXPECT_FALSE(heap.Contains(theirs));
    EXPECT_FALSE(heap.Contains(local));
    EXPECT_FALSE(heap.Contains(static_cast<char*>(mine) + 16)) << "inside a block is not a block";

    void* keep = heap.Allocate(64, 16); // keeps the pool alive
    heap.Deallocate(mine);
    EXPECT_FALSE(heap.Contains(mine)) << "a freed block must not look live";
    LogCapture capture;
    heap.Deallocate(mine);
    heap.Deallocate(local);
    EXPECT_TRUE(capture.Contains("Could not find reallocpointer in LargeAllocationlist")) << capture.AllText();
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(keep);
    other.Deallocate(theirs);
}

TEST(DynamicHeapAllocator, DeallocateIfOwnedFreesOnlyItsOwnLiveBlocks)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    Heap other(0x100000, 0, "OTHER_HEAP");
    void* keep = heap.Allocate(64, 16); // keeps the pool alive
    void* theirs = other.Allocate(64, 16);
    alignas(16) char local[32];
    struct Case
    {
        size_t size; // 0: no block of this heap
        const char* what;
    };
    const Case cases[] = {{64, "pool block"}, {2000000, "large block"}, {0, "foreign pointer"}};
    for (const Case& c : cases)
    {
        void* ptr = c.size != 0 ? heap.Allocate(c.size, 64) : theirs;
        const int count = heap.GetNumberOfAllocations();
        const size_t bytes = heap.GetAllocatedMemorySize();
        const size_t reserved = heap.GetReservedSizeTotal();
        LogCapture capture;
        EXPECT_EQ(c.size != 0, heap.DeallocateIfOwned(ptr)) << c.what;
        EXPECT_EQ(count - (c.size != 0 ? 1 : 0), heap.GetNumberOfAllocations()) << c.what;
        EXPECT_EQ(bytes - c.size, heap.GetAllocatedMemorySize()) << c.what;
        EXPECT_EQ(reserved - (c.size > 0x100000 ? c.size : 0), heap.GetReservedSizeTotal()) << c.what;
        EXPECT_FALSE(heap.Contains(ptr)) << c.what;
        // A second time it is no longer ours, and says nothing.
        EXPECT_FALSE(heap.DeallocateIfOwned(ptr)) << c.what;
        EXPECT_FALSE(capture.Contains("Could not find")) << c.what << ": " << capture.AllText();
    }
    EXPECT_FALSE(heap.DeallocateIfOwned(local));
    EXPECT_FALSE(heap.DeallocateIfOwned(nullptr));
    EXPECT_TRUE(other.Contains(theirs)) << "another heap's block is left alone";
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(keep);
    other.Deallocate(theirs);
}

// Whether the header in front of ptr lies in mapped memory that nobody has
// freed: what the headered heaps' ownership test reads without a range check.
bool HeaderIsLiveMemory(const void* ptr)
{
    const uintptr_t header = reinterpret_cast<uintptr_t>(ptr) - 16;
#if defined(__SANITIZE_ADDRESS__)
    if (__asan_region_is_poisoned(reinterpret_cast<void*>(header), 16) != nullptr)
        return false;
#endif
    const uintptr_t page = header & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    unsigned char resident;
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0;
}

// The fallback heap's pools go back to the system when they empty, while a
// second free of one of their blocks still goes through the other heaps'
// ownership test, which reads the 16 bytes in front of the pointer.
TEST(DynamicHeapAllocator, StalePointerIntoAnEmptiedPoolIsSafeForOtherHeaps)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    OrvexDefaultAllocator<LowLevelAllocator> general("TEST_GENERAL");
    general.EnableThreadCaches();
    IphoneNewLabelAllocator newDelete;
    for (size_t size : {size_t(24), size_t(1000), size_t(60000)})
    {
        void* stale = heap.Allocate(size, 16);
        ASSERT_NE(nullptr, stale);
        heap.Deallocate(stale);
        ASSERT_EQ(0, heap.GetPoolCount()) << size;
        EXPECT_EQ(0u, heap.GetReservedSizeTotal()) << size;
        EXPECT_TRUE(HeaderIsLiveMemory(stale)) << "an emptied pool's memory was freed while pointers into it "
                                                  "still reach ownership tests ("
                                               << size << " bytes)";
        EXPECT_FALSE(heap.Contains(stale)) << size;
        EXPECT_FALSE(general.Contains(stale)) << size;
        EXPECT_FALSE(general.DeallocateIfOwned(stale)) << size;
        EXPECT_FALSE(newDelete.Contains(stale)) << size;
        EXPECT_EQ(0, general.GetNumberOfAllocations()) << size;
    }

    // The emptied pool's range serves the next pool.
    unsigned char* block = static_cast<unsigned char*>(heap.Allocate(5000, 16));
    ASSERT_NE(nullptr, block);
    std::memset(block, 0xA5, 5000);
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_EQ(1, heap.GetPoolCount());
    EXPECT_EQ(0x100000u, heap.GetReservedSizeTotal());
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, ThreadsSharingTheHeapKeepBlocksAndCountersWhole)
{
    // The pools, the large list and the counters are shared: concurrent
    // callers must not lose blocks or counts.
    Heap heap(0x40000, 0, "TEST_HEAP");
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    std::vector<std::thread> threads;
    std::vector<int> damaged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&heap, &damaged, t]
            {
                std::vector<std::pair<unsigned char*, size_t>> held;
                for (int round = 0; round < kRounds; ++round)
                {
                    // Mostly pool blocks, now and then one for the large list.
                    const size_t size = round % 50 == 7 ? 0x20000 : 16 + size_t((round * 37 + t * 11) % 900);
                    auto* block = static_cast<unsigned char*>(heap.Allocate(size, round % 3 == 0 ? 64 : 16));
                    if (block == nullptr)
                    {
                        ++damaged[t];
                        continue;
                    }
                    std::memset(block, t * 16 + round % 16, size);
                    held.emplace_back(block, size);
                    if (round % 3 == 2)
                    {
                        auto [old, oldSize] = held[held.size() / 2];
                        const unsigned char fill = old[0];
                        for (size_t i = 0; i < oldSize; ++i)
                            damaged[t] += old[i] != fill;
                        heap.Deallocate(old);
                        held.erase(held.begin() + long(held.size() / 2));
                    }
                }
                for (auto [block, size] : held)
                {
                    for (size_t i = 0; i < size; ++i)
                        damaged[t] += block[i] != block[0];
                    heap.Deallocate(block);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, damaged[t]) << "thread " << t;
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetReservedSizeTotal());
    EXPECT_EQ(0, heap.GetPoolCount());
    EXPECT_EQ(0, heap.GetLargeAllocationCount());
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(DynamicHeapAllocator, PoolSizeIsHalvedWhenTheSystemRefusesAFullPool)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(0x80000);
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1, heap.GetPoolCount());
    EXPECT_EQ(0x40000u, heap.GetReservedSizeTotal());
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, LargeRequestTheSystemRefusesPrintsAndReturnsNull)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(0x100000);
    LogCapture capture;
    EXPECT_EQ(nullptr, heap.Allocate(0x200000, 16));
    EXPECT_TRUE(capture.Contains("DynamicHeapAllocator out of memory - Could not get memory for large allocation"));
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetReservedSizeTotal());
}

TEST(DynamicHeapAllocator, HistogramsCountFreeAndUsedBlocks)
{
    Heap heap(0x100000, 0, "TEST_HEAP");
    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(5000, 16);
    uint32_t used[32] = {};
    heap.FillUsedBlockSizeHistogram(used, 32);
    uint32_t usedTotal = 0;
    for (uint32_t count : used)
        usedTotal += count;
    EXPECT_EQ(2u, usedTotal);
    uint32_t free[32];
    std::fill(std::begin(free), std::end(free), 99u);
    heap.FillBlockSizeHistogram(free, 32);
    uint32_t freeTotal = 0;
    for (uint32_t count : free)
        freeTotal += count;
    EXPECT_EQ(1u, freeTotal) << "one free remainder after two allocations from a fresh pool";
    heap.Deallocate(a);
    heap.Deallocate(b);
}
} // namespace
