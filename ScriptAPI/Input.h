/*
 * Declares the static calls and plain types through which scripts poll input. The key methods that
 * take a KeyCode are inline casts to the Int forms, so every key number meets the same range check
 * on the native side. Touch is filled by a byte copy of the native record, and the orientation and
 * composition enums are cast to or from plain integers, so member order and enum values are bound
 * to the native side. To read touches, a script asks for the touch count and then calls GetTouch
 * with each index below it.
 */
#pragma once

// OrvexEngine.Input, Touch and iPhoneSettings: what scripts read of
// keys, mouse, axes, touches and the device. The state belongs to the input
// manager and the touch layer, which change it once per frame; these classes
// only read it (and store the few settings scripts may write).

#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
// The input manager's key numbers; valid ones for key queries are 1-569.
enum class KeyCode : int32_t
{
    // Usable as "no key": it passes the range check and then reads as not down, without an
    // exception.
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    // The digits follow ASCII: digit d is 48 + d, so Alpha7 is 55.
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    // Letters carry the lower-case ASCII codes, A being 97 or 'a'. The upper-case codes 65-90 have
    // no name here.
    A = 97,
    B = 98,
    C = 99,
    D = 100,
    E = 101,
    F = 102,
    G = 103,
    H = 104,
    I = 105,
    J = 106,
    K = 107,
    L = 108,
    M = 109,
    N = 110,
    O = 111,
    P = 112,
    Q = 113,
    R = 114,
    S = 115,
    T = 116,
    U = 117,
    V = 118,
    W = 119,
    X = 120,
    Y = 121,
    Z = 122,
    Delete = 127,
    // From here on the numbers lie above 255 and are not character codes. Keypad digit d is 256 +
    // d, so Keypad7 is 263 while Alpha7 is 55, and the two keys are queried separately.
    Keypad0 = 256,
    Keypad1 = 257,
    Keypad2 = 258,
    Keypad3 = 259,
    Keypad4 = 260,
    Keypad5 = 261,
    Keypad6 = 262,
    Keypad7 = 263,
    Keypad8 = 264,
    Keypad9 = 265,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2 = 283,
    F3 = 284,
    F4 = 285,
    F5 = 286,
    F6 = 287,
    F7 = 288,
    F8 = 289,
    F9 = 290,
    F10 = 291,
    F11 = 292,
    F12 = 293,
    F13 = 294,
    F14 = 295,
    F15 = 296,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    // The same number as RightCommand, as LeftApple is the same as LeftCommand. A switch that has
    // a case for both names of a pair does not compile.
    RightApple = 309,
    LeftCommand = 310,
    LeftApple = 310,
    LeftWindows = 311,
    RightWindows = 312,
    AltGr = 313,
    Help = 315,
    Print = 316,
    SysReq = 317,
    Break = 318,
    Menu = 319,
    // Mouse button b is 323 + b, so GetKey(Mouse1) and GetMouseButton(1) ask the manager about the
    // same key, 324.
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
    // Joystick buttons come in blocks of 20, and this first block names no joystick. Button b of
    // joystick n is 330 + 20 * n + b: Joystick3Button5 is 330 + 60 + 5 = 395.
    JoystickButton0 = 330,
    JoystickButton1 = 331,
    JoystickButton2 = 332,
    JoystickButton3 = 333,
    JoystickButton4 = 334,
    JoystickButton5 = 335,
    JoystickButton6 = 336,
    JoystickButton7 = 337,
    JoystickButton8 = 338,
    JoystickButton9 = 339,
    JoystickButton10 = 340,
    JoystickButton11 = 341,
    JoystickButton12 = 342,
    JoystickButton13 = 343,
    JoystickButton14 = 344,
    JoystickButton15 = 345,
    JoystickButton16 = 346,
    JoystickButton17 = 347,
    JoystickButton18 = 348,
    JoystickButton19 = 349,
    Joystick1Button0 = 350,
    Joystick1Button1 = 351,
    Joystick1Button2 = 352,
    Joystick1Button3 = 353,
    Joystick1Button4 = 354,
    Joystick1Button5 = 355,
    Joystick1Button6 = 356,
    Joystick1Button7 = 357,
    Joystick1Button8 = 358,
    Joystick1Button9 = 359,
    Joystick1Button10 = 360,
    Joystick1Button11 = 361,
    Joystick1Button12 = 362,
    Joystick1Button13 = 363,
    Joystick1Button14 = 364,
    Joystick1Button15 = 365,
    Joystick1Button16 = 366,
    Joystick1Button17 = 367,
    Joystick1Button18 = 368,
    Joystick1Button19 = 369,
    Joystick2Button0 = 370,
    Joystick2Button1 = 371,
    Joystick2Button2 = 372,
    Joystick2Button3 = 373,
    Joystick2Button4 = 374,
    Joystick2Button5 = 375,
    Joystick2Button6 = 376,
    Joystick2Button7 = 377,
    Joystick2Button8 = 378,
    Joystick2Button9 = 379,
    Joystick2Button10 = 380,
    Joystick2Button11 = 381,
    Joystick2Button12 = 382,
    Joystick2Button13 = 383,
    Joystick2Button14 = 384,
    Joystick2Button15 = 385,
    Joystick2Button16 = 386,
    Joystick2Button17 = 387,
    Joystick2Button18 = 388,
    Joystick2Button19 = 389,
    Joystick3Button0 = 390,
    Joystick3Button1 = 391,
    Joystick3Button2 = 392,
    Joystick3Button3 = 393,
    Joystick3Button4 = 394,
    Joystick3Button5 = 395,
    Joystick3Button6 = 396,
    Joystick3Button7 = 397,
    Joystick3Button8 = 398,
    Joystick3Button9 = 399,
    Joystick3Button10 = 400,
    Joystick3Button11 = 401,
    Joystick3Button12 = 402,
    Joystick3Button13 = 403,
    Joystick3Button14 = 404,
    Joystick3Button15 = 405,
    Joystick3Button16 = 406,
    Joystick3Button17 = 407,
    Joystick3Button18 = 408,
    Joystick3Button19 = 409,
    Joystick4Button0 = 410,
    Joystick4Button1 = 411,
    Joystick4Button2 = 412,
    Joystick4Button3 = 413,
    Joystick4Button4 = 414,
    Joystick4Button5 = 415,
    Joystick4Button6 = 416,
    Joystick4Button7 = 417,
    Joystick4Button8 = 418,
    Joystick4Button9 = 419,
    Joystick4Button10 = 420,
    Joystick4Button11 = 421,
    Joystick4Button12 = 422,
    Joystick4Button13 = 423,
    Joystick4Button14 = 424,
    Joystick4Button15 = 425,
    Joystick4Button16 = 426,
    Joystick4Button17 = 427,
    Joystick4Button18 = 428,
    // The last named key. The range check goes up to 569, so a higher number cast to KeyCode, such
    // as 430, still reaches the manager.
    Joystick4Button19 = 429,
};

