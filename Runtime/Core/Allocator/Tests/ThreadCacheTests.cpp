#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Internal/ThreadCache.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace ThreadCacheTests
{
typedef OrvexDefaultAllocator<LowLevelAllocator> DefaultHeap;

struct Counts
{
    size_t allocated;
    int live;
    size_t reserved;
    size_t bookkeeping;
};

Counts Read(const BaseAllocator& heap)
{
    return Counts{heap.GetAllocatedMemorySize(), heap.GetNumberOfAllocations(), heap.GetReservedSizeTotal(),
                  heap.GetBookKeepingMemorySize()};
}

void ExpectCounts(const BaseAllocator& heap, size_t allocated, int live, const char* where)
{
    const Counts counts = Read(heap);
    EXPECT_EQ(allocated, counts.allocated) << where;
    EXPECT_EQ(live, counts.live) << where;
    EXPECT_EQ(allocated + size_t(live) * DefaultHeap::kBookKeepingPerBlock, counts.reserved) << where;
    EXPECT_EQ(size_t(live) * DefaultHeap::kBookKeepingPerBlock, counts.bookkeeping) << where;
}

void Fill(void* block, size_t size, uint8_t seed)
{
    std::memset(block, seed, size);
}

bool Holds(const void* block, size_t size, uint8_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != seed)
            return false;
    return true;
}

// A block made, resized and freed on whichever threads the case names; the
// heap's counts and the block's contents must come out exact, and a freed
// block is no longer the heap's.
TEST(ThreadCachedHeap, BlocksCrossThreadsWithExactCounts)
{
    enum Where
    {
        kHere,
        kOther,
        kOtherThatExits
    };
    const struct
    {
        const char* name;
        size_t size;
        size_t align;
        size_t resizeTo; // 0: not resized
        Where allocateOn;
        Where freeOn;
    } cases[] = {
        {"small, freed here", 48, 16, 0, kHere, kHere},
        {"small, freed on another thread", 48, 16, 0, kHere, kOther},
        {"small, made by a thread that exited", 100, 16, 0, kOtherThatExits, kHere},
        {"zero bytes, freed on another thread", 0, 16, 0, kHere, kOther},
        {"largest cached size, freed on an exiting thread", ThreadCache::kMaxCachedSize, 16, 0, kHere, kOtherThatExits},
        {"just above the cached sizes", ThreadCache::kMaxCachedSize + 1, 16, 0, kOther, kHere},
        {"big block", 100000, 16, 0, kOtherThatExits, kOther},
        {"small but over-aligned", 64, 64, 0, kOther, kHere},
        {"small, grown past the cached sizes", 32, 16, 4000, kOther, kOther},
        {"big, shrunk into the cached sizes", 4000, 16, 40, kHere, kOther},
        {"small, grown within the cached sizes", 20, 16, 200, kOtherThatExits, kOther},
    };
    for (const auto& c : cases)
    {
        DefaultHeap heap("TEST_CACHED");
        ASSERT_TRUE(heap.EnableThreadCaches());
        // Earlier blocks of the same class sit in this thread's lists: a case
        // must also hold on a reused block.
        for (int round = 0; round < 2; ++round)
        {
            auto onThread = [](Where where, const std::function<void()>& work)
            {
                if (where == kHere)
                    work();
                else
                {
                    std::thread thread(work);
                    thread.join();
                }
            };
            void* block = nullptr;
            onThread(c.allocateOn,
                     [&]
                     {
                         block = heap.Allocate(c.size, c.align);
                         ASSERT_NE(nullptr, block);
                         Fill(block, c.size, 0x5a);
                     });
            ASSERT_NE(nullptr, block) << c.name;
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.align) << c.name;
            ExpectCounts(heap, c.size, 1, c.name);
            EXPECT_EQ(c.size, heap.GetPtrSize(block)) << c.name;

            size_t size = c.size;
            if (c.resizeTo != 0)
            {
                void* moved = heap.Reallocate(block, c.resizeTo, c.align);
                ASSERT_NE(nullptr, moved) << c.name;
                EXPECT_TRUE(Holds(moved, std::min(c.size, c.resizeTo), 0x5a)) << c.name;
                block = moved;
                size = c.resizeTo;
                Fill(block, size, 0x5a);
                ExpectCounts(heap, size, 1, c.name);
            }

            onThread(c.freeOn,
                     [&]
                     {
                         EXPECT_TRUE(Holds(block, size, 0x5a));
                         heap.Deallocate(block);
                     });
            ExpectCounts(heap, 0, 0, c.name);
            EXPECT_FALSE(heap.Contains(block)) << c.name;
            heap.Deallocate(block); // a second free is not ours any more: ignored
            ExpectCounts(heap, 0, 0, c.name);
            EXPECT_EQ(std::max(c.size, size), heap.GetPeakAllocatedMemorySize()) << c.name;
        }
    }
}

