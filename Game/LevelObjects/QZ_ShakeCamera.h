#pragma once

// Camera effects placed on level objects: a shake of the game camera while
// the player is in the trigger body on the same object (a decaying sine per
// axis, run by a coroutine started and stopped by its method name), and a
// full-screen distortion quad kept glued to the camera.

#include "Game/Base/QZ_GraphicsSprite.h"
#include "ScriptAPI/YieldInstructions.h"

class QZ_CameraControl;
class QZ_GameWorld;
class QZ_Physics;

// One shake step's duration and intensity.
struct CoroutineStruct
{
    ORVEX_SCRIPT_VALUE(CoroutineStruct)
public:
    float mSeconds;
    float mIntensity;

    CoroutineStruct() = default;
    CoroutineStruct(float seconds, float intensity)
        : mSeconds(seconds),
          mIntensity(intensity)
    {
    }
};

class QZ_ShakeCamera : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_ShakeCamera, QZ_GraphicsComponent)
public:
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    OrvexEngine::Vector3 mOriginalCameraPosition;
    float mWaitSecondsBeforeShakes; // level data
    float mDurationSeconds;         // level data
    float mShakeIntensityX;         // level data
    float mShakeCiclesX;            // level data
    float mShakeIntensityY;         // level data
    float mShakeCiclesY;            // level data
    bool mOnlyOneTrigger;           // level data
    bool mHasTriggered;
    bool mShaking;
    // The running shake's own state.
    float shakeElapsed;
    float shakeCycleTimerX;
    float shakeCycleTimerY;
    int32_t shakeCyclesDoneX;
    int32_t shakeCyclesDoneY;
    float shakeNewX;
    float shakeNewY;

    ~QZ_ShakeCamera() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ShakeCamera();
    ScriptRuntime::Enumerator ShakeDaCam();
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> body);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics>) {}
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> body);
};

class HeatDistortion_ChaseCamera : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(HeatDistortion_ChaseCamera, QZ_GraphicsComponent)
public:
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;

    ~HeatDistortion_ChaseCamera() override;
    void Initialize() override;
    void Pause() override;
    void Unpause() override;
    void Update();
};
