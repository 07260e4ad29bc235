/*
 * Drives single physics bodies by hand and checks how they answer to steering, wall sticking,
 * jumps, flight and paint. Each test takes a body from the fixture's world, writes its state
 * fields directly, calls one movement step such as SetNextMovement, Jump or Move, and reads the
 * fields back. No full physics update runs here, so time passes only as the tests arrange it: the
 * clock sets the frame length, and the body calls that follow count it. A clock frame therefore
 * has to come before the calls that depend on it.
 */
#include <gtest/gtest.h>

#include "Game/Physics/QZ_PhysicsFlying.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"

using namespace PhysicsTesting;

namespace PhysicsCharacterTestsDetail
{
class QZ_PhysicsCharacterTest : public ::testing::Test
{
protected:
    PhysicsWorld w;

    Ref<QZ_PhysicsCharacter> Character(const std::string& name)
    {
        // Bodies made in one test share this world and the same origin. They start grounded
        // because Jump refuses a body that has neither ground nor a glide.
        Ref<QZ_PhysicsCharacter> body = w.MakeBody<QZ_PhysicsCharacter>(name, Vector3(0.0f, 0.0f, 0.0f));
        body->SetGrounded(true);
        return body;
    }
};
} // namespace PhysicsCharacterTestsDetail

using namespace PhysicsCharacterTestsDetail;

TEST_F(QZ_PhysicsCharacterTest, ARequestSetsTheInputForOneFrameAndTracksFacing)
{
    Ref<QZ_PhysicsCharacter> body = Character("walker");
    body->SetNextMovement(MoveDirection::Right, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, body->inputMovement.x);
    EXPECT_FLOAT_EQ(500.0f, body->CalculateAccelerationInput().x) << "0.5 of the default move acceleration";
    body->UpdateControlVars();
    EXPECT_FLOAT_EQ(0.0f, body->inputMovement.x) << "a request outlived its frame";

    std::vector<bool> changes;
    // The body faces right from the request above, so the first Left is a turn and the repeat is
    // not. Stop keeps the facing left, which is why the last Right counts as a turn again.
    for (MoveDirection d : {MoveDirection::Left, MoveDirection::Left, MoveDirection::Stop, MoveDirection::Right})
    {
        body->SetNextMovement(d);
        changes.push_back(body->HasChangedDirection());
    }
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), changes);
    EXPECT_TRUE(body->isLookingRight);

    // Stuck to a wall: the request is cancelled, the attempt still shows.
    body->isStickedToLeft = true;
    body->SetNextMovement(MoveDirection::Right);
    EXPECT_FLOAT_EQ(0.0f, body->inputMovement.x);
    EXPECT_FLOAT_EQ(0.0f, body->CalculateAccelerationInput().x);
    EXPECT_TRUE(body->hasTriedToMoveRight) << "pushed neighbours must see the attempt";
    EXPECT_EQ(MoveDirection::Right, body->lastInputDirection);
}

TEST_F(QZ_PhysicsCharacterTest, JumpingOffAWallFlingsTheCharacterAwayAndLocksSteeringAndSticking)
{
    Ref<QZ_PhysicsCharacter> body = Character("climber");
    body->isStickedToLeft = true;
    body->UnStick();
    EXPECT_EQ(Vector3(200.0f, 500.0f, 0.0f), body->velocity);
    EXPECT_TRUE(body->isJumping);
    EXPECT_FALSE(body->enableSticking);

    // The steering lock runs down inside SetNextMovement: with 0.1 s frames the first request is
    // still refused, and by the third the 0.2 s are over. Another frame length would shift both
    // this count and the one below.
    w.clock.Frame(0.1);
    body->SetNextMovement(MoveDirection::Left);
    EXPECT_FLOAT_EQ(0.0f, body->inputMovement.x) << "a wall jump was steered at once";
    body->SetNextMovement(MoveDirection::Left);
    body->SetNextMovement(MoveDirection::Left);
    EXPECT_FLOAT_EQ(-1.0f, body->inputMovement.x) << "control did not come back after 0.2 s";

    // The sticking lock runs down in UpdateControlVars instead: four calls make 0.4 s and leave it
    // on, the fifth reaches 0.5 s.
    for (int i = 0; i < 4; i++)
        body->UpdateControlVars();
    EXPECT_FALSE(body->enableSticking);
    body->UpdateControlVars();
    EXPECT_TRUE(body->enableSticking) << "sticking stays off for 0.5 s";

    Ref<QZ_PhysicsCharacter> roof = Character("roof");
    roof->isStickedToTop = true;
    roof->UnStick();
    EXPECT_EQ(Vector3(0.0f, -20.0f, 0.0f), roof->velocity);
    EXPECT_FALSE(roof->isStickedToTop);
}

