/*
 * Turns presses on menu buttons into state changes or scene loads. Plain buttons switch the menu
 * state at once in ApplyHudElementEffects. Buttons that load a scene take two steps: the press
 * raises the loading screen and sets hasBeenActivated, and a later Update loads once that screen
 * is opaque, so the swap happens out of sight. The buttons that leave a level share the
 * HudMenuButtonsDetail helpers for both steps and save the game just before loading. The splash
 * loader at the end has no press to wait for and starts its load on its first Update.
 */
#include "Game/Hud/QZ_HudMenuButtons.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace HudMenuButtonsDetail
{
// Finds the loading screen by its object name. The result is null when the object is missing or
// lacks the component, so callers test it before use.
Ref<QZ_HudLoading> LoadingScreen()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    return Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
}

// What a leave-and-load button works with, found in the scene.
template <class Button>
void FindLeavingParts(Button& b)
{
    // Button can be any class with these five members. The menu manager is not among them because
    // the art gallery button works without one; the other callers look it up themselves.
    b.hudLoading = LoadingScreen();
    b.profileManager = Game::FindObject<QZ_ProfileManager>();
    b.gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    b.hudFocusDarkness = Game::FindObject<QZ_HudFocusPointDarkness>();
    b.hudFocusLightSpark = Game::FindObject<QZ_HudFocusPointLightSpark>();
}

// Its press sound plays over the paused world.
void KeepPressSoundUnpaused(QZ_HudElement& b, const Ref<QZ_GameWorldManager>& world,
                            const Ref<ScriptRuntime::String>& sound)
{
    // A button without a press sound has nothing to exempt. The callers run this after their base
    // Reset, on each reset.
    if (Game::Alive(world) && sound)
        world->PreventFxFromPausing(sound, b.get_gameObject());
}

// A leave-and-load button's press: normal time, silence, the black loading
// screen up, the song fading.
void BeginLeaving(const Ref<QZ_HudLoading>& hudLoading, QZ_GameWorldManager& world, bool& hasBeenActivated)
{
    // The time scale is global, so a value lowered for a pause would also slow whatever runs on
    // scaled time while the loading screen comes up.
    OrvexEngine::Time::set_timeScale(1.0f);
    if (Ref<QZ_AudioManager> audio = Game::FindObject<QZ_AudioManager>())
        audio->StopAllVoiceAndFx();
    if (hudLoading)
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
    }
    // Arms ReadyToLeave, which the button's Update polls, and makes the button ignore further
    // presses, so the song fade and the loading screen are not started twice.
    hasBeenActivated = true;
    world.FadeOutSong();
}

// Once the loading screen covers everything: the focus effects off at once
// and the game saved. False while there is nothing to load yet.
bool ReadyToLeave(bool& hasBeenActivated, const Ref<QZ_HudLoading>& hudLoading,
                  const Ref<QZ_HudFocusPointDarkness>& darkness, const Ref<QZ_HudFocusPointLightSpark>& spark,
                  QZ_ProfileManager& profiles)
{
    // While the loading screen is still fading in, the flag stays set and the same test is made
    // again on the next Update.
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return false;
    // Cleared before the caller loads, so one press gives true once. Updates that still run before
    // the scene is replaced neither save nor load a second time.
    hasBeenActivated = false;
    if (Game::Alive(darkness))
        darkness->ForceHide();
    if (Game::Alive(spark))
        spark->ForceHide();
    // Has to come before SaveGame, so that whatever it changes in the profile is part of the save.
    profiles.CheckColorEventsClearedLevelsAndGetColors();
    profiles.SaveGame();
    return true;
}

void SetSplashRenderers(const Ref<PackedSprite>& stars, const Ref<QZ_HudLoadingBall>& ball, bool on)
{
    // The two parts have different types, so they are widened to Component to share one loop. A
    // null part, or one whose renderer is not a Renderer, is skipped.
    for (OrvexEngine::Component* part :
         {static_cast<OrvexEngine::Component*>(stars.Get()), static_cast<OrvexEngine::Component*>(ball.Get())})
        if (part)
            if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(part->get_renderer()))
                r->set_enabled(on);
}

