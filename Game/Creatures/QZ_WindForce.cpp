/*
 * Alternates a wait and a gust, and keeps each body's velocity modifier balanced while doing so.
 * UpdateState adds windForceVector to the bodies inside when a gust starts and takes it off when
 * the gust ends; the enter and exit callbacks do the same for bodies that cross the border in
 * between. The player's share is also lifted at the screen edge, which
 * bornWasAtScreenBorderLastUpdate records so that it is not taken off twice. A separate zone,
 * looked for on the first child, keeps a clock from 0 to 5 seconds that sets the alpha of the
 * fading fog layers.
 */
#include "Game/Creatures/QZ_WindForce.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/AnimatedUV.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_WindControl::~QZ_WindControl() = default;
QZ_WindForce::~QZ_WindForce() = default;

// ---- QZ_WindControl ---------------------------------------------------------------------------

void QZ_WindControl::Initialize()
{
    physicsTrigger = GetComponent<QZ_PhysicsTrigger>();
    QZ_LogicTrigger::Initialize();
}

void QZ_WindControl::Reset()
{
    insideZone = false;
    timeInside = 0.0f;
    Ref<QZ_GameWorld> gm = Game::FindObject<QZ_GameWorld>();
    // The zone's quad is tested at this object's own position against the checkpoint where the
    // player will respawn.
    if (Game::Alive(gm) && Game::Alive(physicsTrigger) &&
        physicsTrigger->quad.IsPointInsideQuad(gm->GetCurrentCheckPointRespawnPosition(),
                                               get_transform()->get_position()))
    {
        // A player respawning inside finds the fog already shown.
        insideZone = true;
        // This is the upper limit used in UpdateState, and it gives 5 * 0.2 = 1, full alpha, in
        // AlphaFadeInOut.
        timeInside = 5.0f;
    }
    QZ_LogicTrigger::Reset();
}

QZ_Logic::LogicState QZ_WindControl::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // The clock runs back as fast as it climbs. Two seconds inside and then one outside leave 1,
    // an alpha of 0.2.
    timeInside = insideZone ? std::min(timeInside + dt, 5.0f) : std::max(timeInside - dt, 0.0f);
    return currentState;
}

void QZ_WindControl::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
    // Other bodies still reach the base trigger, but only the player moves the fog clock.
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsBorn(col))
        insideZone = true;
}

void QZ_WindControl::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    QZ_LogicTrigger::PhysicsTriggerExit(col);
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsBorn(col))
        insideZone = false;
}

// ---- QZ_WindForce -----------------------------------------------------------------------------

void QZ_WindForce::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    windforce = 45.0f;
    timeWindPushing = 5.0f;
    timeBetweenWindPushes = 2.0f;
    windDirection = Direction::Left;
}

void QZ_WindForce::Initialize()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    // Without a control zone here, AlphaFadeInOut leaves the fog's alpha alone.
    if (t->get_childCount() > 0)
        windControl = t->GetChild(0)->GetComponent<QZ_WindControl>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    totTimeBetweenWindPushes = timeBetweenWindPushes;
    // The starting rates are stored at the same indexes as the layers, giving SetFogRates a fixed
    // base to work from.
    fogsToControlInitialSpeed = ScriptRuntime::New<ScriptRuntime::List<float>>();
    if (fogsToControl)
        for (int32_t i = 0; i < fogsToControl->Count(); i++)
            fogsToControlInitialSpeed->Add((*fogsToControl)[i]->uvAnimationRate.x);
    // The vector is worked out once, so later changes to windforce or windDirection have no effect
    // until Initialize runs again. A force of 45 to the left gives (-45, 0, 0).
    switch (windDirection)
    {
    case Direction::Floor:
        windForceVector = Vector3(0.0f, -windforce, 0.0f);
        break;
    case Direction::Roof:
        windForceVector = Vector3(0.0f, windforce, 0.0f);
        break;
    case Direction::Left:
        windForceVector = Vector3(-windforce, 0.0f, 0.0f);
        break;
    case Direction::Right:
        windForceVector = Vector3(windforce, 0.0f, 0.0f);
        break;
    }
    physicsTrigger = GetComponent<QZ_PhysicsTrigger>();
    QZ_LogicTrigger::Initialize();
}

