// The Vedededez: the eye following the player inside its ellipse, the arms'
// striking windows, and the head's cycle from sleep through alert, attack
// and stun back to sleep.

#include <gtest/gtest.h>

#include "Game/Base/GameMessages.h"
#include "Game/Creatures/QZ_LogicVedededez.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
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

namespace VedededezTestsDetail
{
// A guardian whose head is at (200, 150) in a level of one screen.
struct VedededezLevel
{
    // Level art comes first, then the player at the x where Make puts the head. The guardian parts
    // stay null and the arm and trigger lists empty until Make runs.
    VedededezLevel()
        : level(CreatureTesting::GroundArt(96, 64, 4))
    {
        level.PlacePlayer(Vector3(200.0f, 21.0f, 0.0f));
    }
    // Must run before Frames, Trigger or EyeOffset, which use the handles filled in here without
    // checking them. The victim is a bare QZ_Logic with a body under it, separate from the player,
    // so a test can read how it was killed while the player only serves as the eye's target.
    Ref<QZ_LogicVedededezHead> Make(bool sleeping)
    {
        GameTesting::GameWorld& world = level.scene.world;
        const CreatureTesting::VedededezPrefab made =
            CreatureTesting::MakeVedededez(level, "Vedededez", Vector3(200.0f, 150.0f, 0.0f), 40.0f, sleeping);
        head = made.head;
        eye = made.eye;
        arms.assign(made.arms.begin(), made.arms.end());
        triggers.assign(made.triggers.begin(), made.triggers.end());
        victim = world.Make("Victim");
        victimLogic = victim->AddComponent<QZ_Logic>();
        victimBody = world.MakeWith<QZ_Physics>("VictimBody", victim);
        victimBody->Initialize();
        return head;
    }
    // Steps the head, the eye and both arms, then records the states they ended the frame in. Only
    // the second arm is traced, so a test that reads armTrace has to work with arms[1].
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            level.Frame({Ref<QZ_Logic>(head.Get()), Ref<QZ_Logic>(eye.Get()), Ref<QZ_Logic>(arms[0].Get()),
                         Ref<QZ_Logic>(arms[1].Get())});
            trace.Record(head->GetCurrentState());
            armTrace.Record(arms[1]->GetCurrentState());
        }
    }
    // Sends the enter or exit message straight to the trigger's object, so the victim's body never
    // has to be moved into the zone. The index follows the order of the triggers list.
    void Trigger(int which, bool on)
    {
        SendGameMessage(triggers[size_t(which)]->get_gameObject(),
                        on ? GameMessage::PhysicsTriggerEnter : GameMessage::PhysicsTriggerExit, victimBody);
    }
    // eye->center is a world position, which is why tests place the player at center plus an
    // offset and compare the result with this difference.
    Vector3 EyeOffset() const { return eye->get_transform()->get_position() - eye->center; }

    CreatureScene level;
    Ref<QZ_LogicVedededezHead> head;
    Ref<QZ_LogicVedededezEye> eye;
    std::vector<Ref<QZ_LogicVedededezArm>> arms;
    std::vector<Ref<QZ_LogicTrigger>> triggers; // alert, awake, sleep
    Ref<OrvexEngine::GameObject> victim;
    Ref<QZ_Logic> victimLogic;
    Ref<QZ_Physics> victimBody;
    CreatureTesting::StateTrace trace, armTrace;
};
constexpr int kHeadAlert = 0, kHeadAwake = 1;
} // namespace VedededezTestsDetail

using namespace VedededezTestsDetail;

