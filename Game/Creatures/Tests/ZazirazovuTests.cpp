// The Zazirazovu: its sleep cycle, waking by its trigger or by fire, the
// attack started by its activation trigger and the kills of its own trigger.

#include <gtest/gtest.h>

#include "Game/Base/GameMessages.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ZazirazovuTestsDetail
{
// At this rate the 90 frames expected below are 3 s and the 150 are 5 s.
constexpr float kZazirazovuFrame = 1.0f / 30.0f;

// One creature and one victim, with the messages and frames to drive them. Call Make once per
// level: it appends to the trigger list, and Enter and Exit index the first three entries.
struct ZazirazovuLevel
{
    ZazirazovuLevel()
    {
        atlas = kit.MakeAtlas(std::vector<OrvexEngine::Color>(8, OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    }
    // The creature with its sprite, kill trigger, three child triggers and fire checker.
    Ref<QZ_LogicZazirazovu> Make(bool sleeping)
    {
        GameTesting::GameWorld& world = w.world;
        Ref<OrvexEngine::GameObject> root = world.Make("Zazirazovu");
        Ref<SuperSprite> super = root->AddComponent<SuperSprite>();
        // Each entry gives the name, the number of frames, the frames per second and whether it
        // loops. The clip's length follows: Attack lasts 6 / 20 = 0.3 s and Inhale 6 / 10 = 0.6 s.
        const std::vector<CreatureTesting::AnimationSpec> animations = {
            {"Idle", 4, 10.0f, true},    {"Die", 6, 20.0f, false},        {"Attack", 6, 20.0f, false},
            {"Wake", 4, 10.0f, false},   {"SleepStart", 4, 10.0f, false}, {"Inhale", 6, 10.0f, false},
            {"Exhale", 6, 10.0f, false}, {"AttackEnd", 4, 10.0f, false}};
        super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(animations.size());
        for (size_t i = 0; i < animations.size(); i++)
        {
            const CreatureTesting::AnimationSpec& a = animations[i];
            std::vector<Ref<OrvexEngine::Sprite>> frames(atlas.cells.begin(), atlas.cells.begin() + a.frames);
            Ref<PackedSprite> holder = kit.MakePackedSprite(
                a.name, atlas,
                {SpriteKitTesting::SpriteKitScene::MakeAnimation(a.name, frames, a.fps, a.loops ? -1 : 0)}, 10.0f,
                10.0f, root);
            super->animations[i] = SpriteKitTesting::SpriteKitScene::MakeSuperAnim(a.name, holder, a.name);
        }
        Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite = root->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
        sprite->Initialize();
        // The kill trigger sits on the creature's own object, so its messages go to the root,
        // while those of the other three go to their child objects.
        killBody = root->AddComponent<QZ_PhysicsTrigger>();
        PhysicsTesting::PrepareBody(*killBody, Vector3(100.0f, 100.0f, 0.0f), 20.0f, 20.0f);
        // This order fixes the meaning of kAwake, kSleep and kActivation; change them together.
        for (const char* name : {"AwakeTrigger", "SleepTrigger", "ActivateKillTrigger"})
        {
            Ref<OrvexEngine::GameObject> child = world.Make(name, root);
            Ref<QZ_PhysicsTrigger> body = child->AddComponent<QZ_PhysicsTrigger>();
            PhysicsTesting::PrepareBody(*body, Vector3(100.0f, 100.0f, 0.0f), 60.0f, 60.0f);
            Ref<QZ_LogicTrigger> trigger = child->AddComponent<QZ_LogicTrigger>();
            trigger->Initialize();
            trigger->Reset();
            triggers.push_back(child);
        }
        fire = world.MakeWith<QZ_ColorChecker>(MechanismTexts::kFireCheckerChild, root);
        creature = root->AddComponent<QZ_LogicZazirazovu>();
        // Set before Initialize and the reset, by which time the sprite, the triggers and the fire
        // checker are in place too.
        creature->isSleepingZazirazovu = sleeping;
        creature->Initialize();
        QZ_GameWorldManager::SendMessageReset(root);
        victim = world.Make("Victim");
        victimLogic = world.Add<QZ_Logic>(victim);
        // The body is a child of the victim while the logic sits on the victim itself, so a kill
        // has to get from the body to the logic above it.
        victimBody = world.MakeWith<QZ_Physics>("VictimBody", victim);
        victimBody->canActivateTriggers = true;
        return creature;
    }
    // The clock and the sprite animations advance before the creature's logic, and the state
    // recorded is the one the frame ends with. The child triggers and the fire checker are not
    // updated here; the tests drive them with messages or by setting their fields.
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            w.clock.Frame(kZazirazovuFrame);
            SpriteAnimationPump::StepAll(kZazirazovuFrame);
            creature->UpdateLogic();
            trace.Record(creature->GetCurrentState());
        }
    }
    // No body moves: the victim counts as inside until Exit is sent for the same trigger.
    void Enter(int trigger)
    {
        SendGameMessage(triggers[size_t(trigger)], GameMessage::PhysicsTriggerEnter, victimBody);
    }
    void Exit(int trigger) { SendGameMessage(triggers[size_t(trigger)], GameMessage::PhysicsTriggerExit, victimBody); }

    PhysicsTesting::PhysicsWorld w;
    SpriteKitTesting::SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas;
    Ref<QZ_LogicZazirazovu> creature;
    Ref<QZ_PhysicsTrigger> killBody;
    std::vector<Ref<OrvexEngine::GameObject>> triggers; // awake, sleep, activation
    Ref<QZ_ColorChecker> fire;
    Ref<OrvexEngine::GameObject> victim;
    Ref<QZ_Logic> victimLogic;
    Ref<QZ_Physics> victimBody;
    CreatureTesting::StateTrace trace;
};
constexpr int kAwake = 0, kSleep = 1, kActivation = 2;
} // namespace ZazirazovuTestsDetail

