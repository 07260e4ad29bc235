// The GUI manager's dispatch, seen from behaviours whose OnGUI is a lambda:
// who gets which event in which order, what leaves the queue, keyboard focus,
// exceptions, and what a destroyed behaviour takes with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUILayout.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Tests/GUITestSupport.h"

namespace GUIDispatchTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Event;
using OrvexEngine::EventType;
using OrvexEngine::GUI;
using OrvexEngine::GUILayout;
using OrvexEngine::GUIUtility;
using OrvexEngine::Rect;

namespace GUIDispatchTesting
{
// Spawned behaviours append to one shared log in the order the manager calls them, so comparing
// the whole vector checks both who ran and in what order. Tests take the log rather than read it,
// which makes each comparison cover just the events sent since the previous one.
class GUIDispatchTest : public GUITesting::GUITest
{
protected:
    // An OnGUI that writes "<name>:<raw event type>" to the log.
    std::function<void()> Logging(const std::string& name)
    {
        // The name is captured by value because the lambda runs long after this call has returned.
        // The raw type is logged, not the filtered one, so an entry shows what was dispatched even
        // where a control would be told Ignore.
        return [this, name] { log.push_back(name + ":" + Event::GetTypeName(Event::get_current()->get_rawType())); };
    }
    std::vector<std::string> TakeLog()
    {
        // Swapping with an empty vector hands the entries over and resets the member in one step.
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(GUIDispatchTest, WithoutBehavioursNothingRunsAndTheMouseIsFree)
{
    GetGUIEventQueue().Push(Mouse(InputEvent::kMouseDown, 10, 10));
    GetGUIManager().DoGUI();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(1, GetGUIEventQueue().GetCount()) << "an unused event must stay for Event.PopEvent";
    Repaint();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIDispatchTest, ABehaviourWithoutLayoutIsCalledOncePerEventAndSeesNoLayout)
{
    // The false turns the layout pass off: two events give two entries, where a behaviour with
    // layout would log a Layout ahead of each.
    Spawn(Logging("a"), false);
    Press(10, 10);
    Repaint();
    EXPECT_EQ((Log{"a:MouseDown", "a:Repaint"}), TakeLog());
}

TEST_F(GUIDispatchTest, LayoutBehavioursRunALayoutPassThenRepaintInReverseWithTheWindowsLast)
{
    // Spawned first, so it heads the list. Its OnGUI is filled in after b and c exist, which does
    // not change its place.
    MonoBehaviour& first = Spawn(nullptr);
    Spawn(Logging("b"));
    Spawn(Logging("c"));
    ScriptOf(first).onGUI = [this]
    {
        log.push_back(std::string("a:") + Event::GetTypeName(Event::get_current()->get_rawType()));
        // This call does not run the window's function on the spot: that happens after the
        // remaining behaviours, which is why window:Layout comes after c:Layout and not straight
        // after a:Layout.
        GUI::Window(
            7, Rect(300, 300, 100, 100),
            OrvexEngine::WindowFunction::Create(
                [this](int32_t)
                { log.push_back(std::string("window:") + Event::GetTypeName(Event::get_current()->get_rawType())); }),
            SR::String::FromUtf8("w"));
    };
    Repaint();
    EXPECT_EQ((Log{"a:Layout", "b:Layout", "c:Layout", "window:Layout", "c:Repaint", "b:Repaint", "a:Repaint",
                   "window:Repaint"}),
              TakeLog())
        << "the first behaviour draws last, on top; windows over all";

    // An input event: the window under the mouse first, then the behaviours in list order.
    Press(350, 350);
    // The point 350,350 lies in the window's 300 to 400 square. The window's function logs the
    // press without using it, so the press still goes on to a, b and c. A fresh layout pass comes
    // before the input event too.
    EXPECT_EQ((Log{"a:Layout", "b:Layout", "c:Layout", "window:Layout", "window:MouseDown", "a:MouseDown",
                   "b:MouseDown", "c:MouseDown"}),
              TakeLog());
}

TEST_F(GUIDispatchTest, AClickTheFirstBehaviourUsesNeverReachesTheSecond)
{
    // The press at 10,10 falls in the button's 0 to 50 square and is used there; the one at
    // 200,200 misses it. The entry is written before the button is handled, so "a" appears in both
    // cases.
    Spawn(
        [this]
        {
            log.push_back("a");
            GUI::Button(Rect(0, 0, 50, 50), SR::String::FromUtf8("ok"));
        },
        false);
    Spawn(Logging("b"), false);
    Press(10, 10);
    EXPECT_EQ((Log{"a"}), TakeLog());
    Press(200, 200);
    EXPECT_EQ((Log{"a", "b:MouseDown"}), TakeLog()) << "a press no control takes goes on";
}

TEST_F(GUIDispatchTest, UsedEventsLeaveTheQueueAndMouseMovesAreNeverDispatched)
{
    Spawn(
        [this]
        {
            // This behaviour keeps its layout pass, since GUILayout::Button needs one to get its
            // rectangle; the Layout calls are left out of the log to keep just the dispatched
            // input.
            if (Event::get_current()->get_rawType() != EventType::Layout)
                log.push_back(Event::GetTypeName(Event::get_current()->get_rawType()));
            GUILayout::Button(SR::String::FromUtf8("OK"), nullptr);
        });
    InputEvent move = Mouse(InputEvent::kMouseMove, 5, 5);
    InputEvent press = Mouse(InputEvent::kMouseDown, 5, 5);
    InputEvent key = Key('q');
    // No control here uses a key release, so this event must still be queued after DoGUI.
    key.type = InputEvent::kKeyUp;
    for (const InputEvent* event : {&move, &press, &key})
        GetGUIEventQueue().Push(*event);
    GetGUIManager().DoGUI();
    EXPECT_EQ((Log{"MouseDown", "KeyUp"}), TakeLog()) << "a MouseMove was dispatched";
    // Three events went in and the button used the press at 5,5, so two stay, in their old order:
    // the move at index 0 and the key at index 1.
    ASSERT_EQ(2, GetGUIEventQueue().GetCount());
    EXPECT_EQ(InputEvent::kMouseMove, GetGUIEventQueue().GetEvent(0).type);
    EXPECT_EQ(InputEvent::kKeyUp, GetGUIEventQueue().GetEvent(1).type);
    EXPECT_EQ(InputEvent::kKeyUp, GetGUIManager().GetLastInputEvent().type) << "the newest event makes the Repaint";
}

TEST_F(GUIDispatchTest, ExitGUIEndsQuietlyAnotherExceptionIsLoggedAndTheNextBehaviourStillRuns)
{
    struct Logged
    {
        std::string message;
        int instanceID;
    };
    // Static, so the handler can reach it without capturing anything. A static also survives a
    // repeated run of the test in the same process, hence the clear.
    static std::vector<Logged> logged;
    logged.clear();
    SetScriptingLogDispatch(
        [](const std::string& message, const std::string&, const std::string&, int, const char*, int, unsigned,
           int instanceID, int) {
            logged.push_back({message, instanceID});
        });
    MonoBehaviour& quiet = Spawn(
        [this]
        {
            log.push_back("quiet");
            // The group stays open on purpose: ExitGUI leaves by an exception, so an EndGroup
            // after it would not run. The checks on engineLog and guiDepth at the end show that
            // the dispatch closes such groups without a report.
            GUI::BeginGroup(Rect(0, 0, 10, 10));
            GUIUtility::ExitGUI();
        },
        false);
    MonoBehaviour& loud = Spawn(
        [this]
        {
            log.push_back("loud");
            GUI::BeginGroup(Rect(0, 0, 10, 10));
            SR::RaiseException(SR::InvalidOperationException::StaticClass(), "broken GUI");
        },
        false);
    Spawn([this] { log.push_back("after"); }, false);
    PreLogCapture engineLog;
    Press(50, 50);
    // Taken out before the first assertion, because a failing ASSERT returns from the test at once
    // and would leave the handler installed for later tests.
    SetScriptingLogDispatch(nullptr);
    EXPECT_EQ((Log{"quiet", "loud", "after"}), TakeLog());
    ASSERT_EQ(1u, logged.size()) << "only the other exception is logged";
    EXPECT_NE(std::string::npos, logged[0].message.find("broken GUI"));
    EXPECT_EQ(loud.GetInstanceID(), logged[0].instanceID);
    EXPECT_NE(quiet.GetInstanceID(), logged[0].instanceID);
    EXPECT_EQ(0u, engineLog.Count()) << "the open groups were reported as unbalanced";
    EXPECT_EQ(0, GetGUIState().guiDepth);
}

TEST_F(GUIDispatchTest, TabAndShiftTabMoveTheKeyboardFocusAndAFreeClickClearsIt)
{
    std::vector<int> ids;
    Spawn(
        [&ids]
        {
            // Each call starts the list again, so after an event ids holds the three controls of
            // the latest call and not a growing mix of passes.
            ids.clear();
            for (int hint : {1, 2, 3})
                ids.push_back(GUIUtility::GetControlID(hint, OrvexEngine::FocusType::Keyboard));
        });
    struct Step
    {
        InputEvent event;
        int expected; // index into ids, -1 for none
    };
    // Character 9 walks 0, 1, 2 and wraps to 0. With modifier 1 it walks back, so 0 wraps to 2,
    // and character 25 goes on from 2 to 1. The click leaves no focus, and going back from none
    // starts at the last control, 2.
    const Step steps[] = {{Key(9), 0},    {Key(9), 1},     {Key(9), 2},          {Key(9), 0},
                          {Key(9, 1), 2}, {Key(25, 1), 1}, {Mouse(0, 5, 5), -1}, {Key(9, 1), 2}};
    for (const Step& step : steps)
    {
        Send(step.event);
        // A keyboard control of 0 means that nothing has the focus.
        const int expected = step.expected >= 0 ? ids[size_t(step.expected)] : 0;
        EXPECT_EQ(expected, GetGUIManager().GetKeyboardControl())
            << "after character " << step.event.character << " modifiers " << step.event.modifiers;
    }
}

TEST_F(GUIDispatchTest, EventTypesFollowTheClipAndTheHotControl)
{
    struct Seen
    {
        EventType type, forHot, forOther;
    };
    std::vector<Seen> seen;
    int hot = 0;
    Spawn(
        [&]
        {
            hot = GUIUtility::GetControlID(5, OrvexEngine::FocusType::Native);
            const int other = GUIUtility::GetControlID(6, OrvexEngine::FocusType::Native);
            GUI::BeginGroup(Rect(100, 100, 50, 50));
            SR::Ref<Event> e = Event::get_current();
            // The types are read while the group is open, because its clip, 100 to 150 on both
            // axes, decides what counts as outside. After EndGroup the press at 10,10 would no
            // longer be tested against it.
            if (e->get_rawType() != EventType::Layout)
                seen.push_back({e->get_type(), e->GetTypeForControl(hot), e->GetTypeForControl(other)});
            GUI::EndGroup();
        },
        false);
    Press(10, 10);
    Press(120, 120);
    // The id comes from the previous OnGUI call, so this works only because the same hint yields
    // the same id on the next event.
    GUIUtility::set_hotControl(hot);
    Release(10, 10);
    GUIUtility::set_hotControl(0);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(EventType::Ignore, seen[0].type) << "a press outside the group's clip";
    EXPECT_EQ(EventType::Ignore, seen[0].forOther);
    EXPECT_EQ(EventType::MouseDown, seen[1].type);
    EXPECT_EQ(EventType::Ignore, seen[2].type);
    EXPECT_EQ(EventType::MouseUp, seen[2].forHot) << "the hot control lost a release outside the clip";
    EXPECT_EQ(EventType::Ignore, seen[2].forOther);
}

TEST_F(GUIDispatchTest, ABehaviourThatDisablesItselfLetsTheWalkGoOn)
{
    MonoBehaviour* late = nullptr;
    MonoBehaviour& first = Spawn(nullptr, false);
    ScriptOf(first).onGUI = [&]
    {
        log.push_back("first");
        first.SetEnabled(false);
        if (late != nullptr)
            late->SetEnabled(true);
    };
    Spawn(Logging("second"), false);
    late = &Spawn(Logging("late"), false);
    // Disabled ahead of the first press, so it is off the list until first enables it in the
    // middle of the walk.
    late->SetEnabled(false);
    Press(1, 1);
    EXPECT_EQ((Log{"first", "second:MouseDown"}), TakeLog()) << "one enabled meanwhile joined at once";
    Press(1, 1);
    // It joined the list behind the nodes already walked back into it.
    EXPECT_EQ((Log{"late:MouseDown", "second:MouseDown"}), TakeLog());
}

TEST_F(GUIDispatchTest, ADestroyedBehaviourTakesItsLayoutCacheAndStateObjectsWithIt)
{
    MonoBehaviour& behaviour = Spawn(
        []
        {
            GUILayout::BeginScrollView(OrvexEngine::Vector2(0, 0), nullptr);
            GUILayout::EndScrollView();
        });
    // Read now, since the behaviour is gone by the time the id is needed to look up its layout
    // cache.
    const int id = behaviour.GetInstanceID();
    // A baseline rather than zero, so that state objects made elsewhere do not upset the
    // comparison.
    const int stateObjectsBefore = OrvexEngine::GUIStateObjects::GetCount();
    Repaint();
    EXPECT_LT(stateObjectsBefore, OrvexEngine::GUIStateObjects::GetCount());
    EXPECT_TRUE(OrvexEngine::GUILayoutUtility::StoredLayouts()->ContainsKey(id));
    DestroyObjectWithChecks(behaviour.GetGameObjectPtr());
    EXPECT_FALSE(OrvexEngine::GUILayoutUtility::StoredLayouts()->ContainsKey(id)) << "the layout cache stayed";
    EXPECT_EQ(stateObjectsBefore, OrvexEngine::GUIStateObjects::GetCount()) << "the scroll view's state stayed";
    EXPECT_EQ(0u, GetGUIManager().GetGUIScriptCount());
}
} // namespace GUIDispatchTesting
} // namespace GUIDispatchTestsCpp
