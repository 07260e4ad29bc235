/*
 * Runs the game camera: its projection, frame rate, screen orientation, glides between places,
 * zooms and the mode in which it follows the Void. Initialize derives the orthographic size from
 * the screen and stores it as the base of all zooming; afterwards UpdateCamera does one step of
 * whatever the current mode asks for. Callers start movement through SetCameraTransition, ZoomIn
 * or ZoomOut, which only record targets and start values for the later steps. ChangeCameraMode is
 * the switch that also resets the zoom, turns player control on or off and, on request, makes or
 * removes the Void's objects. A small HUD camera copies the resulting projection.
 */
#include "Game/World/QZ_GameCamera.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::DeviceOrientation;
using OrvexEngine::iPhoneGeneration;
using OrvexEngine::iPhoneScreenOrientation;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using CameraMode = QZ_GameCamera::CameraMode;

QZ_GameCamera::~QZ_GameCamera() = default;
QZ_HudCamera::~QZ_HudCamera() = default;

// Default values, registered as the script constructor at the end of the file. Each field set here
// is also registered as level data.
void QZ_GameCamera::ScriptConstructor()
{
    cameraZ = -12.0f;
    voidZ = -9.5f;
    transitionBetweenScreensTime = 0.5f;
    smoothPerc = 0.5f;
    maxDisplacementPerSecond = 50.0f;
    scrollRelativeZero = -5.0f;
    targetFrameRate = 60;
    orvexEditor_TargetFrameRate = 30;
    iPhone2_TargetFrameRate = 25;
    iPhone3G_TargetFrameRate = 30;
    iPhone3GS_TargetFrameRate = 30;
    iPhone4_TargetFrameRate = 50;
    iPhone4S_TargetFrameRate = 50;
    iPad1_TargetFrameRate = 30;
    iPad2_TargetFrameRate = 50;
    iPad3_TargetFrameRate = 50;
    iTouch1_TargetFrameRate = 25;
    iTouch2_TargetFrameRate = 25;
    iTouch3_TargetFrameRate = 25;
    iTouch4_TargetFrameRate = 30;
    transitionBetweenScreensTimeMenuMode = 0.6f;
    maxTransitionBetweenScreensTimeMenuMode = 10.0f;
}

Ref<OrvexEngine::Camera> QZ_GameCamera::OwnCamera()
{
    return GetComponent<OrvexEngine::Camera>();
}

void QZ_GameCamera::SetPosition(Vector3 position)
{
    get_transform()->set_position(position);
}

Vector3 QZ_GameCamera::GetPosition()
{
    return get_transform()->get_position();
}

void QZ_GameCamera::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // The child is optional. It is looked up before the projection is calculated because that step
    // passes the new resolution on to it.
    if (Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(GameTexts::kPaintingsCameraChild)))
        backgroundCamera = child->GetComponent<QZ_PaintingsCamera>();
    mBrushManager = Game::FindObject<QZ_BrushManager>();
    // Automatic rotation is switched off in all four directions because SetScreenOrientation picks
    // the orientation itself on each update.
    OrvexEngine::Screen::set_autorotateToPortrait(false);
    OrvexEngine::Screen::set_autorotateToLandscapeRight(false);
    OrvexEngine::Screen::set_autorotateToPortraitUpsideDown(false);
    OrvexEngine::Screen::set_autorotateToLandscapeLeft(false);
    // The menu glide time comes from level data, so it gets the same upper limit here that
    // SetTransitionInfo applies to later changes.
    transitionBetweenScreensTimeMenuMode =
        std::min(transitionBetweenScreensTimeMenuMode, maxTransitionBetweenScreensTimeMenuMode);
    QZ_Manager::Initialize();
    SetTargetApplicationFramerate();
    SetScreenOrientation();
    SetScreenSettings();
    const Vector3 position = GetPosition();
    // Only the depth is forced; x and y stay where the scene placed the camera.
    SetPosition(Vector3(position.x, position.y, cameraZ));
    // Must come before the zoom fields are set below, since it is what fills initialZoomScale.
    CalculateOrthographicProjection();
    inputManager = Game::FindObject<QZ_InputManager>();
    cameraMode = CameraMode::CameraNormal;
    targetZoomScale = currentZoomScale = initialZoomScale;
    SetZoomScale(currentZoomScale);
}

