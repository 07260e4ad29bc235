/*
 * Runs a lesson as a small state machine: hasBeenActivated and hasBeenDisactivated give the stage,
 * and SetupTutorial turns stage and HUD mode into a call to one of the virtual setup hooks, which
 * the move and jump lessons override. The trigger callbacks set a flag first and call
 * SetupTutorial after it, since the stage is read from the flags. The hooks change permissions,
 * HUD controls and the hint sprite at once, but only arm the delayed focus mark and the sprite
 * fade; UpdateLogic carries those out frame by frame. Reset clears what is armed, and LateReset
 * then enables or disables the lesson.
 */
#include "Game/Scenes/QZ_LogicTutorialControls.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/TutorialTexts.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicTutorialControls::~QZ_LogicTutorialControls() = default;
QZ_LogicTutorialMove::~QZ_LogicTutorialMove() = default;
QZ_LogicTutorialJump::~QZ_LogicTutorialJump() = default;

// Starting values for a lesson. With an alphaTransitionSpeed of 1 the hint sprite takes one second
// for a full fade, and the focus mark waits half a second after the trigger is reached.
void QZ_LogicTutorialControls::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeUntilShowFocusPoint = 0.5f;
    defaultEnabled = true;
    zPosition = -9.5f;
    currentAlpha = 1.0f;
    alphaTransitionSpeed = 1.0f;
}

// Any of these lookups may find nothing, so the other methods test each object with Game::Alive
// before using it.
void QZ_LogicTutorialControls::Initialize()
{
    hudManager = Game::FindObject<QZ_HudManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    hudFocusLightSpark = Game::FindObject<QZ_HudFocusPointLightSpark>();
    hudSlider = Game::FindObject<QZ_HudSlider>();
    hudJump = Game::FindObject<QZ_HudJump>();
    accelerometerSprite = GetComponentInChildren<QZ_GraphicsSprite>();
    if (Game::Alive(accelerometerSprite))
    {
        // Only the depth is replaced; the sprite keeps the x and y it was placed with.
        Ref<OrvexEngine::Transform> t = accelerometerSprite->get_transform();
        const Vector3 p = t->get_position();
        t->set_position(Vector3(p.x, p.y, zPosition));
        // A child sprite gets no start-up message of its own: without this
        // its animations would never play.
        if (!accelerometerSprite->IsInitialized())
            accelerometerSprite->Initialize();
    }
    // A lesson without the barrier child keeps a null boxStatic, and SetBarrier then does nothing.
    boxStatic = nullptr;
    Ref<OrvexEngine::Transform> barrier = get_transform()->Find(Game::Text(TutorialTexts::kBarrierChild));
    if (barrier)
        boxStatic = barrier->GetComponent<QZ_Physics>();
    QZ_LogicBornTrigger::Initialize();
}

void QZ_LogicTutorialControls::Reset()
{
    // Drops a fade or a delayed mark still pending, so that it can't fire after the reset.
    hideSpriteAlpha = showSpriteAlpha = activateDealyedFocusPoint = false;
    currentTime = 0.0f;
    // Back at a later checkpoint the player may stand outside the trigger for
    // good: a lesson he has reached keeps its stage (and its hint stays gone),
    // or it would forbid the action and take the pause button away with no
    // way to get them back. Only the level's start teaches it again.
    const bool keepStage =
        hasBeenActivated && Game::Alive(gameWorldManager) && !gameWorldManager->IsCurrentCheckPointStartingCheckPoint();
    // With alpha at 0 the tilt setup of a finished lesson switches the sprite off directly instead
    // of fading it out a second time.
    if (keepStage)
        currentAlpha = 0.0f;
    else
    {
        hasBeenActivated = hasBeenDisactivated = false;
        currentAlpha = 1.0f;
    }
    QZ_LogicBornTrigger::Reset();
}

void QZ_LogicTutorialControls::LateReset()
{
    // A lesson that kept its stage through the reset was on when reached.
    if (defaultEnabled || hasBeenActivated)
        Enable();
    else
        Disable();
}

// Only a change from disabled to enabled runs the setup; a repeated call leaves the hints as they
// are.
void QZ_LogicTutorialControls::Enable()
{
    if (isEnabled)
        return;
    SetupTutorial();
    isEnabled = true;
}

void QZ_LogicTutorialControls::Disable()
{
    if (!isEnabled)
        return;
    SetupTutorial();
    isEnabled = false;
}

