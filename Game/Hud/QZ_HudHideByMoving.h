#pragma once

// A textured element whose Hide and Show slide it out of the HUD through its
// anchor corner by its own size and back, frame-rate independent, in its late
// update; hidden changes with the command, isAnimationDone tells the end. The
// paint palette and its colour bars build on it.

#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_HudHideByMoving : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudHideByMoving, QZ_HudElementTextured)
public:
    OrvexEngine::Vector3 displacementDirection;
    OrvexEngine::Vector3 currentDisplacement; // added to the placed position
    OrvexEngine::Vector3 targetDisplacement;
    OrvexEngine::Vector3 hideDisplacement;
    float elapsedTime;       // seconds a full move takes
    float displacementSpeed; // world units per second; infinite for a move of no duration
    bool hideByRotation;     // stored only
    bool isAnimationDone;

    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    virtual void ForceShow();
    virtual void CalculateHideDisplacement();
    virtual void UpdateDisplacement();

    bool IsAnimationDone() const { return isAnimationDone; }
    void CalculateDisplacementSpeed();
    bool HasReachedEnd() const;
};

// The same element keeping the scale and rotation authored in the scene.
class QZ_HudElementTexturedWOScale : public QZ_HudHideByMoving
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTexturedWOScale, QZ_HudHideByMoving)
public:
    void SetScale() override {}
    void SetRotation() override {}
};