void QZ_GameCamera::InitializeLevel()
{
    // A level need not contain a Void. The references then stay empty, and the users of them check
    // before each access.
    voidSprite1 = Game::FindObject<QZ_LogicVoidSprite>();
    if (voidSprite1)
        initialVoidSpritePosition = voidSprite1->get_transform()->get_position();
    voidWall = Game::FindObject<QZ_LogicVoidWall>();
    if (voidWall)
        initialVoidWallPosition = voidWall->get_transform()->get_position();
}

QZ_Device QZ_GameCamera::DeviceForGeneration(iPhoneGeneration generation)
{
    // Every generation that is not listed as a tablet, unknown ones included, is treated as a
    // phone.
    switch (generation)
    {
    case iPhoneGeneration::iPad1Gen:
    case iPhoneGeneration::iPad2Gen:
    case iPhoneGeneration::iPad3Gen:
    case iPhoneGeneration::iPad4Gen:
    case iPhoneGeneration::iPad5Gen:
    case iPhoneGeneration::iPadMini1Gen:
    case iPhoneGeneration::iPadMini2Gen:
    case iPhoneGeneration::iPadMini3Gen:
    case iPhoneGeneration::iPadAir2:
    case iPhoneGeneration::iPadUnknown:
        return QZ_Device::IPad;
    default:
        return QZ_Device::IPhone;
    }
}

QZ_Device QZ_GameCamera::GetDevice()
{
    return DeviceForGeneration(OrvexEngine::iPhone::get_generation());
}

int32_t QZ_GameCamera::TargetFrameRateForGeneration(iPhoneGeneration generation) const
{
    // Generations without a case of their own, among them iPad3Gen, share the iPad3 rate, 50 by
    // default.
    switch (generation)
    {
    case iPhoneGeneration::iPhone:
        return iPhone2_TargetFrameRate;
    case iPhoneGeneration::iPhone3G:
        return iPhone3G_TargetFrameRate;
    case iPhoneGeneration::iPhone3GS:
        return iPhone3GS_TargetFrameRate;
    case iPhoneGeneration::iPodTouch1Gen:
        return iTouch1_TargetFrameRate;
    case iPhoneGeneration::iPodTouch2Gen:
        return iTouch2_TargetFrameRate;
    case iPhoneGeneration::iPodTouch3Gen:
        return iTouch3_TargetFrameRate;
    case iPhoneGeneration::iPad1Gen:
        return iPad1_TargetFrameRate;
    case iPhoneGeneration::iPhone4:
        return iPhone4_TargetFrameRate;
    case iPhoneGeneration::iPodTouch4Gen:
        return iTouch4_TargetFrameRate;
    case iPhoneGeneration::iPad2Gen:
        return iPad2_TargetFrameRate;
    case iPhoneGeneration::iPhone4S:
        return iPhone4S_TargetFrameRate;
    default:
        return iPad3_TargetFrameRate;
    }
}

void QZ_GameCamera::SetTargetApplicationFramerate()
{
    OrvexEngine::Application::set_targetFrameRate(TargetFrameRateForGeneration(OrvexEngine::iPhone::get_generation()));
}

// Unknown as a result means that the screen should stay as it is. A phone lying flat at the start
// gets LandscapeLeft, but only until a real landscape reading sets hasSetLandscape. Once it has
// been turned to LandscapeRight, laying it flat yields Unknown and the picture does not flip back.
iPhoneScreenOrientation QZ_GameCamera::ScreenOrientationFor(DeviceOrientation device, bool& hasSetLandscape,
                                                            QZ_Device kind)
{
    if (device == DeviceOrientation::LandscapeLeft)
    {
        hasSetLandscape = true;
        return iPhoneScreenOrientation::LandscapeLeft;
    }
    if (device == DeviceOrientation::LandscapeRight)
    {
        hasSetLandscape = true;
        return iPhoneScreenOrientation::LandscapeRight;
    }
    if (!hasSetLandscape && kind == QZ_Device::IPhone &&
        (device == DeviceOrientation::FaceUp || device == DeviceOrientation::FaceDown))
        return iPhoneScreenOrientation::LandscapeLeft;
    return iPhoneScreenOrientation::Unknown;
}

