#pragma once

// What the game's lower folders ask of the profile manager: which slot is
// selected and whether a slot holds a usable profile, the selected profile's
// events, level progress and challenge clears, its minigame results, and a save.
// Declared here, below every behaviour, and answered by the profile manager
// on top, so a mechanic records progress without including it.

#include <cstdint>

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Manager.h"

class QZ_ProfileProgress : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_ProfileProgress, QZ_Manager)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    ~QZ_ProfileProgress() override;

    // 0-based.
    virtual int32_t GetSelectedProfileNumber() const = 0;
    virtual bool IsProfileEmpty(int32_t profileSlot) const = 0;
    virtual bool IsProfileCorrupted(int32_t profileSlot) const = 0;
    // Whether the event happened to the selected profile.
    virtual bool EventHappened(GameEvent e) const = 0;
    // True when the level was not cleared in the challenge mode before.
    virtual bool SetClearedLevelInChallengeMode(int32_t level) = 0;
    virtual void UpdateSelectedProfileLevel(int32_t level, bool updateLastLevelPlayed) = 0;
    // ---- Minigame results, by the minigames' keys ------------------------------------------
    virtual int32_t GetMinigamePoints(Ref<String> aMinigame) const = 0;
    virtual void SetMinigamePoints(Ref<String> aMinigame, int32_t aPoints) = 0;
    virtual void SetMinigameTrophy(Ref<String> aMinigame, Ref<String> aTrophy) = 0;
    // Asks for the selected profile's save (written at the next safe moment).
    virtual void SaveGame() = 0;
};
