/*
 * Connects the script-side event object to the native InputEvent behind it. A call enters an Event
 * method, which fetches a bound function from its InternalCallSlot and passes the wrapper along;
 * the matching Event_ function then finds the InputEvent through EventGetRef and reads or changes
 * it. Init must run before any such read. Two process-wide slots hold the current and the master
 * event, and making the master current updates the script slot and the GUI state's native pointer
 * together. Hashing, comparing and printing are built on the same getters.
 */
#include "ScriptAPI/Event.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Player/GUIState.h"

namespace SR = ScriptRuntime;

// The strings are the names on the script side and are independent of the C++ identifiers, so
// renaming a member here must leave its string alone. Steps that work directly on the native
// event, such as Init and Cleanup, are registered as Private; New and GetTypeName are not
// registered at all.
ORVEX_SCRIPT_CLASS(OrvexEngine::Event, "OrvexEngine.dll", "OrvexEngine", "Event")
{
    using OrvexEngine::Event;
    using SR::MethodAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_Ptr", &Event::m_Ptr, SR::FieldAttr::Private);
    c.Constructor(&Event::ScriptConstructor);
    c.Method<&Event::get_rawType>("get_rawType");
    c.Method<&Event::get_type>("get_type");
    c.Method<&Event::GetTypeForControl>("GetTypeForControl");
    c.Method<&Event::get_mousePosition>("get_mousePosition");
    c.Method<&Event::get_delta>("get_delta");
    c.Method<&Event::get_modifiers>("get_modifiers");
    c.Method<&Event::get_character>("get_character");
    c.Method<&Event::get_commandName>("get_commandName");
    c.Method<&Event::get_keyCode>("get_keyCode");
    c.Method<&Event::Use>("Use");
    c.Method<&Event::PopEvent>("PopEvent");
    c.Method<&Event::get_current>("get_current");
    c.Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", Private);
    c.Method<&Event::get_isKey>("get_isKey");
    c.Method<&Event::get_isMouse>("get_isMouse");
    c.Method<&Event::GetHashCode>("GetHashCode");
    c.Method<&Event::Equals>("Equals");
    c.Method<&Event::ToString>("ToString");
    c.Method<&Event::Internal_SetNativeEvent>("Internal_SetNativeEvent", Private);
    c.Method<&Event::Init>("Init", Private);
    c.Method<&Event::Cleanup>("Cleanup", Private);
    c.Method<&Event::Internal_GetMousePosition>("Internal_GetMousePosition", Private);
    c.Method<&Event::Internal_GetMouseDelta>("Internal_GetMouseDelta", Private);
}