// Takes the hints off the screen but leaves the stage flags alone, because Unpause rebuilds the
// hints from them.
void QZ_LogicTutorialControls::Pause()
{
    QZ_LogicBornTrigger::Pause();
    ForceHideFocusMark();
    DisableHintSprite();
}

void QZ_LogicTutorialControls::Unpause()
{
    QZ_LogicBornTrigger::Unpause();
    // In this state the hints stay hidden; otherwise the current stage is applied afresh, which in
    // the active stage arms the mark's delay or starts the sprite's fade again.
    if (Game::Alive(menuManager) && menuManager->GetGameState() == GameState::PauseConfirmBackToMainMenu)
        return;
    SetupTutorial();
}

void QZ_LogicTutorialControls::OnUpdateActivated()
{
    QZ_LogicBornTrigger::OnUpdateActivated();
    // Lets the lesson start once: later activations are ignored until Reset clears both flags. A
    // disabled lesson does not start at all.
    if (isEnabled && !hasBeenActivated && !hasBeenDisactivated)
    {
        hasBeenActivated = true;
        SetupTutorial();
    }
}

void QZ_LogicTutorialControls::OnUpdateDisactivated()
{
    QZ_LogicBornTrigger::OnUpdateDisactivated();
    // Leaving counts only after the lesson was reached, and only the first time, so walking in and
    // out again does not bring the hints back.
    if (!isEnabled || !hasBeenActivated || hasBeenDisactivated)
        return;
    hasBeenDisactivated = true;
    if (CurrentHudMode() == HudMode::Accelerometer && Game::Alive(hudFocusLightSpark))
    {
        // Zeroed parameters replace the sizes and speeds of the last mark before it is hidden.
        QZ_HudLightSparkElementParameters none{};
        hudFocusLightSpark->SetFocusPoint(CalculateFocusPosition(), 0.05f, HudAlignment::BottomLeft, none, none);
        hudFocusLightSpark->ForceHide();
    }
    SetupTutorial();
}

HudMode QZ_LogicTutorialControls::CurrentHudMode() const
{
    // Without a HUD manager the game's default layout applies.
    return Game::Alive(hudManager) ? hudManager->GetHudMode() : HudMode::TwoFingers;
}

// SetupTutorial keeps the barrier on until the lesson is reached and off from then on. The
// one-finger modes return before any call to this, so they leave it as it was.
void QZ_LogicTutorialControls::SetBarrier(bool on)
{
    if (!Game::Alive(boxStatic))
        return;
    if (on)
        boxStatic->Enable();
    else
        boxStatic->Disable();
}

void QZ_LogicTutorialControls::SetupTutorial()
{
    // The count in currentTime is kept: a delay cut short at 0.3 of 0.5 seconds and armed again by
    // the hook shows the mark 0.2 seconds later.
    activateDealyedFocusPoint = false;
    const HudMode mode = CurrentHudMode();
    // The one-finger modes have no hooks: permissions, controls and barrier all stay untouched.
    if (mode == HudMode::OneFingerLeft || mode == HudMode::OneFingerRight)
        return;
    if (mode == HudMode::Accelerometer)
    {
        // The enabled flag is not consulted with tilt control.
        if (!hasBeenActivated && !hasBeenDisactivated)
        {
            SetBarrier(true);
            SetupNotInitializedAccelerometer();
        }
        else if (hasBeenDisactivated)
        {
            SetBarrier(false);
            SetupDisactivatedAccelerometer();
        }
        else
        {
            SetBarrier(false);
            SetupActiveAccelerometer();
        }
        return;
    }
    const bool withJump = mode == HudMode::AccelerometerWithJump;
    // Unlike with pure tilt control, a disabled lesson counts as not yet reached here, whatever
    // its flags say.
    if (!isEnabled || (!hasBeenActivated && !hasBeenDisactivated))
    {
        SetBarrier(true);
        withJump ? SetupNotInitializedAccelerometerWithJump() : SetupNotInitializedTwoFingers();
    }
    else if (hasBeenActivated && !hasBeenDisactivated)
    {
        SetBarrier(false);
        withJump ? SetupActiveAccelerometerWithJump() : SetupActiveTwoFingers();
    }
    else
    {
        SetBarrier(false);
        withJump ? SetupDisactivatedAccelerometerWithJump() : SetupDisactivatedTwoFingers();
    }
}

