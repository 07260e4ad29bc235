// The Devuradidu on a read terrain: its state machine traced through the
// physics frame, with a still player placed where each scenario needs it.

#include <gtest/gtest.h>

#include "Game/Creatures/QZ_LogicDevuradidu.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::AnimationSpec;
using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace DevuradiduTestsDetail
{
// The creature's animations with the counts and rates of its art.
std::vector<AnimationSpec> DevuradiduAnimations()
{
    // Counts and rates decide how long the states play. Attack has 6 images at 20 a second, so it
    // lasts 0.3 s, and Walk has 8 at 16 a second, so one cycle lasts 0.5 s. The tests' frame
    // budgets rest on these lengths.
    return {{"Idle", 4, 10.0f, true},        {"Walk", 8, 16.0f, true},       {"Turn", 4, 20.0f, false},
            {"Transform", 6, 20.0f, false},  {"Chase", 6, 20.0f, true},      {"IceChase", 6, 20.0f, true},
            {"Attack", 6, 20.0f, false},     {"Scream", 6, 15.0f, false},    {"CrashWalk", 4, 20.0f, false},
            {"CrashChase", 4, 20.0f, false}, {"FallWalk", 2, 10.0f, true},   {"FallChase", 2, 10.0f, true},
            {"LandWalk", 3, 20.0f, false},   {"LandChase", 3, 20.0f, false}, {"DieWalk", 6, 20.0f, false},
            {"DieChase", 6, 20.0f, false}};
}

// 128 x 32 pixels of 4 units: ground 32 units high, walls too high to climb at both ends.
std::vector<std::string> WalledField()
{
    // Columns 0 and 1 and columns 126 and 127 are solid. At 4 units a column the left wall ends at
    // x 8 and the right one starts at 504, while 8 rows of ground give the height of 32.
    return CreatureTesting::GroundArt(
        128, 32, 8, nullptr, [](int x) { return x < 2 || x >= 126; }, 32);
}
// Ground height 32 plus the 10 units from the body's centre to its feet. A test with another
// ground height has to place the creature anew, as the one on 64 units does with 74.
constexpr float kOnGround = 42.0f; // a body's centre on the ground

// One creature in its own scene, with a trace of its states that keeps growing over all calls of
// Frames. Make has to run before Frames or Body, unless a test fills in the creature itself.
struct DevuradiduLevel
{
    explicit DevuradiduLevel(const std::vector<std::string>& art = WalledField())
        : level(art)
    {
    }

    // The initial state and the facing are set before Start, so the creature begins with them. The
    // route holds x positions; a test that wants no turn at a route point passes values beyond the
    // level's ends.
    Ref<QZ_LogicDevuradidu> Make(Vector3 at, State initial, std::vector<float> route = {100.0f, 300.0f, 450.0f},
                                 bool lookingRight = false)
    {
        creature = level.MakeWalker<QZ_LogicDevuradidu>("Devuradidu", at, DevuradiduAnimations(), route);
        creature->initialState = initial;
        creature->get_gameObject()->GetComponentInChildren<QZ_PhysicsCharacter>()->isLookingRight = lookingRight;
        level.Start(Ref<QZ_Logic>(creature.Get()));
        return creature;
    }
    // Steps the creature and records its state once a frame. The callback runs after the step, so
    // it sees that frame's result, and whatever it changes takes effect in the next frame.
    void Frames(int count, const std::function<void(int)>& each = nullptr)
    {
        for (int i = 0; i < count; i++)
        {
            level.Frame({Ref<QZ_Logic>(creature.Get())});
            trace.Record(creature->GetCurrentState());
            if (each)
                each(i);
        }
    }
    Ref<QZ_PhysicsCharacter> Body() const { return creature->physicsComponent; }

    CreatureScene level;
    Ref<QZ_LogicDevuradidu> creature;
    CreatureTesting::StateTrace trace;
};
} // namespace DevuradiduTestsDetail

using namespace DevuradiduTestsDetail;

