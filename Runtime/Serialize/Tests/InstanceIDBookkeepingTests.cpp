// The id remapper's dense runs and the thread-loaded queue's flat index,
// checked against the plain one-id-at-a-time behaviour and a reference map.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ThreadLoadedQueue.h"

namespace
{
std::vector<int> Consecutive(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; i++)
        ids.push_back(first + i);
    return ids;
}

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BulkCase
{
    const char* name;
    std::vector<int> before;  // local ids given ids one at a time first
    std::vector<int> removed; // of those, the ones removed again
    std::vector<int> bulk;    // then asked for in one go
    size_t runs;              // dense runs made by the bulk call
};

// Ids come out exactly as one call per local id would give them, whether the
// stretch goes dense or to the maps; both directions of the mapping agree.
TEST(InstanceIDRemapperTest, BulkIdsMatchOneAtATimeAndGoDenseOnlyForLongFreshStretches)
{
    const int n = InstanceIDRemapper::kMinDenseRunLength;
    const std::vector<BulkCase> cases = {
        {"long stretch", {}, {}, Consecutive(1, 3 * n), 1},
        {"just long enough", {}, {}, Consecutive(5, n), 1},
        {"one short of dense", {}, {}, Consecutive(5, n - 1), 0},
        {"scattered", {}, {}, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}, 0},
        {"negative and crossing zero", {}, {}, Consecutive(-n, 2 * n), 1},
        {"repeated ids split the stretch", {}, {}, Joined(Consecutive(1, n), Consecutive(n, n + 1)), 2},
        {"an already mapped id in the middle", {2 * n}, {}, Consecutive(1, 3 * n), 2},
        {"a removed id in the middle gets a new id", {2 * n}, {2 * n}, Consecutive(1, 3 * n), 1},
        {"descending order", {}, {}, {30, 29, 28, 27, 26, 25, 24, 23, 22, 21}, 0},
        {"near the top of the id range", {}, {}, Consecutive(0x7FFFFFFF - n + 1, n), 1},
    };
    for (const BulkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDRemapper dense;
        InstanceIDRemapper plain;
        for (InstanceIDRemapper* remapper : {&dense, &plain})
        {
            remapper->SetHighestInstanceID(100);
            remapper->GetOrCreateInstanceID(0, 1); // another file's id
            for (int local : c.before)
                remapper->GetOrCreateInstanceID(3, local);
            for (int local : c.removed)
                remapper->Remove(remapper->GetOrCreateInstanceID(3, local));
        }
        std::vector<int> ids(c.bulk.size());
        dense.GetOrCreateInstanceIDs(3, c.bulk.data(), int(c.bulk.size()), ids.data());
        std::vector<int> expected;
        for (int local : c.bulk)
            expected.push_back(plain.GetOrCreateInstanceID(3, local));
        EXPECT_EQ(expected, ids);
        EXPECT_EQ(c.runs, dense.GetDenseRunCount());
        EXPECT_EQ(plain.GetHighestInstanceID(), dense.GetHighestInstanceID());

        for (size_t i = 0; i < c.bulk.size(); i++)
        {
            int fileIndex = -1;
            int localID = 0;
            ASSERT_TRUE(dense.InstanceIDToFileAndLocalID(ids[i], fileIndex, localID)) << ids[i];
            EXPECT_EQ(3, fileIndex);
            EXPECT_EQ(c.bulk[i], localID);
            EXPECT_EQ(ids[i], dense.GetOrCreateInstanceID(3, c.bulk[i])) << "asked again";
        }
        // Odd ids and ids between the runs belong to nobody.
        int fileIndex = 0;
        int localID = 0;
        EXPECT_FALSE(dense.InstanceIDToFileAndLocalID(ids.front() + 1, fileIndex, localID));
        EXPECT_EQ(-1, fileIndex);
        EXPECT_FALSE(dense.InstanceIDToFileAndLocalID(dense.GetHighestInstanceID() + 2, fileIndex, localID));
    }
}

