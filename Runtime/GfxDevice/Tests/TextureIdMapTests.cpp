#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
void* Native(uint64_t n)
{
    return reinterpret_cast<void*>(uintptr_t(0x1000 + n * 16));
}

TEST(TextureIdMap, StartsWithThirtyTwoBucketsAndSurvivesFurtherDevices)
{
    TextureIdMap::Initialize();
    TextureIdMap::Map& map = TextureIdMap::GetMap();
    if (map.empty()) // the first device of this process
    {
        EXPECT_EQ(32u, map.bucket_count());
    }

    TextureIdMap::UpdateTexture(7, Native(7));
    TextureIdMap::Uninitialize(); // a device going away
    TextureIdMap::Initialize();   // the next device
    EXPECT_EQ(Native(7), TextureIdMap::QueryNativeTexture(7));
}

TEST(TextureIdMap, LookupsStayRightAcrossGrowthAndShrinking)
{
    TextureIdMap::Initialize();
    TextureIdMap::Map& map = TextureIdMap::GetMap();
    const uint64_t count = 5000;
    // The table lives as long as the process: start without this test's ids,
    // so the insertion below really inserts (only insertions shrink).
    map.erase(1);
    for (uint64_t i = 1; i <= count; i++)
        map.erase(i * 977);
    const size_t before = map.size();
    for (uint64_t i = 1; i <= count; i++)
        TextureIdMap::UpdateTexture(i * 977, Native(i));
    EXPECT_EQ(before + count, map.size());
    size_t buckets = map.bucket_count();
    EXPECT_EQ(0u, buckets & (buckets - 1)) << "bucket count is a power of two";
    EXPECT_LE(map.size() * 2, buckets) << "at most half of the buckets in use";
    for (uint64_t i = 1; i <= count; i++)
        ASSERT_EQ(Native(i), TextureIdMap::QueryNativeTexture(i * 977)) << i;
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(978));

    // Remove most; the next insertion may shrink the table, the rest must still be found.
    for (uint64_t i = 1; i <= count - 10; i++)
        map.erase(i * 977);
    TextureIdMap::UpdateTexture(1, Native(1));
    EXPECT_LT(map.bucket_count(), buckets);
    for (uint64_t i = count - 9; i <= count; i++)
        EXPECT_EQ(Native(i), TextureIdMap::QueryNativeTexture(i * 977));
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(977));
}

TEST(TextureIdMap, RegisteringAnIdAgainReplacesItsValue)
{
    TextureIdMap::Initialize();
    TextureIdMap::UpdateTexture(42, Native(1));
    TextureIdMap::UpdateTexture(42, Native(2));
    EXPECT_EQ(Native(2), TextureIdMap::QueryNativeTexture(42));
    EXPECT_EQ(1u, TextureIdMap::GetMap().count(42));
}

TEST(TextureIdMap, IdsThatShareTheirLowHalfStayDistinct)
{
    // Only the low 32 bits are hashed: these collide on purpose.
    TextureIdMap::Initialize();
    const uint64_t low = 12345;
    const uint64_t high = (uint64_t(1) << 32) | low;
    TextureIdMap::UpdateTexture(low, Native(1));
    TextureIdMap::UpdateTexture(high, Native(2));
    EXPECT_EQ(TextureIdHash()(low), TextureIdHash()(high));
    EXPECT_EQ(Native(1), TextureIdMap::QueryNativeTexture(low));
    EXPECT_EQ(Native(2), TextureIdMap::QueryNativeTexture(high));
}

TEST(TextureIdMap, TheMarkerIdsAreNeverStored)
{
    TextureIdMap::Initialize();
    size_t before = TextureIdMap::GetMap().size();
    TextureIdMap::UpdateTexture(TextureIdMap::kEmptyKey, Native(1));
    TextureIdMap::UpdateTexture(TextureIdMap::kDeletedKey, Native(2));
    EXPECT_EQ(before, TextureIdMap::GetMap().size());
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(TextureIdMap::kEmptyKey));
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(TextureIdMap::kDeletedKey));
}

TEST(TextureIdMap, RemovedIdsAreGoneAndTheRestStay)
{
    TextureIdMap::Initialize();
    TextureIdMap::UpdateTexture(501, Native(1));
    TextureIdMap::UpdateTexture(502, Native(2));
    TextureIdMap::RemoveTexture(501);
    TextureIdMap::RemoveTexture(503); // never registered
    TextureIdMap::RemoveTexture(TextureIdMap::kEmptyKey);
    TextureIdMap::RemoveTexture(TextureIdMap::kDeletedKey);
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(501));
    EXPECT_EQ(Native(2), TextureIdMap::QueryNativeTexture(502));
    TextureIdMap::UpdateTexture(501, Native(3));
    EXPECT_EQ(Native(3), TextureIdMap::QueryNativeTexture(501)) << "a removed id can be registered again";
}

TEST(TextureIdMap, ClearingGivesBackTheFreshTable)
{
    TextureIdMap::Initialize();
    for (uint64_t id = 1; id <= 100; id++)
        TextureIdMap::UpdateTexture(id, Native(id));
    TextureIdMap::Clear();
    EXPECT_TRUE(TextureIdMap::GetMap().empty());
    EXPECT_EQ(32u, TextureIdMap::GetMap().bucket_count());
    EXPECT_EQ(nullptr, TextureIdMap::QueryNativeTexture(5));
    TextureIdMap::UpdateTexture(5, Native(5));
    EXPECT_EQ(Native(5), TextureIdMap::QueryNativeTexture(5)) << "the cleared table keeps its markers";
}

TEST(TextureIdMap, HashSpreadsNeighbouringIds)
{
    // Jenkins' mix of small consecutive ids lands in many different buckets of 32.
    bool seen[32] = {};
    int distinct = 0;
    for (uint64_t id = 0; id < 32; id++)
    {
        size_t bucket = TextureIdHash()(id) & 31;
        if (!seen[bucket])
            distinct++;
        seen[bucket] = true;
    }
    EXPECT_GE(distinct, 16);
    EXPECT_NE(TextureIdHash()(1), size_t(1));
}
} // namespace
