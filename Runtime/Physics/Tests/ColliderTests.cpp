/*
 * Checks how colliders and physic materials turn into shapes and materials of the physics kit,
 * which here runs as a recording version whose objects can be read back. Tests build game objects
 * through the fixture, change them with the engine's setters, then compare what the kit was given,
 * through RecordedShape or the call log. A collider's shape comes and goes as it is enabled, moved
 * or rebuilt, so tests ask GetShape again after a step rather than hold on to the pointer. The
 * round-trip test leaves shapes aside and compares serialized bytes and field layouts. The terrain
 * test puts its own terrain manager in place first and takes it out at the end.
 */
#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Mono/ITerrainManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::RecordingShape;

namespace ColliderTestsLocal
{
// Compares by the length of the difference, not axis by axis, and a distance equal to the
// tolerance still passes. A NaN in either vector makes the comparison false, so a broken pose
// fails the test.
bool Near(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    return Magnitude(a - b) <= tolerance;
}

// Gives the direction in which the pose turns the unit Y axis: the second column of the rotation,
// with the row as first index. The capsule checks use it because the kit's capsule runs along its
// own Y.
Vector3f RotatedY(const PhysicsKit::Pose& pose)
{
    return Vector3f(pose.M.m[0][1], pose.M.m[1][1], pose.M.m[2][1]);
}
} // namespace ColliderTestsLocal

using namespace ColliderTestsLocal;

