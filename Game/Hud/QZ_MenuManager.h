/*
 * Runs the menus from one object whose handlers share state through its fields. A level page, for
 * example, is opened with a world number in hundreds, reads the selected profile's progress to
 * choose its links, and records its world in mLastLevelSelector; its end handler then reads
 * nextGameState to tell a page turn from leaving level selection. Some requests, such as
 * refreshing the level buttons, only set a flag that an update method consumes later. The private
 * helpers find HUD elements by name, so a link can be made only once both of its elements are on
 * the HUD.
 */
#pragma once

// The game's single state machine: one GameState says whether the player is in
// a menu, playing, paused, in a cut scene or in a minigame. Every screen is a
// Start/End handler pair that puts named HUD elements on the HUD and takes them
// off again (the names are MenuTexts), wiring the keyboard and pad neighbours.
// Every switch goes through SetGameState, which also owns the world's pause.
// Main thread only.

#include <memory>
#include <set>
#include <string>

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_MenuFlow.h"

// Forward declarations are enough because the class holds these types through Ref or a smart
// pointer and otherwise only names them in signatures. A source file that calls into one of them
// must include its header, as the level screens do for QZ_HudManager, QZ_HudElement and
// QZ_ProfileManager.
class QZ_AddsManager;
class QZ_AudioManager;
class QZ_BrushManager;
class QZ_GameWorldManager;
class QZ_HudElement;
class QZ_HudLoading;
class QZ_HudManager;
class QZ_HudMenuBackgroundControllerMainMenu;
class QZ_InputManager;
class QZ_KeyboardInput;
class QZ_MiniGameController;
class QZ_ProfileManager;
class QZ_TextManager;
class RateApp;
namespace OrvexEngine
{
class GameObject;
}

