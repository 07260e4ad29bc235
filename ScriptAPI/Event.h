#pragma once

// OrvexEngine.Event: the script wrapper of one immediate-mode GUI input event.
// The wrapper owns its native event from construction to finalisation; the
// GUI's queue hands events out by copy, so no two wrappers share one.

#include "ScriptAPI/Input.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

class Event final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Event, ScriptRuntime::Object)
public:
    ~Event() override;
    static Ref<Event> New();
    // The script constructor: a fresh native event of type Ignore.
    void ScriptConstructor();

    EventType get_rawType();
    // The type as a control that asks for no particular id sees it.
    EventType get_type();
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    EventModifiers get_modifiers();
    uint16_t get_character();
    // The empty string when the event has no command.
    Ref<ScriptRuntime::String> get_commandName();
    KeyCode get_keyCode();
    void Use();

    // The event GUI code sees: the master event while the GUI dispatches.
    static Ref<Event> get_current();
    // The one event the GUI fills for each dispatch becomes current (made on first use).
    static void Internal_MakeMasterEventCurrent();
    bool get_isKey() { return get_type() == EventType::KeyDown || get_type() == EventType::KeyUp; }
    bool get_isMouse() { return int32_t(get_type()) >= 0 && int32_t(get_type()) <= 3; }
    // Key events hash their key code, mouse events their position.
    int32_t GetHashCode();
    // Same type and modifiers, and the same key code (key events) or position
    // (mouse events); events of any other kind are never equal.
    bool Equals(Ref<ScriptRuntime::Object> other);
    Ref<ScriptRuntime::String> ToString();
    // The enumeration member's name ("MouseDown", ...).
    static const char* GetTypeName(EventType type);

    // Copies the next queued GUI event into outEvent; false when none waits.
    static bool PopEvent(Ref<Event> outEvent);
    // Makes a native event the GUI's current one.
    static void Internal_SetNativeEvent(void* ptr);

    void Init();
    void Cleanup();
    void Internal_GetMousePosition(Vector2& value);
    void Internal_GetMouseDelta(Vector2& value);

    void* m_Ptr = nullptr; // the native InputEvent, owned
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::EventType, "OrvexEngine.dll", "OrvexEngine", "EventType")
ORVEX_SCRIPT_ENUM(OrvexEngine::EventModifiers, "OrvexEngine.dll", "OrvexEngine", "EventModifiers")
