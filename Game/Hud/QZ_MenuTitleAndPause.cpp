/*
 * Runs the pulsing title, the pause overlay and the player-mode buttons of the menu. The title
 * advances its alpha, texture scroll and scale in one per-frame routine, which Reset also calls
 * once. The overlay draws and reads its buttons in OnGUI, and going back to the menu is split in
 * two: the press shows the loading screen, and Update loads the level once that screen is opaque.
 * The buttons extend the shared HUD button with a request for the first level. Each class looks up
 * what it needs in Initialize, so that has to run first.
 */
#include "Game/Hud/QZ_MenuTitleAndPause.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/PlayerPrefs.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// ---- The title ---------------------------------------------------------------------------------

QZ_MenuQuorvantheTitle::~QZ_MenuQuorvantheTitle() = default;

void QZ_MenuQuorvantheTitle::ScriptConstructor()
{
    // The pulse is the title's scale: placement must keep it.
    fixedScale = false;
    scaling = true;
    scalingSpeed = 1.0f;
    relativeScaling = 0.05f;
    minRelativeScalingAmountPerFrame = 0.05f;
    minAlpha = 0.6f;
    maxAlpha = 0.8f;
    offsetDisplacementSpeed = 1.0f;
}

void QZ_MenuQuorvantheTitle::Initialize()
{
    QZ_HudHideByMoving::Initialize();
    // Taken after the base has been initialized, so a scale set there is included. The pulse is
    // computed from this value on each frame and does not build up.
    initialScale = get_transform()->get_localScale();
}

// Alpha starts at its minimum and rising, the pulse at 0. UpdateEffects comes last so that the
// material and the scale show these values at once, and it needs the initialScale taken in
// Initialize. The scroll offset is not reset.
void QZ_MenuQuorvantheTitle::Reset()
{
    QZ_HudHideByMoving::Reset();
    currentScaling = 0.0f;
    currentA = minAlpha;
    isAlphaUp = scalingUp = true;
    UpdateEffects();
}

void QZ_MenuQuorvantheTitle::Update()
{
    if (isInitialized)
        UpdateEffects();
}

// Alpha goes up and down in straight lines between its limits. Passing one sets alpha to the limit
// and turns the direction: 0.79 plus a step of 0.02 is held at 0.8, and the next frame goes down.
void QZ_MenuQuorvantheTitle::UpdateEffects()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const float alphaStep = dt * alphaSpeed;
    if (isAlphaUp)
    {
        currentA += alphaStep;
        if (currentA > maxAlpha)
        {
            currentA = maxAlpha;
            isAlphaUp = false;
        }
    }
    else
    {
        currentA -= alphaStep;
        if (currentA < minAlpha)
        {
            currentA = minAlpha;
            isAlphaUp = true;
        }
    }
    // Without a renderer or a material nothing is drawn from these values, but alpha, scroll and
    // pulse still move on.
    if (Ref<OrvexEngine::Renderer> renderer =
            ScriptRuntime::As<OrvexEngine::Renderer>(get_gameObject()->get_renderer()))
        if (Ref<OrvexEngine::Material> material = renderer->get_material())
        {
            // The property ids, looked up once: the title sets both every frame.
            static const int32_t texture =
                OrvexEngine::Shader::PropertyToID(Game::Text(MenuTexts::kTitleTextureProperty));
            static const int32_t alpha = OrvexEngine::Shader::PropertyToID(Game::Text(MenuTexts::kTitleAlphaProperty));
            material->SetTextureOffset(texture, Vector2(0.0f, currentOffset));
            material->SetFloat(alpha, currentA);
        }
    // Moved after the write, so the material shows the offset before this step. Taking off one
    // unit keeps the remainder, 1.01 becoming 0.01, so the scroll runs on evenly.
    currentOffset += dt * offsetDisplacementSpeed;
    if (currentOffset >= 1.0f)
        currentOffset -= 1.0f;
    // Turning scaling off leaves the transform alone, while alpha and scroll, handled above,
    // continue.
    if (!scaling)
        return;
    // Uses the pulse as it stood before BouncePhase, so the first frame after Reset shows exactly
    // initialScale. A pulse of 0.5 with relativeScaling 0.05 gives 1.025 times that scale.
    get_transform()->set_localScale(initialScale + initialScale * (currentScaling * relativeScaling));
    BouncePhase(currentScaling, scalingUp,
                BreathingStep(dt * scalingSpeed, currentScaling, minRelativeScalingAmountPerFrame));
}

