// Terrain instances: handles, camera records and their ageing, change
// messages, height sampling, and the manager's culling pass over them.

#include <climits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

namespace TerrainInstanceTestsCpp
{
// The frame number that Frame() reports. The culling test hands Frame to its manager as the frame
// count source and sets this variable by hand, so record ages don't depend on a running player
// loop.
int gFrame = 0;
int Frame()
{
    return gFrame;
}

// Turns the address of an int into a camera pointer that serves only as a key for looking up
// records. There is no Camera behind it, so code reached with such a pointer may compare it but
// must not read through it.
const Camera* FakeCamera(int& storage)
{
    return reinterpret_cast<const Camera*>(&storage);
}
} // namespace TerrainInstanceTestsCpp

using namespace TerrainInstanceTestsCpp;

// Builds owners and data for instances that the tests create directly or through a manager. Both
// helpers register what they make with the base fixture, which destroys it after the test body,
// when local managers and instances are already gone.
class TerrainInstanceTest : public TerrainTest
{
protected:
    GameObject& Owner(Vector3f position = Vector3f(0, 0, 0))
    {
        GameObject& go = static_cast<GameObject&>(Track(CreateGameObject("Terrain", "Transform", nullptr)));
        go.GetTransform().SetPosition(position);
        return go;
    }
    // The seed is fixed at 4, so two calls with the same number of levels give the same heights.
    TerrainData& Data(int levels)
    {
        TerrainData& data = NewTerrain();
        FillTerrain(data, levels, 4);
        return data;
    }
};

// A handle has two halves: the low 32 bits pick the slot and the high 32 bits tell successive
// users of that slot apart. The test destroys an instance, lets a new one take its slot and checks
// that the old handle doesn't reach the newcomer.
TEST_F(TerrainInstanceTest, HandlesResolveOnlyWhileTheirInstanceLives)
{
    TerrainManager manager;
    const TerrainManager::Handle a = manager.CreateInstance(&Owner());
    const TerrainManager::Handle b = manager.CreateInstance(&Owner());
    TerrainInstance* instanceA = manager.ResolveInstance(a);
    ASSERT_NE(nullptr, instanceA);
    EXPECT_NE(instanceA, manager.ResolveInstance(b));
    manager.AddTerrainAndSetActive(instanceA);
    manager.DestroyInstance(a);
    EXPECT_EQ(nullptr, manager.GetActiveTerrain()) << "a destroyed instance leaves the active list";
    EXPECT_TRUE(manager.GetActiveTerrains().empty());
    const TerrainManager::Handle c = manager.CreateInstance(&Owner());
    EXPECT_EQ(a & 0xffffffffu, c & 0xffffffffu) << "the slot is reused";
    // Four handles that must fail: the destroyed one, whose low half equals c's; zero; a's high
    // half with slot 99, though only two slots were ever in use; and c with its high half one too
    // large.
    const TerrainManager::Handle forged[] = {a, 0, (a & ~TerrainManager::Handle(0xffffffffu)) | 99u, c + (1ull << 32)};
    for (TerrainManager::Handle handle : forged)
        EXPECT_EQ(nullptr, manager.ResolveInstance(handle)) << std::hex << handle;
    EXPECT_NE(nullptr, manager.ResolveInstance(c));
    manager.DestroyInstance(a); // stale: nothing happens
    EXPECT_NE(nullptr, manager.ResolveInstance(c));
}

// A record survives while at most 100 frames have passed since its last use. Each case uses a
// fresh instance, so exactly one record is at stake.
TEST_F(TerrainInstanceTest, CameraRecordsAgeOutAfterAHundredFrames)
{
    TerrainData& data = Data(1);
    int cameraStorage = 0;
    const Camera* camera = FakeCamera(cameraStorage);
    // The last two cases cross the wrap of the frame counter. From INT_MAX - 10 it takes 11 steps
    // to reach INT_MIN, so INT_MIN + 89 is 100 frames later and is kept, while INT_MIN + 90 is 101
    // frames later and is dropped. Comparing the two frame numbers directly, without a wrapping
    // difference, would get these wrong.
    const struct
    {
        int lastUse, now;
        bool kept;
    } cases[] = {{0, 100, true},
                 {0, 101, false},
                 {500, 550, true},
                 {INT_MAX - 10, INT_MIN + 89, true},
                 {INT_MAX - 10, INT_MIN + 90, false}};
    for (const auto& c : cases)
    {
        TerrainInstance instance(&Owner());
        instance.SetTerrainData(&data);
        ASSERT_NE(nullptr, instance.GetCameraRenderers(camera, 1, c.lastUse));
        instance.GarbageCollectRenderers(c.now);
        EXPECT_EQ(c.kept ? 1u : 0u, instance.GetCameraRecords().size()) << c.lastUse << " -> " << c.now;
    }
    // A record for a camera that went away is dropped at once.
    TerrainInstance instance(&Owner());
    instance.SetTerrainData(&data);
    // The null camera stands for one that is gone. The record is made and collected in the same
    // frame 0, so its age can't be the reason it goes.
    instance.GetCameraRenderers(nullptr, 1, 0);
    instance.GarbageCollectRenderers(0);
    EXPECT_TRUE(instance.GetCameraRecords().empty());
}

