/*
 * Checks the component that ties a game object to a Box2D body: its mass and inertia, its stored
 * form, and the traffic of poses between body and transform. Most tests add the body, set its
 * velocity or move its transform, run fixed steps through the fixture and compare the two sides.
 * The stepping tests take the host's defaults of 0.02 s a step, from which their expected
 * distances are worked out. Colliders matter in two ways: they shape the inertia, and they move
 * between the ground body and a rigidbody as one comes and goes above them.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
using Physics2DTests::Physics2DTest;

// A rotation quaternion holds the sine and cosine of half the angle, so 90 degrees gives z = w =
// 0.7071. The factor 0.017453292 turns degrees into radians.
Quaternionf RigidbodyTestRotationZ(float degrees)
{
    const float half = 0.5f * degrees * 0.017453292f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

TEST_F(Physics2DTest, BodyMassAndInertiaFollowTheComponentNotTheDensity)
{
    struct Case
    {
        const char* name;
        int shape; // 0 a 2 x 2 box, 1 a trigger box, 2 an edge
        float mass;
        // For the box this is 8/3 * 8/4 = 16/3. A trigger or an edge is expected to add nothing,
        // which leaves the component's mass and an inertia of 1.
        float inertia;
    };
    // The box's inertia at density 1 (8/3) scaled by 8 / its area 4.
    const Case cases[] = {
        {"box", 0, 8.0f, 16.0f / 3.0f}, {"trigger only", 1, 3.0f, 1.0f}, {"edge only", 2, 5.0f, 1.0f}};
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        // The body comes before the collider and has its mass set first, so the collider's
        // fixtures are built on a body that already knows its mass.
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetMass(c.mass);
        if (c.shape == 2)
            Add<EdgeCollider2D>(go);
        else
        {
            BoxCollider2D& box = Add<BoxCollider2D>(go);
            box.SetSize(Vector2f(2.0f, 2.0f));
            box.SetIsTrigger(c.shape == 1);
            // Rebuilds once the size and the trigger flag are both set, so that the mass data read
            // below reflects the two together.
            box.RecreateFixtures(false, nullptr);
        }
        ASSERT_NE(body.GetBody(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), c.mass) << c.name << ": mass not the component's";
        EXPECT_NEAR(body.GetBody()->GetInertia(), c.inertia, 1e-4f) << c.name << ": inertia not rescaled";
    }
}

TEST_F(Physics2DTest, LoadedBodyValuesAreRepaired)
{
    // A setting that is out of range falls back to a fixed choice and not to the nearest one:
    // interpolation 3 becomes 0, sleeping mode 7 becomes 1 and detection 2 becomes 0. The second
    // row holds 2, 2 and 1, which stay. Mass is clamped to between 1e-4 and 1e6, and a NaN goes to
    // the lower end.
    struct Case
    {
        uint8_t interpolate, sleeping, detection;
        float mass;
        int interpolateAfter, sleepingAfter, detectionAfter;
        float massAfter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {3, 7, 2, 0.0f, 0, 1, 0, 1e-4f}, {2, 2, 1, 2e6f, 2, 2, 1, 1e6f}, {1, 0, 0, nan, 1, 0, 0, 1e-4f}};
    for (const Case& c : cases)
    {
        Rigidbody2D& body = Make<Rigidbody2D>();
        body.Reset();
        // The bad values are patched into a valid stream, so they come in by loading and not
        // through the setters.
        std::vector<uint8_t> stream;
        WriteObjectToVector(body, stream);
        // The stream ends: mass, two drags, gravity scale, two flags, the three
        // settings and 3 bytes of padding.
        std::memcpy(stream.data() + stream.size() - 24, &c.mass, 4);
        // Counted from the end: 3 bytes of padding, then detection at -4, sleeping at -5 and
        // interpolation at -6. Two flags and four floats before them put the mass at 3 + 3 + 2 +
        // 16 = 24. A new field in the stream shifts these offsets.
        stream[stream.size() - 6] = c.interpolate;
        stream[stream.size() - 5] = c.sleeping;
        stream[stream.size() - 4] = c.detection;
        ASSERT_TRUE(ReadObjectFromVector(body, stream));
        body.CheckConsistency();
        EXPECT_EQ(body.GetInterpolation(), c.interpolateAfter);
        EXPECT_EQ(body.GetSleepingMode(), c.sleepingAfter);
        EXPECT_EQ(body.GetCollisionDetection(), c.detectionAfter);
        EXPECT_EQ(body.GetMass(), c.massAfter);
    }
}

TEST_F(Physics2DTest, BodyRoundTripsByteForByte)
{
    Rigidbody2D& body = Make<Rigidbody2D>();
    body.Reset();
    body.SetMass(2.5f);
    body.SetGravityScale(-0.5f);
    body.SetIsKinematic(true);
    body.SetInterpolation(2);
    std::vector<uint8_t> stream;
    WriteObjectToVector(body, stream);
    Rigidbody2D& copy = Make<Rigidbody2D>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.GetMass(), 2.5f);
    EXPECT_EQ(copy.GetGravityScale(), -0.5f);
    EXPECT_TRUE(copy.GetIsKinematic());
    EXPECT_EQ(copy.GetInterpolation(), 2);
    std::vector<uint8_t> again;
    // The second write compares what the named checks leave out, such as the drags and the
    // sleeping mode.
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);
}

TEST_F(Physics2DTest, WriteBackMovesTheTransformAndKeepsItsTilt)
{
    GameObject& go = NewGameObject("faller", Vector3f(1.0f, 5.0f, 3.0f));
    Transform& transform = *go.QueryComponent<Transform>();
    // Tilted about x, turned 30 degrees about z.
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.4f);
    // The right-hand factor acts first, so the object is tilted and then turned about the world's
    // z axis. The physics may change the turn only.
    transform.SetRotation(RigidbodyTestRotationZ(30.0f) * tilt);
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    // At 1 radian a second, five steps turn the body by about 0.1 radian, so the write-back has a
    // new angle to carry and not just a fall.
    body.GetBody()->SetAngularVelocity(1.0f);
    Step(5);
    const Vector3f p = transform.GetPosition();
    EXPECT_LT(p.y, 5.0f) << "the body did not fall";
    // Nothing pushes the body sideways, so x is compared exactly: the write-back must not add
    // rounding of its own.
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.z, 3.0f) << "the write-back lost the transform's z";
    const Quaternionf q = transform.GetRotation();
    EXPECT_NEAR(ZAngleOfRotation(q), body.GetBody()->GetAngle(), 1e-4f);
    // Undoing the twist leaves the tilt.
    const Quaternionf untwisted = RigidbodyTestRotationZ(-ZAngleOfRotation(q) * 57.29578f) * q;
    // The absolute values are compared because q and -q describe the same rotation, and either
    // sign may come back.
    EXPECT_NEAR(std::fabs(untwisted.x), std::fabs(tilt.x), 1e-4f) << "the tilt about x was lost";
}

TEST_F(Physics2DTest, TeleportsClearThePreviousPoseButTinyMovesDoNot)
{
    GameObject& go = NewGameObject("teleported");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    // Without gravity the body moves along x alone and at a steady speed, so changes of pose come
    // from the steps or from the test.
    body.SetGravityScale(0.0f);
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    Step(2); // the first step rebuilds the interpolation list
    ASSERT_TRUE(body.HasPreviousPose());
    Transform& transform = *go.QueryComponent<Transform>();
    const Vector3f at = transform.GetPosition();
    // The transform moves by 5e-5, half the threshold. The body must stay within 1e-6 of its old
    // place, so a move that got through would be seen.
    transform.SetPosition(Vector3f(at.x + 5e-5f, at.y, at.z));
    EXPECT_TRUE(body.HasPreviousPose()) << "a move below 1e-4 counted as a teleport";
    EXPECT_NEAR(body.GetBody()->GetPosition().x, at.x, 1e-6f) << "a tiny move reached the body";
    // A real teleport goes to the body at once, without a step, and drops the previous pose;
    // otherwise smoothing would draw the object sliding across the gap.
    transform.SetPosition(Vector3f(10.0f, 2.0f, 0.0f));
    EXPECT_FALSE(body.HasPreviousPose());
    EXPECT_EQ(body.GetBody()->GetPosition().x, 10.0f);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 2.0f);
}

TEST_F(Physics2DTest, InterpolationBlendsTowardsTheLastStepAndStopsAtIt)
{
    GameObject& go = NewGameObject("smoothed");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    body.SetGravityScale(0.0f);
    body.SetVelocity(Vector2f(10.0f, 0.0f));
    // At 10 units a second each step covers about 0.2, so the previous and current poses lie that
    // far apart.
    Step(3);
    const float previous = body.PreviousPose().position.x;
    const float current = body.CurrentPose().position.x;
    ASSERT_GT(current, previous);
    Transform& transform = *go.QueryComponent<Transform>();
    struct Case
    {
        // Divided by the step of 0.02 this gives s: 0.01 is 0.5, 0.05 would be 2.5 and is cut to
        // 1, and 0 shows the previous pose itself.
        double sinceStep;
        float s;
    };
    // Half a step, then well past a step: the ratio stops at 1.
    const Case cases[] = {{0.01, 0.5f}, {0.05, 1.0f}, {0.0, 0.0f}};
    for (const Case& c : cases)
    {
        // Only the frame clock moves on. No step runs, so both poses stay fixed while
        // AfterFixedUpdates places the transform between them.
        Host().curTime = Host().fixedTime + c.sinceStep;
        GetPhysics2DManager()->AfterFixedUpdates();
        EXPECT_NEAR(transform.GetPosition().x, previous + c.s * (current - previous), 1e-4f) << c.sinceStep;
    }
    // Smoothing writes to the transform alone. If it reached the body, the next step would start
    // from a blended place.
    EXPECT_EQ(body.GetBody()->GetPosition().x, current) << "smoothing moved the simulated body";

    body.SetInterpolation(Rigidbody2D::kExtrapolate);
    Host().curTime = Host().fixedTime + 0.01;
    GetPhysics2DManager()->AfterFixedUpdates();
    // Extrapolation runs ahead of the last step by velocity times time: 10 * 0.01 = 0.1.
    EXPECT_NEAR(transform.GetPosition().x, current + 0.1f, 1e-4f);
}

TEST_F(Physics2DTest, BodiesAreBucketedByDepthUpToTheLastBucket)
{
    GameObject& root = NewGameObject("root");
    Transform* parent = root.QueryComponent<Transform>();
    // The last link ends up 70 levels below the root, beyond the last bucket, number 63.
    for (int depth = 1; depth <= 70; depth++)
    {
        GameObject& child = NewGameObject("link");
        child.QueryComponent<Transform>()->SetParent(parent);
        parent = child.QueryComponent<Transform>();
    }
    Physics2DManager& manager = *GetPhysics2DManager();
    // Counts are compared before and after, so bodies from elsewhere in a bucket do not disturb
    // the check.
    const int before = manager.CountBodiesInBucket(63);
    Add<Rigidbody2D>(parent->GetGameObject());
    EXPECT_EQ(manager.CountBodiesInBucket(63), before + 1) << "depth 70 did not share the last bucket";
    Rigidbody2D& top = Add<Rigidbody2D>(root);
    EXPECT_GE(manager.CountBodiesInBucket(0), 1);
    // Re-parenting moves the body to the bucket of its new depth.
    const int atOne = manager.CountBodiesInBucket(1);
    GameObject& holder = NewGameObject("holder");
    // The root goes from depth 0 to depth 1 and takes its whole chain along; the body at the far
    // end was already in the last bucket.
    root.QueryComponent<Transform>()->SetParent(holder.QueryComponent<Transform>());
    EXPECT_EQ(manager.CountBodiesInBucket(1), atOne + 1);
    (void)top;
}

TEST_F(Physics2DTest, NonFiniteBodiesGoBackToTheOriginAndNonFiniteTransformsAreNotApplied)
{
    GameObject& go = NewGameObject("lost", Vector3f(3.0f, 4.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    // Set on the Box2D body directly. The step then spreads the NaN to the position, and the
    // manager answers by putting body and transform at the origin with no angle and no velocity.
    body.GetBody()->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    Step();
    EXPECT_EQ(go.QueryComponent<Transform>()->GetPosition().x, 0.0f);
    EXPECT_EQ(body.GetBody()->GetAngle(), 0.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);

    GameObject& other = NewGameObject("infinite", Vector3f(2.0f, 1.0f, 0.0f));
    Rigidbody2D& second = Add<Rigidbody2D>(other);
    // The other direction: the infinite position is refused, and the body keeps the x of 2 that it
    // was created with.
    other.QueryComponent<Transform>()->SetPosition(Vector3f(std::numeric_limits<float>::infinity(), 1.0f, 0.0f));
    EXPECT_EQ(second.GetBody()->GetPosition().x, 2.0f) << "an infinite transform reached Box2D";
}

TEST_F(Physics2DTest, AddingABodyFromCodeTakesTheChildCollidersOffTheGround)
{
    GameObject& parent = NewGameObject("parent", Vector3f(2.0f, 0.0f, 0.0f));
    GameObject& child = NewGameObject("child", Vector3f(3.0f, 0.0f, 0.0f));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    // No rigidbody stands on the child or above it yet, so the fixture goes to the shared ground
    // body.
    BoxCollider2D& box = Add<BoxCollider2D>(child);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetFixtures()[0]->GetBody(), GetGroundBody2D());
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);

    // Nothing is called on the box here: adding the body to the parent has to find the child's
    // collider and build its fixture anew.
    Rigidbody2D& body = Add<Rigidbody2D>(parent);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetFixtures()[0]->GetBody(), body.GetBody());
    EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    // The child's offset is baked into the shape in the body's frame.
    const b2AABB bounds = box.GetFixtures()[0]->GetAABB(0);
    // The box is measured in world space: the body at x = 2 plus the child's offset of 1 puts its
    // middle at 3.
    EXPECT_NEAR(0.5f * (bounds.lowerBound.x + bounds.upperBound.x), 3.0f, 1e-4f);

    // Only the component goes. The child's collider outlives it and has to return to the ground
    // body, still with one fixture.
    DestroyObjectWithChecks(&body);
    ASSERT_EQ(box.GetFixtures().size(), 1u) << "the box vanished with the body";
    EXPECT_EQ(box.GetFixtures()[0]->GetBody(), GetGroundBody2D());
}

TEST_F(Physics2DTest, AKinematicChildFollowsItsParentAndAnAwakeDynamicOneDoesNot)
{
    GameObject& parent = NewGameObject("parent", Vector3f(0.0f, 10.0f, 0.0f));
    // The parent gets no gravity, and below a velocity along x alone, so four steps carry it about
    // 5 * 0.02 * 4 = 0.4 units.
    Add<Rigidbody2D>(parent).SetGravityScale(0.0f);
    parent.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(5.0f, 0.0f));
    struct Case
    {
        const char* name;
        bool kinematic;
        bool follows;
    };
    const Case cases[] = {{"kinematic", true, true}, {"dynamic", false, false}};
    std::vector<Rigidbody2D*> children;
    for (const Case& c : cases)
    {
        GameObject& child = NewGameObject(c.name, Vector3f(0.0f, 11.0f, 0.0f));
        child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
        Rigidbody2D& body = Add<Rigidbody2D>(child);
        body.SetIsKinematic(c.kinematic);
        body.SetGravityScale(0.0f);
        children.push_back(&body);
    }
    Step(4);
    for (size_t i = 0; i < children.size(); i++)
    {
        const float bodyX = children[i]->GetBody()->GetPosition().x;
        // The limit of 0.1 lies between staying put at 0 and the parent's 0.4, with room for a
        // follower that is a step behind.
        EXPECT_EQ(bodyX > 0.1f, cases[i].follows) << cases[i].name << " at " << bodyX;
    }
}
} // namespace

namespace
{
TEST_F(Physics2DTest, RootMotionMovesTheBodyInsteadOfTheTransform)
{
    struct Case
    {
        const char* name;
        bool kinematic;
    };
    const Case cases[] = {{"kinematic", true}, {"dynamic", false}};
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetIsKinematic(c.kinematic);
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.5f, 0.0f, 0.0f);
        motion.targetRotation = RigidbodyTestRotationZ(90.0f);
        motion.gravityWeight = 1.0f;
        // The argument carries a pointer to the local motion, which is how the handler's didApply
        // gets back to the check below.
        MessageArgument argument = MessageArgument::Pointer(ParamRootMotion, &motion);
        go.SendMessageToComponents(kOnAnimatorMoveBuiltin, argument);
        EXPECT_TRUE(motion.didApply) << c.name;
        if (c.kinematic)
        {
            // A kinematic body takes the new pose at once, before any step has run.
            EXPECT_FLOAT_EQ(body.GetBody()->GetPosition().x, 0.5f);
            EXPECT_NEAR(body.GetBody()->GetAngle(), 1.5707964f, 1e-5f);
        }
        else
        {
            // Half a unit in a step of 1/50 s, and a turn to 90 degrees within the next fixed step.
            EXPECT_NEAR(body.GetVelocity().x, 25.0f, 1e-3f);
            Step();
            EXPECT_NEAR(body.GetBody()->GetAngle(), 1.5707964f, 1e-4f);
            // The drive that turns the body lasts for one step; left pending, it would go on
            // turning a body that has already arrived.
            EXPECT_FALSE(body.IsAngularDrivePending());
        }
    }
}
} // namespace

namespace
{
// A small shape far from its body's origin: Box2D takes the inertia about the
// origin and subtracts the offset's share, which in single precision left
// nothing (or less), and its assertion ended the player; data can say so.
TEST_F(Physics2DTest, ShapesFarFromTheirBodysOriginGiveAPositiveInertiaNotAnAbort)
{
    // A mass of 2 at 50 units has 2 * 50 * 50 = 5000 about the origin, against 0.5 * 2 * 0.01 *
    // 0.01 = 0.0001 about its own centre, which is less than the spacing of floats near 5000. At
    // 1e20 the square is 1e40, past the largest float, and becomes infinite.
    struct Case
    {
        const char* name;
        float radius;
        Vector2f center;
        bool warned;
        bool finiteSteps; // beyond single precision's squares the world's own numbers give out
    };
    const Case cases[] = {
        {"a small circle 50 units out", 0.01f, Vector2f(50.0f, 0.0f), false, true},
        {"the smallest circle 10000 units out", 1e-4f, Vector2f(1e4f, -1e4f), true, true},
        {"a circle beyond single precision's squares", 1.0f, Vector2f(1e20f, 1e20f), true, false},
        {"a circle at the origin", 0.5f, Vector2f(0.0f, 0.0f), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a warning from the case before is not taken for this
        // one's.
        Logs().clear();
        GameObject& go = NewGameObject(c.name);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetMass(2.0f);
        CircleCollider2D& circle = Add<CircleCollider2D>(go);
        circle.SetRadius(c.radius);
        circle.SetCenter(c.center);
        circle.RecreateFixtures(false, nullptr);
        ASSERT_EQ(circle.GetFixtures().size(), 1u);
        ASSERT_NE(body.GetBody(), nullptr);
        EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 2.0f) << "mass not the component's";
        // Read before the steps, so it is the inertia that came from building the far shape.
        const float inertia = body.GetBody()->GetInertia();
        bool warned = false;
        // Searches within the text, as CountLogs would need the whole message to match.
        for (const Physics2DTests::LoggedMessage& log : Logs())
            warned = warned || log.text.find("its colliders lie too far from its origin") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
        // The steps run in every case, the one with infinite numbers included: getting through
        // them without an abort is part of the test.
        Step(10);
        if (c.finiteSteps)
        {
            EXPECT_TRUE(std::isfinite(body.GetBody()->GetPosition().y));
            EXPECT_TRUE(std::isfinite(inertia) && inertia > 0.0f) << inertia;
        }
        // Box2D works out a body's mass data again when its fixed rotation changes, so switching
        // it on and off repeats the calculation with the far shape in place.
        body.SetFixedAngle(true);
        body.SetFixedAngle(false);
        // With its only shape gone the body must still have the component's mass of 2.
        Destroy(circle);
        EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 2.0f);
    }
}
} // namespace
