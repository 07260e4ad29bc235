/*
 * Holds three player triggers that drive effects on other objects. The animation trigger fires
 * once and is armed again by Reset, which also puts its animations back to rest. The alpha trigger
 * hands its fades to an AnimatedUV by setting flags and a fade time on the physics enter and exit
 * events. The heat controller moves one strength value up while it is activated and down while it
 * is not, and writes it to the effect's material after each change.
 */
#include "Game/LevelObjects/QZ_LogicBornTriggerAnimation.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/LevelObjects/QZ_ShakeCamera.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_LogicBornTriggerAnimation::~QZ_LogicBornTriggerAnimation() = default;
QZ_LogicGiveEliminateAlphaTrigger::~QZ_LogicGiveEliminateAlphaTrigger() = default;
QZ_HeatDistorsionController::~QZ_HeatDistorsionController() = default;

// ---- QZ_LogicBornTriggerAnimation ---------------------------------------------------------------

void QZ_LogicBornTriggerAnimation::ScriptConstructor()
{
    timeToRumbleDelay = 0.3f;
    soundToPlay = Game::Text("");
    ignorePositionForPlayingSound = true;
    doRumble = true;
}

void QZ_LogicBornTriggerAnimation::Initialize()
{
    if (haveToActivateAPackedAnimation)
        sprite = GetComponent<QZ_GraphicsSprite>();
    // An audio component on the same object decides the sound and replaces the constructor's
    // value, which is why soundToPlay is registered as runtime state and not as level data.
    if (Ref<QZ_AudioComponent> audio = GetComponent<QZ_AudioComponent>())
        soundToPlay = audio->clipName;
    QZ_LogicBornTrigger::Initialize();
}

void QZ_LogicBornTriggerAnimation::OnActivated()
{
    // The sprite part has its own flag, animDone, apart from activatedOneTime, which guards the
    // listed animations and the vibration. Reset clears both.
    if (haveToActivateAPackedAnimation && !animDone)
    {
        sprite->Disable();
        sprite->Enable();
        sprite->SetAnimation(animName);
        gameWorldManager->PlayFx(soundToPlay, GetFxGameObject(), ignorePositionForPlayingSound);
        animDone = true;
    }
    if (activatedOneTime)
        return;
    // The list may be missing, and its entries may have been destroyed since the level was loaded,
    // so both are checked before use here and in Reset.
    if (packeds)
        for (int32_t i = 0; i < packeds->Count(); i++)
            if (Game::Alive((*packeds)[i]))
                (*packeds)[i]->Play(animationToPlay);
    activatedOneTime = true;
    // PlayFx stands first in the condition so that the sound is requested even when doRumble is
    // off. The vibration needs both: a sound that PlayFx reports as not played brings none. The
    // first vibration gets a delay of 0 and the rocks one timeToRumbleDelay, 0.3 by default.
    if (gameWorldManager->PlayFx(soundToPlay, GetFxGameObject(), ignorePositionForPlayingSound) && doRumble)
    {
        gameWorldManager->ActivateRamble(RambleType::Fire, true, true, 0.0f);
        gameWorldManager->ActivateRamble(longRocks ? RambleType::Rocks2 : RambleType::Rocks, true, true,
                                         timeToRumbleDelay);
    }
}

void QZ_LogicBornTriggerAnimation::Reset()
{
    if (haveToActivateAPackedAnimation)
        sprite->Disable();
    // Every listed animation is sent to the rest animation, even if the trigger has not fired
    // since the last Reset.
    if (packeds)
        for (int32_t i = 0; i < packeds->Count(); i++)
            if (Game::Alive((*packeds)[i]))
                (*packeds)[i]->Play(Game::Text(LevelFlowTexts::kRestAnimation));
    activatedOneTime = false;
    animDone = false;
    QZ_LogicBornTrigger::Reset();
}

// ---- QZ_LogicGiveEliminateAlphaTrigger ----------------------------------------------------------

void QZ_LogicGiveEliminateAlphaTrigger::Initialize()
{
    // The material is picked once, from the HUD mode at initialisation; a later change of mode is
    // not followed here.
    const bool tilt = Game::FindObject<QZ_HudControl>()->GetHudMode() == HudMode::Accelerometer;
    GetComponent<OrvexEngine::Renderer>()->set_material(tilt ? accelerometerMat : normalMat);
    QZ_LogicBornTrigger::Initialize();
}

void QZ_LogicGiveEliminateAlphaTrigger::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    // Only the first entry starts a fade in. Reset is not overridden to clear the flag, so after a
    // respawn an entry just passes the event on to the base.
    if (!oneTimeTrigger)
    {
        aUV->GIVEALPHA = true;
        aUV->ELIMINATEALPHA = false;
        aUV->SETCOLOR = false;
        aUV->timeToFade = kFadeSeconds - aUV->timeToReach;
        oneTimeTrigger = true;
    }
    QZ_LogicBornTrigger::PhysicsTriggerEnter(col);
}

