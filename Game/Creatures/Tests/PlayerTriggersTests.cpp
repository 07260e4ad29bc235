// The triggers the player walks into: the paint hint counts time and
// checkpoint returns before it shows its guiding particles and hides them
// once the colour is painted; the off switch; and the form change through
// the spare character made at level start.

#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_BabyBorn.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_PlayerTriggers.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace PlayerTriggersTestsDetail
{
// A level with one player and the triggers under test. Make the triggers and set their fields
// first, then call Start, then send entries, exits and returns and let time pass with Seconds.
struct TriggerLevel
{
    TriggerLevel()
        : level(CreatureTesting::GroundArt(64, 16, 4))
    {
    }

    // A trigger of the class on its own object with a trigger body.
    template <class T>
    Ref<T> MakeTrigger(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = level.scene.world.Make(name);
        Ref<QZ_PhysicsTrigger> body = go->AddComponent<QZ_PhysicsTrigger>();
        // The place and size do not decide when a trigger fires: Enter and Leave send the messages
        // directly, without moving the player.
        PhysicsTesting::PrepareBody(*body, Vector3(100.0f, 40.0f, 0.0f), 40.0f, 40.0f);
        Ref<T> trigger = go->AddComponent<T>();
        trigger->initialState = State::Disactivated; // as the levels start them
        // Kept in order of creation, which is also the order of initialising, resetting and
        // updating. One test removes an entry by its index.
        triggers.push_back(Ref<QZ_Logic>(trigger.Get()));
        return trigger;
    }
    // A hint whose guiding particles hold one colour checker.
    Ref<QZ_PaintHintTrigger> MakeHint(const std::string& name)
    {
        Ref<QZ_PaintHintTrigger> hint = MakeTrigger<QZ_PaintHintTrigger>(name);
        // Builds the chain hint, particles, checker as nested objects. It has to exist before
        // Start initialises the hint, and CheckerOf searches the same children.
        Ref<OrvexEngine::GameObject> particles = level.scene.world.Make("GuidingParticles", hint->get_gameObject());
        particles->AddComponent<QZ_TutorialParticles>();
        level.scene.world.Make("Checker", particles)->AddComponent<QZ_ColorChecker>();
        return hint;
    }
    // Two passes, so every trigger is initialised before the first one is reset.
    void Start()
    {
        for (const Ref<QZ_Logic>& t : triggers)
            QZ_GameWorldManager::SendMessageInitialize(t->get_gameObject());
        for (const Ref<QZ_Logic>& t : triggers)
            QZ_GameWorldManager::SendMessageReset(t->get_gameObject());
    }
    // A checkpoint return: every trigger's reset messages.
    void Die()
    {
        // Sends the same messages as the second pass of Start, but only to the triggers; the
        // player is neither killed nor reset. A hint must therefore tell a real return from the
        // reset at level start.
        for (const Ref<QZ_Logic>& t : triggers)
            QZ_GameWorldManager::SendMessageReset(t->get_gameObject());
    }
    void Enter(const Ref<QZ_Logic>& trigger)
    {
        // The player's body is looked up on each call, so after a form change the new character's
        // body is the one that enters.
        SendGameMessage(trigger->get_gameObject(), GameMessage::PhysicsTriggerEnter,
                        Ref<ScriptRuntime::Object>(level.scene.world.world->GetBorn()->GetBornPhysics().Get()));
    }
    void Leave(const Ref<QZ_Logic>& trigger)
    {
        SendGameMessage(trigger->get_gameObject(), GameMessage::PhysicsTriggerExit,
                        Ref<ScriptRuntime::Object>(level.scene.world.world->GetBorn()->GetBornPhysics().Get()));
    }
    void Seconds(float seconds, const std::vector<Ref<QZ_Logic>>& extra = {})
    {
        // Adding 0.5 rounds to the nearest frame: 0.2 s gives 6 and 1/30 s gives 1, even if the
        // product falls slightly below the whole number. The factor of 30 has to match kFrameTime.
        for (int i = 0; i < int(seconds * 30.0f + 0.5f); i++)
        {
            level.scene.clock.Frame(CreatureScene::kFrameTime);
            // The extra logic steps before the triggers, so a trigger sees what the player did in
            // the same frame. The player is not updated unless it is passed here.
            for (const Ref<QZ_Logic>& l : extra)
                l->UpdateLogic();
            for (const Ref<QZ_Logic>& t : triggers)
                t->UpdateLogic();
        }
    }
    // Reads tutorialParticles without a check. MakeHint does not assign it, so call this only
    // after Start.
    static bool Shown(const Ref<QZ_PaintHintTrigger>& hint) { return !hint->tutorialParticles->IsHided(); }
    static Ref<QZ_ColorChecker> CheckerOf(const Ref<QZ_PaintHintTrigger>& hint)
    {
        return hint->get_gameObject()->GetComponentInChildren<QZ_ColorChecker>();
    }

    CreatureScene level;
    std::vector<Ref<QZ_Logic>> triggers;
};
} // namespace PlayerTriggersTestsDetail

