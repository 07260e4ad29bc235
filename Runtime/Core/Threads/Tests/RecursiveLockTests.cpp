/*
 * Checks RecursiveLock from its owner and from other threads: each level taken must be given back
 * before another thread gets in. Whether the lock is free is asked through a short-lived second
 * thread, because the owner's own TryLock succeeds either way. The sleeps only give a waiter time
 * to block or to slip in too early.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/RecursiveLock.h"

namespace
{
// Tries the lock once from a new thread and gives it back if taken, so a free lock stays free. The
// join makes the plain bool ready to read.
bool OtherThreadAcquires(RecursiveLock& lock)
{
    bool acquired = false;
    std::thread other(
        [&]
        {
            acquired = lock.TryLock();
            if (acquired)
                lock.Unlock();
        });
    other.join();
    return acquired;
}

// constinit refuses to compile if the lock needed a run-time constructor, so a global lock is
// ready before any static initialiser runs.
constinit RecursiveLock gStaticLock;
} // namespace

TEST(RecursiveLockTest, OwnerMayLockAgainAndOnlyTheLastUnlockReleases)
{
    RecursiveLock lock;
    lock.Lock();
    EXPECT_TRUE(lock.TryLock()) << "refused to its owner";
    lock.Lock();
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    // Lock, TryLock and Lock took three levels, so others stay out at 3, 2 and 1 and get in at 0.
    for (int held = 3; held > 0; held--)
    {
        EXPECT_FALSE(OtherThreadAcquires(lock)) << "another thread got it with " << held << " locks held";
        lock.Unlock();
    }
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_TRUE(OtherThreadAcquires(lock));
    // A thread that held it and let go does not count as its owner.
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(RecursiveLockTest, ABlockedThreadGetsTheLockWhenTheOwnerLetsGo)
{
    RecursiveLock lock;
    lock.Lock();
    lock.Lock();
    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            lock.Lock();
            acquired = true;
            lock.Unlock();
        });
    // Long enough for the waiter to reach the futex in most runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(acquired) << "got in while the owner still held one level";
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired);
    EXPECT_TRUE(OtherThreadAcquires(lock)) << "left locked after the waiter's release";
}

TEST(RecursiveLockTest, ContendedNestedLockingLosesNoUpdate)
{
    RecursiveLock lock;
    // Plain ints: a missing happens-before between holders shows as a lost
    // update here and as a race under the thread sanitizer.
    int counter = 0;
    int inside = 0;
    int overlaps = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    lock.Lock();
                    // inside is 0 here as long as the lock keeps other threads out; a thread that
                    // got in beside a holder would add 1 to overlaps.
                    overlaps += inside;
                    inside++;
                    lock.Lock();
                    ++counter;
                    lock.Unlock();
                    inside--;
                    lock.Unlock();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_EQ(overlaps, 0);
    EXPECT_TRUE(OtherThreadAcquires(lock));
}

TEST(RecursiveLockTest, GlobalLockIsConstantInitialised)
{
    gStaticLock.Lock();
    EXPECT_TRUE(gStaticLock.TryLock());
    gStaticLock.Unlock();
    EXPECT_FALSE(OtherThreadAcquires(gStaticLock));
    gStaticLock.Unlock();
    EXPECT_TRUE(OtherThreadAcquires(gStaticLock));
}
