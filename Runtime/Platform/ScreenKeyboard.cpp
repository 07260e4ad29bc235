#include "Runtime/Platform/ScreenKeyboard.h"

namespace
{
ScreenKeyboardHooks gScreenKeyboardHooks;
}

void SetScreenKeyboardHooks(const ScreenKeyboardHooks& hooks)
{
    gScreenKeyboardHooks = hooks;
}

const ScreenKeyboardHooks& GetScreenKeyboardHooks()
{
    return gScreenKeyboardHooks;
}

void ScreenKeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const char* text, const char* placeholder)
{
    if (gScreenKeyboardHooks.show != nullptr)
        gScreenKeyboardHooks.show(keyboardType, autocorrection, multiline, secure, alert, text, placeholder);
}

void ScreenKeyboardHide()
{
    if (gScreenKeyboardHooks.hide != nullptr)
        gScreenKeyboardHooks.hide();
}

void ScreenKeyboardSetText(const char* utf8)
{
    if (gScreenKeyboardHooks.setText != nullptr)
        gScreenKeyboardHooks.setText(utf8);
}

std::string ScreenKeyboardGetText()
{
    return gScreenKeyboardHooks.getText != nullptr ? gScreenKeyboardHooks.getText() : std::string();
}

bool ScreenKeyboardIsActive()
{
    return gScreenKeyboardHooks.isActive != nullptr && gScreenKeyboardHooks.isActive();
}

bool ScreenKeyboardIsDone()
{
    return gScreenKeyboardHooks.isDone != nullptr && gScreenKeyboardHooks.isDone();
}

bool ScreenKeyboardWasCanceled()
{
    return gScreenKeyboardHooks.wasCanceled != nullptr && gScreenKeyboardHooks.wasCanceled();
}

void ScreenKeyboardSetInputHidden(bool hidden)
{
    if (gScreenKeyboardHooks.setInputHidden != nullptr)
        gScreenKeyboardHooks.setInputHidden(hidden);
}
