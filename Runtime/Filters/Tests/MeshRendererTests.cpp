#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/Tests/FiltersTestSupport.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MeshRendererTest : public FiltersTests::FiltersTest
{
protected:
    Mesh* NewTriangleMesh()
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 3);
        const int32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        return mesh;
    }

    // The renderer's transform information against a renderer meeting the
    // same place in the hierarchy for the first time, bit for bit.
    void ExpectMatchesAFreshRenderer(MeshRenderer& renderer, const Transform& t, Mesh* mesh, const char* step)
    {
        const AABB world = renderer.GetWorldAABB();
        GameObject& fresh = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        Transform& f = fresh.GetTransform();
        f.SetParent(t.GetParent(), kLocalPositionStays);
        f.SetLocalPosition(t.GetLocalPosition());
        f.SetLocalRotation(t.GetLocalRotation());
        f.SetLocalScale(t.GetLocalScale());
        fresh.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* reference = fresh.QueryComponent<MeshRenderer>();
        const AABB expected = reference->GetWorldAABB();

        EXPECT_EQ(std::memcmp(&world, &expected, sizeof(AABB)), 0) << "world bounds after: " << step;
        EXPECT_EQ(std::memcmp(&renderer.GetLocalAABB(), &reference->GetLocalAABB(), sizeof(AABB)), 0)
            << "local bounds after: " << step;
        EXPECT_EQ(std::memcmp(&renderer.GetWorldMatrix(), &reference->GetWorldMatrix(), sizeof(Matrix4x4f)), 0)
            << "world matrix after: " << step;
        EXPECT_EQ(renderer.GetTransformType(), reference->GetTransformType()) << step;
        const float inverseScales[2] = {renderer.GetInverseScale(), reference->GetInverseScale()};
        EXPECT_EQ(std::memcmp(&inverseScales[0], &inverseScales[1], sizeof(float)), 0)
            << "inverse scale after: " << step;
    }
};
} // namespace

TEST_F(MeshRendererTest, FilterPushesItsMeshToARendererAddedLater)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter)});
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);

    VertexChannelBindings channels;
    channels.sourceMap = kChannelMaskVertex;
    m_Device->ClearCalls();
    renderer->Render(5, channels);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 1) << "an index past the sub-meshes draws the last one";

    // The mesh's messages reach the renderer through the user list; a
    // destroyed mesh leaves it drawing nothing.
    renderer->UpdateTransformInfo();
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    mesh->RecalculateBounds();
    EXPECT_TRUE(renderer->IsTransformInfoDirty());
    mesh->PrepareForDestroy();
    DeleteObjectNow(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    m_Device->ClearCalls();
    renderer->Render(0, channels);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 0);
}

TEST_F(MeshRendererTest, NonUniformScaleDrawsAPrivateCopy)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    go.GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    Mesh* scaled = renderer->GetMeshForRendering();
    ASSERT_NE(scaled, mesh);
    EXPECT_EQ(scaled->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[1], Vector3f(2, 0, 0));
    go.GetTransform().SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh) << "uniform scale drops the copy";
    EXPECT_FALSE(renderer->HasScaledMesh());
}

// Renderers drawing one mesh at exactly one scale draw one copy; each copy
// holds its own source's vertices at its own scale, and lives while any
// renderer draws it.
TEST_F(MeshRendererTest, ScaledCopiesAreSharedByMeshAndScale)
{
    Mesh* meshes[2] = {NewTriangleMesh(), NewTriangleMesh()};
    const Vector3f moved[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    meshes[1]->SetVertices(moved, 3);
    struct Case
    {
        int mesh;
        Vector3f scale;
        int sharesWith; // an earlier case drawing the same copy, or -1
    } const cases[] = {
        {0, {2, 1, 1}, -1}, {0, {2, 1, 1}, 0}, {0, {3, 1, 1}, -1}, {1, {2, 1, 1}, -1}, {1, {2, 1, 1}, 3},
    };
    const size_t copiesBefore = MeshRenderer::GetSharedScaledMeshCount();
    std::vector<GameObject*> objects;
    std::vector<Mesh*> drawn;
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        go.GetTransform().SetLocalScale(c.scale);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(meshes[c.mesh]));
        objects.push_back(&go);
        drawn.push_back(go.QueryComponent<MeshRenderer>()->GetMeshForRendering());
    }
    EXPECT_EQ(MeshRenderer::GetSharedScaledMeshCount(), copiesBefore + 3);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        ASSERT_NE(drawn[i], meshes[c.mesh]) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ(drawn[i] == drawn[j], int(j) == c.sharesWith) << i << " and " << j;
        const auto source = meshes[c.mesh]->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        const auto scaled = drawn[i]->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(scaled[v], Scale(source[v], c.scale)) << "case " << i << " vertex " << v;
    }

    // The first of a pair goes: the second still draws the copy; then it goes too.
    DestroyObjectWithChecks(objects[0]);
    EXPECT_EQ(MeshRenderer::GetSharedScaledMeshCount(), copiesBefore + 3);
    EXPECT_EQ(objects[1]->QueryComponent<MeshRenderer>()->GetMeshForRendering(), drawn[1]);
    EXPECT_EQ(drawn[1]->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[1], Vector3f(2, 0, 0));
    DestroyObjectWithChecks(objects[1]);
    EXPECT_EQ(MeshRenderer::GetSharedScaledMeshCount(), copiesBefore + 2);
}

// A shared copy follows its source for every renderer drawing it, and one
// renderer's new scale leaves the others' vertices as they were.
TEST_F(MeshRendererTest, SharedScaledCopyFollowsItsSourceAndItsUsers)
{
    Mesh* mesh = NewTriangleMesh();
    MeshRenderer* renderers[3];
    for (MeshRenderer*& renderer : renderers)
    {
        GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        go.GetTransform().SetLocalScale(Vector3f(2, 1, 1));
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer = go.QueryComponent<MeshRenderer>();
        renderer->GetMeshForRendering();
    }
    auto vertex = [](MeshRenderer* renderer, int v)
    { return renderer->GetMeshForRendering()->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v]; };

    const Vector3f moved[3] = {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(moved, 3);
    for (MeshRenderer* renderer : renderers)
        EXPECT_EQ(vertex(renderer, 1), Vector3f(10, 0, 0)) << "every user draws the changed source";
    EXPECT_EQ(renderers[0]->GetMeshForRendering(), renderers[2]->GetMeshForRendering());

    renderers[1]->GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(vertex(renderers[1], 2), Vector3f(0, 3, 0));
    EXPECT_EQ(vertex(renderers[0], 2), Vector3f(0, 1, 0));
    EXPECT_EQ(vertex(renderers[2], 1), Vector3f(10, 0, 0));
    EXPECT_NE(renderers[1]->GetMeshForRendering(), renderers[0]->GetMeshForRendering());

    // Another mesh for one renderer: its own vertices, the others keep theirs.
    Mesh* other = NewTriangleMesh();
    renderers[2]->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(other));
    EXPECT_EQ(vertex(renderers[2], 1), Vector3f(2, 0, 0));
    EXPECT_EQ(vertex(renderers[0], 1), Vector3f(10, 0, 0));
}

