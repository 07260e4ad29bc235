#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Host/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

namespace
{
using CameraTests::CameraTest;
using CameraTests::Log;
using CameraTests::RecorderReaction;

// Runs `body` with the plane cull's AVX2 build allowed, then without it
// (on a processor without AVX2 both runs take the other build).
template <class F>
void WithEitherPlaneCullBuild(F&& body)
{
    for (const bool avx2 : {true, false})
    {
        AllowPlaneCullAvx2(avx2);
        body(avx2 ? "AVX2 allowed" : "without AVX2");
    }
    AllowPlaneCullAvx2(true);
}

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

TEST_F(SceneCullingTest, MovesQueueInTheSceneOfTheirTimeAndNowhereWithoutOne)
{
    MeshRenderer& a = NewQuad(Vector3f(0, 0, 0), 1.0f, "a");
    Renderer::UpdateQueuedRenderers();
    ASSERT_EQ(a.GetSceneHandle(), 0);

    // The scene gone, a renderer still holding a handle moves: the freed
    // state must not be touched, and no state is made or found.
    DestroySceneCullingState();
    a.GetGameObject().GetTransform().SetPosition(Vector3f(1, 0, 0));
    a.BoundsChanged();
    EXPECT_EQ(GetSceneCullingStatePtr(), nullptr);
    DestroyObjectWithChecks(&a.GetGameObject());

    // A new scene takes its renderers' moves from the first one on.
    CreateSceneCullingState();
    SceneCullingState& scene = GetSceneCullingState();
    EXPECT_EQ(scene.GetNodeCount(), 0);
    MeshRenderer& b = NewQuad(Vector3f(4, 0, 0), 1.0f, "b");
    Renderer::UpdateQueuedRenderers();
    const SceneHandle handle = b.GetSceneHandle();
    ASSERT_EQ(handle, 0);
    b.GetGameObject().GetTransform().SetPosition(Vector3f(5, 0, 0));
    EXPECT_TRUE(scene.GetNode(handle).dirtyBounds);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetNodeBounds(handle).m_Center, Vector3f(5, 0, 0));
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

// The list cull keeps a box exactly when the one-box plane test does, at any
// plane count (the planes are tested several at a time): boxes touching a
// plane, a hair behind it, signed zeros, infinities and NaN included.
TEST_F(SceneCullingTest, ListCullKeepsWhatThePlaneTestOfEachBoxKeeps)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The first two boxes are kept or dropped by the first two planes only
    // through the order of the sums: ((-1e8 + 1e8) - 1) is below zero where
    // (-1e8 + (1e8 - 1)) is not, and the same for the centre's products.
    std::vector<AABB> boxes = {
        AABB(Vector3f(-1e8f, 0, 0), Vector3f(-1, 0, 0)),
        AABB(Vector3f(1e8f, -1e8f, -1), Vector3f(0, 0, 0)),
        AABB(Vector3f(-1, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(-1.0000001f, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(-0.0f, -0.0f, -0.0f), Vector3f(0, 0, 0)),
        AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(-inf, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(3, -2, 5), Vector3f(inf, 0, 0)),
        AABB(Vector3f(1e30f, -1e30f, 0), Vector3f(1e-30f, 0, 0)),
    };
    uint32_t seed = 97u;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(int32_t(seed >> 9) - (1 << 22)) / float(1 << 20);
    };
    for (int i = 0; i < 200; ++i)
        boxes.push_back(AABB(Vector3f(next(), next(), next()), Vector3f(std::fabs(next()), 0.5f, std::fabs(next()))));
    std::vector<Plane> planes = {{Vector3f(1, 0, 0), 1e8f},
                                 {Vector3f(1, 1, 1), 0.5f},
                                 {Vector3f(1, 0, 0), 0},
                                 {Vector3f(-0.0f, 1, 0), 4},
                                 {Vector3f(0, 0, -1), 6}};
    while (planes.size() < size_t(kMaxCullingPlanes))
    {
        Plane plane;
        plane.normal = Vector3f(next(), next(), next());
        plane.distance = next() * 4;
        planes.push_back(plane);
    }
    // Planes along the axes (a camera looking down one) are tested with
    // their one product pair, boxes with an infinity or NaN with all.
    const std::vector<Plane> axisPlanes = {
        {Vector3f(1, 0, 0), 1e8f},     {Vector3f(1, 0, 0), 0},         {Vector3f(-0.0f, 1, 0), 4},
        {Vector3f(0, 0, -1), 6},       {Vector3f(-1, -0.0f, 0), 0.5f}, {Vector3f(0, -1, -0.0f), -0.0f},
        {Vector3f(0, 0, 1), 2},        {Vector3f(1, 0, 0), -1e-30f},   {Vector3f(0, 3, 0), 1},
        {Vector3f(0, 0, -0.5f), 1e8f},
    };
    // A frustum along the axes: two planes on each, mixed in order. The
    // second drops box 7 by its own pair, where the box's infinite x extent
    // makes the full sum NaN and keeps it. Its normals are 1 and -1, one of
    // each on every axis; the next two sets are pairs without that: scaled
    // normals, and two normals on x facing the same way.
    const std::vector<Plane> pairedPlanes = {
        {Vector3f(1, 0, 0), 1e8f},  {Vector3f(0, 0, -1), 4},         {Vector3f(0, 1, 0), 4},
        {Vector3f(-1, 0, 0), 0.5f}, {Vector3f(0, -1, -0.0f), -0.0f}, {Vector3f(0, 0, 1), 2},
    };
    const std::vector<Plane> scaledPairs = {
        {Vector3f(0, 0, -1), 4}, {Vector3f(2, 0, 0), 1}, {Vector3f(0, -0.5f, 0), 1.5f},
        {Vector3f(-1, 0, 0), 3}, {Vector3f(0, 0, 1), 2}, {Vector3f(0, 1, 0), 4},
    };
    const std::vector<Plane> sameWayPairs = {
        {Vector3f(1, 0, 0), 1},  {Vector3f(0, 1, 0), 4},  {Vector3f(0, 0, -1), 4},
        {Vector3f(1, 0, 0), -2}, {Vector3f(0, -1, 0), 1}, {Vector3f(0, 0, 1), 2},
    };
    struct PlaneSet
    {
        const char* name;
        const std::vector<Plane>& planes;
        Vector3f layerNormal;
    };
    const PlaneSet planeSets[] = {
        {"any planes", planes, Vector3f(1, 0, 0)},
        {"planes along the axes", axisPlanes, Vector3f(1, 0, 0)},
        {"planes along the axes, a slanted layer plane", axisPlanes, Vector3f(0.6f, 0, 0.8f)},
        {"two planes along each axis", pairedPlanes, Vector3f(0, 0, -1)},
        {"two planes along each axis, a slanted layer plane", pairedPlanes, Vector3f(0.6f, 0, 0.8f)},
        {"two scaled planes along each axis", scaledPairs, Vector3f(0, 0, -1)},
        {"two planes along each axis, both on x facing up", sameWayPairs, Vector3f(0, 0, -1)},
    };
    const MeshRenderer& renderer = NewQuad(Vector3f(0, 0, 0));
    // Each node is also tested on its own (its layer, its renderer, the
    // layer's far distance): the list cull keeps a node exactly when both
    // tests keep it, whichever way it folds them together.
    // Layer 0's far plane meets the first box where only the order of its
    // sums decides. The third plane shares the layer planes' normal: where
    // no layer ends before it, the layer tests drop nothing it keeps; one
    // layer ending a little before it, or at a distance below only the
    // plane's sign of zero, keeps the layer tests' own result.
    const float layerDistances[5] = {1e8f, 0.0f, -3.0f, 2.5f, 40.0f};
    const float pastThePlane[5] = {0.0f, 1e8f, inf, 2.5f, nan};
    const float shortOfThePlane[5] = {0.0f, 1e8f, -1e-6f, 2.5f, 40.0f};
    const float signedZeros[5] = {-0.0f, 0.0f, 0.0f, -0.0f, 0.0f};
    struct Case
    {
        const char* name;
        int layerCull;
        uint32_t mask;
        bool layered;
        const float* distances;
    };
    const Case cases[] = {
        {"planes only", kLayerCullNone, ~0u, false, layerDistances},
        {"layers masked", kLayerCullNone, ~(1u << 2), true, layerDistances},
        {"planar layer distances", kLayerCullPlanar, ~0u, true, layerDistances},
        {"planar, layers masked", kLayerCullPlanar, ~(1u << 3), true, layerDistances},
        {"planar, no layer ends before a plane", kLayerCullPlanar, ~0u, true, pastThePlane},
        {"planar, a layer ends just before a plane", kLayerCullPlanar, ~0u, true, shortOfThePlane},
        {"planar, layers ending at signed zeros", kLayerCullPlanar, ~0u, true, signedZeros},
        {"spherical layer distances", kLayerCullSpherical, ~(1u << 1), true, layerDistances},
    };
    for (const PlaneSet& set : planeSets)
        for (const Case& c : cases)
        {
            std::vector<SceneNode> nodes(boxes.size());
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                nodes[i].renderer = const_cast<MeshRenderer*>(&renderer);
                nodes[i].layer = c.layered ? int(i % 5) : 0;
            }
            if (c.layered)
                nodes[7].renderer = nullptr;
            for (int count = 0; count <= int(set.planes.size()); ++count)
            {
                SceneCullingParameters parameters;
                parameters.cullingMask = c.mask;
                parameters.layerCull = c.layerCull;
                parameters.layerCullPlaneNormal = set.layerNormal;
                parameters.position = Vector3f(1, -2, 0.5f);
                std::copy(c.distances, c.distances + 5, parameters.layerFarCullDistances);
                std::fill(parameters.layerFarCullDistances + 5, parameters.layerFarCullDistances + 32, 1e9f);
                std::copy(set.planes.begin(), set.planes.begin() + count, parameters.cullingPlanes);
                parameters.cullingPlaneCount = count;
                RendererCullList lists[kRendererListCount];
                lists[kStaticRenderers] = RendererCullList{boxes.data(), nodes.data(), int(boxes.size())};
                std::vector<int> expected;
                for (int i = 0; i < int(boxes.size()); ++i)
                    if (IntersectAABBPlanes(boxes[size_t(i)], set.planes.data(), count) &&
                        IsNodeVisible(nodes[size_t(i)], boxes[size_t(i)], parameters))
                        expected.push_back(i);
                WithEitherPlaneCullBuild(
                    [&](const char* build)
                    {
                        IndexList visible[kRendererListCount];
                        CullNodeListsByPlanes(parameters, lists, visible);
                        const IndexList& out = visible[kStaticRenderers];
                        const std::vector<int> kept(out.indices.begin(), out.indices.begin() + out.size);
                        EXPECT_EQ(kept, expected) << set.name << ", " << c.name << ", " << count << " planes, " << build
                                                  << ": a node kept or dropped against its own tests";
                    });
            }
        }
}

