/*
 * These tests drive the small pieces a client thread and its worker synchronise with, plus the
 * lookup functions of the command table. The fence and semaphore tests start a second thread that
 * blocks, check through an atomic flag that it is still blocked, then release it and join. Console
 * capture gives access to the logged text where an error path is expected to report itself. The
 * throttle and command table tests run on one thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedSync.h"

namespace ThreadedSyncTests
{
TEST(GfxPresentThrottle, PresentsWithoutBeginFrameAskForOnePostAndTheNextBeginFrameWaitsOnce)
{
    GfxPresentThrottle throttle;
    EXPECT_FALSE(throttle.OnBeginFrame()) << "nothing presented yet";
    // Two presents in a row leave one post outstanding: the first header asks for it, the second
    // does not, while presentCount still goes 1, 2. The next OnBeginFrame consumes that wait, so
    // the one after returns false and a later present asks again.
    const GfxPresentHeader first = throttle.OnPresentFrame(false);
    const GfxPresentHeader second = throttle.OnPresentFrame(true);
    EXPECT_EQ(first.postPresentSignal, 1);
    EXPECT_EQ(first.recordPresent, 0);
    EXPECT_EQ(first.presentCount, 1);
    EXPECT_EQ(second.postPresentSignal, 0);
    EXPECT_EQ(second.recordPresent, 1);
    EXPECT_EQ(second.presentCount, 2);
    EXPECT_TRUE(throttle.OnBeginFrame());
    EXPECT_FALSE(throttle.OnBeginFrame());
    EXPECT_EQ(throttle.OnPresentFrame(false).postPresentSignal, 1);
}

TEST(GfxCpuFences, WaitReturnsOnceTheWorkerRanTheFenceAndRefusesOneNeverInserted)
{
    GfxCpuFences fences;
    EXPECT_EQ(fences.GetNext(), 1u);
    fences.Insert();
    const uint32_t last = fences.Insert();
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(fences.GetNext(), 3u);

    std::atomic<bool> waited{false};
    std::thread client(
        [&]
        {
            fences.Wait(last);
            waited = true;
        });
    // The test thread plays the worker. One execution completes fence 1 while the client waits for
    // fence 2, so the flag must stay false until the second call.
    fences.OnWorkerExecuted();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(waited.load()) << "only the first fence ran";
    fences.OnWorkerExecuted();
    client.join();
    EXPECT_TRUE(waited.load());

    ConsoleCapture capture;
    const auto start = std::chrono::steady_clock::now();
    // Fence 3 was never inserted, so nothing would ever complete it; the wait has to log and
    // return instead of hanging.
    fences.Wait(last + 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(capture.AllText().find("CPU fence is invalid or very old!"), std::string::npos);
}

std::atomic<int> g_FailingWaits{0};
int WaitThatFailsTwice(sem_t* semaphore)
{
    // fetch_add returns the old count, so calls 0 and 1 fail and call 2 reaches the real sem_wait.
    if (g_FailingWaits.fetch_add(1) < 2)
    {
        errno = EINVAL;
        return -1;
    }
    return sem_wait(semaphore);
}

TEST(GfxWorkerSemaphore, FailedWaitIsLoggedWithItsErrnoAndRetriedUntilPosted)
{
    GfxWorkerSemaphore semaphore;
    ConsoleCapture capture;
    g_FailingWaits = 0;
    GfxWorkerSemaphore::SetWaitFunctionForTests(&WaitThatFailsTwice);
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            returned = true;
        });
    // A count of 3 means both failures are over and the waiter has entered its third call, which
    // can only end with a post.
    while (g_FailingWaits.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(returned.load()) << "a failed wait must not pass for a post";
    semaphore.Signal();
    waiter.join();
    // The replacement is set through the class, not the object, so it is cleared only after the
    // join, when the waiter can no longer call it.
    GfxWorkerSemaphore::SetWaitFunctionForTests(nullptr);
    EXPECT_TRUE(returned.load());
    const std::string text = capture.AllText();
    const std::string line = "Failed to wait on a semaphore (errno:22)";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from first + 1 finds a second copy of the line, one for each of the two failures.
    EXPECT_NE(text.find(line, first + 1), std::string::npos) << "each failure is logged";
}

TEST(GfxCommands, NamesAndBlockingFollowTheCommandTable)
{
    struct Case
    {
        int32_t id;
        const char* name;
        bool blocking;
    };
    // Ids 10000, 10164 and -5 probe outside the named range, 10002 and 10109 are gaps inside it;
    // an id without a name must also count as non-blocking.
    const Case cases[] = {
        {10001, "InvalidateState", false},
        {10002, nullptr, false},
        {10025, "SetViewport", false},
        {10036, "CreateGpuProgram", true},
        {10075, "PresentFrame", false},
        {10077, "FinishRendering", true},
        {10099, "Quit", true},
        {10109, nullptr, false},
        {10127, "AcquireContextOnThisThread", true},
        {10163, "ExtSetValueAndNotify", false},
        {10000, nullptr, false},
        {10164, nullptr, false},
        {-5, nullptr, false},
    };
    for (const Case& c : cases)
    {
        const char* name = GetGfxCommandName(c.id);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << c.id;
        else
            EXPECT_STREQ(name, c.name) << c.id;
        EXPECT_EQ(IsBlockingGfxCommand(c.id), c.blocking) << c.id;
    }
}
} // namespace ThreadedSyncTests
