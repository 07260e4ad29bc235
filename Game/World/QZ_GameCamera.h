#pragma once

// The game's orthographic camera: sized so the basic game area fits the
// screen, kept in landscape, and moved by mode: screen to screen with a glide
// (normal), after the Void (void), towards and away from a zoom point, and
// between menu positions. Two further cameras copy its projection.

#include "Game/Base/QZ_CameraControl.h"
#include "Game/Terrain/QZ_PaintingsCamera.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/SystemInfo.h"

namespace OrvexEngine
{
class Camera;
}
class QZ_GameWorldManager;
class QZ_InputManager;
class QZ_BrushManager;
class QZ_LogicVoidSprite;
class QZ_LogicVoidWall;
class QZ_Terrain;

enum class TransitionInfo : int32_t
{
    FirstHalf = 0,
    SecondHalf = 1,
    Complete = 2,
};

class QZ_GameCamera : public QZ_CameraControl
{
    ORVEX_SCRIPT_OBJECT(QZ_GameCamera, QZ_CameraControl)
public:
    using CameraMode = ::CameraMode;

    bool targetLock;
    float cameraZ;
    float voidZ;
    OrvexEngine::Vector3 initTransitionPosition;
    OrvexEngine::Vector3 targetCamPos;
    float timestamp;
    float transitionBetweenScreensTime;
    float smoothPerc; // 0 linear glide, 1 quadratic
    float maxDisplacementPerSecond;
    ScriptRuntime::Ref<QZ_Terrain> terrain1;
    ScriptRuntime::Ref<QZ_Terrain> terrain2;
    bool isTransitioning;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    float scrollRelativeZero;
    CameraMode cameraMode;
    ScriptRuntime::Ref<QZ_LogicVoidWall> voidWall;
    ScriptRuntime::Ref<QZ_LogicVoidSprite> voidSprite1;
    QZ_Device defaultDevice;
    QZ_Device currentDevice;
    float backGroundScrollFactor;
    float timePaused; // game time paused during the running glide
    float initialZoomScale;
    float targetZoomScale;
    float currentZoomScale;
    float zoomSpeed;
    OrvexEngine::Vector3 targetZoomCenter;
    OrvexEngine::Vector3 zoomInitialCenter;
    float zoomInitialDifference;
    CameraMode cameraModeAfterZoomOut;
    int32_t targetFrameRate;
    int32_t orvexEditor_TargetFrameRate;
    int32_t iPhone2_TargetFrameRate;
    int32_t iPhone3G_TargetFrameRate;
    int32_t iPhone3GS_TargetFrameRate;
    int32_t iPhone4_TargetFrameRate;
    int32_t iPhone4S_TargetFrameRate;
    int32_t iPad1_TargetFrameRate;
    int32_t iPad2_TargetFrameRate;
    int32_t iPad3_TargetFrameRate;
    int32_t iTouch1_TargetFrameRate;
    int32_t iTouch2_TargetFrameRate;
    int32_t iTouch3_TargetFrameRate;
    int32_t iTouch4_TargetFrameRate;
    ScriptRuntime::Ref<QZ_PaintingsCamera> backgroundCamera;
    float transitionBetweenScreensTimeMenuMode;
    float maxTransitionBetweenScreensTimeMenuMode;
    bool hasSetLandscape;
    ScriptRuntime::Ref<QZ_BrushManager> mBrushManager;
    float percTransition; // 1 at the start of a glide, 0 at its end
    bool tvDisplayActivated;
    int32_t originalTVCullingMask;
    OrvexEngine::Vector3 initialVoidSpritePosition;
    OrvexEngine::Vector3 initialVoidWallPosition;

    ~QZ_GameCamera() override;
    void ScriptConstructor();
    void Initialize() override;
    void InitializeLevel();
    void UpdateCamera();
    void Reset();
    void LateReset();
    void Pause() { timePaused = 0.0f; }
    void Unpause() {}
    void OnApplicationPause() { SetScreenOrientation(); }
    void OnApplicationFocus() { SetScreenOrientation(); }

    QZ_Device GetDevice();
    void SetScreenOrientation();
    Orientation GetOrientation() override;
    void SetScreenSettings();
    void SetTargetApplicationFramerate();
    void CalculateOrthographicProjection();
    void UpdateResolution() { CalculateOrthographicProjection(); }
    void UpdateCameraElementsResolution();

    void SetCameraTransition(OrvexEngine::Vector3 p);
    void ChangeTargetCamPos(OrvexEngine::Vector3 p);
    void ForceCameraPos(OrvexEngine::Vector3 p) override;
    void MoveCamera(OrvexEngine::Vector3 p);
    OrvexEngine::Vector3 GetTargetCameraPosition() const { return targetCamPos; }
    bool IsTransitioning() const override { return isTransitioning; }
    float GetTransitionPerc() const { return percTransition; }
    CameraMode GetCameraMode() const override { return cameraMode; }
    float GetCameraZ() const override { return cameraZ; }
    float GetOrthographicSize();
    void SetTransitionInfo(TransitionInfo info, float transitionTime);

    void ChangeCameraMode(CameraMode cam, bool createStuffForCameraMode);
    void InitializeCameraMode();
    void CreateStuffForCameraMode();
    void CreateVoidObjects();
    void DestroyVoidObjects();

    void SetZoomScale(float scale);
    void ForceZoomScale(float scale);
    void ZoomIn(OrvexEngine::Vector3 center, float zoomScale, float speed);
    void ZoomOut(CameraMode nextCameraMode);
    void UpdateZoomScale();

    void ResetVoidSpriteToPositionX(float x) override;
    bool VoidFinishedEatScreen() override;
    void SetChaseSpeedEqualToBornMaxWalkSpeed(bool activated) override;
    float GetBackGroundScrollFactor() const { return backGroundScrollFactor; }
    void SetBackGroundScrollFactor(float factor) { backGroundScrollFactor = factor; }
    void SetRTTat2048() {}
    void SetRTTat1024() {}
    void SetNoTVMode(bool) {}

    // The decisions behind the device's answers, on their own.
    static QZ_Device DeviceForGeneration(OrvexEngine::iPhoneGeneration generation);
    int32_t TargetFrameRateForGeneration(OrvexEngine::iPhoneGeneration generation) const;
    // The screen orientation to set for a device orientation, or Unknown for none
    // (hasSetLandscape is updated).
    static OrvexEngine::iPhoneScreenOrientation ScreenOrientationFor(OrvexEngine::DeviceOrientation device,
                                                                     bool& hasSetLandscape, QZ_Device kind);
    static Orientation OrientationFor(OrvexEngine::iPhoneScreenOrientation screen,
                                      OrvexEngine::DeviceOrientation device);

private:
    void InterpolateCam();
    void InterpolateCamMenuMode();
    // One glide step of the given duration; false once the camera is on the target.
    bool StepGlide(float duration);
    ScriptRuntime::Ref<OrvexEngine::Camera> OwnCamera();
    void SetPosition(OrvexEngine::Vector3 position);
    OrvexEngine::Vector3 GetPosition();
};

ORVEX_SCRIPT_ENUM(TransitionInfo, "Assembly-CSharp.dll", "", "TransitionInfo")

// Copies the game camera's projection, as the paintings camera does
// (QZ_PaintingsCamera): the HUD camera.
class QZ_HudCamera : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_HudCamera, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<OrvexEngine::Camera> c;

    ~QZ_HudCamera() override;
    void Initialize();
};
