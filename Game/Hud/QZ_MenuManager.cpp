/*
 * Runs the menus as a state machine: SetGameState ends the old state, starts the new one and
 * handles pausing, default level selection and the void transitions on the way. EndGameState and
 * StartGameState map each state to its handlers, which can build their screens from HUD elements
 * found by name through Add, Element, the Link methods and Focus. Update does the per-frame work
 * of the few states that need it, and the two key actions turn a key press into a state change.
 * Initialize must run first, because it finds the managers and creates the keyboard and rating
 * helpers used later.
 */
#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_KeyboardInput.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/RateApp.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace MenuManagerDetail
{
// Does nothing for a dead object or one without a renderer, so callers can pass scene objects that
// exist in some scenes only.
void SetRendererEnabled(const Ref<OrvexEngine::GameObject>& go, bool enabled)
{
    if (!Game::Alive(go))
        return;
    if (Ref<OrvexEngine::Renderer> renderer = go->GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(enabled);
}
} // namespace MenuManagerDetail

QZ_MenuManager::~QZ_MenuManager() = default;

void QZ_MenuManager::ScriptConstructor()
{
    // Seconds of counted frame time before the first main menu is revealed;
    // UpdateStartingMenuDelay leaves slow frames out of that time.
    startingMenuForFirstTimeDelay = 2.0f;
    appearingBackgroundsZ = 301.0f;
    currentBackgroundsZ = 300.0f;
    // A number of slow frames, not a time, kept as a float because it is compared with the float
    // counter mCurrentFrame.
    mFramesToChangeTime = 20.0f;
    alertSound = Game::Text(MenuTexts::kAlertSound);
}

void QZ_MenuManager::Initialize()
{
    QZ_Manager::Initialize();
    hudManager = Game::FindObject<QZ_HudManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    textManager = Game::FindObject<QZ_TextManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    addsManager = Game::FindObject<QZ_AddsManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    // Created after the lookups above because it is handed the world and profile managers.
    m_RateApp = std::make_unique<RateApp>();
    Game::Present(m_RateApp).Initialize(gameWorldManager, profileManager);
    Ref<OrvexEngine::GameObject> loadingObject = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = Game::Alive(loadingObject) ? loadingObject->GetComponent<QZ_HudLoading>() : nullptr;
    doLoadingFirstLevel = false;
    // No screen has been started yet. Since a request for the current state is ignored, this value
    // lets the first real state through SetGameState.
    currentGameState = GameState::NotInitialized;
    if (hudManager)
    {
        // Add comes before Element throughout this block, since Element only asks the HUD manager
        // for what it already holds. A scene object that Add cannot find is logged and skipped, so
        // each Element result is tested before use.
        Add(GameTexts::kLoadingScreen);
        // The loading screen covers the whole HUD: it must never take a touch from the controls under it.
        if (Ref<QZ_HudElement> loading = Element(GameTexts::kLoadingScreen))
            loading->isTouchable = false;
        // The flower's comic, where the game has one, stays on the HUD as
        // the loading screen does: hidden until a flower shows it.
        if (Game::Alive(OrvexEngine::GameObject::Find(Game::Text(QZ_HudFlowerComic::kElementName))))
        {
            Add(QZ_HudFlowerComic::kElementName);
            if (Ref<QZ_HudElement> comic = Element(QZ_HudFlowerComic::kElementName))
                comic->isTouchable = false;
        }
        Add(MenuTexts::kSplash[0]);
        Add(MenuTexts::kSplash[1]);
        Add(MenuTexts::kFullScreen[0]);
        Add(MenuTexts::kFullScreen[1]);
        // Only the first of the two full-screen elements is forced hidden here; the second keeps
        // the visibility it has after being added.
        if (Ref<QZ_HudElement> fade = Element(MenuTexts::kFullScreen[0]))
            fade->ForceHide();
        Add(GameTexts::kAchievementBanner);
        // The pop-up stays on the HUD for good and only shows: it takes no touch either.
        if (Ref<QZ_HudElement> banner = Element(GameTexts::kAchievementBanner))
        {
            banner->ForceHide();
            banner->isTouchable = false;
        }
    }
    sartingMenuForFirstTime = false;
    activateUpdateChallengeModeLevels = false;
    // Made after inputManager has been looked up, because the keyboard receives it together with
    // this manager, whose state it can then reach.
    keyboardInput = ScriptRuntime::New<QZ_KeyboardInput>();
    keyboardInput->Initialize(inputManager, this);
    if (textManager)
        textManager->LoadTextPack(Game::Text(MenuTexts::kMainMenuTextPack));
    if (Game::Alive(gameWorldManager) && gameWorldManager->isBeta)
        Add(MenuTexts::kBetaDebug);
    GameTrace::Record("menu.Initialize");
}

// Clears per-session helpers and timing but leaves currentGameState and the remembered pause
// states alone, so resetting does not by itself change screens.
void QZ_MenuManager::Reset()
{
    if (keyboardInput)
        keyboardInput->Reset();
    currentProfileSlot = 0;
    doNotAddPalette = false;
    mLastLevelSelector = 0;
    sartingMenuForFirstTime = false;
    mCurrentFrame = 0.0f;
    // The longest frame, in seconds, that still counts towards the first menu's delay.
    // UpdateStartingMenuDelay raises it on slow devices, and this puts it back to its starting
    // value.
    mTimeToWait = 0.2f;
}

void QZ_MenuManager::InitializeLevel()
{
    // These objects belong to the loaded scene, so they are looked up again for each level. Any of
    // them may be absent: SetGameState, UpdateVoidTransition and the renderer helper check that
    // they are alive before using them.
    mainMenuVoidController = Game::FindObject<QZ_HudMenuBackgroundControllerMainMenu>();
    quadMainMenu = OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kQuadMainMenu));
    costatsL = OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kCostatsL));
    costatsR = OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kCostatsR));
    // The palette is held back by the scene that asked (the colour tale, the
    // colour lesson); the next scene plays with its palette again.
    doNotAddPalette = false;
    GameTrace::Record("menu.InitializeLevel");
}

