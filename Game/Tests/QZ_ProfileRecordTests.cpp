/*
 * Checks the profile record by itself, without a manager or files: how its sets add, find and
 * remove values, and what Reset clears or keeps. The first test drives all sets through one table
 * of small wrappers, so they must follow the same rules. The second fills the fields with unusual
 * values, resets the record and compares each with its expected start value. The engine is started
 * first because Reset takes its screen size from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/ProfileTables.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_Profile.h"

using ScriptRuntime::Ref;

namespace ProfileRecordTestsDetail
{
class QZ_ProfileRecordTests : public ::testing::Test
{
protected:
    void SetUp() override { GameTesting::StartEngineForGame(800, 600); }
    // Made together with the fixture, before SetUp starts the engine. The screen size is therefore
    // checked only after a later Reset.
    Ref<QZ_Profile> record = QZ_Profile::Create();
};

// One family of set operations on a record, over values 0, 1 and 2 of its type.
struct SetFamily
{
    const char* name;
    // Answers true only when the value was not yet in the set, which is how a repeated addition is
    // noticed.
    std::function<bool(QZ_Profile&, int32_t)> add;
    std::function<bool(QZ_Profile&, int32_t)> remove; // null: the family has none
    std::function<bool(QZ_Profile&, int32_t)> has;
    std::function<std::string(QZ_Profile&)> order;
};

// Joins the values as digits in list order, so 2, 0, 1 gives "201". This is unambiguous only for
// values of one digit: 12 would look like 1 followed by 2.
template <class T>
std::string OrderOfSet(const Ref<ScriptRuntime::List<T>>& list)
{
    std::string text;
    for (int32_t i = 0; i < list->Count(); ++i)
        text += std::to_string(int32_t((*list)[i]));
    return text;
}
} // namespace ProfileRecordTestsDetail
using namespace ProfileRecordTestsDetail;

// Runs one sequence of additions and removals on every family. They share a single record, so a
// family that wrote into another's list would disturb the other's order text or counts.
TEST_F(QZ_ProfileRecordTests, EverySetHoldsAValueOnceInTheOrderOfFirstAddition)
{
    // The wrappers cast a plain number to each family's own type, which lets one loop serve them
    // all. Cleared levels have no removal and pass null there.
    const SetFamily families[] = {
        {"events", [](QZ_Profile& p, int32_t v) { return p.SetGameEventHappened(GameEvent(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveEventHappened(GameEvent(v)); },
         [](QZ_Profile& p, int32_t v) { return p.EventHappened(GameEvent(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.happenedEvents); }},
        {"cleared levels", [](QZ_Profile& p, int32_t v) { return p.SetClearedLevelInChallengeMode(v); }, nullptr,
         [](QZ_Profile& p, int32_t v) { return p.HasClearedLevelInChallengeMode(v); },
         [](QZ_Profile& p) { return OrderOfSet(p.clearedLevelsInChallengeMode); }},
        {"minigames", [](QZ_Profile& p, int32_t v) { return p.SetUnlockedMinigameHappened(UnlockedMinigames(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveUnlockedMinigameHappened(UnlockedMinigames(v)); },
         [](QZ_Profile& p, int32_t v) { return p.UnlockedMinigameHappened(UnlockedMinigames(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.mUnlockedMinigames); }},
        {"pictures", [](QZ_Profile& p, int32_t v) { return p.SetUnlockedArtGalleryHappened(UnlockedArtGallery(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveUnlockedArtGalleryHappened(UnlockedArtGallery(v)); },
         [](QZ_Profile& p, int32_t v) { return p.UnlockedArtGalleryHappened(UnlockedArtGallery(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.mUnlockedArtGallery); }},
        {"unviewed minigames",
         [](QZ_Profile& p, int32_t v) { return p.SetUnviewedMinigame(ExtrasUnviewedMinigameEvents(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveUnviewedMinigame(ExtrasUnviewedMinigameEvents(v)); },
         [](QZ_Profile& p, int32_t v) { return p.UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.mExtrasUnviewedMinigame); }},
        {"unviewed pictures",
         [](QZ_Profile& p, int32_t v) { return p.SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents(v)); },
         [](QZ_Profile& p, int32_t v) { return p.UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.mExtrasUnviewedArtGallery); }},
        {"unviewed settings",
         [](QZ_Profile& p, int32_t v) { return p.SetUnviewedSettings(SettingsUnviewedElements(v)); },
         [](QZ_Profile& p, int32_t v) { return p.RemoveUnviewedSettings(SettingsUnviewedElements(v)); },
         [](QZ_Profile& p, int32_t v) { return p.UnviewedSettingsHappened(SettingsUnviewedElements(v)); },
         [](QZ_Profile& p) { return OrderOfSet(p.mSettingsUnviewedElements); }},
    };
    for (const SetFamily& f : families)
    {
        QZ_Profile& p = *record;
        // The values go in as 2, 0, 2, 1. A sorted set would read "012" and one that moved a
        // repeated value to the end would read "021"; only keeping the first place gives "201".
        EXPECT_TRUE(f.add(p, 2)) << f.name;
        EXPECT_TRUE(f.add(p, 0)) << f.name;
        EXPECT_FALSE(f.add(p, 2)) << f.name << ": a second addition was new";
        EXPECT_TRUE(f.add(p, 1)) << f.name;
        EXPECT_EQ(f.order(p), "201") << f.name;
        EXPECT_TRUE(f.has(p, 0) && f.has(p, 1) && f.has(p, 2)) << f.name;
        // Calling an empty std::function throws, so a family without a removal stops here and
        // keeps its three values.
        if (!f.remove)
            continue;
        EXPECT_TRUE(f.remove(p, 0)) << f.name;
        EXPECT_FALSE(f.remove(p, 0)) << f.name << ": an absent value was removed";
        EXPECT_FALSE(f.has(p, 0)) << f.name;
        // The value taken out stood in the middle, so this also shows that the others keep their
        // order.
        EXPECT_EQ(f.order(p), "21") << f.name;
    }
    // Three values were added and one removed in each of these families, which leaves two.
    EXPECT_EQ(record->GetUnlockedMinigameCount(), 2);
    EXPECT_EQ(record->GetUnlockedArtGalleryCount(), 2);
    EXPECT_EQ(record->GetUnviewedMinigameCount(), 2);
    EXPECT_EQ(record->GetUnviewedArtGalleryCount(), 2);
    EXPECT_EQ(record->GetUnviewedSettingsCount(), 2);
}

TEST_F(QZ_ProfileRecordTests, ResetEmptiesTheProgressAndKeepsTheSettingsItShould)
{
    EXPECT_EQ(Game::Utf8(record->name), ProfileTables::kEmptySlotName) << "a new record is an empty slot";
    EXPECT_TRUE(record->isEmpty);
    // Both passes use the same record. The second therefore also proves that
    // TriedInternetLanguage, kept by the first, is gone when false is passed.
    for (bool hasSeenInternetLanguage : {true, false})
    {
        QZ_Profile& p = *record;
        // These values differ from what Reset gives, so a field that it skips keeps its odd value
        // and is found below. Language, HUD mode and two of the volumes are meant to stay.
        p.selectedLanguage = Language::Japanese;
        p.hudMode = HudMode::Accelerometer;
        p.fxVolume = 0.3f;
        p.songVolume = 0.2f;
        p.voiceVolume = 0.1f;
        p.mouseSensibility = 0.9f;
        p.name = Game::Text("Ada");
        p.isEmpty = false;
        p.isCorrupted = true;
        p.newSongs = false;
        p.level = 404;
        p.lastLevelPlayed = 402;
        p.challengeModeActivated = true;
        p.timePlayed = 99.0f;
        p.DevuradiduPoints = 5;
        p.lFullscreen = false;
        p.SetGameEventHappened(GameEvent::GameCleared);
        p.SetClearedLevelInChallengeMode(101);
        p.SetUnviewedSettings(SettingsUnviewedElements::HasViewedOldSongs);

        p.Reset(TerrainColor::Blue, hasSeenInternetLanguage);
        // An empty text, unlike a newly created record, whose name is kEmptySlotName.
        EXPECT_EQ(Game::Utf8(p.name), "");
        EXPECT_TRUE(p.isEmpty);
        EXPECT_FALSE(p.isCorrupted);
        EXPECT_TRUE(p.newSongs);
        EXPECT_EQ(p.level, 0);
        EXPECT_EQ(p.lastLevelPlayed, 0);
        EXPECT_FALSE(p.challengeModeActivated);
        EXPECT_EQ(p.timePlayed, 0.0f);
        // The voice volume returns to full while the effect and song volumes keep 0.3 and 0.2, so
        // the three do not follow one rule.
        EXPECT_EQ(p.voiceVolume, 1.0f);
        EXPECT_EQ(p.mouseSensibility, 0.5f);
        EXPECT_EQ(p.selectedBrushManagerColor, TerrainColor::Blue);
        EXPECT_EQ(p.DevuradiduPoints, 0);
        EXPECT_EQ(Game::Utf8(p.DuvozovazTrophy), ProfileTables::kNoTrophy);
        EXPECT_EQ(p.lWidth, 800.0f) << "the screen's size now";
        EXPECT_EQ(p.lHeight, 600.0f);
        EXPECT_TRUE(p.lFullscreen);
        EXPECT_EQ(p.selectedLanguage, Language::Japanese) << "the language is the manager's to set";
        EXPECT_EQ(p.hudMode, HudMode::Accelerometer);
        EXPECT_EQ(p.fxVolume, 0.3f);
        EXPECT_EQ(p.songVolume, 0.2f);
        // GameCleared was set before the reset and must be gone, so the one event that can remain
        // is TriedInternetLanguage.
        EXPECT_EQ(p.happenedEvents->Count(), hasSeenInternetLanguage ? 1 : 0);
        EXPECT_EQ(p.EventHappened(GameEvent::TriedInternetLanguage), hasSeenInternetLanguage);
        // Neither count can be negative, so a sum of zero means both lists are empty.
        EXPECT_EQ(p.clearedLevelsInChallengeMode->Count() + p.GetUnviewedSettingsCount(), 0);
    }
}
