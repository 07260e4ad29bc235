#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::RecordingSDK;

namespace MeshAndWheelColliderTestsLocal
{
// A unit cube's corners and its twelve triangles.
const Vector3f kCube[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int32_t kCubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

int LiveMeshes()
{
    return static_cast<RecordingSDK*>(GetPhysicsSDK())->LiveMeshCount();
}
} // namespace MeshAndWheelColliderTestsLocal

using namespace MeshAndWheelColliderTestsLocal;

class MeshColliderTest : public PhysicsTest
{
protected:
    Mesh& CubeMesh()
    {
        Mesh& mesh = Make<Mesh>();
        mesh.SetVertices(kCube, 8);
        EXPECT_TRUE(mesh.SetIndices(kCubeTriangles, 36, 0, kPrimitiveTriangles));
        return mesh;
    }
    MeshCollider& ColliderOn(Mesh& mesh, const char* name = "go")
    {
        auto& collider = Add<MeshCollider>(NewGameObject(name));
        collider.SetSharedMesh(PPtr<Mesh>(&mesh));
        return collider;
    }
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshAndScaledOnesOwnACopy)
{
    Mesh& mesh = CubeMesh();
    MeshCollider& a = ColliderOn(mesh, "a");
    MeshCollider& b = ColliderOn(mesh, "b");
    ASSERT_NE(nullptr, a.GetShape());
    ASSERT_NE(nullptr, b.GetShape());
    EXPECT_TRUE(a.UsesSharedMesh());
    EXPECT_EQ(PhysicsKit::kShapeMesh, a.GetShape()->getType());
    EXPECT_EQ(a.GetShape()->getTriangleMesh(), b.GetShape()->getTriangleMesh());
    EXPECT_EQ(mesh.GetCollisionData().GetTriangleHandle(), a.GetShape()->getTriangleMesh());
    EXPECT_EQ(1, LiveMeshes());

    // Scaled: a private copy with the scale in its vertices.
    a.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_NE(nullptr, a.GetShape());
    EXPECT_FALSE(a.UsesSharedMesh());
    EXPECT_EQ(2, LiveMeshes());
    const auto& cooked = RecordingSDK::MeshOf(a.GetShape()->getTriangleMesh());
    float largest = 0.0f;
    for (const PhysicsKit::Vec3& v : cooked.vertices)
        largest = std::max(largest, v.x);
    EXPECT_FLOAT_EQ(2.0f, largest);

    // Back to no scale: the shared data again, the copy released.
    a.GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(a.UsesSharedMesh());
    EXPECT_EQ(1, LiveMeshes());

    // One collider going leaves the other's shape and the shared mesh alone.
    DestroyObjectWithChecks(&a.GetGameObject());
    ASSERT_NE(nullptr, b.GetShape());
    EXPECT_EQ(mesh.GetCollisionData().GetTriangleHandle(), b.GetShape()->getTriangleMesh());
    EXPECT_EQ(1, LiveMeshes());
}

TEST_F(MeshColliderTest, KindFlagsAndMeshesWithoutGeometry)
{
    struct Case
    {
        const char* name;
        bool convex;
        bool smooth;
        bool geometry;
        bool shape;
    };
    const Case cases[] = {
        {"triangles", false, false, true, true},
        {"convex hull", true, false, true, true},
        {"smooth spheres ask the kit's mesh flag", false, true, true, true},
        {"a mesh without vertices gets no shape", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = c.geometry ? CubeMesh() : Make<Mesh>();
        auto& collider = Add<MeshCollider>(NewGameObject());
        collider.SetConvex(c.convex);
        collider.SetSmoothSphereCollisions(c.smooth);
        collider.SetSharedMesh(PPtr<Mesh>(&mesh));
        EXPECT_EQ(mesh.GetInstanceID(), collider.GetBuiltFromMesh());
        ASSERT_EQ(c.shape, collider.GetShape() != nullptr);
        if (!c.shape)
            continue;
        EXPECT_EQ(c.convex ? PhysicsKit::kShapeConvex : PhysicsKit::kShapeMesh, collider.GetShape()->getType());
        EXPECT_EQ(c.smooth ? 1u : 0u, collider.GetShape()->getMeshFlags());
        EXPECT_EQ(c.convex, collider.GetShape()->getConvexMesh() != nullptr);
    }
}

TEST_F(MeshColliderTest, AModifiedMeshCooksAPrivateCopyAndADestroyedOneTakesTheShape)
{
    Mesh& mesh = CubeMesh();
    MeshCollider& first = ColliderOn(mesh);
    ASSERT_TRUE(first.UsesSharedMesh());

    // New vertices after the shared data was cooked: those data are out of date.
    Vector3f moved[8];
    for (int i = 0; i < 8; ++i)
        moved[i] = kCube[i] + Vector3f(0, 5, 0);
    mesh.SetVertices(moved, 8);
    EXPECT_TRUE(mesh.GetCollisionData().IsStale());
    MeshCollider& second = ColliderOn(mesh, "second");
    ASSERT_NE(nullptr, second.GetShape());
    EXPECT_FALSE(second.UsesSharedMesh());
    EXPECT_FLOAT_EQ(5.0f, RecordingSDK::MeshOf(second.GetShape()->getTriangleMesh()).vertices[0].y);

    // The mesh goes: both colliders let go of their shapes and stay without.
    DestroyObjectWithChecks(&mesh);
    EXPECT_EQ(nullptr, first.GetShape());
    EXPECT_EQ(nullptr, second.GetShape());
    second.GetTransform().SetPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(nullptr, second.GetShape());
    EXPECT_EQ(0, second.GetBuiltFromMesh());
    EXPECT_EQ(0, LiveMeshes()) << "the private copy is released with its shape, the shared one with the mesh";
}

TEST_F(MeshColliderTest, MovingUnderAnotherBodyKeepsTheKitMesh)
{
    Mesh& mesh = CubeMesh();
    GameObject& carrier = NewGameObject("carrier");
    Rigidbody& body = Add<Rigidbody>(carrier);
    body.SetIsKinematic(true);
    GameObject& go = NewGameObject("scaled");
    go.GetTransform().SetLocalScale(Vector3f(3, 1, 1));
    auto& collider = Add<MeshCollider>(go);
    collider.SetSharedMesh(PPtr<Mesh>(&mesh));
    ASSERT_NE(nullptr, collider.GetShape());
    void* cooked = collider.GetShape()->getTriangleMesh();
    EXPECT_EQ(1, LiveMeshes());

    go.GetTransform().SetParent(&carrier.GetTransform());
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(&body, collider.GetAttachedRigidbody());
    EXPECT_EQ(cooked, collider.GetShape()->getTriangleMesh()) << "re-attaching does not cook again";
    EXPECT_EQ(1, LiveMeshes());
}

TEST_F(PhysicsTest, WheelDimensionsMassAndTriggerReachTheKitAsHandedOver)
{
    GameObject& car = NewGameObject("car");
    car.GetTransform().SetLocalScale(Vector3f(2, 3, 4));
    Add<Rigidbody>(car);
    auto& wheel = Add<WheelCollider>(car);
    ASSERT_NE(nullptr, wheel.GetShape());
    wheel.SetRadius(0.5f);
    wheel.SetSuspensionDistance(0.2f);
    const auto& shape = RecordedShape(wheel.GetShape());
    EXPECT_EQ(PhysicsKit::kShapeWheel, shape.getType());
    EXPECT_FLOAT_EQ(1.5f, shape.current.radius);
    EXPECT_FLOAT_EQ(0.6f, shape.current.suspensionTravel);
    EXPECT_EQ(2, shape.desc.materialIndex) << "the frictionless material";
    EXPECT_EQ(6u, shape.desc.wheelFlags);
    EXPECT_FALSE(shape.getFlag(PhysicsKit::kTriggerEnable));

    wheel.SetMass(0.0f);
    EXPECT_FLOAT_EQ(1e-5f, wheel.GetMass());
    EXPECT_FLOAT_EQ(100000.0f, RecordedShape(wheel.GetShape()).current.inverseWheelMass);

    // A trigger flag set before creation is dropped: wheels never trigger.
    GameObject& other = NewGameObject("other");
    Add<Rigidbody>(other);
    other.SetActive(false);
    auto& late = Add<WheelCollider>(other);
    late.SetIsTrigger(true);
    other.SetActive(true);
    ASSERT_NE(nullptr, late.GetShape());
    EXPECT_FALSE(late.GetIsTrigger());
    EXPECT_FALSE(late.GetShape()->getFlag(PhysicsKit::kTriggerEnable));
}

TEST_F(PhysicsTest, EveryWheelSetterWakesASleepingBodyAndAWheelWithoutOneSaysSo)
{
    GameObject& car = NewGameObject("car");
    Add<Rigidbody>(car);
    auto& wheel = Add<WheelCollider>(car);
    ASSERT_NE(nullptr, wheel.GetShape());
    PhysicsKit::Actor& actor = wheel.GetShape()->getActor();
    const std::function<void()> setters[] = {
        [&] { wheel.SetCenter(Vector3f(0, -1, 0)); },
        [&] { wheel.SetRadius(0.3f); },
        [&] { wheel.SetSuspensionDistance(0.3f); },
        [&] {
            wheel.SetSuspensionSpring(JointSpring{5.0f, 1.0f, 0.5f});
        },
        [&] {
            wheel.SetForwardFriction({2, 3, 4, 5, 6});
        },
        [&] {
            wheel.SetSidewaysFriction({2, 3, 4, 5, 6});
        },
        [&] { wheel.SetMass(4.0f); },
    };
    for (size_t i = 0; i < std::size(setters); ++i)
    {
        SCOPED_TRACE(i);
        actor.putToSleep();
        setters[i]();
        EXPECT_FALSE(actor.isSleeping());
    }
    const auto& shape = RecordedShape(wheel.GetShape());
    EXPECT_FLOAT_EQ(5.0f, shape.current.suspension.spring);
    EXPECT_FLOAT_EQ(0.5f, shape.current.suspension.targetValue);
    EXPECT_FLOAT_EQ(6.0f, shape.current.lateralTireForceFunction.stiffnessFactor);
    EXPECT_FLOAT_EQ(0.25f, shape.current.inverseWheelMass);
    EXPECT_EQ(Vector3f(0, -1, 0), FromKit(shape.current.localPose.t));

    // A wheel keeps the frictionless material whatever it is given.
    Log().Clear();
    wheel.SetMaterial(PPtr<PhysicMaterial>(&Make<PhysicMaterial>()));
    EXPECT_EQ(1, Log().Count("Setting the Material property is not supported for Colliders of type WheelCollider."));
    EXPECT_EQ(2, wheel.GetShape()->getMaterial());

    Log().Clear();
    auto& alone = Add<WheelCollider>(NewGameObject("alone"));
    EXPECT_EQ(nullptr, alone.GetShape());
    // Adding a component awakes it twice, and each attempt says why.
    EXPECT_GE(Log().Count("WheelCollider requires an attached Rigidbody to function."), 1);
}
