/*
 * Checks the bookkeeping behind one-frame mesh draws: argument fallbacks, world bounds, list
 * ownership, block pools and culling. CreateMeshIntermediateRenderer puts a renderer in the
 * scene's list or, given a camera, in that camera's list, and it is freed when its list is
 * cleared. Rendering clears the camera lists, whereas these cases clear the scene's list by hand
 * to stand for the end of a frame. Device calls are recorded and not drawn, so a case can count
 * them.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

#include <set>

namespace
{
using CameraTests::CameraTest;

// Matrix for a uniformly scaled mesh at position, with no rotation.
Matrix4x4f At(const Vector3f& position, float scale = 1.0f)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(scale, scale, scale));
    m.SetPosition(position);
    return m;
}

class IntermediateRendererTest : public CameraTest
{
protected:
    // The one-frame renderers among the camera's visible nodes.
    std::set<const BaseRenderer*> VisibleQueued(Camera& camera)
    {
        // Culls without rendering, so the camera's queue is not used up and the same draws can be
        // looked at again.
        CullResults results;
        camera.Cull(results);
        std::set<const BaseRenderer*> seen;
        // A queued draw has no renderer component behind it; that tells it apart from the
        // renderers of scene objects.
        for (const VisibleNode& node : results.visibleNodes)
            if (node.renderer->GetRendererComponent() == nullptr)
                seen.insert(node.renderer);
        return seen;
    }
};

TEST_F(IntermediateRendererTest, SubMeshAndLayerOutOfRangeFallBackToZero)
{
    Mesh& mesh = QuadMesh();
    // Gives the mesh exactly two sub-meshes, so index 1 is the last valid one and 2 has to fall
    // back.
    mesh.SetSubMeshCount(2, false);
    const int32_t indices[3] = {0, 1, 2};
    mesh.SetIndices(indices, 3, 1, kPrimitiveTriangles);
    // Layers 0 to 31 are valid because each is one bit of a 32-bit mask. 32 and -3 fall back to
    // layer 0, and sub-meshes 2 and -1 to sub-mesh 0, while the other argument is kept if it is
    // valid.
    struct
    {
        int subMesh, layer;
        uint32_t expectedSubMesh;
        int expectedLayer;
    } const cases[] = {
        {1, 5, 1, 5},
        {2, 31, 0, 31},
        {-1, 32, 0, 0},
        {0, -3, 0, 0},
    };
    for (const auto& c : cases)
    {
        MeshIntermediateRenderer* renderer =
            CreateMeshIntermediateRenderer(At(Vector3f(0, 0, 0)), &mesh, 0, c.layer, true, true, c.subMesh, nullptr);
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(c.expectedSubMesh, renderer->GetSubsetIndex(0)) << "sub-mesh " << c.subMesh;
        EXPECT_EQ(c.expectedLayer, renderer->GetLayer()) << "layer " << c.layer;
        EXPECT_EQ(1u << uint32_t(c.expectedLayer), renderer->GetLayerMask()) << "layer " << c.layer;
        EXPECT_EQ(kRendererIntermediate, renderer->GetRendererType());
    }
    // Without a mesh the index is kept and the bounds are empty at the matrix.
    MeshIntermediateRenderer* meshless =
        CreateMeshIntermediateRenderer(At(Vector3f(3, 4, 5)), nullptr, 0, 0, true, true, 7, nullptr);
    ASSERT_NE(nullptr, meshless);
    // With no mesh there is no sub-mesh count to check 7 against.
    EXPECT_EQ(7u, meshless->GetSubsetIndex(0));
    EXPECT_EQ(Vector3f(3, 4, 5), meshless->GetWorldAABB().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), meshless->GetWorldAABB().m_Extent);
}

TEST_F(IntermediateRendererTest, WorldDataComesFromTheMatrixOnceAndCountsAsVisible)
{
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(At(Vector3f(10, 0, 0), 4.0f), &QuadMesh(), 0, 0, false, true, 0, nullptr);
    ASSERT_NE(nullptr, renderer);
    // The matrix and bounds are complete at creation, so nothing is left for a later transform
    // update to fill in.
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    EXPECT_FALSE(renderer->AreBoundsDirty());
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_TRUE(renderer->GetReceiveShadows());
    EXPECT_EQ(Vector3f(10, 0, 0), renderer->GetWorldAABB().m_Center);
    // The quad reaches 0.5 from its centre, so scale 4 gives an extent of 2 and an inverse scale
    // of 1 / 4.
    EXPECT_FLOAT_EQ(2.0f, renderer->GetWorldAABB().m_Extent.x);
    EXPECT_FLOAT_EQ(0.25f, renderer->GetInverseScale());
}

TEST_F(IntermediateRendererTest, ClearingFromAnIndexKeepsTheRenderersBeforeIt)
{
    IntermediateRenderers list;
    std::vector<MeshIntermediateRenderer*> added;
    for (int i = 0; i < 5; ++i)
    {
        // Made with plain new and never deleted here: the list owns it once added, and Clear
        // deletes it. The loop index serves as both layer and x position, so each entry can be
        // recognised later.
        auto* renderer = new MeshIntermediateRenderer();
        renderer->Initialize(At(Vector3f(float(i), 0, 0)), &QuadMesh(), QuadMesh().GetLocalAABB(), 0, i, true, true, 0);
        list.Add(renderer, renderer->GetLayer());
        added.push_back(renderer);
    }
    // Removes entries 2, 3 and 4. Their pointers in added dangle from here on, so the loop below
    // reads just the first two.
    list.Clear(2);
    ASSERT_EQ(2u, list.GetCount());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(added[size_t(i)], list.GetNodes()[i].renderer);
        EXPECT_EQ(i, list.GetNodes()[i].layer);
        EXPECT_EQ(-1, list.GetNodes()[i].occlusionIndex);
        EXPECT_EQ(Vector3f(float(i), 0, 0), list.GetBounds()[i].m_Center);
    }
    // The mesh keeps no link to the deleted ones (it would call into freed
    // memory as it goes away).
    list.Clear(0);
    EXPECT_EQ(0u, list.GetCount());
}

TEST_F(IntermediateRendererTest, AFrameDrawOutlivesItsMeshButDrawsNothing)
{
    // Made by hand because this case destroys the mesh itself while a draw still refers to it.
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(At(Vector3f(0, 0, 0)), mesh, 0, 0, true, true, 0, nullptr);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(mesh, renderer->GetMesh());
    mesh->PrepareForDestroy();
    DeleteObjectNow(mesh);
    // The renderer learns of the mesh's end and drops its pointer. It stays in the scene's list,
    // so it is still valid to call.
    EXPECT_EQ(nullptr, renderer->GetMesh());
    ASSERT_EQ(1u, GetSceneCullingState().GetIntermediateRenderers().GetCount());
    const RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    const size_t before = device.GetCalls().size();
    // Rendering without a mesh must return before reaching the device; a single recorded call
    // would change the count.
    renderer->Render(0, BatchPass{});
    EXPECT_EQ(before, device.GetCalls().size());
}

// A frame's renderers come from their kind's pool and give the blocks back
// when the list is cleared, so later frames reuse them: the pools stop
// growing after the first frame.
TEST_F(IntermediateRendererTest, FramesReuseThePoolBlocksOfTheirKind)
{
    struct
    {
        bool distanceSorted;
        IntermediateRendererPool pool;
    } const kinds[] = {
        {false, kMeshIntermediateRendererPool},
        {true, kDistanceSortedIntermediateRendererPool},
    };
    // More renderers than one chunk holds.
    const int perFrame = kIntermediateRendererChunkBytes / 288 + 10;
    for (const auto& kind : kinds)
    {
        // The pool is looked up once and watched over three frames, so its chunk count carries
        // over from one frame to the next.
        const FixedSizeBlockAllocator* pool = GetIntermediateRendererPool(kind.pool);
        ASSERT_NE(nullptr, pool);
        EXPECT_EQ(kIntermediateRendererBlockSizes[kind.pool], pool->GetBlockSize());
        EXPECT_EQ(kIntermediateRendererChunkBytes, pool->GetChunkBytes());
        for (int frame = 0; frame < 3; ++frame)
        {
            for (int i = 0; i < perFrame; ++i)
            {
                const Matrix4x4f matrix = At(Vector3f(float(i), 0, 0));
                MeshIntermediateRenderer* renderer =
                    kind.distanceSorted
                        ? CreateMeshIntermediateRenderer(matrix, &QuadMesh(), uint16_t(i), QuadMesh().GetLocalAABB(), 0,
                                                         0, true, true, 0, nullptr)
                        : CreateMeshIntermediateRenderer(matrix, &QuadMesh(), 0, 0, true, true, 0, nullptr);
                ASSERT_NE(nullptr, renderer);
            }
            // Checked before the clear, while the whole frame's blocks are in use. Blocks that
            // were not given back would push the second frame past 2 chunks.
            EXPECT_EQ(2u, pool->GetChunkCount()) << "frame " << frame << ": blocks not reused";
            GetSceneCullingState().ClearIntermediateRenderers();
        }
    }
    // Neither kind drew from the other's pool.
    EXPECT_EQ(2u, GetIntermediateRendererPool(kMeshIntermediateRendererPool)->GetChunkCount());
    // Mesh draws of either kind must leave the sprite pool untouched, without even a first chunk.
    EXPECT_EQ(0u, GetIntermediateRendererPool(kSpriteIntermediateRendererPool)->GetChunkCount());
}

// Queued draws join culling: inside the frustum they are seen, outside not;
// a camera's own draws only by that camera and only until it has rendered;
// the scene's until the frame ends.
TEST_F(IntermediateRendererTest, QueuedDrawsAreCulledPerCameraAndLastOneFrame)
{
    // The cameras stand 100 units apart with a half-height of 5, so neither sees the other's area,
    // and the draw at x = 50 is outside both.
    Camera& first = NewCamera(Vector3f(0, 0, -10), 5.0f, "first");
    Camera& second = NewCamera(Vector3f(100, 0, -10), 5.0f, "second");
    Mesh& mesh = QuadMesh();
    MeshIntermediateRenderer* shared =
        CreateMeshIntermediateRenderer(At(Vector3f(1, 1, 0)), &mesh, 0, 0, true, true, 0, nullptr);
    MeshIntermediateRenderer* outside =
        CreateMeshIntermediateRenderer(At(Vector3f(50, 0, 0)), &mesh, 0, 0, true, true, 0, nullptr);
    MeshIntermediateRenderer* firstOnly =
        CreateMeshIntermediateRenderer(At(Vector3f(-1, 0, 0)), &mesh, 0, 0, true, true, 0, &first);
    MeshIntermediateRenderer* secondOnly =
        CreateMeshIntermediateRenderer(At(Vector3f(100, 0, 0)), &mesh, 0, 0, true, true, 0, &second);
    (void)outside;

    EXPECT_EQ((std::set<const BaseRenderer*>{shared, firstOnly}), VisibleQueued(first));
    // The first camera was culled just before this, and its own draw did not show up here.
    EXPECT_EQ((std::set<const BaseRenderer*>{secondOnly}), VisibleQueued(second));

    // A culling mask without the draw's layer hides it.
    first.SetCullingMask(~1u);
    EXPECT_TRUE(VisibleQueued(first).empty());
    first.SetCullingMask(~0u);

    // Rendering empties both camera queues, but the shared draw remains until the scene's list is
    // cleared.
    GetRenderManager().RenderCameras();
    EXPECT_EQ(0u, first.GetIntermediateRenderers().GetCount());
    EXPECT_EQ(0u, second.GetIntermediateRenderers().GetCount());
    EXPECT_EQ((std::set<const BaseRenderer*>{shared}), VisibleQueued(first));

    GetSceneCullingState().ClearIntermediateRenderers();
    EXPECT_TRUE(VisibleQueued(first).empty());
}

// A camera that is not rendering keeps no queued draws: what it had goes when
// it is switched off, and draws queued for it while off are dropped instead
// of piling up frame after frame. Switched back on, it draws what is queued.
TEST_F(IntermediateRendererTest, CameraSwitchedOffKeepsNoQueuedDraws)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*set)(Camera&, bool on);
    };
    const Case cases[] = {
        {"component disabled", [](Camera& camera, bool on) { camera.SetEnabled(on); }},
        {"game object deactivated", [](Camera& camera, bool on) { camera.GetGameObject().SetActive(on); }},
    };
    Mesh& mesh = QuadMesh();
    for (const Case& c : cases)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, c.what);
        // Queued while the camera is still on, so the switch-off has something to drop.
        CreateMeshIntermediateRenderer(At(Vector3f(0, 0, 0)), &mesh, 0, 0, true, true, 0, &camera);
        c.set(camera, false);
        EXPECT_EQ(0u, camera.GetIntermediateRenderers().GetCount()) << c.what << ": kept after switching off";
        for (int frame = 0; frame < 3; ++frame)
        {
            // A null result tells the caller that the draw was not queued. Code that uses the
            // returned renderer has to allow for it.
            EXPECT_EQ(nullptr,
                      CreateMeshIntermediateRenderer(At(Vector3f(0, 0, 0)), &mesh, 0, 0, true, true, 0, &camera))
                << c.what;
            GetRenderManager().RenderCameras();
        }
        EXPECT_EQ(0u, camera.GetIntermediateRenderers().GetCount()) << c.what << ": piled up while off";

        c.set(camera, true);
        MeshIntermediateRenderer* queued =
            CreateMeshIntermediateRenderer(At(Vector3f(0, 0, 0)), &mesh, 0, 0, true, true, 0, &camera);
        ASSERT_NE(nullptr, queued) << c.what;
        EXPECT_EQ((std::set<const BaseRenderer*>{queued}), VisibleQueued(camera)) << c.what;
        GetRenderManager().RenderCameras();
        EXPECT_EQ(0u, camera.GetIntermediateRenderers().GetCount()) << c.what;
        // Leaves this camera off so that it takes no part in the renders of the next case.
        c.set(camera, false);
    }
}
} // namespace
