/*
 * Checks an outline path's simplification, its clipping to recorded bounds and its segment
 * crossing test on shapes with known results. PathOf puts the points straight into the record, so
 * the tests start from exact vertices, and several then change `bounds` by hand to force or rule
 * out clipping. The sign matters throughout: '+' paths are clipped by Simplify and '-' paths are
 * not, so tests that look only at vertex removal use '-'.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Text/Outline/OutlinePath.h"
#include "Runtime/Text/Outline/Tests/OutlineTestImages.h"

namespace
{
const float kPi = 3.14159265f;

// A regular polygon, counter-clockwise (an outer path in y-up corner coordinates).
OutlineVertices RegularPolygon(int n, float cx, float cy, float radius)
{
    OutlineVertices points;
    for (int i = 0; i < n; i++)
    {
        const float a = 2 * kPi * float(i) / float(n);
        points.push_back(OutlineVertex(cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
    return points;
}

// A path record whose base points are given as they are (no straightening).
OutlinePath PathOf(const OutlineVertices& base, char sign, int size = 100)
{
    // Built from an empty list so that the constructor has nothing to straighten. The points are
    // set before UpdateBounds, so that the bounds match them.
    OutlinePath path(OutlineVertices{}, size, size, sign, 1.0f, 0.0f);
    path.points = base;
    path.UpdateBounds();
    path.basePoints = base;
    return path;
}
} // namespace

// With reduction 0.75 the target is 40 * 0.25 = 10, and the removal made at 10 points leaves 9.
// Reduction 0 still removes one point, as the count is compared only after a removal.
TEST(OutlinePath, SimplifyStopsOneVertexBelowTheTarget)
{
    struct Case
    {
        float reduction;
        size_t expected;
    };
    // 40 points: target = 40 * (1 - reduction), limit = max(target, 5); the
    // loop ends after the removal made from a count at or below the limit.
    const Case cases[] = {{0.75f, 9}, {0.5f, 19}, {0.0f, 39}, {-3.0f, 39}};
    for (const Case& c : cases)
    {
        OutlinePath path = PathOf(RegularPolygon(40, 50, 50, 20), '-');
        path.Simplify(c.reduction);
        EXPECT_EQ(c.expected, path.points.size()) << "reduction " << c.reduction;
    }
}

TEST(OutlinePath, FullReductionIsClampedAndNeverLeavesFewerThanFourPoints)
{
    OutlinePath full = PathOf(RegularPolygon(40, 50, 50, 20), '-');
    full.Simplify(1.0f);
    OutlinePath beyond = PathOf(RegularPolygon(40, 50, 50, 20), '-');
    beyond.Simplify(2.0f);
    // Reduction 1 gives target 0, so the minimum limit of 5 applies; 2 must end with the same
    // count.
    EXPECT_EQ(full.points.size(), beyond.points.size()) << "reduction above 1 not clamped";
    EXPECT_GE(full.points.size(), 4u);
    EXPECT_LE(full.points.size(), 9u);
}

TEST(OutlinePath, SimplificationOnlyAddsAreaToTheSolidRegion)
{
    for (float reduction : {0.25f, 0.5f, 0.9f})
    {
        const OutlineVertices base = RegularPolygon(40, 50, 50, 20);
        OutlinePath outer = PathOf(base, '-');
        outer.Simplify(reduction);
        // The small tolerance allows for float rounding in the moved vertices.
        EXPECT_GE(PolygonArea(outer.points), PolygonArea(base) - 1e-3)
            << "removal cut into the region, reduction " << reduction;
    }
}

TEST(OutlinePath, ShortPathsAreNotSimplifiedButOuterOnesAreClipped)
{
    // A square whose corner sticks out past the recorded bounds.
    const OutlineVertices base = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    OutlinePath outer = PathOf(base, '+');
    outer.bounds[2] = 8; // max x
    outer.Simplify(0.9f);
    ASSERT_EQ(4u, outer.points.size());
    for (const OutlineVertex& v : outer.points)
        EXPECT_LE(v.x, 8.0f) << "outer path not clipped to its bounds";

    OutlinePath hole = PathOf(base, '-');
    hole.bounds[2] = 8;
    hole.Simplify(0.9f);
    // Point 1 is (10, 0), which lies past the bound of 8 and must stay there.
    EXPECT_EQ(10.0f, hole.points[1].x) << "holes are never clipped";
}

TEST(OutlinePath, ClipToBoundsCutsEdgesAtTheBound)
{
    OutlinePath path = PathOf({{-2, 0}, {4, 0}, {4, 4}, {-2, 4}}, '+');
    // Moves the lower x bound from -2 to 0, so the 6x4 rectangle of area 24 must become a 4x4
    // square of area 16.
    path.bounds[0] = 0;
    path.ClipToBounds();
    ASSERT_EQ(4u, path.points.size());
    float minX = 100;
    for (const OutlineVertex& v : path.points)
        minX = std::min(minX, v.x);
    EXPECT_EQ(0.0f, minX);
    EXPECT_DOUBLE_EQ(16.0, PolygonArea(path.points));
}

TEST(OutlinePath, SegmentCrossingTable)
{
    const OutlinePath square = PathOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, '+');
    struct Case
    {
        OutlineVertex a, b;
        bool crosses;
        const char* what;
    };
    // Only a real crossing counts, not lying inside. The diagonal from (0, 0) to (4, 4) gives
    // false because each of the four edges has one of those two corners as an end point.
    const Case cases[] = {
        {{2, -1}, {2, 1}, true, "through the bottom edge"},
        {{1, 1}, {3, 3}, false, "inside"},
        {{-1, 2}, {5, 2}, true, "across both sides"},
        {{0, 0}, {4, 4}, false, "edges sharing an end point are skipped"},
        {{-1, -1}, {-1, 5}, false, "outside, parallel"},
        {{1, 0}, {3, 0}, false, "collinear with an edge: no intersection point"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crosses, square.SegmentCrossesOutline(c.a, c.b)) << c.what;
}
