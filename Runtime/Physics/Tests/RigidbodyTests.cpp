/*
 * Tests how rigidbodies, and the constant forces and root motion that act on them, turn into state
 * and calls on the kit's actors. The tests act through the engine's components and then read the
 * recorded actor behind GetActor: its body fields, move target, applied forces and scene. Some
 * write to that actor directly, to set up a state such as sleep or a changed pose without
 * simulating. Where calls are counted, the log is emptied right before the step under test.
 */
#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::CountCalls;
using PhysicsKit::Recording::RecordingActor;

namespace RigidbodyTestsLocal
{
// Compares the length of the difference, so the tolerance is a distance and not a limit per axis;
// a distance equal to it still passes.
bool NearVector(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    return Magnitude(a - b) <= tolerance;
}
} // namespace RigidbodyTestsLocal

using namespace RigidbodyTestsLocal;

TEST_F(PhysicsTest, ABodyHandsTheKitItsFieldsAndTheManagersSolverCount)
{
    std::vector<uint8_t> bytes;
    GameObject& go = NewGameObject();
    go.GetTransform().SetPosition(Vector3f(1, 2, 3));
    Rigidbody& body = Add<Rigidbody>(go);
    body.SetMass(4.0f);
    body.SetUseGravity(false);
    // Bit 1 is not one of the frozen bits, so of 2 | 16 | 1 = 19 just 18 should reach the actor.
    body.SetConstraints(2 | 16 | 1);
    body.SetIsKinematic(true);
    body.SetDrag(0.5f);
    // A new actor from the fields: release the first one and make it again.
    body.ReleaseActor(false);
    body.Create(true);
    const RecordingActor& actor = RecordedActor(body.GetActor());
    ASSERT_NE(actor.actorDesc.body, nullptr);
    EXPECT_EQ(&body, actor.userData);
    EXPECT_EQ(4.0f, actor.body.mass);
    EXPECT_EQ(0.5f, actor.body.linearDamping);
    // No collider was added, so there is no shape to take an inertia from and the tensor is one on
    // each axis.
    EXPECT_EQ(PhysicsKit::Vec3(1, 1, 1), actor.body.massSpaceInertia);
    EXPECT_EQ(uint32_t(PhysicsKit::kBodyDisableGravity | PhysicsKit::kBodyKinematic | 2 | 16), actor.body.flags)
        << "constraints keep only the six frozen bits";
    // The body sets no count of its own; 6 is what the manager holds after a fresh start.
    EXPECT_EQ(6u, actor.body.solverIterationCount);
    EXPECT_EQ(&actor.getScene(), GetPhysicsScene());
}

TEST_F(PhysicsTest, FreeingAConstrainedAxisWakesTheBodyAndFreezingOneDoesNot)
{
    GameObject& go = NewGameObject();
    Rigidbody& body = Add<Rigidbody>(go);
    const struct
    {
        int from;
        int to;
        // The body wakes when a bit set before is missing afterwards. Going from 2 | 4 to 4 frees
        // bit 2 and wakes it, while 4 to 4 | 8 frees nothing and lets it sleep.
        bool wakes;
    } cases[] = {{2, 0, true}, {0, 2, false}, {2 | 4, 4, true}, {4, 4 | 8, false}};
    for (const auto& c : cases)
    {
        body.SetConstraints(c.from);
        // Set after the starting constraints, so a wake caused by that first call cannot be taken
        // for one caused by the second.
        RecordedActor(body.GetActor()).sleeping = true;
        body.SetConstraints(c.to);
        EXPECT_EQ(c.wakes, !body.IsSleeping()) << c.from << " -> " << c.to;
        EXPECT_EQ(uint32_t(c.to), RecordedActor(body.GetActor()).body.flags & PhysicsKit::kBodyFrozen);
    }
}

TEST_F(PhysicsTest, ADeactivatedBodyParksItsActorAndComesBackWithItsVelocity)
{
    GameObject& go = NewGameObject();
    Rigidbody& body = Add<Rigidbody>(go);
    Add<BoxCollider>(go);
    // The velocity is set while the body is active and has to outlast the stay in the inactive
    // scene.
    body.SetVelocity(Vector3f(3, 0, 1));
    go.SetActive(false);
    // The actor is asked for again after each change of state instead of being kept in a
    // reference, so the test does not rely on it staying the same one.
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(&body.GetActor()->getScene(), GetInactivePhysicsScene());
    EXPECT_EQ(0u, body.GetActor()->getNbShapes()) << "the colliders leave the parked actor";
    go.SetActive(true);
    EXPECT_EQ(&body.GetActor()->getScene(), GetPhysicsScene());
    EXPECT_EQ(Vector3f(3, 0, 1), body.GetVelocity());
    EXPECT_EQ(1u, body.GetActor()->getNbShapes());
}