// Boxes are tested several at a time: a list of any length, starting
// anywhere, keeps what the one-box tests keep, each box in its own place
// whatever its neighbours are.
TEST_F(SceneCullingTest, ListCullKeepsTheSameBoxesAtEveryListLength)
{
    const MeshRenderer& renderer = NewQuad(Vector3f(0, 0, 0));
    std::vector<AABB> boxes;
    std::vector<SceneNode> nodes;
    for (int i = 0; i < 11; ++i)
    {
        // Every third box lies past the plane x = 1; layer 1 ends at y = 4.5.
        boxes.push_back(AABB(Vector3f(i % 3 == 1 ? 5.0f : 0.0f, float(i), 0), Vector3f(0.5f, 0.5f, 0.5f)));
        SceneNode node;
        node.renderer = i == 6 ? nullptr : const_cast<MeshRenderer*>(&renderer);
        node.layer = i == 9 ? 4 : i % 2;
        nodes.push_back(node);
    }
    SceneCullingParameters parameters;
    parameters.cullingMask = ~(1u << 4);
    parameters.cullingPlanes[0] = Plane(Vector3f(-1, 0, 0), 1.0f);
    parameters.cullingPlaneCount = 1;
    parameters.layerCullPlaneNormal = Vector3f(0, -1, 0);
    std::fill(parameters.layerFarCullDistances, parameters.layerFarCullDistances + 32, 100.0f);
    parameters.layerFarCullDistances[1] = 4.0f;
    for (int layerCull : {int(kLayerCullNone), int(kLayerCullPlanar)})
    {
        parameters.layerCull = layerCull;
        for (int start : {0, 1, 3})
            for (int length = 0; start + length <= int(boxes.size()); ++length)
            {
                RendererCullList lists[kRendererListCount];
                lists[kDynamicRenderers] = RendererCullList{boxes.data() + start, nodes.data() + start, length};
                IndexList visible[kRendererListCount];
                CullNodeListsByPlanes(parameters, lists, visible);
                const IndexList& out = visible[kDynamicRenderers];
                std::vector<int> kept(out.indices.begin(), out.indices.begin() + out.size), expected;
                for (int i = 0; i < length; ++i)
                {
                    const size_t at = size_t(start + i);
                    if (IntersectAABBPlanes(boxes[at], parameters.cullingPlanes, 1) &&
                        IsNodeVisible(nodes[at], boxes[at], parameters))
                        expected.push_back(i);
                }
                EXPECT_EQ(kept, expected)
                    << "layer cull " << layerCull << ", boxes " << start << " to " << start + length;
                if (length == 11)
                {
                    EXPECT_EQ(expected.size(), layerCull == kLayerCullNone ? 5u : 4u) << "the boxes test nothing";
                }
            }
    }
}

