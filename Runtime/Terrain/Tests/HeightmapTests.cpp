// The heightmap's sampling, normals and per-patch level-of-detail data on
// small generated grids.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Terrain/Heightmap.h"

namespace HeightmapTestsCpp
{
// A square grid of 16 x 2^levels + 1 samples, every sample `value`.
Heightmap Flat(int levels, int16_t value, Vector3f scale = Vector3f(1, 600, 1))
{
    // RecomputeAllPatches derives the per-patch errors and height ranges from the levels, sizes
    // and samples, so those are filled in first. With levels 1 the grid is 16 * 2 + 1 = 33 samples
    // on a side and has five patches.
    Heightmap map;
    map.m_Levels = levels;
    map.m_Width = map.m_Height = Heightmap::kPatchCells * (1 << levels) + 1;
    map.m_Scale = scale;
    map.m_Heights.assign(size_t(map.m_Width) * size_t(map.m_Height), value);
    map.RecomputeAllPatches();
    return map;
}

// Samples lie column by column, at x * m_Height + y, and x and y are not range-checked. The patch
// errors and ranges stay as they were, so a test that reads them has to recompute them after the
// edit.
void Set(Heightmap& map, int x, int y, int16_t value)
{
    map.m_Heights[size_t(x) * size_t(map.m_Height) + size_t(y)] = value;
}
} // namespace HeightmapTestsCpp

using namespace HeightmapTestsCpp;

TEST(Heightmap, SamplesScaleToTheFullHeightAndClampToTheGrid)
{
    Heightmap map = Flat(1, 0);
    // A sample of 32766 stands for the full scale.y, so 16383 gives 16383 / 32766 * 600 = 300.
    struct Case
    {
        int16_t sample;
        float height;
    } scales[] = {{32766, 600.0f}, {16383, 300.0f}, {0, 0.0f}, {-32766, -600.0f}};
    for (const Case& c : scales)
    {
        Set(map, 0, 3, c.sample);
        EXPECT_FLOAT_EQ(c.height, map.GetHeight(0, 3)) << c.sample;
    }
    // The border samples get distinct non-zero values, because on an all-zero grid a clamped
    // lookup would match whichever cell it read.
    Set(map, 0, 3, 1000);
    Set(map, 32, 32, 2000);
    Set(map, 5, 0, 3000);
    EXPECT_EQ(map.GetHeight(0, 3), map.GetHeight(-5, 3));
    EXPECT_EQ(map.GetHeight(32, 32), map.GetHeight(35, 33));
    EXPECT_EQ(map.GetHeight(5, 0), map.GetHeight(5, -1));
    EXPECT_FLOAT_EQ(3000 * 600.0f / 32766, map.GetHeight(5, -1));
    // x and z span the 32 cells between 33 samples; y is the height of a full-scale sample, not of
    // the tallest one present.
    const Vector3f size = map.GetSize();
    EXPECT_EQ(32.0f, size.x);
    EXPECT_EQ(600.0f, size.y);
    EXPECT_EQ(32.0f, size.z);
}

TEST(Heightmap, InterpolationTakesTheTriangleHoldingThePoint)
{
    Heightmap map = Flat(0, 0, Vector3f(1, 32766, 1)); // sample value = height
    Set(map, 0, 0, 10);
    Set(map, 1, 0, 20);
    Set(map, 0, 1, 40);
    Set(map, 1, 1, 80);
    Set(map, 16, 16, 7);
    const float cell = 1.0f / 16;
    // u and v run from 0 to 1 over 16 cells, so 0.75f * cell is tx = 0.75 in cell (0, 0). Below
    // the diagonal the path goes along x first: 10 + 0.75 * (20 - 10) + 0.25 * (80 - 20) = 32.5.
    // Above it y goes first: 10 + 22.5 + 10 = 42.5. On the diagonal both forms give 45, so the
    // triangles meet without a step.
    struct Case
    {
        const char* what;
        float u, v, height;
    } cases[] = {
        {"origin", 0, 0, 10},
        {"far corner", 1, 1, 7},
        {"below the diagonal (tx > ty)", 0.75f * cell, 0.25f * cell, 10 + 0.75f * 10 + 0.25f * 60},
        {"above the diagonal", 0.25f * cell, 0.75f * cell, 10 + 0.75f * 30 + 0.25f * 40},
        {"on the diagonal: the second form", 0.5f * cell, 0.5f * cell, 10 + 0.5f * 30 + 0.5f * 40},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.height, map.GetInterpolatedHeight(c.u, c.v), 1e-3f) << c.what;
}

