#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

using namespace PhysicsTests;

namespace BulletScenarioTestsLocal
{
class BulletTest : public PhysicsTest
{
protected:
    const PhysicsKit::Driver& Driver() override { return PhysicsKit::GetBulletDriver(); }

    // Fixed steps as the player runs them, the clock following.
    void Steps(int count, float dt = 0.02f)
    {
        Clock().fixedDeltaTime = dt;
        for (int i = 0; i < count; ++i)
        {
            Clock().fixedTime += dt;
            Clock().time = Clock().fixedTime;
            Clock().inFixedStep = true;
            Manager().FixedUpdate();
            Clock().inFixedStep = false;
        }
    }
    GameObject& Ground(const char* name = "ground")
    {
        GameObject& go = NewGameObject(name);
        Add<BoxCollider>(go).SetSize(Vector3f(20, 1, 20));
        return go;
    }
    GameObject& Ball(const char* name, const Vector3f& at, float radius = 0.5f)
    {
        GameObject& go = NewGameObject(name);
        go.GetTransform().SetPosition(at);
        Add<SphereCollider>(go).SetRadius(radius);
        Add<Rigidbody>(go);
        return go;
    }
};

bool Near(const Vector3f& a, const Vector3f& b, float tolerance)
{
    return Magnitude(a - b) <= tolerance;
}
} // namespace BulletScenarioTestsLocal

using namespace BulletScenarioTestsLocal;

TEST_F(BulletTest, ASphereDroppedOnABoxComesToRestOnItsTop)
{
    Ground();
    GameObject& ball = Ball("ball", Vector3f(0, 3, 0));
    Steps(100);
    const Vector3f p = ball.GetTransform().GetPosition();
    EXPECT_NEAR(1.0f, p.y, 0.05f) << "the box's top at 0.5 plus the radius";
    EXPECT_NEAR(0.0f, p.x, 1e-3f);
    EXPECT_LT(Magnitude(ball.QueryComponent<Rigidbody>()->GetVelocity()), 0.1f);
}

TEST_F(BulletTest, TouchingBodiesHearEnterStayAndExitOnBothSides)
{
    GameObject& ground = Ground();
    AddProbe(ground);
    GameObject& ball = Ball("ball", Vector3f(0, 1.1f, 0));
    AddProbe(ball);
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    std::vector<std::string> firstTouch;
    for (int i = 0; i < 30 && firstTouch.empty(); ++i)
    {
        Heard().clear();
        Steps(1);
        firstTouch = Heard();
    }
    // The older actor is the pair's first: it hears each message first.
    EXPECT_EQ((std::vector<std::string>{"ground:Enter", "ball:Enter", "ground:Stay", "ball:Stay"}), firstTouch)
        << "start and touch of one step: Enter before Stay, each to both sides";
    Heard().clear();
    SeenCollisions().clear();
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"ground:Stay", "ball:Stay"}), Heard());

    // The record as each side sees the other.
    ASSERT_EQ(2u, SeenCollisions().size());
    const SeenCollision& seenByGround = SeenCollisions()[0];
    const SeenCollision& seenByBall = SeenCollisions()[1];
    EXPECT_EQ("ground", seenByBall.otherCollider);
    EXPECT_EQ("null", seenByBall.otherBody) << "the ground is static";
    EXPECT_EQ("ball", seenByGround.otherCollider);
    EXPECT_EQ("ball", seenByGround.otherBody);
    EXPECT_LT(0u, seenByBall.contacts);
    EXPECT_EQ("ball", seenByBall.firstThisCollider);
    EXPECT_EQ("ground", seenByGround.firstThisCollider);
    EXPECT_GT(seenByBall.firstNormal.y, 0.9f) << "from the other collider towards this one";
    EXPECT_LT(seenByGround.firstNormal.y, -0.9f) << "the other side sees it turned";
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -seenByGround.relativeVelocity.y, 1e-6f);

    body.SetPosition(Vector3f(0, 10, 0));
    body.SetVelocity(Vector3f(0, 0, 0));
    Heard().clear();
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"ground:Exit", "ball:Exit"}), Heard());
}

