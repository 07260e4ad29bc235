// The Vadizudada: its shot at the striking frame with the beam from its
// muzzle, sleep and wake switching its collision with the player, the way
// back to walking after an attack that ended in a slide, and its sleeping
// trigger's rule.

#include <gtest/gtest.h>

#include "Game/Base/GameMessages.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace VadizudadaTestsDetail
{
// Holds one Vadizudada with the parts it works with. Make has to run before the other methods,
// which go straight through the references it fills. The probe is not in the list of logics that
// Frames passes on, so tests supply its answers through Probe.
struct VadizudadaLevel
{
    VadizudadaLevel()
        : level(CreatureTesting::GroundArt(96, 32, 8))
    {
    }
    // A Vadizudada on the ground (y 32) at x 100 looking right, with its probe, beam and wake trigger.
    Ref<QZ_LogicVadizudada> Make(bool isStatic, bool sleeper, Vector3 at = Vector3(100.0f, 42.0f, 0.0f))
    {
        const CreatureTesting::VadizudadaPrefab made =
            CreatureTesting::MakeVadizudada(level, "Vadizudada", at, {60.0f, 200.0f, 300.0f}, isStatic, sleeper);
        creature = made.creature;
        body = made.body;
        wakeTrigger = made.wakeTrigger;
        probe = made.probe;
        shoot = made.shoot;
        return creature;
    }
    // The probe's answer, as its own frames would leave it.
    void Probe(bool reached, Vector3 from, Vector3 blockedAt)
    {
        // Both states are set together, so no change of state is left pending that could replace
        // the answer.
        probe->currentState = probe->newState = State::ResultsCalculated;
        probe->probeResult = reached;
        probe->initialRayPosition = from;
        probe->finalRayPosition = blockedAt;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            // The creature comes before its beam in the list, and the state is recorded after both
            // have had their frame.
            level.Frame({Ref<QZ_Logic>(creature.Get()), Ref<QZ_Logic>(shoot.Get())});
            trace.Record(creature->GetCurrentState());
        }
    }
    // The body lists the layers it passes through. It collides with the player unless the player's
    // layer is among them, so an empty list means that it does.
    bool CollidesWithPlayer() const
    {
        for (int32_t i = 0; i < body->doNotCollisionWith->Count(); i++)
            if ((*body->doNotCollisionWith)[i] == level.parts.bornBody->collisionLayer)
                return false;
        return true;
    }

    CreatureScene level;
    Ref<QZ_LogicVadizudada> creature;
    Ref<QZ_PhysicsCharacter> body;
    Ref<QZ_LogicSleepingTrigger> wakeTrigger;
    Ref<QZ_ProbeShot> probe;
    Ref<QZ_LogicVadizudadaShoot> shoot;
    CreatureTesting::StateTrace trace;
};
} // namespace VadizudadaTestsDetail

using namespace VadizudadaTestsDetail;