// Follows one record through its life: refused without data or with the wrong layer, created,
// found again, rebuilt after a heightmap change, flushed on request, and flushed once the data is
// destroyed.
TEST_F(TerrainInstanceTest, RecordsNeedTheLayerAndTheDataAndFollowChanges)
{
    TerrainData& data = Data(1);
    GameObject& owner = Owner();
    owner.SetLayer(4);
    TerrainInstance instance(&owner);
    // Two ints give two distinct addresses, hence two different camera keys.
    int storage[2] = {};
    const Camera* camera = FakeCamera(storage[0]);
    EXPECT_EQ(nullptr, instance.GetCameraRenderers(camera, 1u << 4, 0)) << "no data, no record";
    instance.SetTerrainData(&data);
    // This mask has every bit set except the owner's layer 4, so only the layer test can turn the
    // request down.
    EXPECT_EQ(nullptr, instance.GetCameraRenderers(camera, ~(1u << 4), 0)) << "layer outside the mask";
    EXPECT_TRUE(instance.GetCameraRecords().empty());
    TerrainInstance::CameraRenderers* record = instance.GetCameraRenderers(camera, 1u << 4, 3);
    ASSERT_NE(nullptr, record);
    // One level of subdivision makes a root patch and its four children, 5 in all.
    EXPECT_EQ(5u, record->patchRenderer->GetPatches().size());
    EXPECT_EQ(record, instance.GetCameraRenderers(camera, 1u << 4, 4)) << "one record per camera";
    EXPECT_EQ(record->patchRenderer.get(), instance.FindPatchRenderer(camera, 1u << 4));
    EXPECT_EQ(nullptr, instance.FindPatchRenderer(FakeCamera(storage[1]), 1u << 4));

    // A heightmap change waits for the frame, then rebuilds the patches.
    FillTerrain(data, 3, 4);
    // FillTerrain writes the data without telling the instance, so the change has to be announced
    // here. The message only sets a pending bit. The renderer keeps its 5 old patches until
    // ApplyPendingChanges runs.
    instance.OnTerrainChanged(kTerrainHeightmap);
    EXPECT_EQ(1, instance.GetPendingChanges());
    EXPECT_EQ(5u, record->patchRenderer->GetPatches().size());
    instance.ApplyPendingChanges();
    EXPECT_EQ(0, instance.GetPendingChanges());
    // Three levels of subdivision give 1 + 4 + 16 + 64 = 85 patches. The record itself stays; only
    // its patches are rebuilt.
    EXPECT_EQ(85u, record->patchRenderer->GetPatches().size());
    // This flag doesn't wait for ApplyPendingChanges: the records are gone when the call returns,
    // so the record pointer must not be used from here on.
    instance.OnTerrainChanged(kTerrainFlushEverythingImmediately);
    EXPECT_TRUE(instance.GetCameraRecords().empty());

    // Data that went away flushes the records and makes none.
    instance.GetCameraRenderers(camera, 1u << 4, 5);
    // A new record was made just before, so there is something to flush. The data is still on the
    // fixture's list, but TearDown looks objects up by instance ID and passes over those already
    // destroyed.
    DestroyObjectWithChecks(&data, true);
    EXPECT_EQ(nullptr, instance.GetCameraRenderers(camera, 1u << 4, 6));
    EXPECT_TRUE(instance.GetCameraRecords().empty());
}

