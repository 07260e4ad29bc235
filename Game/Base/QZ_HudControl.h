#pragma once

// What the game's lower folders ask of the HUD manager: its elements put on
// and taken off by name, the control mode, the touches in HUD coordinates,
// and the geometry the elements place themselves by. Declared here, below
// everything, and answered by the HUD manager on top, so a mechanic reaches
// the HUD without including it.

#include <cstdint>

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_Manager.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

class QZ_HudElement;
class QZ_HudItem;

class QZ_HudControl : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_HudControl, QZ_Manager)
public:
    ~QZ_HudControl() override;

    virtual void InitializeLevel() = 0;
    virtual void AddHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) = 0;
    virtual void RemoveHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) = 0;
    virtual bool HasHudElement(ScriptRuntime::Ref<ScriptRuntime::String> element) = 0;
    // Null for a name that is not on the HUD.
    virtual ScriptRuntime::Ref<QZ_HudElement> GetHudElement(ScriptRuntime::Ref<ScriptRuntime::String> element) = 0;
    virtual void SetHudMode(HudMode mode) = 0;
    virtual HudMode GetHudMode() const = 0;
    // Screen pixels to HUD coordinates.
    virtual float ScreenToHudClickX(float x) = 0;
    virtual float ScreenToHudClickY(float y) = 0;
    virtual void SetFocus(ScriptRuntime::Ref<ScriptRuntime::String> aHudElementName) = 0;
    virtual void SetFocus(ScriptRuntime::Ref<QZ_HudElement> aHudElement) = 0;
    virtual void InvalidateKeyboardPressed() = 0;

    // ---- What the elements place themselves by ------------------------------------------------
    // The HUD's size (the game's and half a unit each way), half of it, and
    // the size of the basic game that authored fractions may refer to.
    virtual OrvexEngine::Vector2 GetHudSize() const = 0;
    virtual OrvexEngine::Vector2 GetHalfHudSize() const = 0;
    virtual OrvexEngine::Vector2 GetBasicHudSize() const = 0;
    // The z of the HUD's plane.
    virtual float GetHudZPosition() const = 0;
    // The transform of the camera the HUD is centred on (held by the HUD,
    // valid until the HUD's camera next changes).
    virtual const ScriptRuntime::Ref<OrvexEngine::Transform>& GetHudCameraTransform() const = 0;
    virtual void SetSelected(ScriptRuntime::Ref<QZ_HudElement> aHudElement) = 0;
    // The layers a mirror copy's source and the copy go on.
    virtual void SetToHudGamepadLayer(ScriptRuntime::Ref<OrvexEngine::GameObject> h) = 0;
    virtual void SetToHudTVLayer(ScriptRuntime::Ref<OrvexEngine::GameObject> h) = 0;
    // ---- The read cycle the input manager runs each frame ------------------------------------
    // The element of that name on the HUD as the input holds it; null for none.
    virtual ScriptRuntime::Ref<QZ_HudItem> GetHudItem(ScriptRuntime::Ref<ScriptRuntime::String> element) = 0;
    virtual void SetFocusItem(ScriptRuntime::Ref<QZ_HudItem> aHudElement) = 0;
    virtual void PrepareForNextRead() = 0;
    // One touch in screen pixels through the search in click order; the element hit, or null.
    virtual bool DoClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudItem>& touched) = 0;
    // The same search without acting on the element.
    virtual bool CheckIfItWouldClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudItem>& touched) = 0;
    virtual void UpdateActivations() = 0;
    virtual void ApplyHudElementEffects() = 0;
    virtual QZ_Device GetDevice() = 0;
};