// Leaving a minigame returns to the extras menu it was started from.
GameState StateAfterLeaving(QZ_MenuManager& menu)
{
    // After any state but Minigame the menu manager's default decides, and that can be MainMenu
    // itself as well as a world's selection state.
    return menu.GetGameStateBeforePause() == GameState::Minigame ? GameState::ExtrasMenu
                                                                 : menu.GetDefaultSelectLevelState();
}
} // namespace HudMenuButtonsDetail
using namespace HudMenuButtonsDetail;

// ---- The generic menu button -------------------------------------------------------------------

QZ_HudMenuButton::~QZ_HudMenuButton() = default;

// ApplyHudElementEffects uses the manager without a test, so the scene must hold one when this
// runs.
void QZ_HudMenuButton::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

void QZ_HudMenuButton::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // The target state is level data, so one class serves every button that does no more than
    // switch state.
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

// ---- Resume ------------------------------------------------------------------------------------------

QZ_HudButtonPauseResumeGame::~QZ_HudButtonPauseResumeGame() = default;

void QZ_HudButtonPauseResumeGame::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButtonWithText::Initialize();
}

void QZ_HudButtonPauseResumeGame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // This button has no target of its own: the menu manager remembers the state the pause
    // interrupted and goes back to it.
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameStateBeforePause();
}

// ---- Play ------------------------------------------------------------------------------------------------

QZ_HudButtonPlayGame::~QZ_HudButtonPlayGame() = default;

void QZ_HudButtonPlayGame::Initialize()
{
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    hudLoading = HudMenuButtonsDetail::LoadingScreen();
    QZ_HudText::Initialize();
}

void QZ_HudButtonPlayGame::Reset()
{
    QZ_HudText::Reset();
    // Drops a load still waiting for the loading screen and lets the button be pressed again.
    hasBeenActivated = false;
}

// Picks one of three ways on. An empty or corrupted profile goes to the name input. A profile at
// level 0, or one whose default selection state is MainMenu, goes to the first-time controls
// choice. Otherwise the loading screen comes up and Update does the rest: a profile at level 5
// with a world's state as default takes this last way.
void QZ_HudButtonPlayGame::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated)
        return;
    // Tested first, so that the level is read just from a profile that holds usable data.
    if (profileManager->SelectedProfileIsEmptyOrCorrupted())
        menuManager->SetGameState(GameState::KeyboardInputProfileNameFirstTime);
    else if (profileManager->GetSelectedProfileLevel() == 0 ||
             menuManager->GetDefaultSelectLevelState() == GameState::MainMenu)
        menuManager->SetGameState(GameState::SelectControlsFirstTime);
    else if (hudLoading)
    {
        // Unlike BeginLeaving, this leaves the time scale, the sounds and the song alone.
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
        hasBeenActivated = true;
    }
}

void QZ_HudButtonPlayGame::Update()
{
    QZ_HudText::Update();
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return;
    hasBeenActivated = false;
    // The second argument is the one the art gallery button fills from changeSong. It is false
    // here, in line with the press, which did not fade the song out.
    gameWorldManager->LoadLevel(Game::Text(MenuTexts::kLevelSelectionScene), false,
                                menuManager->GetDefaultSelectLevelState());
}

// ---- Back to the menus -------------------------------------------------------------------------

QZ_HudButtonPauseBackToMainMenu::~QZ_HudButtonPauseBackToMainMenu() = default;

void QZ_HudButtonPauseBackToMainMenu::Initialize()
{
    FindLeavingParts(*this);
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudText::Initialize();
}

void QZ_HudButtonPauseBackToMainMenu::Reset()
{
    QZ_HudText::Reset();
    KeepPressSoundUnpaused(*this, gameWorldManager, soundOnPressed);
}

void QZ_HudButtonPauseBackToMainMenu::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    // The flag is tested too, so a second press while the loading screen is fading in does not
    // restart the leaving.
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated)
        return;
    BeginLeaving(hudLoading, *gameWorldManager, hasBeenActivated);
}

