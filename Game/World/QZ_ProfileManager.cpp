/*
 * Keeps the player profiles: it loads each slot from one of two file copies, selects one slot,
 * hands its settings to the other managers and queues changed slots for writing. Initialize must
 * run first, since it finds those managers and creates the records that Profile gives access to.
 * Afterwards, setters such as SetGameEventHappened change a record and call RequestSave, which
 * just notes the slot in m_PendingSlots. SaveIfNeeded and OnApplicationQuit do the writing through
 * SaveForReal, while CreateProfile writes at once. doSaveGame mirrors whether that set has
 * entries, and hasToSaveMetaprofileData does the same job for the metadata.
 */
#include "Game/World/QZ_ProfileManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/ProfileTables.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Host/ScriptRuntime/File.h"
#include "ScriptAPI/Debug.h"

namespace ProfileManagerRules
{
// DeleteProfile starts again at most this often after an I/O failure.
inline constexpr int32_t kDeleteRetries = 3;

// The minigames' points and trophies in the record, in the keys' order.
inline constexpr int32_t QZ_Profile::*kMinigamePoints[ProfileTables::kMinigameCount] = {
    &QZ_Profile::DevuradiduPoints, &QZ_Profile::RudozovozPoints, &QZ_Profile::VadizudadaPoints,
    &QZ_Profile::VizozuzPoints, &QZ_Profile::DuvozovazPoints};
// One index selects the same minigame in both tables and in kMinigameKeys: index 1 is
// RudozovozPoints here and RudozovozTrophy there. A new minigame needs the same position in all
// three. A list shorter than kMinigameCount would still compile and leave null member pointers at
// its end.
inline constexpr ScriptRuntime::Ref<ScriptRuntime::String> QZ_Profile::*
    kMinigameTrophies[ProfileTables::kMinigameCount] = {&QZ_Profile::DevuradiduTrophy, &QZ_Profile::RudozovozTrophy,
                                                        &QZ_Profile::VadizudadaTrophy, &QZ_Profile::VizozuzTrophy,
                                                        &QZ_Profile::DuvozovazTrophy};
} // namespace ProfileManagerRules

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_ProfileManager::~QZ_ProfileManager() = default;

// Sets the values the manager starts with. Initialize checks numProfiles and saveFileKey again,
// because both are registered fields and may hold something else by then.
void QZ_ProfileManager::ScriptConstructor()
{
    numProfiles = 5;
    maxProfileNameCharacters = 15;
    unlockAllLevelsCode = Game::Text(ProfileTables::kUnlockAllLevelsName);
    defaultLanguge = Language::English;
    DecryptData = true;
    EncryptData = true;
    saveFileKey = Game::Text(ProfileTables::kDefaultSaveFileKey);
}

// ---- Start-up and selection -------------------------------------------------------------------

void QZ_ProfileManager::Initialize()
{
    QZ_Manager::Initialize();
    // Requests and damaged-file notes left from an earlier run are dropped, and doSaveGame goes
    // off together with the set it mirrors.
    hasSelectedDefaultLanguage = false;
    doSaveGame = false;
    hasToSaveMetaprofileData = false;
    m_PendingSlots.clear();
    m_DamagedFiles.clear();
    // The managers are looked up before any slot is touched: ResetProfile reads
    // brushManager->defaultBrushColor, and selecting a profile calls into all seven.
    textManager = Game::FindObject<QZ_TextManager>();
    hudManager = Game::FindObject<QZ_HudControl>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    inputmanager = Game::FindObject<QZ_InputManager>();
    // The length counts UTF-8 bytes, not characters: a key of 16 characters with one two-byte
    // letter among them is 17 bytes long and gets replaced by the default. The check comes before
    // the first slot is loaded.
    const size_t keyLength = Game::Utf8(saveFileKey).size();
    if (keyLength != 16 && keyLength != 24 && keyLength != 32)
    {
        OrvexEngine::Debug::LogError(Game::Text("The save files' key must be 16, 24 or 32 bytes of UTF-8, not " +
                                                std::to_string(keyLength) + ": the default key is used."));
        saveFileKey = Game::Text(ProfileTables::kDefaultSaveFileKey);
    }
    // This has to come before the array is made, because the cast to size_t would turn -1 into an
    // enormous length. The selection code also counts on slot 0 being there.
    if (numProfiles < 1)
    {
        OrvexEngine::Debug::LogError(
            Game::Text("There must be a profile slot at least, not " + std::to_string(numProfiles) + ": one is kept."));
        numProfiles = 1;
    }
    SetPath();
    // All the records are created before the first reset, in a loop of their own, because
    // ResetProfile calls HasSeenInternetLanguage, which dereferences every element of the array.
    profiles = ScriptRuntime::ArrayRef<Ref<QZ_Profile>>::New(size_t(numProfiles));
    for (int32_t slot = 0; slot < numProfiles; ++slot)
        profiles[size_t(slot)] = QZ_Profile::Create();
    // Each slot's reset sees the slots loaded before it.
    for (int32_t slot = 0; slot < numProfiles; ++slot)
    {
        // If slot 1 loads with TriedInternetLanguage set, the resets of slots 2, 3 and 4 are told
        // so. The reset also gives the load a cleared record to fill.
        ResetProfile(slot);
        LoadProfile(slot, false);
    }
    InitSelectedProfile();
    GameTrace::Record("profile.Initialize");
}

