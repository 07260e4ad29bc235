/*
 * Puts creatures, triggers and the player into the states that the achievement conditions watch,
 * steps the world's AchievementChecker frame by frame, and compares the grants found in the
 * world's trace with the expected ones. The watched objects are made before InitializeLevel is
 * called, and Reset stands for the restart after a death. Taking the trace empties it, so each
 * read covers what happened since the one before. A grant is not repeated, so the tests with a
 * table of cases build a new world for each case. The last test steps an AutoLoadLevel in the same
 * fixture instead of the checker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/AchievementConditions.h"
#include "Game/World/AutoLoadLevel.h"
#include "Game/World/QZ_Screen.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace AchievementTestsDetail
{
class AchievementsTest : public ::testing::Test
{
protected:
    GameWorld world;
    TestClock clock;
    // The player handed to the world in SetUp. Tests write its state or its body's flags directly
    // instead of playing the game.
    Ref<QZ_LogicBorn> born;

    // Applies to the fixture's own world only: the worlds that two of the tests build for their
    // cases get neither this player nor the Playing state from here.
    void SetUp() override
    {
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
        world.menu->currentGameState = GameState::Playing;
    }
    AchievementChecker& Checker() { return *world.world->GetAchievementChecker(); }
    // A frame of dt seconds: the clock, then the checker's frame step.
    void Frames(int count, double dt = 0.1)
    {
        for (int i = 0; i < count; i++)
        {
            // The clock goes first, so that the checker's update already sees this frame's time
            // step.
            clock.Frame(dt);
            Checker().Update();
        }
    }
    // The achievements the conditions granted since the last call.
    std::vector<Achievements> Granted()
    {
        // Taking the trace also discards lines of other kinds. A line counts when the prefix
        // stands at position 0; the number after its 22 characters becomes the enum value, so
        // "achievements.Unlocked 6" yields Achievements(6).
        std::vector<Achievements> granted;
        const std::string prefix = "achievements.Unlocked ";
        for (const std::string& line : world.TakeTrace())
            if (line.rfind(prefix, 0) == 0)
                granted.push_back(Achievements(std::stoi(line.substr(prefix.size()))));
        return granted;
    }
    template <class T>
    Ref<T> Creature(const std::string& name)
    {
        // The stand-in creatures are only watched: their state is set from outside.
        Ref<T> creature = world.MakeWith<T>(name);
        // Starts the creature outside the death states, so that a later Kill is a change the
        // conditions can notice.
        creature->currentState = State::Idle;
        return creature;
    }
    // Writes the state and the way of dying together, with no frame between them, so the next
    // checker update sees a complete death.
    static void Kill(const Ref<QZ_Logic>& creature, State state, Dying way)
    {
        creature->currentState = state;
        creature->mWayToDie = way;
    }
};
} // namespace AchievementTestsDetail
using namespace AchievementTestsDetail;

// Pins both the set of conditions and their order. The order matters elsewhere: two grants in one
// frame appear in the trace in this order, which the coconut and box test relies on.
TEST_F(AchievementsTest, TheCheckerBuildsOneConditionPerWatchedAchievementInOrder)
{
    std::vector<Achievements> order;
    for (const auto& condition : Checker().GetConditions())
    {
        EXPECT_TRUE(condition->IsInitialized());
        order.push_back(condition->GetAchievement());
    }
    using A = Achievements;
    // The outer parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ((std::vector<A>{A::CHAPTER_1_VOID, A::CHAPTER_2_VOID, A::CHAPTER_3_VOID, A::CHAPTER_4_VOID,
                              A::CHAPTER_5_VOID, A::VOID_IS_HARD, A::SNAIL_SLAYER, A::DEATH_BRINGER, A::REBOUND_KING,
                              A::AGAINST_THE_CURRENT, A::CAROM_SHOT, A::FEED_ME_SEYMOUR, A::PACIFIST}),
              order);
    EXPECT_TRUE(Checker().IsInitialized());
}

TEST_F(AchievementsTest, TwoDevuradidusKilledByBoxesWithinASecondFireTheCaromShotOnce)
{
    struct Case
    {
        const char* name;
        State firstState, secondState;
        Dying firstWay, secondWay;
        int framesBetween;   // of 0.1 s
        // The value is compared with a frame index that starts at 0, so -1 never matches and the
        // creature stays dead. With 2 it is dead for frames 0 and 1 and Idle from frame 2 on.
        int firstDeadFrames; // frames the first stays in its death state (-1: for good)
        bool fires;
    };
    // Only the first case fires: 5 frames of 0.1 s lie within the second, 15 frames do not. The
    // other two fail on one creature alone, by a fire death or by the plain Die state, although
    // their timing is the same as in the first case.
    const std::vector<Case> cases = {
        {"boxes 0.5 s apart", State::DieMorphed, State::DieUnmorphed, Dying::Box, Dying::Box, 5, -1, true},
        {"boxes 1.5 s apart", State::DieMorphed, State::DieMorphed, Dying::Box, Dying::Box, 15, 2, false},
        {"one burnt", State::DieMorphed, State::DieMorphed, Dying::Box, Dying::Fire, 5, -1, false},
        {"a box in the plain death state", State::Die, State::DieMorphed, Dying::Box, Dying::Box, 5, -1, false},
    };
    for (const Case& c : cases)
    {
        GameWorld fresh; // a condition fires once per program: each case has a world of its own
        AchievementChecker& checker = *fresh.world->GetAchievementChecker();
        std::vector<Ref<QZ_LogicDevuradidu>> d;
        for (const char* name : {"D1", "D2"})
        {
            d.push_back(fresh.MakeWith<QZ_LogicDevuradidu>(name));
        }
        checker.InitializeLevel();
        checker.Reset();
        // Drops whatever the setup traced, so the count below starts from nothing.
        fresh.TakeTrace();
        // Steps this case's checker with the fixture's clock. The clock is shared by the cases, so
        // time runs on from one case to the next.
        auto frame = [&]
        {
            clock.Frame(0.1);
            checker.Update();
        };
        Kill(d[0], c.firstState, c.firstWay);
        for (int i = 0; i < c.framesBetween; i++)
        {
            if (i == c.firstDeadFrames)
                d[0]->currentState = State::Idle;
            frame();
        }
        Kill(d[1], c.secondState, c.secondWay);
        // Three frames instead of one also show that the grant is not given again while both
        // creatures stay dead.
        for (int i = 0; i < 3; i++)
            frame();
        size_t granted = 0;
        // Compares the whole line, not its beginning, so an achievement whose number merely starts
        // with the same digits is not counted.
        for (const std::string& line : fresh.TakeTrace())
            granted += line == "achievements.Unlocked " + std::to_string(int32_t(Achievements::CAROM_SHOT)) ? 1 : 0;
        EXPECT_EQ(c.fires ? 1u : 0u, granted) << c.name;
        if (!c.fires)
            continue;
        // Fired: it never runs again, even for another profile.
        fresh.profile->selectedProfile = 1;
        // D2 is still in its box death and D1 is put into one again, the same situation that was
        // just granted. Neither the other profile nor a fresh level start may bring a second
        // grant.
        checker.InitializeLevel();
        checker.Reset();
        Kill(d[0], State::DieMorphed, Dying::Box);
        for (int i = 0; i < 5; i++)
            frame();
        for (const std::string& line : fresh.TakeTrace())
            EXPECT_NE(0u, line.rfind("achievements.Unlocked", 0)) << "fired twice: " << line;
    }
}

TEST_F(AchievementsTest, FourEnemiesBurntWithinFiveSecondsFireTheDeathBringerAndOtherDeathsNeverCount)
{
    // Three kinds of enemy are mixed, and the burnt ones use three different death states, so the
    // count may depend on neither.
    std::vector<Ref<QZ_Logic>> enemies = {Creature<QZ_LogicDevuradidu>("D"), Creature<QZ_LogicRudozovoz>("R"),
                                          Creature<QZ_LogicDudeved>("E"), Creature<QZ_LogicDudeved>("F"),
                                          Creature<QZ_LogicDudeved>("G")};
    Ref<QZ_LogicDudeved> gone = Creature<QZ_LogicDudeved>("Gone");
    Checker().InitializeLevel();
    Checker().Reset();
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(gone->get_gameObject())); // skipped, never read
    Granted();
    Kill(enemies[0], State::Die, Dying::Fire);
    Kill(enemies[1], State::DieMorphed, Dying::Fire);
    Kill(enemies[2], State::DieUnmorphed, Dying::Fire);
    Kill(enemies[3], State::Die, Dying::Box); // not burnt
    // Two seconds pass with three burnt enemies lying dead. Each must count once and not once per
    // frame, and the wait still leaves the fourth within the five seconds of the first.
    Frames(20);
    EXPECT_TRUE(Granted().empty()) << "three burnt and one crushed fired it";
    Kill(enemies[4], State::DieMorphed, Dying::Fire);
    // The fourth burnt enemy fires in the very frame that first sees it.
    Frames(1);
    EXPECT_EQ(std::vector<Achievements>{Achievements::DEATH_BRINGER}, Granted());
}

TEST_F(AchievementsTest, DyingTenTimesAtOneCheckpointInChallengeModeFiresVoidIsHard)
{
    Ref<QZ_LogicCheckPoint> first = world.MakeWith<QZ_LogicCheckPoint>("First");
    Ref<QZ_LogicCheckPoint> second = world.MakeWith<QZ_LogicCheckPoint>("Second");
    world.world->currentCheckPoint = first;
    Checker().InitializeLevel();
    Checker().Reset();
    // One death: the player dies in a frame, the level resets.
    auto die = [&]
    {
        born->currentState = State::Die;
        Frames(1);
        born->currentState = State::Idle;
        Checker().Reset();
    };
    // Twelve is more than the ten needed, so a count that ignored the mode would show here. These
    // deaths must not carry over into the mode either.
    for (int i = 0; i < 12; i++)
        die();
    EXPECT_TRUE(Granted().empty()) << "deaths outside challenge mode counted";
    world.world->SetChallengeModeActivated(true);
    for (int i = 0; i < 9; i++)
        die();
    world.world->currentCheckPoint = second; // a new checkpoint starts the count again
    // Nine deaths at each checkpoint make eighteen in the mode, yet neither checkpoint has reached
    // ten. The single death after this is the tenth at the second one.
    for (int i = 0; i < 9; i++)
        die();
    EXPECT_TRUE(Granted().empty());
    die();
    EXPECT_EQ(std::vector<Achievements>{Achievements::VOID_IS_HARD}, Granted());
}

TEST_F(AchievementsTest, TenSecondsInTheSuctionFireAgainstTheCurrentClingingPausesAndLeavingResets)
{
    // The suction is an object that carries both a trigger and the sucking component. The test
    // fills the trigger's list by hand, so no physics step is needed to put the player inside.
    Ref<OrvexEngine::GameObject> suction = world.Make("Suction");
    Ref<QZ_PhysicsTrigger> trigger = world.Add<QZ_PhysicsTrigger>(suction);
    world.Add<QZ_LogicRudozovozSuckingTrigger>(suction);
    trigger->insideTriggerObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    // The player's body is fetched after Initialize, and the assertion ends the test here if there
    // is none, since the lines below write through it.
    born->Initialize();
    Ref<QZ_Physics> body = born->GetBornPhysics();
    ASSERT_TRUE(body);
    Checker().InitializeLevel();
    Checker().Reset();
    Granted();
    trigger->insideTriggerObjects->Add(body);
    Frames(18, 0.25); // 4.5 s
    // If leaving did not reset the time, 4.5 s and the following 9.75 s would make 14.25 s and
    // fire too early.
    trigger->insideTriggerObjects->Clear();
    Frames(1, 0.25); // out: the time goes
    trigger->insideTriggerObjects->Add(body);
    Frames(39, 0.25); // 9.75 s
    body->isStickedToLeft = true;
    // Counting these 2.5 s would reach 12.25 s and fire. Resetting instead of pausing would lose
    // the 9.75 s, and the single frame below could not complete the ten.
    Frames(10, 0.25); // clinging to a wall: paused
    EXPECT_TRUE(Granted().empty());
    body->isStickedToLeft = false;
    // 9.75 + 0.25 gives 10 s exactly, so reaching the limit is enough.
    Frames(1, 0.25);
    EXPECT_EQ(std::vector<Achievements>{Achievements::AGAINST_THE_CURRENT}, Granted());
}

TEST_F(AchievementsTest, AVizozuzKilledByTheCoconutRainOrTheVoidIsNoSnailSlaying)
{
    struct Case
    {
        State state;
        Dying way;
        bool fires;
    };
    // State and way are judged together: Void does not count with Die but counts with
    // DieByFalling, and Box counts with Die but not with DieMorphed.
    const std::vector<Case> cases = {{State::Die, Dying::FireZidoruze, false},
                                     {State::Die, Dying::Void, false},
                                     {State::DieMorphed, Dying::Box, false},
                                     {State::Die, Dying::Box, true},
                                     {State::DieByFalling, Dying::Void, true}};
    for (const Case& c : cases)
    {
        GameWorld fresh;
        Ref<QZ_LogicVizozuz> snail = fresh.MakeWith<QZ_LogicVizozuz>("Snail");
        AchievementChecker& checker = *fresh.world->GetAchievementChecker();
        checker.InitializeLevel();
        Kill(snail, c.state, c.way);
        clock.Frame(0.1);
        checker.Update();
        EXPECT_EQ(
            c.fires ? 1u : 0u,
            fresh.TraceStartingWith("achievements.Unlocked " + std::to_string(int32_t(Achievements::SNAIL_SLAYER)))
                .size())
            << "state " << LogicStateName(c.state) << " way " << int32_t(c.way);
    }
}

TEST_F(AchievementsTest, LeavingLevel404WithoutAnyEnemyDyingFiresPacifistAndADeathSurvivesResets)
{
    // Set before InitializeLevel, so that the level starts with this number already in place.
    world.world->currentLevelNumber = CheckForAchievementPacifist::kLevel;
    Ref<QZ_LogicChangeLevel> exit = world.MakeWith<QZ_LogicChangeLevel>("Exit");
    Ref<QZ_LogicDudeved> enemy = Creature<QZ_LogicDudeved>("Enemy");
    Checker().InitializeLevel();
    Checker().Reset();
    Granted();
    Frames(3);
    Kill(enemy, State::Die, Dying::Normal);
    Frames(1);
    // The enemy is alive again when the exit is used, so the condition has to remember the death
    // instead of looking at the current state.
    enemy->currentState = State::Idle; // the level resets after the player died
    Checker().Reset();
    exit->hasBeenActivated = true;
    Frames(3);
    EXPECT_TRUE(Granted().empty()) << "fired after an enemy died";
    // The level played again from its start, this time without a death.
    exit->hasBeenActivated = false;
    // The new level start forgets the noted death. The Reset alone cannot be what does it, because
    // the one above left the death standing.
    Checker().InitializeLevel();
    Checker().Reset();
    Frames(3);
    EXPECT_TRUE(Granted().empty()) << "fired before the exit";
    exit->hasBeenActivated = true;
    Frames(1);
    EXPECT_EQ(std::vector<Achievements>{Achievements::PACIFIST}, Granted());
}

TEST_F(AchievementsTest, ABouncyCoconutABoxFedToAZazirazovuAndAClearedChapterFireTheirAchievements)
{
    Ref<QZ_ZidoRuze> rain = world.MakeWith<QZ_ZidoRuze>("Rain");
    rain->launchedCocos = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Coconut>>>();
    Ref<QZ_Coconut> coconut = Creature<QZ_Coconut>("Coconut");
    rain->launchedCocos->Add(coconut);
    Ref<OrvexEngine::GameObject> mouth = world.Make("Zazirazovu");
    Ref<QZ_PhysicsTrigger> kill = world.Add<QZ_PhysicsTrigger>(mouth);
    world.Add<QZ_LogicZazirazovu>(mouth);
    kill->insideTriggerObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    Ref<OrvexEngine::GameObject> box = world.Make("Box");
    world.Add<QZ_LogicBox>(box);
    // This body is made with the box object, which carries QZ_LogicBox. The loose body is made
    // without one and serves as the counterexample in the trigger.
    Ref<QZ_Physics> boxBody = world.MakeWith<QZ_Physics>("BoxBody", box);
    Ref<QZ_Physics> loose = world.MakeWith<QZ_Physics>("Loose");
    Checker().InitializeLevel();
    Checker().Reset();
    Granted();

    // The count is its body's.
    coconut->physicsComponent = world.Add<QZ_PhysicsMovable>(coconut->get_gameObject());
    // The body is attached after InitializeLevel, so the condition must read it from the coconut
    // in each frame and cannot rely on what it found at the level start.
    coconut->physicsComponent->numBounces = 20;
    coconut->currentState = State::Idle; // bounces count only while it attacks
    kill->insideTriggerObjects->Add(loose);
    Frames(2);
    EXPECT_TRUE(Granted().empty());
    coconut->currentState = State::Attack;
    kill->insideTriggerObjects->Add(boxBody);
    Frames(1);
    // Both fire in the same frame and are listed in the order of the checker's conditions, not in
    // the order in which the test set them up.
    EXPECT_EQ((std::vector<Achievements>{Achievements::REBOUND_KING, Achievements::FEED_ME_SEYMOUR}), Granted());

    // Clears 202 to 208 and leaves 201 open. The chapter is judged in Reset: the grants are read
    // straight after it, with no frame in between.
    for (int32_t level = 202; level <= 208; level++)
        world.profile->SetClearedLevelInChallengeMode(level);
    Checker().Reset();
    EXPECT_TRUE(Granted().empty()) << "fired with a level of the chapter missing";
    world.profile->SetClearedLevelInChallengeMode(201);
    Checker().Reset();
    EXPECT_EQ(std::vector<Achievements>{Achievements::CHAPTER_2_VOID}, Granted());
}

TEST_F(AchievementsTest, AutoLoadLevelStepsScreensAndForcesTheLevelChangeUnderTheDebuggingSwitches)
{
    world.screens->screenWidthFactorInPixels = 480.0f;
    world.MakeWith<QZ_Screen>("Screen1");
    world.MakeWith<QZ_Screen>("Screen2");
    world.screens->InitializeLevelScreens();
    Ref<AutoLoadLevel> cycle = world.MakeWith<AutoLoadLevel>("AutoLoad");
    cycle->Initialize();
    cycle->Reset();
    Ref<QZ_LogicChangeLevel> exit = world.MakeWith<QZ_LogicChangeLevel>("Exit");
    // Steps the component alone, without the checker. At 0.2 s a frame, two frames make one step
    // of 0.4 s.
    auto frames = [&](int count)
    {
        for (int i = 0; i < count; i++)
        {
            clock.Frame(0.2);
            cycle->UpdateLogic();
        }
    };
    frames(10);
    EXPECT_EQ(0.0f, cycle->totalTime) << "ran with the switch off";
    world.world->autochangelevels = true;
    cycle->loadAConcreteLevel = true;
    cycle->level = Game::Text("Level202");
    // Empties the trace, so that the load lines counted below come from the time with the switch
    // on.
    world.TakeTrace();
    frames(17); // 3.4 s: steps every 0.4 s, no load yet
    EXPECT_TRUE(world.TraceStartingWith("world.LoadLevel").empty());
    frames(2); // 3.8 s
    // Across the two frames up to 3.8 s the load must be asked for exactly once, with the level
    // named above.
    EXPECT_EQ(1u, world.TraceStartingWith("world.LoadLevel Level202").size());
    EXPECT_EQ(State::Idle, cycle->GetCurrentState());
}