TEST_F(TerrainInstanceTest, SettingsAndSamplingRelativeToTheTerrain)
{
    TerrainData& data = Data(1);
    std::fill(data.GetHeightmap().m_Heights.begin(), data.GetHeightmap().m_Heights.end(), int16_t(0));
    // Index 0 is the corner at the terrain's origin. The value 32766 stands for the full height
    // scale, which FillTerrain sets to 600, so sampling exactly at the owner's x and z gives 600.
    // The other point is 30 and 40 units away, among samples that are all 0; adding the owner's y
    // would give 100 there.
    data.GetHeightmap().m_Heights[0] = 32766;
    TerrainInstance instance(&Owner(Vector3f(10, 100, 20)));
    instance.SetTerrainData(&data);
    EXPECT_EQ(0.0f, instance.SampleHeight(Vector3f(40, 500, 60))) << "the terrain's own y is not added";
    EXPECT_EQ(600.0f, instance.SampleHeight(Vector3f(10, 0, 20)));
    const struct
    {
        // Densities are clamped to the range 0 to 1: -1 becomes 0, 2 becomes 1, and 0.25 passes
        // unchanged.
        float in, stored;
    } densities[] = {{-1, 0}, {2, 1}, {0.25f, 0.25f}};
    for (const auto& d : densities)
    {
        instance.SetDetailObjectDensity(d.in);
        EXPECT_EQ(d.stored, instance.GetDetailObjectDensity());
    }
    instance.SetLightmapSize(7);
    EXPECT_EQ(1024, instance.GetLightmapSize());

    // Users follow enabling.
    instance.OnEnable();
    // The data keeps its users by game object, not by terrain instance.
    EXPECT_TRUE(data.HasUser(instance.GetGameObject()));
    instance.OnDisable();
    EXPECT_FALSE(data.HasUser(instance.GetGameObject()));
}

// Runs the manager's culling with one camera and two adjoining terrains that share their data,
// changing the mask, the position and the render flags between passes. The steps build on each
// other's records, so their order matters.
TEST_F(TerrainInstanceTest, CullingDrawsOnlyMaskedTerrainsAndRebuildsMovedOnes)
{
    TerrainManager manager;
    manager.SetFrameCountSource(&Frame);
    gFrame = 1;
    TerrainData& data = Data(3);
    GameObject& ownerA = Owner(Vector3f(0, 0, 0));
    // With 3 levels the map is 128 cells of 2 units wide, so B at x = 256 begins exactly where A
    // ends. B is on layer 3 and A on layer 0: mask 1 selects A alone, and 1 | 1 << 3 selects both.
    GameObject& ownerB = Owner(Vector3f(256, 0, 0));
    ownerB.SetLayer(3);
    TerrainInstance* a = manager.ResolveInstance(manager.CreateInstance(&ownerA));
    TerrainInstance* b = manager.ResolveInstance(manager.CreateInstance(&ownerB));
    for (TerrainInstance* t : {a, b})
    {
        t->SetTerrainData(&data);
        t->OnEnable();
        manager.AddTerrainAndSetActive(t);
    }
    // The first argument is the left neighbour and the third the right one. These links are only
    // declared here; a patch renderer gets its neighbour during culling, and only if that terrain
    // is culled too.
    a->SetNeighbors(nullptr, nullptr, b, nullptr);
    b->SetNeighbors(a, nullptr, nullptr, nullptr);
    GameObject& cameraObject =
        static_cast<GameObject&>(Track(CreateGameObject("Camera", "Transform", "Camera", nullptr)));
    Camera& camera = *static_cast<Camera*>(cameraObject.QueryComponentDerivedFrom(ClassID(Camera)));
    // The camera is 6 units from the shared border, on A's side.
    cameraObject.GetTransform().SetPosition(Vector3f(250, 400, 10));

    manager.CullTerrainsForCamera(camera, 0);
    EXPECT_TRUE(manager.GetCulledTerrains().empty());
    EXPECT_TRUE(a->GetCameraRecords().empty() && b->GetCameraRecords().empty()) << "mask 0 makes no records";

    manager.CullTerrainsForCamera(camera, 1u);
    EXPECT_EQ((std::vector<TerrainInstance*>{a}), manager.GetCulledTerrains());
    ASSERT_EQ(1u, a->GetCameraRecords().size());
    EXPECT_TRUE(b->GetCameraRecords().empty());
    // B is not culled: A's border towards it stays at full resolution.
    TerrainPatchRenderer* renderer = a->FindPatchRenderer(&camera, 1u);
    EXPECT_EQ(nullptr, renderer->GetNeighbor(TerrainPatchRenderer::kRight));

    manager.CullTerrainsForCamera(camera, 1u | 1u << 3);
    EXPECT_EQ(renderer, a->FindPatchRenderer(&camera, ~0u)) << "kept from frame to frame";
    EXPECT_EQ(b->FindPatchRenderer(&camera, ~0u), renderer->GetNeighbor(TerrainPatchRenderer::kRight));

    // A moved terrain gets a new record (the old one's mark is gone).
    renderer->SetLightmapIndex(77);
    ownerA.GetTransform().SetPosition(Vector3f(0, 1, 0));
    // A new frame number lets lastUsedFrame show that the record was used by this cull and not by
    // an earlier one.
    gFrame = 2;
    manager.CullTerrainsForCamera(camera, 1u | 1u << 3);
    ASSERT_EQ(1u, a->GetCameraRecords().size());
    EXPECT_EQ(-1, a->FindPatchRenderer(&camera, ~0u)->GetLightmapIndex());
    EXPECT_EQ(2, a->GetCameraRecords()[0].lastUsedFrame);

    // Trees and details only: no levels chosen, no links, no stitching for B.
    b->editorRenderFlags = TerrainInstance::kRenderTrees | TerrainInstance::kRenderDetails;
    // Dropping B's record makes the next cull start from a new renderer. Otherwise the levels and
    // links chosen by the earlier passes could still be there.
    b->Flush();
    manager.CullTerrainsForCamera(camera, 1u | 1u << 3);
    TerrainPatchRenderer* treesOnly = b->FindPatchRenderer(&camera, ~0u);
    ASSERT_NE(nullptr, treesOnly);
    EXPECT_EQ(nullptr, treesOnly->GetNeighbor(TerrainPatchRenderer::kLeft));
    for (const TerrainPatch& patch : treesOnly->GetPatches())
        EXPECT_EQ(TerrainPatch::kHidden, patch.state);
    EXPECT_NE(TerrainPatch::kHidden, a->FindPatchRenderer(&camera, ~0u)->GetPatches().back().state);
    // OnEnable made both owners users of the data, and OnDisable takes them off while the
    // instances still exist.
    for (TerrainInstance* t : {a, b})
        t->OnDisable();
}

