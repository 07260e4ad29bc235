// Sliding along the ground and the agent corridor against Debian's Detour
// on the carved oracle mesh: same positions, same polygons, same corners.

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/NavMesh/Detour/PathCorridor.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace NavMeshOracleCorridorTestsCpp
{
// The same settings for both libraries: area 3 costs four times as much and layer 15 is excluded.
// Change the two filters together, or the tests will report a difference that comes from the
// settings and not from the search.
struct Filters
{
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    Filters()
    {
        ours.setAreaCost(3, 4.0f);
        oracle.setAreaCost(3, 4.0f);
        ours.setIncludeFlags(0xffff & ~(1u << 15));
        oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));
    }
};

// Positions are compared with a tolerance, unlike references and counts, which have to match
// exactly.
void ExpectSamePoint(const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-5f) << "axis " << k;
}
} // namespace NavMeshOracleCorridorTestsCpp

using NavMeshOracleCorridorTestsCpp::ExpectSamePoint;
using NavMeshOracleCorridorTestsCpp::Filters;

// Starts from a grid of points, pushes each one in eight directions and compares the status, the
// visited polygons and the end point. Our query finds the start polygon for both sides.
TEST_F(NavigationTest, MoveAlongSurfaceAgreesWithTheOracle)
{
    NavMeshOracleMesh meshes(/*carve*/ true);
    ASSERT_TRUE(meshes.ok);
    Filters filters;
    const float extents[3] = {2, 2, 2};
    int moves = 0, stopped = 0;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
        {
            // Spans 0.7 to 14.2 in x and 0.9 to 13.9 in z, within the 16 unit side of the default
            // two by two mesh.
            const float start[3] = {0.7f + i * 2.7f, 0, 0.9f + j * 2.6f};
            Nav::dtPolyRef ref = 0;
            float on[3];
            meshes.ourQuery.findNearestPoly(start, extents, &filters.ours, &ref, on);
            if (ref == 0)
                continue;
            // Eight directions, long enough to cross tiles and hit holes.
            for (int d = 0; d < 8; ++d)
            {
                SCOPED_TRACE(testing::Message() << "cell " << i << "," << j << " direction " << d);
                // Steps of an eighth of a turn. The extra 0.2 radians keeps the directions off the
                // axes and diagonals, so moves do not run exactly along the cell edges.
                const float angle = d * 0.7853982f + 0.2f;
                const float end[3] = {on[0] + std::cos(angle) * 3.1f, on[1], on[2] + std::sin(angle) * 3.1f};
                float ra[3], rb[3];
                Nav::dtPolyRef va[16];
                ::dtPolyRef vb[16];
                int na = 0, nb = 0;
                const Nav::dtStatus sa = meshes.ourQuery.moveAlongSurface(ref, on, end, &filters.ours, ra, va, &na, 16);
                const ::dtStatus sb =
                    meshes.oracleQuery->moveAlongSurface(ref, on, end, &filters.oracle, rb, vb, &nb, 16);
                // Compares the whole status word, so detail bits have to agree as well as success
                // or failure.
                ASSERT_EQ(sa, sb);
                ASSERT_EQ(na, nb);
                for (int k = 0; k < na; ++k)
                    EXPECT_EQ(va[k], vb[k]) << "visited " << k;
                ExpectSamePoint(ra, rb);
                // A move counts as stopped when its end is more than 0.001 from the requested one,
                // adding the x and z differences. Height is left out.
                stopped += std::fabs(ra[0] - end[0]) + std::fabs(ra[2] - end[2]) > 1e-3f ? 1 : 0;
                moves++;
            }
        }
    // At most 36 starts times 8 directions, or 288 moves. Passing 150 takes at least 19 starts
    // that found a polygon, as 18 give only 144.
    EXPECT_GT(moves, 150);
    EXPECT_GT(stopped, 10) << "some moves end at walls";
    EXPECT_LT(stopped, moves);
}

