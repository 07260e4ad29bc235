#pragma once

// The on-screen keyboard: one delegate per process keeps the state scripts
// poll (active, done, canceled, text). On this platform the "keyboard" is the
// window's text entry: typed text goes into the field, Return ends a
// single-line request like Done (keypad Enter ends any request), Escape
// cancels, Backspace removes the last character. While a request is active
// the keys it uses do not reach the game. Main thread.

#include <string>

class ShellDriver;

struct KeyboardShowParams
{
    const char* text = nullptr;
    const char* placeholder = "";
    int keyboardType = 0;   // 0..7, Default .. EmailAddress
    int autocorrection = 0; // 0 default, 1 no
    int appearance = 0;     // 0 default, 1 alert
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate
{
public:
    // Makes the one instance; a second call reports the error and keeps it.
    static void Initialize(ShellDriver& driver);
    static void Release();
    static KeyboardDelegate* Instance();

    // Window input while a request may be active; true when consumed.
    static bool HandleKey(int key, bool down);
    // A held key's repeat: Backspace deletes one more character while the
    // keyboard is open; true when it did. Other keys' repeats come as text.
    static bool HandleKeyRepeat(int key);
    static void HandleText(const std::string& utf8);

    void Show(const KeyboardShowParams& params);
    void Hide();
    void TextInputDone() { Hide(); }
    void TextInputCancel();
    // The window's text entry went away without Done or Cancel.
    void SystemHideKeyboard();

    std::string GetText() const;
    void SetText(const std::string& text) { m_Text = text; }
    void ShouldHideInput(bool request);
    void UpdateInputHidden();

    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool IsCanceled() const { return m_Canceled; }
    bool IsInputHidden() const { return m_InputHidden; }
    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }

private:
    explicit KeyboardDelegate(ShellDriver& driver)
        : m_Driver(driver)
    {
    }

    ShellDriver& m_Driver;
    std::string m_Text;
    std::string m_InitialText;
    std::string m_Placeholder;
    int m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
};

// The flat interface of the engine's keyboard object.
void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void HideKeyboard();
void SetKeyboardText(const char* utf8);
std::string GetKeyboardText();
bool IsKeyboardActive();
bool IsKeyboardDone();
bool WasKeyboardCanceled();
void SetKeyboardInputHidden(bool hidden);