// The player stands 270 units away, further than a walking creature sees, so the patrol has to
// bring it closer before the chase can start.
TEST(CreatureDevuradiduTest, PatrolsRoarsChasesLosesThePlayerScreamsAndWalksOn)
{
    DevuradiduLevel d;
    d.Make(Vector3(60.0f, kOnGround, 0.0f), State::Walk);
    d.level.PlacePlayer(Vector3(330.0f, kOnGround, 0.0f));
    bool moved = false;
    d.Frames(400,
             [&](int)
             {
                 // The flag lets the player jump once, in the first frame that ends in Chase. The
                 // creature then has to find out by itself that its target is gone.
                 if (!moved && d.creature->GetCurrentState() == State::Chase)
                 {
                     // The player jumps out of the range's height.
                     d.level.PlacePlayer(Vector3(330.0f, 400.0f, 0.0f));
                     moved = true;
                 }
             });
    EXPECT_TRUE(d.trace.Contains({"Walk", "WalkToChase", "Chase", "LosingTargetScream", "LosingTargetToWalk", "Walk"}))
        << d.trace.Describe();
}

// The walk is a stepping gait: the input is tied to the image the sprite shows. Images 0 to 3 of
// the 8 ask for half speed and images 4 to 7 for none.
TEST(CreatureDevuradiduTest, TheWalkAdvancesOnlyOnItsSteppingFrames)
{
    DevuradiduLevel d;
    d.Make(Vector3(60.0f, kOnGround, 0.0f), State::Walk);
    d.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f)); // far above: never seen
    int stepping = 0, resting = 0;
    d.Frames(120,
             [&](int frame)
             {
                 // The first 12 frames are skipped to let the creature settle, and so are frames
                 // spent in other states such as a turn, where this rule does not hold.
                 if (frame < 12 || d.creature->GetCurrentState() != State::Walk)
                     return;
                 const int spriteFrame = d.creature->sprite->GetCurrentFrame();
                 const float request = std::abs(d.Body()->inputMovement.x);
                 if (spriteFrame <= 3)
                 {
                     EXPECT_EQ(0.5f, request) << "frame " << frame << " sprite frame " << spriteFrame;
                     stepping++;
                 }
                 else
                 {
                     EXPECT_EQ(0.0f, request) << "frame " << frame << " sprite frame " << spriteFrame;
                     resting++;
                 }
             });
    // Both counters must have moved, otherwise the checks in the callback could pass without
    // having run for one half of the cycle.
    EXPECT_GT(stepping, 0);
    EXPECT_GT(resting, 0);
    EXPECT_GT(d.Body()->GetPosition().x, 150.0f) << "the patrol did not advance";
}

// Asks the range check directly, without running frames. Prey 150 units ahead is seen in both
// modes and prey 250 ahead only while chasing, so the walking range ends somewhere between the
// two.
TEST(CreatureDevuradiduTest, TheChaseRangeReachesFurtherWhileChasingAndNeedsTheScreenUnlessChasing)
{
    struct Case
    {
        const char* name;
        float preyAhead; // units in front of the creature, which looks right
        bool chasing;
        bool offScreen;
        bool voidCamera;
        bool seen;
    };
    const Case cases[] = {
        {"250 ahead while walking", 250.0f, false, false, false, false},
        {"150 ahead while walking", 150.0f, false, false, false, true},
        {"250 ahead while chasing", 250.0f, true, false, false, true},
        {"1 behind", -1.0f, true, false, false, false},
        {"off screen, walking", 150.0f, false, true, false, false},
        {"off screen, already chasing", 150.0f, true, true, false, true},
        {"off screen in void mode", 150.0f, false, true, true, true},
    };
    DevuradiduLevel d;
    d.Make(Vector3(60.0f, kOnGround, 0.0f), State::Idle);
    d.Body()->isLookingRight = true;
    // Kept because the loop replaces the screen's area; cases that are on screen get this one
    // back.
    const QZ_Quad screenQuad = d.level.parts.screen->quadWithAddedSides;
    for (const Case& c : cases)
    {
        // The state is written straight into the field, so no transition runs. The range is then
        // recalculated for the same mode, since the check depends on both and they must agree.
        d.creature->currentState = c.chasing ? State::Chase : State::Walk;
        d.creature->RecalculateChaseRangeQuad(c.chasing);
        // An area of 10 by 10 around (5000, 5000) lies far from prey at x 210 or 310, which puts
        // it off screen without moving anything else.
        d.level.parts.screen->quadWithAddedSides =
            c.offScreen ? QZ_Quad(Vector3(5000.0f, 5000.0f, 0.0f), 10.0f, 10.0f) : screenQuad;
        d.level.scene.world.camera->cameraMode =
            c.voidCamera ? QZ_GameCamera::CameraMode::CameraVoid : QZ_GameCamera::CameraMode(0);
        // The prey is measured from where the body is now. With the body at x 60, 150 ahead means
        // 210 and 1 behind means 59.
        const Vector3 at = d.Body()->GetPosition();
        EXPECT_EQ(c.seen, d.creature->IsInChaseRange(Vector3(at.x + c.preyAhead, at.y + 10.0f, 0.0f))) << c.name;
    }
    d.level.parts.screen->quadWithAddedSides = screenQuad;
    d.level.scene.world.camera->cameraMode = QZ_GameCamera::CameraMode(0);
}

