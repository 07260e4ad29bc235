// The per-camera detail renderer: which patch meshes it makes and keeps, the
// frustum and distance test, and the properties the grass shaders get.

#include <cmath>
#include <set>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

// Renders a flat meadow through a DetailRenderer and checks what it leaves behind: a cache of
// patch meshes per render mode, and the nodes it queues on the camera with their shader
// properties. Meadow makes the data, LookFrom aims the camera, Render updates the cache and queues
// what is visible, and Queued reads the nodes back. The cache lives in the renderer but the queue
// belongs to the camera, so nodes add up over several Render calls unless a test clears them.
// SetUp installs the device and the render manager before it creates the camera.
class DetailRendererTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        SetGfxDevice(&m_Device);
        RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
        m_CameraObject = &static_cast<GameObject&>(Track(CreateGameObject("Camera", "Transform", "Camera", nullptr)));
        m_Camera = static_cast<Camera*>(m_CameraObject->QueryComponentDerivedFrom(ClassID(Camera)));
        // Far beyond the detail distances of 20 to 40 used here, so it is the detail distance and
        // not the far plane that limits what is drawn.
        m_Camera->SetFar(1000);
    }
    void TearDown() override
    {
        // The nodes have to go while the camera and the node pools still exist. The base class's
        // TearDown and the pools' destruction follow below.
        m_Camera->GetIntermediateRenderers().Clear();
        TerrainTest::TearDown();
        DestroySceneCullingState();
        RenderManager::CleanupClass();
        DestroyIntermediateRendererPools();
        // m_Device is a member and dies with the fixture, so the global pointer must not outlast
        // this call.
        SetGfxDevice(nullptr);
    }
    // A flat terrain of 256 x 10 x 256 units with 8 x 8 detail patches, every
    // sample holding one waving-grass quad (and a vertex-lit one when asked).
    TerrainData& Meadow(bool withVertexLit = false)
    {
        TerrainData& data = NewTerrain();
        Heightmap& map = data.GetHeightmap();
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        // 32 intervals x 8 units give the side of 256. The heights are zero, so y is the height
        // above ground.
        map.m_Scale = Vector3f(8, 10, 8);
        map.m_Heights.assign(33 * 33, 0);
        map.RecomputeAllPatches();
        DetailDatabase& details = data.GetDetailDatabase();
        auto& texture = static_cast<Texture2D&>(
            Track(*Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault)));
        texture.Reset();
        texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
        details.m_DetailPrototypes.resize(withVertexLit ? 2 : 1);
        for (size_t i = 0; i < details.m_DetailPrototypes.size(); ++i)
        {
            details.m_DetailPrototypes[i].prototypeTexture = &texture;
            // The first prototype is waving grass (mode 2), the optional second is vertex-lit
            // (mode 1). The tests use these numbers to pick a mesh cache or a material.
            details.m_DetailPrototypes[i].renderMode = i == 0 ? 2 : 1;
        }
        // 8 patches along 256 units make each 32 units wide, and 4 samples in a patch are 8 units
        // apart. The expected patch numbers below follow from the 32.
        details.m_PatchCount = 8;
        details.m_PatchSamples = 4;
        DetailPatch patch;
        for (size_t i = 0; i < details.m_DetailPrototypes.size(); ++i)
            patch.layerIndices.push_back(uint8_t(i));
        patch.numberOfObjects.assign(patch.layerIndices.size() * 16, 1);
        // 8 x 8 patches with the same contents, so any difference between their entries comes from
        // the camera.
        details.m_Patches.assign(64, patch);
        // The three wave settings have different values, so one that lands in the wrong shader
        // component shows up.
        details.m_WavingGrassStrength = 2;
        details.m_WavingGrassSpeed = 0.5f;
        details.m_WavingGrassAmount = 0.25f;
        return data;
    }
    // The target must differ from the position, and the direction must not be vertical, or no
    // rotation can be built around the up axis. ASSERT_TRUE leaves this helper only: the calling
    // test goes on with the camera's old rotation.
    void LookFrom(const Vector3f& position, const Vector3f& target)
    {
        m_CameraObject->GetTransform().SetPosition(position);
        Matrix3x3f rotation;
        ASSERT_TRUE(LookRotationToMatrix(Normalize(target - position), Vector3f(0, 1, 0), rotation));
        m_CameraObject->GetTransform().SetRotation(MatrixToQuaternion(rotation));
    }
    std::vector<MeshIntermediateRenderer*> Queued() const
    {
        std::vector<MeshIntermediateRenderer*> out;
        const IntermediateRenderers& list = m_Camera->GetIntermediateRenderers();
        // A node of another type becomes a null entry instead of being skipped, so the list keeps
        // the length of the queue and the test can notice it.
        for (size_t i = 0; i < list.GetCount(); ++i)
            out.push_back(dynamic_cast<MeshIntermediateRenderer*>(list.GetNodes()[i].renderer));
        return out;
    }

    NullGfxDevice m_Device;
    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
};

