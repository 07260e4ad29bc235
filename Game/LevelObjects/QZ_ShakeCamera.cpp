/*
 * Shakes the game camera while the player's body is in a trigger area, and keeps a distortion quad
 * glued to the camera. A body entering the area reaches ShakeCamera, which starts or restarts the
 * ShakeDaCam coroutine by name. That coroutine moves the camera every frame and puts it back at
 * the end, while a body leaving early stops it and does the same tidying up. mShaking ties these
 * paths together: it is true from the start of a shake until the coroutine ends or is stopped.
 */
#include "Game/LevelObjects/QZ_ShakeCamera.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_ShakeCamera::~QZ_ShakeCamera() = default;
HeatDistortion_ChaseCamera::~HeatDistortion_ChaseCamera() = default;

void QZ_ShakeCamera::ScriptConstructor()
{
    mShakeCiclesX = 4.0f;
    mShakeCiclesY = 4.0f;
}

void QZ_ShakeCamera::Initialize()
{
    QZ_GraphicsComponent::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
}

void QZ_ShakeCamera::Reset()
{
    // A shake area is no logic, so nothing sends it the initialise message
    // before the level's first reset.
    if (!isInitialized)
        Initialize();
    QZ_GraphicsComponent::Reset();
    // Clearing this lets an area with mOnlyOneTrigger set fire once more after a level reset.
    mHasTriggered = false;
    mShaking = false;
}

// With mOnlyOneTrigger set, only the first call after a Reset gets through. Otherwise a call
// during a running shake stops that coroutine and starts a fresh one, so two shakes never write
// the camera in the same frame.
void QZ_ShakeCamera::ShakeCamera()
{
    if (mOnlyOneTrigger)
    {
        if (mHasTriggered)
            return;
        mHasTriggered = true;
    }
    const Ref<ScriptRuntime::String> method = Game::Text(LevelFlowTexts::kShakeCoroutine);
    if (mShaking)
        StopCoroutineByName(method);
    else
        mShaking = true;
    StartCoroutineByName(method);
}

namespace
{
// One axis of the shake: the new coordinate, and the cycle count once its timer ran a cycle.
float ShakeAxis(float current, float cycles, float intensity, float t, float duration, float& timer, int32_t& done)
{
    // Both values come from level data. A zero cycle count would be a divisor below, and an axis
    // without intensity keeps the camera's own coordinate.
    if (cycles == 0.0f || intensity == 0.0f)
        return current;
    // The sine's angle runs from -cycles to +cycles radians over the duration, and the amplitude
    // drops by one step per finished cycle. With 4 cycles, 2 seconds and intensity 0.3, t = 1.2
    // gives the angle 4 * (1.2 - 1) = 0.8 and sin 0.717. Two cycles are done by then, so the
    // factor is (4 - 2) / 4 and the offset about 0.11.
    const float shaken =
        current + std::sin(cycles * (2.0f * t / duration - 1.0f)) * intensity * (cycles - float(done)) / cycles;
    // One cycle lasts duration / cycles, 0.5 seconds in the example above. The amplitude computed
    // before this test still uses the old count, so a drop shows from the next frame on.
    if (timer > duration / cycles)
    {
        done++;
        timer = 0.0f;
    }
    return shaken;
}
} // namespace

ScriptRuntime::Enumerator QZ_ShakeCamera::ShakeDaCam()
{
    // Taken before the wait, so the camera later returns to where it stood when the coroutine
    // began, not to where it is after the delay.
    mOriginalCameraPosition = gameCamera->get_transform()->get_position();
    co_yield OrvexEngine::WaitForSeconds::New(mWaitSecondsBeforeShakes);
    shakeElapsed = 0.0f;
    shakeCycleTimerX = 0.0f;
    shakeCycleTimerY = 0.0f;
    shakeCyclesDoneX = 0;
    shakeCyclesDoneY = 0;
    // A duration of zero skips the loop, which also keeps ShakeAxis from dividing by it.
    while (shakeElapsed < mDurationSeconds)
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        shakeElapsed += dt;
        shakeCycleTimerX += dt;
        shakeCycleTimerY += dt;
        Ref<OrvexEngine::Transform> camera = gameCamera->get_transform();
        // Read anew each frame: the offsets are added to the position the camera has now, and its
        // z is passed on unchanged.
        const Vector3 current = camera->get_position();
        shakeNewX = ShakeAxis(current.x, mShakeCiclesX, mShakeIntensityX, shakeElapsed, mDurationSeconds,
                              shakeCycleTimerX, shakeCyclesDoneX);
        shakeNewY = ShakeAxis(current.y, mShakeCiclesY, mShakeIntensityY, shakeElapsed, mDurationSeconds,
                              shakeCycleTimerY, shakeCyclesDoneY);
        camera->set_position(Vector3(shakeNewX, shakeNewY, current.z));
        co_yield nullptr;
    }
    gameCamera->get_transform()->set_position(mOriginalCameraPosition);
    mShaking = false;
    co_yield nullptr;
}

