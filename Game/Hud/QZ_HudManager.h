#pragma once

// The scene's single HUD manager: the elements on the HUD (a list in click
// order and a table by game-object name), the HUD geometry (its size from the
// configuration, the camera it is centred on, the plane's z), the screen <->
// HUD conversions, the touch search and the per-frame read cycle the input
// manager runs, and the control mode. Callbacks may add and remove elements
// while a pass runs: the list is indexed afresh at every step. Main thread.

#include <string>

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/World/HudLayout.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/MathTypes.h"

class QZ_HudElement;

enum class THudDirections : int32_t
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};
ORVEX_SCRIPT_ENUM(THudDirections, "Assembly-CSharp.dll", "", "THudDirections")

class QZ_HudManager : public QZ_HudControl, public QZ_HudLayout
{
    ORVEX_SCRIPT_OBJECT(QZ_HudManager, QZ_HudControl)
public:
    using QZ_Device = ::QZ_Device;
    using ElementList = ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudElement>>;
    using ElementTable =
        ScriptRuntime::Dictionary<ScriptRuntime::Ref<ScriptRuntime::String>, ScriptRuntime::Ref<QZ_HudElement>>;

    ScriptRuntime::Ref<ElementList> hudElements;
    ScriptRuntime::Ref<ElementTable> hudElementsDictionary;
    float hudZposition;
    ScriptRuntime::Ref<QZ_GameCamera> hudCamera;
    OrvexEngine::Vector2 hudSize;     // game size + 0.5 each way
    OrvexEngine::Vector2 halfHudSize; // hudSize / 2
    OrvexEngine::Vector2 basicHudSize;
    int32_t numClickElementsThisFrame;
    float DefaultHideElapsedTime;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> tochesReleasedThisFrame; // stored only
    HudMode defaultHudMode;
    HudMode selectedHudMode;
    float iPadHudFactor;
    bool hasToSortHudElements;
    bool blockHud;
    ScriptRuntime::Ref<QZ_HudElement> mCurrentHudElement;
    bool DeactivateNavigation;
    THudDirections mLastDirection;
    bool mKeyboardMovement;
    ScriptRuntime::Ref<ScriptRuntime::String> mLastFocus;

    ~QZ_HudManager() override;
    void ScriptConstructor();
    void Initialize() override;

    // ---- Geometry ----------------------------------------------------------------------------
    void UpdateResolution() override;
    void InitializeLevel() override;
    void Reset();
    ScriptRuntime::Ref<OrvexEngine::Camera> GetHudCamera();
    OrvexEngine::Vector2 GetHudSize() const override { return hudSize; }
    OrvexEngine::Vector2 GetHalfHudSize() const override { return halfHudSize; }
    OrvexEngine::Vector2 GetBasicHudSize() const override { return basicHudSize; }
    float GetHudZPosition() const override { return hudZposition; }
    const ScriptRuntime::Ref<OrvexEngine::Transform>& GetHudCameraTransform() const override;
    QZ_Device GetDevice() override;
    // Screen pixels <-> HUD coordinates. Both directions place the game area
    // in the middle of the borders, so they are inverse to each other; a
    // screen point on a border clamps to the HUD's edge.
    float ScreenToHudClickX(float x) override;
    float ScreenToHudClickY(float y) override;
    float HudToScreenClickX(float x);
    float HudToScreenClickY(float y);

