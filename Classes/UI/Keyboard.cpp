/*
 * Keeps a single text-entry session that window input edits and scripts poll. Show resets the
 * session and starts the driver's text input; keys and text then change the stored string until
 * Hide, Done or Cancel ends it. The static input handlers and the flat functions go through one
 * global instance and do nothing, or return false or empty, while it does not exist. The wish to
 * hide the input field lives outside the instance, so it can be set before a keyboard is opened.
 */
#include "Classes/UI/Keyboard.h"

#include "Host/UIKit/ShellDriver.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
KeyboardDelegate* gKeyboard = nullptr;
bool gHideInputRequest = false;
// Set when the wish changed and has not yet been applied by UpdateInputHidden.
bool gHideInputPending = false;

enum
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyKeypadEnter = 271,
};

// Removes the last UTF-8 character (its lead byte and continuation bytes).
void PopCharacter(std::string& text)
{
    // Strips from the end until a byte that is not a continuation byte (10xxxxxx) has gone. For C3
    // A9, A9 & 0xC0 is 0x80, so the loop goes on and stops after C3. Empty text is left as it is.
    while (!text.empty())
    {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}
} // namespace

void KeyboardDelegate::Initialize(ShellDriver& driver)
{
    if (gKeyboard != nullptr)
    {
        AssertString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    gKeyboard = new KeyboardDelegate(driver);
}

void KeyboardDelegate::Release()
{
    delete gKeyboard;
    gKeyboard = nullptr;
    gHideInputRequest = gHideInputPending = false;
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    return gKeyboard;
}

void KeyboardDelegate::Show(const KeyboardShowParams& params)
{
    // Ends the running session first, so each StartTextInput is preceded by the stop of the old
    // one.
    if (m_Active)
        Hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Text = m_InitialText;
    m_Placeholder = params.placeholder != nullptr ? params.placeholder : "";
    // Has to be set before ShouldHideInput below, which decides by the type.
    m_KeyboardType = params.keyboardType;
    m_Multiline = params.multiline;
    ShouldHideInput(gHideInputRequest);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    m_Driver.StartTextInput();
}

void KeyboardDelegate::Hide()
{
    m_Driver.StopTextInput();
    m_Active = false;
    m_Done = true;
}

void KeyboardDelegate::TextInputCancel()
{
    // Hide also sets the done flag, so a canceled session reads as both done and canceled.
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    // Leaves the done flag false, so a poller can tell this from Done or Cancel.
    m_Active = false;
}

std::string KeyboardDelegate::GetText() const
{
    // A canceled edit reports the text it started with.
    return m_Canceled ? m_InitialText : m_Text;
}

void KeyboardDelegate::ShouldHideInput(bool request)
{
    // Number and phone pads always keep their field visible.
    const int t = m_KeyboardType;
    m_InputHidden = request && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7);
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (gHideInputPending)
    {
        ShouldHideInput(gHideInputRequest);
        gHideInputPending = false;
    }
}

bool KeyboardDelegate::HandleKey(int key, bool down)
{
    KeyboardDelegate* keyboard = gKeyboard;
    if (keyboard == nullptr || !keyboard->m_Active)
        return false;
    // Releases of the session's own keys are consumed too, so the game sees no key-up for a press
    // it never got.
    if (!down)
        return key == kKeyBackspace || key == kKeyReturn || key == kKeyEscape || key == kKeyKeypadEnter;
    switch (key)
    {
    case kKeyBackspace:
        PopCharacter(keyboard->m_Text);
        return true;
    case kKeyReturn:
        // Return adds a line break in a multiline field and finishes a single-line one.
        if (keyboard->m_Multiline)
            keyboard->m_Text += '\n';
        else
            keyboard->TextInputDone();
        return true;
    case kKeyKeypadEnter:
        keyboard->TextInputDone();
        return true;
    case kKeyEscape:
        keyboard->TextInputCancel();
        return true;
    default:
        return false;
    }
}

bool KeyboardDelegate::HandleKeyRepeat(int key)
{
    KeyboardDelegate* keyboard = gKeyboard;
    if (keyboard == nullptr || !keyboard->m_Active || key != kKeyBackspace)
        return false;
    PopCharacter(keyboard->m_Text);
    return true;
}

void KeyboardDelegate::HandleText(const std::string& utf8)
{
    if (gKeyboard != nullptr && gKeyboard->m_Active)
        gKeyboard->m_Text += utf8;
}

void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    if (gKeyboard == nullptr)
        return;
    KeyboardShowParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType;
    // The flag is inverted: true becomes 0 (default), false becomes 1 (no).
    params.autocorrection = autocorrection ? 0 : 1;
    params.appearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    gKeyboard->Show(params);
}

void HideKeyboard()
{
    if (gKeyboard != nullptr)
        gKeyboard->Hide();
}

void SetKeyboardText(const char* utf8)
{
    if (gKeyboard != nullptr)
        gKeyboard->SetText(utf8 != nullptr ? utf8 : "");
}

std::string GetKeyboardText()
{
    return gKeyboard != nullptr ? gKeyboard->GetText() : std::string();
}

bool IsKeyboardActive()
{
    return gKeyboard != nullptr && gKeyboard->IsActive();
}

bool IsKeyboardDone()
{
    return gKeyboard != nullptr && gKeyboard->IsDone();
}

bool WasKeyboardCanceled()
{
    return gKeyboard != nullptr && gKeyboard->IsCanceled();
}

void SetKeyboardInputHidden(bool hidden)
{
    // Stored even with no keyboard open; the next Show reads it. An active keyboard takes it over
    // at once.
    gHideInputRequest = hidden;
    gHideInputPending = true;
    if (gKeyboard != nullptr && gKeyboard->IsActive())
        gKeyboard->UpdateInputHidden();
}
