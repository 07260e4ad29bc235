#pragma once

// A textured element whose Hide and Show fade it between a shown and a hidden
// alpha (a hidden one stays half visible by default), and which can fade out
// completely and then take no touches. The alpha goes into a colour property
// of the shared material unless the element is told to use its own. The move
// slider, the jump button and the pause button build on it.

#include "Game/Widgets/QZ_HudElementTextured.h"

namespace OrvexEngine
{
class Material;
}

class QZ_HudHideByAlpha : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudHideByAlpha, QZ_HudElementTextured)
public:
    float currentAlpha;
    float alphaWhenHidden;
    float alphaWhenShow;
    float hideSpeed; // alpha per second
    float showSpeed;
    bool useSharedMaterial;
    bool isAnimationDone;
    bool isHiding;
    bool isHidingCompletely;

    void ScriptConstructor();
    void Reset() override;
    void OnRemovedFromHudManager() override;
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    virtual void ForceShow();

    void HideCompletely();
    void ForceHideCompletely();
    // (0, 0, 0, 1 - alpha) into the material's fade colour.
    void SetCurrentAlpha(float alpha);
    void SetAlphaWhenShow();
    bool IsAnimationDone() const { return isAnimationDone; }
    bool IsHidingCompletely() const { return isHidingCompletely; }

private:
    ScriptRuntime::Ref<OrvexEngine::Material> FadeMaterial();
    // The renderer as Hide and HideCompletely leave it.
    void HideRenderer();
    void RestoreSharedAlpha();
};
