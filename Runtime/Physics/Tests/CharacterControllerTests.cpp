#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cmath>

#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/KitMath.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::RecordingController;

namespace CharacterControllerTestsLocal
{
RecordingController& RecordedController(CharacterController& controller)
{
    return *static_cast<RecordingController*>(controller.GetController());
}
} // namespace CharacterControllerTestsLocal

using namespace CharacterControllerTestsLocal;

TEST_F(PhysicsTest, AControllerHandsTheKitAnUprightCapsuleAndACosineSlopeLimit)
{
    const struct
    {
        float slopeDegrees;
        float kitSlope;
    } cases[] = {{45.0f, 0.70710677f}, {0.0f, 1.0f}, {90.0f, 0.0f}, {120.0f, 0.0f}};
    for (const auto& c : cases)
    {
        GameObject& go = NewGameObject();
        go.GetTransform().SetPosition(Vector3f(1, 2, 3));
        go.GetTransform().SetLocalScale(Vector3f(1, 3, 2));
        go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
        CharacterController& controller = Add<CharacterController>(go);
        controller.SetSlopeLimit(c.slopeDegrees);
        controller.SetCenter(Vector3f(0, 1, 0));
        controller.Create(nullptr);
        const PhysicsKit::CapsuleControllerDesc& desc = RecordedController(controller).desc;
        EXPECT_NEAR(c.kitSlope, desc.slopeLimit, 1e-6f) << c.slopeDegrees;
        // Radius 0.5 by the larger of the x and z scales; the height between
        // the hemisphere centres from the y scale.
        EXPECT_FLOAT_EQ(1.0f, desc.radius);
        EXPECT_FLOAT_EQ(4.0f, desc.height);
        EXPECT_FLOAT_EQ(0.3f, desc.stepOffset);
        const Vector3f centre = go.GetTransform().TransformPoint(Vector3f(0, 1, 0));
        EXPECT_EQ(double(centre.y), desc.position[1]);
        EXPECT_EQ(static_cast<Collider*>(&controller), controller.GetShape()->userData);
        DestroyObjectWithChecks(&go);
    }
}

TEST_F(PhysicsTest, RootMotionMovesAControllerWithGravityByItsWeight)
{
    const struct
    {
        float weight;
        float expectedY;
    } cases[] = {
        {0.0f, 0.5f},                   // the animation's own rise
        {1.0f, 0.02f * 0.02f * -9.81f}, // gravity alone: dt x (dt x g)
        {3.0f, 0.02f * 0.02f * -9.81f}, // clamped to 1
    };
    for (const auto& c : cases)
    {
        GameObject& go = NewGameObject();
        CharacterController& controller = Add<CharacterController>(go);
        Clock().deltaTime = 0.02f;
        RootMotionData motion;
        motion.deltaPosition = Vector3f(1, 0.5f, 0);
        motion.targetRotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
        motion.gravityWeight = c.weight;
        controller.ApplyRootMotion(motion);
        const auto& moves = RecordedController(controller).moves;
        ASSERT_EQ(1u, moves.size());
        EXPECT_FLOAT_EQ(1.0f, moves[0].displacement.x);
        EXPECT_NEAR(c.expectedY, moves[0].displacement.y, 1e-7f) << c.weight;
        EXPECT_TRUE(motion.didApply);
        EXPECT_NEAR(0.0f, QuaternionAngle(motion.targetRotation, go.GetTransform().GetRotation()), 1e-5f);
        EXPECT_TRUE(Magnitude(go.GetTransform().GetPosition() - FromKit(moves[0].displacement)) < 1e-5f)
            << "the transform follows the controller";
        EXPECT_TRUE(Magnitude(controller.GetVelocity() - FromKit(moves[0].displacement) * 50.0f) < 1e-3f);
        DestroyObjectWithChecks(&go);
    }
}

TEST_F(PhysicsTest, GroundOrATeleportStopsTheFallAndATriggerIsRefused)
{
    GameObject& go = NewGameObject();
    CharacterController& controller = Add<CharacterController>(go);
    RootMotionData motion;
    motion.gravityWeight = 1.0f;
    controller.ApplyRootMotion(motion);
    controller.ApplyRootMotion(motion);
    EXPECT_LT(controller.GetVerticalSpeed(), 0.0f);
    RecordedController(controller).nextFlags = PhysicsKit::kControllerCollisionDown;
    controller.Move(Vector3f(0, -0.1f, 0));
    EXPECT_EQ(0.0f, controller.GetVerticalSpeed()) << "landed";
    EXPECT_EQ(int(PhysicsKit::kControllerCollisionDown), controller.GetCollisionFlags());

    RecordedController(controller).nextFlags = 0;
    controller.ApplyRootMotion(motion);
    ASSERT_LT(controller.GetVerticalSpeed(), 0.0f);
    go.GetTransform().SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(0.0f, controller.GetVerticalSpeed()) << "a script put it elsewhere";
    EXPECT_EQ(5.0, RecordedController(controller).current.position[1]);
    go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
    EXPECT_EQ(5.0, RecordedController(controller).current.position[1]) << "turning it moves nothing";

    controller.SetIsTrigger(true);
    EXPECT_FALSE(controller.GetIsTrigger());
    EXPECT_EQ(1, Log().Count("A Character Controller cannot be a trigger."));
}