// A freed small block goes back to a list, not to the system: a later block
// of a size it can hold may be the same memory, and must then be a live
// block of the new size (and the old pointer stays dead once that goes).
TEST(ThreadCachedHeap, ReusedBlocksAreFreshBlocksOfTheNewSize)
{
    DefaultHeap heap("TEST_CACHED");
    ASSERT_TRUE(heap.EnableThreadCaches());
    const size_t sizes[] = {40, 33, 40, 8, 0, 512, 500};
    void* previous = nullptr;
    for (size_t size : sizes)
    {
        void* block = heap.Allocate(size, 16);
        ASSERT_NE(nullptr, block) << size;
        EXPECT_EQ(size, heap.GetPtrSize(block));
        EXPECT_TRUE(heap.Contains(block));
        Fill(block, size, uint8_t(size));
        ExpectCounts(heap, size, 1, "reused");
        heap.Deallocate(block);
        EXPECT_FALSE(heap.Contains(block)) << size;
        if (previous != nullptr && previous != block)
        {
            EXPECT_FALSE(heap.Contains(previous)) << size;
        }
        previous = block;
    }
    ExpectCounts(heap, 0, 0, "all freed");
}

// A freed block is filed by the size in its header, so whatever made it
// (a fresh request at any alignment, a resize) must leave it room for that
// size in whole granules: a later request of the same class may use all of it.
TEST(ThreadCachedHeap, EveryBlockHasRoomForItsSizeInWholeGranules)
{
    DefaultHeap heap("TEST_CACHED");
    ASSERT_TRUE(heap.EnableThreadCaches());
    const size_t sizes[] = {1, 7, 9, 33, 100, 500, 512};
    const auto roomAfter = [](const void* block)
    {
        const AllocationHeader::Fields fields = AllocationHeader::Read(block);
        const char* raw = AllocationHeader::RawFromPointer(block, fields);
        return LowLevelAllocator::GetUsableSize(raw) - AllocationHeader::kSize - fields.padding;
    };
    for (size_t align : {16, 32, 64})
    {
        for (size_t size : sizes)
        {
            const size_t granules = (size + ThreadCache::kGranule - 1) / ThreadCache::kGranule;
            void* block = heap.Allocate(size, align);
            ASSERT_NE(nullptr, block);
            EXPECT_GE(roomAfter(block), granules * ThreadCache::kGranule) << "new block of " << size << " at " << align;
            // Shrunk and grown to this size from a block of another size.
            void* resized = heap.Reallocate(heap.Allocate(size ^ 0x40, align), size, align);
            ASSERT_NE(nullptr, resized);
            EXPECT_GE(roomAfter(resized), granules * ThreadCache::kGranule) << "resized to " << size << " at " << align;
            heap.Deallocate(block);
            heap.Deallocate(resized);
        }
    }
    ExpectCounts(heap, 0, 0, "all freed");
}