// The expected offsets fit this rule: the unit direction to the player, times the share of the
// reach used on each axis (at most 1), times the half axis, 40 or 20. For (75, 100) the direction
// is (0.6, 0.8) and the shares are 75 / 150 = 0.5 and 1, giving 0.6 x 0.5 x 40 = 12 and 0.8 x 1 x
// 20 = 16. For (-150, -75) both shares are 1, giving -0.894 x 40 = -35.78 and -0.447 x 20 = -8.94.
TEST(CreatureVedededezTest, TheAlertEyeFollowsThePlayerInsideItsEllipse)
{
    struct Case
    {
        Vector3 player; // relative to the eye's centre
        float x, y;     // where the eye settles
    };
    const Case cases[] = {
        {Vector3(300.0f, 0.0f, 0.0f), 40.0f, 0.0f},        // far right: the ellipse's edge
        {Vector3(75.0f, 100.0f, 0.0f), 12.0f, 16.0f},      // half the reach in x, beyond it in y
        {Vector3(-150.0f, -75.0f, 0.0f), -35.78f, -8.94f}, // at both reaches (75 = 150 x 20 / 40)
    };
    for (const Case& c : cases)
    {
        VedededezLevel v;
        v.Make(false);
        // At 60 units per second the eye needs well under a second for its longest way of 40
        // units, so the 90 frames before the check leave it time to settle.
        v.eye->moveSpeed = 60.0f;
        v.Frames(10); // the eye settles at its centre after the reset
        v.Trigger(kHeadAlert, true);
        v.level.PlacePlayer(v.eye->center + c.player);
        v.Frames(60);
        ASSERT_EQ(State::Alert, v.head->GetCurrentState()) << v.trace.Describe();
        // Placed again so that a player who moved during the first 60 frames does not shift the
        // point the eye should settle at.
        v.level.PlacePlayer(v.eye->center + c.player);
        v.Frames(90);
        // The table's values are rounded to two decimals, so the comparison needs a tolerance
        // wider than that rounding.
        EXPECT_NEAR(c.x, v.EyeOffset().x, 0.05f) << c.player.x << "," << c.player.y;
        EXPECT_NEAR(c.y, v.EyeOffset().y, 0.05f) << c.player.x << "," << c.player.y;
        EXPECT_TRUE(v.eye->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    }
}

// Each pass sends the stay message first and steps the frame afterwards, so the sprite frame noted
// is the one the arm showed when it decided to kill. Only the first and last killing frames are
// checked; a gap between them would go unnoticed.
TEST(CreatureVedededezTest, AnArmKillsAGroundedBodyFromFrameNineAndAnAirborneOneOnlyInFramesFiveToFourteen)
{
    for (bool airborne : {false, true})
    {
        VedededezLevel v;
        v.Make(false);
        Ref<QZ_LogicVedededezArm> arm = v.arms[1];
        v.victimBody->isGrounded = !airborne;
        v.victimBody->framesForGrounding = 0;
        SendGameMessage(arm->get_gameObject(), GameMessage::PhysicsTriggerEnter, v.victimBody);
        std::vector<int> killingFrames;
        for (int i = 0; i < 40; i++)
        {
            // Has to be set again on each pass. Otherwise the first kill would stay readable and
            // every later frame would count as a killing one.
            v.victimLogic->KillIt(QZ_Logic::Dying::Box); // a marker a kill overwrites
            SendGameMessage(arm->get_gameObject(), GameMessage::PhysicsTriggerStay, v.victimBody);
            if (v.victimLogic->GetWayToDie() != QZ_Logic::Dying::Box)
            {
                killingFrames.push_back(arm->sprite->GetCurrentFrame());
                // The way of dying also depends on the ground: a grounded body is smashed, an
                // airborne one dies the normal way.
                EXPECT_EQ(airborne ? QZ_Logic::Dying::Normal : QZ_Logic::Dying::Smashed, v.victimLogic->GetWayToDie());
            }
            v.Frames(1);
        }
        // Stops here when nothing was killed, because front() and back() on an empty vector are
        // undefined.
        ASSERT_FALSE(killingFrames.empty()) << (airborne ? "airborne" : "grounded");
        EXPECT_EQ(airborne ? 5 : 9, killingFrames.front()) << (airborne ? "airborne" : "grounded");
        EXPECT_EQ(airborne ? 14 : 19, killingFrames.back()) << (airborne ? "airborne" : "grounded");
        EXPECT_TRUE(v.armTrace.Contains({"Idle", "AttackStart", "RecuperationFromAttack"})) << v.armTrace.Describe();
    }
}

// One level runs through the whole cycle, so each part relies on the state the part before it left
// behind. The trace keeps growing, and the later checks look for sequences that begin with the
// state the head was last seen in.
TEST(CreatureVedededezTest, TheHeadWakesAttacksWithItsEyeCentredIsStunnedAndFallsAsleepAgain)
{
    VedededezLevel v;
    Ref<QZ_LogicVedededezHead> head = v.Make(true);
    v.eye->moveSpeed = 60.0f;
    v.Frames(60);
    EXPECT_TRUE(v.trace.Contains({"SleepInhale", "SleepExhale"})) << v.trace.Describe();
    EXPECT_FALSE(head->attackTrigger->IsEnabled()) << "asleep, its zone is off";
    EXPECT_TRUE(v.arms[0]->isSleep && v.arms[1]->isSleep) << "the arms sleep with the head";
    EXPECT_TRUE(v.armTrace.Contains({"SleepInhale", "SleepExhale"})) << v.armTrace.Describe();
    v.Trigger(kHeadAwake, true);
    v.Trigger(kHeadAlert, true);
    // 150 units is the eye's full reach in x, so it heads for the ellipse's edge at 40. That
    // distance sets the wait measured further down.
    v.level.PlacePlayer(v.eye->center + Vector3(150.0f, 0.0f, 0.0f));
    v.Frames(40);
    ASSERT_EQ(State::Alert, head->GetCurrentState()) << v.trace.Describe();
    EXPECT_TRUE(v.arms[0]->isAlert);
    v.Frames(30);
    ASSERT_GT(v.EyeOffset().x, 30.0f) << "the eye looks at the player";

    // A body in the head's zone: the attack waits for the eye to be back at its centre.
    SendGameMessage(head->get_gameObject(), GameMessage::PhysicsTriggerEnter, v.victimBody);
    int waited = 0;
    // Counts the frames spent in Alert after the body enters. The eye has 40 units to go back at 2
    // per frame, hence at least 20 frames; the bound of 60 keeps a head that never attacks from
    // looping forever.
    for (; waited < 60 && head->GetCurrentState() == State::Alert; waited++)
        v.Frames(1);
    EXPECT_EQ(State::AttackStart, head->GetCurrentState());
    EXPECT_GE(waited, 20) << "40 units at 60 per second";
    // Compared without a tolerance: the attack may start only once the eye is exactly on its
    // centre, not merely close to it.
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), v.EyeOffset());
    // No frame is stepped between the start of the attack and this message, so the head must
    // already kill in the first frame of AttackStart.
    SendGameMessage(head->get_gameObject(), GameMessage::PhysicsTriggerStay, v.victimBody);
    EXPECT_EQ(QZ_Logic::Dying::Smashed, v.victimLogic->GetWayToDie());
    v.Frames(60);
    EXPECT_TRUE(v.trace.Contains({"Alert", "AttackStart", "AttackEnd", "Stunt"})) << v.trace.Describe();
    EXPECT_TRUE(v.arms[0]->isStunt);
    v.Frames(40);
    EXPECT_TRUE(v.trace.Contains({"AttackEnd", "Stunt", "Alert"})) << v.trace.Describe();
    EXPECT_FALSE(v.arms[0]->isStunt);

    // Left alone: back to idle, then asleep after 5 s outside its sleep trigger.
    v.Trigger(kHeadAwake, false);
    v.Trigger(kHeadAlert, false);
    // 220 frames are about 7.3 s, enough for the return to Idle and the 5 s wait. The sleep
    // trigger is never entered in this test, so the wait is not held up.
    v.Frames(220);
    EXPECT_TRUE(v.trace.Contains({"Stunt", "Alert", "Idle", "SleepInhale"})) << v.trace.Describe();
}

