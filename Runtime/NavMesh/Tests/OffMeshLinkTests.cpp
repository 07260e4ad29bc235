/*
 * Exercises off-mesh links from their serialized fields up to an agent crossing one while its tile
 * is rebuilt. A link with a baked reference writes its id, cost and activation onto a connection
 * the tile already has; a link without one, or one that follows its end points, registers with the
 * NavMeshManager and gets a connection added at run time. The fixtures build small grid meshes and
 * make them the manager's active mesh until TearDown. Run-time links depend on order: end points
 * are set, the component is awakened and enabled, and manager.Update() then takes the pending
 * flag.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace OffMeshLinkTestsCpp
{
// One grid tile with a baked link, loaded as the manager's active mesh
// for the test's lifetime.
class OffMeshLinkTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        NavMeshTestTiles::GridLayout layout;
        // Both ends lie inside the one 8-unit tile, at z 1 and z 7, so the connection needs no
        // neighbouring tile to land on.
        layout.offMesh = {{{1, 0, 1}, {1, 0, 7}, 0.5f, true, 2, 0}};
        std::vector<NavMeshTestTiles::SetTile> tiles{{NavMeshTestTiles::TileRefFor(4, 64, 0), MakeGridTile(layout)}};
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(NavMeshTestTiles::MakeNavMeshSet(8.0f, 4, 64, tiles));
        asset.Create();
        m_Mesh = asset.GetInternalNavMesh();
        // A fatal failure here makes gtest skip the test body but still run TearDown, so TearDown
        // has to work with m_Mesh null.
        ASSERT_NE(m_Mesh, nullptr);
        const Nav::dtMeshTile* tile = m_Mesh->getTileAt(0, 0, 0);
        // A polygon reference is the tile's base reference with the polygon index in its low bits.
        // Off-mesh polygons follow the ground polygons from offMeshBase on, so this names the
        // tile's first and only baked connection.
        m_Baked = m_Mesh->getPolyRefBase(tile) | Nav::dtPolyRef(tile->header->offMeshBase);
        GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
    }
    void TearDown() override
    {
        // The manager lets go of the mesh before the base fixture cleans up, the reverse of the
        // order in SetUp.
        GetNavMeshManagerPtr()->LoadNavMesh(nullptr, nullptr);
        NavigationTest::TearDown();
    }
    // Configured before it is added, as a loaded scene's component would be.
    OffMeshLink& NewLink(uint32_t bakedRef, float cost, bool activated)
    {
        GameObject& go = CreateGameObject("Link", "Transform", nullptr);
        // The id is kept rather than a pointer, so a test may destroy the object itself and a
        // later lookup by id simply finds nothing.
        m_Objects.push_back(go.GetInstanceID());
        std::string error;
        OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(go, ClassID(OffMeshLink), &error));
        EXPECT_NE(link, nullptr) << error;
        // Reference, cost and activation must all be in place before AwakeAfterLoad, because the
        // tests expect the connection to carry them as soon as this helper returns.
        link->SetBakedPolyRef(bakedRef);
        link->SetCostOverride(cost);
        link->SetActivated(activated);
        link->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *link;
    }
    // Looked up again on each call, so a test sees the connection's current state and not a
    // reference taken before a change.
    const Nav::dtOffMeshState& State() const { return *m_Mesh->getOffMeshStateByRef(m_Baked); }

    Nav::dtNavMesh* m_Mesh = nullptr;
    Nav::dtPolyRef m_Baked = 0;
};
} // namespace OffMeshLinkTestsCpp

using OffMeshLinkTestsCpp::OffMeshLinkTest;

TEST_F(NavigationTest, OffMeshLinkDefaultsAndRoundTripsByteExactly)
{
    OffMeshLink& link = Make<OffMeshLink>();
    EXPECT_EQ(link.GetNavMeshLayer(), 0u);
    EXPECT_TRUE(link.GetStartTransform().IsNull());
    EXPECT_TRUE(link.GetEndTransform().IsNull());
    EXPECT_EQ(link.GetBakedPolyRef(), 0u);
    EXPECT_EQ(link.GetCostOverride(), -1.0f);
    EXPECT_TRUE(link.GetBiDirectional());
    EXPECT_TRUE(link.GetActivated());
    EXPECT_FALSE(link.GetAutoUpdatePositions());
    EXPECT_FALSE(link.GetNeedsUpdate());
    EXPECT_EQ(link.GetDynamicPolyRef(), 0u);
    // -1 means the link is not in the manager's list; any other value is its position in
    // GetOffMeshLinks().
    EXPECT_EQ(link.m_RegistryIndex, -1);

    link.SetNavMeshLayer(5);
    link.SetBakedPolyRef(0x1234);
    link.SetCostOverride(2.5f);
    link.SetBiDirectional(false);
    link.SetAutoUpdatePositions(true);
    std::vector<uint8_t> stream;
    WriteObjectToVector(link, stream);
    // The three flags close the record, right after the cost.
    ASSERT_GE(stream.size(), 7u);
    // Seven bytes are the 4-byte cost and three one-byte flags. The 0 at tail[4] is the
    // bidirectional flag, the one flag switched off above; the two ones are activation, left at
    // its default, and automatic position updates.
    const uint8_t* tail = &stream[stream.size() - 7];
    float cost;
    // Copied out bytewise because a position counted back from the end of the stream need not be
    // aligned for a float.
    std::memcpy(&cost, tail, 4);
    EXPECT_EQ(cost, 2.5f);
    EXPECT_EQ(tail[4], 0);
    EXPECT_EQ(tail[5], 1);
    EXPECT_EQ(tail[6], 1);

    OffMeshLink& copy = Make<OffMeshLink>();
    // The five values checked below all differ from a new link's defaults, so a field the reader
    // skipped would show up as its default.
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.GetNavMeshLayer(), 5u);
    EXPECT_EQ(copy.GetBakedPolyRef(), 0x1234u);
    EXPECT_EQ(copy.GetCostOverride(), 2.5f);
    EXPECT_FALSE(copy.GetBiDirectional());
    EXPECT_TRUE(copy.GetAutoUpdatePositions());
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Comparing whole streams also covers the fields that have no check of their own above, such
    // as the two transforms.
    EXPECT_EQ(again, stream);
}

TEST_F(OffMeshLinkTest, BakedLinkSetsIdCostAndActivationOfItsConnection)
{
    // A negative cost is stored as -1, the value of a connection without an override, so -5
    // becomes -1. Zero is a real override and is kept.
    struct Case
    {
        float cost;
        bool activated;
        float stored;
    } const cases[] = {{-5, false, -1}, {0, true, 0}, {2.5f, true, 2.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        // Links from earlier cases are still alive and name the same connection, so each case also
        // shows that the link awakened last overwrites what the others wrote.
        OffMeshLink& link = NewLink(m_Baked, c.cost, c.activated);
        EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(m_Baked)->userId, uint32_t(link.GetInstanceID()));
        EXPECT_EQ(State().costOverride, c.stored);
        EXPECT_EQ(State().active, c.activated);
        EXPECT_EQ(link.m_RegistryIndex, -1) << "baked links are not stepped";

        // Disabling leaves the connection as m_Activated says; re-enabling too.
        const uint32_t stamp = m_Mesh->getChangeStamp();
        link.SetEnabled(false);
        EXPECT_EQ(State().active, c.activated);
        link.SetEnabled(true);
        EXPECT_EQ(State().active, c.activated);
        // The active flag ends as it began, yet the stamp has to rise: anything that compares
        // stamps must notice that the connection was touched in between.
        EXPECT_GT(m_Mesh->getChangeStamp(), stamp);
    }
}

TEST_F(OffMeshLinkTest, UnknownBakedReferenceChangesNothing)
{
    // A recognisable id is planted first; otherwise a link that wrote its own id to the wrong
    // connection could go unnoticed.
    m_Mesh->setOffMeshConnectionUserID(m_Baked, 9);
    // One past the tile's only connection, so the reference names no polygon. Cost 3 and
    // activation false both differ from the connection's present state of -1 and active, which
    // makes a stray write visible.
    OffMeshLink& link = NewLink(m_Baked + 1, 3, false);
    EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(m_Baked)->userId, 9u);
    EXPECT_EQ(State().costOverride, -1.0f);
    EXPECT_TRUE(State().active);
    // A nonzero baked reference keeps the link out of the manager's list even when that reference
    // resolves to nothing.
    EXPECT_EQ(link.m_RegistryIndex, -1);
}

TEST_F(OffMeshLinkTest, DynamicLinksRegisterAndAreFlaggedWhenAMeshLoads)
{
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    // A baked reference of 0 is what makes this link dynamic.
    OffMeshLink& a = NewLink(0, -1, true);
    OffMeshLink& b = NewLink(m_Baked, -1, true);
    // A baked link that follows its end points is dynamic.
    b.SetAutoUpdatePositions(true);
    // NewLink already awakened it as a plain baked link, which is not registered. Awakening it
    // again lets the registration take the new flag into account.
    b.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(manager.GetOffMeshLinks().size(), 2u);
    // The index stored in the link and its place in the list must agree, since the link is found
    // in the list through that index.
    EXPECT_EQ(manager.GetOffMeshLinks()[size_t(a.m_RegistryIndex)], &a);
    EXPECT_EQ(manager.GetOffMeshLinks()[size_t(b.m_RegistryIndex)], &b);
    EXPECT_TRUE(a.GetNeedsUpdate());

    manager.LoadNavMesh(m_Mesh, nullptr);
    EXPECT_TRUE(a.GetNeedsUpdate());
    EXPECT_TRUE(b.GetNeedsUpdate());

    // Disabling unregisters; destroying a registered link leaves no dangling entry.
    a.SetEnabled(false);
    EXPECT_EQ(a.m_RegistryIndex, -1);
    ASSERT_EQ(manager.GetOffMeshLinks().size(), 1u);
    EXPECT_EQ(manager.GetOffMeshLinks()[0], &b);
    // The list stays dense. When an entry leaves, the remaining link has to be told its new
    // position, or its own removal below would use a stale index.
    EXPECT_EQ(b.m_RegistryIndex, 0);
    DestroyObjectWithChecks(&b.GetGameObject());
    EXPECT_TRUE(manager.GetOffMeshLinks().empty());
}

namespace OffMeshLinkTestsCpp
{
// Three tiles in a row, the middle one raised out of climbing reach, so only
// an off-mesh connection leads from tile 0 up onto tile 1.
class DynamicLinkTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        std::vector<NavMeshTestTiles::SetTile> tiles;
        // Tiles are 8 units wide, so the raised one covers x 8 to 16, with flat ground from 0 to 8
        // and from 16 to 24.
        const float heights[] = {0.0f, 3.0f, 0.0f};
        for (int x = 0; x < 3; ++x)
        {
            NavMeshTestTiles::GridLayout layout;
            layout.tileX = x;
            layout.height = heights[x];
            tiles.push_back({NavMeshTestTiles::TileRefFor(4, 64, x), MakeGridTile(layout)});
        }
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(NavMeshTestTiles::MakeNavMeshSet(8.0f, 4, 64, tiles));
        asset.Create();
        m_Mesh = asset.GetInternalNavMesh();
        ASSERT_NE(m_Mesh, nullptr);
        // The fixture has its own query, separate from the manager's, so Reaches can search
        // without disturbing the crowd.
        ASSERT_TRUE(Nav::dtStatusSucceed(m_Query.init(m_Mesh, 256)));
        GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
    }
    void TearDown() override
    {
        GetNavMeshManagerPtr()->LoadNavMesh(nullptr, nullptr);
        NavigationTest::TearDown();
    }

    // Whether a path from a to b reaches b's polygon, and through which connection.
    bool Reaches(const float* a, const float* b, Nav::dtPolyRef* via = nullptr)
    {
        // The vertical reach of 1 is well under the 3-unit step between tiles, so a point near the
        // border cannot snap to the tile above or below it.
        const float ext[3] = {0.5f, 1.0f, 0.5f};
        Nav::dtPolyRef ra = 0, rb = 0;
        float pa[3], pb[3];
        m_Query.findNearestPoly(a, ext, &m_Filter, &ra, pa);
        m_Query.findNearestPoly(b, ext, &m_Filter, &rb, pb);
        EXPECT_NE(ra, 0u);
        EXPECT_NE(rb, 0u);
        Nav::dtPolyRef path[64];
        int count = 0;
        // findPath also succeeds with a partial path that ends at the polygon closest to the goal.
        // Its status therefore says nothing about arrival, and the last polygon is compared with
        // the goal's instead.
        m_Query.findPath(ra, rb, pa, pb, &m_Filter, path, &count, 64);
        // If a path used several connections, the last one would be reported; 0 means the path
        // used none.
        if (via != nullptr)
        {
            *via = 0;
            for (int i = 0; i < count; ++i)
                if (m_Mesh->getOffMeshConnectionByRef(path[i]) != nullptr)
                    *via = path[i];
        }
        return count > 0 && path[count - 1] == rb;
    }

    Transform& NewPoint(float x, float y, float z)
    {
        GameObject& go = CreateGameObject("Point", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        Transform& t = *static_cast<Transform*>(go.QueryComponentExactClass(ClassID(Transform)));
        t.SetPosition(Vector3f(x, y, z));
        return t;
    }
    OffMeshLink& NewDynamicLink(Transform& start, Transform& end, bool autoUpdate, uint32_t layer = 0)
    {
        GameObject& go = CreateGameObject("Link", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        // The object is inactive while the component is added and configured, so the link is not
        // enabled with missing end points or the wrong layer.
        go.SetActive(false);
        std::string error;
        OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(go, ClassID(OffMeshLink), &error));
        EXPECT_NE(link, nullptr) << error;
        link->SetStartTransform(&start);
        link->SetEndTransform(&end);
        link->SetAutoUpdatePositions(autoUpdate);
        link->SetNavMeshLayer(layer);
        link->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Enabling makes the connection; the flag awakening leaves is taken by the first step.
        go.SetActive(true);
        GetNavMeshManagerPtr()->Update();
        // The step clears the flag whether or not a connection could be made, which is why this
        // helper also serves links that are expected to stay unconnected.
        EXPECT_FALSE(link->GetNeedsUpdate());
        return *link;
    }

    Nav::dtNavMesh* m_Mesh = nullptr;
    Nav::dtNavMeshQuery m_Query;
    Nav::dtQueryFilter m_Filter;
    // The first two points stand well inside tiles 0 and 1. The link points lie half a unit either
    // side of the border at x = 8, three units apart in height.
    const float m_Low[3] = {2, 0, 4};
    const float m_High[3] = {12, 3, 4};
    const float m_LinkStart[3] = {7.5f, 0, 4};
    const float m_LinkEnd[3] = {8.5f, 3, 4};
};
} // namespace OffMeshLinkTestsCpp

using OffMeshLinkTestsCpp::DynamicLinkTest;

TEST_F(DynamicLinkTest, ConnectionCarriesPathsOneWayOrBothAndRemovalRestores)
{
    // Establishes that the step really blocks the way; without this the successes below would
    // prove nothing about the connection.
    ASSERT_FALSE(Reaches(m_Low, m_High));
    // Each round removes its connection again, so the bidirectional round starts from the same
    // unconnected mesh as the one-way round.
    for (bool bidirectional : {false, true})
    {
        SCOPED_TRACE(bidirectional);
        const uint32_t stamp = m_Mesh->getChangeStamp();
        const Nav::dtPolyRef ref = m_Mesh->addDynamicOffMeshConnection(m_LinkStart, m_LinkEnd, 77, bidirectional, 0);
        ASSERT_NE(ref, 0u);
        EXPECT_GT(m_Mesh->getChangeStamp(), stamp);
        const Nav::dtOffMeshConnection* con = m_Mesh->getOffMeshConnectionByRef(ref);
        ASSERT_NE(con, nullptr);
        EXPECT_EQ(con->userId, 77u);
        EXPECT_EQ(con->rad, 0.5f);
        EXPECT_EQ(m_Mesh->getOffMeshStateByRef(ref)->costOverride, -1.0f);

        Nav::dtPolyRef via = 0;
        EXPECT_TRUE(Reaches(m_Low, m_High, &via));
        EXPECT_EQ(via, ref);
        // The way down must exist exactly when the connection is bidirectional; the drop between
        // the tiles gives no route of its own.
        EXPECT_EQ(Reaches(m_High, m_Low), bidirectional);

        ASSERT_TRUE(Nav::dtStatusSucceed(m_Mesh->removeDynamicOffMeshConnection(ref)));
        EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(ref), nullptr);
        EXPECT_FALSE(Reaches(m_Low, m_High));
        EXPECT_FALSE(Reaches(m_High, m_Low));
        // Once removed, the reference is dead, and a second removal has to report failure and not
        // free the slot twice.
        EXPECT_TRUE(Nav::dtStatusFailed(m_Mesh->removeDynamicOffMeshConnection(ref)));
    }
}

TEST_F(DynamicLinkTest, ConnectionsThatCannotLandAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one condition of the valid pair (7.5, 0, 4) to (8.5, 3, 4). With a radius
    // of 0.5, z = -0.7 is 0.7 past the mesh edge at z = 0 and so too far. Height 3.5 is half a
    // unit above the raised floor, and x = 17 lies in tile 2, which does not border tile 0.
    struct Case
    {
        const char* what;
        float start[3];
        float end[3];
    } const cases[] = {
        {"start off the mesh", {-2.0f, 0, 4}, {8.5f, 3, 4}},
        {"end beyond the radius", {7.5f, 0, 4}, {8.5f, 3, -0.7f}},
        {"end above the climb", {7.5f, 0, 4}, {8.5f, 3.5f, 4}},
        {"end two tiles away", {7.5f, 0, 4}, {17.0f, 0, 4}},
        {"not finite", {7.5f, 0, 4}, {nan, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const uint32_t stamp = m_Mesh->getChangeStamp();
        EXPECT_EQ(m_Mesh->addDynamicOffMeshConnection(c.start, c.end, 1, true, 0), 0u);
        // A refusal must leave the stamp alone, or holders of valid paths would take the mesh for
        // changed.
        EXPECT_EQ(m_Mesh->getChangeStamp(), stamp);
    }
    // A baked reference is not a dynamic one to remove.
    EXPECT_TRUE(Nav::dtStatusFailed(
        m_Mesh->removeDynamicOffMeshConnection(m_Mesh->getPolyRefBase(m_Mesh->getTileAt(0, 0, 0)))));
}

TEST_F(DynamicLinkTest, RemadeConnectionsReuseTheirSlotAndLinks)
{
    const Nav::dtMeshTile* low = m_Mesh->getTileAt(0, 0, 0);
    const Nav::dtMeshTile* high = m_Mesh->getTileAt(1, 0, 0);
    const Nav::dtPolyRef first = m_Mesh->addDynamicOffMeshConnection(m_LinkStart, m_LinkEnd, 1, true, 0);
    ASSERT_NE(first, 0u);
    // Sizes are taken after the first connection exists, so they already include the links it
    // needs and any later growth is a leak.
    const size_t lowLinks = low->ownedLinks.size(), highLinks = high->ownedLinks.size();
    const int polys = m_Mesh->getPolyTotal();
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(Nav::dtStatusSucceed(m_Mesh->removeDynamicOffMeshConnection(first)));
        // Removing and adding the same connection yields the very same reference. Code holding an
        // old reference therefore cannot tell from it alone that the connection was remade.
        ASSERT_EQ(m_Mesh->addDynamicOffMeshConnection(m_LinkStart, m_LinkEnd, 1, true, 0), first);
    }
    EXPECT_EQ(low->ownedLinks.size(), lowLinks);
    EXPECT_EQ(high->ownedLinks.size(), highLinks);
    EXPECT_EQ(m_Mesh->getPolyTotal(), polys);
    EXPECT_TRUE(Reaches(m_High, m_Low));

    // Taking the lower tile away also drops the raised tile's links back into it.
    ASSERT_TRUE(Nav::dtStatusSucceed(m_Mesh->removeTile(m_Mesh->getTileRef(low), nullptr, nullptr)));
    // Walks the link chain of each ground polygon in the raised tile, stopping before the off-mesh
    // polygons. The removed tile had index 0, so no surviving link may decode to that index.
    for (int p = 0; p < high->header->offMeshBase; ++p)
        for (uint32_t k = high->polys[p].firstLink; k != Nav::DT_NULL_LINK; k = high->links[k].next)
            EXPECT_NE(m_Mesh->decodePolyIdTile(high->links[k].ref), 0u);
    // Start and goal are both on the raised tile, which shows that dropping the links into the
    // lost neighbour left the tile's inner links intact.
    const float highGoal[3] = {14, 3, 6};
    EXPECT_TRUE(Reaches(m_High, highGoal));
}

TEST_F(DynamicLinkTest, LinkComponentMakesFollowsAndRemovesItsConnection)
{
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    Transform& start = NewPoint(m_LinkStart[0], m_LinkStart[1], m_LinkStart[2]);
    Transform& end = NewPoint(m_LinkEnd[0], m_LinkEnd[1], m_LinkEnd[2]);
    OffMeshLink& link = NewDynamicLink(start, end, true);
    const Nav::dtPolyRef ref = link.GetDynamicPolyRef();
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(ref)->userId, uint32_t(link.GetInstanceID()));
    Nav::dtPolyRef via = 0;
    EXPECT_TRUE(Reaches(m_Low, m_High, &via));
    EXPECT_EQ(via, ref);

    // Within the radius the connection stays; at the radius it is re-made there.
    end.SetPosition(Vector3f(8.5f, 3.0f, 4.25f));
    // The end moved 0.25, less than the radius of 0.5, so it does not count as moved and the next
    // step keeps the connection with its old position.
    EXPECT_FALSE(link.EndPointsMoved());
    manager.Update();
    // pos holds the start in elements 0 to 2 and the end in 3 to 5, so pos[5] is the end's z.
    EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(ref)->pos[5], 4.0f);
    end.SetPosition(Vector3f(8.5f, 3.0f, 4.5f));
    // Now the end is exactly 0.5 from where the connection was made. The comparison includes the
    // radius itself, so this already counts as moved.
    EXPECT_TRUE(link.EndPointsMoved());
    manager.Update();
    ASSERT_NE(link.GetDynamicPolyRef(), 0u);
    EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(link.GetDynamicPolyRef())->pos[5], 4.5f);
    EXPECT_TRUE(Reaches(m_Low, m_High));

    // An end off the mesh leaves it unconnected, retried every step while following.
    end.SetPosition(Vector3f(8.5f, 3.0f, -3.0f));
    manager.Update();
    EXPECT_EQ(link.GetDynamicPolyRef(), 0u);
    EXPECT_FALSE(Reaches(m_Low, m_High));
    end.SetPosition(Vector3f(8.5f, 3.0f, 4.0f));
    manager.Update();
    EXPECT_NE(link.GetDynamicPolyRef(), 0u);
    EXPECT_TRUE(Reaches(m_Low, m_High));

    // Disabling removes it; enabling makes it again; destroying removes it for good.
    link.SetEnabled(false);
    // No step runs between the switch and the checks: disabling and enabling act on the mesh at
    // once.
    EXPECT_EQ(link.GetDynamicPolyRef(), 0u);
    EXPECT_FALSE(Reaches(m_Low, m_High));
    link.SetEnabled(true);
    EXPECT_TRUE(Reaches(m_Low, m_High));
    DestroyObjectWithChecks(&link.GetGameObject());
    EXPECT_FALSE(Reaches(m_Low, m_High));
    EXPECT_TRUE(manager.GetOffMeshLinks().empty());
}

TEST_F(DynamicLinkTest, LinksThatMustNotConnectStayUnconnected)
{
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    Transform& start = NewPoint(m_LinkStart[0], m_LinkStart[1], m_LinkStart[2]);
    Transform& far = NewPoint(8.5f, 3.0f, -3.0f);
    Transform& end = NewPoint(m_LinkEnd[0], m_LinkEnd[1], m_LinkEnd[2]);

    // The built-in not-walkable layer makes none.
    OffMeshLink& notWalkable = NewDynamicLink(start, end, false, 1);
    EXPECT_EQ(notWalkable.GetDynamicPolyRef(), 0u);

    // Without following its end points a failed link is not retried.
    OffMeshLink& still = NewDynamicLink(start, far, false);
    EXPECT_EQ(still.GetDynamicPolyRef(), 0u);
    // The end point is now a good one, but the link is neither flagged nor following, so the step
    // passes it by.
    far.SetPosition(Vector3f(m_LinkEnd[0], m_LinkEnd[1], m_LinkEnd[2]));
    manager.Update();
    EXPECT_EQ(still.GetDynamicPolyRef(), 0u);
    EXPECT_FALSE(Reaches(m_Low, m_High));

    // Deactivated: none, until activated again and stepped.
    still.SetActivated(false);
    manager.Update();
    EXPECT_EQ(still.GetDynamicPolyRef(), 0u);
    // Activation changes flag the link, so this step looks at the end points again and now finds
    // the moved one on the mesh.
    still.SetActivated(true);
    manager.Update();
    EXPECT_NE(still.GetDynamicPolyRef(), 0u);

    // A new mesh load drops the reference and the next step re-creates it.
    manager.LoadNavMesh(m_Mesh, nullptr);
    // The reference is dropped during the load itself, before a step runs, so nobody can use a
    // reference from before the load in between.
    EXPECT_EQ(still.GetDynamicPolyRef(), 0u);
    EXPECT_TRUE(still.GetNeedsUpdate());
}

TEST_F(DynamicLinkTest, CarvingRemakesEveryLinkOnce)
{
    // This replaces the three-tile row as the active mesh. m_Mesh, m_Query and Reaches still
    // belong to the row, so the checks below go through mesh.
    NavMesh& asset = UseSceneNavMesh(NavMeshTestTiles::TwoByTwoGridSet());
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    const Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
    ASSERT_EQ(manager.GetActiveNavMesh(), &mesh);

    // One link starts in the tile the obstacle carves, one in a tile it leaves alone.
    OffMeshLink& carved = NewDynamicLink(NewPoint(6, 0, 6), NewPoint(10, 0, 6), false);
    OffMeshLink& untouched = NewDynamicLink(NewPoint(12, 0, 12), NewPoint(12, 0, 10), false);
    ASSERT_NE(carved.GetDynamicPolyRef(), 0u);
    ASSERT_NE(untouched.GetDynamicPolyRef(), 0u);

    GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    go.QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 3));
    std::string error;
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
    ASSERT_NE(obstacle, nullptr) << error;
    obstacle->SetCarving(true);
    obstacle->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // A single step must both carve and remake the links; the checks that follow allow no second
    // one.
    manager.Update();
    ASSERT_FALSE(NavMeshTestTiles::StandsOnMesh(*asset.GetInternalNavMeshQuery(), 3, 3)) << "carved";

    for (OffMeshLink* link : {&carved, &untouched})
    {
        EXPECT_FALSE(link->GetNeedsUpdate());
        ASSERT_NE(mesh.getOffMeshConnectionByRef(link->GetDynamicPolyRef()), nullptr);
    }
    // The untouched tile holds just the one connection, not the old one beside the new.
    int live = 0;
    // States are counted by kind because a tile's list can also hold entries that are not live
    // dynamic connections.
    for (const Nav::dtOffMeshState& state : mesh.getTileAt(1, 1, 0)->offMeshStates)
        live += state.kind == Nav::DT_OFFMESH_DYNAMIC ? 1 : 0;
    EXPECT_EQ(live, 1);
    // The settings object is shared state outside the fixture, so it is cleared for the tests that
    // follow.
    SetGameManager(kNavMeshSettings, nullptr);
}

namespace OffMeshLinkTestsCpp
{
// A fixed frame time makes the crossing independent of the real clock: at speed 2 the agent covers
// at most 0.1 units per step, and 200 steps are 10 simulated seconds.
float CarvedTraversalFrameTime()
{
    return 0.05f;
}
} // namespace OffMeshLinkTestsCpp

// An agent halfway across a link when an obstacle carves the link's tile keeps
// crossing: its traversal takes the connection's new reference, for a baked
// link (the rebuilt tile's new salt) and for a link component's connection
// (made again after carving).
TEST_F(NavigationTest, CarvingKeepsTheTraversalOfAnAgentOnALink)
{
    const float start[3] = {5, 0, 8}, end[3] = {11, 0, 8};
    for (bool baked : {true, false})
    {
        SCOPED_TRACE(baked ? "baked link" : "link component");
        // Marks where this case's objects begin, so the cleanup at the end leaves earlier ones
        // alone.
        const size_t madeBefore = m_Objects.size();
        // A wall of layer 5 the agent may not walk on splits the tile; only the link crosses it.
        NavMeshTestTiles::GridLayout layout;
        layout.tileSize = 16;
        layout.cells = 8;
        // Cells are 16 / 8 = 2 units wide, so columns 3 and 4 form a wall from x = 6 to x = 10.
        // The link's ends at x = 5 and x = 11 stand one unit clear of it.
        layout.area = [](int i, int) -> uint8_t { return (i == 3 || i == 4) ? 5 : 0; };
        if (baked)
            layout.offMesh = {{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, 0.5f, false, 0, 0}};
        std::vector<NavMeshTestTiles::SetTile> tiles{{NavMeshTestTiles::TileRefFor(4, 128, 0), MakeGridTile(layout)}};
        NavMesh& asset = UseSceneNavMesh(NavMeshTestTiles::MakeNavMeshSet(16.0f, 4, 128, tiles));
        NavMeshManager& manager = *GetNavMeshManagerPtr();
        manager.SetDeltaTimeSource(&OffMeshLinkTestsCpp::CarvedTraversalFrameTime);
        const Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
        ASSERT_EQ(manager.GetActiveNavMesh(), &mesh);

        OffMeshLink* link = nullptr;
        if (!baked)
        {
            GameObject* ends[2];
            for (int k = 0; k < 2; ++k)
            {
                const float* at = k == 0 ? start : end;
                ends[k] = &CreateGameObject("End", "Transform", nullptr);
                m_Objects.push_back(ends[k]->GetInstanceID());
                ends[k]->QueryComponent<Transform>()->SetPosition(Vector3f(at[0], at[1], at[2]));
            }
            GameObject& go = CreateGameObject("Link", "Transform", nullptr);
            m_Objects.push_back(go.GetInstanceID());
            go.SetActive(false);
            std::string error;
            link = static_cast<OffMeshLink*>(AddComponent(go, ClassID(OffMeshLink), &error));
            ASSERT_NE(link, nullptr) << error;
            link->SetStartTransform(ends[0]->QueryComponent<Transform>());
            link->SetEndTransform(ends[1]->QueryComponent<Transform>());
            // One-way, like the baked link, so both cases test the same crossing.
            link->SetBiDirectional(false);
            link->AwakeAfterLoad(kDefaultAwakeFromLoad);
            go.SetActive(true);
        }

        GameObject& agentObject = CreateGameObject("Agent", "Transform", nullptr);
        m_Objects.push_back(agentObject.GetInstanceID());
        agentObject.SetActive(false);
        agentObject.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 8));
        std::string error;
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(AddComponent(agentObject, ClassID(NavMeshAgent), &error));
        ASSERT_NE(agent, nullptr) << error;
        agent->m_Speed = 2.0f;
        // Clears the bit of layer 5 and leaves all others set, which forces the agent onto the
        // link.
        agent->m_WalkableMask = ~(1u << 5);
        agent->AwakeAfterLoad(kDefaultAwakeFromLoad);
        agentObject.SetActive(true);
        ASSERT_NE(agent->GetCrowdHandle(), -1);
        const Vector3f goal(14, 0, 8);
        // This step also takes the flag left by awakening the link component, so the connection is
        // settled before a path is requested.
        manager.Update();
        ASSERT_TRUE(agent->SetDestination(goal));

        const CrowdAgentAnimation* anim = manager.GetCrowd()->GetAgentAnimation(agent->GetCrowdHandle());
        // Being on the link is not enough: progress must be above 0 so that the carve hits a
        // crossing already under way. Walking the 4 units to the link takes about 40 steps, well
        // inside the limit.
        for (int frame = 0; frame < 200 && !(agent->IsOnOffMeshLink() && anim->progress > 0); ++frame)
            manager.Update();
        ASSERT_TRUE(agent->IsOnOffMeshLink());
        const Nav::dtPolyRef before = agent->GetOffMeshConnection();
        // Copied because anim points at the crowd's live record, which the next step changes in
        // place.
        const float progress = anim->progress;
        ASSERT_NE(mesh.getOffMeshConnectionByRef(before), nullptr);

        // The obstacle carves the link's tile, away from the link.
        GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        go.QueryComponent<Transform>()->SetPosition(Vector3f(2, 0, 1));
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
        ASSERT_NE(obstacle, nullptr) << error;
        obstacle->SetCarving(true);
        obstacle->AwakeAfterLoad(kDefaultAwakeFromLoad);
        manager.Update();
        ASSERT_FALSE(NavMeshTestTiles::StandsOnMesh(*asset.GetInternalNavMeshQuery(), 2, 1)) << "carved";

        EXPECT_TRUE(agent->IsOnOffMeshLink()) << "still crossing";
        // Progress must have grown within the very step that rebuilt the tile, so the crossing
        // neither restarts nor pauses.
        EXPECT_GT(anim->progress, progress) << "and moving on";
        const Nav::dtPolyRef after = agent->GetOffMeshConnection();
        EXPECT_NE(after, before) << "the old reference is gone with the rebuilt tile or connection";
        ASSERT_NE(mesh.getOffMeshConnectionByRef(after), nullptr) << "the traversal holds a live connection";
        if (link != nullptr)
        {
            EXPECT_EQ(after, link->GetDynamicPolyRef());
        }
        // Occupancy has to move to the new reference as well, or the connection would look free
        // while the agent is still on it.
        EXPECT_TRUE(manager.GetCrowd()->IsOffMeshConnectionOccupied(after));

        for (int frame = 0; frame < 200 && agent->IsOnOffMeshLink(); ++frame)
            manager.Update();
        EXPECT_FALSE(manager.GetCrowd()->IsOffMeshConnectionOccupied(after));
        // Five simulated seconds for the last 3 units from x = 11 to the goal, which take about
        // 1.5 seconds at full speed.
        for (int frame = 0; frame < 100; ++frame)
        {
            manager.Update();
        }
        const Vector3f at = agentObject.QueryComponent<Transform>()->GetPosition();
        EXPECT_NEAR(at.x, goal.x, 0.3f);
        EXPECT_NEAR(at.y, goal.y, 0.01f);
        EXPECT_NEAR(at.z, goal.z, 0.3f);

        // The time source, settings and active mesh belong to the shared manager and must be
        // withdrawn before the next case installs its own.
        manager.SetDeltaTimeSource(nullptr);
        SetGameManager(kNavMeshSettings, nullptr);
        manager.LoadNavMesh(nullptr, nullptr);
        // This case's agent must not stand in the next case's way.
        while (m_Objects.size() > madeBefore)
        {
            // Objects go in reverse order of creation, so the link is destroyed before the
            // end-point objects it refers to. An id that no longer resolves is just dropped.
            if (Object* object = FindObjectByInstanceID(m_Objects.back()))
                DestroyObjectWithChecks(object);
            m_Objects.pop_back();
        }
    }
}