// The bounds of every renderer moved since the last cull follow at the next,
// however many moved, once each, also for a renderer moved to a new handle
// while it waited.
TEST_F(SceneCullingTest, EveryMovedRendererGetsItsBoundsAtTheNextCull)
{
    SceneCullingState& scene = GetSceneCullingState();
    std::vector<MeshRenderer*> quads;
    std::vector<Vector3f> positions;
    for (int i = 0; i < 40; ++i)
    {
        positions.push_back(Vector3f(float(i), 0, 0));
        quads.push_back(&NewQuad(positions.back()));
    }
    Renderer::UpdateQueuedRenderers();
    auto move = [&](int i, const Vector3f& to)
    {
        positions[size_t(i)] = to;
        quads[size_t(i)]->GetGameObject().GetTransform().SetPosition(to);
    };
    auto expectBounds = [&](const char* when)
    {
        for (size_t i = 0; i < quads.size(); ++i)
        {
            const SceneHandle handle = quads[i]->GetSceneHandle();
            EXPECT_EQ(scene.GetNodeBounds(handle).m_Center, positions[i]) << when << ": quad " << i;
            EXPECT_FALSE(scene.GetNode(handle).dirtyBounds) << when << ": quad " << i;
        }
    };
    // Queues shorter than, as long as and just past the refresh's look-ahead.
    const int counts[] = {1, 16, 17, 40, 3, 4, 5};
    for (int round = 0; round < int(std::size(counts)); ++round)
    {
        for (int i = 0; i < counts[round]; ++i)
            move(i, Vector3f(float(i), float(round + 1), 0));
        move(0, Vector3f(0, float(round + 1), 7)); // twice in one frame
        scene.UpdateDirtyBounds();
        expectBounds("after the moves");
    }
    // The renderer at the last handle waits when the one at handle 5 leaves:
    // it takes handle 5 and still gets its bounds.
    auto at = [&](SceneHandle handle)
    {
        return int(std::find_if(quads.begin(), quads.end(),
                                [handle](const MeshRenderer* quad) { return quad->GetSceneHandle() == handle; }) -
                   quads.begin());
    };
    const int last = at(scene.GetNodeCount() - 1), leaving = at(5);
    ASSERT_NE(last, leaving);
    move(last, Vector3f(-3, -3, 0));
    move(20, Vector3f(-2, -2, 0));
    quads[size_t(leaving)]->SetEnabled(false);
    ASSERT_EQ(quads[size_t(last)]->GetSceneHandle(), 5);
    quads.erase(quads.begin() + leaving);
    positions.erase(positions.begin() + leaving);
    scene.UpdateDirtyBounds();
    expectBounds("after a removal");
    scene.Validate();

    // A renderer out of the scene queues nothing when moved, one made this
    // frame (not joined yet) as one disabled; each has its bounds on joining.
    MeshRenderer& joining = NewQuad(Vector3f(1, 1, 1));
    ASSERT_EQ(joining.GetSceneHandle(), kInvalidSceneHandle);
    MeshRenderer& disabled = *quads[0];
    disabled.SetEnabled(false);
    ASSERT_EQ(disabled.GetSceneHandle(), kInvalidSceneHandle);
    joining.GetGameObject().GetTransform().SetPosition(Vector3f(8, 8, 0));
    disabled.GetGameObject().GetTransform().SetPosition(Vector3f(9, 9, 0));
    scene.UpdateDirtyBounds();
    disabled.SetEnabled(true);
    Renderer::UpdateQueuedRenderers();
    for (MeshRenderer* renderer : {&joining, &disabled})
    {
        const SceneHandle handle = renderer->GetSceneHandle();
        ASSERT_NE(handle, kInvalidSceneHandle);
        EXPECT_EQ(scene.GetNodeBounds(handle).m_Center, renderer->GetGameObject().GetTransform().GetPosition());
        EXPECT_FALSE(scene.GetNode(handle).dirtyBounds);
    }
    scene.Validate();
}