void QZ_MenuManager::InitializeMinigameController()
{
    // Kept apart from InitializeLevel so that the controller can be looked up again without
    // touching the other scene objects or doNotAddPalette.
    mMinigameController = Game::FindObject<QZ_MiniGameController>();
}

void QZ_MenuManager::ForceMainMenuOutSideVoid()
{
    // A controller that is still alive is kept, and only a dead or missing one is searched for
    // again. The current state does not change here.
    if (!Game::Alive(mainMenuVoidController))
        mainMenuVoidController = Game::FindObject<QZ_HudMenuBackgroundControllerMainMenu>();
    GameTrace::Record("menu.ForceMainMenuOutSideVoid");
}

// ---- Per frame ---------------------------------------------------------------------------------

void QZ_MenuManager::Update()
{
    // Nothing below runs until canStartUpdating is set, so neither the delayed first level nor the
    // polled states advance before then.
    if (!canStartUpdating)
        return;
    // Checked outside the switch because the wait for the first level does not depend on which
    // state is current.
    UpdateDoLoadingFirstLevel();
    switch (currentGameState)
    {
    case GameState::MainMenu:
        // The delay runs only on the first visit to the main menu; once UpdateStartingMenuDelay
        // clears the flag, this state has no per-frame work.
        if (sartingMenuForFirstTime)
            UpdateStartingMenuDelay();
        break;
    case GameState::SelectLevelMenuWorld01:
    case GameState::SelectLevelMenuWorld02:
    case GameState::SelectLevelMenuWorld03:
    case GameState::SelectLevelMenuWorld04:
    case GameState::SelectLevelMenuWorld05:
        UpdateSelectLevel();
        break;
    case GameState::KeyboardInputProfileName:
        UpdateKeyboardInputProfileName();
        break;
    case GameState::KeyboardInputProfileNameFirstTime:
        UpdateKeyboardInputProfileNameFirstTime();
        break;
    case GameState::AddsScreen:
        UpdateAddsScreen();
        break;
    // Polled every frame, so the game returns to the remembered state as soon as one controller is
    // connected. Without an input manager it returns at once, as nothing could report a
    // reconnection.
    case GameState::PauseDisconnectedPad:
        if (!inputManager || !inputManager->AllControllersDisconnected())
            SetGameState(gameStateBeforeDisconnectedPad);
        break;
    default:
        break;
    }
}

void QZ_MenuManager::UpdateDoLoadingFirstLevel()
{
    // DoFadeOutAndLoadFirstLevel sets the flag and starts the loading screen; the load waits here
    // until that screen is opaque, so the player does not see the scene being replaced.
    if (!doLoadingFirstLevel || !hudLoading || !hudLoading->IsOpaque())
        return;
    // Cleared before the load so that later frames cannot request the same level again.
    doLoadingFirstLevel = false;
    gameWorldManager->LoadLevel(gameWorldManager->firstLevel, true);
}

// Keeps the loading screen up until enough smooth frame time has passed after start, then reveals
// the menu and gives the player control. Slow frames are ignored because a long hitch would
// otherwise use up the delay while things are still settling.
void QZ_MenuManager::UpdateStartingMenuDelay()
{
    if (hudLoading)
        hudLoading->ForceShow();
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (dt < mTimeToWait)
        elapsedTimeSinceMainMenuStart += dt;
    else
    {
        // A slow frame does not count; after enough of them the threshold grows.
        mCurrentFrame += 1.0f;
        // The counter must exceed the limit, so with the default 20 it is the 21st slow frame that
        // raises the threshold. At a steady 0.25 s per frame, 21 frames are ignored while the
        // threshold is 0.2; it then becomes 0.3, and eight more frames add up to the 2 s delay.
        // Fast frames in between do not reset the counter, so the slow ones need not be
        // consecutive.
        if (mCurrentFrame > mFramesToChangeTime)
        {
            mTimeToWait += 0.1f;
            mCurrentFrame = 0.0f;
        }
    }
    if (startingMenuForFirstTimeDelay <= elapsedTimeSinceMainMenuStart)
    {
        // Clearing the flag stops Update from coming back here, where ForceShow would bring the
        // loading screen up again on the next frame.
        sartingMenuForFirstTime = false;
        if (hudLoading)
            hudLoading->Hide();
        if (inputManager)
            inputManager->EnableControl();
    }
}

void QZ_MenuManager::OnApplicationPause()
{
    // The pause element on the HUD serves as the sign that pausing is possible now, so losing
    // focus in a screen without it changes nothing. If the game is already in PauseMainMenu,
    // SetGameState ignores the request.
    if (hudManager && hudManager->HasHudElement(Game::Text(MenuTexts::kHudPause)))
        SetGameState(GameState::PauseMainMenu);
}

// ---- The state ------------------------------------------------------------------------------

bool QZ_MenuManager::IsPlayingGameState() const
{
    // Story cutscenes count as playing, while pause screens and minigames do not.
    return currentGameState == GameState::Playing || currentGameState == GameState::CutSceneStoryTelling;
}