using namespace PlayerTriggersTestsDetail;

TEST(CreaturePaintHintTest, ShowsOnlyAfterItsDeathsAndTimeAndAgainAfterEachReturnsTime)
{
    TriggerLevel t;
    Ref<QZ_PaintHintTrigger> hint = t.MakeHint("Hint");
    // Two returns and one second are both required; the steps below meet one condition without the
    // other before meeting both.
    hint->deadsUntilItAppears = 2;
    hint->timeUntilItAppearsInSeconds = 1.0f;
    t.Start();
    t.Seconds(3.0f);
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "shown before the player came";
    t.Enter(hint);
    // 2 s is longer than the required second, so only the missing deaths can keep the hint hidden
    // here.
    t.Seconds(2.0f);
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "shown before any death";
    t.Die();
    t.Seconds(2.0f);
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "shown after one death of two";
    EXPECT_EQ(1, hint->deadsSinceActivated);
    t.Die();
    // 0.8 s is 24 frames, short of the second. The hint staying hidden shows that the 2 s spent
    // before this return no longer count; the next 0.4 s bring the total to 1.2 s.
    t.Seconds(0.8f);
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "the time was not counted again after the return";
    t.Seconds(0.4f);
    EXPECT_TRUE(TriggerLevel::Shown(hint));
    EXPECT_TRUE(TriggerLevel::CheckerOf(hint)->checkingColor) << "the checkers are not watched while shown";

    // Painted hides it at the next update; erased shows it again.
    TriggerLevel::CheckerOf(hint)->currentState = State::Activated;
    // A single frame is enough, as the hint looks at its checker on each update.
    t.Seconds(1.0f / 30.0f);
    EXPECT_FALSE(TriggerLevel::Shown(hint));
    TriggerLevel::CheckerOf(hint)->currentState = State::Disactivated;
    t.Seconds(1.0f / 30.0f);
    EXPECT_TRUE(TriggerLevel::Shown(hint));
    // No time passes before the check, so the reset itself has to hide the hint.
    t.Die();
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "a checkpoint return leaves the hint up";
}

TEST(CreaturePaintHintTest, UntilEnteredAgainAReturnCountsNoDeathAndTheHintStaysQuiet)
{
    TriggerLevel t;
    Ref<QZ_PaintHintTrigger> hint = t.MakeHint("Hint");
    hint->doNotActivateUntilEnterTrigger = true;
    // One death is enough, so after the first return the count is met and only the missing entry
    // holds the hint back.
    hint->deadsUntilItAppears = 1;
    t.Start();
    t.Enter(hint);
    t.Seconds(0.5f);
    t.Leave(hint);
    // The player had entered before this return, so it counts even though they have left the
    // trigger since.
    t.Die();
    EXPECT_EQ(1, hint->deadsSinceActivated);
    t.Seconds(1.0f);
    EXPECT_FALSE(TriggerLevel::Shown(hint)) << "shown before the player came back";
    // No entry lies between the two returns, so the count has to stay at 1.
    t.Die();
    EXPECT_EQ(1, hint->deadsSinceActivated) << "a return without entering again counted";
    // The new entry is the last condition missing, and the hint appears within 6 frames.
    t.Enter(hint);
    t.Seconds(0.2f);
    EXPECT_TRUE(TriggerLevel::Shown(hint));
}