TEST(Heightmap, NormalsFollowTheSlope)
{
    Heightmap flat = Flat(1, 1234);
    // 0 and 32 are border samples, where part of the filter's 3 x 3 window falls off the grid and
    // is clamped.
    for (int x : {0, 7, 32})
        for (int y : {0, 19, 32})
        {
            const Vector3f n = flat.CalculateNormalSobel(x, y);
            EXPECT_EQ(0.0f, n.x);
            EXPECT_EQ(1.0f, n.y);
            EXPECT_EQ(0.0f, n.z);
        }
    EXPECT_EQ(1.0f, flat.GetInterpolatedNormal(0.3f, 0.6f).y);

    // A ramp rising along x by one unit per cell of width 2: dx = 8 x 0.5.
    Heightmap ramp = Flat(0, 0, Vector3f(2, 32766, 1));
    for (int x = 0; x < 17; ++x)
        for (int y = 0; y < 17; ++y)
            Set(ramp, x, y, int16_t(x));
    // Each row of the window differs by 2 across x, and the weights 1, 2, 1 make that 8; halved
    // for the cell width it is 4. The normal before scaling is (-4, 8, 0).
    const Vector3f n = ramp.CalculateNormalSobel(8, 8);
    const float length = std::sqrt(16.0f + 64.0f);
    EXPECT_FLOAT_EQ(-4.0f / length, n.x);
    EXPECT_FLOAT_EQ(8.0f / length, n.y);
    EXPECT_FLOAT_EQ(0.0f, n.z);
    // The point lies midway between samples 8 and 9 on both axes. All four surrounding normals are
    // equal, so the blend must return that same unit vector.
    const Vector3f between = ramp.GetInterpolatedNormal(8.5f / 16, 8.5f / 16);
    EXPECT_FLOAT_EQ(n.x, between.x);
    EXPECT_FLOAT_EQ(1.0f, between.x * between.x + between.y * between.y + between.z * between.z);
}

TEST(Heightmap, PatchesAreNumberedFinestLevelFirst)
{
    Heightmap map = Flat(3, 0);
    EXPECT_EQ(85, Heightmap::PatchCount(3));
    EXPECT_EQ(129, map.m_Width);
    // Within a level the index is y * width + x, with x running fastest, unlike the samples. Level
    // 0 holds 8 x 8 patches, so level 1 starts at 64 and its patch (3, 1) is 64 + 1 * 4 + 3 = 71.
    struct Case
    {
        int x, y, level, index;
    } cases[] = {{0, 0, 0, 0}, {7, 7, 0, 63}, {0, 0, 1, 64}, {3, 1, 1, 71}, {1, 1, 2, 83}, {0, 0, 3, 84}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, map.GetPatchIndex(c.x, c.y, c.level)) << c.x << "," << c.y << " level " << c.level;
}