void QZ_GameCamera::SetScreenOrientation()
{
    const iPhoneScreenOrientation screen =
        ScreenOrientationFor(OrvexEngine::Input::get_deviceOrientation(), hasSetLandscape, GetDevice());
    if (screen != iPhoneScreenOrientation::Unknown)
        OrvexEngine::iPhoneSettings::set_screenOrientation(screen);
}

// A known screen orientation decides alone, and anything but LandscapeRight counts as left,
// portrait included. The device reading matters only while the screen reports Unknown.
Orientation QZ_GameCamera::OrientationFor(iPhoneScreenOrientation screen, DeviceOrientation device)
{
    if (screen == iPhoneScreenOrientation::LandscapeRight)
        return Orientation::Right;
    if (screen != iPhoneScreenOrientation::Unknown)
        return Orientation::Left;
    return device == DeviceOrientation::LandscapeRight ? Orientation::Right : Orientation::Left;
}

Orientation QZ_GameCamera::GetOrientation()
{
    return OrientationFor(OrvexEngine::iPhoneSettings::get_screenOrientation(),
                          OrvexEngine::Input::get_deviceOrientation());
}

void QZ_GameCamera::SetScreenSettings()
{
    OrvexEngine::Screen::set_sleepTimeout(-1);
    OrvexEngine::iPhoneSettings::set_screenCanDarken(false);
}

void QZ_GameCamera::CalculateOrthographicProjection()
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const OrvexEngine::Vector2 resolution = configuration.GetBasicGameResolution();
    const OrvexEngine::Vector2 basic = configuration.GetBasicGameSize();
    const float W = float(OrvexEngine::Screen::get_width());
    const float H = float(OrvexEngine::Screen::get_height());
    float size;
    Vector3 scale;
    // Decides which side is fixed, with the same 0.01 tolerance as the configuration manager. For
    // a 960 x 640 reference, 1024 x 768 keeps the width of 480 and gets a size of 480 * 0.75 / 2 =
    // 180; 1920 x 1080 keeps the height of 320 and gets 160, with children scaled to about 569 x
    // 320.
    if (resolution.y / resolution.x + 0.01f < H / W)
    {
        size = basic.x * (H / W) * 0.5f;
        scale = Vector3(basic.x, basic.x * H / W, 0.0f);
    }
    else
    {
        size = basic.y * 0.5f;
        scale = Vector3(basic.y * W / H, basic.y, 0.0f);
    }
    OwnCamera()->set_orthographicSize(size);
    for (const char* name : GameTexts::kCameraScaledChildren)
        if (Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(name)))
        {
            // Only width and height are meant to change, so each child's own depth scale is put
            // back into the shared vector before it is applied.
            scale.z = child->get_localScale().z;
            child->set_localScale(scale);
        }
    // ZoomIn multiplies this value and ZoomOut returns to it, so it has to follow each new
    // projection.
    initialZoomScale = size;
    // Told last, when the new orthographic size is already set on this camera.
    if (Game::Alive(backgroundCamera))
        backgroundCamera->UpdateResolution();
}

void QZ_GameCamera::UpdateCamera()
{
    // Paused time is collected before the mode's step so that StepGlide can subtract it in the
    // same frame; a glide then stands still during a pause instead of jumping ahead after it.
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsPaused())
        timePaused += OrvexEngine::Time::get_deltaTime();
    SetScreenOrientation();
    switch (cameraMode)
    {
    case CameraMode::CameraNormal:
        if (isTransitioning)
            InterpolateCam();
        break;
    case CameraMode::CameraVoid:
        // Without a Void the camera holds where it is.
        if (Game::Alive(voidSprite1))
            SetPosition(voidSprite1->GetNextCameraPosition());
        break;
    case CameraMode::ZoomIn:
    case CameraMode::ZoomOut:
        UpdateZoomScale();
        break;
    case CameraMode::CameraMenu:
        if (isTransitioning)
            InterpolateCamMenuMode();
        break;
    }
}