// The scaled copy already carries the non-uniform scale: the stored matrix
// must not apply it again. Each case: the drawn corner (stored matrix times
// the copy's vertex) lands where the full transform puts the mesh's vertex,
// and the world bounds are those of the full transform.
TEST_F(MeshRendererTest, NonUniformScaleIsAppliedOnceWhenDrawn)
{
    struct Case
    {
        Vector3f scale;
        Vector3f position;
    } const cases[] = {
        {{64, 64, 1}, {100, -20, 0}},
        {{2, 1, 1}, {0, 0, 0}},
        {{3, 3, 3}, {5, 5, 5}},
        {{-2, 4, 1}, {1, 2, 3}},
    };
    Mesh* mesh = NewTriangleMesh();
    mesh->RecalculateBounds();
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        go.GetTransform().SetLocalPosition(c.position);
        go.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 30));
        go.GetTransform().SetLocalScale(c.scale);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
        Mesh* drawn = renderer->GetMeshForRendering();
        renderer->UpdateTransformInfo();
        Matrix4x4f full;
        go.GetTransform().CalculateLocalToWorldMatrix(full);
        for (int v = 1; v < 3; ++v)
        {
            const Vector3f expected =
                full.MultiplyPoint3(mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v]);
            const Vector3f got = renderer->GetWorldMatrix().MultiplyPoint3(
                drawn->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v]);
            EXPECT_NEAR(got.x, expected.x, 1e-3f) << "scale " << c.scale.x << " " << c.scale.y << " vertex " << v;
            EXPECT_NEAR(got.y, expected.y, 1e-3f) << "scale " << c.scale.x << " " << c.scale.y << " vertex " << v;
            EXPECT_NEAR(got.z, expected.z, 1e-3f) << "scale " << c.scale.x << " " << c.scale.y << " vertex " << v;
        }
        AABB world;
        TransformAABB(mesh->GetLocalAABB(), full, world);
        EXPECT_NEAR(renderer->GetWorldAABB().m_Extent.x, world.m_Extent.x, 1e-3f);
        EXPECT_NEAR(renderer->GetWorldAABB().m_Extent.y, world.m_Extent.y, 1e-3f);
        // The local bounds are in the stored matrix's space: through it they cover the world bounds.
        AABB local;
        TransformAABB(renderer->GetLocalAABB(), renderer->GetWorldMatrix(), local);
        EXPECT_GE(local.m_Extent.x + 1e-3f, world.m_Extent.x) << "scale " << c.scale.x;
    }
}

// A renderer that has only moved since its last update shifts what it had;
// anything else is worked out again. After each step the moved renderer's
// transform information must be bit for bit what a renderer meeting the same
// transform for the first time works out.
TEST_F(MeshRendererTest, MovedRendererMatchesAFreshOneBitForBit)
{
    Mesh* mesh = NewTriangleMesh();
    mesh->RecalculateBounds();
    GameObject& parent = NewGameObject({});
    parent.GetTransform().SetPosition(Vector3f(7, -3, 2));
    parent.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 15));
    struct Step
    {
        const char* name;
        std::function<void(Transform&)> change;
    };
    const Step steps[] = {
        {"moved", [](Transform& t) { t.SetPosition(Vector3f(100.25f, -20.5f, 0)); }},
        {"moved again", [](Transform& t) { t.SetPosition(Vector3f(-3.0e5f, 1.0e-3f, 0.5f)); }},
        {"moved to a negative zero", [](Transform& t) { t.SetPosition(Vector3f(-0.0f, 0.0f, -0.0f)); }},
        {"rotated", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(0, 0, 30)); }},
        {"moved while rotated", [](Transform& t) { t.SetPosition(Vector3f(9, 8, 7)); }},
        {"scaled uniformly", [](Transform& t) { t.SetLocalScale(Vector3f(3, 3, 3)); }},
        {"moved while scaled uniformly", [](Transform& t) { t.SetPosition(Vector3f(-5, 6, 1)); }},
        {"mesh bounds changed while scaled uniformly",
         [&](Transform& t)
         {
             const Vector3f positions[3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
             mesh->SetVertices(positions, 3);
             mesh->RecalculateBounds();
             t.SetPosition(Vector3f(-5, 7, 1));
         }},
        {"mesh bounds set to the same values",
         [&](Transform& t)
         {
             mesh->RecalculateBounds();
             t.SetPosition(Vector3f(-5, 8, 1));
         }},
        {"scaled non-uniformly", [](Transform& t) { t.SetLocalScale(Vector3f(64, 4, 1)); }},
        {"moved while scaled non-uniformly", [](Transform& t) { t.SetPosition(Vector3f(0.1f, 0.2f, 0.3f)); }},
        {"mesh bounds set to the same values while scaled non-uniformly",
         [&](Transform& t)
         {
             mesh->RecalculateBounds();
             t.SetPosition(Vector3f(0.1f, 0.5f, 0.3f));
         }},
        {"mesh bounds changed",
         [&](Transform&)
         {
             const Vector3f positions[3] = {{-2, 0, 0}, {1, 5, 0}, {0, 1, 3}};
             mesh->SetVertices(positions, 3);
             mesh->RecalculateBounds();
         }},
        {"moved after the bounds changed", [](Transform& t) { t.SetPosition(Vector3f(11, -12, 13)); }},
        {"parented", [&](Transform& t) { t.SetParent(&parent.GetTransform()); }},
        {"moved under a parent", [](Transform& t) { t.SetPosition(Vector3f(1, 2, 3)); }},
        {"unparented", [](Transform& t) { t.SetParent(nullptr); }},
        {"moved as a root again", [](Transform& t) { t.SetPosition(Vector3f(4, 4, 4)); }},
        // The local box a non-uniform scale was baked into is not the mesh's.
        {"scaled back to uniform", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }},
        {"moved after the scale went back to uniform", [](Transform& t) { t.SetPosition(Vector3f(-4, 4, 9)); }},
    };
    GameObject& moved = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    moved.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = moved.QueryComponent<MeshRenderer>();
    renderer->GetWorldAABB();
    for (const Step& step : steps)
    {
        Transform& t = moved.GetTransform();
        step.change(t);
        EXPECT_TRUE(renderer->IsTransformInfoDirty()) << step.name;
        ExpectMatchesAFreshRenderer(*renderer, t, mesh, step.name);
    }
    // A position set without notice stays out of the bounds while the
    // transform keeps the matrix of the last update, whether that update was
    // a move or not.
    const AABB kept = renderer->GetWorldAABB();
    moved.GetTransform().SetPositionWithoutNotification(Vector3f(50, 60, 70));
    renderer->SetTransformInfoDirty();
    EXPECT_EQ(std::memcmp(&renderer->GetWorldAABB(), &kept, sizeof(AABB)), 0)
        << "a move left the transform without the matrix a full update keeps";
}

// A mesh deleted while a move waits for its update, or before a move: the
// renderer's box is reset as a renderer that never had the mesh has it.
TEST_F(MeshRendererTest, MovedRendererWhoseMeshIsDeletedMatchesAFreshOne)
{
    for (const bool movedFirst : {true, false})
    {
        Mesh* mesh = NewTriangleMesh();
        mesh->RecalculateBounds();
        GameObject& moved = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        moved.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = moved.QueryComponent<MeshRenderer>();
        Transform& t = moved.GetTransform();
        t.SetPosition(Vector3f(1, 2, 3));
        renderer->GetWorldAABB();
        if (movedFirst)
            t.SetPosition(Vector3f(-6, 5, 4));
        mesh->PrepareForDestroy();
        DeleteObjectNow(mesh);
        if (!movedFirst)
            t.SetPosition(Vector3f(-6, 5, 4));
        ExpectMatchesAFreshRenderer(*renderer, t, nullptr,
                                    movedFirst ? "moved, then mesh deleted" : "mesh deleted, then moved");
    }
}

