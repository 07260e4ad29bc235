// The menu manager's screens around play: playing, the pause screens and their
// confirmations, the story telling, and the minigames' screens.

#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"

namespace MT = MenuTexts;

// ---- Play and pause ---------------------------------------------------------------------------

void QZ_MenuManager::StartPlayingGameState(bool /*aChangeHudElement*/)
{
    Add(MT::kHudPause);
    // Outside debugging, god mode is switched off on each entry into play, so it cannot carry over
    // from earlier.
    if (gameWorldManager->debugging)
    {
        Add(MT::kDebugElements[0]);
        Add(MT::kDebugElements[1]);
    }
    else
        gameWorldManager->SetGodMode(false);
    // Both controls go first, so a HUD mode changed since the last entry leaves nothing of the old
    // mode behind. Accelerometer then adds neither, AccelerometerWithJump adds the jump, and the
    // other modes add both.
    Remove(GameTexts::kHudJump);
    Remove(GameTexts::kHudSlider);
    switch (hudManager->GetHudMode())
    {
    case HudMode::Accelerometer:
        break;
    case HudMode::AccelerometerWithJump:
        Add(GameTexts::kHudJump);
        break;
    default:
        Add(GameTexts::kHudJump);
        Add(GameTexts::kHudSlider);
        break;
    }
    const bool colour = profileManager->EventHappened(GameEvent::GetBlueColor) ||
                        profileManager->EventHappened(GameEvent::GetEraserColor) ||
                        profileManager->EventHappened(GameEvent::GetBrownColor) ||
                        profileManager->EventHappened(GameEvent::GetGreenColor) ||
                        profileManager->EventHappened(GameEvent::GetRedColor);
    // Yellow is judged apart from the other colours because it does not count for BabyBorn. With
    // yellow alone a BabyBorn player gets no paint area; with yellow and red the red is enough to
    // add it.
    const bool yellow = profileManager->EventHappened(GameEvent::GetYellowColor) &&
                        gameWorldManager->GetBornType() != BornType::BabyBorn;
    // The paint area brings the palette onto the HUD with it: a palette
    // alone would show the colours with nothing taking the painting touches.
    if (!doNotAddPalette && (colour || yellow))
        Add(TerrainTexts::kHudTerrainPainter);
    // The world runs again only after the HUD for play has been put together.
    gameWorldManager->Unpause();
}

void QZ_MenuManager::EndPlayingGameState(GameState newState, bool /*aChangeHudElement*/)
{
    // The play HUD goes for a pause as well, so StartPlayingGameState has to build it anew when
    // play resumes.
    RemoveAllPlayingHudStuff();
    // A pause keeps the sounds (the world's pause holds them); any other exit stops them.
    if (!IsPauseGameState(newState) && audioManager)
        audioManager->StopAllVoiceAndFx();
}

// Called on leaving play, and again when the pause confirmation leads to LoadingMenuMode.
void QZ_MenuManager::RemoveAllPlayingHudStuff()
{
    // A null code ends the test before any profile name is read. Otherwise the selected profile's
    // name must match the code exactly as UTF-8 text.
    const bool unlockCode = profileManager->unlockAllLevelsCode &&
                            Game::Utf8(profileManager->GetProfileName(profileManager->GetSelectedProfileNumber())) ==
                                Game::Utf8(profileManager->unlockAllLevelsCode);
    // StartPlayingGameState adds these two just for debugging; a profile named after the code has
    // them removed as well.
    if (gameWorldManager->debugging || unlockCode)
    {
        Remove(MT::kDebugElements[0]);
        Remove(MT::kDebugElements[1]);
    }
    Remove(GameTexts::kHudJump);
    Remove(GameTexts::kHudSlider);
    Remove(MT::kHudPause);
    Remove(TerrainTexts::kHudTerrainPainter);
    // The paint area brings the palette with it, so the palette has to be removed by its own name
    // too.
    Remove(GameTexts::kPalette);
}

void QZ_MenuManager::StartPauseGameState(bool aChangeHudElement)
{
    for (const char* name : MT::kPauseMenu)
        Add(name);
    Add(MT::kPauseFrame);
    // The focus starts on the fourth entry of the table, so reordering kPauseMenu changes which
    // element is focused.
    Focus(aChangeHudElement, MT::kPauseMenu[3]);
}