TEST(Heightmap, PatchErrorsAndRangesComeFromTheSamplesTheyLeaveOut)
{
    // Flat: no error anywhere, every range closed.
    Heightmap flat = Flat(2, 16383);
    for (size_t i = 0; i < flat.m_PrecomputedError.size(); ++i)
    {
        EXPECT_EQ(0.0f, flat.m_PrecomputedError[i]);
        // Ranges are stored as minimum and maximum pairs, as fractions of full height before
        // scale.y is applied.
        EXPECT_EQ(flat.m_MinMaxPatchHeights[2 * i], flat.m_MinMaxPatchHeights[2 * i + 1]);
        EXPECT_FLOAT_EQ(16383.0f / 32766, flat.m_MinMaxPatchHeights[2 * i]);
    }

    // One raised sample off the level-1 vertices of a 33 x 33 grid.
    Heightmap spike = Flat(1, 0, Vector3f(1, 32766, 1));
    // Level 1 uses every second sample, so the odd position (1, 1) is seen by level 0 alone.
    Set(spike, 1, 1, 500);
    spike.RecomputeAllPatches();
    EXPECT_EQ(0.0f, spike.GetMaximumHeightError(0, 0, 0)) << "level 0 draws every sample";
    EXPECT_FLOAT_EQ(500.0f, spike.GetMaximumHeightError(0, 0, 1)) << "the level-1 patch misses the spike";
    const AABB bounds = spike.GetPatchBounds(0, 0, 0);
    EXPECT_FLOAT_EQ(250.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(250.0f, bounds.m_Extent.y);
    EXPECT_FLOAT_EQ(8.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(8.0f, bounds.m_Extent.z);
    const AABB whole = spike.GetPatchBounds(0, 0, 1);
    EXPECT_FLOAT_EQ(0.0f, whole.m_Extent.y) << "the level-1 vertices are all flat";
    EXPECT_FLOAT_EQ(16.0f, whole.m_Extent.x);
    EXPECT_EQ(0.0f, spike.GetPatchBounds(1, 1, 0).m_Extent.y);

    // Only stale patches are recomputed, finest first; none stale: nothing changes.
    std::vector<int> recomputed{99};
    // The 99 put into the list beforehand shows that the call empties it even when it has nothing
    // to do.
    const std::vector<float> errors = spike.m_PrecomputedError;
    spike.RecomputeInvalidPatches(recomputed);
    EXPECT_TRUE(recomputed.empty());
    EXPECT_EQ(errors, spike.m_PrecomputedError);
    // Infinity marks an error as stale. Entry 4 is the single level-1 patch, after the four of
    // level 0; the two are marked in reverse so that the result shows the order of the work.
    spike.m_PrecomputedError[4] = std::numeric_limits<float>::infinity();
    spike.m_PrecomputedError[1] = std::numeric_limits<float>::infinity();
    spike.RecomputeInvalidPatches(recomputed);
    EXPECT_EQ((std::vector<int>{1, 4}), recomputed);
    EXPECT_EQ(errors, spike.m_PrecomputedError);
}

TEST(Heightmap, DataThatDoesNotFitItsLevelsIsNotConsistent)
{
    struct Case
    {
        const char* what;
        int width, height, levels;
        size_t heights, errors, ranges;
        bool consistent;
    } cases[] = {
        {"33 x 33 with one level", 33, 33, 1, 33 * 33, 5, 10, true},
        {"width off the patch grid", 34, 33, 1, 34 * 33, 5, 10, false},
        {"too few samples", 33, 33, 1, 33 * 33 - 1, 5, 10, false},
        {"one error short", 33, 33, 1, 33 * 33, 4, 10, false},
        {"one range short", 33, 33, 1, 33 * 33, 5, 9, false},
        {"negative levels", 33, 33, -1, 33 * 33, 5, 10, false},
    };
    for (const Case& c : cases)
    {
        Heightmap map;
        map.m_Width = c.width;
        map.m_Height = c.height;
        map.m_Levels = c.levels;
        map.m_Heights.assign(c.heights, 0);
        // All errors start stale, so a consistent map recomputes its five patches and a rejected
        // one reports none.
        map.m_PrecomputedError.assign(c.errors, std::numeric_limits<float>::infinity());
        map.m_MinMaxPatchHeights.assign(c.ranges, 0.0f);
        EXPECT_EQ(c.consistent, map.IsConsistent()) << c.what;
        std::vector<int> recomputed;
        map.RecomputeInvalidPatches(recomputed);
        EXPECT_EQ(c.consistent ? 5u : 0u, recomputed.size()) << c.what << ": inconsistent data is left alone";
    }
}

TEST(Heightmap, HeightFieldWordsCarryTheSampleAndTheMaterialTwice)
{
    // The sample fills the low 16 bits and the material takes seven bits at 16 and again at 24, so
    // 200 wraps to 200 - 128 = 72. The -1 case shows that a negative sample does not spread its
    // sign into the upper bits.
    struct Case
    {
        int16_t sample;
        int material;
        uint32_t word;
    } cases[] = {
        {1000, 3, 1000u | (3u << 16) | (1u << 23) | (3u << 24)},
        {1000, 200, 1000u | (72u << 16) | (1u << 23) | (72u << 24)},
        {-1, 0, 0xffffu | (1u << 23)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.word, Heightmap::HeightFieldSampleWord(c.sample, c.material)) << c.sample << "/" << c.material;
    Heightmap map = Flat(0, 5);
    Set(map, 2, 3, 9);
    // The words keep the column order of the samples, so (2, 3) is word 2 * 17 + 3 = 37.
    const std::vector<uint32_t> words = map.BuildHeightFieldSamples(1);
    ASSERT_EQ(size_t(17 * 17), words.size());
    EXPECT_EQ(Heightmap::HeightFieldSampleWord(9, 1), words[2 * 17 + 3]);
}