void QZ_HudButtonPauseBackToMainMenu::Update()
{
    // An Update can come before Initialize has found the managers, and profileManager is
    // dereferenced below without a test.
    if (!isInitialized)
        return;
    QZ_HudText::Update();
    if (!ReadyToLeave(hasBeenActivated, hudLoading, hudFocusDarkness, hudFocusLightSpark, *profileManager))
        return;
    const bool fromMinigame = menuManager->GetGameStateBeforePause() == GameState::Minigame;
    const GameState state = StateAfterLeaving(*menuManager);
    // The scene has to contain the state it is opened with. Leaving a minigame gives ExtrasMenu
    // and so the level selection scene; leaving a level gives the main menu scene if the default
    // state is MainMenu, and the level selection scene for any other default.
    const char* scene =
        !fromMinigame && state == GameState::MainMenu ? MenuTexts::kMainMenuLevel : MenuTexts::kLevelSelectionScene;
    levelName = Game::Text(scene);
    gameWorldManager->LoadLevel(levelName, true, state);
}

// ---- First-run language --------------------------------------------------------------------

QZ_HudButtonLanguageFirstTime::~QZ_HudButtonLanguageFirstTime() = default;

void QZ_HudButtonLanguageFirstTime::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

void QZ_HudButtonLanguageFirstTime::Reset()
{
    QZ_HudButton::Reset();
    // Makes the next effects pass look the element up again.
    mInit = false;
}

void QZ_HudButtonLanguageFirstTime::ApplyHudElementEffects()
{
    // The lookup waits for the first effects pass after a reset instead of running in Initialize,
    // so hudManager must be set by then. The flag keeps the search by name from being repeated on
    // each pass.
    if (!mInit)
    {
        mUpHudElement = hudManager->GetHudElement(Game::Text(MenuTexts::kLanguageFirstTimeUp));
        mInit = true;
    }
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

// ---- Leaving a minigame's finish screen and the art gallery -------------------------------

QZ_HudButtonFinishMainMenuMinigame::~QZ_HudButtonFinishMainMenuMinigame() = default;

void QZ_HudButtonFinishMainMenuMinigame::Initialize()
{
    FindLeavingParts(*this);
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

void QZ_HudButtonFinishMainMenuMinigame::Reset()
{
    QZ_HudButton::Reset();
    KeepPressSoundUnpaused(*this, gameWorldManager, soundOnPressed);
}

void QZ_HudButtonFinishMainMenuMinigame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased() && !hasBeenActivated)
        BeginLeaving(hudLoading, *gameWorldManager, hasBeenActivated);
}

void QZ_HudButtonFinishMainMenuMinigame::Update()
{
    if (!isInitialized)
        return;
    QZ_HudButton::Update();
    // The scene name comes from level data here, so just the state is worked out: ExtrasMenu after
    // a minigame, otherwise the default selection state.
    if (ReadyToLeave(hasBeenActivated, hudLoading, hudFocusDarkness, hudFocusLightSpark, *profileManager))
        gameWorldManager->LoadLevel(levelName, true, StateAfterLeaving(*menuManager));
}

QZ_HudButtonLoadLevelArtGallery::~QZ_HudButtonLoadLevelArtGallery() = default;

void QZ_HudButtonLoadLevelArtGallery::ScriptConstructor()
{
    // The starting value; changeSong is also a level data field, so a single button can be given
    // another.
    changeSong = true;
}

void QZ_HudButtonLoadLevelArtGallery::Initialize()
{
    FindLeavingParts(*this);
    QZ_HudButton::Initialize();
}

void QZ_HudButtonLoadLevelArtGallery::Reset()
{
    QZ_HudButton::Reset();
    KeepPressSoundUnpaused(*this, gameWorldManager, soundOnPressed);
    // A reset cancels a leave that is still waiting for the loading screen.
    hasBeenActivated = false;
}

void QZ_HudButtonLoadLevelArtGallery::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased() && !hasBeenActivated)
        BeginLeaving(hudLoading, *gameWorldManager, hasBeenActivated);
}

void QZ_HudButtonLoadLevelArtGallery::Update()
{
    if (!isInitialized)
        return;
    QZ_HudButton::Update();
    // Scene and state are both fixed to the main menu, whatever was running before, which is why
    // this button needs no menu manager.
    if (ReadyToLeave(hasBeenActivated, hudLoading, hudFocusDarkness, hudFocusLightSpark, *profileManager))
        gameWorldManager->LoadLevel(Game::Text(MenuTexts::kMainMenuLevel), changeSong, GameState::MainMenu);
}

// ---- The splash scene ----------------------------------------------------------------------

