/*
 * Checks Mutex from its owner's side and from other threads: recursive locking, the ownership
 * probe, exclusion through AutoLock and use as a global. As the owner may always lock again,
 * exclusion can only be seen from a second thread, so the tests start one and join it before
 * reading its result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"

TEST(MutexTest, OwnerMayLockAgainAndEachLockNeedsUnlock)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()) << "recursive lock refused to its owner";

    // Tries the lock from a fresh thread and gives it back on success, so the probe leaves the
    // mutex as it found it.
    auto otherThreadAcquires = [&]
    {
        bool acquired = false;
        std::thread other(
            [&]
            {
                acquired = mutex.TryLock();
                if (acquired)
                    mutex.Unlock();
            });
        other.join();
        return acquired;
    };

    // The owner has locked twice, so the depth goes 2, 1, 0 over the two unlocks and only the last
    // lets another thread in.
    EXPECT_FALSE(otherThreadAcquires());
    mutex.Unlock();
    EXPECT_FALSE(otherThreadAcquires()) << "one unlock released two locks";
    mutex.Unlock();
    EXPECT_TRUE(otherThreadAcquires());
}

TEST(MutexTest, IsLockedByOtherThread)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLockedByOtherThread());

    mutex.Lock();
    EXPECT_FALSE(mutex.IsLockedByOtherThread()) << "the owner was told another thread holds it";
    bool seenFromOther = false;
    std::thread other([&] { seenFromOther = mutex.IsLockedByOtherThread(); });
    other.join();
    EXPECT_TRUE(seenFromOther);
    mutex.Unlock();

    // The probe must not leave it locked.
    std::thread after([&] { seenFromOther = mutex.IsLockedByOtherThread(); });
    after.join();
    EXPECT_FALSE(seenFromOther);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(MutexTest, AutoLockExcludesOtherThreads)
{
    Mutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    Mutex::AutoLock lock(mutex);
                    // The nested lock goes out of scope first and only lowers the depth; the outer
                    // one then releases the mutex.
                    Mutex::AutoLock nested(mutex);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads times 20000 rounds. The counter is a plain int, so overlapping increments could
    // lose some.
    EXPECT_EQ(counter, 80000);
    EXPECT_FALSE(mutex.IsLockedByOtherThread());
}

namespace
{
// Constant-initialised: usable by any static initialiser, whatever the order.
constinit Mutex gStaticMutex;
} // namespace

TEST(MutexTest, GlobalMutexIsConstantInitialised)
{
    gStaticMutex.Lock();
    // Taken by the same thread, so this is a second level and needs the second Unlock below.
    EXPECT_TRUE(gStaticMutex.TryLock());
    gStaticMutex.Unlock();
    gStaticMutex.Unlock();
}
