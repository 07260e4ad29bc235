// The menu manager's settings screens: the settings, the language selector and
// the quality options, from the main menu, the pause menu and a minigame.

#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_ProfileManager.h"

namespace MT = MenuTexts;

// Puts the settings elements on screen, then wires in the old songs pair only if the profile has
// it unlocked. StartSettingsVariant calls this for the main menu, pause and minigame screens
// alike, so a change here shows in all three.
void QZ_MenuManager::AddSettingsElements()
{
    Add(MT::kSettings1);
    for (const char* name : MT::kSettingsControls)
        Add(name);
    for (const char* name : MT::kSettings2To6)
        Add(name);
    // With old songs locked, the method ends here and none of the links below are made, so nothing
    // points at a toggle that was not added.
    if (!profileManager->GetUnlockedOldSongs())
        return;
    Add(MT::kOldSongs);
    Add(MT::kOldSongsToggle);
    const char* const* s = MT::kSettings2To6; // settings element n is s[n - 2]
    // Left from the toggle goes to a single place, settings element 3, as s[1] is n = 3.
    LinkLeft(MT::kOldSongsToggle, s[1]);
    // Elements 3, 4 and 5 are s[1], s[2] and s[3]. All three lead right to the one toggle, though
    // left from it returns only to element 3.
    for (int n : {3, 4, 5})
        LinkRight(s[n - 2], MT::kOldSongsToggle);
    // s[4] is settings element 6, which also takes the starting focus in StartSettingsVariant.
    LinkUp(MT::kOldSongsToggle, s[4]);
    LinkUp(MT::kOldSongs, s[4]);
    LinkDown(MT::kOldSongsToggle, nullptr);
    LinkDown(MT::kOldSongs, nullptr);
}

// Does not test the unlock flag, so Remove is also called for the old songs names when
// AddSettingsElements returned before adding them.
void QZ_MenuManager::RemoveSettingsElements()
{
    Remove(MT::kSettings1);
    for (const char* name : MT::kSettingsControls)
        Remove(name);
    // Stops short of element 6, which goes last, after the old songs pair that links up to it.
    for (int i = 0; i < 4; i++)
        Remove(MT::kSettings2To6[i]);
    Remove(MT::kOldSongs);
    Remove(MT::kOldSongsToggle);
    Remove(MT::kSettings2To6[4]);
}

// Shared opening of the three settings screens, which differ only in the back button and frame
// passed in. Focus comes last because its target is added by AddSettingsElements.
void QZ_MenuManager::StartSettingsVariant(const char* back, const char* frame, bool aChangeHudElement)
{
    Add(back);
    Add(frame);
    AddSettingsElements();
    Focus(aChangeHudElement, MT::kSettings2To6[4]);
}

// Must get the same back and frame names as the matching start call, or the elements that call
// added stay behind. profileManager is used without a null test, so it has to be set by then.
void QZ_MenuManager::EndSettingsVariant(const char* back, const char* frame, bool aChangeHudElement)
{
    // Saved before the elements go.
    profileManager->SaveGame();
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
    StartSettingsVariant(MT::kSettingsBack[1], MT::kPauseFrame, aChangeHudElement);
}

// Shares the pause frame with the ordinary pause settings; only the back button, index 2 instead
// of 1, tells the two apart.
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
    // A missing text manager counts as the internet language being locked. LinkLanguageSelector
    // repeats this test, and the two must agree so that no link leads to a button left out here.
    const bool internet = textManager && textManager->HasUnlockedInternetLanguage();
    for (int i = 0; i < 13; i++)
        if (i != MT::kInternetButton || internet)
            Add(MT::kLanguageButtons[i]);
}

// Goes through all the buttons, including the internet one, whether or not it was added.
void QZ_MenuManager::RemoveLanguageSelector()
{
    Remove(MT::kLanguageFrame);
    for (const char* name : MT::kLanguageButtons)
        Remove(name);
}

// Sets the vertical path between the buttons and the given back button. With the internet language
// unlocked, down from button 9 reaches the internet button and then back; when locked, it reaches
// back directly.
void QZ_MenuManager::LinkLanguageSelector(const char* back)
{
    // Down from the selector's second row, and the back button's way up.
    const bool internet = textManager && textManager->HasUnlockedInternetLanguage();
    const char* internetButton = MT::kLanguageButtons[MT::kInternetButton];
    for (int i : {7, 9, 10, 11, 12})
        LinkDown(MT::kLanguageButtons[i], internet ? internetButton : back);
    if (internet)
    {
        LinkUp(back, internetButton);
        LinkDown(internetButton, back);
    }
    else
        LinkUp(back, MT::kLanguageButtons[7]);
}

// The back button and the selector are both added before they are linked, an order the pause
// variant keeps too.
void QZ_MenuManager::StartSelectLanguageState(bool aChangeHudElement)
{
    Add(MT::kLanguageBack[0]);
    AddLanguageSelector();
    LinkLanguageSelector(MT::kLanguageBack[0]);
    Add(MT::kMenuFrame);
    // The flag is tested here because FocusSelectedLanguage takes no argument and always passes
    // true to Focus.
    if (aChangeHudElement)
        FocusSelectedLanguage();
}

void QZ_MenuManager::StartSelectLanguagePauseState(bool aChangeHudElement)
{
    AddLanguageSelector();
    Add(MT::kLanguageBack[1]);
    Add(MT::kPauseFrame);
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
    // The table is needed because language values and button positions differ: language 1 is on
    // button 4, and language 12 on button 5. A value outside 0 to 12 would read past the table, so
    // it leaves the focus alone.
    const int32_t language = int32_t(textManager->GetSelectedLanguage());
    if (language >= 0 && language < 13)
        Focus(true, MT::kLanguageButtons[kButtonOfLanguage[language]]);
}

void QZ_MenuManager::AddQualityOptionsElements()
{
    for (const char* name : MT::kQualityElements)
        Add(name);
}

// Both quality end methods come through here, so the navigation call below runs on leaving from
// either menu.
void QZ_MenuManager::RemoveQualityOptionsElements()
{
    for (const char* name : MT::kQualityElements)
        Remove(name);
    if (hudManager)
        hudManager->InvalidateDeactivateNavigation();
}

void QZ_MenuManager::StartQualityOptions(bool aChangeHudElement)
{
    Add(MT::kQualityBack[0]);
    Add(MT::kMenuFrame);
    AddQualityOptionsElements();
    // Focus starts on the second quality element, index 1, in both variants.
    Focus(aChangeHudElement, MT::kQualityElements[1]);
}

void QZ_MenuManager::StartPauseQualityOptions(bool aChangeHudElement)
{
    Add(MT::kQualityBack[1]);
    Add(MT::kPauseFrame);
    AddQualityOptionsElements();
    Focus(aChangeHudElement, MT::kQualityElements[1]);
}

// Saves after the elements are removed, whereas EndSettingsVariant saves first. Resetting the
// focus is the last step in both.
void QZ_MenuManager::EndQualityOptions(bool aChangeHudElement)
{
    Remove(MT::kQualityBack[0]);
    Remove(MT::kMenuFrame);
    RemoveQualityOptionsElements();
    profileManager->SaveGame();
    profileManager->SaveMetaProfileData();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::EndPauseQualityOptions(bool aChangeHudElement)
{
    Remove(MT::kQualityBack[1]);
    Remove(MT::kPauseFrame);
    RemoveQualityOptionsElements();
    profileManager->SaveGame();
    profileManager->SaveMetaProfileData();
    FocusReset(aChangeHudElement);
}
