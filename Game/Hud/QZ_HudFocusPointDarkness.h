#pragma once

// A darkness picture with a hole around a point of the screen, extended to the
// screen edges by four side pieces: shown, its scale moves from the open end
// to the closed-in end (the darkness closes in on the point); hidden, back.
// It stops while the game is paused.

#include "Game/Base/QZ_FocusDarkness.h"
#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_GameWorldManager;
namespace OrvexEngine
{
class Material;
}

// What the lower folders ask of it, QZ_FocusDarkness, it answers beside its element base.
class QZ_HudFocusPointDarkness : public QZ_HudElementTextured, public QZ_FocusDarkness
{
    ORVEX_SCRIPT_OBJECT(QZ_HudFocusPointDarkness, QZ_HudElementTextured)
public:
    OrvexEngine::Vector2 currentRelativePosition; // the focus point
    bool isHiding;
    float currentScale; // 0 closed in (minScale), 1 open (maxScale)
    OrvexEngine::Vector3 minScale;
    OrvexEngine::Vector3 maxScale;
    float transitionSpeed; // per second
    bool initialTransition;
    ScriptRuntime::Ref<OrvexEngine::Material> fullDarknessMaterial;
    ScriptRuntime::Ref<OrvexEngine::Material> translucidMaterial;
    ScriptRuntime::Ref<OrvexEngine::Material> sidesFullDarknessMaterial;
    ScriptRuntime::Ref<OrvexEngine::Material> sidesTranslucidMaterial;
    ScriptRuntime::Ref<OrvexEngine::Material> sidesMaterial;
    ScriptRuntime::Ref<OrvexEngine::GameObject> sides1;
    ScriptRuntime::Ref<OrvexEngine::GameObject> sides2;
    ScriptRuntime::Ref<OrvexEngine::GameObject> sides3;
    ScriptRuntime::Ref<OrvexEngine::GameObject> sides4;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    bool TorchEffect;

    ~QZ_HudFocusPointDarkness() override;
    void ScriptConstructor();
    void Initialize() override;
    void RecalculateTransforms() override;
    void LateUpdate() override;
    void OnInitializeLevel() override { ForceHide(); }
    void Reset() override;
    void Show() override;
    void Hide() override { isHiding = true; }
    void ForceHide() override;

    // Does not show the element.
    void SetFocusPoint(DarknessType type, OrvexEngine::Vector2 relativePosition, float zDisplacement, HudAlignment a,
                       float speed, bool initialTransition, OrvexEngine::Vector3 minScale,
                       OrvexEngine::Vector3 maxScale, float alpha, bool DoTorchEffect) override;
    void UpdateFocusPosition(OrvexEngine::Vector2 relativePosition) override;
    bool IsHidden() const override { return QZ_HudElementTextured::IsHidden(); }
    void UpdateScale(float s);
    bool HasFinishedShowing() const { return currentScale == 0.0f; }
    void EnableAllRenderers() { SetAllRenderers(true); }
    void DisableAllRenderers() { SetAllRenderers(false); }

private:
    void SetAllRenderers(bool on);
    bool IsGamePaused() const;
};