// A renderer under a parent takes back its last full update while what that
// update read is unchanged. After each step its transform information must
// be bit for bit what a renderer meeting the same hierarchy for the first
// time works out, with uniform and non-uniform scale up the chain.
TEST_F(MeshRendererTest, ChildRendererMatchesAFreshOneBitForBit)
{
    Mesh* mesh = NewTriangleMesh();
    mesh->RecalculateBounds();
    GameObject& grand = NewGameObject({});
    GameObject& parent = NewGameObject({});
    parent.GetTransform().SetParent(&grand.GetTransform(), kLocalPositionStays);
    parent.GetTransform().SetLocalScale(Vector3f(4, 2, 1));
    parent.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 15));
    GameObject& moved = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    moved.GetTransform().SetParent(&parent.GetTransform(), kLocalPositionStays);
    moved.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = moved.QueryComponent<MeshRenderer>();
    renderer->GetWorldAABB();
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    Transform& child = moved.GetTransform();
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"child moved", [&] { child.SetLocalPosition(Vector3f(1.5f, -2, 0)); }},
        {"child rotated", [&] { child.SetLocalEulerAngles(Vector3f(0, 0, 40)); }},
        {"parent rotated", [&] { parent.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, -25)); }},
        {"grandparent scaled", [&] { grand.GetTransform().SetLocalScale(Vector3f(1, 3, 1)); }},
        {"grandparent moved", [&] { grand.GetTransform().SetLocalPosition(Vector3f(9, 8, 7)); }},
        {"nothing changed again", [] {}},
        {"parent scaled uniformly", [&] { parent.GetTransform().SetLocalScale(Vector3f(2, 2, 2)); }},
        {"grandparent unscaled", [&] { grand.GetTransform().SetLocalScale(Vector3f(1, 1, 1)); }},
        {"child moved while scaled uniformly", [&] { child.SetLocalPosition(Vector3f(-4, 1, 0)); }},
        {"child scaled non-uniformly", [&] { child.SetLocalScale(Vector3f(1, 5, 1)); }},
        {"mesh bounds changed",
         [&]
         {
             const Vector3f positions[3] = {{-2, 0, 0}, {1, 5, 0}, {0, 1, 3}};
             mesh->SetVertices(positions, 3);
             mesh->RecalculateBounds();
         }},
        {"moved to the grandparent", [&] { child.SetParent(&grand.GetTransform()); }},
    };
    for (const Step& step : steps)
    {
        step.change();
        renderer->SetTransformInfoDirty();
        ExpectMatchesAFreshRenderer(*renderer, child, mesh, step.name);
    }
    // A position set without notice leaves the composed matrix the transform
    // keeps as it was, but the matrix without the scale is split from the
    // local values as they are now.
    child.SetParent(&parent.GetTransform());
    parent.GetTransform().SetLocalScale(Vector3f(4, 2, 1));
    renderer->GetWorldAABB();
    child.SetPositionWithoutNotification(child.GetPosition() + Vector3f(3, 0, 0));
    renderer->SetTransformInfoDirty();
    renderer->GetWorldAABB();
    Matrix4x4f withoutScale;
    Matrix4x4f scaleMatrix;
    float uniformScale = 1.0f;
    child.CalculateMatrixSplitScale(withoutScale, scaleMatrix, uniformScale);
    EXPECT_EQ(std::memcmp(&renderer->GetWorldMatrix(), &withoutScale, sizeof(Matrix4x4f)), 0)
        << "the split scale was taken from an update that read other local values";
}

// A renderer keeps the transform it found between frames. Each case changes
// what the owner's transform is after one was found; the renderer must then
// answer its game object's transform (or none) and take its matrix from it,
// never from the transform it had.
TEST_F(MeshRendererTest, RenderTransformFollowsComponentChanges)
{
    struct Scene
    {
        GameObject* owner;
        GameObject* other;
        MeshRenderer* renderer;
    };
    auto takeOff = [](GameObject& go, Component* component)
    {
        go.RemoveComponentAtIndex(go.GetComponentIndex(component));
        return component;
    };
    auto addTransform = [](GameObject& go, float x)
    {
        std::string error;
        ASSERT_NE(AddComponent(go, ClassID(Transform), &error), nullptr) << error;
        go.GetTransform().SetPosition(Vector3f(x, 0, 0));
    };
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"renderer moved to another game object",
         [&](Scene& s) { s.other->AddComponentInternal(takeOff(*s.owner, s.renderer)); }},
        {"transform taken off its game object", [&](Scene& s) { Track(*takeOff(*s.owner, &s.owner->GetTransform())); }},
        {"transform destroyed on its game object", [&](Scene& s) { DeleteObjectNow(&s.owner->GetTransform()); }},
        {"transform taken off and a new one added",
         [&](Scene& s)
         {
             Track(*takeOff(*s.owner, &s.owner->GetTransform()));
             addTransform(*s.owner, 3);
         }},
        {"transform destroyed and a new one added",
         [&](Scene& s)
         {
             DeleteObjectNow(takeOff(*s.owner, &s.owner->GetTransform()));
             addTransform(*s.owner, 4);
         }},
        {"transform moved to another game object",
         [&](Scene& s)
         {
             DeleteObjectNow(takeOff(*s.other, &s.other->GetTransform()));
             s.other->AddComponentInternal(takeOff(*s.owner, &s.owner->GetTransform()));
         }},
        // After a death the kept transform may still be alive, yet no longer
        // its game object's.
        {"another object destroyed, then the transform taken off",
         [&](Scene& s)
         {
             Mesh* unrelated = NewMesh();
             unrelated->PrepareForDestroy();
             DeleteObjectNow(unrelated);
             Track(*takeOff(*s.owner, &s.owner->GetTransform()));
         }},
        {"another object destroyed, then the transform taken off and a new one added",
         [&](Scene& s)
         {
             Mesh* unrelated = NewMesh();
             unrelated->PrepareForDestroy();
             DeleteObjectNow(unrelated);
             Track(*takeOff(*s.owner, &s.owner->GetTransform()));
             addTransform(*s.owner, 6);
         }},
        {"another object destroyed, then the owner moved",
         [&](Scene& s)
         {
             Mesh* unrelated = NewMesh();
             unrelated->PrepareForDestroy();
             DeleteObjectNow(unrelated);
             s.owner->GetTransform().SetPosition(Vector3f(5, 0, 0));
         }},
    };
    // The update either follows a query of the render transform or comes
    // first, straight after the change (as the culling's refresh does).
    for (const bool askFirst : {true, false})
        for (const Case& c : cases)
        {
            Scene s;
            s.owner = &NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
            s.other = &NewGameObject({});
            s.owner->GetTransform().SetPosition(Vector3f(1, 0, 0));
            s.other->GetTransform().SetPosition(Vector3f(2, 0, 0));
            s.renderer = s.owner->QueryComponent<MeshRenderer>();
            s.renderer->UpdateTransformInfo();
            ASSERT_EQ(s.renderer->GetRenderTransform(), &s.owner->GetTransform());

            c.change(s);
            const GameObject* go = s.renderer->GetGameObjectPtr();
            Transform* expected = go != nullptr ? go->GetTransformPtr() : nullptr;
            if (askFirst)
            {
                EXPECT_EQ(s.renderer->GetRenderTransform(), expected) << c.name;
            }
            s.renderer->UpdateTransformInfo();
            EXPECT_EQ(s.renderer->GetRenderTransform(), expected) << c.name << ", ask first " << askFirst;
            const Vector3f position = expected != nullptr ? expected->GetPosition() : Vector3f(0, 0, 0);
            EXPECT_EQ(s.renderer->GetWorldMatrix().GetPosition(), position) << c.name << ", ask first " << askFirst;
        }
}

TEST_F(MeshRendererTest, FilterAndRendererSerializationRoundTrip)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    MeshFilter* filter = go.QueryComponent<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(2);
    renderer->SetMaterialInstanceID(mesh->GetInstanceID(), 1);
    renderer->SetSubsetIndex(1, 0);
    renderer->SetEnabled(false);

    GameObject& other = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    std::vector<uint8_t> bytes;
    // Without the owner link: each copy stays on its own game object.
    WriteObjectToVector(*filter, bytes, kIgnoreObjectLinks);
    MeshFilter* filterCopy = other.QueryComponent<MeshFilter>();
    ASSERT_TRUE(ReadObjectFromVector(*filterCopy, bytes, kIgnoreObjectLinks));
    EXPECT_EQ(filterCopy->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
    WriteObjectToVector(*renderer, bytes, kIgnoreObjectLinks);
    MeshRenderer* rendererCopy = other.QueryComponent<MeshRenderer>();
    ASSERT_TRUE(ReadObjectFromVector(*rendererCopy, bytes, kIgnoreObjectLinks));
    EXPECT_FALSE(rendererCopy->GetEnabled());
    ASSERT_EQ(rendererCopy->GetMaterialCount(), 2);
    EXPECT_EQ(rendererCopy->GetMaterialInstanceID(1), mesh->GetInstanceID());
    EXPECT_EQ(rendererCopy->GetSubsetIndex(1), 0u);
    EXPECT_EQ(rendererCopy->GetSubsetIndex(0), 0u);
    // Awake pushes the filter's mesh to the renderer.
    filterCopy->AwakeAfterLoad(kDidLoadFromDisk);
    rendererCopy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(rendererCopy->GetCachedMesh(), mesh);
    EXPECT_EQ(rendererCopy->GetStaticBatchIndex(), mesh->GetInstanceID());
    EXPECT_EQ(rendererCopy->GetMeshID(), mesh->GetMeshID());
}