// Settles which slot is played after start-up. The slot named by the metadata is kept if it is
// usable, then the first usable slot is tried, and when there is none an empty record is selected,
// which brings in the default configuration.
void QZ_ProfileManager::InitSelectedProfile()
{
    // Slot 0 is the starting value, and whatever LoadMetaProfileData leaves in selectedProfile is
    // checked next. A number outside the array makes Profile raise.
    selectedProfile = 0;
    LoadMetaProfileData();
    const QZ_Profile& selected = Profile(selectedProfile);
    if (!selected.isEmpty && !selected.isCorrupted)
    {
        // The metadata is not written back here, since the choice has just been read from it.
        SetSelectedProfile(selectedProfile, false);
        return;
    }
    if (!SelectNonEmptyNorCorruptedProfile())
        ResetProfile(FindEmptySlotOrReturnFirstSlot());
    SetSelectedProfile(selectedProfile, false);
}

// Loads a slot from copy 0 and falls back to copy 1 when copy 0 is refused, or is missing while
// copy 1 exists. With copy 0 refused and copy 1 good, the record holds copy 1. With copy 0 refused
// and copy 1 absent, the slot is marked corrupted.
bool QZ_ProfileManager::LoadProfile(int32_t profileSlot, bool aInitializeScreen)
{
    // The overload that reads a single copy reports a refusal through this reference, so it has to
    // start as false.
    bool corrupted = false;
    const std::string copy0 = Game::Utf8(GetProfileFile(profileSlot, 0));
    // A slot is empty only when neither copy is there: a missing first copy
    // (or a folder, a FIFO or a device in its place) leaves the profile in
    // the second, which the next save would write over.
    if (!Game::Utf8(profilesPath).empty() && !ScriptRuntime::File::Exists(copy0) &&
        ScriptRuntime::File::Exists(Game::Utf8(GetProfileFile(profileSlot, 1))))
        OrvexEngine::Debug::LogWarning(Game::Text("Profile slot " + std::to_string(profileSlot) + " copy 0 (" + copy0 +
                                                  ") is missing or not a regular file."));
    else
    {
        LoadProfile(profileSlot, 0, corrupted, aInitializeScreen);
        if (!corrupted)
            return false;
    }
    // Nothing of the refused copy stays in the record.
    ResetProfile(profileSlot);
    // Existence is tested apart from the load, because a missing second copy must also count as
    // damage at this point: either copy 0 was refused or it was not there.
    const bool copy1Exists = ScriptRuntime::File::Exists(Game::Utf8(GetProfileFile(profileSlot, 1)));
    bool copy1Corrupted = false;
    LoadProfile(profileSlot, 1, copy1Corrupted, aInitializeScreen);
    QZ_Profile& record = Profile(profileSlot);
    if (copy1Corrupted || !copy1Exists)
    {
        // The second load may have filled part of the record, so it is cleared again. The flag and
        // the name are set after the reset, because Reset clears isCorrupted.
        ResetProfile(profileSlot);
        record.name = Game::Text(ProfileTables::kEmptySlotName);
        record.isCorrupted = true;
        OrvexEngine::Debug::LogWarning(Game::Text("Profile slot " + std::to_string(profileSlot) +
                                                  " has no readable copy: it is shown as damaged."));
    }
    else
        OrvexEngine::Debug::Log(Game::Text("Profile slot " + std::to_string(profileSlot) + " was read from copy 1 (" +
                                           Game::Utf8(GetProfileFile(profileSlot, 1)) + ")."));
    return copy1Corrupted;
}

