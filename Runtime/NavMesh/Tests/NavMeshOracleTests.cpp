// Our navigation core against Debian's Detour on the same polygons: the
// tiles our carved-tile writer makes are rewritten in Detour's own (older)
// tile layout and both meshes answer the same queries. Detour keeps 16-bit
// polygon flags, so only layers below 16 take part.

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

// Each question goes to both meshes with matching filters, and the answers must agree. The first
// loop finds the nearest polygon for a grid of samples, and the second uses those references for
// paths and rays between pairs of samples.
TEST_F(NavigationTest, CarvedTwoByTwoMeshAgreesWithTheOracle)
{
    NavMeshOracleMesh meshes(/*carve*/ true);
    ASSERT_TRUE(meshes.ok);
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    // Layer 3 costs more, layer 7 less; layer 15 is not walkable.
    const std::pair<int, float> costs[] = {{3, 4.0f}, {7, 0.5f}};
    // Both filters take their costs from one table, because a cost set on one side alone would
    // show up later as a false disagreement between the meshes.
    for (const auto& [layer, cost] : costs)
    {
        ours.setAreaCost(layer, cost);
        oracle.setAreaCost(layer, cost);
    }
    // Clearing bit 15 turns 0xffff into 0x7fff. The oracle's filter gets the same mask cast to its
    // 16-bit flag type.
    ours.setIncludeFlags(0xffff & ~(1u << 15));
    oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));

    std::vector<std::array<float, 3>> points;
    // Gives 81 samples, with x running from 0.3 to 15.5 and z from 0.4 to 15.2, a little above the
    // ground.
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i)
            points.push_back({0.3f + i * 1.9f, 0.25f, 0.4f + j * 1.85f});
    const float extents[3] = {2, 2, 2};
    std::vector<Nav::dtPolyRef> refs;
    int found = 0;
    for (const auto& p : points)
    {
        // Both references start at 0, which is also how a search that finds nothing reads, so a
        // miss on both sides compares as equal.
        Nav::dtPolyRef a = 0;
        ::dtPolyRef b = 0;
        float pa[3] = {}, pb[3] = {};
        ASSERT_TRUE(Nav::dtStatusSucceed(meshes.ourQuery.findNearestPoly(p.data(), extents, &ours, &a, pa)));
        ASSERT_TRUE(::dtStatusSucceed(meshes.oracleQuery->findNearestPoly(p.data(), extents, &oracle, &b, pb)));
        EXPECT_EQ(a, b) << p[0] << "," << p[2];
        // Positions are compared only when both sides found the same polygon. After a miss there
        // is no nearest point to check.
        if (a != 0 && a == b)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pa[k], pb[k], 1e-5f);
        }
        // Misses are stored too, so that refs[i] keeps belonging to points[i]. The pair loop below
        // skips the zeros.
        refs.push_back(a);
        found += a != 0 ? 1 : 0;
    }
    // Two empty meshes would agree on everything, so at least 61 of the 81 samples must hit.
    ASSERT_GT(found, 60) << "most samples lie on the mesh";

    int paths = 0, rays = 0, walls = 0;
    // The strides 5 and 7 pick 17 starts and 12 ends, 204 pairs at most. Samples 10, 45 and 80
    // occur in both lists, so a path from a polygon to itself is compared as well.
    for (size_t s = 0; s < points.size(); s += 5)
        for (size_t e = 3; e < points.size(); e += 7)
        {
            if (refs[s] == 0 || refs[e] == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "from " << s << " to " << e);
            Nav::dtPolyRef pathA[128];
            ::dtPolyRef pathB[128];
            int na = 0, nb = 0;
            const Nav::dtStatus sa =
                meshes.ourQuery.findPath(refs[s], refs[e], points[s].data(), points[e].data(), &ours, pathA, &na, 128);
            // The oracle is asked with the references our mesh returned, which works because both
            // meshes number their polygons alike.
            const ::dtStatus sb = meshes.oracleQuery->findPath(refs[s], refs[e], points[s].data(), points[e].data(),
                                                               &oracle, pathB, &nb, 128);
            ASSERT_EQ(sa, sb);
            // The counts must match before the loop, since it reads both arrays up to na, and
            // entries past nb would be uninitialized.
            ASSERT_EQ(na, nb);
            for (int i = 0; i < na; ++i)
                EXPECT_EQ(pathA[i], pathB[i]) << "step " << i;
            paths++;

            Nav::dtRaycastHit hitA;
            ::dtRaycastHit hitB{};
            Nav::dtPolyRef rayA[64];
            ::dtPolyRef rayB[64];
            // The hit structures only point at these arrays, so the arrays must live as long as
            // the hits are read. maxPath tells each raycast how many entries fit.
            hitA.path = rayA;
            hitA.maxPath = 64;
            hitB.path = rayB;
            hitB.maxPath = 64;
            // The cost option makes the raycast fill in pathCost, so this comparison also covers
            // the area costs set above.
            const Nav::dtStatus ra = meshes.ourQuery.raycast(refs[s], points[s].data(), points[e].data(), &ours,
                                                             Nav::DT_RAYCAST_USE_COSTS, &hitA);
            const ::dtStatus rb = meshes.oracleQuery->raycast(refs[s], points[s].data(), points[e].data(), &oracle,
                                                              DT_RAYCAST_USE_COSTS, &hitB);
            ASSERT_EQ(ra, rb);
            ASSERT_EQ(hitA.pathCount, hitB.pathCount);
            for (int i = 0; i < hitA.pathCount; ++i)
                EXPECT_EQ(rayA[i], rayB[i]);
            EXPECT_EQ(hitA.t, hitB.t);
            // The tolerance grows with the cost: a ray costing 20 may differ by 1e-4 * 21 =
            // 0.0021. The hit parameter above must match exactly.
            EXPECT_NEAR(hitA.pathCost, hitB.pathCost, 1e-4f * (1 + hitB.pathCost));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(hitA.hitNormal[k], hitB.hitNormal[k], 1e-6f);
            rays++;
            // A hit parameter below 1 means that the ray met a wall before its end point.
            walls += hitB.t < 1 ? 1 : 0;
        }
    // These floors keep the test from passing on agreement alone when nearly every pair was
    // skipped or no ray met a wall.
    EXPECT_GT(paths, 50);
    EXPECT_GT(walls, 5) << "some rays end at the carved holes' walls";
    EXPECT_LT(walls, rays) << "and some reach their end";
}

