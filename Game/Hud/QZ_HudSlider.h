#pragma once

// The move slider: a finger held on it walks the player left or right, the
// direction chosen by the half the press lands in and reversed once the
// finger has travelled back more than a threshold (in slider widths) from
// where the current direction began. It passes a direction every frame, Stop
// included.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Hud/QZ_HudHideByAlpha.h"

class QZ_GameWorldManager;

class QZ_HudSlider : public QZ_HudHideByAlpha
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlider, QZ_HudHideByAlpha)
public:
    float displacement; // slider widths since the current direction began
    MoveDirection direction;
    float displacementInitClickPositionX;
    MoveDirection lastMovingDirection;
    float changeDirectionEdge;
    ScriptRuntime::Ref<OrvexEngine::Mesh> foilMeshIphone;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshIphone;
    ScriptRuntime::Ref<OrvexEngine::Mesh> foilMeshIpad;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshIpad;
    ScriptRuntime::Ref<OrvexEngine::Mesh> foilMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMesh;
    OrvexEngine::Vector3 oneFingerLeftModePosition; // stored only
    OrvexEngine::Vector3 oneFingerRightModePosition;
    OrvexEngine::Vector3 twoFingerModePosition;
    bool isFoil;
    float iPadPositionYDisplacement;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_HudSlider() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetHudMode(HudMode) override {}
    void ApplyHudElementEffects() override;

    void SetFoil(bool foil);
    void SetNewDirectionInit(MoveDirection newDirection);
};

// Swaps the pressed and the normal mesh of a control, measuring the new one.
namespace HudControls
{
void SetFoil(QZ_HudElementTextured& control, bool& isFoil, bool foil,
             const ScriptRuntime::Ref<OrvexEngine::Mesh>& foilMesh,
             const ScriptRuntime::Ref<OrvexEngine::Mesh>& normalMesh);
} // namespace HudControls