// Makes a slot the played one and pushes its stored settings into the managers.
// saveProfileMetadata asks for the choice to be written at once, and has an effect only when the
// slot is not empty.
void QZ_ProfileManager::SetSelectedProfile(int32_t profileSlot, bool saveProfileMetadata)
{
    // This must come before selectedProfile changes. SaveForReal copies the settings in use into
    // the selected record, so if slot 0 is left for slot 2, slot 0 has to be written while it is
    // still the selected one. Done later, slot 0 would be written without its latest settings.
    SaveIfNeeded();
    if (profileSlot < 0 || profileSlot >= numProfiles)
    {
        // A bad slot number leaves the selection and the managers as they were, though the pending
        // saves above have already been written.
        OrvexEngine::Debug::LogError(Game::Text("SetSelectedProfile: no profile slot " + std::to_string(profileSlot)));
        return;
    }
    selectedProfile = profileSlot;
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const QZ_Profile& record = Profile(profileSlot);
    // For an empty slot the managers keep their present settings, and just the screen
    // configuration goes to its defaults.
    if (!record.isEmpty)
    {
        textManager->SetSelectedLanguage(record.selectedLanguage);
        hudManager->SetHudMode(record.hudMode);
        gameWorldManager->SetChallengeModeActivated(record.challengeModeActivated);
        gameWorldManager->SetTimePlayed(record.timePlayed);
        audioManager->SetVoiceVolume(record.voiceVolume);
        audioManager->SetFXVolume(record.fxVolume);
        audioManager->SetSongVolume(record.songVolume);
        audioManager->SetNewSongs(record.newSongs);
        inputmanager->SetMouseSpeed(record.mouseSensibility);
        // The menu gets the level last played, not the highest level reached, which is
        // record.level.
        menuManager->SetCurrentLevelNumber(record.lastLevelPlayed);
        brushManager->SetSelectedBrushColor(record.selectedBrushManagerColor);
        if (saveProfileMetadata)
            SaveMetaProfileDataForReal();
        // V-sync comes back from the profile; the other quality options are
        // not read back.
        gameWorldManager->DeactivateRenderToTexturePaintings();
        if (record.lVSync)
            gameWorldManager->ActivateVSync();
        else
            gameWorldManager->DeactivateVSync();
        gameWorldManager->ActivateHDTextures();
        // The sizes are stored as floats and the casts cut off any fraction, so 1919.6 would
        // become 1919.
        configuration.Initialize(int32_t(record.lWidth), int32_t(record.lHeight), record.lFullscreen);
        // Full screen comes back too, with the switch that shows it: a player
        // who chose it finds it kept after a restart.
        if (record.lFullscreen)
            gameWorldManager->ActivateFullscreen();
        else
            gameWorldManager->DeactivateFullscreen();
        OrvexEngine::Debug::Log(Game::Text("Playing profile " + std::to_string(profileSlot) + " \"" +
                                           Game::Utf8(record.name) + "\" at level " + std::to_string(record.level)));
    }
    else
        configuration.SetDefaults();
    // These three checks run for an empty slot too, and they come after the selection has moved,
    // so that they concern the new profile.
    CheckClearedInChallengeModeGameEvents();
    CheckForAchievements();
    CheckForUnlockedArt();
}

// Takes the usable slot with the lowest number: with slot 0 empty, slot 1 corrupted and slot 2
// filled, it selects 2. When no slot is usable it returns false and selectedProfile stays as it
// was, which leaves the choice to the caller.
bool QZ_ProfileManager::SelectNonEmptyNorCorruptedProfile()
{
    for (int32_t slot = 0; slot < numProfiles; ++slot)
        if (!IsProfileEmpty(slot) && !IsProfileCorrupted(slot))
        {
            selectedProfile = slot;
            // The new choice is written straight away. If that fails, the flag makes the next
            // SaveIfNeeded try again.
            if (!WriteMetaCopies())
                hasToSaveMetaprofileData = true;
            return true;
        }
    return false;
}

// A result of 0 has two meanings: slot 0 is empty, or no slot is. With slots 0 and 1 filled and 2
// empty it returns 2.
int32_t QZ_ProfileManager::FindEmptySlotOrReturnFirstSlot() const
{
    for (int32_t slot = 0; slot < numProfiles; ++slot)
        if (IsProfileEmpty(slot))
            return slot;
    return 0;
}

// The gateway to the records. It raises a script exception when the array has not been made yet or
// the number is out of range. The loops here run to numProfiles while this check uses the array's
// length, so numProfiles must not grow after Initialize without a new array. The method is const,
// yet the record it returns can be changed.
QZ_Profile& QZ_ProfileManager::Profile(int32_t profileSlot) const
{
    // The test for a negative number comes before the cast to size_t.
    if (!profiles || profileSlot < 0 || size_t(profileSlot) >= profiles.Length())
        ScriptRuntime::RaiseIndexOutOfRangeException();
    return *profiles[size_t(profileSlot)];
}

Ref<String> QZ_ProfileManager::GetCurrentProfileName() const
{
    return Profile(selectedProfile).name;
}

Ref<String> QZ_ProfileManager::GetProfileName(int32_t profileSlot) const
{
    return Profile(profileSlot).name;
}

