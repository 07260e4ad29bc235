/*
 * Checks ObjectStoragePool through its static calls: how sizes map to block classes, whether
 * blocks are aligned and disjoint, and whether freed blocks are reused within one thread and
 * across threads. The pool outlives each test, so chunk totals are compared with a reading taken
 * earlier in the same test and not with fixed numbers. A passing test frees what it allocated,
 * which leaves those blocks available to the tests after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/Internal/ObjectStoragePool.h"

// The sizes sit on both sides of each limit: 128 still fits class 1 and 129 needs class 2, up to
// 512 for class 3. Class 0 means that no class holds the size, as for 513.
TEST(ObjectStoragePoolTest, SizesMapToTheSmallestClassThatHoldsThem)
{
    const struct
    {
        size_t size;
        int sizeClass;
    } cases[] = {{1, 1}, {128, 1}, {129, 2}, {256, 2}, {257, 3}, {512, 3}, {513, 0}, {4096, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.sizeClass, ObjectStoragePool::ClassForSize(c.size)) << c.size;
}

// SmallestClassForSize differs from ClassForSize only at the low end: 64 bytes give kSmallClass
// here but class 1 there, while 65 and up give the same class in both.
TEST(ObjectStoragePoolTest, ShortListsTakeTheSmallClassAndLongerOnesTheObjectClasses)
{
    const struct
    {
        size_t size;
        int sizeClass;
    } cases[] = {{1, ObjectStoragePool::kSmallClass},
                 {64, ObjectStoragePool::kSmallClass},
                 {65, 1},
                 {128, 1},
                 {129, 2},
                 {512, 3},
                 {513, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.sizeClass, ObjectStoragePool::SmallestClassForSize(c.size)) << c.size;
}

TEST(ObjectStoragePoolTest, BlocksAreAlignedDisjointAndComeBackAfterFree)
{
    for (int sizeClass = 1; sizeClass <= ObjectStoragePool::kClassCount; sizeClass++)
    {
        // The table is indexed by class number, and the loop starts at 1 because 0 stands for "no
        // class".
        const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
        // More than one chunk's worth, so the blocks span a chunk boundary.
        const size_t count = ObjectStoragePool::kChunkBytes / blockSize + 5;
        std::vector<unsigned char*> blocks;
        for (size_t i = 0; i < count; i++)
        {
            unsigned char* block = static_cast<unsigned char*>(ObjectStoragePool::Allocate(sizeClass));
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
            // The mark is the low byte of the index, so block 256 carries the same 0 as block 0.
            // The distance check on the sorted addresses catches an overlap that equal marks would
            // hide.
            std::memset(block, int(i & 0xFF), blockSize);
            blocks.push_back(block);
        }
        // A copy is sorted because blocks must stay in allocation order: the mark check below
        // finds the expected value from the index.
        std::vector<unsigned char*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); i++)
            EXPECT_GE(size_t(sorted[i] - sorted[i - 1]), blockSize) << "class " << sizeClass;
        // Every block still holds what was written to it: no two overlap.
        for (size_t i = 0; i < count; i++)
            EXPECT_EQ(int(i & 0xFF), blocks[i][blockSize - 1]);

        // Read while all the blocks are still held, so it already includes each chunk this round
        // needed.
        const size_t chunkBytes = ObjectStoragePool::GetChunkBytes(sizeClass);
        for (unsigned char* block : blocks)
            ObjectStoragePool::Free(block, sizeClass);
        // The freed blocks serve the next requests without new chunks.
        std::vector<void*> again;
        for (size_t i = 0; i < count; i++)
            again.push_back(ObjectStoragePool::Allocate(sizeClass));
        EXPECT_EQ(chunkBytes, ObjectStoragePool::GetChunkBytes(sizeClass));
        // The pool may hand blocks back in another order, so both lists are compared sorted. This
        // asks for more than an equal chunk total: the second round must get exactly the addresses
        // of the first.
        std::sort(again.begin(), again.end());
        EXPECT_TRUE(std::equal(again.begin(), again.end(), sorted.begin()));
        for (void* block : again)
            ObjectStoragePool::Free(block, sizeClass);
    }
}

TEST(ObjectStoragePoolTest, ThreadsNeverShareABlock)
{
    const int kThreads = 4;
    const int kRounds = 2000;
    std::vector<std::thread> threads;
    // Sized before a thread starts, so the elements never move. Each thread writes only its own
    // element, and the main thread reads them after the joins, so no lock is needed.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [t, &failures]
            {
                // Threads share a class only when there are fewer classes than threads. With three
                // classes, threads 0 and 3 would both take class 1.
                const int sizeClass = 1 + t % ObjectStoragePool::kClassCount;
                const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
                std::vector<unsigned char*> held;
                for (int round = 0; round < kRounds; round++)
                {
                    unsigned char* block = static_cast<unsigned char*>(ObjectStoragePool::Allocate(sizeClass));
                    // Marks run from 1 to 4, one for each thread, so a write by another thread
                    // into a held block shows up as a foreign value.
                    std::memset(block, t + 1, blockSize);
                    held.push_back(block);
                    // Free in bursts, so blocks move between the threads of a class.
                    if (held.size() == 16 || round == kRounds - 1)
                    {
                        // The 2000 rounds make exactly 125 bursts of 16. The test for the last
                        // round matters once kRounds is no longer a multiple of 16, when the final
                        // burst is shorter.
                        for (unsigned char* b : held)
                        {
                            // The bytes must be checked before Free, since another thread may own
                            // the block right after it. Mismatches are counted and reported by the
                            // main thread later.
                            for (size_t i = 0; i < blockSize; i++)
                                failures[t] += b[i] != t + 1;
                            ObjectStoragePool::Free(b, sizeClass);
                        }
                        held.clear();
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(0, failures[t]) << "thread " << t;
}

TEST(ObjectStoragePoolTest, BlocksFreedOnAnotherThreadServeLaterRequests)
{
    for (int sizeClass = 1; sizeClass <= ObjectStoragePool::kClassCount; sizeClass++)
    {
        const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
        const size_t count = ObjectStoragePool::kChunkBytes / blockSize + 5;
        // The first round may need new chunks, so the total after it is the baseline. A loss of
        // blocks in any of the 31 rounds after it would add up until the total grows.
        size_t chunkBytesAfterFirstRound = 0;
        for (int round = 0; round < 32; round++)
        {
            std::vector<unsigned char*> blocks;
            for (size_t i = 0; i < count; i++)
            {
                unsigned char* block = static_cast<unsigned char*>(ObjectStoragePool::Allocate(sizeClass));
                ASSERT_NE(nullptr, block);
                std::memset(block, 0x5A, blockSize);
                blocks.push_back(block);
            }
            std::vector<unsigned char*> sorted = blocks;
            std::sort(sorted.begin(), sorted.end());
            // Sorting puts equal addresses side by side, so adjacent_find reaches the end only
            // when no block was handed out twice.
            EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "a block handed out twice";
            // Freed on a thread that then ends: its kept blocks must go back
            // to the shared lists, or every round would need new chunks.
            std::thread freer(
                [&blocks, sizeClass]
                {
                    for (unsigned char* block : blocks)
                        ObjectStoragePool::Free(block, sizeClass);
                });
            // The join must come before the next round: the lambda refers to this round's vector,
            // and the thread's exit work is finished only once join returns.
            freer.join();
            if (round == 0)
                chunkBytesAfterFirstRound = ObjectStoragePool::GetChunkBytes(sizeClass);
        }
        EXPECT_EQ(chunkBytesAfterFirstRound, ObjectStoragePool::GetChunkBytes(sizeClass))
            << "blocks freed on an ended thread were lost to class " << sizeClass;
    }
}

TEST(ObjectStoragePoolTest, RequestsThatFitTheFreeBlocksTakeNoNewChunk)
{
    // Blocks held beforehand shift where the thread's refills fall against
    // the end of the newest chunk; for every shift, once a round's blocks
    // are free again, later rounds of the same size must fit in them.
    const int sizeClass = 2;
    const size_t perChunk = ObjectStoragePool::kChunkBytes / ObjectStoragePool::kClassBlockSize[sizeClass];
    // Five more than a chunk holds, so one chunk can never serve a round alone, whatever the
    // shift.
    const size_t count = perChunk + 5;
    // Both ends are included: with 0 held nothing is shifted, and with perChunk held the shift is
    // a whole chunk's worth of blocks.
    for (size_t held = 0; held <= perChunk; held++)
    {
        std::vector<void*> kept;
        for (size_t i = 0; i < held; i++)
            kept.push_back(ObjectStoragePool::Allocate(sizeClass));
        size_t chunkBytesAfterFirstRound = 0;
        for (int round = 0; round < 12; round++)
        {
            std::vector<void*> blocks;
            for (size_t i = 0; i < count; i++)
                blocks.push_back(ObjectStoragePool::Allocate(sizeClass));
            // sizeClass needs no capture here because it is a const int with a constant value; in
            // the test above it is a loop variable and has to be captured.
            std::thread freer(
                [&blocks]
                {
                    for (void* block : blocks)
                        ObjectStoragePool::Free(block, sizeClass);
                });
            freer.join();
            if (round == 0)
                chunkBytesAfterFirstRound = ObjectStoragePool::GetChunkBytes(sizeClass);
        }
        EXPECT_EQ(chunkBytesAfterFirstRound, ObjectStoragePool::GetChunkBytes(sizeClass)) << held << " blocks held";
        for (void* block : kept)
            ObjectStoragePool::Free(block, sizeClass);
    }
}
