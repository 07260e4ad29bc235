// The Start and End handlers of the menu manager's screens.

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudArtGallery.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Hud/QZ_HudElement.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudText.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_KeyboardInput.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace MT = MenuTexts;

namespace MenuScreensDetail
{
// The profile button on the named scene object (on the HUD or not).
Ref<QZ_HudButtonProfile> ProfileButton(const char* name)
{
    // Looks through the scene rather than the HUD, so a button can be given its slot before it is
    // added. The result is null if the object is missing or has no such component, and callers
    // test for that.
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return Game::Alive(go) ? go->GetComponent<QZ_HudButtonProfile>() : nullptr;
}

// The text mesh of the name box's text child.
Ref<OrvexEngine::TextMesh> NameBoxText()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(MT::kNameBox));
    // Each step of the way from the box to its child to the text mesh can fail, and the result is
    // then null. Callers skip the text in that case.
    if (!Game::Alive(go))
        return nullptr;
    Ref<OrvexEngine::Transform> child = go->get_transform()->Find(Game::Text(GameTexts::kHudTextChild));
    return child ? child->get_gameObject()->GetComponent<OrvexEngine::TextMesh>() : nullptr;
}

// The world page's index 0 to 4.
int Page(int32_t world)
{
    // Integer division: 100 gives 0, 300 gives 2 and 500 gives 4. A world of 0 gives -1 and 600
    // gives 5, so callers check for 0 to 4 before using the result as an index.
    return world / 100 - 1;
}
} // namespace MenuScreensDetail

// Level numbers hold the world and the level together, so level 3 of world 200 is 203 and its
// button is the prefix followed by 203. The string is returned by value, so a caller that needs
// its c_str() for longer than one call must keep the string.
std::string QZ_MenuManager::LevelButtonName(int32_t levelNumber)
{
    return MT::kLevelButtonPrefix + std::to_string(levelNumber);
}

// ---- Main menu and extras ------------------------------------------------------------------