TEST(CreatureDevuradiduTest, TurnsBackAtAFloorEndAndAtAWallWithoutFalling)
{
    // Ground 64 units high up to 400 units, a drop deeper than a step beyond;
    // a wall on the left up to 8.
    DevuradiduLevel d(CreatureTesting::GroundArt(
        128, 32, 16, [](int x) { return x >= 100; }, [](int x) { return x < 2; }, 32));
    // The route points lie far outside the level on both sides, so the creature cannot reach one
    // and turn there. The turns it makes come from the floor end at 400 and the wall at 8.
    d.Make(Vector3(300.0f, 74.0f, 0.0f), State::Walk, {1000.0f, -1000.0f, 1000.0f});
    d.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
    // Starting values beyond any position in the level, so the first frame replaces both.
    float minX = 1e9f, maxX = -1e9f;
    d.Frames(600,
             [&](int)
             {
                 minX = std::min(minX, d.Body()->GetPosition().x);
                 maxX = std::max(maxX, d.Body()->GetPosition().x);
             });
    EXPECT_TRUE(d.trace.Contains({"Walk", "Turn", "Walk", "Turn", "Walk"})) << d.trace.Describe();
    // The floor end must be noticed before the body leaves it; a single frame of falling fails the
    // test even if the creature then recovers.
    for (const std::string& name : d.trace.Names())
        EXPECT_NE("FallUnmorphed", name) << d.trace.Describe();
    EXPECT_LE(maxX, 400.0f) << "walked off the floor end";
    // The body reaches 10 units to each side of its centre, so this is its left edge. The wall
    // ends at 8, which leaves one unit of tolerance.
    EXPECT_GE(minX - 10.0f, 7.0f) << "walked into the wall";
    EXPECT_LT(minX, 100.0f) << "turned before reaching the wall";
}

TEST(CreatureDevuradiduTest, ChasesOnIceAndCrashesIntoAWall)
{
    DevuradiduLevel d;
    d.level.scene.Select(TerrainColor::Blue);
    // Paints row 7, the top row of the ground, from column 92 on, which is x 368. The creature
    // starts at 330 on plain ground, so it begins in Chase and changes to IceChase when it gets
    // there.
    for (int x = 92; x < 126; x += 2)
        d.level.scene.Stamp(d.level.ground, x, 7, TerrainColor::Blue);
    d.Make(Vector3(330.0f, kOnGround, 0.0f), State::Idle, {100.0f, 300.0f, 450.0f}, true);
    // The player is 190 units ahead but behind the wall, so the creature keeps running towards it
    // until the wall stops it.
    d.level.PlacePlayer(Vector3(520.0f, kOnGround, 0.0f)); // beyond the wall at 504
    d.Frames(240);
    EXPECT_TRUE(d.trace.Contains({"WalkToChase", "Chase", "IceChase"})) << d.trace.Describe();
    EXPECT_TRUE(d.trace.Contains({"IceChase", "CrashMorphed", "LosingTargetToWalk"})) << d.trace.Describe();
}

// Two ways to the same death: running into a player 100 units ahead, and entering Attack with the
// player 240 units away. The second shows that the attack kills without a touch.
TEST(CreatureDevuradiduTest, KillsThePlayerOnTouchAndOnEnteringItsAttack)
{
    struct Case
    {
        const char* name;
        float playerX;
        bool forceAttack;
    };
    for (const Case& c : {Case{"run into", 160.0f, false}, Case{"attack far away", 300.0f, true}})
    {
        // A fresh level for each case, because the first one leaves the player dead.
        DevuradiduLevel d;
        d.Make(Vector3(60.0f, kOnGround, 0.0f), State::Idle, {100.0f, 300.0f, 450.0f}, true);
        d.level.PlacePlayer(Vector3(c.playerX, kOnGround, 0.0f));
        // Without gravity the player stays at the height where it was placed.
        d.level.parts.bornBody->affectedByGravity = false;
        if (c.forceAttack)
            d.creature->ChangeState(State::Attack);
        // A forced attack must kill within a single frame; the run needs time to see the player,
        // change and cover the distance.
        d.Frames(c.forceAttack ? 1 : 60);
        EXPECT_TRUE(d.level.parts.born->isDead) << c.name << ": " << d.trace.Describe();
        if (!c.forceAttack)
        {
            EXPECT_TRUE(d.trace.Contains({"Chase", "Attack"})) << d.trace.Describe();
        }
        EXPECT_EQ(QZ_Logic::Dying::Normal, d.level.parts.born->GetWayToDie()) << c.name;
    }
}