TEST(CreaturePaintHintTest, TheOffSwitchHidesItsHintsAtOnceSkipsDestroyedOnesAndDyingBringsThemBack)
{
    // Runs the same scene with and without resetDisablingWhenDie; each pass builds a new level, so
    // nothing is left over from the first.
    for (bool back : {false, true})
    {
        TriggerLevel t;
        Ref<QZ_PaintHintTrigger> hint = t.MakeHint("Hint");
        Ref<QZ_PaintHintTrigger> gone = t.MakeHint("Gone");
        Ref<QZ_PaintHintDisableTrigger> off = t.MakeTrigger<QZ_PaintHintDisableTrigger>("Off");
        off->resetDisablingWhenDie = back;
        off->paintHintsToDisable = ScriptRuntime::ArrayRef<Ref<QZ_PaintHintTrigger>>::New(2);
        // The hint that will be destroyed comes first in the array, so a switch that stopped at it
        // would never reach the living one behind it.
        off->paintHintsToDisable[0] = gone;
        off->paintHintsToDisable[1] = hint;
        t.Start();
        // Index 1 is the second trigger made, the one about to be destroyed. It leaves the list
        // first because Seconds and Die call into every entry.
        t.triggers.erase(t.triggers.begin() + 1);
        // Destroyed at once and not at the end of the frame, so the switch meets a dead reference
        // when it is entered.
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(gone->get_gameObject()));
        t.Enter(hint);
        t.Seconds(0.2f);
        // The hint has to be visible here, or finding it hidden after the switch would prove
        // nothing.
        ASSERT_TRUE(TriggerLevel::Shown(hint));
        t.Enter(off);
        t.Seconds(2.0f / 30.0f); // seen, then entered
        EXPECT_TRUE(hint->isDisabled);
        EXPECT_FALSE(TriggerLevel::Shown(hint)) << "not hidden at once";
        t.Leave(off);
        // With resetDisablingWhenDie set, this return makes the hint usable again; otherwise it
        // stays off even when the player enters it anew.
        t.Die();
        t.Enter(hint);
        t.Seconds(0.2f);
        EXPECT_EQ(back, TriggerLevel::Shown(hint)) << (back ? "dying did not switch it on" : "switched on by dying");
    }
}

namespace PlayerTriggersTestsDetail
{
// The baby player's prefab under its resource name, as the content has it.
Ref<OrvexEngine::GameObject> AddBabyPrefab(GameTesting::GameWorld& world,
                                           PresentationTesting::PresentationContent& content)
{
    // Has to be called before the level starts, because the spare character is made from this
    // prefab at that point. The root is returned so that a test can check the spare is a different
    // object.
    Ref<OrvexEngine::GameObject> root = world.Make("BabyPrefab");
    root->AddComponent<QZ_BabyBorn>();
    Ref<OrvexEngine::GameObject> body = world.Make(GameTexts::kBornBody, root);
    Ref<QZ_PhysicsBorn> physics = body->AddComponent<QZ_PhysicsBorn>();
    physics->physicsWidth = 20.0f;
    physics->physicsHeight = 30.0f;
    physics->spawnParticles = false;
    world.Make("TrailNode", body)->AddComponent<QZ_Node>();
    world.MakeWith<QZ_GraphicsSpriteWithMultipleAtlas>(GameTexts::kBornSprite, root);
    world.Make(GameTexts::kBornExtras, root);
    Ref<OrvexEngine::GameObject> aura = world.Make("Aura", root);
    aura->AddComponent<QZ_LogicBornAura>();
    aura->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    // The name must match the one looked up for BornType::BabyBorn, which is also the name in the
    // missing prefab message.
    content.AddPrefab("BabyBorn", root);
    return root;
}
} // namespace PlayerTriggersTestsDetail

