/*
 * Wraps the on-screen keyboard used to type a name. Show opens the keyboard, and
 * UpdateKeyboardInput then copies its text into keyboardInput, drops line breaks and applies the
 * length limit. Outside Show each use of the keyboard is guarded by a null test, so without one
 * the text reads as empty, not done and not cancelled.
 */
#include "Game/Physics/QZ_KeyboardInput.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Physics/QZ_InputManager.h"
#include "ScriptAPI/TouchScreenKeyboard.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace KeyboardInputDetail
{
// The keyboard's placeholder text.
constexpr const char* kPlaceholder = "Name";
} // namespace KeyboardInputDetail

QZ_KeyboardInput::~QZ_KeyboardInput() = default;

void QZ_KeyboardInput::Initialize(Ref<QZ_InputManager> im, Ref<QZ_MenuFlow> mm)
{
    inputManager = std::move(im);
    menuManager = std::move(mm);
    keyboardInput = Game::Text("");
    isActive = false;
}

// The keyboard opens empty, but keyboardInput keeps its earlier text until Reset or the next
// update.
void QZ_KeyboardInput::Show(bool maxNumberOfCharactersActivated, int32_t maxNumber)
{
    isMaxNumberOfCharactersActivated = maxNumberOfCharactersActivated;
    maxNumberOfCharacters = maxNumber;
    iphoneKeyboard =
        OrvexEngine::TouchScreenKeyboard::Open(Game::Text(""), OrvexEngine::TouchScreenKeyboardType::Default, false,
                                               false, false, false, Game::Text(KeyboardInputDetail::kPlaceholder));
    isActive = true;
}

void QZ_KeyboardInput::Hide()
{
    if (iphoneKeyboard)
        iphoneKeyboard->set_active(false);
    isActive = false;
}

// Both copies are cleared: if the keyboard kept its text, the next update would copy it back.
void QZ_KeyboardInput::Reset()
{
    keyboardInput = Game::Text("");
    if (iphoneKeyboard)
        iphoneKeyboard->set_text(keyboardInput);
}

void QZ_KeyboardInput::UpdateKeyboardInput()
{
    const std::u16string text = iphoneKeyboard ? std::u16string(iphoneKeyboard->get_text()->View()) : std::u16string();
    // A name is one line: line breaks (LF, and the CR of a CR LF) are left out.
    std::u16string kept;
    for (char16_t c : text)
        if (c != u'\n' && c != u'\r')
            kept.push_back(c);
    keyboardInput = String::New(kept);
    // The limit is applied after the filter, so line breaks do not use it up: with a limit of 3,
    // "Ann" followed by CR LF stays "Ann".
    CheckMaxNumberOfCharacters();
    isActive = FinishedReadingInput();
}

void QZ_KeyboardInput::CheckMaxNumberOfCharacters()
{
    // A negative limit means no limit, while 0 empties the text.
    if (!isMaxNumberOfCharactersActivated || maxNumberOfCharacters < 0)
        return;
    const std::u16string text = std::u16string(keyboardInput->View());
    if (text.size() <= size_t(maxNumberOfCharacters))
        return;
    // With a limit of 8, "Alexandra" becomes "Alexandr". The cut text is written back so that the
    // keyboard shows what is stored.
    keyboardInput = String::New(text.substr(0, size_t(maxNumberOfCharacters)));
    if (iphoneKeyboard)
        iphoneKeyboard->set_text(keyboardInput);
}

bool QZ_KeyboardInput::FinishedReadingInput()
{
    return iphoneKeyboard && iphoneKeyboard->get_done();
}

bool QZ_KeyboardInput::WasCancelled()
{
    return iphoneKeyboard && iphoneKeyboard->get_wasCanceled();
}

ORVEX_SCRIPT_CLASS(QZ_KeyboardInput, GameRegistration::kModule, "", "QZ_KeyboardInput")
{
    using K = QZ_KeyboardInput;
    // The strings are the names the script runtime sees; renaming a C++ member does not change
    // them.
    c.Field("iphoneKeyboard", &K::iphoneKeyboard);
    c.Field("keyboardInput", &K::keyboardInput);
    c.Field("inputManager", &K::inputManager);
    c.Field("menuManager", &K::menuManager);
    c.Field("maxNumberOfCharacters", &K::maxNumberOfCharacters);
    c.Field("isMaxNumberOfCharactersActivated", &K::isMaxNumberOfCharactersActivated);
    c.Field("isActive", &K::isActive);
    c.Method<&K::Initialize>("Initialize");
    c.Method<&K::Show>("Show");
    c.Method<&K::Hide>("Hide");
    c.Method<&K::Reset>("Reset");
    c.Method<&K::UpdateKeyboardInput>("UpdateKeyboardInput");
    c.Method<&K::CheckMaxNumberOfCharacters>("CheckMaxNumberOfCharacters");
    c.Method<&K::GetInput>("GetInput");
    c.Method<&K::IsActive>("IsActive");
    c.Method<&K::FinishedReadingInput>("FinishedReadingInput");
    c.Method<&K::WasCancelled>("WasCancelled");
}
