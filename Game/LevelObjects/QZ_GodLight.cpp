/*
 * Four small logic objects that add their own work to the base's initialise, reset and update
 * calls. The light derives one alpha from the game clock for two materials and scrolls a texture;
 * the sound object keeps checking that its loop is playing. The sprite tester turns a request flag
 * into a single pass through Activated, and the last class hands a body and its graphics to a
 * displacement controller that runs after the logic. The references they work with are fetched in
 * Initialize, so that has to come first.
 */
#include "Game/LevelObjects/QZ_GodLight.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_GodLight::~QZ_GodLight() = default;
QZ_LogicSoundLoop::~QZ_LogicSoundLoop() = default;
QZ_LogicSpriteTesting::~QZ_LogicSpriteTesting() = default;
QZ_LogicWithGraphicsDisplacementController::~QZ_LogicWithGraphicsDisplacementController() = default;

namespace
{
Ref<OrvexEngine::Material> GodLightMaterial(const Ref<OrvexEngine::GameObject>& go)
{
    // Looks the renderer up afresh on each call, so nothing is cached; the object passed in must
    // carry a Renderer.
    return go->GetComponent<OrvexEngine::Renderer>()->get_material();
}
} // namespace

// ---- QZ_GodLight ----------------------------------------------------------------------------------

void QZ_GodLight::Initialize()
{
    QZ_Logic::Initialize();
    Ref<OrvexEngine::Transform> transform = get_transform();
    // Both children are found by name and used without a test, so the light needs them in place
    // under exactly these names.
    mLight = transform->Find(Game::Text(LevelFlowTexts::kGodLightChild))->get_gameObject();
    mLightPoints = transform->Find(Game::Text(LevelFlowTexts::kGodLightPointsChild))->get_gameObject();
    // UpdateLight divides by this factor. Zero would make the argument of the sine infinite or
    // undefined and the alpha not a number, so it is replaced before the first update and the log
    // names the object.
    if (mTimeFactor == 0.0f)
    {
        OrvexEngine::Debug::Log(Game::Text("QZ_GodLight " + Game::Utf8(get_name()) + ": time factor 0 taken as 0.01"));
        mTimeFactor = 0.01f;
    }
}

void QZ_GodLight::Reset()
{
    QZ_Logic::Reset();
}

void QZ_GodLight::UpdateLogic()
{
    // The light effects run in whatever state the base is in; they do not look at currentState.
    QZ_Logic::UpdateLogic();
    UpdateLight();
    UpdateLightPoints();
}

void QZ_GodLight::UpdateLight()
{
    const Ref<ScriptRuntime::String> property = Game::Text(GameTexts::kColorProperty);
    OrvexEngine::Color c = GodLightMaterial(mLight)->GetColor(property);
    // The sine plus one runs from 0 to 2, so the alpha runs from 0.6 to 1.1, with 0.85 in the
    // middle. A full pulse takes 2 pi times mTimeFactor seconds: about 6.28 for a factor of 1 and
    // 0.063 for 0.01. Reading the clock instead of summing frame times keeps lights with equal
    // factors in step.
    c.a = (std::sin(OrvexEngine::Time::get_time() / mTimeFactor) + 1.0f) * 0.25f + 0.6f;
    GodLightMaterial(mLight)->SetColor(property, c);
    // The whole colour is written, not just the alpha, so the points also take over the beam's
    // red, green and blue.
    GodLightMaterial(mLightPoints)->SetColor(property, c);
}

void QZ_GodLight::UpdateLightPoints()
{
    const Ref<ScriptRuntime::String> texture = Game::Text(LevelFlowTexts::kMainTexture);
    Ref<OrvexEngine::Material> material = GodLightMaterial(mLightPoints);
    OrvexEngine::Vector2 offset = material->GetTextureOffset(texture);
    offset.y += mVelocityPoints * OrvexEngine::Time::get_deltaTime();
    // Subtracting 1 keeps the overshoot, so the scroll does not stutter: 0.98 plus a step of 0.05
    // gives 1.03 and continues at 0.03.
    if (offset.y > 1.0f)
        offset.y -= 1.0f;
    material->SetTextureOffset(texture, offset);
}

// ---- QZ_LogicSoundLoop ----------------------------------------------------------------------------

void QZ_LogicSoundLoop::Initialize()
{
    QZ_Logic::Initialize();
    // The clip name comes from the object's own audio component, which must be present. Reset and
    // PlaySound both use it as the key for the sound.
    soundName = GetComponent<QZ_AudioComponent>()->clipName;
}

void QZ_LogicSoundLoop::Reset()
{
    // Stopping first makes the loop begin anew on a reset instead of carrying on from where it
    // was. The play arguments match those in PlaySound.
    gameWorldManager->StopFx(soundName, get_gameObject(), ignorePosition);
    gameWorldManager->PlayFx(soundName, get_gameObject(), ignorePosition, true);
    QZ_Logic::Reset();
}

QZ_Logic::LogicState QZ_LogicSoundLoop::UpdateState()
{
    // The state query serves as a regular hook for the sound check; the state itself is handed
    // back unchanged.
    PlaySound();
    return currentState;
}

