#pragma once

// The player profiles: a fixed number of slots, each a record saved as two
// copies of an XML document, and a meta document shared by all slots (the
// selected slot, the language, a few flags). It loads every slot and the meta
// data at start, selects a slot and applies its settings to the other
// managers, creates and deletes profiles, answers and records the selected
// profile's progress, and saves. Saving is deferred: changes request a save,
// SaveIfNeeded writes what is pending at safe moments (a level change,
// leaving the name keyboard, selecting another profile).
//
// A save is never lost: each copy is built in memory and replaces its file
// durably (old or new, never half); copy 1 is written only after copy 0 was,
// and a copy that fails keeps the request pending. A damaged copy is refused
// with a message naming the file and the reason, loading falls back to copy 1
// from a reset record, and the damaged file is kept aside before anything is
// written or deleted over it. Main thread.

#include <set>
#include <string>

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Manager.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/World/QZ_Profile.h"

namespace ScriptRuntime
{
class RijndaelManaged;
}
class QZ_TextManager;
class QZ_HudControl;
class QZ_AudioManager;
class QZ_GameWorldManager;
class QZ_BrushManager;
class QZ_MenuFlow;
class QZ_InputManager;

class QZ_ProfileManager : public QZ_ProfileProgress
{
    ORVEX_SCRIPT_OBJECT(QZ_ProfileManager, QZ_ProfileProgress)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    int32_t selectedProfile; // 0-based
    bool unlockedOldSongs;
    int32_t numProfiles;
    int32_t maxProfileNameCharacters; // read by the name keyboard
    Ref<String> profilesPath;         // ends in a separator
    ScriptRuntime::ArrayRef<Ref<QZ_Profile>> profiles;
    Ref<QZ_TextManager> textManager;
    Ref<QZ_HudControl> hudManager;
    Ref<QZ_AudioManager> audioManager;
    Ref<QZ_GameWorldManager> gameWorldManager;
    Ref<QZ_BrushManager> brushManager;
    Ref<QZ_MenuFlow> menuManager;
    Ref<QZ_InputManager> inputmanager;
    bool hasSelectedDefaultLanguage;
    Ref<String> unlockAllLevelsCode;
    Language defaultLanguge;
    bool DecryptData;
    bool EncryptData;
    bool doSaveGame; // some profile save is pending
    bool hasToSaveMetaprofileData;
    int32_t profileToSave; // the slot of the latest profile save request
    // The save files' cipher key: 16, 24 or 32 bytes of UTF-8.
    Ref<String> saveFileKey;

    ~QZ_ProfileManager() override;
    void ScriptConstructor();

    // ---- Start-up and selection ---------------------------------------------------------------
    void Initialize() override;
    void InitSelectedProfile();
    // Copy 0, then copy 1 when copy 0 is damaged; the corrupted flag of the
    // last copy read (false when it does not exist).
    bool LoadProfile(int32_t profileSlot, bool aInitializeScreen);
    void SetSelectedProfile(int32_t profileSlot, bool saveProfileMetadata);
    bool SelectNonEmptyNorCorruptedProfile();
    int32_t FindEmptySlotOrReturnFirstSlot() const;
    int32_t GetSelectedProfileNumber() const override { return selectedProfile; }
    Ref<String> GetCurrentProfileName() const;
    Ref<String> GetProfileName(int32_t profileSlot) const;
    int32_t GetSelectedProfileLevel() const;
    int32_t GetProfileLevel(int32_t profileSlot) const;
    int32_t GetSelectedProfileLastLevelPlayed() const;
    bool IsProfileEmpty(int32_t profileSlot) const override;
    bool IsProfileCorrupted(int32_t profileSlot) const override;
    bool SelectedProfileIsEmptyOrCorrupted() const;
    bool AllProfilesAreEmptyOrCorrupted() const;
    bool HasSeenInternetLanguage() const;
    bool IsMemoryFull() const { return false; }
    // The record of a slot (raises the index failure outside the slots).
    QZ_Profile& Profile(int32_t profileSlot) const;

    // ---- Creation, deletion, unloading ---------------------------------------------------------
    void CreateProfile(Ref<String> newName, int32_t profileSlot);
    bool IsUnlockAllLevelsName() const;
    void DeleteProfile(int32_t profileSlot);
    void UnloadAllProfilesExceptSelected();

