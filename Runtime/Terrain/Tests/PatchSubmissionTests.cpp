// Submitting drawn patches to a camera: one pooled node renderer per pass,
// vertex buffers recycled through the renderer's free list, the dirty bits
// that make a draw refill a buffer, and node renderers that outlive their
// patches.

#include <limits>
#include <set>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

// Gives each test a null device, a camera whose queue receives the node renderers, and a terrain
// of two levels with 65 x 65 samples and 21 patches. Tests go through Select, SubmitPatches and
// DrawQueued in that order.
class PatchSubmissionTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        // The device comes first, and the managers and pools exist before the camera object is
        // made.
        TerrainTest::SetUp();
        SetGfxDevice(&m_Device);
        RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateQuadTreeNodeRendererPool();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
        // The null ends the list of component names. Track hands the object to the base fixture.
        GameObject& cameraObject =
            static_cast<GameObject&>(Track(CreateGameObject("Camera", "Transform", "Camera", nullptr)));
        m_Camera = static_cast<Camera*>(cameraObject.QueryComponentDerivedFrom(ClassID(Camera)));
        m_Data = &NewTerrain();
        FillTerrain(*m_Data, 2, 7);
    }
    void TearDown() override
    {
        // The queue is emptied first, while the pools that its node renderers came from still
        // exist. The device is detached last, as the earlier steps may still release things
        // through it.
        m_Camera->GetIntermediateRenderers().Clear();
        TerrainTest::TearDown();
        DestroySceneCullingState();
        RenderManager::CleanupClass();
        DestroyQuadTreeNodeRendererPool();
        DestroyIntermediateRendererPools();
        SetGfxDevice(nullptr);
    }

    // Levels chosen for a camera at `position`; maximum level `maxLOD`.
    static void Select(TerrainPatchRenderer& renderer, const Vector3f& position, int maxLOD, float basemapDistance)
    {
        // Choosing levels and evening them out belong together: edge masks can close a step of one
        // level, so submitting straight after the selection could leave gaps. Fields not set here
        // keep the view's defaults.
        TerrainPatchRenderer::View view;
        view.position = position;
        view.pixelHeight = 600;
        renderer.SelectLevelsOfDetail(view, maxLOD, 5, basemapDistance);
        renderer.EnforceLevelDifference();
    }
    // A height inside the fixture's height range, so the camera is among the patches.
    float MidHeight() const
    {
        const Heightmap& map = m_Data->GetHeightmap();
        // The patch (0, 0) of the top level is the root, whose bounds span the whole terrain.
        return map.GetPatchBounds(0, 0, map.m_Levels).m_Center.y;
    }
    std::vector<QuadTreeNodeRenderer*> Queued() const
    {
        std::vector<QuadTreeNodeRenderer*> out;
        const IntermediateRenderers& list = m_Camera->GetIntermediateRenderers();
        // An entry of another renderer type becomes null instead of being skipped, so a test can
        // notice it.
        for (size_t i = 0; i < list.GetCount(); ++i)
            out.push_back(dynamic_cast<QuadTreeNodeRenderer*>(list.GetNodes()[i].renderer));
        return out;
    }
    void DrawQueued()
    {
        VertexChannelBindings channels{};
        // The nodes are used without a null check, so the queue must hold patch nodes alone.
        // Rendering is also what fills the buffers marked dirty.
        for (QuadTreeNodeRenderer* node : Queued())
            node->Render(0, channels);
    }

    // The global device pointer refers to this member, which is why TearDown resets it before the
    // fixture goes away.
    NullGfxDevice m_Device;
    Camera* m_Camera = nullptr;
    TerrainData* m_Data = nullptr;
};

