/*
 * Checks a pool that carves equal blocks out of larger chunks, and the registry that destroys such
 * pools. Chunks come from the allocator behind kMemPoolAlloc, so two tests compare that
 * allocator's byte total before and after. A chunk is taken only when an allocation needs one, and
 * a refusal shows as a null pointer plus a captured log line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Allocator/FixedSizeBlockAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
// Blocks of 4 bytes are asked for and 8 come back, room for one pointer. The gap between two
// addresses confirms that the stride follows the raised size.
TEST(FixedSizeBlockAllocator, SmallBlocksAreRaisedToHoldTheFreeListLink)
{
    FixedSizeBlockAllocator pool(4, 64, kMemPoolAlloc);
    EXPECT_EQ(8u, pool.GetBlockSize());
    char* a = static_cast<char*>(pool.AllocateBlock());
    char* b = static_cast<char*>(pool.AllocateBlock());
    EXPECT_EQ(8, b - a) << "blocks of one chunk are handed out in address order";
}

TEST(FixedSizeBlockAllocator, ChunksHoldWholeBlocksAndGrowOneAtATime)
{
    // 4096 / 24 gives 170 whole blocks, 4080 bytes; the 16 left over hold no block.
    FixedSizeBlockAllocator pool(24, 4096, kMemPoolAlloc);
    EXPECT_EQ(170, pool.GetBlocksPerChunk());
    BaseAllocator* allocator = GetMemoryLabelManager().GetAllocator(kMemPoolAlloc);
    const size_t before = allocator->GetAllocatedMemorySize();
    // A set keeps one copy of an address, so a block handed out twice would leave its size below
    // the number of calls.
    std::set<void*> blocks;
    for (int i = 0; i < 170; ++i)
    {
        void* block = pool.AllocateBlock();
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 8);
        blocks.insert(block);
    }
    EXPECT_EQ(1u, pool.GetChunkCount());
    EXPECT_EQ(before + 4096 + sizeof(void*), allocator->GetAllocatedMemorySize());
    blocks.insert(pool.AllocateBlock());
    EXPECT_EQ(2u, pool.GetChunkCount()) << "the 171st block needs a second chunk";
    EXPECT_EQ(171u, blocks.size()) << "a block was handed out twice";
}

TEST(FixedSizeBlockAllocator, FreedBlocksComeBackLastInFirstOut)
{
    FixedSizeBlockAllocator pool(32, 1024, kMemPoolAlloc);
    void* a = pool.AllocateBlock();
    void* b = pool.AllocateBlock();
    pool.Deallocate(a);
    pool.Deallocate(b);
    // A null free must leave the free list alone: the next two calls still return b, then a.
    pool.Deallocate(nullptr);
    EXPECT_EQ(b, pool.AllocateBlock());
    EXPECT_EQ(a, pool.AllocateBlock());
}

TEST(FixedSizeBlockAllocator, OversizedRequestIsRefusedWithoutAChunk)
{
    FixedSizeBlockAllocator pool(24, 4096, kMemPoolAlloc);
    LogCapture capture;
    EXPECT_EQ(nullptr, pool.Allocate(25));
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 25, blocksize: 24"))
        << capture.AllText();
    EXPECT_EQ(0u, pool.GetChunkCount());
    EXPECT_NE(nullptr, pool.Allocate(24));
}

TEST(FixedSizeBlockAllocator, ExhaustedMemoryIsReportedAndThePoolStaysUsable)
{
    FixedSizeBlockAllocator pool(64, 0x10000, kMemPoolAlloc);
    {
        // The chunk request is at least 0x10000 bytes, so it fails until this scope closes; the
        // retry after it has memory again.
        ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(0x10000);
        LogCapture capture;
        EXPECT_EQ(nullptr, pool.AllocateBlock());
        EXPECT_TRUE(capture.Contains("out of memory!")) << capture.AllText();
        EXPECT_EQ(0u, pool.GetChunkCount());
    }
    EXPECT_NE(nullptr, pool.AllocateBlock());
    EXPECT_EQ(1u, pool.GetChunkCount());
}

TEST(FixedSizeBlockAllocator, ChunkSmallerThanABlockIsReportedNotTaken)
{
    // 32 / 64 leaves no whole block in a chunk, so taking one could never satisfy a request.
    FixedSizeBlockAllocator pool(64, 32, kMemPoolAlloc);
    LogCapture capture;
    EXPECT_EQ(nullptr, pool.AllocateBlock());
    EXPECT_TRUE(capture.Contains("out of memory!"));
    EXPECT_EQ(0u, pool.GetChunkCount());
}

TEST(FixedSizeBlockAllocator, RegistryOwnsAndDestroysItsPools)
{
    BaseAllocator* allocator = GetMemoryLabelManager().GetAllocator(kMemPoolAlloc);
    // The registry is emptied before the total is read, so pools registered earlier cannot shift
    // the baseline.
    CleanupBlockAllocatorRegistry();
    const size_t before = allocator->GetAllocatedMemorySize();
    InitializeBlockAllocatorRegistry();
    for (uint32_t size : {16u, 48u})
    {
        FixedSizeBlockAllocator* pool = ORVEX_NEW(FixedSizeBlockAllocator, kMemPoolAlloc, size, 0x8000, kMemPoolAlloc);
        // Taking a block makes the pool hold a chunk, so the cleanup has chunk memory to return as
        // well as the pool object.
        ASSERT_NE(nullptr, pool->AllocateBlock());
        RegisterBlockAllocator(pool);
    }
    EXPECT_EQ(2u, GetRegisteredBlockAllocatorCount());
    CleanupBlockAllocatorRegistry();
    EXPECT_EQ(0u, GetRegisteredBlockAllocatorCount());
    EXPECT_EQ(before, allocator->GetAllocatedMemorySize()) << "pools, chunks and the list must all be freed";
}
} // namespace
