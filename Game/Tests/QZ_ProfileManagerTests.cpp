/*
 * Exercises the profile manager against real files in a temporary profile folder: which slot
 * start-up selects, when pending saves reach the disk, and what creating, selecting and deleting a
 * profile changes. A slot has two copies on disk, and the meta data, also in two copies, records
 * the selected slot. Several tests start the game world once to prepare files or settings and then
 * look at both the manager's memory and the file contents. Two replacement file layers observe
 * renames or make deletions fail; they are installed only around the call under test and removed
 * right after it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/ProfileTables.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"

using ProfileTesting::FileExists;
using ProfileTesting::ReadFileBytes;
using ProfileTesting::WriteFileBytes;

namespace ProfileManagerTestsDetail
{
// Joins the captured lines into one text, so a test can look for a message with a single find
// wherever it was logged.
std::string ManagerLog(ScriptLogCapture& log)
{
    std::string all;
    for (const std::string& line : log.Take())
        all += line + "\n";
    return all;
}

// Writes a profile of that name (and language) into both copies of the slot.
void SaveProfileInSlot(QZ_ProfileManager& pm, int slot, const std::string& name, Language language)
{
    // The language is set after the fill so the fill cannot replace it. A failed ASSERT_TRUE
    // leaves only this helper, and the calling test carries on.
    ProfileTesting::FillEveryRow(pm.Profile(slot), name);
    pm.Profile(slot).selectedLanguage = language;
    ASSERT_TRUE(pm.WriteProfile(slot, 0) && pm.WriteProfile(slot, 1));
}

// Calls the function at each rename the file layer makes.
class RenameWatchingFileLayer : public ScriptRuntime::FileLayer
{
public:
    // Must be set before the layer is installed, because calling an empty std::function throws.
    std::function<void(const std::string&)> onRename;
    int Rename(const char* from, const char* to) override
    {
        // Runs before the real rename and gets the destination path, so the callback sees the
        // game's state just before the file takes its final name.
        onRename(to);
        return ScriptRuntime::FileLayer::Rename(from, to);
    }
};

// Fails the first `failures` deletions.
class FailingUnlinkFileLayer : public ScriptRuntime::FileLayer
{
public:
    int failures = 0;
    // Counts failed calls as well as those passed on to the real layer.
    int calls = 0;
    int Unlink(const char* path) override
    {
        ++calls;
        if (failures > 0)
        {
            --failures;
            // Reports failure as the system call does, with errno set and -1 returned, and leaves
            // the file in place.
            errno = EIO;
            return -1;
        }
        return ScriptRuntime::FileLayer::Unlink(path);
    }
};
} // namespace ProfileManagerTestsDetail
using namespace ProfileManagerTestsDetail;

TEST(QZ_ProfileManagerTests, StartUpSelectsTheMetaSlotOrTheFirstUsableOne)
{
    struct Case
    {
        const char* what;
        std::vector<int> goodSlots;
        std::vector<int> damagedSlots;
        int metaSlot; // -1: no meta files
        int selected;
        bool metaWritten;
    };
    // With meta slot 3 damaged and slot 1 good, start-up falls back to 1 and rewrites the meta
    // data. With no usable slot to fall back to, the recorded slot stays selected and the meta
    // data is left as it was.
    const Case cases[] = {
        {"a first start", {}, {}, -1, 0, true},     {"a first start over a profile", {2}, {}, -1, 2, true},
        {"the meta slot", {1, 3}, {}, 3, 3, false}, {"the meta slot damaged", {1}, {3}, 3, 1, true},
        {"every slot empty", {}, {}, 4, 4, false},  {"every slot damaged", {}, {0, 2}, 2, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileTesting::ProfileFolder folder;
        {
            // This first start only prepares the files. The start being checked is the second one,
            // further down, in the same folder.
            QZ_ProfileManager& pm = *folder.Start().profile;
            for (int slot : c.goodSlots)
                SaveProfileInSlot(pm, slot, "Slot " + std::to_string(slot), Language::German);
            // Both copies are damaged, so the slot has no intact copy left to load.
            for (int slot : c.damagedSlots)
                for (int copy = 0; copy < 2; ++copy)
                    WriteFileBytes(folder.ProfileFile(slot, copy), "<PlayerProfile>");
            pm.selectedProfile = c.metaSlot;
            if (c.metaSlot >= 0)
            {
                ASSERT_TRUE(pm.SaveMetaProfileData(0) && pm.SaveMetaProfileData(1));
            }
        }
        // The preparing start may have written meta files of its own, so a case without them has
        // to remove them here.
        if (c.metaSlot < 0)
            for (int copy = 0; copy < 2; ++copy)
                std::remove(folder.MetaFile(copy).c_str());
        // Taken just before the second start, so any difference afterwards is that start's own
        // writing.
        const std::string metaBefore = FileExists(folder.MetaFile(0)) ? ReadFileBytes(folder.MetaFile(0)) : "";
        GameTesting::GameWorld& world = folder.Start();
        QZ_ProfileManager& pm = *world.profile;
        EXPECT_EQ(pm.selectedProfile, c.selected);
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)) != metaBefore, c.metaWritten);
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), ReadFileBytes(folder.MetaFile(1)));
        // A slot can be selected without being usable, as in the last two cases. Its settings must
        // then leave the language at English.
        const bool usable = !pm.IsProfileEmpty(c.selected) && !pm.IsProfileCorrupted(c.selected);
        EXPECT_EQ(world.text->GetSelectedLanguage(), usable ? Language::German : Language::English)
            << "the selected profile's settings were applied only when it holds one";
        if (usable)
        {
            // Values from the filled profile, read back from five different managers, show that
            // applying a profile goes further than the language.
            EXPECT_EQ(world.hud->GetHudMode(), HudMode::OneFingerRight);
            EXPECT_EQ(world.audio->GetVoiceVolume(), 0.75f);
            EXPECT_EQ(world.input->GetMouseSpeed(), 0.6f);
            EXPECT_EQ(world.menu->currentLevelNumber, 203);
            EXPECT_EQ(world.world->GetTimePlayed(), 4321.5f);
        }
    }
}

TEST(QZ_ProfileManagerTests, SelectingAnEmptySlotAppliesNothingAndWritesNoMetaData)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    SaveProfileInSlot(pm, 1, "One", Language::Italian);
    pm.SetSelectedProfile(1, true);
    ASSERT_EQ(world.text->GetSelectedLanguage(), Language::Italian);
    const std::string meta = ReadFileBytes(folder.MetaFile(0));
    // The selection in memory moves to 4 while the meta files still hold what was written earlier.
    pm.SetSelectedProfile(4, true);
    EXPECT_EQ(pm.selectedProfile, 4);
    EXPECT_EQ(world.text->GetSelectedLanguage(), Language::Italian) << "an empty slot's settings were applied";
    EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), meta) << "selecting an empty slot wrote the meta data";
}

TEST(QZ_ProfileManagerTests, PendingSavesAreWrittenForTheirSlotsBeforeAnotherIsSelected)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    // Saved files are searched for plain XML further down, which enciphered data would not allow.
    pm.EncryptData = false;
    SaveProfileInSlot(pm, 1, "One", Language::Catalan);
    SaveProfileInSlot(pm, 2, "Two", Language::Spanish);
    SaveProfileInSlot(pm, 3, "Three", Language::Polish);
    pm.SetSelectedProfile(2, false);

    // A change in slot 1 and one in slot 2: both are pending, neither drops the other.
    EXPECT_TRUE(pm.SetGameEventHappened(1, GameEvent::HasSeenCredits));
    // Without a slot argument the event goes to the selected profile, here slot 2.
    EXPECT_TRUE(pm.SetGameEventHappened(GameEvent::StartedGame));
    EXPECT_TRUE(pm.IsSaveOfSlotPending(1) && pm.IsSaveOfSlotPending(2));
    std::vector<std::string> written;
    RenameWatchingFileLayer layer;
    layer.onRename = [&](const std::string& path)
    {
        // Each entry pairs the file name with the language in force at that moment, which shows
        // whether the next profile had already been applied.
        written.push_back(path.substr(path.find_last_of('/') + 1) + " while " +
                          std::to_string(int(world.text->GetSelectedLanguage())));
    };
    ScriptRuntime::SetFileLayer(&layer);
    pm.SetSelectedProfile(3, false);
    // The layer is a local object and must be taken out before it goes out of scope.
    ScriptRuntime::SetFileLayer(nullptr);
    const std::string spanish = std::to_string(int(Language::Spanish));
    // Slot 1 is written before slot 2, two copies each, and all four while Spanish is still in
    // force. Polish in an entry would mean slot 3 had been applied too early.
    EXPECT_EQ(written, (std::vector<std::string>{"10_profile.xml while " + spanish, "11_profile.xml while " + spanish,
                                                 "20_profile.xml while " + spanish, "21_profile.xml while " + spanish}))
        << "the pending saves were not all written before slot 3 was applied";
    EXPECT_EQ(world.text->GetSelectedLanguage(), Language::Polish);
    EXPECT_FALSE(pm.IsSaveOfSlotPending(1) || pm.IsSaveOfSlotPending(2));
    const std::string slot1 = ReadFileBytes(folder.ProfileFile(1, 0));
    EXPECT_NE(slot1.find("<Event>HasSeenCredits</Event>"), std::string::npos);
    // Slot 1 is saved while slot 2 is selected, so it must keep its own Catalan and not pick up
    // the Spanish now in use.
    EXPECT_NE(slot1.find("<Language>Catalan</Language>"), std::string::npos)
        << "another slot's save took the selected profile's settings";
    EXPECT_NE(ReadFileBytes(folder.ProfileFile(2, 1)).find("<Event>StartedGame</Event>"), std::string::npos);

    // A request for an empty slot writes nothing and is forgotten.
    pm.SaveIfNeeded();
    // Anything pending was flushed by the call before, so the flag checked below can only reflect
    // this request.
    pm.SaveGame(4);
    pm.SaveIfNeeded();
    EXPECT_FALSE(pm.doSaveGame);
    EXPECT_FALSE(FileExists(folder.ProfileFile(4, 0)));
}

TEST(QZ_ProfileManagerTests, TheUnlockAllLevelsNameWorksOnlyWhereCheatsAreAllowed)
{
    struct Case
    {
        const char* name;
        bool allowCheats;
        int32_t level;
        int32_t lastLevelPlayed;
        bool internetLanguage;
    };
    // The special name gives level 600, last level 101 and the Internet language only together
    // with the cheat flag. Without the flag it is treated like the ordinary name in the last row.
    const Case cases[] = {
        {ProfileTables::kUnlockAllLevelsName, true, 600, 101, true},
        {ProfileTables::kUnlockAllLevelsName, false, 0, 0, false},
        {"Ada", true, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.allowCheats ? " with cheats" : " without cheats"));
        ProfileTesting::ProfileFolder folder;
        GameTesting::GameWorld& world = folder.Start();
        QZ_ProfileManager& pm = *world.profile;
        // Set before CreateProfile, so the flag is already in force when the name is handled.
        world.world->allowCheats = c.allowCheats;
        pm.CreateProfile(Game::Text(c.name), 2);
        EXPECT_EQ(pm.selectedProfile, 2);
        EXPECT_EQ(pm.GetSelectedProfileLevel(), c.level);
        EXPECT_EQ(pm.GetSelectedProfileLastLevelPlayed(), c.lastLevelPlayed);
        EXPECT_EQ(pm.IsUnlockAllLevelsName(), c.internetLanguage);
        EXPECT_EQ(pm.EventHappened(GameEvent::UnlockedInternetLanguage), c.internetLanguage);
        // Holds for the special name too: unlocking the levels does not switch on challenge mode.
        EXPECT_FALSE(pm.Profile(2).challengeModeActivated);
        EXPECT_TRUE(FileExists(folder.ProfileFile(2, 0)) && FileExists(folder.ProfileFile(2, 1)))
            << "a new profile is written at once";
    }
}

TEST(QZ_ProfileManagerTests, ANewProfileTakesTheCurrentSettings)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    pm.defaultLanguge = Language::Korean;
    // Written straight into the field, with no unlock beforehand, so the new profile has to take
    // the default language, Korean, instead.
    world.text->selectedLanguage = Language::Internet; // chosen but never unlocked
    world.hud->SetHudMode(HudMode::Accelerometer);
    // The three volumes and the mouse speed all differ, so a value stored in the wrong field would
    // show.
    world.audio->SetVoiceVolume(0.4f);
    world.audio->SetFXVolume(0.3f);
    world.audio->SetSongVolume(0.2f);
    world.input->SetMouseSpeed(0.7f);
    pm.CreateProfile(Game::Text("Lee"), 1);
    const QZ_Profile& p = pm.Profile(1);
    EXPECT_EQ(p.selectedLanguage, Language::Korean) << "a locked Internet language went into the profile";
    EXPECT_EQ(p.hudMode, HudMode::Accelerometer);
    EXPECT_EQ(p.voiceVolume, 0.4f);
    EXPECT_EQ(p.fxVolume, 0.3f);
    EXPECT_EQ(p.songVolume, 0.2f);
    EXPECT_EQ(p.mouseSensibility, 0.7f);
    EXPECT_EQ(p.lWidth, 1024.0f);
    EXPECT_FALSE(p.isEmpty);
}

TEST(QZ_ProfileManagerTests, FullScreenComesBackWithTheProfile)
{
    // A player who chose full screen finds it, and its switch on, when the
    // profile is selected again (as at the next start); one who did not
    // gets the window back.
    for (const bool full : {true, false})
    {
        ProfileTesting::ProfileFolder folder;
        GameTesting::GameWorld& world = folder.Start();
        QZ_ProfileManager& pm = *world.profile;
        pm.CreateProfile(Game::Text("Lee"), 1);
        pm.Profile(1).lFullscreen = full;
        // The world starts from the opposite setting, so the check passes only if selecting the
        // profile really changes it.
        world.world->mFullscreen = !full;
        pm.SetSelectedProfile(1, false);
        EXPECT_EQ(world.world->GetFullscreen(), full) << "the full-screen switch after selecting a profile";
        // The world and the configuration manager hold the switch separately, and the two must
        // agree.
        EXPECT_EQ(QZ_ConfigurationManager::GetInstance().GetFullscreen(), full);
    }
}

TEST(QZ_ProfileManagerTests, MinigameResultsGoToTheirKeysAndNowhereElse)
{
    ProfileTesting::ProfileFolder folder;
    QZ_ProfileManager& pm = *folder.Start().profile;
    pm.CreateProfile(Game::Text("Mo"), 0);
    for (int32_t i = 0; i < ProfileTables::kMinigameCount; ++i)
    {
        // Points and trophy carry the key's index, so a result stored under another minigame is
        // noticed. Index 3, for example, must arrive as 103 and T3 in the Vizozuz fields.
        pm.SetMinigamePoints(Game::Text(ProfileTables::kMinigameKeys[i]), 100 + i);
        pm.SetMinigameTrophy(Game::Text(ProfileTables::kMinigameKeys[i]), Game::Text("T" + std::to_string(i)));
    }
    const QZ_Profile& p = pm.Profile(0);
    EXPECT_EQ(p.DevuradiduPoints, 100);
    EXPECT_EQ(p.RudozovozPoints, 101);
    EXPECT_EQ(p.VadizudadaPoints, 102);
    EXPECT_EQ(p.VizozuzPoints, 103);
    EXPECT_EQ(p.DuvozovazPoints, 104);
    EXPECT_EQ(Game::Utf8(p.VizozuzTrophy), "T3");
    EXPECT_EQ(pm.GetMinigamePoints(Game::Text("Duvozovaz")), 104);
    EXPECT_EQ(Game::Utf8(pm.GetMinigameTrophy(Game::Text("Rudozovoz"))), "T1");
    // Keys have to match exactly. A lower-case spelling, an empty text and a null reference are
    // ignored when writing and read back as 0 points and an empty trophy.
    for (const ScriptRuntime::Ref<ScriptRuntime::String>& other :
         {Game::Text("devuradidu"), Game::Text(""), ScriptRuntime::Ref<ScriptRuntime::String>()})
    {
        pm.SetMinigamePoints(other, 9);
        pm.SetMinigameTrophy(other, Game::Text("X"));
        EXPECT_EQ(pm.GetMinigamePoints(other), 0);
        EXPECT_EQ(Game::Utf8(pm.GetMinigameTrophy(other)), "");
    }
    EXPECT_EQ(p.DevuradiduPoints, 100) << "an unknown key wrote a result";
    EXPECT_FALSE(pm.doSaveGame) << "the minigame menus ask for the save themselves";
}

TEST(QZ_ProfileManagerTests, TheSettingsCountHasTheInternetLanguageUntilItIsTried)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    pm.CreateProfile(Game::Text("Ivy"), 0);
    pm.SetUnviewedSettings(SettingsUnviewedElements::HasViewedNewSongs);
    EXPECT_EQ(pm.GetUnviewedSettingsCount(), 1);
    // Unlocking the language adds one to the count. Trying it, below, takes that one away again,
    // although the language stays unlocked.
    world.text->SetHasUnlockedInternetLanguage(true);
    EXPECT_EQ(pm.GetUnviewedSettingsCount(), 2);
    pm.SetGameEventHappened(GameEvent::TriedInternetLanguage);
    EXPECT_EQ(pm.GetUnviewedSettingsCount(), 1);
}

TEST(QZ_ProfileManagerTests, DeletingRetriesABoundedNumberOfTimes)
{
    struct Case
    {
        int failures;
        bool deleted;
        int unlinks;
    };
    // Two files a pass; a failed pass stops at its first file.
    const Case cases[] = {{0, true, 2}, {1, true, 3}, {3, true, 5}, {4, false, 4}, {100, false, 4}};
    // Deletion makes at most four passes. Three failures cost one call each and the fourth pass
    // deletes both files, 5 calls in all; with four failures the passes run out after 4 calls.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.failures) + " failures");
        ProfileTesting::ProfileFolder folder;
        GameTesting::GameWorld& world = folder.Start();
        QZ_ProfileManager& pm = *world.profile;
        pm.CreateProfile(Game::Text("Solo"), 0);
        FailingUnlinkFileLayer layer;
        layer.failures = c.failures;
        ScriptLogCapture log;
        // Installed after the profile has been created, so only the deletion meets the failures.
        ScriptRuntime::SetFileLayer(&layer);
        pm.DeleteProfile(0);
        ScriptRuntime::SetFileLayer(nullptr);
        EXPECT_EQ(layer.calls, c.unlinks);
        EXPECT_EQ(FileExists(folder.ProfileFile(0, 0)), !c.deleted);
        EXPECT_EQ(ManagerLog(log).find("Gave up deleting profile slot 0 after 4 attempts") != std::string::npos,
                  !c.deleted);
        // Checked in the failing cases as well: the slot counts as empty in memory even when its
        // file is still on disk.
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_TRUE(pm.IsProfileEmpty(slot));
        EXPECT_EQ(pm.selectedProfile, 0);
        EXPECT_EQ(world.menu->currentProfileSlot, 0);
    }
}

TEST(QZ_ProfileManagerTests, AKeyOfTheWrongLengthIsRefusedForTheDefault)
{
    // Passing false holds back the start, so the key can be replaced before InitializeAndStart
    // examines it.
    GameTesting::GameWorld world(false);
    world.profile->saveFileKey = Game::Text("short key");
    // Capturing begins before the start, because the refusal is logged during it.
    ScriptLogCapture log;
    world.InitializeAndStart();
    // The length is counted in bytes of UTF-8, not characters; "short key" has 9, which is none of
    // the three accepted sizes.
    EXPECT_NE(ManagerLog(log).find("must be 16, 24 or 32 bytes of UTF-8, not 9"), std::string::npos);
    // The default replaces the refused key in the field itself, so later saves use it too.
    EXPECT_EQ(Game::Utf8(world.profile->saveFileKey), ProfileTables::kDefaultSaveFileKey);
    EXPECT_TRUE(world.profile->SaveMetaProfileData(0)) << "the files are still enciphered and written";
}