// Runs a table of collider, scale and expected kit dimensions through one loop. Expected values
// are worked out for the scale in the row, with the components' default sizes wherever no setter
// is called.
TEST_F(PhysicsTest, PrimitiveDimensionsFollowTheLossyScaleByTheirOwnRules)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        // Returns the collider as its base type so that one loop serves all the classes. The
        // lambdas capture the fixture because Add belongs to it.
        std::function<Collider&(GameObject&)> make;
        std::function<void(const RecordingShape&)> check;
    };
    const Case cases[] = {
        {"box: abs of size x scale / 2 per axis", Vector3f(1, -2, 0.5f),
         [this](GameObject& go) -> Collider&
         {
             auto& box = Add<BoxCollider>(go);
             // Half extents per axis: 2 x 1 / 2 = 1, 4 x |-2| / 2 = 4 and 6 x 0.5 / 2 = 1.5. The
             // negative scale must not reach the kit as a negative extent.
             box.SetSize(Vector3f(2, 4, 6));
             return box;
         },
         [](const RecordingShape& s) { EXPECT_EQ(PhysicsKit::Vec3(1, 4, 1.5f), s.current.dimensions); }},
        {"sphere: the largest axis scales the radius", Vector3f(1, 3, 2),
         [this](GameObject& go) -> Collider& { return Add<SphereCollider>(go); },
         [](const RecordingShape& s) { EXPECT_FLOAT_EQ(1.5f, s.current.radius); }},
        {"sphere of radius 0: the kit's least radius", Vector3f(1, 1, 1),
         [this](GameObject& go) -> Collider&
         {
             auto& sphere = Add<SphereCollider>(go);
             // A zero radius is raised to 1e-5 instead of being refused, so the collider still
             // gets a shape.
             sphere.SetRadius(0.0f);
             return sphere;
         },
         [](const RecordingShape& s) { EXPECT_FLOAT_EQ(1e-5f, s.current.radius); }},
        {"capsule: hemispheres that touch", Vector3f(1, 1, 1),
         [this](GameObject& go) -> Collider& { return Add<CapsuleCollider>(go); },
         [](const RecordingShape& s)
         {
             EXPECT_FLOAT_EQ(0.5f, s.current.radius);
             // The kit's height is only the straight part between the two hemisphere centres. By
             // default nothing is left of it, so it is raised to the same least value of 1e-5.
             EXPECT_FLOAT_EQ(1e-5f, s.current.height);
         }},
        {"capsule of height 3", Vector3f(1, 1, 1),
         [this](GameObject& go) -> Collider&
         {
             auto& capsule = Add<CapsuleCollider>(go);
             // Total height 3 less two radii of 0.5 leaves a straight part of 2.
             capsule.SetHeight(3.0f);
             return capsule;
         },
         [](const RecordingShape& s) { EXPECT_FLOAT_EQ(2.0f, s.current.height); }},
        {"capsule along X still takes the Y scale", Vector3f(1, 2, 1),
         [this](GameObject& go) -> Collider&
         {
             auto& capsule = Add<CapsuleCollider>(go);
             // Direction 0 turns the capsule but does not change which scale axis stretches it: 3
             // x 2 (the Y scale) = 6, less two radii of 0.5, gives 5. Had the X scale been used,
             // the result would be 2.
             capsule.SetDirection(0);
             capsule.SetHeight(3.0f);
             return capsule;
         },
         [](const RecordingShape& s)
         {
             EXPECT_FLOAT_EQ(5.0f, s.current.height);
             EXPECT_TRUE(Near(Vector3f(-1, 0, 0), RotatedY(s.getGlobalPose()))) << "the kit's Y lies along X";
         }},
        {"raycast collider: a swept segment down from its centre", Vector3f(1, 2, 1),
         [this](GameObject& go) -> Collider&
         {
             auto& ray = Add<RaycastCollider>(go);
             // The Y scale of 2 acts on both centre and length: the centre goes to 2 and the
             // segment becomes 2 long. The kit places a capsule by its middle, so the pose sits at
             // 2 - 1 = 1, with its Y pointing down.
             ray.SetCenter(Vector3f(0, 1, 0));
             return ray;
         },
         [](const RecordingShape& s)
         {
             EXPECT_FLOAT_EQ(2.0f, s.current.height);
             EXPECT_FLOAT_EQ(1e-5f, s.current.radius);
             EXPECT_EQ(uint32_t(PhysicsKit::kSweptShape), s.current.capsuleFlags);
             EXPECT_TRUE(Near(Vector3f(0, 1, 0), FromKit(s.getGlobalPose().t))) << "centre 2 minus half of 2";
             EXPECT_TRUE(Near(Vector3f(0, -1, 0), RotatedY(s.getGlobalPose())));
         }},
    };
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        go.GetTransform().SetLocalScale(c.scale);
        Collider& collider = c.make(go);
        // A change of scale after creation reaches the live shape as well.
        go.GetTransform().SetLocalScale(c.scale * 2.0f);
        // The scale has to come back before the check, as the expected numbers belong to the row's
        // own scale. A shape that followed only the first change would be left with the doubled
        // dimensions.
        go.GetTransform().SetLocalScale(c.scale);
        // Stops the whole test on a null shape, since the check below reads through it. The name
        // is streamed here because the trace only starts on the next line.
        ASSERT_NE(collider.GetShape(), nullptr) << c.name;
        SCOPED_TRACE(c.name);
        c.check(RecordedShape(collider.GetShape()));
    }
}

// The segment's thickness is chosen when the shape is made, while the trigger flag can be switched
// on a live shape. The two therefore need not agree afterwards.
TEST_F(PhysicsTest, ATriggerRaycastColliderIsThickerAndKeepsItsRadiusWhenSwitched)
{
    GameObject& go = NewGameObject();
    auto& ray = Add<RaycastCollider>(go);
    ray.SetIsTrigger(true);
    // Building the shape anew while the trigger flag is set is what gives the radius of 0.05,
    // against 1e-5 for a plain raycast collider.
    ray.ReCreate();
    EXPECT_FLOAT_EQ(0.05f, RecordedShape(ray.GetShape()).current.radius);
    // No ReCreate follows this time, so only the flag changes and the radius stays at 0.05.
    ray.SetIsTrigger(false);
    EXPECT_FLOAT_EQ(0.05f, RecordedShape(ray.GetShape()).current.radius);
    EXPECT_EQ(0u, RecordedShape(ray.GetShape()).current.shapeFlags & PhysicsKit::kTriggerEnable);
}

