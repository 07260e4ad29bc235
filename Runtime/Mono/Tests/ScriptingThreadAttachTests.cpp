/*
 * Checks how threads attach to the scripting runtime: what happens beyond the fixed table's
 * capacity, how attachments nest, and what the scoped helper does. The work runs on fresh
 * std::threads because the main thread is attached already. Each worker detaches before it ends,
 * so the usage counters read from the main thread can be compared with exact numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreadAttach.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class ScriptingThreadAttachTest : public ScriptingFixture
{
};
} // namespace

TEST_F(ScriptingThreadAttachTest, MoreThreadsThanEntriesAllRunScriptCodeAttached)
{
    // Three threads more than the table holds, so the table fills up and exactly three land in the
    // overflow.
    constexpr int kThreads = kScriptingAttachTableEntries + 3;
    std::atomic<int> attached{0};
    std::atomic<bool> release{false};
    // Workers count their failures here, and the main thread asserts on the sum after joining
    // them.
    std::atomic<int> failures{0};
    std::atomic<int> entriesSeen{0}, overflowSeen{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; i++)
    {
        threads.emplace_back(
            [&]
            {
                ScriptingThreadPtr handle = AttachCurrentThreadToScripting();
                if (handle == nullptr || !ScriptingIsCurrentThreadAttached())
                    failures++;
                attached++;
                // Holds every thread attached until the main thread has read the counters; a
                // thread leaving early would free an entry for another and hide the overflow.
                while (!release.load())
                    std::this_thread::yield();
                // The reference keeps the target alive during the call, since the invocation
                // receives a bare pointer.
                ScriptingObjectRef target = ScriptingObjectNew(&Calls::StaticClass());
                ScriptingInvocation call(&Calls::StaticClass(), "ReturnInt");
                call.object = target.Get();
                call.logExceptions = false;
                if (!call.Invoke() || call.exception)
                    failures++;
                if (!DetachCurrentThreadFromScripting() || ScriptingIsCurrentThreadAttached())
                    failures++;
            });
    }
    // Waits for the last attachment, otherwise the counts below would be taken too early.
    while (attached.load() < kThreads)
        std::this_thread::yield();
    entriesSeen = GetScriptingAttachTableEntriesInUse();
    overflowSeen = GetScriptingAttachOverflowInUse();
    release = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load()) << "a thread beyond the table's entries ran unattached";
    EXPECT_EQ(kScriptingAttachTableEntries, entriesSeen.load());
    EXPECT_EQ(kThreads - kScriptingAttachTableEntries, overflowSeen.load());
    EXPECT_EQ(0, GetScriptingAttachTableEntriesInUse());
    EXPECT_EQ(0, GetScriptingAttachOverflowInUse());
}

TEST_F(ScriptingThreadAttachTest, AttachmentsNestAndUnattachedDetachFails)
{
    std::thread worker(
        []
        {
            EXPECT_FALSE(DetachCurrentThreadFromScripting()) << "never attached";
            ScriptingThreadPtr first = AttachCurrentThreadToScripting();
            ScriptingThreadPtr second = AttachCurrentThreadToScripting();
            EXPECT_EQ(first, second);
            EXPECT_EQ(1, GetScriptingAttachTableEntriesInUse()) << "one entry per thread";
            // Two attaches need two detaches: the first lowers the nesting from 2 to 1, the second
            // ends the attachment, and a third has nothing to undo and returns false.
            EXPECT_TRUE(DetachCurrentThreadFromScripting());
            EXPECT_TRUE(ScriptingIsCurrentThreadAttached()) << "still one attachment left";
            EXPECT_TRUE(DetachCurrentThreadFromScripting());
            EXPECT_FALSE(ScriptingIsCurrentThreadAttached());
            EXPECT_FALSE(DetachCurrentThreadFromScripting());
        });
    worker.join();
}

TEST_F(ScriptingThreadAttachTest, ScopedAttachDoesNothingOnTheMainThread)
{
    {
        ScopedScriptingThreadAttach attach;
        // The main thread's own attachment takes no table entry, so zero shows that the scope
        // added none.
        EXPECT_EQ(0, GetScriptingAttachTableEntriesInUse());
    }
    EXPECT_TRUE(ScriptingIsCurrentThreadAttached()) << "the main thread stays attached";
    std::thread worker(
        []
        {
            {
                ScopedScriptingThreadAttach attach;
                EXPECT_TRUE(ScriptingIsCurrentThreadAttached());
            }
            EXPECT_FALSE(ScriptingIsCurrentThreadAttached());
        });
    worker.join();
}