void QZ_LogicTutorialControls::ShowLightSpark()
{
    if (!Game::Alive(hudFocusLightSpark))
        return;
    // Base size of the mark, enlarged or reduced on an iPad by the HUD's own factor. The spark is
    // a tenth larger than the light: 220 against 200 without the factor.
    float s = 200.0f;
    if (Game::Alive(hudManager) && hudManager->GetDevice() == QZ_Device::IPad)
        s *= hudManager->iPadHudFactor;
    QZ_HudLightSparkElementParameters spark{};
    spark.rotationSpeed = 35.0f;
    spark.baseScale = 1.1f * s;
    spark.scalingTransitionSpeedShow = spark.scalingTransitionSpeedHide = 500.0f;
    spark.autoScalingSpeed = 40.0f;
    spark.autoScalingAmount = 0.1f;
    QZ_HudLightSparkElementParameters light{};
    light.rotationSpeed = 0.0f;
    light.baseScale = s;
    light.scalingTransitionSpeedShow = light.scalingTransitionSpeedHide = 500.0f;
    light.autoScalingSpeed = 2.5f;
    light.autoScalingAmount = 0.15f;
    // The position is worked out now, after the delay, from where the control stands at this
    // moment. BottomLeft matches the origin of the fractions CalculateFocusPosition returns.
    hudFocusLightSpark->SetFocusPoint(CalculateFocusPosition(), 0.05f, HudAlignment::BottomLeft, spark, light);
    // Hiding at once before showing makes the mark play its appearance from the start even if it
    // was already visible.
    hudFocusLightSpark->ForceHide();
    hudFocusLightSpark->Show();
}

// The tint stays white, so only the transparency changes.
void QZ_LogicTutorialControls::SetCurrentSpriteAlpha(float alpha)
{
    if (Game::Alive(accelerometerSprite))
        accelerometerSprite->SetColor(OrvexEngine::Color(1.0f, 1.0f, 1.0f, alpha));
}

