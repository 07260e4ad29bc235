/*
 * Drives script coroutines on a spawned behaviour one frame at a time and checks when each step
 * runs. The coroutine bodies, Update and LateUpdate append names to a shared call log, and a test
 * compares that log with an exact ordered list, so a step that runs early, late or twice fails the
 * comparison. TakeCalls also empties the log, so each check covers just what happened since the
 * previous one. Handles that a coroutine waits on travel through globals, which have to be set
 * before the coroutine starts and are cleared in TearDown.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptAPI.h"

using namespace BehaviourTesting;
using ScriptRuntime::Enumerator;
using ScriptRuntime::Ref;
using Names = std::vector<std::string>;

namespace CoroutineTests
{
// Records when the coroutine frame holding it is destroyed.
struct FrameSentinel
{
    // Runs when a coroutine body leaves the sentinel's scope, and also when a suspended frame is
    // destroyed without being resumed.
    ~FrameSentinel() { Record("frame freed"); }
};

// An operation that finishes only when a test sets done, which lets the test pick the exact frame
// of completion.
class TestOperation final : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

// Set by each test before the coroutines run.
Ref<OrvexEngine::Coroutine> g_Shared;
// The coroutine bodies read these handles when they reach their co_yield, not when the enumerator
// is created.
Ref<OrvexEngine::AsyncOperation> g_Operation;
Ref<OrvexEngine::AsyncOperation> g_SecondOperation;

class BehHost : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehHost, OrvexEngine::MonoBehaviour)
public:
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }

    // The co_return is what makes this function a coroutine, although it has nothing to suspend
    // on.
    Enumerator Immediate()
    {
        Record("immediate");
        co_return;
    }
    Enumerator NullOnce()
    {
        Record("before");
        co_yield nullptr;
        Record("after");
    }
    Enumerator ZeroSeconds()
    {
        Record("before");
        co_yield OrvexEngine::WaitForSeconds::New(0.0f);
        Record("after");
    }
    Enumerator InnerWaiting()
    {
        Record("inner begin");
        co_yield nullptr;
        Record("inner end");
    }
    Enumerator OuterOfImmediate()
    {
        // StartCoroutine runs the inner body up to its first suspension before returning.
        // Immediate() has already ended by then, so the handle is null and the co_yield below
        // behaves like yielding null.
        Ref<OrvexEngine::Coroutine> inner = StartCoroutine(Immediate());
        Record(inner ? "inner handle" : "no inner handle");
        co_yield inner;
        Record("outer after");
    }
    Enumerator OuterOfWaiting()
    {
        co_yield StartCoroutine(InnerWaiting());
        Record("outer after");
    }
    Enumerator OuterOfFinished()
    {
        Ref<OrvexEngine::Coroutine> inner = StartCoroutine(InnerWaiting());
        // The first of these two yields lasts through the frame in which the inner coroutine ends.
        // The second puts the yield of its handle a full frame later, when it is certainly
        // finished.
        co_yield nullptr;
        co_yield nullptr;
        Record("yielding finished");
        co_yield inner;
        Record("outer after");
    }
    Enumerator WaitShared(int32_t id)
    {
        co_yield g_Shared;
        Record("waiter " + std::to_string(id) + " resumed");
    }
    Enumerator WaitOperation(int32_t id)
    {
        co_yield g_Operation;
        Record("operation waiter " + std::to_string(id) + " resumed");
    }
    Enumerator WaitBothOperations()
    {
        co_yield g_Operation;
        Record("first operation done");
        co_yield g_SecondOperation;
        Record("second operation done");
    }
    Enumerator LongWait()
    {
        // Lives in the coroutine frame across the wait. It exists only once the body has been
        // started and has run this far.
        FrameSentinel sentinel;
        co_yield OrvexEngine::WaitForSeconds::New(10.0f);
        Record("long wait over");
    }
    Enumerator ThrowsOnSecondStep()
    {
        co_yield nullptr;
        Record("throwing");
        ScriptRuntime::RaiseArgumentException("coroutine fails");
        // Not reached. If the coroutine were resumed past the exception, "after throw" would show
        // up in the log.
        co_yield nullptr;
        Record("after throw");
    }
};
} // namespace CoroutineTests

using namespace CoroutineTests;

ORVEX_SCRIPT_CLASS(BehHost, "Assembly-CSharp.dll", "", "BehCoroutineHost")
{
    c.Method<&BehHost::Update>("Update");
    c.Method<&BehHost::LateUpdate>("LateUpdate");
    // Registered by name for the test that starts and stops coroutines by string; the other
    // coroutines are started through their enumerators.
    c.Method<&BehHost::NullOnce>("NullOnce");
    c.Method<&BehHost::InnerWaiting>("InnerWaiting");
}

namespace
{
class CoroutineStepping : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        behaviour = &Spawn(BehHost::StaticClass());
        host = &ScriptOf<BehHost>(*behaviour);
        // The calls this frame logs are dropped below; otherwise every expected list would have to
        // begin with them.
        driver.RunFrame(); // past Start
        TakeCalls();
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so a handle left set would keep its object referenced
        // into the next test. They are released before the base class tears down.
        g_Shared = nullptr;
        g_Operation = nullptr;
        g_SecondOperation = nullptr;
        BehaviourTest::TearDown();
    }
    Ref<OrvexEngine::Coroutine> Start(const Enumerator& routine) { return host->StartCoroutine(routine); }

    MonoBehaviour* behaviour = nullptr;
    BehHost* host = nullptr;
};
} // namespace

TEST_F(CoroutineStepping, CoroutineEndingInItsFirstStepLeavesNothingBehind)
{
    EXPECT_FALSE(Start(host->Immediate()));
    EXPECT_EQ((Names{"immediate"}), TakeCalls());
    EXPECT_EQ(0, behaviour->GetCoroutineCount());
}

TEST_F(CoroutineStepping, NullAndZeroSecondsResumeInTheNextFrameAfterUpdate)
{
    for (bool zeroSeconds : {false, true})
    {
        SCOPED_TRACE(zeroSeconds ? "WaitForSeconds(0)" : "null");
        // Logs the first "Update" without running a whole frame. The second one comes from
        // RunFrame, and "after" must follow it: a resume before that Update would swap the two
        // entries.
        GetBehaviourManager().Update(); // started from within the Update pass
        EXPECT_TRUE(Start(zeroSeconds ? host->ZeroSeconds() : host->NullOnce()));
        driver.RunFrame();
        EXPECT_EQ((Names{"Update", "before", "Update", "after", "LateUpdate"}), TakeCalls())
            << "resumed in the frame it was queued in";
    }
}

TEST_F(CoroutineStepping, YieldingAnInnerCoroutine)
{
    // The inner one ends at once: nothing to wait for, the outer one resumes next frame.
    Start(host->OuterOfImmediate());
    EXPECT_EQ((Names{"immediate", "no inner handle"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "outer after", "LateUpdate"}), TakeCalls());

    // The inner one waits: the outer one resumes in the step that ends the inner one.
    Start(host->OuterOfWaiting());
    EXPECT_EQ((Names{"inner begin"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "inner end", "outer after", "LateUpdate"}), TakeCalls());

    // Yielding the handle of a finished coroutine continues in the same step.
    Start(host->OuterOfFinished());
    driver.RunFrame();
    driver.RunFrame();
    EXPECT_EQ((Names{"inner begin", "Update", "inner end", "LateUpdate", "Update", "yielding finished", "outer after",
                     "LateUpdate"}),
              TakeCalls());
}

TEST_F(CoroutineStepping, OnlyOneCoroutineMayWaitForAnother)
{
    g_Shared = Start(host->InnerWaiting());
    ASSERT_TRUE(g_Shared);
    // Has to exist before the coroutines start, because the message is logged during the second
    // start.
    PreLogCapture capture;
    Start(host->WaitShared(1));
    Start(host->WaitShared(2));
    EXPECT_TRUE(capture.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                 "coroutine can wait for another coroutine!"));
    // Waiter 2 is refused and stays suspended. The two frames after the inner coroutine ends show
    // that it is not merely late.
    for (int i = 0; i < 3; ++i)
        driver.RunFrame();
    EXPECT_EQ((Names{"inner begin", "Update", "inner end", "waiter 1 resumed", "LateUpdate", "Update", "LateUpdate",
                     "Update", "LateUpdate"}),
              TakeCalls());
}

TEST_F(CoroutineStepping, AsyncOperationResumesItsWaiterAndRefusesASecondOne)
{
    TestOperation* operation = new TestOperation();
    // The runner checks the operation during each frame, which is how setting done later reaches
    // the waiter.
    driver.GetRunner().Add(operation);
    g_Operation = OrvexEngine::AsyncOperation::Wrap(operation);
    PreLogCapture capture;
    Start(host->WaitOperation(1));
    Start(host->WaitOperation(2));
    EXPECT_TRUE(capture.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                                 "asynchronous operation can only be yielded once."));
    driver.RunFrame();
    // The refused waiter is treated as if it had yielded null, so it resumes after the next
    // Update. Waiter 1 is still waiting because done is false.
    EXPECT_EQ((Names{"Update", "operation waiter 2 resumed", "LateUpdate"}), TakeCalls());

    operation->done = true;
    driver.RunFrame();
    // Completion is delivered before Update, unlike a resume from a null yield, which comes after
    // it.
    EXPECT_EQ((Names{"operation waiter 1 resumed", "Update", "LateUpdate"}), TakeCalls());
    // The remaining reference is the one behind g_Operation; the runner and the finished coroutine
    // must have dropped theirs.
    EXPECT_EQ(1, operation->GetRefCount()) << "only the script handle should still hold the operation";
}

TEST_F(CoroutineStepping, DoneOperationResumesNextFrame)
{
    // Not added to the runner, so no completion would ever be delivered. The waiter can resume
    // only because an operation that is already done is handled as a one-frame wait, with no
    // callback registered.
    TestOperation* operation = new TestOperation();
    operation->done = true;
    g_Operation = OrvexEngine::AsyncOperation::Wrap(operation);
    Start(host->WaitOperation(1));
    EXPECT_FALSE(operation->HasCompletionCallback());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "operation waiter 1 resumed", "LateUpdate"}), TakeCalls());
}

TEST_F(CoroutineStepping, StartOnInactiveGameObjectIsRefused)
{
    behaviour->GetGameObject().SetActive(false);
    PreLogCapture capture;
    EXPECT_FALSE(Start(host->NullOnce()));
    EXPECT_TRUE(capture.Contains("Coroutine couldn't be started because the the game object 'Spawned' is inactive!"));
    // NullOnce logs "before" in its first step, so an empty log proves that the body was not
    // entered at all.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(CoroutineStepping, DestroyingTheOwnerFreesAWaitingCoroutineWithoutRunningIt)
{
    Start(host->LongWait());
    // Neither behaviour nor host may be used after this call.
    DestroyObjectWithChecks(behaviour);
    EXPECT_EQ((Names{"frame freed"}), TakeCalls());
    // A resume still queued for the destroyed owner would add to the log during these frames.
    for (int i = 0; i < 50; ++i)
        driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(CoroutineStepping, ExceptionEndsTheCoroutineAndIsLoggedForTheOwner)
{
    Start(host->ThrowsOnSecondStep());
    driver.RunFrame();
    // The exception comes in the first frame; this second one shows that the coroutine is not
    // resumed afterwards.
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "throwing", "LateUpdate", "Update", "LateUpdate"}), TakeCalls());
    ASSERT_EQ(1u, LoggedExceptions().size());
    EXPECT_EQ(behaviour->GetInstanceID(), LoggedExceptions()[0].instanceID);
    EXPECT_EQ(0, behaviour->GetCoroutineCount());
}

TEST_F(CoroutineStepping, StopByNameEnumeratorAndHandle)
{
    // By handle.
    Ref<OrvexEngine::Coroutine> handle = Start(host->NullOnce());
    host->StopCoroutine(handle);
    // By enumerator.
    Enumerator routine = host->NullOnce();
    host->StartCoroutine(routine);
    // Stopping matches the enumerator object that was started, which is why it is kept in a
    // variable. Another call to NullOnce() would create a different object.
    host->StopCoroutineByEnumerator(Ref<ScriptRuntime::Object>(routine.GetObject()));
    EXPECT_EQ(0, behaviour->GetCoroutineCount());
    // By name: only coroutines started under that name.
    behaviour->StartCoroutineByName("InnerWaiting", nullptr);
    EXPECT_EQ(1, behaviour->GetCoroutineCount());
    // No coroutine is running under this name, so the count stays at 1.
    behaviour->StopCoroutineByName("NullOnce");
    EXPECT_EQ(1, behaviour->GetCoroutineCount());
    behaviour->StopCoroutineByName("InnerWaiting");
    EXPECT_EQ(0, behaviour->GetCoroutineCount());
    driver.RunFrame();
    // Each coroutine ran its first step on being started, and the frame adds neither "after" nor
    // "inner end", so all three were stopped while suspended.
    EXPECT_EQ((Names{"before", "before", "inner begin", "Update", "LateUpdate"}), TakeCalls());
}

TEST_F(CoroutineStepping, WaitingOnTwoOperationsInTurnKeepsNoReferenceToEither)
{
    TestOperation* first = new TestOperation();
    TestOperation* second = new TestOperation();
    driver.GetRunner().Add(first);
    driver.GetRunner().Add(second);
    g_Operation = OrvexEngine::AsyncOperation::Wrap(first);
    g_SecondOperation = OrvexEngine::AsyncOperation::Wrap(second);
    Start(host->WaitBothOperations());
    first->done = true;
    driver.RunFrame();
    // Set only after the first frame, so the coroutine has moved on from the first operation and
    // is suspended on the second when that one completes.
    second->done = true;
    driver.RunFrame();
    EXPECT_EQ((Names{"first operation done", "Update", "LateUpdate", "second operation done", "Update", "LateUpdate"}),
              TakeCalls());
    EXPECT_EQ(0, behaviour->GetCoroutineCount());
    // Only the global script handle should be left, which gives a count of 1. Replacing one wait
    // with the next inside the completion of the first must still release the first operation.
    EXPECT_EQ(1, first->GetRefCount()) << "the coroutine leaked its reference to the first operation";
    EXPECT_EQ(1, second->GetRefCount());
}
