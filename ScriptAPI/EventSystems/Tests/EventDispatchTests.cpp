/*
 * Checks how events reach their handlers: on one object, up the parent chain and through trigger
 * entries, followed by the pools, property setters and pointer records that support this. In the
 * dispatch tests, probes write a "label:event" entry to a shared trace, and comparing it with a
 * list of strings checks both which handlers ran and in what order. The trace keeps growing until
 * it is cleared, so a test that compares it after several dispatches has to clear it in between.
 * Where errors are expected to be swallowed, or to be absent, a log capture is opened before the
 * dispatch. The last two tests do without the fixture, and the one that needs game objects starts
 * the engine itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Host/ScriptRuntime/ManagedException.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/EventSystems/Tests/UIEventsTestSupport.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/OrvexAction.h"
#include "ScriptAPI/UI/ListPool.h"
#include "ScriptAPI/UI/ObjectPool.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace EventDispatchTestsCpp
{

namespace
{
using namespace UIEventsTesting;
using ScriptRuntime::Ref;
using Strings = std::vector<std::string>;

// Matches a substring, so the wording around the expected part may change freely. An empty list
// gives false, which makes a message that was never logged fail the check.
bool AnyContains(const Strings& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

class UIEventsDispatch : public UIEventsFixture
{
protected:
    // Made on first use and then kept, so all dispatches within a test share one record. The test
    // framework builds a new fixture for each test, so the record never passes between tests.
    Ref<ES::PointerEventData> Pointer()
    {
        if (!m_Pointer)
            m_Pointer = ES::PointerEventData::New(nullptr);
        return m_Pointer;
    }
    // Uses Execute rather than ExecuteHierarchy; tests that need the climb through the parents
    // call that themselves. The result says whether a handler was found, not whether it succeeded.
    bool Click(::GameObject& go)
    {
        return ES::ExecuteEvents::Execute<ES::IPointerClickHandler>(Script(go), Pointer(),
                                                                    ES::ExecuteEvents::pointerClickHandler());
    }
    Ref<ES::PointerEventData> m_Pointer;
};

TEST_F(UIEventsDispatch, ExecuteCallsEveryLiveHandlerInComponentOrder)
{
    ::GameObject& both = NewGameObject("Both");
    // The order of these two calls is the component order that the expected trace "a", "b" relies
    // on.
    AddProbe(both, "a");
    AddProbe(both, "b");
    ::GameObject& none = NewGameObject("None");
    ::GameObject& inactive = NewGameObject("Inactive");
    AddProbe(inactive, "inactive");
    inactive.SetActive(false);
    ::GameObject& disabled = NewGameObject("Disabled");
    // Disables the component while its object stays active, so this covers a different condition
    // from the inactive object above.
    AddProbe(disabled, "disabled")->set_enabled(false);

    struct Case
    {
        ::GameObject* target;
        bool handled;
        Strings calls;
    };
    const Case cases[] = {
        {&both, true, {"a:click0", "b:click0"}},
        {&none, false, {}},
        {&inactive, false, {}},
        {&disabled, false, {}},
    };
    for (const Case& c : cases)
    {
        // Without this, the two calls recorded for "Both" would still be there when the later
        // cases expect an empty trace.
        Trace().clear();
        EXPECT_EQ(Click(*c.target), c.handled) << c.target->GetName();
        EXPECT_EQ(Trace(), c.calls) << c.target->GetName();
    }
}

TEST_F(UIEventsDispatch, AThrowingHandlerIsLoggedAndTheOthersStillRun)
{
    ::GameObject& go = NewGameObject("Thrower");
    Ref<UIEvProbe> first = AddProbe(go, "first");
    first->actionOn = "click";
    first->action = [](UIEvProbe&) { ScriptRuntime::RaiseArgumentException("handler failed on purpose"); };
    AddProbe(go, "second");

    ScriptLogCapture log;
    // Still true although the first handler throws: the exception is caught per handler, so it
    // neither reaches the caller nor changes the result.
    EXPECT_TRUE(Click(go));
    // The entry for "first" is present because the probe records the call before it runs its
    // action.
    EXPECT_EQ(Trace(), (Strings{"first:click0", "second:click0"}));
    EXPECT_TRUE(AnyContains(log.Take(), "handler failed on purpose"));
}

TEST_F(UIEventsDispatch, AHandlerDestroyingItsObjectLeavesTheWalkIntact)
{
    ::GameObject& go = NewGameObject("SelfDestroying");
    Ref<UIEvProbe> first = AddProbe(go, "first");
    first->actionOn = "click";
    // Destroys the object, and with it both probes, while Execute is still going through the
    // handlers.
    first->action = [](UIEvProbe& probe) { OrvexEngine::Object::DestroyImmediate(probe.get_gameObject()); };
    AddProbe(go, "second");
    ::GameObject& parent = NewGameObject("Parent");
    ::GameObject& child = NewGameObject("Child", &parent);
    // The parent gets no probe, so nothing further up could stand in as a live result once the
    // child is gone.
    Ref<UIEvProbe> leaf = AddProbe(child, "leaf");
    leaf->actionOn = "click";
    leaf->action = [](UIEvProbe& probe) { OrvexEngine::Object::DestroyImmediate(probe.get_gameObject()); };

    ScriptLogCapture log;
    EXPECT_TRUE(Click(go));
    // The second handler went with the object: it is skipped, not called on a dead component.
    EXPECT_EQ(Trace(), (Strings{"first:click0"}));
    Ref<OrvexEngine::GameObject> handled = ES::ExecuteEvents::ExecuteHierarchy<ES::IPointerClickHandler>(
        Script(child), Pointer(), ES::ExecuteEvents::pointerClickHandler());
    // The climb stops at the child, but its handler has destroyed it by the time the call returns.
    // Callers must therefore test the result with IsAlive before using it.
    EXPECT_FALSE(ES::IsAlive(handled));
    // Covers both dispatches: skipping a dead handler is silent, not a caught error.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(UIEventsDispatch, HierarchyStopsAtTheNearestHandler)
{
    ::GameObject& root = NewGameObject("Root");
    AddProbe(root, "root");
    ::GameObject& middle = NewGameObject("Middle", &root);
    ::GameObject& leaf = NewGameObject("Leaf", &middle);
    ::GameObject& handlerLeaf = NewGameObject("HandlerLeaf", &root);
    AddProbe(handlerLeaf, "handlerLeaf");

    struct Case
    {
        ::GameObject* from;
        ::GameObject* expected;
        Strings calls;
    };
    // The leaf and "Middle" have no probe, so the first call climbs two levels to the root. In the
    // second, the start object handles the click itself and the root, which also has a probe, must
    // stay out of the trace.
    const Case cases[] = {
        {&leaf, &root, {"root:click0"}},
        {&handlerLeaf, &handlerLeaf, {"handlerLeaf:click0"}},
    };
    for (const Case& c : cases)
    {
        Trace().clear();
        Ref<OrvexEngine::GameObject> got = ES::ExecuteEvents::ExecuteHierarchy<ES::IPointerClickHandler>(
            Script(*c.from), Pointer(), ES::ExecuteEvents::pointerClickHandler());
        EXPECT_TRUE(ES::SameObject(got, Script(*c.expected))) << c.from->GetName();
        EXPECT_EQ(Trace(), c.calls) << c.from->GetName();
        // Puts the same question to the lookup, so that finding a handler and dispatching to one
        // keep agreeing on the object.
        EXPECT_TRUE(ES::SameObject(ES::ExecuteEvents::GetEventHandler<ES::IPointerClickHandler>(Script(*c.from)),
                                   Script(*c.expected)));
    }
    // A null start object means no handler is found; it does not raise an exception.
    EXPECT_FALSE(ES::IsAlive(ES::ExecuteEvents::GetEventHandler<ES::IPointerClickHandler>(nullptr)));
    ::GameObject& bare = NewGameObject("Bare");
    EXPECT_FALSE(ES::IsAlive(ES::ExecuteEvents::GetEventHandler<ES::ISelectHandler>(Script(bare))));
}

TEST_F(UIEventsDispatch, OnlyClassesDeclaringTheInterfaceAreHandlers)
{
    ::GameObject& go = NewGameObject("ClickOnly");
    Add<UIEvClickOnly>(go)->label = "clicker";
    // The same live component answers yes for one interface and no for the other, so the choice
    // rests on the declared interfaces and not on merely having a component.
    EXPECT_TRUE(ES::ExecuteEvents::CanHandleEvent<ES::IPointerClickHandler>(Script(go)));
    EXPECT_FALSE(ES::ExecuteEvents::CanHandleEvent<ES::ISelectHandler>(Script(go)));
    EXPECT_TRUE(UIEvClickOnly::StaticClass().IsSubclassOf(ES::IEventSystemHandler::StaticClass()));
    EXPECT_EQ(ES::IPointerClickHandler::StaticClass().GetFullName(), "OrvexEngine.EventSystems.IPointerClickHandler");
    // A null result list is the caller's mistake and raises a script exception, unlike an
    // exception inside a handler, which is logged.
    EXPECT_THROW(ES::ExecuteEvents::GetEventList<ES::IPointerClickHandler>(Script(go), nullptr),
                 ScriptRuntime::ScriptException);
}

TEST_F(UIEventsDispatch, AWrongRecordForTheDispatchFunctionIsLoggedNotDelivered)
{
    ::GameObject& go = NewGameObject("Mover");
    AddProbe(go, "mover");
    ScriptLogCapture log;
    // The probe does handle moves, so the call counts as handled. Only the record is of the wrong
    // kind: a pointer record where the move function needs an axis record.
    EXPECT_TRUE(ES::ExecuteEvents::Execute<ES::IMoveHandler>(Script(go), Pointer(), ES::ExecuteEvents::moveHandler()));
    EXPECT_TRUE(Trace().empty());
    // Stored once because both checks below, and the failure text, read the same messages.
    Strings messages = log.Take();
    // The message has to name both types, the one passed in and the one required.
    EXPECT_TRUE(AnyContains(messages, "OrvexEngine.EventSystems.PointerEventData"))
        << ::testing::PrintToString(messages);
    EXPECT_TRUE(AnyContains(messages, "OrvexEngine.EventSystems.AxisEventData"));
}

TEST_F(UIEventsDispatch, EventTriggerFiresEveryMatchingEntryInOrder)
{
    ::GameObject& go = NewGameObject("Trigger");
    Ref<ES::EventTrigger> trigger = Add<ES::EventTrigger>(go);
    // Without entries nothing happens.
    EXPECT_TRUE(Click(go));
    Ref<UIEvProbe> listener = AddProbe(go, "listener");
    listener->set_enabled(false); // only reached through the trigger
    trigger->delegates = ScriptRuntime::New<ScriptRuntime::List<Ref<ES::EventTrigger::Entry>>>();
    // The address is used after the loop, which relies on GetMethods giving access to storage that
    // outlives it and on the loop variable being a reference. A copy would leave the pointer
    // dangling.
    const ScriptRuntime::Method* record = nullptr;
    for (const ScriptRuntime::Method& m : UIEvProbe::StaticClass().GetMethods())
        if (m.GetName() == "RecordFromTrigger")
            record = &m;
    // An assertion that ends the test, since the pointer is dereferenced below.
    ASSERT_NE(record, nullptr);
    // The Select entry sits between two click entries, so the walk must pass over an entry that
    // does not match and carry on to the third.
    for (ES::EventTriggerType type :
         {ES::EventTriggerType::PointerClick, ES::EventTriggerType::Select, ES::EventTriggerType::PointerClick})
    {
        Ref<ES::EventTrigger::Entry> entry = ScriptRuntime::New<ES::EventTrigger::Entry>();
        // Called by hand after New and before the entry's fields are used; keep this order.
        entry->ScriptConstructor();
        entry->eventID = type;
        entry->callback->AddListener(
            OrvexEngine::Events::OrvexAction<Ref<ES::BaseEventData>>::Create(listener, *record));
        trigger->delegates->Add(entry);
    }
    Trace().clear();
    EXPECT_TRUE(Click(go));
    // Three entries but two calls. No "listener:click0" appears either, because the disabled probe
    // is not reached directly.
    EXPECT_EQ(Trace(), (Strings{"listener:trigger", "listener:trigger"}));
}

TEST_F(UIEventsDispatch, ObjectPoolCountsAndReuses)
{
    // The factory runs only when no released item is waiting. The two callbacks may be null.
    OrvexEngine::UI::ObjectPool<int*> pool([] { return new int(7); }, nullptr, nullptr);
    int* first = pool.Get();
    // The total always equals active plus inactive: 1, 1, 0 while the item is out, then 1, 0, 1
    // once it is back.
    EXPECT_EQ((std::vector<int>{pool.countAll(), pool.countActive(), pool.countInactive()}),
              (std::vector<int>{1, 1, 0}));
    pool.Release(first);
    EXPECT_EQ((std::vector<int>{pool.countAll(), pool.countActive(), pool.countInactive()}),
              (std::vector<int>{1, 0, 1}));
    // The same pointer returns and the total stays at 1, which shows that the factory did not run
    // again.
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.countAll(), 1);
    pool.Release(first);
    ScriptLogCapture log;
    // Releasing an item that is already in the pool logs exactly one message and does not throw.
    pool.Release(first);
    EXPECT_EQ(log.Take().size(), 1u);
    // The pool holds plain pointers and the test owns what the factory made. The total never
    // passed 1, so this frees everything.
    delete first;
}

TEST_F(UIEventsDispatch, ListPoolsHandOutEmptyDistinctLists)
{
    using OrvexEngine::UI::ComponentListPool;
    ::GameObject& go = NewGameObject("Owner");
    Ref<OrvexEngine::UI::ComponentList> a = ComponentListPool::Get();
    // Gives the list some content, so that the later count of 0 proves it was emptied on its way
    // through the pool.
    a->Add(Script(go)->get_transform());
    // Taken while the first list is still out, so it has to be another one.
    Ref<OrvexEngine::UI::ComponentList> b = ComponentListPool::Get();
    EXPECT_NE(a.Get(), b.Get());
    ComponentListPool::Release(a);
    Ref<OrvexEngine::UI::ComponentList> again = ComponentListPool::Get();
    EXPECT_EQ(again.Get(), a.Get());
    EXPECT_EQ(again->Count(), 0);
    // The pool is reached through static calls and outlives the test, so both lists are given
    // back.
    ComponentListPool::Release(again);
    ComponentListPool::Release(b);
}

TEST_F(UIEventsDispatch, MiscDestroyDetachesAtOnceAndDestroysAtFrameEnd)
{
    ::GameObject& parent = NewGameObject("Parent");
    ::GameObject& child = NewGameObject("Child", &parent);
    // Taken before the call because, outside play mode, the native object is gone afterwards and
    // only the script reference can still be asked about.
    Ref<OrvexEngine::GameObject> script = Script(child);
    OrvexEngine::UI::Misc::Destroy(script);
    if (OrvexEngine::Application::get_isPlaying())
    {
        // In play mode the child leaves its parent at once, yet the object stays alive until the
        // frame ends.
        EXPECT_EQ(child.GetTransform().GetParent(), nullptr);
        EXPECT_TRUE(ES::IsAlive(script));
        // Now that it is detached, destroying the parent would no longer take the child along, so
        // it is listed as a root of its own.
        m_Roots.push_back(child.GetInstanceID());
    }
    else
        EXPECT_FALSE(ES::IsAlive(script));
    // An object already gone: nothing.
    OrvexEngine::UI::Misc::Destroy(nullptr);
}

TEST(UIEventsSetProperty, StoresOnlyRealChanges)
{
    using OrvexEngine::UI::SetPropertyUtility;
    float f = 1.0f;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(f, 1.0f));
    // The next float after 1.0 is about 1.00000012. Storing it shows that the comparison is exact,
    // with no tolerance.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(f, std::nextafter(1.0f, 2.0f)));
    EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
    OrvexEngine::Color colour{0.1f, 0.2f, 0.3f, 1.0f};
    EXPECT_FALSE(SetPropertyUtility::SetColor(colour, OrvexEngine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    // Only alpha differs, so all four channels must take part in the comparison.
    EXPECT_TRUE(SetPropertyUtility::SetColor(colour, OrvexEngine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(colour.a, 0.5f);
    Ref<ScriptRuntime::Object> current;
    // Null over null is no change.
    EXPECT_FALSE(SetPropertyUtility::SetClass(current, Ref<ScriptRuntime::Object>()));
    Ref<ScriptRuntime::Object> made = ScriptRuntime::New<ES::BaseEventData>();
    EXPECT_TRUE(SetPropertyUtility::SetClass(current, made));
    EXPECT_FALSE(SetPropertyUtility::SetClass(current, made));
    EXPECT_EQ(current.Get(), made.Get());
}

TEST(UIEventsRecords, PointerPressKeepsThePreviousPressAndDefaultsHold)
{
    // There is no fixture here to do this, and game objects are created further down.
    ScriptAPITesting::InitializeEngineForScriptAPI();
    Ref<ES::PointerEventData> data = ES::PointerEventData::New(nullptr);
    // The same number as PointerInputModule::kMouseLeftId, in keeping with the Left button checked
    // below.
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_EQ(data->button, ES::PointerEventData::InputButton::Left);
    EXPECT_FALSE(ES::IsAlive(data->get_enterEventCamera()));

    ::GameObject& a = CreateGameObject("A", "Transform", nullptr);
    ::GameObject& b = CreateGameObject("B", "Transform", nullptr);
    auto script = [](::GameObject& go) {
        return ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&go)));
    };
    data->set_pointerPress(script(a));
    // Setting the same object again must be ignored. Otherwise A would be recorded as its own
    // previous press and lastPress would not be empty.
    data->set_pointerPress(script(a));
    EXPECT_FALSE(ES::IsAlive(data->lastPress));
    data->set_pointerPress(nullptr);
    // Each real change moves the old value into lastPress: clearing A leaves A there, and setting
    // B then replaces it with the null that came between.
    EXPECT_TRUE(ES::SameObject(data->lastPress, script(a)));
    data->set_pointerPress(script(b));
    EXPECT_FALSE(ES::IsAlive(data->lastPress));
    DestroyObjectWithChecks(&a);
    DestroyObjectWithChecks(&b);

    ES::RaycastResult hit;
    hit.distance = 3.0f;
    hit.Clear();
    EXPECT_FALSE(hit.get_isValid());
    EXPECT_EQ(hit.distance, 0.0f);
    // Clear resets the world normal to up rather than to zero, while the distance goes from 3 back
    // to 0.
    EXPECT_EQ(hit.worldNormal.y, 1.0f);
}
} // namespace
} // namespace EventDispatchTestsCpp
