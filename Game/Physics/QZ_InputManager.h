#pragma once

// The input manager as the game core and the HUD use it until player control
// lands: whether the player may control the HUD, the mouse speed setting, and
// a frame step that reads the tilt and runs the HUD's touch cycle over the
// engine's touches (fingers bound to the element they started on).

#include <utility>
#include <vector>

#include "Game/Core/QZ_Manager.h"
#include "Game/Physics/PhysicsTypes.h"
#include "ScriptAPI/MathTypes.h"

class QZ_HudElement;
class QZ_HudManager;
class QZ_HudLoading;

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
    bool inputEnabled; // touches reach the HUD and the game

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
    bool CanControl() const { return controlEnabled; }
    void SetInputEnabled(bool enabled) { inputEnabled = enabled; }
    // A touch of this finger is on the screen in the current frame.
    bool HasTouch(int32_t fingerId) const;
    // The HUD's read of this frame's touches (the manager reads the next one prepared).
    void UpdateTouches();

private:
    struct FingerTouch
    {
        int32_t fingerId;
        float x, y; // screen pixels
    };
    std::vector<FingerTouch> m_Touches;
    // Fingers seen beginning, and those bound to the element they started on.
    std::vector<int32_t> m_SeenFingers;
    std::vector<std::pair<int32_t, ScriptRuntime::Ref<QZ_HudElement>>> m_BoundFingers;
    ScriptRuntime::Ref<QZ_HudManager> m_Hud;
    ScriptRuntime::Ref<QZ_HudLoading> m_Loading;
};
