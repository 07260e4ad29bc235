#pragma once

// What the game's lower folders ask of the minigame controller: its name and
// its keyboard handling. Declared here, below everything, and answered by the
// controller with the minigames, so the brush and the input reach the running
// minigame without including it.

#include "Game/Base/QZ_Manager.h"

class QZ_MiniGameControl : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameControl, QZ_Manager)
public:
    ~QZ_MiniGameControl() override;

    // The minigame's keyboard handling, each frame in the Minigame state.
    virtual void ProcessKeyboardInput() = 0;
    virtual ScriptRuntime::Ref<ScriptRuntime::String> GetMiniGameName() const = 0;
};