// Looks the loading screen up again when the remembered one has died, so the answer stays right
// after a scene change. With no loading screen at all the answer is false.
bool QZ_MenuManager::IsLoadingScreenActive()
{
    if (!Game::Alive(hudLoading))
    {
        Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
        hudLoading = Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
    }
    return Game::Alive(hudLoading) && hudLoading->IsActive();
}

void QZ_MenuManager::SetGameState(GameState newGameState)
{
    // Stops a number outside the enum before it can change the pause state or run the current
    // screen's End handler for a state that does not exist.
    if (!IsGameStateValue(int32_t(newGameState)))
    {
        OrvexEngine::Debug::LogError(
            Game::Text("SetGameState: " + std::to_string(int32_t(newGameState)) + " is no game state; ignored"));
        return;
    }
    if (!gameWorldManager)
        gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // SelectLevelDefault is a request, not a screen: it is replaced here by the level-selection
    // state that suits the profile and is never stored as the current state. If the answer is
    // MainMenu, the main menu scene is loaded instead and the current state stays as it is,
    // without any End or Start handler running.
    if (newGameState == GameState::SelectLevelDefault)
    {
        newGameState = GetDefaultSelectLevelState();
        if (newGameState == GameState::MainMenu)
        {
            GameTrace::Record("menu.SelectLevelDefault main scene");
            gameWorldManager->LoadLevel(Game::Text(MenuTexts::kMainMenuLevel), false);
            return;
        }
    }
    // Asking for the current state again must not end and restart its screen; ReloadState exists
    // for that. The test follows the SelectLevelDefault step, so a default that resolves to the
    // current world is ignored too.
    if (newGameState == currentGameState)
        return;
    GameTrace::Record("menu.SetGameState ", int32_t(newGameState));
    // quadMainMenu gates all three renderers: in a scene without it the side pieces are not
    // touched. The quad goes dark on every change, while costatsL and costatsR show only when the
    // main menu is next.
    if (Game::Alive(quadMainMenu))
    {
        MenuManagerDetail::SetRendererEnabled(quadMainMenu, false);
        MenuManagerDetail::SetRendererEnabled(costatsL, newGameState == GameState::MainMenu);
        MenuManagerDetail::SetRendererEnabled(costatsR, newGameState == GameState::MainMenu);
    }
    // Has to be stored before currentGameState changes, because Update returns to it when a
    // controller comes back.
    if (newGameState == GameState::PauseDisconnectedPad)
        gameStateBeforeDisconnectedPad = currentGameState;
    // Going from Playing to PauseMainMenu pauses the world and remembers Playing. Moving on to
    // PauseSettingsMenu finds the world already paused, so Playing stays remembered, and the pause
    // key can return to it from either screen. The first state that is not a pause state lets the
    // world run again.
    if (IsPauseGameState(newGameState))
    {
        // A chain of pause screens keeps the state from before the first one.
        if (!gameWorldManager->IsPaused())
        {
            gameWorldManager->Pause();
            gameStateBeforePause = currentGameState;
        }
    }
    else if (gameWorldManager->IsPaused())
        gameWorldManager->Unpause();
    // Set before the End handlers run, so code called from them can already see where the menu is
    // heading, while currentGameState still names the state being left.
    nextGameState = newGameState;
    EndGameState(currentGameState, newGameState, true);
    // An End handler may have switched the state itself.
    const GameState oldGameState = currentGameState;
    // Needs currentGameState to be the transition state before UpdateVoidTransition runs, because
    // that may call SetGameState again at once. The nested call then ends the transition state,
    // which has no End work, instead of ending the old screen a second time. The real target waits
    // in stateAfterVoidTransition, and its Start handler runs in the nested call.
    if (StateNeedsInsideVoidTransition(oldGameState, newGameState))
    {
        stateAfterVoidTransition = newGameState;
        currentGameState = GameState::VoidTransitionInside;
        UpdateVoidTransition();
        return;
    }
    if (StateNeedsOutsideVoidTransition(oldGameState, newGameState))
    {
        // The way out always leads to the main menu, so the target is fixed here and not copied
        // from newGameState.
        stateAfterVoidTransition = GameState::MainMenu;
        currentGameState = GameState::VoidTransitionOutside;
        UpdateVoidTransition();
        return;
    }
    // The Start handler runs while currentGameState still holds the old state. The assignment
    // after it comes last and overwrites any state that was set during the handler.
    StartGameState(oldGameState, newGameState, true);
    currentGameState = newGameState;
}

void QZ_MenuManager::UpdateVoidTransition()
{
    // While the controller is animating, the menu stays in its transition state. With no live
    // controller, or one that is idle, the target state is entered immediately, so a scene without
    // the animation still completes the change.
    if (Game::Alive(mainMenuVoidController) && mainMenuVoidController->IsDoingAnimation())
        return;
    SetGameState(stateAfterVoidTransition);
}

// Runs the End and Start handlers of the current state against itself with aChangeHudElement
// false. It does not go through SetGameState, so the pause state, nextGameState and the remembered
// states are untouched, and EndGameState leaves the HUD focus where it was.
void QZ_MenuManager::ReloadState()
{
    EndGameState(currentGameState, currentGameState, false);
    StartGameState(currentGameState, currentGameState, false);
}

