#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Core/Threads/ProgressSignal.h"

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

TEST(ProgressSignalTest, AWaitReturnsAtOnceForNewsSinceTheLookAndTimesOutWithoutNews)
{
    ProgressSignal signal;
    const uint64_t seen = signal.Current();
    signal.Notify();
    EXPECT_NE(seen, signal.Current());
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(signal.WaitPast(seen, 10.0));
    EXPECT_LT(SecondsSince(start), 1.0);

    const Clock::time_point quiet = Clock::now();
    EXPECT_FALSE(signal.WaitPast(signal.Current(), 0.02));
    EXPECT_GE(SecondsSince(quiet), 0.015);
}

// A waiter that looks for work, finds none and waits must be woken by work
// handed over at any moment after its look: rounds of hand-overs with waits
// of ten seconds each finish in a fraction of that, so no wake-up was lost.
TEST(ProgressSignalTest, NoHandOverIsLostBetweenTheLookAndTheWait)
{
    ProgressSignal signal;
    std::atomic<int> handed{0};
    constexpr int kRounds = 2000;
    std::thread producer(
        [&]
        {
            for (int i = 1; i <= kRounds; i++)
            {
                handed.store(i, std::memory_order_seq_cst);
                signal.Notify();
                if (i % 7 == 0)
                    std::this_thread::yield();
            }
        });
    const Clock::time_point start = Clock::now();
    int taken = 0;
    int timedOut = 0;
    while (taken < kRounds)
    {
        const uint64_t seen = signal.Current();
        const int now = handed.load(std::memory_order_seq_cst);
        if (now > taken)
        {
            taken = now;
            continue;
        }
        if (!signal.WaitPast(seen, 10.0))
            timedOut++;
    }
    producer.join();
    EXPECT_EQ(0, timedOut);
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST(ProgressSignalTest, TheMainThreadsWaitForTheLoaderIsAFlagOthersRead)
{
    EXPECT_FALSE(MainThreadAwaitsLoader());
    SetMainThreadAwaitsLoader(true);
    bool seen = false;
    std::thread reader([&] { seen = MainThreadAwaitsLoader(); });
    reader.join();
    SetMainThreadAwaitsLoader(false);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(MainThreadAwaitsLoader());
}