    // ---- Progress of the selected profile ------------------------------------------------------
    bool EventHappened(GameEvent e) const override;
    bool EventHappened(int32_t profileNumber, GameEvent e) const;
    bool SetGameEventHappened(GameEvent e);
    bool SetGameEventHappened(int32_t profileNumber, GameEvent e);
    bool RemoveEventHappened(GameEvent e);
    bool RemoveEventHappened(int32_t profileNumber, GameEvent e);
    bool HasClearedLevelInChallengeMode(int32_t levelNumber) const;
    bool HasClearedLevelInChallengeMode(int32_t profileNumber, int32_t levelNumber) const;
    bool SetClearedLevelInChallengeMode(int32_t level) override;
    bool UnlockedMinigameHappened(UnlockedMinigames e) const;
    int32_t GetUnlockedMinigameCount() const;
    bool SetUnlockedMinigameHappened(UnlockedMinigames e);
    bool RemoveUnlockedMinigameHappened(UnlockedMinigames e);
    bool UnlockedArtGalleryHappened(UnlockedArtGallery e) const;
    int32_t GetUnlockedArtGalleryCount() const;
    bool SetUnlockedArtGalleryHappened(UnlockedArtGallery e);
    bool RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e);
    bool UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) const;
    int32_t GetUnviewedMinigameCount() const;
    bool SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e);
    bool RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e);
    bool UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) const;
    int32_t GetUnviewedArtGalleryCount() const;
    bool SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e);
    bool RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e);
    bool UnviewedSettingsHappened(SettingsUnviewedElements e) const;
    bool SetUnviewedSettings(SettingsUnviewedElements e);
    bool RemoveUnviewedSettings(SettingsUnviewedElements e);
    // One more while the Internet language is unlocked and never tried.
    int32_t GetUnviewedSettingsCount() const;
    bool GetNewSongs() const;
    void SetNewSongs(bool aNewSongs);
    bool GetUnlockedOldSongs() const { return unlockedOldSongs; }
    // No save request: the caller asks for the meta save.
    void SetUnlockedOldSongs() { unlockedOldSongs = true; }

    // ---- Progress and unlock rules -------------------------------------------------------------
    void UpdateSelectedProfileLevel(int32_t level, bool updateLastLevelPlayed) override;
    void CheckForAchievements();
    void CheckClearedInChallengeModeGameEvents();
    void CheckForUnlockedArt();
    void DoUnlock(UnlockedArtGallery unlockedArt, ExtrasUnviewedArtGalleryEvents unviewedArt);
    void CheckColorEventsClearedLevelsAndGetColors();
    void CheckColorEventsClearedLevelsAndGetColors(int32_t profileSlot);

    // ---- Minigame results (by the minigames' keys) ---------------------------------------------
    int32_t GetMinigamePoints(Ref<String> aMinigame) const override;
    Ref<String> GetMinigameTrophy(Ref<String> aMinigame) const;
    void SetMinigamePoints(Ref<String> aMinigame, int32_t aPoints) override;
    void SetMinigameTrophy(Ref<String> aMinigame, Ref<String> aTrophy) override;

    // ---- Saving --------------------------------------------------------------------------------
    void SaveGame() override;
    void SaveGame(int32_t profileSlot);
    void SaveMetaProfileData();
    void SaveIfNeeded();
    void SaveForReal();
    // The engine's quit message: pending saves are written before the process ends.
    void OnApplicationQuit();
    // Both meta copies now; the request stays pending when one fails.
    bool SaveMetaProfileDataForReal();
    bool IsSaveOfSlotPending(int32_t profileSlot) const { return m_PendingSlots.count(profileSlot) != 0; }
    void Reset() {}
    ScriptRuntime::Ref<ScriptRuntime::List<Ref<String>>> GetAllProfilesId() const;

    // ---- Save files ----------------------------------------------------------------------------
    void SetPath();
    Ref<String> GetProfileFile(int32_t profileSlot, int32_t fileCopyNumber) const;
    Ref<String> GetProfileMetaDataFile(int32_t fileCopyNumber) const;
    // One copy; false (after logging the file and the reason) when it failed.
    bool WriteProfile(int32_t profileSlot, int32_t fileCopyNumber);
    bool SaveMetaProfileData(int32_t fileCopyNumber);
    // One copy; returns `corruptedFile`.
    bool LoadProfile(int32_t profileSlot, int32_t fileCopyNumber, bool& corruptedFile, bool aInitializeScreen);
    void LoadMetaProfileData(int32_t fileCopyNumber, bool& corruptedFile);
    void LoadMetaProfileData();
    // The file's document with its root's content enciphered (left plain when
    // the root holds fewer than two nodes), written back durably.
    void EncryptXML(Ref<String> aFileName);
    // The root element of the file's document, its content deciphered when it
    // is one text; a plain document comes back as it is.
    Ref<String> DecryptXML(Ref<String> aFileName);
    Ref<String> Encrypt(Ref<String> toEncrypt);
    Ref<String> Decrypt(Ref<String> toDecrypt);
    // The member of that name; ArgumentException for another name.
    static GameEvent StringToEvent(Ref<String> name);
    static Language StringToLanguage(Ref<String> name);
    static HudMode StringToHudMode(Ref<String> name);
    static TerrainColor StringToTerrainColor(Ref<String> name);

    // The document bytes of a slot's copy (meta: slot -1) as written now.
    std::string BuildProfileDocument(int32_t profileSlot);
    std::string BuildMetaDocument();
    // The same bytes as writing the plain document and then EncryptXML.
    std::string EncryptDocument(const std::string& plain);
    std::string DecryptDocument(const std::string& stored);

private:
    void RequestSave(int32_t profileSlot);
    bool WriteBothProfileCopies(int32_t profileSlot);
    bool WriteMetaCopies();
    // A copy's bytes; false (after logging `what` and the reason) when they could not be made.
    bool MakeProfileBytes(int32_t profileSlot, const std::string& what, std::string& bytes);
    bool MakeMetaBytes(const std::string& what, std::string& bytes);
    bool ReplaceSaveFile(const std::string& path, const std::string& bytes, const std::string& what);
    bool KeepDamagedFileAside(const std::string& path);
    void ResetProfile(int32_t profileSlot);
    bool DeleteProfileFilesOnce(int32_t profileSlot);
    std::string CipherKey() const;
    Ref<ScriptRuntime::RijndaelManaged> MakeSaveFileCipher() const;
    // Base64 of cipher text to the plain bytes (not checked as UTF-8).
    std::string DecipherBytes(const std::string& base64) const;
    // The cipher's base64 of the bytes, as Encrypt gives it in UTF-8.
    std::string EncipherToBase64(const std::string& plain) const;
    int32_t MinigameIndex(const Ref<String>& aMinigame) const;

    // Slots with a profile save pending, written in slot order.
    std::set<int32_t> m_PendingSlots;
    // Files refused when read, kept aside before the first write or delete.
    std::set<std::string> m_DamagedFiles;
};