// ---- The pause overlay -------------------------------------------------------------------------

QZ_PauseOnlyGUI::~QZ_PauseOnlyGUI() = default;

void QZ_PauseOnlyGUI::ScriptConstructor()
{
    couldUpdateLastFrame = true;
}

void QZ_PauseOnlyGUI::Initialize()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    // Stays null when there is no loading screen, so later uses test it with Alive.
    hudLoading = Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
    QZ_Logic::Initialize();
}

// Stops scaled game time. PressResume and PressQuit set it back to 1.
void QZ_PauseOnlyGUI::OnMouseUp()
{
    OrvexEngine::Time::set_timeScale(0.0f);
}

// Places are shares of the given size, so the layout follows the screen. For 1000 by 500 the quit
// button is at (300, 75) and measures 400 by 100; resume starts at y = 225 and back to menu at y =
// 375.
Rect QZ_PauseOnlyGUI::ControlRect(Control control, float width, float height)
{
    switch (control)
    {
    case Control::Picture:
        return Rect(0.0f, 0.0f, width, height);
    case Control::Quit:
        return Rect(0.3f * width, 0.15f * height, 0.4f * width, 0.2f * height);
    case Control::Resume:
        return Rect(0.3f * width, 0.45f * height, 0.4f * width, 0.2f * height);
    case Control::BackToMenu:
        // Leaves the switch for the return below it, which also gives a result for a value outside
        // the enum.
        break;
    }
    return Rect(0.3f * width, 0.75f * height, 0.4f * width, 0.2f * height);
}

void QZ_PauseOnlyGUI::OnGUI()
{
    QZ_ConfigurationManager& config = QZ_ConfigurationManager::GetInstance();
    const float w = config.GetScreenWithoutBordersWidth();
    const float h = config.GetScreenWithoutBordersHeight();
    // Drawn before the buttons so that they lie on top of it. Each Button call both draws and
    // reports a press, so a press is handled within this same pass.
    OrvexEngine::GUI::DrawTexture(ControlRect(Control::Picture, w, h), PauseTexture);
    if (OrvexEngine::GUI::Button(ControlRect(Control::Quit, w, h), QuitTexture))
        PressQuit();
    if (OrvexEngine::GUI::Button(ControlRect(Control::Resume, w, h), ResumeTexture))
        PressResume();
    if (OrvexEngine::GUI::Button(ControlRect(Control::BackToMenu, w, h), ResetTexture))
        PressBackToMenu();
}

// Quitting from this overlay starts the game afresh: every preference goes.
void QZ_PauseOnlyGUI::PressQuit()
{
    OrvexEngine::Debug::Log(Game::Text("Pause overlay: quit"));
    OrvexEngine::Time::set_timeScale(1.0f);
    // The preferences are deleted before Quit is called, so the wipe does not depend on what still
    // runs after it.
    OrvexEngine::PlayerPrefs::DeleteAll();
    OrvexEngine::Application::Quit();
}

void QZ_PauseOnlyGUI::PressResume()
{
    OrvexEngine::Debug::Log(Game::Text("Pause overlay: resume"));
    OrvexEngine::Time::set_timeScale(1.0f);
    // Switches the overlay itself off. Nothing in this class switches it on again.
    set_enabled(false);
}

// Only starts the way back: the flag tells Update to load the menu once the loading screen covers
// the picture. The colour is set before Show so that the screen comes up black from the start.
void QZ_PauseOnlyGUI::PressBackToMenu()
{
    hasBeenActivated = true;
    if (Game::Alive(hudLoading))
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show();
    }
    if (Game::Alive(gameWorldManager))
        gameWorldManager->FadeOutSong();
}

void QZ_PauseOnlyGUI::Update()
{
    // Waiting for the opaque screen hides the change of level from the player.
    if (!isInitialized || !hasBeenActivated || !Game::Alive(hudLoading) || !hudLoading->IsOpaque())
        return;
    // Cleared before the load is asked for, so one press leads to one load even if Update runs
    // again.
    hasBeenActivated = false;
    gameWorldManager->LoadLevel(Game::Text(MenuTexts::kMainMenuLevel), true);
}

// ---- Player-mode buttons -------------------------------------------------------------------------