// The scene's bounds refresh brings a moved mesh renderer up to date itself.
// After each change the node's bounds and the renderer's transform
// information are bit for bit what a renderer meeting the same transform,
// mesh and sub-meshes for the first time works out, through moves, scale,
// a parent and every writer of the local bounds.
TEST_F(SceneCullingTest, RefreshedRenderersMatchAFreshOneBitForBit)
{
    SceneCullingState& scene = GetSceneCullingState();
    Mesh& quadMesh = QuadMesh();
    Mesh* other =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    other->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Track(*other);
    const Vector3f positions[4] = {{-3, 0, 1}, {2, 0.5f, 0}, {0, 4, -2}, {1, 1, 1}};
    other->SetVertices(positions, 4);
    const int32_t first[3] = {0, 1, 2}, second[3] = {1, 2, 3};
    other->SetSubMeshCount(2, false);
    other->SetSubMeshIndices(first, 3, 0, kPrimitiveTriangles, 0);
    other->SetSubMeshIndices(second, 3, 1, kPrimitiveTriangles, 0);
    other->RecalculateBounds();
    GameObject& parent = NewGameObject("parent");
    parent.GetTransform().SetPosition(Vector3f(7, -3, 2));
    parent.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 15));

    MeshRenderer& quad = NewQuad(Vector3f(1, 2, 0));
    Renderer::UpdateQueuedRenderers();
    ASSERT_NE(quad.GetSceneHandle(), kInvalidSceneHandle);
    Transform& t = quad.GetGameObject().GetTransform();
    auto meshOf = [](MeshRenderer& renderer) { return renderer.GetGameObject().QueryComponent<MeshFilter>(); };
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"moved", [&] { t.SetPosition(Vector3f(100.25f, -20.5f, 0)); }},
        {"moved again", [&] { t.SetPosition(Vector3f(-3.0e5f, 1.0e-3f, 0.5f)); }},
        {"not moved, told", [&] { quad.SetTransformInfoDirty(); }},
        {"not moved, told of the transform only", [&] { quad.SetTransformInfoOnlyDirty(); }},
        {"rotated", [&] { t.SetLocalEulerAngles(Vector3f(0, 0, 30)); }},
        {"moved while rotated", [&] { t.SetPosition(Vector3f(9, 8, 7)); }},
        {"scaled non-uniformly", [&] { t.SetLocalScale(Vector3f(64, 4, 1)); }},
        {"moved while scaled non-uniformly", [&] { t.SetPosition(Vector3f(0.1f, 0.2f, 0.3f)); }},
        // A matrix the transform keeps by the refresh is not the one the move
        // kept; the update is made in full.
        {"moved and its matrix read before the refresh",
         [&]
         {
             t.SetPosition(Vector3f(0.5f, 0.2f, 0.3f));
             (void)t.GetLocalToWorldMatrix();
         }},
        {"moved after its matrix was read", [&] { t.SetPosition(Vector3f(0.5f, 0.7f, 0.3f)); }},
        // Brought up to date outside the refresh at a new size: the node still
        // has the old box when the move after it is refreshed.
        {"scaled, its bounds read, then moved",
         [&]
         {
             t.SetLocalScale(Vector3f(64, 8, 1));
             (void)quad.GetWorldAABB();
             t.SetPosition(Vector3f(0.5f, 0.9f, 0.3f));
         }},
        {"scaled uniformly", [&] { t.SetLocalScale(Vector3f(3, 3, 3)); }},
        {"moved while scaled uniformly", [&] { t.SetPosition(Vector3f(-5, 6, 1)); }},
        // A move kept from the last update holds only while the local bounds
        // it read hold: each writer of them comes alone and with a move.
        {"the mesh's bounds set", [&] { quadMesh.SetBounds(AABB(Vector3f(0.25f, 0, 0), Vector3f(2, 1, 0.5f))); }},
        {"moved after the bounds changed", [&] { t.SetPosition(Vector3f(11, -12, 13)); }},
        {"moved as the mesh's bounds were set",
         [&]
         {
             t.SetPosition(Vector3f(12, -12, 13));
             quadMesh.SetBounds(AABB(Vector3f(0, 0.5f, 0), Vector3f(1, 3, 0.25f)));
         }},
        // Bounds that differ from those the move read in one part only: the
        // centre's x and y, the centre's z and the extent's x, the extent's y
        // and z.
        {"moved as the bounds' centre moved in x",
         [&]
         {
             t.SetPosition(Vector3f(12, -11, 13));
             quadMesh.SetBounds(AABB(Vector3f(0.125f, 0.5f, 0), Vector3f(1, 3, 0.25f)));
         }},
        {"moved as the bounds grew in x",
         [&]
         {
             t.SetPosition(Vector3f(12, -10, 13));
             quadMesh.SetBounds(AABB(Vector3f(0.125f, 0.5f, 0), Vector3f(1.5f, 3, 0.25f)));
         }},
        {"moved as the bounds grew in z",
         [&]
         {
             t.SetPosition(Vector3f(12, -9, 13));
             quadMesh.SetBounds(AABB(Vector3f(0.125f, 0.5f, 0), Vector3f(1.5f, 3, 0.5f)));
         }},
        {"given another mesh", [&] { meshOf(quad)->SetSharedMesh(PPtr<Mesh>(other)); }},
        {"moved with the other mesh", [&] { t.SetPosition(Vector3f(-1, -2, -3)); }},
        {"moved as it was given the quad mesh back",
         [&]
         {
             t.SetPosition(Vector3f(-1, -2, -4));
             meshOf(quad)->SetSharedMesh(PPtr<Mesh>(&quadMesh));
         }},
        {"moved as it was given the other mesh",
         [&]
         {
             t.SetPosition(Vector3f(-1, -2, -5));
             meshOf(quad)->SetSharedMesh(PPtr<Mesh>(other));
         }},
        {"moved as the other mesh's vertices changed",
         [&]
         {
             t.SetPosition(Vector3f(1, 2, 2));
             const Vector3f moved[4] = {{-6, 0, 1}, {2, 0.5f, 0}, {0, 9, -2}, {1, 1, 1}};
             other->SetVertices(moved, 4);
             other->RecalculateBounds();
         }},
        {"moved after the vertices changed", [&] { t.SetPosition(Vector3f(2, 2, 2)); }},
        {"moved as it took the second sub-mesh only",
         [&]
         {
             t.SetPosition(Vector3f(3, 2, 2));
             quad.SetSubsetIndex(0, 1);
         }},
        {"moved while drawing the second sub-mesh", [&] { t.SetPosition(Vector3f(3, 3, 3)); }},
        {"moved as it took its own sub-meshes again",
         [&]
         {
             t.SetPosition(Vector3f(4, 3, 3));
             quad.ClearSubsetIndices();
             quad.SetMaterialCount(1);
         }},
        {"moved drawing its own sub-meshes", [&] { t.SetPosition(Vector3f(5, 4, 3)); }},
        // The bounds alone told (no move).
        {"took the second sub-mesh only, not moved", [&] { quad.SetSubsetIndex(0, 1); }},
        {"moved as it took its own sub-meshes back",
         [&]
         {
             t.SetPosition(Vector3f(5, 4, 4));
             quad.ClearSubsetIndices();
             quad.SetMaterialCount(1);
         }},
        {"moved as it was scaled non-uniformly",
         [&]
         {
             t.SetPosition(Vector3f(5, 4, 2));
             t.SetLocalScale(Vector3f(2, 0.5f, 1));
         }},
        {"moved while scaled non-uniformly again", [&] { t.SetPosition(Vector3f(5, 3, 2)); }},
        // Rotations and scales that differ in a part of their bits only.
        {"turned about x", [&] { t.SetLocalRotation(Quaternionf(0.6f, 0, 0, 0.8f)); }},
        {"turned as far about y", [&] { t.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f)); }},
        {"turned back", [&] { t.SetLocalEulerAngles(Vector3f(0, 0, 30)); }},
        {"scaled in depth only", [&] { t.SetLocalScale(Vector3f(2, 0.5f, 3)); }},
        {"scaled back in depth", [&] { t.SetLocalScale(Vector3f(2, 0.5f, 1)); }},
        {"moved as the mesh's bounds changed, scaled non-uniformly",
         [&]
         {
             t.SetPosition(Vector3f(5, 3, 1));
             const Vector3f moved[4] = {{-1, 0, 1}, {2, 0.5f, 0}, {0, 2, -2}, {1, 1, 1}};
             other->SetVertices(moved, 4);
             other->RecalculateBounds();
         }},
        {"scaled back", [&] { t.SetLocalScale(Vector3f(1, 1, 1)); }},
        {"parented", [&] { t.SetParent(&parent.GetTransform()); }},
        {"moved under a parent", [&] { t.SetPosition(Vector3f(1, 2, 3)); }},
        {"the parent moved", [&] { parent.GetTransform().SetPosition(Vector3f(-7, 3, 2)); }},
        {"unparented", [&] { t.SetParent(nullptr); }},
        {"moved as a root again", [&] { t.SetPosition(Vector3f(4, 4, 4)); }},
        {"moved once more", [&] { t.SetPosition(Vector3f(4.5f, 4, 4)); }},
        // With a material slot the chosen sub-mesh is drawn (the renderer
        // had none when it took one above).
        {"moved as it took the second sub-mesh of its one material",
         [&]
         {
             t.SetPosition(Vector3f(6, 4, 3));
             quad.SetSubsetIndex(0, 1);
         }},
        {"moved drawing the second sub-mesh of its one material", [&] { t.SetPosition(Vector3f(6, 5, 3)); }},
        {"moved as it took its own sub-meshes back",
         [&]
         {
             t.SetPosition(Vector3f(6, 5, 4));
             quad.ClearSubsetIndices();
         }},
        // The mesh's going away after a move in the same frame still drops
        // the mesh's bounds.
        {"moved as its mesh was deleted",
         [&]
         {
             t.SetPosition(Vector3f(7, 5, 3));
             other->PrepareForDestroy();
             DeleteObjectNow(other);
         }},
        {"moved without a mesh", [&] { t.SetPosition(Vector3f(7, 6, 3)); }},
    };
    for (const Step& step : steps)
    {
        step.change();
        scene.UpdateDirtyBounds();
        const SceneHandle handle = quad.GetSceneHandle();
        ASSERT_NE(handle, kInvalidSceneHandle) << step.name;
        EXPECT_FALSE(quad.IsTransformInfoDirty() || quad.AreBoundsDirty()) << step.name << ": not refreshed";
        const AABB& node = scene.GetNodeBounds(handle);
        EXPECT_EQ(std::memcmp(&node, &static_cast<const MeshRenderer&>(quad).GetWorldAABB(), sizeof(AABB)), 0)
            << step.name << ": the node's bounds are not the renderer's";

        MeshRenderer& fresh = NewQuad(Vector3f(0, 0, 0));
        Transform& f = fresh.GetGameObject().GetTransform();
        f.SetParent(t.GetParent(), kLocalPositionStays);
        f.SetLocalPosition(t.GetLocalPosition());
        f.SetLocalRotation(t.GetLocalRotation());
        f.SetLocalScale(t.GetLocalScale());
        meshOf(fresh)->SetSharedMesh(meshOf(quad)->GetSharedMesh());
        fresh.SetMaterialCount(quad.GetMaterialCount());
        if (quad.IsStaticBatched())
            fresh.SetSubsetIndex(0, quad.GetSubsetIndex(0));
        const AABB expected = fresh.GetWorldAABB();
        EXPECT_EQ(std::memcmp(&node, &expected, sizeof(AABB)), 0) << "world bounds after: " << step.name;
        EXPECT_EQ(std::memcmp(&quad.GetLocalAABB(), &fresh.GetLocalAABB(), sizeof(AABB)), 0)
            << "local bounds after: " << step.name;
        EXPECT_EQ(std::memcmp(&quad.GetWorldMatrix(), &fresh.GetWorldMatrix(), sizeof(Matrix4x4f)), 0)
            << "world matrix after: " << step.name;
        EXPECT_EQ(quad.GetTransformType(), fresh.GetTransformType()) << step.name;
        // The matrix the transform keeps is the one its full update leaves.
        const Matrix4x4f keptMatrices[2] = {t.GetLocalToWorldMatrix(), f.GetLocalToWorldMatrix()};
        EXPECT_EQ(std::memcmp(&keptMatrices[0], &keptMatrices[1], sizeof(Matrix4x4f)), 0)
            << "the transform's matrix after: " << step.name;
        const float inverseScales[2] = {quad.GetInverseScale(), fresh.GetInverseScale()};
        EXPECT_EQ(std::memcmp(&inverseScales[0], &inverseScales[1], sizeof(float)), 0)
            << "inverse scale after: " << step.name;
    }
}