TEST_F(NavigationTest, StraightPathsAgreeWithTheOracle)
{
    NavMeshOracleMesh meshes(/*carve*/ true, 2, 4, /*links*/ true);
    ASSERT_TRUE(meshes.ok);
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    ours.setAreaCost(3, 4.0f);
    oracle.setAreaCost(3, 4.0f);
    ours.setAreaCost(7, 0.25f);
    oracle.setAreaCost(7, 0.25f);
    ours.setIncludeFlags(0xffff & ~(1u << 15));
    oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));

    std::vector<std::array<float, 3>> points;
    // Gives 49 samples, with x from 0.45 to 15.45 and z from 0.6 to 15.3.
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            points.push_back({0.45f + i * 2.5f, 0.2f, 0.6f + j * 2.45f});
    const float extents[3] = {2, 2, 2};
    std::vector<Nav::dtPolyRef> refs;
    for (const auto& p : points)
    {
        Nav::dtPolyRef ref = 0;
        float nearest[3];
        // The status is not looked at: a search that finds nothing leaves ref at 0, and the pairs
        // using it are skipped.
        meshes.ourQuery.findNearestPoly(p.data(), extents, &ours, &ref, nearest);
        refs.push_back(ref);
    }

    struct Case
    {
        int options;
        int max;
    };
    // The first three cases have room for 64 corners and vary which crossings are reported. The
    // last two have room for 2 and 3, so that longer ways are cut off and the truncated results
    // are compared too.
    const Case cases[] = {{0, 64},
                          {Nav::DT_STRAIGHTPATH_AREA_CROSSINGS, 64},
                          {Nav::DT_STRAIGHTPATH_ALL_CROSSINGS, 64},
                          {0, 2},
                          {Nav::DT_STRAIGHTPATH_ALL_CROSSINGS, 3}};
    int compared = 0, offMeshCorners = 0, bends = 0, truncated = 0;
    for (size_t s = 0; s < points.size(); s += 2)
        for (size_t e = 1; e < points.size(); e += 3)
        {
            if (refs[s] == 0 || refs[e] == 0)
                continue;
            Nav::dtPolyRef path[128];
            int n = 0;
            // Only our query makes the corridor, and both straight-path searches then walk it. A
            // difference below therefore comes from the corner search and not from the path
            // search.
            meshes.ourQuery.findPath(refs[s], refs[e], points[s].data(), points[e].data(), &ours, path, &n, 128);
            ASSERT_GT(n, 0);
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message()
                             << "from " << s << " to " << e << ", options " << c.options << ", room " << c.max);
                // Sized for the largest room among the cases, so a case with a bigger max needs
                // bigger arrays.
                float ptsA[64 * 3], ptsB[64 * 3];
                uint8_t flagsA[64], flagsB[64];
                Nav::dtPolyRef refsA[64];
                ::dtPolyRef refsB[64];
                int na = 0, nb = 0;
                const Nav::dtStatus sa = meshes.ourQuery.findStraightPath(points[s].data(), points[e].data(), path, n,
                                                                          ptsA, flagsA, refsA, &na, c.max, c.options);
                // The oracle receives our option values and our path array unconverted, so the
                // option bits and the reference type must be the same on both sides.
                const ::dtStatus sb = meshes.oracleQuery->findStraightPath(points[s].data(), points[e].data(), path, n,
                                                                           ptsB, flagsB, refsB, &nb, c.max, c.options);
                ASSERT_EQ(sa, sb);
                ASSERT_EQ(na, nb);
                for (int i = 0; i < na; ++i)
                {
                    EXPECT_EQ(flagsA[i], flagsB[i]) << "corner " << i;
                    EXPECT_EQ(refsA[i], refsB[i]) << "corner " << i;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(ptsA[i * 3 + k], ptsB[i * 3 + k], 1e-5f) << "corner " << i;
                    offMeshCorners += (flagsA[i] & Nav::DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0 ? 1 : 0;
                }
                // Counted only for the plain case with full room. With crossings requested, a dead
                // straight way can also have more than two corners.
                bends += c.options == 0 && c.max == 64 && na > 2 ? 1 : 0;
                // Too little room still yields a comparable result, so it is recognised by its
                // detail bit.
                truncated += Nav::dtStatusDetail(sa, Nav::DT_BUFFER_TOO_SMALL) ? 1 : 0;
                compared++;
            }
        }
    // Shows that the samples really exercised off-mesh connections, bends and full buffers, and
    // that agreement was not reached on simple straight ways alone.
    EXPECT_GT(compared, 100);
    EXPECT_GT(offMeshCorners, 0) << "some ways take the off-mesh connections";
    EXPECT_GT(bends, 5) << "some ways bend round holes or expensive cells";
    EXPECT_GT(truncated, 5);
}

