#pragma once

// The HUD manager as the game core uses it until the HUD lands: it puts
// scene HUD elements on the HUD by game-object name and takes them off, and
// initialises the level's elements.

#include "Game/Core/QZ_Manager.h"
#include "Game/Core/QZ_GameCamera.h"
#include "Game/Hud/GameState.h"
#include "ScriptAPI/MathTypes.h"

class QZ_HudElement;

class QZ_HudManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_HudManager, QZ_Manager)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudElement>>> hudElements; // on the HUD, in order
    HudMode hudMode;
    QZ_Device device;
    OrvexEngine::Vector2 halfHudSize; // HUD units: the game area plus borders, halved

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

    // ---- Touches, in their least form (QZ_HudControls.cpp) --------------------------
    QZ_Device GetDevice() const { return device; }
    bool HasHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) { return IsOnHud(name); }
    // Screen pixels to HUD units (0 at the bottom left), clamped to the HUD.
    float ScreenToHudClickX(float x);
    float ScreenToHudClickY(float y);
    // Offers a touch at a screen position to the elements on the HUD in their
    // order; the first whose rectangle holds it takes it and comes back.
    bool DoClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudElement>& hudElementTouched);
    // The same search without clicking.
    bool CheckIfItWouldClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudElement>& hudElementTouched);
    void PrepareForNextRead();
    void UpdateActivations();
    void ApplyHudElementEffects();
    void InvalidateKeyboardPressed() {}
    void SetFocus(ScriptRuntime::Ref<QZ_HudElement>) {}
    void SetHudMode(HudMode mode) { hudMode = mode; }
};
