#pragma once

// A set of arrow meshes (its children) around a point of the screen, of which
// the one named by the caller is visible; the arrows move in and out without
// stop and fade in and out through one material they share.

#include "Game/Widgets/QZ_HudElement.h"

namespace OrvexEngine
{
class Renderer;
}

class QZ_HudTutorialArrow : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudTutorialArrow, QZ_HudElement)
public:
    float currentScale; // spread: multiplies the arrows' initial local positions
    float minScale;
    float maxScale;
    float scalingSpeed;
    bool scalingUp;
    float currentAlpha;
    float alphaWhenHidden;
    float alphaWhenShow;
    float hideSpeed;
    float showSpeed;
    bool isHiding;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Renderer>> arrows;
    ScriptRuntime::ArrayRef<OrvexEngine::Vector3> initialArrowPosition;
    float arrowsRotation; // radians
    float arrowsPositionScale;
    float arrowsScale; // stored only: the element's scale never changes
    ScriptRuntime::Ref<ScriptRuntime::String> enabledArrow;

    ~QZ_HudTutorialArrow() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnInitializeLevel() override { ForceHide(); }
    void SetScale() override {}
    void SetRotation() override;
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    virtual void ForceShow();

    void InitArrows();
    void SetFocusPoint(OrvexEngine::Vector2 relativePosition, float zDisplacement, HudAlignment a, float arrowsRotation,
                       float arrowsPositionScale, float arrowsScale,
                       ScriptRuntime::Ref<ScriptRuntime::String> enabledArrowName);
    void UpdateFocusPosition(OrvexEngine::Vector2 relativePosition);
    // (0, 0, 0, 1 - alpha) into the arrows' shared material, while on the HUD.
    void SetCurrentAlpha(float alpha);
    // The world's end of level: off the HUD.
    void EndLevel();

private:
    void ShowEnabledArrow();
};
