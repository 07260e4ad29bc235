/*
 * Checks the box set queries: whether a query box meets at least one box of a set, and which
 * bounds enclose a whole set. The overlap cases fix the closed-interval rule, under which shared
 * faces and corners count as hits. The last test joins the two queries by feeding the bounds of an
 * empty set back into the overlap test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Geometry/BoxQueries.h"

namespace
{
BoxBoundsRecord Box(Vector3f minPos, Vector3f maxPos, uint32_t id = 0)
{
    return BoxBoundsRecord{minPos, maxPos, id};
}

TEST(BoxQueries, IntersectAABBAnyOfAgainstOneBox)
{
    const std::vector<BoxBoundsRecord> unit = {Box({0, 0, 0}, {1, 1, 1})};
    struct Case
    {
        const char* what;
        Vector3f minPos, maxPos;
        bool hit;
    } cases[] = {
        {"inside", {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, true},
        {"enclosing", {-5, -5, -5}, {5, 5, 5}, true},
        {"partial overlap", {0.5f, 0.5f, 0.5f}, {2, 2, 2}, true},
        {"touching face on x", {1, 0, 0}, {2, 1, 1}, true},
        {"touching corner", {-1, -1, -1}, {0, 0, 0}, true},
        {"separated on x", {1.01f, 0, 0}, {2, 1, 1}, false},
        {"separated on y below", {0, -2, 0}, {1, -0.01f, 1}, false},
        {"separated on z only", {0, 0, 3}, {1, 1, 4}, false},
        {"overlap on x and y but not z", {0.5f, 0.5f, -3}, {0.6f, 0.6f, -2}, false},
    };
    // The separated cases each leave a gap on a single axis, so a query that skipped the
    // comparison on that axis would report a hit.
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBAnyOf(c.minPos, c.maxPos, unit), c.hit) << c.what;
}

TEST(BoxQueries, IntersectAABBAnyOfFindsAnyBoxOfTheSet)
{
    const std::vector<BoxBoundsRecord> boxes = {
        Box({0, 0, 0}, {1, 1, 1}, 1),
        Box({10, 0, 0}, {11, 1, 1}, 2),
        Box({0, 10, 0}, {1, 11, 1}, 3),
    };
    EXPECT_TRUE(IntersectAABBAnyOf({10.5f, 0.5f, 0.5f}, {10.6f, 0.6f, 0.6f}, boxes)) << "second box missed";
    EXPECT_TRUE(IntersectAABBAnyOf({0.5f, 10.5f, 0.5f}, {0.6f, 12, 0.6f}, boxes)) << "last box missed";
    // This box misses on every axis of at least one comparison: its x range of 5 to 6 lies between
    // the first box, ending at 1, and the second, starting at 10.
    EXPECT_FALSE(IntersectAABBAnyOf({5, 5, 5}, {6, 6, 6}, boxes)) << "gap between boxes reported as a hit";
    EXPECT_FALSE(IntersectAABBAnyOf({0, 0, 0}, {1, 1, 1}, std::span<const BoxBoundsRecord>()))
        << "empty set reported a hit";
}

TEST(BoxQueries, BoundsOfBoxesEnclosesEveryBox)
{
    const std::vector<BoxBoundsRecord> boxes = {
        Box({0, 0, 0}, {1, 1, 1}),
        Box({-3, 2, 0.5f}, {-2, 4, 0.75f}),
        Box({5, -1, -7}, {6, 0, -6}),
    };
    // The extremes come from different boxes: minimum x from the second, minimum y and z from the
    // third, maximum x from the third, y from the second and z from the first.
    const MinMaxAABB bounds = BoundsOfBoxes(boxes);
    EXPECT_EQ(bounds.m_Min, Vector3f(-3, -1, -7));
    EXPECT_EQ(bounds.m_Max, Vector3f(6, 4, 1));

    const MinMaxAABB single = BoundsOfBoxes(std::span<const BoxBoundsRecord>(boxes.data() + 1, 1));
    EXPECT_EQ(single.m_Min, Vector3f(-3, 2, 0.5f));
    EXPECT_EQ(single.m_Max, Vector3f(-2, 4, 0.75f));
}

TEST(BoxQueries, BoundsOfNoBoxesOverlapsNothing)
{
    // With nothing to enclose, the bounds stay inverted, minimum at plus infinity and maximum at
    // minus infinity, so no finite box can overlap them.
    const MinMaxAABB empty = BoundsOfBoxes(std::span<const BoxBoundsRecord>());
    EXPECT_TRUE(std::isinf(empty.m_Min.x) && empty.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(empty.m_Max.x) && empty.m_Max.x < 0);
    const std::vector<BoxBoundsRecord> everything = {Box({-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f})};
    EXPECT_FALSE(IntersectAABBAnyOf(empty.m_Min, empty.m_Max, everything)) << "bounds of an empty set overlapped a box";
}
} // namespace