// Starts a glide from wherever the camera is now, so a call in the middle of another glide simply
// sets off from the present point with a fresh clock.
void QZ_GameCamera::SetCameraTransition(Vector3 p)
{
    const Vector3 position = GetPosition();
    // The target takes the camera's own z because StepGlide compares whole vectors but moves only
    // x and y. With another depth the glide would never count as finished.
    targetCamPos = Vector3(p.x, p.y, position.z);
    timestamp = OrvexEngine::Time::get_time();
    isTransitioning = true;
    percTransition = 1.0f;
    initTransitionPosition = position;
    // In menu mode the mouse display is off while the camera moves; InterpolateCamMenuMode turns
    // it on again at the end.
    if (cameraMode == CameraMode::CameraMenu)
        mBrushManager->ChangeMouseVisible(false);
    timePaused = 0.0f;
}

void QZ_GameCamera::ChangeTargetCamPos(Vector3 p)
{
    // Redirects a running glide without restarting its clock. The blend uses the new target at
    // once, so late in a glide the camera shifts by almost the full difference.
    targetCamPos = Vector3(p.x, p.y, targetCamPos.z);
}

void QZ_GameCamera::ForceCameraPos(Vector3 p)
{
    // Jumps to the point at the fixed depth and ends a running glide, so that the next update does
    // not pull the camera back onto its path.
    SetPosition(Vector3(p.x, p.y, cameraZ));
    isTransitioning = false;
    percTransition = 0.0f;
}

bool QZ_GameCamera::StepGlide(float duration)
{
    const Vector3 position = GetPosition();
    // Arrival is noticed on the call after the landing: the camera is put on the target in one
    // step, and the next call finds no difference, clears the flag and returns false.
    isTransitioning = targetCamPos != position;
    if (!isTransitioning)
        return false;
    const float elapsed = OrvexEngine::Time::get_time() - timestamp - timePaused;
    // Runs from 1 at the start to 0 at the end and is clamped there, so a late frame lands on the
    // target and does not overshoot it.
    const float t = std::max(0.0f, 1.0f - elapsed / duration);
    // Mixes a linear and a quadratic curve, which starts fast and slows down towards the end. With
    // smoothPerc 0.5 and half of the time gone, t is 0.5 and the result 0.25 + 0.125 = 0.375, so
    // the camera has covered 62.5 percent of the way.
    percTransition = (1.0f - smoothPerc) * t + smoothPerc * t * t;
    const float x = percTransition * initTransitionPosition.x + (1.0f - percTransition) * targetCamPos.x;
    const float y = percTransition * initTransitionPosition.y + (1.0f - percTransition) * targetCamPos.y;
    SetPosition(Vector3(x, y, position.z));
    return true;
}

void QZ_GameCamera::InterpolateCam()
{
    StepGlide(transitionBetweenScreensTime);
}

void QZ_GameCamera::InterpolateCamMenuMode()
{
    // The false result comes once per glide, because UpdateCamera stops calling this as soon as
    // isTransitioning is cleared.
    if (!StepGlide(transitionBetweenScreensTimeMenuMode))
        mBrushManager->ChangeMouseVisible(true);
}

void QZ_GameCamera::MoveCamera(Vector3 p)
{
    const Vector3 target(p.x, p.y, cameraZ);
    const Vector3 position = GetPosition();
    const Vector3 d = target - position;
    if (d == Vector3(0.0f, 0.0f, 0.0f))
        return;
    // The speed limit is per second, so the step follows the frame time: 50 units per second and a
    // frame of 0.02 seconds allow 1 unit. A target within that distance is taken directly, which
    // prevents swinging around it.
    const float step = maxDisplacementPerSecond * OrvexEngine::Time::get_deltaTime();
    if (d.get_magnitude() <= step)
        SetPosition(target);
    else
        SetPosition(position + Vector3::Normalize(d) * step);
}

float QZ_GameCamera::GetOrthographicSize()
{
    return OwnCamera()->get_orthographicSize();
}

void QZ_GameCamera::SetTransitionInfo(TransitionInfo, float transitionTime)
{
    // The first argument is ignored; only the time counts, limited to the maximum, which is 10 by
    // default.
    transitionBetweenScreensTimeMenuMode = std::min(transitionTime, maxTransitionBetweenScreensTimeMenuMode);
}