TEST_F(PhysicsTest, BodiesTakeTheirMassFromSolidShapesOnly)
{
    GameObject& go = NewGameObject();
    Rigidbody& body = Add<Rigidbody>(go);
    body.SetMass(2.0f);
    auto& trigger = Add<SphereCollider>(go);
    // A trigger is a shape on the actor but has no mass to give, so the body counts as having no
    // solid shape.
    trigger.SetIsTrigger(true);
    // Adding components can update the mass as well, so the log is emptied to count just the
    // explicit update.
    PhysicsKit::Recording::ClearCallLog();
    body.UpdateMassDistribution();
    EXPECT_EQ(0, CountCalls("Actor.updateMassFromShapes"));
    EXPECT_EQ(1, CountCalls("Actor.setMassSpaceInertiaTensor"));
    // Without solid shapes the centre of mass is put at the body's origin and the tensor is set
    // directly.
    EXPECT_EQ(PhysicsKit::Vec3(0, 0, 0), RecordedActor(body.GetActor()).body.massLocalPose.t);
    // One solid shape is enough to switch to the kit's own computation, even with the trigger
    // still there.
    Add<BoxCollider>(go);
    PhysicsKit::Recording::ClearCallLog();
    body.UpdateMassDistribution();
    EXPECT_EQ(1, CountCalls("Actor.updateMassFromShapes"));
}

TEST_F(PhysicsTest, MovingAKinematicTransformIsAMoveAndADynamicOneATeleport)
{
    GameObject& kinematicObject = NewGameObject("kinematic");
    Rigidbody& kinematic = Add<Rigidbody>(kinematicObject);
    kinematic.SetIsKinematic(true);
    GameObject& dynamicObject = NewGameObject("dynamic");
    Rigidbody& dynamic = Add<Rigidbody>(dynamicObject);
    dynamic.SetInterpolation(Rigidbody::kInterpolate);
    // Cleared so that the 1 expected at the end must come from the move below and not from the
    // set-up.
    dynamic.GetInterpolationInfo()->teleported = 0;

    kinematicObject.GetTransform().SetPosition(Vector3f(5, 0, 0));
    const RecordingActor& k = RecordedActor(kinematic.GetActor());
    EXPECT_TRUE(k.hasMoveTarget);
    EXPECT_EQ(PhysicsKit::Vec3(5, 0, 0), k.moveTarget.t);
    EXPECT_TRUE(kinematic.IsTransformDriven()) << "its pose follows the transform";
    // A pose that differs from the transform: if the step wrote poses back for this body, the
    // object would end up at (9, 9, 9).
    RecordedActor(kinematic.GetActor()).pose.t = PhysicsKit::Vec3(9, 9, 9);
    Manager().FixedUpdate();
    EXPECT_EQ(Vector3f(5, 0, 0), kinematicObject.GetTransform().GetPosition()) << "no write-back";
    // Moving through the body instead of the transform ends the state in which the pose follows
    // the transform.
    kinematic.SetPosition(Vector3f(6, 0, 0));
    EXPECT_FALSE(kinematic.IsTransformDriven());

    dynamicObject.GetTransform().SetPosition(Vector3f(0, 7, 0));
    // The dynamic body's pose has changed at once, without a step, where the kinematic one was
    // given a target.
    EXPECT_EQ(PhysicsKit::Vec3(0, 7, 0), RecordedActor(dynamic.GetActor()).pose.t);
    EXPECT_EQ(1, dynamic.GetInterpolationInfo()->teleported) << "not interpolated this frame";
}

TEST_F(PhysicsTest, RootMotionMovesADynamicBodyAgainstGravityInProportionToItsMass)
{
    GameObject& go = NewGameObject();
    Rigidbody& body = Add<Rigidbody>(go);
    // The mass is written straight into the recorded actor, and the expected forces below are
    // worked out from this 4.
    RecordedActor(body.GetActor()).body.mass = 4.0f;
    body.SetVelocity(Vector3f(0, -3, 0));
    const struct
    {
        bool fixedStep;
        float weight;
        Vector3f velocity;
        float upForce;
    } cases[] = {
        // Frame delta 0.05: the motion (1, 0.5, 0) per frame is 20 and 10 per second.
        {false, 1.0f, Vector3f(20, -3, 0), 0.0f},
        {false, 0.0f, Vector3f(20, 10, 0), 9.81f * 4.0f},
        // In a fixed step the motion covers the fixed step of 0.02.
        {true, 0.5f, Vector3f(50, 0.5f * -3 + 0.5f * 25, 0), 0.5f * 9.81f * 4.0f},
    };
    for (const auto& c : cases)
    {
        // Both deltas are set in all cases, so the fixed-step flag alone decides which one the
        // motion is divided by.
        Clock().deltaTime = 0.05f;
        Clock().fixedDeltaTime = 0.02f;
        Clock().inFixedStep = c.fixedStep;
        // The previous case has changed the velocity, and its y value goes into the blend, so each
        // case starts from -3 again.
        body.SetVelocity(Vector3f(0, -3, 0));
        RecordedActor(body.GetActor()).forces.clear();
        RootMotionData motion;
        motion.deltaPosition = Vector3f(1, 0.5f, 0);
        motion.gravityWeight = c.weight;
        // The message carries a pointer to the local motion, which is how didApply can be read
        // here after the send.
        MessageArgument argument = MessageArgument::Pointer(ParamRootMotion, &motion);
        go.SendMessageToComponents(kOnAnimatorMoveBuiltin, argument);
        EXPECT_TRUE(motion.didApply);
        EXPECT_TRUE(NearVector(c.velocity, body.GetVelocity())) << c.weight << " fixed " << c.fixedStep;
        const auto& forces = RecordedActor(body.GetActor()).forces;
        // One force is applied even at weight 1, where its value is zero.
        ASSERT_EQ(1u, forces.size());
        EXPECT_NEAR(c.upForce, forces[0].value.y, 1e-4f) << "force = (1 - w) x gravity x mass";
    }
    Clock().inFixedStep = false;
}