int32_t QZ_ProfileManager::GetSelectedProfileLevel() const
{
    return Profile(selectedProfile).level;
}

int32_t QZ_ProfileManager::GetProfileLevel(int32_t profileSlot) const
{
    return Profile(profileSlot).level;
}

int32_t QZ_ProfileManager::GetSelectedProfileLastLevelPlayed() const
{
    return Profile(selectedProfile).lastLevelPlayed;
}

bool QZ_ProfileManager::IsProfileEmpty(int32_t profileSlot) const
{
    return Profile(profileSlot).isEmpty;
}

bool QZ_ProfileManager::IsProfileCorrupted(int32_t profileSlot) const
{
    return Profile(profileSlot).isCorrupted;
}

bool QZ_ProfileManager::SelectedProfileIsEmptyOrCorrupted() const
{
    return IsProfileEmpty(selectedProfile) || IsProfileCorrupted(selectedProfile);
}

bool QZ_ProfileManager::AllProfilesAreEmptyOrCorrupted() const
{
    for (int32_t slot = 0; slot < numProfiles; ++slot)
        if (!IsProfileEmpty(slot) && !IsProfileCorrupted(slot))
            return false;
    return true;
}

// Tells whether any filled slot has the TriedInternetLanguage mark. Marks in empty slots do not
// count, and before the array exists the answer is false.
bool QZ_ProfileManager::HasSeenInternetLanguage() const
{
    if (!profiles)
        return false;
    for (size_t slot = 0; slot < profiles.Length(); ++slot)
        if (!profiles[slot]->isEmpty && profiles[slot]->EventHappened(GameEvent::TriedInternetLanguage))
            return true;
    return false;
}

void QZ_ProfileManager::ResetProfile(int32_t profileSlot)
{
    // The arguments are worked out before Reset runs, so a mark held by this very slot is still
    // seen and is recorded again in the cleared record. Clearing a filled slot therefore does not
    // lose it.
    Profile(profileSlot).Reset(brushManager->defaultBrushColor, HasSeenInternetLanguage());
}

// ---- Creation, deletion, unloading ------------------------------------------------------------

void QZ_ProfileManager::CreateProfile(Ref<String> newName, int32_t profileSlot)
{
    // The fallback comes before the language is copied into the record below, so a new profile
    // does not start in the Internet language while that is still locked.
    if (textManager->GetSelectedLanguage() == Language::Internet && !textManager->HasUnlockedInternetLanguage())
        textManager->SetSelectedLanguage(defaultLanguge);
    ResetProfile(profileSlot);
    QZ_Profile& record = Profile(profileSlot);
    // A null name is stored as empty text, because the name is converted to UTF-8 for the
    // comparison below.
    record.name = newName ? newName : Game::Text("");
    record.hudMode = hudManager->GetHudMode();
    record.selectedLanguage = textManager->GetSelectedLanguage();
    record.challengeModeActivated = false;
    // The name must match the code byte for byte, capitals included, and cheats must be allowed.
    // SetSelectedProfile later passes the 101 stored here to the menu as the current level.
    if (Game::Utf8(record.name) == Game::Utf8(unlockAllLevelsCode) && gameWorldManager->allowCheats)
    {
        record.level = 600;
        record.lastLevelPlayed = 101;
    }
    else
    {
        record.level = 0;
        record.lastLevelPlayed = 0;
        record.timePlayed = 0.0f;
    }
    // The settings now in use are copied into the record, so that SetSelectedProfile, which
    // applies the record to the managers, leaves them unchanged for the player.
    record.voiceVolume = audioManager->GetVoiceVolume();
    record.fxVolume = audioManager->GetFXVolume();
    record.songVolume = audioManager->GetSongVolume();
    record.mouseSensibility = inputmanager->GetMouseSpeed();
    // This must be set before the save and the selection: SaveForReal drops requests for empty
    // slots, and SetSelectedProfile applies no settings from one.
    record.isEmpty = false;
    const QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    record.lWidth = configuration.GetScreenWidth();
    record.lHeight = configuration.GetScreenHeight();
    record.lFullscreen = configuration.GetFullscreen();
    record.lVSync = gameWorldManager->GetVSyncActive();
    // Written at once; a copy that fails leaves the save pending.
    if (!WriteBothProfileCopies(profileSlot))
        RequestSave(profileSlot);
    // It begins with SaveIfNeeded, so a write that has just failed is tried again at once, and the
    // slot stays pending if that fails too.
    SetSelectedProfile(profileSlot, true);
    // This is asked after the selection, because IsUnlockAllLevelsName looks at the selected
    // profile's name.
    if (IsUnlockAllLevelsName())
        gameWorldManager->SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
}

