#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/Internal/InstanceIDTable.h"

namespace
{
// The table never dereferences what it stores: a distinct fake address per
// (id, variant) shows exactly which registration a lookup returned.
Object* Fake(int id, int variant = 0)
{
    return reinterpret_cast<Object*>((uintptr_t(uint32_t(id)) << 8) | (uintptr_t(variant + 1) << 4) |
                                     (uintptr_t(1) << 44));
}

constexpr int kChunkIDs = int(InstanceIDTable::kChunkSize) * 2; // ids one chunk covers

std::unique_ptr<InstanceIDTable> NewTable()
{
    return std::make_unique<InstanceIDTable>();
}
} // namespace

// A reader's two steps taken apart: the chunk load, and the slot read later.
struct InstanceIDTableTestAccess
{
    static const void* LoadChunk(const InstanceIDTable& table, int id)
    {
        const InstanceIDTable::Key key = InstanceIDTable::KeyOf(id);
        return table.m_Directory[key.packed].load();
    }
    static Object* FindInChunk(const void* chunk, int id)
    {
        return InstanceIDTable::FindInChunk(static_cast<const InstanceIDTable::Chunk*>(chunk),
                                            InstanceIDTable::KeyOf(id));
    }
};

TEST(InstanceIDTableTest, RegisterLookupUnregisterSequence)
{
    enum Op
    {
        kInsert,
        kErase,
        kFind,
    };
    struct Step
    {
        Op op;
        int id;
        int variant;  // which fake object; -1 = none (lookups expecting null)
        bool success; // insert/erase result
    };
    const Step steps[] = {
        // Runtime id: found only under its own id, not its mirror, neighbour or odd twin.
        {kInsert, -12, 0, true},
        {kFind, -12, 0, true},
        {kFind, 12, -1, true},
        {kFind, -14, -1, true},
        {kFind, -13, -1, true},
        {kFind, -11, -1, true},
        {kFind, 0, -1, true},
        // An id already present keeps its entry; erasing it for another object does nothing.
        {kInsert, -12, 1, false},
        {kFind, -12, 0, true},
        {kErase, -12, 1, false},
        {kFind, -12, 0, true},
        {kErase, -12, 0, true},
        {kFind, -12, -1, true},
        {kErase, -12, 0, false},
        // A file id that comes back maps to its new object.
        {kInsert, 2, 2, true},
        {kErase, 2, 2, true},
        {kInsert, 2, 3, true},
        {kFind, 2, 3, true},
        {kFind, -2, -1, true},
        // 0 is never registered; an odd id is its own, apart from its even neighbours.
        {kInsert, 0, 0, false},
        {kFind, 0, -1, true},
        {kInsert, 5, 0, true},
        {kInsert, -7, 0, true},
        {kFind, 5, 0, true},
        {kFind, -7, 0, true},
        {kFind, 4, -1, true},
        {kFind, 6, -1, true},
        {kFind, -6, -1, true},
        {kFind, -5, -1, true},
        {kErase, 5, 0, true},
        {kErase, -7, 0, true},
        {kFind, 5, -1, true},
        // Both ends of the id range.
        {kInsert, INT_MIN, 4, true},
        {kInsert, INT_MAX - 1, 5, true},
        {kInsert, INT_MIN + 2, 6, true},
        {kFind, INT_MIN, 4, true},
        {kFind, INT_MAX - 1, 5, true},
        {kFind, INT_MIN + 2, 6, true},
        {kFind, INT_MAX, -1, true},
        {kInsert, INT_MAX, 10, true},
        {kFind, INT_MAX, 10, true},
        {kFind, INT_MAX - 1, 5, true},
        // The last id of a chunk and the first of the next are distinct slots.
        {kInsert, kChunkIDs - 2, 7, true},
        {kInsert, kChunkIDs, 8, true},
        {kInsert, -kChunkIDs, 9, true},
        {kFind, kChunkIDs - 2, 7, true},
        {kFind, kChunkIDs, 8, true},
        {kFind, -kChunkIDs, 9, true},
        {kFind, kChunkIDs + 2, -1, true},
        {kErase, kChunkIDs, 8, true},
        {kFind, kChunkIDs - 2, 7, true},
        {kFind, kChunkIDs, -1, true},
    };
    auto table = NewTable();
    int index = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << index++ << " id " << s.id);
        switch (s.op)
        {
        case kInsert:
            EXPECT_EQ(s.success, table->Insert(s.id, Fake(s.id, s.variant)));
            break;
        case kErase:
            EXPECT_EQ(s.success, table->Erase(s.id, Fake(s.id, s.variant)));
            break;
        case kFind:
            EXPECT_EQ(s.variant < 0 ? nullptr : Fake(s.id, s.variant), table->Find(s.id));
            break;
        }
    }
    // What is left: -12 gone, 2, INT_MIN, INT_MAX-1, INT_MAX, INT_MIN+2, kChunkIDs-2, -kChunkIDs.
    EXPECT_EQ(7u, table->GetCount());
    std::set<Object*> seen;
    table->ForEach([&](Object* obj) { EXPECT_TRUE(seen.insert(obj).second); });
    EXPECT_EQ((std::set<Object*>{Fake(2, 3), Fake(INT_MIN, 4), Fake(INT_MAX - 1, 5), Fake(INT_MAX, 10),
                                 Fake(INT_MIN + 2, 6), Fake(kChunkIDs - 2, 7), Fake(-kChunkIDs, 9)}),
              seen);
}

