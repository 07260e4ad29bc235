/*
 * Checks how threads attach to the script runtime and how they compete for shared state. Direct
 * attachments, an AttachTable with a fixed number of entries and a WrapperSlot are each driven
 * from worker threads, and barriers fix the order of steps where the outcome depends on it.
 * Successful attachments are counted per thread, so each needs its own detach before the thread
 * counts as unattached.
 */
#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace RuntimeTests
{
class ThreadAttachTest : public ::testing::Test
{
protected:
    void SetUp() override { Initialize(); }
};

TEST_F(ThreadAttachTest, AttachmentsNestPerThread)
{
    // A new thread is used because the test's own thread is already attached and could not show
    // the unattached state.
    std::thread worker(
        []
        {
            EXPECT_FALSE(IsCurrentThreadAttached());
            EXPECT_FALSE(DetachCurrentThread()) << "detaching an unattached thread answers false";
            ThreadRecord* first = AttachCurrentThread();
            // The second attach returns the same record and raises the nesting to two, so the
            // first detach leaves one and the second ends it.
            ThreadRecord* second = AttachCurrentThread();
            EXPECT_EQ(first, second);
            EXPECT_TRUE(DetachCurrentThread(second));
            EXPECT_TRUE(IsCurrentThreadAttached()) << "one attachment is still outstanding";
            EXPECT_TRUE(DetachCurrentThread(first));
            EXPECT_FALSE(IsCurrentThreadAttached());
        });
    worker.join();
    EXPECT_TRUE(IsCurrentThreadAttached()) << "the main thread stays attached";
}

// More threads than entries: every thread is attached and runs script code; none is
// turned away by a full table.
TEST_F(ThreadAttachTest, FullTableStillAttachesEveryThread)
{
    // Seven threads on a table of four give 4 entries in use and 3 overflow attachments.
    constexpr int kThreads = 7;
    AttachTable table(4);
    Ref<Behaviour> behaviour = New<Behaviour>();
    const Method& twice = *Behaviour::StaticClass().FindMethod("Twice");
    // The extra participant is the test's own thread. The first barrier lets it count once all
    // seven are attached; the second keeps them attached until it has counted.
    std::barrier allAttached(kThreads + 1), checked(kThreads + 1);
    std::atomic<int> nullHandles{0}, unattached{0}, failedCalls{0}, failedDetach{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                if (!table.Attach())
                    ++nullHandles;
                if (!IsCurrentThreadAttached())
                    ++unattached;
                int32_t value = t;
                // The argument array holds the address of value, so value must outlive the call.
                // Twice is static, hence the null instance.
                void* args[] = {&value};
                Ref<Exception> exception;
                Ref<Object> result = Invoke(twice, nullptr, args, &exception);
                // The exception is tested first, so a failed call's result is not unboxed. Thread
                // 3 expects 6.
                if (exception || Unbox<int32_t>(result) != 2 * t)
                    ++failedCalls;
                allAttached.arrive_and_wait();
                checked.arrive_and_wait();
                if (!table.Detach())
                    ++failedDetach;
                if (IsCurrentThreadAttached())
                    ++unattached;
            });
    }
    allAttached.arrive_and_wait();
    EXPECT_EQ(table.GetEntriesInUse(), 4u);
    EXPECT_EQ(table.GetOverflowInUse(), 3u);
    checked.arrive_and_wait();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(nullHandles.load(), 0);
    EXPECT_EQ(unattached.load(), 0);
    EXPECT_EQ(failedCalls.load(), 0);
    EXPECT_EQ(failedDetach.load(), 0);
    EXPECT_EQ(table.GetEntriesInUse(), 0u);
    EXPECT_EQ(table.GetOverflowInUse(), 0u);
}

// A thread whose entry lies after a freed one re-attaches through its own entry, so its
// first detach cannot end the attachment it still relies on.
TEST_F(ThreadAttachTest, ReattachUsesTheThreadsOwnEntry)
{
    AttachTable table(4);
    // One barrier serves all three steps, making the second thread attach after the first and
    // attach again after entry 0 is freed.
    std::barrier step(2);
    std::thread first(
        [&]
        {
            table.Attach();              // entry 0
            step.arrive_and_wait();      // (1)
            step.arrive_and_wait();      // (2) second thread holds entry 1
            EXPECT_TRUE(table.Detach()); // entry 0 becomes free
            step.arrive_and_wait();      // (3)
        });
    std::thread second(
        [&]
        {
            step.arrive_and_wait(); // (1)
            table.Attach();         // entry 1
            step.arrive_and_wait(); // (2)
            step.arrive_and_wait(); // (3)
            table.Attach();         // must count on entry 1, not take the free entry 0
            // One entry in use shows that the second attach nested on entry 1. It takes two
            // detaches to end it, and a third answers false.
            EXPECT_EQ(table.GetEntriesInUse(), 1u);
            EXPECT_TRUE(table.Detach());
            EXPECT_TRUE(IsCurrentThreadAttached()) << "first detach of a nested attachment ended it";
            EXPECT_TRUE(table.Detach());
            EXPECT_FALSE(IsCurrentThreadAttached());
            EXPECT_FALSE(table.Detach());
        });
    first.join();
    second.join();
    EXPECT_EQ(table.GetEntriesInUse(), 0u);
}

TEST_F(ThreadAttachTest, RacingWrapperCreationEndsWithOneBinding)
{
    for (int round = 0; round < 200; ++round)
    {
        WrapperSlot slot;
        std::barrier start(2);
        Ref<Object> results[2];
        Object* created[2] = {};
        auto racer = [&](int index)
        {
            // Declared before the candidate, so it is destroyed after it and the thread is still
            // attached when the candidate's reference is released.
            ScopedThreadAttach attach;
            Ref<GameLogic> candidate = New<GameLogic>();
            // A raw pointer records identity without adding a reference, which would upset the
            // count of 3 below. The losing object may be gone by then, so the pointer is compared
            // and not followed.
            created[index] = candidate.Get();
            // Both candidates exist before either thread goes on, so the two binds run as close
            // together as possible.
            start.arrive_and_wait();
            results[index] = slot.BindOnce(candidate);
        };
        std::thread a(racer, 0), b(racer, 1);
        a.join();
        b.join();
        ASSERT_TRUE(results[0]);
        EXPECT_EQ(results[0], results[1]) << "both callers must get the same wrapper";
        EXPECT_TRUE(results[0].Get() == created[0] || results[0].Get() == created[1]);
        EXPECT_EQ(slot.Get(), results[0]);
        // The loser was dropped: only the slot and our two copies hold the winner.
        EXPECT_EQ(results[0]->GetRefCount(), 3u);
    }
    WrapperSlot slot;
    Ref<Object> first = New<GameLogic>();
    EXPECT_TRUE(slot.CompareAndSet(nullptr, first.Get()));
    EXPECT_FALSE(slot.CompareAndSet(nullptr, first.Get()));
    // Clearing the slot gives back its reference, so the count returns to the 1 held by first. The
    // failed exchange before it must leave no reference behind.
    EXPECT_TRUE(slot.CompareAndSet(first.Get(), nullptr));
    EXPECT_EQ(first->GetRefCount(), 1u);
}
} // namespace RuntimeTests