// Undoes what the old state put up. aChangeHudElement tells the handlers whether this is a real
// change of screen; Playing, ArtGallery, Achievements and PauseDisconnectedPad are given false
// whatever the caller passed.
void QZ_MenuManager::EndGameState(GameState oldGameState, GameState newState, bool aChangeHudElement)
{
    GameTrace::Record("menu.End ", int32_t(oldGameState), " -> ", int32_t(newState));
    // Focus is dropped before any handler runs, so it does not stay on an element that the handler
    // may take off the HUD.
    if (aChangeHudElement && hudManager)
        hudManager->SetFocus(Game::Text(""));
    const bool change = aChangeHudElement;
    switch (oldGameState)
    {
    case GameState::LoadingPlayMode:
    case GameState::LoadingMenuMode:
    case GameState::LoadingCutSceneStoryTelling:
        if (hudLoading)
        {
            // The screen is forced to its shown state first, so that hiding starts from there even
            // if it had not finished appearing.
            hudLoading->ForceShow();
            hudLoading->Hide();
            hudLoading->SkipFrames(2);
        }
        break;
    case GameState::Playing:
        EndPlayingGameState(newState, false);
        break;
    case GameState::PauseMainMenu:
        EndPauseGameState(change);
        break;
    case GameState::MainMenu:
        EndMainMenuGameState(change);
        break;
    case GameState::SettingsMenu:
        EndSettingsMenuGameState(change);
        break;
    case GameState::SelectLevelMenuWorld01:
        // The number is the world's base level number: world 1 has the levels from 100, world 2
        // those from 200, and so on up to 500. StartGameState passes the same bases, and
        // GetDefaultSelectLevelState splits the worlds at the same hundreds.
        EndSelectLevelMenuGameState(100, change);
        break;
    case GameState::SelectLevelMenuWorld02:
        EndSelectLevelMenuGameState(200, change);
        break;
    case GameState::SelectLevelMenuWorld03:
        EndSelectLevelMenuGameState(300, change);
        break;
    case GameState::SelectLevelMenuWorld04:
        EndSelectLevelMenuGameState(400, change);
        break;
    case GameState::SelectLevelMenuWorld05:
        EndSelectLevelMenuGameState(500, change);
        break;
    case GameState::SelectProfileMenu:
        EndSelectProfileMenuGameState(change);
        break;
    case GameState::Quit:
        EndQuitState(change);
        break;
    case GameState::KeyboardInputProfileName:
        EndKeyboardInputProfileNameState(change);
        break;
    case GameState::KeyboardInputProfileNameFirstTime:
    {
        // The outcome is read before the handler hides the keyboard.
        const bool named = !keyboardInput->WasCancelled() && keyboardInput->GetInput() &&
                           !Game::Utf8(keyboardInput->GetInput()).empty();
        EndKeyboardInputProfileNameState(change);
        // StartedGame is recorded only when a name was really entered; a cancelled or empty input
        // leaves the screen without marking the game as started.
        if (named)
            gameWorldManager->SetGameEventHappened(GameEvent::StartedGame);
        break;
    }
    case GameState::DeleteProfileConfirmation:
        EndDeleteProfileConfirmationGameState(change);
        break;
    case GameState::CutSceneStoryTelling:
        EndCutSceneStoryTellingState(change);
        break;
    case GameState::ExtrasMenu:
        EndExtrasMenuState(change);
        break;
    case GameState::PauseSettingsMenu:
        EndPauseSettingsMenuGameState(change);
        break;
    case GameState::PauseConfirmBackToMainMenu:
        EndPauseConfirmBackToMainMenuState(newState, change);
        break;
    case GameState::PauseConfirmResetLevel:
        EndPauseConfirmResetLevelState(change);
        break;
    case GameState::SelectControlsFirstTime:
        EndSelectControlsFirstTimeState(change);
        break;
    case GameState::SelectLanguageFirstTime:
        EndSelectLanguageFirstTimeState(change);
        break;
    case GameState::PauseHudPaletteConfirmResetLevel:
        EndPauseHudPaletteConfirmResetLevelState(change);
        break;
    case GameState::AddsScreen:
        EndAddsScreenMenuState(change);
        break;
    case GameState::Minigame:
        EndMinigameState(change);
        break;
    case GameState::MinigameFinish:
        EndMinigameFinishState(change);
        break;
    case GameState::ConfirmMinigameBackToMainMenu:
        // The first number picks one of five minigame screens, 0 to 4. StartGameState must use the
        // same number for the same state, or the screen taken down would not be the one put up.
        EndMinigameScreen(0, change);
        break;
    case GameState::ConfirmMinigameResetLevel:
        EndMinigameScreen(1, change);
        break;
    case GameState::MinigamePause:
        EndMinigameScreen(2, change);
        break;
    case GameState::ConfirmPauseMinigameBackToMainMenu:
        EndMinigameScreen(3, change);
        break;
    case GameState::ConfirmPauseMinigameResetLevel:
        EndMinigameScreen(4, change);
        break;
    case GameState::PauseMinigameSettingsMenu:
        EndPauseMinigameSettingsGameState(change);
        break;
    case GameState::ArtGallery:
        EndArtGalleryMenuState(false);
        break;
    case GameState::QualityOptions:
        EndQualityOptions(change);
        break;
    case GameState::PauseQualityOptions:
        EndPauseQualityOptions(change);
        break;
    case GameState::Achievements:
        EndAchievementsGameState(false);
        break;
    case GameState::SelectLanguage:
        EndSelectLanguageState(change);
        break;
    case GameState::SelectLanguagePause:
        EndSelectLanguagePauseState(change);
        break;
    case GameState::PauseDisconnectedPad:
        EndPauseDisconnectedPadState(false);
        break;
    default:
        break; // NotInitialized, DeleteProfile, LoadingNextLevel, the void transitions, SelectLevelDefault
    }
}