void QZ_LogicTutorialControls::UpdateLogic()
{
    QZ_LogicBornTrigger::UpdateLogic();
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Counts frame time up to the delay. At 0.2 seconds a frame and a delay of 0.5, the mark
    // appears on the third frame, at 0.6. The count must return to 0 afterwards, or this test
    // would fail the next time a hook arms the mark.
    if (activateDealyedFocusPoint && currentTime < timeUntilShowFocusPoint)
    {
        currentTime += dt;
        if (currentTime >= timeUntilShowFocusPoint)
        {
            activateDealyedFocusPoint = false;
            currentTime = 0.0f;
            ShowLightSpark();
        }
    }
    // Fading in goes before fading out. If the player leaves at alpha 0.4, the sprite first rises
    // to 1 and only then fades to 0: at speed 1 that is 0.6 seconds up and one second down.
    if (showSpriteAlpha && currentAlpha != 1.0f)
    {
        currentAlpha += dt * alphaTransitionSpeed;
        if (currentAlpha >= 1.0f)
        {
            currentAlpha = 1.0f;
            showSpriteAlpha = false;
        }
        SetCurrentSpriteAlpha(currentAlpha);
    }
    else if (hideSpriteAlpha && currentAlpha != 0.0f)
    {
        currentAlpha -= dt * alphaTransitionSpeed;
        // Landing on 0 exactly ends the fade too, or the sprite would stay on.
        if (currentAlpha <= 0.0f)
        {
            currentAlpha = 0.0f;
            hideSpriteAlpha = false;
            DisableHintSprite();
        }
        SetCurrentSpriteAlpha(currentAlpha);
    }
    // Re-aims the mark every frame, so that it stays on the control when the control or the camera
    // moves.
    if (CurrentHudMode() == HudMode::TwoFingers && hasBeenActivated && !hasBeenDisactivated &&
        Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->UpdateFocusPosition(CalculateFocusPosition());
}

void QZ_LogicTutorialControls::DisableHintSprite()
{
    if (Game::Alive(accelerometerSprite))
        accelerometerSprite->Disable();
}

void QZ_LogicTutorialControls::EnableHintSprite(const char* animation)
{
    if (!Game::Alive(accelerometerSprite))
        return;
    accelerometerSprite->Enable();
    accelerometerSprite->SetAnimation(Game::Text(animation));
}

void QZ_LogicTutorialControls::ForceHideFocusMark()
{
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->ForceHide();
}

void QZ_LogicTutorialControls::AddAndShowControl(const char* name)
{
    if (!Game::Alive(hudManager))
        return;
    hudManager->AddHudElement(Game::Text(name));
    // The lookup can come back empty, in which case there is nothing to show.
    if (Ref<QZ_HudElement> e = hudManager->GetHudElement(Game::Text(name)))
    {
        e->ForceHide();
        e->Show();
    }
}

void QZ_LogicTutorialControls::RemoveControl(const char* name)
{
    if (Game::Alive(hudManager))
        hudManager->RemoveHudElement(Game::Text(name));
}

Vector2 QZ_LogicTutorialControls::ScreenFractionBelow(const Ref<OrvexEngine::Component>& control, float drop)
{
    // Falls back to a search when the stored camera is missing or no longer alive.
    Ref<QZ_CameraControl> camera = Game::Alive(gameCamera) ? gameCamera : Game::FindObject<QZ_GameCamera>();
    Ref<OrvexEngine::Camera> view = Game::Alive(camera) ? camera->GetComponent<OrvexEngine::Camera>() : nullptr;
    const float w = float(OrvexEngine::Screen::get_width()), h = float(OrvexEngine::Screen::get_height());
    // The screen's centre stands in when the control, the camera or a usable screen size is
    // missing; this also keeps the divisions below from dividing by zero.
    if (!Game::Alive(control) || !Game::Alive(view) || w <= 0.0f || h <= 0.0f)
        return Vector2(0.5f, 0.5f);
    const Vector3 p = control->get_transform()->get_position();
    // The drop is taken off in world units before projecting, so its size in pixels depends on the
    // camera. The pixels are then divided by the screen size: (256, 192) on a 1024 by 768 screen
    // gives (0.25, 0.25).
    const Vector3 screen = view->WorldToScreenPoint(Vector3(p.x, p.y - drop, p.z));
    return Vector2(screen.x / w, screen.y / h);
}

// Without a living player object the permission is dropped, not stored; the next stage setup has
// to set it again.
void QZ_LogicTutorialControls::SetPlayerAllowMove(bool allow)
{
    if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
        gameWorldManager->GetBorn()->SetAllowMove(allow);
}

void QZ_LogicTutorialControls::SetPlayerAllowJump(bool allow)
{
    if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
        gameWorldManager->GetBorn()->SetAllowJump(allow);
}

// ---- QZ_LogicTutorialMove -------------------------------------------------------------------

void QZ_LogicTutorialMove::SetupNotInitializedTwoFingers()
{
    SetPlayerAllowMove(false);
    DisableHintSprite();
    RemoveControl(TutorialTexts::kSlider);
    // The pause button leaves the HUD along with the slider and comes back only in the active
    // stage.
    RemoveControl(TutorialTexts::kPause);
}

// Tilt control has no slider to take away, so only the pause button goes.
void QZ_LogicTutorialMove::SetupNotInitializedAccelerometer()
{
    SetPlayerAllowMove(false);
    DisableHintSprite();
    RemoveControl(TutorialTexts::kPause);
}

void QZ_LogicTutorialMove::SetupActiveTwoFingers()
{
    SetPlayerAllowMove(true);
    DisableHintSprite();
    AddAndShowControl(TutorialTexts::kSlider);
    AddAndShowControl(TutorialTexts::kPause);
    ForceHideFocusMark();
    // Only arms the mark; UpdateLogic calls ShowLightSpark once the delay is over.
    activateDealyedFocusPoint = true;
}

void QZ_LogicTutorialMove::SetupActiveAccelerometer()
{
    SetPlayerAllowMove(true);
    EnableHintSprite(TutorialTexts::kTiltHintAnimation);
    ForceHideFocusMark();
    // UpdateLogic skips the fade-in while alpha is 1, the value a fresh lesson starts with, so it
    // must be set to 0 here.
    currentAlpha = 0.0f;
    showSpriteAlpha = true;
    AddAndShowControl(TutorialTexts::kPause);
}

void QZ_LogicTutorialMove::SetupDisactivatedTwoFingers()
{
    SetPlayerAllowMove(true);
    DisableHintSprite();
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->Hide();
    // Leaves nothing to fade out, should the HUD mode change to tilt control later.
    currentAlpha = 0.0f;
    if (Game::Alive(hudSlider))
        hudSlider->ForceShow();
}

void QZ_LogicTutorialMove::SetupDisactivatedAccelerometer()
{
    SetPlayerAllowMove(true);
    // The fade-out in UpdateLogic runs only from an alpha above 0. At 0, as after a reset that
    // kept a finished lesson, the sprite has to be switched off here.
    if (currentAlpha != 0.0f)
        hideSpriteAlpha = true;
    else
        DisableHintSprite();
    ForceHideFocusMark();
}

Vector2 QZ_LogicTutorialMove::CalculateFocusPosition()
{
    // Aims a little below the slider's own position; the jump lesson uses a smaller drop of 5 for
    // its button.
    return ScreenFractionBelow(hudSlider, 8.0f);
}

// ---- QZ_LogicTutorialJump -------------------------------------------------------------------

void QZ_LogicTutorialJump::SetupNotInitializedTwoFingers()
{
    // Unlike the move lesson, this one leaves the pause button alone. It also serves tilt control
    // with a jump button, as do the other two-finger hooks of this class.
    SetPlayerAllowJump(false);
    DisableHintSprite();
    RemoveControl(TutorialTexts::kJump);
}

void QZ_LogicTutorialJump::SetupNotInitializedAccelerometer()
{
    SetPlayerAllowJump(false);
    DisableHintSprite();
}

void QZ_LogicTutorialJump::SetupActiveTwoFingers()
{
    SetPlayerAllowJump(true);
    DisableHintSprite();
    // The button is only added, without the forced hide and show that the move lesson gives its
    // controls.
    if (Game::Alive(hudManager))
        hudManager->AddHudElement(Game::Text(TutorialTexts::kJump));
    ForceHideFocusMark();
    activateDealyedFocusPoint = true;
}

// Pure tilt control has no button to point at, so the hint is the animated sprite and the HUD is
// left as it is.
void QZ_LogicTutorialJump::SetupActiveAccelerometer()
{
    SetPlayerAllowJump(true);
    EnableHintSprite(TutorialTexts::kJumpHintAnimation);
    ForceHideFocusMark();
    currentAlpha = 0.0f;
    showSpriteAlpha = true;
}

void QZ_LogicTutorialJump::SetupDisactivatedTwoFingers()
{
    SetPlayerAllowJump(true);
    currentAlpha = 0.0f;
    DisableHintSprite();
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->Hide();
    if (Game::Alive(hudJump))
        hudJump->ForceShow();
}

void QZ_LogicTutorialJump::SetupDisactivatedAccelerometer()
{
    SetPlayerAllowJump(true);
    if (currentAlpha != 0.0f)
        hideSpriteAlpha = true;
    else
        DisableHintSprite();
    ForceHideFocusMark();
}

Vector2 QZ_LogicTutorialJump::CalculateFocusPosition()
{
    return ScreenFractionBelow(hudJump, 5.0f);
}

// Makes the fields and methods known to the script runtime by name. Only defaultEnabled, zPosition
// and alphaTransitionSpeed are marked as level data; the rest is runtime state.
ORVEX_SCRIPT_CLASS(QZ_LogicTutorialControls, GameRegistration::kModule, "", "QZ_LogicTutorialControls")
{
    using namespace GameRegistration;
    using T = QZ_LogicTutorialControls;
    c.Constructor(&T::ScriptConstructor);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
    c.Field("accelerometerSprite", &T::accelerometerSprite, kRuntime);
    c.Field("hudSlider", &T::hudSlider, kRuntime);
    c.Field("hudJump", &T::hudJump, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hasBeenDisactivated", &T::hasBeenDisactivated, kRuntime);
    c.Field("isEnabled", &T::isEnabled, kRuntime);
    c.Field("activateDealyedFocusPoint", &T::activateDealyedFocusPoint, kRuntime);
    c.Field("timeUntilShowFocusPoint", &T::timeUntilShowFocusPoint, kRuntime);
    c.Field("currentTime", &T::currentTime, kRuntime);
    c.Field("defaultEnabled", &T::defaultEnabled, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("alphaTransitionSpeed", &T::alphaTransitionSpeed, kLevelData);
    c.Field("hideSpriteAlpha", &T::hideSpriteAlpha, kRuntime);
    c.Field("showSpriteAlpha", &T::showSpriteAlpha, kRuntime);
    c.Field("boxStatic", &T::boxStatic, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::Enable>("Enable");
    c.Method<&T::Disable>("Disable");
    c.Method<&T::SetupTutorial>("SetupTutorial");
    c.Method<&T::HasBeenActivated>("HasBeenActivated");
    c.Method<&T::HasBeenDisActivated>("HasBeenDisActivated");
}

// The move and jump lessons add only overrides to the base class, with no fields of their own, so
// their registrations are empty.
ORVEX_SCRIPT_CLASS(QZ_LogicTutorialMove, GameRegistration::kModule, "", "QZ_LogicTutorialMove") {}

ORVEX_SCRIPT_CLASS(QZ_LogicTutorialJump, GameRegistration::kModule, "", "QZ_LogicTutorialJump") {}