// Follows one box through standing alone, joining a body, and losing its shape by being disabled
// or deactivated. GetAttachedRigidbody tells which body it belongs to at each stage.
TEST_F(PhysicsTest, CollidersJoinTheNearestActiveBodyAboveThemOrStandAlone)
{
    GameObject& grandparent = NewGameObject("grandparent");
    grandparent.GetTransform().SetPosition(Vector3f(10, 0, 0));
    Rigidbody& body = Add<Rigidbody>(grandparent);
    GameObject& parent = NewGameObject("parent", &grandparent);
    Rigidbody& inactiveBody = Add<Rigidbody>(parent);
    parent.SetActive(false);
    GameObject& child = NewGameObject("child");
    // Sits 2 above the grandparent in world space, so the later pose relative to the body comes
    // out as (0, 2, 0).
    child.GetTransform().SetPosition(Vector3f(10, 2, 0));
    auto& box = Add<BoxCollider>(child);
    EXPECT_EQ(nullptr, box.GetAttachedRigidbody());
    EXPECT_EQ(nullptr, RecordedShape(box.GetShape()).getActor().userData) << "a static actor of its own";

    // Under an inactive body the collider is inactive too: move it next to it.
    child.GetTransform().SetParent(&grandparent.GetTransform());
    EXPECT_EQ(&body, box.GetAttachedRigidbody()) << "re-parenting under a body moves the shape to it";
    // Re-parenting keeps the world position, and the shape is now placed relative to the body's
    // actor: (10, 2, 0) - (10, 0, 0) = (0, 2, 0).
    EXPECT_TRUE(Near(Vector3f(0, 2, 0), FromKit(RecordedShape(box.GetShape()).current.localPose.t)));
    (void)inactiveBody;

    // Disabling the component drops the shape altogether, and enabling it makes one again. A shape
    // pointer taken before this must not be used after it.
    box.SetEnabled(false);
    EXPECT_EQ(nullptr, box.GetShape());
    box.SetEnabled(true);
    ASSERT_NE(nullptr, box.GetShape());
    child.SetActive(false);
    EXPECT_EQ(nullptr, box.GetShape()) << "an inactive object has no shape";
    // With no shape to ask, the bounds shrink to a point of zero extent at the object's world
    // position.
    EXPECT_EQ(AABB(Vector3f(10, 2, 0), Vector3f::zero), box.GetBounds()) << "bounds without a shape";
}

// The manager's setting decides whether a trigger also carries the flag that hides it from rays.
// Both ways of becoming a trigger are covered: switching a live shape and creating a new one.
TEST_F(PhysicsTest, TriggersHideFromRaysOnlyWhenTheSettingsSaySo)
{
    for (bool hitTriggers : {true, false})
    {
        // Set before the collider is made, as the setting is looked up when the trigger flags are
        // worked out.
        Manager().SetRaycastsHitTriggers(hitTriggers);
        GameObject& go = NewGameObject();
        auto& sphere = Add<SphereCollider>(go);
        sphere.SetIsTrigger(true);
        // Reads the live flags, after SetIsTrigger has changed a shape that was created as a solid
        // one.
        const uint32_t flags = RecordedShape(sphere.GetShape()).current.shapeFlags;
        EXPECT_EQ(uint32_t(PhysicsKit::kTriggerEnable), flags & PhysicsKit::kTriggerEnable);
        EXPECT_EQ(!hitTriggers, (flags & PhysicsKit::kShapeDisableRaycasting) != 0) << hitTriggers;
        sphere.ReCreate();
        // Looks at the description the new shape was created from, not its live flags, so the flag
        // must already be there at creation and not be added later.
        EXPECT_EQ(!hitTriggers,
                  (RecordedShape(sphere.GetShape()).desc.shapeFlags & PhysicsKit::kShapeDisableRaycasting) != 0)
            << "a new trigger shape is made the same way";
    }
}

