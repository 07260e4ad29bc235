/*
 * Tests the reference count and the completion callback of AsyncOperation through a subclass that
 * reports itself done from the start. The callback and the cleanup append to gEvents and the
 * destructor counts in gDeleted, so the tests read the order of calls and the moment of deletion
 * from these two globals, which SetUp resets. Invoking or cancelling uses up the registration and
 * releases its user data through the cleanup, while registering null over it runs neither
 * function.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptAPI.h"

using namespace BehaviourTesting;

namespace
{
int gDeleted = 0;
std::vector<std::string> gEvents;

class CountedOperation final : public AsyncOperation
{
public:
    ~CountedOperation() override { ++gDeleted; }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

void OnComplete(Object* object, void* userData)
{
    // The user data is read as a C string, so whatever a test registers must be zero-terminated
    // and still exist when the operation calls back.
    gEvents.push_back(std::string("complete ") + (object != nullptr ? "object" : "null") + " " +
                      static_cast<const char*>(userData));
}
void OnCleanup(void* userData)
{
    gEvents.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

using BehWaiter = TestSupport::TestBehaviour;

class AsyncOperationTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        // The globals outlive the fixture, so without this reset a test would start with the
        // deletions and events of the one before.
        gDeleted = 0;
        gEvents.clear();
    }
};
} // namespace

TEST_F(AsyncOperationTest, CompletionRunsCallbackAndCleanupOnce)
{
    MonoBehaviour& waiter = Spawn(BehWaiter::StaticClass());
    // A new operation starts with one reference, owned by the test; the Release at the end gives
    // it back and brings gDeleted to 1.
    CountedOperation* operation = new CountedOperation();
    static char data[] = "w";
    operation->SetCompletionCallback(&OnComplete, &waiter, data, &OnCleanup);
    EXPECT_TRUE(operation->HasCompletionCallback());
    operation->InvokeCompletionCallback();
    // The second invoke and the cancel must find nothing registered, or gEvents would hold more
    // than its two entries.
    operation->InvokeCompletionCallback();
    operation->CancelCompletionCallback();
    EXPECT_EQ((std::vector<std::string>{"complete object w", "cleanup w"}), gEvents);
    EXPECT_FALSE(operation->HasCompletionCallback());
    operation->Release();
    EXPECT_EQ(1, gDeleted);
}

TEST_F(AsyncOperationTest, GoneOrMissingWaiterGetsOnlyTheCleanup)
{
    static char data[] = "w";
    for (bool destroyWaiter : {false, true})
    {
        SCOPED_TRACE(destroyWaiter ? "destroyed waiter" : "no waiter object");
        gEvents.clear();
        CountedOperation* operation = new CountedOperation();
        if (destroyWaiter)
        {
            MonoBehaviour& waiter = Spawn(BehWaiter::StaticClass());
            operation->SetCompletionCallback(&OnComplete, &waiter, data, &OnCleanup);
            // The waiter goes after it was registered, so the operation has to find out at the
            // time of the invoke that it is gone.
            DestroyObjectWithChecks(&waiter);
        }
        else
            operation->SetCompletionCallback(&OnComplete, nullptr, data, &OnCleanup);
        operation->InvokeCompletionCallback();
        EXPECT_EQ((std::vector<std::string>{"cleanup w"}), gEvents);
        operation->Release();
    }
}

TEST_F(AsyncOperationTest, CancelRunsOnlyTheCleanupAndEmptyingRunsNothing)
{
    static char data[] = "w";
    CountedOperation* operation = new CountedOperation();
    operation->SetCompletionCallback(&OnComplete, nullptr, data, &OnCleanup);
    operation->CancelCompletionCallback();
    EXPECT_EQ((std::vector<std::string>{"cleanup w"}), gEvents);

    gEvents.clear();
    operation->SetCompletionCallback(&OnComplete, nullptr, data, &OnCleanup);
    // Four nulls replace the registration made just before, and its cleanup is not run. The data
    // is a static array, so nothing is left to free.
    operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    operation->InvokeCompletionCallback();
    EXPECT_TRUE(gEvents.empty());
    operation->Release();
}

TEST_F(AsyncOperationTest, DeletedByTheLastOfThreeHoldersInAnyOrder)
{
    // Each permutation of runner, script handle and a third holder releasing.
    for (int order = 0; order < 3; ++order)
    {
        // Reset for each order, since the three rounds run inside one test and SetUp does not come
        // between them.
        gDeleted = 0;
        CountedOperation* operation = new CountedOperation(); // the creator's reference, handed to the script handle
        operation->Retain();                                  // runner
        operation->Retain();                                  // coroutine
        ScriptRuntime::Ref<OrvexEngine::AsyncOperation> handle = OrvexEngine::AsyncOperation::Wrap(operation);
        for (int step = 0; step < 3; ++step)
        {
            EXPECT_EQ(0, gDeleted) << "deleted before the last release";
            // Order 0 releases 0, 1, 2, order 1 releases 1, 2, 0 and order 2 releases 2, 0, 1, so
            // the script handle goes first, last and in the middle. Values 1 and 2 are plain
            // Release calls.
            int which = (order + step) % 3;
            if (which == 0)
                handle = nullptr;
            else
                operation->Release();
        }
        EXPECT_EQ(1, gDeleted);
    }
}

TEST_F(AsyncOperationTest, BaseDefaultsAndNullScriptHandle)
{
    CountedOperation* operation = new CountedOperation();
    operation->SetPriority(7);
    operation->SetAllowSceneActivation(false);
    // The getters answer 0 and true although 7 and false were set: the base class keeps neither
    // value.
    EXPECT_EQ(0, operation->GetPriority());
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->Release();

    ScriptRuntime::Ref<OrvexEngine::AsyncOperation> empty = ScriptRuntime::New<OrvexEngine::AsyncOperation>();
    try
    {
        // The handle was made by New and not by Wrap, so no operation stands behind it and the
        // call must throw before the failure line.
        empty->InternalDestroy();
        ADD_FAILURE() << "no exception for a handle without operation";
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(ScriptRuntime::NullReferenceException::StaticClass()));
        EXPECT_EQ("GetRef", e.GetException()->GetMessage());
    }
}
