/*
 * Checks how an object's local and world boxes are computed and which source supplies them: an
 * enabled renderer on an active object first, then the mesh filter's mesh, then, for world boxes
 * alone, a sprite callback. A table gives each source a different box, so a result reveals where
 * it came from. The fixture installs the fake sprite callback around each test, and the table test
 * builds one object per row and compares both boxes with worked-out values. A second test moves a
 * renderer between reads to catch stale bounds.
 */
#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"

#include <string>

namespace
{
using CameraTests::CameraTest;

// What the fake sprite source answers for objects named "sprite".
const AABB kObjectBoundsSprite(Vector3f(0.25f, 0.5f, 0.0f), Vector3f(0.75f, 1.0f, 0.0f));

// Answers by object name, so a table row turns the sprite source on just by naming its object. On
// false, out is left untouched.
bool ObjectBoundsFakeSprite(GameObject& go, AABB& out)
{
    if (std::string(go.GetName()) != "sprite")
        return false;
    out = kObjectBoundsSprite;
    return true;
}

// Compares per axis within 1e-5, since rotated and scaled boxes carry float rounding; what and the
// axis index identify the failing number.
void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(box.m_Center[i], centre[i], 1e-5f) << what << " centre " << i;
        EXPECT_NEAR(box.m_Extent[i], extent[i], 1e-5f) << what << " extent " << i;
    }
}

class ObjectBoundsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetSpriteLocalBoundsFunction(&ObjectBoundsFakeSprite);
    }
    void TearDown() override
    {
        // The callback is global state, so it is cleared before the base teardown and cannot
        // answer for later tests.
        SetSpriteLocalBoundsFunction(nullptr);
        CameraTest::TearDown();
    }

    // Spans (0,-2,-3)..(2,2,3): centre (1,0,0), extents (1,2,3).
    Mesh& BoxMesh()
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The first two points are opposite corners and fix the bounds; the third is their
        // midpoint, so it completes the triangle without widening the box.
        const Vector3f positions[3] = {{0, -2, -3}, {2, 2, 3}, {1, 0, 0}};
        mesh->SetVertices(positions, 3);
        const int32_t indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        Track(*mesh);
        return *mesh;
    }
};

enum ObjectBoundsSource
{
    kNoRenderer,
    kVisibleRenderer,
    kDisabledRenderer,
    kVisibleRendererInactiveObject,
};

// One row: the components to add, the transform, and the expected boxes. Where a found flag is
// false, the expected box is all zeros.
struct ObjectBoundsCase
{
    const char* what;
    ObjectBoundsSource renderer;
    bool filterMesh;
    bool sprite;
    Vector3f scale;
    // Turning 90 degrees about z takes the box mesh's centre (1,0,0) to (0,1,0), which the
    // position moves to (5,1,0), and swaps the x and y extents: (1,2,3) becomes (2,1,3).
    float rotationZDegrees;
    bool localFound;
    Vector3f localCentre, localExtent;
    bool worldFound;
    Vector3f worldCentre, worldExtent;
};