// Covers two separate refusals: a bad size, caught in the collider's own parameters, and a bad
// position, caught in the pose. Either way the collider is left without a shape and a message is
// logged.
TEST_F(PhysicsTest, IllegalDimensionsAndPosesGiveNoShapeAndSayWhy)
{
    GameObject& go = NewGameObject();
    auto& box = Add<BoxCollider>(go);
    box.SetSize(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1, 1));
    box.ReCreate();
    EXPECT_EQ(nullptr, box.GetShape());
    // Exactly one message is expected for SetSize and ReCreate together.
    EXPECT_EQ(1, Log().Count("This collider has some illegal parameters. Choose 'Reset' in the component popup menu "
                             "to fix it."));

    GameObject& bodyObject = NewGameObject("body");
    Add<Rigidbody>(bodyObject);
    GameObject& child = NewGameObject("child", &bodyObject);
    // The sphere's own dimensions are fine here; the infinity comes in only through the child's
    // position under the body.
    child.GetTransform().SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    auto& sphere = Add<SphereCollider>(child);
    EXPECT_EQ(nullptr, sphere.GetShape());
    // Asks for at least one message, not an exact count, because the bad value may be reported at
    // more than one step.
    EXPECT_LE(1, Log().Count("Invalid parameter because it was infinity or nan."));
}

TEST_F(PhysicsTest, MovingACentreMovesTheShapeAndOnlyABodysShapeChangesItsMass)
{
    GameObject& staticObject = NewGameObject("static");
    auto& staticBox = Add<BoxCollider>(staticObject);
    // Creating the collider makes kit calls of its own, so the log is cleared to count only what
    // SetCenter causes.
    PhysicsKit::Recording::ClearCallLog();
    staticBox.SetCenter(Vector3f(0, 3, 0));
    EXPECT_TRUE(Near(Vector3f(0, 3, 0), FromKit(RecordedShape(staticBox.GetShape()).getGlobalPose().t)));
    EXPECT_EQ(0, PhysicsKit::Recording::CountCalls("Actor.updateMassFromShapes"));

    GameObject& bodyObject = NewGameObject("body");
    // The body goes on before the box, so the box is part of the body by the time its centre
    // moves.
    Rigidbody& body = Add<Rigidbody>(bodyObject);
    auto& box = Add<BoxCollider>(bodyObject);
    ASSERT_EQ(&body, box.GetAttachedRigidbody());
    PhysicsKit::Recording::ClearCallLog();
    box.SetCenter(Vector3f(0, 1, 0));
    // Moving a shape shifts the body's mass distribution, so the mass must be worked out again,
    // and just once per change. The static box above has no body and must not cause the call.
    EXPECT_EQ(1, PhysicsKit::Recording::CountCalls("Actor.updateMassFromShapes"));
    EXPECT_TRUE(Near(Vector3f(0, 1, 0), FromKit(RecordedShape(box.GetShape()).current.localPose.t)));
}

// Limits apply on the way to the kit: restitution is held to 0..1, and a friction direction counts
// only when it is long enough, in which case it is normalized. The asset's own fields stay as they
// were set.
TEST_F(PhysicsTest, MaterialsReachTheKitClampedAndAnisotropicOnlyWhenTheDirectionIsLong)
{
    const struct
    {
        float bounciness;
        Vector3f direction;
        float restitution;
        bool anisotropic;
        // What the kit should receive: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while a
        // direction of length 0.05 is too short, so the flag stays off and the vector is zero.
        PhysicsKit::Vec3 kitDirection;
    } cases[] = {
        {1.5f, Vector3f(0, 0.05f, 0), 1.0f, false, {0, 0, 0}},
        {-0.2f, Vector3f(0, 2, 0), 0.0f, true, {0, 1, 0}},
        {0.5f, Vector3f(3, 0, 4), 0.5f, true, {0.6f, 0, 0.8f}},
    };
    for (const auto& c : cases)
    {
        PhysicMaterial& material = Make<PhysicMaterial>();
        material.bounciness = c.bounciness;
        material.frictionDirection2 = c.direction;
        // The fields are written directly, without setters, so they must be in place before this
        // call.
        material.AwakeAfterLoad(kDefaultAwakeFromLoad);
        auto* kit = static_cast<PhysicsKit::Recording::RecordingMaterial*>(material.GetKitMaterial());
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(c.restitution, kit->desc.restitution);
        EXPECT_EQ(c.bounciness, material.bounciness) << "the asset keeps its value";
        EXPECT_EQ(c.anisotropic, (kit->desc.flags & PhysicsKit::kMaterialAnisotropic) != 0);
        EXPECT_EQ(c.kitDirection, kit->desc.dirOfAnisotropy);
        // Shapes refer to a material by this index, as the box below shows. A second awake that
        // handed out a new index would leave existing shapes on the old one.
        const int index = material.GetMaterialIndex();
        material.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(kit, material.GetKitMaterial()) << "a second awake keeps the kit material";
        EXPECT_EQ(index, material.GetMaterialIndex());

        GameObject& go = NewGameObject();
        auto& box = Add<BoxCollider>(go);
        box.SetMaterial(PPtr<PhysicMaterial>(&material));
        EXPECT_EQ(index, RecordedShape(box.GetShape()).current.materialIndex);
    }
}

