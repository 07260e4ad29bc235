// The menu manager's main menu and extras: the art gallery, the achievements,
// the ad screen and quitting.

#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudArtGallery.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Application.h"

using ScriptRuntime::Ref;
namespace MT = MenuTexts;

// Builds each screen by adding named HUD elements, linking them for navigation and focusing one,
// then takes them down in a matching End handler. Links are made after the elements they join have
// been added, and some depend on what the profile has unlocked or on what reached the HUD. The End
// handlers also remove some names that their Start handlers do not add. The gallery and
// achievements handlers leave the focus alone. UpdateAddsScreen carries the ad screen on to a
// level in two steps, remembering its place in addLoadingScreenDone.
void QZ_MenuManager::StartMainMenuGameState(bool aChangeHudElement)
{
    elapsedTimeSinceMainMenuStart = 0.0f;
    // The done event makes this switch happen once, so a language the player picks later is not
    // overridden on the next visit. With no textManager the event stays unset, and a later visit
    // can still make the switch.
    if (gameWorldManager->EventHappened(GameEvent::GameClearedInChallengeMode) && textManager &&
        textManager->HasUnlockedInternetLanguage() &&
        !gameWorldManager->EventHappened(GameEvent::AutoActivateInternetLanguageDone))
    {
        textManager->SetSelectedLanguage(Language::Internet);
        gameWorldManager->SetGameEventHappened(GameEvent::AutoActivateInternetLanguageDone);
    }
    profileManager->UnloadAllProfilesExceptSelected();
    CheckPromptRateApplication();
    Add(MT::kMenuFrame);
    for (int i = 0; i < 5; i++)
        Add(MT::kMainMenu[i]);
    // This element is left out when memory is full, so the links below must ask whether it is
    // there.
    if (!profileManager->IsMemoryFull())
        Add(MT::kMainMenu[5]);
    Add(MT::kMainMenu[6]);
    Add(MT::kMainMenu[7]);
    Add(MT::kMainMenuBackground);
    Add(MT::kMainMenuBanner);
    Add(MT::kMainMenuPlayerName);
    const char* const* e = MT::kMainMenu; // element n is e[n - 1]
    // One unlocked painting or one unlocked minigame is enough for e[7] to join the up and down
    // chain.
    const bool extras =
        profileManager->GetUnlockedArtGalleryCount() >= 1 || profileManager->GetUnlockedMinigameCount() >= 1;
    if (extras)
    {
        // The chain runs e[2], e[7], e[6] and back again. Without extras e[7] is skipped and e[2]
        // joins e[6] directly.
        LinkDown(e[2], e[7]);
        LinkUp(e[7], e[2]);
        LinkDown(e[7], e[6]);
        LinkUp(e[6], e[7]);
    }
    else
    {
        LinkDown(e[2], e[6]);
        LinkUp(e[6], e[2]);
    }
    // Asked after the Add calls above, since the answer depends on whether e[5] went up.
    const bool bar = hudManager->HasHudElement(Game::Text(e[5]));
    // There is a neighbour on the right only if e[5] is on the HUD and at least one profile is
    // neither empty nor corrupted. Otherwise nullptr is passed as the target of the links below.
    const char* right = !profileManager->AllProfilesAreEmptyOrCorrupted() && bar ? e[5] : nullptr;
    for (int n : {0, 2, 6, 7})
    {
        LinkRight(e[n], right);
        LinkLeft(e[n], nullptr);
    }
    LinkDown(e[6], right);
    if (bar)
        LinkUp(e[5], e[6]);
    Focus(aChangeHudElement, e[0]);
    // The End handler clears this flag, so going back to the menu later neither forces the loading
    // cover nor disables control.
    if (sartingMenuForFirstTime)
    {
        if (hudLoading)
            hudLoading->ForceShow();
        if (inputManager)
            inputManager->DisableControl();
    }
}

void QZ_MenuManager::EndMainMenuGameState(bool aChangeHudElement)
{
    sartingMenuForFirstTime = false;
    Remove(MT::kMenuFrame);
    Remove(MT::kMainMenu[0]);
    Remove(MT::kMainMenu[6]);
    Remove(MT::kMainMenuFurther);
    for (const char* name : MT::kShareButtons)
        Remove(name);
    // The numbers count from 1. They give indexes 2, 3, 4, 5, 1 and 7, which with 0 and 6 above
    // cover the eight entries that the Start handler can add.
    for (int n : {3, 4, 5, 6, 2, 8})
        Remove(MT::kMainMenu[n - 1]);
    Remove(MT::kMainMenuBackground);
    Remove(MT::kMainMenuBanner);
    Remove(MT::kMainMenuPlayerName);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartExtrasMenuState(bool aChangeHudElement)
{
    Add(MT::kExtrasTitle);
    Add(MT::kExtrasBack);
    for (const char* name : MT::kMinigameButtons)
        Add(name);
    Add(MT::kMenuFrame);
    Add(MT::kExtrasLabels[0]);
    Add(MT::kExtrasGallery);
    const int32_t slot = profileManager->GetSelectedProfileNumber();
    // The slot is checked first, so an empty or corrupted profile gets the plain screen with the
    // focus on the back button.
    if (!profileManager->IsProfileEmpty(slot) && !profileManager->IsProfileCorrupted(slot) &&
        gameWorldManager->UnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1))
    {
        for (int k = 1; k < 5; k++)
            Add(MT::kExtrasLabels[k]);
        const UnlockedMinigames unlocked[5] = {
            UnlockedMinigames::HasUnlockedMinigame1, UnlockedMinigames::HasUnlockedMinigame2,
            UnlockedMinigames::HasUnlockedMinigame3, UnlockedMinigames::HasUnlockedMinigame4,
            UnlockedMinigames::HasUnlockedMinigame5};
        // Index of the last button in the chain. It stays 0 when just the first minigame is
        // unlocked, and the back button is then linked to button 0.
        int last = 0;
        // Stops at the first locked minigame. With 1, 2 and 3 unlocked and 4 locked, buttons 0, 1
        // and 2 are chained and last is 2; minigame 5 would not be linked even if it were
        // unlocked.
        for (int k = 1; k < 5 && gameWorldManager->UnlockedMinigameHappened(unlocked[k]); k++)
        {
            LinkDown(MT::kMinigameButtons[k - 1], MT::kMinigameButtons[k]);
            LinkUp(MT::kMinigameButtons[k], MT::kMinigameButtons[k - 1]);
            last = k;
        }
        LinkDown(MT::kMinigameButtons[last], MT::kExtrasBack);
        LinkUp(MT::kExtrasBack, MT::kMinigameButtons[last]);
        Focus(aChangeHudElement, MT::kMinigameButtons[0]);
    }
    else
        Focus(aChangeHudElement, MT::kExtrasBack);
}