TEST(InstanceIDTableTest, EmptiedChunksAreReusedForLaterIDs)
{
    auto table = NewTable();
    // Churn through many chunks' worth of runtime ids, a few objects live at a time.
    int next = -12;
    std::vector<int> live;
    for (int round = 0; round < 40; round++)
    {
        for (int i = 0; i < 1000; i++, next -= 2)
        {
            ASSERT_TRUE(table->Insert(next, Fake(next)));
            live.push_back(next);
        }
        for (int id : live)
            ASSERT_TRUE(table->Erase(id, Fake(id)));
        live.clear();
    }
    EXPECT_GT(uint32_t(-next / 2) / InstanceIDTable::kChunkSize, 3u); // the ids crossed several chunks
    EXPECT_EQ(0u, table->GetActiveChunkCount());
    // Never more chunks than were live together (two: a batch may straddle a boundary).
    EXPECT_LE(table->GetFreeChunkCount(), 2u);

    // A reused chunk answers for its new range only.
    ASSERT_TRUE(table->Insert(next, Fake(next)));
    EXPECT_EQ(Fake(next), table->Find(next));
    EXPECT_EQ(nullptr, table->Find(-12));
    EXPECT_EQ(nullptr, table->Find(next + 2));

    // A chunk with one live object stays.
    ASSERT_TRUE(table->Insert(next - 2, Fake(next - 2)));
    ASSERT_TRUE(table->Erase(next, Fake(next)));
    EXPECT_EQ(Fake(next - 2), table->Find(next - 2));
    EXPECT_EQ(1u, table->GetActiveChunkCount());

    table->Clear();
    EXPECT_EQ(nullptr, table->Find(next - 2));
    EXPECT_EQ(0u, table->GetCount());
    EXPECT_EQ(0u, table->GetFreeChunkCount());
}

TEST(InstanceIDTableTest, BatchInsertMatchesSingleInserts)
{
    auto table = NewTable();
    ASSERT_TRUE(table->Insert(2 * 40, Fake(2 * 40, 1)));
    InstanceIDTable::BatchInserter batch(*table);
    // Ascending file ids across a chunk boundary, one already present, one 0.
    std::vector<int> ids;
    for (int id = 2; id < kChunkIDs + 200; id += 2)
        ids.push_back(id);
    ids.push_back(-12);
    ids.push_back(0);
    int inserted = 0;
    for (int id : ids)
        inserted += batch.Insert(id, Fake(id)) ? 1 : 0;
    EXPECT_EQ(int(ids.size()) - 2, inserted);
    EXPECT_EQ(Fake(2 * 40, 1), table->Find(2 * 40));
    EXPECT_EQ(Fake(2), table->Find(2));
    EXPECT_EQ(Fake(kChunkIDs + 198), table->Find(kChunkIDs + 198));
    EXPECT_EQ(Fake(-12), table->Find(-12));
    EXPECT_EQ(nullptr, table->Find(0));
    EXPECT_EQ(size_t(inserted) + 1, table->GetCount());
}