// A visible node carries its renderer's transform information bit for bit,
// whatever kind of transform: each field of each node is the renderer's, on
// the first cull and on one after the renderers moved.
TEST_F(SceneCullingTest, VisibleNodesCarryTheRenderersTransformInformation)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 6.0f, "cam");
    GameObject& parent = NewGameObject("parent");
    parent.GetTransform().SetPosition(Vector3f(0.5f, -0.25f, 0));
    parent.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 20));
    MeshRenderer& plain = NewQuad(Vector3f(-2, 0, 0), 1.0f, "plain");
    MeshRenderer& rotated = NewQuad(Vector3f(0, 2, 0), 1.0f, "rotated");
    rotated.GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 45));
    MeshRenderer& uniform = NewQuad(Vector3f(2, 0, 0), 1.5f, "uniform");
    uniform.GetGameObject().GetTransform().SetLocalScale(Vector3f(1.5f, 1.5f, 1.5f));
    MeshRenderer& stretched = NewQuad(Vector3f(0, -2, 0), 1.0f, "stretched");
    stretched.GetGameObject().GetTransform().SetLocalScale(Vector3f(3, 0.5f, 1));
    MeshRenderer& child = NewQuad(Vector3f(1, 1, 0), 1.0f, "child");
    child.GetGameObject().GetTransform().SetParent(&parent.GetTransform());
    Renderer::UpdateQueuedRenderers();
    const MeshRenderer* renderers[] = {&plain, &rotated, &uniform, &stretched, &child};
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (int round = 0; round < 4; ++round)
    {
        // Every other round without the plane cull's AVX2 build.
        AllowPlaneCullAvx2(round % 2 == 0);
        CullResults results;
        camera.Cull(results);
        AllowPlaneCullAvx2(true);
        for (const MeshRenderer* renderer : renderers)
        {
            const std::string name = renderer->GetGameObject().GetName();
            const auto found = std::find_if(results.visibleNodes.begin(), results.visibleNodes.end(),
                                            [renderer](const VisibleNode& node) { return node.renderer == renderer; });
            ASSERT_NE(found, results.visibleNodes.end()) << name;
            const VisibleNode& node = *found;
            EXPECT_TRUE(same(node.worldMatrix, renderer->GetWorldMatrix())) << name << ", round " << round;
            EXPECT_TRUE(same(node.worldAABB, renderer->GetWorldAABB())) << name << ", round " << round;
            EXPECT_TRUE(same(node.localAABB, renderer->GetLocalAABB())) << name << ", round " << round;
            const float scales[2] = {node.invScale, renderer->GetInverseScale()};
            EXPECT_TRUE(same(scales[0], scales[1])) << name << ", round " << round;
            EXPECT_EQ(node.transformType, renderer->GetTransformType()) << name << ", round " << round;
            EXPECT_EQ(node.lodFade, 0.0f) << name << ", round " << round;
        }
        EXPECT_NE(stretched.GetTransformType(), plain.GetTransformType());
        EXPECT_NE(uniform.GetTransformType(), plain.GetTransformType());
        for (const MeshRenderer* renderer : renderers)
        {
            Transform& moved = renderer->GetGameObject().GetTransform();
            moved.SetLocalPosition(moved.GetLocalPosition() + Vector3f(0.25f, 0.125f, 0));
        }
        // The next round's nodes land where these lay: plain and uniform
        // trade transform types and every field from the inverse scale on
        // changes, a byte left stale included.
        const float scales[2][4] = {{1, 1.5f, 3, 0.5f}, {2, 1, 0.25f, 4}};
        const float* next = scales[(round + 1) % 2];
        plain.GetGameObject().GetTransform().SetLocalScale(Vector3f(next[0], next[0], next[0]));
        uniform.GetGameObject().GetTransform().SetLocalScale(Vector3f(next[1], next[1], next[1]));
        stretched.GetGameObject().GetTransform().SetLocalScale(Vector3f(next[2], next[3], 1));
        Renderer::UpdateQueuedRenderers();
    }
}

// A renderer its own visibility messages move is culled where it was, but
// its visible node holds where the messages left it, whether it was told it
// became visible or only asked before it is rendered.
TEST_F(SceneCullingTest, VisibleNodesComeInListOrderWhateverIsCulledAroundThem)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    constexpr int kCount = 23;
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < kCount; ++i)
        quads.push_back(&NewQuad(Vector3f(50, 0, 0), 0.1f, ("q" + std::to_string(i)).c_str()));
    Renderer::UpdateQueuedRenderers();
    std::vector<MeshRenderer*> byHandle(kCount);
    for (MeshRenderer* quad : quads)
        byHandle[size_t(quad->GetSceneHandle())] = quad;
    // Runs of kept and dropped nodes in every place of a group of four.
    const std::vector<uint32_t> patterns = {0x7fffffu, 0u,        0x5a5a5au, 0x0f0f0fu,
                                            0x700001u, 0x3ffffeu, 0x12345u,  0x400000u};
    for (uint32_t pattern : patterns)
    {
        std::vector<const BaseRenderer*> expected;
        for (int i = 0; i < kCount; ++i)
        {
            const bool inView = (pattern >> i) & 1u;
            byHandle[size_t(i)]->GetGameObject().GetTransform().SetPosition(
                inView ? Vector3f(float(i - 11) * 0.4f, 0, 0) : Vector3f(float(i) * 30.0f - 400.0f, 60, 0));
            if (inView)
                expected.push_back(byHandle[size_t(i)]);
        }
        Renderer::UpdateQueuedRenderers();
        CullResults results;
        camera.Cull(results);
        std::vector<const BaseRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
        {
            visible.push_back(node.renderer);
            EXPECT_EQ(std::memcmp(&node.worldAABB, &node.renderer->GetWorldAABB(), sizeof(AABB)), 0);
        }
        EXPECT_EQ(visible, expected) << std::hex << pattern;
        const IndexList& dynamic = results.visibleIndices[kDynamicRenderers];
        ASSERT_EQ(dynamic.size, int(expected.size())) << std::hex << pattern;
        for (int k = 0; k < dynamic.size; ++k)
            EXPECT_EQ(results.rendererLists[kDynamicRenderers].nodes[dynamic.indices[size_t(k)]].renderer,
                      expected[size_t(k)])
                << std::hex << pattern;
        GetSceneCullingState().NotifyBecameInvisible();
    }
}

