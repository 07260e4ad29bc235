#include <gtest/gtest.h>

#include <vector>

#include "Game/Terrain/TerrainCodeTable.h"

namespace TerrainCodeTableTestsDetail
{
struct Step
{
    char op; // 'a'/'b' write, '>' a over b, '<' b over a, 'r' reset both
    size_t index;
    uint16_t value;
};
} // namespace TerrainCodeTableTestsDetail

using TerrainCodeTableTestsDetail::Step;

// Every code reads as in a table that stores the whole square, whatever was
// stored of either side when it was written or copied.
TEST(TerrainCodeTable, ReadsAsAFullTableThroughWritesCopiesAndResets)
{
    constexpr size_t kSize = 40;
    const std::vector<Step> steps = {
        {'a', 3, 7},  {'>', 0, 0}, {'a', 30, 9}, {'b', 12, 5}, {'<', 0, 0},  {'a', 39, 1}, {'b', 2, 4},
        {'>', 0, 0},  {'a', 0, 8}, {'r', 0, 0},  {'b', 5, 6},  {'<', 0, 0},  {'a', 20, 2}, {'<', 0, 0},
        {'b', 39, 3}, {'>', 0, 0}, {'r', 0, 0},  {'a', 37, 0}, {'b', 36, 2}, {'>', 0, 0},  {'a', 39, 5},
    };
    TerrainCodeTable a;
    TerrainCodeTable b;
    a.Reset(kSize);
    b.Reset(kSize);
    std::vector<uint16_t> fullA(kSize, 0);
    std::vector<uint16_t> fullB(kSize, 0);
    for (size_t s = 0; s < steps.size(); s++)
    {
        const Step& step = steps[s];
        switch (step.op)
        {
        case 'a':
            a.At(step.index) = step.value;
            fullA[step.index] = step.value;
            break;
        case 'b':
            b.At(step.index) = step.value;
            fullB[step.index] = step.value;
            break;
        case '>':
            b.CopyFrom(a);
            fullB = fullA;
            break;
        case '<':
            a.CopyFrom(b);
            fullA = fullB;
            break;
        default:
            a.Reset(kSize);
            b.Reset(kSize);
            fullA.assign(kSize, 0);
            fullB.assign(kSize, 0);
            break;
        }
        for (size_t i = 0; i < kSize; i++)
        {
            ASSERT_EQ(fullA[i], a[i]) << "step " << s << ", code " << i;
            ASSERT_EQ(fullB[i], b[i]) << "step " << s << ", code " << i;
        }
        ASSERT_EQ(fullA == fullB, a.SameCodes(b)) << "step " << s;
        ASSERT_EQ(fullA == fullB, b.SameCodes(a)) << "step " << s;
    }
    EXPECT_EQ(kSize, a.size());
    EXPECT_LE(b.StoredCount(), kSize);
}

// A fresh table of the largest terrain's size stores nothing until written.
TEST(TerrainCodeTable, StoresOnlyThePrefixWritten)
{
    TerrainCodeTable table;
    table.Reset(size_t(2048) * 2048);
    EXPECT_EQ(0u, table.StoredCount());
    EXPECT_EQ(0, table[size_t(2048) * 2048 - 1]);
    table.Store(64 * 64);
    table.At(10) = 3;
    EXPECT_EQ(size_t(64 * 64), table.StoredCount());
    EXPECT_EQ(3, table[10]);
}
