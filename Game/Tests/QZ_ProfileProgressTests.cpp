/*
 * Checks what progress through the levels leaves in a profile: events, achievements, art gallery
 * pictures, and whether a save is asked for. The tests put slot 0 into a chosen state, call the
 * profile manager, then read back the record and the manager's flags. Achievements are read
 * through the events they map to, so one list in the record answers for both. The table tests
 * reuse one world for all their rows, so they write out or clear earlier requests with
 * SaveIfNeeded before the call under test. Where a row depends on the one before it, the order of
 * the table is part of the test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Base/ChallengeLevels.h"
#include "Game/Base/GameLookup.h"
#include "Game/Tests/ProfileTestSupport.h"

namespace ProfileProgressTestsDetail
{
// GoogleTest builds a new fixture for each test, so a world and its slot 0 are shared by the rows
// of one test but not between tests.
class QZ_ProfileProgressTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.profile->CreateProfile(Game::Text("Pip"), 0);
        // Whatever creating the profile recorded is dropped, because the tests compare whole event
        // sets and an extra entry would fail them.
        world.profile->Profile(0).happenedEvents->Clear();
    }
    QZ_ProfileManager& pm() { return *world.profile; }
    // An achievement is looked up as the event that AchievementToEvent gives for it, so this fails
    // both when the grant is absent and when the mapping differs from the one used to grant it.
    bool Has(Achievements a) { return pm().EventHappened(QZ_GameWorldManager::AchievementToEvent(a)); }
    // Copies the selected slot's list into a set of numbers. Order and repeats are lost on the
    // way, so a comparison with EventSet concerns membership only.
    std::set<int32_t> Events()
    {
        std::set<int32_t> events;
        const QZ_Profile& p = pm().Profile(pm().selectedProfile);
        for (int32_t i = 0; i < p.happenedEvents->Count(); ++i)
            events.insert(int32_t((*p.happenedEvents)[i]));
        return events;
    }

    GameTesting::GameWorld world;
};

// Gives the same number form as Events(), which lets a row of enum names be compared directly with
// what the record holds.
std::set<int32_t> EventSet(std::initializer_list<GameEvent> events)
{
    std::set<int32_t> set;
    for (GameEvent e : events)
        set.insert(int32_t(e));
    return set;
}
} // namespace ProfileProgressTestsDetail
using namespace ProfileProgressTestsDetail;

// Each row starts from a level reached, plays one level and compares the complete set of lower
// events. Playing 203 from 0 must record the blue, eraser and green steps but not brown, red or
// yellow.
TEST_F(QZ_ProfileProgressTests, ALevelRecordsWhatTheLevelsBeforeItTaught)
{
    struct Case
    {
        const char* what;
        int32_t levelBefore;
        int32_t level;
        // When false, the record must keep its earlier last level played, which is the 7 planted
        // before the call.
        bool updateLastLevelPlayed;
        bool challenge;
        std::set<int32_t> events; // besides the achievements' own
        // The level reached never goes down in these rows: 0 then 203 gives 203, while 305 then
        // 203 stays 305.
        int32_t levelAfter;
        int32_t lastLevelPlayed;
    };
    using E = GameEvent;
    // Level 102 outside challenge mode expects no events, yet the lower level 101 in challenge
    // mode expects every colour with its tutorial, plus UnlockedChallengeMode and GameCleared. The
    // mode decides here, not the level number.
    const Case cases[] = {
        {"203 outside challenge mode", 0, 203, true, false,
         EventSet({E::ClearedLevelWithBabyBornTransform, E::GetBlueColor, E::GetEraserColor,
                   E::ClearedLevelWithBlueTutorial, E::HasDoneEraserTutorial, E::ClearedLevelWithEraserTutorial,
                   E::GetGreenColor, E::ClearedLevelWithGreenTutorial}),
         203, 203},
        {"203 below the level reached", 305, 203, true, false,
         EventSet({E::ClearedLevelWithBabyBornTransform, E::GetBlueColor, E::GetEraserColor,
                   E::ClearedLevelWithBlueTutorial, E::HasDoneEraserTutorial, E::ClearedLevelWithEraserTutorial,
                   E::GetGreenColor, E::ClearedLevelWithGreenTutorial}),
         305, 203},
        {"102 without the last level played", 0, 102, false, false, {}, 102, 7},
        {"101 in challenge mode", 0, 101, true, true,
         EventSet({E::ClearedLevelWithBabyBornTransform, E::GetBlueColor, E::GetEraserColor,
                   E::ClearedLevelWithBlueTutorial, E::HasDoneEraserTutorial, E::ClearedLevelWithEraserTutorial,
                   E::GetGreenColor, E::ClearedLevelWithGreenTutorial, E::GetBrownColor,
                   E::ClearedLevelWithBrownTutorial, E::GetRedColor, E::ClearedLevelWithRedTutorial, E::GetYellowColor,
                   E::ClearedLevelWithYellowTutorial, E::UnlockedChallengeMode, E::GameCleared}),
         101, 101},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QZ_Profile& p = pm().Profile(0);
        p.happenedEvents->Clear();
        p.level = c.levelBefore;
        // No row plays level 7, so finding 7 afterwards proves the field was left alone.
        p.lastLevelPlayed = 7;
        world.world->SetChallengeModeActivated(c.challenge);
        // Writes out what the previous row left pending. Without it the last check of the loop
        // could pass on an old request instead of the one made by this update.
        pm().SaveIfNeeded();
        pm().UpdateSelectedProfileLevel(c.level, c.updateLastLevelPlayed);
        std::set<int32_t> events;
        // Achievement events are left out because they are checked separately below. Error is let
        // through whatever its number, so recording it by mistake still breaks the comparison.
        for (int32_t e : Events())
            if (e < int32_t(GameEvent::UnlockAchievement_CHAPTER_1_NORMAL) || e == int32_t(GameEvent::Error))
                events.insert(e);
        std::set<int32_t> expected = c.events;
        EXPECT_EQ(events, expected);
        EXPECT_EQ(p.level, c.levelAfter);
        EXPECT_EQ(p.lastLevelPlayed, c.lastLevelPlayed);
        // The chapters come from the level reached, and only outside challenge mode.
        EXPECT_EQ(Has(Achievements::CHAPTER_1_NORMAL), c.levelAfter >= 200);
        // With 203 reached only chapter 1 is due, since 203 is at least 200 but below 300. With
        // 305 reached both are due, although the level just played was 203.
        EXPECT_EQ(Has(Achievements::CHAPTER_2_NORMAL), c.levelAfter >= 300);
        EXPECT_EQ(p.challengeModeActivated, c.challenge);
        EXPECT_TRUE(pm().IsSaveOfSlotPending(0));
    }
}

// Sets the level directly and runs the two checks by hand, so everything granted here follows from
// the level alone and not from clearing levels one by one.
TEST_F(QZ_ProfileProgressTests, TheEndOfTheGameGrantsTheStoryAndItsPictures)
{
    QZ_Profile& p = pm().Profile(0);
    p.level = 600;
    pm().SetUnlockedArtGalleryHappened(UnlockedArtGallery(5)); // unlocked before, its mark seen
    pm().CheckForAchievements();
    pm().CheckForUnlockedArt();
    for (Achievements a : {Achievements::YOU_ARE_BORN, Achievements::CHAPTER_1_NORMAL, Achievements::CHAPTER_2_NORMAL,
                           Achievements::CHAPTER_3_NORMAL, Achievements::CHAPTER_4_NORMAL,
                           Achievements::CHAPTER_5_NORMAL, Achievements::BEAT_STORY})
        EXPECT_TRUE(Has(a)) << int(a);
    // A high level is not enough for these two: BEAT_VOID follows the challenge levels in the next
    // test, and nothing here has earned MASTER_OF_COLORS.
    EXPECT_FALSE(Has(Achievements::BEAT_VOID));
    EXPECT_FALSE(Has(Achievements::MASTER_OF_COLORS));
    for (int32_t picture = 0; picture < kArtGalleryCount; ++picture)
    {
        // Pictures 0 to 32 except 15 are due at level 600. Picture 4 must be unlocked and marked
        // new, 15 neither, and 5 unlocked without a new mark; from 33 on all stay locked.
        const bool byLevel = picture <= 32 && picture != 15;
        EXPECT_EQ(pm().UnlockedArtGalleryHappened(UnlockedArtGallery(picture)), byLevel) << picture;
        EXPECT_EQ(pm().UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(picture)), byLevel && picture != 5)
            << picture << (picture == 5 ? ": a picture unlocked before was marked new again" : "");
    }
}

// Clears challenge levels in two stages and asks for the achievements after each, so a grant that
// comes too early shows up as well as one that never comes.
TEST_F(QZ_ProfileProgressTests, ChallengeListsGrantTheirChaptersOnlyWhenWhole)
{
    for (int32_t level : ChallengeLevels::ForWorld(2))
        pm().SetClearedLevelInChallengeMode(level);
    // Leaving out 308 makes world 3 one level short, the closest state to complete that must still
    // be refused.
    for (int32_t level : ChallengeLevels::ForWorld(3))
        if (level != 308)
            pm().SetClearedLevelInChallengeMode(level);
    pm().CheckForAchievements();
    EXPECT_TRUE(Has(Achievements::CHAPTER_2_VOID));
    EXPECT_FALSE(Has(Achievements::CHAPTER_3_VOID)) << "a partly cleared world granted its chapter";
    EXPECT_FALSE(Has(Achievements::CHAPTER_1_VOID));
    EXPECT_FALSE(pm().EventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast));

    // The loop variable hides the fixture's world inside this loop. Levels cleared above come
    // round again, and 308 is now added, so 508 is the only level left open.
    for (int32_t world = 1; world <= ChallengeLevels::kWorldCount; ++world)
        for (int32_t level : ChallengeLevels::ForWorld(world))
            if (level != 508)
                pm().SetClearedLevelInChallengeMode(level);
    // Read before CheckForAchievements runs again, so clearing the level must itself record this
    // event.
    EXPECT_TRUE(pm().EventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast));
    EXPECT_FALSE(pm().EventHappened(GameEvent::GameClearedInChallengeMode));
    pm().CheckForAchievements();
    EXPECT_TRUE(Has(Achievements::CHAPTER_4_VOID));
    EXPECT_FALSE(Has(Achievements::CHAPTER_5_VOID));
    EXPECT_FALSE(Has(Achievements::BEAT_VOID));
    // The first call reports a new level and completes the list; the second finds it there and
    // answers false.
    EXPECT_TRUE(pm().SetClearedLevelInChallengeMode(508));
    EXPECT_FALSE(pm().SetClearedLevelInChallengeMode(508));
    EXPECT_TRUE(pm().EventHappened(GameEvent::GameClearedInChallengeMode));
    pm().CheckForAchievements();
    EXPECT_TRUE(Has(Achievements::CHAPTER_5_VOID));
    EXPECT_TRUE(Has(Achievements::BEAT_VOID));
    pm().CheckForUnlockedArt();
    EXPECT_TRUE(pm().UnlockedArtGalleryHappened(UnlockedArtGallery(53)));
    EXPECT_TRUE(pm().UnlockedArtGalleryHappened(UnlockedArtGallery(41)) &&
                pm().UnlockedArtGalleryHappened(UnlockedArtGallery(42)));
}

// Each row runs twice, with and without its tutorial event. The colour events must survive exactly
// when the tutorial is there.
TEST_F(QZ_ProfileProgressTests, ColourEventsGoWithoutTheirTutorials)
{
    struct Case
    {
        GameEvent tutorial;
        // The blue tutorial answers for two events, so without it both the blue and the eraser
        // colour must go.
        std::vector<GameEvent> colorEvents;
        // Selected before the check, so that the return to the default brush colour can be seen.
        TerrainColor brush;
    };
    const Case cases[] = {
        {GameEvent::ClearedLevelWithBlueTutorial,
         {GameEvent::GetBlueColor, GameEvent::GetEraserColor},
         TerrainColor::Black},
        {GameEvent::ClearedLevelWithGreenTutorial, {GameEvent::GetGreenColor}, TerrainColor::Green},
        {GameEvent::ClearedLevelWithBrownTutorial, {GameEvent::GetBrownColor}, TerrainColor::Brown},
        {GameEvent::ClearedLevelWithRedTutorial, {GameEvent::GetRedColor}, TerrainColor::Red},
        {GameEvent::ClearedLevelWithYellowTutorial, {GameEvent::GetYellowColor}, TerrainColor::Yellow},
        {GameEvent::ClearedLevelWithEraserTutorial, {GameEvent::HasDoneEraserTutorial}, TerrainColor::White},
    };
    for (const Case& c : cases)
        for (const bool tutorialCleared : {true, false})
        {
            SCOPED_TRACE(std::to_string(int(c.tutorial)) + (tutorialCleared ? " cleared" : " not cleared"));
            QZ_Profile& p = pm().Profile(0);
            p.happenedEvents->Clear();
            for (GameEvent e : c.colorEvents)
                p.SetGameEventHappened(e);
            if (tutorialCleared)
                p.SetGameEventHappened(c.tutorial);
            world.brush->SetSelectedBrushColor(c.brush);
            // Lowers doSaveGame first, so the last check of the loop speaks only of the call that
            // follows.
            pm().SaveIfNeeded();
            pm().CheckColorEventsClearedLevelsAndGetColors(0);
            for (GameEvent e : c.colorEvents)
                EXPECT_EQ(p.EventHappened(e), tutorialCleared) << int(e);
            // Expected in both runs: the brush goes back to its default even when the colour
            // events stay.
            EXPECT_EQ(world.brush->GetSelectedBrushTerrainColor(), world.brush->defaultBrushColor);
            EXPECT_FALSE(pm().doSaveGame) << "removing colour events asks for no save";
        }

    // Reading a copy does the same.
    QZ_Profile& p = pm().Profile(0);
    p.happenedEvents->Clear();
    p.SetGameEventHappened(GameEvent::GetGreenColor);
    ASSERT_TRUE(pm().WriteProfile(0, 0));
    // Starts at the opposite of the expected answer, so LoadProfile has to write the flag itself.
    bool corrupted = true;
    pm().LoadProfile(0, 0, corrupted, false);
    EXPECT_FALSE(corrupted);
    EXPECT_FALSE(pm().EventHappened(GameEvent::GetGreenColor)) << "green stayed without its tutorial";
}

// The rows run in order on one profile and build on each other: the second is refused because the
// first already added minigame 2, and the removals need the additions above them. A row cannot be
// moved alone.
TEST_F(QZ_ProfileProgressTests, TheExtrasMarksRequestSavesAsTheirTableSays)
{
    struct Case
    {
        const char* what;
        std::function<bool(QZ_ProfileManager&)> call;
        bool result;
        // Not the same as result: removing a minigame or viewing a picture changes the record
        // without asking for a save, while removing an unlocked picture does ask for one.
        bool saveRequested;
    };
    const Case cases[] = {
        {"a new minigame", [](QZ_ProfileManager& m) { return m.SetUnlockedMinigameHappened(UnlockedMinigames(2)); },
         true, true},
        {"the same minigame", [](QZ_ProfileManager& m) { return m.SetUnlockedMinigameHappened(UnlockedMinigames(2)); },
         false, false},
        {"removing the minigame",
         [](QZ_ProfileManager& m) { return m.RemoveUnlockedMinigameHappened(UnlockedMinigames(2)); }, true, false},
        {"a new picture", [](QZ_ProfileManager& m) { return m.SetUnlockedArtGalleryHappened(UnlockedArtGallery(9)); },
         true, true},
        {"removing the picture",
         [](QZ_ProfileManager& m) { return m.RemoveUnlockedArtGalleryHappened(UnlockedArtGallery(9)); }, true, true},
        {"removing it again",
         [](QZ_ProfileManager& m) { return m.RemoveUnlockedArtGalleryHappened(UnlockedArtGallery(9)); }, false, false},
        {"a new unviewed picture",
         [](QZ_ProfileManager& m) { return m.SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents(3)); }, true, true},
        {"viewing it",
         [](QZ_ProfileManager& m) { return m.RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(3)); },
         true, false},
        {"a new unviewed minigame",
         [](QZ_ProfileManager& m) { return m.SetUnviewedMinigame(ExtrasUnviewedMinigameEvents(1)); }, true, true},
        {"a new unviewed setting",
         [](QZ_ProfileManager& m) { return m.SetUnviewedSettings(SettingsUnviewedElements::HasViewedOldSongs); }, true,
         true},
        {"removing an event", [](QZ_ProfileManager& m) { return m.RemoveEventHappened(GameEvent::GetRedColor); }, false,
         false},
    };
    for (const Case& c : cases)
    {
        pm().SaveIfNeeded();
        ASSERT_FALSE(pm().doSaveGame);
        // The call has to come before doSaveGame is read, since its effect on that flag is the
        // second thing checked.
        EXPECT_EQ(c.call(pm()), c.result) << c.what;
        EXPECT_EQ(pm().doSaveGame, c.saveRequested) << c.what;
    }
    // The world manager's forwarders answer what the manager answers.
    EXPECT_TRUE(world.world->SetUnlockedArtGalleryHappened(UnlockedArtGallery(20)));
    EXPECT_FALSE(world.world->SetUnlockedArtGalleryHappened(UnlockedArtGallery(20)));
    // The one mark comes from the row that set unviewed minigame 1, which no later row removes.
    EXPECT_EQ(world.world->GetUnviewedMinigameCount(), 1);
}