void QZ_GameCamera::ChangeCameraMode(CameraMode cam, bool createStuffForCameraMode)
{
    // The mode has to be stored first, because CreateStuffForCameraMode reads it to decide what to
    // make or remove.
    cameraMode = cam;
    if (createStuffForCameraMode)
        CreateStuffForCameraMode();
    if (!Game::Alive(inputManager))
        inputManager = Game::FindObject<QZ_InputManager>();
    switch (cam)
    {
    case CameraMode::CameraNormal:
    case CameraMode::CameraVoid:
        // Entering either play mode drops any zoom at once: target, current value and camera all
        // return to the base size.
        targetZoomScale = currentZoomScale = initialZoomScale;
        SetZoomScale(currentZoomScale);
        inputManager->EnableControl();
        break;
    case CameraMode::ZoomIn:
    case CameraMode::ZoomOut:
        // Control stays off for the whole zoom, also after ZoomIn has reached its target, until a
        // change to the normal or Void mode enables it again.
        inputManager->DisableControl();
        break;
    case CameraMode::CameraMenu:
        break;
    }
}

// Puts the mode and zoom back to normal directly. Unlike ChangeCameraMode it touches neither
// player control nor the Void's objects.
void QZ_GameCamera::InitializeCameraMode()
{
    cameraMode = CameraMode::CameraNormal;
    targetZoomScale = currentZoomScale = initialZoomScale;
    SetZoomScale(currentZoomScale);
}

void QZ_GameCamera::CreateStuffForCameraMode()
{
    // The zoom and menu modes match neither branch, so existing Void objects survive them.
    if (cameraMode == CameraMode::CameraVoid)
        CreateVoidObjects();
    else if (cameraMode == CameraMode::CameraNormal)
        DestroyVoidObjects();
}

void QZ_GameCamera::CreateVoidObjects()
{
    if (!Game::Alive(gameWorldManager))
        return;
    const Vector3 at(0.0f, 0.0f, voidZ);
    // The order is the live reference, then an object already in the scene, then a new one from
    // the prefab. This keeps a Void placed by the level from being doubled.
    if (!Game::Alive(voidSprite1))
    {
        voidSprite1 = Game::FindObject<QZ_LogicVoidSprite>();
        if (!voidSprite1)
        {
            Ref<OrvexEngine::Object> prefab = OrvexEngine::Resources::Load(Game::Text(GameTexts::kVoidSpritePrefab));
            Ref<OrvexEngine::GameObject> made =
                prefab ? gameWorldManager->CreateGameObject(prefab, at, OrvexEngine::Quaternion::get_identity(), true)
                       : nullptr;
            voidSprite1 = made ? made->GetComponent<QZ_LogicVoidSprite>() : nullptr;
            // Only a newly made Void is centred here; one found in the scene keeps its place. If
            // none can be had, the error is logged and UpdateCamera leaves the camera where it is.
            if (voidSprite1)
                voidSprite1->SetVoidScreenCenter();
            else
                OrvexEngine::Debug::LogError(Game::Text(std::string("The Void's camera mode has no Void: no ") +
                                                        GameTexts::kVoidSpritePrefab + " in the scene or the data"));
        }
    }
    if (!Game::Alive(voidWall))
    {
        voidWall = Game::FindObject<QZ_LogicVoidWall>();
        if (!voidWall)
        {
            Ref<OrvexEngine::Object> prefab = OrvexEngine::Resources::Load(Game::Text(GameTexts::kVoidWallPrefab));
            Ref<OrvexEngine::GameObject> made =
                prefab ? gameWorldManager->CreateGameObject(prefab, at, OrvexEngine::Quaternion::get_identity(), true)
                       : nullptr;
            voidWall = made ? made->GetComponent<QZ_LogicVoidWall>() : nullptr;
        }
    }
}

void QZ_GameCamera::DestroyVoidObjects()
{
    if (!Game::Alive(gameWorldManager))
        return;
    if (Game::Alive(voidWall))
    {
        // Objects that are not destroyable are set back to their initial state and kept, so a
        // later change to the Void's mode finds them alive.
        if (voidWall->isDestroyable)
            gameWorldManager->DestroyGameObject(voidWall->get_gameObject(), false);
        else
            voidWall->ResetToInitialState();
    }
    if (Game::Alive(voidSprite1))
    {
        if (voidSprite1->isDestroyable)
            gameWorldManager->DestroyGameObject(voidSprite1->get_gameObject(), false);
        else
            voidSprite1->ResetToInitialState();
    }
}