// Per-renderer overrides reach the draw as floats, four-component values and
// 4x4 matrices only.
TEST_F(MeshRendererTest, OnlyFloatsVectorsAndMatricesOverrideADraw)
{
    ShaderPropertyBlock block;
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const struct
    {
        int name;
        int rows, cols;
        bool applied;
    } cases[] = {{101, 1, 1, true}, {102, 1, 2, false}, {103, 1, 3, false}, {104, 1, 4, true}, {105, 4, 4, true}};
    for (const auto& c : cases)
        block.AddProperty(c.name, c.rows, c.cols, 1, values);
    SetCustomPropertiesOnDevice(&block);
    const std::vector<GfxPropertyRecord>& records = m_Device->GetShaderPropertyRecords();
    for (const auto& c : cases)
    {
        const bool found =
            std::any_of(records.begin(), records.end(), [&](const GfxPropertyRecord& r) { return r.nameID == c.name; });
        EXPECT_EQ(found, c.applied) << c.rows << "x" << c.cols << " entry";
    }
}

// A texture entry reaches the draw with its dimension; its one float carries the id.
TEST_F(MeshRendererTest, ATextureOfTheBlockReachesTheDraw)
{
    ShaderPropertyBlock block;
    block.AddFloat(201, 0.5f);
    block.AddTexture(202, kTexDimCUBE, TextureID(77));
    SetCustomPropertiesOnDevice(&block);
    const std::vector<GfxPropertyRecord>& records = m_Device->GetShaderPropertyRecords();
    ASSERT_EQ(2u, records.size());
    const GfxPropertyRecord& texture = records[1];
    EXPECT_EQ(202, texture.nameID);
    EXPECT_EQ(kGfxPropertyTexture, texture.kind);
    EXPECT_EQ(kTexDimCUBE, texture.textureDimension);
    uint32_t bits = 0;
    std::memcpy(&bits, &m_Device->GetShaderPropertyValues()[size_t(texture.offset)], sizeof(bits));
    EXPECT_EQ(77u, bits);
    EXPECT_EQ(kGfxPropertyFloats, records[0].kind);
}

TEST_F(MeshRendererTest, ListFieldsAreWhatTheGettersAnswer)
{
    // The render loops read a renderer through GetListFields alone: each
    // field must be what its getter answers, in every state of the renderer.
    Mesh* mesh = NewTriangleMesh();
    const struct
    {
        int materials;
        bool staticBatched;
        bool withMesh;
    } cases[] = {{0, false, false}, {1, false, true}, {3, false, true}, {2, true, true}, {2, true, false}};
    for (const auto& c : cases)
    {
        GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        if (c.withMesh)
            go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer.SetMaterialCount(c.materials);
        for (int i = 0; i < c.materials; ++i)
            renderer.SetMaterialInstanceID(100 + i, i);
        if (c.staticBatched)
            renderer.SetSubsetIndex(0, 7);
        const BaseRenderer& base = renderer;
        RendererListFields fields;
        base.GetListFields(fields);
        const std::string what = "materials " + std::to_string(c.materials) +
                                 (c.staticBatched ? ", statically batched" : "") + (c.withMesh ? ", with a mesh" : "");
        EXPECT_EQ(fields.sortingFudge, base.GetSortingFudge()) << what;
        EXPECT_EQ(fields.materialCount, base.GetMaterialCount()) << what;
        EXPECT_EQ(fields.firstMaterialID, c.materials > 0 ? base.GetMaterialInstanceID(0) : 0) << what;
        EXPECT_EQ(fields.firstSubsetIndex, c.materials > 0 ? base.GetSubsetIndex(0) : 0u) << what;
        EXPECT_EQ(fields.staticBatchIndex, base.GetStaticBatchIndex()) << what;
        EXPECT_EQ(fields.distanceSortingOrder, base.GetDistanceSortingOrder()) << what;
        EXPECT_EQ(fields.rendererType, base.GetRendererType()) << what;
        EXPECT_EQ(fields.staticBatched, base.IsStaticBatched()) << what;
    }
}

TEST_F(MeshRendererTest, SortingLayerIDsAnswerOnlyForLayersThatExist)
{
    TagManager* tags = static_cast<TagManager*>(
        Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*tags);
    tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Back", 1, 300, false});
    tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Default", 0, 0, false});
    tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Front", 2, 700, false});
    tags->FinishReadingSortingLayers();

    GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
    GameObject& other = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    MeshRenderer& copy = *other.QueryComponent<MeshRenderer>();
    const struct
    {
        uint32_t stored;
        uint32_t answered;
        int16_t layerValue;
    } cases[] = {{700, 700, 1}, {300, 300, -1}, {0, 0, 0}, {12345, 0, 0}};
    for (const auto& c : cases)
    {
        // Through a file, as a level's renderer arrives.
        renderer.SetSortingLayerID(c.stored);
        renderer.SetSortingOrder(-1);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(renderer, bytes, kIgnoreObjectLinks);
        ASSERT_TRUE(ReadObjectFromVector(copy, bytes, kIgnoreObjectLinks));
        EXPECT_EQ(copy.GetSortingLayerID(), c.answered) << "stored id " << c.stored;
        copy.UpdateLayeringKey();
        EXPECT_EQ(uint32_t(copy.GetLayeringKey()), 0xFFFF0000u | uint16_t(c.layerValue)) << "stored id " << c.stored;
    }
}

namespace
{
class MeshBatchingTest : public MeshRendererTest
{
protected:
    // count vertices along x; triangles (i, i+1, i+2), or one line strip through them all.
    Mesh* NewRowMesh(uint32_t count, int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < count; ++i)
            positions.push_back(Vector3f(float(i), float(i % 2), 0));
        mesh->SetVertices(positions.data(), count);
        std::vector<int32_t> indices;
        if (topology == kPrimitiveLineStrip)
            for (uint32_t i = 0; i < count; ++i)
                indices.push_back(int32_t(i));
        else
            for (uint32_t i = 0; i + 2 < count; ++i)
                indices.insert(indices.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2)});
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, topology);
        return mesh;
    }

    MeshRenderer& NewShowing(Mesh* mesh)
    {
        GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        return renderer;
    }

    // Draws the renderers as one run through the batch renderer, at the
    // identity or at each renderer's own transform.
    void DrawRun(const std::vector<MeshRenderer*>& renderers, uint32_t channelMask, bool ownTransforms = false)
    {
        VertexChannelBindings channels;
        channels.sourceMap = channelMask;
        BatchPass pass;
        pass.identity = this;
        pass.channels = &channels;
        pass.allowsBatching = true;
        BatchRenderer batch;
        Matrix4x4f matrix;
        for (MeshRenderer* renderer : renderers)
        {
            if (Mesh* mesh = renderer->GetCachedMesh())
                mesh->GetSharedVBO(channelMask);
            if (ownTransforms)
                batch.Add(renderer, 0, pass, renderer->GetWorldMatrix(), renderer->GetTransformType());
            else
                batch.Add(renderer, 0, pass, matrix, kNoScaleTransform);
        }
        m_Device->ClearCalls();
        batch.Flush();
    }
};
} // namespace