void QZ_MenuManager::EndExtrasMenuState(bool aChangeHudElement)
{
    Remove(MT::kExtrasTitle);
    Remove(MT::kExtrasBack);
    for (const char* name : MT::kMinigameButtons)
        Remove(name);
    Remove(MT::kMenuFrame);
    for (const char* name : MT::kExtrasLabels)
        Remove(name);
    Remove(MT::kExtrasGallery);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartArtGalleryMenuState(bool /*aChangeHudElement*/)
{
    // The text pack is loaded before the gallery's elements go up, and EndArtGalleryMenuState
    // unloads it again.
    if (textManager)
        textManager->LoadTextPack(Game::Text(MT::kGalleryTextPack));
    Add(MT::kExtrasBack);
    Add(MT::kMenuFrame);
    Add(MT::kGalleryPanel);
    Add(MT::kExtrasTitle);
    Add(MT::kGalleryNext);
    // The display put itself on the HUD when it was initialised; it opens page 0.
    Add(MT::kGalleryLowResolution);
    if (Ref<QZ_HudElement> display = Element(MT::kGalleryLowResolution))
        if (Ref<QZ_HudButtonArtGalleryLowResolution> gallery =
                ScriptRuntime::As<QZ_HudButtonArtGalleryLowResolution>(display))
            gallery->Init();
    Add(MT::kGalleryFurther[0]);
    for (const char* name : MT::kGallerySlots)
        Add(name);
    Add(MT::kGalleryFurther[1]);
    Add(MT::kGalleryFurther[2]);
}

void QZ_MenuManager::EndArtGalleryMenuState(bool /*aChangeHudElement*/)
{
    if (textManager)
        textManager->UnLoadTextPack(Game::Text(MT::kGalleryTextPack));
    Remove(MT::kMenuFrame);
    Remove(MT::kGalleryPanel);
    Remove(MT::kExtrasTitle);
    Remove(MT::kGalleryNext);
    Remove(MT::kGalleryPrevious);
    Remove(MT::kExtrasBack);
    // The gallery takes down the elements it manages itself before its own display is removed
    // below. It is looked up as an object, so this does not depend on the display still being on
    // the HUD.
    if (Ref<QZ_HudButtonArtGalleryLowResolution> gallery = Game::FindObject<QZ_HudButtonArtGalleryLowResolution>())
        gallery->RemoveAllHudElements();
    Remove(MT::kGalleryLowResolution);
    Remove(MT::kGalleryBackdrop);
    for (const char* name : MT::kGalleryFurther)
        Remove(name);
    for (const char* name : MT::kGallerySlots)
        Remove(name);
}

void QZ_MenuManager::StartAchievementsGameState(bool /*aChangeHudElement*/, GameState /*oldState*/)
{
    Add(MT::kMenuFrame);
    Add(GameTexts::kAchievementsBack);
    for (const char* name : MT::kAchievementsElements)
        Add(name);
}

void QZ_MenuManager::EndAchievementsGameState(bool /*aChangeHudElement*/)
{
    Remove(MT::kMenuFrame);
    Remove(GameTexts::kAchievementsBack);
    for (const char* name : MT::kAchievementsElements)
        Remove(name);
}

void QZ_MenuManager::StartAddsScreenMenuState(bool aChangeHudElement)
{
    addLoadingScreenDone = false;
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, "");
}

void QZ_MenuManager::UpdateAddsScreen()
{
    if (!hudLoading)
        return;
    // A missing addsManager counts as a skipped ad, so the level load does not wait for one.
    const bool skipped = !addsManager || addsManager->IsAddSkipped();
    // Each call takes at most one step. The first shows the loading cover once it is clear and the
    // ad is skipped; a later call loads the level once the cover is opaque, so the change of level
    // is hidden behind it.
    if (!addLoadingScreenDone && hudLoading->IsClear() && skipped)
    {
        hudLoading->Show();
        addLoadingScreenDone = true;
    }
    else if (addLoadingScreenDone && hudLoading->IsOpaque() && skipped)
    {
        addLoadingScreenDone = false; // one load per screen
        gameWorldManager->LoadLevel(gameWorldManager->startingLevel, true);
    }
}

void QZ_MenuManager::EndAddsScreenMenuState(bool aChangeHudElement)
{
    Remove(MT::kMenuFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartQuitState(bool aChangeHudElement)
{
    FocusReset(aChangeHudElement);
    OrvexEngine::Application::Quit();
}

void QZ_MenuManager::EndQuitState(bool aChangeHudElement)
{
    FocusReset(aChangeHudElement);
}
