/*
 * Checks PerlinNoise2D against known values and against properties that hold for many inputs:
 * zeros on the integer lattice, sign symmetry, a period of 256, bounded output and defined results
 * for non-finite input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Geometry/PerlinNoise.h"

namespace
{
// Reference values from a separate double-precision evaluation of the improved
// noise at (|x|, |y|, 0) with the published permutation table.
TEST(PerlinNoise2D, ReferenceValues)
{
    struct Case
    {
        float x, y;
        double expected;
    } cases[] = {
        {0.5f, 0.5f, -0.25},
        {0.5f, 0.0f, 0.0},
        {1.25f, 2.75f, 0.15452098846435547},
        {3.7f, 0.3f, 0.08232603456000002},
        {100.3f, 45.9f, -0.2650108598399987},
        {0.1f, 0.9f, -0.007703999999999947},
        {12.34f, 56.78f, -0.41035227340799985},
    };
    // The tolerance leaves room for single precision: 100.3f alone can differ from the decimal
    // value by about 4e-6.
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, PerlinNoise2D(c.x, c.y), 2e-5) << "at " << c.x << ", " << c.y;
}

TEST(PerlinNoise2D, ZeroAtIntegerPoints)
{
    // The x values run from negative numbers to beyond 256, so the zeros are also checked across
    // the wrap of the period.
    for (int x = -3; x <= 300; x += 7)
        for (int y = 0; y <= 20; y += 3)
            EXPECT_EQ(0.0f, PerlinNoise2D(float(x), float(y))) << "at " << x << ", " << y;
}

TEST(PerlinNoise2D, SymmetricInSignAndPeriodicIn256)
{
    const float points[][2] = {{0.3f, 0.7f}, {12.34f, 56.78f}, {3.7f, 0.3f}, {200.5f, 1.25f}};
    for (const auto& p : points)
    {
        float v = PerlinNoise2D(p[0], p[1]);
        // Exact equality is fair here because changing the sign of a float loses no precision.
        EXPECT_EQ(v, PerlinNoise2D(-p[0], -p[1]));
        EXPECT_EQ(v, PerlinNoise2D(-p[0], p[1]));
    }
    EXPECT_NEAR(PerlinNoise2D(0.5f, 0.25f), PerlinNoise2D(256.5f, 0.25f), 1e-6f);
}

TEST(PerlinNoise2D, StaysInRangeAndFinite)
{
    for (int i = 0; i < 2000; ++i)
    {
        // x climbs to about 346 and y to about 142, in steps that do not line up with the lattice.
        float x = i * 0.173f, y = i * 0.071f + 0.3f;
        float v = PerlinNoise2D(x, y);
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LE(std::fabs(v), 1.01f) << "at " << x << ", " << y;
    }
    EXPECT_EQ(0.0f, PerlinNoise2D(INFINITY, 1.5f));
    EXPECT_EQ(0.0f, PerlinNoise2D(NAN, 1.5f));
}
} // namespace
