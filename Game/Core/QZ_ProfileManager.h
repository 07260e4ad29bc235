#pragma once

// The profile manager as the game core uses it until profiles and save files
// land: the selected profile's game events and extras marks in memory, its
// level, the first-start language flag, and save requests that are recorded
// and written (as a count) at the level change. Nothing reaches a file yet.

#include <bitset>
#include <vector>

#include "Game/Core/GameWorldEnums.h"
#include "Game/Core/QZ_Manager.h"

// Marks over the values of an enumeration; values outside it are never marked.
template <size_t N>
class ProfileMarks
{
public:
    // True when the mark is new.
    bool Set(int32_t value)
    {
        if (!InRange(value) || m_Bits.test(size_t(value)))
            return false;
        m_Bits.set(size_t(value));
        return true;
    }
    bool Test(int32_t value) const { return InRange(value) && m_Bits.test(size_t(value)); }
    int32_t Count() const { return int32_t(m_Bits.count()); }
    // True when the mark was set.
    bool Remove(int32_t value)
    {
        if (!Test(value))
            return false;
        m_Bits.reset(size_t(value));
        return true;
    }

private:
    static bool InRange(int32_t value) { return value >= 0 && size_t(value) < N; }
    std::bitset<N> m_Bits;
};

class QZ_ProfileManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_ProfileManager, QZ_Manager)
public:
    bool hasSelectedDefaultLanguage;
    int32_t selectedProfileLevel;
    int32_t lastLevelPlayed;
    bool unlockedOldSongs;
    bool pendingProfileSave;
    bool pendingMetaSave;
    int32_t savesWritten;

    void Initialize() override;

    bool EventHappened(GameEvent e) const;
    // True when the event is new for the profile.
    bool SetGameEventHappened(GameEvent e);
    // The level only grows; the last level played follows when asked. A save is requested.
    void UpdateSelectedProfileLevel(int32_t level, bool updateLastLevelPlayed);
    int32_t GetSelectedProfileLevel() const { return selectedProfileLevel; }
    int32_t GetSelectedProfileLastLevelPlayed() const { return lastLevelPlayed; }
    // True when the level is newly cleared in challenge mode (a save is requested).
    bool SetClearedLevelInChallengeMode(int32_t level);
    bool HasClearedLevelInChallengeMode(int32_t level) const;
    void SaveGame();
    void SaveMetaProfileData();
    // Writes the pending saves.
    void SaveIfNeeded();
    bool GetUnlockedOldSongs() const { return unlockedOldSongs; }
    void SetUnlockedOldSongs() { unlockedOldSongs = true; }

    // The extras marks: set, test, count, remove.
    void SetUnviewedSettings(SettingsUnviewedElements e) { m_UnviewedSettings.Set(int32_t(e)); }
    bool UnviewedSettingsHappened(SettingsUnviewedElements e) const { return m_UnviewedSettings.Test(int32_t(e)); }
    int32_t GetUnviewedSettingsCount() const { return m_UnviewedSettings.Count(); }
    void RemoveUnviewedSettings(SettingsUnviewedElements e) { m_UnviewedSettings.Remove(int32_t(e)); }
    bool SetUnlockedMinigameHappened(UnlockedMinigames e) { return RequestSaveIf(m_UnlockedMinigames.Set(int32_t(e))); }
    bool UnlockedMinigameHappened(UnlockedMinigames e) const { return m_UnlockedMinigames.Test(int32_t(e)); }
    int32_t GetUnlockedMinigameCount() const { return m_UnlockedMinigames.Count(); }
    void RemoveUnlockedMinigameHappened(UnlockedMinigames e) { m_UnlockedMinigames.Remove(int32_t(e)); }
    bool SetUnlockedArtGalleryHappened(UnlockedArtGallery e) { return RequestSaveIf(m_UnlockedArt.Set(int32_t(e))); }
    bool UnlockedArtGalleryHappened(UnlockedArtGallery e) const { return m_UnlockedArt.Test(int32_t(e)); }
    int32_t GetUnlockedArtGalleryCount() const { return m_UnlockedArt.Count(); }
    void RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e) { m_UnlockedArt.Remove(int32_t(e)); }
    bool SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e)
    {
        return RequestSaveIf(m_UnviewedMinigames.Set(int32_t(e)));
    }
    bool UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) const { return m_UnviewedMinigames.Test(int32_t(e)); }
    int32_t GetUnviewedMinigameCount() const { return m_UnviewedMinigames.Count(); }
    void RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) { m_UnviewedMinigames.Remove(int32_t(e)); }
    bool SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e)
    {
        return RequestSaveIf(m_UnviewedArt.Set(int32_t(e)));
    }
    bool UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) const { return m_UnviewedArt.Test(int32_t(e)); }
    int32_t GetUnviewedArtGalleryCount() const { return m_UnviewedArt.Count(); }
    // True when the mark was set.
    bool RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) { return m_UnviewedArt.Remove(int32_t(e)); }

private:
    bool RequestSaveIf(bool changed)
    {
        pendingProfileSave = pendingProfileSave || changed;
        return changed;
    }
    ProfileMarks<kGameEventCount> m_Events;
    std::vector<int32_t> m_ClearedInChallengeMode;
    ProfileMarks<3> m_UnviewedSettings;
    ProfileMarks<6> m_UnlockedMinigames;
    ProfileMarks<kArtGalleryCount> m_UnlockedArt;
    ProfileMarks<5> m_UnviewedMinigames;
    ProfileMarks<kArtGalleryCount> m_UnviewedArt;
};
