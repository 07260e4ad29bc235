/*
 * Carries a script's input query to the engine and brings the answer back. A wrapper such as
 * Input::GetMouseButton calls through a slot whose string names an internal call; INPUT_CALL
 * registers a native function under that name, and the function reads the input manager, touch
 * layer, motion reading or screen manager. The class blocks list the fields and methods for the
 * script side. Without an input manager, the queries that need it give false, zero or empty text,
 * and its setters do nothing. A new call needs its native function, INPUT_CALL, slot, wrapper and
 * class entry to agree.
 */
#include "ScriptAPI/Input.h"

#include <cstring>

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Touch, "OrvexEngine.dll", "OrvexEngine", "Touch")
{
    using OrvexEngine::Touch;
    // All seven members are listed in the order the struct declares them, as private script fields
    // although they are public in C++. Only the finger id, position and phase also get an
    // accessor.
    c.Field("m_FingerId", &Touch::m_FingerId, SR::FieldAttr::Private);
    c.Field("m_Position", &Touch::m_Position, SR::FieldAttr::Private);
    c.Field("m_RawPosition", &Touch::m_RawPosition, SR::FieldAttr::Private);
    c.Field("m_PositionDelta", &Touch::m_PositionDelta, SR::FieldAttr::Private);
    c.Field("m_TimeDelta", &Touch::m_TimeDelta, SR::FieldAttr::Private);
    c.Field("m_TapCount", &Touch::m_TapCount, SR::FieldAttr::Private);
    c.Field("m_Phase", &Touch::m_Phase, SR::FieldAttr::Private);
    c.Method<&Touch::get_fingerId>("get_fingerId");
    c.Method<&Touch::get_position>("get_position");
    c.Method<&Touch::get_phase>("get_phase");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Input, "OrvexEngine.dll", "OrvexEngine", "Input")
{
    using OrvexEngine::Input;
    c.Attributes(SR::ClassAttr::Sealed);
    // The Int forms take a bare number and are private to the script side; the public way in is
    // GetKey, GetKeyDown and GetKeyUp with a KeyCode.
    c.Method<&Input::GetKeyInt>("GetKeyInt", SR::MethodAttr::Private);
    c.Method<&Input::GetKeyDownInt>("GetKeyDownInt", SR::MethodAttr::Private);
    c.Method<&Input::GetKeyUpInt>("GetKeyUpInt", SR::MethodAttr::Private);
    c.Method<&Input::GetKey>("GetKey");
    c.Method<&Input::GetKeyDown>("GetKeyDown");
    c.Method<&Input::GetKeyUp>("GetKeyUp");
    c.Method<&Input::GetMouseButton>("GetMouseButton");
    c.Method<&Input::GetMouseButtonDown>("GetMouseButtonDown");
    c.Method<&Input::GetMouseButtonUp>("GetMouseButtonUp");
    c.Method<&Input::GetAxisRaw>("GetAxisRaw");
    c.Method<&Input::GetButtonDown>("GetButtonDown");
    c.Method<&Input::get_mousePosition>("get_mousePosition");
    c.Method<&Input::get_mouseScrollDelta>("get_mouseScrollDelta");
    c.Method<&Input::get_mousePresent>("get_mousePresent");
    c.Method<&Input::get_touchSupported>("get_touchSupported");
    c.Method<&Input::get_inputString>("get_inputString");
    c.Method<&Input::get_acceleration>("get_acceleration");
    c.Method<&Input::get_touchCount>("get_touchCount");
    c.Method<&Input::GetTouch>("GetTouch");
    c.Method<&Input::get_deviceOrientation>("get_deviceOrientation");
    c.Method<&Input::set_imeCompositionMode>("set_imeCompositionMode");
    c.Method<&Input::get_compositionString>("get_compositionString");
    c.Method<&Input::set_compositionCursorPos>("set_compositionCursorPos");
    // The by-reference half of set_compositionCursorPos, private because the by-value setter is
    // the public one.
    c.Method<&Input::INTERNAL_set_compositionCursorPos>("INTERNAL_set_compositionCursorPos", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::iPhoneSettings, "OrvexEngine.dll", "OrvexEngine", "iPhoneSettings")
{
    using OrvexEngine::iPhoneSettings;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&iPhoneSettings::get_screenOrientation>("get_screenOrientation");
    c.Method<&iPhoneSettings::set_screenOrientation>("set_screenOrientation");
    c.Method<&iPhoneSettings::set_screenCanDarken>("set_screenCanDarken");
}

namespace OrvexEngine
{
namespace
{
// GetTouch copies the record as raw bytes, so both structs need the same fields in the same order.
// Only the size is compared here: swapping two fields of equal size in one struct would still
// compile and hand scripts wrong values.
static_assert(sizeof(Touch) == sizeof(::Touch), "the script Touch is the touch table's record");

constexpr int kLargestKeyCode = 569;

// Shared by the input string and the composition string, both of which the manager holds as UTF-8.
Ref<SR::String> InputText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

// Key numbers outside 0-569 are a script's mistake; 0 (None) is never down.
bool CheckedKey(int32_t key)
{
    // Both ends are inclusive: 0 and 569 pass, -1 and 570 raise.
    if (key < 0 || key > kLargestKeyCode)
        RaiseOrvexException("Invalid KeyCode enum.");
    // For key 0 the false ends the caller's && chain, so the manager is not asked about it.
    return key != 0;
}

// CheckedKey stands first in the chain, so a key out of range raises even when there is no input
// manager. Without a manager a valid key reads as not down.
bool Input_GetKeyInt(int32_t key)
{
    InputManager* input = GetInputManagerPtr();
    return CheckedKey(key) && input != nullptr && input->GetKey(key);
}
bool Input_GetKeyDownInt(int32_t key)
{
    InputManager* input = GetInputManagerPtr();
    return CheckedKey(key) && input != nullptr && input->GetKeyDown(key);
}
bool Input_GetKeyUpInt(int32_t key)
{
    InputManager* input = GetInputManagerPtr();
    return CheckedKey(key) && input != nullptr && input->GetKeyUp(key);
}
// Mouse button b is key 323 + b. The range is tested on the button first: the
// sum of a huge button and the base would overflow before any key test.
bool IsMouseButtonOfTheKeyTable(int32_t button)
{
    // The largest button accepted maps to key kKeyCodeCount - 1, the last index of the table.
    // Button 2 gives 323 + 2 = 325, which is KeyCode::Mouse2.
    return button >= 0 && button < kKeyCodeCount - kMouseButtonKeyBase;
}
// Unlike a bad key number, a button outside the table is simply not down: -1 gives false and
// raises nothing.
bool Input_GetMouseButton(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    // The range test has to stay to the left of the addition: && forms the sum only once the
    // button is known to fit.
    return IsMouseButtonOfTheKeyTable(button) && input != nullptr && input->GetKey(kMouseButtonKeyBase + button);
}
bool Input_GetMouseButtonDown(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    return IsMouseButtonOfTheKeyTable(button) && input != nullptr && input->GetKeyDown(kMouseButtonKeyBase + button);
}
bool Input_GetMouseButtonUp(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    return IsMouseButtonOfTheKeyTable(button) && input != nullptr && input->GetKeyUp(kMouseButtonKeyBase + button);
}
// The name is converted to UTF-8 only when there is a manager to look it up; otherwise the result
// is 0 and the string is not read.
float Input_GetAxisRaw(SR::String* axisName)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxisRaw(ScriptStringArg(axisName).ToUTF8()) : 0.0f;
}
bool Input_GetButtonDown(SR::String* buttonName)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(ScriptStringArg(buttonName).ToUTF8());
}
// The result goes out through value, which is written on both paths and so must not be null. z is
// always 0: a mouse at (120, 45) comes back as (120, 45, 0).
void Input_INTERNAL_get_mousePosition(Vector3* value)
{
    InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? Vector3(input->m_MousePosition.x, input->m_MousePosition.y, 0.0f) : Vector3(0, 0, 0);
}
void Input_INTERNAL_get_mouseScrollDelta(Vector3* value)
{
    InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? Vector3(input->m_ScrollDelta.x, input->m_ScrollDelta.y, 0.0f) : Vector3(0, 0, 0);
}
Ref<SR::String> Input_get_inputString()
{
    InputManager* input = GetInputManagerPtr();
    // The conditional yields a temporary copy of the manager's text, which lives until InputText
    // has converted it.
    return InputText(input != nullptr ? input->m_InputString : std::string());
}
// Does not go through the input manager, hence no null test. The components are copied one by one
// because Vector3f and Vector3 are separate types.
void Input_INTERNAL_get_acceleration(Vector3* value)
{
    const Vector3f acceleration = GetLatestAcceleration();
    *value = Vector3(acceleration.x, acceleration.y, acceleration.z);
}
int32_t Input_get_touchCount()
{
    // Signed, so that scripts can loop with an int index from 0 to the count less one and pass it
    // to GetTouch.
    return int32_t(GetActiveTouchCount());
}
Touch Input_GetTouch(int32_t index)
{
    Touch touch;
    std::memset(&touch, 0, sizeof touch);
    // A negative index must be caught before the cast to unsigned below, where -1 would become a
    // huge number. With two active touches, 0 and 1 pass and 2 raises.
    if (index < 0 || index >= int32_t(GetActiveTouchCount()))
        RaiseOrvexException("Index out of bounds.");
    ::Touch native;
    // The index was in range, yet the touch layer may still deliver no record; native has not been
    // initialised here, so it must not be copied in that case.
    if (!GetActiveTouch(unsigned(index), native))
        RaiseOrvexException("Internal error.");
    // The byte copy also carries the fields that have no getter. The equal sizes asserted above
    // keep it within both objects.
    std::memcpy(&touch, &native, sizeof touch);
    return touch;
}
DeviceOrientation Input_get_deviceOrientation()
{
    // The native number is cast without any mapping, so the values of the script enum have to stay
    // equal to the native ones.
    return DeviceOrientation(GetDeviceOrientation());
}
void Input_set_imeCompositionMode(IMECompositionMode mode)
{
    // Without a manager the mode is dropped, not remembered for later.
    if (InputManager* input = GetInputManagerPtr())
        input->m_IMECompositionMode = int(mode);
}
Ref<SR::String> Input_get_compositionString()
{
    InputManager* input = GetInputManagerPtr();
    return InputText(input != nullptr ? input->m_CompositionString : std::string());
}
// The vector is read only when there is a manager, and its two components are copied, so the
// caller's variable need not outlive the call.
void Input_INTERNAL_set_compositionCursorPos(const Vector2* position)
{
    if (InputManager* input = GetInputManagerPtr())
        input->m_CompositionCursorPos = Vector2f(position->x, position->y);
}
iPhoneScreenOrientation iPhoneSettings_get_screenOrientation()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    // The 0 used when there is no screen manager is iPhoneScreenOrientation::Unknown.
    return iPhoneScreenOrientation(screen != nullptr ? screen->GetScreenOrientation() : 0);
}
void iPhoneSettings_set_screenOrientation(iPhoneScreenOrientation orientation)
{
    // Passes on a request only; what get_screenOrientation returns afterwards is still the screen
    // manager's own answer.
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->RequestOrientation(int(orientation));
}
void iPhoneSettings_set_screenCanDarken(bool value)
{
    // Letting the screen darken means leaving the idle timer on, so the flag is passed through
    // without inversion.
    SetIdleTimerEnabled(value);
}