TEST(InstanceIDTableTest, RangeInsertPlacesEveryObjectUnderItsID)
{
    struct Case
    {
        const char* what;
        int firstID;
        int count;
    };
    const Case cases[] = {
        {"file ids across two chunk boundaries", 2, 2 * int(InstanceIDTable::kChunkSize) + 10},
        {"runtime ids from below up through 0", -kChunkIDs - 20, int(InstanceIDTable::kChunkSize) + 20},
        {"odd ids", 1001, 50},
        {"ids reaching past the int range", INT_MAX - 13, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto table = NewTable();
        std::vector<Object*> objects;
        std::vector<int64_t> ids;
        for (int i = 0; i < c.count; i++)
        {
            ids.push_back(int64_t(c.firstID) + 2 * int64_t(i));
            const bool representable = ids.back() != 0 && ids.back() <= INT_MAX;
            objects.push_back(representable ? Fake(int(ids.back())) : nullptr);
        }
        // One id already present keeps its object; one entry has no object.
        const int heldIndex = c.count / 2;
        const int holeIndex = c.count / 3;
        const int heldID = int(ids[heldIndex]);
        ASSERT_TRUE(table->Insert(heldID, Fake(heldID, 1)));
        objects[holeIndex] = nullptr;

        size_t expected = 0;
        for (int i = 0; i < c.count; i++)
            expected += objects[i] != nullptr && i != heldIndex;
        EXPECT_EQ(expected, table->InsertRange(c.firstID, objects.data(), objects.size()));
        EXPECT_EQ(expected + 1, table->GetCount());
        for (int i = 0; i < c.count; i++)
        {
            if (ids[i] > INT_MAX)
                continue;
            const int id = int(ids[i]);
            Object* want = i == heldIndex ? Fake(id, 1) : objects[i];
            ASSERT_EQ(want, table->Find(id)) << "id " << id;
        }
        // Nothing past the range: the ids just before and after it stay free.
        EXPECT_EQ(nullptr, table->Find(c.firstID - 2));
        if (ids.back() + 2 <= INT_MAX)
        {
            EXPECT_EQ(nullptr, table->Find(int(ids.back() + 2)));
        }
    }
}

// The walk visits every live object once, in the order of ForEachPosition
// (which the class queries sort by), whatever slots of a chunk are taken.
TEST(InstanceIDTableTest, WalkVisitsLiveObjectsInPositionOrder)
{
    const int kWordIDs = 2 * 64; // ids one word of the walk covers
    struct Case
    {
        const char* what;
        std::vector<int> ids;
        int eraseEvery; // erase every n-th inserted id again; 0 = none
    };
    std::vector<int> dense;
    for (int id = -12; id > -12 - 3 * kWordIDs; id -= 2)
        dense.push_back(id);
    std::vector<int> spread;
    for (int id = 2; id < 3 * kChunkIDs; id += 2 * 1021)
        spread.push_back(id);
    const Case cases[] = {
        {"first and last slots of words and chunks",
         {kWordIDs - 2, kWordIDs, 2 * kWordIDs - 2, kChunkIDs - 2, kChunkIDs, -kChunkIDs, -(kChunkIDs - 2), 2, -2,
          INT_MIN, INT_MAX - 1, INT_MAX, 1},
         0},
        {"runtime ids filling three words, every third gone", dense, 3},
        {"file ids spread over three chunks, every other gone", spread, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto table = NewTable();
        std::vector<int> live;
        for (size_t i = 0; i < c.ids.size(); i++)
        {
            ASSERT_TRUE(table->Insert(c.ids[i], Fake(c.ids[i])));
            if (c.eraseEvery == 0 || i % size_t(c.eraseEvery) != 0)
                live.push_back(c.ids[i]);
        }
        for (size_t i = 0; c.eraseEvery != 0 && i < c.ids.size(); i += size_t(c.eraseEvery))
        {
            ASSERT_TRUE(table->Erase(c.ids[i], Fake(c.ids[i])));
        }
        std::sort(live.begin(), live.end(),
                  [&](int a, int b) { return table->ForEachPosition(a) < table->ForEachPosition(b); });
        std::vector<Object*> want;
        for (int id : live)
            want.push_back(Fake(id));
        std::vector<Object*> seen;
        table->ForEach([&](Object* obj) { seen.push_back(obj); });
        EXPECT_EQ(want, seen);
    }
}

// Objects the walk's callback adds or removes further on in the same chunk
// are seen, or not, as they are when the walk reaches them.
TEST(InstanceIDTableTest, WalkSeesChangesItsCallbackMakesAhead)
{
    auto table = NewTable();
    for (int id : {-12, -20, -400})
        ASSERT_TRUE(table->Insert(id, Fake(id)));
    std::vector<Object*> seen;
    table->ForEach(
        [&](Object* obj)
        {
            seen.push_back(obj);
            if (obj != Fake(-12))
                return;
            EXPECT_TRUE(table->Erase(-20, Fake(-20)));    // same word, ahead
            EXPECT_TRUE(table->Insert(-30, Fake(-30)));   // same word, ahead
            EXPECT_TRUE(table->Insert(-14, Fake(-14)));   // same word, ahead
            EXPECT_TRUE(table->Insert(-10, Fake(-10)));   // same word, behind
            EXPECT_TRUE(table->Insert(-300, Fake(-300))); // a later word
        });
    EXPECT_EQ((std::vector<Object*>{Fake(-12), Fake(-14), Fake(-30), Fake(-300), Fake(-400)}), seen);
}

TEST(InstanceIDTableTest, ReaderHoldingARecycledChunkFindsNothingOfTheNewRange)
{
    using Access = InstanceIDTableTestAccess;
    auto table = NewTable();
    const int oldID = -12;
    const int newID = oldID - 5 * kChunkIDs; // same place in a later chunk
    ASSERT_TRUE(table->Insert(oldID, Fake(oldID)));
    const void* held = Access::LoadChunk(*table, oldID);
    ASSERT_EQ(Fake(oldID), Access::FindInChunk(held, oldID));

    // Between the reader's two steps the chunk empties and serves the new range.
    ASSERT_TRUE(table->Erase(oldID, Fake(oldID)));
    ASSERT_TRUE(table->Insert(newID, Fake(newID)));
    ASSERT_EQ(held, Access::LoadChunk(*table, newID));
    EXPECT_EQ(nullptr, Access::FindInChunk(held, oldID));
    EXPECT_EQ(Fake(newID), table->Find(newID));
    EXPECT_EQ(nullptr, table->Find(oldID));
}

// Readers look ids up without a lock while one writer registers and unregisters
// under churn, emptying and recycling chunks. A lookup may miss an object that
// comes or goes at that moment, but it never returns another id's object, and
// objects that stay registered throughout are always found.
TEST(InstanceIDTableTest, LockFreeReadersRaceOneWriter)
{
    auto table = NewTable();
    std::vector<int> stable;
    for (int i = 0; i < 64; i++)
    {
        stable.push_back(2 + 2 * i * 97);
        ASSERT_TRUE(table->Insert(stable.back(), Fake(stable.back())));
    }
    // One stable runtime id shares its chunk with the churn, so that chunk must never be released.
    const int sharedStable = -10;
    ASSERT_TRUE(table->Insert(sharedStable, Fake(sharedStable)));

    std::atomic<int> newest{-12};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<int> stableMissed{0};
    std::atomic<long> hits{0};
    std::atomic<long> lookups{0};

    auto reader = [&](unsigned seed)
    {
        uint32_t x = seed;
        while (!done.load(std::memory_order_acquire))
        {
            x = x * 1664525u + 1013904223u;
            const int span = 3 * kChunkIDs;
            const int id = newest.load(std::memory_order_relaxed) + int(x % uint32_t(span)) * 2;
            Object* found = table->Find(id);
            if (found != nullptr && found != Fake(id))
                wrong.fetch_add(1);
            if (found != nullptr)
                hits.fetch_add(1, std::memory_order_relaxed);
            lookups.fetch_add(1, std::memory_order_relaxed);
            const int s = stable[x % stable.size()];
            if (table->Find(s) != Fake(s) || table->Find(sharedStable) != Fake(sharedStable))
                stableMissed.fetch_add(1);
        }
    };
    std::thread r1(reader, 1u), r2(reader, 7u);

    // Churn until both readers have really run alongside.
    while (lookups.load() < 2)
        std::this_thread::yield();
    int next = -12;
    std::vector<int> live;
    for (int round = 0; round < 60 || (lookups.load() < 20000 && round < 100000); round++)
    {
        for (int i = 0; i < 3000; i++, next -= 2)
        {
            table->Insert(next, Fake(next));
            live.push_back(next);
            newest.store(next, std::memory_order_relaxed);
        }
        // Leave the newest few until next round so chunks empty at different moments.
        const size_t keep = round % 3 == 0 ? 0 : 100;
        for (size_t i = 0; i + keep < live.size(); i++)
            table->Erase(live[i], Fake(live[i]));
        live.erase(live.begin(), live.end() - long(keep));
    }
    done.store(true, std::memory_order_release);
    r1.join();
    r2.join();

    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, stableMissed.load());
    EXPECT_GT(hits.load(), 0);
    EXPECT_EQ(Fake(sharedStable), table->Find(sharedStable));
}
