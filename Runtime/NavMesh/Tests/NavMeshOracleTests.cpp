// Our navigation core against Debian's Detour on the same polygons: the
// tiles our carved-tile writer makes are rewritten in Detour's own (older)
// tile layout and both meshes answer the same queries. Detour keeps 16-bit
// polygon flags, so only layers below 16 take part.

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <gtest/gtest.h>

#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

TEST_F(NavigationTest, CarvedTwoByTwoMeshAgreesWithTheOracle)
{
    NavMeshOracleMesh meshes(/*carve*/ true);
    ASSERT_TRUE(meshes.ok);
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    // Layer 3 costs more, layer 7 less; layer 15 is not walkable.
    const std::pair<int, float> costs[] = {{3, 4.0f}, {7, 0.5f}};
    for (const auto& [layer, cost] : costs)
    {
        ours.setAreaCost(layer, cost);
        oracle.setAreaCost(layer, cost);
    }
    ours.setIncludeFlags(0xffff & ~(1u << 15));
    oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));

    std::vector<std::array<float, 3>> points;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i)
            points.push_back({0.3f + i * 1.9f, 0.25f, 0.4f + j * 1.85f});
    const float extents[3] = {2, 2, 2};
    std::vector<Nav::dtPolyRef> refs;
    int found = 0;
    for (const auto& p : points)
    {
        Nav::dtPolyRef a = 0;
        ::dtPolyRef b = 0;
        float pa[3] = {}, pb[3] = {};
        ASSERT_TRUE(Nav::dtStatusSucceed(meshes.ourQuery.findNearestPoly(p.data(), extents, &ours, &a, pa)));
        ASSERT_TRUE(::dtStatusSucceed(meshes.oracleQuery->findNearestPoly(p.data(), extents, &oracle, &b, pb)));
        EXPECT_EQ(a, b) << p[0] << "," << p[2];
        if (a != 0 && a == b)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pa[k], pb[k], 1e-5f);
        }
        refs.push_back(a);
        found += a != 0 ? 1 : 0;
    }
    ASSERT_GT(found, 60) << "most samples lie on the mesh";

    int paths = 0, rays = 0, walls = 0;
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
            const ::dtStatus sb = meshes.oracleQuery->findPath(refs[s], refs[e], points[s].data(), points[e].data(),
                                                               &oracle, pathB, &nb, 128);
            ASSERT_EQ(sa, sb);
            ASSERT_EQ(na, nb);
            for (int i = 0; i < na; ++i)
                EXPECT_EQ(pathA[i], pathB[i]) << "step " << i;
            paths++;

            Nav::dtRaycastHit hitA;
            ::dtRaycastHit hitB{};
            Nav::dtPolyRef rayA[64];
            ::dtPolyRef rayB[64];
            hitA.path = rayA;
            hitA.maxPath = 64;
            hitB.path = rayB;
            hitB.maxPath = 64;
            const Nav::dtStatus ra = meshes.ourQuery.raycast(refs[s], points[s].data(), points[e].data(), &ours,
                                                             Nav::DT_RAYCAST_USE_COSTS, &hitA);
            const ::dtStatus rb = meshes.oracleQuery->raycast(refs[s], points[s].data(), points[e].data(), &oracle,
                                                              DT_RAYCAST_USE_COSTS, &hitB);
            ASSERT_EQ(ra, rb);
            ASSERT_EQ(hitA.pathCount, hitB.pathCount);
            for (int i = 0; i < hitA.pathCount; ++i)
                EXPECT_EQ(rayA[i], rayB[i]);
            EXPECT_EQ(hitA.t, hitB.t);
            EXPECT_NEAR(hitA.pathCost, hitB.pathCost, 1e-4f * (1 + hitB.pathCost));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(hitA.hitNormal[k], hitB.hitNormal[k], 1e-6f);
            rays++;
            walls += hitB.t < 1 ? 1 : 0;
        }
    EXPECT_GT(paths, 50);
    EXPECT_GT(walls, 5) << "some rays end at the carved holes' walls";
    EXPECT_LT(walls, rays) << "and some reach their end";
}

#endif
