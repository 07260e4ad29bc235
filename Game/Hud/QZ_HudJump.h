#pragma once

// The jump button: a press makes the player jump once (a further jump needs
// a new press); holding it cancels bounces, and in god mode jumps every frame.

#include "Game/Hud/QZ_HudHideByAlpha.h"

class QZ_GameWorldManager;

class QZ_HudJump : public QZ_HudHideByAlpha
{
    ORVEX_SCRIPT_OBJECT(QZ_HudJump, QZ_HudHideByAlpha)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> foilMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMesh;
    OrvexEngine::Vector3 oneFingerLeftModePosition; // stored only
    OrvexEngine::Vector3 oneFingerRightModePosition;
    OrvexEngine::Vector3 twoFingerModePosition;
    bool canJump;
    bool isFoil;
    float iPadPositionYDisplacement;

    ~QZ_HudJump() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetHudMode(HudMode) override {}
    void Reset() override;
    void ApplyHudElementEffects() override;

    void SetFoil(bool foil);
};