TEST_F(DetailRendererTest, OnlyPatchesNearTheCameraAndInViewAreDrawn)
{
    TerrainData& data = Meadow();
    // The terrain stands away from the origin, so that world and terrain coordinates cannot be
    // mixed up unnoticed.
    const Vector3f position(100, 0, 50);
    DetailRenderer renderer(&data, 7, position);
    // In the first patch's middle, looking along +x, 40 units far.
    LookFrom(position + Vector3f(16, 2, 16), position + Vector3f(200, 2, 16));
    // Layer 3, distance 40, full density, collecting on and no time step. The layer and the
    // distance come back in the queued nodes.
    renderer.Render(m_Camera, 3, 40, 1, true, 0);
    const auto& meshes = renderer.GetPatchMeshes(2);
    // The window: the patch nearest the camera (1) and ceil(8 x 40 / 256) + 1 = 3 more each way.
    EXPECT_EQ(25u, meshes.size()) << "patches x and y from 0 to 4";
    int visible = 0;
    for (const auto& item : meshes)
    {
        const DetailRenderer::PatchMesh& entry = item.second;
        // The cache key is x + y x 8, so patch (3, 2) is stored under 19 and patch (0, 0) under 0.
        EXPECT_EQ(item.first, entry.x + entry.y * 8);
        // 3 patches each way around patch 1 would span -2 to 4. Cut off at the terrain's edge this
        // leaves 0 to 4 on both axes, 5 x 5 = 25 entries.
        EXPECT_LE(entry.x, 4);
        EXPECT_LE(entry.y, 4);
        // The whole window gets meshes, drawn or not. The visible flag alone decides which of them
        // are queued.
        ASSERT_NE(nullptr, entry.mesh);
        EXPECT_EQ(16u * 4u, entry.mesh->GetVertexCount());
        if (entry.visible)
        {
            ++visible;
            // Patches from x or z = 64 on are more than 40 units from the camera.
            EXPECT_LE(entry.x, 1) << entry.x << "," << entry.y;
            // The camera is at 16 on both axes. Patch 1 begins at 32, 16 units away, while patch 2
            // begins at 64, 48 units away and past the limit of 40.
            EXPECT_LE(entry.y, 1) << entry.x << "," << entry.y;
        }
    }
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 25) << "patches beyond 40 units or outside the view are not drawn";
    const auto queued = Queued();
    // One render mode and one Render call, so each visible patch stands for one node.
    ASSERT_EQ(size_t(visible), queued.size());
    for (MeshIntermediateRenderer* node : queued)
    {
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(3, node->GetLayer());
        EXPECT_FALSE(node->GetCastShadows());
        EXPECT_TRUE(node->GetReceiveShadows());
        EXPECT_EQ(7, node->GetLightmapIndex());
        EXPECT_EQ(renderer.GetMaterial(2)->GetInstanceID(), node->GetMaterialInstanceID(0));
        const ShaderPropertyBlock* block = node->GetCustomProperties();
        ASSERT_NE(nullptr, block);
        // The distance is passed squared: 40 x 40 = 1600. The camera position below carries the
        // reciprocal of the same number as its fourth component.
        EXPECT_EQ(1600.0f, *block->GetFloat(FastPropertyName("_maxDistanceSqr").index));
        const float* camera = block->GetVector(FastPropertyName("_CameraPosition").index);
        ASSERT_NE(nullptr, camera);
        // The camera is at x = 116 in the world and the terrain at 100, which leaves 16.
        EXPECT_NEAR(16, camera[0], 1e-4f) << "relative to the terrain";
        EXPECT_NEAR(1.0f / 1600.0f, camera[3], 1e-9f);
        const float* wave = block->GetVector(FastPropertyName("_WaveAndDistance").index);
        // The values agree with a speed of 0.5 x 0.4 and an amount of 0.25 x 6.
        EXPECT_NEAR(0.2f, wave[1], 1e-6f);
        EXPECT_NEAR(1.5f, wave[2], 1e-6f);
        const float* right = block->GetVector(FastPropertyName("_CameraRight").index);
        const float* up = block->GetVector(FastPropertyName("_CameraUp").index);
        EXPECT_NEAR(1, up[1], 1e-4f) << "world up for a level camera";
        // Looking along x puts the right vector on the z axis. The absolute value leaves its sign
        // open.
        EXPECT_NEAR(1, std::fabs(right[2]), 1e-4f) << "across the view direction";
    }
}

TEST_F(DetailRendererTest, CollectingDropsPatchesLeftBehindAndNotCollectingKeepsThem)
{
    TerrainData& data = Meadow();
    for (bool collect : {true, false})
    {
        // A new renderer for each setting, so the second pass starts with an empty cache.
        DetailRenderer renderer(&data, -1, Vector3f(0, 0, 0));
        std::set<int> everSeen;
        // The camera stops at 16, 48 and so on up to 240, the middle of each of the eight patch
        // columns.
        for (float x = 16; x < 256; x += 32)
        {
            // Nodes queued at the previous stop are still there, as Render adds to the queue and
            // does not empty it.
            m_Camera->GetIntermediateRenderers().Clear();
            LookFrom(Vector3f(x, 2, 16), Vector3f(x + 10, 2, 16));
            renderer.Render(m_Camera, 0, 20, 1, collect, 0);
            for (const auto& item : renderer.GetPatchMeshes(2))
                everSeen.insert(item.first);
        }
        if (collect)
        {
            EXPECT_LT(renderer.GetPatchMeshes(2).size(), everSeen.size()) << "meshes far behind are dropped";
            // At x = 240 the camera is in column 7, and a distance of 20 gives ceil(0.625) + 1 = 2
            // patches each way. That reaches back no further than column 5, so the bound of 3
            // leaves some slack.
            for (const auto& item : renderer.GetPatchMeshes(2))
                EXPECT_GE(item.second.x, 3) << "the camera ended in the last column";
        }
        else
            EXPECT_EQ(64u, renderer.GetPatchMeshes(2).size()) << "every patch is visited and kept";
    }
}