TEST_F(MeshBatchingTest, DynamicBatchingTakesOnlySmallMeshes)
{
    const uint32_t four = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskTexCoord0;
    const struct
    {
        uint32_t vertices;
        uint32_t channels;
        bool batched;
    } cases[] = {
        {301, kChannelMaskVertex, false},
        {300, kChannelMaskVertex, true},
        {200, four, true},
        {200, four | kChannelMaskTangent, false},
        {225, four, true},
        {226, four, false},
        {150, kChannelMaskAll, true},
        {151, kChannelMaskAll, false},
        {180, four | kChannelMaskTexCoord1, true},
        {181, four | kChannelMaskTexCoord1, false},
        {300, 0, true},
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = NewRowMesh(c.vertices);
        EXPECT_EQ(MeshRenderer::CanDynamicBatch(*mesh, c.channels, c.vertices), c.batched)
            << c.vertices << " vertices, channels " << c.channels;
    }
    Mesh* compressed = NewRowMesh(10);
    compressed->SetStreamCompression(1);
    EXPECT_FALSE(MeshRenderer::CanDynamicBatch(*compressed, kChannelMaskVertex, 10));
}

TEST_F(MeshBatchingTest, RunsAreMergedOrDrawnOneByOne)
{
    // Two small meshes: one dynamic batch.
    Mesh* small = NewRowMesh(10);
    DrawRun({&NewShowing(small), &NewShowing(small)}, kChannelMaskVertex);
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 1);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 0);

    // Too large for the CPU: one by one.
    Mesh* large = NewRowMesh(301);
    DrawRun({&NewShowing(large), &NewShowing(large)}, kChannelMaskVertex);
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 0);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 2);

    // Line strips are never merged dynamically.
    Mesh* strip = NewRowMesh(10, kPrimitiveLineStrip);
    DrawRun({&NewShowing(strip), &NewShowing(strip)}, kChannelMaskVertex);
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 0);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 2);

    // Statically batched renderers of one mesh share one indexed draw.
    MeshRenderer& a = NewShowing(large);
    MeshRenderer& b = NewShowing(large);
    a.SetSubsetIndex(0, 0);
    b.SetSubsetIndex(0, 0);
    DrawRun({&a, &b}, kChannelMaskVertex);
    EXPECT_EQ(m_Device->CountCalls("DrawCustomIndexed"), 1);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 0);
}

// A dynamic batch of non-uniformly scaled renderers puts each vertex where
// the renderer's full transform does, whether it reads the scaled copies or,
// without normals, the shared mesh through the full matrix.
TEST_F(MeshBatchingTest, NonUniformlyScaledRenderersBatchAtTheirFullTransform)
{
    Mesh* mesh = NewRowMesh(4);
    struct Case
    {
        uint32_t channels;
        const char* what;
    } const cases[] = {{kChannelMaskVertex, "positions only"},
                       {kChannelMaskVertex | kChannelMaskNormal, "with normals"}};
    for (const Case& c : cases)
    {
        if ((c.channels & kChannelMaskNormal) != 0)
            mesh->RecalculateNormals();
        std::vector<MeshRenderer*> renderers;
        const Vector3f scales[2] = {{64, 64, 1}, {2, 3, 1}};
        for (const Vector3f& scale : scales)
        {
            MeshRenderer& renderer = NewShowing(mesh);
            renderer.GetTransform().SetLocalPosition(Vector3f(10, -5, 2));
            renderer.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 30));
            renderer.GetTransform().SetLocalScale(scale);
            renderers.push_back(&renderer);
        }
        // The batch draws each renderer with its stored matrix and the mesh it resolves.
        VertexChannelBindings channels;
        channels.sourceMap = c.channels;
        BatchPass pass;
        pass.identity = this;
        pass.channels = &channels;
        pass.allowsBatching = true;
        BatchRenderer batch;
        for (MeshRenderer* renderer : renderers)
        {
            renderer->UpdateTransformInfo();
            renderer->GetMeshForRendering()->GetSharedVBO(c.channels);
            batch.Add(renderer, 0, pass, renderer->GetWorldMatrix(), renderer->GetTransformType());
        }
        batch.Flush();
        ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1) << c.what;
        const std::vector<uint8_t>& bytes =
            static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO()).GetChunkVertexBytes();
        const uint32_t stride = VertexStrideForChannelMask(c.channels);
        ASSERT_EQ(bytes.size(), size_t(stride) * 8) << c.what;
        for (size_t r = 0; r < renderers.size(); ++r)
        {
            Matrix4x4f full;
            renderers[r]->GetTransform().CalculateLocalToWorldMatrix(full);
            for (int v = 0; v < 4; ++v)
            {
                const Vector3f expected =
                    full.MultiplyPoint3(mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v]);
                Vector3f got;
                std::memcpy(&got, bytes.data() + (r * 4 + size_t(v)) * stride, sizeof(got));
                EXPECT_NEAR(got.x, expected.x, 1e-3f) << c.what << ", renderer " << r << " vertex " << v;
                EXPECT_NEAR(got.y, expected.y, 1e-3f) << c.what << ", renderer " << r << " vertex " << v;
                EXPECT_NEAR(got.z, expected.z, 1e-3f) << c.what << ", renderer " << r << " vertex " << v;
            }
        }
        m_Device->ClearCalls();
    }
}

// Batches of scaled renderers one after another, small and large: the batch
// drawer's scratch (the runs, the scaled products, the draws) grows between
// them, and each vertex still lands where its own renderer's full transform
// puts it. Runs of 16 and 17 renderers end just before and just after the
// drawer reads every renderer a full 16 ahead.
TEST_F(MeshBatchingTest, GrowingBatchesOfScaledRenderersDrawEachAtItsOwnTransform)
{
    Mesh* mesh = NewRowMesh(4);
    const size_t runSizes[] = {2, 40, 3, 200, 7, 16, 17};
    for (size_t runSize : runSizes)
    {
        std::vector<MeshRenderer*> renderers;
        for (size_t r = 0; r < runSize; ++r)
        {
            MeshRenderer& renderer = NewShowing(mesh);
            renderer.GetTransform().SetLocalPosition(Vector3f(float(r) * 3, -float(runSize), 1));
            renderer.GetTransform().SetLocalScale(Vector3f(2 + float(r % 5), 1 + float(r % 3), 1));
            renderer.UpdateTransformInfo();
            renderers.push_back(&renderer);
        }
        DrawRun(renderers, kChannelMaskVertex, true);
        ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1) << "run of " << runSize;
        const std::vector<uint8_t>& bytes =
            static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO()).GetChunkVertexBytes();
        ASSERT_EQ(bytes.size(), runSize * 4 * sizeof(Vector3f)) << "run of " << runSize;
        for (size_t r = 0; r < runSize; ++r)
        {
            Matrix4x4f full;
            renderers[r]->GetTransform().CalculateLocalToWorldMatrix(full);
            for (int v = 0; v < 4; ++v)
            {
                const Vector3f expected =
                    full.MultiplyPoint3(mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v]);
                Vector3f got;
                std::memcpy(&got, bytes.data() + (r * 4 + size_t(v)) * sizeof(Vector3f), sizeof(got));
                EXPECT_NEAR(got.x, expected.x, 1e-4f) << "run of " << runSize << ", renderer " << r << " vertex " << v;
                EXPECT_NEAR(got.y, expected.y, 1e-4f) << "run of " << runSize << ", renderer " << r << " vertex " << v;
                EXPECT_NEAR(got.z, expected.z, 1e-4f) << "run of " << runSize << ", renderer " << r << " vertex " << v;
            }
        }
    }
}

// A batch of more meshes than its table of prepared views has slots, each
// met twice far apart: every renderer's vertices are its own mesh's, whether
// its mesh's view was kept, found past a taken slot or made again.
TEST_F(MeshBatchingTest, ABatchOfManyMeshesDrawsEachRendererWithItsOwnMesh)
{
    constexpr uint32_t kMeshes = 300;
    std::vector<Mesh*> meshes;
    for (uint32_t m = 0; m < kMeshes; ++m)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[3] = {{float(m), 0, 0}, {float(m), 1, 0}, {float(m), 0, 1}};
        const int32_t indices[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        meshes.push_back(mesh);
    }
    std::vector<MeshRenderer*> renderers;
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t m = 0; m < kMeshes; ++m)
            renderers.push_back(&NewShowing(meshes[pass == 0 ? m : (m * 7) % kMeshes]));
    DrawRun(renderers, kChannelMaskVertex);
    ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1);
    const std::vector<uint8_t>& bytes = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO()).GetChunkVertexBytes();
    ASSERT_EQ(bytes.size(), renderers.size() * 3 * sizeof(Vector3f));
    for (size_t r = 0; r < renderers.size(); ++r)
    {
        Vector3f first;
        std::memcpy(&first, bytes.data() + r * 3 * sizeof(Vector3f), sizeof(first));
        const float expected =
            float(std::find(meshes.begin(), meshes.end(), renderers[r]->GetCachedMesh()) - meshes.begin());
        EXPECT_EQ(first.x, expected) << "renderer " << r << " drawn with another renderer's mesh";
    }
}