// Puts up the new state's screen or starts its loading. SetGameState calls it after EndGameState,
// with currentGameState not yet updated, so handlers that need the new state receive it as a
// parameter.
void QZ_MenuManager::StartGameState(GameState oldGameState, GameState newState, bool aChangeHudElement)
{
    GameTrace::Record("menu.Start ", int32_t(oldGameState), " -> ", int32_t(newState));
    const bool change = aChangeHudElement;
    switch (newState)
    {
    case GameState::LoadingPlayMode:
        // Loads whatever currentLevelNumber holds, so the number has to be set before this state
        // is requested. The story cutscene state uses the same number and differs only in the
        // flag.
        gameWorldManager->InitializeLevel(currentLevelNumber, false);
        break;
    case GameState::LoadingCutSceneStoryTelling:
        gameWorldManager->InitializeLevel(currentLevelNumber, true);
        break;
    case GameState::LoadingMenuMode:
        gameWorldManager->InitializeMenuMode();
        break;
    case GameState::Playing:
        StartPlayingGameState(false);
        break;
    case GameState::PauseMainMenu:
        StartPauseGameState(change);
        break;
    case GameState::MainMenu:
        StartMainMenuGameState(change);
        break;
    case GameState::SettingsMenu:
        StartSettingsMenuGameState(change);
        break;
    case GameState::SelectLevelMenuWorld01:
        // These five screens are started with false even on a real change, whereas their End
        // handlers receive the caller's value.
        StartSelectLevelMenuGameState(100, newState, false);
        break;
    case GameState::SelectLevelMenuWorld02:
        StartSelectLevelMenuGameState(200, newState, false);
        break;
    case GameState::SelectLevelMenuWorld03:
        StartSelectLevelMenuGameState(300, newState, false);
        break;
    case GameState::SelectLevelMenuWorld04:
        StartSelectLevelMenuGameState(400, newState, false);
        break;
    case GameState::SelectLevelMenuWorld05:
        StartSelectLevelMenuGameState(500, newState, false);
        break;
    case GameState::SelectProfileMenu:
        StartSelectProfileMenuGameState(change);
        break;
    case GameState::Quit:
        StartQuitState(change);
        break;
    case GameState::KeyboardInputProfileName:
        // Both keyboard states share one handler; the last argument tells it whether a name is
        // being entered from the profile menu's state or for the first time.
        StartKeyboardInputProfileNameState(change, true);
        break;
    case GameState::KeyboardInputProfileNameFirstTime:
        StartKeyboardInputProfileNameState(change, false);
        break;
    case GameState::DeleteProfileConfirmation:
        // The warning sound belongs to the state change, so it is heard however the confirmation
        // was reached. Deleting a profile, leaving to the main menu and resetting a level from the
        // pause menu have it; the palette's reset confirmation and the minigame confirmations do
        // not get it here.
        PlayAlertSound();
        StartDeleteProfileConfirmationGameState(change);
        break;
    case GameState::CutSceneStoryTelling:
        StartCutSceneStoryTellingState(change);
        break;
    case GameState::ExtrasMenu:
        StartExtrasMenuState(change);
        break;
    case GameState::PauseSettingsMenu:
        StartPauseSettingsMenuGameState(change);
        break;
    case GameState::PauseConfirmBackToMainMenu:
        PlayAlertSound();
        StartPauseConfirmBackToMainMenuState(change);
        break;
    case GameState::PauseConfirmResetLevel:
        PlayAlertSound();
        StartPauseConfirmResetLevelState(change);
        break;
    case GameState::SelectControlsFirstTime:
        StartSelectControlsFirstTimeState(change);
        break;
    case GameState::SelectLanguageFirstTime:
        StartSelectLanguageFirstTimeState(change);
        break;
    case GameState::PauseHudPaletteConfirmResetLevel:
        StartPauseHudPaletteConfirmResetLevelState(change);
        break;
    case GameState::AddsScreen:
        StartAddsScreenMenuState(change);
        break;
    case GameState::MinigameFinish:
        StartMinigameFinishState(change);
        break;
    case GameState::ConfirmMinigameBackToMainMenu:
        // The first number names the same screen as in EndGameState, so the two lists have to be
        // changed together.
        StartMinigameScreen(0, 2, change);
        break;
    case GameState::ConfirmMinigameResetLevel:
        StartMinigameScreen(1, 1, change);
        break;
    case GameState::MinigamePause:
        StartMinigameScreen(2, 3, change);
        break;
    case GameState::ConfirmPauseMinigameBackToMainMenu:
        StartMinigameScreen(3, 4, change);
        break;
    case GameState::ConfirmPauseMinigameResetLevel:
        StartMinigameScreen(4, 4, change);
        break;
    case GameState::PauseMinigameSettingsMenu:
        StartPauseMinigameSettingsMenu(change);
        break;
    case GameState::ArtGallery:
        StartArtGalleryMenuState(false);
        break;
    case GameState::QualityOptions:
        StartQualityOptions(change);
        break;
    case GameState::PauseQualityOptions:
        StartPauseQualityOptions(change);
        break;
    case GameState::Achievements:
        StartAchievementsGameState(false, newState);
        break;
    case GameState::SelectLanguage:
        StartSelectLanguageState(change);
        break;
    case GameState::SelectLanguagePause:
        StartSelectLanguagePauseState(change);
        break;
    case GameState::PauseDisconnectedPad:
        StartPauseDisconnectedPadState(false);
        break;
    default:
        break; // NotInitialized, DeleteProfile, LoadingNextLevel, the void transitions, Minigame
    }
}