    // ---- Elements on the HUD ---------------------------------------------------------------
    void AddHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) override;
    // AddHudElement for a caller that has just had `found` from
    // GameObject::Find(name): the same search is not made twice.
    void AddHudElementFound(const ScriptRuntime::Ref<ScriptRuntime::String>& name,
                            const ScriptRuntime::Ref<OrvexEngine::GameObject>& found);
    void RemoveHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) override;
    void ShowElementAt(const ScriptRuntime::Ref<ScriptRuntime::String>& name, OrvexEngine::Vector3 position,
                       OrvexEngine::Vector3 scale) override;
    bool HasHudElement(ScriptRuntime::Ref<ScriptRuntime::String> element) override;
    // Null for a name that is not on the HUD.
    ScriptRuntime::Ref<QZ_HudElement> GetHudElement(ScriptRuntime::Ref<ScriptRuntime::String> element) override;
    ScriptRuntime::Ref<QZ_HudItem> GetHudItem(ScriptRuntime::Ref<ScriptRuntime::String> element) override;
    bool IsOnHud(ScriptRuntime::Ref<ScriptRuntime::String> name) { return HasHudElement(name); }
    // Descending priority; equal priorities in no promised order.
    void SortHudElements();
    void ForceHideAllHud();
    void ForceShowAllHud();
    void ClearAllHudElements() {}
    void SetToHudGamepadLayer(ScriptRuntime::Ref<OrvexEngine::GameObject> h) override;
    void SetToHudTVLayer(ScriptRuntime::Ref<OrvexEngine::GameObject> h) override;

    // ---- Touches and the read cycle ------------------------------------------------------
    void PrepareForNextRead() override;
    // One touch in screen pixels through the search in click order.
    bool DoClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudElement>& hudElementTouched);
    bool DoClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudItem>& touched) override;
    bool CheckIfItWouldClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudElement>& hudElementTouched);
    bool CheckIfItWouldClick(float x, float y, int32_t clickId, ScriptRuntime::Ref<QZ_HudItem>& touched) override;
    bool DoClick(int32_t clickId, ScriptRuntime::Ref<QZ_HudElement> hudElementToClick);
    void UpdateActivations() override;
    void ApplyHudElementEffects() override;
    void SetHudBlocked(bool blocked) { blockHud = blocked; }
    int32_t GetNumberOfClickedElements() const { return numClickElementsThisFrame; }

    // ---- Control mode ----------------------------------------------------------------------
    void SetHudMode(HudMode mode) override;
    HudMode GetHudMode() const override { return selectedHudMode; }

    // ---- Focus navigation: the setters do nothing, so no element ever has focus --------
    void SetFocus(ScriptRuntime::Ref<ScriptRuntime::String> /*aHudElementName*/) override {}
    void SetFocus(ScriptRuntime::Ref<QZ_HudElement> /*aHudElement*/) override {}
    void SetFocusItem(ScriptRuntime::Ref<QZ_HudItem> aHudElement) override;
    void MoveFocus(THudDirections /*aDirection*/) {}
    void SetSelected(ScriptRuntime::Ref<QZ_HudElement> /*aHudElement*/) override {}
    ScriptRuntime::Ref<QZ_HudElement> GetFocusElement() const { return mCurrentHudElement; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetLastFocus() const { return mLastFocus; }
    THudDirections GetLastDirectionMove() const { return mLastDirection; }
    THudDirections GetInverseMovement() const;
    bool IsHudElementUpNull() const;
    void SetKeyboardPressed() { mKeyboardMovement = true; }
    bool GetKeyboardPressed(bool resetKeyboardPressed);
    void InvalidateKeyboardPressed() override { mKeyboardMovement = false; }
    void InvalidateDeactivateNavigation() { DeactivateNavigation = false; }
    void ActivateFocusedElement();

private:
    // AddHudElement after its checks, for the object Find gave for the name.
    void AddFoundHudElement(const ScriptRuntime::Ref<ScriptRuntime::String>& name,
                            const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    // The HUD camera's transform as last asked, and the camera it was asked of
    // (held, so another camera can never come at its address): every element
    // reads it several times a frame, and a live camera keeps its transform.
    mutable ScriptRuntime::Ref<QZ_GameCamera> keptTransformCamera;
    mutable ScriptRuntime::Ref<OrvexEngine::Transform> keptCameraTransform;
    // The same for its Camera component: a live component stays first among
    // the object's cameras, as later ones are added after it.
    ScriptRuntime::Ref<QZ_GameCamera> keptComponentCamera;
    ScriptRuntime::Ref<OrvexEngine::Camera> keptCamera;

    void SortWhenNeeded();
    // The search shared by DoClick and CheckIfItWouldClick.
    bool SearchClick(float x, float y, int32_t clickId, bool act, ScriptRuntime::Ref<QZ_HudElement>& touched);
    void ComputeHudSize();
};

namespace Game
{
// The HUD manager behind what an element sees of it (it is the one class that
// answers QZ_HudControl), for the elements above it that need the rest.
inline ScriptRuntime::Ref<QZ_HudManager> HudManagerOf(const ScriptRuntime::Ref<QZ_HudControl>& hud)
{
    return ScriptRuntime::Ref<QZ_HudManager>(static_cast<QZ_HudManager*>(hud.Get()));
}
} // namespace Game