class QZ_MenuManager : public QZ_MenuFlow
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuManager, QZ_MenuFlow)
public:
    // This alias is visible only inside the class scope. A return type written before
    // QZ_MenuManager:: in a source file is looked up outside it, so such a file needs its own
    // using for Ref.
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    // Public, but assigning it directly runs no handlers and leaves the old screen's elements on
    // the HUD; switch through SetGameState.
    GameState currentGameState;
    GameState gameStateBeforePause;
    GameState gameStateBeforeDisconnectedPad;
    // Must already hold the destination when an end handler runs: EndSelectLevelMenuGameState
    // reads it to decide whether mLastLevelSelector is kept or cleared.
    GameState nextGameState;
    Ref<QZ_HudMenuBackgroundControllerMainMenu> mainMenuVoidController;
    // Level selection calls through this and profileManager without testing either, so both must
    // be set before a level page is opened.
    Ref<QZ_HudManager> hudManager;
    Ref<QZ_GameWorldManager> gameWorldManager;
    Ref<QZ_InputManager> inputManager;
    Ref<QZ_ProfileManager> profileManager;
    Ref<QZ_TextManager> textManager;
    Ref<QZ_AudioManager> audioManager;
    Ref<QZ_HudLoading> hudLoading;
    Ref<QZ_BrushManager> brushManager;
    Ref<QZ_AddsManager> addsManager;
    float startingMenuForFirstTimeDelay;
    float elapsedTimeSinceMainMenuStart;
    bool sartingMenuForFirstTime;
    float appearingBackgroundsZ;
    float currentBackgroundsZ;
    GameState stateAfterVoidTransition;
    bool doLoadingFirstLevel;
    int32_t currentLevelNumber;
    Ref<QZ_KeyboardInput> keyboardInput;
    int32_t currentProfileSlot;
    int32_t profileSlotToDelete;
    // One-shot request. UpdateSelectLevel clears it and refreshes the level buttons; closing a
    // level page also clears it, which drops a request that is still pending.
    bool activateUpdateChallengeModeLevels;
    bool doNotAddPalette;
    Ref<String> alertSound;
    bool addLoadingScreenDone;
    Ref<QZ_MiniGameController> mMinigameController;
    // World number in hundreds, 100 to 500, of the level page opened last. It survives a turn from
    // one page to another and becomes 0 when a page closes towards any other state.
    int32_t mLastLevelSelector;
    Ref<OrvexEngine::GameObject> quadMainMenu;
    Ref<OrvexEngine::GameObject> costatsR;
    Ref<OrvexEngine::GameObject> costatsL;
    float mCurrentFrame;
    float mFramesToChangeTime;
    float mTimeToWait;
    bool keyboardShown;

    // Must be defined in a source file where RateApp is a complete type, because destroying
    // m_RateApp deletes the object and RateApp is only forward declared here.
    ~QZ_MenuManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset();
    void InitializeLevel() override;
    void InitializeMinigameController() override;
    void Update();
    void OnApplicationPause();

    // ---- The state -----------------------------------------------------------------------
    GameState GetGameState() const override { return currentGameState; }
    GameState GetNextGameState() const { return nextGameState; }
    GameState GetGameStateBeforePause() const { return gameStateBeforePause; }
    void SetGameState(GameState newGameState) override;
    // An ordinary switch with the saved state as its target, so the handlers run as for any other
    // change. gameStateBeforePause must have been filled in before this is called.
    void SetGameStateBeforePause() { SetGameState(gameStateBeforePause); }
    // The current state's handlers again, without taking elements off or putting them on.
    void ReloadState();
    void EndGameState(GameState oldGameState, GameState newState, bool aChangeHudElement);
    void StartGameState(GameState oldGameState, GameState newState, bool aChangeHudElement);
    void UpdateVoidTransition();
    bool IsPlayingGameState() const override;
    bool IsLoadingScreenActive() override;
    GameState GetDefaultSelectLevelState() override;

    // ---- Small operations the buttons call ------------------------------------------------
    void SetCurrentLevelNumber(int32_t levelNumber) override { currentLevelNumber = levelNumber; }
    void SetCurrentInputProfileSlot(int32_t slot) override { currentProfileSlot = slot; }
    // Only remembers the slot; nothing is deleted and no state changes here.
    void SetProfileSlotToDelete(int32_t slot) { profileSlotToDelete = slot; }
    int32_t GetProfileSlotToDelete() const { return profileSlotToDelete; }
    // Repeated calls before the next UpdateSelectLevel collapse into a single refresh.
    void ActivateUpdateChallengeModeLevels() { activateUpdateChallengeModeLevels = true; }
    void SetDoNotAddPalette(bool value) override { doNotAddPalette = value; }
    bool GetDoNotAddPalette() const { return doNotAddPalette; }
    Ref<String> GetKeyboardInput() const;
    void ShowKeyboard();
    void DoFadeOutAndLoadFirstLevel();
    void PlayAlertSound();
    // Only raises the flag; it does not switch state itself.
    void StartingMenuForFirstTime() override { sartingMenuForFirstTime = true; }
    void ForceMainMenuOutSideVoid() override;
    // Does exactly what ForceMainMenuOutSideVoid does, including an override of it in a derived
    // class, so a change there affects both calls.
    void ForceMainMenuInsideVoid() { ForceMainMenuOutSideVoid(); }
    void CheckPromptRateApplication();
    // Hands out a borrowed pointer: m_RateApp keeps ownership, so callers must not delete it, and
    // it is null while no RateApp is held.
    RateApp* GetRateApp() const { return m_RateApp.get(); }

    // ---- Keys ------------------------------------------------------------------------------------
    void OnPauseButtonAction() override;
    void OnESCAction() override;

    // ---- Main menu and extras -------------------------------------------------------------
    void StartMainMenuGameState(bool aChangeHudElement);
    void EndMainMenuGameState(bool aChangeHudElement);
    void StartExtrasMenuState(bool aChangeHudElement);
    void EndExtrasMenuState(bool aChangeHudElement);
    void StartArtGalleryMenuState(bool aChangeHudElement);
    void EndArtGalleryMenuState(bool aChangeHudElement);
    void StartAchievementsGameState(bool aChangeHudElement, GameState oldState);
    void EndAchievementsGameState(bool aChangeHudElement);
    void StartAddsScreenMenuState(bool aChangeHudElement);
    void EndAddsScreenMenuState(bool aChangeHudElement);
    void UpdateAddsScreen();
    void StartQuitState(bool aChangeHudElement);
    void EndQuitState(bool aChangeHudElement);

    // ---- Profiles and the first run --------------------------------------------------------
    void StartSelectProfileMenuGameState(bool aChangeHudElement);
    void EndSelectProfileMenuGameState(bool aChangeHudElement);
    void StartDeleteProfileConfirmationGameState(bool aChangeHudElement);
    void EndDeleteProfileConfirmationGameState(bool aChangeHudElement);
    void StartKeyboardInputProfileNameState(bool aChangeHudElement, bool forceShowKeyboard);
    void EndKeyboardInputProfileNameState(bool aChangeHudElement);
    void UpdateKeyboardInputProfileName();
    void UpdateKeyboardInputProfileNameFirstTime();
    void UpdateKeyBoardInput();
    void StartSelectControlsFirstTimeState(bool aChangeHudElement);
    void EndSelectControlsFirstTimeState(bool aChangeHudElement);
    void StartSelectLanguageFirstTimeState(bool aChangeHudElement);
    void EndSelectLanguageFirstTimeState(bool aChangeHudElement);

    // ---- Level selection ---------------------------------------------------------------------
    void StartSelectLevelMenuGameState(int32_t world, GameState state, bool aChangeHudElement);
    // The flag reaches only FocusReset; the page's elements are taken off whatever its value. A
    // world outside 100 to 599 removes just the elements shared by the pages.
    void EndSelectLevelMenuGameState(int32_t world, bool aChangeHudElement);
    void UpdateSelectLevel();
    // Refreshes the buttons of all five worlds, not just the open page; names that are not on the
    // HUD are passed over.
    void UpdateChallengeModeLevels();
    // Runs the element's OnAddedToHudManager again while it stays on the HUD, so that handler must
    // tolerate being called more than once for one appearance.
    void UpdateHudElement(const std::string& name);
    // Null for a state that is not a level page, and also when that page's back button is not on
    // the HUD.
    Ref<QZ_HudElement> GetCurrentSelectLevelBackButton(GameState state);
    // Returns a name, not an element. The result may be the back button itself when the profile
    // has reached no level of that world, and is empty for a state that is not a level page.
    std::string GetCurrentLevelNextToBackButton(GameState state);
    // Takes the world as 1 to 5, unlike the page handlers, which take 100 to 500.
    std::string GetLastLevelPlayed(int32_t world);
    // "HudLevel" and the level number.
    static std::string LevelButtonName(int32_t levelNumber);

    // ---- Play and pause ----------------------------------------------------------------------
    void StartPlayingGameState(bool aChangeHudElement);
    void EndPlayingGameState(GameState newState, bool aChangeHudElement);
    void RemoveAllPlayingHudStuff();
    void StartPauseGameState(bool aChangeHudElement);
    void EndPauseGameState(bool aChangeHudElement);
    void StartPauseConfirmBackToMainMenuState(bool aChangeHudElement);
    void EndPauseConfirmBackToMainMenuState(GameState newState, bool aChangeHudElement);
    void StartPauseConfirmResetLevelState(bool aChangeHudElement);
    void EndPauseConfirmResetLevelState(bool aChangeHudElement);
    void StartPauseHudPaletteConfirmResetLevelState(bool aChangeHudElement);
    void EndPauseHudPaletteConfirmResetLevelState(bool aChangeHudElement);
    void StartPauseDisconnectedPadState(bool aChangeHudElement);
    void EndPauseDisconnectedPadState(bool aChangeHudElement);
    void StartCutSceneStoryTellingState(bool aChangeHudElement);
    void EndCutSceneStoryTellingState(bool aChangeHudElement);

    // ---- Settings, language, quality ---------------------------------------------------------
    void AddSettingsElements();
    void RemoveSettingsElements();
    void StartSettingsMenuGameState(bool aChangeHudElement);
    void StartPauseSettingsMenuGameState(bool aChangeHudElement);
    void StartPauseMinigameSettingsMenu(bool aChangeHudElement);
    void EndSettingsMenuGameState(bool aChangeHudElement);
    void EndPauseSettingsMenuGameState(bool aChangeHudElement);
    void EndPauseMinigameSettingsGameState(bool aChangeHudElement);
    void AddLanguageSelector();
    void RemoveLanguageSelector();
    void StartSelectLanguageState(bool aChangeHudElement);
    void StartSelectLanguagePauseState(bool aChangeHudElement);
    void EndSelectLanguageState(bool aChangeHudElement);
    void EndSelectLanguagePauseState(bool aChangeHudElement);
    void FocusSelectedLanguage();
    void AddQualityOptionsElements();
    void RemoveQualityOptionsElements();
    void StartQualityOptions(bool aChangeHudElement);
    void StartPauseQualityOptions(bool aChangeHudElement);
    void EndQualityOptions(bool aChangeHudElement);
    void EndPauseQualityOptions(bool aChangeHudElement);

    // ---- Minigames ---------------------------------------------------------------------------
    void StartMinigameState(bool aChangeHudElement);
    void EndMinigameState(bool aChangeHudElement);
    void StartMinigameFinishState(bool aChangeHudElement);
    void EndMinigameFinishState(bool aChangeHudElement);
    // The five confirmation and pause screens of a minigame (index as MenuTexts::kMinigameScreens).
    void StartMinigameScreen(int index, int focusElement, bool aChangeHudElement);
    void EndMinigameScreen(int index, bool aChangeHudElement);