// Builds both names from one pair of words: INPUT_CALL(Input, GetKeyInt) registers the function
// Input_GetKeyInt as "OrvexEngine.Input::GetKeyInt". A native function must therefore be named
// class, underscore, method.
#define INPUT_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
INPUT_CALL(Input, GetKeyInt);
INPUT_CALL(Input, GetKeyDownInt);
INPUT_CALL(Input, GetKeyUpInt);
INPUT_CALL(Input, GetMouseButton);
INPUT_CALL(Input, GetMouseButtonDown);
INPUT_CALL(Input, GetMouseButtonUp);
INPUT_CALL(Input, GetAxisRaw);
INPUT_CALL(Input, GetButtonDown);
INPUT_CALL(Input, INTERNAL_get_mousePosition);
INPUT_CALL(Input, INTERNAL_get_mouseScrollDelta);
INPUT_CALL(Input, get_inputString);
INPUT_CALL(Input, INTERNAL_get_acceleration);
INPUT_CALL(Input, get_touchCount);
INPUT_CALL(Input, GetTouch);
INPUT_CALL(Input, get_deviceOrientation);
INPUT_CALL(Input, set_imeCompositionMode);
INPUT_CALL(Input, get_compositionString);
INPUT_CALL(Input, INTERNAL_set_compositionCursorPos);
INPUT_CALL(iPhoneSettings, get_screenOrientation);
INPUT_CALL(iPhoneSettings, set_screenOrientation);
INPUT_CALL(iPhoneSettings, set_screenCanDarken);
#undef INPUT_CALL