// Removing an id of a dense run forgets it in both directions; asking for its
// local id again makes a new id, which is then found both ways. Other ids of
// the run stay.
TEST(InstanceIDRemapperTest, RemovingFromADenseRunFreesOnlyThatId)
{
    InstanceIDRemapper remapper;
    const std::vector<int> locals = Consecutive(1, 20);
    std::vector<int> ids(locals.size());
    remapper.GetOrCreateInstanceIDs(5, locals.data(), int(locals.size()), ids.data());
    ASSERT_EQ(1u, remapper.GetDenseRunCount());
    ASSERT_EQ(0u, remapper.GetMapEntryCount());

    remapper.Remove(ids[4]);
    int fileIndex;
    int localID;
    EXPECT_FALSE(remapper.InstanceIDToFileAndLocalID(ids[4], fileIndex, localID));
    ASSERT_TRUE(remapper.InstanceIDToFileAndLocalID(ids[5], fileIndex, localID));
    EXPECT_EQ(6, localID);

    const int again = remapper.GetOrCreateInstanceID(5, 5);
    EXPECT_EQ(ids.back() + 2, again);
    ASSERT_TRUE(remapper.InstanceIDToFileAndLocalID(again, fileIndex, localID));
    EXPECT_EQ(5, fileIndex);
    EXPECT_EQ(5, localID);
    EXPECT_EQ(again, remapper.GetOrCreateInstanceID(5, 5));

    // A second bulk request over the same stretch keeps every id, the new one included.
    std::vector<int> second(locals.size());
    remapper.GetOrCreateInstanceIDs(5, locals.data(), int(locals.size()), second.data());
    ids[4] = again;
    EXPECT_EQ(ids, second);
    EXPECT_EQ(1u, remapper.GetDenseRunCount());
}

// Look-ups hopping between runs of two files with the same local ids, and
// just past a run's ends, each find their own id.
TEST(InstanceIDRemapperTest, LookupsAlternatingBetweenRunsFindEachTheirOwnId)
{
    InstanceIDRemapper remapper;
    const std::vector<int> low = Consecutive(1, 20);
    const std::vector<int> high = Consecutive(101, 20);
    std::vector<int> a(20), b(20), c(20);
    remapper.GetOrCreateInstanceIDs(1, low.data(), 20, a.data());
    remapper.GetOrCreateInstanceIDs(2, low.data(), 20, b.data());
    remapper.GetOrCreateInstanceIDs(1, high.data(), 20, c.data());
    ASSERT_EQ(3u, remapper.GetDenseRunCount());

    const struct
    {
        int fileIndex;
        int localID;
        int expected; // 0: an id of no run
    } lookups[] = {
        {1, 5, a[4]},   {2, 5, b[4]}, {1, 105, c[4]}, {1, 6, a[5]},   {1, 20, a[19]}, {1, 21, 0},
        {2, 20, b[19]}, {2, 21, 0},   {1, 100, 0},    {1, 101, c[0]}, {1, 1, a[0]},   {2, 1, b[0]},
    };
    std::map<std::pair<int, int>, int> made;
    for (const auto& l : lookups)
    {
        const int id = remapper.GetOrCreateInstanceID(l.fileIndex, l.localID);
        if (l.expected != 0)
        {
            EXPECT_EQ(l.expected, id) << "file " << l.fileIndex << " local id " << l.localID;
            continue;
        }
        EXPECT_GT(id, c.back()) << "file " << l.fileIndex << " local id " << l.localID << " took a run's id";
        made[{l.fileIndex, l.localID}] = id;
    }
    for (const auto& [key, id] : made)
        EXPECT_EQ(id, remapper.GetOrCreateInstanceID(key.first, key.second)) << "asked again";

    remapper.Remove(a[6]);
    EXPECT_EQ(b[6], remapper.GetOrCreateInstanceID(2, 7));
    const int again = remapper.GetOrCreateInstanceID(1, 7);
    EXPECT_NE(a[6], again) << "a removed id came back";
    EXPECT_EQ(a[7], remapper.GetOrCreateInstanceID(1, 8));
}

// The preallocated range still wins over runs for its file.
TEST(InstanceIDRemapperTest, BulkIdsInsideAPreallocatedRangeComeFromTheRange)
{
    InstanceIDRemapper remapper;
    remapper.SetPreallocatedRange(1000, 1100, 2);
    const std::vector<int> locals = Consecutive(0, 60);
    std::vector<int> ids(locals.size());
    remapper.GetOrCreateInstanceIDs(2, locals.data(), int(locals.size()), ids.data());
    EXPECT_EQ(1000, ids[0]);
    EXPECT_EQ(1100, ids[50]);
    EXPECT_EQ(0, ids[51]) << "past the range";
    EXPECT_EQ(0u, remapper.GetDenseRunCount());
    EXPECT_EQ(0, remapper.GetHighestInstanceID());
}