private:
    // Puts the named element on the HUD; a name the scene lacks is logged once.
    void Add(const char* name);
    // End handlers pass names that their start handler may not have added, such as the next-page
    // button or levels the scene lacks, so an absent element has to be accepted.
    void Remove(const char* name);
    // The element on the HUD by that name, or null.
    Ref<QZ_HudElement> Element(const char* name);
    // Neighbour links between elements on the HUD (a missing one is skipped).
    void LinkUp(const char* from, const char* to);
    // Each link goes one way. A route that can be walked back needs a second call with the
    // opposite direction, as the level pages do between the previous-page button and level 1.
    // Either name may be null, which is how a level number beyond the page's last is passed.
    void LinkDown(const char* from, const char* to);
    void LinkLeft(const char* from, const char* to);
    void LinkRight(const char* from, const char* to);
    void Focus(bool aChangeHudElement, const char* name);
    void FocusReset(bool aChangeHudElement);
    void PlayButtonSound();
    void LinkLanguageSelector(const char* back);
    // The three settings screens differ in their back button and frame.
    void StartSettingsVariant(const char* back, const char* frame, bool aChangeHudElement);
    void EndSettingsVariant(const char* back, const char* frame, bool aChangeHudElement);
    void UpdateStartingMenuDelay();
    void UpdateDoLoadingFirstLevel();

    std::unique_ptr<RateApp> m_RateApp;
    // Supports the log-once rule of Add. It holds string copies, which matters because callers
    // pass c_str() pointers into strings that die with their handler.
    std::set<std::string> m_MissingLogged;
};