// decltype takes the slot's function type from the native function, so the wrapper is compiled
// against the same signature. The parameter list is only text, which the compiler can't compare
// with that signature: change both together.
#define INPUT_SLOT(slot, klass, name, parameters)                                                                      \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
// The text says KeyCode while the C++ function takes int32_t; that is the enum's underlying type,
// so the argument has the same size and values.
INPUT_SLOT(gGetKey, Input, GetKeyInt, "(OrvexEngine.KeyCode)");
INPUT_SLOT(gGetKeyDown, Input, GetKeyDownInt, "(OrvexEngine.KeyCode)");
INPUT_SLOT(gGetKeyUp, Input, GetKeyUpInt, "(OrvexEngine.KeyCode)");
INPUT_SLOT(gGetMouseButton, Input, GetMouseButton, "(System.Int32)");
INPUT_SLOT(gGetMouseButtonDown, Input, GetMouseButtonDown, "(System.Int32)");
INPUT_SLOT(gGetMouseButtonUp, Input, GetMouseButtonUp, "(System.Int32)");
INPUT_SLOT(gGetAxisRaw, Input, GetAxisRaw, "(System.String)");
INPUT_SLOT(gGetButtonDown, Input, GetButtonDown, "(System.String)");
// The & marks a by-reference argument, which the native function receives as a Vector3 pointer.
INPUT_SLOT(gInputGetMousePosition, Input, INTERNAL_get_mousePosition, "(OrvexEngine.Vector3&)");
INPUT_SLOT(gGetMouseScrollDelta, Input, INTERNAL_get_mouseScrollDelta, "(OrvexEngine.Vector3&)");
INPUT_SLOT(gGetInputString, Input, get_inputString, "()");
INPUT_SLOT(gGetAcceleration, Input, INTERNAL_get_acceleration, "(OrvexEngine.Vector3&)");
INPUT_SLOT(gGetTouchCount, Input, get_touchCount, "()");
INPUT_SLOT(gGetTouch, Input, GetTouch, "(System.Int32)");
INPUT_SLOT(gGetDeviceOrientation, Input, get_deviceOrientation, "()");
INPUT_SLOT(gSetIMECompositionMode, Input, set_imeCompositionMode, "(OrvexEngine.IMECompositionMode)");
INPUT_SLOT(gGetCompositionString, Input, get_compositionString, "()");
INPUT_SLOT(gSetCompositionCursorPos, Input, INTERNAL_set_compositionCursorPos, "(OrvexEngine.Vector2&)");
INPUT_SLOT(gGetScreenOrientation, iPhoneSettings, get_screenOrientation, "()");
INPUT_SLOT(gSetScreenOrientation, iPhoneSettings, set_screenOrientation, "(OrvexEngine.iPhoneScreenOrientation)");
INPUT_SLOT(gSetScreenCanDarken, iPhoneSettings, set_screenCanDarken, "(System.Boolean)");
#undef INPUT_SLOT
} // namespace