TEST(CreatureFormTriggerTest, EnteringTransformsThePlayerAndHandsOverToTheSpareCharacter)
{
    TriggerLevel t;
    PresentationTesting::PresentationContent content;
    Ref<OrvexEngine::GameObject> prefab = AddBabyPrefab(t.level.scene.world, content);
    GameTesting::GameWorld& world = t.level.scene.world;
    Ref<QZ_ReplaceBornTypeTrigger> form = t.MakeTrigger<QZ_ReplaceBornTypeTrigger>("ToBaby");
    form->bornType = BornType::BabyBorn;
    form->textToActivateWhenDone = world.MakeWith<QZ_TextDisplay>("Welcome");
    t.Start();
    // Held from before the change, since GetBorn returns the spare afterwards and the old player
    // still has to be stepped through its transformation.
    Ref<QZ_LogicBorn> player = world.world->GetBorn();
    ASSERT_EQ(BornType::Born, world.world->GetBornType());
    // Stops the test here if there is no spare, as the next lines call into it.
    ASSERT_TRUE(Game::Alive(world.world->reusedBorn)) << "no spare character made at level start";
    EXPECT_NE(prefab, world.world->reusedBorn) << "the prefab itself became the spare";
    Ref<QZ_BabyBorn> spare = world.world->reusedBorn->GetComponent<QZ_BabyBorn>();
    ASSERT_TRUE(Game::Alive(spare));

    player->GetBornPhysics()->isLookingRight = false;
    t.Enter(form);
    CreatureTesting::StateTrace trace;
    // Gives the transformation up to 60 frames, or 2 s, and ends as soon as the world reports the
    // new form, so a stuck change fails the checks below instead of looping forever.
    for (int i = 0; i < 60 && world.world->GetBornType() != BornType::BabyBorn; i++)
    {
        // The player is passed along because its own logic runs the transformation; the trigger
        // only starts it.
        t.Seconds(1.0f / 30.0f, {Ref<QZ_Logic>(player.Get())});
        trace.Record(player->GetCurrentState());
    }
    EXPECT_TRUE(trace.Contains({"DoTransformStart", "DoTransform", "TransformDone"})) << trace.Describe();
    EXPECT_EQ(BornType::BabyBorn, world.world->GetBornType());
    EXPECT_EQ(Ref<QZ_LogicBorn>(spare.Get()), world.world->GetBorn());
    EXPECT_TRUE(form->textToActivateWhenDone->activateByCodeEnabler);
    // The old body gets no exit message in this test, so the trigger has to drop it on its own
    // during the change.
    EXPECT_EQ(0, form->objectsThatActivatedTrigger->Count()) << "the replaced body stays in the trigger";

    // Entering again in the form changes nothing.
    t.Enter(form);
    // The spare is now the player, so it is the one stepped. 15 frames are enough for a second
    // transformation to show if the entry started one.
    t.Seconds(0.5f, {Ref<QZ_Logic>(spare.Get())});
    EXPECT_EQ(BornType::BabyBorn, world.world->GetBornType());
    EXPECT_NE(State::DoTransformStart, spare->GetCurrentState());
}

TEST(CreatureFormTriggerTest, TheLookingDirectionTurnsThePlayerUnlessItIsStop)
{
    for (MoveDirection d : {MoveDirection::Left, MoveDirection::Right, MoveDirection::Stop})
    {
        TriggerLevel t;
        PresentationTesting::PresentationContent content;
        AddBabyPrefab(t.level.scene.world, content);
        Ref<QZ_ReplaceBornTypeTrigger> form = t.MakeTrigger<QZ_ReplaceBornTypeTrigger>("ToBaby");
        form->bornType = BornType::BabyBorn;
        form->lookingDirection = d;
        t.Start();
        Ref<QZ_LogicBorn> player = t.level.scene.world.world->GetBorn();
        Ref<QZ_PhysicsCharacter> body = player->GetBornPhysics();
        // Facing the other way (or, for Stop, left) before it enters.
        const bool before = d != MoveDirection::Right;
        // Left and Stop begin with isLookingRight true, Right with false, so for Left and Right
        // the flag has to flip to pass.
        body->isLookingRight = before;
        t.Enter(form);
        // The player's logic is not passed here, so it does not act on the request and doTransform
        // can still be read below.
        t.Seconds(2.0f / 30.0f);
        // Left expects false and Right expects true; Stop expects the value from before the entry.
        EXPECT_EQ(d == MoveDirection::Stop ? before : d == MoveDirection::Right, body->isLookingRight) << int(d);
        EXPECT_TRUE(player->doTransform) << "the transformation did not start";
    }
}

TEST(CreatureFormTriggerTest, WithoutThePlayerPrefabItSaysSoAndMakesNoSpare)
{
    TriggerLevel t;
    // Created before Start so that it catches the message logged while the level starts.
    LogRecorder log;
    Ref<QZ_ReplaceBornTypeTrigger> form = t.MakeTrigger<QZ_ReplaceBornTypeTrigger>("ToBaby");
    form->bornType = BornType::BabyBorn;
    t.Start();
    // Exactly one message, with the trigger's object name in front so that the faulty trigger can
    // be found in a level.
    EXPECT_EQ(1, log.Count("ToBaby: missing player prefab BabyBorn"));
    EXPECT_FALSE(Game::Alive(t.level.scene.world.world->reusedBorn));
}