// A dynamic batch writes, for every renderer, the bytes its own matrix (times
// the scale baked into its copy, when the batch reads the shared mesh) gives
// the mesh's vertices one by one, and its indices moved to where its vertices
// land: over quads and rows, scales that bake and that do not, and channel
// sets with and without uvs, colours and normals.
TEST_F(MeshBatchingTest, BatchedVerticesAndIndicesAreTheBitsOfEachRenderersOwnProduct)
{
    Mesh* quad = NewMesh();
    {
        const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector2f uv[4] = {{0.125f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.375f}, {0.125f, 0.375f}};
        const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        quad->SetVertices(positions, 4);
        quad->SetUv(0, uv, 4);
        quad->SetColors(colors, 4);
        quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        quad->RecalculateNormals();
    }
    Mesh* row = NewRowMesh(5);
    {
        const Vector2f uv[5] = {{0, 0}, {0.1f, 1}, {0.2f, 0}, {0.3f, 1}, {1.0f / 3, 0}};
        const ColorRGBAf colors[5] = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}};
        row->SetUv(0, uv, 5);
        row->SetColors(colors, 5);
        row->RecalculateNormals();
    }
    struct Placement
    {
        Vector3f position;
        float angle;
        Vector3f scale;
        // Non-zero: under a parent turned about x and y by this much and
        // scaled unevenly, so that the scale baked into the copy is a full 3x3.
        float parentAngle = 0;
    };
    // Runs of one transform type: scales that bake into a copy (non-uniform,
    // mirrored, tiny) and that do not; positions whose products meet
    // rounding, signed zeros and denormals.
    const std::vector<Placement> runs[] = {
        {{{10.3f, -5.7f, 2}, 0, {4, 4, 1}},
         {{-0.0f, 0.1f, -0.0f}, 30, {2, 3, 1}},
         {{1e-39f, -1e-39f, 5}, 0, {3e-5f, 7, 1}},
         {{0.1f, 0.2f, 0.3f}, 290, {1.1f, 0.9f, 1.3f}}},
        {{{1e7f, -3.3f, 0.7f}, 17, {-2, 3, 1}}, {{-4.25f, 0, 0.5f}, 0, {3, -0.5f, 1}}},
        {{{0.7f, -1.3f, 0.2f}, 40, {1, 1, 1}, 15}, {{5.5f, 2.25f, -1}, -70, {2, 1, 1}, 33}},
        {{{0.3f, 0.6f, 0.9f}, 45, {1.5f, 1.5f, 1.5f}}, {{-0.0f, 2, 0}, 10, {3, 3, 3}}},
        {{{-123.456f, 7.89f, 0}, 0, {1, 1, 1}}, {{0.5f, -0.0f, 1e-39f}, 60, {1, 1, 1}}},
    };
    const struct
    {
        uint32_t channels;
        const char* what;
    } channelSets[] = {
        {kChannelMaskVertex, "positions"},
        {kChannelMaskVertex | kChannelMaskTexCoord0, "positions and uvs"},
        {kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0, "positions, colours and uvs"},
        {kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0, "positions, normals and uvs"},
    };
    for (const auto& set : channelSets)
        for (const std::vector<Placement>& placements : runs)
        {
            std::vector<MeshRenderer*> renderers;
            for (int copy = 0; copy < 2; ++copy)
                for (size_t p = 0; p < placements.size(); ++p)
                {
                    MeshRenderer& renderer = NewShowing((p + size_t(copy)) % 2 == 0 ? quad : row);
                    if (placements[p].parentAngle != 0)
                    {
                        GameObject& parent = NewGameObject({});
                        parent.GetTransform().SetLocalScale(Vector3f(3, 0.7f, 1));
                        parent.GetTransform().SetLocalEulerAngles(
                            Vector3f(placements[p].parentAngle, 2 * placements[p].parentAngle, 0));
                        renderer.GetTransform().SetParent(&parent.GetTransform(), kLocalPositionStays);
                    }
                    renderer.GetTransform().SetLocalPosition(placements[p].position);
                    renderer.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, placements[p].angle));
                    renderer.GetTransform().SetLocalScale(placements[p].scale);
                    renderer.UpdateTransformInfo();
                    renderers.push_back(&renderer);
                }
            DrawRun(renderers, set.channels, true);
            ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1) << set.what;
            const NullDynamicVBO& chunk = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO());

            std::vector<uint8_t> expected;
            std::vector<uint16_t> expectedIndices;
            uint32_t written = 0;
            for (MeshRenderer* renderer : renderers)
            {
                Mesh* drawn = renderer->GetMeshForRendering();
                const Matrix4x4f* baked = renderer->GetBakedScale(drawn);
                const bool withNormals = (set.channels & kChannelMaskNormal) != 0;
                Matrix4x4f matrix = renderer->GetWorldMatrix();
                Mesh* source = drawn;
                if (baked != nullptr && !withNormals)
                {
                    MultiplyMatrices4x4(renderer->GetWorldMatrix(), *baked, matrix);
                    source = renderer->GetCachedMesh();
                }
                VertexBufferData data;
                source->GetVertexBufferData(data, set.channels & source->GetUploadedChannels());
                const VertexDataView view = data.ToView();
                const SubMesh& sub = source->GetSubMesh(0);
                const size_t at = expected.size();
                expected.resize(at + size_t(VertexStrideForChannelMask(set.channels)) * sub.vertexCount);
                TransformVertices(matrix, view, set.channels, sub.firstVertex, sub.vertexCount, expected.data() + at);
                IndexBufferData indices;
                source->GetIndexBufferData(indices);
                for (uint32_t i = 0; i < sub.indexCount; ++i)
                    expectedIndices.push_back(
                        uint16_t(indices.indices[sub.firstByte / 2 + i] - sub.firstVertex + written));
                written += sub.vertexCount;
            }
            ASSERT_EQ(chunk.GetChunkVertexBytes().size(), expected.size()) << set.what;
            for (size_t b = 0; b < expected.size(); ++b)
                if (chunk.GetChunkVertexBytes()[b] != expected[b])
                {
                    ADD_FAILURE() << set.what << ", a run of " << renderers.size() << ": byte " << b << " differs";
                    break;
                }
            EXPECT_EQ(chunk.GetChunkIndices(), expectedIndices) << set.what;
        }
}

// A dynamic batch ends right before the first renderer that cannot join it:
// the renderers before go in one batch (two or more) or alone, and the one
// that broke it starts the next run.
TEST_F(MeshBatchingTest, ADynamicBatchHoldsExactlyTheRenderersBeforeTheFirstThatCannotJoin)
{
    Mesh* small = NewRowMesh(10);
    Mesh* large = NewRowMesh(301);
    Mesh* strip = NewRowMesh(6, kPrimitiveTriangleStripDeprecated);
    // n: a renderer without a mesh, which draws nothing and ends the batch.
    const struct
    {
        const char* run;
        int chunks;
        int oneByOne;
        int batchedMeshes;
        int batchedVertices;
    } cases[] = {
        {"ssLss", 2, 1, 4, 40}, {"sLs", 0, 3, 0, 0},    {"Lss", 1, 1, 2, 20},  {"ssL", 1, 1, 2, 20},
        {"sstts", 2, 1, 4, 32}, {"sssss", 1, 0, 5, 50}, {"tsst", 1, 2, 2, 20}, {"ssnss", 2, 0, 4, 40},
        {"snsL", 0, 3, 0, 0},   {"nss", 1, 0, 2, 20},
    };
    for (const auto& c : cases)
    {
        std::vector<MeshRenderer*> renderers;
        for (const char* k = c.run; *k != '\0'; ++k)
            renderers.push_back(&NewShowing(*k == 's' ? small : *k == 't' ? strip : *k == 'n' ? nullptr : large));
        const GfxDeviceStats before = m_Device->GetRunningStats();
        DrawRun(renderers, kChannelMaskVertex);
        const GfxDeviceStats& after = m_Device->GetRunningStats();
        EXPECT_EQ(m_Device->CountCalls("DrawChunk"), c.chunks) << c.run;
        EXPECT_EQ(m_Device->CountCalls("DrawVBO"), c.oneByOne) << c.run;
        EXPECT_EQ(after.batchedDrawCalls - before.batchedDrawCalls, c.batchedMeshes) << c.run;
        EXPECT_EQ(after.batchedVertices - before.batchedVertices, c.batchedVertices) << c.run;
    }
}