// Our query plans the route once and both corridors receive that same path, so they begin
// identical. Each step then runs the same calls on both in the same order, and the state is
// compared before the next step, which makes the first step that differs the one reported.
TEST_F(NavigationTest, PathCorridorFollowsTheOracleStepByStep)
{
    NavMeshOracleMesh meshes(/*carve*/ true);
    ASSERT_TRUE(meshes.ok);
    Filters filters;
    const float extents[3] = {2, 2, 2};
    const float trips[][2][3] = {{{0.5f, 0, 0.5f}, {15.3f, 0, 15.1f}},
                                 {{15.2f, 0, 0.6f}, {0.8f, 0, 14.9f}},
                                 {{3.1f, 0, 12.4f}, {12.6f, 0, 3.3f}},
                                 {{7.9f, 0, 0.4f}, {8.2f, 0, 15.6f}}};
    int steps = 0, optimised = 0;
    for (const auto& trip : trips)
    {
        SCOPED_TRACE(testing::Message() << "trip from " << trip[0][0] << "," << trip[0][2]);
        Nav::dtPolyRef startRef = 0, goalRef = 0;
        float start[3], goal[3];
        meshes.ourQuery.findNearestPoly(trip[0], extents, &filters.ours, &startRef, start);
        meshes.ourQuery.findNearestPoly(trip[1], extents, &filters.ours, &goalRef, goal);
        ASSERT_NE(startRef, 0u);
        ASSERT_NE(goalRef, 0u);
        Nav::dtPolyRef path[64];
        int npath = 0;
        meshes.ourQuery.findPath(startRef, goalRef, start, goal, &filters.ours, path, &npath, 64);
        ASSERT_GT(npath, 1);

        // A small corridor, so that merging has to cut.
        Nav::dtPathCorridor ours;
        ::dtPathCorridor oracle;
        ASSERT_TRUE(ours.init(24));
        ASSERT_TRUE(oracle.init(24));
        // reset puts the agent at the start; setCorridor then supplies the target and the path
        // without moving the agent. The order matters, because a later reset would cut the path
        // back to one polygon.
        ours.reset(startRef, start);
        oracle.reset(startRef, start);
        ours.setCorridor(goal, path, npath);
        oracle.setCorridor(goal, path, npath);

        for (int step = 0; step < 80; ++step)
        {
            SCOPED_TRACE(testing::Message() << "step " << step);
            float ca[4 * 3], cb[4 * 3];
            uint8_t fa[4], fb[4];
            Nav::dtPolyRef pa[4];
            ::dtPolyRef pb[4];
            const int na = ours.findCorners(ca, fa, pa, 4, &meshes.ourQuery, &filters.ours);
            const int nb = oracle.findCorners(cb, fb, pb, 4, meshes.oracleQuery, &filters.oracle);
            ASSERT_EQ(na, nb);
            for (int i = 0; i < na; ++i)
            {
                EXPECT_EQ(fa[i], fb[i]);
                EXPECT_EQ(pa[i], pb[i]);
                ExpectSamePoint(&ca[i * 3], &cb[i * 3]);
            }
            // No corner is left to steer to, so the trip ends here without counting this step. The
            // code below reads the first and the last corner and needs at least one.
            if (na == 0)
                break;
            // A copy, because the optimisation can rewrite the corridor in place and the two
            // states are compared afterwards.
            const std::vector<Nav::dtPolyRef> before(ours.getPath(), ours.getPath() + ours.getPathCount());
            // Tries to see straight to the last corner found, looking at most 6 units ahead.
            ours.optimizePathVisibility(&ca[(na - 1) * 3], 6.0f, &meshes.ourQuery, &filters.ours);
            oracle.optimizePathVisibility(&cb[(nb - 1) * 3], 6.0f, meshes.oracleQuery, &filters.oracle);
            optimised += before != std::vector<Nav::dtPolyRef>(ours.getPath(), ours.getPath() + ours.getPathCount());

            // Step towards the first corner, every fifth step sideways into whatever is there.
            const float* pos = ours.getPos();
            float dir[3] = {ca[0] - pos[0], 0, ca[2] - pos[2]};
            // A quarter turn: (3, 4) becomes (-4, 3). dir[0] is already overwritten when dir[2] is
            // set, so the old x difference is worked out again from the corner. This happens on
            // steps 4, 9, 14 and so on.
            if (step % 5 == 4)
                dir[0] = -dir[2], dir[2] = ca[0] - pos[0];
            const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
            // A scale factor that caps the step at 0.35 units: a distance of 1.4 gives 0.25.
            // Nearer corners are reached exactly with factor 1, which also avoids dividing by a
            // zero length.
            const float speed = len > 0.35f ? 0.35f / len : 1.0f;
            const float next[3] = {pos[0] + dir[0] * speed, pos[1], pos[2] + dir[2] * speed};
            // These calls do the moving as well as the checking; the macro evaluates each argument
            // once.
            ASSERT_EQ(ours.movePosition(next, &meshes.ourQuery, &filters.ours),
                      oracle.movePosition(next, meshes.oracleQuery, &filters.oracle));
            if (step % 7 == 3)
            {
                // The target wanders a little.
                const float* target = ours.getTarget();
                const float moved[3] = {target[0] + 0.4f, target[1], target[2] - 0.3f};
                ASSERT_EQ(ours.moveTargetPosition(moved, &meshes.ourQuery, &filters.ours),
                          oracle.moveTargetPosition(moved, meshes.oracleQuery, &filters.oracle));
            }
            ExpectSamePoint(ours.getPos(), oracle.getPos());
            ExpectSamePoint(ours.getTarget(), oracle.getTarget());
            ASSERT_EQ(ours.getPathCount(), oracle.getPathCount());
            for (int i = 0; i < ours.getPathCount(); ++i)
                ASSERT_EQ(ours.getPath()[i], oracle.getPath()[i]) << "corridor polygon " << i;
            steps++;
        }
    }
    EXPECT_GT(steps, 60);
    EXPECT_GT(optimised, 0) << "some corridors are shortcut";
}

