#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Allocator/Internal/Tlsf.h"

namespace
{
struct WalkRecord
{
    size_t size;
    int used;
};

void Record(void*, size_t size, int used, void* user)
{
    static_cast<std::vector<WalkRecord>*>(user)->push_back(WalkRecord{size, used});
}

std::vector<WalkRecord> Walk(tlsf_t tlsf)
{
    std::vector<WalkRecord> records;
    tlsf_walk_pool(tlsf, Record, &records);
    return records;
}

struct PoolMemory
{
    explicit PoolMemory(size_t bytes)
        : memory(static_cast<char*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15))))
    {
    }
    ~PoolMemory() { std::free(memory); }
    char* memory;
};

TEST(Tlsf, PoolBelowTheMinimumIsRefusedWithAMessage)
{
    PoolMemory memory(kTlsfMinimumPoolBytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, tlsf_create(memory.memory, kTlsfMinimumPoolBytes - 1));
    EXPECT_EQ("tlsf_create: Pool size must be at least 6576 bytes.\n", testing::internal::GetCapturedStdout());
}

TEST(Tlsf, MinimumPoolHoldsOneFreeBlockOf24Bytes)
{
    PoolMemory memory(kTlsfMinimumPoolBytes);
    tlsf_t tlsf = tlsf_create(memory.memory, kTlsfMinimumPoolBytes);
    ASSERT_NE(nullptr, tlsf);
    const std::vector<WalkRecord> blocks = Walk(tlsf);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(24u, blocks[0].size);
    EXPECT_EQ(0, blocks[0].used);
    void* block = tlsf_malloc(tlsf, 24);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 8)) << "the pool is full";
    tlsf_free(tlsf, block);
    EXPECT_EQ(0, tlsf_check(tlsf));
}

TEST(Tlsf, FreeBlockPayloadIsTheRestCutToEightBytes)
{
    const size_t sizes[] = {6576, 6577, 6583, 6584, 10000, 65536};
    for (size_t bytes : sizes)
    {
        PoolMemory memory(bytes);
        tlsf_t tlsf = tlsf_create(memory.memory, bytes);
        ASSERT_NE(nullptr, tlsf);
        const std::vector<WalkRecord> blocks = Walk(tlsf);
        ASSERT_EQ(1u, blocks.size());
        EXPECT_EQ((bytes - 6552) & ~size_t(7), blocks[0].size) << bytes;
    }
}

TEST(Tlsf, RefusesZeroAndFourGiBRequests)
{
    PoolMemory memory(1 << 16);
    tlsf_t tlsf = tlsf_create(memory.memory, 1 << 16);
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 0));
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, size_t(1) << 32));
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, SIZE_MAX));
    void* block = tlsf_malloc(tlsf, 100);
    std::memset(block, 7, 100);
    EXPECT_EQ(nullptr, tlsf_realloc(tlsf, block, size_t(1) << 32));
    EXPECT_EQ(nullptr, tlsf_realloc(tlsf, block, 0));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(7, static_cast<unsigned char*>(block)[i]) << "refused resize touched the block";
    EXPECT_EQ(0, tlsf_check(tlsf));
}

TEST(Tlsf, ReallocGrowsInPlaceIntoAFreeNeighbour)
{
    PoolMemory memory(1 << 16);
    tlsf_t tlsf = tlsf_create(memory.memory, 1 << 16);
    void* block = tlsf_malloc(tlsf, 64);
    std::memset(block, 3, 64);
    EXPECT_EQ(block, tlsf_realloc(tlsf, block, 1000));
    EXPECT_GE(tlsf_block_size(block), 1000u);
    void* blocker = tlsf_malloc(tlsf, 64);
    void* moved = tlsf_realloc(tlsf, block, 20000);
    ASSERT_NE(nullptr, moved);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(3, static_cast<unsigned char*>(moved)[i]);
    tlsf_free(tlsf, moved);
    tlsf_free(tlsf, blocker);
    EXPECT_EQ(1u, Walk(tlsf).size()) << "freed neighbours must merge back into one block";
    EXPECT_EQ(0, tlsf_check(tlsf));
}

// Random traffic with contents checks: any broken split, merge or list link
// shows as a corrupted pattern or a check error.
TEST(Tlsf, RandomTrafficKeepsContentsAndStructure)
{
    const size_t bytes = 1 << 20;
    PoolMemory memory(bytes);
    tlsf_t tlsf = tlsf_create(memory.memory, bytes);
    std::mt19937 random(1234);
    struct Live
    {
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 20000; ++step)
    {
        const int action = int(random() % 3);
        if (action == 0 || live.empty())
        {
            const size_t size = 1 + random() % ((random() % 8) == 0 ? 20000 : 300);
            unsigned char* ptr = static_cast<unsigned char*>(tlsf_malloc(tlsf, size));
            if (ptr == nullptr)
                continue;
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % 8);
            const unsigned char fill = static_cast<unsigned char>(random());
            std::memset(ptr, fill, size);
            live.push_back(Live{ptr, size, fill});
        }
        else
        {
            const size_t index = random() % live.size();
            Live& entry = live[index];
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.fill, entry.ptr[i]) << "step " << step;
            if (action == 1)
            {
                tlsf_free(tlsf, entry.ptr);
                live.erase(live.begin() + long(index));
            }
            else
            {
                const size_t size = 1 + random() % 5000;
                unsigned char* moved = static_cast<unsigned char*>(tlsf_realloc(tlsf, entry.ptr, size));
                if (moved == nullptr)
                    continue;
                for (size_t i = 0; i < std::min(size, entry.size); ++i)
                    ASSERT_EQ(entry.fill, moved[i]) << "realloc lost data at step " << step;
                std::memset(moved, entry.fill, size);
                entry.ptr = moved;
                entry.size = size;
            }
        }
        if (step % 1000 == 0)
        {
            ASSERT_EQ(0, tlsf_check(tlsf)) << "step " << step;
        }
    }
    for (const Live& entry : live)
        tlsf_free(tlsf, entry.ptr);
    EXPECT_EQ(0, tlsf_check(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
}
} // namespace
