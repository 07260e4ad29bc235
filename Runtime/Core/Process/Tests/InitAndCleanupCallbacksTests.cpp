/*
 * Checks the table of init and cleanup callbacks: registration before main, the order of both
 * walks, and growth during a walk. Callbacks leave their mark in the shared gTrace or in a
 * counter, so a test clears that before the walk it measures and compares it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"

namespace
{
std::string gTrace;

// Set at compile time, so the initialiser below cannot have its result overwritten by this -1.
int gCountBeforeStaticRegistration = -1;
// Registered from a static initialiser, like the engine's modules. Running the
// process table would also run every other module's callbacks, so the tests
// below walk tables of their own.
const bool gRegisteredAtStaticInit = []
{
    gCountBeforeStaticRegistration = GetInitAndCleanupCallbackCount();
    RegisterInitAndCleanupCallbacks(nullptr, nullptr, 0);
    return true;
}();
} // namespace

TEST(InitAndCleanupCallbacksTest, ProcessTableAcceptsStaticRegistration)
{
    ASSERT_TRUE(gRegisteredAtStaticInit);
    // A pair of null callbacks still takes an entry, so the count must rise.
    EXPECT_GT(GetInitAndCleanupCallbackCount(), gCountBeforeStaticRegistration);
}

TEST(InitAndCleanupCallbacksTest, InitRunsByOrderKeyAndCleanupInReverse)
{
    InitAndCleanupCallbackTable table;
    table.Register([] { gTrace += "i5 "; }, [] { gTrace += "c5 "; }, 5);
    table.Register([] { gTrace += "i1 "; }, [] { gTrace += "c1 "; }, 1);
    table.Register([] { gTrace += "i3 "; }, nullptr, 3);
    table.Register([] { gTrace += "i3b "; }, [] { gTrace += "c3b "; }, 3);
    table.Register(
        nullptr, [] { gTrace += "c-2 "; }, -2);

    gTrace.clear();
    table.RunInit();
    // Key -2 has no init callback and leaves no mark; the two entries with key 3 keep their
    // registration order.
    EXPECT_EQ(gTrace, "i1 i3 i3b i5 ");

    gTrace.clear();
    table.RunCleanup();
    EXPECT_EQ(gTrace, "c5 c3b c1 c-2 ");
}

namespace
{
// Lets a callback without captures reach the table under test.
InitAndCleanupCallbackTable* gGrowingTable = nullptr;
}

TEST(InitAndCleanupCallbacksTest, EntriesAddedDuringInitRunInTheSameWalk)
{
    InitAndCleanupCallbackTable table;
    gGrowingTable = &table;
    table.Register(
        []
        {
            gTrace += "outer ";
            // Enough entries to move the table's storage mid-walk.
            for (int i = 0; i < 50; ++i)
                gGrowingTable->Register(nullptr, nullptr, 0);
            // Key -1000 sorts ahead of the running entry's 1000, so a walk that only moved forward
            // by position would miss it.
            gGrowingTable->Register([] { gTrace += "late "; }, nullptr, -1000);
        },
        nullptr, 1000);
    gTrace.clear();
    table.RunInit();
    EXPECT_EQ(gTrace, "outer late ") << "an entry registered during the walk was skipped";
    // The outer entry, 50 empty ones and the late one: 1 + 50 + 1.
    EXPECT_EQ(table.GetCount(), 52);
}

TEST(InitAndCleanupCallbacksTest, TableGrowsPastFortyEntries)
{
    static int sCalls;
    // A static keeps its value when the test is repeated in one process, so it is reset here.
    sCalls = 0;
    InitAndCleanupCallbackTable table;
    for (int i = 0; i < 60; ++i)
        table.Register([] { ++sCalls; }, [] { ++sCalls; }, i);
    EXPECT_EQ(table.GetCount(), 60);
    table.RunInit();
    EXPECT_EQ(sCalls, 60) << "entries beyond the fortieth were lost";
    table.RunCleanup();
    EXPECT_EQ(sCalls, 120);
}
