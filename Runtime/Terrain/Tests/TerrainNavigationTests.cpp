// Agents on a navigation mesh that lists a terrain under it: the mesh's height
// query samples the terrain, so an agent walks on the terrain's surface
// rather than on the flat polygons.

#include <cmath>
#include <string>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

namespace TerrainNavigationTestsCpp
{
float FrameTime()
{
    return 0.05f;
}

// A hill 1 unit high over the 16 x 16 units of the 2 x 2 tile floor.
float HillHeight(float x, float z)
{
    return std::sin(x * 3.14159265f / 16.0f) * std::sin(z * 3.14159265f / 16.0f);
}

class TerrainNavigationTest : public TerrainTest
{
protected:
    void TearDown() override
    {
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
        {
            manager->LoadNavMesh(nullptr, nullptr);
            manager->SetDeltaTimeSource(nullptr);
        }
        SetGameManager(kNavMeshSettings, nullptr);
        TerrainTest::TearDown();
    }
    TerrainData& Hill()
    {
        TerrainData& data = NewTerrain("Hill");
        Heightmap& map = data.GetHeightmap();
        map.m_Levels = 1;
        map.m_Width = map.m_Height = 33;
        map.m_Scale = Vector3f(0.5f, 2, 0.5f);
        map.m_Heights.resize(33 * 33);
        for (int x = 0; x < 33; ++x)
            for (int y = 0; y < 33; ++y)
                map.m_Heights[size_t(x) * 33 + size_t(y)] =
                    int16_t(std::lround(HillHeight(0.5f * float(x), 0.5f * float(y)) / 2 * Heightmap::kMaxSample));
        map.RecomputeAllPatches();
        return data;
    }
    // The scene's mesh, handed to the manager by its settings as a level load does.
    NavMesh& SceneMesh(TerrainData* terrain)
    {
        auto& mesh = static_cast<NavMesh&>(
            Track(*Object::CreateObjectOfClass(ClassID(NavMesh), 0, kMemBaseObject, kCreateObjectDefault)));
        mesh.SetMeshData(NavMeshTestTiles::TwoByTwoGridSet());
        if (terrain != nullptr)
            mesh.GetHeightmaps().push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>(terrain)});
        auto& settings = static_cast<NavMeshSettings&>(
            Track(*Object::CreateObjectOfClass(ClassID(NavMeshSettings), 0, kMemBaseObject, kCreateObjectDefault)));
        settings.m_NavMesh = &mesh;
        SetGameManager(kNavMeshSettings, &settings);
        settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
        GetNavMeshManagerPtr()->SetDeltaTimeSource(&FrameTime);
        return mesh;
    }
    NavMeshAgent& NewAgent(const Vector3f& at)
    {
        GameObject& go = CreateGameObject("Agent", "Transform", nullptr);
        Track(go);
        go.SetActive(false);
        go.GetTransform().SetPosition(at);
        std::string error;
        auto* agent = static_cast<NavMeshAgent*>(AddComponent(go, ClassID(NavMeshAgent), &error));
        EXPECT_NE(nullptr, agent) << error;
        agent->AwakeAfterLoad(kDefaultAwakeFromLoad);
        go.SetActive(true);
        return *agent;
    }
};
} // namespace TerrainNavigationTestsCpp

using TerrainNavigationTestsCpp::TerrainNavigationTest;