void QZ_GameCamera::SetZoomScale(float scale)
{
    OwnCamera()->set_orthographicSize(scale);
}

void QZ_GameCamera::ForceZoomScale(float scale)
{
    // Setting target and current value together leaves UpdateZoomScale no distance to cover, so
    // the forced size is not undone.
    targetZoomScale = currentZoomScale = scale;
    SetZoomScale(scale);
}

void QZ_GameCamera::ZoomIn(Vector3 center, float zoomScale, float speed)
{
    targetZoomCenter = center;
    // The scale is relative to the base size: 0.5 on a base of 160 zooms to 80, whatever the
    // current zoom is.
    targetZoomScale = initialZoomScale * zoomScale;
    zoomSpeed = speed;
    // The start values depend on the mode being left, so they are taken before ChangeCameraMode
    // replaces it. In normal mode the starting centre is the glide's target rather than the point
    // the camera has reached so far.
    if (cameraMode == CameraMode::CameraVoid)
    {
        zoomInitialCenter = GetPosition();
        zoomInitialDifference = std::fabs(currentZoomScale - targetZoomScale);
    }
    else if (cameraMode == CameraMode::CameraNormal)
    {
        zoomInitialCenter = targetCamPos;
        zoomInitialDifference = std::fabs(currentZoomScale - targetZoomScale);
    }
    ChangeCameraMode(CameraMode::ZoomIn, false);
}

void QZ_GameCamera::ZoomOut(CameraMode nextCameraMode)
{
    cameraModeAfterZoomOut = nextCameraMode;
    // After a ZoomIn neither mode test below matches, so the zoomed centre and the original
    // starting centre both remain in use and the way back retraces the way in.
    targetZoomScale = initialZoomScale;
    if (cameraMode == CameraMode::CameraVoid)
        targetZoomCenter =
            Game::Alive(voidSprite1) ? voidSprite1->GetNextCameraPosition() : get_transform()->get_position();
    else if (cameraMode == CameraMode::CameraNormal)
        targetZoomCenter = targetCamPos;
    ChangeCameraMode(CameraMode::ZoomOut, false);
}

void QZ_GameCamera::UpdateZoomScale()
{
    // The size moves linearly, and min or max stops it exactly on the target. The equality test at
    // the end of this method depends on that.
    const float step = zoomSpeed * OrvexEngine::Time::get_deltaTime();
    if (currentZoomScale < targetZoomScale)
        currentZoomScale = std::min(targetZoomScale, currentZoomScale + step);
    else if (currentZoomScale > targetZoomScale)
        currentZoomScale = std::max(targetZoomScale, currentZoomScale - step);
    SetZoomScale(currentZoomScale);
    float a = 1.0f;
    const float left = std::fabs(currentZoomScale - targetZoomScale);
    // With no distance to zoom the weight stays 1, which puts the camera on the target centre
    // straight away and avoids dividing by zero.
    if (zoomInitialDifference != 0.0f)
    {
        // The weight belongs to targetZoomCenter in both directions, so it rises while zooming in
        // and falls while zooming out. Going from 160 to 80, a size of 120 gives 0.5; on the way
        // back, a size of 100 has 60 of 80 left and gives 0.75.
        if (cameraMode == CameraMode::ZoomOut)
            a = left / zoomInitialDifference;
        else if (cameraMode == CameraMode::ZoomIn)
            a = 1.0f - left / zoomInitialDifference;
    }
    const Vector3 centre = targetZoomCenter * a + zoomInitialCenter * (1.0f - a);
    SetPosition(Vector3(centre.x, centre.y, cameraZ));
    // Only a zoom out ends by itself. A finished zoom in holds its mode, and therefore the view,
    // until somebody changes it.
    if (cameraMode == CameraMode::ZoomOut && currentZoomScale == targetZoomScale)
        ChangeCameraMode(cameraModeAfterZoomOut, false);
}

void QZ_GameCamera::Reset()
{
    if (!Game::Alive(gameWorldManager))
        gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    isTransitioning = false;
    percTransition = 0.0f;
    // Runs for the mode in force: in the Void's mode missing objects are made again, in normal
    // mode they are removed or set back.
    CreateStuffForCameraMode();
}