// Picks the level-selection world to open from the profile's progress. It is more than a query: in
// challenge mode it may first update the profile, so calling it merely to look can change saved
// progress.
GameState QZ_MenuManager::GetDefaultSelectLevelState()
{
    const bool challenge =
        profileManager->EventHappened(GameEvent::GameCleared) || gameWorldManager->IsChallengeModeActivated();
    // Done before the two reads below, so they already see the updated profile. It stops once the
    // AutoActivateChallengeModeAnimationDone event has happened.
    if (challenge && !profileManager->EventHappened(GameEvent::AutoActivateChallengeModeAnimationDone))
        profileManager->UpdateSelectedProfileLevel(101, true);
    const int32_t last = profileManager->GetSelectedProfileLastLevelPlayed();
    const int32_t level = profileManager->GetSelectedProfileLevel();
    int32_t n;
    // When only the last challenge level is left to clear, the choice goes to the final entry of
    // levelNumbers. A clear animation still due for the last played level takes precedence,
    // because the player has to be shown the world where it happens. The length is tested before
    // the final entry is read.
    if (!gameWorldManager->HasToDoClearedInChallengeModeAnimation(last) &&
        profileManager->EventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast) &&
        !profileManager->EventHappened(GameEvent::GameClearedInChallengeMode) && gameWorldManager->levelNumbers &&
        gameWorldManager->levelNumbers.Length() > 0)
        n = gameWorldManager->levelNumbers[gameWorldManager->levelNumbers.Length() - 1];
    else
        n = challenge && level >= 501 ? last : level;
    // Tested from the highest world down, so each test needs only a lower bound: 250 fails 500,
    // 400 and 300 and gives world 2. In challenge mode with a profile level of 501 and 312 played
    // last, n is 312 and world 3 opens; outside challenge mode the same profile opens world 5.
    // Numbers below 100 give MainMenu, which SetGameState answers by loading the main menu scene.
    if (n >= 500)
        return GameState::SelectLevelMenuWorld05;
    if (n >= 400)
        return GameState::SelectLevelMenuWorld04;
    if (n >= 300)
        return GameState::SelectLevelMenuWorld03;
    if (n >= 200)
        return GameState::SelectLevelMenuWorld02;
    if (n < 100)
        return GameState::MainMenu;
    return GameState::SelectLevelMenuWorld01;
}

// ---- Small operations ------------------------------------------------------------------------

Ref<String> QZ_MenuManager::GetKeyboardInput() const
{
    // Callers get an empty string instead of null while no keyboard object exists.
    return keyboardInput ? keyboardInput->GetInput() : Game::Text("");
}

void QZ_MenuManager::ShowKeyboard()
{
    // A repeated call while the keyboard is up returns here, because showing and resetting it
    // again would disturb input already in progress.
    if (keyboardShown)
        return;
    keyboardInput->Show(true, profileManager->maxProfileNameCharacters);
    keyboardInput->Reset();
    keyboardShown = true;
    GameTrace::Record("menu.ShowKeyboard");
}

// Only starts the fade: it marks the game as started, turns the loading screen black and shows it,
// and fades the song. The level is loaded later by UpdateDoLoadingFirstLevel, once the screen has
// become opaque.
void QZ_MenuManager::DoFadeOutAndLoadFirstLevel()
{
    gameWorldManager->SetGameEventHappened(GameEvent::StartedGame);
    if (hudLoading)
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
    }
    doLoadingFirstLevel = true;
    gameWorldManager->FadeOutSong();
}

void QZ_MenuManager::PlayAlertSound()
{
    // The sound name comes from a field that level data can set, unlike the button sound, which is
    // a fixed text. Without an audio manager both stay silent.
    if (audioManager)
        audioManager->PlayFx(alertSound, get_gameObject(), true);
}

void QZ_MenuManager::PlayButtonSound()
{
    if (audioManager)
        audioManager->PlayFx(Game::Text(MenuTexts::kButtonSound), get_gameObject(), true);
}

void QZ_MenuManager::CheckPromptRateApplication()
{
    // Relies on the helper created in Initialize, so it may be called only after that.
    Game::Present(m_RateApp).RateAppPetition();
}

// ---- Keys ---------------------------------------------------------------------------------------

void QZ_MenuManager::OnPauseButtonAction()
{
    // True only when a loading screen exists and is fully clear. Play and minigames cannot be
    // paused otherwise, which keeps a pause from starting in the middle of a fade.
    const bool clear = hudLoading && hudLoading->IsClear();
    switch (currentGameState)
    {
    case GameState::Playing:
        if (!clear || !inputManager || !inputManager->CanControl())
            return;
        SetGameState(GameState::PauseMainMenu);
        break;
    // From any of these screens the key leaves the whole pause chain in one step, back to the
    // state stored before the first pause. Escape goes up one level at a time instead: from
    // PauseSettingsMenu this key resumes play, while OnESCAction returns to PauseMainMenu.
    case GameState::PauseMainMenu:
    case GameState::PauseSettingsMenu:
    case GameState::PauseConfirmBackToMainMenu:
    case GameState::PauseConfirmResetLevel:
    case GameState::PauseHudPaletteConfirmResetLevel:
    case GameState::PauseMinigameSettingsMenu:
    case GameState::PauseQualityOptions:
    case GameState::SelectLanguagePause:
        SetGameState(gameStateBeforePause);
        break;
    case GameState::Minigame:
        if (!clear)
            return;
        SetGameState(GameState::MinigamePause);
        break;
    default:
        // Returning, where the handled cases break, skips the button sound, so a key press that
        // does nothing is also silent. The refused cases above do the same.
        return;
    }
    PlayButtonSound();
}

