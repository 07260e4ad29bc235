#pragma once

// A checkpoint as the world manager uses it until checkpoints land: whether
// it starts the level, where the player respawns (its own position), and the
// player form and camera mode recorded when it became current.

#include "Game/Core/GameWorldEnums.h"
#include "Game/Core/QZ_GameCamera.h"
#include "Game/Core/QZ_Logic.h"
#include "Game/Physics/QZ_Quad.h"

class QZ_LogicCheckPoint : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicCheckPoint, QZ_Logic)
public:
    bool startingCheckPoint;          // level data
    bool startLookingRightAfterReset; // level data
    BornType bornTypeWhenSaved;
    QZ_GameCamera::CameraMode cameraModeWhenSaved;

    void ScriptConstructor() { startLookingRightAfterReset = true; }
    void SetBornTypeWhenSaved(BornType type) { bornTypeWhenSaved = type; }
    void SetCameraModeWhenSaved(QZ_GameCamera::CameraMode mode) { cameraModeWhenSaved = mode; }
    QZ_GameCamera::CameraMode GetCameraModeWhenSaved() const { return cameraModeWhenSaved; }
    OrvexEngine::Vector3 GetRespawnPosition();
    void RespawnBorn();
    bool CanPaintQuadWhenRemovingAllPaintings(const QZ_Quad& paintQuad);
};