using namespace ZazirazovuTestsDetail;

TEST(CreatureZazirazovuTest, SleepsBreathingWakesByItsTriggerAttacksRecoversAndFallsAsleepAgain)
{
    ZazirazovuLevel z;
    Ref<QZ_LogicZazirazovu> creature = z.Make(true);
    z.Frames(120);
    EXPECT_TRUE(z.trace.Contains({"SleepInhale", "SleepExhale", "SleepInhale"})) << z.trace.Describe();
    EXPECT_FALSE(creature->activateKillTriggerPhysics->IsEnabled()) << "asleep, its activation body detects";
    EXPECT_FALSE(creature->killTrigger->IsEnabled());

    z.Enter(kAwake);
    z.Frames(2);
    z.Exit(kAwake);
    // The Wake clip lasts 0.4 s, or 12 frames, so 30 frames reach Idle and stay well short of the
    // 150 after which the creature goes back to sleep.
    z.Frames(30);
    EXPECT_EQ(State::Idle, creature->GetCurrentState()) << z.trace.Describe();
    EXPECT_TRUE(creature->activateKillTriggerPhysics->IsEnabled());

    z.Enter(kActivation);
    z.Frames(2); // the state chosen in a frame is entered at the next
    EXPECT_EQ(State::Attack, creature->GetCurrentState());
    EXPECT_TRUE(creature->killTrigger->IsEnabled());
    // Sent straight after the attack is entered, because the Attack clip lasts just 0.3 s, about 9
    // frames.
    SendGameMessage(creature->get_gameObject(), GameMessage::PhysicsTriggerStay, z.victimBody);
    EXPECT_EQ(QZ_Logic::Dying::Normal, z.victimLogic->GetWayToDie());
    z.Exit(kActivation);
    // Frames spent in AttackEnd and then in Idle before falling asleep.
    int recovering = 0, idle = 0;
    // Counting starts after the attack has begun, so the Idle frames between waking and attacking
    // are left out. The 90 and 150 frames expected, plus the rest of the attack, fit well under
    // the limit of 400.
    for (int i = 0; i < 400 && creature->GetCurrentState() != State::SleepStart; i++)
    {
        z.Frames(1);
        recovering += creature->GetCurrentState() == State::AttackEnd;
        idle += creature->GetCurrentState() == State::Idle;
    }
    EXPECT_NEAR(90, recovering, 2) << "3 s of recovery";
    EXPECT_NEAR(150, idle, 2) << "5 s awake before sleeping";
    // The SleepStart clip takes 12 frames, so 20 are enough to reach SleepInhale.
    z.Frames(20);
    EXPECT_TRUE(z.trace.Contains({"Wake", "Idle", "Attack", "AttackEnd", "Idle", "SleepStart", "SleepInhale"}))
        << z.trace.Describe();
}

TEST(CreatureZazirazovuTest, FireOnItsCheckerWakesItAndKeepsItAwake)
{
    ZazirazovuLevel z;
    Ref<QZ_LogicZazirazovu> creature = z.Make(true);
    z.Frames(10);
    z.fire->currentState = State::Activated; // the checker's colour is painted
    // Waking takes about 12 frames and an undisturbed creature sleeps again after 150 in Idle, so
    // without the fire's hold it would have left Idle before frame 200.
    z.Frames(200);
    EXPECT_TRUE(creature->isBurning);
    EXPECT_TRUE(z.fire->checkingColor);
    EXPECT_EQ(State::Idle, creature->GetCurrentState()) << z.trace.Describe();
    EXPECT_TRUE(z.trace.Contains({"SleepInhale", "Wake", "Idle"})) << z.trace.Describe();
}

TEST(CreatureZazirazovuTest, APrefabWithoutItsTriggersLogsOnceAndStaysIdle)
{
    PhysicsTesting::PhysicsWorld w;
    Ref<QZ_LogicZazirazovu> creature = w.world.MakeWith<QZ_LogicZazirazovu>("Bare");
    // Made before Initialize, so that a message logged there is counted too.
    LogRecorder log;
    creature->Initialize();
    creature->Reset();
    // Repeated updates show that the message is not logged again every frame.
    for (int i = 0; i < 10; i++)
        creature->UpdateLogic();
    EXPECT_EQ(1, log.Count("Bare: missing sprite, stays idle"));
    EXPECT_EQ(State::Idle, creature->GetCurrentState());
}
