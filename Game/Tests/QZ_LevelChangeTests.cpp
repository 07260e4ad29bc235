/*
 * Drives level exits, automatic-action triggers and easter egg triggers through hand-stepped
 * frames and checks what they do to the player, the loading screen, the profile and the world. The
 * fixture builds one world with a player, two checkpoints and a current level, and the tests push
 * the player's body into a trigger and then step frames. A trigger picks its new state in one
 * frame and enters it in the next, so a test needs two frames before the effects show. Results are
 * read from flags on the objects, from the profile and from the world's call trace, which also
 * gives the order of events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector3;
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using CameraMode = QZ_GameCamera::CameraMode;

namespace LevelChangeTestsDetail
{
// Allocates an array of exactly the listed length and fills it in order. The element type is
// deduced from the braces, so the values must share one type. Each call makes a new array, so two
// exits never share a list.
template <class E>
ArrayRef<E> ArrayOf(std::initializer_list<E> values)
{
    ArrayRef<E> array = ArrayRef<E>::New(values.size());
    size_t i = 0;
    for (E value : values)
        array[i++] = value;
    return array;
}

// Google Test builds a new fixture for each test, so nothing in it carries over between tests.
// Inside a test the loops reuse the same world, which is why they put flags and the loading screen
// back at the top of each turn.
class LevelChangeTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the content outlives the world
    // and the clock.
    PresentationTesting::PresentationContent content;
    GameWorld world;
    TestClock clock;
    Ref<QZ_LogicBorn> born;
    Ref<QZ_LogicCheckPoint> start, later;

    void SetUp() override
    {
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.MakeWith<QZ_Screen>("Screen");
        world.screens->InitializeLevelScreens();
        // The level being cleared is 101 while the exits lead to 102. The challenge test expects
        // the clear under 101, so mixing up the two numbers would show.
        world.world->currentLevelNumber = 101;
        world.world->lastLevel = Game::Text("Level505");
        start = world.MakeWith<QZ_LogicCheckPoint>("Start");
        // Only this checkpoint is flagged as the starting one. The automatic-actions test switches
        // between it and the later one to tell a restart of the level from a return further in.
        start->startingCheckPoint = true;
        later = world.MakeWith<QZ_LogicCheckPoint>("Later");
        world.world->currentCheckPoint = start;
    }
    // Song objects are kept across loads: they go with the test.
    void TearDown() override
    {
        // Runs before the members are destroyed, so the audio component can still be reached. The
        // song map may be null, and entries whose object is already gone are skipped. The whole
        // game object is destroyed, not just its song component.
        if (world.audio->loadedSongs)
            for (const auto& entry : world.audio->loadedSongs->Entries())
                if (Game::Alive(entry.second))
                    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(entry.second->get_gameObject()));
    }
    // Needs both the returned prefab and the song handed back through the second argument to be
    // alive. The && guarantees that the lookup has run before the song is tested.
    bool SongLoaded(const char* name)
    {
        Ref<QZ_AudioComponent> song;
        return Game::Alive(world.audio->FindSongPrefab(Game::Text(name), song)) && Game::Alive(song);
    }
    // Triggers are entered by the player's physics body, not by the logic object that owns it.
    Ref<ScriptRuntime::Object> Player() { return Ref<ScriptRuntime::Object>(born->GetBornPhysics()); }
    // Puts the physics trigger and the logic on one game object. Setting initialState does not
    // enter it: the caller still has to run Initialize and then Reset.
    template <class T>
    Ref<T> MakeTrigger(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        world.Add<QZ_PhysicsTrigger>(go);
        Ref<T> trigger = world.Add<T>(go);
        trigger->initialState = State::Disactivated;
        return trigger;
    }
    // Returns an exit that is already initialized and reset. Tests fill in its lists, color and
    // type afterwards, so the exit has to read those when it starts and not during its setup.
    Ref<QZ_LogicChangeLevel> MakeExit()
    {
        Ref<QZ_LogicChangeLevel> exit = MakeTrigger<QZ_LogicChangeLevel>("Exit");
        exit->levelName = Game::Text("Level102");
        exit->levelNumber = 102;
        exit->Initialize();
        exit->Reset();
        return exit;
    }
    // One frame: the trigger's step, the loading screen's frame (it fades in
    // its late update), then the exit's late update.
    void Frame(const Ref<QZ_LogicChangeLevel>& exit, double dt = 0.05)
    {
        LevelFlowTesting::Frame(clock, dt, {exit});
        world.loading->Update();
        world.loading->LateUpdate();
        exit->LateUpdate();
    }
    // Passing position 0 to rfind makes it a plain starts-with test. When nothing matches the
    // result is the trace's size, which compares as later than every real entry, so a caller has
    // to rule that value out where it matters.
    size_t IndexOf(const std::vector<std::string>& trace, const std::string& prefix)
    {
        for (size_t i = 0; i < trace.size(); i++)
            if (trace[i].rfind(prefix, 0) == 0)
                return i;
        return trace.size();
    }
};
} // namespace LevelChangeTestsDetail
using namespace LevelChangeTestsDetail;

// Checks that the type decides only what happens to the player, while the level request follows
// for every row, even for a type with no behaviour of its own.
TEST_F(LevelChangeTest, EachExitTypeActsOnThePlayerAndTheLevelChangeProceedsForAnyType)
{
    struct Case
    {
        // Kept as a plain integer so that a row can hold 7, and cast to the enum when the exit is
        // set up.
        int32_t type;
        int32_t disappearances;
        bool canDie, autoMove;
    };
    // Read against the baseline set in the loop: AdvanceRight turns dying off and auto move on,
    // Fall only turns dying off, Teleport only asks for the disappearance, and 7 leaves all three
    // as they were.
    const std::vector<Case> cases = {
        {int32_t(ChangeLevelType::AdvanceRight), 0, false, true},
        {int32_t(ChangeLevelType::Fall), 0, false, false},
        {int32_t(ChangeLevelType::Teleport), 1, true, false},
        {7, 0, true, false}, // no exit of its own
    };
    for (const Case& c : cases)
    {
        // The player is shared by the rows, so the three flags go back to a known baseline.
        // Otherwise the auto move from AdvanceRight would still be on for Fall, and Teleport's
        // disappearance would still be set for type 7.
        born->doTeleportDisappear = false;
        born->SetEnableDie(true);
        born->SetAutoMove(false, MoveDirection::Right);
        Ref<QZ_LogicChangeLevel> exit = MakeExit();
        exit->changeLevelType = ChangeLevelType(c.type);
        world.loading->Reset();
        world.loading->ForceHide(); // down, as once a level has started
        world.TakeTrace();
        LevelFlowTesting::Enter(exit->get_gameObject(), Player());
        // The cap of 40 frames turns an exit that never asks for its level into a failed
        // expectation instead of an endless loop.
        for (int i = 0; i < 40 && !world.world->IsLoadingAnotherLevel(); i++)
            Frame(exit);
        EXPECT_EQ(c.disappearances == 1, born->doTeleportDisappear) << "type " << c.type;
        EXPECT_EQ(c.canDie, born->enableDie) << "type " << c.type;
        EXPECT_EQ(c.autoMove, born->autoMoveActivated) << "type " << c.type;
        EXPECT_TRUE(world.world->IsLoadingAnotherLevel()) << "type " << c.type << " did not change the level";
        EXPECT_EQ("Level102", Game::Utf8(world.world->loadLevelName));
        // Withdraws the request. If it stayed set, the next row's loop would end before its first
        // frame and the row would be judged on the previous result.
        world.world->loadAnotherLevel = false;
    }
}

TEST_F(LevelChangeTest, ProgressIsRecordedOnceTheLoadingScreenIsOpaqueAndBeforeTheLevelIsRequested)
{
    Ref<QZ_LogicChangeLevel> exit = MakeExit();
    exit->loadingColor = LoadingColor::Red;
    // Every kind of reward gets at least one entry, so a list that the exit forgets shows up as
    // its own failed expectation.
    exit->gameEventstoAddWhenLevelIsCleared = ArrayOf({GameEvent::GetGreenColor});
    exit->achievementsToUnlockNormalWhenLevelIsCleared = ArrayOf({Achievements::CHAPTER_1_NORMAL});
    exit->minigameToUnlock = ArrayOf({UnlockedMinigames::HasUnlockedMinigame2});
    exit->extrasUnviewedMinigameEventsToAddWhenLevelIsCleared =
        ArrayOf({ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2});
    // Two pictures are unlocked but only picture 3 gets an unviewed mark. Looking for picture 4
    // later proves that the list is walked past its first entry.
    exit->extrasUnlockedEventstoAddWhenLevelIsCleared = ArrayOf({UnlockedArtGallery(3), UnlockedArtGallery(4)});
    exit->extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared = ArrayOf({ExtrasUnviewedArtGalleryEvents(3)});
    world.TakeTrace();
    LevelFlowTesting::Enter(exit->get_gameObject(), Player());
    Frame(exit); // the trigger chooses Activated
    Frame(exit); // Activated: the exit starts and the loading screen fades in
    EXPECT_TRUE(exit->hasBeenActivated);
    EXPECT_TRUE(exit->IsLoadingLevel());
    EXPECT_EQ(LoadingColor::Red, world.loading->currentLoadingColor);
    // The body runs only while the screen is not yet opaque, so neither the request nor the event
    // may exist there. The frame that makes the screen opaque also runs the exit's late update, so
    // the results can be checked straight after the loop with no extra frame.
    int frames = 0;
    while (!world.loading->IsOpaque() && frames < 100)
    {
        EXPECT_FALSE(world.world->IsLoadingAnotherLevel()) << "the level was requested behind a clear screen";
        EXPECT_FALSE(world.profile->EventHappened(GameEvent::GetGreenColor)) << "progress before the screen was opaque";
        Frame(exit);
        frames++;
    }
    // At least three turns must have run. With an instantly opaque screen the checks inside the
    // loop would never have been made.
    EXPECT_GT(frames, 2) << "the loading screen did not fade";
    EXPECT_TRUE(world.world->IsLoadingAnotherLevel());
    EXPECT_FALSE(exit->hasBeenActivated);
    EXPECT_TRUE(world.profile->EventHappened(GameEvent::GetGreenColor));
    // Achievements are looked up as game events, so the achievement is first mapped to its event.
    EXPECT_TRUE(world.profile->EventHappened(QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_1_NORMAL)));
    EXPECT_TRUE(world.profile->UnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame2));
    EXPECT_TRUE(world.profile->UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2));
    EXPECT_TRUE(world.profile->UnlockedArtGalleryHappened(UnlockedArtGallery(4)));
    EXPECT_TRUE(world.profile->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(3)));
    EXPECT_EQ(102, world.profile->GetSelectedProfileLevel());
    EXPECT_EQ(102, world.profile->GetSelectedProfileLastLevelPlayed());
    // Taking the trace also empties it, so the later search for a second request sees only what
    // follows.
    const std::vector<std::string> trace = world.TakeTrace();
    const size_t progress =
        IndexOf(trace, "profile.SetGameEventHappened " + std::to_string(int32_t(GameEvent::GetGreenColor)));
    const size_t request = IndexOf(trace, "world.LoadLevel Level102");
    // Only the request needs this guard. If the progress entry were missing, its index would be
    // the trace's size, and the comparison below would fail by itself.
    ASSERT_LT(request, trace.size()) << "no level was requested";
    EXPECT_LT(progress, request) << "the level was requested before the progress was recorded";
    Frame(exit);
    EXPECT_TRUE(world.TraceStartingWith("world.LoadLevel").empty()) << "the level was requested twice";

    // Clearing it again unlocks nothing new: no unviewed marks come back.
    world.profile->RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2);
    world.profile->RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(3));
    // The old request is cleared so that the loop below waits for a new one.
    world.world->loadAnotherLevel = false;
    // Starts the exit without a body entering its trigger. The unlocks from the first clear are
    // still in the profile and only the unviewed marks were taken away, so a mark found afterwards
    // could only come from this second run.
    exit->ForceChangeLevel();
    for (int i = 0; i < 40 && !world.world->IsLoadingAnotherLevel(); i++)
        Frame(exit);
    EXPECT_TRUE(world.world->IsLoadingAnotherLevel());
    EXPECT_FALSE(world.profile->UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2));
    EXPECT_FALSE(world.profile->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(3)));
}

TEST_F(LevelChangeTest, InVoidModeTheLoadingScreenWaitsForTheVoidToEatTheScreenUnlessTheLevelSaysNot)
{
    // The first turn makes the exit wait for the Void, the second skips the wait. Camera, player
    // and loading screen are shared by both.
    for (bool wait : {true, false})
    {
        Ref<QZ_LogicVoidSprite> voidSprite = world.MakeWith<QZ_LogicVoidSprite>("Void");
        // Sprite and camera mode are both in place before the exit starts, and both are undone at
        // the end of the turn.
        world.camera->voidSprite1 = voidSprite;
        world.camera->cameraMode = CameraMode::CameraVoid;
        world.loading->Reset();
        world.loading->ForceHide(); // down, as once a level has started
        world.world->loadAnotherLevel = false;
        Ref<QZ_LogicChangeLevel> exit = MakeExit();
        exit->waitVoidToEatScreenAtEndLevel = wait;
        LevelFlowTesting::Enter(exit->get_gameObject(), Player());
        Frame(exit);
        world.TakeTrace();
        Frame(exit); // Activated
        // Checked before the branch because the speed mode is expected with or without the wait.
        EXPECT_TRUE(voidSprite->bornSpeedModeActivated) << "the Void does not chase at the player's speed";
        if (wait)
        {
            // Ten frames pass with the Void unfinished. The exit must stay in its waiting state,
            // which does not yet count as loading the level.
            for (int i = 0; i < 10; i++)
                Frame(exit);
            EXPECT_TRUE(world.loading->IsHidden()) << "the loading screen came before the Void ate the screen";
            EXPECT_TRUE(exit->waitingToVoidEatScreen);
            EXPECT_FALSE(exit->IsLoadingLevel());
            // Frame does not step the sprite, so its end state is set by hand. This is the signal
            // the exit waits for.
            voidSprite->ChangeState(State::VoidEatScreenEnded);
        }
        // With the wait this is the first frame after the Void has finished; without it, the first
        // after the exit was activated. In both cases the loading screen must now be coming up.
        Frame(exit);
        EXPECT_FALSE(world.loading->IsHidden()) << "the loading screen did not come on the late update after";
        EXPECT_FALSE(exit->waitingToVoidEatScreen);
        for (int i = 0; i < 40 && !world.world->IsLoadingAnotherLevel(); i++)
            Frame(exit);
        EXPECT_TRUE(world.world->IsLoadingAnotherLevel());
        world.camera->cameraMode = CameraMode::CameraNormal;
        world.camera->voidSprite1 = nullptr;
    }
}

TEST_F(LevelChangeTest, ChallengeModeGoesBackToTheMenuExceptFromTheLastLevelAndRecordsTheClear)
{
    struct Case
    {
        bool lastLevel, tutorial;
        const char* loaded;
    };
    // The menu is expected only when the level is neither the last one nor a tutorial. Either flag
    // alone sends the player on to the exit's own level.
    const std::vector<Case> cases = {
        {false, false, LevelFlowTexts::kMenuScene},
        {true, false, "Level102"},
        {false, true, "Level102"},
    };
    world.world->SetChallengeModeActivated(true);
    for (const Case& c : cases)
    {
        // A level counts as the last when its loaded name equals lastLevel, so that row copies the
        // current name. The other rows use a name that does not match.
        world.world->lastLevel = c.lastLevel ? OrvexEngine::Application::get_loadedLevelName() : Game::Text("Level505");
        world.world->SetIsTutorialLevel(c.tutorial);
        world.world->loadAnotherLevel = false;
        world.world->doClearedLevelInChallengeModeAnimation = false;
        world.loading->Reset();
        world.loading->ForceHide(); // down, as once a level has started
        Ref<QZ_LogicChangeLevel> exit = MakeExit();
        // The normal-mode list is filled on purpose and must be ignored, while the two challenge
        // lists below must be applied.
        exit->achievementsToUnlockNormalWhenLevelIsCleared = ArrayOf({Achievements::CHAPTER_2_NORMAL});
        exit->challengeExtrasUnlockedEventsToAddWhenLevelIsCleared = ArrayOf({UnlockedArtGallery(10)});
        exit->challengeExtrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared =
            ArrayOf({ExtrasUnviewedArtGalleryEvents(10)});
        world.TakeTrace();
        LevelFlowTesting::Enter(exit->get_gameObject(), Player());
        for (int i = 0; i < 40 && !world.world->IsLoadingAnotherLevel(); i++)
            Frame(exit);
        EXPECT_EQ(c.loaded, Game::Utf8(world.world->loadLevelName))
            << "last " << c.lastLevel << " tutorial " << c.tutorial;
        // Wrapping one side in std::string compares the text and not the pointers. A starting
        // state for the next level is expected only on the way to the menu.
        EXPECT_EQ(c.loaded == std::string(LevelFlowTexts::kMenuScene),
                  world.world->HasToSetNextLevelStartingGameState());
        EXPECT_FALSE(world.TraceStartingWith("audio.FadeOutSong").empty()) << "challenge mode keeps the song";
        EXPECT_FALSE(
            world.profile->EventHappened(QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_2_NORMAL)))
            << "a normal-mode achievement was granted in challenge mode";
        // The clear is stored under the level just played, 101, not under the exit's target.
        EXPECT_TRUE(world.profile->HasClearedLevelInChallengeMode(101));
        EXPECT_TRUE(world.profile->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(10)));
        // (The progress rules of challenge mode record the story as cleared, which starts it again at 101.)
        EXPECT_NE(102, world.profile->GetSelectedProfileLastLevelPlayed())
            << "challenge mode set the last level played";
    }
    // The menu state set by the first row must still be there after the two rows that went to a
    // level.
    EXPECT_EQ(world.menu->GetDefaultSelectLevelState(), world.world->GetNextLevelStartingGameState());
}

TEST_F(LevelChangeTest, AResetOrACancelReturnsTheExitToIdleBeforeTheScreenIsOpaque)
{
    Ref<QZ_LogicChangeLevel> exit = MakeExit();
    // The same exit serves both turns, so the cancel turn also shows that an exit can start again
    // after a reset.
    for (bool cancel : {false, true})
    {
        world.loading->Reset();
        world.loading->ForceHide(); // down, as once a level has started
        LevelFlowTesting::Enter(exit->get_gameObject(), Player());
        Frame(exit);
        Frame(exit);
        // An assertion that stops the test, because cancelling an exit that never started would
        // prove nothing.
        ASSERT_TRUE(exit->hasBeenActivated);
        if (cancel)
            exit->CancelChangeLevel();
        else
            exit->Reset();
        // The player leaves the trigger, so no body inside it can activate the exit again during
        // the frames that follow.
        LevelFlowTesting::Exit(exit->get_gameObject(), Player());
        for (int i = 0; i < 40; i++)
            Frame(exit);
        EXPECT_FALSE(world.world->IsLoadingAnotherLevel())
            << (cancel ? "cancelled" : "reset") << " exit changed the level";
    }
}

TEST_F(LevelChangeTest, AutomaticActionsStaySpentAfterALaterCheckpointAndRearmAfterTheStartingOne)
{
    // This song plays before the actions fire, and a return to the starting checkpoint has to
    // bring it back.
    world.audio->PlaySong(Game::Text("SongOne"), true);
    ASSERT_EQ("SongOne", Game::Utf8(world.audio->GetSongName()));
    world.MakeWith<QZ_LogicVoidSprite>("Void"); // what the camera's void mode takes
    world.MakeWith<QZ_LogicVoidWall>("VoidWall");
    Ref<QZ_LogicBornAutomaticActionsTrigger> actions = MakeTrigger<QZ_LogicBornAutomaticActionsTrigger>("Actions");
    // Each action is switched on, so a single pass through the trigger shows them all.
    actions->changeCameraMode = true;
    actions->cameraMode = CameraMode::CameraVoid;
    actions->activateAutoMove = true;
    actions->autoMoveDirection = MoveDirection::Right;
    actions->changeTimeScale = true;
    actions->timeScale = 0.5f;
    actions->doLookAnimation = true;
    // Facing left is the value to look for after the crash landing.
    start->startLookingRightAfterReset = false;
    actions->Initialize();
    actions->Reset();
    // Walks the player through once: enter, one frame to choose Activated, one to enter it, then
    // exit and one more frame. The look flag is cleared first, so 1 means the actions fired in
    // this pass and 0 means they did not. The trace is emptied too, so song counts cover this pass
    // only.
    auto fire = [&]
    {
        born->doLookAnimation = false;
        born->canControl = true; // the player walks into the trigger
        world.TakeTrace();
        LevelFlowTesting::Enter(actions->get_gameObject(), Player());
        LevelFlowTesting::Frame(clock, 0.02, {actions});
        LevelFlowTesting::Frame(clock, 0.02, {actions});
        LevelFlowTesting::Exit(actions->get_gameObject(), Player());
        LevelFlowTesting::Frame(clock, 0.02, {actions});
        return born->doLookAnimation ? 1 : 0;
    };
    EXPECT_EQ(1, fire());
    EXPECT_FALSE(born->GetBornPhysics()->isLookingRight) << "the crash landing does not face the checkpoint's way";
    EXPECT_TRUE(born->nextLandIsCrash);
    EXPECT_TRUE(born->autoMoveActivated);
    EXPECT_EQ(CameraMode::CameraVoid, world.camera->cameraMode);
    EXPECT_FLOAT_EQ(0.5f, OrvexEngine::Time::get_timeScale());
    EXPECT_EQ(1u, world.TraceStartingWith("audio.PlaySong SongVoid").size());
    EXPECT_EQ(0, fire()) << "fired twice";

    // A return to a later checkpoint: spent, and the Void song stays.
    world.world->currentCheckPoint = later;
    world.TakeTrace();
    actions->Reset();
    // The first pass left the scale at 0.5. The reset puts it back to 1 even though the trigger
    // stays spent.
    EXPECT_FLOAT_EQ(1.0f, OrvexEngine::Time::get_timeScale()) << "a reset kept the time scale";
    EXPECT_TRUE(world.TraceStartingWith("audio.PlaySong").empty());
    world.camera->cameraMode = CameraMode::CameraNormal;
    EXPECT_EQ(0, fire()) << "fired again after a return to a later checkpoint";

    // A return to the level's start: the song before it plays again and it can fire again.
    world.world->currentCheckPoint = start;
    world.TakeTrace();
    actions->Reset();
    // Comparing whole entries proves that exactly one song was started, and with false where the
    // test first passed true. The extra parentheses keep the macro from splitting its arguments at
    // commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"audio.PlaySong SongOne false"}), world.TraceStartingWith("audio.PlaySong"));
    EXPECT_EQ(1, fire()) << "did not fire again after a return to the starting checkpoint";
    // The two songs are added only now, and the check below confirms that the first is not loaded
    // until LateReset runs.
    content.AddSong(LevelFlowTexts::kVoidSong, "VoidSong");
    content.AddSong(LevelFlowTexts::kVoidSongPreloaded, "VoidChase");
    EXPECT_FALSE(SongLoaded(LevelFlowTexts::kVoidSong));
    actions->LateReset();
    EXPECT_TRUE(SongLoaded(LevelFlowTexts::kVoidSong)) << "the Void song is not preloaded";
    EXPECT_TRUE(SongLoaded(LevelFlowTexts::kVoidSongPreloaded)) << "the Void chase song is not preloaded";
}

TEST_F(LevelChangeTest, EasterEggUnlocksItsPicturesAndItsAchievementOnTheNextLateUpdate)
{
    Ref<QZ_LogicUnlockEasterEgg> egg = MakeTrigger<QZ_LogicUnlockEasterEgg>("Egg");
    egg->extrasUnlockedEventstoAddWhenLevelIsCleared = ArrayOf({UnlockedArtGallery(20)});
    egg->extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared = ArrayOf({ExtrasUnviewedArtGalleryEvents(20)});
    egg->Initialize();
    egg->Reset();
    LevelFlowTesting::Enter(egg->get_gameObject(), Player());
    // Unlike the fixture's own Frame, this helper is followed by no late update, so the test can
    // look at the moment between activation and unlock.
    LevelFlowTesting::Frame(clock, 0.02, {egg});
    LevelFlowTesting::Frame(clock, 0.02, {egg});
    EXPECT_TRUE(egg->hasBeenActivated);
    EXPECT_FALSE(world.profile->UnlockedArtGalleryHappened(UnlockedArtGallery(20)))
        << "unlocked before the late update";
    egg->LateUpdate();
    // The flag drops once the unlock is done, so a later late update has nothing left to repeat.
    EXPECT_FALSE(egg->hasBeenActivated);
    EXPECT_TRUE(world.profile->UnlockedArtGalleryHappened(UnlockedArtGallery(20)));
    EXPECT_TRUE(world.profile->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(20)));
    EXPECT_TRUE(world.profile->EventHappened(QZ_GameWorldManager::AchievementToEvent(Achievements::EASTER_EGG)));
    world.profile->RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(20));
    // Asks for the unlock directly, without the trigger. Picture 20 is still unlocked and only its
    // mark was removed, so the second run must not bring the mark back.
    egg->DoUnlock();
    egg->LateUpdate();
    EXPECT_FALSE(world.profile->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(20)))
        << "an old picture marked unviewed again";
}
