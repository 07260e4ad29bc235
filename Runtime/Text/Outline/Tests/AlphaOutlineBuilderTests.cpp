/*
 * Checks the outline builder in three ways: small images drawn as text with boundaries known in
 * advance, the straightening and collinear-point functions on hand-written point lists, and 300
 * random masks where only general rules can be tested. The fixed images mostly run with reduction
 * and offset 0, so the expected areas and corners are exact whole numbers. The random rounds first
 * drive the tracer by itself through BeginTrace and NextPath, then run the full Build on the same
 * mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Text/Outline/AlphaOutlineBuilder.h"
#include "Runtime/Text/Outline/Tests/OutlineTestImages.h"

namespace
{
// What the table test compares of a path. In an expected entry, an area or point count of 0 means
// that the value is not checked.
struct TracedPath
{
    char sign;
    float area;
    size_t pointCount;
};

// Every path the builder keeps, traced without simplification or offset.
std::vector<TracedPath> Trace(const std::vector<std::string>& rows, int dilation = 0, bool holes = true)
{
    const OutlineTestImage image = OutlineTestImage::FromRows(rows);
    AlphaOutlineBuilder builder;
    // The alpha threshold is 0, so a pixel with any alpha counts as solid; the last two zeros turn
    // simplification and the offset off.
    builder.Build(image.pixels.data(), image.width, image.height, 0, holes, dilation, 0.0f, 0.0f);
    std::vector<TracedPath> result;
    for (int i = 0; i < builder.GetPathCount(); i++)
    {
        const OutlinePath path = builder.GetPath(i);
        result.push_back({path.sign, path.area, path.points.size()});
    }
    return result;
}

} // namespace

// The expected areas show which paths are kept: 1 for a single pixel and 3 for a 1x3 line are
// dropped, while 4 for a 2x2 block stays. A hole counts for less than its pixels: the 4x4 hole is
// expected with area 4, which is (4 - 2) * (4 - 2), and the same count gives 1 for the 3x3 hole,
// so that one is dropped.
TEST(AlphaOutlineBuilder, TracesTheBoundariesOfSmallShapes)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int dilation;
        std::vector<TracedPath> expected; // sign and area; point count unchecked when 0
    };
    const std::vector<Case> cases = {
        {"single pixel: area 1 is under the minimum", {"...", ".#.", "..."}, 0, {}},
        {"2x2 block", {"....", ".##.", ".##.", "...."}, 0, {{'+', 4, 4}}},
        {"1x3 line without dilation", {".....", ".###.", "....."}, 0, {}},
        {"1x3 line with dilation 1", {".......", ".......", "..###..", ".......", "......."}, 1, {{'+', 0, 0}}},
        {"ring around a 4x4 hole",
         {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"},
         0,
         {{'+', 64, 4}, {'-', 4, 4}}},
        {"ring around a 3x3 hole keeps only the outer path",
         {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"},
         0,
         {{'+', 49, 4}}},
        {"two blocks, first corner first",
         {"........", ".##.....", ".##.....", "........", "........", ".....###", ".....###", ".....###"},
         0,
         {{'+', 4, 4}, {'+', 9, 4}}},
        {"block touching the edges", {"###", "###", "###"}, 0, {{'+', 9, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<TracedPath> paths = Trace(c.rows, c.dilation);
        // Must stop the test on a mismatch, because the loop below indexes `expected` by the
        // number of traced paths.
        ASSERT_EQ(c.expected.size(), paths.size()) << "wrong number of boundaries";
        for (size_t i = 0; i < paths.size(); i++)
        {
            EXPECT_EQ(c.expected[i].sign, paths[i].sign) << "path " << i;
            if (c.expected[i].area > 0)
            {
                EXPECT_FLOAT_EQ(c.expected[i].area, paths[i].area) << "path " << i;
            }
            if (c.expected[i].pointCount > 0)
            {
                EXPECT_EQ(c.expected[i].pointCount, paths[i].pointCount) << "path " << i;
            }
        }
    }
}

// Pins the comparison as strictly greater: alpha 200 gives no path at threshold 200 and one path
// at threshold 199.
TEST(AlphaOutlineBuilder, AlphaEqualToTheThresholdIsTransparent)
{
    const OutlineTestImage image = OutlineTestImage::FromRows({"....", ".##.", ".##.", "...."}, 200);
    AlphaOutlineBuilder builder;
    builder.Build(image.pixels.data(), image.width, image.height, 200, true, 0, 0.0f, 0.0f);
    EXPECT_EQ(0, builder.GetPathCount()) << "alpha equal to the threshold counted as solid";
    builder.Build(image.pixels.data(), image.width, image.height, 199, true, 0, 0.0f, 0.0f);
    EXPECT_EQ(1, builder.GetPathCount());
}

// The order is part of the check too: the outer path must come at index 0 and its hole at index 1.
// PolygonArea gives the direction from the points themselves, independent of the path's recorded
// sign.
TEST(AlphaOutlineBuilder, OuterPathsRunPositiveAndHolesNegative)
{
    const OutlineTestImage image = OutlineTestImage::FromRows(
        {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"});
    AlphaOutlineBuilder builder;
    builder.Build(image.pixels.data(), image.width, image.height, 0, true, 0, 0.0f, 0.0f);
    ASSERT_EQ(2, builder.GetPathCount());
    EXPECT_GT(PolygonArea(builder.GetPath(0).points), 0) << "outer path wound the wrong way";
    EXPECT_LT(PolygonArea(builder.GetPath(1).points), 0) << "hole wound the wrong way";
    // The outer square lies on the block's edge; its corners are exactly there.
    const OutlineVertices& outer = builder.GetPath(0).points;
    // Exact comparison works here because the offset is 0, so the corners of the 8x8 image stay on
    // whole pixels.
    for (const OutlineVertex& v : outer)
    {
        EXPECT_TRUE(v.x == 0 || v.x == 8) << v.x;
        EXPECT_TRUE(v.y == 0 || v.y == 8) << v.y;
    }
}

TEST(AlphaOutlineBuilder, HolesAreDroppedOnRequestAndWhenSmallInAutomaticMode)
{
    const OutlineTestImage image = OutlineTestImage::FromRows(
        {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"});
    struct Case
    {
        bool holes;
        float reduction;
        int expectedPaths;
    };
    // The hole (area 4) is under a quarter of the 8x8 block (16).
    const Case cases[] = {{true, 0.0f, 2}, {false, 0.0f, 1}, {true, -1.0f, 1}};
    for (const Case& c : cases)
    {
        AlphaOutlineBuilder builder;
        builder.Build(image.pixels.data(), image.width, image.height, 0, c.holes, 0, c.reduction, 0.0f);
        EXPECT_EQ(c.expectedPaths, builder.GetPathCount()) << "holes " << c.holes << " reduction " << c.reduction;
        // The condition on `c.holes` limits this loop to the case that asked for no holes; there
        // the one path left must be the outer one.
        for (int i = 0; i < builder.GetPathCount() && !c.holes; i++)
        {
            EXPECT_EQ('+', builder.GetPath(i).sign);
        }
    }
}

// The offset of 1 is the length of the move along the diagonal, not the move along each axis. Each
// corner shifts by 1 / sqrt(2), about 0.7071, in x and in y, so (0, 0) goes to about (-0.7071,
// -0.7071) and (3, 3) to about (3.7071, 3.7071).
TEST(AlphaOutlineBuilder, OffsetMovesRectangleCornersAlongTheDiagonal)
{
    OutlineVertices square = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                              {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}};
    StraightenOutline(square, 1.0f);
    ASSERT_EQ(4u, square.size()) << "straightening kept staircase points";
    const float d = 1.0f / std::sqrt(2.0f);
    for (const OutlineVertex& v : square)
    {
        // Counter-clockwise in y-up coordinates, so normals point outwards.
        const float cx = v.x < 1.5f ? 0.0f : 3.0f;
        // 1.5 is the middle of the 3x3 square, so a moved corner is matched with the corner it
        // came from, whatever order the points are in.
        const float cy = v.y < 1.5f ? 0.0f : 3.0f;
        EXPECT_NEAR(std::fabs(v.x - cx), d, 1e-6f);
        EXPECT_NEAR(std::fabs(v.y - cy), d, 1e-6f);
        // Outwards means below 0 on the left side and not below 3 on the right side, so both sides
        // of the comparison must agree.
        EXPECT_TRUE((v.x < cx) == (cx == 0.0f)) << "corner moved inwards";
    }
}

// The four side midpoints go and the corners stay in order. The last point, (0, 1), lies between
// (0, 2) and the first point, so it is dropped only if the list is treated as a closed ring.
TEST(AlphaOutlineBuilder, CollinearPointsAreDroppedFromExtractedPaths)
{
    OutlineVertices points = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    DropCollinearPoints(points);
    ASSERT_EQ(4u, points.size());
    EXPECT_EQ(0.0f, points[0].x);
    EXPECT_EQ(2.0f, points[1].x);
}

// Random masks up to 64x64: every path is closed, non-degenerate and on whole
// pixels, whatever the options; a seeded source keeps failures reproducible.
TEST(AlphaOutlineBuilder, RandomMasksGiveIntegralClosedPaths)
{
    // The standard fixes the numbers mt19937 yields, and the plain remainders below keep them the
    // same on every platform, unlike the standard distributions. Adding, removing or moving a draw
    // changes all the later masks and options.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 300; round++)
    {
        const int w = 1 + int(random() % 64);
        const int h = 1 + int(random() % 64);
        const int density = int(random() % 100);
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
        // Blobs rather than noise half of the time, so large regions with holes occur.
        const bool blobs = (round % 2) == 0;
        for (int y = 0; y < h; y++)
        {
            for (int x = 0; x < w; x++)
            {
                bool solid = int(random() % 100) < density;
                if (blobs)
                    solid = ((x / 5 + y / 7) % 3 != 0) != solid && (random() % 8 != 0);
                // Solid pixels get alpha 200 to 255 and the others 0 to 199, so the threshold of
                // 199 used below separates them exactly.
                pixels[(size_t(y) * w + x) * 4 + 3] = solid ? uint8_t(200 + random() % 56) : uint8_t(random() % 200);
            }
        }
        const int dilation = int(random() % 3);
        // About a quarter of the rounds use the automatic mode; the others take a reduction from
        // 0.00 to 1.00 in steps of 0.01.
        const float reduction = (random() % 4 == 0) ? -1.0f : float(random() % 101) / 100.0f;
        const bool holes = random() % 2 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << w << "x" << h << " dilation " << dilation
                                        << " reduction " << reduction);
        // Traces without Build, so that small paths and holes that Build would drop are checked
        // too.
        AlphaOutlineBuilder tracer;
        tracer.BeginTrace(pixels.data(), w, h, 199, dilation);
        OutlineVertices traced;
        char sign;
        float area;
        int traces = 0;
        while (tracer.NextPath(traced, sign, area))
        {
            // A tracer that found the same boundary again and again would never end this loop. The
            // limit of w * h + 1 paths turns that into a failure.
            ASSERT_LT(++traces, w * h + 2) << "tracing does not consume the mask";
            ASSERT_GE(traced.size(), 4u);
            const OutlineVertex& first = traced.front();
            const OutlineVertex& last = traced.back();
            // The first point need not be repeated at the end; it is enough that the last one lies
            // within a pixel of it in x and in y.
            EXPECT_LE(std::fabs(first.x - last.x), 1.0f) << "traced boundary is not closed";
            EXPECT_LE(std::fabs(first.y - last.y), 1.0f) << "traced boundary is not closed";
        }

        AlphaOutlineBuilder builder;
        builder.Build(pixels.data(), w, h, 199, holes, dilation, reduction, 1.0f);
        for (int i = 0; i < builder.GetPathCount(); i++)
        {
            const OutlinePath path = builder.GetPath(i);
            EXPECT_TRUE(path.sign == '+' || path.sign == '-');
            EXPECT_TRUE(holes || path.sign == '+');
            EXPECT_GE(path.area, 4.0f);
            for (const OutlineVertex& v : path.points)
            {
                // Needed before the floor checks, since an infinite value equals its own floor and
                // would pass them.
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
                EXPECT_EQ(std::floor(v.x), v.x);
                EXPECT_EQ(std::floor(v.y), v.y);
                // Outlines lie at most the offset plus rounding outside the block.
                EXPECT_GE(v.x, -2.0f);
                EXPECT_LE(v.x, float(w) + 2.0f);
                EXPECT_GE(v.y, -2.0f);
                EXPECT_LE(v.y, float(h) + 2.0f);
            }
        }
    }
}