// Runs on every exit, not just the first. With timeToReach at 2 the fade time becomes 5 - 2 = 3;
// at exactly 5 the subtraction would give 0, so the full 5 seconds are used instead.
void QZ_LogicGiveEliminateAlphaTrigger::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    // The fade out starts from the alpha the fade in had reached.
    aUV->timeToFade = aUV->timeToReach == kFadeSeconds ? kFadeSeconds : kFadeSeconds - aUV->timeToReach;
    aUV->GIVEALPHA = false;
    aUV->ELIMINATEALPHA = true;
    aUV->SETCOLOR = false;
    QZ_LogicBornTrigger::PhysicsTriggerExit(col);
}

// ---- QZ_HeatDistorsionController ----------------------------------------------------------------

void QZ_HeatDistorsionController::ScriptConstructor()
{
    appearSpeed = 1.0f;
}

void QZ_HeatDistorsionController::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    heat = Game::FindObject<HeatDistortion_ChaseCamera>();
    // Read before this object writes to the material. WriteStrength overwrites the same property,
    // so a later read would take a half-faded value for the maximum.
    initStrength = heat->GetComponent<OrvexEngine::Renderer>()->get_material()->GetFloat(
        Game::Text(LevelFlowTexts::kHeatStrength));
    physics = GetComponent<QZ_PhysicsTrigger>();
}

void QZ_HeatDistorsionController::WriteStrength()
{
    heat->GetComponent<OrvexEngine::Renderer>()->get_material()->SetFloat(Game::Text(LevelFlowTexts::kHeatStrength),
                                                                          currentStrength);
}

// Picks the strength from where the player will respawn: full if that point lies inside the
// trigger's quad, otherwise zero. The effect therefore matches the place at once instead of fading
// in or out after a respawn.
void QZ_HeatDistorsionController::Reset()
{
    QZ_LogicBornTrigger::Reset();
    const OrvexEngine::Vector3 respawn = gameWorldManager->GetCurrentCheckPointRespawnPosition();
    currentStrength = physics->quad.IsPointInsideQuad(respawn, get_transform()->get_position()) ? initStrength : 0.0f;
    WriteStrength();
}

void QZ_HeatDistorsionController::OnUpdateActivated()
{
    // The clamp keeps the strength from passing the material's own value. With a maximum of 0.5
    // and the default speed of 1, the fade in takes half a second.
    currentStrength = std::min(initStrength, currentStrength + OrvexEngine::Time::get_deltaTime() * appearSpeed);
    WriteStrength();
}

void QZ_HeatDistorsionController::OnUpdateDisactivated()
{
    // The same speed as the fade in, stopped at zero so that the strength does not turn negative.
    currentStrength = std::max(0.0f, currentStrength - OrvexEngine::Time::get_deltaTime() * appearSpeed);
    WriteStrength();
}

ORVEX_SCRIPT_CLASS(QZ_LogicBornTriggerAnimation, GameRegistration::kModule, "", "QZ_LogicBornTriggerAnimation")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornTriggerAnimation;
    c.Constructor(&T::ScriptConstructor);
    c.Field("packeds", &T::packeds, kLevelData);
    c.Field("animationToPlay", &T::animationToPlay, kLevelData);
    c.Field("activatedOneTime", &T::activatedOneTime, kRuntime);
    c.Field("haveToActivateAPackedAnimation", &T::haveToActivateAPackedAnimation, kLevelData);
    c.Field("animName", &T::animName, kLevelData);
    c.Field("animDone", &T::animDone, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("timeToRumbleDelay", &T::timeToRumbleDelay, kLevelData);
    c.Field("soundToPlay", &T::soundToPlay, kRuntime);
    c.Field("ignorePositionForPlayingSound", &T::ignorePositionForPlayingSound, kLevelData);
    c.Field("doRumble", &T::doRumble, kLevelData);
    c.Field("longRocks", &T::longRocks, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_LogicGiveEliminateAlphaTrigger, GameRegistration::kModule, "",
                   "QZ_LogicGiveEliminateAlphaTrigger")
{
    using namespace GameRegistration;
    using T = QZ_LogicGiveEliminateAlphaTrigger;
    c.Field("aUV", &T::aUV, kLevelData);
    c.Field("oneTimeTrigger", &T::oneTimeTrigger, kRuntime);
    c.Field("accelerometerMat", &T::accelerometerMat, kLevelData);
    c.Field("normalMat", &T::normalMat, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HeatDistorsionController, GameRegistration::kModule, "", "QZ_HeatDistorsionController")
{
    using namespace GameRegistration;
    using T = QZ_HeatDistorsionController;
    c.Constructor(&T::ScriptConstructor);
    c.Field("heat", &T::heat, kRuntime);
    c.Field("initStrength", &T::initStrength, kRuntime);
    c.Field("currentStrength", &T::currentStrength, kRuntime);
    c.Field("appearSpeed", &T::appearSpeed, kLevelData);
    c.Field("physics", &T::physics, kRuntime);
}
