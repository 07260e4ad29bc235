/*
 * Keeps a darkness overlay with a lit hole on the screen and lets triggers switch it off and on.
 * UpdateState moves the hole on every update, and on the first one after a Reset it also forces
 * the overlay to show. The trigger goes through the same SetHidden while the player stands in it,
 * and SetHidden ignores a request for the state the overlay is already in. Initialize settles
 * whether the overlay belongs to this object or is shared with the scene, and EndLevel relies on
 * that answer when it takes the overlay down.
 */
#include "Game/LevelObjects/QZ_LogicBornLight.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_FocusDarkness.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicBornLight::~QZ_LogicBornLight() = default;
QZ_BornLightAdjustTrigger::~QZ_BornLightAdjustTrigger() = default;

void QZ_LogicBornLight::ScriptConstructor()
{
    darknessSize = 1500.0f;
    darknessSizeHidden = 10000.0f;
    transitionSpeed = 1.0f;
    moveWithBorn = true;
    doTorchEffect = true;
}

void QZ_LogicBornLight::Initialize()
{
    QZ_Logic::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    hudManager = Game::FindObject<QZ_HudControl>();
    // A darkness among this object's own children wins. It is added to the HUD here, so EndLevel
    // has to take it out again; one found elsewhere in the scene is only borrowed and its HUD
    // entry is left alone.
    darkness = ScriptRuntime::As<QZ_HudItem>(Game::ComponentInChildrenNamed(*this, QZ_FocusDarkness::kClassName));
    if (darkness)
    {
        hasToRemoveAfterEndLevel = true;
        hudManager->AddHudElement(darkness->get_name());
    }
    else
    {
        hasToRemoveAfterEndLevel = false;
        darkness = ScriptRuntime::As<QZ_HudItem>(Game::FindObjectNamed(QZ_FocusDarkness::kClassName));
    }
}

// Turns a world position into a fraction of the picture, with the black borders taken off first.
// With a border of 100 and a width of 800, a screen x of 500 becomes (500 - 100) / 800 = 0.5.
Vector2 QZ_LogicBornLight::CalculateScreenPos(Vector3 world)
{
    const Vector3 p = gameCamera->GetComponent<OrvexEngine::Camera>()->WorldToScreenPoint(world);
    QZ_ScreenSizes& configuration = QZ_ScreenSizes::Get();
    return Vector2((p.x - configuration.GetBlackBorderX()) / configuration.GetScreenWidth(),
                   (p.y - configuration.GetBlackBorderY()) / configuration.GetScreenHeight());
}

// Scales the player's position directly, with no camera projection and no border offset, so its
// result is not interchangeable with that of CalculateScreenPos. The z passes through unscaled.
Vector3 QZ_LogicBornLight::CalculateScreenBornPosition()
{
    QZ_ScreenSizes& configuration = QZ_ScreenSizes::Get();
    const Vector3 born = gameWorldManager->GetBornPosition();
    return Vector3(born.x / configuration.GetScreenWithoutBordersWidth(),
                   born.y / configuration.GetScreenWithoutBordersHeight(), born.z);
}

QZ_FocusDarkness& QZ_LogicBornLight::Darkness()
{
    return Game::InterfaceOf<QZ_FocusDarkness>(darkness);
}

Vector2 QZ_LogicBornLight::FocusPosition()
{
    return moveWithBorn ? CalculateScreenPos(gameWorldManager->GetBornPosition()) : Vector2(0.5f, 0.5f);
}

QZ_Logic::LogicState QZ_LogicBornLight::UpdateState()
{
    Darkness().UpdateFocusPosition(FocusPosition());
    // Reset arms this again, so an overlay that a trigger had hidden comes back after a respawn,
    // at its normal size and without a size transition.
    if (firstFrame)
    {
        firstFrame = false;
        SetHidden(false, true);
    }
    return QZ_Logic::UpdateState();
}

// The early returns matter because the trigger calls this on every update: without them each call
// would set the focus point again and restart the transition. With force the start and end sizes
// are equal, by default 10000 for hiding and 1500 for showing, so the size does not animate.
void QZ_LogicBornLight::SetHidden(bool hide, bool force)
{
    float start;
    float end;
    if (hide)
    {
        if (Darkness().IsHidden())
            return;
        start = force ? darknessSizeHidden : darknessSize;
        end = darknessSizeHidden;
    }
    else
    {
        if (!Darkness().IsHidden())
            return;
        start = darknessSize;
        end = force ? darknessSize : darknessSizeHidden;
    }
    Darkness().SetFocusPoint(DarknessType::FullDarkness, FocusPosition(), 0.3f, HudAlignment::BottomLeft,
                             transitionSpeed, true, Vector3(start, start, 1.0f), Vector3(end, end, 1.0f), 1.0f,
                             doTorchEffect);
    if (hide)
        Darkness().Hide();
    else
        Darkness().Show();
}

void QZ_LogicBornLight::Reset()
{
    QZ_Logic::Reset();
    firstFrame = true;
}

void QZ_LogicBornLight::EndLevel()
{
    if (darkness)
    {
        Darkness().ForceHide();
        if (hasToRemoveAfterEndLevel)
            hudManager->RemoveHudElement(darkness->get_name());
    }
}

void QZ_BornLightAdjustTrigger::ScriptConstructor()
{
    hideLight = true;
}

void QZ_BornLightAdjustTrigger::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    bornLight = Game::FindObject<QZ_LogicBornLight>();
}

// Nothing here undoes the change when the player leaves: the light stays as set until another
// trigger asks for the opposite or a Reset shows it again.
void QZ_BornLightAdjustTrigger::OnUpdateActivated()
{
    QZ_LogicBornTrigger::OnUpdateActivated();
    bornLight->SetHidden(hideLight, false);
}

ORVEX_SCRIPT_CLASS(QZ_LogicBornLight, GameRegistration::kModule, "", "QZ_LogicBornLight")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornLight;
    c.Constructor(&T::ScriptConstructor);
    c.Field("darkness", &T::darkness, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("darknessSize", &T::darknessSize, kLevelData);
    c.Field("darknessSizeHidden", &T::darknessSizeHidden, kLevelData);
    c.Field("transitionSpeed", &T::transitionSpeed, kLevelData);
    c.Field("hasToRemoveAfterEndLevel", &T::hasToRemoveAfterEndLevel, kRuntime);
    c.Field("firstFrame", &T::firstFrame, kRuntime);
    c.Field("moveWithBorn", &T::moveWithBorn, kLevelData);
    c.Field("doTorchEffect", &T::doTorchEffect, kLevelData);
    c.Method<&T::SetHidden>("SetHidden");
    c.Method<&T::EndLevel>("EndLevel");
}

ORVEX_SCRIPT_CLASS(QZ_BornLightAdjustTrigger, GameRegistration::kModule, "", "QZ_BornLightAdjustTrigger")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_BornLightAdjustTrigger::ScriptConstructor);
    c.Field("bornLight", &QZ_BornLightAdjustTrigger::bornLight, kRuntime);
    c.Field("hideLight", &QZ_BornLightAdjustTrigger::hideLight, kLevelData);
}