TEST_F(TerrainNavigationTest, AnAgentWalksOverTheTerrainUnderTheMesh)
{
    for (const bool listed : {true, false})
    {
        SCOPED_TRACE(listed ? "the terrain listed" : "no terrain listed");
        TerrainData& hill = Hill();
        NavMesh& mesh = SceneMesh(listed ? &hill : nullptr);
        ASSERT_NE(nullptr, mesh.GetInternalNavMesh());
        NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
        ASSERT_TRUE(agent.InCrowd());
        ASSERT_TRUE(agent.SetDestination(Vector3f(14, 0, 14)));
        Transform& transform = agent.GetGameObject().GetTransform();
        float highest = 0;
        for (int frame = 0; frame < 200; ++frame)
        {
            GetNavMeshManagerPtr()->Update();
            const Vector3f p = transform.GetPosition();
            // The terrain's own sampling, with its triangle split of each cell.
            float ground = 0;
            ASSERT_TRUE(GetITerrainManager()->SampleTerrainHeight(&hill, Vector3f(0, 0, 0), p, ground));
            EXPECT_NEAR(listed ? ground : 0.0f, p.y, 1e-4f) << "frame " << frame << " at " << p.x << ", " << p.z;
            highest = std::max(highest, p.y);
        }
        EXPECT_LT(std::hypot(transform.GetPosition().x - 14, transform.GetPosition().z - 14), 0.1f);
        // The straight way crosses the hill's top.
        EXPECT_GT(highest, listed ? 0.95f : -1.0f);
        DestroyObjectWithChecks(&agent.GetGameObject(), true);
    }
}

TEST_F(TerrainNavigationTest, TheHeightQueryTakesTheTerrainNearestTheRaisedProbe)
{
    TerrainData& hill = Hill();
    NavMesh& mesh = SceneMesh(&hill);
    // A second terrain entry lower down: the upper one is nearer a probe on the hill.
    TerrainData& low = Hill();
    mesh.GetHeightmaps().push_back(HeightmapData{Vector3f(0, -3, 0), PPtr<Object>(&low)});
    const HeightMeshQuery* query = mesh.GetHeightMeshQuery();
    ASSERT_NE(nullptr, query);
    const Nav::dtNavMesh& nav = *mesh.GetInternalNavMesh();
    const Nav::dtMeshTile* tile = nav.getTile(0);
    // Polygon 0 is the floor's cell from (0, 0) to (2, 2), at height 0.
    struct Case
    {
        float point[3];
        bool found;
        float height;
    } const cases[] = {
        {{8, 1.0f, 8}, true, 1.0f},    // the hill's top, off the cell's triangles
        {{8, -2.0f, 8}, true, -2.0f},  // nearer the lower terrain than the upper one
        {{1, -0.5f, 1}, true, 0.0f},   // the floor, strictly nearer than the hill's foot (0.04)
        {{40, 0.5f, 40}, false, 0.5f}, // off the floor and both terrains: the point's own height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point[0] + c.point[1]);
        float h = -100;
        const Nav::dtStatus status = query->GetHeight(tile, &tile->polys[0], c.point, &h);
        EXPECT_EQ(c.found ? Nav::DT_SUCCESS : Nav::DT_FAILURE, status);
        EXPECT_NEAR(c.height, h, 1e-5f);
    }
    // On the hill's edge (height 0) of a terrain raised by twice the probe's
    // offset, the terrain and the floor are equally far from the probe: the
    // terrain wins. A little higher, the floor is nearer.
    const float offset = query->GetVerticalOffset();
    const float edge[3] = {0, 0, 1};
    mesh.GetHeightmaps() = {HeightmapData{Vector3f(0, 2 * offset, 0), PPtr<Object>(&low)}};
    float h = 0;
    EXPECT_EQ(Nav::DT_SUCCESS, query->GetHeight(tile, &tile->polys[0], edge, &h));
    EXPECT_EQ(2 * offset, h);
    mesh.GetHeightmaps()[0].position.y = 2 * offset + 0.01f;
    EXPECT_EQ(Nav::DT_SUCCESS, query->GetHeight(tile, &tile->polys[0], edge, &h));
    EXPECT_EQ(0.0f, h);

    // A reference to something that is not terrain data gives no candidate.
    mesh.GetHeightmaps()[0].terrainData = PPtr<Object>(&mesh);
    mesh.GetHeightmaps()[1].terrainData = PPtr<Object>();
    mesh.GetHeightmaps().push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>()});
    const float top[3] = {8, 1.0f, 8};
    EXPECT_EQ(Nav::DT_FAILURE, query->GetHeight(tile, &tile->polys[0], top, &h));
    EXPECT_EQ(1.0f, h);
}
