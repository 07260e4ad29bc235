#pragma once

// The paint area: the element that takes the touches meant for painting. A
// finger on it paints the terrain with the selected colour (a new stroke at
// each press or change of finger), folds an open palette, fades the other
// controls while it is the only element touched, and shows the no-more-paint
// sign when painting is refused. Putting it on the HUD puts the palette there.

#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_PhysicsManager;
class QZ_BrushManager;
class QZ_HudPalette;
class QZ_HudPause;
class QZ_HudJump;
class QZ_HudSlider;

class QZ_HudTerrainPainter : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudTerrainPainter, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudPalette> hudPalette;
    int32_t lastLockedTouchId; // the finger that painted last frame, -1 for none
    bool isFirstPaint;         // stored only
    ScriptRuntime::Ref<QZ_HudPause> hudPause;
    ScriptRuntime::Ref<QZ_HudJump> hudJump;
    ScriptRuntime::Ref<QZ_HudSlider> hudSlider;
    // Whether this frame painted, and whether that began a stroke.
    bool paintedThisFrame = false;
    bool paintedNewLine = false;

    ~QZ_HudTerrainPainter() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void ApplyHudElementEffects() override;

    OrvexEngine::Vector2 GetRelativeClickPosition() const { return relativeClickPosition; }
    // Fade the slider (two-finger mode only), the jump button (not in the
    // accelerometer mode) and the pause button out or back in.
    void HideHud();
    void ShowHud();
    void HideHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void ShowHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name);

private:
    void FadeControls(bool hide);
};
