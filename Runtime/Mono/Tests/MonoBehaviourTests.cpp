/*
 * Checks the life of a script behaviour: the order of its callbacks, coroutines, exceptions,
 * destruction in the middle of a pass, and the transfer of its script fields. Small script classes
 * note each call with Record; a test spawns them, runs frames through the fixture's driver and
 * compares what TakeCalls returns. TakeCalls also empties the list, so a test calls it to drop the
 * set-up calls before the step it is about. Exceptions thrown by scripts are gathered in
 * LoggedExceptions. The field tests at the end write a behaviour to bytes, read them into another
 * one and compare the script objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "Host/ScriptRuntime/ManagedString.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace BehaviourTesting;
using ScriptRuntime::Enumerator;
using Names = std::vector<std::string>;

namespace LifecycleTests
{
// Records each callback under its bare name, so a test that spawns it beside another class can
// tell the two apart only if the other one uses a prefix.
class BehLifecycle : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehLifecycle, OrvexEngine::MonoBehaviour)
public:
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    void Start() { Record("Start"); }
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }
    void OnDisable() { Record("OnDisable"); }
    void OnDestroy() { Record("OnDestroy"); }
};

// OnEnable and Update are there only to show up in the record if they are called after the failed
// Awake.
class BehThrowingAwake : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehThrowingAwake, OrvexEngine::MonoBehaviour)
public:
    void Awake()
    {
        Record("Awake");
        ScriptRuntime::RaiseArgumentException("awake fails");
    }
    // The test expects this name to be absent from the calls.
    void OnEnable() { Record("OnEnable"); }
    void Update() { Record("Update"); }
};

// Has both Main and Start, so the record shows which of the two comes first.
class BehMainAndStart : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehMainAndStart, OrvexEngine::MonoBehaviour)
public:
    void Start() { Record("Start"); }
    void Main() { Record("Main"); }
    void Update() { Record("Update"); }
};

// Destroys its own game object again from OnDestroy.
class BehDestroyAgain : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehDestroyAgain, OrvexEngine::MonoBehaviour)
public:
    void OnDestroy()
    {
        Record("OnDestroy");
        // The native object passed here is the behaviour that is already being destroyed, so the
        // call enters the destroy checks a second time from inside the first destruction.
        DestroyObjectWithChecks(GetNativeObject());
    }
};

// Has no Update, so each "tick" in the record comes from the coroutine alone.
class BehTicker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehTicker, OrvexEngine::MonoBehaviour)
public:
    void Start() { StartCoroutine(Tick()); }
    Enumerator Tick()
    {
        for (;;)
        {
            Record("tick");
            // Each pass of the endless loop gives control back here; without the yield, the
            // StartCoroutine call in Start would not return.
            co_yield nullptr;
        }
    }
};

// Its Update throws; the behaviour after it still runs.
class BehFaultyUpdate : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehFaultyUpdate, OrvexEngine::MonoBehaviour)
public:
    void Update()
    {
        Record("Faulty.Update");
        ScriptRuntime::RaiseArgumentException("update fails");
    }
};
// Destroys its own behaviour from its second Update, then goes on using its
// fields: the running call must still hold a live script object.
class BehSelfDestroying : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehSelfDestroying, OrvexEngine::MonoBehaviour)
public:
    // Counts from zero, so the second Update is the one that sees 2.
    int32_t updates;
    void Update()
    {
        if (++updates == 2)
            DestroyObjectWithChecks(GetNativeObject());
        // Reads the field after the destruction, so on the second call the text
        // "SelfDestroying.Update 2" depends on the script object outliving its behaviour.
        Record("SelfDestroying.Update " + std::to_string(updates));
    }
};

// Frees another behaviour's game object and components outright from its
// Update, with no deactivation first, as the exit's last passes free them.
class BehFreesAnother : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehFreesAnother, OrvexEngine::MonoBehaviour)
public:
    // Static, so that the test can set it from outside. While it is null, Update only records its
    // name, which lets the same behaviour run ordinary frames before and after the freeing.
    static inline ::MonoBehaviour* target = nullptr;
    void Update()
    {
        Record("Frees.Update");
        if (target == nullptr)
            return;
        // The game object is fetched first because the target is one of the components freed
        // below. The pointer is then cleared so that the next Update does not follow it to freed
        // memory.
        GameObject& go = target->GetGameObject();
        target = nullptr;
        // Going from the last index down keeps the remaining indices valid even if a freed
        // component leaves the list. The game object goes last, since the loop still asks it for
        // its components.
        for (int i = go.GetComponentCount() - 1; i >= 0; i--)
            ::Object::DestroyAndFree(go.GetComponentPtrAtIndex(i));
        ::Object::DestroyAndFree(&go);
    }
};

// Destroys its own behaviour from its second Update and then throws: the
// exception is still reported against the destroyed behaviour.
class BehSelfDestroyingFaulty : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehSelfDestroyingFaulty, OrvexEngine::MonoBehaviour)
public:
    int32_t updates;
    void Update()
    {
        Record("SelfDestroyingFaulty.Update");
        if (++updates == 2)
        {
            // The destruction comes before the throw, so when the exception leaves Update its
            // behaviour is already gone.
            DestroyObjectWithChecks(GetNativeObject());
            ScriptRuntime::RaiseArgumentException("update fails after destroying itself");
        }
    }
};

// Runs the LateUpdate pass from its OnDisable, as engine calls made by a
// script may do.
class BehNestedLatePass : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehNestedLatePass, OrvexEngine::MonoBehaviour)
public:
    void OnDisable()
    {
        Record("OnDisable");
        // Runs a whole pass in the middle of the deactivation, when later components of the same
        // game object have not had their own OnDisable.
        GetLateBehaviourManager().Update();
    }
};

// Its prefixed name keeps its LateUpdate apart from that of BehLifecycle.
class BehLateRecorder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehLateRecorder, OrvexEngine::MonoBehaviour)
public:
    void LateUpdate() { Record("Recorder.LateUpdate"); }
};

// Pass methods may return something; the passes drop it.
class BehValuedPasses : public OrvexEngine::MonoBehaviour
{
    // One method returns a plain value and the other a reference to a script object, so both kinds
    // of result go through the passes.
    ORVEX_SCRIPT_OBJECT(BehValuedPasses, OrvexEngine::MonoBehaviour)
public:
    int32_t Update()
    {
        Record("Valued.Update");
        return 7;
    }
    ScriptRuntime::Ref<ScriptRuntime::String> LateUpdate()
    {
        Record("Valued.LateUpdate");
        return ScriptRuntime::String::FromUtf8("late");
    }
};
// Start as a coroutine, resumed after the next frame's Update.
class BehCoroutineStartInFrames : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehCoroutineStartInFrames, OrvexEngine::MonoBehaviour)
public:
    // The code before the yield runs when Start is called and the code after it when the coroutine
    // is resumed, so the two records mark the two moments.
    Enumerator Start()
    {
        Record("Start begins");
        co_yield nullptr;
        Record("Start resumed");
    }
    void Update() { Record("Update"); }
};

// Start and a message throw; the behaviour goes on.
class BehThrowingStart : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehThrowingStart, OrvexEngine::MonoBehaviour)
public:
    void Start()
    {
        Record("Start");
        ScriptRuntime::RaiseArgumentException("start fails");
    }
    // Takes an argument, so the message sent by the test has to be delivered with its value before
    // the throw is reached.
    void OnApplicationPause(bool)
    {
        Record("OnApplicationPause");
        ScriptRuntime::RaiseArgumentException("pause fails");
    }
    // Shows that neither exception keeps the behaviour from its updates.
    void Update() { Record("Update"); }
};

// A Start with a value result, which only the general form boxes.
class BehValuedStart : public OrvexEngine::MonoBehaviour
{
    // Contrasts with BehCoroutineStartInFrames: an integer result has no resolved callee for
    // Start, while a coroutine result has one.
    ORVEX_SCRIPT_OBJECT(BehValuedStart, OrvexEngine::MonoBehaviour)
public:
    int32_t Start()
    {
        Record("Valued.Start");
        return 3;
    }
};
} // namespace LifecycleTests

using namespace LifecycleTests;

// The text given to c.Method is the name the engine knows the method by, so it must match the
// callback's name exactly. A callback added to one of the classes above needs a line in its block
// as well.
ORVEX_SCRIPT_CLASS(BehCoroutineStartInFrames, "Assembly-CSharp.dll", "", "BehCoroutineStartInFrames")
{
    c.Method<&BehCoroutineStartInFrames::Start>("Start");
    c.Method<&BehCoroutineStartInFrames::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehThrowingStart, "Assembly-CSharp.dll", "", "BehThrowingStart")
{
    c.Method<&BehThrowingStart::Start>("Start");
    c.Method<&BehThrowingStart::OnApplicationPause>("OnApplicationPause");
    c.Method<&BehThrowingStart::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehValuedStart, "Assembly-CSharp.dll", "", "BehValuedStart")
{
    c.Method<&BehValuedStart::Start>("Start");
}

ORVEX_SCRIPT_CLASS(BehLifecycle, "Assembly-CSharp.dll", "", "BehLifecycle")
{
    c.Method<&BehLifecycle::Awake>("Awake");
    c.Method<&BehLifecycle::OnEnable>("OnEnable");
    c.Method<&BehLifecycle::Start>("Start");
    c.Method<&BehLifecycle::Update>("Update");
    c.Method<&BehLifecycle::LateUpdate>("LateUpdate");
    c.Method<&BehLifecycle::OnDisable>("OnDisable");
    c.Method<&BehLifecycle::OnDestroy>("OnDestroy");
}
ORVEX_SCRIPT_CLASS(BehThrowingAwake, "Assembly-CSharp.dll", "", "BehThrowingAwake")
{
    c.Method<&BehThrowingAwake::Awake>("Awake");
    c.Method<&BehThrowingAwake::OnEnable>("OnEnable");
    c.Method<&BehThrowingAwake::Update>("Update");
}
// Start is listed before Main, so the order the test expects, with Main first, is not simply the
// order of registration.
ORVEX_SCRIPT_CLASS(BehMainAndStart, "Assembly-CSharp.dll", "", "BehMainAndStart")
{
    c.Method<&BehMainAndStart::Start>("Start");
    c.Method<&BehMainAndStart::Main>("Main");
    c.Method<&BehMainAndStart::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehDestroyAgain, "Assembly-CSharp.dll", "", "BehDestroyAgain")
{
    c.Method<&BehDestroyAgain::OnDestroy>("OnDestroy");
}
ORVEX_SCRIPT_CLASS(BehTicker, "Assembly-CSharp.dll", "", "BehTicker")
{
    c.Method<&BehTicker::Start>("Start");
    c.Method<&BehTicker::Tick>("Tick");
}
ORVEX_SCRIPT_CLASS(BehFaultyUpdate, "Assembly-CSharp.dll", "", "BehFaultyUpdate")
{
    c.Method<&BehFaultyUpdate::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehSelfDestroying, "Assembly-CSharp.dll", "", "BehSelfDestroying")
{
    c.Method<&BehSelfDestroying::Update>("Update");
}

ORVEX_SCRIPT_CLASS(BehFreesAnother, "Assembly-CSharp.dll", "", "BehFreesAnother")
{
    c.Method<&BehFreesAnother::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehSelfDestroyingFaulty, "Assembly-CSharp.dll", "", "BehSelfDestroyingFaulty")
{
    c.Method<&BehSelfDestroyingFaulty::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehNestedLatePass, "Assembly-CSharp.dll", "", "BehNestedLatePass")
{
    c.Method<&BehNestedLatePass::OnDisable>("OnDisable");
}
ORVEX_SCRIPT_CLASS(BehLateRecorder, "Assembly-CSharp.dll", "", "BehLateRecorder")
{
    c.Method<&BehLateRecorder::LateUpdate>("LateUpdate");
}
ORVEX_SCRIPT_CLASS(BehValuedPasses, "Assembly-CSharp.dll", "", "BehValuedPasses")
{
    c.Method<&BehValuedPasses::Update>("Update");
    c.Method<&BehValuedPasses::LateUpdate>("LateUpdate");
}

using MonoBehaviourLifecycle = BehaviourTest;

// Awake and OnEnable run inside Spawn, while Start waits for the first frame. The second frame
// shows that Start is not repeated.
TEST_F(MonoBehaviourLifecycle, AwakeOnEnableAndStartPrecedeTheFirstUpdate)
{
    Spawn(BehLifecycle::StaticClass());
    EXPECT_EQ((Names{"Awake", "OnEnable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Update", "LateUpdate"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, StartRunsInlineWhenTheUpdatePassComesFirst)
{
    Spawn(BehLifecycle::StaticClass());
    // Drops Awake and OnEnable, so that the next comparison holds only what the pass itself calls.
    TakeCalls();
    // No delayed-call pass before the Update pass.
    GetBehaviourManager().Update();
    EXPECT_EQ((Names{"Start", "Update"}), TakeCalls());
    // This is a full frame, with the delayed calls that would normally bring Start, so a Start
    // still queued after the inline one would show up here.
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "LateUpdate"}), TakeCalls()) << "Start ran twice";
}

TEST_F(MonoBehaviourLifecycle, DisabledBehaviourIsAwakenedButNotEnabledUntilSwitchedOn)
{
    // The flag is off before the behaviour is awakened, so Awake runs without OnEnable.
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass(), {.enabled = false});
    EXPECT_EQ((Names{"Awake"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty()) << "a disabled behaviour got Start or an update";

    // OnEnable runs at once inside SetEnabled, but Start still waits for the next frame.
    behaviour.SetEnabled(true);
    EXPECT_EQ((Names{"OnEnable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, DisabledBeforeTheFirstFrameGetsStartOnlyAfterReEnabling)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    // Spawn has already enabled the behaviour, so a Start may be waiting for the first frame.
    // Disabling it now must hold that Start back, not use it up.
    behaviour.SetEnabled(false);
    EXPECT_EQ((Names{"Awake", "OnEnable", "OnDisable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
    // The flag must still be false, because re-enabling gives the behaviour its Start only as long
    // as none has been made.
    EXPECT_FALSE(behaviour.GetStartCalled());

    // Calls are not taken between enabling and the frame, so the single comparison below covers
    // the order of OnEnable and Start too.
    behaviour.SetEnabled(true);
    driver.RunFrame();
    EXPECT_EQ((Names{"OnEnable", "Start", "Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, AwakeThatThrowsLeavesTheBehaviourDisabled)
{
    // The exception does not leave Spawn: it is logged, and the behaviour comes back with its
    // enabled flag off.
    MonoBehaviour& behaviour = Spawn(BehThrowingAwake::StaticClass());
    EXPECT_FALSE(behaviour.GetEnabled());
    driver.RunFrame();
    EXPECT_EQ((Names{"Awake"}), TakeCalls()) << "OnEnable or Update after a failed Awake";
    // The assertion guards the indexing below, and the count of one also shows that the frame
    // added no second exception.
    ASSERT_EQ(1u, LoggedExceptions().size());
    EXPECT_EQ(0x20104u, LoggedExceptions()[0].mode);
    // The instance ID ties the log entry to the behaviour whose Awake threw.
    EXPECT_EQ(behaviour.GetInstanceID(), LoggedExceptions()[0].instanceID);
}

// Both methods run in the first frame, ahead of the first Update.
TEST_F(MonoBehaviourLifecycle, MainRunsBeforeStart)
{
    Spawn(BehMainAndStart::StaticClass());
    driver.RunFrame();
    EXPECT_EQ((Names{"Main", "Start", "Update"}), TakeCalls());
}

// Start and the messages go through the method resolved once for the class;
// what they return and throw reaches the behaviour as through the general form.
TEST_F(MonoBehaviourLifecycle, StartThatIsACoroutineRunsAsOneThroughTheResolvedCall)
{
    MonoBehaviour& behaviour = Spawn(BehCoroutineStartInFrames::StaticClass());
    // A callee that is not null means that the class has a resolved method for Start, so the frame
    // below exercises that path and not the general form.
    EXPECT_NE(behaviour.GetSlotCallee(kSlotStart, behaviour.GetInstance()).callee, nullptr);
    // Start runs up to its yield in this frame and leaves one coroutine pending. In the second
    // frame Update comes first, then the coroutine is resumed, reaches its end and leaves the
    // count at zero.
    driver.RunFrame();
    EXPECT_EQ((Names{"Start begins", "Update"}), TakeCalls());
    EXPECT_EQ(1, behaviour.GetCoroutineCount());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "Start resumed"}), TakeCalls());
    EXPECT_EQ(0, behaviour.GetCoroutineCount());
}

TEST_F(MonoBehaviourLifecycle, ThrowingStartAndMessageAreLoggedForTheirBehaviour)
{
    MonoBehaviour& behaviour = Spawn(BehThrowingStart::StaticClass());
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Update"}), TakeCalls());
    MessageArgument paused = MessageArgument::Bool(true);
    // The message is delivered here, between the frames, which is why its record precedes the
    // Update of the second frame.
    SendMessageToObject(&behaviour, kOnApplicationPause, paused);
    driver.RunFrame();
    EXPECT_EQ((Names{"OnApplicationPause", "Update"}), TakeCalls());
    // One exception comes from Start and one from the message, in that order; the indexing below
    // relies on the count.
    ASSERT_EQ(2u, LoggedExceptions().size());
    for (const LoggedException& logged : LoggedExceptions())
        EXPECT_EQ(behaviour.GetInstanceID(), logged.instanceID) << logged.message;
    EXPECT_NE(LoggedExceptions()[0].message.find("start fails"), std::string::npos);
    EXPECT_NE(LoggedExceptions()[1].message.find("pause fails"), std::string::npos);
}

TEST_F(MonoBehaviourLifecycle, StartWithAValueResultTakesTheGeneralForm)
{
    MonoBehaviour& behaviour = Spawn(BehValuedStart::StaticClass());
    // A null callee here does not mean that the class lacks a Start: the frame below still calls
    // it, by the general form.
    EXPECT_EQ(behaviour.GetSlotCallee(kSlotStart, behaviour.GetInstance()).callee, nullptr);
    driver.RunFrame();
    EXPECT_EQ((Names{"Valued.Start"}), TakeCalls());
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(MonoBehaviourLifecycle, DestroyDisablesThenDestroys)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    // Clears the first frame's calls, leaving only those made by the destruction.
    TakeCalls();
    // Both callbacks run before this call returns, and the frame afterwards must not reach the
    // behaviour.
    DestroyObjectWithChecks(&behaviour);
    EXPECT_EQ((Names{"OnDisable", "OnDestroy"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MonoBehaviourLifecycle, DestroyFromOwnOnDestroyIsReportedOnce)
{
    MonoBehaviour& behaviour = Spawn(BehDestroyAgain::StaticClass());
    // Starts capturing before the destruction, since the report is logged from inside it.
    PreLogCapture capture;
    DestroyObjectWithChecks(&behaviour);
    EXPECT_EQ((Names{"OnDestroy"}), TakeCalls());
    // The destroy checks see the behaviour being destroyed and refuse before
    // it is told to destroy itself a second time.
    std::vector<std::string> reports;
    // Keeps only messages that begin with one of two texts and cuts each at its first full stop,
    // so other log entries and the varying rest of the message do not matter. A second destruction
    // that got further would add another entry and break the comparison.
    for (const CapturedLog& entry : capture.Entries())
        if (entry.message.find("Destroying object multiple times") == 0 ||
            entry.message.find("DestroyImmediate should not be called on the same game object") == 0)
            reports.push_back(entry.message.substr(0, entry.message.find('.')));
    EXPECT_EQ(std::vector<std::string>{"Destroying object multiple times"}, reports);
}

TEST_F(MonoBehaviourLifecycle, DeactivatingTheGameObjectStopsCoroutinesButDisablingDoesNot)
{
    MonoBehaviour& disabled = Spawn(BehTicker::StaticClass());
    // Starts the coroutine, which records its first "tick"; that one is dropped below so that only
    // ticks after the disabling count.
    driver.RunFrame();
    disabled.SetEnabled(false);
    TakeCalls();
    driver.RunFrame();
    EXPECT_EQ((Names{"tick"}), TakeCalls()) << "disabling stopped the coroutine";
    EXPECT_EQ(1, disabled.GetCoroutineCount());

    // The behaviour is already disabled here, so it is the game object's change that ends the
    // coroutine. The count falls to zero at once, without waiting for a frame.
    disabled.GetGameObject().SetActive(false);
    EXPECT_EQ(0, disabled.GetCoroutineCount());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty()) << "a coroutine of an inactive game object ran";
}

TEST_F(MonoBehaviourLifecycle, ExceptionInOneBehaviourDoesNotStopTheOthers)
{
    // Spawned first, so its Update comes ahead of the other behaviour's and throws before that one
    // has had its turn.
    MonoBehaviour& faulty = Spawn(BehFaultyUpdate::StaticClass());
    Spawn(BehLifecycle::StaticClass());
    TakeCalls();
    driver.RunFrame();
    driver.RunFrame();
    // Start leads the list because the delayed calls of the first frame run before its Update
    // pass. The second frame shows that the throwing behaviour also stays in the pass: it is
    // called, and logged, once in each frame.
    EXPECT_EQ((Names{"Start", "Faulty.Update", "Update", "LateUpdate", "Faulty.Update", "Update", "LateUpdate"}),
              TakeCalls());
    ASSERT_EQ(2u, LoggedExceptions().size());
    EXPECT_EQ(faulty.GetInstanceID(), LoggedExceptions()[1].instanceID);
}

TEST_F(MonoBehaviourLifecycle, ABehaviourDestroyedByItsOwnUpdateFinishesTheCallSafely)
{
    // Spawned ahead of the recorder, so the pass has to carry on from an entry that was removed
    // while it was being called.
    Spawn(BehSelfDestroying::StaticClass());
    Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    TakeCalls();
    driver.RunFrame();
    driver.RunFrame();
    // The second Update finishes and records 2, and the other behaviour follows in the same pass.
    // The third frame has no call to the destroyed one.
    EXPECT_EQ((Names{"SelfDestroying.Update 2", "Update", "LateUpdate", "Update", "LateUpdate"}), TakeCalls());
}

// The freed behaviour may stand before or after the one that frees it. Listed later, it loses its
// Update in that very frame; listed first, it has already had its Update but loses its LateUpdate.
// No OnDisable or OnDestroy is expected either way, as the objects are freed directly.
TEST_F(MonoBehaviourLifecycle, ABehaviourFreedOutrightWhileListedIsNotCalledAgain)
{
    struct Case
    {
        bool freedFirst; // listed before the one that frees it
        Names calls;     // of the frame it is freed in and the next
    };
    const Case cases[] = {
        {false, {"Frees.Update", "Frees.Update"}},
        {true, {"Update", "Frees.Update", "Frees.Update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.freedFirst ? "freed first" : "freed later");
        // The order of the Spawn calls decides the order in the update list, so the behaviour to
        // be freed is spawned either here or after the one that frees it.
        MonoBehaviour* freed = c.freedFirst ? &Spawn(BehLifecycle::StaticClass()) : nullptr;
        MonoBehaviour& frees = Spawn(BehFreesAnother::StaticClass());
        if (freed == nullptr)
            freed = &Spawn(BehLifecycle::StaticClass());
        driver.RunFrame();
        TakeCalls();
        // Set only after a complete frame, so both behaviours are already running in the passes
        // when the freeing happens.
        BehFreesAnother::target = freed;
        driver.RunFrame();
        driver.RunFrame();
        EXPECT_EQ(c.calls, TakeCalls());
        BehFreesAnother::target = nullptr;
        // Removes the freeing behaviour as well; otherwise its Update would add extra records to
        // the next case.
        DestroyObjectWithChecks(&frees.GetGameObject());
    }
}

TEST_F(MonoBehaviourLifecycle, AnExceptionAfterSelfDestructionNamesTheDestroyedBehaviour)
{
    MonoBehaviour& faulty = Spawn(BehSelfDestroyingFaulty::StaticClass());
    // The ID is copied now, because the behaviour is gone by the time the log is compared.
    const int faultyID = faulty.GetInstanceID();
    Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    TakeCalls();
    driver.RunFrame();
    driver.RunFrame();
    // The name appears once only: the second Update destroys and throws, and the third frame no
    // longer calls the behaviour.
    EXPECT_EQ((Names{"SelfDestroyingFaulty.Update", "Update", "LateUpdate", "Update", "LateUpdate"}), TakeCalls());
    ASSERT_EQ(1u, LoggedExceptions().size());
    EXPECT_EQ(faultyID, LoggedExceptions()[0].instanceID) << "the exception was not reported against its behaviour";
}

// While a game object is being deactivated its later components are still in
// the update lists; a pass run from an earlier component's OnDisable must not
// call them, as their game object is no longer active.
TEST_F(MonoBehaviourLifecycle, APassDuringDeactivationSkipsTheComponentsNotYetDisabled)
{
    MonoBehaviour& first = Spawn(BehNestedLatePass::StaticClass());
    GameObject& go = first.GetGameObject();
    MonoBehaviour* recorder = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The script class is set before the component is added, so the game object receives a
    // behaviour that already has a script. It is added by hand to share the first behaviour's game
    // object.
    recorder->SetScriptClass(&BehLateRecorder::StaticClass());
    go.AddComponentInternal(recorder);
    driver.RunFrame();
    driver.RunFrame();
    // The recorder is called once in each ordinary frame, which proves that its absence below is
    // due to the deactivation.
    EXPECT_EQ((Names{"Recorder.LateUpdate", "Recorder.LateUpdate"}), TakeCalls());

    go.SetActive(false);
    // The nested pass must leave no "Recorder.LateUpdate", although the recorder was still listed
    // when the pass ran.
    EXPECT_EQ((Names{"OnDisable"}), TakeCalls());
    // Being skipped must not cost the recorder its place: after reactivation it is called again,
    // once per frame.
    go.SetActive(true);
    driver.RunFrame();
    EXPECT_EQ((Names{"Recorder.LateUpdate"}), TakeCalls());
}

// Such a pass still calls, in order, the behaviours of other game objects that
// follow the skipped ones.
TEST_F(MonoBehaviourLifecycle, APassDuringDeactivationStillCallsTheBehavioursOfOtherObjects)
{
    MonoBehaviour& first = Spawn(BehNestedLatePass::StaticClass());
    GameObject& go = first.GetGameObject();
    // Two components are to be skipped one after the other, so the pass must step over a run of
    // entries and not just one.
    for (int i = 0; i < 2; ++i)
    {
        MonoBehaviour* skipped = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        skipped->SetScriptClass(&BehLateRecorder::StaticClass());
        go.AddComponentInternal(skipped);
    }
    // Has a game object of its own, which stays active, and is spawned after the components that
    // are to be skipped.
    Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    driver.RunFrame();
    TakeCalls();

    // No frame runs here, so the LateUpdate in the expected list can only come from the pass
    // nested in OnDisable.
    go.SetActive(false);
    EXPECT_EQ((Names{"OnDisable", "LateUpdate"}), TakeCalls())
        << "the pass stopped at the components of the object being deactivated";
}

// A behaviour whose script changes while it runs calls the new script's
// methods from the next pass on.
TEST_F(MonoBehaviourLifecycle, ChangingTheScriptOfARunningBehaviourRedirectsItsPassCalls)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    driver.RunFrame();
    TakeCalls();
    behaviour.SetScriptClass(&BehFaultyUpdate::StaticClass());
    // Calls and exceptions caused by the change of script itself are discarded, so the checks
    // below see only the next frame.
    TakeCalls();
    LoggedExceptions().clear();
    driver.RunFrame();
    // The frame must hold the new script's Update and none of the old script's Update or
    // LateUpdate.
    EXPECT_EQ((Names{"Faulty.Update"}), TakeCalls());
    ASSERT_EQ(1u, LoggedExceptions().size());
    EXPECT_EQ(behaviour.GetInstanceID(), LoggedExceptions()[0].instanceID);
}

// The passes call such methods like any other, in order, and go on after them.
TEST_F(MonoBehaviourLifecycle, PassMethodsThatReturnAValueRunLikeTheOthers)
{
    // Spawned first, so in each pass the method with a result runs before a plain one; the plain
    // one's record shows that the pass went on.
    Spawn(BehValuedPasses::StaticClass());
    Spawn(BehLifecycle::StaticClass());
    TakeCalls();
    driver.RunFrame();
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Valued.Update", "Update", "Valued.LateUpdate", "LateUpdate", "Valued.Update", "Update",
                     "Valued.LateUpdate", "LateUpdate"}),
              TakeCalls());
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(MonoBehaviourLifecycle, BehaviourWithoutScriptInstanceIsNeverCalled)
{
    GameObject& go = CreateGameObject("NoScript", "Transform", nullptr);
    // Handed to the fixture's list like the objects that Spawn makes, since this one is built by
    // hand.
    spawned.emplace_back(&go);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    PreLogCapture capture;
    // Called before the component is added, because the expected message names the missing game
    // object as well as the missing script.
    behaviour->SetScriptClass(nullptr);
    EXPECT_TRUE(capture.Contains(
        "The referenced script on this Behaviour is missing! (no game object, no script: the behaviour names no "
        "script asset)"));
    go.AddComponentInternal(behaviour);
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    // The behaviour is now on a game object but has no instance, so the frame must pass it by
    // without recording a call.
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

// The script side of behaviours: what scripts call on themselves.
TEST_F(MonoBehaviourLifecycle, ScriptSideSeesEnabledFlagOwnerAndDestruction)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    // Holds on to the script object, which is still used after its behaviour has been destroyed.
    ScriptRuntime::Ref<BehLifecycle> script(&ScriptOf<BehLifecycle>(behaviour));
    TakeCalls();

    EXPECT_TRUE(script->get_enabled());
    script->set_enabled(false);
    EXPECT_FALSE(behaviour.GetEnabled());
    // The switch made by the script takes the same path as SetEnabled on the native side:
    // OnDisable runs before set_enabled returns.
    EXPECT_EQ((Names{"OnDisable"}), TakeCalls());
    script->set_enabled(true);
    EXPECT_TRUE(script->get_isActiveAndEnabled());

    ScriptRuntime::Ref<OrvexEngine::GameObject> owner = script->get_gameObject();
    ASSERT_TRUE(owner);
    EXPECT_EQ(behaviour.GetGameObjectInstanceID(), owner->GetInstanceID());
    EXPECT_EQ("Spawned", ScriptRuntime::ToUtf8(script->get_name()));

    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(script));
    OrvexEngine::Object::DestroyImmediate(script, false);
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(script)) << "a destroyed behaviour still tests true";
    // The reference still points to a script object, yet it compares equal to null, because the
    // comparison looks at whether the native object exists.
    EXPECT_TRUE(OrvexEngine::Object::op_Equality(script, nullptr));
    // Caught by hand and not with EXPECT_THROW, because the class of the script exception inside
    // has to be examined as well.
    try
    {
        script->get_enabled();
        ADD_FAILURE() << "no exception for a destroyed behaviour";
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(ScriptRuntime::NullReferenceException::StaticClass()));
    }
}

// ---------------------------------------------------------------------------
// The script's own fields travel with the behaviour's transfers.

namespace FieldTests
{
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Serves as the type of the reference field in BehFields, and as a script class that differs from
// it when a behaviour is to be rebound.
class BehFieldTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehFieldTarget, OrvexEngine::MonoBehaviour)
public:
    int32_t tag;
};

// Has one field of each kind under test: integer, float, string, array and a reference to another
// behaviour.
class BehFields : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehFields, OrvexEngine::MonoBehaviour)
public:
    int32_t hp;
    float speed;
    Ref<String> title;
    ArrayRef<int32_t> path;
    Ref<BehFieldTarget> target;
};
} // namespace FieldTests

using namespace FieldTests;

ORVEX_SCRIPT_CLASS(BehFieldTarget, "Assembly-CSharp.dll", "", "BehFieldTarget")
{
    c.Field("tag", &BehFieldTarget::tag);
}
// The order of these lines matters: the type tree test expects the names in this same sequence.
ORVEX_SCRIPT_CLASS(BehFields, "Assembly-CSharp.dll", "", "BehFields")
{
    c.Field("hp", &BehFields::hp);
    c.Field("speed", &BehFields::speed);
    c.Field("title", &BehFields::title);
    c.Field("path", &BehFields::path);
    c.Field("target", &BehFields::target);
}

namespace
{
// Adds script field serialization to the behaviour fixture, with helpers that turn a behaviour
// into bytes and back. The bytes refer to scripts and other behaviours, so these must still exist
// when they are read.
class MonoBehaviourFields : public BehaviourTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the installation then takes the common classes and assembly
        // images from the Mono manager.
        BehaviourTest::SetUp();
        InstallScriptFieldSerialization(GetMonoManager().GetCommonClasses(), GetMonoManager().GetAssemblyImages());
    }

    static std::vector<uint8_t> Write(MonoBehaviour& behaviour)
    {
        std::vector<uint8_t> bytes;
        StreamedBinaryWrite writer;
        MemoryCacheWriter sink(bytes);
        writer.Init(0).InitWrite(sink);
        behaviour.TransferWrite(writer);
        // Completes the write before the bytes are returned, since the cursor may still hold data
        // that has not reached the sink.
        writer.GetCursor().CompleteWriting();
        return bytes;
    }

    static void Read(MonoBehaviour& behaviour, const std::vector<uint8_t>& bytes)
    {
        StreamedBinaryRead reader;
        MemoryCacheReader source(bytes);
        CacheReadCursor& cursor = reader.Init(0);
        cursor.InitRead(source, 0, bytes.size());
        behaviour.TransferRead(reader);
        // A difference between the two transfers, such as a field written but not read, leaves the
        // position short of the end, even when the values themselves look right.
        EXPECT_EQ(cursor.GetPosition(), bytes.size()) << "the read did not consume what the write produced";
        cursor.EndRead();
    }

    // A behaviour of that script whose script asset is a run-time one, so the
    // written m_Script resolves again on reading.
    MonoBehaviour& SpawnWithScript(const ScriptRuntime::Class& klass)
    {
        // Must come before Spawn, so that the script asset exists when the behaviour receives its
        // class.
        FindOrCreateRuntimeScriptForClass(&klass);
        return Spawn(klass);
    }
};

// Notes each ID that a references pass presents and answers with its replacement, or with the same
// ID when the map has none. It thus shows both what was visited and what would be changed.
class CollectIDs : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        auto it = replace.find(instanceID);
        return it != replace.end() ? it->second : instanceID;
    }
    std::vector<int> seen;
    std::map<int, int> replace;
};
} // namespace

TEST_F(MonoBehaviourFields, WrittenFieldsAreReadBackIntoAnotherBehaviour)
{
    MonoBehaviour& target = SpawnWithScript(BehFieldTarget::StaticClass());
    MonoBehaviour& source = SpawnWithScript(BehFields::StaticClass());
    BehFields& fields = ScriptOf<BehFields>(source);
    // The values differ from the defaults of zero and null, so a field that was skipped on reading
    // cannot pass by accident.
    fields.hp = 42;
    fields.speed = 2.5f;
    fields.title = String::FromUtf8("Ship");
    fields.path = ArrayRef<int32_t>::New(3);
    fields.path[0] = 7;
    fields.path[1] = -1;
    fields.path[2] = 9;
    fields.target = Ref<BehFieldTarget>(&ScriptOf<BehFieldTarget>(target));

    const std::vector<uint8_t> bytes = Write(source);
    // Starts with another script class on purpose: the read has to rebind the script from m_Script
    // first, and only then is there a BehFields object to take the field values.
    MonoBehaviour& copy = Spawn(BehFieldTarget::StaticClass());
    Read(copy, bytes);

    ASSERT_EQ(copy.GetClass(), &BehFields::StaticClass()) << "reading m_Script did not rebind the script";
    BehFields& read = ScriptOf<BehFields>(copy);
    EXPECT_EQ(read.hp, 42);
    EXPECT_EQ(read.speed, 2.5f);
    EXPECT_EQ(ScriptRuntime::ToUtf8(read.title), "Ship");
    // Stops here if the array is missing, since its length and elements are read next.
    ASSERT_TRUE(read.path);
    ASSERT_EQ(read.path.Length(), 3u);
    EXPECT_EQ((std::vector<int32_t>{read.path[0], read.path[1], read.path[2]}), (std::vector<int32_t>{7, -1, 9}));
    // Compares script objects and not IDs, so the stored reference must have been turned back into
    // the very object that was set.
    EXPECT_EQ(read.target.Get(), &ScriptOf<BehFieldTarget>(target)) << "the reference reached another object";
}

TEST_F(MonoBehaviourFields, ReferenceToAnObjectOfAnotherScriptClassIsReadAsNull)
{
    MonoBehaviour& wrongKind = SpawnWithScript(BehFields::StaticClass());
    MonoBehaviour& source = SpawnWithScript(BehFields::StaticClass());
    // Written as the right class, then the stored id is pointed at a BehFields.
    MonoBehaviour& target = SpawnWithScript(BehFieldTarget::StaticClass());
    ScriptOf<BehFields>(source).target = Ref<BehFieldTarget>(&ScriptOf<BehFieldTarget>(target));
    std::vector<uint8_t> bytes = Write(source);
    // The IDs are copied into plain integers, so that their bytes can be compared with the stream
    // and written into it.
    const int targetID = target.GetInstanceID();
    const int wrongID = wrongKind.GetInstanceID();
    size_t patched = 0;
    // Steps through the stream in units of four bytes, so it finds the ID only at an offset
    // divisible by four. The bound at + 4 keeps the last comparison inside the buffer.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, &targetID, 4) == 0)
        {
            std::memcpy(bytes.data() + at, &wrongID, 4);
            patched++;
        }
    // Exactly one match is required: with none the read would test nothing, and with several some
    // unrelated value might have been changed.
    ASSERT_EQ(patched, 1u);

    // Capturing starts before the read, which is when the message about the unsuitable reference
    // is logged.
    ConsoleCapture log;
    MonoBehaviour& copy = Spawn(BehFields::StaticClass());
    Read(copy, bytes);
    EXPECT_FALSE(ScriptOf<BehFields>(copy).target) << "a field of class BehFieldTarget holds a BehFields";
    EXPECT_TRUE(log.Contains("which does not fit a field of class 'BehFieldTarget'"));
}

TEST_F(MonoBehaviourFields, TypeTreeListsTheScriptFieldsAfterTheBehavioursOwn)
{
    MonoBehaviour& behaviour = SpawnWithScript(BehFields::StaticClass());
    TypeTree tree;
    GenerateTypeTree(behaviour, tree, 0);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    // Guards the end() - 7 below, which would leave the vector if there were fewer names. The
    // seven are the behaviour's own m_Script and m_Name followed by the five script fields.
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ((std::vector<std::string>(names.end() - 7, names.end())),
              (std::vector<std::string>{"m_Script", "m_Name", "hp", "speed", "title", "path", "target"}));

    // A behaviour without script instance describes no script fields.
    MonoBehaviour& bare = *static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree bareTree;
    GenerateTypeTree(bare, bareTree, 0);
    // With no script instance, m_Name is the last child, where the other tree continues with "hp".
    EXPECT_EQ(bareTree.m_Children.back()->m_Name, "m_Name");
    // This behaviour was created by hand and never added to a game object, so it has to be deleted
    // here.
    DeleteObjectNowSkipPersistence(&bare);
}

TEST_F(MonoBehaviourFields, ReferencesPassVisitsScriptFieldsAndRewritesOnlyWhenAsked)
{
    MonoBehaviour& first = SpawnWithScript(BehFieldTarget::StaticClass());
    MonoBehaviour& second = SpawnWithScript(BehFieldTarget::StaticClass());
    MonoBehaviour& behaviour = SpawnWithScript(BehFields::StaticClass());
    ScriptOf<BehFields>(behaviour).target = Ref<BehFieldTarget>(&ScriptOf<BehFieldTarget>(first));

    // The visiting pass must come first: the rewriting pass makes the field point to the second
    // behaviour, after which the first one's ID would no longer be seen.
    for (bool rewrite : {false, true})
    {
        CollectIDs functor;
        // The replacement is offered in both passes, so an unchanged field in the visiting pass is
        // due to the remapper's flag and not to a missing answer.
        functor.replace[first.GetInstanceID()] = second.GetInstanceID();
        ReferenceRemapper remapper(0, rewrite);
        remapper.SetGenerateIDFunctor(&functor);
        behaviour.TransferReferences(remapper);
        EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(), first.GetInstanceID()), functor.seen.end())
            << "the script field's reference was not visited";
        EXPECT_EQ(ScriptOf<BehFields>(behaviour).target.Get(), &ScriptOf<BehFieldTarget>(rewrite ? second : first))
            << (rewrite ? "rewriting pass left the field" : "visiting pass changed the field");
        // The script reference may pass through the functor as well, but it has no entry in the
        // map, so the behaviour must keep its class even when rewriting.
        EXPECT_EQ(behaviour.GetClass(), &BehFields::StaticClass());
    }
}

// A behaviour given a script by reading holds the very cache its script holds
// (the one registered for the class), one reference per holder.
TEST_F(MonoBehaviourFields, ReadingAScriptBindsTheScriptsOwnRegisteredCache)
{
    MonoBehaviour& source = SpawnWithScript(BehFields::StaticClass());
    const std::vector<uint8_t> bytes = Write(source);
    MonoScript* script = FindRuntimeScriptByClass(&BehFields::StaticClass());
    ASSERT_NE(script, nullptr);
    MonoScriptCache* cache = script->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    // Looking the cache up by its own key must return the same pointer, which proves that it is
    // the registered one and not an equal copy.
    ASSERT_EQ(cache, FindMethodCacheByKey(cache->GetKeyHash(), cache->GetKey()));
    ASSERT_EQ(source.GetMethodCache(), cache);
    // Taken while the source already holds the cache and before the copy exists, so the difference
    // below belongs to the copy alone.
    const int before = cache->GetRefCount();

    // Begins with another class, so it cannot be holding this cache before the read.
    MonoBehaviour& copy = Spawn(BehFieldTarget::StaticClass());
    Read(copy, bytes);
    EXPECT_EQ(copy.GetMethodCache(), cache) << "the behaviour did not take its script's cache";
    EXPECT_EQ(cache->GetRefCount(), before + 1) << "the behaviour's reference was not added";
    DestroyObjectWithChecks(copy.GetGameObjectPtr());
    EXPECT_EQ(cache->GetRefCount(), before) << "destroying the behaviour did not drop its reference";
    // The source and the script are still there, so dropping the copy's reference must not remove
    // the cache from the registry.
    EXPECT_EQ(cache, FindMethodCacheByKey(cache->GetKeyHash(), cache->GetKey()));
}
