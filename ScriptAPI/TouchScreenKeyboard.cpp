/*
 * Shows the platform's on-screen keyboard for scripts and reports what the user does with it.
 * Opening one fills an arguments struct and passes it to the construction call, which shows the
 * keyboard and stores a NativeKeyboard in the script object's m_Ptr. That record holds the
 * request's options and is owned by the script object until Destroy or the destructor frees it.
 * Text and state are not in the record: they come from the ScreenKeyboard functions, which are not
 * told which request is asking, so two live script objects read the same keyboard. A null m_Ptr
 * makes the instance calls answer with empty or false, or do nothing.
 */
#include "ScriptAPI/TouchScreenKeyboard.h"

#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "ScriptAPI/Application.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "OrvexEngine.dll",
                   "OrvexEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    using Arguments = OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
    c.Field("keyboardType", &Arguments::keyboardType);
    c.Field("autocorrection", &Arguments::autocorrection);
    c.Field("multiline", &Arguments::multiline);
    c.Field("secure", &Arguments::secure);
    c.Field("alert", &Arguments::alert);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TouchScreenKeyboard, "OrvexEngine.dll", "OrvexEngine", "TouchScreenKeyboard")
{
    using OrvexEngine::Ref;
    using OrvexEngine::TouchScreenKeyboard;
    using OrvexEngine::TouchScreenKeyboardType;
    using Text = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Sealed);
    // Holds the owning pointer to the NativeKeyboard. Scripts see the field as private;
    // overwriting it would lose the record.
    c.Field("m_Ptr", &TouchScreenKeyboard::m_Ptr, SR::FieldAttr::Private);
    // The casts choose among the Open overloads, which share one script name and differ only in
    // how many trailing options they take.
    c.Method<static_cast<Ref<TouchScreenKeyboard> (*)(Text, TouchScreenKeyboardType, bool, bool, bool, bool, Text)>(
        &TouchScreenKeyboard::Open)>("Open");
    c.Method<static_cast<Ref<TouchScreenKeyboard> (*)(Text, TouchScreenKeyboardType, bool, bool, bool)>(
        &TouchScreenKeyboard::Open)>("Open");
    c.Method<static_cast<Ref<TouchScreenKeyboard> (*)(Text, TouchScreenKeyboardType, bool, bool)>(
        &TouchScreenKeyboard::Open)>("Open");
    c.Method<&TouchScreenKeyboard::get_text>("get_text");
    c.Method<&TouchScreenKeyboard::set_text>("set_text");
    c.Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput");
    c.Method<&TouchScreenKeyboard::get_active>("get_active");
    c.Method<&TouchScreenKeyboard::set_active>("set_active");
    c.Method<&TouchScreenKeyboard::get_done>("get_done");
    c.Method<&TouchScreenKeyboard::get_wasCanceled>("get_wasCanceled");
    c.Method<&TouchScreenKeyboard::Destroy>("Destroy");
    c.Method<&TouchScreenKeyboard::get_isSupported>("get_isSupported");
    c.Method<&TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper>(
        "TouchScreenKeyboard_InternalConstructorHelper", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
// What one request asked for, so that it can show the keyboard again.
struct NativeKeyboard
{
    int keyboardType = 0;
    // A copy of its own, because set_active may show the keyboard again long after the script's
    // string is gone. The initial text is not kept, as it is used for the first showing only.
    std::string placeholder;
    uint8_t autocorrection = 0;
    uint8_t multiline = 0;
    uint8_t secure = 0;
    uint8_t alert = 0;
};

// Null before construction and after Destroy, so callers test the result. The script object itself
// must not be null, since its field is read here.
NativeKeyboard* TouchScreenKeyboardNativeOf(TouchScreenKeyboard* self)
{
    return static_cast<NativeKeyboard*>(self->m_Ptr);
}

void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, SR::String* text,
    SR::String* textPlaceholder)
{
    // A second construction must not leak the first request.
    if (NativeKeyboard* previous = TouchScreenKeyboardNativeOf(self))
        ORVEX_DELETE(previous, kMemDefault);
    // Cleared straight after the delete, before the string conversions below. If one of them
    // raised with the old pointer still in place, the destructor would free the same record a
    // second time.
    self->m_Ptr = nullptr;
    NativeKeyboard* keyboard = ORVEX_NEW(NativeKeyboard, kMemDefault);
    const std::string initialText = ScriptStringArg(text).ToUTF8();
    keyboard->placeholder = ScriptStringArg(textPlaceholder).ToUTF8();
    keyboard->keyboardType = int(arguments->keyboardType);
    // The script side sends integers; the comparison folds any non-zero value to 1, so 2 is stored
    // as 1 and not cut down to its low byte.
    keyboard->autocorrection = arguments->autocorrection != 0;
    keyboard->multiline = arguments->multiline != 0;
    keyboard->secure = arguments->secure != 0;
    keyboard->alert = arguments->alert != 0;
    // The text pointers belong to initialText and to the record, and both outlive this call.
    ScreenKeyboardShow(keyboard->keyboardType, keyboard->autocorrection, keyboard->multiline, keyboard->secure,
                       keyboard->alert, initialText.c_str(), keyboard->placeholder.c_str());
    // Only from here on does the script object count as having a keyboard; until then the getters
    // would answer as they do after Destroy.
    self->m_Ptr = keyboard;
}
// Gives an empty string, not null, once the request is gone. A script has to fetch the text before
// it calls Destroy.
Ref<SR::String> TouchScreenKeyboard_get_text(TouchScreenKeyboard* self)
{
    return SR::String::FromUtf8(TouchScreenKeyboardNativeOf(self) != nullptr ? ScreenKeyboardGetText() : std::string());
}
void TouchScreenKeyboard_set_text(TouchScreenKeyboard* self, SR::String* text)
{
    if (TouchScreenKeyboardNativeOf(self) != nullptr)
        ScreenKeyboardSetText(ScriptStringArg(text).ToUTF8().c_str());
}
// Takes no script object and looks at no record, so the setting applies to the screen keyboard as
// a whole and can be made before one is opened.
void TouchScreenKeyboard_set_hideInput(bool hidden)
{
    ScreenKeyboardSetInputHidden(hidden);
}
bool TouchScreenKeyboard_get_active(TouchScreenKeyboard* self)
{
    return TouchScreenKeyboardNativeOf(self) != nullptr && ScreenKeyboardIsActive();
}
// Hiding keeps the record, which is what lets a later true show the keyboard with the same
// options. After Destroy there is nothing to show again, and the call does nothing.
void TouchScreenKeyboard_set_active(TouchScreenKeyboard* self, bool active)
{
    const NativeKeyboard* keyboard = TouchScreenKeyboardNativeOf(self);
    if (keyboard == nullptr)
        return;
    // Passes null where the first showing passed the initial text, so that text is not supplied a
    // second time.
    if (active)
        ScreenKeyboardShow(keyboard->keyboardType, keyboard->autocorrection, keyboard->multiline, keyboard->secure,
                           keyboard->alert, nullptr, keyboard->placeholder.c_str());
    else
        ScreenKeyboardHide();
}
// False both while the user is still typing and after Destroy, so a script that polls for the end
// must do so before destroying the object. get_wasCanceled has the same double meaning.
bool TouchScreenKeyboard_get_done(TouchScreenKeyboard* self)
{
    return TouchScreenKeyboardNativeOf(self) != nullptr && ScreenKeyboardIsDone();
}
bool TouchScreenKeyboard_get_wasCanceled(TouchScreenKeyboard* self)
{
    return TouchScreenKeyboardNativeOf(self) != nullptr && ScreenKeyboardWasCanceled();
}
// Frees the record but does not hide the keyboard; call set_active(false) first for that. Clearing
// m_Ptr makes a second call, or the destructor after it, find nothing to free.
void TouchScreenKeyboard_Destroy(TouchScreenKeyboard* self)
{
    if (NativeKeyboard* keyboard = TouchScreenKeyboardNativeOf(self))
    {
        ORVEX_DELETE(keyboard, kMemDefault);
        self->m_Ptr = nullptr;
    }
}

