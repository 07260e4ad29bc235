#pragma once

// A light and a spark placed on a point of the screen, each an element of its
// own that spins and pulses, with a flickering or breathing brightness set by
// the pair. Both stop animating while the game is paused.

#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_GameWorldManager;

struct QZ_HudLightSparkElementParameters
{
    ORVEX_SCRIPT_VALUE(QZ_HudLightSparkElementParameters)
public:
    float rotationSpeed;
    float baseScale;
    float scalingTransitionSpeedShow;
    float scalingTransitionSpeedHide;
    float autoScalingSpeed; // not taken: the pulse runs at a fixed rate
    float autoScalingAmount;
};

class QZ_HudLightSparkElement : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudLightSparkElement, QZ_HudElementTextured)
public:
    float rotationSpeed;   // degrees per second
    float currentRotation; // degrees
    float currentScale;
    float targetScale;
    float currentMaxScale; // world units
    float scalingTransitionSpeedShow;
    float scalingTransitionSpeedHide;
    float autoScalingAmount;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_HudLightSparkElement() override;
    void Initialize() override;
    void Reset() override;
    void SetScale() override;
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    void ForceShow();
    void SetParameters(QZ_HudLightSparkElementParameters parameters);
    void UpdateScale();
};

class QZ_HudFocusPointLightSpark : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudFocusPointLightSpark, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_HudLightSparkElement> hudLight;
    ScriptRuntime::Ref<QZ_HudLightSparkElement> spark;
    bool supressAlpha;
    bool finishedCutscene;
    bool alphaGrowingDown;
    bool isCompletelyHidden;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_HudFocusPointLightSpark() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void OnInitializeLevel() override { ForceHide(); }
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    void ForceShow();
    void SetFocusPoint(OrvexEngine::Vector2 relativePosition, float zDisplacement, HudAlignment alignment,
                       QZ_HudLightSparkElementParameters sparkParameters,
                       QZ_HudLightSparkElementParameters lightParameters);
    void SetFocusPoint(OrvexEngine::Vector2 relativePosition, float zDisplacement, HudAlignment alignment,
                       QZ_HudLightSparkElementParameters sparkParameters)
    {
        SetFocusPoint(relativePosition, zDisplacement, alignment, sparkParameters, sparkParameters);
    }
    void UpdateFocusPosition(OrvexEngine::Vector2 relativePosition);

private:
    bool HasParts() const;
};