// Adds and removes (front, middle, colliding neighbours) against a reference
// map and list: lookups, order and size always agree.
TEST(ThreadLoadedQueueTest, LookupsAndOrderSurviveRemovalsAnywhere)
{
    ThreadLoadedQueue queue;
    std::map<int, ThreadLoadedEntry*> reference;
    std::vector<int> order;
    auto check = [&]
    {
        ASSERT_EQ(reference.size(), queue.Size());
        for (const auto& [id, entry] : reference)
            ASSERT_EQ(entry, queue.Find(id)) << id;
        std::vector<int> seen;
        queue.ForEach([&](ThreadLoadedEntry& entry) { seen.push_back(entry.instanceID); });
        ASSERT_EQ(order, seen);
        ASSERT_EQ(order.empty() ? nullptr : reference[order.front()], queue.Front());
    };
    auto add = [&](int id)
    {
        reference[id] = queue.Add(id);
        order.push_back(id);
    };
    auto remove = [&](int id)
    {
        queue.Remove(reference[id]);
        reference.erase(id);
        order.erase(std::find(order.begin(), order.end(), id));
    };

    // Ids in steps of 2 (as handed out), negative ids, and enough of them to
    // grow the table several times.
    for (int i = 1; i <= 300; i++)
        add(10000 + 2 * i);
    add(-10002);
    check();
    for (int i = 1; i <= 300; i += 3)
        remove(10000 + 2 * i); // front and middle
    check();
    EXPECT_EQ(nullptr, queue.Find(10002));
    for (int i = 301; i <= 700; i++)
        add(10000 + 2 * i);
    check();
    while (!order.empty())
    {
        // Alternate between the newest and the oldest.
        remove(order.size() % 2 == 0 ? order.back() : order.front());
        if (order.size() % 50 == 0)
            check();
    }
    check();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(nullptr, queue.Front());
    ThreadLoadedEntry* again = queue.Add(10004);
    EXPECT_EQ(again, queue.Find(10004));
}
TEST(ThreadLoadedQueueTest, ReservingRoomKeepsWhatIsQueued)
{
    // Reserves smaller than, equal to and far past the table, while queued.
    const size_t reserves[] = {10, 64, 5000, 100};
    ThreadLoadedQueue queue;
    std::vector<std::pair<int, ThreadLoadedEntry*>> added;
    int next = 20000;
    for (size_t room : reserves)
    {
        for (int i = 0; i < 40; i++, next += 2)
            added.emplace_back(next, queue.Add(next));
        queue.Reserve(room);
        ASSERT_EQ(added.size(), queue.Size());
        for (const auto& [id, entry] : added)
            ASSERT_EQ(entry, queue.Find(id)) << "id " << id << " lost by reserving room for " << room;
        EXPECT_EQ(nullptr, queue.Find(next)) << "an id never added";
    }
    std::vector<int> seen;
    queue.ForEach([&](ThreadLoadedEntry& entry) { seen.push_back(entry.instanceID); });
    ASSERT_EQ(added.size(), seen.size());
    for (size_t i = 0; i < added.size(); i++)
        EXPECT_EQ(added[i].first, seen[i]) << "order changed at " << i;
}
TEST(ThreadLoadedQueueTest, AddingAnIdOnlyWhenAbsentLeavesTheQueuedEntryAlone)
{
    // Repeats right away, after others, after a removal, and across a table growth.
    const int ids[] = {40, 40, 42, 44, 42, 40, 46, 48, 50, 52, 44};
    ThreadLoadedQueue queue;
    std::map<int, ThreadLoadedEntry*> reference;
    for (int id : ids)
    {
        ThreadLoadedEntry* added = queue.AddIfAbsent(id);
        if (reference.count(id) != 0)
            EXPECT_EQ(nullptr, added) << "id " << id << " queued twice";
        else
        {
            ASSERT_NE(nullptr, added) << "id " << id;
            EXPECT_EQ(id, added->instanceID);
            reference[id] = added;
        }
        if (id == 46)
        {
            queue.Remove(reference[42]);
            reference.erase(42);
        }
    }
    for (int i = 0; i < 100; i++)
        reference[1000 + 2 * i] = queue.Add(1000 + 2 * i);
    EXPECT_EQ(nullptr, queue.AddIfAbsent(40)) << "lost in the growth";
    EXPECT_NE(nullptr, queue.AddIfAbsent(42)) << "a removed id is absent";
    reference[42] = queue.Find(42);
    ASSERT_EQ(reference.size(), queue.Size());
    for (const auto& [id, entry] : reference)
        EXPECT_EQ(entry, queue.Find(id)) << id;
}
} // namespace