// Builds the registered name and the function name from one word: get_text registers
// TouchScreenKeyboard_get_text as "OrvexEngine.TouchScreenKeyboard::get_text". A new function must
// follow that naming to be usable here.
#define KEYBOARD_CALL(name)                                                                                            \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.TouchScreenKeyboard::" #name, TouchScreenKeyboard_##name)
KEYBOARD_CALL(TouchScreenKeyboard_InternalConstructorHelper);
KEYBOARD_CALL(get_text);
KEYBOARD_CALL(set_text);
KEYBOARD_CALL(set_hideInput);
KEYBOARD_CALL(get_active);
KEYBOARD_CALL(set_active);
KEYBOARD_CALL(get_done);
KEYBOARD_CALL(get_wasCanceled);
KEYBOARD_CALL(Destroy);
#undef KEYBOARD_CALL

// The neighbouring string literals join into one signature, so set_text with "(System.String)"
// becomes "OrvexEngine.TouchScreenKeyboard::set_text(System.String)". The parameters must be a
// literal for this to work.
#define KEYBOARD_SLOT(slot, name, parameters)                                                                          \
    InternalCallSlot<decltype(&TouchScreenKeyboard_##name)> slot("OrvexEngine.TouchScreenKeyboard::" #name parameters)
KEYBOARD_SLOT(gTouchScreenKeyboardConstruct, TouchScreenKeyboard_InternalConstructorHelper,
              "(OrvexEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
KEYBOARD_SLOT(gTouchScreenKeyboardGetText, get_text, "()");
KEYBOARD_SLOT(gSetText, set_text, "(System.String)");
KEYBOARD_SLOT(gSetHideInput, set_hideInput, "(System.Boolean)");
KEYBOARD_SLOT(gTouchScreenKeyboardGetActive, get_active, "()");
KEYBOARD_SLOT(gTouchScreenKeyboardSetActive, set_active, "(System.Boolean)");
KEYBOARD_SLOT(gGetDone, get_done, "()");
KEYBOARD_SLOT(gGetWasCanceled, get_wasCanceled, "()");
KEYBOARD_SLOT(gTouchScreenKeyboardDestroy, Destroy, "()");
#undef KEYBOARD_SLOT
} // namespace

// Uses TryGet where the other methods use Get, since it can be tested for a missing function.
// After an explicit Destroy the call finds a null m_Ptr and does nothing.
TouchScreenKeyboard::~TouchScreenKeyboard()
{
    // A finaliser must not throw: an unbound table leaves the request to leak.
    if (auto destroy = gTouchScreenKeyboardDestroy.TryGet())
        destroy(this);
}

// The other ways to open a keyboard end here. The script object is made first with no request, and
// the helper then shows the keyboard and attaches the record, so the keyboard is already requested
// when this returns.
Ref<TouchScreenKeyboard> TouchScreenKeyboard::New(Ref<SR::String> text, TouchScreenKeyboardType keyboardType,
                                                  bool autocorrection, bool multiline, bool secure, bool alert,
                                                  Ref<SR::String> textPlaceholder)
{
    Ref<TouchScreenKeyboard> keyboard = SR::New<TouchScreenKeyboard>();
    // Value-initialised, so a field added later starts at zero until it is set here. The struct
    // lives on this stack frame and the native side copies what it needs before returning.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = uint32_t(keyboardType);
    arguments.autocorrection = autocorrection ? 1 : 0;
    arguments.multiline = multiline ? 1 : 0;
    arguments.secure = secure ? 1 : 0;
    arguments.alert = alert ? 1 : 0;
    keyboard->TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
    return keyboard;
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<SR::String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                                   Ref<SR::String> textPlaceholder)
{
    return New(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}

// The shorter forms fix the options they leave out: alert is false here, and the form below sets
// secure to false as well.
Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<SR::String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure)
{
    return New(text, keyboardType, autocorrection, multiline, secure, false, SR::String::FromUtf8(""));
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<SR::String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline)
{
    return New(text, keyboardType, autocorrection, multiline, false, false, SR::String::FromUtf8(""));
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, Ref<SR::String> text,
    Ref<SR::String> textPlaceholder)
{
    // The raw string pointers are borrowed from the Ref parameters, which keep the strings alive
    // for the length of the call.
    gTouchScreenKeyboardConstruct.Get()(this, &arguments, text.Get(), textPlaceholder.Get());
}
Ref<SR::String> TouchScreenKeyboard::get_text()
{
    return gTouchScreenKeyboardGetText.Get()(this);
}
void TouchScreenKeyboard::set_text(Ref<SR::String> text)
{
    gSetText.Get()(this, text.Get());
}
void TouchScreenKeyboard::set_hideInput(bool hidden)
{
    gSetHideInput.Get()(hidden);
}
bool TouchScreenKeyboard::get_active()
{
    return gTouchScreenKeyboardGetActive.Get()(this);
}
void TouchScreenKeyboard::set_active(bool active)
{
    gTouchScreenKeyboardSetActive.Get()(this, active);
}
bool TouchScreenKeyboard::get_done()
{
    return gGetDone.Get()(this);
}
bool TouchScreenKeyboard::get_wasCanceled()
{
    return gGetWasCanceled.Get()(this);
}
void TouchScreenKeyboard::Destroy()
{
    gTouchScreenKeyboardDestroy.Get()(this);
}
// Only reports; Open does not ask it, so a script should check before opening. The answer rests on
// the platform's number alone: 8 gives true, 9 gives false. A platform missing from the list
// counts as unsupported until its number is added.
bool TouchScreenKeyboard::get_isSupported()
{
    switch (int(Application::get_platform()))
    {
    case 8:
    case 11:
    case 21:
    case 22:
    case 23:
        return true;
    default:
        return false;
    }
}
} // namespace OrvexEngine
