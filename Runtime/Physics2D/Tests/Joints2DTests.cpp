/*
 * Builds joints through their components, then casts the Box2D joint to its concrete type and
 * reads back what arrived there. The settings are mostly plain public fields, so a test writes
 * them and calls RecreateJoint to carry them over. Degrees become radians, anchors take the
 * Transform's scale, and a missing connected body means the ground body for a hinge but no joint
 * at all for a wheel. The hinge's reference angle is the one piece of state that outlives a joint,
 * and it has its own test.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
using Physics2DTests::Physics2DTest;

TEST_F(Physics2DTest, AHingeWithoutAConnectedBodyPinsItsBodyToAWorldPoint)
{
    GameObject& go = NewGameObject("pendulum", Vector3f(2.0f, 1.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go);
    // The body hangs 2 units under its anchor, which sits on the pin.
    hinge.SetAnchor(Vector2f(0.0f, 2.0f));
    // With no connected body this anchor is a world position. It matches the body's own anchor,
    // (2, 1) + (0, 2) = (2, 3), so the joint starts without an error to correct.
    hinge.SetConnectedAnchor(Vector2f(2.0f, 3.0f));
    // Adding the hinge also gave the object a Rigidbody2D. The sideways push is needed because a
    // body hanging straight below its pin would not swing.
    go.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(3.0f, 0.0f));
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_EQ(hinge.GetJoint()->GetBodyB(), GetGroundBody2D());
    const b2Vec2 pin = hinge.GetJoint()->GetAnchorB();
    EXPECT_FLOAT_EQ(pin.x, 2.0f);
    EXPECT_FLOAT_EQ(pin.y, 3.0f);
    Step(60);
    // The body swings about the pin and keeps its distance of 2 to it.
    const b2Vec2 p = go.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition();
    EXPECT_NEAR((p - b2Vec2(2.0f, 3.0f)).Length(), 2.0f, 0.05f);
    EXPECT_GT(std::fabs(p.x - 2.0f), 0.1f) << "the body did not swing";
}

TEST_F(Physics2DTest, HingeLimitsAndMotorReachBox2DInRadians)
{
    struct Case
    {
        float lower, upper, speed;
        float lowerRadians, upperRadians, speedRadians;
    };
    // The second case gives the limits in the wrong order and expects them sorted: 45 and -30
    // arrive as -0.5236 and 0.7854. The speed keeps its sign, so -90 degrees becomes -1.5708.
    const Case cases[] = {{-30.0f, 45.0f, 180.0f, -0.5235988f, 0.7853982f, 3.1415927f},
                          {45.0f, -30.0f, -90.0f, -0.5235988f, 0.7853982f, -1.5707964f}};
    for (const Case& c : cases)
    {
        HingeJoint2D& hinge = Add<HingeJoint2D>(NewGameObject("limited"));
        hinge.m_UseLimits = true;
        hinge.m_UseMotor = true;
        hinge.m_AngleLimits.m_LowerAngle = c.lower;
        hinge.m_AngleLimits.m_UpperAngle = c.upper;
        hinge.m_Motor.m_MotorSpeed = c.speed;
        hinge.RecreateJoint(false);
        const b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(hinge.GetJoint());
        EXPECT_FLOAT_EQ(joint.GetLowerLimit(), c.lowerRadians) << c.lower;
        EXPECT_FLOAT_EQ(joint.GetUpperLimit(), c.upperRadians) << c.lower;
        EXPECT_FLOAT_EQ(joint.GetMotorSpeed(), c.speedRadians) << c.speed;
        EXPECT_TRUE(joint.IsLimitEnabled());
    }
    SliderJoint2D& slider = Add<SliderJoint2D>(NewGameObject("slider"));
    slider.m_Angle = 90.0f;
    slider.m_UseMotor = true;
    slider.m_Motor.m_MotorSpeed = 180.0f;
    slider.RecreateJoint(false);
    const b2PrismaticJoint& prismatic = *static_cast<b2PrismaticJoint*>(slider.GetJoint());
    // The slider's motor speed goes through the same conversion as the hinge's: 180 becomes pi.
    EXPECT_FLOAT_EQ(prismatic.GetMotorSpeed(), 3.1415927f);
    // The axis is the cosine and sine of 90 degrees. In float the cosine is not exactly zero,
    // hence the tolerance.
    EXPECT_NEAR(prismatic.GetLocalAxisA().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(prismatic.GetLocalAxisA().y, 1.0f);
}

TEST_F(Physics2DTest, HingeKeepsItsReferenceAngleAcrossRebuildsButNotDestroyPaths)
{
    GameObject& base = NewGameObject("base");
    Rigidbody2D& baseBody = Add<Rigidbody2D>(base);
    baseBody.SetIsKinematic(true);
    GameObject& arm = NewGameObject("arm");
    // The rotation is set before the hinge is added, so the body is created already turned.
    arm.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), -1.5707964f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(arm);
    hinge.SetConnectedBody(&baseBody);
    hinge.RecreateJoint(true);
    ASSERT_NE(hinge.GetJoint(), nullptr);
    // The reference angle is the connected body's angle minus the own body's: 0 - (-1.5708) =
    // 1.5708.
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 1.5707964f, 1e-5f);

    // Turned since; a rebuild keeps the angle it was made with.
    arm.QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(0.0f, 0.0f), 0.3f);
    // Disabling destroys the joint but keeps the stored angle, so enabling does not measure the
    // new pose. Otherwise the hinge's zero position would shift with each toggle.
    hinge.SetEnabled(false);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    hinge.SetEnabled(true);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 1.5707964f, 1e-5f)
        << "the reference angle was measured again";
    // Passing true discards the stored angle. It is measured afresh from the body's present 0.3: 0
    // - 0.3 = -0.3.
    hinge.RecreateJoint(true);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), -0.3f, 1e-5f);
}

TEST_F(Physics2DTest, DistanceSpringAndWheelDefinitions)
{
    GameObject& anchorObject = NewGameObject("anchor", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D& anchor = Add<Rigidbody2D>(anchorObject);
    struct Case
    {
        const char* name;
        bool maxOnly;
        float minLength, maxLength;
    };
    // A rigid joint has equal limits. A rope keeps only the upper one, and its lower limit falls
    // to Box2D's linear slop instead of zero. Neither is soft, so the stiffness is 0 in both.
    const Case cases[] = {{"rigid", false, 2.0f, 2.0f}, {"rope", true, b2_linearSlop, 2.0f}};
    for (const Case& c : cases)
    {
        DistanceJoint2D& distance = Add<DistanceJoint2D>(NewGameObject(c.name));
        distance.m_Distance = 2.0f;
        distance.m_MaxDistanceOnly = c.maxOnly;
        distance.SetConnectedBody(&anchor);
        distance.RecreateJoint(false);
        const b2DistanceJoint& joint = *static_cast<b2DistanceJoint*>(distance.GetJoint());
        EXPECT_FLOAT_EQ(joint.GetMinLength(), c.minLength) << c.name;
        EXPECT_FLOAT_EQ(joint.GetMaxLength(), c.maxLength) << c.name;
        EXPECT_EQ(joint.GetStiffness(), 0.0f) << c.name;
    }
    DistanceJoint2D& loaded = Make<DistanceJoint2D>();
    // A length of zero is raised to 0.005 rather than kept or reset to a default.
    loaded.m_Distance = 0.0f;
    loaded.CheckConsistency();
    EXPECT_EQ(loaded.m_Distance, 0.005f);

    SpringJoint2D& spring = Add<SpringJoint2D>(NewGameObject("spring"));
    spring.m_Frequency = 3.0f;
    spring.m_DampingRatio = 0.5f;
    spring.SetConnectedBody(&anchor);
    spring.RecreateJoint(false);
    EXPECT_GT(static_cast<b2DistanceJoint*>(spring.GetJoint())->GetStiffness(), 0.0f) << "the spring is rigid";

    WheelJoint2D& wheel = Add<WheelJoint2D>(NewGameObject("wheel"));
    // Unlike the hinge, a wheel does not fall back to the ground body. Once connected, its default
    // suspension angle of 90 degrees gives an axis along y.
    EXPECT_EQ(wheel.GetJoint(), nullptr) << "a wheel without a connected body made a joint";
    wheel.SetConnectedBody(&anchor);
    wheel.RecreateJoint(false);
    ASSERT_NE(wheel.GetJoint(), nullptr);
    EXPECT_NEAR(static_cast<b2WheelJoint*>(wheel.GetJoint())->GetLocalAxisA().y, 1.0f, 1e-6f);
}

TEST_F(Physics2DTest, AnchorsTakeTheScaleAndSelfConnectionsWarn)
{
    GameObject& go = NewGameObject("mirrored");
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, -1.0f, 1.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go);
    // The anchor is multiplied by the signed scale: (1, 1) * (2, -1) = (2, -1).
    hinge.SetAnchor(Vector2f(1.0f, 1.0f));
    ASSERT_NE(hinge.GetJoint(), nullptr);
    const b2Vec2 local = static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetLocalAnchorA();
    EXPECT_FLOAT_EQ(local.x, 2.0f);
    EXPECT_FLOAT_EQ(local.y, -1.0f);

    hinge.SetConnectedBody(go.QueryComponent<Rigidbody2D>());
    // The rebuild removes the old joint before refusing the new one, so none is left behind. The
    // warning must appear once in total, although the connection was set and the joint then
    // rebuilt.
    hinge.RecreateJoint(false);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    EXPECT_EQ(CountLogs("Cannot create 2D joint on 'mirrored' as it connects to itself.\n"), 1);
}

// Compares the bytes of a first and a second write, with a read into a new object between them.
// The changed limits make a field lost in reading visible, because the copy would write its
// default instead.
TEST_F(Physics2DTest, JointsRoundTripByteForByte)
{
    HingeJoint2D& hinge = Make<HingeJoint2D>();
    hinge.Reset();
    hinge.m_AngleLimits.m_UpperAngle = 120.0f;
    SliderJoint2D& slider = Make<SliderJoint2D>();
    slider.Reset();
    slider.m_TranslationLimits.m_UpperTranslation = 4.0f;
    WheelJoint2D& wheel = Make<WheelJoint2D>();
    wheel.Reset();
    SpringJoint2D& spring = Make<SpringJoint2D>();
    spring.Reset();
    DistanceJoint2D& distance = Make<DistanceJoint2D>();
    distance.Reset();
    for (Object* original : std::initializer_list<Object*>{&hinge, &slider, &wheel, &spring, &distance})
    {
        std::vector<uint8_t> stream;
        WriteObjectToVector(*original, stream);
        Object& copy = *MakeObject(original->GetClassID());
        ASSERT_TRUE(ReadObjectFromVector(copy, stream)) << original->GetClassID();
        std::vector<uint8_t> again;
        WriteObjectToVector(copy, again);
        EXPECT_EQ(again, stream) << original->GetClassID();
    }
    // Reset's defaults for the fields that were left alone.
    EXPECT_EQ(hinge.m_AngleLimits.m_LowerAngle, 0.0f);
    EXPECT_EQ(static_cast<HingeJoint2D&>(hinge).m_Motor.m_MaximumMotorForce, 10000.0f);
    EXPECT_EQ(wheel.m_Suspension.m_Angle, 90.0f);
}
} // namespace