// Every renderer of the drawer's entries has its mesh made (here a scaled
// copy and its device copy, for a renderer after the one that ends the first
// batch) before anything is drawn: the device sees the same order whether
// the entries make one run or several.
TEST_F(MeshBatchingTest, EveryRendererIsResolvedBeforeTheFirstDraw)
{
    Mesh* small = NewRowMesh(10);
    Mesh* large = NewRowMesh(301);
    const struct
    {
        const char* run;
        int oneByOne;
    } cases[] = {{"ssLS", 2}, {"sSsLsS", 1}, {"LS", 2}, {"ssLLssS", 2}};
    float height = 3;
    for (const auto& c : cases)
    {
        // A scale of its own: the earlier cases' copies are not shared.
        ++height;
        std::vector<MeshRenderer*> renderers;
        for (const char* k = c.run; *k != '\0'; ++k)
        {
            MeshRenderer& renderer = NewShowing(*k == 'L' ? large : small);
            if (*k == 'S')
                renderer.GetTransform().SetLocalScale(Vector3f(2, height, 1));
            renderers.push_back(&renderer);
        }
        DrawRun(renderers, kChannelMaskVertex);
        const std::vector<std::string>& calls = m_Device->GetCalls();
        auto firstOf = [&](const char* name)
        {
            const size_t length = std::strlen(name);
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].compare(0, length, name) == 0 && calls[i][length] == '(')
                    return i;
            return calls.size();
        };
        const size_t lastCreate = [&]()
        {
            size_t last = 0;
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].rfind("CreateVBO(", 0) == 0)
                    last = i + 1;
            return last;
        }();
        ASSERT_GT(lastCreate, 0u) << c.run << ": the scaled renderers' copies are uploaded";
        EXPECT_LE(lastCreate, firstOf("GetChunk")) << c.run;
        EXPECT_LE(lastCreate, firstOf("DrawVBO")) << c.run;
        EXPECT_EQ(m_Device->CountCalls("DrawVBO"), c.oneByOne) << c.run;
    }
}

namespace
{
// What a frame's batch gave the device: its calls (uploads left out: a fresh
// draw after an upload has none to make), the dynamic batch's vertices and
// indices, and the device copies of the renderers' meshes.
struct DrawnFrame
{
    std::vector<std::string> calls;
    std::vector<uint8_t> batchVertices;
    std::vector<uint16_t> batchIndices;
    std::vector<std::vector<uint8_t>> copies;
};

// A run drawn frame after frame from the same instance array and the same
// matrices, as the render loop draws it.
class MeshBatchPlanTest : public MeshBatchingTest
{
protected:
    DrawnFrame DrawFrame(const std::vector<MeshRenderer*>& renderers, uint32_t channelMask)
    {
        VertexChannelBindings channels;
        channels.sourceMap = channelMask;
        BatchPass pass;
        pass.identity = this;
        pass.channels = &channels;
        pass.allowsBatching = true;
        m_Matrices.resize(renderers.size());
        BatchRenderer batch(std::move(m_Storage));
        for (size_t i = 0; i < renderers.size(); ++i)
            batch.Add(renderers[i], 0, pass, m_Matrices[i], kNoScaleTransform);
        m_Device->ClearCalls();
        batch.Flush();
        m_Storage = batch.TakeStorage();

        DrawnFrame frame;
        for (const std::string& call : m_Device->GetCalls())
            if (call.rfind("CreateVBO(", 0) != 0 && call.rfind("DeleteVBO(", 0) != 0 &&
                call.rfind("UpdateVertexData(", 0) != 0 && call.rfind("UpdateIndexData(", 0) != 0)
                frame.calls.push_back(call);
        const NullDynamicVBO& chunk = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO());
        frame.batchVertices = chunk.GetChunkVertexBytes();
        frame.batchIndices = chunk.GetChunkIndices();
        for (MeshRenderer* renderer : renderers)
        {
            const Mesh* mesh = renderer->GetCachedMesh();
            const VBO* vbo = mesh != nullptr ? mesh->GetVBO() : nullptr;
            frame.copies.push_back(vbo != nullptr ? static_cast<const NullVBO*>(vbo)->GetVertexBytes()
                                                  : std::vector<uint8_t>());
        }
        return frame;
    }

    std::vector<BatchInstance> m_Storage;
    std::vector<Matrix4x4f> m_Matrices;
};

void ExpectSameFrame(const DrawnFrame& seen, const DrawnFrame& fresh, const char* what)
{
    EXPECT_EQ(seen.calls, fresh.calls) << what;
    EXPECT_TRUE(seen.batchVertices == fresh.batchVertices) << what << ": the batch's vertices";
    EXPECT_EQ(seen.batchIndices, fresh.batchIndices) << what;
    EXPECT_TRUE(seen.copies == fresh.copies) << what << ": the meshes' device copies";
}
} // namespace

