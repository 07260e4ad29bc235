/*
 * Tests script events: a list of stored calls saved with the scene, plus listeners added at run
 * time, fired together by Invoke. Small behaviours write a line to one shared log when a call
 * reaches them, so a test compares that log with the expected lines to see which calls ran, in
 * what order and with which arguments. ScoreBoard owns the event and the fixture spawns the
 * objects, stores calls, reloads boards and empties the log between steps. Stored calls are turned
 * into runnable ones on the first Invoke, so what happens before and after that moment matters in
 * many tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "ScriptAPI/Component.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Tests/StoredFieldLayout.h"
#include "ScriptAPI/Transform.h"

namespace OrvexEventTestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;
using namespace OrvexEngine::Events;

namespace EventTesting
{
// One log for all listeners, which is what makes the order between different objects visible.
// Being static it outlives a single test, so the fixture clears it in SetUp.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Gives a short text for any argument: "null" for no object, the name for an engine object, the
// class name for other values such as boxed numbers.
std::string NameOf(const Ref<SR::Object>& object)
{
    if (!object)
        return "null";
    // This check is what makes the static_cast below valid; a boxed value or a string must not
    // reach it.
    if (object->IsInstanceOf(OrvexEngine::Object::StaticClass()))
        return SR::ToUtf8(static_cast<OrvexEngine::Object*>(object.Get())->get_name());
    return object->GetClass().GetFullName();
}

// Methods a base class declares; the listener below inherits them.
class EventListenerBase : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(EventListenerBase, OrvexEngine::MonoBehaviour)
public:
    void BaseOnly() { Heard().push_back(Name() + ".BaseOnly"); }
    // Writes "int" into the line so that it can be told from the Count of the derived class, which
    // writes "object".
    void Count(int32_t value) { Heard().push_back(Name() + ".Count(int " + std::to_string(value) + ")"); }
    // Starts the log lines of the listeners, so two listeners of the same class can be told apart
    // by their game object's name.
    std::string Name() const { return SR::ToUtf8(get_name()); }
};

// A behaviour whose methods persistent calls and runtime listeners reach.
class EventListener : public EventListenerBase
{
    ORVEX_SCRIPT_OBJECT(EventListener, EventListenerBase)
public:
    void OnScore(float score) { Heard().push_back(Name() + ".OnScore(" + OrvexEventTestsText(score) + ")"); }
    void Ping() { Heard().push_back(Name() + ".Ping"); }
    void TakeInt(int32_t value) { Heard().push_back(Name() + ".TakeInt(" + std::to_string(value) + ")"); }
    void TakeFloat(float value) { Heard().push_back(Name() + ".TakeFloat(" + OrvexEventTestsText(value) + ")"); }
    void TakeText(Ref<SR::String> text) { Heard().push_back(Name() + ".TakeText(" + SR::ToUtf8(text) + ")"); }
    void TakeFlag(bool flag) { Heard().push_back(Name() + ".TakeFlag(" + (flag ? "true" : "false") + ")"); }
    void TakeObject(Ref<OrvexEngine::Object> object)
    {
        Heard().push_back(Name() + ".TakeObject(" + NameOf(Ref<SR::Object>(object.Get())) + ")");
    }
    void TakeComponent(Ref<OrvexEngine::Component> component)
    {
        Heard().push_back(Name() + ".TakeComponent(" + NameOf(Ref<SR::Object>(component.Get())) + ")");
    }
    // Takes anything: the lookup offers it for an int, the primitive check refuses it.
    void Count(Ref<SR::Object> value) { Heard().push_back(Name() + ".Count(object " + NameOf(value) + ")"); }
    // Raises without logging, so a failed call leaves no line of its own. The unused float is
    // needed to match a callback of a float event.
    void Fail(float) { SR::RaiseOrvexException("listener failed"); }

    // A stream prints 2.5 as "2.5" and 4.0 as "4", where std::to_string would give "4.000000"; the
    // expected lines depend on this form. Inside the class this name is the float formatter, while
    // the free function of the same name further down makes script strings.
    static std::string OrvexEventTestsText(float value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
};

// Gives the float event a named class of its own, whose name is then stored with the event as its
// type name.
class ScoreEvent : public OrvexEvent<float>
{
    ORVEX_SCRIPT_OBJECT(ScoreEvent, OrvexEvent<float>)
};

// Owns a serialized event and fires it the way game code does.
class ScoreBoard : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ScoreBoard, OrvexEngine::MonoBehaviour)
public:
    // Registered below as the constructor, so a new board already has an event and Score can use
    // it without a null check.
    void ScriptConstructor() { onScore = NewEvent<ScoreEvent>(); }
    void Score(float points) { onScore->Invoke(points); }

    Ref<ScoreEvent> onScore;
};

// Changes the listeners of the event it hears, while that event runs.
class Meddler : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Meddler, OrvexEngine::MonoBehaviour)
public:
    // Logs first, then swaps one listener for another on the event that is calling it. The three
    // fields must be set before the event fires.
    void Meddle(float)
    {
        Heard().push_back("meddle");
        const SR::Method& onScore = *EventListener::StaticClass().FindMethod("OnScore", 1);
        // The action is built on the spot and was never added itself, so removal has to find the
        // listener by target and method rather than by identity.
        board->onScore->RemoveListener(OrvexAction<float>::Create(victim, onScore));
        board->onScore->AddListener(OrvexAction<float>::Create(newcomer, onScore));
    }
    Ref<ScoreBoard> board;
    Ref<SR::Object> victim;
    Ref<SR::Object> newcomer;
};
} // namespace EventTesting

using namespace EventTesting;

// Registers the inherited methods on the base class alone, so a lookup that starts at
// EventListener has to walk up to find them.
ORVEX_SCRIPT_CLASS(EventListenerBase, "Assembly-CSharp.dll", "EventTesting", "EventListenerBase")
{
    c.Method<&EventListenerBase::BaseOnly>("BaseOnly");
    c.Method<&EventListenerBase::Count>("Count");
}
ORVEX_SCRIPT_CLASS(EventListener, "Assembly-CSharp.dll", "EventTesting", "EventListener")
{
    c.Method<&EventListener::OnScore>("OnScore");
    c.Method<&EventListener::Ping>("Ping");
    c.Method<&EventListener::TakeInt>("TakeInt");
    c.Method<&EventListener::TakeFloat>("TakeFloat");
    c.Method<&EventListener::TakeText>("TakeText");
    c.Method<&EventListener::TakeFlag>("TakeFlag");
    c.Method<&EventListener::TakeObject>("TakeObject");
    c.Method<&EventListener::TakeComponent>("TakeComponent");
    // The cast spells out the signature, so this class offers the object version of Count; the int
    // version is registered on the base class.
    c.Method<static_cast<void (EventListener::*)(Ref<SR::Object>)>(&EventListener::Count)>("Count");
    c.Method<&EventListener::Fail>("Fail");
}
ORVEX_SCRIPT_CLASS(ScoreEvent, "Assembly-CSharp.dll", "EventTesting", "ScoreEvent")
{
    // The event is held in a field of ScoreBoard that is stored with the board, so its class is
    // declared serializable.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Serializable);
}
ORVEX_SCRIPT_CLASS(Meddler, "Assembly-CSharp.dll", "EventTesting", "Meddler")
{
    c.Field("board", &Meddler::board);
    c.Field("victim", &Meddler::victim);
    c.Field("newcomer", &Meddler::newcomer);
    c.Method<&Meddler::Meddle>("Meddle");
}
ORVEX_SCRIPT_CLASS(ScoreBoard, "Assembly-CSharp.dll", "EventTesting", "ScoreBoard")
{
    // The event is reached through this field when a board is written and read back; the reload
    // tests depend on it.
    c.Field("onScore", &ScoreBoard::onScore);
    c.Constructor(&ScoreBoard::ScriptConstructor);
    c.Method<&ScoreBoard::Score>("Score");
}

namespace
{
// Keeps null as null instead of making an empty string, so a string or type name left out of a
// StoredCall stays unset in the stored call.
Ref<SR::String> OrvexEventTestsText(const char* text)
{
    return text != nullptr ? SR::String::FromUtf8(text) : nullptr;
}

// Turns the outcome of a call into text to compare: "class: message" for a script exception,
// otherwise "no exception". Other C++ exceptions are not caught and reach the test.
std::string ExceptionOf(const std::function<void()>& call)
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

// The lookup goes by name and number of parameters, so the method must be registered with its
// class under exactly that pair.
const SR::Method& OrvexEventTestsMethodOf(const SR::Class& klass, const char* name, int params)
{
    const SR::Method* method = klass.FindMethod(name, params);
    EXPECT_NE(nullptr, method) << name;
    return *method;
}

// Describes one stored call for Store. Tests name just the members they need and the rest keep
// these defaults, so a call is live unless it says otherwise. Designated initialisers must follow
// the order of declaration, so moving a member here can break the tests' initialisers.
struct StoredCall
{
    const char* method;
    PersistentListenerMode mode;
    OrvexEventCallState state = OrvexEventCallState::RuntimeOnly;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    const char* stringArgument = nullptr;
    bool boolArgument = false;
    Ref<OrvexEngine::Object> objectArgument = nullptr;
    const char* objectTypeName = nullptr;
};

class OrvexEventTest : public ::testing::Test
{
protected:
    // The log is cleared after the engine is up, so nothing logged by an earlier test is left when
    // the test body starts.
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        Heard().clear();
    }
    // The pointers are looked up again here, and an object the test has destroyed itself comes
    // back as null and is skipped.
    void TearDown() override
    {
        for (PPtr<GameObject> go : m_Objects)
            if (GameObject* object = go)
                DestroyObjectWithChecks(object);
    }

    // Builds a game object with one script behaviour of class T and returns the script instance.
    // The game object is remembered for TearDown, so the reference is good until then unless the
    // test destroys the object earlier.
    template <class T>
    T& Spawn(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(&go);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // The class must be set before the instance is fetched, because the static_cast at the end
        // relies on that instance being a T.
        behaviour->SetScriptClass(&T::StaticClass());
        go.AddComponentInternal(behaviour);
        return *static_cast<T*>(behaviour->GetInstance());
    }
    static ::MonoBehaviour& Native(const OrvexEngine::MonoBehaviour& script)
    {
        return static_cast<::MonoBehaviour&>(script.GetNativeObjectChecked());
    }

    // Appends a call straight to the event's stored list, as if it had been saved there. The event
    // is not told, so a call stored after the first Invoke has no effect until the event is marked
    // for rebuilding.
    static void Store(ScoreEvent& event, Ref<OrvexEngine::Object> target, const StoredCall& stored)
    {
        Ref<PersistentCall> call = PersistentCall::New();
        call->m_Target = std::move(target);
        call->m_MethodName = OrvexEventTestsText(stored.method);
        call->m_Mode = stored.mode;
        call->m_CallState = stored.state;
        // All argument slots are filled whatever the mode; the mode decides which of them the call
        // uses. An Int call with intArgument 7 passes 7 and ignores the others.
        call->m_Arguments->m_IntArgument = stored.intArgument;
        call->m_Arguments->m_FloatArgument = stored.floatArgument;
        call->m_Arguments->m_StringArgument = OrvexEventTestsText(stored.stringArgument);
        call->m_Arguments->m_BoolArgument = stored.boolArgument;
        call->m_Arguments->m_ObjectArgument = stored.objectArgument;
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = OrvexEventTestsText(stored.objectTypeName);
        event.GetPersistentCalls().m_Calls->Add(call);
    }

    // The board's bytes read into a fresh board: what a scene load does.
    ScoreBoard& Reload(ScoreBoard& source)
    {
        // Only the board goes through the bytes. The listeners stay where they are, and the loaded
        // calls find the same live objects again.
        std::vector<uint8_t> bytes;
        WriteObjectToVector(Native(source), bytes);
        ScoreBoard& loaded = Spawn<ScoreBoard>("loaded board");
        EXPECT_TRUE(ReadObjectFromVector(Native(loaded), bytes));
        return loaded;
    }

    // Returns the log and leaves it empty in one swap, so the next check sees only what was logged
    // after this one.
    std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> heard;
        heard.swap(Heard());
        return heard;
    }

    // Holds engine pointers that can notice a destroyed object, not raw ones, because some tests
    // destroy a spawned object before TearDown.
    std::vector<PPtr<GameObject>> m_Objects;
};

// One stored call for each mode and a few variants go through a write and a read. The loaded event
// must run them in the stored order, and anything added at run time must be missing.
TEST_F(OrvexEventTest, StoredCallsOfEveryModeAreLoadedWithTheSceneAndRunInStoredOrderAfterLoad)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<OrvexEngine::Object> ear(&listener);
    // Object arguments of two kinds: the transform is a component, the game object is not. Both
    // carry the name "ear", so the log shows "ear" when either arrives and "null" when it was
    // refused.
    Ref<OrvexEngine::Object> earTransform(listener.get_transform().Get());
    Ref<OrvexEngine::Object> earObject(listener.get_gameObject().Get());

    ScoreEvent& event = *board.onScore;
    // EventDefined passes on what the event was fired with: Score(2.5f) must log
    // "ear.OnScore(2.5)".
    Store(event, ear, {.method = "OnScore", .mode = PersistentListenerMode::EventDefined});
    Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode::Void});
    // Uses the other live call state, so both EditorAndRuntime and the default RuntimeOnly are
    // seen to run.
    Store(event, ear,
          {.method = "TakeInt",
           .mode = PersistentListenerMode::Int,
           .state = OrvexEventCallState::EditorAndRuntime,
           .intArgument = 7});
    Store(event, ear, {.method = "TakeFloat", .mode = PersistentListenerMode::Float, .floatArgument = -1.25f});
    Store(event, ear, {.method = "TakeText", .mode = PersistentListenerMode::String, .stringArgument = "hello"});
    Store(event, ear, {.method = "TakeFlag", .mode = PersistentListenerMode::Bool, .boolArgument = true});
    Store(event, ear,
          {.method = "TakeComponent",
           .mode = PersistentListenerMode::Object,
           .objectArgument = earTransform,
           .objectTypeName = "OrvexEngine.Component, OrvexEngine"});
    // A game object is no component: it reaches the method as null.
    Store(event, ear,
          {.method = "TakeComponent",
           .mode = PersistentListenerMode::Object,
           .objectArgument = earObject,
           .objectTypeName = "OrvexEngine.Component, OrvexEngine"});
    // An unknown type name falls back to OrvexEngine.Object.
    Store(event, ear,
          {.method = "TakeObject",
           .mode = PersistentListenerMode::Object,
           .objectArgument = earObject,
           .objectTypeName = "Nowhere.Missing, Nowhere"});
    // One line for each of the nine stored calls, in stored order. The runtime TakeFloat listener
    // added next would show up as a tenth line if it were saved too.
    const std::vector<std::string> expected = {
        "ear.OnScore(2.5)",    "ear.Ping",           "ear.TakeInt(7)",         "ear.TakeFloat(-1.25)",
        "ear.TakeText(hello)", "ear.TakeFlag(true)", "ear.TakeComponent(ear)", "ear.TakeComponent(null)",
        "ear.TakeObject(ear)"};
    // Runtime listeners are not stored with the scene.
    board.onScore->AddListener(
        OrvexAction<float>::Create(ear, OrvexEventTestsMethodOf(EventListener::StaticClass(), "TakeFloat", 1)));

    // Opened before the reload so that it covers loading, binding and both invokes; the last check
    // wants it empty.
    ConsoleCapture log;
    ScoreBoard& loaded = Reload(board);
    ASSERT_TRUE(loaded.onScore);
    // Without two separate events the test could pass on the original board, which was never saved
    // and loaded.
    ASSERT_NE(board.onScore.Get(), loaded.onScore.Get());
    EXPECT_EQ("EventTesting.ScoreEvent, Assembly-CSharp", SR::ToUtf8(loaded.onScore->m_TypeName));

    loaded.Score(2.5f);
    EXPECT_EQ(expected, TakeHeard()) << "the stored calls did not run in stored order with their own arguments";
    // A second invoke with another value shows what is fixed and what is not: the first line
    // changes to 4, and the number of lines must stay nine. Binding again on each invoke without
    // clearing would give more.
    loaded.Score(4.0f);
    std::vector<std::string> again = TakeHeard();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ("ear.OnScore(4)", again[0]) << "the event's own argument must reach the EventDefined call";
    EXPECT_EQ(expected.size(), again.size()) << "calls are bound once per load, not once per invoke";
    EXPECT_EQ(9, loaded.onScore->GetCallList().PersistentCount());
    EXPECT_EQ(0, loaded.onScore->GetCallList().RuntimeCount());
    EXPECT_EQ("", log.AllText());
}

// Eleven calls are stored and only two can run: the first Ping and the inherited BaseOnly. They
// stand first and last, so a bad call that stopped the binding would lose the second one.
TEST_F(OrvexEventTest, CallsThatCannotBeBoundAreSkippedSilentlyAndTheRestStillRun)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    EventListener& doomed = Spawn<EventListener>("doomed");
    Ref<OrvexEngine::Object> ear(&listener);
    ScoreEvent& event = *board.onScore;
    Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode::Void});
    // The target is alive when stored and loaded, and is destroyed before the first invoke, so it
    // is missing at the moment the calls are bound.
    Store(event, Ref<OrvexEngine::Object>(&doomed), {.method = "Ping", .mode = PersistentListenerMode::Void});
    Store(event, nullptr, {.method = "Ping", .mode = PersistentListenerMode::Void});
    Store(event, ear, {.method = "", .mode = PersistentListenerMode::Void});
    Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode::Void, .state = OrvexEventCallState::Off});
    Store(event, ear, {.method = "Vanished", .mode = PersistentListenerMode::Void});
    // Wrong signatures: Ping takes nothing, OnScore takes no string.
    Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode::Int});
    Store(event, ear, {.method = "OnScore", .mode = PersistentListenerMode::String});
    // EventDefined looks for a method that takes the event's float, and TakeText takes a string,
    // so there is no match.
    Store(event, ear, {.method = "TakeText", .mode = PersistentListenerMode::EventDefined});
    // A mode that is given as a bare number instead of an enumerator must bind nothing.
    Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode(42)});
    // Declared on the base class only; finding it shows that binding a stored call looks beyond
    // the listener's own class.
    Store(event, ear, {.method = "BaseOnly", .mode = PersistentListenerMode::Void});

    ScoreBoard& loaded = Reload(board);
    // Must come before Score: the first invoke binds the calls, and a target that dies after that
    // would be a different case.
    DestroyObjectWithChecks(&Native(doomed).GetGameObject());
    ConsoleCapture log;
    loaded.Score(1.0f);
    EXPECT_EQ((std::vector<std::string>{"ear.Ping", "ear.BaseOnly"}), TakeHeard());
    // Counts the calls that were bound, which shows that the bad ones were left out altogether and
    // not just passed over while running.
    EXPECT_EQ(2, loaded.onScore->GetCallList().PersistentCount());
    EXPECT_EQ("", log.AllText()) << "skipped calls are not reported";
}

// Binding happens once and its result is reused. The test changes the stored list at three
// moments: before the first invoke, after it, and before a call that marks the event as freshly
// loaded.
TEST_F(OrvexEventTest, StoredCallsAreBoundOnTheFirstInvokeAndRebuiltOnlyAfterALoad)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<OrvexEngine::Object> ear(&listener);
    Store(*board.onScore, ear, {.method = "Ping", .mode = PersistentListenerMode::Void});
    board.Score(1.0f);
    EXPECT_EQ(std::vector<std::string>{"ear.Ping"}, TakeHeard()) << "a new event binds on its first invoke";

    // The list now holds two calls, but the bound calls still come from the first invoke, so just
    // Ping may be heard.
    Store(*board.onScore, ear, {.method = "BaseOnly", .mode = PersistentListenerMode::Void});
    board.Score(1.0f);
    EXPECT_EQ(std::vector<std::string>{"ear.Ping"}, TakeHeard()) << "an edit took effect before the event was dirtied";

    // Called by hand in place of a real load. The next invoke must rebuild from the stored list,
    // giving each of the two calls once and not a second Ping.
    board.onScore->OnAfterDeserialize();
    board.Score(1.0f);
    EXPECT_EQ((std::vector<std::string>{"ear.Ping", "ear.BaseOnly"}), TakeHeard());
}

// The two kinds of listener are kept apart: stored calls run before runtime ones whatever the
// order of adding, and removing a runtime listener leaves the stored calls alone.
TEST_F(OrvexEventTest, ListenersRunPersistentFirstThenRuntimeInOrderAddedAndRemovalTakesEveryCopy)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& first = Spawn<EventListener>("first");
    EventListener& second = Spawn<EventListener>("second");
    const SR::Method& onScore = OrvexEventTestsMethodOf(EventListener::StaticClass(), "OnScore", 1);
    // Makes a new action on each call, so the removal below passes one that is equal to the added
    // ones but not the same object.
    auto listenerOf = [&](EventListener& who) { return OrvexAction<float>::Create(Ref<SR::Object>(&who), onScore); };

    board.onScore->AddListener(listenerOf(second));
    board.onScore->AddListener(listenerOf(first));
    board.onScore->AddListener(listenerOf(second));
    // Stored last and still expected first. This works because the event has not fired yet and so
    // has bound nothing.
    Store(*board.onScore, Ref<OrvexEngine::Object>(&first), {.method = "Ping", .mode = PersistentListenerMode::Void});
    board.Score(3.0f);
    EXPECT_EQ((std::vector<std::string>{"first.Ping", "second.OnScore(3)", "first.OnScore(3)", "second.OnScore(3)"}),
              TakeHeard());

    // The list is second, first, second. One removal has to take both copies of second, leaving
    // the stored Ping and one OnScore.
    board.onScore->RemoveListener(listenerOf(second));
    board.Score(1.0f);
    EXPECT_EQ((std::vector<std::string>{"first.Ping", "first.OnScore(1)"}), TakeHeard())
        << "removal must take both copies and leave the stored call";
}

// A listener edits the list while it is being run. The invoke in progress must finish with the
// listeners it started with.
TEST_F(OrvexEventTest, ListenersChangedDuringAnInvokeTakeEffectFromTheNextInvoke)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    Meddler& meddler = Spawn<Meddler>("meddler");
    EventListener& victim = Spawn<EventListener>("victim");
    EventListener& newcomer = Spawn<EventListener>("newcomer");
    meddler.board = Ref<ScoreBoard>(&board);
    meddler.victim = Ref<SR::Object>(&victim);
    meddler.newcomer = Ref<SR::Object>(&newcomer);
    // Meddler is added before the victim, so at the moment of the removal the victim's turn is
    // still to come. In the other order the first check would prove nothing.
    board.onScore->AddListener(OrvexAction<float>::Create(
        Ref<SR::Object>(&meddler), OrvexEventTestsMethodOf(Meddler::StaticClass(), "Meddle", 1)));
    board.onScore->AddListener(OrvexAction<float>::Create(
        Ref<SR::Object>(&victim), OrvexEventTestsMethodOf(EventListener::StaticClass(), "OnScore", 1)));

    // Meddle removes the victim and adds the newcomer, yet this invoke still calls the victim and
    // does not call the newcomer.
    board.Score(1.0f);
    EXPECT_EQ((std::vector<std::string>{"meddle", "victim.OnScore(1)"}), TakeHeard());
    // Meddle runs again: it has no victim left to remove and adds the newcomer a second time. That
    // second copy waits for a third invoke, so the newcomer is heard once and not twice.
    board.Score(2.0f);
    EXPECT_EQ((std::vector<std::string>{"meddle", "newcomer.OnScore(2)"}), TakeHeard());
}

// Three listeners with the failing one in the middle, so that both what ran before it and what was
// cut off after it can be seen.
TEST_F(OrvexEventTest, AListenerThatRaisesEndsTheInvokeAndTheNextInvokeRunsEachCallOnce)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<SR::Object> ear(&listener);
    board.onScore->AddListener(
        OrvexAction<float>::Create(ear, OrvexEventTestsMethodOf(EventListener::StaticClass(), "OnScore", 1)));
    board.onScore->AddListener(
        OrvexAction<float>::Create(ear, OrvexEventTestsMethodOf(EventListener::StaticClass(), "Fail", 1)));
    board.onScore->AddListener(
        OrvexAction<float>::Create(ear, OrvexEventTestsMethodOf(EventListener::StaticClass(), "TakeFloat", 1)));

    // The exception leaves Invoke and reaches the code that called Score; it is not swallowed by
    // the event.
    EXPECT_EQ("OrvexEngine.OrvexException: listener failed", ExceptionOf([&] { board.Score(1.0f); }));
    EXPECT_EQ(std::vector<std::string>{"ear.OnScore(1)"}, TakeHeard()) << "a listener after the failing one ran";
    // If the failed invoke had left its calls behind, OnScore would be heard twice here. The exact
    // list with one OnScore(2) excludes that.
    EXPECT_EQ("OrvexEngine.OrvexException: listener failed", ExceptionOf([&] { board.Score(2.0f); }));
    EXPECT_EQ(std::vector<std::string>{"ear.OnScore(2)"}, TakeHeard())
        << "calls of the failed invoke were run again by the next one";
}

// Invokes calls directly, without an event, because an event fired with its typed argument could
// not pass the wrong number or kind of arguments.
TEST_F(OrvexEventTest, InvokingACallWithTheWrongArgumentsRaisesBeforeAnythingIsCalled)
{
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<SR::Object> ear(&listener);
    Ref<InvokableCall<float>> onScore =
        InvokableCall<float>::Create(ear, &OrvexEventTestsMethodOf(EventListener::StaticClass(), "OnScore", 1));
    Ref<InvokableCall<Ref<SR::String>>> takeText = InvokableCall<Ref<SR::String>>::Create(
        ear, &OrvexEventTestsMethodOf(EventListener::StaticClass(), "TakeText", 1));
    // Builds the argument array with exactly as many places as items, so an empty list gives the
    // case of no arguments.
    auto array = [](std::initializer_list<Ref<SR::Object>> items)
    {
        ObjectArray args = ObjectArray::New(items.size());
        size_t i = 0;
        for (const Ref<SR::Object>& item : items)
            args[i++] = item;
        return args;
    };
    const struct
    {
        const char* what;
        BaseInvokableCall* call;
        ObjectArray args;
        // Compared as the beginning of the real outcome, so an entry may give just the exception
        // class and leave out the message.
        std::string outcome;
        std::vector<std::string> heard;
    } cases[] = {
        {"two arguments for one",
         onScore.Get(),
         array({SR::Box(1.0f), SR::Box(2.0f)}),
         "System.ArgumentException: Passed argument 'args' is invalid size. Expected size is 1",
         {}},
        {"no arguments for one",
         onScore.Get(),
         array({}),
         "System.ArgumentException: Passed argument 'args' is invalid size. Expected size is 1",
         {}},
        {"a string for a float",
         onScore.Get(),
         array({OrvexEventTestsText("7")}),
         "System.ArgumentException: " +
             BaseInvokableCall::FormatInvalidArg(SR::String::StaticClass(), SR::ClassOf<float>()),
         {}},
        {"null for a float", onScore.Get(), array({nullptr}), "System.NullReferenceException", {}},
        {"null for a string", takeText.Get(), array({nullptr}), "no exception", {"ear.TakeText()"}},
        {"a float", onScore.Get(), array({SR::Box(0.5f)}), "no exception", {"ear.OnScore(0.5)"}},
    };
    // A null is refused for a float, which is a value and cannot be absent, but accepted for a
    // string, where the listener turns it into empty text. In the refused cases the log must stay
    // empty, which shows that the check comes before the call.
    for (const auto& c : cases)
    {
        const std::string outcome = ExceptionOf([&] { c.call->Invoke(c.args); });
        // rfind with position 0 can match only at the start, so the result 0 means that the
        // outcome begins with the expected text.
        EXPECT_EQ(0u, outcome.rfind(c.outcome, 0)) << c.what << ": " << outcome;
        EXPECT_EQ(c.heard, TakeHeard()) << c.what;
    }
}

// A call made directly must have both parts and raises when one is null. A callback may be created
// without a target, and adding it to an event must do no harm.
TEST_F(OrvexEventTest, ACallNeedsATargetAndAMethodButACallbackWithoutTargetIsSkippedSilently)
{
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<SR::Object> ear(&listener);
    const SR::Method& onScore = OrvexEventTestsMethodOf(EventListener::StaticClass(), "OnScore", 1);
    // Both arguments are null, so the parameter name in the message tells which one was checked
    // first.
    EXPECT_EQ("System.ArgumentNullException: Argument cannot be null.\nParameter name: target",
              ExceptionOf([&] { InvokableCall<float>::Create(nullptr, nullptr); }))
        << "the target is checked first";
    EXPECT_EQ("System.ArgumentNullException: Argument cannot be null.\nParameter name: theFunction",
              ExceptionOf([&] { InvokableCall<>::Create(ear, nullptr); }));

    ScoreBoard& board = Spawn<ScoreBoard>("board");
    // The callback without a target comes first, so the line logged by the second one also shows
    // that skipping does not end the invoke.
    board.onScore->AddListener(OrvexAction<float>::Create(nullptr, onScore));
    board.onScore->AddListener(OrvexAction<float>::Create(ear, onScore));
    EXPECT_EQ("no exception", ExceptionOf([&] { board.Score(6.0f); }));
    EXPECT_EQ(std::vector<std::string>{"ear.OnScore(6)"}, TakeHeard());
}

// The lookup starts at the target's class and moves up the base classes until a method fits both
// the name and the argument types. The declaring class of the result tells which level answered.
TEST_F(OrvexEventTest, MethodLookupWalksBaseClassesAndRejectsAPrimitiveMismatch)
{
    EventListener& listener = Spawn<EventListener>("ear");
    Ref<SR::Object> ear(&listener);
    const SR::Class* const intArgument[] = {&SR::ClassOf<int32_t>()};
    const SR::Class* const objectArgument[] = {&OrvexEngine::Object::StaticClass()};
    // An empty list asks for a method without parameters; it is not a wildcard, and "BaseOnly"
    // with an int finds nothing.
    const std::span<const SR::Class* const> none;
    const struct
    {
        const char* name;
        std::span<const SR::Class* const> types;
        const SR::Class* declaring; // null: nothing found
    } cases[] = {
        // Count(object) on the class itself is offered for an int and refused.
        {"Count", intArgument, &EventListenerBase::StaticClass()},
        {"Count", objectArgument, &EventListener::StaticClass()},
        {"BaseOnly", none, &EventListenerBase::StaticClass()},
        {"BaseOnly", intArgument, nullptr},
        {"Ping", none, &EventListener::StaticClass()},
        {"Missing", none, nullptr},
    };
    for (const auto& c : cases)
    {
        const SR::Method* found = OrvexEventBase::GetValidMethodInfo(ear, OrvexEventTestsText(c.name), c.types);
        // Compares addresses of class objects. For Count with an int the derived class offers
        // Count(object), which is refused, and the search goes on to Count(int) in the base; with
        // an object argument the derived version is taken at once.
        EXPECT_EQ(c.declaring, found != nullptr ? &found->GetDeclaringClass() : nullptr)
            << c.name << " with " << c.types.size() << " argument(s)";
    }
    // Without a target there is no class to search, so the answer is null and not an exception.
    EXPECT_EQ(nullptr, OrvexEventBase::GetValidMethodInfo(nullptr, OrvexEventTestsText("Ping"), none));
}

// The event passes 8.0, the stored call holds -3, and only -3 may arrive. The "int" in the
// expected line also shows that the base class's Count(int) was bound and not the derived
// Count(object).
TEST_F(OrvexEventTest, AStoredIntCallPassesItsOwnIntegerWhateverTheEventPasses)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    Store(*board.onScore, Ref<OrvexEngine::Object>(&listener),
          {.method = "Count", .mode = PersistentListenerMode::Int, .intArgument = -3});
    board.Score(8.0f);
    EXPECT_EQ(std::vector<std::string>{"ear.Count(int -3)"}, TakeHeard());
}

// Combining joins callbacks into one that runs its members in order, and the same target may
// appear more than once.
TEST_F(OrvexEventTest, CombinedCallbacksRunInCombinationOrderAndAnEventOfNoArgumentsRunsThem)
{
    EventListener& first = Spawn<EventListener>("first");
    EventListener& second = Spawn<EventListener>("second");
    const SR::Method& ping = OrvexEventTestsMethodOf(EventListener::StaticClass(), "Ping", 0);
    Ref<OrvexAction<>> both = OrvexAction<>::Combine(OrvexAction<>::Create(Ref<SR::Object>(&second), ping),
                                                     OrvexAction<>::Create(Ref<SR::Object>(&first), ping));
    // Joins a pair with a single callback. The count must be three, so the members of the pair are
    // taken over one by one.
    both = OrvexAction<>::Combine(both, OrvexAction<>::Create(Ref<SR::Object>(&second), ping));
    EXPECT_EQ(3u, both->GetMemberCount());
    EXPECT_EQ(Ref<SR::Object>(&second).Get(), both->get_Target().Get()) << "a combination names its last member";

    Ref<OrvexEvent<>> plain = NewEvent<OrvexEvent<>>();
    // Adds a single call that holds the whole combination, so one call on the event must log three
    // lines.
    plain->AddCall(InvokableCall<>::Create(both));
    plain->Invoke();
    EXPECT_EQ((std::vector<std::string>{"second.Ping", "first.Ping", "second.Ping"}), TakeHeard());
    // Ping takes no arguments, so a callback that passes a float must be refused when it is
    // created, not when it is first run.
    EXPECT_EQ("System.ArgumentException: method arguments are incompatible",
              ExceptionOf([&] { OrvexAction<float>::Create(Ref<SR::Object>(&first), ping); }));
}

// Covers both directions of the stored type name: a new event writes its class and assembly, and
// the lookup finds the class again from such a text.
TEST_F(OrvexEventTest, AnEventNamesItsClassInTextAndInItsStoredTypeName)
{
    Ref<ScoreEvent> event = NewEvent<ScoreEvent>();
    EXPECT_EQ("EventTesting.ScoreEvent EventTesting.ScoreEvent", SR::ToUtf8(event->ToString()));
    EXPECT_EQ("EventTesting.ScoreEvent, Assembly-CSharp", SR::ToUtf8(event->m_TypeName));
    // Parts after the assembly name, such as a version, must not prevent the match.
    EXPECT_EQ(&ScoreEvent::StaticClass(),
              FindClassByAssemblyQualifiedName("EventTesting.ScoreEvent, Assembly-CSharp, Version=0.0.0.0"));
    // Without an assembly the class name is enough, but an assembly that is given has to fit: the
    // same class under "Nowhere" must not be found.
    EXPECT_EQ(&OrvexEngine::Component::StaticClass(), FindClassByAssemblyQualifiedName("OrvexEngine.Component"));
    EXPECT_EQ(nullptr, FindClassByAssemblyQualifiedName("OrvexEngine.Component, Nowhere"));
    EXPECT_EQ(nullptr, FindClassByAssemblyQualifiedName(""));
}

// Events stored by older versions of the game, under the names their fields
// had then, still load their calls and fire them.
TEST_F(OrvexEventTest, StoredCallsUnderFormerFieldNamesLoadAndFire)
{
    using Names = std::map<std::string, std::string>;
    // Maps each current name to the former one. m_BoolArgument has no entry and keeps its name
    // here.
    const Names oldest = {{"m_PersistentCalls", "m_PersistentListeners"},
                          {"m_Calls", "m_Listeners"},
                          {"m_Target", "instance"},
                          {"m_MethodName", "methodName"},
                          {"m_Mode", "mode"},
                          {"m_Arguments", "arguments"},
                          {"m_CallState", "enabled"},
                          {"m_ObjectArgument", "objectArgument"},
                          {"m_ObjectArgumentAssemblyTypeName", "objectArgumentAssemblyTypeName"},
                          {"m_IntArgument", "intArgument"},
                          {"m_FloatArgument", "floatArgument"},
                          {"m_StringArgument", "stringArgument"}};
    // The first three cases rename a single field, so a failure points at that field; the last one
    // renames them together, with nested fields changed inside a renamed list.
    const struct
    {
        const char* what;
        Names renamed;
    } cases[] = {
        {"the group's list as m_Listeners", {{"m_Calls", "m_Listeners"}}},
        {"the event's calls as m_PersistentListeners", {{"m_PersistentCalls", "m_PersistentListeners"}}},
        {"the call state as m_Enabled", {{"m_CallState", "m_Enabled"}}},
        {"every field under its oldest name", oldest},
    };
    // Five lines for six stored calls: the Ping below is stored as Off and has to stay silent.
    const std::vector<std::string> expected = {"ear.OnScore(2.5)", "ear.TakeInt(5)", "ear.TakeFloat(0.25)",
                                               "ear.TakeText(hello)", "ear.TakeObject(ear)"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScoreBoard& board = Spawn<ScoreBoard>("board");
        EventListener& listener = Spawn<EventListener>("ear");
        Ref<OrvexEngine::Object> ear(&listener);
        ScoreEvent& event = *board.onScore;
        Store(event, ear, {.method = "OnScore", .mode = PersistentListenerMode::EventDefined});
        Store(event, ear, {.method = "TakeInt", .mode = PersistentListenerMode::Int, .intArgument = 5});
        Store(event, ear, {.method = "TakeFloat", .mode = PersistentListenerMode::Float, .floatArgument = 0.25f});
        Store(event, ear, {.method = "TakeText", .mode = PersistentListenerMode::String, .stringArgument = "hello"});
        // Guards the call state. If its renamed field were not recognised, the call would fall
        // back to the live default and "ear.Ping" would appear.
        Store(event, ear, {.method = "Ping", .mode = PersistentListenerMode::Void, .state = OrvexEventCallState::Off});
        // Gives no type name for the object, so the call has to bind TakeObject through the
        // general object type.
        Store(event, ear, {.method = "TakeObject", .mode = PersistentListenerMode::Object, .objectArgument = ear});

        StoredFieldTesting::StoredLayout stored = StoredFieldTesting::StoreScriptObject(board);
        // Renames in the description of the stored fields, which then looks like one saved under
        // the former names, and reads it into a fresh board.
        StoredFieldTesting::RenameStoredFields(*stored.tree, c.renamed);
        ScoreBoard& loaded = Spawn<ScoreBoard>("loaded board");
        ASSERT_TRUE(StoredFieldTesting::ReadStoredFields(stored, loaded));
        // Six, with the silent call included. Checking this first separates calls that were not
        // loaded from calls that were loaded but did not run.
        ASSERT_EQ(6, loaded.onScore->GetPersistentCalls().m_Calls->Count());
        loaded.Score(2.5f);
        EXPECT_EQ(expected, TakeHeard());
    }
}

// A field missing from the stored data must leave the value a new call starts with, not a zeroed
// one or the value of the saved call.
TEST_F(OrvexEventTest, StoredCallsLackingAFieldKeepTheDefaultsOfANewCall)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    // Stored as Off on purpose: if the state were still read from the data, Ping would stay silent
    // and the last check would fail.
    Store(*board.onScore, Ref<OrvexEngine::Object>(&listener),
          {.method = "Ping", .mode = PersistentListenerMode::Void, .state = OrvexEventCallState::Off});
    StoredFieldTesting::StoredLayout stored = StoredFieldTesting::StoreScriptObject(board);
    // A version that had no call state: its calls were all live.
    StoredFieldTesting::RenameStoredFields(*stored.tree, {{"m_CallState", "m_NoSuchField"}});
    ScoreBoard& loaded = Spawn<ScoreBoard>("loaded board");
    ASSERT_TRUE(StoredFieldTesting::ReadStoredFields(stored, loaded));
    loaded.Score(1.0f);
    EXPECT_EQ(std::vector<std::string>{"ear.Ping"}, TakeHeard()) << "a new call's state is RuntimeOnly";
}

// Former names are understood when reading but not kept: after one load and one save the data must
// match what a current board would have written.
TEST_F(OrvexEventTest, AnEventLoadedFromFormerNamesIsWrittenBackUnderCurrentNames)
{
    ScoreBoard& board = Spawn<ScoreBoard>("board");
    EventListener& listener = Spawn<EventListener>("ear");
    Store(*board.onScore, Ref<OrvexEngine::Object>(&listener),
          {.method = "TakeInt", .mode = PersistentListenerMode::Int, .intArgument = 9});
    // The board is stored twice because renaming changes the layout in place; this copy stays
    // untouched as the reference for the comparison.
    const StoredFieldTesting::StoredLayout current = StoredFieldTesting::StoreScriptObject(board);
    StoredFieldTesting::StoredLayout old = StoredFieldTesting::StoreScriptObject(board);
    StoredFieldTesting::RenameStoredFields(*old.tree, {{"m_PersistentCalls", "m_PersistentListeners"},
                                                       {"m_Calls", "m_Listeners"},
                                                       {"m_MethodName", "methodName"},
                                                       {"m_IntArgument", "intArgument"}});
    ScoreBoard& loaded = Spawn<ScoreBoard>("loaded board");
    ASSERT_TRUE(StoredFieldTesting::ReadStoredFields(old, loaded));

    const StoredFieldTesting::StoredLayout rewritten = StoredFieldTesting::StoreScriptObject(loaded);
    // Compares the values first and the field names afterwards, since equal bytes alone would not
    // show under which names they were written.
    EXPECT_EQ(current.bytes, rewritten.bytes);
    std::vector<std::string> names;
    std::vector<std::string> currentNames;
    StoredFieldTesting::CollectStoredNames(*rewritten.tree, names);
    StoredFieldTesting::CollectStoredNames(*current.tree, currentNames);
    EXPECT_EQ(currentNames, names);
    // Fires the loaded event as well, to show that the argument 9 survived the former names and
    // still reaches the listener.
    loaded.Score(1.0f);
    EXPECT_EQ(std::vector<std::string>{"ear.TakeInt(9)"}, TakeHeard());
}
} // namespace
} // namespace OrvexEventTestsCpp