namespace OrvexEngine
{
namespace
{
// Turns a wrapper into its native event. A null wrapper and one whose m_Ptr is already cleaned up
// end in the same exception, so the accessors below need no check of their own. The dereference
// relies on the raise not returning.
InputEvent& EventGetRef(Event* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    return *static_cast<InputEvent*>(self->m_Ptr);
}

void Event_Cleanup(Event* self);
void Event_Init(Event* self)
{
    // A second construction must not leak the first event.
    Event_Cleanup(self);
    self->m_Ptr = ORVEX_NEW(InputEvent, kMemDefault);
}
void Event_Cleanup(Event* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    ORVEX_DELETE(static_cast<InputEvent*>(self->m_Ptr), kMemDefault);
    // Without this reset, the destructor's call after an explicit Cleanup would delete the same
    // event twice.
    self->m_Ptr = nullptr;
}
int32_t Event_get_rawType(Event* self)
{
    return EventGetRef(self).type;
}
// The filter takes the GUI state as well as the event, so the answer may differ between two calls
// while the stored type, which get_rawType reads, stays the same.
int32_t Event_get_type(Event* self)
{
    return GetFilteredEventType(GetGUIState(), EventGetRef(self));
}
int32_t Event_GetTypeForControl(Event* self, int32_t controlID)
{
    return GetFilteredEventTypeForControl(GetGUIState(), EventGetRef(self), controlID);
}
// The position leaves through a pointer to the caller's Vector2, which must not be null; the
// native Vector2f is converted component by component.
void Event_Internal_GetMousePosition(Event* self, Vector2* value)
{
    const Vector2f& position = EventGetRef(self).mousePosition;
    *value = Vector2(position.x, position.y);
}
void Event_Internal_GetMouseDelta(Event* self, Vector2* value)
{
    const Vector2f& delta = EventGetRef(self).delta;
    *value = Vector2(delta.x, delta.y);
}
int32_t Event_get_modifiers(Event* self)
{
    return EventGetRef(self).modifiers;
}
uint16_t Event_get_character(Event* self)
{
    return EventGetRef(self).character;
}
Ref<SR::String> Event_get_commandName(Event* self)
{
    // An event without a command yields an empty script string, so FromUtf8 is not handed a null
    // pointer.
    const char* name = EventGetRef(self).GetCommandName();
    return SR::String::FromUtf8(name != nullptr ? name : "");
}
int32_t Event_get_keyCode(Event* self)
{
    return EventGetRef(self).keyCode;
}
// Stores the pointer as given, with no copy and no change of owner. Whoever owns the event must
// keep it alive for as long as the GUI state refers to it.
void Event_Internal_SetNativeEvent(void* ptr)
{
    GetGUIState().currentEvent = static_cast<InputEvent*>(ptr);
}
void Event_Use(Event* self)
{
    // Consuming an event overwrites its type and leaves position, key code and modifiers as they
    // were. The earlier type is not saved.
    EventGetRef(self).type = InputEvent::kUsed;
}
bool Event_PopEvent(Event* outEvent)
{
    // Resolving the target first makes a null or cleaned-up wrapper raise before the queue is
    // touched, so no queued event is taken and lost.
    InputEvent& target = EventGetRef(outEvent);
    return PopGUIEvent(target);
}

// One word yields both names: EVENT_CALL(Use) registers Event_Use under "OrvexEngine.Event::Use".
// A native function must therefore be called Event_ plus the script name.
#define EVENT_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Event::" #name, Event_##name)
EVENT_CALL(Init);
EVENT_CALL(Cleanup);
EVENT_CALL(get_rawType);
EVENT_CALL(get_type);
EVENT_CALL(GetTypeForControl);
EVENT_CALL(Internal_GetMousePosition);
EVENT_CALL(Internal_GetMouseDelta);
EVENT_CALL(get_modifiers);
EVENT_CALL(get_character);
EVENT_CALL(get_commandName);
EVENT_CALL(get_keyCode);
EVENT_CALL(Internal_SetNativeEvent);
EVENT_CALL(Use);
EVENT_CALL(PopEvent);
#undef EVENT_CALL

// The slot takes its function type from the native function, so the two stay in step when a
// signature changes. The parameter list is plain text the compiler can't check and must be edited
// by hand: gGetTypeForControl looks up "OrvexEngine.Event::GetTypeForControl(System.Int32)". The
// receiving event is not part of that list.
#define EVENT_SLOT(slot, name, parameters)                                                                             \
    InternalCallSlot<decltype(&Event_##name)> slot("OrvexEngine.Event::" #name parameters)
EVENT_SLOT(gEventInit, Init, "()");
EVENT_SLOT(gEventCleanup, Cleanup, "()");
EVENT_SLOT(gGetRawType, get_rawType, "()");
EVENT_SLOT(gGetType, get_type, "()");
EVENT_SLOT(gGetTypeForControl, GetTypeForControl, "(System.Int32)");
EVENT_SLOT(gEventGetMousePosition, Internal_GetMousePosition, "(OrvexEngine.Vector2&)");
EVENT_SLOT(gGetMouseDelta, Internal_GetMouseDelta, "(OrvexEngine.Vector2&)");
EVENT_SLOT(gGetModifiers, get_modifiers, "()");
EVENT_SLOT(gGetCharacter, get_character, "()");
EVENT_SLOT(gGetCommandName, get_commandName, "()");
EVENT_SLOT(gGetKeyCode, get_keyCode, "()");
EVENT_SLOT(gSetNativeEvent, Internal_SetNativeEvent, "(System.IntPtr)");
EVENT_SLOT(gUse, Use, "()");
EVENT_SLOT(gPopEvent, PopEvent, "(OrvexEngine.Event)");
#undef EVENT_SLOT
} // namespace

namespace
{
// Live for the whole process, like the script class's statics; never
// destroyed, so that no script object outlives the runtime at exit.
Ref<Event>& CurrentEvent()
{
    static Ref<Event>* current = new Ref<Event>();
    return *current;
}
Ref<Event>& MasterEvent()
{
    static Ref<Event>* master = new Ref<Event>();
    return *master;
}
} // namespace

// Empty until Internal_MakeMasterEventCurrent has run once, since nothing else fills the slot;
// callers must be ready for an empty reference.
Ref<Event> Event::get_current()
{
    return CurrentEvent();
}

void Event::Internal_MakeMasterEventCurrent()
{
    // New also runs the constructor, so the master has its native event before m_Ptr is read
    // below. Later calls reuse the same object.
    if (!MasterEvent())
        MasterEvent() = New();
    // Scripts read the slot and native GUI code reads the pointer. Setting just one of them would
    // leave the two sides looking at different events.
    CurrentEvent() = MasterEvent();
    Internal_SetNativeEvent(MasterEvent()->m_Ptr);
}

Event::~Event()
{
    // A finaliser must not throw: an unbound table leaves the event to leak.
    if (auto cleanup = gEventCleanup.TryGet())
        cleanup(this);
}

Ref<Event> Event::New()
{
    Ref<Event> event = SR::New<Event>();
    // Attaches the native event through Init; without it m_Ptr would stay null and the accessors
    // would raise.
    event->ScriptConstructor();
    return event;
}

void Event::ScriptConstructor()
{
    Init();
}

void Event::Init()
{
    gEventInit.Get()(this);
}
void Event::Cleanup()
{
    gEventCleanup.Get()(this);
}
EventType Event::get_rawType()
{
    return EventType(gGetRawType.Get()(this));
}
EventType Event::get_type()
{
    return EventType(gGetType.Get()(this));
}
EventType Event::GetTypeForControl(int32_t controlID)
{
    return EventType(gGetTypeForControl.Get()(this, controlID));
}
Vector2 Event::get_mousePosition()
{
    Vector2 value{};
    Internal_GetMousePosition(value);
    return value;
}
void Event::Internal_GetMousePosition(Vector2& value)
{
    gEventGetMousePosition.Get()(this, &value);
}
Vector2 Event::get_delta()
{
    Vector2 value{};
    Internal_GetMouseDelta(value);
    return value;
}
void Event::Internal_GetMouseDelta(Vector2& value)
{
    gGetMouseDelta.Get()(this, &value);
}
EventModifiers Event::get_modifiers()
{
    return EventModifiers(gGetModifiers.Get()(this));
}
uint16_t Event::get_character()
{
    return gGetCharacter.Get()(this);
}
Ref<SR::String> Event::get_commandName()
{
    return gGetCommandName.Get()(this);
}
KeyCode Event::get_keyCode()
{
    return KeyCode(gGetKeyCode.Get()(this));
}
void Event::Use()
{
    gUse.Get()(this);
}
// The table is indexed by the enumeration's value, so its order must follow EventType exactly: 12
// gives "Used". Values outside 0 to 15, such as -1 or 16, give "Unknown" instead of reading past
// the table. A new member needs an entry at its own index.
const char* Event::GetTypeName(EventType type)
{
    static const char* const kNames[] = {"MouseDown", "MouseUp",         "MouseMove",      "MouseDrag",
                                         "KeyDown",   "KeyUp",           "ScrollWheel",    "Repaint",
                                         "Layout",    "DragUpdated",     "DragPerform",    "Ignore",
                                         "Used",      "ValidateCommand", "ExecuteCommand", "DragExited"};
    const int index = int(type);
    return index >= 0 && index < int(std::size(kNames)) ? kNames[index] : "Unknown";
}

namespace
{
// Keeps two decimals, so 12.5 becomes "12.50". snprintf cuts the text at 31 characters, so a huge
// float can't overrun the buffer.
std::string EventNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}
} // namespace

int32_t Event::GetHashCode()
{
    // The starting value serves events that are neither key nor mouse events, so with equal
    // modifiers they all share one hash.
    int32_t hash = 1;
    if (get_isKey())
        hash = int32_t(get_keyCode());
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    // The multiplication is unsigned because signed overflow is undefined. A key code of 97 with
    // Control (2) gives 97 * 37 = 3589, then 3589 | 2 = 3591.
    return int32_t(uint32_t(hash) * 37u) | int32_t(get_modifiers());
}

bool Event::Equals(Ref<SR::Object> other)
{
    if (!other)
        return false;
    // Identity is tested before the kind of event, so an event of any type equals itself.
    if (other.Get() == this)
        return true;
    Ref<Event> event = SR::As<Event>(other);
    if (!event)
        return false;
    // These are the filtered types, not the raw ones, so the comparison is made as the GUI state
    // stands now.
    if (get_type() != event->get_type() || get_modifiers() != event->get_modifiers())
        return false;
    if (get_isKey())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouse())
        return Vector2::op_Equality(get_mousePosition(), event->get_mousePosition());
    // Other kinds, ScrollWheel and Repaint among them, match by identity alone, even when their
    // fields agree.
    return false;
}

