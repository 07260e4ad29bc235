#pragma once

// OrvexEngine.TouchScreenKeyboard: a script's request for the on-screen
// keyboard. Every wrapper talks to the one shared keyboard of the device, so
// text, active, done and wasCanceled describe that keyboard; a wrapper whose
// native object is gone reads "" and false and ignores setters.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    ORVEX_SCRIPT_VALUE(TouchScreenKeyboard_InternalConstructorHelperArguments)
public:
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

class TouchScreenKeyboard final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(TouchScreenKeyboard, ScriptRuntime::Object)
public:
    ~TouchScreenKeyboard() override;

    // The constructor: shows the shared keyboard with these settings and text.
    static Ref<TouchScreenKeyboard> New(Ref<ScriptRuntime::String> text, TouchScreenKeyboardType keyboardType,
                                        bool autocorrection, bool multiline, bool secure, bool alert,
                                        Ref<ScriptRuntime::String> textPlaceholder);
    static Ref<TouchScreenKeyboard> Open(Ref<ScriptRuntime::String> text, TouchScreenKeyboardType keyboardType,
                                         bool autocorrection, bool multiline, bool secure, bool alert,
                                         Ref<ScriptRuntime::String> textPlaceholder);
    static Ref<TouchScreenKeyboard> Open(Ref<ScriptRuntime::String> text, TouchScreenKeyboardType keyboardType,
                                         bool autocorrection, bool multiline, bool secure);
    static Ref<TouchScreenKeyboard> Open(Ref<ScriptRuntime::String> text, TouchScreenKeyboardType keyboardType,
                                         bool autocorrection, bool multiline);

    Ref<ScriptRuntime::String> get_text();
    void set_text(Ref<ScriptRuntime::String> text);
    static void set_hideInput(bool hidden);
    bool get_active();
    // true shows the keyboard again with this request's settings, keeping its text.
    void set_active(bool active);
    bool get_done();
    bool get_wasCanceled();
    void Destroy();
    static bool get_isSupported();

    void TouchScreenKeyboard_InternalConstructorHelper(
        TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, Ref<ScriptRuntime::String> text,
        Ref<ScriptRuntime::String> textPlaceholder);

    void* m_Ptr = nullptr; // the native keyboard request, owned
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::TouchScreenKeyboardType, "OrvexEngine.dll", "OrvexEngine", "TouchScreenKeyboardType")
