#pragma once

// The minigame controller as the level change sees it until minigames land: a
// manager whose object is destroyed at every level change.

#include "Game/Core/QZ_Manager.h"

class QZ_MiniGameController : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameController, QZ_Manager)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> miniGameName; // level data

    bool IsMinigameController() override;
    // The minigame's keyboard handling, each frame in the Minigame state.
    virtual void ProcessKeyboardInput() {}
    // The finish menu's trophy and its medal or record element (the minigames draw them).
    virtual void ShowTrophy() {}
    virtual void SpawnFinish() {}
    virtual void HideTrophy() {}
    ScriptRuntime::Ref<ScriptRuntime::String> GetMiniGameName() const { return miniGameName; }
};
