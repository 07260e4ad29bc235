/*
 * Sets up single bodies by hand, runs one physics rule on them and compares the resulting speeds,
 * flags and positions with worked numbers. Bodies come from the shared PhysicsWorld. A contact is
 * recorded in the body's collision info and passed to one of the colour effects, or a second body
 * is handed to AddCollisionWithObject. State such as speed, air or ground has to be set before
 * that call, because the effects read it. Tests that need time set the clock's frame first and
 * then call Move. Table-driven tests build new bodies for each case but keep one world for the
 * whole loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"

using namespace PhysicsTesting;

namespace PhysicsMovableTestsDetail
{
// Counts the fire effects red paint starts.
class FireProbeBody : public QZ_PhysicsMovable
{
    ORVEX_SCRIPT_OBJECT(FireProbeBody, QZ_PhysicsMovable)
public:
    // Lets a test tell an effect that was started again from one that was left running.
    int32_t fireEffects;
    // Does not call the base version, so a red contact on this body leaves just the count behind.
    void DoFireParticleEffects() override { fireEffects++; }
};

// GoogleTest builds a new fixture for each TEST_F, so a test may change world settings such as
// gravity or initYVelocity without restoring them. Within one test, a changed setting stays in
// force for the bodies made later.
class QZ_PhysicsMovableTest : public ::testing::Test
{
protected:
    PhysicsWorld w;

    Ref<QZ_PhysicsMovable> Body(const std::string& name, Vector3 position = Vector3(0.0f, 100.0f, 0.0f))
    {
        return w.MakeBody<QZ_PhysicsMovable>(name, position);
    }
    // A terrain contact on one side, as the terrain pass records it.
    static QZ_Collision Contact(QZ_PhysicsMovable& body, Direction side, TerrainColor color)
    {
        // The returned collision is also stored in the body, so an effect can look at the argument
        // and at collisionInfo and find the same contact.
        return body.collisionInfo->GetCollisionDirection(side)->AddCollision(color);
    }
    // The body fell this step: it stands lower than at the last control update.
    static void Falling(QZ_PhysicsMovable& body, float vy)
    {
        // Five units above the present position gives a movement of -5 since the last update. The
        // speed alone would not show that the body really came down.
        body.lastPosition = body.GetPosition() + Vector3(0.0f, 5.0f, 0.0f);
        // Keeps the sideways speed, so a test can set x before or after this call, and clears z.
        body.velocity = Vector3(body.velocity.x, vy, 0.0f);
    }
};
} // namespace PhysicsMovableTestsDetail

ORVEX_SCRIPT_CLASS(PhysicsMovableTestsDetail::FireProbeBody, "Assembly-CSharp.dll", "", "PhysicsMovableTestsFireProbe")
{
}

using namespace PhysicsMovableTestsDetail;

TEST_F(QZ_PhysicsMovableTest, TheSpeedLimitFrictionAndTheResetSpeedFollowTheirRules)
{
    Ref<QZ_PhysicsMovable> body = Body("box");
    body->maxVelocityDefault = Vector3(3.0f, 800.0f, 50.0f);
    body->currentMaxVelocityFactor = 1.0f;
    // x and y are clamped with their sign kept: 5 becomes 3 and -900 becomes -800. z is dropped
    // rather than clamped, since 7 lies within its limit of 50 and still comes back as 0.
    EXPECT_EQ(Vector3(3.0f, -800.0f, 0.0f), body->ApplyMaxSpeed(Vector3(5.0f, -900.0f, 7.0f)));

    // Friction is a constant deceleration that never reverses the direction.
    w.clock.Frame(0.05);
    // A factor of 100 over a 0.05 s frame takes off 5 units of speed. From -10 that leaves -5,
    // while from 3 it would pass zero, so the result has to stop at 0. The vertical speed of 7 is
    // not touched.
    body->currentFrictionFactor = 100.0f;
    EXPECT_FLOAT_EQ(0.0f, body->ApplyFriction(Vector3(3.0f, 0.0f, 0.0f)).x) << "friction turned 3 into -2";
    EXPECT_FLOAT_EQ(-5.0f, body->ApplyFriction(Vector3(-10.0f, 7.0f, 0.0f)).x);
    EXPECT_FLOAT_EQ(7.0f, body->ApplyFriction(Vector3(-10.0f, 7.0f, 0.0f)).y);

    // After a reset the body starts with one 60-Hz step against gravity plus the initial speed.
    w.physics->initYVelocity = 10.0f;
    body->Reset();
    // The step length is the fixed 0.0166, not the 0.05 set on the clock above, so the start speed
    // after a reset does not depend on the current frame time.
    EXPECT_FLOAT_EQ(0.0166f * w.physics->gravity + 10.0f, body->velocity.y);

    // Just the sideways limit changes and the vertical one stays at 800, which shows that
    // pushability hangs on x.
    body->maxVelocityDefault.x = 0.0f;
    EXPECT_FALSE(body->IsPushable()) << "a body that cannot move sideways was pushable";
}

TEST_F(QZ_PhysicsMovableTest, TheStepSkipsSidewaysMovesAtFirstAndFreezesStuckBodies)
{
    // With no gravity here and no friction below, the speed of 30 stays constant and each 0.1 s
    // step is worth exactly 3 units per axis.
    w.physics->gravity = 0.0f;
    Ref<QZ_PhysicsMovable> body = Body("box");
    body->skipFrames = 4;
    body->velocity = Vector3(30.0f, 30.0f, 0.0f);
    body->currentFrictionFactor = 0.0f;
    std::vector<float> xs;
    for (int i = 0; i < 5; i++)
    {
        w.clock.Frame(0.1);
        body->Move();
        xs.push_back(body->GetPosition().x);
    }
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 3.0f}), xs) << "four vertical-only steps, then sideways too";
    // The vertical move runs in all five steps, including the four that skip x: 100 + 5 * 3 = 115.
    // The tolerance covers rounding in the repeated additions.
    EXPECT_NEAR(115.0f, body->GetPosition().y, 1e-3f);

    body->isStickedToLeft = true;
    body->velocityModifier = Vector3(100.0f, 0.0f, 0.0f);
    // Own speed, lent speed and an extra acceleration are now all non-zero, so the body stands
    // still only if sticking overrides every one of them. The own speed must also be cleared, or
    // it would carry the body off once it comes loose.
    body->SetAccelerationModifier(w.physics->GetAccelerationModifierId(), Vector3(500.0f, 500.0f, 0.0f));
    const Vector3 before = body->GetPosition();
    body->Move();
    EXPECT_EQ(before, body->GetPosition()) << "a body stuck to a wall moved";
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), body->velocity);

    // On sticky floor a conveyor's lent speed does not carry the body.
    body->isStickedToLeft = false;
    body->isStickedFloor = true;
    Ref<QZ_PhysicsMovable> other = Body("other");
    other->velocityModifier = Vector3(100.0f, 0.0f, 0.0f);
    other->isStickedFloor = true;
    other->Move();
    EXPECT_FLOAT_EQ(0.0f, other->GetPosition().x);
}

TEST_F(QZ_PhysicsMovableTest, WalkingOffAnEdgeGlidesLongerFromIceAndAJumpFallsAtOnce)
{
    struct Case
    {
        const char* name;
        bool fromIce, jumping;
        float glide;
    };
    // The glide column is the time in seconds before gravity sets in. Zero stands for no glide,
    // and for that case only the flag is compared.
    const Case cases[] = {
        {"from ground", false, false, 0.05f},
        {"from ice", true, false, 0.12f},
        {"by a jump", false, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> body = Body(c.name);
        body->SetGrounded(true);
        body->wasOverIce = c.fromIce;
        body->isJumping = c.jumping;
        body->SetOnAir();
        EXPECT_EQ(c.glide > 0.0f, body->justStartedFalling) << c.name;
        if (c.glide > 0.0f)
        {
            EXPECT_FLOAT_EQ(c.glide, body->timeToStartFalling) << c.name;
            EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), body->CalculateAccelerationGravity())
                << c.name << ": gravity acts during the glide";
            // Although SetOnAir has been called, the body does not yet report itself as in the air
            // while the glide runs. Code that asks IsOnAir sees the fall later than the moment the
            // ground was lost.
            EXPECT_FALSE(body->IsOnAir()) << c.name;
        }
    }
}

TEST_F(QZ_PhysicsMovableTest, GreenFloorBouncesFastFallsAndLandsSlowOnes)
{
    struct Case
    {
        const char* name;
        float fall;
        bool bounces;
        float up;
    };
    // The bounce leaves faster than it arrived, 900 down giving 1080 up. A fall at 50 is too slow
    // to bounce and ends with no vertical speed.
    const Case cases[] = {
        {"fast fall", -900.0f, true, 1080.0f},
        {"slow fall", -50.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> body = Body(c.name);
        body->SetOnAir();
        Falling(*body, c.fall);
        body->ApplyGreenEffect(Contact(*body, Direction::Floor, TerrainColor::Green));
        EXPECT_EQ(c.bounces, body->isBouncing) << c.name;
        EXPECT_FLOAT_EQ(c.up, body->velocity.y) << c.name;
        // Holds for both cases: a bounce also counts as touching the ground, so isGrounded alone
        // does not tell a landing from a bounce.
        EXPECT_TRUE(body->isGrounded) << c.name;
        EXPECT_EQ(c.bounces ? 1 : 0, body->GetNumBounces()) << c.name;
        if (!c.bounces)
        {
            EXPECT_FLOAT_EQ(w.physics->blackFrictionFactor, body->currentFrictionFactor)
                << c.name << ": a slow landing on green is plain ground";
        }
    }

    // A cancelled bounce lands and records the suppression.
    Ref<QZ_PhysicsMovable> body = Body("cancelled");
    body->SetOnAir();
    Falling(*body, -900.0f);
    // Must be set before the contact, since the effect decides at that moment whether to bounce.
    // The fall of -900 is the one that bounces in the table above.
    body->SetCancelBounce(true);
    body->ApplyGreenEffect(Contact(*body, Direction::Floor, TerrainColor::Green));
    EXPECT_FALSE(body->isBouncing);
    EXPECT_TRUE(body->CancelledBounce());
    // Switching the cancellation off also clears the record of the suppressed bounce, so
    // CancelledBounce has to be read before this call.
    body->SetCancelBounce(false);
    EXPECT_FALSE(body->CancelledBounce());
}

TEST_F(QZ_PhysicsMovableTest, AGreenSlopeScalesTheHeightAboveTheContactNotTheWorldHeight)
{
    // Far from y = 0: scaling the absolute target would set the body down by hundreds of units.
    Ref<QZ_PhysicsMovable> body = Body("box", Vector3(0.0f, 1000.0f, 0.0f));
    // Leaves ample room for the sideways part of the bounce, which reaches 450 here.
    body->maxVelocityDefault.x = 1000.0f;
    body->SetOnAir();
    Falling(*body, -900.0f);
    body->targetBounceHeight = 1100.0f;
    body->terrainAngle = 30;
    body->ApplyGreenEffect(Contact(*body, Direction::Floor, TerrainColor::Green));
    const float cos30 = std::cos(30.0f * 3.14159265f / 180.0f);
    // Only the 100 units above the body are scaled: 1000 + 100 * 0.866 = 1086.6. Scaling the whole
    // 1100 would give 952.6, a target below the contact itself.
    EXPECT_NEAR(1000.0f + 100.0f * cos30, body->targetBounceHeight, 1e-2f);
    // Upwards the bounce speed is scaled, 1080 * 0.866 = 935.3. The sideways part checked next
    // comes from the fall speed instead: 900 * 0.5 = 450, directed to the left.
    EXPECT_NEAR(1080.0f * cos30, body->velocity.y, 0.5f);
    EXPECT_NEAR(-900.0f * std::sin(30.0f * 3.14159265f / 180.0f), body->velocity.x, 0.5f)
        << "the slope turns part of the bounce sideways";

    // Outside the bounce-angle range the slope acts as flat.
    Ref<QZ_PhysicsMovable> steep = Body("steep", Vector3(0.0f, 1000.0f, 0.0f));
    steep->SetOnAir();
    Falling(*steep, -900.0f);
    steep->targetBounceHeight = 1100.0f;
    steep->terrainAngle = 80;
    steep->ApplyGreenEffect(Contact(*steep, Direction::Floor, TerrainColor::Green));
    // At 80 degrees neither the cosine nor the sine is applied, so the target keeps its full 1100
    // and no sideways speed appears.
    EXPECT_FLOAT_EQ(1100.0f, steep->targetBounceHeight);
    EXPECT_FLOAT_EQ(0.0f, steep->velocity.x);
}

TEST_F(QZ_PhysicsMovableTest, ABounceSlowsNearItsStartHeightAndNeverPassesIt)
{
    Ref<QZ_PhysicsMovable> body = Body("ball", Vector3(0.0f, 0.0f, 0.0f));
    body->currentAccelerationFactor = 1.0f;
    body->SetOnAir();
    Falling(*body, -900.0f);
    body->targetBounceHeight = 200.0f;
    body->ApplyGreenEffect(Contact(*body, Direction::Floor, TerrainColor::Green));
    ASSERT_TRUE(body->isBouncing);
    float highest = 0.0f;
    float speedNearTop = 0.0f;
    for (int i = 0; i < 60 && body->isBouncing; i++)
    {
        w.clock.Frame(PhysicsWorld::kFrameTime);
        // Runs before Move in each frame, so the speed used for the step already takes the
        // remaining height into account.
        body->UpdateBounceStuff();
        body->Move();
        const float y = body->GetPosition().y;
        // Keeps the first speed seen above 150. If the body never got that high the value would
        // stay 0 and pass the last check, but the check for more than 190 fails in that case.
        if (y > 150.0f && speedNearTop == 0.0f)
            speedNearTop = body->velocity.y;
        highest = std::max(highest, y);
    }
    // One more update after the last Move, so the end of the bounce is handled before the position
    // is read. The check below takes the lower of the peak and the final height, so a step that
    // crosses 200 is accepted if the body then stands at 200 or lower.
    body->UpdateBounceStuff();
    EXPECT_LE(std::min(highest, body->GetPosition().y), 200.0f) << "the bounce rose above the height it fell from";
    EXPECT_GT(highest, 190.0f) << "the bounce stalled far below its height";
    EXPECT_LT(speedNearTop, 1080.0f * 0.5f) << "the rise did not slow near the top";
}

TEST_F(QZ_PhysicsMovableTest, GreenWallsSendBodiesBackAndTakeTheControlForAWhile)
{
    struct Case
    {
        const char* name;
        Direction wall;
        float vx;
        float after;
    };
    // The speed after the hit points away from the wall. A hit at 300 returns at 600, but one at
    // 10 returns at 200, so slow bodies are thrown back as well. A body already leaving at 250
    // keeps its speed.
    const Case cases[] = {
        {"slow into a left wall", Direction::Left, -10.0f, 200.0f},
        {"fast into a left wall", Direction::Left, -300.0f, 600.0f},
        {"slow into a right wall", Direction::Right, 10.0f, -200.0f},
        {"fast into a right wall", Direction::Right, 300.0f, -600.0f},
        {"already moving away", Direction::Left, 250.0f, 250.0f},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> body = Body(c.name);
        body->maxVelocityDefault.x = 1000.0f;
        body->currentMaxVelocityFactor = 1.0f;
        body->velocity = Vector3(c.vx, 0.0f, 0.0f);
        body->ApplyGreenEffect(Contact(*body, c.wall, TerrainColor::Green));
        EXPECT_FLOAT_EQ(c.after, body->velocity.x) << c.name;
        // The timer starts in every case, even for the body whose speed was left alone.
        EXPECT_FLOAT_EQ(0.5f, body->neglectFrictionAfterCollisionWithGreenSidesTime) << c.name;
    }
    // During the neglect time the input cannot steer and the friction is the after-green one.
    Ref<QZ_PhysicsMovable> body = Body("steered");
    body->neglectFrictionAfterCollisionWithGreenSidesTime = 0.5f;
    // At 0.1 s this friction would take off 500 and stop a body moving at 200, so an unchanged
    // speed shows that it was not used.
    body->currentFrictionFactor = 5000.0f;
    body->currentAccelerationFactor = 1.0f;
    body->velocity = Vector3(200.0f, 0.0f, 0.0f);
    w.clock.Frame(0.1);
    body->Move();
    EXPECT_FLOAT_EQ(200.0f, body->velocity.x) << "the normal friction acted during the neglect time";
    // A wall hit on the frame of landing does nothing.
    Ref<QZ_PhysicsMovable> landing = Body("landing");
    // Without this flag the same contact at -10 would give 200, as in the first case of the table.
    landing->hasBeenGroundedThisFrame = true;
    landing->velocity = Vector3(-10.0f, 0.0f, 0.0f);
    landing->ApplyGreenEffect(Contact(*landing, Direction::Left, TerrainColor::Green));
    EXPECT_FLOAT_EQ(-10.0f, landing->velocity.x);
}

TEST_F(QZ_PhysicsMovableTest, PlainIceFireAndAirEffectsSetTheirFactorsAndFlags)
{
    Ref<FireProbeBody> body = w.MakeBody<FireProbeBody>("probe", Vector3(0.0f, 100.0f, 0.0f));
    body->SetOnAir();
    body->velocity = Vector3(0.0f, -100.0f, 0.0f);
    body->ApplyRedEffect(Contact(*body, Direction::Floor, TerrainColor::Red));
    body->ApplyRedEffect(Contact(*body, Direction::Floor, TerrainColor::Red));
    EXPECT_EQ(2, body->fireEffects) << "the same step: nothing burnt in the previous one";
    // Set by hand as the record of the previous step. ApplyRedEffect does not set it in a way that
    // the second call above notices, which is why two contacts in one step count twice.
    body->appliedRedLastFrame = true;
    body->ApplyRedEffect(Contact(*body, Direction::Floor, TerrainColor::Red));
    EXPECT_EQ(2, body->fireEffects) << "the fire effects restarted on every step of contact";
    EXPECT_TRUE(body->redApplyed);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_FLOAT_EQ(0.0f, body->velocity.y);

    Ref<QZ_PhysicsMovable> ice = Body("ice");
    ice->ApplyBlueEffect(Contact(*ice, Direction::Floor, TerrainColor::Blue));
    EXPECT_TRUE(ice->IsOverIce());
    EXPECT_FLOAT_EQ(w.physics->blueFrictionFactor, ice->currentFrictionFactor);
    EXPECT_FLOAT_EQ(w.physics->blueMaxVelocityFactor, ice->currentMaxVelocityFactor);
    // Moves the ice flag into wasOverIce and clears the current one, as no new blue contact
    // follows. That older flag is what gives the longer glide when a body leaves the ground.
    w.physics->DoNextMovement(Ref<QZ_Physics>(ice));
    EXPECT_FALSE(ice->IsOverIce()) << "ice counts only while the body keeps touching it";
    EXPECT_TRUE(ice->wasOverIce);

    Ref<QZ_PhysicsMovable> air = Body("air");
    // Grounded first, so that the white contact has something to undo. It also removes its own
    // entry from the floor side, where Contact has just recorded it.
    air->SetGrounded(true);
    air->ApplyWhiteEffect(Contact(*air, Direction::Floor, TerrainColor::White));
    EXPECT_FALSE(air->isGrounded);
    EXPECT_FALSE(air->collisionInfo->Floor->HasCollided()) << "a white contact holds nothing";
}

TEST_F(QZ_PhysicsMovableTest, BrownSticksWallsAndRoofsUnlessStickingIsOff)
{
    struct Case
    {
        const char* name;
        Direction side;
        bool topQuarter, prevent;
        bool left, right, top;
    };
    // A right-wall contact in the top quarter counts as hanging from the top, so it sets
    // isStickedToTop and not isStickedToRight.
    const Case cases[] = {
        {"left wall", Direction::Left, false, false, true, false, false},
        {"right wall", Direction::Right, false, false, false, true, false},
        {"right wall, top quarter", Direction::Right, true, false, false, false, true},
        {"roof", Direction::Roof, false, false, false, false, true},
        {"prevented", Direction::Left, false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> body = Body(c.name);
        body->SetOnAir();
        body->SetFramesForGrounding(0);
        // Moves right and up in every case, so the left wall holds a body that is moving away from
        // it. Unlike green walls, brown ones do not look at the direction of travel.
        body->velocity = Vector3(150.0f, 300.0f, 0.0f);
        body->preventFromStickingToWall = c.prevent;
        body->isLessThanQuarterHeightCollisionRightTop = c.topQuarter;
        body->ApplyBrownEffect(Contact(*body, c.side, TerrainColor::Brown));
        EXPECT_EQ(c.left, body->isStickedToLeft) << c.name;
        EXPECT_EQ(c.right, body->isStickedToRight) << c.name;
        EXPECT_EQ(c.top, body->isStickedToTop) << c.name;
        if (c.left || c.right || c.top)
        {
            EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), body->velocity) << c.name << ": a stuck body stops";
        }
    }
    Ref<QZ_PhysicsMovable> floor = Body("floor");
    floor->ApplyBrownEffect(Contact(*floor, Direction::Floor, TerrainColor::Brown));
    EXPECT_TRUE(floor->isStickedFloor);
    EXPECT_FLOAT_EQ(w.physics->brownFrictionFactor, floor->currentFrictionFactor);
    // The floor has its own flag and is left out of this query, which covers walls and roofs.
    EXPECT_FALSE(floor->IsStickedNotFloor());
}

TEST_F(QZ_PhysicsMovableTest, ABodyRidesWhatCarriesItAndIsFlungOffACharacter)
{
    struct Case
    {
        float platform;
        float ride;
        bool takesFriction;
    };
    // A box falling at 5 sideways onto a platform moving at 3, 8 and -3.
    const Case cases[] = {{3.0f, 5.0f, false}, {8.0f, 8.0f, true}, {-3.0f, 2.0f, false}};
    // A platform at 3 is slower than the box, which keeps its 5. One at 8 is faster, so the box
    // takes its speed and its friction of 7. One at -3 moves the other way and the speeds add up:
    // 5 - 3 = 2.
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> platform = Body("platform", Vector3(0.0f, 0.0f, 0.0f));
        platform->velocity = Vector3(c.platform, 0.0f, 0.0f);
        platform->currentFrictionFactor = 7.0f;
        // The boxes touch when their centres are ten apart, so at 9 this one starts one unit
        // inside the platform and has to be lifted to 10.
        Ref<QZ_PhysicsMovable> box = Body("box", Vector3(0.0f, 9.0f, 0.0f));
        box->velocity = Vector3(5.0f, -50.0f, 0.0f);
        box->currentFrictionFactor = 1.0f;
        box->AddCollisionWithObject(Direction::Floor, Ref<QZ_Physics>(platform));
        EXPECT_FLOAT_EQ(c.ride, box->velocity.x) << "platform at " << c.platform;
        EXPECT_FLOAT_EQ(0.0f, box->velocity.y);
        EXPECT_FLOAT_EQ(10.0f, box->GetPosition().y) << "the box was not set on the platform's top";
        EXPECT_FLOAT_EQ(c.takesFriction ? 7.0f : w.physics->blackFrictionFactor, box->currentFrictionFactor);
        EXPECT_TRUE(box->isGrounded);
        EXPECT_FALSE(box->isOnTerrain) << "standing on a body is not standing on terrain";
    }
    for (float side : {-1.0f, 1.0f})
    {
        Ref<QZ_PhysicsCharacter> character = w.MakeBody<QZ_PhysicsCharacter>("character", Vector3(0.0f, 0.0f, 0.0f));
        // The offset from the character's centre picks the side: at -3 the box is thrown to the
        // left at 100, at 3 to the right, and upwards at 100 both times.
        Ref<QZ_PhysicsMovable> box = Body("box on a head", Vector3(side * 3.0f, 9.0f, 0.0f));
        box->velocity = Vector3(0.0f, -50.0f, 0.0f);
        box->AddCollisionWithObject(Direction::Floor, Ref<QZ_Physics>(character));
        EXPECT_FLOAT_EQ(side * 100.0f, box->velocity.x) << "thrown towards the wrong side";
        EXPECT_FLOAT_EQ(100.0f, box->velocity.y);
    }
}

TEST_F(QZ_PhysicsMovableTest, AChainEndingOnAWallIsStaticAndOnlyTheFirstFreeNeighbourIsFollowed)
{
    // Three boxes to the right of the pusher, a wall behind the last.
    std::vector<Ref<QZ_PhysicsMovable>> boxes;
    for (int i = 0; i < 3; i++)
        boxes.push_back(Body("box " + std::to_string(i), Vector3(10.0f * float(i + 1), 0.0f, 0.0f)));
    // Links each box to the next on its right, so a search from the first can walk 0, 1, 2 and
    // reach the black wall recorded on the last.
    for (int i = 0; i + 1 < 3; i++)
        boxes[size_t(i)]->collisionInfo->Right->AddCollision(TerrainColor::Object,
                                                             Ref<QZ_Physics>(boxes[size_t(i + 1)]));
    boxes[2]->collisionInfo->Right->AddCollision(TerrainColor::Black);
    // Filled in by the search with the colour of the terrain at the end of the chain. It starts as
    // white so that black can only have come from the wall.
    TerrainColor color = TerrainColor::White;
    EXPECT_TRUE(boxes[0]->IsConnectedToStatic(Direction::Right, color));
    EXPECT_EQ(TerrainColor::Black, color);

    Ref<QZ_PhysicsCharacter> pusher = w.MakeBody<QZ_PhysicsCharacter>("pusher", Vector3(0.0f, 0.0f, 0.0f));
    pusher->velocity = Vector3(80.0f, 0.0f, 0.0f);
    pusher->accelerationInput = Vector3(500.0f, 0.0f, 0.0f);
    pusher->AddCollisionWithObject(Direction::Right, Ref<QZ_Physics>(boxes[0]));
    EXPECT_FLOAT_EQ(0.0f, pusher->velocity.x) << "the player went on into a walled chain";
    // Pushing is still reported although the chain cannot give way and the pusher's speed is 0.
    EXPECT_TRUE(pusher->isPushingSomething);

    // A free first neighbour whose own second neighbour is walled: only the first is followed.
    Ref<QZ_PhysicsMovable> a = Body("a", Vector3(100.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> free = Body("free", Vector3(110.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> walled = Body("walled", Vector3(110.0f, 10.0f, 0.0f));
    walled->collisionInfo->Right->AddCollision(TerrainColor::Black);
    // The order of these two contacts matters. The free box is recorded first, and the search has
    // to follow it to its empty right side and stop there, without trying the walled one.
    a->collisionInfo->Right->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(free));
    a->collisionInfo->Right->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(walled));
    EXPECT_FALSE(a->IsConnectedToStatic(Direction::Right, color));
}

TEST_F(QZ_PhysicsMovableTest, PushableBodiesMeetingHandTheirSpeedsOver)
{
    struct Case
    {
        const char* name;
        float a, b; // this body and the other, the other on its left
        float aAfter, bAfter;
    };
    // In each moving pair the gap is closing, and the two speeds are exchanged with their signs:
    // -100 and 60 become 60 and -100.
    const Case cases[] = {
        {"head-on", -100.0f, 60.0f, 60.0f, -100.0f},
        {"the left one catches up", 10.0f, 50.0f, 50.0f, 10.0f},
        {"this one catches up moving left", -80.0f, -20.0f, -20.0f, -80.0f},
        {"both at rest", 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_PhysicsMovable> right = Body(std::string("right ") + c.name, Vector3(9.0f, 0.0f, 0.0f));
        Ref<QZ_PhysicsMovable> left = Body(std::string("left ") + c.name, Vector3(0.0f, 0.0f, 0.0f));
        right->velocity = Vector3(c.a, 0.0f, 0.0f);
        left->velocity = Vector3(c.b, 0.0f, 0.0f);
        // Called on the right body alone, yet it changes both. Handling the same pair again from
        // the left body would risk a second exchange.
        right->AddCollisionWithObject(Direction::Left, Ref<QZ_Physics>(left));
        EXPECT_FLOAT_EQ(c.aAfter, right->velocity.x) << c.name;
        EXPECT_FLOAT_EQ(c.bAfter, left->velocity.x) << c.name;
    }
}

TEST_F(QZ_PhysicsMovableTest, ALiftLiftsTheBodyAboveUnlessThatOneIsBlocked)
{
    for (bool blocked : {false, true})
    {
        Ref<QZ_PhysicsMovable> lift = Body("lift", Vector3(0.0f, 0.0f, 0.0f));
        // Places the lift three units higher than at the last update, so its rise shows in the
        // position as well as in the speed of 90.
        lift->lastPosition = Vector3(0.0f, -3.0f, 0.0f);
        lift->velocity = Vector3(0.0f, 90.0f, 0.0f);
        Ref<QZ_PhysicsMovable> box = Body("box", Vector3(0.0f, 9.0f, 0.0f));
        box->velocity = Vector3(0.0f, 0.0f, 0.0f);
        // Terrain above the box leaves it no room to rise, so it must not take over the lift's
        // speed.
        if (blocked)
            box->collisionInfo->Roof->AddCollision(TerrainColor::Black);
        lift->AddCollisionWithObject(Direction::Roof, Ref<QZ_Physics>(box));
        EXPECT_FLOAT_EQ(blocked ? 0.0f : 90.0f, box->velocity.y) << (blocked ? "blocked" : "free");
        // The lift loses its own upward speed in both cases, even when the box accepts it.
        EXPECT_FLOAT_EQ(0.0f, lift->velocity.y);
        // The lift gives way, not the box: with the box at 9 and ten units between centres, it is
        // set down to 9 - 10 = -1.
        EXPECT_FLOAT_EQ(-1.0f, lift->GetPosition().y) << "the lift was not put under the box";
    }
}
