#pragma once

// The engine's way to the shell's one shared on-screen keyboard. The shell
// installs its functions at start; until then the keyboard never shows, reads
// an empty text and no flag is set.

#include <string>

struct ScreenKeyboardHooks
{
    void (*show)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                 const char* placeholder) = nullptr;
    void (*hide)() = nullptr;
    void (*setText)(const char* utf8) = nullptr;
    std::string (*getText)() = nullptr;
    bool (*isActive)() = nullptr;
    bool (*isDone)() = nullptr;
    bool (*wasCanceled)() = nullptr;
    void (*setInputHidden)(bool hidden) = nullptr;
};

void SetScreenKeyboardHooks(const ScreenKeyboardHooks& hooks);
const ScreenKeyboardHooks& GetScreenKeyboardHooks();

// Each forwards to the installed hook, or does the harmless default.
void ScreenKeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const char* text, const char* placeholder);
void ScreenKeyboardHide();
void ScreenKeyboardSetText(const char* utf8);
std::string ScreenKeyboardGetText();
bool ScreenKeyboardIsActive();
bool ScreenKeyboardIsDone();
bool ScreenKeyboardWasCanceled();
void ScreenKeyboardSetInputHidden(bool hidden);