Ref<SR::String> Event::ToString()
{
    const EventType type = get_type();
    // Modifiers are printed as the number of their combined flags: Shift with Alt shows as 5.
    const std::string modifiers = std::to_string(int(get_modifiers()));
    std::string text;
    if (get_isKey())
    {
        // A zero character is left out of the text. Otherwise it is printed as its numeric code,
        // so 'a' appears as 97.
        if (get_character() != 0)
            text = std::string("Event:") + GetTypeName(type) + "   Character:" + std::to_string(get_character()) +
                   "   Modifiers:" + modifiers + "   KeyCode:" + std::to_string(int(get_keyCode()));
        else
            text = std::string("Event:") + GetTypeName(type) + "   Modifiers:" + modifiers +
                   "   KeyCode:" + std::to_string(int(get_keyCode()));
    }
    else if (get_isMouse())
    {
        const Vector2 p = get_mousePosition();
        text = std::string("Event: ") + GetTypeName(type) + "   Position: (" + EventNumber(p.x) + ", " +
               EventNumber(p.y) + ") Modifiers: " + modifiers;
    }
    else if (type == EventType::ExecuteCommand || type == EventType::ValidateCommand)
        text = std::string("Event: ") + GetTypeName(type) + "  \"" + SR::ToUtf8(get_commandName()) + "\"";
    else
        text = GetTypeName(type);
    return SR::String::FromUtf8(text);
}

bool Event::PopEvent(Ref<Event> outEvent)
{
    return gPopEvent.Get()(outEvent.Get());
}
void Event::Internal_SetNativeEvent(void* ptr)
{
    gSetNativeEvent.Get()(ptr);
}
} // namespace OrvexEngine