TEST_F(SceneCullingTest, VisibleNodesHoldWhereTheMessagesLeftTheRenderers)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    MeshRenderer& moving = NewQuad(Vector3f(1, 0, 0), 1.0f, "moving");
    MeshRenderer& still = NewQuad(Vector3f(-1, 0, 0), 1.0f, "still");
    AddRecorder(moving);
    Renderer::UpdateQueuedRenderers();
    float x = 1.0f;
    RecorderReaction() = [&x](GameObject& go, const EngineMessage& message)
    {
        if (&message == &kOnBecameVisible || &message == &kOnWillRenderObject)
            go.GetTransform().SetPosition(Vector3f(x += 0.5f, 0, 0));
    };
    auto centreOf = [](const CullResults& results, const MeshRenderer& renderer)
    {
        for (const VisibleNode& node : results.visibleNodes)
            if (node.renderer == &renderer)
                return node.worldAABB.m_Center;
        return Vector3f(-99, -99, -99);
    };
    {
        // Told it became visible, then asked: moved twice.
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(centreOf(results, moving), Vector3f(2, 0, 0));
        EXPECT_EQ(centreOf(results, still), Vector3f(-1, 0, 0));
    }
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(centreOf(results, moving), Vector3f(2.5f, 0, 0)) << "only asked";
    }
}

// The visible nodes are marked from the static list by handle and from the
// dynamic list by place after the static nodes; the static ones are told
// first, and each only once a frame.
TEST_F(SceneCullingTest, StaticThenDynamicNodesAreToldOnceTheyBecameVisible)
{
    SceneCullingState& scene = GetSceneCullingState();
    MeshRenderer& a = NewQuad(Vector3f(0, 0, 0), 1.0f, "a");
    MeshRenderer& b = NewQuad(Vector3f(1, 0, 0), 1.0f, "b");
    MeshRenderer& c = NewQuad(Vector3f(2, 0, 0), 1.0f, "c");
    for (MeshRenderer* renderer : {&a, &b, &c})
        AddRecorder(*renderer);
    Renderer::UpdateQueuedRenderers();
    OcclusionKit::TomeDescription level;
    level.clusters.push_back(OcclusionKit::Box{{-100, -100, -100}, {100, 100, 100}});
    level.objects.push_back(
        OcclusionKit::TomeObject{0, 0, OcclusionKit::Box{{1.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}}});
    const std::vector<uint8_t> bytes = OcclusionKit::WriteTome(level);
    OcclusionKit::Tome* tome = OcclusionKit::LoadTome(bytes.data(), bytes.size());
    ASSERT_NE(tome, nullptr);
    OcclusionTables tables;
    tables.objects = {&c};
    scene.RebuildOcclusion(tome, tables);
    ASSERT_EQ(scene.GetStaticNodeCount(), 1);
    ASSERT_EQ(c.GetSceneHandle(), 0);
    const int statics[] = {0};
    const int dynamics[] = {b.GetSceneHandle() - 1, b.GetSceneHandle() - 1};
    Log().clear();
    scene.MarkVisible(statics, 1, dynamics, 2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"c:OnBecameVisible", "b:OnBecameVisible"}));
    EXPECT_EQ(scene.GetVisibility(a.GetSceneHandle()), 0);
    EXPECT_EQ(scene.GetVisibility(b.GetSceneHandle()), kVisibleThisFrame | kBecameVisibleSent);
    EXPECT_EQ(scene.GetVisibility(c.GetSceneHandle()), kVisibleThisFrame | kBecameVisibleSent);
    Log().clear();
    scene.MarkVisible(statics, 1, dynamics, 1);
    EXPECT_TRUE(Log().empty()) << "told twice in one frame";

    // A camera's cull marks and tells them the same way, in a later frame.
    scene.NotifyBecameInvisible();
    scene.NotifyBecameInvisible();
    Camera& camera = NewCamera(Vector3f(1, 0, -10), 5.0f, "cam");
    std::vector<MeshRenderer*> dynamicOnes = {&a, &b};
    std::sort(dynamicOnes.begin(), dynamicOnes.end(),
              [](const MeshRenderer* x, const MeshRenderer* y) { return x->GetSceneHandle() < y->GetSceneHandle(); });
    std::vector<std::string> expected = {"c:OnBecameVisible"};
    for (const MeshRenderer* renderer : dynamicOnes)
        expected.push_back(std::string(renderer->GetGameObject().GetName()) + ":OnBecameVisible");
    for (int frame = 0; frame < 2; ++frame)
    {
        Log().clear();
        CullResults results;
        camera.Cull(results);
        std::vector<std::string> told;
        for (const std::string& line : Log())
            if (line.find(":OnBecameVisible") != std::string::npos)
                told.push_back(line);
        EXPECT_EQ(told, frame == 0 ? expected : std::vector<std::string>()) << "cull " << frame;
        for (MeshRenderer* renderer : {&a, &b, &c})
            EXPECT_EQ(scene.GetVisibility(renderer->GetSceneHandle()), kVisibleThisFrame | kBecameVisibleSent)
                << renderer->GetGameObject().GetName() << ", cull " << frame;
    }
    scene.RebuildOcclusion(nullptr);
    OcclusionKit::ReleaseTome(tome);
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

