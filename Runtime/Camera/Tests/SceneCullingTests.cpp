#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <algorithm>

namespace
{
using CameraTests::CameraTest;
using CameraTests::Log;

class SceneCullingTest : public CameraTest
{
protected:
    void AddRecorder(Component& component)
    {
        std::string error;
        EXPECT_NE(AddComponent(component.GetGameObject(), CameraTests::MessageRecorder::kClassID, &error), nullptr)
            << error;
    }
};

TEST_F(SceneCullingTest, RenderersJoinTheSceneOnlyThroughTheOncePerFrameUpdate)
{
    SceneCullingState& scene = GetSceneCullingState();
    MeshRenderer& a = NewQuad(Vector3f(0, 0, 0), 1.0f, "a");
    MeshRenderer& b = NewQuad(Vector3f(2, 0, 0), 1.0f, "b");
    EXPECT_TRUE(a.IsOnUpdateList());
    EXPECT_EQ(scene.GetNodeCount(), 0) << "nothing joins before the update";
    Renderer::UpdateQueuedRenderers();
    EXPECT_FALSE(a.IsOnUpdateList());
    EXPECT_EQ(scene.GetNodeCount(), 2);

    // Moving only dirties the node: its bounds follow at the next cull.
    a.GetGameObject().GetTransform().SetPosition(Vector3f(3, 0, 0));
    EXPECT_TRUE(scene.GetNode(a.GetSceneHandle()).dirtyBounds);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetNodeBounds(a.GetSceneHandle()).m_Center, Vector3f(3, 0, 0));

    // Disabling leaves at once; removing a node that is not last moves the
    // last renderer into its handle and tells it. The update list is walked
    // from its front, where b was queued last.
    ASSERT_EQ(b.GetSceneHandle(), 0);
    ASSERT_EQ(a.GetSceneHandle(), 1);
    b.SetEnabled(false);
    EXPECT_EQ(b.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(a.GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetNodeCount(), 1);
    scene.Validate();
    b.SetEnabled(true);
    EXPECT_EQ(scene.GetNodeCount(), 1) << "enabling queues the renderer";
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(b.GetSceneHandle(), 1);

    a.GetGameObject().SetActive(false);
    EXPECT_EQ(a.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(b.GetSceneHandle(), 0);
    a.GetGameObject().SetActive(true);
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(scene.GetNodeCount(), 2);
    scene.Validate();
}

TEST_F(SceneCullingTest, BadHandlesAreRefusedWithAnError)
{
    SceneCullingState& scene = GetSceneCullingState();
    NewQuad(Vector3f(0, 0, 0));
    Renderer::UpdateQueuedRenderers();
    for (SceneHandle handle : {-1, scene.GetNodeCount()})
    {
        EXPECT_EQ(scene.RemoveRenderer(handle), nullptr);
    }
    EXPECT_EQ(scene.GetNodeCount(), 1);
}

struct FrustumCase
{
    const char* name;
    Vector3f centre;
    float size;
    bool visible;
};

TEST_F(SceneCullingTest, FrustumTestsKeepBoxesTouchingThePlanes)
{
    // Orthographic, size 5, window 100x100: x and y in [-5, 5], z from
    // -10 + 0.3 to -10 + 1000.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    const FrustumCase cases[] = {
        {"centre", Vector3f(0, 0, 0), 1.0f, true},
        {"touching right", Vector3f(5.5f, 0, 0), 1.0f, true},
        {"just past right", Vector3f(5.51f, 0, 0), 1.0f, false},
        {"touching top", Vector3f(0, 5.5f, 0), 1.0f, true},
        {"just past bottom", Vector3f(0, -5.502f, 0), 1.0f, false},
        {"on the near plane", Vector3f(0, 0, -9.7f), 1.0f, true},
        {"behind the camera", Vector3f(0, 0, -11.0f), 1.0f, false},
        {"past the far plane", Vector3f(0, 0, 991.0f), 1.0f, false},
    };
    std::vector<std::string> expected;
    for (const FrustumCase& c : cases)
    {
        NewQuad(c.centre, c.size, c.name);
        if (c.visible)
            expected.push_back(c.name);
    }
    Renderer::UpdateQueuedRenderers();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(VisibleNames(camera), expected);
}

TEST_F(SceneCullingTest, LayersAndLayerDistancesCull)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 0.0f);
    NewQuad(Vector3f(0, 0, 0), 1.0f, "near").GetGameObject().SetLayer(3);
    NewQuad(Vector3f(0, 0, 40), 1.0f, "far").GetGameObject().SetLayer(3);
    NewQuad(Vector3f(0, 0, 40), 1.0f, "other layer far").GetGameObject().SetLayer(4);
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"far", "near", "other layer far"}));

    float distances[32] = {};
    distances[3] = 20.0f;
    camera.SetLayerCullDistances(distances);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"near", "other layer far"}))
        << "planar: layer 3 ends 20 in front of the camera, layer 4 (0) at the far plane";
    camera.SetLayerCullSpherical(true);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"near", "other layer far"}))
        << "spherical: a distance of 0 never culls";
    camera.SetCullingMask(1u << 4);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"other layer far"}));
}

TEST_F(SceneCullingTest, VisibilityMessagesComeOncePerFrameInOrder)
{
    Camera& left = NewCamera(Vector3f(0, 0, -10), 5.0f, "left");
    Camera& right = NewCamera(Vector3f(100, 0, -10), 5.0f, "right");
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0), 1.0f, "quad");
    AddRecorder(quad);
    Renderer::UpdateQueuedRenderers();
    SceneCullingState& scene = GetSceneCullingState();

    // Frame 1: two cameras see the quad; it is told once it became visible,
    // before its first "OnWillRenderObject", which comes per cull.
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Log(), (std::vector<std::string>{"quad:OnBecameVisible", "quad:OnWillRenderObject"}));
    right.GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    Log().clear();
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Log(), (std::vector<std::string>{"quad:OnWillRenderObject", "quad:OnWillRenderObject"}))
        << "frame 1 never closed: still visible, no second notification";
    scene.NotifyBecameInvisible();
    EXPECT_TRUE(quad.IsVisibleInScene());

    // Frame 2: nobody sees it; the end of the frame says so once.
    quad.GetGameObject().GetTransform().SetPosition(Vector3f(50, 0, 0));
    Log().clear();
    GetRenderManager().RenderCameras();
    scene.NotifyBecameInvisible();
    scene.NotifyBecameInvisible();
    EXPECT_EQ(Log(), (std::vector<std::string>{"quad:OnBecameInvisible"}));
    EXPECT_FALSE(quad.IsVisibleInScene());
    (void)left;
}

TEST_F(SceneCullingTest, CameraMessagesWrapTheCullAndTheRender)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    AddRecorder(camera);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Log(), (std::vector<std::string>{"cam:OnPreCull", "cam:OnPreRender", "cam:OnPostRender"}));
}
} // namespace