void QZ_ShakeCamera::PhysicsTriggerEnter(Ref<QZ_Physics> body)
{
    if (gameWorldManager->IsBorn(body))
        ShakeCamera();
}

void QZ_ShakeCamera::PhysicsTriggerExit(Ref<QZ_Physics> body)
{
    // Other bodies leaving must not end the shake, and after a shake has run out by itself there
    // is nothing left to undo.
    if (!gameWorldManager->IsBorn(body) || !mShaking)
        return;
    StopCoroutineByName(Game::Text(LevelFlowTexts::kShakeCoroutine));
    mShaking = false;
    // The stopped coroutine never reaches its own restore, so it is done here. During a camera
    // transition the saved position is not written, which would pull the camera back to the old
    // place.
    if (!gameCamera->IsTransitioning())
        gameCamera->get_transform()->set_position(mOriginalCameraPosition);
}

// ---- HeatDistortion_ChaseCamera ------------------------------------------------------------------

void HeatDistortion_ChaseCamera::Initialize()
{
    QZ_GraphicsComponent::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
}

void HeatDistortion_ChaseCamera::Pause()
{
    QZ_GraphicsComponent::Pause();
    GetComponent<OrvexEngine::Renderer>()->set_enabled(false);
}

void HeatDistortion_ChaseCamera::Unpause()
{
    QZ_GraphicsComponent::Unpause();
    GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
}

void HeatDistortion_ChaseCamera::Update()
{
    // A heat effect standing on its own gets no initialisation from the level
    // start (only logic objects do), so it finds the camera itself.
    if (!Game::Alive(gameCamera))
        gameCamera = Game::FindObject<QZ_CameraControl>();
    // Without a camera the quad stays as it is, and the search is repeated at the next Update.
    if (!Game::Alive(gameCamera))
        return;
    const OrvexEngine::Vector2 size = QZ_ScreenSizes::Get().GetGameSize();
    Ref<OrvexEngine::Transform> transform = get_transform();
    // A game size of 16 by 9 gives the scale (16, 9, 1), which fits a quad one unit wide and high.
    // Only x and y follow the camera; the quad keeps its own depth.
    transform->set_localScale(Vector3(size.x, size.y, 1.0f));
    const Vector3 camera = gameCamera->get_transform()->get_position();
    transform->set_position(Vector3(camera.x, camera.y, transform->get_position().z));
}

ORVEX_SCRIPT_CLASS(CoroutineStruct, GameRegistration::kModule, "", "CoroutineStruct")
{
    using namespace GameRegistration;
    c.Field("mSeconds", &CoroutineStruct::mSeconds, kLevelData);
    c.Field("mIntensity", &CoroutineStruct::mIntensity, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_ShakeCamera, GameRegistration::kModule, "", "QZ_ShakeCamera")
{
    using namespace GameRegistration;
    using T = QZ_ShakeCamera;
    c.Constructor(&T::ScriptConstructor);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("mOriginalCameraPosition", &T::mOriginalCameraPosition, kRuntime);
    c.Field("mWaitSecondsBeforeShakes", &T::mWaitSecondsBeforeShakes, kLevelData);
    c.Field("mDurationSeconds", &T::mDurationSeconds, kLevelData);
    c.Field("mShakeIntensityX", &T::mShakeIntensityX, kLevelData);
    c.Field("mShakeCiclesX", &T::mShakeCiclesX, kLevelData);
    c.Field("mShakeIntensityY", &T::mShakeIntensityY, kLevelData);
    c.Field("mShakeCiclesY", &T::mShakeCiclesY, kLevelData);
    c.Field("mOnlyOneTrigger", &T::mOnlyOneTrigger, kLevelData);
    c.Field("mHasTriggered", &T::mHasTriggered, kRuntime);
    c.Field("mShaking", &T::mShaking, kRuntime);
    c.Field("shakeElapsed", &T::shakeElapsed, kRuntime);
    c.Field("shakeCycleTimerX", &T::shakeCycleTimerX, kRuntime);
    c.Field("shakeCycleTimerY", &T::shakeCycleTimerY, kRuntime);
    c.Field("shakeCyclesDoneX", &T::shakeCyclesDoneX, kRuntime);
    c.Field("shakeCyclesDoneY", &T::shakeCyclesDoneY, kRuntime);
    c.Field("shakeNewX", &T::shakeNewX, kRuntime);
    c.Field("shakeNewY", &T::shakeNewY, kRuntime);
    c.Method<&T::ShakeCamera>("ShakeCamera");
    // The coroutine is started and stopped through this registered name, so it has to agree with
    // LevelFlowTexts::kShakeCoroutine.
    c.Method<&T::ShakeDaCam>("ShakeDaCam");
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&T::PhysicsTriggerExit>("PhysicsTriggerExit");
}

ORVEX_SCRIPT_CLASS(HeatDistortion_ChaseCamera, GameRegistration::kModule, "", "HeatDistortion_ChaseCamera")
{
    using namespace GameRegistration;
    c.Field("gameCamera", &HeatDistortion_ChaseCamera::gameCamera, kRuntime);
    c.Method<&HeatDistortion_ChaseCamera::Update>("Update");
}
