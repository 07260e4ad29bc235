#pragma once

// The input manager as the game core uses it until player control lands:
// whether the player may control the HUD, the mouse speed setting, and a frame
// step that reads the tilt and records itself.

#include "Game/Core/QZ_Manager.h"
#include "Game/Physics/PhysicsTypes.h"
#include "ScriptAPI/MathTypes.h"

class QZ_InputManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_InputManager, QZ_Manager)
public:
    OrvexEngine::Vector3 lastAccelerometerInput;
    float minDisplacementForScrollWithAccelerometer;
    float scrollWithAccelerometerMoveFactorX;
    float scrollWithAccelerometerMoveFactorY;
    float scrollWithAccelerometerZFactor;
    bool controlEnabled;
    bool canControlMouseLeft;
    float mouseSpeed;

    void ScriptConstructor();
    void Initialize() override;

    void EnableControl();
    void DisableControl();
    void SetCanControlMouseLeft(bool value);
    void InitializeLevel();
    // Also while paused.
    void UpdateInput();
    void UpdateResolution();
    void ActivateRamble(RambleType ramble, bool gamepadIf2players, bool controller2, float timeToPlay);
    float GetMouseSpeed() const { return mouseSpeed; }
    // Clamped to 0.1..1.
    void SetMouseSpeed(float aValue);
};