TEST(CreatureVadizudadaTest, TheShotKillsAtTheStrikingFrameOnceAndTheBeamRunsFromTheMuzzleAndFades)
{
    struct Case
    {
        const char* name;
        bool reached;
        bool kills;
    };
    for (const Case& c : {Case{"reached the player", true, true}, Case{"blocked by terrain", false, false}})
    {
        VadizudadaLevel v;
        Ref<QZ_LogicVadizudada> creature = v.Make(true, false);
        v.level.PlacePlayer(Vector3(160.0f, 37.0f, 0.0f));
        // Three frames without an answer from the probe, to show that a player 60 ahead is not
        // enough to start an attack.
        v.Frames(3);
        const Vector3 from = v.body->GetPosition();
        const Vector3 target = v.level.parts.bornBody->GetCenterPosition();
        // While the probe has no answer the creature stands.
        EXPECT_EQ(State::Idle, creature->GetCurrentState()) << c.name;
        // This first answer starts the attack in both cases. Whether the shot kills is settled by
        // the second answer, given once the attack is under way.
        v.Probe(true, from, Vector3(0.0f, 0.0f, 0.0f));
        v.Frames(2);
        ASSERT_EQ(State::Attack, creature->GetCurrentState()) << c.name << ": " << v.trace.Describe();
        EXPECT_TRUE(v.probe->isSlowModeActivated);
        // The stop is 90 ahead, beyond the player at 60, so in the blocked case the player
        // survives because of the probe's verdict and not because of the distance.
        v.Probe(c.reached, from, Vector3(from.x + 90.0f, from.y, from.z));
        int shotFrame = -1;
        // Steps one frame at a time to catch the sprite's frame at the moment of the shot. If no
        // shot comes within 60 frames, -1 remains and the comparison below fails.
        for (int i = 0; i < 60 && shotFrame < 0; i++)
        {
            v.Frames(1);
            if (creature->triedToKill)
                shotFrame = creature->sprite->GetCurrentFrame();
        }
        EXPECT_EQ(13, shotFrame) << c.name << ": the shot waits for the striking frame";
        EXPECT_EQ(c.kills, v.level.parts.born->isDead) << c.name;
        // The beam starts 40 ahead of the body and ends on the player's centre or where the probe stopped.
        const Vector3 start(from.x + 40.0f, from.y, from.z);
        const Vector3 end = c.reached ? target : Vector3(from.x + 90.0f, from.y, from.z);
        const Vector3 beam = v.shoot->get_transform()->get_position();
        // The beam is one object stretched along x, with its position at the middle and its scale
        // as the length. In the blocked case it runs from 40 to 90 ahead, so its middle is 65
        // ahead and its length is 50.
        EXPECT_NEAR((start.x + end.x) / 2.0f, beam.x, 1e-3f) << c.name;
        EXPECT_NEAR((start.y + end.y) / 2.0f, beam.y, 1e-3f) << c.name;
        EXPECT_NEAR(Vector3::Distance(start, end), v.shoot->get_transform()->get_localScale().x, 1e-3f) << c.name;
        EXPECT_EQ(10.0f, v.shoot->get_transform()->get_localScale().y) << c.name;
        EXPECT_TRUE(v.shoot->GetComponent<OrvexEngine::Renderer>()->get_enabled()) << c.name;
        // The mark is cleared by hand so that a second kill in the same attack would set it again
        // and show.
        v.level.parts.born->isDead = false;
        // 16 frames are just over half a second at 30 a second, the time in which the beam must
        // have faded to nothing.
        v.Frames(16);
        EXPECT_FALSE(v.level.parts.born->isDead) << c.name << ": one shot per attack";
        EXPECT_FALSE(v.shoot->GetComponent<OrvexEngine::Renderer>()->get_enabled())
            << c.name << ": the beam fades out within half a second";
        EXPECT_EQ(0.0f, v.shoot->currentAlpha) << c.name;
        // A negative answer keeps a new attack from starting, so the creature can finish this one
        // and return to Idle.
        v.Probe(false, from, from);
        v.Frames(20);
        EXPECT_TRUE(v.trace.Contains({"Idle", "Attack", "Idle"})) << c.name << ": " << v.trace.Describe();
    }
}

TEST(CreatureVadizudadaTest, ASleeperLetsThePlayerThroughUntilItsTriggerWakesItOnTheSameScreen)
{
    VadizudadaLevel v;
    Ref<QZ_LogicVadizudada> creature = v.Make(true, true);
    // Standing in the wake trigger: only walking in counts.
    v.level.PlacePlayer(Vector3(124.0f, 37.0f, 0.0f));
    // Long enough to fall asleep and to breathe in, out and in again, which shows that the sleep
    // repeats.
    v.Frames(140);
    EXPECT_TRUE(v.trace.Contains({"Idle", "SleepStart", "SleepInhale", "SleepExhale", "SleepInhale"}))
        << "a reset sleeper falls asleep on its first idle frame: " << v.trace.Describe();
    EXPECT_FALSE(v.CollidesWithPlayer());
    // The still player walks in on the ground.
    v.level.parts.bornBody->isGrounded = true;
    // Both flags are needed, since the trigger ignores a player who stands still or is in the air.
    v.level.parts.bornBody->isMoving = true;
    SendGameMessage(v.wakeTrigger->get_gameObject(), GameMessage::PhysicsTriggerEnter, v.level.parts.bornBody);
    ASSERT_TRUE(v.wakeTrigger->IsActivated());
    v.Frames(3);
    EXPECT_EQ(State::Wake, creature->GetCurrentState()) << v.trace.Describe();
    EXPECT_TRUE(v.CollidesWithPlayer()) << "awake it blocks the player again";
    // The player has to leave, otherwise the active trigger could keep the creature from falling
    // asleep again, which the next check expects.
    SendGameMessage(v.wakeTrigger->get_gameObject(), GameMessage::PhysicsTriggerExit, v.level.parts.bornBody);
    v.Frames(100);
    EXPECT_TRUE(v.trace.Contains({"SleepInhale", "Wake", "Idle", "SleepStart"})) << v.trace.Describe();
    // Burning wakes it without the trigger.
    v.Frames(40);
    // Makes sure that it is asleep again, so the waking below can be put down to the burning
    // alone.
    ASSERT_FALSE(v.CollidesWithPlayer());
    creature->isBurning = true;
    v.Frames(3);
    EXPECT_EQ(State::Wake, creature->GetCurrentState()) << v.trace.Describe();
}

