/*
 * Switches challenge mode on and off from the level selection, by a tap or by itself. Both paths
 * set the world's flag, let UpdateChallengeModeActivation bring overlay and background in line
 * with it, and raise a flag on the menu manager. Reset decides whether the button stays on the HUD
 * and whether the automatic switch-on is armed; Update then counts down, switches, and waits for
 * the background to turn opaque before giving input back. The animated child only shows or hides
 * the sprite it is told to play.
 */
#include "Game/Hud/QZ_HudButtonChallengeMode.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace MT = MenuTexts;

// ---- The animated child ----------------------------------------------------------------------

QZ_HudButtonChallengeAnimations::~QZ_HudButtonChallengeAnimations() = default;

void QZ_HudButtonChallengeAnimations::SetRendererOn(bool on)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(on);
}

void QZ_HudButtonChallengeAnimations::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    // The child stays hidden until ChangeAnimation asks for a look.
    DisableAnimation();
    QZ_Logic::Initialize();
}

void QZ_HudButtonChallengeAnimations::Reset()
{
    SetRendererOn(false);
    QZ_Logic::Reset();
}

// The sprite runs its own animation, so it is paused along with this object's updates.
void QZ_HudButtonChallengeAnimations::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    canUpdate = false;
}

void QZ_HudButtonChallengeAnimations::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    canUpdate = true;
}

// Sets the sprite's animation before turning the renderer on, and turns the renderer on even when
// no sprite is found.
void QZ_HudButtonChallengeAnimations::ChangeAnimation(Ref<String> aAnimation)
{
    mAnimationToPlay = aAnimation;
    // The switch may show the child before the child's own initialisation ran.
    if (!Game::Alive(sprite))
        sprite = GetComponent<QZ_GraphicsSprite>();
    if (Game::Alive(sprite))
        sprite->SetAnimation(aAnimation, true);
    SetRendererOn(true);
}

void QZ_HudButtonChallengeAnimations::DisableAnimation()
{
    SetRendererOn(false);
}

// ---- The switch ------------------------------------------------------------------------------

QZ_HudButtonChallengeMode::~QZ_HudButtonChallengeMode() = default;

// Defaults: two seconds of pause, and a long-frame threshold of 0.1 seconds that grows once more
// than 20 long frames have been counted.
void QZ_HudButtonChallengeMode::ScriptConstructor()
{
    timeToSkipBeforeAutoActivate = 2.0f;
    mFramesToChangeTime = 20.0f;
    mTimeToWait = 0.1f;
}

void QZ_HudButtonChallengeMode::SetOverlayShown(bool on)
{
    if (Game::Alive(mMagentaDark))
        if (Ref<OrvexEngine::Renderer> r = mMagentaDark->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(on);
}

void QZ_HudButtonChallengeMode::PlayAnimation(const char* name)
{
    if (Game::Alive(mChallengeAnimations))
        mChallengeAnimations->ChangeAnimation(Game::Text(name));
}

void QZ_HudButtonChallengeMode::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // The background is a separate scene object found by name. When it is missing the reference
    // stays null, and the code that shows or hides it checks for that.
    Ref<OrvexEngine::GameObject> background = OrvexEngine::GameObject::Find(Game::Text(MT::kChallengeBackground));
    challengeBackground = Game::Alive(background) ? background->GetComponent<QZ_HudBackgroundTexture>() : nullptr;
    autoChangeToChallengeMode = false;
    // Both children are optional: a missing one leaves a null reference that the helpers above
    // skip.
    Ref<OrvexEngine::Transform> animations = get_transform()->Find(Game::Text(MT::kChallengeAnimationsChild));
    mChallengeAnimations = animations ? animations->GetComponent<QZ_HudButtonChallengeAnimations>() : nullptr;
    Ref<OrvexEngine::Transform> overlay = get_transform()->Find(Game::Text(MT::kMagentaDarkChild));
    mMagentaDark = overlay ? overlay->get_gameObject() : nullptr;
    SetOverlayShown(false);
    if (Game::Alive(mChallengeAnimations))
        mChallengeAnimations->DisableAnimation();
    isFocused = false;
    // The base runs last, after the references are filled and both children are hidden.
    QZ_HudButton::Initialize();
}

float QZ_HudButtonChallengeMode::GetCurrentChallengeModeAlpha()
{
    if (!Game::Alive(challengeBackground))
        return 1.0f;
    return HudTint::Read(*challengeBackground.operator->()).a;
}

