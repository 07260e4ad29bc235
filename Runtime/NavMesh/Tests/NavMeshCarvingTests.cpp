/*
 * Cuts box obstacles out of a two-by-two grid navmesh and checks that the tiles they touch are
 * rebuilt, then brought back once the obstacle moves on or goes. NavMeshCarving pulls its data:
 * Update asks a registered obstacle whether it needs carving, reads its shape and rebuilds the
 * tiles concerned, returning true when there was work. The tests therefore move an obstacle first,
 * call Update next and only then look at the mesh. The carving knows an obstacle by an index,
 * which can change when another one is removed. Off-mesh links are covered too, as their run-time
 * state must outlive a rebuild.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/Detour/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace NavMeshCarvingTestsCpp
{
using namespace NavMeshTestTiles;

// Obstacle driven by hand: moving it raises a flag and reading its shape clears the flag, so one
// move asks for one carve and an Update without a move finds nothing to do.
class BoxObstacle : public CarvingObstacle
{
public:
    BoxObstacle(float x, float z, float half)
    {
        // Raises the moved flag too, so a new obstacle gets carved on the first Update.
        MoveTo(x, z);
        // Identity axes keep the box aligned with the world: its footprint runs from x - half to x
        // + half, and likewise in z.
        m_Shape.axes[0][0] = m_Shape.axes[1][1] = m_Shape.axes[2][2] = 1;
        m_Shape.halfExtents[0] = m_Shape.halfExtents[2] = half;
        m_Shape.halfExtents[1] = 1;
    }
    void MoveTo(float x, float z)
    {
        m_Shape.translation[0] = x;
        m_Shape.translation[2] = z;
        m_Moved = true;
    }
    bool NeedsCarveUpdate() override { return m_Moved; }
    void GetCarveShape(CarveShape& shape) override
    {
        shape = m_Shape;
        // Cleared on reading the shape, not in NeedsCarveUpdate, so asking twice without a read
        // gives the same answer.
        m_Moved = false;
    }
    // Called back when the obstacle is removed (-1) or moved to another index. The first index is
    // the return value of AddObstacle, which the tests store themselves.
    void SetCarvingIndex(int index) override { m_Index = index; }

    int m_Index = -1;

private:
    CarveShape m_Shape;
    bool m_Moved = false;
};

// Whether the point stands on a polygon (not just near one).
bool OnMesh(NavMesh& asset, float x, float z)
{
    return StandsOnMesh(*asset.GetInternalNavMeshQuery(), x, z);
}

int TilePolys(NavMesh& asset, int x, int y)
{
    // -1 tells an empty slot from a tile that is present but has no polygons left.
    const Nav::dtMeshTile* tile = asset.GetInternalNavMesh()->getTileAt(x, y, 0);
    return tile != nullptr ? tile->header->polyCount : -1;
}
} // namespace NavMeshCarvingTestsCpp

TEST_F(NavigationTest, CarvedHoleFollowsItsObstacleAndIsRestoredBehindIt)
{
    using namespace NavMeshCarvingTestsCpp;
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "records in reverse slot order" : "records in slot order");
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(TwoByTwoGridSet(reversed));
        asset.Create();
        ASSERT_NE(asset.GetInternalNavMesh(), nullptr);
        NavMeshCarving carving;
        EXPECT_FALSE(carving.Update(&asset)) << "nothing registered";

        BoxObstacle obstacle(3, 3, 1);
        obstacle.m_Index = carving.AddObstacle(obstacle);
        EXPECT_EQ(obstacle.m_Index, 0);
        ASSERT_TRUE(carving.Update(&asset));
        EXPECT_FALSE(OnMesh(asset, 3, 3)) << "the hole";
        // The box ends at x = 3 + 1 = 4, so 4.3 is blocked only by the margin around it, while 5
        // lies beyond that margin.
        EXPECT_FALSE(OnMesh(asset, 4.3f, 3)) << "widened by the agent radius";
        EXPECT_TRUE(OnMesh(asset, 5, 3));
        // An uncarved tile has 16 polygons, so a different count shows that this one was rebuilt.
        EXPECT_NE(TilePolys(asset, 0, 0), 16);
        EXPECT_EQ(TilePolys(asset, 1, 0), 16) << "a tile the obstacle does not reach stays";
        EXPECT_FALSE(carving.Update(&asset)) << "nothing moved";

        // A path across the hole goes around it.
        {
            // Both ends lie on z = 3, to either side of the hole, so the straight line between
            // them must cross it.
            const float a[3] = {1, 0, 3}, b[3] = {6, 0, 3}, extents[3] = {0.5f, 1, 0.5f};
            Nav::dtQueryFilter filter;
            Nav::dtPolyRef ra = 0, rb = 0;
            Nav::dtNavMeshQuery& query = *asset.GetInternalNavMeshQuery();
            query.findNearestPoly(a, extents, &filter, &ra, nullptr);
            query.findNearestPoly(b, extents, &filter, &rb, nullptr);
            Nav::dtPolyRef path[64];
            int count = 0;
            ASSERT_TRUE(Nav::dtStatusSucceed(query.findPath(ra, rb, a, b, &filter, path, &count, 64)));
            // findPath also succeeds with a partial path that stops short of the goal; only the
            // last polygon shows that the goal was reached.
            EXPECT_EQ(path[count - 1], rb);
            Nav::dtRaycastHit hit;
            // The raycast writes its visited polygons into the same array, so the path has to be
            // checked before this.
            hit.path = path;
            hit.maxPath = 64;
            query.raycast(ra, a, b, &filter, 0, &hit);
            EXPECT_LT(hit.t, 1.0f) << "the straight line hits the hole's wall";
        }

        // Into tile (1, 0): tile (0, 0) gets its baked polygons back.
        obstacle.MoveTo(12, 3);
        // A single Update does both halves of a move: it restores the tile left behind and carves
        // the one entered, where the box now covers x from 11 to 13.
        ASSERT_TRUE(carving.Update(&asset));
        EXPECT_TRUE(OnMesh(asset, 3, 3));
        EXPECT_EQ(TilePolys(asset, 0, 0), 16);
        EXPECT_FALSE(OnMesh(asset, 12.5f, 3));
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                EXPECT_NE(TilePolys(asset, x, y), -1) << "every tile is back in its slot";

        // Removed: the dirty area is restored.
        carving.RemoveObstacle(obstacle.m_Index);
        EXPECT_EQ(obstacle.m_Index, -1);
        // No obstacle is registered any more, yet there is work: the area of the removed one still
        // has to be restored. The Update after that finds nothing.
        ASSERT_TRUE(carving.Update(&asset));
        EXPECT_TRUE(OnMesh(asset, 12.5f, 3));
        EXPECT_EQ(TilePolys(asset, 1, 0), 16);
        EXPECT_FALSE(carving.Update(&asset));
    }
}

TEST_F(NavigationTest, RemovingAnObstacleMovesTheLastIntoItsIndex)
{
    using namespace NavMeshCarvingTestsCpp;
    NavMeshCarving carving;
    // Needs no mesh, as only the bookkeeping is tested. a, b and c get 0, 1 and 2; removing 0 puts
    // c there and leaves b at 1. c must be told, or its stale index 2 would point past the two
    // obstacles left.
    BoxObstacle a(1, 1, 1), b(2, 2, 1), c(3, 3, 1);
    a.m_Index = carving.AddObstacle(a);
    b.m_Index = carving.AddObstacle(b);
    c.m_Index = carving.AddObstacle(c);
    carving.RemoveObstacle(a.m_Index);
    EXPECT_EQ(a.m_Index, -1);
    EXPECT_EQ(c.m_Index, 0);
    EXPECT_EQ(b.m_Index, 1);
    EXPECT_EQ(carving.GetObstacleCount(), 2u);
}

namespace NavMeshCarvingTestsCpp
{
// Copy of one link's state, so it stays valid when the tile it was read from is rebuilt.
struct LinkView
{
    uint32_t userId;
    float cost;
    bool active;
};

// Looks up the tile and builds the reference afresh on each call, since carving replaces the tile.
// index counts from the tile's first off-mesh polygon. If the lookup fails, the cost is -100,
// which can't be mistaken for -1, the value for no override.
LinkView ViewLink(Nav::dtNavMesh& mesh, int index)
{
    const Nav::dtMeshTile* tile = mesh.getTileAt(0, 0, 0);
    const Nav::dtPolyRef ref = mesh.getPolyRefBase(tile) | Nav::dtPolyRef(tile->header->offMeshBase + index);
    const Nav::dtOffMeshConnection* con = mesh.getOffMeshConnectionByRef(ref);
    const Nav::dtOffMeshState* state = mesh.getOffMeshStateByRef(ref);
    if (con == nullptr || state == nullptr)
        return {0, -100, false};
    return {con->userId, state->costOverride, state->active};
}
} // namespace NavMeshCarvingTestsCpp

TEST_F(NavigationTest, BakedLinksKeepTheirIdCostAndActivationWhenTheirTileIsRebuilt)
{
    using namespace NavMeshCarvingTestsCpp;
    std::vector<SetTile> tiles;
    for (int slot = 0; slot < 4; ++slot)
    {
        // Slots fill the grid row by row: slot 1 is tile (1, 0), slot 2 is (0, 1) and slot 3 is
        // (1, 1).
        GridLayout layout;
        layout.tileX = slot % 2;
        layout.tileY = slot / 2;
        // Both links are in area 2, whose cost is set below, and run along x = 1 and x = 7, clear
        // of the hole cut later around (4, 4).
        if (slot == 0)
            layout.offMesh = {{{1, 0, 1}, {1, 0, 7}, 0.5f, true, 2, 0}, {{7, 0, 1}, {7, 0, 7}, 0.5f, false, 2, 0}};
        tiles.push_back({TileRefFor(4, 64, slot), MakeGridTile(layout)});
    }
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(MakeNavMeshSet(8.0f, 4, 64, tiles));
    asset.Create();
    Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
    const Nav::dtMeshTile* tile = mesh.getTileAt(0, 0, 0);
    const Nav::dtPolyRef first = mesh.getPolyRefBase(tile) | Nav::dtPolyRef(tile->header->offMeshBase);
    // The base reference names polygon 0, which is ordinary ground and so must refuse a user id.
    const Nav::dtPolyRef ground = mesh.getPolyRefBase(tile);

    // Setting them: ids only on connections; negative costs mean none.
    EXPECT_TRUE(Nav::dtStatusFailed(mesh.setOffMeshConnectionUserID(ground, 5)));
    // Three of the calls below count: the two cost settings and the deactivation. The two user ids
    // leave the stamp alone, as they don't affect planning.
    const uint32_t stamp = mesh.getChangeStamp();
    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.setOffMeshConnectionUserID(first, 77)));
    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.setOffMeshConnectionCostOverride(first, -5)));
    EXPECT_EQ(mesh.getOffMeshStateByRef(first)->costOverride, -1.0f);
    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.setOffMeshConnectionCostOverride(first, 3)));
    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.setOffMeshConnectionActive(first, false)));
    ASSERT_TRUE(Nav::dtStatusSucceed(mesh.setOffMeshConnectionUserID(first + 1, 88)));
    EXPECT_EQ(mesh.getChangeStamp(), stamp + 3) << "cost and activation make planned paths stale";

    // An inactive connection passes no filter; an override replaces the layer's cost.
    Nav::dtQueryFilter filter;
    filter.setAreaCost(2, 10);
    const Nav::dtPoly* linkPoly = &tile->polys[tile->header->offMeshBase];
    EXPECT_FALSE(filter.passFilter(first, tile, linkPoly));
    EXPECT_TRUE(filter.passFilter(first + 1, tile, linkPoly + 1));
    // The points are 2 apart: the override gives 2 x 3 = 6 and the area cost gives 2 x 10 = 20.
    const float a[3] = {0, 0, 0}, b[3] = {0, 0, 2};
    EXPECT_FLOAT_EQ(filter.getCost(a, b, tile, linkPoly), 6.0f);
    EXPECT_FLOAT_EQ(filter.getCost(a, b, tile, linkPoly + 1), 20.0f);

    NavMeshCarving carving;
    // The middle of tile (0, 0), so the tile holding both links is rebuilt.
    BoxObstacle obstacle(4, 4, 1);
    obstacle.m_Index = carving.AddObstacle(obstacle);
    // The first pass carves the tile; the move to (12, 12) at its end takes the obstacle into tile
    // (1, 1), so the second pass restores it. The ids, the cost and the activation were set after
    // Create, so the baked data alone could not bring them back.
    for (const char* step : {"carved", "restored"})
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(carving.Update(&asset));
        const LinkView one = ViewLink(mesh, 0), two = ViewLink(mesh, 1);
        EXPECT_EQ(one.userId, 77u);
        EXPECT_EQ(one.cost, 3.0f);
        EXPECT_FALSE(one.active) << "an inactive link stays inactive";
        EXPECT_EQ(two.userId, 88u);
        EXPECT_EQ(two.cost, -1.0f);
        EXPECT_TRUE(two.active);
        obstacle.MoveTo(12, 12);
    }
}