// Each frame's results are new; their arrays are not: a cull takes over the
// storage the results before it left, and holds only what it found itself.
TEST_F(SceneCullingTest, ResultsTakeOverTheStorageOfTheResultsBefore)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& moved = NewQuad(Vector3f(0, 0, 0), 1.0f, "moved");
    MeshRenderer& hidden = NewQuad(Vector3f(1, 0, 0), 1.0f, "hidden");
    NewQuad(Vector3f(-1, 0, 0), 1.0f, "still");
    Renderer::UpdateQueuedRenderers();
    const VisibleNode* storage = nullptr;
    size_t capacity = 0;
    {
        CullResults first;
        camera.Cull(first);
        ASSERT_EQ(first.visibleNodes.size(), 3u);
        storage = first.visibleNodes.data();
        capacity = first.visibleNodes.capacity();
    }
    // Had the block been freed, an allocation of its size would take it.
    DynamicArray<VisibleNode> other;
    other.reserve(capacity);
    hidden.GetGameObject().SetActive(false);
    moved.GetGameObject().GetTransform().SetPosition(Vector3f(0, 1, 0));
    NewQuad(Vector3f(0, 50, 0), 1.0f, "outside");
    Renderer::UpdateQueuedRenderers();

    CullResults second;
    camera.Cull(second);
    EXPECT_EQ(second.visibleNodes.data(), storage) << "the nodes were allocated again";
    std::vector<std::string> names;
    for (const VisibleNode& node : second.visibleNodes)
    {
        names.push_back(node.renderer->GetRendererComponent()->GetGameObject().GetName());
        if (node.renderer == &moved)
        {
            EXPECT_EQ(node.worldAABB.m_Center, Vector3f(0, 1, 0)) << "stale bounds";
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"moved", "still"}));
    // Without lights every node's light run is empty.
    EXPECT_EQ(second.objectLightOffsets.size(), second.visibleNodes.size() + 1);
    EXPECT_TRUE(std::all_of(second.objectLightOffsets.begin(), second.objectLightOffsets.end(),
                            [](uint32_t offset) { return offset == 0; }));
    EXPECT_TRUE(second.objectLightIndices.empty());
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

// Only the visible renderers that ask for it are told they will be
// rendered, in the order of the visible list, the last one included.
TEST_F(SceneCullingTest, WillRenderObjectGoesToTheVisibleRenderersAskingInListOrder)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < 7; ++i)
    {
        const std::string name = "q" + std::to_string(i);
        quads.push_back(&NewQuad(Vector3f(i == 2 ? 50.0f : float(i) - 3.0f, 0, 0), 1.0f, name.c_str()));
    }
    // q2 is out of view; the others asking lie first, inside and last in the list.
    for (int i : {0, 2, 3, 6})
        AddRecorder(*quads[size_t(i)]);
    Renderer::UpdateQueuedRenderers();
    std::vector<MeshRenderer*> asking = {quads[0], quads[3], quads[6]};
    std::sort(asking.begin(), asking.end(),
              [](const MeshRenderer* a, const MeshRenderer* b) { return a->GetSceneHandle() < b->GetSceneHandle(); });
    std::vector<std::string> expected;
    for (const MeshRenderer* quad : asking)
        expected.push_back(std::string(quad->GetGameObject().GetName()) + ":OnWillRenderObject");
    auto told = [&camera]
    {
        Log().clear();
        CullResults results;
        camera.Cull(results);
        std::vector<std::string> lines;
        for (const std::string& line : Log())
            if (line.find(":OnWillRenderObject") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(told(), expected);
    EXPECT_EQ(told(), expected) << "the second cull";
    // With the last one asking out of view, the list ends with one not asking.
    ASSERT_EQ(asking.back(), quads[0]);
    quads[0]->GetGameObject().GetTransform().SetPosition(Vector3f(-50, 0, 0));
    expected.pop_back();
    EXPECT_EQ(told(), expected) << "the last visible renderer does not ask";
}

// Over frames of changing views of more renderers than are checked at once,
// each renderer is told when it came into view and when it left, once.
TEST_F(SceneCullingTest, RenderersAreToldWhenTheyComeAndGoOverFrames)
{
    NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    SceneCullingState& scene = GetSceneCullingState();
    constexpr int kCount = 19;
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < kCount; ++i)
    {
        const std::string name = "q" + std::to_string(i);
        quads.push_back(&NewQuad(Vector3f(50, 0, 0), 0.1f, name.c_str()));
        AddRecorder(*quads.back());
    }
    Renderer::UpdateQueuedRenderers();
    std::vector<int> byHandle(kCount);
    for (int i = 0; i < kCount; ++i)
        byHandle[size_t(quads[size_t(i)]->GetSceneHandle())] = i;
    std::vector<int> all(kCount);
    for (int i = 0; i < kCount; ++i)
        all[size_t(i)] = i;
    std::vector<int> most;
    for (int i = 0; i < kCount; ++i)
        if (i != 3 && i != 9 && i != 17)
            most.push_back(i);
    std::vector<int> allBut;
    for (int i = 0; i < kCount; ++i)
        if (i != 0 && i != 6 && i != 14)
            allBut.push_back(i);
    // A few come back among neighbours that stayed in view, at each place
    // of a group of four.
    const std::vector<std::vector<int>> frames = {all, most, most, all, {3}, {}, all, {0, 18}, allBut, all};
    std::vector<bool> before(kCount, false);
    for (size_t frame = 0; frame < frames.size(); ++frame)
    {
        std::vector<bool> now(kCount, false);
        for (int i : frames[frame])
            now[size_t(i)] = true;
        for (int i = 0; i < kCount; ++i)
            quads[size_t(i)]->GetGameObject().GetTransform().SetPosition(
                now[size_t(i)] ? Vector3f(float(i - 9) * 0.5f, 0, 0) : Vector3f(50, 0, 0));
        Log().clear();
        GetRenderManager().RenderCameras();
        scene.NotifyBecameInvisible();
        std::vector<std::string> expected;
        // Those that came into view first, then those that left, each in handle order.
        for (bool cameIntoView : {true, false})
            for (int i : byHandle)
                if (now[size_t(i)] != before[size_t(i)] && now[size_t(i)] == cameIntoView)
                    expected.push_back("q" + std::to_string(i) +
                                       (cameIntoView ? ":OnBecameVisible" : ":OnBecameInvisible"));
        std::vector<std::string> told;
        for (const std::string& line : Log())
            if (line.find(":OnBecame") != std::string::npos)
                told.push_back(line);
        EXPECT_EQ(told, expected) << "frame " << frame;
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(quads[size_t(i)]->IsVisibleInScene(), now[size_t(i)]) << "frame " << frame << ", q" << i;
        before = now;
    }
}

TEST_F(SceneCullingTest, CameraMessagesWrapTheCullAndTheRender)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
    AddRecorder(camera);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Log(), (std::vector<std::string>{"cam:OnPreCull", "cam:OnPreRender", "cam:OnPostRender"}));
}
} // namespace

