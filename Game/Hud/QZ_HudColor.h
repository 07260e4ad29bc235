#pragma once

// The palette's colour balls: each grows and shrinks towards a target scale
// after a random start delay (so the balls pop one after another) and can
// pulse; the palette reads their touch state. The fast-access ball shows what
// a touch would select and switches between the eraser and the last colour
// on a press.

#include "Game/Base/TerrainColor.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_HudColor : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudColor, QZ_HudElementTextured)
public:
    TerrainColor color;
    float targetScale;
    float currentScale;
    float targetAutoScalingScale;
    float currentAutoScalingScale;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_HudPalette> hudPalette;
    float waitTime;    // this scale change's random start delay
    float elapsedTime; // since the last SetTargetScale
    bool autoScaling;  // pulsing
    float autoScalingFactor;
    float autoScalingSpeed;
    float scaleBeforeAutoScaling; // stored only

    ~QZ_HudColor() override;
    void ScriptConstructor();
    void Initialize() override;
    void Enable() override;
    void Disable() override;
    void Reset() override;
    void Update() override;

    void SetTargetScale(float scale);
    void ForceScale(float scale);
    void SetAutoScaling(float autoScalingFactor, float autoScalingSpeed);
    void DisableAutoScaling() { autoScaling = false; }
    void UpdateScale();
    bool HasFinishedChangingScale() const { return currentScale == targetScale; }
    ScriptRuntime::Ref<QZ_BrushManager> GetBrushManager() const { return brushManager; }
};

class QZ_HudPaletteFastAccess : public QZ_HudColor
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaletteFastAccess, QZ_HudColor)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> redTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> blueTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> greenTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> blackTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> brownTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> yellowTexture;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> m;

    ~QZ_HudPaletteFastAccess() override;
    void Initialize() override;
    void Reset() override;
    void ForceHide() override;
    void Update() override;
    void ApplyHudElementEffects() override;
    void UpdateColor();
};

namespace HudPulse
{
// One step of a pulse running up and down between 0 and 1.
void Step(float& current, float& target, float speed, float dt);
} // namespace HudPulse