bool QZ_ProfileManager::IsUnlockAllLevelsName() const
{
    return gameWorldManager->allowCheats &&
           Game::Utf8(Profile(selectedProfile).name) == Game::Utf8(unlockAllLevelsCode);
}

// Clears the record and deletes both file copies, then moves the selection to a usable slot. With
// kDeleteRetries at 3, the attempts are numbered 0 to 3, so four tries are made before it gives up
// and the error says 4.
void QZ_ProfileManager::DeleteProfile(int32_t profileSlot)
{
    for (int32_t attempt = 0;; ++attempt)
    {
        ResetProfile(profileSlot);
        if (DeleteProfileFilesOnce(profileSlot))
            break;
        if (attempt == ProfileManagerRules::kDeleteRetries)
        {
            OrvexEngine::Debug::LogError(Game::Text("Gave up deleting profile slot " + std::to_string(profileSlot) +
                                                    " after " + std::to_string(attempt + 1) +
                                                    " attempts: its files stay."));
            break;
        }
    }
    // A save asked for earlier must not stay queued for a deleted slot. Requests for other slots
    // remain, which is why doSaveGame is worked out from the set instead of being switched off.
    m_PendingSlots.erase(profileSlot);
    doSaveGame = !m_PendingSlots.empty();
    SelectNonEmptyNorCorruptedProfile();
    // With no usable slot left the call above has changed nothing, so the selection goes to an
    // empty slot, or to slot 0 if each one is corrupted.
    if (AllProfilesAreEmptyOrCorrupted())
        selectedProfile = FindEmptySlotOrReturnFirstSlot();
    menuManager->SetCurrentInputProfileSlot(selectedProfile);
}

// Makes one attempt and stops at the first failure. It returns true only after both copies have
// been dealt with, because LoadProfile would bring the profile back from a copy 1 that was left
// behind.
bool QZ_ProfileManager::DeleteProfileFilesOnce(int32_t profileSlot)
{
    for (int32_t copy = 0; copy < 2; ++copy)
    {
        const std::string path = Game::Utf8(GetProfileFile(profileSlot, copy));
        // The copy is not deleted unless this call succeeds first.
        if (!KeepDamagedFileAside(path))
            return false;
        // A script exception becomes a false result, which DeleteProfile answers with another
        // attempt. Other kinds of exception pass through to the caller.
        try
        {
            ScriptRuntime::File::Delete(path);
        }
        catch (const ScriptRuntime::ScriptException& e)
        {
            OrvexEngine::Debug::LogError(Game::Text("Could not delete profile slot " + std::to_string(profileSlot) +
                                                    " copy " + std::to_string(copy) + ": " +
                                                    e.GetException()->GetMessage()));
            return false;
        }
    }
    return true;
}

// Clears the other records in memory and touches no file, so LoadProfile can read those slots
// again.
void QZ_ProfileManager::UnloadAllProfilesExceptSelected()
{
    for (int32_t slot = 0; slot < numProfiles; ++slot)
        if (slot != selectedProfile)
            ResetProfile(slot);
}

// ---- Progress of the selected profile ---------------------------------------------------------

void QZ_ProfileManager::RequestSave(int32_t profileSlot)
{
    // Nothing is written here. The set holds each slot once, so three changes to slot 1 lead to
    // one write. SaveForReal goes by the set, while profileToSave keeps just the latest slot asked
    // for. The number is not checked here, because SaveForReal drops the ones that are out of
    // range.
    doSaveGame = true;
    profileToSave = profileSlot;
    m_PendingSlots.insert(profileSlot);
}

bool QZ_ProfileManager::EventHappened(GameEvent e) const
{
    return Profile(selectedProfile).EventHappened(e);
}

bool QZ_ProfileManager::EventHappened(int32_t profileNumber, GameEvent e) const
{
    return Profile(profileNumber).EventHappened(e);
}

bool QZ_ProfileManager::SetGameEventHappened(GameEvent e)
{
    return SetGameEventHappened(selectedProfile, e);
}

// An event that is already recorded returns false before the save request, so repeating it causes
// no write and no trace line.
bool QZ_ProfileManager::SetGameEventHappened(int32_t profileNumber, GameEvent e)
{
    if (!Profile(profileNumber).SetGameEventHappened(e))
        return false;
    RequestSave(profileNumber);
    GameTrace::Record("profile.SetGameEventHappened ", int32_t(e));
    return true;
}

bool QZ_ProfileManager::RemoveEventHappened(GameEvent e)
{
    return RemoveEventHappened(selectedProfile, e);
}

bool QZ_ProfileManager::RemoveEventHappened(int32_t profileNumber, GameEvent e)
{
    return Profile(profileNumber).RemoveEventHappened(e);
}

