// The wall boundary against Detour's on the same polygons (carved holes, a
// layer the filter leaves out), and the walls an impassable layer makes.

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <DetourLocalBoundary.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/NavMesh/Detour/LocalBoundary.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

// One nearest-polygon lookup in our mesh supplies the start for both libraries. That works because
// the two meshes hold their tiles under the same references, so a polygon number means the same
// polygon on either side and can be compared directly.
TEST_F(NavigationTest, WallBoundaryAgreesWithTheOracle)
{
    NavMeshOracleMesh meshes(/*carve*/ true, 3, 4, /*links*/ true);
    ASSERT_TRUE(meshes.ok);
    // Layer 15 is left out, so its cells are walled off as well as the holes.
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    ours.setIncludeFlags(0xffff & ~(1u << 15));
    oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));

    const float extents[3] = {2, 2, 2};
    int compared = 0, full = 0;
    for (int q = 0; q < 60; ++q)
    {
        SCOPED_TRACE(q);
        // fmod keeps x within 0.4 to 23.4 and z within 0.3 to 23.3, inside the 24 unit side of
        // three 8 unit tiles. For q = 8, 23.44 wraps to 0.44 and x is 0.84.
        const float p[3] = {0.4f + std::fmod(float(q) * 2.93f, 23.0f), 0.25f,
                            0.3f + std::fmod(float(q) * 1.77f, 23.0f)};
        Nav::dtPolyRef ref = 0;
        float pos[3];
        meshes.ourQuery.findNearestPoly(p, extents, &ours, &ref, pos);
        if (ref == 0)
            continue;
        // Cycles through 1, 2.5, 4 and 5.5, so both short and crowded boundaries occur.
        const float range = 1.0f + float(q % 4) * 1.5f;
        Nav::dtLocalBoundary a;
        ::dtLocalBoundary b;
        a.update(ref, pos, range, &meshes.ourQuery, &ours);
        b.update(ref, pos, range, meshes.oracleQuery, &oracle);
        // Must stop the test on a mismatch, since the loop below indexes both boundaries with our
        // count.
        ASSERT_EQ(a.getSegmentCount(), b.getSegmentCount());
        for (int i = 0; i < a.getSegmentCount(); ++i)
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(a.getSegment(i)[k], b.getSegment(i)[k], 1e-5f) << "segment " << i;
        EXPECT_EQ(a.isValid(&meshes.ourQuery, &ours), b.isValid(meshes.oracleQuery, &oracle));
        compared += a.getSegmentCount();

        // The two queries it is made of, with the parents and the portals too.
        Nav::dtPolyRef polysA[16], parentsA[16];
        ::dtPolyRef polysB[16], parentsB[16];
        int na = 0, nb = 0;
        meshes.ourQuery.findLocalNeighbourhood(ref, pos, range, &ours, polysA, parentsA, &na, 16);
        meshes.oracleQuery->findLocalNeighbourhood(ref, pos, range, &oracle, polysB, parentsB, &nb, 16);
        ASSERT_EQ(na, nb);
        for (int i = 0; i < na; ++i)
        {
            EXPECT_EQ(polysA[i], polysB[i]);
            EXPECT_EQ(parentsA[i], parentsB[i]);
        }
        float segA[18 * 6], segB[18 * 6];
        Nav::dtPolyRef refsA[18];
        ::dtPolyRef refsB[18];
        // na still holds the polygon count when the index is worked out; the call then overwrites
        // it with the segment count. Each segment takes six floats, two end points.
        meshes.ourQuery.getPolyWallSegments(polysA[na - 1], &ours, segA, refsA, &na, 18);
        meshes.oracleQuery->getPolyWallSegments(polysB[nb - 1], &oracle, segB, refsB, &nb, 18);
        ASSERT_EQ(na, nb);
        for (int i = 0; i < na; ++i)
        {
            EXPECT_EQ(refsA[i], refsB[i]);
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(segA[i * 6 + k], segB[i * 6 + k], 1e-5f);
        }
        full += a.getSegmentCount() == Nav::dtLocalBoundary::kMaxLocalSegs ? 1 : 0;
    }
    // Guards against a run that passes because nearly every point was skipped.
    EXPECT_GT(compared, 80);
    EXPECT_GT(full, 0) << "some queries keep only the nearest walls";
}

#endif
