#pragma once

// The advancing Void's front and the wall behind it, as the camera uses them
// until the Void lands: the front's camera target is its own position; both
// go back to where they started.

#include "Game/Core/QZ_Logic.h"

class QZ_LogicVoidSprite : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidSprite, QZ_Logic)
public:
    bool isDestroyable; // level data
    bool chaseSpeedEqualToBornMaxWalkSpeed;
    OrvexEngine::Vector3 startPosition;
    bool hasStartPosition;

    void Initialize() override;
    // The point the camera shows in void mode.
    OrvexEngine::Vector3 GetNextCameraPosition();
    void UpdatePosition();
    void UpdateResolution();
    void ResetToInitialState();
    void ResetToPositionX(float x);
    void SetChaseSpeedEqualToBornMaxWalkSpeed(bool activated) { chaseSpeedEqualToBornMaxWalkSpeed = activated; }
    void SetVoidScreenCenter();
};

class QZ_LogicVoidWall : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidWall, QZ_Logic)
public:
    bool isDestroyable; // level data
    OrvexEngine::Vector3 startPosition;
    bool hasStartPosition;

    void Initialize() override;
    void UpdatePosition();
    void ResetToInitialState();
};