// Arrives inside the bytes of the native touch record, so its width and values must stay those of
// the native field.
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

// Cast straight from the native number, so the values can't be renumbered on this side alone.
enum class DeviceOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// Not interchangeable with DeviceOrientation although 0 to 4 have the same names: 5 is Landscape
// here and FaceUp there. Unknown is also the answer when there is no screen manager.
enum class iPhoneScreenOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    Landscape = 5,
};

// Stored in the input manager as a plain int, so these numbers are what the native side sees.
enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// Has the layout of the native touch record. A member added, removed or moved here needs the same
// change in the native struct, since the compiler compares only the total size.
struct Touch
{
    ORVEX_SCRIPT_VALUE(Touch)
public:
    // Follow a finger by this number, not by its GetTouch index. With fingers 0 and 2 down, finger
    // 2 is at index 1; once finger 0 has left the list, it is at index 0.
    int32_t m_FingerId;
    Vector2 m_Position;
    // This member and the next three have no getter, but they keep the later ones at their place
    // in the record.
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    TouchPhase get_phase() const { return m_Phase; }
};

class Input final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Input, ScriptRuntime::Object)
public:
    // Raises for a number outside 0-569, as do the next two.
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyUpInt(int32_t key);
    static bool GetKey(KeyCode key) { return GetKeyInt(int32_t(key)); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(int32_t(key)); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(int32_t(key)); }
    // Button 0 is Mouse0. A button outside the key table gives false and does not raise.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    // 0 for a name no axis has.
    static float GetAxisRaw(Ref<ScriptRuntime::String> axisName);
    static bool GetButtonDown(Ref<ScriptRuntime::String> buttonName);
    static Vector3 get_mousePosition();
    static Vector3 get_mouseScrollDelta();
    // No mouse on this device: its state comes from the touches.
    static bool get_mousePresent() { return false; }
    // A constant like get_mousePresent: neither asks the native side.
    static bool get_touchSupported() { return true; }
    static Ref<ScriptRuntime::String> get_inputString();
    static Vector3 get_acceleration();
    // May be 0, and then GetTouch raises for any index.
    static int32_t get_touchCount();
    // Ascending finger id; raises for an index outside 0..touchCount-1.
    static Touch GetTouch(int32_t index);
    static DeviceOrientation get_deviceOrientation();
    static void set_imeCompositionMode(IMECompositionMode mode);
    static Ref<ScriptRuntime::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 position);
    // The non-const reference can't bind to a temporary. The native function takes the vector as
    // const, so it comes back unchanged.
    static void INTERNAL_set_compositionCursorPos(Vector2& position);
};

// Orientation goes through the screen manager, and without one the setter does nothing.
class iPhoneSettings final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(iPhoneSettings, ScriptRuntime::Object)
public:
    static iPhoneScreenOrientation get_screenOrientation();
    static void set_screenOrientation(iPhoneScreenOrientation orientation);
    // False keeps the device awake.
    static void set_screenCanDarken(bool value);
};
} // namespace OrvexEngine

// The strings give each enum its script name. The slot signatures in Input.cpp spell the same
// names, such as OrvexEngine.KeyCode, so a rename has to be made in both places.
ORVEX_SCRIPT_ENUM(OrvexEngine::KeyCode, "OrvexEngine.dll", "OrvexEngine", "KeyCode")
ORVEX_SCRIPT_ENUM(OrvexEngine::TouchPhase, "OrvexEngine.dll", "OrvexEngine", "TouchPhase")
ORVEX_SCRIPT_ENUM(OrvexEngine::DeviceOrientation, "OrvexEngine.dll", "OrvexEngine", "DeviceOrientation")
ORVEX_SCRIPT_ENUM(OrvexEngine::iPhoneScreenOrientation, "OrvexEngine.dll", "OrvexEngine", "iPhoneScreenOrientation")
ORVEX_SCRIPT_ENUM(OrvexEngine::IMECompositionMode, "OrvexEngine.dll", "OrvexEngine", "IMECompositionMode")
