#pragma once

// The palette's out-of-paint button: hidden while there is paint, it fades in
// when the paint runs out, shrinking from ten times to half its size and
// spinning, and takes touches only once fully shown; a tap switches to its
// configured state (the reset-level confirmation). Refilled paint fades it
// out again. The palette puts it on and off the HUD with itself.

#include "Game/Hud/QZ_HudMenuButtons.h"

class QZ_BrushManager;

class QZ_HudPaletteResetLevel : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaletteResetLevel, QZ_HudMenuButton)
public:
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    float currentAlpha;
    float alphaWhenHidden;
    float alphaWhenShow;
    float hideSpeed; // alpha per second
    float showSpeed;
    bool isHiding;
    float minScale; // fully shown
    float maxScale; // fully faded
    float currentScale;
    bool useSharedMaterial;
    float rotationSpeed;   // radians per second
    float currentRotation; // radians, in [0, 2 pi)

    ~QZ_HudPaletteResetLevel() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ForceHide() override;
    void Show() override;
    void Hide() override;
    void SetScale() override;
    void SetRotation() override;
    // The rotation advances by a step each call.
    bool PlacementMovesPerCall() const override { return true; }
    void SetClickQuad() override;
    void LateUpdate() override;

    virtual void ForceShow();

    void SetCurrentAlpha(float alpha);
    void CheckRemainingPainting();
};