SplashScreenLoader::~SplashScreenLoader() = default;

// Finds the ball and the stars by object name and hides them until the first Update. Either may be
// missing: its reference is then null and later steps pass over it.
void SplashScreenLoader::Start()
{
    Ref<OrvexEngine::GameObject> ball = OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kSplashBall));
    hudBall = Game::Alive(ball) ? ball->GetComponent<QZ_HudLoadingBall>() : nullptr;
    Ref<OrvexEngine::GameObject> stars = OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kSplashStars));
    hudStars = Game::Alive(stars) ? stars->GetComponent<PackedSprite>() : nullptr;
    OrvexEngine::Screen::set_showCursor(false);
    hasStartedLoading = false;
    SetSplashRenderers(hudStars, hudBall, false);
}

void SplashScreenLoader::Update()
{
    // The load is started once, on the first Update. Being asynchronous, it lets the following
    // Updates go on animating the screen while the next scene loads.
    if (!hasStartedLoading)
    {
        hasStartedLoading = true;
        GameTrace::Record("splash.LoadLevelAsync ", MenuTexts::kSplashLoadsScene);
        OrvexEngine::Application::LoadLevelAsync(Game::Text(MenuTexts::kSplashLoadsScene));
        if (hudStars)
            hudStars->PlayAnim(Game::Text(MenuTexts::kSplashStarsAnimation));
        // Shown after the animation has been started, so the stars do not appear in a resting
        // frame first.
        SetSplashRenderers(hudStars, hudBall, true);
    }
    // Outside the block above, so the ball turns on every Update, the first one included.
    if (hudBall)
        hudBall->UpdateJustRotation();
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButton, GameRegistration::kModule, "", "QZ_HudMenuButton")
{
    using namespace GameRegistration;
    // Fields marked kRuntime are filled by the code while it runs, as this one is in Initialize;
    // those marked kLevelData carry values set for the single button.
    c.Field("menuManager", &QZ_HudMenuButton::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &QZ_HudMenuButton::gameStateWhenPressed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPauseResumeGame, GameRegistration::kModule, "", "QZ_HudButtonPauseResumeGame")
{
    using namespace GameRegistration;
    c.Field("menuManager", &QZ_HudButtonPauseResumeGame::menuManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPlayGame, GameRegistration::kModule, "", "QZ_HudButtonPlayGame")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonPlayGame;
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPauseBackToMainMenu, GameRegistration::kModule, "", "QZ_HudButtonPauseBackToMainMenu")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonPauseBackToMainMenu;
    // Runtime here because Update works the scene name out before each load.
    c.Field("levelName", &T::levelName, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("nextLevelFlags", &T::nextLevelFlags, kLevelData);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonLanguageFirstTime, GameRegistration::kModule, "", "QZ_HudButtonLanguageFirstTime")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonLanguageFirstTime;
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
    c.Field("mInit", &T::mInit, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonFinishMainMenuMinigame, GameRegistration::kModule, "",
                   "QZ_HudButtonFinishMainMenuMinigame")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonFinishMainMenuMinigame;
    // Level data here, unlike the pause button's field of the same name: Update passes it to
    // LoadLevel as it stands.
    c.Field("levelName", &T::levelName, kLevelData);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("nextLevelFlags", &T::nextLevelFlags, kLevelData);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonLoadLevelArtGallery, GameRegistration::kModule, "", "QZ_HudButtonLoadLevelArtGallery")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonLoadLevelArtGallery;
    // Registered so that changeSong gets its starting value when the runtime creates the object.
    c.Constructor(&T::ScriptConstructor);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("changeSong", &T::changeSong, kLevelData);
}

ORVEX_SCRIPT_CLASS(SplashScreenLoader, GameRegistration::kModule, "", "SplashScreenLoader")
{
    using namespace GameRegistration;
    using T = SplashScreenLoader;
    c.Field("hasStartedLoading", &T::hasStartedLoading, kRuntime);
    c.Field("hudBall", &T::hudBall, kRuntime);
    c.Field("hudStars", &T::hudStars, kRuntime);
    // Start and Update are registered by name so that the script runtime can call them; Start must
    // run first, since it finds the parts that Update animates.
    c.Method<&T::Start>("Start");
    c.Method<&T::Update>("Update");
}