TEST_F(DetailRendererTest, VertexLitDetailsDoNotWaveAndTheWaveFollowsGameTime)
{
    TerrainData& data = Meadow(true);
    DetailRenderer renderer(&data, -1, Vector3f(0, 0, 0));
    LookFrom(Vector3f(16, 2, 16), Vector3f(100, 2, 16));
    renderer.Render(m_Camera, 0, 30, 1, true, 0.5f);
    // A second call with another time step shows that the steps add up: 0.5 + 0.25 = 0.75 s.
    renderer.Render(m_Camera, 0, 30, 1, true, 0.25f);
    // 0.75 s at strength 2: 0.75 x 2 x 0.05.
    EXPECT_NEAR(0.075f, renderer.GetWaveTime(), 1e-6f);
    EXPECT_EQ(2, renderer.GetFrameCounter());
    bool sawVertexLit = false;
    // The queue holds the nodes of both calls. That does no harm, as the component checked does
    // not change with time.
    for (MeshIntermediateRenderer* node : Queued())
    {
        const float* wave = node->GetCustomProperties()->GetVector(FastPropertyName("_WaveAndDistance").index);
        // A node does not tell its render mode, but each mode has its own material, so the
        // material's id identifies it.
        if (node->GetMaterialInstanceID(0) == renderer.GetMaterial(1)->GetInstanceID())
        {
            sawVertexLit = true;
            EXPECT_EQ(0.0f, wave[2]);
        }
        else
            EXPECT_NEAR(1.5f, wave[2], 1e-6f);
    }
    // Without this check the test would pass even if no vertex-lit node had been queued.
    EXPECT_TRUE(sawVertexLit);
}

TEST_F(DetailRendererTest, DensityChangesAndHeightmapChangesRegenerateTheMeshes)
{
    TerrainData& data = Meadow();
    GameObject& owner = static_cast<GameObject&>(Track(CreateGameObject("Terrain", "Transform", nullptr)));
    TerrainInstance instance(&owner);
    instance.SetTerrainData(&data);
    // The renderer is taken from the instance and not built directly, because density and terrain
    // changes are reported to the instance, which passes them on to its cameras' renderers.
    TerrainInstance::CameraRenderers* record = instance.GetCameraRenderers(m_Camera, ~0u, 0);
    ASSERT_NE(nullptr, record);
    LookFrom(Vector3f(16, 2, 16), Vector3f(100, 2, 16));
    record->detailRenderer->Render(m_Camera, 0, 30, 1, true, 0);
    ASSERT_FALSE(record->detailRenderer->GetPatchMeshes(2).empty());
    instance.SetDetailObjectDensity(1);
    EXPECT_FALSE(record->detailRenderer->GetPatchMeshes(2).empty()) << "an unchanged density keeps the meshes";
    // The density decides how many objects go into a mesh when it is made, so meshes of another
    // density cannot be reused. The cache is emptied at once and filled again by the next Render.
    instance.SetDetailObjectDensity(0.5f);
    EXPECT_TRUE(record->detailRenderer->GetPatchMeshes(2).empty());
    // Render takes the density as an argument, so the instance's new value has to be handed over
    // here.
    record->detailRenderer->Render(m_Camera, 0, 30, instance.GetDetailObjectDensity(), true, 0);
    ASSERT_FALSE(record->detailRenderer->GetPatchMeshes(2).empty());
    // Dirty patches only, on request.
    data.GetDetailDatabase().SetPatchDirty(0, 0, true);
    // Counted after the patch is marked, so the loss of one entry is due to the call that follows.
    const size_t before = record->detailRenderer->GetPatchMeshes(2).size();
    instance.OnTerrainChanged(kTerrainRemoveDirtyDetailsImmediately);
    EXPECT_EQ(before - 1, record->detailRenderer->GetPatchMeshes(2).size());
    // Key 0 is patch (0, 0), the one that was marked. The other entries stay.
    EXPECT_EQ(0u, record->detailRenderer->GetPatchMeshes(2).count(0));
    instance.OnTerrainChanged(kTerrainHeightmap);
    // A height change is checked after the pending changes are applied. It clears the whole cache,
    // because the ground height is built into the meshes' vertices.
    instance.ApplyPendingChanges();
    EXPECT_TRUE(record->detailRenderer->GetPatchMeshes(2).empty());
}