// Goes back one screen from the current state. States with a back button of their own are left by
// clicking that button, so the key runs the same code as a touch on it; the others name their
// parent state directly.
void QZ_MenuManager::OnESCAction()
{
    switch (currentGameState)
    {
    case GameState::SelectLevelMenuWorld01:
    case GameState::SelectLevelMenuWorld02:
    case GameState::SelectLevelMenuWorld03:
    case GameState::SelectLevelMenuWorld04:
    case GameState::SelectLevelMenuWorld05:
        // The back button is clicked only while the brush manager shows the mouse cursor. The
        // button sound at the end plays either way.
        if (brushManager && brushManager->IsMouseVisisble())
            if (Ref<QZ_HudElement> back = GetCurrentSelectLevelBackButton(currentGameState))
                back->DoClick(2);
        break;
    case GameState::KeyboardInputProfileName:
    case GameState::DeleteProfileConfirmation:
        SetGameState(GameState::SelectProfileMenu);
        break;
    case GameState::KeyboardInputProfileNameFirstTime:
        // Has to come before the state change: EndGameState reads the keyboard's cancelled flag
        // and text to decide whether to record StartedGame, and it must see them as this reset
        // leaves them.
        keyboardInput->Reset();
        SetGameState(GameState::MainMenu);
        break;
    case GameState::SettingsMenu:
    case GameState::SelectProfileMenu:
    case GameState::ExtrasMenu:
    case GameState::SelectControlsFirstTime:
        SetGameState(GameState::MainMenu);
        break;
    case GameState::PauseSettingsMenu:
    case GameState::PauseConfirmBackToMainMenu:
    case GameState::PauseConfirmResetLevel:
        SetGameState(GameState::PauseMainMenu);
        break;
    // This confirmation is opened over play and not from the pause menu, so going back resumes the
    // game directly.
    case GameState::PauseHudPaletteConfirmResetLevel:
        SetGameState(GameState::Playing);
        break;
    case GameState::ConfirmMinigameBackToMainMenu:
    case GameState::ConfirmMinigameResetLevel:
        SetGameState(GameState::MinigameFinish);
        break;
    case GameState::MinigamePause:
        SetGameState(GameState::Minigame);
        break;
    case GameState::Minigame:
        // The minigames hand their back key here with the cursor shown: it
        // pauses them as the pause key does (it plays the sound itself).
        OnPauseButtonAction();
        // Leaves without reaching the sound at the end, which would otherwise play twice for one
        // key press.
        return;
    case GameState::ConfirmPauseMinigameBackToMainMenu:
    case GameState::ConfirmPauseMinigameResetLevel:
    case GameState::PauseMinigameSettingsMenu:
        SetGameState(GameState::MinigamePause);
        break;
    case GameState::ArtGallery:
        // The gallery's back button is on the HUD only in some of its views. When it is missing,
        // the message goes to the high-resolution view if that object is alive, and nothing else
        // happens if it is not.
        if (Ref<QZ_HudElement> back = Element(MenuTexts::kExtrasBack))
            back->DoClick(2);
        else
        {
            Ref<OrvexEngine::GameObject> view =
                OrvexEngine::GameObject::Find(Game::Text(MenuTexts::kGalleryHighResolution));
            // The high-resolution view answers the back key itself.
            if (Game::Alive(view))
                view->CallSendMessage(Game::Text("OnESCAction"), nullptr, 1); // no receiver required
        }
        break;
    case GameState::QualityOptions:
    case GameState::SelectLanguage:
        SetGameState(GameState::SettingsMenu);
        break;
    case GameState::PauseQualityOptions:
    case GameState::SelectLanguagePause:
        SetGameState(GameState::PauseSettingsMenu);
        break;
    case GameState::Achievements:
        if (Ref<QZ_HudElement> back = Element(GameTexts::kAchievementsBack))
            back->DoClick(2);
        break;
    default:
        return;
    }
    PlayButtonSound();
}

// ---- Element helpers ---------------------------------------------------------------------------

void QZ_MenuManager::Add(const char* name)
{
    // Puts a scene object on the HUD under its own name. Adding a name the HUD already holds is
    // harmless, so screens that share an element can each ask for it.
    if (!name || !hudManager)
        return;
    Ref<String> text = Game::Text(name);
    if (hudManager->HasHudElement(text))
        return;
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(text);
    if (!Game::Alive(go) || !go->GetComponent<QZ_HudElement>())
    {
        // Once per name: a screen with a hole still shows the rest.
        if (m_MissingLogged.insert(name).second)
            OrvexEngine::Debug::LogError(Game::Text(std::string("The menu scene has no HUD element \"") + name + "\""));
        return;
    }
    hudManager->AddHudElementFound(text, go);
}

void QZ_MenuManager::Remove(const char* name)
{
    // A null name is accepted and ignored, as in Add and Element, so optional elements need no
    // test at the call.
    if (name && hudManager)
        hudManager->RemoveHudElement(Game::Text(name));
}

Ref<QZ_HudElement> QZ_MenuManager::Element(const char* name)
{
    // Gives null for a null name or when there is no HUD manager, so callers test the result
    // before using it.
    if (!name || !hudManager)
        return nullptr;
    return hudManager->GetHudElement(Game::Text(name));
}

// Sets one direction of pad navigation on one element. A two-way path needs a second call:
// LinkDown(a, b) leads from a to b, and LinkUp(b, a) leads back. A null target clears the link,
// and a missing source is ignored. Both elements should be on the HUD before they are linked,
// because names are resolved at the moment of the call.
void QZ_MenuManager::LinkUp(const char* from, const char* to)
{
    if (Ref<QZ_HudElement> element = Element(from))
        element->mUpHudElement = to ? Element(to) : nullptr;
}

