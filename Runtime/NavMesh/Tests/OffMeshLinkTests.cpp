#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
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
        layout.offMesh = {{{1, 0, 1}, {1, 0, 7}, 0.5f, true, 2, 0}};
        std::vector<NavMeshTestTiles::SetTile> tiles{{NavMeshTestTiles::TileRefFor(4, 64, 0), MakeGridTile(layout)}};
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(NavMeshTestTiles::MakeNavMeshSet(8.0f, 4, 64, tiles));
        asset.Create();
        m_Mesh = asset.GetInternalNavMesh();
        ASSERT_NE(m_Mesh, nullptr);
        const Nav::dtMeshTile* tile = m_Mesh->getTileAt(0, 0, 0);
        m_Baked = m_Mesh->getPolyRefBase(tile) | Nav::dtPolyRef(tile->header->offMeshBase);
        GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
    }
    void TearDown() override
    {
        GetNavMeshManagerPtr()->LoadNavMesh(nullptr, nullptr);
        NavigationTest::TearDown();
    }
    // Configured before it is added, as a loaded scene's component would be.
    OffMeshLink& NewLink(uint32_t bakedRef, float cost, bool activated)
    {
        GameObject& go = CreateGameObject("Link", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        std::string error;
        OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(go, ClassID(OffMeshLink), &error));
        EXPECT_NE(link, nullptr) << error;
        link->SetBakedPolyRef(bakedRef);
        link->SetCostOverride(cost);
        link->SetActivated(activated);
        link->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *link;
    }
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
    const uint8_t* tail = &stream[stream.size() - 7];
    float cost;
    std::memcpy(&cost, tail, 4);
    EXPECT_EQ(cost, 2.5f);
    EXPECT_EQ(tail[4], 0);
    EXPECT_EQ(tail[5], 1);
    EXPECT_EQ(tail[6], 1);

    OffMeshLink& copy = Make<OffMeshLink>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.GetNavMeshLayer(), 5u);
    EXPECT_EQ(copy.GetBakedPolyRef(), 0x1234u);
    EXPECT_EQ(copy.GetCostOverride(), 2.5f);
    EXPECT_FALSE(copy.GetBiDirectional());
    EXPECT_TRUE(copy.GetAutoUpdatePositions());
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);
}

TEST_F(OffMeshLinkTest, BakedLinkSetsIdCostAndActivationOfItsConnection)
{
    struct Case
    {
        float cost;
        bool activated;
        float stored;
    } const cases[] = {{-5, false, -1}, {0, true, 0}, {2.5f, true, 2.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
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
        EXPECT_GT(m_Mesh->getChangeStamp(), stamp);
    }
}

TEST_F(OffMeshLinkTest, UnknownBakedReferenceChangesNothing)
{
    m_Mesh->setOffMeshConnectionUserID(m_Baked, 9);
    OffMeshLink& link = NewLink(m_Baked + 1, 3, false);
    EXPECT_EQ(m_Mesh->getOffMeshConnectionByRef(m_Baked)->userId, 9u);
    EXPECT_EQ(State().costOverride, -1.0f);
    EXPECT_TRUE(State().active);
    EXPECT_EQ(link.m_RegistryIndex, -1);
}

TEST_F(OffMeshLinkTest, DynamicLinksRegisterAndAreFlaggedWhenAMeshLoads)
{
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    OffMeshLink& a = NewLink(0, -1, true);
    OffMeshLink& b = NewLink(m_Baked, -1, true);
    // A baked link that follows its end points is dynamic.
    b.SetAutoUpdatePositions(true);
    b.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(manager.GetOffMeshLinks().size(), 2u);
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
    EXPECT_EQ(b.m_RegistryIndex, 0);
    DestroyObjectWithChecks(&b.GetGameObject());
    EXPECT_TRUE(manager.GetOffMeshLinks().empty());
}