void QZ_MenuManager::StartMainMenuGameState(bool aChangeHudElement)
{
    elapsedTimeSinceMainMenuStart = 0.0f;
    // The tests run from left to right, so textManager is checked before it is used. Once the done
    // event is set this block is skipped, and the player's own later choice of language stands.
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
    // Element 5 is held back when memory is full, which is why its presence is looked up again
    // before it is linked.
    if (!profileManager->IsMemoryFull())
        Add(MT::kMainMenu[5]);
    Add(MT::kMainMenu[6]);
    Add(MT::kMainMenu[7]);
    Add(MT::kMainMenuBackground);
    Add(MT::kMainMenuBanner);
    const char* const* e = MT::kMainMenu; // element n is e[n - 1]
    // Either kind of unlocked extra counts, and one of it is enough.
    const bool extras =
        profileManager->GetUnlockedArtGalleryCount() >= 1 || profileManager->GetUnlockedMinigameCount() >= 1;
    // Decides whether e[7] stands between e[2] and e[6]. Both directions are set in each case, so
    // the way up mirrors the way down.
    if (extras)
    {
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
    // Must come after the Add calls, because it reports what is on the HUD now.
    const bool bar = hudManager->HasHudElement(Game::Text(e[5]));
    // Moving right leads to e[5] only if it is up and some profile is neither empty nor corrupted.
    // With every slot empty the target is nullptr, even with e[5] on the HUD.
    const char* right = !profileManager->AllProfilesAreEmptyOrCorrupted() && bar ? e[5] : nullptr;
    // These indexes count from 0. The four elements share one neighbour on the right and are given
    // none on the left.
    for (int n : {0, 2, 6, 7})
    {
        LinkRight(e[n], right);
        LinkLeft(e[n], nullptr);
    }
    // Down from e[6] leads to the same place as right, so e[5] can be reached both ways, and the
    // link below leads back up.
    LinkDown(e[6], right);
    if (bar)
        LinkUp(e[5], e[6]);
    Focus(aChangeHudElement, e[0]);
    // Holds on the first visit until EndMainMenuGameState clears the flag: the loading cover is
    // forced up and input is disabled, each only if its manager exists.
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
    // From here on the main menu opens without the forced loading cover and with control left as
    // it is.
    sartingMenuForFirstTime = false;
    Remove(MT::kMenuFrame);
    Remove(MT::kMainMenu[0]);
    Remove(MT::kMainMenu[6]);
    Remove(MT::kMainMenuFurther);
    for (const char* name : MT::kShareButtons)
        Remove(name);
    // One less than each number gives indexes 2, 3, 4, 5, 1 and 7; the lines above already removed
    // 0 and 6. Element 5 is in the list whether or not it was added.
    for (int n : {3, 4, 5, 6, 2, 8})
        Remove(MT::kMainMenu[n - 1]);
    Remove(MT::kMainMenuBackground);
    Remove(MT::kMainMenuBanner);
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
    const int32_t slot = profileManager->GetSelectedProfileNumber();
    // All three conditions are needed for the minigame links. If one fails, the focus goes to the
    // back button, although the minigame buttons are still added above.
    if (!profileManager->IsProfileEmpty(slot) && !profileManager->IsProfileCorrupted(slot) &&
        gameWorldManager->UnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1))
    {
        for (int k = 1; k < 5; k++)
            Add(MT::kExtrasLabels[k]);
        const UnlockedMinigames unlocked[5] = {
            UnlockedMinigames::HasUnlockedMinigame1, UnlockedMinigames::HasUnlockedMinigame2,
            UnlockedMinigames::HasUnlockedMinigame3, UnlockedMinigames::HasUnlockedMinigame4,
            UnlockedMinigames::HasUnlockedMinigame5};
        // Starts at 0 because the condition above already established that the first minigame is
        // unlocked.
        int last = 0;
        // Links neighbours until the first locked minigame. If 1 and 2 are unlocked and 3 is not,
        // button 0 is joined to button 1, last is 1, and button 1 is then joined to the back
        // button.
        for (int k = 1; k < 5 && gameWorldManager->UnlockedMinigameHappened(unlocked[k]); k++)
        {
            LinkDown(MT::kMinigameButtons[k - 1], MT::kMinigameButtons[k]);
            LinkUp(MT::kMinigameButtons[k], MT::kMinigameButtons[k - 1]);
            last = k;
        }
        // Closes the chain after the loop, when the last unlocked button is known.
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
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartArtGalleryMenuState(bool /*aChangeHudElement*/)
{
    // The pack is tied to this screen: loaded before its elements are added, unloaded in the End
    // handler.
    if (textManager)
        textManager->LoadTextPack(Game::Text(MT::kGalleryTextPack));
    Add(MT::kExtrasBack);
    Add(MT::kMenuFrame);
    Add(MT::kGalleryPanel);
    Add(MT::kExtrasTitle);
    Add(MT::kGalleryNext);
    // The display put itself on the HUD when it was initialised; it opens page 0.
    Add(MT::kGalleryLowResolution);
    // Init runs on the display that is on the HUD, and only if the element is there and really is
    // the gallery type.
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
    // Asks the gallery to remove its own elements first, while its display has not yet been taken
    // off the HUD.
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
    // Starts the two steps of UpdateAddsScreen from the beginning, even if an earlier ad screen
    // was left halfway.
    addLoadingScreenDone = false;
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, "");
}

void QZ_MenuManager::UpdateAddsScreen()
{
    // Both steps depend on the loading cover, so without it nothing moves on from this screen.
    if (!hudLoading)
        return;
    // Having no addsManager is treated like an ad that was already skipped.
    const bool skipped = !addsManager || addsManager->IsAddSkipped();
    // The first step waits for a clear cover and shows it. The flag then sends later calls to the
    // second step, which does nothing until the cover is opaque and then loads startingLevel.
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

// ---- Profiles and the first run -------------------------------------------------------------

void QZ_MenuManager::StartSelectProfileMenuGameState(bool aChangeHudElement)
{
    for (const char* name : MT::kProfiles)
        Add(name);
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, MT::kProfiles[0]);
}

void QZ_MenuManager::EndSelectProfileMenuGameState(bool aChangeHudElement)
{
    for (const char* name : MT::kProfiles)
        Remove(name);
    Remove(MT::kMenuFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartDeleteProfileConfirmationGameState(bool aChangeHudElement)
{
    // The slot is set before the display is added, so it already refers to the profile in question
    // when it goes onto the HUD.
    if (Ref<QZ_HudButtonProfile> display = MenuScreensDetail::ProfileButton(MT::kProfileDisplay))
        display->profileSlotNumber = profileSlotToDelete;
    Add(MT::kProfileDisplay);
    if (Ref<QZ_HudElement> display = Element(MT::kProfileDisplay))
        display->Disable(); // it only shows the profile
    for (const char* name : MT::kDeleteConfirm)
        Add(name);
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, MT::kDeleteConfirm[1]);
}

void QZ_MenuManager::EndDeleteProfileConfirmationGameState(bool aChangeHudElement)
{
    Remove(MT::kProfileDisplay);
    for (const char* name : MT::kDeleteConfirm)
        Remove(name);
    Remove(MT::kMenuFrame);
    FocusReset(aChangeHudElement);
}

// With forceShowKeyboard the keyboard opens at once. Without it the opening is left to
// UpdateKeyboardInputProfileNameFirstTime, which calls ShowKeyboard while keyboardShown is false.
void QZ_MenuManager::StartKeyboardInputProfileNameState(bool aChangeHudElement, bool forceShowKeyboard)
{
    // As on the delete screen, the button gets its slot before it is added.
    if (Ref<QZ_HudButtonProfile> box = MenuScreensDetail::ProfileButton(MT::kNameBox))
        box->profileSlotNumber = currentProfileSlot;
    Add(MT::kNameBox);
    Add(MT::kMenuFrame);
    Add(MT::kNameHint);
    keyboardShown = false;
    if (Ref<OrvexEngine::TextMesh> text = MenuScreensDetail::NameBoxText())
    {
        // A typed name is shown as typed: markup in it (<size=...>) could grow the font atlas without bound.
        text->set_richText(false);
        text->set_text(Game::Text(""));
        Ref<OrvexEngine::Renderer> renderer = text->get_gameObject()->GetComponent<OrvexEngine::Renderer>();
        // The tint is set to opaque white, and skipped if the text has no renderer or material.
        if (renderer && renderer->get_material())
            renderer->get_material()->set_color(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // Clears the previous entry before the keyboard can open, so an old name is not taken for a
    // new one.
    keyboardInput->Reset();
    if (forceShowKeyboard)
        ShowKeyboard();
    Focus(aChangeHudElement, MT::kNameBox);
}

void QZ_MenuManager::UpdateKeyboardInputProfileNameFirstTime()
{
    // Opening the keyboard takes up this call; reading begins with the next one.
    if (!keyboardShown)
    {
        ShowKeyboard();
        return;
    }
    if (!keyboardInput->FinishedReadingInput())
    {
        UpdateKeyBoardInput();
        return;
    }
    // A cancelled entry and an empty name are treated alike: both go back to the main menu. The
    // profile itself is not made here but in EndKeyboardInputProfileNameState, which reads the
    // same keyboardInput, so a good name must be left in it.
    const bool named = !keyboardInput->WasCancelled() && !Game::Utf8(keyboardInput->GetInput()).empty();
    SetGameState(named ? GameState::SelectControlsFirstTime : GameState::MainMenu);
}

// Polls until the entry is finished, then picks the next screen. A name leads to the main menu; a
// cancelled or empty entry leads back to the profile list.
void QZ_MenuManager::UpdateKeyboardInputProfileName()
{
    if (!keyboardInput->FinishedReadingInput())
    {
        UpdateKeyBoardInput();
        return;
    }
    const bool cancelled = keyboardInput->WasCancelled();
    // The text is not reset on this path, because the End handler still needs it to create the
    // profile.
    if (!cancelled && !Game::Utf8(keyboardInput->GetInput()).empty())
    {
        SetGameState(GameState::MainMenu);
        return;
    }
    // A cancelled entry is dropped before the state changes, so its text does not reach the End
    // handler as a name.
    if (cancelled)
        keyboardInput->Reset();
    SetGameState(GameState::SelectProfileMenu);
}

void QZ_MenuManager::UpdateKeyBoardInput()
{
    // The input is polled first, so the box and the hint below show this call's text and not the
    // last one's.
    keyboardInput->UpdateKeyboardInput();
    if (Ref<OrvexEngine::TextMesh> text = MenuScreensDetail::NameBoxText())
        text->set_text(keyboardInput->GetInput());
    // A name at its limit takes no more letters: the hint under the box says
    // so, rather than the keys seeming to do nothing.
    Ref<String> typed = keyboardInput->GetInput();
    // A limit of 0 or less never counts as full, which also keeps a negative number out of the
    // cast to size_t. With a limit of 8, seven letters give false and eight give true.
    const bool full = typed && profileManager && profileManager->maxProfileNameCharacters > 0 &&
                      typed->GetLength() >= size_t(profileManager->maxProfileNameCharacters);
    Ref<QZ_HudElement> hint = Element(MT::kNameHint);
    if (Ref<QZ_HudText> text = hint ? ScriptRuntime::As<QZ_HudText>(hint) : nullptr)
    {
        const char* wanted = MT::kNameHintTexts[full ? 1 : 0];
        // The text is renewed just when the hint has to change, not on every call while the player
        // types.
        if (!text->textID || Game::Utf8(text->textID) != wanted)
        {
            text->textID = Game::Text(wanted);
            text->UpdateText();
        }
    }
}

void QZ_MenuManager::EndKeyboardInputProfileNameState(bool aChangeHudElement)
{
    // The name is taken before the keyboard is hidden at the end of this handler.
    Ref<String> name = keyboardInput->GetInput();
    // The same test as in the update methods, repeated here because the state can also end without
    // a finished name. In that case no profile is created and the screen is just taken down.
    if (!keyboardInput->WasCancelled() && name && !Game::Utf8(name).empty())
    {
        // Pending changes are saved before the new profile takes over. Then the order matters: the
        // profile is created in the slot, loaded from it and made the selected one.
        profileManager->SaveIfNeeded();
        profileManager->CreateProfile(name, currentProfileSlot);
        profileManager->LoadProfile(currentProfileSlot, false);
        profileManager->SetSelectedProfile(currentProfileSlot, true);
        GameTrace::Record("menu.CreateProfile ", currentProfileSlot, " ", Game::Utf8(name));
    }
    Remove(MT::kNameBox);
    Remove(MT::kMenuFrame);
    Remove(MT::kNameHint);
    // Done whether or not a profile was made, so the keyboard does not stay up over the next
    // screen.
    keyboardInput->Hide();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartSelectControlsFirstTimeState(bool aChangeHudElement)
{
    for (const char* name : MT::kControlsFirstTime)
        Add(name);
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, MT::kControlsFirstTime[2]);
}

void QZ_MenuManager::EndSelectControlsFirstTimeState(bool aChangeHudElement)
{
    for (const char* name : MT::kControlsFirstTime)
        Remove(name);
    Remove(MT::kMenuFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartSelectLanguageFirstTimeState(bool aChangeHudElement)
{
    AddLanguageSelector();
    // There is no back button on the first run, so down from these five is given no target. The
    // other language screens set the same links in LinkLanguageSelector.
    for (int i : {7, 9, 10, 11, 12}) // Russian, Chinese, Korean, Japanese, Polish
        LinkDown(MT::kLanguageButtons[i], nullptr);
    Add(MT::kMenuFrame);
    // Sound is held while the language is chosen; the End handler lets it go on.
    if (audioManager)
        audioManager->Pause();
    // FocusSelectedLanguage always moves the focus, so the caller's wish has to be checked here.
    if (aChangeHudElement)
        FocusSelectedLanguage();
}

void QZ_MenuManager::EndSelectLanguageFirstTimeState(bool aChangeHudElement)
{
    RemoveLanguageSelector();
    Remove(MT::kMenuFrame);
    // Set before the two saves below, so that the flag is part of what they write.
    profileManager->hasSelectedDefaultLanguage = true;
    // Written at once, in both copies: the first run's choice must survive a crash.
    profileManager->SaveMetaProfileData(0);
    profileManager->SaveMetaProfileData(1);
    if (audioManager)
        audioManager->Unpause();
    FocusReset(aChangeHudElement);
}

// ---- Level selection --------------------------------------------------------------------------

void QZ_MenuManager::StartSelectLevelMenuGameState(int32_t world, GameState state, bool /*aChangeHudElement*/)
{
    // A world outside 100 to 500 adds nothing and leaves mLastLevelSelector as it was.
    const int page = MenuScreensDetail::Page(world);
    if (page < 0 || page > 4)
        return;
    // A level number in the same form as the button names, such as 203. It decides below whether
    // the next world can be reached.
    const int32_t highest = profileManager->GetSelectedProfileLevel();
    profileManager->CheckColorEventsClearedLevelsAndGetColors();
    Add(MT::kChallengeMode);
    Add(MT::kLowerLeft);
    Add(MT::kSelectLevelBack[page]);
    Add(MT::kSelectLevelLabel[page]);
    Add(MT::kSelectLevelPage[page]);
    Add(MT::kSelectLevelPaintings);
    const int count = MT::kLevelsPerWorld[page];
    // Owns the names for the rest of the method. The links below use pointers into these strings,
    // so the list must be complete before the first link and must not change afterwards.
    std::vector<std::string> buttons;
    for (int k = 1; k <= count; k++)
        buttons.push_back(LevelButtonName(world + k));
    for (const std::string& name : buttons)
        Add(name.c_str());
    if (world == 500)
        Add(MT::kWorld5Extra);
    // Counts from 1 as the levels do: L(1) is buttons[0].
    auto L = [&](int n) { return buttons[size_t(n - 1)].c_str(); };
    // The first row holds five levels in world 100 and four in the others, so the second row
    // starts at level 6 or at level 5. The links below also use the level after that, so a page
    // needs at least seven levels in world 100 and six elsewhere.
    const int rowEnd1 = world == 100 ? 5 : 4;
    const int row2 = rowEnd1 + 1;
    const int rowEnd2 = count;
    // The table holds null for a page without a way back to an earlier world. Otherwise the first
    // level of each row has this button on its left.
    if (const char* previous = MT::kSelectLevelPrevious[page])
    {
        Add(previous);
        LinkRight(previous, L(1));
        LinkLeft(L(1), previous);
        LinkLeft(L(row2), previous);
    }
    const char* next = MT::kSelectLevelNext[page];
    // The next world's button appears once the profile has reached that world's base number. On
    // page 100 a highest level of 107 does not show it, while 200 or more does.
    const bool hasNext = next && highest >= world + 100;
    if (hasNext)
    {
        Add(next);
        LinkRight(L(rowEnd1), next);
        LinkRight(L(rowEnd2), next);
        // The way left from the next button leads to the end of the second row, although both rows
        // lead into it.
        LinkLeft(next, L(rowEnd2));
    }
    const char* back = MT::kSelectLevelBack[page];
    // Kept in a variable because both links below need its characters.
    const std::string nextToBack = GetCurrentLevelNextToBackButton(state);
    LinkLeft(back, nextToBack.c_str());
    LinkUp(back, nextToBack.c_str());
    // With no next button to reach, the ends of both rows lead to the back button instead.
    if (!hasNext)
    {
        LinkRight(L(rowEnd1), back);
        LinkRight(L(rowEnd2), back);
    }
    // The links are made only if the element really reached the HUD, so that no level button
    // points at something absent.
    if (hudManager->HasHudElement(Game::Text(MT::kLowerLeft)))
    {
        LinkRight(MT::kLowerLeft, L(row2));
        // Up leads to the first level of the second row, and the first two levels of that row lead
        // back down.
        LinkUp(MT::kLowerLeft, L(row2));
        LinkDown(L(row2), MT::kLowerLeft);
        LinkDown(L(row2 + 1), MT::kLowerLeft);
        // In world 100 the rows begin with levels 1 and 6, and both get this element on their
        // left.
        if (world == 100)
        {
            LinkLeft(L(1), MT::kLowerLeft);
            LinkLeft(L(6), MT::kLowerLeft);
        }
    }
    // Remembers the page's world number; the End handler keeps it or clears it, depending on where
    // the player goes next.
    mLastLevelSelector = world;
}

void QZ_MenuManager::EndSelectLevelMenuGameState(int32_t world, bool aChangeHudElement)
{
    const int page = MenuScreensDetail::Page(world);
    Remove(MT::kChallengeMode);
    Remove(MT::kSelectLevelFurther);
    Remove(MT::kLowerLeft);
    Remove(MT::kSelectLevelPaintings);
    // Only the page's own elements need a valid page. The shared ones above are removed for any
    // world.
    if (page >= 0 && page <= 4)
    {
        Remove(MT::kSelectLevelLabel[page]);
        Remove(MT::kSelectLevelPrevious[page]);
        Remove(MT::kSelectLevelNext[page]);
        Remove(MT::kSelectLevelPage[page]);
        if (world == 500)
            Remove(MT::kWorld5Extra);
        for (int k = 1; k <= MT::kLevelsPerWorld[page]; k++)
            Remove(LevelButtonName(world + k).c_str());
        Remove(MT::kSelectLevelBack[page]);
    }
    // Drops a refresh that was asked for but not yet done, since its page is going away.
    activateUpdateChallengeModeLevels = false;
    FocusReset(aChangeHudElement);
    // Turning from one world page to another keeps the remembered world, and the next page then
    // writes its own. Any other target sets it to 0. nextGameState must therefore be set before
    // this handler runs.
    switch (nextGameState)
    {
    case GameState::SelectLevelMenuWorld01:
    case GameState::SelectLevelMenuWorld02:
    case GameState::SelectLevelMenuWorld03:
    case GameState::SelectLevelMenuWorld04:
    case GameState::SelectLevelMenuWorld05:
        break;
    default:
        mLastLevelSelector = 0;
        break;
    }
}

void QZ_MenuManager::UpdateSelectLevel()
{
    if (!activateUpdateChallengeModeLevels)
        return;
    // Cleared before the work, so several requests made between two updates cost one refresh.
    activateUpdateChallengeModeLevels = false;
    UpdateChallengeModeLevels();
}

void QZ_MenuManager::UpdateChallengeModeLevels()
{
    // Goes through all five worlds and not just the page on view. Elements that cannot be found
    // are passed over in UpdateHudElement.
    for (int page = 0; page < 5; page++)
    {
        const int32_t world = (page + 1) * 100;
        // World 500 is counted to 7 here, giving 501 to 507; button 508 is refreshed after the
        // loop together with the extra element.
        const int count = page == 4 ? 7 : MT::kLevelsPerWorld[page];
        for (int k = 1; k <= count; k++)
            UpdateHudElement(LevelButtonName(world + k));
        if (MT::kSelectLevelLabel[page])
            UpdateHudElement(MT::kSelectLevelLabel[page]);
    }
    UpdateHudElement(LevelButtonName(508));
    UpdateHudElement(MT::kWorld5Extra);
}

// Refreshes an element by calling its handler for being added again, without taking it off the
// HUD. A name that finds nothing is ignored.
void QZ_MenuManager::UpdateHudElement(const std::string& name)
{
    if (Ref<QZ_HudElement> element = Element(name.c_str()))
        element->OnAddedToHudManager();
}

Ref<QZ_HudElement> QZ_MenuManager::GetCurrentSelectLevelBackButton(GameState state)
{
    switch (state)
    {
    case GameState::SelectLevelMenuWorld01:
        return Element(MT::kSelectLevelBack[0]);
    case GameState::SelectLevelMenuWorld02:
        return Element(MT::kSelectLevelBack[1]);
    case GameState::SelectLevelMenuWorld03:
        return Element(MT::kSelectLevelBack[2]);
    case GameState::SelectLevelMenuWorld04:
        return Element(MT::kSelectLevelBack[3]);
    case GameState::SelectLevelMenuWorld05:
        return Element(MT::kSelectLevelBack[4]);
    // States that are not a world page have no such button, so callers must be ready for null.
    default:
        return nullptr;
    }
}

// Finds the level button that the back button should lead to, which is the highest one reached on
// this page. A state that is not a world page gives an empty string.
std::string QZ_MenuManager::GetCurrentLevelNextToBackButton(GameState state)
{
    int page;
    switch (state)
    {
    case GameState::SelectLevelMenuWorld01:
        page = 0;
        break;
    case GameState::SelectLevelMenuWorld02:
        page = 1;
        break;
    case GameState::SelectLevelMenuWorld03:
        page = 2;
        break;
    case GameState::SelectLevelMenuWorld04:
        page = 3;
        break;
    case GameState::SelectLevelMenuWorld05:
        page = 4;
        break;
    default:
        return "";
    }
    const int32_t world = (page + 1) * 100;
    const int32_t highest = profileManager->GetSelectedProfileLevel();
    // Nothing on this page has been reached, so the back button gets its own name and leads to
    // itself.
    if (highest <= world)
        return MT::kSelectLevelBack[page];
    int k = 1;
    // The last n that passes wins. For world 200 and a highest level of 203, n = 1, 2 and 3 pass
    // and 4 does not, so the result is button 203. If the player is already in a later world,
    // every n passes and the page's last level is chosen.
    for (int n = 1; n <= MT::kLevelsPerWorld[page]; n++)
        if (highest > world + n - 1)
            k = n;
    return LevelButtonName(world + k);
}

// Takes the world as 1 to 5, unlike the page methods above, which take 100 to 500.
std::string QZ_MenuManager::GetLastLevelPlayed(int32_t world)
{
    if (world < 1 || world > 5)
        return "";
    const int32_t last = profileManager->GetSelectedProfileLastLevelPlayed();
    // The level's place within the world: for 304 and world 3 it is 4, so button 304 is returned.
    // A last level of 300 gives 0, and one from an earlier world gives a negative number; both
    // return an empty string.
    const int32_t index = last - world * 100;
    return index >= 1 && index <= MT::kLevelsPerWorld[world - 1] ? LevelButtonName(last) : "";
}

// ---- Play and pause ---------------------------------------------------------------------------

void QZ_MenuManager::StartPlayingGameState(bool /*aChangeHudElement*/)
{
    Add(MT::kHudPause);
    if (gameWorldManager->debugging)
    {
        Add(MT::kDebugElements[0]);
        Add(MT::kDebugElements[1]);
    }
    else
        gameWorldManager->SetGodMode(false);
    // Clears what an earlier HUD mode may have left before adding the controls of the current one.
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
    // Any one of these colours is enough. Yellow is left out because it has a condition of its own
    // below.
    const bool colour = profileManager->EventHappened(GameEvent::GetBlueColor) ||
                        profileManager->EventHappened(GameEvent::GetEraserColor) ||
                        profileManager->EventHappened(GameEvent::GetBrownColor) ||
                        profileManager->EventHappened(GameEvent::GetGreenColor) ||
                        profileManager->EventHappened(GameEvent::GetRedColor);
    const bool yellow = profileManager->EventHappened(GameEvent::GetYellowColor) &&
                        gameWorldManager->GetBornType() != BornType::BabyBorn;
    // The paint area brings the palette onto the HUD with it: a palette
    // alone would show the colours with nothing taking the painting touches.
    if (!doNotAddPalette && (colour || yellow))
        Add(TerrainTexts::kHudTerrainPainter);
    // Left until last, so that play does not go on before its controls are in place.
    gameWorldManager->Unpause();
}

void QZ_MenuManager::EndPlayingGameState(GameState newState, bool /*aChangeHudElement*/)
{
    // Done on a pause too; StartPlayingGameState puts these elements back on return.
    RemoveAllPlayingHudStuff();
    // A pause keeps the sounds (the world's pause holds them); any other exit stops them.
    if (!IsPauseGameState(newState) && audioManager)
        audioManager->StopAllVoiceAndFx();
}

void QZ_MenuManager::RemoveAllPlayingHudStuff()
{
    // The null test comes first, so the names are compared only if a code is set.
    const bool unlockCode = profileManager->unlockAllLevelsCode &&
                            Game::Utf8(profileManager->GetProfileName(profileManager->GetSelectedProfileNumber())) ==
                                Game::Utf8(profileManager->unlockAllLevelsCode);
    // The condition is wider than the one in StartPlayingGameState, which adds these elements for
    // debugging alone.
    if (gameWorldManager->debugging || unlockCode)
    {
        Remove(MT::kDebugElements[0]);
        Remove(MT::kDebugElements[1]);
    }
    Remove(GameTexts::kHudJump);
    Remove(GameTexts::kHudSlider);
    Remove(MT::kHudPause);
    Remove(TerrainTexts::kHudTerrainPainter);
    Remove(GameTexts::kPalette);
}

void QZ_MenuManager::StartPauseGameState(bool aChangeHudElement)
{
    for (const char* name : MT::kPauseMenu)
        Add(name);
    Add(MT::kPauseFrame);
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
    // When the player really leaves the level, anything left of the play HUD goes as well; on
    // other exits it is not touched.
    if (newState == GameState::LoadingMenuMode)
        RemoveAllPlayingHudStuff();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseConfirmResetLevelState(bool aChangeHudElement)
{
    Add(MT::kPauseConfirmReset[0]);
    Add(MT::kResetButton);
    // The other reset confirmation uses this same button with a different neighbour, so the link
    // has to be set on each opening.
    LinkRight(MT::kResetButton, MT::kPauseConfirmReset[0]);
    Add(MT::kResetText);
    Add(MT::kPauseConfirmReset[1]);
    Add(MT::kPauseFrame);
    Focus(aChangeHudElement, MT::kResetButton);
}

void QZ_MenuManager::EndPauseConfirmResetLevelState(bool aChangeHudElement)
{
    for (const char* name :
         {MT::kPauseConfirmReset[0], MT::kResetButton, MT::kResetText, MT::kPauseConfirmReset[1], MT::kPauseFrame})
        Remove(name);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartPauseHudPaletteConfirmResetLevelState(bool aChangeHudElement)
{
    Add(MT::kPaletteConfirmReset[0]);
    Add(MT::kResetButton);
    // Replaces the neighbour that the pause menu's reset confirmation gives this shared button.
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

// ---- Settings, language, quality --------------------------------------------------------------

void QZ_MenuManager::AddSettingsElements()
{
    Add(MT::kSettings1);
    for (const char* name : MT::kSettingsControls)
        Add(name);
    for (const char* name : MT::kSettings2To6)
        Add(name);
    // Without the old songs the method ends here, and the five shared settings elements keep the
    // links they have.
    if (!profileManager->GetUnlockedOldSongs())
        return;
    Add(MT::kOldSongs);
    Add(MT::kOldSongsToggle);
    const char* const* s = MT::kSettings2To6; // settings element n is s[n - 2]
    LinkLeft(MT::kOldSongsToggle, s[1]);
    // Numbers 3, 4 and 5 stand for s[1], s[2] and s[3]. All three lead right to the toggle, while
    // the toggle leads left to s[1] alone.
    for (int n : {3, 4, 5})
        LinkRight(s[n - 2], MT::kOldSongsToggle);
    // Up from either old songs element leads to s[4], and down is given no target.
    LinkUp(MT::kOldSongsToggle, s[4]);
    LinkUp(MT::kOldSongs, s[4]);
    LinkDown(MT::kOldSongsToggle, nullptr);
    LinkDown(MT::kOldSongs, nullptr);
}

// Takes away the old songs elements whether or not they were unlocked, so it need not match the
// choice made when the screen was opened.
void QZ_MenuManager::RemoveSettingsElements()
{
    Remove(MT::kSettings1);
    for (const char* name : MT::kSettingsControls)
        Remove(name);
    for (int i = 0; i < 4; i++)
        Remove(MT::kSettings2To6[i]);
    Remove(MT::kOldSongs);
    Remove(MT::kOldSongsToggle);
    Remove(MT::kSettings2To6[4]);
}

// The three settings screens differ only in their back button and frame. The matching End call
// must pass the same pair, or these two elements stay on the HUD.
void QZ_MenuManager::StartSettingsVariant(const char* back, const char* frame, bool aChangeHudElement)
{
    Add(back);
    Add(frame);
    AddSettingsElements();
    // s[4] in the terms of AddSettingsElements, an element that is there with or without the old
    // songs.
    Focus(aChangeHudElement, MT::kSettings2To6[4]);
}

void QZ_MenuManager::EndSettingsVariant(const char* back, const char* frame, bool aChangeHudElement)
{
    // Saved before the elements go.
    profileManager->SaveGame();
    // Two separate saves, the game and the meta profile data, on each way out of the settings.
    profileManager->SaveMetaProfileData();
    Remove(back);
    Remove(frame);
    RemoveSettingsElements();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartSettingsMenuGameState(bool aChangeHudElement)
{
    StartSettingsVariant(MT::kSettingsBack[0], MT::kMenuFrame, aChangeHudElement);
}

void QZ_MenuManager::StartPauseSettingsMenuGameState(bool aChangeHudElement)
{
    // Uses the pause frame and the second back button; the contents are those of the main menu's
    // settings.
    StartSettingsVariant(MT::kSettingsBack[1], MT::kPauseFrame, aChangeHudElement);
}

void QZ_MenuManager::StartPauseMinigameSettingsMenu(bool aChangeHudElement)
{
    StartSettingsVariant(MT::kSettingsBack[2], MT::kPauseFrame, aChangeHudElement);
}

void QZ_MenuManager::EndSettingsMenuGameState(bool aChangeHudElement)
{
    EndSettingsVariant(MT::kSettingsBack[0], MT::kMenuFrame, aChangeHudElement);
}

void QZ_MenuManager::EndPauseSettingsMenuGameState(bool aChangeHudElement)
{
    EndSettingsVariant(MT::kSettingsBack[1], MT::kPauseFrame, aChangeHudElement);
}

void QZ_MenuManager::EndPauseMinigameSettingsGameState(bool aChangeHudElement)
{
    EndSettingsVariant(MT::kSettingsBack[2], MT::kPauseFrame, aChangeHudElement);
}

void QZ_MenuManager::AddLanguageSelector()
{
    Add(MT::kLanguageFrame);
    // A missing textManager counts as not unlocked, and the button is then left out.
    const bool internet = textManager && textManager->HasUnlockedInternetLanguage();
    for (int i = 0; i < 13; i++)
        if (i != MT::kInternetButton || internet)
            Add(MT::kLanguageButtons[i]);
}

// Removes the whole table, including the internet button that may not have been added, so a change
// in the unlocking cannot leave it behind.
void QZ_MenuManager::RemoveLanguageSelector()
{
    Remove(MT::kLanguageFrame);
    for (const char* name : MT::kLanguageButtons)
        Remove(name);
}

// Expects the selector and the back button to be on the HUD already, as both callers see to.
void QZ_MenuManager::LinkLanguageSelector(const char* back)
{
    // Down from the selector's second row, and the back button's way up.
    const bool internet = textManager && textManager->HasUnlockedInternetLanguage();
    const char* internetButton = MT::kLanguageButtons[MT::kInternetButton];
    // The same five buttons that StartSelectLanguageFirstTimeState gives no way down. Here they
    // lead to the internet button if it is unlocked, otherwise straight to the back button.
    for (int i : {7, 9, 10, 11, 12})
        LinkDown(MT::kLanguageButtons[i], internet ? internetButton : back);
    // The internet button then stands between the second row and the back button, and is linked to
    // the latter both ways. Without it, up from the back button goes to button 7.
    if (internet)
    {
        LinkUp(back, internetButton);
        LinkDown(internetButton, back);
    }
    else
        LinkUp(back, MT::kLanguageButtons[7]);
}

void QZ_MenuManager::StartSelectLanguageState(bool aChangeHudElement)
{
    Add(MT::kLanguageBack[0]);
    AddLanguageSelector();
    LinkLanguageSelector(MT::kLanguageBack[0]);
    Add(MT::kMenuFrame);
    if (aChangeHudElement)
        FocusSelectedLanguage();
}

void QZ_MenuManager::StartSelectLanguagePauseState(bool aChangeHudElement)
{
    AddLanguageSelector();
    Add(MT::kLanguageBack[1]);
    Add(MT::kPauseFrame);
    // Comes after both the selector and the back button have been added, since it links the two.
    LinkLanguageSelector(MT::kLanguageBack[1]);
    if (aChangeHudElement)
        FocusSelectedLanguage();
}

void QZ_MenuManager::EndSelectLanguageState(bool aChangeHudElement)
{
    RemoveLanguageSelector();
    Remove(MT::kMenuFrame);
    Remove(MT::kLanguageBack[0]);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::EndSelectLanguagePauseState(bool aChangeHudElement)
{
    RemoveLanguageSelector();
    Remove(MT::kLanguageBack[1]);
    Remove(MT::kPauseFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::FocusSelectedLanguage()
{
    if (!textManager)
        return;
    // Language value -> index of its button in the selector's order.
    static constexpr int kButtonOfLanguage[13] = {0, 4, 2, 3, 1, 6, 8, 7, 12, 11, 9, 10, 5};
    // The table is needed because the buttons are not in the order of the language values: value 1
    // is button 4, value 4 is button 1 and value 12 is button 5.
    const int32_t language = int32_t(textManager->GetSelectedLanguage());
    // A value outside the table's 0 to 12 leaves the focus where it is.
    if (language >= 0 && language < 13)
        Focus(true, MT::kLanguageButtons[kButtonOfLanguage[language]]);
}

void QZ_MenuManager::AddQualityOptionsElements()
{
    for (const char* name : MT::kQualityElements)
        Add(name);
}

void QZ_MenuManager::RemoveQualityOptionsElements()
{
    for (const char* name : MT::kQualityElements)
        Remove(name);
    // Follows the removal of the elements, and both quality screens get it by leaving through this
    // method.
    if (hudManager)
        hudManager->InvalidateDeactivateNavigation();
}

void QZ_MenuManager::StartQualityOptions(bool aChangeHudElement)
{
    Add(MT::kQualityBack[0]);
    Add(MT::kMenuFrame);
    AddQualityOptionsElements();
    // The second entry of the table takes the focus, so its order matters to both quality screens.
    Focus(aChangeHudElement, MT::kQualityElements[1]);
}

void QZ_MenuManager::StartPauseQualityOptions(bool aChangeHudElement)
{
    Add(MT::kQualityBack[1]);
    Add(MT::kPauseFrame);
    AddQualityOptionsElements();
    Focus(aChangeHudElement, MT::kQualityElements[1]);
}

void QZ_MenuManager::EndQualityOptions(bool aChangeHudElement)
{
    Remove(MT::kQualityBack[0]);
    Remove(MT::kMenuFrame);
    RemoveQualityOptionsElements();
    // The choices are written on leaving the screen, to the game save and to the meta profile
    // data.
    profileManager->SaveGame();
    profileManager->SaveMetaProfileData();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::EndPauseQualityOptions(bool aChangeHudElement)
{
    Remove(MT::kQualityBack[1]);
    Remove(MT::kPauseFrame);
    RemoveQualityOptionsElements();
    // The pause version saves the same two things, so changes made during play are kept as well.
    profileManager->SaveGame();
    profileManager->SaveMetaProfileData();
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
    // The elements and the focus do not depend on the controller; only the trophy and the finish
    // effect need it alive.
    if (Game::Alive(mMinigameController))
    {
        mMinigameController->ShowTrophy();
        mMinigameController->SpawnFinish();
    }
}

void QZ_MenuManager::EndMinigameFinishState(bool aChangeHudElement)
{
    // Indexes 0 to 4 go here and 5 to 8 further down, nine in all. The Start handler loops over
    // the whole table, so these bounds must follow its size.
    for (int i = 0; i < 5; i++)
        Remove(MT::kMinigameFinish[i]);
    Remove(MT::kMinigameFinishMenu);
    Remove(MT::kMinigameFinishFurther);
    for (int i = 5; i < 9; i++)
        Remove(MT::kMinigameFinish[i]);
    FocusReset(aChangeHudElement);
    // Checked again, as the controller may have gone since the finish screen opened.
    if (Game::Alive(mMinigameController))
        mMinigameController->HideTrophy();
}

void QZ_MenuManager::StartMinigameScreen(int index, int focusElement, bool aChangeHudElement)
{
    for (const char* name : MT::kMinigameScreens[index])
        Add(name);
    Add(MT::kPauseFrame);
    // A focusElement of 2 picks entry [1] of the row. Passing 0 would reach before its start, so
    // callers must count from 1.
    Focus(aChangeHudElement, MT::kMinigameScreens[index][focusElement - 1]);
}

// Takes down the row that StartMinigameScreen put up, so both calls must use the same index.
void QZ_MenuManager::EndMinigameScreen(int index, bool aChangeHudElement)
{
    for (const char* name : MT::kMinigameScreens[index])
        Remove(name);
    Remove(MT::kPauseFrame);
    FocusReset(aChangeHudElement);
}
