/*
 * Runs real threads through Thread and checks the running and quit flags, the handle, priorities,
 * sleeping and the recorded main thread. Bodies that wait on a semaphore let a test decide when
 * they end and look at the thread in between. Conditions that another thread makes true are polled
 * with a time limit, so that a flag that never changes shows as a failed check. The helpers for
 * priority and sleep arithmetic are checked from tables without starting a thread.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Waits up to two seconds for a condition another thread makes true.
template <typename Predicate>
bool WaitUntil(Predicate predicate)
{
    // steady_clock does not jump when the system time is set. The predicate is tried before the
    // deadline, so one that holds already gives true without a sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct GatedBody
{
    Semaphore release;
    std::atomic<bool> entered{false};
    int result = 0;
};

// Sets entered before it blocks, so a test that sees it knows the entry function was reached. The
// result points into the body, which has to outlive the thread.
void* GatedEntry(void* data)
{
    GatedBody* body = static_cast<GatedBody*>(data);
    body->entered = true;
    body->release.WaitForSignal();
    return &body->result;
}

// Ends only when the quit flag is set; data must be the Thread that runs it.
void* LoopUntilQuit(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    while (!thread->IsQuitSignaled())
        Thread::Sleep(0.001);
    return data;
}
} // namespace

TEST(ThreadTest, NewThreadIsIdleWithNormalPriority)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority);
    EXPECT_EQ(thread.GetName(), nullptr);
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
}

TEST(ThreadTest, RunningFlagClearsWhenBodyReturnsBeforeJoin)
{
    Thread thread;
    GatedBody body;
    thread.Run(&GatedEntry, &body);
    // IsRunning turns true in Run, before the body has started, so entered is what proves that the
    // body is there.
    ASSERT_TRUE(WaitUntil([&] { return body.entered.load(); }));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.GetPlatformThread().GetProcessor(), -1);

    body.release.Signal();
    EXPECT_TRUE(WaitUntil([&] { return !thread.IsRunning(); })) << "running flag stayed set after the body returned";
    EXPECT_TRUE(thread.GetPlatformThread().HasHandle()) << "the body's return must not join";

    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsQuitSignaled()) << "WaitForExit(false) set the quit flag";
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
}

TEST(ThreadTest, WaitForExitSignalsQuitToRunningBody)
{
    Thread thread;
    thread.Run(&LoopUntilQuit, &thread);
    ASSERT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, QuitIsNotSignaledToFinishedThreadAndRunClearsIt)
{
    Thread thread;
    GatedBody body;
    thread.Run(&GatedEntry, &body);
    body.release.Signal();
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsRunning(); }));
    // The body has already returned, so there is nobody to ask: WaitForExit leaves the quit flag
    // alone and just joins.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsQuitSignaled()) << "quit requested from a thread that was no longer running";

    // A joined thread may run again; Run clears an earlier quit request.
    thread.Run(&LoopUntilQuit, &thread);
    thread.WaitForExit(true);
    ASSERT_TRUE(thread.IsQuitSignaled());
    GatedBody again;
    thread.Run(&GatedEntry, &again);
    EXPECT_FALSE(thread.IsQuitSignaled()) << "Run kept the previous quit request";
    again.release.Signal();
    thread.WaitForExit(false);
}

TEST(ThreadTest, EntryResultAndProcessorAreKept)
{
    Thread thread;
    GatedBody body;
    // 0x80000 asks for a stack of 512 KiB; processor 1 is merely stored and read back.
    thread.Run(&GatedEntry, &body, 0x80000, 1);
    EXPECT_EQ(thread.GetPlatformThread().GetProcessor(), 1);
    body.release.Signal();
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, FailedCreationDoesNotLookRunning)
{
    Thread thread;
    GatedBody body;
    // No machine can map a stack of a pebibyte.
    thread.Run(&GatedEntry, &body, size_t(1) << 50);
    EXPECT_FALSE(thread.IsRunning()) << "a thread that never started reports running";
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
    // Without a handle there is nothing to join, so this returns at once.
    thread.WaitForExit(true);
    EXPECT_FALSE(body.entered.load());
}

TEST(ThreadTest, SetPriorityOnlyAppliesToRunningThread)
{
    Thread thread;
    thread.SetPriority(Thread::kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority) << "priority stored on a thread that is not running";

    GatedBody body;
    thread.Run(&GatedEntry, &body);
    thread.SetPriority(Thread::kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kBelowNormalPriority);

    int policy = 0;
    sched_param param{};
    // Read while the body is still blocked on release, because the handle must belong to a thread
    // that has not been joined.
    ASSERT_EQ(pthread_getschedparam(thread.GetPlatformThread().GetHandle(), &policy, &param), 0);
    const int lowest = sched_get_priority_min(policy);
    const int expected = lowest + (thread.GetPlatformThread().GetDefaultPriority() - lowest) / 2;
    EXPECT_EQ(param.sched_priority, expected) << "below-normal is the midpoint of lowest and default";

    body.release.Signal();
    thread.WaitForExit(false);
}

TEST(ThreadTest, PriorityMapsOntoPolicyRange)
{
    struct Case
    {
        int priority, lowest, highest, defaultPriority, expected;
    };
    // The midpoint is lowest + (default - lowest) / 2 in whole numbers: 31 in 0 to 63 gives 15, 4
    // in 1 to 99 gives 1 + 3 / 2 = 2, and -2 in -5 to 5 gives -5 + 1 = -4. The priorities 3, -1
    // and 7 are none of the named ones and fall to the lowest.
    const Case cases[] = {
        {1, 0, 63, 31, 15},   {4, 0, 63, 31, 63}, {2, 0, 63, 31, 31}, {0, 0, 63, 31, 0},
        {3, 0, 63, 31, 0},    {-1, 0, 63, 31, 0}, {7, 0, 63, 31, 0},  {1, 1, 99, 4, 2},
        {1, -20, 19, 0, -10}, {1, 0, 0, 0, 0},    {1, -5, 5, -2, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformThread::ComputeTargetPriority(c.priority, c.lowest, c.highest, c.defaultPriority), c.expected)
            << "priority " << c.priority << " in [" << c.lowest << ", " << c.highest << "] default "
            << c.defaultPriority;
}

namespace
{
struct SelfJoinData
{
    Thread* thread;
    Semaphore started;
};

void* JoinSelf(void* data)
{
    SelfJoinData* self = static_cast<SelfJoinData*>(data);
    // Create records the handle only after pthread_create returns. Without this wait the body
    // could call WaitForExit before that, find no handle and never try the self-join.
    self->started.WaitForSignal();
    self->thread->WaitForExit(false);
    return nullptr;
}
} // namespace

TEST(ThreadTest, JoiningItselfLogsAndDoesNotHang)
{
#if ORVEX_TSAN
    // Its join interceptor forgets the thread before the join fails, and the
    // detach that follows then stops the process.
    GTEST_SKIP() << "ThreadSanitizer cannot follow a failed self-join";
#endif
    ConsoleCapture capture;
    Thread thread;
    thread.SetName("SelfJoiner");
    SelfJoinData data{&thread, {}};
    thread.Run(&JoinSelf, &data);
    data.started.Signal();
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsRunning(); })) << "self-join hung";
    ASSERT_TRUE(WaitUntil([&] { return capture.Prints().size() >= 2; }));

    const std::vector<CapturedConsolePrint> prints = capture.Prints();
    EXPECT_EQ(prints[0].text.rfind("***Thread 'SelfJoiner' tried to join itself!***\n", 0), 0u) << prints[0].text;
    EXPECT_EQ(prints[1].text.rfind("Error joining threads: " + std::to_string(EDEADLK) + "\n", 0), 0u)
        << prints[1].text;
    EXPECT_EQ(prints[0].consoleKind, 0);
    // The self-join gave up the handle and detached the thread, so this call has nothing left to
    // join.
    thread.WaitForExit(false);
}

TEST(ThreadTest, SleepSplitsWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        unsigned long long wholeSeconds, microseconds;
    };
    const Case cases[] = {
        {1.5, 1, 500000},
        {2.25, 2, 250000},
        {0.0, 0, 0},
        {-1.0, 0, 0},
        {0.000001, 0, 1},
        // In single precision 0.99999999 is 1: the rest would be negative.
        {0.99999999, 1, 0},
        {NAN, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Preset to 99 to show that both results are written even for negative input or NaN. 2.25
        // splits into 2 and 0.25 * 1000000 = 250000.
        unsigned long long whole = 99, micro = 99;
        Thread::SplitSleepDuration(c.seconds, whole, micro);
        EXPECT_EQ(whole, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(micro, c.microseconds) << c.seconds;
    }
}

TEST(ThreadTest, SleepWaitsAndNegativeReturnsAtOnce)
{
    auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.03);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    start = std::chrono::steady_clock::now();
    Thread::Sleep(-5.0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(ThreadTest, MainThreadIsTheOneThatRanStaticInitialisation)
{
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(GetMainThreadID()));

    // Starts as true, so a false must come from the worker.
    bool workerIsMain = true;
    std::thread worker([&] { workerIsMain = CurrentThreadIsMainThread(); });
    worker.join();
    EXPECT_FALSE(workerIsMain);

    // Run-time initialisation records its own thread again.
    const Thread::ThreadID original = GetMainThreadID();
    std::thread recorder(
        [&]
        {
            // The recorder thread makes itself the main one, so the test thread loses that role
            // until it calls RecordMainThreadID again below. Leaving that call out would carry
            // over into later tests.
            RecordMainThreadID();
            workerIsMain = CurrentThreadIsMainThread();
        });
    recorder.join();
    EXPECT_TRUE(workerIsMain);
    EXPECT_FALSE(CurrentThreadIsMainThread());
    RecordMainThreadID();
    EXPECT_TRUE(pthread_equal(original, GetMainThreadID()));
}
