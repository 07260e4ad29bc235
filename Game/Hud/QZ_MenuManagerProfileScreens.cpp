// The menu manager's profile screens and the first run: choosing, deleting
// and naming a profile, the controls and the language chosen the first time.

#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_KeyboardInput.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace MT = MenuTexts;

namespace MenuProfileScreensDetail
{
// The profile button on the named scene object (on the HUD or not).
Ref<QZ_HudButtonProfile> ProfileButton(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return Game::Alive(go) ? go->GetComponent<QZ_HudButtonProfile>() : nullptr;
}

// The text mesh of the name box's text child.
Ref<OrvexEngine::TextMesh> NameBoxText()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(MT::kNameBox));
    if (!Game::Alive(go))
        return nullptr;
    Ref<OrvexEngine::Transform> child = go->get_transform()->Find(Game::Text(GameTexts::kHudTextChild));
    return child ? child->get_gameObject()->GetComponent<OrvexEngine::TextMesh>() : nullptr;
}
} // namespace MenuProfileScreensDetail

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
    if (Ref<QZ_HudButtonProfile> display = MenuProfileScreensDetail::ProfileButton(MT::kProfileDisplay))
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

void QZ_MenuManager::StartKeyboardInputProfileNameState(bool aChangeHudElement, bool forceShowKeyboard)
{
    if (Ref<QZ_HudButtonProfile> box = MenuProfileScreensDetail::ProfileButton(MT::kNameBox))
        box->profileSlotNumber = currentProfileSlot;
    Add(MT::kNameBox);
    Add(MT::kMenuFrame);
    Add(MT::kNameHint);
    // Both ways out end the typing mode the screen starts in; the first run's
    // screen has only the way back, as no profile exists yet to play on with.
    const bool firstTime = !forceShowKeyboard;
    if (!firstTime)
        Add(MT::kNamePlay);
    Add(MT::kNameBack);
    LinkDown(MT::kNameBox, firstTime ? MT::kNameBack : MT::kNamePlay);
    LinkUp(MT::kNamePlay, MT::kNameBox);
    LinkLeft(MT::kNamePlay, MT::kNameBack);
    LinkRight(MT::kNameBack, firstTime ? nullptr : MT::kNamePlay);
    LinkUp(MT::kNameBack, MT::kNameBox);
    if (inputManager)
        inputManager->SetInputKeyboardModeActive(true);
    namingTypingEnded = false;
    keyboardShown = false;
    if (Ref<OrvexEngine::TextMesh> text = MenuProfileScreensDetail::NameBoxText())
    {
        // A typed name is shown as typed: markup in it (<size=...>) could grow the font atlas without bound.
        text->set_richText(false);
        text->set_text(Game::Text(""));
        Ref<OrvexEngine::Renderer> renderer = text->get_gameObject()->GetComponent<OrvexEngine::Renderer>();
        if (renderer && renderer->get_material())
            renderer->get_material()->set_color(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    keyboardInput->Reset();
    if (forceShowKeyboard)
        ShowKeyboard();
    Focus(aChangeHudElement, MT::kNameBox);
}

bool QZ_MenuManager::NamingLeftByItsButtons()
{
    if (!inputManager || inputManager->IsInpuKeyboardModeActive() || doLoadingFirstLevel)
    {
        namingTypingEnded = false;
        return false;
    }
    // The keys that end typing (return, escape) also close the keyboard; it
    // may report so a frame later, so a button is only believed the next frame.
    if (!namingTypingEnded)
    {
        namingTypingEnded = true;
        return false;
    }
    namingTypingEnded = false;
    inputManager->SetInputKeyboardModeActive(true);
    // A way back keeps no name: the text typed so far is dropped.
    keyboardInput->Reset();
    return true;
}

void QZ_MenuManager::UpdateKeyboardInputProfileNameFirstTime()
{
    if (!keyboardShown)
    {
        ShowKeyboard();
        return;
    }
    if (!keyboardInput->FinishedReadingInput())
    {
        UpdateKeyBoardInput();
        // Typing ended by the way back: it leaves as the back key does.
        if (NamingLeftByItsButtons())
            OnESCAction();
        return;
    }
    const bool named = !keyboardInput->WasCancelled() && !Game::Utf8(keyboardInput->GetInput()).empty();
    SetGameState(named ? GameState::SelectControlsFirstTime : GameState::MainMenu);
}

void QZ_MenuManager::UpdateKeyboardInputProfileName()
{
    if (!keyboardInput->FinishedReadingInput())
    {
        UpdateKeyBoardInput();
        // Typing ended and the screen still up: the way back, as the back key.
        // (The way on into the game leaves the screen or fades to the first level.)
        if (NamingLeftByItsButtons())
            OnESCAction();
        return;
    }
    const bool cancelled = keyboardInput->WasCancelled();
    if (!cancelled && !Game::Utf8(keyboardInput->GetInput()).empty())
    {
        SetGameState(GameState::MainMenu);
        return;
    }
    if (cancelled)
        keyboardInput->Reset();
    SetGameState(GameState::SelectProfileMenu);
}

void QZ_MenuManager::UpdateKeyBoardInput()
{
    keyboardInput->UpdateKeyboardInput();
    if (Ref<OrvexEngine::TextMesh> text = MenuProfileScreensDetail::NameBoxText())
        text->set_text(keyboardInput->GetInput());
    // A name at its limit takes no more letters: the hint under the box says
    // so, rather than the keys seeming to do nothing.
    Ref<String> typed = keyboardInput->GetInput();
    const bool full = typed && profileManager && profileManager->maxProfileNameCharacters > 0 &&
                      typed->GetLength() >= size_t(profileManager->maxProfileNameCharacters);
    Ref<QZ_HudElement> hint = Element(MT::kNameHint);
    if (Ref<QZ_HudText> text = hint ? ScriptRuntime::As<QZ_HudText>(hint) : nullptr)
    {
        const char* wanted = MT::kNameHintTexts[full ? 1 : 0];
        if (!text->textID || Game::Utf8(text->textID) != wanted)
        {
            text->textID = Game::Text(wanted);
            text->UpdateText();
        }
    }
}

void QZ_MenuManager::EndKeyboardInputProfileNameState(bool aChangeHudElement)
{
    Ref<String> name = keyboardInput->GetInput();
    if (!keyboardInput->WasCancelled() && name && !Game::Utf8(name).empty())
    {
        profileManager->SaveIfNeeded();
        profileManager->CreateProfile(name, currentProfileSlot);
        profileManager->LoadProfile(currentProfileSlot, false);
        profileManager->SetSelectedProfile(currentProfileSlot, true);
        GameTrace::Record("menu.CreateProfile ", currentProfileSlot, " ", Game::Utf8(name));
    }
    Remove(MT::kNameBox);
    Remove(MT::kMenuFrame);
    Remove(MT::kNameHint);
    Remove(MT::kNamePlay);
    Remove(MT::kNameBack);
    if (inputManager)
        inputManager->SetInputKeyboardModeActive(false);
    keyboardInput->Hide();
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartSelectControlsFirstTimeState(bool aChangeHudElement)
{
    for (const char* name : MT::kControlsFirstTime)
        Add(name);
    Add(MT::kControlsLanguage);
    LinkLeft(MT::kControlsLanguage, MT::kControlsFirstTime[5]);
    LinkRight(MT::kControlsFirstTime[5], MT::kControlsLanguage);
    Add(MT::kMenuFrame);
    Focus(aChangeHudElement, MT::kControlsFirstTime[2]);
}

void QZ_MenuManager::EndSelectControlsFirstTimeState(bool aChangeHudElement)
{
    for (const char* name : MT::kControlsFirstTime)
        Remove(name);
    Remove(MT::kControlsLanguage);
    Remove(MT::kMenuFrame);
    FocusReset(aChangeHudElement);
}

void QZ_MenuManager::StartSelectLanguageFirstTimeState(bool aChangeHudElement)
{
    AddLanguageSelector();
    for (int i : {7, 9, 10, 11, 12}) // Russian, Chinese, Korean, Japanese, Polish
        LinkDown(MT::kLanguageButtons[i], nullptr);
    for (const char* name : MT::kLanguageFirstTime)
        Add(name);
    Add(MT::kMenuFrame);
    if (audioManager)
        audioManager->Pause();
    if (aChangeHudElement)
        FocusSelectedLanguage();
}

void QZ_MenuManager::EndSelectLanguageFirstTimeState(bool aChangeHudElement)
{
    RemoveLanguageSelector();
    for (const char* name : MT::kLanguageFirstTime)
        Remove(name);
    Remove(MT::kMenuFrame);
    profileManager->hasSelectedDefaultLanguage = true;
    // Written at once, in both copies: the first run's choice must survive a crash.
    profileManager->SaveMetaProfileData(0);
    profileManager->SaveMetaProfileData(1);
    if (audioManager)
        audioManager->Unpause();
    FocusReset(aChangeHudElement);
}
