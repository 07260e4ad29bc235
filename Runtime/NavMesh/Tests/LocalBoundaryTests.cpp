/*
 * Builds a four-tile grid mesh and checks which polygon edges a wall boundary collects around a
 * point near the mesh's corner. The same polygon and point are then queried with a filter that
 * refuses everything. Last, the tile under the point is removed to see the stored boundary go
 * invalid and then empty.
 */
#include <gtest/gtest.h>

#include "Runtime/NavMesh/Detour/LocalBoundary.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

TEST_F(NavigationTest, WallBoundaryHoldsTheNearestOuterEdgesUntilItsPolygonsGo)
{
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(NavMeshTestTiles::TwoByTwoGridSet());
    asset.Create();
    Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
    Nav::dtNavMeshQuery query;
    ASSERT_TRUE(Nav::dtStatusSucceed(query.init(&mesh, 64)));
    Nav::dtQueryFilter filter;
    // The search box covers x from 0 to 1 and z from 0.5 to 1.5. The point lies 0.5 from the x = 0
    // edge and 1.0 from the z = 0 edge, so a radius of 1.5 reaches both.
    const float p[3] = {0.5f, 0, 1.0f}, ext[3] = {0.5f, 1, 0.5f};
    Nav::dtPolyRef ref = 0;
    float pos[3];
    query.findNearestPoly(p, ext, &filter, &ref, pos);
    ASSERT_NE(ref, 0u);

    // Near the mesh's corner only the two outer edges are walls; inner edges are portals.
    Nav::dtLocalBoundary boundary;
    boundary.update(ref, pos, 1.5f, &query, &filter);
    ASSERT_GT(boundary.getSegmentCount(), 0);
    float last = 0;
    for (int i = 0; i < boundary.getSegmentCount(); ++i)
    {
        const float* s = boundary.getSegment(i);
        EXPECT_TRUE((s[0] == 0 && s[3] == 0) || (s[2] == 0 && s[5] == 0)) << "segment " << i << " is an outer edge";
        float t;
        // Squared distances keep the same order as real ones, so no root is needed; here about
        // 0.25 comes before 1.0.
        const float d = Nav::dtDistancePtSegSqr2D(pos, s, s + 3, t);
        EXPECT_GE(d, last) << "nearest first";
        last = d;
    }
    EXPECT_EQ(boundary.getSegment(0)[0], 0.0f) << "the x = 0 edge is nearest";
    EXPECT_TRUE(boundary.isValid(&query, &filter));

    // A filter that refuses the neighbours turns the portals into walls too.
    Nav::dtQueryFilter none;
    none.setIncludeFlags(0);
    Nav::dtLocalBoundary closed;
    closed.update(ref, pos, 1.5f, &query, &none);
    EXPECT_EQ(closed.getSegmentCount(), 4) << "the start polygon's four edges";

    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.removeTile(mesh.getTileRef(mesh.getTileAt(0, 0, 0)), nullptr, nullptr)));
    EXPECT_FALSE(boundary.isValid(&query, &filter));
    // Polygon reference 0 means no polygon, so this update drops the old segments.
    boundary.update(0, pos, 1.5f, &query, &filter);
    EXPECT_EQ(boundary.getSegmentCount(), 0);
    EXPECT_FALSE(boundary.isValid(&query, &filter));
}