// Writes a changed object, reads it into a fresh one and writes that again; the two byte streams
// must match. Equal bytes alone would miss a field that is never written, so the field names and
// types are compared as well.
TEST_F(PhysicsTest, EveryColliderAndTheMaterialRoundTripByteForByte)
{
    struct Case
    {
        int classID;
        // Moves some fields off their defaults. A field that is written but not read back would
        // then differ in the copy, whereas a default value would hide the loss.
        std::function<void(Object&)> change;
        // Written as name:type in serialized order. The vectors are compared element by element,
        // so reordering fields fails the test just as renaming one does.
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {ClassID(BoxCollider),
         [](Object& o) { static_cast<BoxCollider&>(o).SetSize(Vector3f(1, 2, 3)); },
         {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>", "m_IsTrigger:bool", "m_Enabled:bool",
          "m_Size:Vector3f", "m_Center:Vector3f"}},
        {ClassID(SphereCollider),
         [](Object& o) { static_cast<SphereCollider&>(o).SetRadius(2.5f); },
         {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>", "m_IsTrigger:bool", "m_Enabled:bool",
          "m_Radius:float", "m_Center:Vector3f"}},
        {ClassID(CapsuleCollider),
         [](Object& o)
         {
             auto& capsule = static_cast<CapsuleCollider&>(o);
             capsule.SetHeight(4.0f);
             capsule.SetDirection(2);
         },
         {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>", "m_IsTrigger:bool", "m_Enabled:bool",
          "m_Radius:float", "m_Height:float", "m_Direction:int", "m_Center:Vector3f"}},
        {ClassID(RaycastCollider),
         [](Object& o) { static_cast<RaycastCollider&>(o).SetLength(7.0f); },
         {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>", "m_IsTrigger:bool", "m_Enabled:bool",
          "m_Center:Vector3f", "m_Length:float"}},
        {ClassID(MeshCollider),
         [](Object& o)
         {
             auto& collider = static_cast<MeshCollider&>(o);
             collider.SetConvex(true);
             collider.SetSmoothSphereCollisions(true);
         },
         {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>", "m_IsTrigger:bool", "m_Enabled:bool",
          "m_SmoothSphereCollisions:bool", "m_Convex:bool", "m_Mesh:PPtr<Mesh>"}},
        {ClassID(WheelCollider),
         [](Object& o)
         {
             // The wheel's layout differs from the other colliders': it has no material or trigger
             // flag, and its enabled flag comes last.
             auto& wheel = static_cast<WheelCollider&>(o);
             wheel.SetRadius(0.4f);
             wheel.SetMass(20.0f);
             wheel.SetSidewaysFriction({0.5f, 1.0f, 1.5f, 2.0f, 3.0f});
         },
         {"m_GameObject:PPtr<GameObject>", "m_Center:Vector3f", "m_Radius:float", "m_SuspensionDistance:float",
          "m_SuspensionSpring:JointSpring", "m_Mass:float", "m_ForwardFriction:WheelFrictionCurve",
          "m_SidewaysFriction:WheelFrictionCurve", "m_Enabled:bool"}},
        {ClassID(TerrainCollider),
         [](Object&) {},
         {"m_GameObject:PPtr<GameObject>", "m_IsTrigger:bool", "m_Enabled:bool", "m_TerrainData:PPtr<TerrainData>",
          "m_CreateTreeColliders:bool"}},
        {ClassID(Rigidbody),
         [](Object& o)
         {
             auto& body = static_cast<Rigidbody&>(o);
             body.SetMass(3.0f);
             body.SetConstraints(2 | 64);
             body.SetInterpolation(2);
         },
         {"m_GameObject:PPtr<GameObject>", "m_Mass:float", "m_Drag:float", "m_AngularDrag:float", "m_UseGravity:bool",
          "m_IsKinematic:bool", "m_Interpolate:UInt8", "m_Constraints:int", "m_CollisionDetection:int"}},
        {ClassID(CharacterController),
         [](Object& o)
         {
             auto& controller = static_cast<CharacterController&>(o);
             controller.SetStepOffset(0.4f);
             controller.SetCenter(Vector3f(0, 1, 0));
         },
         {"m_GameObject:PPtr<GameObject>", "m_Height:float", "m_Radius:float", "m_SlopeLimit:float",
          "m_StepOffset:float", "m_SkinWidth:float", "m_MinMoveDistance:float", "m_Center:Vector3f"}},
        {ClassID(ConstantForce),
         [](Object& o)
         {
             // The enabled flag is stored as UInt8 here, while the colliders store it as bool; the
             // type names in the list keep the two apart.
             auto& push = static_cast<ConstantForce&>(o);
             push.force = Vector3f(1, 2, 3);
             push.relativeTorque = Vector3f(-4, 5, 6);
             push.SetEnabled(false);
         },
         {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Force:Vector3f", "m_RelativeForce:Vector3f",
          "m_Torque:Vector3f", "m_RelativeTorque:Vector3f"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::ClassIDToString(c.classID));
        Component& original = *AddComponentOfClass(NewGameObject(), c.classID);
        c.change(original);
        Component& copy = *AddComponentOfClass(NewGameObject(), c.classID);
        const RoundTrip trip = WriteReadWrite(original, copy);
        EXPECT_TRUE(trip.readWhole);
        EXPECT_EQ(trip.written, trip.rewritten);
        TypeTree tree;
        // Built from the copy, after it has been filled by reading.
        GenerateTypeTree(copy, tree);
        EXPECT_EQ(c.fields, TestSupport::TypeTreeFields(tree));
    }

    // A material is not a component and cannot be added to a game object, so it goes through the
    // same steps outside the table.
    PhysicMaterial& material = Make<PhysicMaterial>();
    material.dynamicFriction2 = 0.25f;
    material.frictionCombine = 3;
    PhysicMaterial& copy = Make<PhysicMaterial>();
    const RoundTrip trip = WriteReadWrite(material, copy);
    EXPECT_TRUE(trip.readWhole);
    EXPECT_EQ(trip.written, trip.rewritten);
    // Shows that the value itself arrived in the copy, which equal bytes do not say on their own.
    EXPECT_EQ(3, copy.frictionCombine);
    TypeTree tree;
    GenerateTypeTree(copy, tree);
    EXPECT_EQ(
        (std::vector<std::string>{"m_Name:string", "dynamicFriction:float", "staticFriction:float", "bounciness:float",
                                  "frictionCombine:int", "bounceCombine:int", "frictionDirection2:Vector3f",
                                  "dynamicFriction2:float", "staticFriction2:float"}),
        TestSupport::TypeTreeFields(tree));
}

namespace ColliderTestsLocal
{
// The terrain engine as a terrain collider sees it: one heightmap over one
// stand-in data object, its height field from the kit.
struct TerrainStandIn : ITerrainManager
{
    // Knows one data object, recognised by instance ID; null or anything else has no heightmap.
    // The pointer returned is just the address of storage in disguise: the methods below ignore it
    // and nothing here may read through it.
    Heightmap* GetHeightmap(Object* object) override
    {
        return object != nullptr && object->GetInstanceID() == dataID ? reinterpret_cast<Heightmap*>(&storage)
                                                                      : nullptr;
    }
    // Three different numbers, so that a mix-up between row, height and column scale shows in the
    // shape's description.
    Vector3f GetHeightmapScale(const Heightmap&) override { return Vector3f(2, 600, 3); }
    PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap&) override { return field; }
    // Larger than seven bits can hold, so the collider has to split it: 200 = 1 x 128 + 72.
    int GetPhysicsMaterialIndex(Heightmap&) override { return 200; }
    void LinkCollider(Heightmap&, Collider* collider) override { links.push_back(collider); }
    void UnlinkCollider(Heightmap&, Collider* collider) override { unlinks.push_back(collider); }

    int dataID = 0;
    int storage = 0;
    PhysicsKit::HeightField* field = nullptr;
    // Each call is recorded, duplicates included, so a comparison with a one-element vector also
    // proves that the call came just once.
    std::vector<Collider*> links, unlinks;
};
} // namespace ColliderTestsLocal