TEST(CreatureVadizudadaTest, AWalkerTurnsOnItsFirstIdleFrameAndAnAttackEndingInASlideWalksOnOnceGrounded)
{
    VadizudadaLevel v;
    Ref<QZ_LogicVadizudada> creature = v.Make(false, false);
    v.level.PlacePlayer(Vector3(20.0f, 37.0f, 0.0f));
    v.Frames(30);
    EXPECT_TRUE(v.trace.Contains({"Idle", "Turn", "Walk"})) << v.trace.Describe();
    // Thrown into the air during an attack: it stays put, without a line per frame, and walks once down.
    LogRecorder log;
    // Far above the height of 42 at which it stands on the ground, so it is still falling after
    // the first two frames and has landed within the 60 that follow.
    v.body->SetPositionWithoutDetectingCollisions(Vector3(150.0f, 90.0f, 0.0f));
    creature->ChangeState(State::SlideLoop);
    v.Frames(2);
    EXPECT_EQ(State::SlideLoop, creature->GetCurrentState());
    v.Frames(60);
    EXPECT_TRUE(v.trace.Contains({"SlideLoop", "Walk"})) << v.trace.Describe();
    // The message reads the first log entry. That is valid because it is evaluated only on
    // failure, when there is at least one entry.
    EXPECT_EQ(0u, log.Logs().size()) << log.Logs().front().message;
}

TEST(CreatureVadizudadaTest, OnlyTheGroundedMovingPlayerOffBrownPaintActivatesASleepingTrigger)
{
    CreatureScene level(CreatureTesting::GroundArt(8, 8, 2));
    Ref<OrvexEngine::GameObject> go = level.scene.world.Make("SleepingTrigger");
    PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f);
    Ref<QZ_LogicSleepingTrigger> trigger = go->AddComponent<QZ_LogicSleepingTrigger>();
    trigger->Initialize();
    Ref<QZ_PhysicsCharacter> player = level.parts.bornBody;
    Ref<QZ_Physics> other = level.scene.world.MakeWith<QZ_Physics>("Other");
    other->Initialize();
    struct Case
    {
        const char* name;
        bool player, grounded, moving, brown, activates;
    };
    // The first row meets every condition, and each of the others breaks exactly one of them, so a
    // wrong answer points to a single rule.
    const Case cases[] = {
        {"walking player", true, true, true, false, true},    {"player in the air", true, false, true, false, false},
        {"standing player", true, true, false, false, false}, {"player on brown", true, true, true, true, false},
        {"another body", false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        // The player is converted explicitly because both sides of the choice must have the same
        // type.
        Ref<QZ_Physics> p = c.player ? Ref<QZ_Physics>(player) : other;
        p->isGrounded = c.grounded;
        p->framesForGrounding = 0;
        p->isMoving = c.moving;
        // The player's body is used in several rows, so the contacts of the row before are cleared
        // before the floor gets its new colour.
        p->collisionInfo->ResetAllCollisions();
        // The rows without brown stand on black paint rather than on nothing, so it is the colour
        // of the floor that decides and not the lack of a contact.
        p->collisionInfo->Floor->AddCollision(c.brown ? TerrainColor::Brown : TerrainColor::Black);
        EXPECT_EQ(c.activates, trigger->CanActivateTrigger(p)) << c.name;
    }
}

TEST(CreatureVadizudadaTest, APrefabWithoutItsBeamLogsOnceAndStaysIdle)
{
    CreatureScene level(CreatureTesting::GroundArt(32, 16, 4));
    Ref<QZ_LogicVadizudada> creature = level.MakeWalker<QZ_LogicVadizudada>(
        "Bare", Vector3(40.0f, 26.0f, 0.0f), CreatureTesting::VadizudadaAnimations(), {20.0f, 60.0f, 100.0f});
    // The probe is supplied so that the beam is the part found missing.
    level.scene.world.MakeWith<QZ_ProbeShot>("Probe", creature->get_gameObject());
    // Starts recording before the creature is started, so the one line is counted over the start
    // and all ten frames.
    LogRecorder log;
    level.Start(Ref<QZ_Logic>(creature.Get()));
    for (int i = 0; i < 10; i++)
        level.Frame({Ref<QZ_Logic>(creature.Get())});
    EXPECT_EQ(1, log.Count("Bare: missing beam, stays idle"));
    EXPECT_EQ(State::Idle, creature->GetCurrentState());
}