void QZ_GameCamera::LateReset()
{
    if (cameraMode != CameraMode::CameraVoid || !Game::Alive(voidSprite1))
        return;
    // The camera takes the Void's next position before the sprite and the wall update their own.
    SetPosition(voidSprite1->GetNextCameraPosition());
    voidSprite1->UpdatePosition();
    if (Game::Alive(voidWall))
        voidWall->UpdatePosition();
}

void QZ_GameCamera::UpdateCameraElementsResolution()
{
    if (cameraMode != CameraMode::CameraVoid || !Game::Alive(voidSprite1))
        return;
    voidSprite1->UpdateResolution();
    SetPosition(voidSprite1->GetNextCameraPosition());
    // In a paused world the Pause message is sent after the relayout, as the last thing the sprite
    // receives from here.
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsPaused())
        SendGameMessage(voidSprite1->get_gameObject(), GameMessage::Pause);
}

void QZ_GameCamera::ResetVoidSpriteToPositionX(float x)
{
    if (Game::Alive(voidSprite1))
        voidSprite1->ResetToPositionX(x);
}

bool QZ_GameCamera::VoidFinishedEatScreen()
{
    // A missing Void counts as finished, so a caller waiting for the end of the scene is not held
    // up forever.
    return !Game::Alive(voidSprite1) || voidSprite1->GetCurrentState() == QZ_Logic::LogicState::VoidEatScreenEnded;
}

void QZ_GameCamera::SetChaseSpeedEqualToBornMaxWalkSpeed(bool activated)
{
    if (Game::Alive(voidSprite1))
        voidSprite1->SetChaseSpeedEqualToBornMaxWalkSpeed(activated);
}

void QZ_HudCamera::Initialize()
{
    gameCamera = Game::FindObject<QZ_GameCamera>();
    c = GetComponent<OrvexEngine::Camera>();
    Ref<OrvexEngine::Camera> source = gameCamera->GetComponent<OrvexEngine::Camera>();
    // The projection is copied once, so QZ_GameCamera must have calculated its size before this
    // runs, and later zooms do not reach this camera from here.
    c->set_orthographic(source->get_orthographic());
    c->set_orthographicSize(source->get_orthographicSize());
}

