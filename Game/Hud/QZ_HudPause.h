#pragma once

// The in-game pause button: it fades with the paint area (an element that
// hides by alpha), shows its pressed mesh while held, plays its press sound
// on the way down and pauses the game on a tap. The press sound is kept from
// being paused by the pause it starts.

#include "Game/Hud/QZ_HudHideByAlpha.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_MenuManager;

class QZ_HudPause : public QZ_HudHideByAlpha
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPause, QZ_HudHideByAlpha)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> foilMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMesh;
    bool isFoil;
    ScriptRuntime::Ref<ScriptRuntime::String> soundOnPressed;

    ~QZ_HudPause() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;

    void SetFoil(bool foil);
    void PlaySound();
};
