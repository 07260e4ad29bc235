/*
 * Checks that Semaphore keeps early signals, blocks without one and logs errors once destroyed,
 * that SemaphoreLock keeps other threads out, and that the atomic helpers return and store the
 * right values. The threaded cases use either a request and reply pair or a total that comes out
 * short if an update is lost. Threads are joined before their plain results are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/SemaphoreLock.h"

TEST(SemaphoreTest, CountsSignalsGivenBeforeTheWait)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    // Both waits return at once: the count was kept.
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    SUCCEED();
}

TEST(SemaphoreTest, SignalWakesWaiterOnAnotherThread)
{
    Semaphore request;
    Semaphore reply;
    std::atomic<int> rounds{0};
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                request.WaitForSignal();
                rounds.fetch_add(1);
                reply.Signal();
            }
        });
    // The worker cannot start another round before the next request, so after each reply the count
    // is exactly i + 1: 1 after the first, 100 after the last.
    for (int i = 0; i < 100; ++i)
    {
        request.Signal();
        reply.WaitForSignal();
        EXPECT_EQ(rounds.load(), i + 1) << "reply arrived before the worker's round";
    }
    worker.join();
}

TEST(SemaphoreTest, WaiterBlocksUntilSignalled)
{
    Semaphore semaphore;
    std::atomic<bool> woke{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            woke = true;
        });
    // Gives a wait that returns wrongly the time to show it; a waiter that is slow to start cannot
    // make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(woke.load()) << "wait returned without a signal";
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(SemaphoreTest, OperationsOnDestroyedSemaphoreAreLoggedAndCarryOn)
{
    ConsoleCapture capture;
    Semaphore semaphore;
    semaphore.Destroy();
    semaphore.Destroy();
    semaphore.Signal();
    semaphore.WaitForSignal();
    const std::vector<CapturedConsolePrint> prints = capture.Prints();
    // Two prints for four calls: both Destroy calls are silent, Signal and WaitForSignal log one
    // each.
    ASSERT_EQ(prints.size(), 2u);
    const std::string code = std::to_string(EINVAL);
    // rfind with position 0 matches only at the start, so whatever follows the checked prefix may
    // vary.
    EXPECT_EQ(prints[0].text.rfind("Failed to post to a semaphore (errno:" + code + ")\n\n \n(Filename: ", 0), 0u)
        << prints[0].text;
    EXPECT_EQ(prints[1].text.rfind("Failed to wait on a semaphore (errno:" + code + ")\n", 0), 0u) << prints[1].text;

    // Create makes the destroyed semaphore usable again, which the unchanged print count shows.
    semaphore.Create();
    semaphore.Signal();
    semaphore.WaitForSignal();
    EXPECT_EQ(capture.Prints().size(), 2u);
}

TEST(SemaphoreLockTest, SecondLockerWaitsUntilFirstUnlocks)
{
    SemaphoreLock lock;
    lock.Lock();
    std::atomic<bool> started{false};
    std::atomic<bool> acquired{false};
    std::thread second(
        [&]
        {
            started = true;
            lock.Lock();
            acquired = true;
            lock.Unlock();
        });
    while (!started.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(acquired.load()) << "second thread took a held lock";
    lock.Unlock();
    second.join();
    EXPECT_TRUE(acquired.load());

    // Uncontended again afterwards.
    lock.Lock();
    lock.Unlock();
}

TEST(SemaphoreLockTest, ContendedCounterStaysExact)
{
    SemaphoreLock lock;
    long long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    lock.Lock();
                    // A read and a write in two steps: without exclusion two threads could both
                    // read 7 and both store 8, and the total would fall below 120000.
                    counter = counter + 1;
                    lock.Unlock();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 6 * 20000);
}

TEST(AtomicOpsTest, AddAndCompareExchange)
{
    int value = 5;
    EXPECT_EQ(AtomicAdd(&value, 3), 8);
    EXPECT_EQ(AtomicIncrement(&value), 9);
    EXPECT_EQ(AtomicDecrement(&value), 8);
    // The new value comes before the expected one: the value is 8, not 7, so nothing is stored;
    // with 8 expected, 100 is.
    EXPECT_FALSE(AtomicCompareExchange(&value, 100, 7));
    EXPECT_EQ(AtomicLoad(&value), 8);
    EXPECT_TRUE(AtomicCompareExchange(&value, 100, 8));
    EXPECT_EQ(value, 100);

    int shared = 0;
    int casCounter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    AtomicAdd(&shared, 2);
                    int seen;
                    // Retries until no other thread changed the counter between the load and the
                    // exchange, so each pass adds exactly 1.
                    do
                        seen = AtomicLoad(&casCounter);
                    while (!AtomicCompareExchange(&casCounter, seen + 1, seen));
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 80000);
    EXPECT_EQ(casCounter, 40000);
}