// Uses our query alone: it first makes a valid corridor between opposite corners, then spoils one
// argument at a time.
TEST_F(NavigationTest, StraightPathRejectsBadInputAndEndsABrokenCorridorEarly)
{
    NavMeshOracleMesh meshes(/*carve*/ false);
    ASSERT_TRUE(meshes.ok);
    Nav::dtQueryFilter filter;
    filter.setIncludeFlags(0xffff & ~(1u << 15));
    const float start[3] = {0.5f, 0, 0.5f}, goal[3] = {15.5f, 0, 15.5f}, extents[3] = {1, 1, 1};
    Nav::dtPolyRef a = 0, b = 0;
    float p[3];
    meshes.ourQuery.findNearestPoly(start, extents, &filter, &a, p);
    meshes.ourQuery.findNearestPoly(goal, extents, &filter, &b, p);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    Nav::dtPolyRef path[64];
    int n = 0;
    meshes.ourQuery.findPath(a, b, start, goal, &filter, path, &n, 64);
    // With exactly three polygons, path[n - 1] would be path[2], a true neighbour of path[1], and
    // the corridor built below would not be broken.
    ASSERT_GT(n, 3);

    float pts[16 * 3];
    // Starts at -1 so that the check for 0 proves that the failing call wrote the count.
    int count = -1;
    const float nan[3] = {std::nanf(""), 0, 0};
    EXPECT_TRUE(
        Nav::dtStatusFailed(meshes.ourQuery.findStraightPath(nan, goal, path, n, pts, nullptr, nullptr, &count, 16)));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(
        Nav::dtStatusFailed(meshes.ourQuery.findStraightPath(start, goal, path, 0, pts, nullptr, nullptr, &count, 16)));
    // Flips the top twelve bits, where references carry their salt, and keeps the low twenty. The
    // result no longer names a polygon of this mesh.
    const Nav::dtPolyRef stale = path[0] ^ 0xfff00000u;
    EXPECT_TRUE(Nav::dtStatusFailed(
        meshes.ourQuery.findStraightPath(start, goal, &stale, 1, pts, nullptr, nullptr, &count, 16)));

    // A corridor whose third polygon does not border the second ends, as a
    // partial result, at the second's point nearest the goal.
    Nav::dtPolyRef broken[3] = {path[0], path[1], path[n - 1]};
    uint8_t flags[16];
    const Nav::dtStatus status =
        meshes.ourQuery.findStraightPath(start, goal, broken, 3, pts, flags, nullptr, &count, 16);
    ASSERT_TRUE(Nav::dtStatusSucceed(status));
    EXPECT_TRUE(Nav::dtStatusDetail(status, Nav::DT_PARTIAL_RESULT));
    ASSERT_GE(count, 2);
    float expected[3];
    // The expected end is computed from path[1], the last polygon that still connects, and
    // compared with the last corner written.
    meshes.ourQuery.closestPointOnPolyBoundary(path[1], goal, expected);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(pts[(count - 1) * 3 + k], expected[k]);
    EXPECT_EQ(flags[0], Nav::DT_STRAIGHTPATH_START);
    // The last corner carries no end flag, because the corridor stopped before the goal.
    EXPECT_EQ(flags[count - 1], 0);
}

#endif
