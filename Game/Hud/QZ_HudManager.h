#pragma once

// The HUD manager as the game core uses it until the HUD lands: it puts
// scene HUD elements on the HUD by game-object name and takes them off, and
// initialises the level's elements.

#include "Game/Core/QZ_Manager.h"
#include "Game/Hud/GameState.h"

class QZ_HudElement;

class QZ_HudManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_HudManager, QZ_Manager)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudElement>>> hudElements; // on the HUD, in order
    HudMode hudMode;

    ~QZ_HudManager() override;
    void Initialize() override;

    // Unless already there (initialising it first when needed); a name
    // without an element is ignored.
    void AddHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void RemoveHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name);
    // The element of that game-object name, or null.
    ScriptRuntime::Ref<QZ_HudElement> GetHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name);
    bool IsOnHud(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void InitializeLevel();
    void UpdateResolution();
    void SetFocus(ScriptRuntime::Ref<ScriptRuntime::String> name);
    HudMode GetHudMode() const { return hudMode; }
    void SetHudMode(HudMode mode) { hudMode = mode; }
};