void QZ_MenuManager::LinkDown(const char* from, const char* to)
{
    if (Ref<QZ_HudElement> element = Element(from))
        element->mDownHudElement = to ? Element(to) : nullptr;
}

// The left and right links follow the same rules as the vertical ones, and each call replaces the
// neighbour set before it.
void QZ_MenuManager::LinkLeft(const char* from, const char* to)
{
    if (Ref<QZ_HudElement> element = Element(from))
        element->mLeftHudElement = to ? Element(to) : nullptr;
}

void QZ_MenuManager::LinkRight(const char* from, const char* to)
{
    if (Ref<QZ_HudElement> element = Element(from))
        element->mRightHudElement = to ? Element(to) : nullptr;
}

void QZ_MenuManager::Focus(bool aChangeHudElement, const char* name)
{
    // With aChangeHudElement false the focus stays where it is, which lets a handler run for
    // ReloadState without moving it. A null name clears the focus.
    if (aChangeHudElement && hudManager)
        hudManager->SetFocus(Game::Text(name ? name : ""));
}

// Besides clearing the focus as Focus does with a null name, this also calls
// InvalidateDeactivateNavigation on the HUD manager, and both steps are skipped when the screen is
// not really changing.
void QZ_MenuManager::FocusReset(bool aChangeHudElement)
{
    if (!aChangeHudElement || !hudManager)
        return;
    hudManager->SetFocus(Game::Text(""));
    hudManager->InvalidateDeactivateNavigation();
}

// Registers the fields and methods under the names used for lookup, so renaming a C++ member does
// not rename its entry. The five fields marked kLevelData are the ones given defaults in
// ScriptConstructor; the rest are marked kRuntime. The rating helper and the set of names already
// logged are plain C++ state and are not registered.
ORVEX_SCRIPT_CLASS(QZ_MenuManager, GameRegistration::kModule, "", "QZ_MenuManager")
{
    using namespace GameRegistration;
    using T = QZ_MenuManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentGameState", &T::currentGameState, kRuntime);
    c.Field("gameStateBeforePause", &T::gameStateBeforePause, kRuntime);
    c.Field("gameStateBeforeDisconnectedPad", &T::gameStateBeforeDisconnectedPad, kRuntime);
    c.Field("nextGameState", &T::nextGameState, kRuntime);
    c.Field("mainMenuVoidController", &T::mainMenuVoidController, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("addsManager", &T::addsManager, kRuntime);
    c.Field("startingMenuForFirstTimeDelay", &T::startingMenuForFirstTimeDelay, kLevelData);
    c.Field("elapsedTimeSinceMainMenuStart", &T::elapsedTimeSinceMainMenuStart, kRuntime);
    c.Field("sartingMenuForFirstTime", &T::sartingMenuForFirstTime, kRuntime);
    c.Field("appearingBackgroundsZ", &T::appearingBackgroundsZ, kLevelData);
    c.Field("currentBackgroundsZ", &T::currentBackgroundsZ, kLevelData);
    c.Field("stateAfterVoidTransition", &T::stateAfterVoidTransition, kRuntime);
    c.Field("doLoadingFirstLevel", &T::doLoadingFirstLevel, kRuntime);
    c.Field("currentLevelNumber", &T::currentLevelNumber, kRuntime);
    c.Field("keyboardInput", &T::keyboardInput, kRuntime);
    c.Field("currentProfileSlot", &T::currentProfileSlot, kRuntime);
    c.Field("profileSlotToDelete", &T::profileSlotToDelete, kRuntime);
    c.Field("activateUpdateChallengeModeLevels", &T::activateUpdateChallengeModeLevels, kRuntime);
    c.Field("doNotAddPalette", &T::doNotAddPalette, kRuntime);
    c.Field("alertSound", &T::alertSound, kLevelData);
    c.Field("addLoadingScreenDone", &T::addLoadingScreenDone, kRuntime);
    c.Field("mMinigameController", &T::mMinigameController, kRuntime);
    c.Field("mLastLevelSelector", &T::mLastLevelSelector, kRuntime);
    c.Field("quadMainMenu", &T::quadMainMenu, kRuntime);
    c.Field("costatsR", &T::costatsR, kRuntime);
    c.Field("costatsL", &T::costatsL, kRuntime);
    c.Field("mCurrentFrame", &T::mCurrentFrame, kRuntime);
    c.Field("mFramesToChangeTime", &T::mFramesToChangeTime, kLevelData);
    c.Field("mTimeToWait", &T::mTimeToWait, kRuntime);
    c.Field("keyboardShown", &T::keyboardShown, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::OnApplicationPause>("OnApplicationPause");
    c.Method<&T::GetGameState>("GetGameState");
    c.Method<&T::SetGameState>("SetGameState");
    c.Method<&T::IsMenuMode>("IsMenuMode");
    c.Method<&T::IsPauseGameState>("IsPauseGameState");
    c.Method<&T::IsPlayingGameState>("IsPlayingGameState");
    c.Method<&T::SetCurrentLevelNumber>("SetCurrentLevelNumber");
    c.Method<&T::ForceMainMenuOutSideVoid>("ForceMainMenuOutSideVoid");
    c.Method<&T::StartingMenuForFirstTime>("StartingMenuForFirstTime");
    c.Method<&T::InitializeLevel>("InitializeLevel");
    c.Method<&T::InitializeMinigameController>("InitializeMinigameController");
    c.Method<&T::CheckPromptRateApplication>("CheckPromptRateApplication");
    c.Method<&T::OnESCAction>("OnESCAction");
    c.Method<&T::OnPauseButtonAction>("OnPauseButtonAction");
}