bool QZ_ProfileManager::HasClearedLevelInChallengeMode(int32_t levelNumber) const
{
    return Profile(selectedProfile).HasClearedLevelInChallengeMode(levelNumber);
}

bool QZ_ProfileManager::HasClearedLevelInChallengeMode(int32_t profileNumber, int32_t levelNumber) const
{
    return Profile(profileNumber).HasClearedLevelInChallengeMode(levelNumber);
}

bool QZ_ProfileManager::SetClearedLevelInChallengeMode(int32_t level)
{
    // A level that is already in the set stops here, so the event check and the save request
    // follow only a level that is new to it.
    if (!Profile(selectedProfile).SetClearedLevelInChallengeMode(level))
        return false;
    CheckClearedInChallengeModeGameEvents();
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::UnlockedMinigameHappened(UnlockedMinigames e) const
{
    return Profile(selectedProfile).UnlockedMinigameHappened(e);
}

int32_t QZ_ProfileManager::GetUnlockedMinigameCount() const
{
    return Profile(selectedProfile).GetUnlockedMinigameCount();
}

bool QZ_ProfileManager::SetUnlockedMinigameHappened(UnlockedMinigames e)
{
    if (!Profile(selectedProfile).SetUnlockedMinigameHappened(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::RemoveUnlockedMinigameHappened(UnlockedMinigames e)
{
    return Profile(selectedProfile).RemoveUnlockedMinigameHappened(e);
}

bool QZ_ProfileManager::UnlockedArtGalleryHappened(UnlockedArtGallery e) const
{
    return Profile(selectedProfile).UnlockedArtGalleryHappened(e);
}

int32_t QZ_ProfileManager::GetUnlockedArtGalleryCount() const
{
    return Profile(selectedProfile).GetUnlockedArtGalleryCount();
}

bool QZ_ProfileManager::SetUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    if (!Profile(selectedProfile).SetUnlockedArtGalleryHappened(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    if (!Profile(selectedProfile).RemoveUnlockedArtGalleryHappened(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) const
{
    return Profile(selectedProfile).UnviewedMinigameHappened(e);
}

int32_t QZ_ProfileManager::GetUnviewedMinigameCount() const
{
    return Profile(selectedProfile).GetUnviewedMinigameCount();
}

bool QZ_ProfileManager::SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e)
{
    if (!Profile(selectedProfile).SetUnviewedMinigame(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e)
{
    return Profile(selectedProfile).RemoveUnviewedMinigame(e);
}

bool QZ_ProfileManager::UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) const
{
    return Profile(selectedProfile).UnviewedArtGalleryHappened(e);
}

int32_t QZ_ProfileManager::GetUnviewedArtGalleryCount() const
{
    return Profile(selectedProfile).GetUnviewedArtGalleryCount();
}

bool QZ_ProfileManager::SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e)
{
    if (!Profile(selectedProfile).SetUnviewedArtGallery(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e)
{
    return Profile(selectedProfile).RemoveUnviewedArtGallery(e);
}

bool QZ_ProfileManager::UnviewedSettingsHappened(SettingsUnviewedElements e) const
{
    return Profile(selectedProfile).UnviewedSettingsHappened(e);
}

bool QZ_ProfileManager::SetUnviewedSettings(SettingsUnviewedElements e)
{
    if (!Profile(selectedProfile).SetUnviewedSettings(e))
        return false;
    RequestSave(selectedProfile);
    return true;
}

bool QZ_ProfileManager::RemoveUnviewedSettings(SettingsUnviewedElements e)
{
    return Profile(selectedProfile).RemoveUnviewedSettings(e);
}

// Adds one to the stored count while the Internet language is unlocked but not yet tried. With two
// elements in the set this gives 3, and 2 again once TriedInternetLanguage is recorded. The extra
// one is not in the set, so UnviewedSettingsHappened does not report it.
int32_t QZ_ProfileManager::GetUnviewedSettingsCount() const
{
    const QZ_Profile& record = Profile(selectedProfile);
    const bool internetUnseen =
        !record.EventHappened(GameEvent::TriedInternetLanguage) && textManager->HasUnlockedInternetLanguage();
    return record.GetUnviewedSettingsCount() + (internetUnseen ? 1 : 0);
}

bool QZ_ProfileManager::GetNewSongs() const
{
    return Profile(selectedProfile).newSongs;
}

void QZ_ProfileManager::SetNewSongs(bool aNewSongs)
{
    Profile(selectedProfile).newSongs = aNewSongs;
}

// ---- Minigame results -------------------------------------------------------------------------

int32_t QZ_ProfileManager::MinigameIndex(const Ref<String>& aMinigame) const
{
    // A null key and an unknown key both give -1, which callers must test before using the result
    // as an index into the member tables.
    if (!aMinigame)
        return -1;
    const std::string key = Game::Utf8(aMinigame);
    for (int32_t i = 0; i < ProfileTables::kMinigameCount; ++i)
        if (key == ProfileTables::kMinigameKeys[i])
            return i;
    return -1;
}

int32_t QZ_ProfileManager::GetMinigamePoints(Ref<String> aMinigame) const
{
    const int32_t index = MinigameIndex(aMinigame);
    // The table is indexed first and the member pointer is then applied to the record: index 2
    // reads VadizudadaPoints. An unknown minigame has 0 points.
    return index < 0 ? 0 : Profile(selectedProfile).*ProfileManagerRules::kMinigamePoints[index];
}

Ref<String> QZ_ProfileManager::GetMinigameTrophy(Ref<String> aMinigame) const
{
    const int32_t index = MinigameIndex(aMinigame);
    return index < 0 ? Game::Text("") : Profile(selectedProfile).*ProfileManagerRules::kMinigameTrophies[index];
}

// Replaces the stored points even when the new value is lower. An unknown key is ignored without a
// message.
void QZ_ProfileManager::SetMinigamePoints(Ref<String> aMinigame, int32_t aPoints)
{
    const int32_t index = MinigameIndex(aMinigame);
    if (index >= 0)
        Profile(selectedProfile).*ProfileManagerRules::kMinigamePoints[index] = aPoints;
}

void QZ_ProfileManager::SetMinigameTrophy(Ref<String> aMinigame, Ref<String> aTrophy)
{
    const int32_t index = MinigameIndex(aMinigame);
    // A null trophy is stored as empty text, the same value GetMinigameTrophy returns for an
    // unknown key.
    if (index >= 0)
        Profile(selectedProfile).*ProfileManagerRules::kMinigameTrophies[index] = aTrophy ? aTrophy : Game::Text("");
}

// ---- Saving -----------------------------------------------------------------------------------

void QZ_ProfileManager::SaveGame()
{
    RequestSave(selectedProfile);
}

void QZ_ProfileManager::SaveGame(int32_t profileSlot)
{
    RequestSave(profileSlot);
}

void QZ_ProfileManager::SaveMetaProfileData()
{
    hasToSaveMetaprofileData = true;
}

// Writes what has been asked for and does nothing else. A write that fails leaves its flag on, so
// calling this again is also the way to retry.
void QZ_ProfileManager::SaveIfNeeded()
{
    GameTrace::Record("profile.SaveIfNeeded ", doSaveGame, " ", hasToSaveMetaprofileData);
    if (doSaveGame)
        SaveForReal();
    if (hasToSaveMetaprofileData)
        SaveMetaProfileDataForReal();
}

void QZ_ProfileManager::OnApplicationQuit()
{
    // Whatever way the player quits, what was asked to be saved is saved now.
    GameTrace::Record("profile.OnApplicationQuit");
    // Neither call looks at its flag. With no slot pending the first one writes nothing, but the
    // metadata is written at each quit, whether or not it was asked for.
    SaveForReal();
    SaveMetaProfileDataForReal();
}

// Writes each pending slot and keeps those that fail. With slots 0 and 3 pending and slot 3
// failing, the set ends as just 3 and doSaveGame stays true.
void QZ_ProfileManager::SaveForReal()
{
    // The loop walks a copy, because it erases from m_PendingSlots as it goes, and erasing the
    // current element of a set invalidates the iterator the loop stands on.
    const std::set<int32_t> pending = m_PendingSlots;
    for (int32_t slot : pending)
    {
        // The range is tested first, since IsProfileEmpty raises on a bad number. With five slots,
        // a request for slot 7 is dropped here, and so is one for an empty slot.
        if (slot < 0 || slot >= numProfiles || IsProfileEmpty(slot))
        {
            m_PendingSlots.erase(slot);
            continue;
        }
        // The settings in use are the selected profile's: another slot keeps its own.
        if (slot == selectedProfile)
        {
            QZ_Profile& record = Profile(slot);
            record.selectedLanguage = textManager->GetSelectedLanguage();
            record.hudMode = hudManager->GetHudMode();
            record.voiceVolume = audioManager->GetVoiceVolume();
            record.fxVolume = audioManager->GetFXVolume();
            record.songVolume = audioManager->GetSongVolume();
            record.mouseSensibility = inputmanager->GetMouseSpeed();
            record.timePlayed = gameWorldManager->GetTimePlayed();
            const QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
            record.lWidth = configuration.GetScreenWidth();
            record.lHeight = configuration.GetScreenHeight();
            record.lFullscreen = configuration.GetFullscreen();
        }
        // The slot leaves the set only when the write of both copies reports success.
        if (WriteBothProfileCopies(slot))
            m_PendingSlots.erase(slot);
    }
    doSaveGame = !m_PendingSlots.empty();
}

// Writes the metadata now. The flag becomes the opposite of the result, so a failed write stays
// due for the next SaveIfNeeded.
bool QZ_ProfileManager::SaveMetaProfileDataForReal()
{
    const bool written = WriteMetaCopies();
    hasToSaveMetaprofileData = !written;
    return written;
}

Ref<ScriptRuntime::List<Ref<String>>> QZ_ProfileManager::GetAllProfilesId() const
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<String>>>();
}

// Registers the constructor, fields and methods under the names scripts see. The references and
// the array that Initialize fills carry kRuntime, while counts, flags and the key carry
// kLevelData. The strings follow the members' own spelling, as in defaultLanguge and inputmanager,
// so a corrected spelling on one side alone would make them differ.
ORVEX_SCRIPT_CLASS(QZ_ProfileManager, GameRegistration::kModule, "", "QZ_ProfileManager")
{
    using namespace GameRegistration;
    using T = QZ_ProfileManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("selectedProfile", &T::selectedProfile, kLevelData);
    c.Field("unlockedOldSongs", &T::unlockedOldSongs, kLevelData);
    c.Field("numProfiles", &T::numProfiles, kLevelData);
    c.Field("maxProfileNameCharacters", &T::maxProfileNameCharacters, kLevelData);
    c.Field("profilesPath", &T::profilesPath, kRuntime);
    c.Field("profiles", &T::profiles, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("inputmanager", &T::inputmanager, kRuntime);
    c.Field("hasSelectedDefaultLanguage", &T::hasSelectedDefaultLanguage, kLevelData);
    c.Field("unlockAllLevelsCode", &T::unlockAllLevelsCode, kLevelData);
    c.Field("defaultLanguge", &T::defaultLanguge, kLevelData);
    c.Field("DecryptData", &T::DecryptData, kLevelData);
    c.Field("EncryptData", &T::EncryptData, kLevelData);
    c.Field("doSaveGame", &T::doSaveGame, kLevelData);
    c.Field("hasToSaveMetaprofileData", &T::hasToSaveMetaprofileData, kLevelData);
    c.Field("profileToSave", &T::profileToSave, kLevelData);
    c.Field("saveFileKey", &T::saveFileKey, kLevelData);
    // LoadProfile is overloaded, so the cast picks the version that takes a slot and a flag and
    // chooses between the copies itself.
    c.Method<static_cast<bool (T::*)(int32_t, bool)>(&T::LoadProfile)>("LoadProfile");
    c.Method<&T::SetSelectedProfile>("SetSelectedProfile");
    c.Method<&T::GetSelectedProfileNumber>("GetSelectedProfileNumber");
    c.Method<&T::GetCurrentProfileName>("GetCurrentProfileName");
    c.Method<&T::GetProfileName>("GetProfileName");
    c.Method<&T::GetSelectedProfileLevel>("GetSelectedProfileLevel");
    c.Method<&T::GetProfileLevel>("GetProfileLevel");
    c.Method<&T::IsProfileEmpty>("IsProfileEmpty");
    c.Method<&T::IsProfileCorrupted>("IsProfileCorrupted");
    c.Method<&T::CreateProfile>("CreateProfile");
    c.Method<&T::DeleteProfile>("DeleteProfile");
    c.Method<&T::IsUnlockAllLevelsName>("IsUnlockAllLevelsName");
    // For this and the next method the cast picks the overload without a slot number, so scripts
    // read and set events of the selected profile.
    c.Method<static_cast<bool (T::*)(GameEvent) const>(&T::EventHappened)>("EventHappened");
    c.Method<static_cast<bool (T::*)(GameEvent)>(&T::SetGameEventHappened)>("SetGameEventHappened");
    c.Method<&T::UpdateSelectedProfileLevel>("UpdateSelectedProfileLevel");
    c.Method<&T::GetMinigamePoints>("GetMinigamePoints");
    c.Method<&T::GetMinigameTrophy>("GetMinigameTrophy");
    c.Method<&T::SetMinigamePoints>("SetMinigamePoints");
    c.Method<&T::SetMinigameTrophy>("SetMinigameTrophy");
    // Of the two overloads, scripts get the one without a slot, which queues the selected profile.
    // The write itself waits for SaveIfNeeded or OnApplicationQuit, both registered below.
    c.Method<static_cast<void (T::*)()>(&T::SaveGame)>("SaveGame");
    c.Method<static_cast<void (T::*)()>(&T::SaveMetaProfileData)>("SaveMetaProfileData");
    c.Method<&T::SaveIfNeeded>("SaveIfNeeded");
    c.Method<&T::OnApplicationQuit>("OnApplicationQuit");
}
