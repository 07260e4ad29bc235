#pragma once

// Level logic that follows the player or the device: an object (and the
// coconut rains it carries) kept level with the player horizontally, and a
// background layer shifted by the device tilt, less for far layers.

#include "Game/Base/QZ_Logic.h"

class QZ_ZidoRuze;
class QZ_InputManager;
class QZ_GameWorldManager;

class QZ_FollowCamera : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_FollowCamera, QZ_Logic)
public:
    bool debugging;
    OrvexEngine::Vector3 initPos;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_ZidoRuze>>> cocoList; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> pos;                 // the rains' starting positions
    ScriptRuntime::Ref<QZ_GameWorldManager> gwManager;
    OrvexEngine::Vector3 logicBorn; // the player's position at initialisation

    ~QZ_FollowCamera() override;
    void Initialize() override;
    LogicState UpdateState() override;
    void MoveBackground();
    void LateReset();
};

class QZ_LogicScrollWithAccelerometer : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicScrollWithAccelerometer, QZ_Logic)
public:
    OrvexEngine::Vector3 currentScroll;
    OrvexEngine::Vector3 initPos;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;

    ~QZ_LogicScrollWithAccelerometer() override;
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;
    void MoveScroll();
    void SetInitDisplacement();
    // 0 for a layer at depth 0, which therefore never moves.
    float GetZFactor();
};
