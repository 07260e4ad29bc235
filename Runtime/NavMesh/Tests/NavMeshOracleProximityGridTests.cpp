// The neighbour grid: direction-ordered queries, separate cell sizes along x
// and z, the pool limit; and, with square cells and queries running towards
// +x +z, the same answers as Detour's grid for the same items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/NavMesh/Detour/ProximityGrid.h"
#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE
#include <DetourProximityGrid.h>
#endif

namespace NavMeshOracleProximityGridTestsCpp
{
// A row of unit items along x at z = 0.5, item i in cell (i, 0).
void AddRow(Nav::dtProximityGrid& grid, int count)
{
    for (int i = 0; i < count; ++i)
        grid.addItem(uint16_t(i), float(i) + 0.25f, 0.25f, float(i) + 0.75f, 0.75f);
}
} // namespace NavMeshOracleProximityGridTestsCpp

TEST(ProximityGrid, QueriesStartAtTheCornerTheyRunFrom)
{
    Nav::dtProximityGrid grid;
    ASSERT_TRUE(grid.init(64, 1, 1));
    NavMeshOracleProximityGridTestsCpp::AddRow(grid, 10);
    uint16_t ids[4];
    struct Case
    {
        float dirX;
        uint16_t first[3];
    } const cases[] = {{1, {0, 1, 2}}, {0, {0, 1, 2}}, {-1, {9, 8, 7}}, {-0.0f, {0, 1, 2}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dirX);
        ASSERT_EQ(grid.queryItems(0, 0, 9.9f, 0.9f, c.dirX, 1, ids, 3), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ids[k], c.first[k]);
    }
    // An item spanning several cells is reported once.
    grid.addItem(42, 0.1f, 0.1f, 5.5f, 0.9f);
    uint16_t all[32];
    const int n = grid.queryItems(0, 0, 9.9f, 0.9f, 1, 1, all, 32);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(std::count(all, all + n, uint16_t(42)), 1);
}

TEST(ProximityGrid, CellsMayBeWiderAlongXThanZAndThePoolCapsEntries)
{
    Nav::dtProximityGrid grid;
    ASSERT_TRUE(grid.init(8, 4, 1));
    grid.addItem(1, 0.5f, 0.5f, 3.5f, 2.5f); // one cell along x, three along z
    EXPECT_EQ(grid.getItemCountAt(0, 0), 1);
    EXPECT_EQ(grid.getItemCountAt(0, 2), 1);
    EXPECT_EQ(grid.getItemCountAt(1, 0), 0);
    EXPECT_EQ(grid.getItemCountAt(0, 3), 0);
    uint16_t ids[4];
    EXPECT_EQ(grid.queryItems(3.9f, 2.1f, 3.95f, 2.2f, 1, 1, ids, 4), 1);
    EXPECT_EQ(grid.queryItems(4.1f, 0, 7, 2, 1, 1, ids, 4), 0);

    // Five more cells fit in the pool of eight; the rest are dropped.
    grid.addItem(2, 10, 10, 30, 10);
    int stored = 0;
    for (int x = 2; x <= 7; ++x)
        stored += grid.getItemCountAt(x, 10);
    EXPECT_EQ(stored, 5);

    // Cell sizes that are no size, and coordinates far off, stay defined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    grid.clear(0, nan);
    EXPECT_EQ(grid.getCellSizeX(), 1.0f);
    EXPECT_EQ(grid.getCellSizeZ(), 1.0f);
    grid.addItem(3, -1e30f, 0, -1e30f, 0);
    grid.addItem(4, nan, nan, nan, nan);
    EXPECT_EQ(grid.queryItems(0, 0, 1, 1, 1, 1, ids, 4), 0);
    EXPECT_FALSE(grid.init(70000, 1, 1));
}

#if ORVEX_NAV_ORACLE
TEST(ProximityGrid, AgreesWithTheOracleOnSquareCells)
{
    Nav::dtProximityGrid ours;
    ::dtProximityGrid oracle;
    constexpr int kPool = 96; // small enough that the last items are dropped
    ASSERT_TRUE(ours.init(kPool, 1.5f, 1.5f));
    ASSERT_TRUE(oracle.init(kPool, 1.5f));
    oracle.clear();
    // Scattered swept circles, some crossing negative coordinates.
    for (int i = 0; i < 60; ++i)
    {
        const float x = std::fmod(float(i) * 2.37f, 17.0f) - 5.0f;
        const float z = std::fmod(float(i) * 3.11f, 13.0f) - 4.0f;
        const float r = 0.3f + float(i % 4) * 0.35f;
        ours.addItem(uint16_t(i), x - r, z - r, x + r, z + r);
        oracle.addItem(uint16_t(i), x - r, z - r, x + r, z + r);
    }
    int compared = 0;
    for (int q = 0; q < 40; ++q)
    {
        SCOPED_TRACE(q);
        const float x = std::fmod(float(q) * 1.93f, 16.0f) - 5.0f;
        const float z = std::fmod(float(q) * 2.71f, 12.0f) - 4.0f;
        const float h = 0.5f + float(q % 5);
        const int maxIds = q % 3 == 0 ? 4 : 64;
        uint16_t a[64], b[64];
        const int na = ours.queryItems(x - h, z - h, x + h, z + h, 1, 1, a, maxIds);
        const int nb = oracle.queryItems(x - h, z - h, x + h, z + h, b, maxIds);
        ASSERT_EQ(na, nb);
        for (int k = 0; k < na; ++k)
            EXPECT_EQ(a[k], b[k]);
        compared += na;
        for (int cx = -4; cx < 12; cx += 3)
            EXPECT_EQ(ours.getItemCountAt(cx, q % 9 - 3), oracle.getItemCountAt(cx, q % 9 - 3));
    }
    EXPECT_GT(compared, 100);
}
#endif
