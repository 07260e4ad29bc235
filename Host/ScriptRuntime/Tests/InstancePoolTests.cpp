#include "Host/ScriptRuntime/Internal/Heap.h"
#include "Host/ScriptRuntime/Internal/InstancePool.h"
#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace RuntimeTests
{
using Detail::InstancePool;

namespace
{
// A class made by the hundred, with a reference slot so it can form cycles.
class Swarm : public Object
{
    ORVEX_SCRIPT_OBJECT(Swarm, Object)
public:
    Ref<Swarm> next;
    int32_t id;
};
ORVEX_SCRIPT_CLASS(Swarm, kGameModule, "", "Swarm")
{
    c.Field("next", &Swarm::next);
    c.Field("id", &Swarm::id);
}

bool IsPooled(const Object& object)
{
    return (object.GetObjectFlags() & ObjectFlags::Pooled) != 0;
}
} // namespace

// Slots come zeroed, side by side, and are reused; a pool whose slots all
// came back keeps at most one block.
TEST(InstancePool, SlotsAreZeroedContiguousAndGoBack)
{
    InstancePool pool(72);
    ASSERT_EQ(pool.GetSlotSize(), 80u) << "slots keep objects 16-byte aligned";
    const size_t perBlock = InstancePool::kBlockSize / pool.GetSlotSize();
    std::vector<char*> slots;
    for (size_t i = 0; i < 3 * perBlock; ++i)
    {
        auto* slot = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % 16, 0u);
        for (size_t b = 0; b < pool.GetSlotSize(); ++b)
            ASSERT_EQ(slot[b], 0) << "slot " << i << " not zeroed";
        std::memset(slot, 0xAB, pool.GetSlotSize());
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<char*>(slots.begin(), slots.end()).size(), slots.size()) << "a slot was handed out twice";
    EXPECT_EQ(slots[1] - slots[0], ptrdiff_t(pool.GetSlotSize())) << "consecutive slots are not side by side";
    EXPECT_GE(pool.GetBlockCount(), 3u);

    for (char* slot : slots)
        InstancePool::Free(slot);
    EXPECT_EQ(pool.GetBlockCount(), 1u) << "empty blocks were kept";

    // A freed slot is handed out again, zeroed once more.
    auto* again = static_cast<char*>(pool.Allocate());
    for (size_t b = 0; b < pool.GetSlotSize(); ++b)
        ASSERT_EQ(again[b], 0) << "reused slot not zeroed";
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    InstancePool::Free(again);
}

#if defined(__SANITIZE_ADDRESS__)
// A freed object's memory stays with the pool; the address sanitizer must
// still see a use of it.
TEST(InstancePool, FreedSlotsArePoisonedUntilHandedOutAgain)
{
    InstancePool pool(64);
    void* neighbour = pool.Allocate();
    auto* slot = static_cast<char*>(pool.Allocate());
    InstancePool::Free(slot);
    EXPECT_TRUE(__asan_address_is_poisoned(slot + 8)) << "a freed slot can be used unnoticed";
    EXPECT_FALSE(__asan_address_is_poisoned(neighbour));
    EXPECT_EQ(pool.Allocate(), slot);
    EXPECT_FALSE(__asan_address_is_poisoned(slot + 8));
    InstancePool::Free(slot);
    InstancePool::Free(neighbour);
}
#endif

// Threads allocating and freeing at once never share a slot.
TEST(InstancePool, ThreadsNeverShareASlot)
{
    InstancePool pool(48);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kHeld = 64;
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<int*> held;
                for (int round = 0; round < kRounds; ++round)
                {
                    for (int i = 0; i < kHeld; ++i)
                    {
                        auto* slot = static_cast<int*>(pool.Allocate());
                        if (slot[0] != 0)
                            ++clashes;
                        slot[0] = t + 1;
                        held.push_back(slot);
                    }
                    for (int* slot : held)
                    {
                        if (slot[0] != t + 1)
                            ++clashes;
                        InstancePool::Free(slot);
                    }
                    held.clear();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

class InstancePoolObjects : public ::testing::Test
{
protected:
    void SetUp() override { Initialize(); }
};

// Past its first few instances a class takes them from its pool; they die
// through counts and the collector like any object, and their blocks go back.
TEST_F(InstancePoolObjects, ManyInstancesShareBlocksAndAreFreedAsUsual)
{
    const size_t liveBefore = GetLiveObjectCount();
    // A class keeps its pool once made, so only a first run starts on the heap.
    const bool pooledAlready = Swarm::StaticClass().GetInstancePool() != nullptr;
    std::vector<Ref<Swarm>> swarm;
    for (int i = 0; i < 400; ++i)
    {
        swarm.push_back(New<Swarm>());
        swarm.back()->id = i + 1;
    }
    Detail::InstancePool* pool = Swarm::StaticClass().GetInstancePool();
    ASSERT_NE(pool, nullptr) << "a class with hundreds of instances has no pool";
    if (!pooledAlready)
    {
        EXPECT_FALSE(IsPooled(*swarm.front())) << "the first instances come from the heap";
    }
    ASSERT_TRUE(IsPooled(*swarm.back()));
    const auto* a = reinterpret_cast<const char*>(swarm[398].Get());
    const auto* b = reinterpret_cast<const char*>(swarm[399].Get());
    EXPECT_EQ(size_t(b - a), pool->GetSlotSize()) << "instances made in a row are not side by side";
    EXPECT_EQ(Detail::NodeOf(swarm.back().Get()), reinterpret_cast<const Detail::GCNode*>(b - sizeof(Detail::GCNode)));
    for (const Ref<Swarm>& s : swarm)
        EXPECT_EQ(s->next, nullptr) << "a pooled instance did not start zeroed";

    // Pairs of pooled instances in cycles: only the collector frees them.
    for (size_t i = 0; i + 1 < swarm.size(); i += 2)
    {
        swarm[i]->next = swarm[i + 1];
        swarm[i + 1]->next = swarm[i];
    }
    swarm.clear();
    EXPECT_GT(GetLiveObjectCount(), liveBefore);
    Collect();
    EXPECT_EQ(GetLiveObjectCount(), liveBefore) << "pooled instances in cycles were not reclaimed";
    EXPECT_LE(pool->GetBlockCount(), 1u) << "blocks of dead instances were kept";
}

} // namespace RuntimeTests