ORVEX_SCRIPT_CLASS(QZ_GameCamera, GameRegistration::kModule, "", "QZ_GameCamera")
{
    using namespace GameRegistration;
    using T = QZ_GameCamera;
    // Ties the default values to the creation of the object; without this line the frame rates,
    // times and depths would not get the values set in ScriptConstructor.
    c.Constructor(&T::ScriptConstructor);
    c.Field("targetLock", &T::targetLock, kRuntime);
    c.Field("cameraZ", &T::cameraZ, kLevelData);
    c.Field("voidZ", &T::voidZ, kLevelData);
    c.Field("initTransitionPosition", &T::initTransitionPosition, kRuntime);
    c.Field("targetCamPos", &T::targetCamPos, kRuntime);
    c.Field("timestamp", &T::timestamp, kRuntime);
    c.Field("transitionBetweenScreensTime", &T::transitionBetweenScreensTime, kLevelData);
    c.Field("smoothPerc", &T::smoothPerc, kLevelData);
    c.Field("maxDisplacementPerSecond", &T::maxDisplacementPerSecond, kLevelData);
    c.Field("terrain1", &T::terrain1, kRuntime);
    c.Field("terrain2", &T::terrain2, kRuntime);
    c.Field("isTransitioning", &T::isTransitioning, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("scrollRelativeZero", &T::scrollRelativeZero, kLevelData);
    c.Field("cameraMode", &T::cameraMode, kRuntime);
    c.Field("voidWall", &T::voidWall, kRuntime);
    c.Field("voidSprite1", &T::voidSprite1, kRuntime);
    c.Field("defaultDevice", &T::defaultDevice, kLevelData);
    c.Field("currentDevice", &T::currentDevice, kRuntime);
    c.Field("backGroundScrollFactor", &T::backGroundScrollFactor, kRuntime);
    c.Field("timePaused", &T::timePaused, kRuntime);
    c.Field("initialZoomScale", &T::initialZoomScale, kRuntime);
    c.Field("targetZoomScale", &T::targetZoomScale, kRuntime);
    c.Field("currentZoomScale", &T::currentZoomScale, kRuntime);
    c.Field("zoomSpeed", &T::zoomSpeed, kRuntime);
    c.Field("targetZoomCenter", &T::targetZoomCenter, kRuntime);
    c.Field("zoomInitialCenter", &T::zoomInitialCenter, kRuntime);
    c.Field("zoomInitialDifference", &T::zoomInitialDifference, kRuntime);
    c.Field("cameraModeAfterZoomOut", &T::cameraModeAfterZoomOut, kRuntime);
    c.Field("targetFrameRate", &T::targetFrameRate, kLevelData);
    c.Field("orvexEditor_TargetFrameRate", &T::orvexEditor_TargetFrameRate, kLevelData);
    c.Field("iPhone2_TargetFrameRate", &T::iPhone2_TargetFrameRate, kLevelData);
    c.Field("iPhone3G_TargetFrameRate", &T::iPhone3G_TargetFrameRate, kLevelData);
    c.Field("iPhone3GS_TargetFrameRate", &T::iPhone3GS_TargetFrameRate, kLevelData);
    c.Field("iPhone4_TargetFrameRate", &T::iPhone4_TargetFrameRate, kLevelData);
    c.Field("iPhone4S_TargetFrameRate", &T::iPhone4S_TargetFrameRate, kLevelData);
    c.Field("iPad1_TargetFrameRate", &T::iPad1_TargetFrameRate, kLevelData);
    c.Field("iPad2_TargetFrameRate", &T::iPad2_TargetFrameRate, kLevelData);
    c.Field("iPad3_TargetFrameRate", &T::iPad3_TargetFrameRate, kLevelData);
    c.Field("iTouch1_TargetFrameRate", &T::iTouch1_TargetFrameRate, kLevelData);
    c.Field("iTouch2_TargetFrameRate", &T::iTouch2_TargetFrameRate, kLevelData);
    c.Field("iTouch3_TargetFrameRate", &T::iTouch3_TargetFrameRate, kLevelData);
    c.Field("iTouch4_TargetFrameRate", &T::iTouch4_TargetFrameRate, kLevelData);
    c.Field("backgroundCamera", &T::backgroundCamera, kRuntime);
    c.Field("transitionBetweenScreensTimeMenuMode", &T::transitionBetweenScreensTimeMenuMode, kLevelData);
    c.Field("maxTransitionBetweenScreensTimeMenuMode", &T::maxTransitionBetweenScreensTimeMenuMode, kLevelData);
    c.Field("hasSetLandscape", &T::hasSetLandscape, kRuntime);
    c.Field("mBrushManager", &T::mBrushManager, kRuntime);
    c.Field("percTransition", &T::percTransition, kRuntime);
    c.Field("tvDisplayActivated", &T::tvDisplayActivated, kRuntime);
    c.Field("originalTVCullingMask", &T::originalTVCullingMask, kRuntime);
    c.Field("initialVoidSpritePosition", &T::initialVoidSpritePosition, kRuntime);
    c.Field("initialVoidWallPosition", &T::initialVoidWallPosition, kRuntime);
    c.Method<&T::Reset>("Reset");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::OnApplicationPause>("OnApplicationPause");
    c.Method<&T::OnApplicationFocus>("OnApplicationFocus");
    c.Method<&T::UpdateCamera>("UpdateCamera");
    c.Method<&T::ForceCameraPos>("ForceCameraPos");
    c.Method<&T::SetCameraTransition>("SetCameraTransition");
    c.Method<&T::ChangeCameraMode>("ChangeCameraMode");
    c.Method<&T::GetCameraMode>("GetCameraMode");
    c.Method<&T::IsTransitioning>("IsTransitioning");
}

ORVEX_SCRIPT_CLASS(QZ_HudCamera, GameRegistration::kModule, "", "QZ_HudCamera")
{
    using namespace GameRegistration;
    c.Field("gameCamera", &QZ_HudCamera::gameCamera, kRuntime);
    c.Field("c", &QZ_HudCamera::c, kRuntime);
}
