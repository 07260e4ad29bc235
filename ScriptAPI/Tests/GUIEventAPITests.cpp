/*
 * Drives the script-side event object against the native input event it points to: what it reads,
 * how popping fills it from the GUI's queue, which type a control is told and how an event becomes
 * the current one. The queue and the GUI state are shared by the whole process, so the fixture
 * resets both around each test. Tests often write straight into the native event and then read it
 * back through the script object. The filtered type also depends on the enabled, passThrough,
 * hotControl and keyboardControl fields of the GUI state, so these must be set before it is asked
 * for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace GUIEventAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Event;
using OrvexEngine::EventType;

namespace GUIEventTesting
{
// A GUI script's event loop: drains the GUI's queue through one event object
// and writes down what it read.
class EventLog : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(EventLog, OrvexEngine::MonoBehaviour)
public:
    // Holds plain copies of everything read from one event, because the event object itself is
    // overwritten by the next pop.
    struct Entry
    {
        EventType rawType;
        EventType type;
        float x, y, dx, dy;
        int modifiers;
        uint16_t character;
        OrvexEngine::KeyCode keyCode;
        std::string command;
    };
    std::vector<Entry> Drain()
    {
        std::vector<Entry> entries;
        // One object serves the whole loop, so its values must be copied out before PopEvent runs
        // again. On an empty queue PopEvent returns false, which ends the loop.
        SR::Ref<Event> e = Event::New();
        while (Event::PopEvent(e))
        {
            const OrvexEngine::Vector2 position = e->get_mousePosition();
            const OrvexEngine::Vector2 delta = e->get_delta();
            entries.push_back(Entry{e->get_rawType(), e->get_type(), position.x, position.y, delta.x, delta.y,
                                    int(e->get_modifiers()), e->get_character(), e->get_keyCode(),
                                    SR::ToUtf8(e->get_commandName())});
        }
        return entries;
    }
};
} // namespace GUIEventTesting

ORVEX_SCRIPT_CLASS(GUIEventTesting::EventLog, "Assembly-CSharp.dll", "", "ScriptAPIGUIEventLog") {}

namespace
{
// Folds the outcome into one string, "class name: message", so a test can compare type and text at
// once. A call that raises nothing gives a text that matches no expected exception, and an
// exception of another C++ type is not caught here and fails the test.
std::string GUIEventAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

class GUIEventAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        GetGUIEventQueue().Clear();
        // Assigning a fresh value resets all the fields together, the current event pointer
        // included, so a test starts without a hot control or filter settings left by another.
        GetGUIState() = GUIState();
    }
    void TearDown() override
    {
        GetGUIEventQueue().Clear();
        GetGUIState() = GUIState();
    }
    // The pointer is untyped, hence the cast. It is dereferenced unchecked, so this may not be
    // used on an event after Cleanup, which leaves a null pointer.
    static InputEvent& Native(const SR::Ref<Event>& e) { return *static_cast<InputEvent*>(e->m_Ptr); }
};
} // namespace

TEST_F(GUIEventAPITest, AScriptDrainsTheQueueInOrderAndReadsEveryField)
{
    InputEvent click;
    click.type = InputEvent::kMouseMove;
    click.mousePosition = Vector2f(12.5f, 40.0f);
    click.delta = Vector2f(-3.0f, 2.0f);
    // Two separate bits, read back as 1 + 4 = 5.
    click.modifiers = 1 | 4;
    InputEvent key;
    key.type = InputEvent::kKeyDown;
    key.character = 0x00E9;
    key.keyCode = 13;
    InputEvent command;
    command.type = InputEvent::kExecuteCommand;
    command.SetCommandName("Copy");
    // A default-built event has the ignore type. Four events are pushed and three come out, so the
    // key follows the click directly.
    InputEvent ignored; // an ignore event is never queued
    for (const InputEvent* event : {&click, &ignored, &key, &command})
        GetGUIEventQueue().Push(*event);
    command.SetCommandName("Paste"); // the queue kept its own copy

    SR::Ref<GUIEventTesting::EventLog> log = SR::New<GUIEventTesting::EventLog>();
    const auto entries = log->Drain();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(EventType::MouseMove, entries[0].rawType);
    EXPECT_EQ(12.5f, entries[0].x);
    EXPECT_EQ(40.0f, entries[0].y);
    EXPECT_EQ(-3.0f, entries[0].dx);
    EXPECT_EQ(2.0f, entries[0].dy);
    EXPECT_EQ(5, entries[0].modifiers);
    EXPECT_EQ("", entries[0].command);
    EXPECT_EQ(EventType::KeyDown, entries[1].rawType);
    EXPECT_EQ(0x00E9, entries[1].character);
    EXPECT_EQ(OrvexEngine::KeyCode(13), entries[1].keyCode);
    EXPECT_EQ(EventType::ExecuteCommand, entries[2].rawType);
    EXPECT_EQ("Copy", entries[2].command);
    EXPECT_EQ(0u, GetGUIEventQueue().Size());
    // Draining removes events rather than just reading them, so a second pass finds none.
    EXPECT_TRUE(log->Drain().empty());
}

TEST_F(GUIEventAPITest, PopOnAnEmptyQueueLeavesTheEventAlone)
{
    SR::Ref<Event> e = Event::New();
    EXPECT_EQ(EventType::Ignore, e->get_rawType());
    EXPECT_EQ("", SR::ToUtf8(e->get_commandName()));
    // Values that a newly made event does not have, so a failed pop that reset or overwrote the
    // event would show up.
    Native(e).type = InputEvent::kKeyUp;
    Native(e).keyCode = 97;
    EXPECT_FALSE(Event::PopEvent(e));
    EXPECT_EQ(EventType::KeyUp, e->get_rawType());
    EXPECT_EQ(OrvexEngine::KeyCode(97), e->get_keyCode());

    // Constructing again starts afresh (and frees the old event: the leak checker sees it).
    e->Init();
    EXPECT_EQ(EventType::Ignore, e->get_rawType());
    EXPECT_EQ(OrvexEngine::KeyCode(0), e->get_keyCode());
}

TEST_F(GUIEventAPITest, AUsedEventReadsUsedInEveryState)
{
    SR::Ref<Event> e = Event::New();
    Native(e).type = InputEvent::kMouseDown;
    e->Use();
    EXPECT_EQ(EventType::Used, e->get_rawType());
    for (bool enabled : {true, false})
        for (bool passThrough : {true, false})
            for (int hot : {0, 5})
            {
                // The loops cover 2 x 2 x 2 = 8 states. For an unused mouse press some of them
                // give Ignore, for example a disabled GUI, or control 9 asking while control 5 is
                // hot without passThrough. Used has to win over all of these.
                GetGUIState().enabled = enabled;
                GetGUIState().passThrough = passThrough;
                GetGUIState().hotControl = hot;
                EXPECT_EQ(EventType::Used, e->get_type());
                EXPECT_EQ(EventType::Used, e->GetTypeForControl(9));
            }
}

// How controls see each kind of event: the type filter, with and without a
// control holding the mouse.
TEST_F(GUIEventAPITest, TypeFilterForControls)
{
    // Three distinct ids: the hot control, the control with keyboard focus, and one that is
    // neither.
    constexpr int kHot = 7, kKeyboard = 8, kOther = 9;
    struct Case
    {
        int type;
        bool enabled, passThrough;
        int hot, asking; // asking 0: the type property
        EventType expected;
    };
    // Take a key release while 7 is hot and 8 has the keyboard: control 9 is neither, so it sees
    // Ignore, but with passThrough it sees KeyUp. Being disabled outweighs passThrough: the hot
    // control itself then gets Ignore for a press. DragPerform in a disabled GUI is Ignore without
    // a hot control, yet passes unchanged once there is one.
    const Case cases[] = {
        // no hot control
        {InputEvent::kMouseDown, false, false, 0, 0, EventType::Ignore},
        {InputEvent::kRepaint, false, false, 0, 0, EventType::Repaint},
        {InputEvent::kLayout, false, true, 0, 0, EventType::Layout},
        {InputEvent::kKeyDown, false, true, 0, 0, EventType::Ignore},
        {InputEvent::kDragPerform, false, false, 0, 0, EventType::Ignore},
        {InputEvent::kMouseDown, true, false, 0, 0, EventType::Ignore},
        {InputEvent::kDragUpdated, true, false, 0, 0, EventType::Ignore},
        {InputEvent::kMouseDrag, true, false, 0, 0, EventType::MouseDrag},
        {InputEvent::kKeyDown, true, false, 0, 0, EventType::KeyDown},
        {InputEvent::kMouseDown, true, true, 0, 0, EventType::MouseDown},
        {InputEvent::kExecuteCommand, true, false, 0, 0, EventType::ExecuteCommand},
        {InputEvent::kMouseUp, true, false, 0, kOther, EventType::Ignore},
        // a hot control takes the mouse
        {InputEvent::kMouseDrag, true, false, kHot, kOther, EventType::Ignore},
        {InputEvent::kMouseDrag, true, true, kHot, kOther, EventType::MouseDrag},
        {InputEvent::kMouseDrag, true, false, kHot, kHot, EventType::MouseDrag},
        {InputEvent::kMouseDown, true, false, kHot, kHot, EventType::MouseDown},
        {InputEvent::kMouseDown, false, true, kHot, kHot, EventType::Ignore},
        {InputEvent::kMouseDown, true, false, kHot, kKeyboard, EventType::Ignore},
        // and keys go to it or to the keyboard control
        {InputEvent::kKeyDown, true, false, kHot, kKeyboard, EventType::KeyDown},
        {InputEvent::kScrollWheel, true, false, kHot, kHot, EventType::ScrollWheel},
        {InputEvent::kKeyUp, true, false, kHot, kOther, EventType::Ignore},
        {InputEvent::kKeyUp, true, true, kHot, kOther, EventType::KeyUp},
        {InputEvent::kKeyDown, false, true, kHot, kKeyboard, EventType::Ignore},
        // the rest passes unchanged
        {InputEvent::kRepaint, false, false, kHot, kOther, EventType::Repaint},
        {InputEvent::kDragPerform, false, false, kHot, kOther, EventType::DragPerform},
    };
    SR::Ref<Event> e = Event::New();
    for (const Case& c : cases)
    {
        // All the state the filter reads is written for each row, so no row depends on the one
        // before and rows can be added or moved freely.
        GetGUIState().enabled = c.enabled;
        GetGUIState().passThrough = c.passThrough;
        GetGUIState().hotControl = c.hot;
        GetGUIState().keyboardControl = kKeyboard;
        Native(e).type = c.type;
        const EventType seen = c.asking == 0 ? e->get_type() : e->GetTypeForControl(c.asking);
        EXPECT_EQ(c.expected, seen) << "type " << c.type << " enabled " << c.enabled << " passThrough " << c.passThrough
                                    << " hot " << c.hot << " asking " << c.asking;
        // The filter only changes the answer: the type stored in the event must stay as it was, or
        // the next control to ask would see the filtered one.
        EXPECT_EQ(EventType(c.type), e->get_rawType());
    }
}

TEST_F(GUIEventAPITest, AnEventWithoutItsNativeEventRaisesGetRef)
{
    SR::Ref<Event> e = Event::New();
    e->Cleanup();
    EXPECT_EQ(nullptr, e->m_Ptr);
    e->Cleanup(); // a second clean-up does nothing
    // Something has to be waiting in the queue, or the size check at the end could not tell a pop
    // that failed early from one that first took an event and lost it.
    GetGUIEventQueue().Push(
        []
        {
            InputEvent event;
            event.type = InputEvent::kMouseUp;
            return event;
        }());
    // The calls are wrapped rather than made here, so that each one runs inside the helper's try
    // block. They share the event by reference, and a null event must raise the same exception as
    // one without its native event.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"rawType", [&] { e->get_rawType(); }},
        {"type", [&] { e->get_type(); }},
        {"GetTypeForControl", [&] { e->GetTypeForControl(1); }},
        {"mousePosition", [&] { e->get_mousePosition(); }},
        {"delta", [&] { e->get_delta(); }},
        {"modifiers", [&] { e->get_modifiers(); }},
        {"character", [&] { e->get_character(); }},
        {"commandName", [&] { e->get_commandName(); }},
        {"keyCode", [&] { e->get_keyCode(); }},
        {"Use", [&] { e->Use(); }},
        {"PopEvent", [&] { Event::PopEvent(e); }},
        {"PopEvent(null)", [&] { Event::PopEvent(nullptr); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ("System.NullReferenceException: GetRef", GUIEventAPITestsScriptExceptionOf(call)) << name;
    EXPECT_EQ(1u, GetGUIEventQueue().Size()) << "a failed pop took the event";
}

TEST_F(GUIEventAPITest, TheMasterEventIsMadeOnceAndBecomesCurrent)
{
    Event::Internal_MakeMasterEventCurrent();
    SR::Ref<Event> master = Event::get_current();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->m_Ptr, GetGUIState().currentEvent);
    // Takes the master event out of the current place, so the second call has to put it back.
    // Comparing the object's address then shows that it was reused and not made again.
    Event::Internal_SetNativeEvent(nullptr);
    Event::Internal_MakeMasterEventCurrent();
    EXPECT_EQ(master.Get(), Event::get_current().Get());
    EXPECT_EQ(master->m_Ptr, GetGUIState().currentEvent);

    // Key and mouse tests read the filtered type.
    const struct
    {
        // The disabled mouse move expects false for both: its filtered type is Ignore, which is
        // neither a key nor a mouse event, although its raw type is a mouse move.
        int type;
        bool enabled, isKey, isMouse;
    } cases[] = {
        {InputEvent::kKeyDown, true, true, false},   {InputEvent::kKeyUp, true, true, false},
        {InputEvent::kMouseDrag, true, false, true}, {InputEvent::kMouseMove, false, false, false},
        {InputEvent::kRepaint, true, false, false},
    };
    for (const auto& c : cases)
    {
        GetGUIState().enabled = c.enabled;
        Native(master).type = c.type;
        EXPECT_EQ(c.isKey, master->get_isKey()) << c.type;
        EXPECT_EQ(c.isMouse, master->get_isMouse()) << c.type;
    }
    // The master event is made once and outlives this test, and TearDown does not touch its
    // fields, so the last type tried is taken out here.
    Native(master).type = InputEvent::kIgnore;
}

TEST_F(GUIEventAPITest, SetNativeEventMakesItCurrent)
{
    SR::Ref<Event> e = Event::New();
    // The GUI state keeps this very pointer, not a copy of the event, as the next check shows. The
    // event must therefore outlive its time as the current one, and setting null ends that before
    // e goes away.
    Event::Internal_SetNativeEvent(e->m_Ptr);
    EXPECT_EQ(e->m_Ptr, GetGUIState().currentEvent);
    Event::Internal_SetNativeEvent(nullptr);
    EXPECT_EQ(nullptr, GetGUIState().currentEvent);
}
} // namespace GUIEventAPITestsCpp