// The overlay depends on the world's flag alone; the argument changes nothing, so focus and
// unfocus merely refresh it.
void QZ_HudButtonChallengeMode::SetChallengeAnimation(bool)
{
    SetOverlayShown(!gameWorldManager->IsChallengeModeActivated());
}

// Must follow each change of the world's flag, which it reads but never sets. The background
// changes through Show and Hide here, while ForceChallengeModeActivation uses the forced variants.
void QZ_HudButtonChallengeMode::UpdateChallengeModeActivation()
{
    SetChallengeAnimation(isFocused);
    if (!Game::Alive(challengeBackground))
        return;
    if (gameWorldManager->IsChallengeModeActivated())
    {
        PutBackgroundOnHud();
        challengeBackground->Show();
    }
    else
        challengeBackground->Hide();
}

void QZ_HudButtonChallengeMode::PutBackgroundOnHud()
{
    // Only the HUD's elements fade and are placed over the screen: a
    // background left off it would never turn opaque, and the automatic
    // switch-on, which waits for that, would keep the HUD blocked for good.
    if (Game::Alive(hudManager) && !challengeBackground->isAddedToHudManager)
        hudManager->AddHudElement(challengeBackground->get_gameObject()->get_name());
}

// Runs the normal update first for the overlay and the HUD entry, then forces the background to
// its end state, so a reset does not start with a fade.
void QZ_HudButtonChallengeMode::ForceChallengeModeActivation()
{
    UpdateChallengeModeActivation();
    if (!Game::Alive(challengeBackground))
        return;
    if (gameWorldManager->IsChallengeModeActivated())
    {
        PutBackgroundOnHud();
        challengeBackground->ForceShow();
    }
    else
        challengeBackground->ForceHide();
}

void QZ_HudButtonChallengeMode::Reset()
{
    QZ_HudButton::Reset();
    isFocused = false;
    // Restarts the pause; Update takes short frames off it whether or not the automatic switch-on
    // is armed.
    currentTimeToSkip = timeToSkipBeforeAutoActivate;
    ForceChallengeModeActivation();
    // Without the unlock event or the unlock-all profile name the button leaves the HUD. The
    // background is hidden again because the forced activation above may just have shown it.
    if (!profileManager->EventHappened(GameEvent::UnlockedChallengeMode) && !profileManager->IsUnlockAllLevelsName())
    {
        hudManager->RemoveHudElement(get_gameObject()->get_name());
        if (Game::Alive(challengeBackground))
            challengeBackground->ForceHide();
    }
    else
    {
        // Armed only while the button is on the HUD and the recorded event says the automatic
        // switch-on has not been completed before.
        autoChangeToChallengeMode =
            isAddedToHudManager && !gameWorldManager->EventHappened(GameEvent::AutoActivateChallengeModeAnimationDone);
        if (autoChangeToChallengeMode)
        {
            // HUD, input and pointer are held from here until Update sees the background opaque;
            // the same three are given back there.
            Game::HudManagerOf(hudManager)->SetHudBlocked(true);
            if (Game::Alive(inputManager))
                inputManager->SetInputEnabled(false);
            gameWorldManager->SetMouseVisible(false);
        }
        PlayAnimation(MT::kChallengeIdle);
    }
    // Undoes the growth that Update may have applied to the threshold, so each pause starts with
    // the strict limit.
    mTimeToWait = 0.1f;
    mCurrentFrame = 0.0f;
}

void QZ_HudButtonChallengeMode::OnAddedToHudManager()
{
    // Joining the HUD starts from the idle look with the overlay on; the next
    // SetChallengeAnimation sets the overlay by the world's flag.
    PlayAnimation(MT::kChallengeIdle);
    SetOverlayShown(true);
}

void QZ_HudButtonChallengeMode::OnRemovedFromHudManager()
{
    SetOverlayShown(false);
    if (Game::Alive(mChallengeAnimations))
        mChallengeAnimations->DisableAnimation();
}

void QZ_HudButtonChallengeMode::OnFocus()
{
    QZ_HudButton::OnFocus();
    SetChallengeAnimation(true);
    isFocused = true;
}

void QZ_HudButtonChallengeMode::OnUnfocus()
{
    QZ_HudButton::OnUnfocus();
    SetChallengeAnimation(false);
    isFocused = false;
}