TEST_F(QZ_PhysicsCharacterTest, AJumpNeedsGroundOrAGlideAndAddsToTheSpeed)
{
    struct Case
    {
        const char* name;
        bool grounded, gliding, sliding, jumping, bouncing, stickyFloor;
        float up;
    };
    const Case cases[] = {
        {"standing", true, false, false, false, false, false, 1000.0f},
        {"walked off an edge", false, true, false, false, false, false, 1000.0f},
        {"in the air", false, false, false, false, false, false, 0.0f},
        {"sliding", true, false, true, false, false, false, 0.0f},
        {"already jumping", true, false, false, true, false, false, 0.0f},
        {"bouncing", true, false, false, false, true, false, 0.0f},
        {"on sticky floor", true, false, false, false, false, true, 500.0f},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsCharacter> body = Character(c.name);
        // Only the sticky floor row feels this: 1000 * 0.5 = 500. The velocity starts at zero, so
        // the speed read afterwards is the jump's whole share.
        body->jumpWhileStickedModifier = 0.5f;
        body->velocity = Vector3(0.0f, 0.0f, 0.0f);
        // Overrides the grounded state that Character set, so the rows without ground really test
        // a body in the air.
        body->isGrounded = c.grounded;
        body->justStartedFalling = c.gliding;
        body->isSlidingLeft = c.sliding;
        body->isJumping = c.jumping;
        body->isBouncing = c.bouncing;
        body->isStickedFloor = c.stickyFloor;
        body->Jump();
        EXPECT_FLOAT_EQ(c.up, body->velocity.y) << c.name;
        if (c.up > 0.0f)
        {
            EXPECT_FALSE(body->isGrounded) << c.name;
        }
    }
}

TEST_F(QZ_PhysicsCharacterTest, InGodModeThePlayerJumpsInTheAirEachTimeAnew)
{
    w.world.world->SetGodMode(true);
    w.clock.Frame(0.05);
    Ref<QZ_PhysicsCharacter> body = w.bornBody;
    body->isGrounded = false;
    body->justStartedFalling = false;
    // The jump cancels one frame of gravity and leaves a small rest, 0.05 * 0.05 = 0.0025 units
    // per second upwards.
    const float expected = (0.05f + w.physics->gravity) * 0.05f;
    body->affectedByGravity = true;
    for (int i = 0; i < 2; i++)
    {
        // Falling at 300 again before each jump shows that the vertical speed is replaced: an
        // added jump would leave it near -300.
        body->velocity = Vector3(7.0f, -300.0f, 0.0f);
        body->Jump();
        EXPECT_FLOAT_EQ(expected, body->velocity.y) << "jump " << i << " did not set the speed anew";
        EXPECT_FLOAT_EQ(7.0f, body->velocity.x);
    }
    w.world.world->SetGodMode(false);
    body->velocity = Vector3(0.0f, -300.0f, 0.0f);
    body->Jump();
    EXPECT_FLOAT_EQ(-300.0f, body->velocity.y) << "a jump in the air without god mode";
}

TEST_F(QZ_PhysicsCharacterTest, FlyingBodiesKeepTheirSpeedWithoutGravityAndRideALentVelocity)
{
    Ref<QZ_PhysicsFlyingCharacter> flyer = w.MakeBody<QZ_PhysicsFlyingCharacter>("flyer", Vector3(0.0f, 0.0f, 0.0f));
    flyer->velocity = Vector3(0.0f, 30.0f, 0.0f);
    flyer->currentFrictionFactor = 0.0f;
    // The lent velocity moves the body without entering its own velocity: over 0.25 s, 10 gives x
    // 2.5 and the body's own 30 gives y 7.5. Friction is zero so that nothing brakes it.
    flyer->velocityModifier = Vector3(10.0f, 0.0f, 0.0f);
    w.clock.Frame(0.25);
    flyer->Move();
    EXPECT_FLOAT_EQ(30.0f, flyer->velocity.y) << "gravity acted on a flying body";
    EXPECT_EQ(Vector3(2.5f, 7.5f, 0.0f), flyer->GetPosition());

    flyer->SetNextMovement(Vector3(-1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(500.0f, flyer->CalculateAccelerationInput().y);
    flyer->UpdateControlVars();
    EXPECT_FLOAT_EQ(-1.0f, flyer->inputMovement.x) << "a flying request holds until the next one";
}

TEST_F(QZ_PhysicsCharacterTest, PaintUnderTheVizozuzIsPlainGroundButItsWallsStillAct)
{
    Ref<QZ_PhysicsVizozuz> body = w.MakeBody<QZ_PhysicsVizozuz>("vizozuz", Vector3(0.0f, 0.0f, 0.0f));
    body->SetOnAir();
    // Placed as if it had just dropped five units onto the floor at speed, a landing on which
    // green could bounce it.
    body->lastPosition = body->GetPosition() + Vector3(0.0f, 5.0f, 0.0f);
    body->velocity = Vector3(0.0f, -900.0f, 0.0f);
    body->ApplyColorEffect(body->collisionInfo->Floor->AddCollision(TerrainColor::Green));
    EXPECT_FALSE(body->isBouncing) << "green under its feet bounced it";
    EXPECT_EQ(TerrainColor::Black, body->collisionInfo->Floor->collisionWithTerrain.collisionColor);
    body->ApplyColorEffect(body->collisionInfo->Floor->AddCollision(TerrainColor::Brown));
    EXPECT_FALSE(body->isStickedFloor);

    body->velocity = Vector3(-10.0f, 0.0f, 0.0f);
    // Clears the grounded mark so the floor contacts above have no say in the wall contact. The
    // bounce then sends the body off at 200, not at a mirrored 10.
    body->hasBeenGroundedThisFrame = false;
    body->ApplyColorEffect(body->collisionInfo->Left->AddCollision(TerrainColor::Green));
    EXPECT_FLOAT_EQ(200.0f, body->velocity.x) << "a green wall did not bounce it off";
}
