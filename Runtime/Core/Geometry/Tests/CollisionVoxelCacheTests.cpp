/*
 * Checks a cache that files collision records under a 64-bit key made from a voxel position and
 * the main axis of a motion. The key tests cover the direction code, the hash and the voxel shape
 * on their own. The table tests then insert and find through those keys, covering sharing, misses,
 * growth, erasure and keys that collide with the table's two reserved values.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Geometry/CollisionVoxelCache.h"

namespace
{
class CollisionVoxelCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both reserved keys are in place before a test body inserts anything, because the table
        // uses them to mark free and erased buckets.
        table.set_empty_key(INT64_MIN);
        table.set_deleted_key(INT64_MIN + 1);
    }

    static CollisionVoxelRecord MakeRecord(uint32_t seed)
    {
        // The words run upwards from the seed, so seed 20 gives 20 to 23, and checking the first
        // and last word shows that the whole record was copied.
        return CollisionVoxelRecord{{seed, seed + 1, seed + 2, seed + 3}};
    }

    CollisionVoxelTable table;
};

TEST(CollisionVoxelKey, DirectionCodes)
{
    // The code is twice the index of the axis with the largest magnitude, plus 1 unless that
    // component is above zero. Motion (0, 1, -3) has main axis z, index 2, and is negative, giving
    // 5. Ties go to the earlier axis, so (2, -2, 0) gives 0. Zero motion ties on every axis and
    // falls to x, where zero is not positive, giving 1.
    struct Case
    {
        Vector3f motion;
        int code;
    } cases[] = {
        {{1, 0, 0}, 0},      {{-1, 0, 0}, 1}, {{0, 2, 1}, 2},     {{0, -2, 1}, 3}, {{0, 1, 3}, 4},
        {{0, 1, -3}, 5},     {{0, 0, 0}, 1},  {{1, 1, 1}, 0},     {{0, 1, 1}, 2},  {{0, -1, 1}, 3},
        {{0, 0, 1e-30f}, 4}, {{2, -2, 0}, 0}, {{-0.0f, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, CollisionVoxelCache::ComputeDirectionCode(c.motion))
            << "wrong main axis for motion " << c.motion.x << "," << c.motion.y << "," << c.motion.z;
}

// Expected keys come from an independent 64-bit Murmur computation over the
// little-endian voxel coordinates, XOR the direction code.
TEST(CollisionVoxelKey, MatchesHashOfVoxelCoordinates)
{
    // Direction codes 0 to 5 touch only the low three bits of the hash. In the second case the low
    // byte af XOR 5 becomes aa.
    struct Case
    {
        Vector3f position;
        Vector3f motion;
        float voxelSize;
        uint64_t expected;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, 1.0f, 0x463564b6713e957bull ^ 0},
        {{-0.5f, 9.0f, 3.5f}, {0, 0, -2}, 1.0f, 0x5fd7993f4f8800afull ^ 5},
        {{2.7f, -13.0f, 50.2f}, {0, 3, 1}, 0.5f, 0x5dbc10a2579e94f0ull ^ 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int64_t(c.expected), CollisionVoxelCache::ComputeKey(c.position, c.motion, c.voxelSize));
}

TEST(CollisionVoxelKey, VoxelsAreFourTimesTaller)
{
    Vector3f motion(1, 0, 0);
    // With a voxel size of 1 a cell is 4 units high. Heights 3.9 and 0.1 both fall in cell 0,
    // while 4.1 falls in cell 1.
    int64_t a = CollisionVoxelCache::ComputeKey({0.5f, 3.9f, 0.5f}, motion, 1.0f);
    int64_t b = CollisionVoxelCache::ComputeKey({0.5f, 0.1f, 0.5f}, motion, 1.0f);
    int64_t c = CollisionVoxelCache::ComputeKey({0.5f, 4.1f, 0.5f}, motion, 1.0f);
    int64_t d = CollisionVoxelCache::ComputeKey({1.5f, 0.1f, 0.5f}, motion, 1.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d) << "x voxels are one voxel size wide";
}

TEST_F(CollisionVoxelCacheTest, SameVoxelAndDirectionShareOneEntry)
{
    // Both points lie in x and z cell 0, and heights 0.3 and 3.0 share the first cell of height 4.
    // Motions (0, 0, -5) and (0.1, 0, -1) both have negative z as main direction, so the keys are
    // equal.
    Vector3f p1(0.2f, 0.3f, 0.2f), p2(0.8f, 3.0f, 0.9f);
    EXPECT_TRUE(CollisionVoxelCache::Insert(table, p1, {0, 0, -5}, MakeRecord(10), 1, 2, 1.0f));
    EXPECT_TRUE(CollisionVoxelCache::Insert(table, p2, {0.1f, 0, -1}, MakeRecord(20), 3, 4, 1.0f));
    EXPECT_EQ(1u, table.size());

    CollisionVoxelRecord record;
    int32_t a = 0, b = 0;
    ASSERT_TRUE(CollisionVoxelCache::Find(table, p1, {0, 0, -1}, record, a, b, 1.0f));
    EXPECT_EQ(20u, record.words[0]) << "second insert must overwrite the shared entry";
    EXPECT_EQ(23u, record.words[3]);
    EXPECT_EQ(3, a);
    EXPECT_EQ(4, b);

    EXPECT_TRUE(CollisionVoxelCache::Insert(table, p1, {0, 0, 5}, MakeRecord(30), 5, 6, 1.0f));
    EXPECT_EQ(2u, table.size()) << "opposite motion must use its own entry";
    // Looking up through p2 finds the record inserted through p1, as the exact position is not
    // part of the key.
    ASSERT_TRUE(CollisionVoxelCache::Find(table, p2, {0, 0, 1}, record, a, b, 1.0f));
    EXPECT_EQ(30u, record.words[0]);
}

TEST_F(CollisionVoxelCacheTest, MissLeavesOutputsUntouched)
{
    CollisionVoxelCache::Insert(table, {0, 0, 0}, {1, 0, 0}, MakeRecord(1), 1, 1, 1.0f);
    // Recognisable values are put in first, so that a miss which wrote to an output would show.
    CollisionVoxelRecord record = MakeRecord(77);
    int32_t a = -3, b = -4;
    EXPECT_FALSE(CollisionVoxelCache::Find(table, {5, 0, 0}, {1, 0, 0}, record, a, b, 1.0f));
    EXPECT_EQ(77u, record.words[0]);
    EXPECT_EQ(-3, a);
    EXPECT_EQ(-4, b);
}

TEST_F(CollisionVoxelCacheTest, GrowsAndKeepsEveryEntryAfterErasures)
{
    const int kCount = 500;
    // A step of 1 in x puts each entry in its own voxel, so 500 inserts must give 500 entries.
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(CollisionVoxelCache::Insert(table, {float(i), 0, 0}, {0, 1, 0}, MakeRecord(i), i, -i, 1.0f));
    EXPECT_EQ(size_t(kCount), table.size());
    EXPECT_GE(table.bucket_count(), size_t(2 * kCount)) << "load must stay at most one half";

    // Erase most of them so the next insert may shrink the table, then check the rest survive.
    for (int i = 0; i < kCount - 10; ++i)
        table.erase(CollisionVoxelCache::ComputeKey({float(i), 0, 0}, {0, 1, 0}, 1.0f));
    ASSERT_TRUE(CollisionVoxelCache::Insert(table, {-100, 0, 0}, {0, 1, 0}, MakeRecord(9), 9, 9, 1.0f));
    // The ten survivors are 490 to 499. Each is looked up from another point of its voxel and with
    // a longer motion, which must lead to the same key.
    for (int i = kCount - 10; i < kCount; ++i)
    {
        CollisionVoxelRecord record;
        int32_t a, b;
        ASSERT_TRUE(CollisionVoxelCache::Find(table, {float(i) + 0.5f, 1, 0.5f}, {0, 2, 0}, record, a, b, 1.0f));
        EXPECT_EQ(uint32_t(i), record.words[0]);
        EXPECT_EQ(-i, b);
    }
    CollisionVoxelRecord record;
    int32_t a, b;
    // Entry 3 was among those erased, so it must not come back after the later insert.
    EXPECT_FALSE(CollisionVoxelCache::Find(table, {3, 0, 0}, {0, 1, 0}, record, a, b, 1.0f));
}

// A key that equals the table's reserved keys would be taken for a free or an
// erased bucket; it is refused instead of corrupting the table.
TEST(CollisionVoxelCacheReservedKeys, KeyEqualToEmptyOrDeletedKeyIsRefused)
{
    Vector3f position(0.5f, 0.5f, 0.5f), motion(1, 0, 0);
    int64_t key = CollisionVoxelCache::ComputeKey(position, motion, 1.0f);
    // The first pass makes the computed key the empty key, the second makes it the deleted key.
    // The other reserved key keeps its usual value.
    for (int reserved = 0; reserved < 2; ++reserved)
    {
        CollisionVoxelTable table;
        table.set_empty_key(reserved == 0 ? key : INT64_MIN);
        table.set_deleted_key(reserved == 1 ? key : INT64_MIN + 1);
        ASSERT_TRUE(CollisionVoxelCache::Insert(table, {7, 0, 0}, motion, {{1, 2, 3, 4}}, 1, 2, 1.0f));

        EXPECT_FALSE(CollisionVoxelCache::Insert(table, position, motion, {{5, 6, 7, 8}}, 3, 4, 1.0f));
        EXPECT_EQ(1u, table.size());
        CollisionVoxelRecord record{{0, 0, 0, 0}};
        int32_t a = 0, b = 0;
        EXPECT_FALSE(CollisionVoxelCache::Find(table, position, motion, record, a, b, 1.0f));
        // The refused insert must leave the entry stored earlier both present and unchanged.
        EXPECT_TRUE(CollisionVoxelCache::Find(table, {7, 0, 0}, motion, record, a, b, 1.0f));
        EXPECT_EQ(1u, record.words[0]);
    }
}
} // namespace