// The object sits at (5,0,0). The renderer draws the box mesh; the filter
// names the quad (centre 0, extents (0.5,0.5,0)), so each result shows which
// source it came from.
const ObjectBoundsCase kObjectBoundsCases[] = {
    {"visible renderer",
     kVisibleRenderer,
     true,
     false,
     {2, 2, 2},
     0,
     true,
     {1, 0, 0},
     {1, 2, 3},
     true,
     {7, 0, 0},
     {2, 4, 6}},
    {"non-uniform scale stays in unscaled local units",
     kVisibleRenderer,
     true,
     false,
     {1, 2, 3},
     0,
     true,
     {1, 0, 0},
     {1, 2, 3},
     true,
     {6, 0, 0},
     {1, 4, 9}},
    {"rotated: extents through the absolute 3x3",
     kVisibleRenderer,
     true,
     false,
     {1, 1, 1},
     90,
     true,
     {1, 0, 0},
     {1, 2, 3},
     true,
     {5, 1, 0},
     {2, 1, 3}},
    {"disabled renderer falls back to the mesh",
     kDisabledRenderer,
     true,
     false,
     {2, 2, 2},
     0,
     true,
     {0, 0, 0},
     {0.5f, 0.5f, 0},
     true,
     {5, 0, 0},
     {1, 1, 0}},
    {"inactive object falls back to the mesh",
     kVisibleRendererInactiveObject,
     true,
     false,
     {1, 1, 1},
     0,
     true,
     {0, 0, 0},
     {0.5f, 0.5f, 0},
     true,
     {5, 0, 0},
     {0.5f, 0.5f, 0}},
    {"mesh filter only",
     kNoRenderer,
     true,
     true,
     {1, 1, 1},
     0,
     true,
     {0, 0, 0},
     {0.5f, 0.5f, 0},
     true,
     {5, 0, 0},
     {0.5f, 0.5f, 0}},
    {"sprites only in world space",
     kNoRenderer,
     false,
     true,
     {2, 2, 2},
     0,
     false,
     {0, 0, 0},
     {0, 0, 0},
     true,
     {5.5f, 1, 0},
     {1.5f, 2, 0}},
    {"disabled renderer, no mesh, a sprite",
     kDisabledRenderer,
     false,
     true,
     {1, 1, 1},
     0,
     false,
     {0, 0, 0},
     {0, 0, 0},
     true,
     {5.25f, 0.5f, 0},
     {0.75f, 1, 0}},
    {"nothing", kNoRenderer, false, false, {1, 1, 1}, 0, false, {0, 0, 0}, {0, 0, 0}, false, {0, 0, 0}, {0, 0, 0}},
};

TEST_F(ObjectBoundsTest, BoxesComeFromTheFirstVisibleSource)
{
    for (const ObjectBoundsCase& c : kObjectBoundsCases)
    {
        SCOPED_TRACE(c.what);
        // The "mesh filter only" row is also named "sprite", which shows that a mesh wins over a
        // sprite.
        GameObject& go = NewGameObject(c.sprite ? "sprite" : "plain");
        go.GetTransform().SetPosition(Vector3f(5, 0, 0));
        go.GetTransform().SetLocalScale(c.scale);
        go.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, c.rotationZDegrees));
        std::string error;
        if (c.filterMesh)
        {
            auto* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID(MeshFilter), &error));
            ASSERT_NE(filter, nullptr) << error;
            filter->SetSharedMesh(PPtr<Mesh>(&QuadMesh()));
        }
        if (c.renderer != kNoRenderer)
        {
            auto* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
            ASSERT_NE(renderer, nullptr) << error;
            renderer->SetSharedMesh(PPtr<Mesh>(&BoxMesh()));
            if (c.renderer == kDisabledRenderer)
                renderer->SetEnabled(false);
            if (c.renderer == kVisibleRendererInactiveObject)
                go.SetActive(false);
        }

        // Starting from nines proves the call writes the box even when it returns false: the
        // "nothing" row must end with zeros, not leftovers.
        AABB local(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
        EXPECT_EQ(CalculateLocalAABB(go, local), c.localFound);
        ExpectBox(local, c.localCentre, c.localExtent, "local");
        AABB world(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
        EXPECT_EQ(CalculateWorldAABB(go, world), c.worldFound);
        ExpectBox(world, c.worldCentre, c.worldExtent, "world");
        ExpectBox(CalculateWorldAABBByValue(go), c.worldCentre, c.worldExtent, "world by value");
    }
}

TEST_F(ObjectBoundsTest, AMovedRendererIsRefreshedBeforeItsBoxIsRead)
{
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    GameObject& go = quad.GetGameObject();
    ExpectBox(CalculateWorldAABBByValue(go), Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0), "before");
    go.GetTransform().SetPosition(Vector3f(0, 3, 0));
    go.GetTransform().SetLocalScale(Vector3f(4, 4, 4));
    // Nothing updates the queued renderers after the move, so the read itself must refresh the
    // bounds. Scale 4 turns the 0.5 extents into 2, while the local box below stays 0.5.
    ExpectBox(CalculateWorldAABBByValue(go), Vector3f(0, 3, 0), Vector3f(2, 2, 0), "world after the move");
    AABB local;
    ASSERT_TRUE(CalculateLocalAABB(go, local));
    ExpectBox(local, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0), "local after the move");
    EXPECT_FALSE(quad.IsTransformInfoDirty());
}
} // namespace