// Many threads allocate, hand blocks to each other and free them, some
// exiting with blocks still live; the totals must be exact at every quiet
// point, and the peak at least what one thread held at once.
TEST(ThreadCachedHeap, TotalsStayExactAcrossManyThreads)
{
    DefaultHeap heap("TEST_CACHED");
    ASSERT_TRUE(heap.EnableThreadCaches());
    constexpr int kThreads = 8;
    constexpr int kBlocksPerThread = 300;
    std::mutex handoffLock;
    std::vector<std::pair<void*, size_t>> handoff;
    std::vector<std::pair<void*, size_t>> leftBehind;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<std::pair<void*, size_t>> mine;
                for (int i = 0; i < kBlocksPerThread; ++i)
                {
                    const size_t size = size_t((i * 37 + t * 11) % 700);
                    void* block = heap.Allocate(size, 16);
                    ASSERT_NE(nullptr, block);
                    Fill(block, size, uint8_t(t));
                    mine.emplace_back(block, size);
                }
                // Half go to whoever comes next, a quarter are freed here, a
                // quarter outlive the thread.
                std::lock_guard<std::mutex> lock(handoffLock);
                for (auto& [block, size] : handoff)
                    heap.Deallocate(block);
                handoff.clear();
                for (size_t i = 0; i < mine.size(); ++i)
                {
                    if (i % 2 == 0)
                        handoff.push_back(mine[i]);
                    else if (i % 4 == 1)
                        heap.Deallocate(mine[i].first);
                    else
                        leftBehind.push_back(mine[i]);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    size_t expected = 0;
    for (const auto& [block, size] : handoff)
        expected += size;
    for (const auto& [block, size] : leftBehind)
        expected += size;
    ExpectCounts(heap, expected, int(handoff.size() + leftBehind.size()), "after the threads");
    size_t oneThread = 0;
    for (int i = 0; i < kBlocksPerThread; ++i)
        oneThread += size_t((i * 37) % 700);
    EXPECT_GE(heap.GetPeakAllocatedMemorySize(), oneThread);

    for (const auto& [block, size] : leftBehind)
    {
        EXPECT_TRUE(heap.Contains(block));
        heap.Deallocate(block);
    }
    for (const auto& [block, size] : handoff)
        heap.Deallocate(block);
    ExpectCounts(heap, 0, 0, "all freed");
}

// A heap destroyed while another thread still has blocks of it in its lists:
// the lists are emptied with the heap, and the thread exits cleanly later
// (the sanitizers see any block touched after its heap is gone, or leaked).
TEST(ThreadCachedHeap, DestroyedHeapEmptiesTheListsOfLiveThreads)
{
    auto heap = std::make_unique<DefaultHeap>("TEST_CACHED");
    ASSERT_TRUE(heap->EnableThreadCaches());
    std::mutex lock;
    std::condition_variable changed;
    int stage = 0;
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 20; ++i)
                heap->Deallocate(heap->Allocate(size_t(16 * (i % 5 + 1)), 16));
            std::unique_lock<std::mutex> guard(lock);
            stage = 1;
            changed.notify_all();
            changed.wait(guard, [&] { return stage == 2; });
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return stage == 1; });
    }
    heap.reset();
    // A new heap may take the same slot: it must start from zero.
    DefaultHeap next("TEST_CACHED_NEXT");
    ASSERT_TRUE(next.EnableThreadCaches());
    ExpectCounts(next, 0, 0, "fresh heap");
    EXPECT_EQ(0u, next.GetPeakAllocatedMemorySize());
    {
        std::lock_guard<std::mutex> guard(lock);
        stage = 2;
        changed.notify_all();
    }
    worker.join();
    void* block = next.Allocate(32, 16);
    ExpectCounts(next, 32, 1, "fresh heap in use");
    next.Deallocate(block);
}

// Once every slot is taken a heap stays on its locked path, and still works.
TEST(ThreadCachedHeap, HeapsBeyondTheSlotsCountUnderTheirLock)
{
    std::vector<std::unique_ptr<DefaultHeap>> heaps;
    for (;;)
    {
        heaps.push_back(std::make_unique<DefaultHeap>("TEST_SLOT"));
        if (!heaps.back()->EnableThreadCaches())
            break;
        ASSERT_LE(int(heaps.size()), ThreadCache::kMaxSlots);
    }
    DefaultHeap& locked = *heaps.back();
    EXPECT_FALSE(locked.UsesThreadCaches());
    void* block = locked.Allocate(64, 16);
    ExpectCounts(locked, 64, 1, "locked heap");
    locked.Deallocate(block);
    ExpectCounts(locked, 0, 0, "locked heap");
    EXPECT_EQ(64u, locked.GetPeakAllocatedMemorySize());
}

// The labelled entry points on many threads: the default heap's totals are
// the same once the threads are gone, whichever thread freed what.
TEST(ThreadCachedHeap, LabelTotalsAreExactAfterManyThreads)
{
    BaseAllocator* heap = FindRegisteredAllocator("ALLOC_DEFAULT");
    ASSERT_NE(nullptr, heap);
    const Counts before = Read(*heap);
    std::vector<void*> shared(64, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    void* block = LabelAlloc(size_t(8 + (i * 13 + t) % 600), 16, kMemDefault, kAllocateOptionNone,
                                             __FILE__, __LINE__);
                    LabelFree(block, kMemDefault);
                }
                for (int i = t; i < 64; i += 6)
                    shared[size_t(i)] =
                        LabelAlloc(size_t(24 + i), 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    size_t sharedBytes = 0;
    for (int i = 0; i < 64; ++i)
        sharedBytes += size_t(24 + i);
    EXPECT_EQ(before.allocated + sharedBytes, heap->GetAllocatedMemorySize());
    EXPECT_EQ(before.live + 64, heap->GetNumberOfAllocations());
    for (void* block : shared)
        LabelFree(block, kMemDefault);
    const Counts after = Read(*heap);
    EXPECT_EQ(before.allocated, after.allocated);
    EXPECT_EQ(before.live, after.live);
    EXPECT_EQ(before.reserved, after.reserved);
    EXPECT_EQ(before.bookkeeping, after.bookkeeping);
}
} // namespace ThreadCacheTests