// Goes through Camera::Cull and the global terrain manager instead of a local one, which needs the
// device, the render manager, the renderer pools and the scene culling state. All of it is shared
// by the process, so the end of the test has to take it down again.
TEST_F(TerrainInstanceTest, CameraCullingCullsTheActiveTerrains)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    RenderManager::InitializeClass();
    CreateIntermediateRendererPools();
    CreateQuadTreeNodeRendererPool();
    CreateSceneCullingState();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    // Camera::Cull can't be given a manager, so the terrain has to be put into the global one. The
    // cast to a reference throws if that is some other implementation of the interface.
    auto& manager = dynamic_cast<TerrainManager&>(*GetITerrainManager());
    TerrainData& data = Data(1);
    const TerrainManager::Handle handle = manager.CreateInstance(&Owner());
    TerrainInstance* terrain = manager.ResolveInstance(handle);
    terrain->SetTerrainData(&data);
    GameObject& cameraObject =
        static_cast<GameObject&>(Track(CreateGameObject("Camera", "Transform", "Camera", nullptr)));
    Camera& camera = *static_cast<Camera*>(cameraObject.QueryComponentDerivedFrom(ClassID(Camera)));
    GetRenderManager().SetCurrentCamera(&camera);
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(terrain->GetCameraRecords().empty()) << "not active: not culled";
    manager.AddTerrainAndSetActive(terrain);
    camera.Cull(results);
    EXPECT_EQ(1u, terrain->GetCameraRecords().size());
    // The patches queued while culling are among the lists the scene culling took.
    const RendererCullList& queued = results.rendererLists[kCameraIntermediateRenderers];
    EXPECT_GT(queued.count, 0) << "terrain patches queued after the camera's lists were taken";
    // Equal counts and the same node array show that the cull results refer to the camera's own
    // queue as it stands after the terrains added their patches. A list taken earlier would have a
    // smaller count.
    EXPECT_EQ(int(camera.GetIntermediateRenderers().GetCount()), queued.count);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetNodes(), queued.nodes);
    camera.GetIntermediateRenderers().Clear();
    camera.SetCullingMask(0);
    camera.Cull(results);
    // The one entry is left over from the previous cull; that it is still there shows the terrain
    // manager wasn't run again.
    EXPECT_EQ(1u, manager.GetCulledTerrains().size()) << "a camera that sees no layer does not call the terrains";
    // The camera must stop being the current one before it is destroyed. It is destroyed here and
    // not left to TearDown, because by then the pools and the render manager are gone.
    GetRenderManager().SetCurrentCamera(nullptr);
    camera.GetIntermediateRenderers().Clear();
    manager.DestroyInstance(handle);
    DestroyObjectWithChecks(&cameraObject, true);
    DestroyQuadTreeNodeRendererPool();
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    DestroyIntermediateRendererPools();
    // The device is a local variable, so the global pointer has to be cleared before this function
    // returns.
    SetGfxDevice(nullptr);
}