void QZ_WindForce::SetFogRates(float shift)
{
    if (!fogsToControl)
        return;
    // The rate is set from the stored one and not added to the current one, so repeated calls do
    // not pile up. The second bound skips layers that have no stored rate.
    for (int32_t i = 0; i < fogsToControl->Count() && i < fogsToControlInitialSpeed->Count(); i++)
        (*fogsToControl)[i]->uvAnimationRate.x = (*fogsToControlInitialSpeed)[i] + shift;
}

void QZ_WindForce::Reset()
{
    QZ_LogicTrigger::Reset();
    // Both countdowns are refilled, so the first gust after a reset comes only after a full wait
    // with the player inside.
    totTimeBetweenWindPushes = timeBetweenWindPushes;
    totTimeWindPushing = timeWindPushing;
    windPushing = false;
    bornWasAtScreenBorderLastUpdate = false;
    SetFogRates(0.0f);
}

void QZ_WindForce::LateReset()
{
    if (!Game::Alive(gameWorldManager))
        return;
    gameWorldManager->StopFx(Game::Text(MechanismTexts::kWindAmbientSound), GetFxGameObject(), true);
    gameWorldManager->PlayFx(Game::Text(MechanismTexts::kWindAmbientSound), GetFxGameObject(), true, true);
    gameWorldManager->StopFx(Game::Text(MechanismTexts::kWindGustSound), GetFxGameObject());
}

// The push is added to the modifier already there, so other influences on the body survive. Each
// call with 1 needs a later call with -1, or the body keeps the wind's velocity after the gust.
void QZ_WindForce::Push(const Ref<QZ_Physics>& body, float sign)
{
    if (Game::Alive(body))
        body->SetVelocityModifier(body->GetVelocityModifier() + windForceVector * sign);
}

bool QZ_WindForce::IsExemptAtTheEdge(const Ref<QZ_Physics>& body)
{
    return bornWasAtScreenBorderLastUpdate && gameWorldManager->IsBorn(body);
}

QZ_Logic::LogicState QZ_WindForce::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // A gust that has begun runs to its end even if the player leaves. The wait, however, stands
    // still while the player is outside and goes on from the same value later.
    if (bornInsideTrigger || windPushing)
    {
        if (windPushing)
        {
            totTimeWindPushing -= dt;
            // The fog shift is strongest at the start and fades with the gust: 5 seconds left give
            // -2, 1 second gives -0.4.
            SetFogRates(-0.4f * totTimeWindPushing);
        }
        else
        {
            totTimeBetweenWindPushes -= dt;
            SetFogRates(0.0f);
        }
    }
    const QZ_Physics::RefList<QZ_Physics> inside =
        Game::Alive(physicsTrigger) ? physicsTrigger->GetInsideTriggerObjects() : nullptr;
    // A negative timeWindPushing turns gusts off, since both their start and their end lie inside
    // this test.
    if (timeWindPushing >= 0.0f)
    {
        if (totTimeWindPushing <= 0.0f)
        {
            windPushing = false;
            // A player held at the edge has already lost the push; taking it off again would leave
            // a velocity against the wind.
            if (inside)
                for (int32_t i = 0; i < inside->Count(); i++)
                    if (!IsExemptAtTheEdge((*inside)[i]))
                        Push((*inside)[i], -1.0f);
            totTimeWindPushing = timeWindPushing;
        }
        else if (totTimeBetweenWindPushes <= 0.0f && bornInsideTrigger)
        {
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kWindGustSound), GetFxGameObject(), true);
            windPushing = true;
            // The player is pushed here even at the edge. In the normal camera, the edge check
            // below takes the push off again in the same update.
            if (inside)
                for (int32_t i = 0; i < inside->Count(); i++)
                    Push((*inside)[i], 1.0f);
            // This countdown does not run during a gust, so the next wait starts at its full
            // length when the gust ends.
            totTimeBetweenWindPushes = timeBetweenWindPushes;
        }
    }
    const bool normalCamera = gameWorldManager->GetCameraMode() == CameraMode::CameraNormal;
    if (bornInsideTrigger && windPushing && normalCamera)
    {
        Ref<QZ_PhysicsCharacter> bornBody = gameWorldManager->GetBorn()->GetBornPhysics();
        const bool atEdge =
            screenManager->IsAtScreenBorder(gameWorldManager->GetBornPosition(), windDirection,
                                            bornBody->GetWidth() / screenManager->GetScreenWidthFactor());
        // Only a change at the edge alters the modifier. With a vector of (-45, 0, 0), arriving
        // takes the player's wind share from -45 to 0, staying leaves it there, and stepping away
        // brings back -45.
        if (atEdge && !bornWasAtScreenBorderLastUpdate)
            Push(bornBody, -1.0f);
        else if (!atEdge && bornWasAtScreenBorderLastUpdate)
            Push(bornBody, 1.0f);
        bornWasAtScreenBorderLastUpdate = atEdge;
    }
    else if (normalCamera)
        bornWasAtScreenBorderLastUpdate = false;
    AlphaFadeInOut();
    return currentState;
}