// Swaps the animation between selected and idle. Unlike focus, it leaves the overlay alone.
void QZ_HudButtonChallengeMode::SetSelected(bool selected)
{
    isSelected = selected;
    PlayAnimation(selected ? MT::kChallengeSelected : MT::kChallengeIdle);
}

void QZ_HudButtonChallengeMode::ApplyHudElementEffects()
{
    if (isElementPressDown())
        PlaySound();
    // The sound belongs to the press, the switch to the release: a press that is not released on
    // the button changes nothing.
    if (!isElementPressUpAndFingerReleased())
        return;
    gameWorldManager->SetChallengeModeActivated(!gameWorldManager->IsChallengeModeActivated());
    UpdateChallengeModeActivation();
    if (Game::Alive(menuManager))
        menuManager->activateUpdateChallengeModeLevels = true;
}

// Works in three steps whose order matters: switch on if the pause has run out, count the pause
// down, then look for the end of the fade. The switch-on therefore comes in the Update after the
// one that used up the pause.
void QZ_HudButtonChallengeMode::Update()
{
    if (!isInitialized)
        return;
    QZ_HudButton::Update();
    if (!isAddedToHudManager)
        return;
    // Testing the world's flag makes this happen once: the flag is set below, while
    // autoChangeToChallengeMode stays up until the fade ends.
    if (autoChangeToChallengeMode && currentTimeToSkip <= 0.0f && !gameWorldManager->IsChallengeModeActivated())
    {
        PlaySound();
        gameWorldManager->SetChallengeModeActivated(true);
        UpdateChallengeModeActivation();
        if (Game::Alive(menuManager))
            menuManager->activateUpdateChallengeModeLevels = true;
    }
    if (currentTimeToSkip > 0.0f)
    {
        // Frames of a scene load are long: they count, they do not shorten the pause.
        const float dt = OrvexEngine::Time::get_deltaTime();
        if (dt < mTimeToWait)
            currentTimeToSkip -= dt;
        else
        {
            // On a device where frames always take 0.15 seconds, none would count down at a
            // threshold of 0.1. The 21st long frame raises the threshold to 0.2, and from then on
            // such frames shorten the pause, so a slow device still gets through.
            mCurrentFrame += 1.0f;
            if (mCurrentFrame > mFramesToChangeTime)
            {
                mTimeToWait += 0.1f;
                mCurrentFrame = 0.0f;
            }
        }
    }
    if (autoChangeToChallengeMode)
    {
        // Repeated each frame while the automatic switch-on is pending, so the pointer stays
        // hidden even if other code shows it meanwhile.
        gameWorldManager->SetMouseVisible(false);
        if (gameWorldManager->IsChallengeModeActivated() && Game::Alive(challengeBackground) &&
            challengeBackground->IsOpaque())
        {
            autoChangeToChallengeMode = false;
            // Recording the event keeps a later Reset from arming the automatic switch-on again.
            gameWorldManager->SetGameEventHappened(GameEvent::AutoActivateChallengeModeAnimationDone);
            Game::HudManagerOf(hudManager)->SetHudBlocked(false);
            if (Game::Alive(inputManager))
                inputManager->SetInputEnabled(true);
            gameWorldManager->SetMouseVisible(true);
        }
    }
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonChallengeAnimations, GameRegistration::kModule, "", "QZ_HudButtonChallengeAnimations")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonChallengeAnimations;
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mAnimationToPlay", &T::mAnimationToPlay, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonChallengeMode, GameRegistration::kModule, "", "QZ_HudButtonChallengeMode")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonChallengeMode;
    c.Constructor(&T::ScriptConstructor);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("challengeBackground", &T::challengeBackground, kRuntime);
    c.Field("autoChangeToChallengeMode", &T::autoChangeToChallengeMode, kRuntime);
    c.Field("timeToSkipBeforeAutoActivate", &T::timeToSkipBeforeAutoActivate, kLevelData);
    c.Field("currentTimeToSkip", &T::currentTimeToSkip, kRuntime);
    c.Field("mMagentaDark", &T::mMagentaDark, kRuntime);
    c.Field("mChallengeAnimations", &T::mChallengeAnimations, kRuntime);
    c.Field("isFocused", &T::isFocused, kRuntime);
    c.Field("mCurrentFrame", &T::mCurrentFrame, kRuntime);
    c.Field("mFramesToChangeTime", &T::mFramesToChangeTime, kLevelData);
    c.Field("mTimeToWait", &T::mTimeToWait, kLevelData);
}