TEST_F(PatchSubmissionTest, NearPatchesGetOneNodePerPassAndFarOnesTheBaseMap)
{
    // The offset makes a mix-up of world and terrain space visible: the camera at (12, 22) stands
    // at (2, 2) on the terrain.
    const Vector3f position(10, 0, 20);
    TerrainPatchRenderer renderer(m_Data, position, 3);
    // The camera over one corner: fine near patches there, coarse far ones.
    Select(renderer, Vector3f(12, MidHeight(), 22), 0, 60);
    // These are material instance IDs. Each near patch is queued once for 101 and once for 102,
    // and each far one once for 200, so two near and three far patches would make seven nodes.
    const int passes[] = {101, 102};
    renderer.SubmitPatches(m_Camera, 5, false, passes, 2, 200);

    // A multiset compares how often each material occurs without depending on the order of the
    // queue.
    std::multiset<int> expected;
    int near = 0, far = 0;
    for (const TerrainPatch& patch : renderer.GetPatches())
        if (patch.state == TerrainPatch::kDrawn)
        {
            if (patch.flags & TerrainPatch::kNear)
            {
                expected.insert({101, 102});
                ++near;
            }
            else
            {
                expected.insert(200);
                ++far;
            }
        }
    // Without both kinds present, one of the two rules would go untested.
    ASSERT_GT(near, 0);
    ASSERT_GT(far, 0) << "the fixture must show both kinds of patch";
    std::multiset<int> materials;
    for (QuadTreeNodeRenderer* node : Queued())
    {
        ASSERT_NE(nullptr, node) << "only patch nodes are queued";
        materials.insert(node->GetMaterialInstanceID(0));
        EXPECT_EQ(&renderer, node->GetOwner());
        EXPECT_EQ(5, node->GetLayer());
        EXPECT_FALSE(node->GetCastShadows());
        EXPECT_TRUE(node->GetReceiveShadows());
        EXPECT_EQ(3, node->GetLightmapIndex());
        const TerrainPatch& patch = *node->GetPatch();
        EXPECT_EQ(TerrainPatch::kDrawn, patch.state);
        // The node's world bounds are the patch's, moved by the terrain position.
        const AABB& world = node->GetWorldAABB();
        EXPECT_NEAR(patch.localBounds.m_Center.x + position.x, world.m_Center.x, 1e-4f);
        EXPECT_NEAR(patch.localBounds.m_Center.z + position.z, world.m_Center.z, 1e-4f);
        EXPECT_NEAR(patch.localBounds.m_Extent.y, world.m_Extent.y, 1e-4f);
    }
    EXPECT_EQ(expected, materials);
    // The renderer counts the nodes that still refer to it, and none of the queued ones may be
    // missing from that count.
    EXPECT_EQ(int(Queued().size()), renderer.GetBoundNodeRendererCount());
    EXPECT_GT(GetQuadTreeNodeRendererPool()->GetChunkCount(), 0u) << "nodes come from their own pool";
}

TEST_F(PatchSubmissionTest, DrawingFillsThePatchBufferWithItsVerticesAndEdgeStrip)
{
    TerrainPatchRenderer renderer(m_Data, Vector3f(0, 0, 0), -1);
    // Back the camera off the corner until the view mixes levels.
    for (float d = 0; d < 5000; d += 25)
    {
        Select(renderer, Vector3f(-d, MidHeight(), -d), 0, 1e9f);
        bool mixed = false;
        for (const TerrainPatch& patch : renderer.GetPatches())
            mixed |= patch.state == TerrainPatch::kDrawn && renderer.ComputeEdgeMask(patch) != 15;
        if (mixed)
            break;
    }
    const int pass = 7;
    renderer.SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
    DrawQueued();
    bool sawStitched = false;
    for (QuadTreeNodeRenderer* node : Queued())
    {
        const TerrainPatch& patch = *node->GetPatch();
        ASSERT_NE(nullptr, patch.vertexBuffer);
        const auto& buffer = static_cast<NullVBO&>(*patch.vertexBuffer);
        EXPECT_EQ(size_t(289 * Heightmap::kPatchVertexStride), buffer.GetVertexBytes().size());
        // The expected strip is looked up by the mask stored at submission, so this compares what
        // was drawn with what the patch asked for; the mask itself is checked below.
        const PatchIndexStrips::Strip strip = PatchIndexStrips::GetPatchIndexStrip(patch.edgeMask);
        EXPECT_EQ(std::vector<uint16_t>(strip.indices, strip.indices + strip.indexCount), buffer.GetLastDrawnIndices())
            << "patch " << patch.x << "," << patch.y << "," << patch.level << " mask " << int(patch.edgeMask);
        // Drawing has to clear both bits, or the buffer would be filled again each frame.
        EXPECT_EQ(0, patch.flags & (TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty));
        EXPECT_EQ(renderer.ComputeEdgeMask(patch), patch.edgeMask);
        sawStitched |= patch.edgeMask != 15;
    }
    EXPECT_TRUE(sawStitched) << "a camera in the corner must leave coarser neighbours to stitch to";
}