void QZ_MenuManager::EndPauseGameState(bool aChangeHudElement)
{
    for (const char* name : MT::kPauseMenu)
        Remove(name);
    Remove(MT::kPauseFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseConfirmBackToMainMenuState(bool aChangeHudElement)
{
    for (const char* name : MT::kPauseConfirmMainMenu)
        Add(name);
    Add(MT::kPauseFrame);
    Focus(aChangeHudElement, MT::kPauseConfirmMainMenu[1]);
}

void QZ_MenuManager::EndPauseConfirmBackToMainMenuState(GameState newState, bool aChangeHudElement)
{
    for (const char* name : MT::kPauseConfirmMainMenu)
        Remove(name);
    Remove(MT::kPauseFrame);
    // Leaving for the main menu clears the play HUD again. Going back to the pause menu or to
    // another state skips this.
    if (newState == GameState::LoadingMenuMode)
        RemoveAllPlayingHudStuff();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseConfirmResetLevelState(bool aChangeHudElement)
{
    Add(MT::kPauseConfirmReset[0]);
    Add(MT::kResetButton);
    // The reset button is shared with the palette's confirmation, which links it to its own
    // element. The link is therefore made anew each time this screen opens.
    LinkRight(MT::kResetButton, MT::kPauseConfirmReset[0]);
    Add(MT::kResetText);
    Add(MT::kPauseConfirmReset[1]);
    Add(MT::kPauseFrame);
    Focus(aChangeHudElement, MT::kResetButton);
}

void QZ_MenuManager::EndPauseConfirmResetLevelState(bool aChangeHudElement)
{
    // These are the five names the Start handler adds; an element added there must be listed here
    // too.
    for (const char* name :
         {MT::kPauseConfirmReset[0], MT::kResetButton, MT::kResetText, MT::kPauseConfirmReset[1], MT::kPauseFrame})
        Remove(name);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseHudPaletteConfirmResetLevelState(bool aChangeHudElement)
{
    Add(MT::kPaletteConfirmReset[0]);
    Add(MT::kResetButton);
    // Points the shared reset button at this screen's own element, in place of the one the pause
    // menu's confirmation links it to.
    LinkRight(MT::kResetButton, MT::kPaletteConfirmReset[0]);
    Add(MT::kResetText);
    Add(MT::kPaletteConfirmReset[1]);
    Add(MT::kPauseFrame);
    Focus(aChangeHudElement, MT::kResetButton);
}

void QZ_MenuManager::EndPauseHudPaletteConfirmResetLevelState(bool aChangeHudElement)
{
    for (const char* name :
         {MT::kPaletteConfirmReset[0], MT::kResetButton, MT::kResetText, MT::kPaletteConfirmReset[1], MT::kPauseFrame})
        Remove(name);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseDisconnectedPadState(bool /*aChangeHudElement*/)
{
    // Just the frame goes up, and the focus is left as it was.
    Add(MT::kPauseFrame);
}

void QZ_MenuManager::EndPauseDisconnectedPadState(bool /*aChangeHudElement*/)
{
    Remove(MT::kPauseFrame);
}

void QZ_MenuManager::StartCutSceneStoryTellingState(bool aChangeHudElement)
{
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::EndCutSceneStoryTellingState(bool aChangeHudElement)
{
    FocusReset(aChangeHudElement);
}

// ---- Minigames ---------------------------------------------------------------------------------

void QZ_MenuManager::StartMinigameState(bool /*aChangeHudElement*/) {}

void QZ_MenuManager::EndMinigameState(bool aChangeHudElement)
{
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartMinigameFinishState(bool aChangeHudElement)
{
    for (const char* name : MT::kMinigameFinish)
        Add(name);
    Focus(aChangeHudElement, MT::kMinigameFinish[2]);
    // The controller may be gone by now, so it is checked before use here and in the End handler.
    if (Game::Alive(mMinigameController))
    {
        mMinigameController->ShowTrophy();
        mMinigameController->SpawnFinish();
    }
}

void QZ_MenuManager::EndMinigameFinishState(bool aChangeHudElement)
{
    // The two loops cover indexes 0 to 8. The Start handler adds the whole table, so a tenth entry
    // would have to be covered here as well.
    for (int i = 0; i < 5; i++)
        Remove(MT::kMinigameFinish[i]);
    // These two names are not added by StartMinigameFinishState; they are cleared here so that
    // nothing of the finish screen stays up.
    Remove(MT::kMinigameFinishMenu);
    Remove(MT::kMinigameFinishFurther);
    for (int i = 5; i < 9; i++)
        Remove(MT::kMinigameFinish[i]);
    FocusReset(aChangeHudElement);
    // Undoes the ShowTrophy call made when the finish screen opened.
    if (Game::Alive(mMinigameController))
        mMinigameController->HideTrophy();
}

// Shared by the minigame screens: index picks the row of names to show and must be a valid row of
// kMinigameScreens.
void QZ_MenuManager::StartMinigameScreen(int index, int focusElement, bool aChangeHudElement)
{
    for (const char* name : MT::kMinigameScreens[index])
        Add(name);
    Add(MT::kPauseFrame);
    // focusElement counts from 1, so 1 means the first name in the row and 3 means entry [2]. It
    // must lie between 1 and the length of the row.
    Focus(aChangeHudElement, MT::kMinigameScreens[index][focusElement - 1]);
}

// Needs the same index that StartMinigameScreen was given, or another row's names are removed and
// this screen's elements stay up.
void QZ_MenuManager::EndMinigameScreen(int index, bool aChangeHudElement)
{
    for (const char* name : MT::kMinigameScreens[index])
        Remove(name);
    Remove(MT::kPauseFrame);
    FocusReset(aChangeHudElement);
}
