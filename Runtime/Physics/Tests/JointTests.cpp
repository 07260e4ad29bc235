#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::RecordingJoint;

namespace JointTestsLocal
{
const PhysicsKit::JointDesc& Recorded(const Joint& joint)
{
    return *static_cast<RecordingJoint*>(joint.GetKitJoint())->desc;
}

constexpr float kPi = 3.1415927f;
const std::string kLimitMessage =
    "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";
} // namespace JointTestsLocal

using namespace JointTestsLocal;

TEST_F(PhysicsTest, AHingeHandsTheKitRadiansOrderedLimitsAndItsFlags)
{
    struct Case
    {
        const char* name;
        float min, max;
        bool limits, motor, spring;
        float low, lowBounce, high, highBounce;
        uint32_t flags;
        int limitMessages;
    };
    const Case cases[] = {
        {"in order", -30, 60, false, true, true, -30, 0.1f, 60, 0.2f, 6, 0},
        {"swapped: each end keeps its bounce", 30, -30, true, true, true, -30, 0.2f, 30, 0.1f, 7, 0},
        {"out of range: clamped with one message each", -400, 500, false, false, false, -360, 0.1f, 360, 0.2f, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = NewGameObject();
        Add<Rigidbody>(go);
        HingeJoint& hinge = Add<HingeJoint>(go);
        hinge.limits.min = c.min;
        hinge.limits.max = c.max;
        hinge.limits.minBounce = 0.1f;
        hinge.limits.maxBounce = 0.2f;
        hinge.motor.targetVelocity = 180.0f;
        hinge.motor.force = 5.0f;
        hinge.spring.targetPosition = 90.0f;
        hinge.useLimits = c.limits;
        hinge.useMotor = c.motor;
        hinge.useSpring = c.spring;
        const int before = Log().Count(kLimitMessage);
        hinge.Create();
        ASSERT_NE(nullptr, hinge.GetKitJoint());
        const auto& desc = static_cast<const PhysicsKit::RevoluteJointDesc&>(Recorded(hinge));
        EXPECT_EQ(PhysicsKit::kJointRevolute, desc.type);
        EXPECT_FLOAT_EQ(c.low / 180.0f * kPi, desc.limitLow.value);
        EXPECT_FLOAT_EQ(c.lowBounce, desc.limitLow.restitution);
        EXPECT_FLOAT_EQ(c.high / 180.0f * kPi, desc.limitHigh.value);
        EXPECT_FLOAT_EQ(c.highBounce, desc.limitHigh.restitution);
        EXPECT_EQ(0.0f, desc.limitLow.hardness) << "the hardness is never stored, so 0";
        EXPECT_EQ(c.flags, desc.flags);
        EXPECT_FLOAT_EQ(kPi, desc.motor.velTarget);
        EXPECT_FLOAT_EQ(kPi / 2.0f, desc.spring.targetValue);
        EXPECT_EQ(c.limitMessages, Log().Count(kLimitMessage) - before);
        DestroyObjectWithChecks(&go);
    }
}

TEST_F(PhysicsTest, TheCommonDescriptorCarriesBreakLimitsActorsAndFrames)
{
    GameObject& go = NewGameObject("own");
    go.GetTransform().SetPosition(Vector3f(1, 2, 3));
    go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 2.0f));
    Rigidbody& own = Add<Rigidbody>(go);
    GameObject& other = NewGameObject("other");
    other.GetTransform().SetPosition(Vector3f(1, 5, 3));
    Rigidbody& connected = Add<Rigidbody>(other);

    SpringJoint& spring = Add<SpringJoint>(go);
    spring.minDistance = 1.0f;
    spring.maxDistance = 0.5f;
    spring.SetBreakForce(250.0f);
    spring.SetAnchor(Vector3f(0, 1, 0));
    spring.SetConnectedBody(&connected);
    spring.Create();
    const auto& desc = static_cast<const PhysicsKit::DistanceJointDesc&>(Recorded(spring));
    EXPECT_EQ(0.5f, desc.minDistance);
    EXPECT_EQ(1.0f, desc.maxDistance);
    EXPECT_EQ(7u, desc.flags);
    EXPECT_EQ(250.0f, desc.maxForce);
    EXPECT_EQ(3.4028235e38f, desc.maxTorque) << "an unbreakable joint as the largest float";
    EXPECT_EQ(own.GetActor(), desc.actor[0]);
    EXPECT_EQ(connected.GetActor(), desc.actor[1]);
    EXPECT_EQ(static_cast<Object*>(&spring), desc.userData);
    EXPECT_EQ(0u, desc.jointFlags & PhysicsKit::kJointCollisionEnabled);
    // The anchor one up from the own body, the same world point seen from the other one.
    EXPECT_TRUE(Magnitude(FromKit(desc.localAnchor[0]) - Vector3f(0, 1, 0)) < 1e-5f);
    EXPECT_TRUE(Magnitude(FromKit(desc.localAnchor[1]) - Vector3f(0, -2, 0)) < 1e-5f);
    EXPECT_TRUE(Magnitude(spring.GetConnectedAnchor() - Vector3f(0, -2, 0)) < 1e-5f) << "auto-configured";
    // The axis (1, 0, 0) is local to the own frame; the other body is not turned.
    EXPECT_TRUE(Magnitude(FromKit(desc.localAxis[0]) - Vector3f(1, 0, 0)) < 1e-5f);
    EXPECT_TRUE(Magnitude(FromKit(desc.localAxis[1]) - Vector3f(0, 0, -1)) < 1e-5f);

    spring.SetEnableCollision(true);
    EXPECT_EQ(1u, Recorded(spring).jointFlags & PhysicsKit::kJointCollisionEnabled);

    // A connected body on an inactive object joins the joint to the world.
    other.Deactivate(kNormalDeactivate);
    spring.Create();
    EXPECT_EQ(nullptr, Recorded(spring).actor[1]);

    // The joint's own body does not count as the connected one.
    spring.SetConnectedBody(&own);
    spring.CheckConsistency();
    EXPECT_EQ(nullptr, spring.GetConnectedBody());
}