// No test is made in the wrapper: the range and null checks are in the native function behind the
// slot.
bool Input::GetKeyInt(int32_t key)
{
    return gGetKey.Get()(key);
}
bool Input::GetKeyDownInt(int32_t key)
{
    return gGetKeyDown.Get()(key);
}
bool Input::GetKeyUpInt(int32_t key)
{
    return gGetKeyUp.Get()(key);
}
bool Input::GetMouseButton(int32_t button)
{
    return gGetMouseButton.Get()(button);
}
bool Input::GetMouseButtonDown(int32_t button)
{
    return gGetMouseButtonDown.Get()(button);
}
bool Input::GetMouseButtonUp(int32_t button)
{
    return gGetMouseButtonUp.Get()(button);
}
float Input::GetAxisRaw(Ref<SR::String> axisName)
{
    // The native function takes a bare String pointer, and the axisName parameter holds the
    // reference until the call returns.
    return gGetAxisRaw.Get()(axisName.Get());
}
bool Input::GetButtonDown(Ref<SR::String> buttonName)
{
    return gGetButtonDown.Get()(buttonName.Get());
}
Vector3 Input::get_mousePosition()
{
    // The braces zero the vector before the native side fills it through its address.
    Vector3 value{};
    gInputGetMousePosition.Get()(&value);
    return value;
}
Vector3 Input::get_mouseScrollDelta()
{
    Vector3 value{};
    gGetMouseScrollDelta.Get()(&value);
    return value;
}
Ref<SR::String> Input::get_inputString()
{
    return gGetInputString.Get()();
}
Vector3 Input::get_acceleration()
{
    Vector3 value{};
    gGetAcceleration.Get()(&value);
    return value;
}
int32_t Input::get_touchCount()
{
    return gGetTouchCount.Get()();
}
Touch Input::GetTouch(int32_t index)
{
    // The exception for a bad index comes from the native function. The touch is returned by
    // value, a snapshot that later changes in the touch layer don't alter.
    return gGetTouch.Get()(index);
}
DeviceOrientation Input::get_deviceOrientation()
{
    return gGetDeviceOrientation.Get()();
}
void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    gSetIMECompositionMode.Get()(mode);
}
Ref<SR::String> Input::get_compositionString()
{
    return gGetCompositionString.Get()();
}
void Input::set_compositionCursorPos(Vector2 position)
{
    // position is this method's own copy and an lvalue, so it can bind to the non-const reference
    // of the INTERNAL_ form.
    INTERNAL_set_compositionCursorPos(position);
}
void Input::INTERNAL_set_compositionCursorPos(Vector2& position)
{
    // The reference becomes a pointer here, matching the Vector2& in the slot's text.
    gSetCompositionCursorPos.Get()(&position);
}
iPhoneScreenOrientation iPhoneSettings::get_screenOrientation()
{
    return gGetScreenOrientation.Get()();
}
void iPhoneSettings::set_screenOrientation(iPhoneScreenOrientation orientation)
{
    gSetScreenOrientation.Get()(orientation);
}
void iPhoneSettings::set_screenCanDarken(bool value)
{
    // Ends in SetIdleTimerEnabled and so needs no screen manager, unlike the two orientation
    // calls.
    gSetScreenCanDarken.Get()(value);
}
} // namespace OrvexEngine