TEST_F(PhysicsTest, AnotherBodyTakesAStateReadFromOneAsAMoveWhenKinematic)
{
    PhysicsModule module;
    GameObject& a = NewGameObject("a");
    Rigidbody& from = Add<Rigidbody>(a);
    from.SetPosition(Vector3f(1, 2, 3));
    from.SetVelocity(Vector3f(4, 0, 0));
    from.SetAngularVelocity(Vector3f(0, 1, 0));
    RigidbodyState state;
    module.GetRigidbodyState(&from, state);
    GameObject& b = NewGameObject("b");
    Rigidbody& to = Add<Rigidbody>(b);
    // Made kinematic before the state is applied, since that is what turns the position into a
    // move.
    to.SetIsKinematic(true);
    module.SetRigidbodyState(&to, state);
    EXPECT_EQ(Vector3f(1, 2, 3), to.GetPosition());
    EXPECT_EQ(Vector3f(4, 0, 0), to.GetVelocity());
    EXPECT_EQ(Vector3f(0, 1, 0), to.GetAngularVelocity());
    // The position already reads back as (1, 2, 3) above, and the same point is set as the move
    // target too.
    EXPECT_TRUE(RecordedActor(to.GetActor()).hasMoveTarget);
    EXPECT_EQ(PhysicsKit::Vec3(1, 2, 3), RecordedActor(to.GetActor()).moveTarget.t);
}

TEST_F(PhysicsTest, AConstantForcePushesItsOwnBodyInEveryFixedPassOnly)
{
    // Log entries are counted by this text, so it has to match the logged message letter for
    // letter.
    const std::string missing = "ConstantForce requires a Rigidbody component, but non is present.";
    struct Case
    {
        const char* name;
        bool kinematic;
        bool bodyOnParent;
        bool enabled;
        std::vector<std::string> calls;
        int errors;
    };
    const Case cases[] = {
        {"a dynamic body takes the four vectors in order",
         false,
         false,
         true,
         {"addForce", "addLocalForce", "addTorque", "addLocalTorque"},
         0},
        {"a kinematic body takes nothing, silently", true, false, true, {}, 0},
        {"a body on the parent does not count", false, true, true, {}, 1},
        {"a disabled one is out of the pass", false, false, false, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& parent = NewGameObject("parent");
        Rigidbody& body = Add<Rigidbody>(parent);
        body.SetIsKinematic(c.kinematic);
        // In the third case the component sits on a child, while the body under test stays on the
        // parent.
        GameObject& holder = c.bodyOnParent ? NewGameObject("child", &parent) : parent;
        ConstantForce& push = Add<ConstantForce>(holder);
        // Adding it brings a body along; the child's goes again.
        if (c.bodyOnParent)
            DestroyObjectWithChecks(holder.QueryComponent<Rigidbody>(), true);
        push.force = Vector3f(1, 0, 0);
        push.relativeForce = Vector3f(0, 2, 0);
        push.torque = Vector3f(0, 0, 3);
        push.relativeTorque = Vector3f(4, 0, 0);
        push.SetEnabled(c.enabled);
        // Leaves the list to the forces of the pass that follows.
        RecordedActor(body.GetActor()).forces.clear();
        // The recorder keeps messages from earlier cases. The third case logs one, so the fourth
        // can expect zero only by counting the difference.
        const int errorsBefore = Log().Count(missing);

        // Runs the fixed behaviours without a physics step, so the forces are still listed on the
        // actor as they were applied.
        GetFixedBehaviourManager().Update();
        std::vector<std::string> calls;
        for (const auto& applied : RecordedActor(body.GetActor()).forces)
        {
            calls.push_back(applied.call);
            EXPECT_EQ(PhysicsKit::kForce, applied.mode);
        }
        EXPECT_EQ(c.calls, calls);
        // Entries 1 and 3 exist just in the case that expects all four calls; the others expect an
        // empty list.
        if (!calls.empty())
        {
            const auto& forces = RecordedActor(body.GetActor()).forces;
            // The local vectors arrive unchanged because the call itself tells the kit which frame
            // they are in.
            EXPECT_EQ(Vector3f(0, 2, 0), FromKit(forces[1].value)) << "the body's frame is the kit's to apply";
            EXPECT_EQ(Vector3f(4, 0, 0), FromKit(forces[3].value));
        }
        EXPECT_EQ(c.errors, Log().Count(missing) - errorsBefore);
        // Takes the child with it. A component left over from one case would run again in the next
        // pass, and the one without a body would log its error a second time.
        DestroyObjectWithChecks(&parent);
    }
}