TEST_F(PhysicsTest, AFixedJointLocksEveryMotionAgainAfterAReadBack)
{
    GameObject& go = NewGameObject();
    Add<Rigidbody>(go);
    FixedJoint& fixed = Add<FixedJoint>(go);
    fixed.Create();
    ASSERT_NE(nullptr, fixed.GetKitJoint());
    auto& live = static_cast<PhysicsKit::D6JointDesc&>(*static_cast<RecordingJoint*>(fixed.GetKitJoint())->desc);
    live.yMotion = PhysicsKit::kD6Free;
    live.twistMotion = PhysicsKit::kD6Limited;
    PhysicsKit::Joint* first = fixed.GetKitJoint();
    fixed.Create();
    EXPECT_EQ(first, fixed.GetKitJoint()) << "updated, not made again";
    const auto& desc = static_cast<const PhysicsKit::D6JointDesc&>(Recorded(fixed));
    for (int motion :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion})
        EXPECT_EQ(PhysicsKit::kD6Locked, motion);

    // Without a body of its own a joint has no kit joint; deactivation releases it.
    go.Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, fixed.GetKitJoint());
    GameObject& bare = NewGameObject("bare");
    HingeJoint& loose = *static_cast<HingeJoint*>(
        Object::CreateObjectOfClass(ClassID(HingeJoint), 0, kMemBaseObject, kCreateObjectDefault));
    bare.AddComponentInternal(&loose);
    loose.Create();
    EXPECT_EQ(nullptr, loose.GetKitJoint());
}

TEST_F(PhysicsTest, EveryJointRoundTripsByteForByte)
{
    struct Case
    {
        int classID;
        std::vector<std::string> fields;
    };
    const std::vector<std::string> tail = {"m_BreakForce:float", "m_BreakTorque:float", "m_EnableCollision:bool"};
    const Case cases[] = {
        {ClassID(HingeJoint),
         {"m_GameObject:PPtr<GameObject>", "m_ConnectedBody:PPtr<Rigidbody>", "m_Anchor:Vector3f", "m_Axis:Vector3f",
          "m_AutoConfigureConnectedAnchor:bool", "m_ConnectedAnchor:Vector3f", "m_UseSpring:bool",
          "m_Spring:JointSpring", "m_UseMotor:bool", "m_Motor:JointMotor", "m_UseLimits:bool", "m_Limits:JointLimits"}},
        {ClassID(FixedJoint), {"m_GameObject:PPtr<GameObject>", "m_ConnectedBody:PPtr<Rigidbody>"}},
        {ClassID(SpringJoint),
         {"m_GameObject:PPtr<GameObject>", "m_ConnectedBody:PPtr<Rigidbody>", "m_Anchor:Vector3f",
          "m_AutoConfigureConnectedAnchor:bool", "m_ConnectedAnchor:Vector3f", "m_Spring:float", "m_Damper:float",
          "m_MinDistance:float", "m_MaxDistance:float"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::ClassIDToString(c.classID));
        GameObject& a = NewGameObject();
        Add<Rigidbody>(a);
        auto& original = static_cast<Joint&>(*AddComponentOfClass(a, c.classID));
        original.SetBreakTorque(12.5f);
        original.SetAutoConfigureConnectedAnchor(false);
        original.SetConnectedAnchor(Vector3f(1, 2, 3));
        if (c.classID == ClassID(HingeJoint))
        {
            auto& hinge = static_cast<HingeJoint&>(original);
            hinge.limits.max = 45.0f;
            hinge.limits.minBounce = 0.5f;
            hinge.motor.freeSpin = 1;
            hinge.useMotor = true;
        }
        GameObject& b = NewGameObject();
        Add<Rigidbody>(b);
        Component& copy = *AddComponentOfClass(b, c.classID);
        const RoundTrip trip = WriteReadWrite(original, copy);
        EXPECT_TRUE(trip.readWhole);
        EXPECT_EQ(trip.written, trip.rewritten);
        TypeTree tree;
        GenerateTypeTree(copy, tree);
        std::vector<std::string> fields = c.fields;
        fields.insert(fields.end(), tail.begin(), tail.end());
        EXPECT_EQ(fields, TestSupport::TypeTreeFields(tree));
    }
}