void QZ_WindForce::AlphaFadeInOut()
{
    if (!fogsToFade || !Game::Alive(windControl))
        return;
    // The factor is one over the clock's limit of 5, so 2.5 seconds inside give an alpha of 0.5.
    for (int32_t i = 0; i < fogsToFade->Count(); i++)
        (*fogsToFade)[i]->SetAlpha(windControl->timeInside * 0.2f);
}

void QZ_WindForce::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
    // A body arriving in mid-gust missed the push at the start, and must get it here because the
    // end of the gust takes it from every body inside except a player held at the edge.
    if (windPushing)
        Push(col, 1.0f);
    if (gameWorldManager->IsBorn(col))
        bornInsideTrigger = true;
}

void QZ_WindForce::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    QZ_LogicTrigger::PhysicsTriggerExit(col);
    // Only the player's own push was taken away at the screen edge; any other body still carries it.
    if (windPushing && !IsExemptAtTheEdge(col))
        Push(col, -1.0f);
    if (gameWorldManager->IsBorn(col))
        bornInsideTrigger = false;
}

ORVEX_SCRIPT_CLASS(QZ_WindControl, GameRegistration::kModule, "", "QZ_WindControl")
{
    using namespace GameRegistration;
    c.Field("physicsTrigger", &QZ_WindControl::physicsTrigger, kRuntime);
    c.Field("insideZone", &QZ_WindControl::insideZone, kRuntime);
    c.Field("timeInside", &QZ_WindControl::timeInside, kRuntime);
}

// The settings are registered as level data; the countdowns, flags and the vector derived from
// them are runtime fields.
ORVEX_SCRIPT_CLASS(QZ_WindForce, GameRegistration::kModule, "", "QZ_WindForce")
{
    using namespace GameRegistration;
    using W = QZ_WindForce;
    c.Constructor(&W::ScriptConstructor);
    c.Field("screenManager", &W::screenManager, kRuntime);
    c.Field("fogsToControl", &W::fogsToControl, kLevelData);
    c.Field("fogsToFade", &W::fogsToFade, kLevelData);
    c.Field("fogsToControlInitialSpeed", &W::fogsToControlInitialSpeed, kRuntime);
    c.Field("windforce", &W::windforce, kLevelData);
    c.Field("timeWindPushing", &W::timeWindPushing, kLevelData);
    c.Field("timeBetweenWindPushes", &W::timeBetweenWindPushes, kLevelData);
    c.Field("totTimeWindPushing", &W::totTimeWindPushing, kRuntime);
    c.Field("totTimeBetweenWindPushes", &W::totTimeBetweenWindPushes, kRuntime);
    c.Field("windPushing", &W::windPushing, kRuntime);
    c.Field("bornInsideTrigger", &W::bornInsideTrigger, kRuntime);
    c.Field("bornWasAtScreenBorderLastUpdate", &W::bornWasAtScreenBorderLastUpdate, kRuntime);
    c.Field("windForceVector", &W::windForceVector, kRuntime);
    c.Field("physicsTrigger", &W::physicsTrigger, kRuntime);
    c.Field("windControl", &W::windControl, kRuntime);
    c.Field("windDirection", &W::windDirection, kLevelData);
    c.Method<&W::LateReset>("LateReset");
    c.Method<&W::AlphaFadeInOut>("AlphaFadeInOut");
}
