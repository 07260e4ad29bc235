/*
 * Exercises the live, label-routed memory manager: tests request blocks under a label, look up the
 * owning allocator by address, then free or resize them and compare counters before and after.
 * They share one running manager, so counter checks mostly take a reading first and test the
 * difference, not an absolute total. Failures are provoked with impossible sizes or a scoped
 * low-level failure, and a log capture tells a reported failure from a quiet one. The main
 * thread's memory must be initialised before the tests run, because several use its temp stack.
 * Shutdown is tried in a child process, so routing survives for the other tests. The last group is
 * built only when global operator new and delete are replaced.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
// With this option a failed request returns null and prints nothing; with kAllocateOptionNone it
// also returns null but writes a report first.
constexpr int kMayFail = kAllocateOptionReturnNullIfOutOfMemory;

MemoryLabelManager& Manager()
{
    return GetMemoryLabelManager();
}

// Found by its registered name rather than through a label, so tests can compare it with whatever
// allocator a label or a block leads to.
BaseAllocator* DefaultHeap()
{
    return FindRegisteredAllocator("ALLOC_DEFAULT");
}

// Asks for the calling thread's stack, so it yields the main thread's only when called there.
// Tests with worker threads fetch it before starting the worker.
StackAllocator* MainThreadStack()
{
    return Manager().GetTempAllocator()->GetCurrentAllocator();
}

// The last three rows are the bounds: the label count itself (one past the last valid label), a
// far larger number and a negative one must give "Custom" instead of indexing outside the name
// table.
TEST(MemoryLabels, NamesFollowTheLabelTable)
{
    const struct
    {
        MemLabelId label;
        const char* name;
    } cases[] = {
        {kMemDefault, "Default"},
        {kMemNewDelete, "NewDelete"},
        {kMemTexture, "Texture"},
        {kMemBaseObject, "BaseObject"},
        {kMemTempOverflow, "TempOverflow"},
        {kMemStaticString, "StaticString"},
        {kMemDynamicArray, "DynamicArray"},
        {kMemPoolAlloc, "PoolAlloc"},
        {kMemTempAlloc, "TempAlloc"},
        {kMemWinRTTLS, "WinRTTLS"},
        {kMemLabelCount, "Custom"},
        {500, "Custom"},
        {-1, "Custom"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, GetMemoryLabelName(c.label)) << "label " << c.label;
}

// Several labels may share one allocator: TempOverflow and Particles both end in the default heap,
// and three geometry and texture labels in the graphics heap. Later tests rely on this routing
// when they pick label pairs that do or do not cross allocators.
TEST(MemoryManager, AfterStartupRoutesLabelsToTheirAllocators)
{
    MemoryLabelManager& manager = Manager();
    ASSERT_TRUE(manager.IsRouting());
    const struct
    {
        MemLabelId label;
        const char* allocator;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemStaticString, "ALLOC_FALLBACK"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
        {kMemParticles, "ALLOC_DEFAULT"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(nullptr, manager.GetAllocator(c.label));
        EXPECT_STREQ(c.allocator, manager.GetAllocator(c.label)->GetName()) << GetMemoryLabelName(c.label);
    }
    // The lookup has no entry for a label past the end and says so with null. Allocation is more
    // lenient: a label outside the table, such as 300, is served by the default heap, as a later
    // test shows.
    EXPECT_EQ(nullptr, manager.GetAllocator(kMemLabelCount));
}

TEST(MemoryManager, OverviewListsTheFiveRegisteredAllocatorsInOrder)
{
    std::string text;
    Manager().PrintOverview(text);
    ASSERT_EQ(0u, text.find("Memory overview\n\n"));
    const char* names[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    size_t position = 0;
    // Each search starts just past the previous match, so a name that is present but printed too
    // early counts as missing. That makes the loop a test of order as well as of presence.
    for (const char* name : names)
    {
        const size_t found = text.find(std::string("\n[ ") + name + " ] used: ", position);
        ASSERT_NE(std::string::npos, found) << name << " missing or out of order in:\n" << text;
        position = found + 1;
    }
    // The fallback heap and the per-thread temp allocator are in use but are not registered, so
    // the overview must leave them out.
    EXPECT_EQ(std::string::npos, text.find("ALLOC_FALLBACK"));
    EXPECT_EQ(std::string::npos, text.find("ALLOC_TEMP_THREAD"));
    // The new/delete allocator keeps no counts, so its line reads 0B throughout, however many
    // blocks it has handed out by now.
    EXPECT_NE(std::string::npos, text.find("\n[ IOS new_delete ] used: 0B | peak: 0B | reserved: 0B \n"));
}

TEST(MemoryManager, OutOfMemoryReportNamesSizeAlignmentLabelAndSite)
{
    // 1000 bytes at alignment 16 ask the system for 1016 (too big for the
    // per-thread lists, so no block freed earlier can serve them).
    ScopedLowLevelFailure failure = ScopedLowLevelFailure::ExactSize(1016);
    LogCapture capture;
    EXPECT_EQ(nullptr, LabelAlloc(1000, 16, kMemTexture, kAllocateOptionNone, "SomeFile.cpp", 77));
    const std::string expectedHead = "Could not allocate memory: System out of memory!\n"
                                     "Trying to allocate: 1000B with 16 alignment. MemoryLabel: Texture\n"
                                     "Allocation happend at: Line:77 in SomeFile.cpp\n"
                                     "Memory overview\n\n";
    const std::vector<CapturedPrint> prints = capture.Prints();
    ASSERT_GE(prints.size(), 2u) << "report must go to the console and to the log";
    // The first print must begin with the report, hence position 0. The second need only contain
    // it, which leaves room for text that the log puts in front.
    EXPECT_EQ(0u, prints[0].text.find(expectedHead)) << prints[0].text;
    EXPECT_NE(std::string::npos, prints[0].text.find("[ ALLOC_GFX ] used: "));
    EXPECT_NE(std::string::npos, prints[1].text.find(expectedHead)) << prints[1].text;
}

// Same size and same forced failure as the test before; only the option differs. An empty capture
// therefore shows that the option alone silences the report.
TEST(MemoryManager, MayFailRequestReturnsNullWithoutReport)
{
    ScopedLowLevelFailure failure = ScopedLowLevelFailure::ExactSize(1016);
    LogCapture capture;
    EXPECT_EQ(nullptr, LabelAlloc(1000, 16, kMemTexture, kMayFail, __FILE__, __LINE__));
    EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
}

// In the table 17 and 24 become 32, and 48 becomes 64 although it is already a multiple of 16. The
// served alignment is thus a power of two, at least 16 and no smaller than the one requested; 0
// counts as no wish and gives 16.
TEST(MemoryManager, AlignmentIsRaisedToMultiplesOf16)
{
    const struct
    {
        size_t requested;
        size_t served;
    } cases[] = {{0, 16}, {1, 16}, {4, 16}, {16, 16}, {17, 32}, {24, 32}, {32, 32}, {48, 64}, {64, 64}, {4096, 4096}};
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemStaticString, kMemBaseObject};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.served, MemoryLabelManager::RaiseAlignment(c.requested)) << c.requested;
        for (MemLabelId label : labels)
        {
            // Several blocks, so a lucky address does not hide a fault.
            void* blocks[4];
            for (void*& block : blocks)
            {
                block = LabelAlloc(40, c.requested, label, kAllocateOptionNone, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.served)
                    << "alignment " << c.requested << " label " << GetMemoryLabelName(label);
                // Filling all 40 bytes of a block while its neighbours are live would damage a
                // neighbour or its bookkeeping if an aligned address had been pushed past the
                // space set aside for it.
                std::memset(block, 0xAB, 40);
            }
            // Newest first, because TempAlloc is among the labels and its blocks come from a
            // stack.
            for (int i = 3; i >= 0; --i)
                LabelFree(blocks[i], label);
        }
    }
}

// The label given to a free is only a hint; the block must go back to the allocator that owns its
// address. The pairs cross the general heaps, new/delete, the fallback heap and the temp stack in
// both directions, and one label of each pair would lead to the wrong allocator.
TEST(MemoryManager, FreeUnderAnotherLabelStillFreesTheBlock)
{
    const struct
    {
        MemLabelId allocatedWith;
        MemLabelId freedWith;
    } cases[] = {
        {kMemTexture, kMemDefault},    {kMemDefault, kMemTexture},      {kMemBaseObject, kMemNewDelete},
        {kMemNewDelete, kMemProfiler}, {kMemStaticString, kMemDefault}, {kMemDefault, kMemTempAlloc},
        {kMemTempAlloc, kMemDefault},  {kMemDefault, kMemBaseObject},   {kMemBaseObject, kMemDefault},
        {kMemTexture, kMemProfiler},
    };
    // Twice over: the second round's blocks come from the lists the first round's frees filled.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& c : cases)
        {
            LogCapture capture;
            void* block = LabelAlloc(96, 16, c.allocatedWith, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            BaseAllocator* owner = Manager().FindAllocatorContaining(block);
            ASSERT_NE(nullptr, owner);
            // Read after the allocation, so the 96 bytes are already included and the free must
            // take exactly 96 off again.
            const size_t allocatedBefore = owner->GetAllocatedMemorySize();
            LabelFree(block, c.freedWith);
            // The new/delete allocator keeps no byte count, so there is no drop of 96 to look for.
            // Its blocks are still covered by the ownership check below.
            if (std::strcmp(owner->GetName(), "IOS new_delete") != 0)
            {
                EXPECT_EQ(allocatedBefore - 96, owner->GetAllocatedMemorySize())
                    << GetMemoryLabelName(c.allocatedWith) << " block freed as " << GetMemoryLabelName(c.freedWith);
            }
            EXPECT_NE(owner, Manager().FindAllocatorContaining(block)) << "block still owned after free";
            EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
        }
    }
}

// Blocks the calling thread's lists cannot serve or keep (too big, a page of
// their own, more than a list holds) go to the system and back: the heap's
// bytes, count and peak move by exactly the blocks'.
TEST(MemoryManager, GeneralHeapBlocksPastTheThreadListsKeepCountsAndPeaks)
{
    const struct
    {
        MemLabelId label;
        size_t size;
        int blocks;
    } cases[] = {
        {kMemDefault, 600, 8},   {kMemBaseObject, 4000, 4}, {kMemTexture, 70000, 3},
        {kMemProfiler, 1000, 5}, {kMemDefault, 64, 100},    {kMemBaseObject, 24, 130},
    };
    for (const auto& c : cases)
    {
        BaseAllocator* heap = Manager().GetAllocator(c.label);
        const size_t bytes = heap->GetAllocatedMemorySize();
        const int count = heap->GetNumberOfAllocations();
        // The peak moves only if the new blocks lift the total above the old record. With 1000
        // bytes live and an old peak of 10000, eight blocks of 600 reach 5800 and the peak stays
        // 10000; with an old peak of 3000 it would become 5800.
        const size_t peak = std::max(heap->GetPeakAllocatedMemorySize(), bytes + c.size * size_t(c.blocks));
        std::vector<void*> blocks;
        for (int i = 0; i < c.blocks; ++i)
        {
            // The vector's own storage comes from operator new and not from the heap under test,
            // so its growth does not disturb the counters being compared.
            blocks.push_back(LabelAlloc(c.size, 16, c.label, kAllocateOptionNone, __FILE__, __LINE__));
            ASSERT_EQ(heap, Manager().FindAllocatorContaining(blocks.back()));
        }
        EXPECT_EQ(bytes + c.size * size_t(c.blocks), heap->GetAllocatedMemorySize()) << c.size;
        EXPECT_EQ(count + c.blocks, heap->GetNumberOfAllocations()) << c.size;
        EXPECT_EQ(peak, heap->GetPeakAllocatedMemorySize()) << c.size;
        LogCapture capture;
        for (void* block : blocks)
            LabelFree(block, c.label);
        EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
        EXPECT_EQ(bytes, heap->GetAllocatedMemorySize()) << c.size;
        EXPECT_EQ(count, heap->GetNumberOfAllocations()) << c.size;
        // Frees bring bytes and count back, but the peak must keep the highest value reached.
        EXPECT_EQ(peak, heap->GetPeakAllocatedMemorySize()) << c.size;
        for (void* block : blocks)
            EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(block)) << c.size;
    }
}

// Blocks made on one thread and freed on another under a label of another
// general heap: each heap's totals come back exactly, the other heap's stay.
TEST(MemoryManager, BlocksFreedOnAnotherThreadUnderAnotherLabelReturnToTheirHeap)
{
    // With 200 blocks the size formula below runs through its 24 steps more than eight times: i =
    // 0 gives 8 bytes, i = 23 gives 192, and i = 24 starts again at 8. Many blocks of each small
    // size are therefore live at once.
    constexpr int kBlocks = 200;
    const struct
    {
        MemLabelId allocatedWith;
        MemLabelId freedWith;
    } cases[] = {{kMemDefault, kMemBaseObject}, {kMemBaseObject, kMemTexture}, {kMemTexture, kMemDefault}};
    for (const auto& c : cases)
    {
        BaseAllocator* owner = Manager().GetAllocator(c.allocatedWith);
        BaseAllocator* other = Manager().GetAllocator(c.freedWith);
        // The case is worthless if both labels lead to the same heap, since a block credited to
        // the wrong one would then go unnoticed.
        ASSERT_NE(owner, other);
        const size_t ownerBytes = owner->GetAllocatedMemorySize();
        const int ownerCount = owner->GetNumberOfAllocations();
        const size_t otherBytes = other->GetAllocatedMemorySize();
        const int otherCount = other->GetNumberOfAllocations();
        std::vector<void*> blocks;
        // The second round repeats everything with two new threads, after the first round's
        // threads have ended and their blocks have been freed. Totals must return to the same
        // starting values, so even a small drift per round shows.
        for (int round = 0; round < 2; ++round)
        {
            std::thread maker(
                [&]
                {
                    for (int i = 0; i < kBlocks; ++i)
                        blocks.push_back(LabelAlloc(size_t(8 + i % 24 * 8), 16, c.allocatedWith, kAllocateOptionNone,
                                                    __FILE__, __LINE__));
                });
            // Joining before the vector is read is what makes it usable without a lock: the maker
            // has finished writing, and the freeing thread starts only later.
            maker.join();
            for (void* block : blocks)
                ASSERT_EQ(owner, Manager().FindAllocatorContaining(block));
            LogCapture capture;
            std::thread freer(
                [&]
                {
                    for (void* block : blocks)
                        LabelFree(block, c.freedWith);
                });
            // The totals are compared only once the freeing thread has ended, so no free is still
            // under way when they are read.
            freer.join();
            blocks.clear();
            EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
            EXPECT_EQ(ownerBytes, owner->GetAllocatedMemorySize()) << GetMemoryLabelName(c.allocatedWith);
            EXPECT_EQ(ownerCount, owner->GetNumberOfAllocations()) << GetMemoryLabelName(c.allocatedWith);
            EXPECT_EQ(otherBytes, other->GetAllocatedMemorySize()) << GetMemoryLabelName(c.freedWith);
            EXPECT_EQ(otherCount, other->GetNumberOfAllocations()) << GetMemoryLabelName(c.freedWith);
        }
    }
}

// Null is a valid argument to both calls. Freeing it must neither change the live count nor print
// a report, and reallocating it must act as a plain allocation: a 48-byte block owned by the
// default heap.
TEST(MemoryManager, FreeingNullDoesNothingAndReallocatingNullAllocates)
{
    LogCapture capture;
    const int liveBefore = DefaultHeap()->GetNumberOfAllocations();
    LabelFree(nullptr, kMemDefault);
    TempAllocFree(nullptr);
    EXPECT_EQ(liveBefore, DefaultHeap()->GetNumberOfAllocations());
    void* block = LabelRealloc(nullptr, 48, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(DefaultHeap(), Manager().FindAllocatorContaining(block));
    EXPECT_EQ(48u, DefaultHeap()->GetPtrSize(block));
    LabelFree(block, kMemDefault);
    EXPECT_TRUE(capture.Prints().empty());
}

// A page whose predecessor is unmapped: reading in front of its first byte faults.
struct GuardedPage
{
    // Maps two pages in one piece and then takes all access away from the first, so the second is
    // sure to have an unreadable neighbour. With 4096-byte pages, firstByte is base + 4096 and
    // length is 8192.
    GuardedPage()
    {
        const long page = sysconf(_SC_PAGESIZE);
        base = static_cast<char*>(
            mmap(nullptr, size_t(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base, size_t(page), PROT_NONE);
        firstByte = base + page;
        length = size_t(page) * 2;
    }
    // Both pages go back in one call, which needs the start of the mapping and its full length;
    // firstByte would release the wrong range. That is why base and length are kept.
    ~GuardedPage() { munmap(base, length); }
    char* base;
    char* firstByte;
    size_t length;
};

// Covers static, stack and malloc memory, a page start with nothing readable before it, and a
// misaligned address. An allocator that finds its owner by peeking at a header in front of the
// pointer would crash on the guarded page or be misled by stray bytes.
TEST(MemoryManager, FreeOfPointerNoAllocatorOwnsIsReportedAndLeftAlone)
{
    // Aligned to 16 like a real block, so the address cannot be turned down for its alignment
    // alone. The last case, three bytes into this array, covers the misaligned kind.
    alignas(16) static char staticBlock[64];
    alignas(16) char stackBlock[64];
    void* systemBlock = std::malloc(64);
    GuardedPage guarded;
    void* const cases[] = {staticBlock, stackBlock, systemBlock, guarded.firstByte, staticBlock + 3};

    for (void* ptr : cases)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(ptr));
        const size_t allocatedBefore = Manager().GetTotalAllocatedMemory();
        LabelFree(ptr, kMemDefault);
        LabelFree(ptr, kMemNewDelete);
        EXPECT_EQ(allocatedBefore, Manager().GetTotalAllocatedMemory());
        EXPECT_TRUE(capture.Contains("Could not free memory: no allocator owns the block")) << capture.AllText();
        // Reallocating a foreign pointer must fail too: its old size is unknown, so there is
        // nothing that could be copied into a new block.
        EXPECT_EQ(nullptr, LabelRealloc(ptr, 128, 16, kMemDefault, kMayFail, __FILE__, __LINE__));
    }
    // Still a valid system block: it was never handed to free().
    std::memset(systemBlock, 0, 64);
    std::free(systemBlock);
}

// Large blocks are mapped on their own and unmapped when freed: the second
// free must be reported without reading the memory in front of the block.
TEST(MemoryManager, SecondFreeOfABlockIsReportedAndDoesNotCorruptCounters)
{
    // The three labels reach the default heap, the new/delete allocator and the fallback heap,
    // each of which must recognise a block that it has already given up.
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemStaticString};
    // 8 << 20 is 8 MiB, far past the small sizes. The last two rows change a block from small to
    // large and from large to small before it is freed, so its ownership record must have followed
    // the move.
    const struct
    {
        size_t size;
        size_t resizedTo; // 0: not resized
    } cases[] = {{200, 0}, {8 << 20, 0}, {200, 8 << 20}, {8 << 20, 300}};
    for (MemLabelId label : labels)
    {
        for (const auto& c : cases)
        {
            BaseAllocator* allocator = Manager().GetAllocator(label);
            const size_t allocatedBefore = allocator->GetAllocatedMemorySize();
            void* block = LabelAlloc(c.size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            if (c.resizedTo != 0)
            {
                // The pointer is replaced by the resized one, because the old address is no longer
                // valid. Both frees below use the final address.
                block = LabelRealloc(block, c.resizedTo, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
            }
            LabelFree(block, label);
            // Started after the first free, so the message looked for can only come from the
            // second.
            LogCapture capture;
            LabelFree(block, label);
            EXPECT_TRUE(capture.Contains("no allocator owns"))
                << GetMemoryLabelName(label) << " " << c.size << "->" << c.resizedTo << ": " << capture.AllText();
            // A second subtraction would leave the count below its starting value. For the
            // new/delete label both readings are zero, so there the log message is the real
            // evidence.
            EXPECT_EQ(allocatedBefore, allocator->GetAllocatedMemorySize())
                << GetMemoryLabelName(label) << " " << c.size << "->" << c.resizedTo;
        }
    }
}

// A caller whose resize fails still owns the old block, so its contents, owner and byte count must
// be untouched. The Texture to Default row matters most: the move goes through a second allocator,
// and the old block may be freed only after the new one exists.
TEST(MemoryManager, FailedReallocationKeepsTheOldBlockValidAndOwned)
{
    const struct
    {
        MemLabelId allocatedWith;
        MemLabelId reallocatedWith;
        int options;
    } cases[] = {
        {kMemDefault, kMemDefault, kMayFail},           {kMemDefault, kMemDefault, kAllocateOptionNone},
        {kMemTexture, kMemDefault, kMayFail}, // moves between allocators
        {kMemStaticString, kMemStaticString, kMayFail}, {kMemTempAlloc, kMemTempAlloc, kMayFail},
    };
    for (const auto& c : cases)
    {
        unsigned char* block =
            static_cast<unsigned char*>(LabelAlloc(100, 16, c.allocatedWith, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, block);
        // Stepping by 7 gives 100 different byte values (0, 7, 14, and so on, wrapping after 252
        // to 3), so bytes that were shifted, lost or overwritten show up.
        for (int i = 0; i < 100; ++i)
            block[i] = static_cast<unsigned char>(i * 7);
        BaseAllocator* owner = Manager().FindAllocatorContaining(block);
        const size_t ownerAllocated = owner->GetAllocatedMemorySize();

        LogCapture capture;
        {
            // Only system requests of 4 MiB and more fail. The 8 MiB resize is hit, while small
            // allocations, such as those for the log text, still succeed. The inner scope ends the
            // failure before the old block is examined.
            ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(size_t(1) << 22);
            EXPECT_EQ(nullptr, LabelRealloc(block, size_t(8) << 20, 16, c.reallocatedWith, c.options, "F.cpp", 9));
        }
        const bool reported = capture.Contains("Could not allocate memory: System out of memory!");
        // Exactly the case without the may-fail option must produce the report; the comparison
        // covers both directions.
        EXPECT_EQ(c.options == kAllocateOptionNone, reported) << capture.AllText();

        EXPECT_EQ(owner, Manager().FindAllocatorContaining(block)) << "old block lost its owner";
        EXPECT_EQ(ownerAllocated, owner->GetAllocatedMemorySize());
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(static_cast<unsigned char>(i * 7), block[i]) << "byte " << i;
        LabelFree(block, c.allocatedWith);
    }
}

TEST(MemoryManager, ReallocationCarriesContentsAcrossAllocators)
{
    const struct
    {
        MemLabelId from;
        MemLabelId to;
        size_t oldSize;
        size_t newSize;
    } cases[] = {
        {kMemDefault, kMemDefault, 100, 5000},    {kMemDefault, kMemDefault, 5000, 10},
        {kMemTexture, kMemDefault, 300, 900},     {kMemNewDelete, kMemProfiler, 64, 256},
        {kMemTempAlloc, kMemTempAlloc, 64, 4096}, {kMemTempAlloc, kMemDefault, 80, 160},
        {kMemStaticString, kMemDefault, 48, 96},  {kMemDefault, kMemTempAlloc, 32, 64},
    };
    // The rows cover growing and shrinking in place of one label, and moves between allocators,
    // including on and off the temp stack. After the call the block belongs to the allocator of
    // the second label, under which it is freed.
    for (const auto& c : cases)
    {
        unsigned char* block =
            static_cast<unsigned char*>(LabelAlloc(c.oldSize, 16, c.from, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, block);
        // The pattern starts at 1, so a new block that is merely zeroed fails at the first byte.
        // Its values repeat only after 256 bytes.
        for (size_t i = 0; i < c.oldSize; ++i)
            block[i] = static_cast<unsigned char>(i * 13 + 1);
        unsigned char* moved = static_cast<unsigned char*>(
            LabelRealloc(block, c.newSize, 16, c.to, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, moved);
        // Only the shorter length is carried over: going from 5000 to 10 bytes checks 10, and from
        // 100 to 5000 checks 100. What lies past the old size is unspecified and is not looked at.
        const size_t kept = std::min(c.oldSize, c.newSize);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(static_cast<unsigned char>(i * 13 + 1), moved[i])
                << GetMemoryLabelName(c.from) << " -> " << GetMemoryLabelName(c.to) << " byte " << i;
        // Writes over the whole new size, which catches a block that was moved correctly but is
        // shorter than requested.
        std::memset(moved, 0, c.newSize);
        LabelFree(moved, c.to);
    }
}

TEST(MemoryManager, ImpossibleRequestsFailCleanly)
{
    // The two largest sizes overflow as soon as a header or rounding is added: SIZE_MAX + 16 wraps
    // to 15, which would look like a tiny request that can be met. The other two wrap nothing and
    // must be refused for their size alone.
    const size_t sizes[] = {SIZE_MAX, SIZE_MAX - 15, size_t(1) << 62, size_t(1) << 48};
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemStaticString, kMemTexture};
    for (MemLabelId label : labels)
    {
        for (size_t size : sizes)
        {
            LogCapture capture;
            const size_t totalBefore = Manager().GetTotalAllocatedMemory();
            EXPECT_EQ(nullptr, LabelAlloc(size, 16, label, kMayFail, __FILE__, __LINE__));
            EXPECT_EQ(totalBefore, Manager().GetTotalAllocatedMemory());
            // A small live block sends the same size through the resize path as well. It must
            // still have an owner after the failure, and it is then freed normally.
            void* block = LabelAlloc(32, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
            EXPECT_EQ(nullptr, LabelRealloc(block, size, 16, label, kMayFail, __FILE__, __LINE__));
            EXPECT_NE(nullptr, Manager().FindAllocatorContaining(block));
            LabelFree(block, label);
            EXPECT_EQ(std::string::npos, capture.AllText().find("out of memory!")) << capture.AllText();
        }
    }
    // Without "may fail" the same request is reported, with the size intact.
    LogCapture capture;
    EXPECT_EQ(nullptr, LabelAlloc(size_t(1) << 62, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    // The number is 2 to the power 62 written out, so the size must reach the report as a full
    // 64-bit value.
    EXPECT_TRUE(capture.Contains("Trying to allocate: 4611686018427387904B with 16 alignment. MemoryLabel: Default"))
        << capture.AllText();
}

TEST(MemoryManager, RequestsOfTwoGiBAndMoreKeepSizesAndCounters)
{
    // The size is 2147483696, which a signed 32-bit field would hold as -2147483600.
    const size_t big = (size_t(2) << 30) + 48; // above 2^31: must not wrap any 32-bit field
#if ORVEX_SANITIZE
    // The sanitizer poisons every byte of such a block: keep to the paths that
    // matter most (the stack's spill into the general heap, the large list).
    const MemLabelId labels[] = {kMemStaticString, kMemTempAlloc};
#else
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemStaticString, kMemTempAlloc};
#endif
    for (MemLabelId label : labels)
    {
        const size_t totalBefore = Manager().GetTotalAllocatedMemory();
        unsigned char* block = static_cast<unsigned char*>(LabelAlloc(big, 16, label, kMayFail, __FILE__, __LINE__));
        if (block == nullptr)
            continue; // the machine may refuse; that must be clean, which the test above covers
        BaseAllocator* owner = Manager().FindAllocatorContaining(block);
        ASSERT_NE(nullptr, owner) << GetMemoryLabelName(label);
        EXPECT_EQ(big, owner->GetPtrSize(block)) << GetMemoryLabelName(label);
        // The new/delete allocator keeps no count and the fallback heap is left out of the total,
        // so only the other labels raise it. A TempAlloc block of this size does not fit the
        // stack, yet it must be counted once, through the heap it spills into.
        if (label != kMemNewDelete && label != kMemStaticString)
        {
            EXPECT_EQ(totalBefore + big, Manager().GetTotalAllocatedMemory()) << GetMemoryLabelName(label);
        }
        block[0] = 1;
        // Touching just the first and last bytes shows that the range is usable from end to end
        // without filling 2 GiB of memory.
        block[big - 1] = 2;
        LabelFree(block, label);
        EXPECT_EQ(totalBefore, Manager().GetTotalAllocatedMemory()) << GetMemoryLabelName(label);
    }
}

// Blocks are laid one above the other, so the second has the higher address, and 64 + 128 raises
// the used size by 192. Freeing the top block moves the top back at once, so an equal request gets
// the same address again.
TEST(MemoryManager, TempAllocIsLifoOnTheThreadStack)
{
    StackAllocator* stack = MainThreadStack();
    ASSERT_NE(nullptr, stack) << "test main must initialise the main thread's memory";
    EXPECT_EQ(MemoryLabelManager::kMainThreadTempAllocatorSize, stack->GetBlockSize());
    const size_t before = stack->GetAllocatedMemorySize();
    void* a = LabelAlloc(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    void* b = LabelAlloc(128, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_TRUE(stack->Contains(a) && stack->Contains(b));
    EXPECT_LT(a, b);
    EXPECT_EQ(before + 192, stack->GetAllocatedMemorySize());
    TempAllocFree(b);
    void* c = LabelAlloc(128, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(b, c) << "the top block's space must be reused at once";
    TempAllocFree(c);
    TempAllocFree(a);
    EXPECT_EQ(before, stack->GetAllocatedMemorySize());
}

TEST(MemoryManager, TempAllocLargerThanTheStackOverflowsToTempOverflow)
{
    StackAllocator* stack = MainThreadStack();
    ASSERT_NE(nullptr, stack);
    BaseAllocator* overflow = Manager().GetAllocator(kMemTempOverflow);
    const size_t overflowBefore = overflow->GetAllocatedMemorySize();
    // One page of 4096 bytes more than the whole stack, so it cannot fit even when the stack is
    // empty.
    const size_t size = MemoryLabelManager::kMainThreadTempAllocatorSize + 4096;

    void* block = LabelAlloc(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(overflowBefore + size, overflow->GetAllocatedMemorySize());
    EXPECT_EQ(size, stack->GetSpilledBytes());
    // The block lives in the overflow heap, yet the temp allocator must still claim it. Otherwise
    // its free would bypass the stack and the spilled byte count would never come down.
    EXPECT_TRUE(Manager().GetTempAllocator()->Contains(block));
    std::memset(block, 0x5A, size);

    TempAllocFree(block);
    EXPECT_EQ(overflowBefore, overflow->GetAllocatedMemorySize());
    EXPECT_EQ(0u, stack->GetSpilledBytes());
    // At least, not equal: the peak is never reset here, and an earlier test may have spilled a
    // larger block.
    EXPECT_LE(size, stack->GetPeakSpilledBytes());
}

// The block comes from the same heap that takes the stack's spills, but it was requested directly.
// TempAllocFree must tell the two apart: free this one, yet leave the spill count alone, as
// subtracting 256 from a count that never included it would corrupt it.
TEST(MemoryManager, TempAllocFreeOfAnOrdinaryBlockDoesNotTouchTheSpillCount)
{
    StackAllocator* stack = MainThreadStack();
    ASSERT_NE(nullptr, stack);
    void* ordinary = LabelAlloc(256, 16, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__);
    const size_t spilledBefore = stack->GetSpilledBytes();
    EXPECT_FALSE(Manager().GetTempAllocator()->Contains(ordinary));
    TempAllocFree(ordinary);
    EXPECT_EQ(spilledBefore, stack->GetSpilledBytes());
    EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(ordinary));
}

// This worker never calls ThreadInitialize, so it has no stack and its temp request falls through
// to the default heap. Results are stored in locals and checked after the join.
TEST(MemoryManager, TempAllocOnAThreadWithoutStackIsServedByDefault)
{
    void* block = nullptr;
    BaseAllocator* owner = nullptr;
    bool available = true;
    std::thread worker(
        [&]
        {
            available = Manager().GetTempAllocator()->IsAvailable();
            block = LabelAlloc(100, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            owner = Manager().FindAllocatorContaining(block);
            TempAllocFree(block);
        });
    worker.join();
    EXPECT_FALSE(available);
    EXPECT_EQ(DefaultHeap(), owner);
    EXPECT_NE(DefaultHeap(), Manager().FindAllocatorContaining(block)) << "not freed";
}

TEST(MemoryManager, EngineThreadGetsItsOwnStackAndLosesItAtCleanup)
{
    TLSAllocator<StackAllocator>* temp = Manager().GetTempAllocator();
    StackAllocator* mainStack = MainThreadStack();
    const size_t reservedBefore = temp->GetReservedSizeTotal();
    size_t reservedWhileRunning = 0, blockSize = 0, resized = 0;
    void* tempBlock = nullptr;
    bool ownStack = false;
    std::thread worker(
        [&]
        {
            Manager().ThreadInitialize(0);
            StackAllocator* stack = temp->GetCurrentAllocator();
            blockSize = stack != nullptr ? stack->GetBlockSize() : 0;
            // Read before the resize below, so the reserved total has grown by exactly the default
            // stack size.
            reservedWhileRunning = temp->GetReservedSizeTotal();
            // The resize comes before the first temp allocation, while the stack holds no live
            // block. 0x40000 is 262144 bytes.
            Manager().SetThreadTempAllocatorSize(0x40000);
            resized = stack != nullptr ? stack->GetBlockSize() : 0;
            tempBlock = LabelAlloc(1000, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            ownStack = stack != nullptr && stack->Contains(tempBlock) && stack != mainStack;
            TempAllocFree(tempBlock);
            // Must run on the worker itself, since it gives up the calling thread's stack. The
            // check after the join expects the reserved total to be back at its earlier value.
            Manager().ThreadCleanup();
        });
    worker.join();
    EXPECT_EQ(MemoryLabelManager::kDefaultThreadTempAllocatorSize, blockSize);
    EXPECT_EQ(reservedBefore + MemoryLabelManager::kDefaultThreadTempAllocatorSize, reservedWhileRunning);
    EXPECT_EQ(0x40000u, resized);
    EXPECT_TRUE(ownStack);
    EXPECT_EQ(reservedBefore, temp->GetReservedSizeTotal());
    EXPECT_TRUE(Manager().IsRouting()) << "a worker's cleanup must not shut the manager down";
}

// 1000 + 300 + 70 makes 1370: the default heap, the temp stack and the graphics heap count. The
// 5000 bytes under StaticString lie in the fallback heap and must not show.
TEST(MemoryManager, TotalAllocatedMemoryCountsTempAndRegisteredAllocators)
{
    const size_t before = Manager().GetTotalAllocatedMemory();
    void* a = LabelAlloc(1000, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    void* b = LabelAlloc(300, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    void* c = LabelAlloc(70, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__);
    void* fallback = LabelAlloc(5000, 16, kMemStaticString, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(before + 1370, Manager().GetTotalAllocatedMemory()) << "fallback heap must not count";
    LabelFree(fallback, kMemStaticString);
    LabelFree(c, kMemTexture);
    TempAllocFree(b);
    LabelFree(a, kMemDefault);
    EXPECT_EQ(before, Manager().GetTotalAllocatedMemory());
}

TEST(MemoryManager, BlocksOfTheFallbackHeapAreFreedThroughTheirOwner)
{
    BaseAllocator* fallback = Manager().GetFallbackAllocator();
    // Taken straight from the allocator, so no label was involved. The free below then names
    // NewDelete, and only the lookup by address can lead back to the fallback heap.
    void* early = fallback->Allocate(64, 16); // as if taken before start-up
    ASSERT_NE(nullptr, early);
    const int liveBefore = fallback->GetNumberOfAllocations();
    LogCapture capture;
    LabelFree(early, kMemNewDelete);
    EXPECT_EQ(liveBefore - 1, fallback->GetNumberOfAllocations());
    EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
}

TEST(MemoryManager, LabelsOutsideTheTableAreServedLikeDefault)
{
    void* block = LabelAlloc(24, 16, 300, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(DefaultHeap(), Manager().FindAllocatorContaining(block));
    LabelFree(block, 300);
    // Freeing under label 300 has to work like allocating under it, or the block would stay in the
    // default heap.
    EXPECT_NE(DefaultHeap(), Manager().FindAllocatorContaining(block));
}

// Cleaning up the main thread's memory shuts down the whole manager, unlike a worker's cleanup.
// Afterwards routing is off, each label leads to the fallback heap and even a TempAlloc request is
// served there. A block from before the shutdown can still be passed to a free, which must leave
// it alone.
TEST(MemoryManagerDeathTest, ShutdownSendsEverythingBackToTheFallbackHeap)
{
    // In this style the child process starts the test program afresh and runs just this test, so
    // it does not inherit the state of threads in the parent, and the shutdown cannot reach the
    // parent's manager.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations failing inside the child would not reach the parent, so the results are
    // gathered in one flag and passed out as the exit code: 0 if all held, otherwise 1.
    EXPECT_EXIT(
        {
            void* before = LabelAlloc(64, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            MemoryLabelManager& manager = Manager();
            manager.FrameMaintenance(true);
            ThreadCleanupMemory();
            bool ok = !manager.IsRouting() && manager.GetAllocatorCount() == 0 && manager.GetTempAllocator() == nullptr;
            for (int label = 0; label < kMemLabelCount; ++label)
                ok = ok && manager.GetAllocator(label) == manager.GetFallbackAllocator();
            void* after = LabelAlloc(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            ok = ok && manager.GetFallbackAllocator()->Contains(after);
            LabelFree(after, kMemTempAlloc);
            ok = ok && !manager.GetFallbackAllocator()->Contains(after);
            LabelFree(before, kMemDefault); // its allocator is gone: left alone, no crash
            // A second initialisation on the main thread after shutdown changes nothing.
            ThreadInitializeMemory();
            ok = ok && !manager.IsRouting();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The totals run 100 + 50 = 150, still 150 after the duplicate, 50 once the first record is gone,
// and 0 above the start at the end. Replacing the first record would give 80, and adding the
// duplicate 180.
TEST(ExternalAllocations, RegistryKeepsTheFirstRecordAndATrueTotal)
{
    int objectA = 0, objectB = 0;
    const size_t before = GetRegisteredExternalAllocationSize();
    RegisterExternalAllocation(&objectA, 100, nullptr, "Gfx.cpp", 12);
    // The address is just a number and points to no object of this test. It serves as a key, so it
    // must never be read through.
    RegisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(0xC0000005u)), 50, &objectB, "Buf.cpp", 3);
    EXPECT_EQ(before + 150, GetRegisteredExternalAllocationSize());

    LogCapture capture;
    RegisterExternalAllocation(&objectA, 30, nullptr, "Other.cpp", 34);
    char expected[256];
    // The expected text is built with the same %p conversion on the running platform, because the
    // way a pointer is printed differs between C libraries.
    std::snprintf(expected, sizeof(expected),
                  "allocation 0x%p already registered @ Gfx.cpp:l12 size 100; now calling from Other.cpp:l34 size 30?",
                  static_cast<void*>(&objectA));
    EXPECT_TRUE(capture.Contains(expected)) << capture.AllText();
    EXPECT_EQ(before + 150, GetRegisteredExternalAllocationSize());

    UnregisterExternalAllocation(&objectA);
    EXPECT_EQ(before + 50, GetRegisteredExternalAllocationSize());
    // Removing a record that is already gone, or null, must leave the total alone; subtracting 100
    // a second time would take it below the truth.
    UnregisterExternalAllocation(&objectA);
    UnregisterExternalAllocation(nullptr);
    EXPECT_EQ(before + 50, GetRegisteredExternalAllocationSize());
    UnregisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(0xC0000005u)));
    EXPECT_EQ(before, GetRegisteredExternalAllocationSize());
}

// A small NewDelete block whose header ends a page is only known through the
// side table: it must be entered there, or its free is taken for a foreign
// pointer and the block leaks. Small blocks of one size step through the page
// offsets, so one of them soon starts a page.
void CheckPageStartNewDeleteBlockIsOwnedAndFreedOnce(void* (*allocate)(size_t), void (*release)(void*))
{
    BaseAllocator* newDelete = Manager().GetAllocator(kMemNewDelete);
    // Blocks that miss a page start are kept until the search is over. Freed at once, they could
    // be handed out again and the addresses would stop advancing.
    std::vector<void*> blocks;
    void* pageStart = nullptr;
    size_t pageStartSize = 0;
    const size_t sizes[] = {16, 24, 40, 72, 136};
    for (size_t size : sizes)
    {
        // The search stops at the first hit: once pageStart is set, this loop does nothing for the
        // remaining sizes. At worst it makes 4096 blocks of each of the five sizes.
        for (int i = 0; i < 4096 && pageStart == nullptr; ++i)
        {
            void* block = allocate(size);
            ASSERT_NE(nullptr, block);
            // The header sits in front of the block, so for a block at a multiple of 4096 it lies
            // on the page before, which is the case wanted here.
            if (reinterpret_cast<uintptr_t>(block) % 4096 == 0)
            {
                pageStart = block;
                pageStartSize = size;
            }
            else
                blocks.push_back(block);
        }
    }
    for (void* block : blocks)
        release(block);
    // The skip returns from this helper only, not from the calling test. Callers therefore do
    // nothing after the call.
    if (pageStart == nullptr)
        GTEST_SKIP() << "the system heap placed no small block at a page start";

    EXPECT_EQ(newDelete, Manager().FindAllocatorContaining(pageStart)) << "page-start block not entered";
    EXPECT_EQ(pageStartSize, newDelete->GetPtrSize(pageStart));
    {
        LogCapture capture;
        // The first release must be silent and must remove the entry. If the entry stayed, the
        // second release below would be taken for a valid free.
        release(pageStart);
        EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
    }
    EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(pageStart)) << "page-start block still owned after free";
    LogCapture capture;
    release(pageStart);
    EXPECT_TRUE(capture.Contains("no allocator owns")) << capture.AllText();
}

TEST(MemoryManager, SmallNewDeleteBlockAtAPageStartIsOwnedAndFreedOnce)
{
    // The helper takes plain function pointers, so these lambdas must not capture anything.
    CheckPageStartNewDeleteBlockIsOwnedAndFreedOnce(
        [](size_t size) { return LabelAlloc(size, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { LabelFree(block, kMemNewDelete); });
}

#if ORVEX_REPLACE_NEW
// Through a volatile pointer, so the compiler cannot pair and drop the calls.
void* (*volatile gOperatorNew)(size_t) = &::operator new;
// The declared type of each pointer selects the overload whose address is taken, which is how the
// plain, nothrow and sized forms are told apart.
void* (*volatile gOperatorNewArray)(size_t) = &::operator new[];
void* (*volatile gOperatorNewNothrow)(size_t, const std::nothrow_t&) noexcept = &::operator new;
void (*volatile gOperatorDelete)(void*) noexcept = &::operator delete;
void (*volatile gOperatorDeleteArray)(void*) noexcept = &::operator delete[];
void (*volatile gOperatorDeleteSized)(void*, size_t) noexcept = &::operator delete;

// The language requires a non-null pointer for a zero-size new, and a different one for each live
// block, so a request of 0 is served as 4 bytes. Those 4 are visible through GetPtrSize.
TEST(OverloadedNew, ZeroBytesGiveDistinctFourByteBlocksFromTheNewDeleteAllocator)
{
    void* a = gOperatorNew(0);
    void* b = gOperatorNewArray(0);
    ASSERT_NE(a, b);
    BaseAllocator* newDelete = Manager().GetAllocator(kMemNewDelete);
    EXPECT_STREQ("IOS new_delete", newDelete->GetName());
    for (void* block : {a, b})
    {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        EXPECT_EQ(newDelete, Manager().FindAllocatorContaining(block));
        EXPECT_EQ(4u, newDelete->GetPtrSize(block));
    }
    ::operator delete(a);
    ::operator delete[](b);
    EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(a));
    EXPECT_EQ(0u, newDelete->GetAllocatedMemorySize()) << "the new/delete allocator keeps no count";
}

TEST(OverloadedNew, ThrowingFormsThrowBadAllocAfterTheReport)
{
    // 2 to the power 60 bytes: more than any system can supply, yet small enough that adding a
    // header does not wrap.
    const size_t impossible = size_t(1) << 60;
    {
        LogCapture capture;
        EXPECT_THROW(gOperatorNew(impossible), std::bad_alloc);
        EXPECT_TRUE(capture.Contains("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"))
            << capture.AllText();
    }
    {
        LogCapture capture;
        EXPECT_THROW(gOperatorNewArray(impossible), std::bad_alloc);
        EXPECT_TRUE(capture.Contains("Line:0 in Overloaded New[]\n")) << capture.AllText();
    }
    {
        LogCapture capture;
        // The nothrow form replaces the exception with null but does not silence the report; it
        // does not act like the may-fail option.
        EXPECT_EQ(nullptr, gOperatorNewNothrow(impossible, std::nothrow));
        EXPECT_TRUE(capture.Contains("Line:0 in Overloaded New\n")) << capture.AllText();
    }
}

TEST(OverloadedNew, SmallBlockAtAPageStartIsOwnedAndFreedOnce)
{
    CheckPageStartNewDeleteBlockIsOwnedAndFreedOnce([](size_t size) { return gOperatorNew(size); },
                                                    [](void* block) { gOperatorDelete(block); });
}

// operator delete is handed blocks of every allocator (a container's memory
// made under another label, a block from before start-up): each goes back to
// its owner, counters and all.
TEST(OverloadedNew, DeleteOfAnotherAllocatorsBlockFreesItThroughItsOwner)
{
    const MemLabelId labels[] = {kMemDefault,  kMemBaseObject,   kMemTexture,
                                 kMemProfiler, kMemStaticString, kMemTempAlloc};
    // The sized form has a second parameter, so a lambda wraps it to fit the array. Its 96 must
    // match the size allocated below.
    void (*const deletes[])(void*) = {gOperatorDelete, gOperatorDeleteArray,
                                      [](void* block) { gOperatorDeleteSized(block, 96); }};
    // Twice over: the second round's blocks come from the lists the first round's frees filled.
    for (int round = 0; round < 2; ++round)
    {
        for (MemLabelId label : labels)
        {
            for (void (*release)(void*) : deletes)
            {
                LogCapture capture;
                void* block = LabelAlloc(96, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                BaseAllocator* owner = Manager().FindAllocatorContaining(block);
                ASSERT_NE(nullptr, owner);
                // NewDelete is left out of the labels so that each block truly belongs to another
                // allocator, and the byte checks below have a real count to work on.
                ASSERT_NE(Manager().GetAllocator(kMemNewDelete), owner);
                const size_t allocatedBefore = owner->GetAllocatedMemorySize();
                const int liveBefore = owner->GetNumberOfAllocations();
                release(block);
                EXPECT_EQ(allocatedBefore - 96, owner->GetAllocatedMemorySize()) << GetMemoryLabelName(label);
                if (liveBefore > 0) // the thread stacks' wrapper counts bytes alone
                {
                    EXPECT_EQ(liveBefore - 1, owner->GetNumberOfAllocations()) << GetMemoryLabelName(label);
                }
                EXPECT_NE(owner, Manager().FindAllocatorContaining(block))
                    << GetMemoryLabelName(label) << " block still owned after delete";
                EXPECT_TRUE(capture.Prints().empty()) << capture.AllText();
            }
        }
    }
}

// 256 is above the default alignment of new, so the compiler picks the operator overloads that
// take an alignment. The 300 bytes are padded to a sizeof of 512. Delete must find the same block
// again, wherever the alignment placed it.
TEST(OverloadedNew, OverAlignedNewIsAlignedAndOwned)
{
    struct alignas(256) Wide
    {
        char bytes[300];
    };
    Wide* wide = new Wide();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % 256);
    EXPECT_EQ(Manager().GetAllocator(kMemNewDelete), Manager().FindAllocatorContaining(wide));
    delete wide;
    EXPECT_EQ(nullptr, Manager().FindAllocatorContaining(wide));
}
#endif
} // namespace