namespace
{
// The kit names dynamic casters by their place in lists 1 to 4 laid end to
// end; empty lists share their start with the next one.
TEST(ShadowCasterIndices, CombinedIndicesGoBackToTheirLists)
{
    struct
    {
        int counts[kRendererListCount];
        std::vector<int32_t> combined;
        std::vector<int> expected[kRendererListCount];
    } const cases[] = {
        {{9, 2, 0, 3, 1}, {0, 1, 2, 4, 5}, {{}, {0, 1}, {}, {0, 2}, {0}}},
        {{0, 0, 0, 0, 4}, {0, 3}, {{}, {}, {}, {}, {0, 3}}},
        {{0, 1, 1, 1, 1}, {3}, {{}, {}, {}, {}, {0}}},
        {{0, 1, 1, 1, 1}, {0, 1}, {{}, {0}, {0}, {}, {}}},
        {{5, 0, 0, 0, 0}, {}, {{}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases)
    {
        int starts[kRendererListCount] = {};
        for (int list = 2; list < kRendererListCount; ++list)
            starts[list] = starts[list - 1] + c.counts[list - 1];
        IndexList visible[kRendererListCount];
        SplitCombinedIndices(c.combined.data(), int(c.combined.size()), starts, visible);
        for (int list = 0; list < kRendererListCount; ++list)
        {
            std::vector<int> got(visible[list].indices.data(), visible[list].indices.data() + visible[list].size);
            EXPECT_EQ(c.expected[list], got) << "list " << list << " of " << c.combined.size() << " indices";
        }
    }
}

class ShadowCasterOcclusionTest : public CameraTest
{
protected:
    struct TomeRelease
    {
        void operator()(OcclusionKit::Tome* tome) const { OcclusionKit::ReleaseTome(tome); }
    };

    void SetUp() override
    {
        CameraTest::SetUp();
        // One room round everything; three static objects: in the view, far
        // to its right, and above it.
        OcclusionKit::TomeDescription level;
        level.clusters.push_back(OcclusionKit::Box{{-100, -100, -100}, {100, 100, 100}});
        level.objects.push_back(OcclusionKit::TomeObject{0, 0, Box(Vector3f(0, 0, 0))});
        level.objects.push_back(OcclusionKit::TomeObject{1, 0, Box(Vector3f(50, 0, 0))});
        level.objects.push_back(OcclusionKit::TomeObject{2, 0, Box(Vector3f(0, 5, 0))});
        const std::vector<uint8_t> bytes = OcclusionKit::WriteTome(level);
        m_Tome.reset(OcclusionKit::LoadTome(bytes.data(), bytes.size()));
        ASSERT_NE(nullptr, m_Tome);
        m_Block.resize(OcclusionKit::kQueryBlockSize);
        m_Query = OcclusionKit::Query::Create(*m_Tome, m_Block.data(), m_Block.size());
        ASSERT_NE(nullptr, m_Query);
        m_Renderer = &NewQuad(Vector3f(0, 0, 0));
    }
    void TearDown() override
    {
        OcclusionKit::Query::Destroy(m_Query);
        CameraTest::TearDown();
    }

    static OcclusionKit::Box Box(const Vector3f& centre)
    {
        return OcclusionKit::Box{{centre.x - 0.25f, centre.y - 0.25f, centre.z - 0.25f},
                                 {centre.x + 0.25f, centre.y + 0.25f, centre.z + 0.25f}};
    }

    void AddNode(int list, const Vector3f& centre, int layer)
    {
        SceneNode node;
        node.renderer = m_Renderer;
        node.layer = layer;
        m_Nodes[list].push_back(node);
        m_Bounds[list].push_back(AABB(centre, Vector3f(0.25f, 0.25f, 0.25f)));
    }

    // Results as the camera's occlusion culling leaves them: the kit's view is
    // the box -1..1 seen from the origin.
    void Prepare(CullResults& results, bool runCameraQuery)
    {
        for (int list = 0; list < kRendererListCount; ++list)
            results.rendererLists[list] = {m_Bounds[list].data(), m_Nodes[list].data(), int(m_Nodes[list].size())};
        results.sceneCullParameters.cullingMask = ~0u;
        results.useOcclusion = true;
        results.occlusionData = m_Tome.get();
        results.occlusionQuery = m_Query;
        results.occlusionBuffer.resize(OcclusionKit::kOcclusionBufferSize);
        results.occlusionClusters.resize(1);
        results.occlusionVisibility = std::make_shared<OcclusionKit::Visibility>(
            m_Objects, 3, results.occlusionBuffer.data(), results.occlusionBuffer.size(),
            results.occlusionClusters.data(), 1);
        if (runCameraQuery)
        {
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const float origin[3] = {0, 0, 0};
            OcclusionKit::Frustum frustum;
            frustum.Set(identity, origin);
            ASSERT_EQ(OcclusionKit::kQueryOK, m_Query->QueryPortalVisibility(1, *results.occlusionVisibility, frustum));
        }
    }

    std::unique_ptr<OcclusionKit::Tome, TomeRelease> m_Tome;
    std::vector<uint8_t> m_Block;
    OcclusionKit::Query* m_Query = nullptr;
    int32_t m_Objects[3] = {};
    BaseRenderer* m_Renderer = nullptr;
    std::vector<SceneNode> m_Nodes[kRendererListCount];
    std::vector<AABB> m_Bounds[kRendererListCount];
};

TEST_F(ShadowCasterOcclusionTest, CastersComeBackToTheirListsAndPassTheNodeFilter)
{
    AddNode(kStaticRenderers, Vector3f(0, 0, 0), 0);
    AddNode(kStaticRenderers, Vector3f(50, 0, 0), 0);
    AddNode(kStaticRenderers, Vector3f(0, 5, 0), 0);
    AddNode(kDynamicRenderers, Vector3f(0.5f, 0, 0), 0);          // 0: in the view
    AddNode(kDynamicRenderers, Vector3f(0, 8, 0), 0);             // 1: above
    AddNode(kDynamicRenderers, Vector3f(0, 8, 0), 5);             // 2: above, on layer 5
    AddNode(kCameraIntermediateRenderers, Vector3f(0, -8, 0), 0); // 0: below
    AddNode(kCameraIntermediateRenderers, Vector3f(9, 0, 0), 0);  // 1: to the right
    AddNode(kCameraIntermediateRenderers, Vector3f(0, 0, 0), 0);  // 2: in the view
    struct
    {
        Vector3f direction;
        uint32_t mask;
        std::vector<int> expected[kRendererListCount];
    } const cases[] = {
        {Vector3f(0, -1, 0), ~0u, {{0, 2}, {0, 1, 2}, {}, {2}, {}}},
        {Vector3f(0, -1, 0), ~(1u << 5), {{0, 2}, {0, 1}, {}, {2}, {}}},
        {Vector3f(0, 1, 0), ~0u, {{0}, {0}, {}, {0, 2}, {}}},
        {Vector3f(-1, 0, 0), ~0u, {{0, 1}, {0}, {}, {1, 2}, {}}},
        {Vector3f(0, -1, 0), 0u, {{}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases)
    {
        CullResults results;
        Prepare(results, true);
        IndexList visible[kRendererListCount];
        ASSERT_TRUE(CullShadowCastersWithOcclusion(results, c.mask, c.direction, visible));
        for (int list = 0; list < kRendererListCount; ++list)
        {
            std::vector<int> got(visible[list].indices.data(), visible[list].indices.data() + visible[list].size);
            EXPECT_EQ(c.expected[list], got) << "list " << list << ", light (" << c.direction.x << ", " << c.direction.y
                                             << ", " << c.direction.z << "), mask " << c.mask;
        }
    }
}

TEST_F(ShadowCasterOcclusionTest, WithoutACameraQueryTheKitIsNotUsed)
{
    AddNode(kDynamicRenderers, Vector3f(0, 0, 0), 0);
    IndexList visible[kRendererListCount];
    CullResults notRun;
    Prepare(notRun, false);
    EXPECT_FALSE(CullShadowCastersWithOcclusion(notRun, ~0u, Vector3f(0, -1, 0), visible))
        << "the kit answered before the camera's query ran";
    CullResults noData;
    EXPECT_FALSE(CullShadowCastersWithOcclusion(noData, ~0u, Vector3f(0, -1, 0), visible));
}
} // namespace