// Joins two planned legs into a corridor with a needless bend, lets both libraries optimise it
// once and compares the resulting polygons one by one.
TEST_F(NavigationTest, TopologyOptimisationJoinsDetoursLikeTheOracle)
{
    // Large enough that 32 search iterations often do not reach the goal,
    // so the result has to join the corridor where the search got to.
    NavMeshOracleMesh meshes(/*carve*/ true, /*tilesPerSide*/ 3, /*cells*/ 8);
    ASSERT_TRUE(meshes.ok);
    Filters filters;
    const float extents[3] = {2, 2, 2};
    // Start, a point the corridor is bent through, goal.
    const float trips[][3][3] = {{{0.5f, 0, 0.5f}, {0.6f, 0, 23.2f}, {23.4f, 0, 23.1f}},
                                 {{1.2f, 0, 11.8f}, {12.2f, 0, 0.7f}, {22.9f, 0, 12.3f}},
                                 {{3.3f, 0, 3.1f}, {20.6f, 0, 3.4f}, {5.1f, 0, 6.2f}},
                                 {{11.9f, 0, 0.4f}, {0.3f, 0, 12.1f}, {12.3f, 0, 23.6f}},
                                 {{2.2f, 0, 21.7f}, {2.6f, 0, 2.4f}, {21.8f, 0, 2.1f}}};
    int shortened = 0, unfinished = 0;
    for (const auto& trip : trips)
    {
        SCOPED_TRACE(testing::Message() << "trip from " << trip[0][0] << "," << trip[0][2]);
        Nav::dtPolyRef refs[3] = {};
        float points[3][3];
        for (int k = 0; k < 3; ++k)
        {
            meshes.ourQuery.findNearestPoly(trip[k], extents, &filters.ours, &refs[k], points[k]);
            ASSERT_NE(refs[k], 0u) << "point " << k;
        }
        Nav::dtPolyRef legs[2][128];
        int counts[2] = {};
        for (int leg = 0; leg < 2; ++leg)
        {
            meshes.ourQuery.findPath(refs[leg], refs[leg + 1], points[leg], points[leg + 1], &filters.ours, legs[leg],
                                     &counts[leg], 128);
            ASSERT_GT(counts[leg], 1);
            // A path that stops short of its goal would leave a gap where the legs are joined, so
            // the last polygon is checked too.
            ASSERT_EQ(legs[leg][counts[leg] - 1], refs[leg + 1]) << "leg " << leg << " reaches its end";
        }
        std::vector<Nav::dtPolyRef> bent(legs[0], legs[0] + counts[0]);
        // The second leg begins on the polygon the first one ends on, so its first entry is
        // skipped. Legs of 5 and 4 polygons give 8.
        bent.insert(bent.end(), legs[1] + 1, legs[1] + counts[1]);

        Nav::dtPathCorridor ours;
        ::dtPathCorridor oracle;
        // Two legs of at most 128 polygons sharing one give at most 255, which fits.
        ASSERT_TRUE(ours.init(256));
        ASSERT_TRUE(oracle.init(256));
        ours.reset(refs[0], points[0]);
        oracle.reset(refs[0], points[0]);
        ours.setCorridor(points[2], bent.data(), int(bent.size()));
        oracle.setCorridor(points[2], bent.data(), int(bent.size()));
        EXPECT_EQ(ours.optimizePathTopology(&meshes.ourQuery, &filters.ours),
                  oracle.optimizePathTopology(meshes.oracleQuery, &filters.oracle));
        ASSERT_EQ(ours.getPathCount(), oracle.getPathCount());
        for (int i = 0; i < ours.getPathCount(); ++i)
            ASSERT_EQ(ours.getPath()[i], oracle.getPath()[i]) << "corridor polygon " << i;
        EXPECT_EQ(ours.getPath()[ours.getPathCount() - 1], refs[2]) << "the corridor still ends at the goal";
        shortened += ours.getPathCount() < int(bent.size());

        // Whether this corridor is one the budget cannot search through.
        meshes.ourQuery.initSlicedFindPath(refs[0], refs[2], points[0], points[2], &filters.ours);
        // Runs the same start and goal with 32 iterations and counts the trip if the search is
        // still going.
        unfinished += meshes.ourQuery.updateSlicedFindPath(32, nullptr) == DT_IN_PROGRESS;
        Nav::dtPolyRef scratch[4];
        int nscratch = 0;
        // The polygons are not looked at. The call ends the sliced search held by the query, which
        // the next trip uses again.
        meshes.ourQuery.finalizeSlicedFindPath(scratch, &nscratch, 4);
    }
    // Without both cases among the trips, the agreement above would not cover shortcuts or
    // searches cut off early.
    EXPECT_GT(shortened, 0);
    EXPECT_GT(unfinished, 0);
}

#endif