TEST_F(PatchSubmissionTest, BuffersOfPatchesNoLongerDrawnAreReusedAndFreedWithTheRenderer)
{
    // Counts are taken relative to this value, so buffers made by the setup do not matter. The
    // inner block ends the renderer's life before the last comparison.
    const int vbosBefore = m_Device.GetVBOCount();
    {
        TerrainPatchRenderer renderer(m_Data, Vector3f(0, 0, 0), -1);
        const int pass = 7;
        auto frame = [&](int maxLOD)
        {
            // The nodes of the previous frame are released before the levels change, so none of
            // them still refers to a patch that is about to lose its buffer.
            m_Camera->GetIntermediateRenderers().Clear();
            Select(renderer, Vector3f(1, MidHeight(), 1), maxLOD, 1e9f);
            renderer.SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
            DrawQueued();
        };
        // Only the root: one buffer.
        frame(renderer.GetLevels());
        VBO* rootBuffer = renderer.GetPatches().back().vertexBuffer;
        ASSERT_NE(nullptr, rootBuffer);
        EXPECT_EQ(vbosBefore + 1, m_Device.GetVBOCount());

        // Split: the root's buffer goes to the free list and is the first
        // one handed out again.
        frame(0);
        EXPECT_EQ(nullptr, renderer.GetPatches().back().vertexBuffer);
        int drawn = 0;
        bool reused = false;
        for (const TerrainPatch& patch : renderer.GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
            {
                ++drawn;
                reused |= patch.vertexBuffer == rootBuffer;
            }
        EXPECT_TRUE(reused);
        // Had the root's buffer not been reused, the count would be one higher.
        EXPECT_EQ(vbosBefore + drawn, m_Device.GetVBOCount()) << "one buffer per drawn patch, none leaked";

        // Back to the root: every child's buffer is kept for later, none deleted.
        frame(renderer.GetLevels());
        // The root takes one buffer back from the free list and the rest wait there: with 16
        // patches drawn before, 15 remain.
        EXPECT_EQ(size_t(drawn - 1), renderer.GetFreeBufferCount());
        EXPECT_EQ(vbosBefore + drawn, m_Device.GetVBOCount());
        for (const TerrainPatch& patch : renderer.GetPatches())
        {
            if (patch.state != TerrainPatch::kDrawn)
            {
                EXPECT_EQ(nullptr, patch.vertexBuffer) << patch.x << "," << patch.y << "," << patch.level;
            }
        }
    }
    EXPECT_EQ(vbosBefore, m_Device.GetVBOCount()) << "the renderer deletes every buffer it made";
}

TEST_F(PatchSubmissionTest, OnlyChangesMarkAPatchForRefilling)
{
    TerrainPatchRenderer renderer(m_Data, Vector3f(0, 0, 0), -1);
    const int pass = 7;
    // This does not draw, so the dirty bits set by a submission can still be read afterwards.
    auto submit = [&]
    {
        m_Camera->GetIntermediateRenderers().Clear();
        Select(renderer, Vector3f(1, MidHeight(), 1), 0, 1e9f);
        renderer.SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
    };
    // The first submission marks new buffers for filling and the draw clears the marks, which
    // gives the clean state that the rest starts from.
    submit();
    DrawQueued();
    // The same view again: nothing to refill.
    submit();
    for (const TerrainPatch& patch : renderer.GetPatches())
        EXPECT_EQ(0, patch.flags & (TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty));
    // A drawn patch whose error is not known yet follows the heights every frame.
    TerrainPatch* edited = nullptr;
    // The loop ends with the last drawn patch. The renderer itself is not const, so writing
    // through the cast is allowed.
    for (const TerrainPatch& patch : renderer.GetPatches())
        if (patch.state == TerrainPatch::kDrawn)
            edited = &const_cast<TerrainPatch&>(patch);
    ASSERT_NE(nullptr, edited);
    edited->maxHeightError = std::numeric_limits<float>::infinity();
    // Select is left out on purpose here, so levels and masks stay as they are and the infinite
    // error is the one change. The heights alone are refilled; the indices do not depend on them.
    renderer.SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
    EXPECT_EQ(TerrainPatch::kVerticesDirty,
              edited->flags & (TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty));
    // A changed edge mask asks for new indices only.
    TerrainPatch* other = nullptr;
    // It has to be a different patch, because the edited one still has its infinite error and
    // would be marked for vertices again.
    for (const TerrainPatch& patch : renderer.GetPatches())
        if (patch.state == TerrainPatch::kDrawn && &patch != edited)
            other = &const_cast<TerrainPatch&>(patch);
    ASSERT_NE(nullptr, other);
    // Flipping the lowest bit makes the stored mask differ from the computed one whatever its
    // value was. Submitting must notice the difference, store the right mask and ask for indices.
    other->edgeMask = uint8_t(renderer.ComputeEdgeMask(*other) ^ 1);
    renderer.SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
    EXPECT_EQ(TerrainPatch::kIndicesDirty, other->flags & (TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty));
    EXPECT_EQ(renderer.ComputeEdgeMask(*other), other->edgeMask);
}

TEST_F(PatchSubmissionTest, QueuedNodesOfAFlushedTerrainDrawNothing)
{
    GameObject& owner = static_cast<GameObject&>(Track(CreateGameObject("Terrain", "Transform", nullptr)));
    TerrainInstance instance(&owner);
    instance.SetTerrainData(m_Data);
    // The patch renderer is reached through the instance's record for this camera, so flushing the
    // instance ends its life while the camera's queue still holds the nodes. The record is not
    // used after the flush.
    TerrainInstance::CameraRenderers* record = instance.GetCameraRenderers(m_Camera, ~0u, 0);
    ASSERT_NE(nullptr, record);
    Select(*record->patchRenderer, Vector3f(1, MidHeight(), 1), 0, 1e9f);
    const int pass = 7;
    record->patchRenderer->SubmitPatches(m_Camera, 0, true, &pass, 1, 0);
    const size_t queued = Queued().size();
    ASSERT_GT(queued, 0u);
    // A script flushes the terrain between culling and drawing.
    instance.Flush();
    // The nodes stay in the queue but have lost both links, which is how a later draw can tell
    // that there is nothing to do.
    for (QuadTreeNodeRenderer* node : Queued())
    {
        EXPECT_EQ(nullptr, node->GetOwner());
        EXPECT_EQ(nullptr, node->GetPatch());
    }
    DrawQueued(); // touches nothing that was freed (the sanitizer build checks)
    // Drawing leaves the queue as it was; emptying it is a separate step.
    EXPECT_EQ(queued, Queued().size());
}

TEST_F(PatchSubmissionTest, NodeBlocksAreReusedFrameAfterFrame)
{
    TerrainPatchRenderer renderer(m_Data, Vector3f(0, 0, 0), -1);
    // Four passes make four nodes per drawn patch, up to 64 for the 16 finest patches. Over 20
    // frames that could reach 1280 nodes if cleared ones were not handed back, and the pool would
    // need more chunks.
    const int passes[] = {1, 2, 3, 4};
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Camera->GetIntermediateRenderers().Clear();
        // The camera moves by three units per frame, so the reuse is also tried while the
        // selection may change.
        Select(renderer, Vector3f(float(frame * 3), MidHeight(), 1), 0, 1e9f);
        renderer.SubmitPatches(m_Camera, 0, true, passes, 4, 0);
        DrawQueued();
    }
    EXPECT_EQ(1u, GetQuadTreeNodeRendererPool()->GetChunkCount()) << "cleared nodes go back to the pool";
    m_Camera->GetIntermediateRenderers().Clear();
    // Clearing the queue also has to release the nodes from the renderer, or it would go on
    // counting nodes that are back in the pool.
    EXPECT_EQ(0, renderer.GetBoundNodeRendererCount());
}