// The trigger, the sprite and both arms are built, so the eye is the one part the head reports.
// The log count covers Initialize, Reset and ten updates together, which shows that the message is
// not repeated by any of them.
TEST(CreatureVedededezTest, AHeadWithoutItsEyeLogsOnceAndStaysIdle)
{
    CreatureScene level(CreatureTesting::GroundArt(8, 8, 2));
    Ref<OrvexEngine::GameObject> root = level.scene.world.Make("Bare");
    root->AddComponent<QZ_PhysicsTrigger>()->Initialize();
    level.AddKitSprite(root, CreatureTesting::VedededezAnimations(), 10.0f, 10.0f)->Initialize();
    for (const char* holder : {"Arm1Holder", "Arm2Holder"})
    {
        Ref<OrvexEngine::GameObject> h = level.scene.world.Make(holder, root);
        // The fourth character tells the holders apart: "Arm1Holder"[3] is '1', so its child is
        // named "Arm1", and the other becomes "Arm2".
        level.scene.world.MakeWith<QZ_LogicVedededezArm>(holder[3] == '1' ? "Arm1" : "Arm2", h);
    }
    Ref<QZ_LogicVedededezHead> head = root->AddComponent<QZ_LogicVedededezHead>();
    // Created before Initialize, so a message logged there is counted as well.
    LogRecorder log;
    head->Initialize();
    head->Reset();
    for (int i = 0; i < 10; i++)
        head->UpdateLogic();
    EXPECT_EQ(1, log.Count("Bare: missing Eye, stays idle"));
    EXPECT_EQ(State::Idle, head->GetCurrentState());
}