TEST_F(BulletTest, TriggerMessagesReachTheCollidersAndTheBodiesAboveThem)
{
    struct Case
    {
        const char* name;
        bool otherIsTrigger;
        bool triggerHasParentBody;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a body's solid child enters a trigger",
         false,
         false,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger"}},
        {"a body's trigger child enters a trigger",
         true,
         false,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger", "child:TriggerEnter:trigger"}},
        {"a trigger under a body of its own",
         false,
         true,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger", "holder:TriggerEnter:child"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* holder = nullptr;
        if (c.triggerHasParentBody)
        {
            holder = &NewGameObject("holder");
            holder->GetTransform().SetPosition(Vector3f(0, 0, 0));
            Rigidbody& held = Add<Rigidbody>(*holder);
            held.SetIsKinematic(true);
            AddProbe(*holder);
        }
        GameObject& trigger = NewGameObject("trigger", holder);
        trigger.GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
        auto& box = Add<BoxCollider>(trigger);
        box.SetSize(Vector3f(2, 2, 2));
        box.SetIsTrigger(true);
        AddProbe(trigger);

        GameObject& parent = NewGameObject("parent");
        parent.GetTransform().SetPosition(Vector3f(0, 3, 0));
        Add<Rigidbody>(parent).SetUseGravity(false);
        AddProbe(parent);
        GameObject& child = NewGameObject("child", &parent);
        child.GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
        auto& sphere = Add<SphereCollider>(child);
        sphere.SetIsTrigger(c.otherIsTrigger);
        AddProbe(child);
        Steps(1);
        Heard().clear();
        parent.GetTransform().SetPosition(Vector3f(0, 0.5f, 0));
        Steps(1);
        EXPECT_EQ(c.heard, Heard());

        Heard().clear();
        Steps(1);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ("trigger:TriggerStay:child", Heard()[0]);
        parent.GetTransform().SetPosition(Vector3f(0, 6, 0));
        Heard().clear();
        Steps(1);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ("trigger:TriggerExit:child", Heard()[0]);

        DestroyObjectWithChecks(&parent);
        DestroyObjectWithChecks(&trigger);
        if (holder != nullptr)
            DestroyObjectWithChecks(holder);
        Steps(1);
        Heard().clear();
    }
}

TEST_F(BulletTest, InterpolatedBodiesAreShownBetweenStepsAndTeleportedOnesWhereTheyWerePut)
{
    GameObject& interpolated = Ball("interpolated", Vector3f(0, 50, 0));
    GameObject& extrapolated = Ball("extrapolated", Vector3f(5, 50, 0));
    Rigidbody& a = *interpolated.QueryComponent<Rigidbody>();
    Rigidbody& b = *extrapolated.QueryComponent<Rigidbody>();
    a.SetInterpolation(Rigidbody::kInterpolate);
    b.SetInterpolation(Rigidbody::kExtrapolate);
    b.SetAngularVelocity(Vector3f(0, 2, 0));
    Steps(3);
    const Vector3f before = a.GetPosition();
    Manager().ResetInterpolatedTransforms();
    Steps(1);
    const Vector3f after = a.GetPosition();
    ASSERT_GT(Magnitude(after - before), 0.01f) << "the body falls";

    // At the time of the last step the interpolated body is shown where it was before it.
    Clock().time = Clock().fixedTime;
    Manager().InterpolateRigidbodies();
    EXPECT_TRUE(Near(before, interpolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_TRUE(Near(b.GetPosition(), extrapolated.GetTransform().GetPosition(), 1e-4f));
    // Half a step later: half way; the extrapolated one ahead by its velocity.
    Clock().time = Clock().fixedTime + 0.01;
    Manager().InterpolateRigidbodies();
    EXPECT_TRUE(Near((before + after) * 0.5f, interpolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_TRUE(Near(b.GetPosition() + b.GetVelocity() * 0.01f, extrapolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_NEAR(0.02f, QuaternionAngle(b.GetRotation(), extrapolated.GetTransform().GetRotation()), 1e-3f)
        << "turned ahead at 2 rad/s for 0.01 s";

    // A script puts the body somewhere in this frame: shown there, not between.
    Manager().ResetInterpolatedTransforms();
    Steps(1);
    interpolated.GetTransform().SetPosition(Vector3f(0, 20, 0));
    Clock().time = Clock().fixedTime + 0.01;
    Manager().InterpolateRigidbodies();
    EXPECT_EQ(Vector3f(0, 20, 0), interpolated.GetTransform().GetPosition());
}

TEST_F(BulletTest, FreeingAFrozenAxisWakesASleepingBody)
{
    Ground();
    GameObject& ball = Ball("ball", Vector3f(0, 1.0f, 0));
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetConstraints(2);
    for (int i = 0; i < 200 && !body.IsSleeping(); ++i)
        Steps(1);
    ASSERT_TRUE(body.IsSleeping()) << "a body at rest falls asleep";
    body.SetConstraints(2 | 8);
    EXPECT_TRUE(body.IsSleeping()) << "freezing an axis wakes nothing";
    body.SetConstraints(0);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(BulletTest, TwoHundredBodiesFallTheSameWayEveryRun)
{
    Ground();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 200; ++i)
    {
        GameObject& go = NewGameObject("body");
        go.GetTransform().SetPosition(
            Vector3f(float(i % 5) * 1.1f - 2.2f, 1.0f + float(i / 25) * 1.2f, float((i / 5) % 5) * 1.1f - 2.2f));
        go.GetTransform().SetRotation(EulerToQuaternion(Vector3f(0.1f * float(i % 7), 0.2f * float(i % 3), 0)));
        if (i % 2 == 0)
            Add<BoxCollider>(go).SetSize(Vector3f(1, 0.5f, 1));
        else
            Add<SphereCollider>(go).SetRadius(0.45f);
        bodies.push_back(&Add<Rigidbody>(go));
    }
    Steps(500);
    // FNV-1a over the bits of every pose.
    uint64_t hash = 1469598103934665603ull;
    for (Rigidbody* body : bodies)
    {
        const Vector3f p = body->GetPosition();
        const Quaternionf q = body->GetRotation();
        const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        for (float v : values)
        {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            for (int k = 0; k < 4; ++k)
            {
                hash ^= (bits >> (8 * k)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
    }
    EXPECT_EQ(609846745265625298ull, hash) << "pinned hash; a change means the simulation no longer repeats";
}

TEST_F(BulletTest, AJointPulledHarderThanItsBreakForceSendsTheMessageAndGoes)
{
    GameObject& anchor = NewGameObject("anchor");
    anchor.GetTransform().SetPosition(Vector3f(0, 5, 0));
    Add<Rigidbody>(anchor).SetIsKinematic(true);
    GameObject& weight = Ball("weight", Vector3f(0, 4, 0));
    AddProbe(weight);
    FixedJoint& joint = Add<FixedJoint>(weight);
    joint.SetConnectedBody(anchor.QueryComponent<Rigidbody>());
    joint.SetBreakForce(1000.0f);
    joint.Create();
    ASSERT_NE(nullptr, joint.GetKitJoint());
    const int jointID = joint.GetInstanceID();

    Steps(20);
    EXPECT_TRUE(Heard().empty()) << "its own weight holds";
    EXPECT_NEAR(4.0f, weight.GetTransform().GetPosition().y, 0.05f);

    Rigidbody& body = *weight.QueryComponent<Rigidbody>();
    body.AddForce(Vector3f(0, -100000, 0), PhysicsKit::kForce);
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"weight:JointBreak:+"}), Heard());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(jointID)) << "the broken joint is destroyed";
    Steps(10);
    EXPECT_LT(weight.GetTransform().GetPosition().y, 3.9f) << "the weight falls free";
}

TEST_F(BulletTest, AControllerClimbsALowStepAndStopsAtASteepSlope)
{
    struct Case
    {
        const char* name;
        float stepHeight;
        float slopeDegrees;
        bool climbs;
    };
    const Case cases[] = {
        {"a step of 0.25 under the 0.3 offset", 0.25f, 0.0f, true},
        {"a step of 0.6 over it", 0.6f, 0.0f, false},
        {"a 20 degree ramp", 0.0f, 20.0f, true},
        {"a 60 degree ramp, over the 45 degree limit", 0.0f, 60.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& ground = NewGameObject("ground");
        ground.GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(ground).SetSize(Vector3f(40, 1, 40));
        GameObject& obstacle = NewGameObject("obstacle");
        BoxCollider& box = Add<BoxCollider>(obstacle);
        if (c.slopeDegrees == 0.0f)
        {
            // A block whose near face stands at x = 1.
            obstacle.GetTransform().SetPosition(Vector3f(3, c.stepHeight * 0.5f, 0));
            box.SetSize(Vector3f(4, c.stepHeight, 6));
        }
        else
        {
            // A thin plate tilted about z, its lower edge at x = 1 on the ground.
            const float a = c.slopeDegrees / 180.0f * 3.1415927f;
            obstacle.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), a));
            obstacle.GetTransform().SetPosition(Vector3f(1 + 4 * std::cos(a), 4 * std::sin(a) - 0.05f, 0));
            box.SetSize(Vector3f(8, 0.1f, 6));
        }
        GameObject& character = NewGameObject("character");
        character.GetTransform().SetPosition(Vector3f(0, 1.01f, 0));
        CharacterController& controller = Add<CharacterController>(character);
        ASSERT_NE(nullptr, controller.GetController());
        Clock().deltaTime = 0.02f;
        for (int i = 0; i < 60; ++i)
            controller.Move(Vector3f(0.05f, -0.1f, 0));
        // Added from code without bounds: radius 0.5, height 2, standing the
        // skin width (0.08) above what is under it.
        const Vector3f p = character.GetTransform().GetPosition();
        if (c.climbs)
        {
            EXPECT_NEAR(3.0f, p.x, 1e-3f) << "the whole way";
            if (c.stepHeight > 0.0f)
                EXPECT_NEAR(1.08f + c.stepHeight, p.y, 1e-3f) << "on top of the step";
            else
                EXPECT_GT(p.y, 1.5f) << "up the ramp";
        }
        else
        {
            EXPECT_LT(p.x, 1.0f) << "held at the obstacle's foot";
            EXPECT_NEAR(1.08f, p.y, 1e-3f);
        }
        EXPECT_TRUE(controller.GetCollisionFlags() & PhysicsKit::kControllerCollisionDown) << "stands on something";
        DestroyObjectWithChecks(&character);
        DestroyObjectWithChecks(&obstacle);
        DestroyObjectWithChecks(&ground);
    }
}