TEST(CreatureDevuradiduTest, DiesPlaysItOutAndRespawnsInABurstOfPaint)
{
    DevuradiduLevel d;
    // The template is added before the creature is made and started, so it is there when the
    // respawn needs its particles.
    d.level.AddPaintParticleTemplate("DevuradiduRespawn");
    d.Make(Vector3(200.0f, kOnGround, 0.0f), State::Idle);
    d.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
    d.creature->respawnWhenDead = true;
    // Records some Idle frames first, so that the trace can show Idle both before and after the
    // death.
    d.Frames(5);
    d.creature->KillIt(QZ_Logic::Dying::Fire);
    // The death animation has 6 images at 20 a second, 0.3 s, so 30 frames cover both the death
    // and the return.
    d.Frames(30);
    EXPECT_TRUE(d.trace.Contains({"Idle", "DieUnmorphed", "Idle"})) << d.trace.Describe();
    EXPECT_FALSE(d.creature->isDead);
    EXPECT_TRUE(d.Body()->IsEnabled());
    const std::vector<Ref<QZ_LogicParticle>> burst = d.level.PaintParticles();
    // Stops here on a wrong count, so the loop below checks a full burst and not an empty list.
    ASSERT_EQ(3u, burst.size());
    const Vector3 centre = d.Body()->GetCenterPosition();
    for (const Ref<QZ_LogicParticle>& particle : burst)
    {
        const Vector3 at = particle->get_transform()->get_position();
        EXPECT_FLOAT_EQ(-6.1f, at.z);
        // The particles scatter up to a quarter of the 20 unit body size, so 5 units from the
        // centre on either axis.
        EXPECT_LE(std::abs(at.x - centre.x), 0.25f * 20.0f);
        EXPECT_LE(std::abs(at.y - centre.y), 0.25f * 20.0f);
    }
}

// Built by hand instead of through Make, with a body in a child object but no sprite.
TEST(CreatureDevuradiduTest, APrefabWithoutItsSpriteLogsOnceAndStaysIdle)
{
    DevuradiduLevel d;
    Ref<OrvexEngine::GameObject> root = d.level.scene.world.Make("Broken");
    Ref<OrvexEngine::GameObject> body = d.level.scene.world.Make("Body", root);
    body->AddComponent<QZ_PhysicsCharacter>();
    d.creature = root->AddComponent<QZ_LogicDevuradidu>();
    d.creature->initialState = State::Walk;
    // Installed before Start, so a message logged while starting is counted along with those of
    // the frames.
    LogRecorder log;
    d.level.Start(Ref<QZ_Logic>(d.creature.Get()));
    d.Frames(30);
    EXPECT_EQ(1, log.Count("Broken: missing sprite, stays idle"));
    EXPECT_EQ(1u, log.Logs().size());
    // Staying idle means doing nothing here: the state is still the initial Walk and does not
    // become Idle.
    EXPECT_EQ(State::Walk, d.creature->GetCurrentState());
}

TEST(CreatureDevuradiduTest, AnUnexpectedStateIsLoggedAndKept)
{
    DevuradiduLevel d;
    d.Make(Vector3(200.0f, kOnGround, 0.0f), State::Idle);
    d.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
    // Patrolling belongs to the shared state list but is not one the Devuradidu handles. The
    // recorder starts after this change, so the two messages counted come from the two frames, one
    // each.
    d.creature->ChangeState(State::Patrolling);
    LogRecorder log;
    d.Frames(2);
    EXPECT_EQ(State::Patrolling, d.creature->GetCurrentState());
    EXPECT_EQ(2, log.Count("Devuradidu: unexpected state Patrolling"));
}