QZ_PlayerMode::~QZ_PlayerMode() = default;
QZ_PlayerModeSingle::~QZ_PlayerModeSingle() = default;
QZ_PlayerModeTwo::~QZ_PlayerModeTwo() = default;

// Both managers are looked up before the base is initialized, so they are already set while the
// base does its part.
void QZ_PlayerMode::Initialize()
{
    mMenuManager = Game::FindObject<QZ_MenuManager>();
    mProfileManager = Game::FindObject<QZ_ProfileManager>();
    QZ_HudButton::Initialize();
}

// The base effects run on every call, and the request follows only for a button set up to load the
// first level, once it has been pressed and the finger lifted. It needs the menu manager found in
// Initialize.
void QZ_PlayerMode::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!doFadeOutAndLoadFirstLevelAfterSelection || !isElementPressUpAndFingerReleased())
        return;
    mMenuManager->DoFadeOutAndLoadFirstLevel();
    // The first level is asked for once.
    isTouchable = false;
}

void QZ_PlayerMode::ForceNormalMesh()
{
    // A button that loads the first level keeps the mesh it has.
    if (!doFadeOutAndLoadFirstLevelAfterSelection)
        ShowMesh(normalMesh);
}

ORVEX_SCRIPT_CLASS(QZ_MenuQuorvantheTitle, GameRegistration::kModule, "", "QZ_MenuQuorvantheTitle")
{
    using namespace GameRegistration;
    using T = QZ_MenuQuorvantheTitle;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentScaling", &T::currentScaling, kRuntime);
    c.Field("scalingUp", &T::scalingUp, kRuntime);
    c.Field("scaling", &T::scaling, kLevelData);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("relativeScaling", &T::relativeScaling, kLevelData);
    c.Field("minRelativeScalingAmountPerFrame", &T::minRelativeScalingAmountPerFrame, kLevelData);
    c.Field("isAlphaUp", &T::isAlphaUp, kRuntime);
    c.Field("currentA", &T::currentA, kRuntime);
    c.Field("minAlpha", &T::minAlpha, kLevelData);
    c.Field("maxAlpha", &T::maxAlpha, kLevelData);
    c.Field("alphaSpeed", &T::alphaSpeed, kLevelData);
    c.Field("currentOffset", &T::currentOffset, kRuntime);
    c.Field("offsetDisplacementSpeed", &T::offsetDisplacementSpeed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_PauseOnlyGUI, GameRegistration::kModule, "", "QZ_PauseOnlyGUI")
{
    using namespace GameRegistration;
    using T = QZ_PauseOnlyGUI;
    c.Constructor(&T::ScriptConstructor);
    c.Field("PauseTexture", &T::PauseTexture, kLevelData);
    c.Field("QuitTexture", &T::QuitTexture, kLevelData);
    c.Field("ResumeTexture", &T::ResumeTexture, kLevelData);
    c.Field("ResetTexture", &T::ResetTexture, kLevelData);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    // These two are registered by name, while ControlRect and the three press handlers are reached
    // through OnGUI.
    c.Method<&T::OnMouseUp>("OnMouseUp");
    c.Method<&T::OnGUI>("OnGUI");
}

ORVEX_SCRIPT_CLASS(QZ_PlayerMode, GameRegistration::kModule, "", "QZ_PlayerMode")
{
    using namespace GameRegistration;
    using T = QZ_PlayerMode;
    c.Field("mGameWorldManager", &T::mGameWorldManager, kLevelData);
    c.Field("mMenuManager", &T::mMenuManager, kRuntime);
    c.Field("SelectedTouchedMesh", &T::SelectedTouchedMesh, kLevelData);
    c.Field("mProfileManager", &T::mProfileManager, kRuntime);
    c.Field("doFadeOutAndLoadFirstLevelAfterSelection", &T::doFadeOutAndLoadFirstLevelAfterSelection, kLevelData);
    c.Method<&T::ForceNormalMesh>("ForceNormalMesh");
}

// Registered under their own names with no fields or methods added to those of QZ_PlayerMode.
ORVEX_SCRIPT_CLASS(QZ_PlayerModeSingle, GameRegistration::kModule, "", "QZ_PlayerModeSingle") {}
ORVEX_SCRIPT_CLASS(QZ_PlayerModeTwo, GameRegistration::kModule, "", "QZ_PlayerModeTwo") {}