TEST_F(PhysicsTest, TerrainColliderStandsOnTheHeightmapsHeightField)
{
    TerrainStandIn terrains;
    // Must be in place before terrain data is assigned, since that is when the collider asks for
    // its heightmap.
    SetITerrainManager(&terrains);
    const uint32_t samples[4] = {1, 2, 3, 4};
    PhysicsKit::HeightFieldDesc fieldDesc;
    // Two rows by two columns match the four samples above.
    fieldDesc.nbRows = fieldDesc.nbColumns = 2;
    fieldDesc.samples = samples;
    terrains.field = GetPhysicsSDK()->createHeightField(fieldDesc);
    Object& data = *MakeObject(ClassID(PhysicMaterial));
    terrains.dataID = data.GetInstanceID();

    GameObject& go = NewGameObject("terrain");
    auto& collider = Add<TerrainCollider>(go);
    EXPECT_EQ(nullptr, collider.GetShape()) << "no terrain data, no shape";
    collider.SetTerrainData(PPtr<Object>(&data));
    ASSERT_NE(nullptr, collider.GetShape());
    const PhysicsKit::ShapeDesc& desc = RecordedShape(collider.GetShape()).desc;
    EXPECT_EQ(PhysicsKit::kShapeHeightField, desc.type);
    EXPECT_EQ(terrains.field, desc.heightField);
    // The heightmap's Y scale of 600 is spread over 32766 steps, about 0.0183 per step.
    EXPECT_EQ(600.0f / 32766.0f, desc.heightScale);
    EXPECT_EQ(2.0f, desc.rowScale);
    EXPECT_EQ(3.0f, desc.columnScale);
    EXPECT_EQ(1, desc.materialIndexHighBits) << "material 200: the bits above the low seven";
    EXPECT_EQ(1, desc.holeMaterial);
    EXPECT_EQ(1u, desc.meshFlags);
    EXPECT_EQ(std::vector<Collider*>{&collider}, terrains.links) << "the heightmap builds it again with its field";

    // Only the data's going away drops the shape.
    const struct
    {
        int flags;
        // Compares the whole value, not a bit: 257 contains 256 and still keeps the shape, while
        // 256 alone drops it. That row has to come last, as the earlier ones need a shape to keep.
        bool keepsShape;
    } messages[] = {{1, true}, {257, true}, {8, true}, {256, false}};
    for (const auto& m : messages)
    {
        MessageArgument argument = MessageArgument::Int(m.flags);
        go.SendMessageToComponents(kOnTerrainChanged, argument);
        EXPECT_EQ(m.keepsShape, collider.GetShape() != nullptr) << m.flags;
    }
    // A single entry also shows that the three messages before the last one did not unlink the
    // collider.
    EXPECT_EQ(std::vector<Collider*>{&collider}, terrains.unlinks);
    // The manager is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    SetITerrainManager(nullptr);
}
