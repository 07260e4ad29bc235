/*
 * Checks a stack-like allocator with one fixed block of memory, and the per-thread wrapper around
 * it. Blocks may be freed out of order, but their space comes back only once the blocks above them
 * are gone. What does not fit spills to the allocator behind kMemTempOverflow and still belongs to
 * the stack. The last two tests use the wrapper, through which a thread cannot reach another
 * thread's stack.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
TEST(StackAllocator, BlocksFreedOutOfOrderEmptyTheStackOnceTheTopGoes)
{
    StackAllocator stack(4096, "TEST_STACK");
    void* bottom = stack.Allocate(100, 16);
    void* middle = stack.Allocate(200, 16);
    void* top = stack.Allocate(300, 16);
    ASSERT_TRUE(bottom && middle && top);
    EXPECT_LT(bottom, middle);
    EXPECT_LT(middle, top);
    EXPECT_EQ(600u, stack.GetAllocatedMemorySize());

    stack.Deallocate(middle);
    // Both frees lie under the live top, so the total falls from 600 to 300 while the space stays
    // taken.
    stack.Deallocate(bottom);
    EXPECT_EQ(300u, stack.GetAllocatedMemorySize());
    void* next = stack.Allocate(50, 16);
    EXPECT_GT(next, top) << "freed space below a live top must not be reused yet";
    stack.Deallocate(next);

    // With next gone, freeing top also releases the freed blocks below it, down to an empty stack.
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(0, stack.GetNumberOfAllocations());
    EXPECT_EQ(bottom, stack.Allocate(100, 16)) << "all space must be reusable once the stack is empty";
}

TEST(StackAllocator, SecondFreeOfAMarkedBlockChangesNothing)
{
    StackAllocator stack(4096, "TEST_STACK");
    void* bottom = stack.Allocate(100, 16);
    void* top = stack.Allocate(100, 16);
    stack.Deallocate(bottom);
    // The total drops from 200 to 100 once; neither this second free nor an address inside top may
    // lower it again.
    stack.Deallocate(bottom);
    stack.Deallocate(static_cast<char*>(top) + 32); // not a block start
    EXPECT_EQ(100u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(1, stack.GetNumberOfAllocations());
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, RequestThatDoesNotFitSpillsToTempOverflowAndStaysOurs)
{
    StackAllocator stack(4096, "TEST_STACK");
    BaseAllocator* overflow = GetMemoryLabelManager().GetAllocator(kMemTempOverflow);
    void* inStack = stack.Allocate(3000, 16);
    void* spill = stack.Allocate(2000, 16);
    ASSERT_NE(nullptr, spill);
    EXPECT_TRUE(overflow->Contains(spill));
    EXPECT_TRUE(stack.Contains(spill));
    EXPECT_EQ(2000u, stack.GetSpilledBytes());
    EXPECT_EQ(2000u, stack.GetPtrSize(spill));

    void* grown = stack.Reallocate(spill, 9000, 16);
    ASSERT_NE(nullptr, grown);
    EXPECT_TRUE(stack.Contains(grown));
    // The spilled total is 9000 and not 11000, because the old 2000 bytes come off when the block
    // is replaced. The peak checked below is 9000 too, so the two sizes are not added together on
    // the way.
    EXPECT_EQ(9000u, stack.GetSpilledBytes());

    void* unrelated = overflow->Allocate(64, 16);
    EXPECT_FALSE(stack.Contains(unrelated)) << "only our own spills belong to the stack";
    // The stack ignores an overflow block it did not spill, so the block has to be freed through
    // overflow itself.
    stack.Deallocate(unrelated);
    EXPECT_TRUE(overflow->Contains(unrelated));
    overflow->Deallocate(unrelated);

    stack.Deallocate(grown);
    EXPECT_EQ(0u, stack.GetSpilledBytes());
    EXPECT_EQ(9000u, stack.GetPeakSpilledBytes());
    EXPECT_FALSE(overflow->Contains(grown));
    stack.Deallocate(inStack);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ReallocationInPlaceAndByMoving)
{
    StackAllocator stack(4096, "TEST_STACK");
    unsigned char* bottom = static_cast<unsigned char*>(stack.Allocate(64, 16));
    std::memset(bottom, 0x11, 64);
    unsigned char* top = static_cast<unsigned char*>(stack.Allocate(64, 16));
    std::memset(top, 0x22, 64);

    EXPECT_EQ(top, stack.Reallocate(top, 1000, 16)) << "the top grows in place";
    EXPECT_EQ(bottom, stack.Reallocate(bottom, 32, 16)) << "any block shrinks in place";
    unsigned char* moved = static_cast<unsigned char*>(stack.Reallocate(bottom, 200, 16));
    ASSERT_NE(bottom, moved) << "a block below the top cannot grow in place";
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(0x11, moved[i]);
    // This is 1000 for top plus 200 for the moved block; the 32 bytes of the old bottom no longer
    // count.
    EXPECT_EQ(1200u, stack.GetAllocatedMemorySize());
    stack.Deallocate(moved);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, FailedSpillReallocationKeepsTheOldBlock)
{
    StackAllocator stack(1024, "TEST_STACK");
    unsigned char* spill = static_cast<unsigned char*>(stack.Allocate(4000, 16));
    std::memset(spill, 0x33, 4000);
    {
        // The 4000-byte spill was made before this 1 MiB limit applies; the 2 MiB resize fails and
        // must leave that spill as it was.
        ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(1 << 20);
        EXPECT_EQ(nullptr, stack.Reallocate(spill, 2 << 20, 16));
    }
    EXPECT_TRUE(stack.Contains(spill));
    EXPECT_EQ(4000u, stack.GetSpilledBytes());
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(0x33, spill[i]);
    stack.Deallocate(spill);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, BlockSizeChangesOnlyWhileEmpty)
{
    StackAllocator stack(4096, "TEST_STACK");
    void* block = stack.Allocate(10, 16);
    EXPECT_FALSE(stack.SetBlockSize(0x8000));
    EXPECT_EQ(4096u, stack.GetBlockSize());
    stack.Deallocate(block);
    EXPECT_TRUE(stack.SetBlockSize(0x8000));
    EXPECT_EQ(0x8000u, stack.GetBlockSize());
    EXPECT_EQ(0x8000u, stack.GetReservedSizeTotal());
    // 0x7000 bytes would not fit in the old 4096, so a spill count of zero shows that the new size
    // is in use.
    void* big = stack.Allocate(0x7000, 16);
    EXPECT_EQ(0u, stack.GetSpilledBytes());
    stack.Deallocate(big);
}

TEST(TLSAllocator, ThreadWithoutStackGetsNothing)
{
    TLSAllocator<StackAllocator>* temp = GetMemoryLabelManager().GetTempAllocator();
    void* mainBlock = temp->Allocate(64, 16);
    ASSERT_NE(nullptr, mainBlock);
    // The starting values are the opposite of the expected results, so the checks cannot pass
    // unless the worker stored its answers.
    void* allocated = reinterpret_cast<void*>(1);
    void* reallocated = reinterpret_cast<void*>(1);
    bool freed = true, contains = true;
    std::thread worker(
        [&]
        {
            allocated = temp->Allocate(64, 16);
            reallocated = temp->Reallocate(mainBlock, 128, 16);
            freed = temp->TryDeallocate(mainBlock);
            contains = temp->Contains(mainBlock);
        });
    worker.join();
    EXPECT_EQ(nullptr, allocated);
    EXPECT_EQ(nullptr, reallocated);
    EXPECT_FALSE(freed);
    EXPECT_FALSE(contains) << "another thread's stack is not ours";
    // The worker's failed resize and free left the block alive, so the thread that made it can
    // still free it.
    EXPECT_TRUE(temp->TryDeallocate(mainBlock));
}

TEST(TLSAllocator, SecondInstanceIsReported)
{
    const int before = TLSAllocator<StackAllocator>::GetInstanceCount();
    LogCapture capture;
    {
        // A second instance is reported but still built, so the count stays one higher until this
        // scope ends.
        TLSAllocator<StackAllocator> second("SECOND");
        EXPECT_EQ(before + 1, TLSAllocator<StackAllocator>::GetInstanceCount());
    }
    EXPECT_TRUE(capture.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
    EXPECT_EQ(before, TLSAllocator<StackAllocator>::GetInstanceCount());
}
} // namespace