// A run drawn again without change may reuse what it worked out the frame
// before; every kind of change to what that was worked out from is seen by
// the next frame, which draws as a fresh draw of the changed scene does.
TEST_F(MeshBatchPlanTest, EveryChangeToARunIsSeenByItsNextFrame)
{
    struct Scene
    {
        // a: renderers 0-2, b: 3, large (drawn one by one): 4.
        Mesh* a;
        Mesh* b;
        Mesh* large;
        std::vector<MeshRenderer*> renderers;
        std::vector<Matrix4x4f>* matrices;
    };
    auto shifted = [](Mesh& mesh, float by)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        for (Vector3f& p : positions)
            p.y += by;
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    };
    auto staticBatch = [](Scene& s)
    {
        s.renderers[0]->SetSubsetIndex(0, 0);
        s.renderers[1]->SetSubsetIndex(0, 0);
    };
    const uint32_t withNormals = kChannelMaskVertex | kChannelMaskNormal;
    const struct
    {
        const char* what;
        uint32_t channels;
        std::function<void(Scene&)> before;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"a matrix moved", kChannelMaskVertex, nullptr,
         [](Scene& s) {
             (*s.matrices)[1].SetTranslate({4, 5, 6});
         }},
        {"a renderer given another mesh", kChannelMaskVertex, nullptr,
         [](Scene& s)
         { s.renderers[0]->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(s.b)); }},
        {"a renderer scaled unevenly", kChannelMaskVertex, nullptr,
         [](Scene& s) { s.renderers[1]->GetTransform().SetLocalScale(Vector3f(2, 3, 1)); }},
        {"a scaled copy's source edited", withNormals,
         [](Scene& s)
         {
             s.a->RecalculateNormals();
             s.renderers[1]->GetTransform().SetLocalScale(Vector3f(2, 3, 1));
         },
         [&](Scene& s) { shifted(*s.a, 0.5f); }},
        {"a mesh's vertices edited", kChannelMaskVertex, nullptr, [&](Scene& s) { shifted(*s.large, 0.25f); }},
        // The batch's sources keep views of their meshes' vertex data.
        {"a batched mesh given more vertices", kChannelMaskVertex, nullptr,
         [](Scene& s)
         {
             std::vector<Vector3f> positions(s.a->GetVertexCount() + 6);
             s.a->ExtractVertexArray(positions.data());
             s.a->SetVertices(positions.data(), uint32_t(positions.size()));
         }},
        {"a batched mesh's vertices laid out again with a channel more", kChannelMaskVertex, nullptr,
         [](Scene& s)
         { s.a->SetVertexCountAndChannels(s.a->GetVertexCount(), s.a->GetAvailableChannels() | kChannelMaskColor); }},
        {"a batched mesh given colours", kChannelMaskVertex | kChannelMaskColor, nullptr,
         [](Scene& s)
         {
             const std::vector<ColorRGBAf> colours(s.a->GetVertexCount(), ColorRGBAf(0.25f, 0.5f, 1, 1));
             s.a->SetColors(colours.data(), uint32_t(colours.size()));
         }},
        {"a sub-mesh given fewer indices", kChannelMaskVertex, nullptr,
         [](Scene& s)
         {
             const int32_t indices[3] = {2, 1, 0};
             s.a->SetIndices(indices, 3, 0, kPrimitiveTriangles);
         }},
        {"a mesh's indices removed", kChannelMaskVertex, nullptr,
         [](Scene& s) { s.b->SetIndices(nullptr, 0, 0, kPrimitiveTriangles); }},
        {"a mesh's sub-meshes removed", kChannelMaskVertex, nullptr, [](Scene& s) { s.a->SetSubMeshCount(0, false); }},
        {"an unreadable mesh with edits not uploaded made readable", kChannelMaskVertex,
         [&](Scene& s)
         {
             DrawFrame(s.renderers, kChannelMaskVertex);
             s.large->SetIsReadable(false);
             shifted(*s.large, 0.25f);
         },
         [](Scene& s) { s.large->SetIsReadable(true); }},
        {"a mesh compressed", kChannelMaskVertex, nullptr, [](Scene& s) { s.b->SetStreamCompression(1); }},
        {"renderers statically batched", kChannelMaskVertex, nullptr, staticBatch},
        {"a static batch's renderer given no materials", kChannelMaskVertex, staticBatch,
         [](Scene& s) { s.renderers[0]->SetMaterialCount(0); }},
        {"a static batch's renderer read back", kChannelMaskVertex, staticBatch,
         [](Scene& s)
         {
             MeshRenderer& other = *s.renderers[2];
             std::vector<uint8_t> bytes;
             WriteObjectToVector(other, bytes, kIgnoreObjectLinks);
             ASSERT_TRUE(ReadObjectFromVector(*s.renderers[0], bytes, kIgnoreObjectLinks));
         }},
        {"a mesh deleted", kChannelMaskVertex, nullptr,
         [](Scene& s)
         {
             s.b->PrepareForDestroy();
             DeleteObjectNow(s.b);
             s.b = nullptr;
         }},
    };
    for (const auto& c : cases)
    {
        Scene s{NewRowMesh(10), NewRowMesh(8), NewRowMesh(301), {}, &m_Matrices};
        for (Mesh* mesh : {s.a, s.a, s.a, s.b, s.large})
            s.renderers.push_back(&NewShowing(mesh));
        m_Matrices.assign(s.renderers.size(), Matrix4x4f());
        for (size_t i = 0; i < m_Matrices.size(); ++i)
            m_Matrices[i].SetTranslate({float(i), 0, 0});
        if (c.before)
            c.before(s);
        DrawFrame(s.renderers, c.channels);
        DrawFrame(s.renderers, c.channels);
        c.change(s);
        const DrawnFrame seen = DrawFrame(s.renderers, c.channels);
        MeshRenderer::ForgetBatchPlans();
        const DrawnFrame fresh = DrawFrame(s.renderers, c.channels);
        ASSERT_FALSE(fresh.calls.empty()) << c.what;
        ExpectSameFrame(seen, fresh, c.what);
    }
}

// A kept run of sprite quads is drawn from what the device found of its
// draws once: every change to the quads, their scales and matrices between
// kept frames is seen by the frames after it as by a fresh draw.
TEST_F(MeshBatchPlanTest, EveryChangeToAKeptRunOfQuadsIsSeenByItsNextFrame)
{
    auto newQuad = [&](float left)
    {
        Mesh* quad = NewMesh();
        const Vector3f positions[4] = {{left, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector2f uv[4] = {{0.125f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.375f}, {0.125f, 0.375f}};
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        quad->SetVertices(positions, 4);
        quad->SetUv(0, uv, 4);
        quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        return quad;
    };
    struct Scene
    {
        Mesh* a;
        Mesh* b;
        std::vector<MeshRenderer*> renderers;
        std::vector<Matrix4x4f>* matrices;
    };
    const uint32_t channels = kChannelMaskVertex | kChannelMaskTexCoord0;
    const struct
    {
        const char* what;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"a quad's vertex lifted out of its plane",
         [](Scene& s)
         {
             const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0.25f}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
             s.b->SetVertices(positions, 4);
         }},
        {"a quad's uvs written",
         [](Scene& s)
         {
             const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}};
             s.a->SetUv(0, uv, 4);
         }},
        {"a quad's indices turned",
         [](Scene& s)
         {
             const int32_t indices[6] = {1, 3, 2, 1, 0, 3};
             s.a->SetIndices(indices, 6, 0, kPrimitiveTriangles);
         }},
        {"a quad's index buffer shortened",
         [](Scene& s)
         {
             const int32_t indices[3] = {0, 2, 1};
             s.b->SetIndices(indices, 3, 0, kPrimitiveTriangles);
         }},
        {"a renderer scaled again", [](Scene& s) { s.renderers[1]->GetTransform().SetLocalScale(Vector3f(5, 6, 1)); }},
        {"a renderer given the other quad", [](Scene& s)
         { s.renderers[0]->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(s.b)); }},
        // As many quads' room in the batch: only its draws tell the row apart.
        {"the last renderer given a row of five vertices",
         [&](Scene& s)
         {
             Mesh* row = NewRowMesh(5);
             const Vector2f uv[5] = {{0, 0}, {0.1f, 1}, {0.2f, 0}, {0.3f, 1}, {0.5f, 0}};
             row->SetUv(0, uv, 5);
             s.renderers[5]->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(row));
         }},
        {"a matrix made NaN", [](Scene& s) { (*s.matrices)[2].Get(0, 0) = std::numeric_limits<float>::quiet_NaN(); }},
        {"a matrix moved to a negative zero",
         [](Scene& s) {
             (*s.matrices)[3].SetTranslate({-0.0f, 1, 0});
         }},
    };
    for (const auto& c : cases)
    {
        Scene s{newQuad(-0.5f), newQuad(-0.25f), {}, &m_Matrices};
        for (Mesh* mesh : {s.a, s.a, s.b, s.a, s.b, s.b})
            s.renderers.push_back(&NewShowing(mesh));
        for (size_t i = 1; i < s.renderers.size(); i += 2)
            s.renderers[i]->GetTransform().SetLocalScale(Vector3f(2, 3, 1));
        m_Matrices.assign(s.renderers.size(), Matrix4x4f());
        for (size_t i = 0; i < m_Matrices.size(); ++i)
            m_Matrices[i].SetTranslate({float(i), 0, 0});
        // The second frame is the first drawn from the kept plan.
        DrawFrame(s.renderers, channels);
        DrawFrame(s.renderers, channels);
        DrawFrame(s.renderers, channels);
        c.change(s);
        // The frames after the change may make the plan again (a scaled
        // copy made again moves the change count); the third draws from it.
        const DrawnFrame seen = DrawFrame(s.renderers, channels);
        DrawFrame(s.renderers, channels);
        const DrawnFrame kept = DrawFrame(s.renderers, channels);
        MeshRenderer::ForgetBatchPlans();
        const DrawnFrame fresh = DrawFrame(s.renderers, channels);
        ASSERT_FALSE(fresh.batchIndices.empty()) << c.what;
        ExpectSameFrame(seen, fresh, c.what);
        ExpectSameFrame(kept, fresh, c.what);
    }
}
