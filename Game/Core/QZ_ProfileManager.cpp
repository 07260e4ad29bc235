/*
 * Keeps the profile's progress in memory and turns changes into save requests. Setters raise a
 * pending flag, and SaveIfNeeded later counts the raised flags as writes and lowers them. Changes
 * to events, level and challenge clears are also recorded in the game trace, so their order can be
 * followed.
 */
#include "Game/Core/QZ_ProfileManager.h"

#include <algorithm>

#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"

void QZ_ProfileManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("profile.Initialize");
}

bool QZ_ProfileManager::EventHappened(GameEvent e) const
{
    return m_Events.Test(int32_t(e));
}

bool QZ_ProfileManager::SetGameEventHappened(GameEvent e)
{
    // A value outside 0 to kGameEventCount - 1, or one already marked, returns false before a save
    // is requested or a trace recorded.
    if (int32_t(e) < 0 || int32_t(e) >= kGameEventCount || m_Events.Test(int32_t(e)))
        return false;
    m_Events.Set(int32_t(e));
    pendingProfileSave = true;
    GameTrace::Record("profile.SetGameEventHappened ", int32_t(e));
    return true;
}

void QZ_ProfileManager::UpdateSelectedProfileLevel(int32_t level, bool updateLastLevelPlayed)
{
    if (updateLastLevelPlayed)
        lastLevelPlayed = level;
    // With level 7 reached, replaying level 3 leaves 7 here, while lastLevelPlayed becomes 3 if
    // asked. The save is requested even when neither value changes.
    selectedProfileLevel = std::max(selectedProfileLevel, level);
    pendingProfileSave = true;
    GameTrace::Record("profile.UpdateSelectedProfileLevel ", level, " ", updateLastLevelPlayed);
}

bool QZ_ProfileManager::SetClearedLevelInChallengeMode(int32_t level)
{
    // Keeps each level in the list at most once, so the result tells a first clear from a repeat.
    if (HasClearedLevelInChallengeMode(level))
        return false;
    m_ClearedInChallengeMode.push_back(level);
    pendingProfileSave = true;
    GameTrace::Record("profile.SetClearedLevelInChallengeMode ", level);
    return true;
}

bool QZ_ProfileManager::HasClearedLevelInChallengeMode(int32_t level) const
{
    return std::find(m_ClearedInChallengeMode.begin(), m_ClearedInChallengeMode.end(), level) !=
           m_ClearedInChallengeMode.end();
}

void QZ_ProfileManager::SaveGame()
{
    // Only raises the flag: several requests before the next SaveIfNeeded merge into one write.
    pendingProfileSave = true;
}

void QZ_ProfileManager::SaveMetaProfileData()
{
    pendingMetaSave = true;
}

void QZ_ProfileManager::SaveIfNeeded()
{
    // Recorded before the flags are lowered, so the trace shows what was pending.
    GameTrace::Record("profile.SaveIfNeeded ", pendingProfileSave, " ", pendingMetaSave);
    // Each raised flag counts as one write: both add 2, none adds 0. A second call adds nothing
    // until another request comes.
    savesWritten += int32_t(pendingProfileSave) + int32_t(pendingMetaSave);
    pendingProfileSave = false;
    pendingMetaSave = false;
}

ORVEX_SCRIPT_CLASS(QZ_ProfileManager, GameRegistration::kModule, "", "QZ_ProfileManager")
{
    using namespace GameRegistration;
    c.Field("hasSelectedDefaultLanguage", &QZ_ProfileManager::hasSelectedDefaultLanguage, kRuntime);
    c.Field("selectedProfileLevel", &QZ_ProfileManager::selectedProfileLevel, kRuntime);
    c.Field("lastLevelPlayed", &QZ_ProfileManager::lastLevelPlayed, kRuntime);
    c.Field("unlockedOldSongs", &QZ_ProfileManager::unlockedOldSongs, kRuntime);
    c.Field("pendingProfileSave", &QZ_ProfileManager::pendingProfileSave, kRuntime);
    c.Field("pendingMetaSave", &QZ_ProfileManager::pendingMetaSave, kRuntime);
    c.Field("savesWritten", &QZ_ProfileManager::savesWritten, kRuntime);
    c.Method<&QZ_ProfileManager::EventHappened>("EventHappened");
    c.Method<&QZ_ProfileManager::SetGameEventHappened>("SetGameEventHappened");
    c.Method<&QZ_ProfileManager::SaveIfNeeded>("SaveIfNeeded");
}