void QZ_LogicSoundLoop::PlaySound()
{
    // Without this test a new start would be requested on every update. With it, a loop that ended
    // or was stopped elsewhere is picked up at the next check.
    if (!gameWorldManager->IsFxPlaying(soundName, get_gameObject()))
        gameWorldManager->PlayFx(soundName, get_gameObject(), ignorePosition, true);
}

// ---- QZ_LogicSpriteTesting ------------------------------------------------------------------------

void QZ_LogicSpriteTesting::Initialize()
{
    QZ_Logic::Initialize();
    sprite = GetComponent<QZ_GraphicsSprite>();
}

QZ_Logic::LogicState QZ_LogicSpriteTesting::UpdateState()
{
    // A request is taken up only in Idle, and Activated lasts for one update. Several requests
    // made before that count as one, because they set the same flag; one made while Activated
    // waits until Idle is reached again.
    if (currentState == LogicState::Idle)
        return setNextAnimation ? LogicState::Activated : currentState;
    if (currentState == LogicState::Activated)
        return LogicState::Idle;
    return currentState;
}

void QZ_LogicSpriteTesting::Pause()
{
    // The sprite is paused along with the logic, and Unpause mirrors this, so the animation does
    // not run on while the state machine stands still.
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicSpriteTesting::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicSpriteTesting::ChangeState(LogicState state)
{
    if (state == LogicState::Activated)
    {
        // The animation advances on entering Activated. Clearing the flag here is what ends the
        // request; left set, it would send Idle straight back to Activated and step through the
        // animations endlessly.
        sprite->SetNextAnimation();
        setNextAnimation = false;
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_LogicWithGraphicsDisplacementController ---------------------------------------------------

void QZ_LogicWithGraphicsDisplacementController::Initialize()
{
    // Body and controller are set before the base is initialised, so anything it calls back, such
    // as GetFxGameObject, already finds them. Effects are thus tied to the moving body's object
    // rather than to the one holding this logic.
    Ref<QZ_PhysicsMovable> body = GetComponentInChildren<QZ_PhysicsMovable>();
    fxGameObject = body->get_gameObject();
    graphicsDisplacementController = QZ_GraphicsDisplacementController::New();
    graphicsDisplacementController->Initialize(body, GetComponentInChildren<QZ_GraphicsComponent>());
    QZ_Logic::Initialize();
}

void QZ_LogicWithGraphicsDisplacementController::Reset()
{
    // Uses the controller made in Initialize, so a reset cannot come earlier.
    graphicsDisplacementController->Reset();
    QZ_Logic::Reset();
}

void QZ_LogicWithGraphicsDisplacementController::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    // Runs after the base update so that movement made by this frame's logic is already part of
    // the offset.
    graphicsDisplacementController->UpdateDisplacement();
}

ORVEX_SCRIPT_CLASS(QZ_GodLight, GameRegistration::kModule, "", "QZ_GodLight")
{
    using namespace GameRegistration;
    using T = QZ_GodLight;
    c.Field("mLight", &T::mLight, kRuntime);
    c.Field("mLightPoints", &T::mLightPoints, kRuntime);
    c.Field("mVelocityPoints", &T::mVelocityPoints, kLevelData);
    // Level data may hold 0 here; Initialize replaces it before use.
    c.Field("mTimeFactor", &T::mTimeFactor, kLevelData);
    c.Method<&T::UpdateLight>("UpdateLight");
    c.Method<&T::UpdateLightPoints>("UpdateLightPoints");
}

ORVEX_SCRIPT_CLASS(QZ_LogicSoundLoop, GameRegistration::kModule, "", "QZ_LogicSoundLoop")
{
    using namespace GameRegistration;
    c.Field("ignorePosition", &QZ_LogicSoundLoop::ignorePosition, kLevelData);
    c.Field("soundName", &QZ_LogicSoundLoop::soundName, kRuntime);
    c.Method<&QZ_LogicSoundLoop::PlaySound>("PlaySound");
}

ORVEX_SCRIPT_CLASS(QZ_LogicSpriteTesting, GameRegistration::kModule, "", "QZ_LogicSpriteTesting")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_LogicSpriteTesting::sprite, kRuntime);
    // A runtime flag: it is raised through SetNextAnimation and lowered again in ChangeState.
    c.Field("setNextAnimation", &QZ_LogicSpriteTesting::setNextAnimation, kRuntime);
    c.Method<&QZ_LogicSpriteTesting::SetNextAnimation>("SetNextAnimation");
}

ORVEX_SCRIPT_CLASS(QZ_LogicWithGraphicsDisplacementController, GameRegistration::kModule, "",
                   "QZ_LogicWithGraphicsDisplacementController")
{
    using namespace GameRegistration;
    using T = QZ_LogicWithGraphicsDisplacementController;
    c.Field("graphicsDisplacementController", &T::graphicsDisplacementController, kRuntime);
    c.Field("fxGameObject", &T::fxGameObject, kRuntime);
}
