/*
 * Drives a ChainedAllocator through Reserve, Allocate and Reset and reads the outcome back as
 * block capacities, the cursor and the first and last block. The growth test is a table: a new
 * allocator with 4096-byte blocks replays a row's steps, and the chain must then match the row's
 * capacities in order. The remaining tests pin payload alignment, packing, reuse after Reset and a
 * request too large to meet.
 */
#include "Runtime/Kinetra/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kinetra::memory::ChainedAllocator;

namespace
{
// Follows the next links from the first block to null, so the result is in chain order and an
// empty chain gives an empty vector.
std::vector<uint64_t> BlockCapacities(const ChainedAllocator& allocator)
{
    std::vector<uint64_t> capacities;
    for (const ChainedAllocator::Block* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        capacities.push_back(block->capacity);
    return capacities;
}

// One step on an allocator: Reserve (size only) or Allocate.
struct ChainStep
{
    // When true, alignment is not read and the rows pass 0 for it. An Allocate step needs a
    // non-zero alignment and size, since the checks take a remainder by one and subtract 1 from
    // the other.
    bool reserve;
    uint64_t size;
    uint64_t alignment;
};
} // namespace

TEST(ChainedAllocator, BlocksGrowAsTheStepsAsk)
{
    struct Case
    {
        const char* what;
        std::vector<ChainStep> steps;
        std::vector<uint64_t> capacities;
    };
    // Padding counts towards the fit. In the row reserving 32, the first 8 bytes leave room for
    // exactly 24 more, but rounding the cursor from 8 to 16 would end the next allocation at 40,
    // so a 4096 block opens.
    const Case cases[] = {
        {"a first allocation opens a block of the block size", {{false, 8, 8}}, {4096}},
        {"a large allocation gets a block of its own size (after the chain's first block), the next small one "
         "a new block",
         {{false, 10000, 16}, {false, 8, 8}},
         {4096, 10000, 4096}},
        {"reserving nothing leaves the chain empty", {{true, 0, 0}}, {}},
        {"a reservation on an empty chain is exactly its size", {{true, 1700, 0}}, {1700}},
        {"a reservation after the first block is at least the block size",
         {{true, 100, 0}, {true, 100, 0}},
         {100, 4096}},
        {"an allocation that fits the reserved block stays in it", {{true, 1700, 0}, {false, 1652, 16}}, {1700}},
        {"the worst-case padding must fit too", {{true, 32, 0}, {false, 8, 4}, {false, 24, 16}}, {32, 4096}},
        {"a reservation smaller than the blob: the rest goes to a block of the block size",
         {{true, 64, 0}, {false, 48, 16}, {false, 48, 16}},
         {64, 4096}},
    };
    for (const Case& c : cases)
    {
        ChainedAllocator allocator(4096);
        for (const ChainStep& step : c.steps)
        {
            if (step.reserve)
                allocator.Reserve(step.size);
            else
            {
                void* p = allocator.Allocate(step.size, step.alignment);
                ASSERT_NE(p, nullptr) << c.what;
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % step.alignment, 0u) << c.what;
                EXPECT_TRUE(allocator.Owns(p)) << c.what;
                EXPECT_TRUE(allocator.Owns(static_cast<uint8_t*>(p) + step.size - 1))
                    << c.what << ": an allocation straddles the end of its block";
            }
        }
        EXPECT_EQ(BlockCapacities(allocator), c.capacities) << c.what;
    }
}

TEST(ChainedAllocator, PayloadsStartOnSixteenAndAllocationsFollowEachOther)
{
    ChainedAllocator allocator(4096);
    allocator.Reserve(100);
    const ChainedAllocator::Block* block = allocator.GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->payload) % 16, 0u);
    EXPECT_GE(block->payload, reinterpret_cast<const uint8_t*>(block) + sizeof(ChainedAllocator::Block));
    EXPECT_EQ(allocator.GetCursor(), block->payload) << "a reservation moves the cursor to the new block";
    uint8_t* first = static_cast<uint8_t*>(allocator.Allocate(5, 1));
    // Five bytes leave the cursor at offset 5; aligning to 4 moves this allocation to 8.
    uint8_t* second = static_cast<uint8_t*>(allocator.Allocate(4, 4));
    EXPECT_EQ(first, block->payload);
    EXPECT_EQ(second, block->payload + 8) << "the cursor rounds up to the alignment";
}

TEST(ChainedAllocator, ResetFreesEverythingAndTheChainStartsAgain)
{
    ChainedAllocator allocator(4096);
    allocator.Reset();
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr) << "resetting an empty chain does nothing";
    allocator.Allocate(10000, 16);
    allocator.Allocate(10, 8);
    allocator.Reset();
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    EXPECT_EQ(allocator.GetLastBlock(), nullptr);
    EXPECT_EQ(allocator.GetCursor(), nullptr);
    EXPECT_NE(allocator.Allocate(8, 8), nullptr);
    // The braces make a one-element list, not 4096 zeros: one new block, with nothing left of the
    // earlier chain.
    EXPECT_EQ(BlockCapacities(allocator), std::vector<uint64_t>{4096});
}

TEST(ChainedAllocator, ASizeThatCannotBeMetFailsWithoutChangingTheChain)
{
    ChainedAllocator allocator(4096);
    allocator.Allocate(8, 8);
    const uint8_t* cursor = allocator.GetCursor();
    // Adding 15 bytes of padding to this size wraps around 64 bits: UINT64_MAX - 4 + 15 is 10,
    // which would seem to fit the open block.
    EXPECT_EQ(allocator.Allocate(UINT64_MAX - 4, 16), nullptr);
    EXPECT_EQ(allocator.GetCursor(), cursor);
    EXPECT_EQ(BlockCapacities(allocator), std::vector<uint64_t>{4096});
}
