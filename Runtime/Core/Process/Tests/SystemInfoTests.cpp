/*
 * Checks the processor count, the startup clock and the standard folders, both as read from the
 * system and as overridden. The overrides and the environment outlive a test, so the fixture
 * clears the former around each test and ScopedEnv puts the latter back at the end of a scope.
 * Expected values come from the system itself where they depend on the machine, such as the
 * affinity mask.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Process/SystemInfo.h"

namespace
{
// The folder and clock overrides are process-wide; each test starts and ends
// without any.
class SystemInfoTest : public ::testing::Test
{
protected:
    // Clearing before the test as well as after it keeps out overrides set by code that does not
    // use this fixture.
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore()
    {
        ClearFolderOverrides();
        ClearProcessorCountOverride();
        // A null source brings back the built-in clock.
        SetTimeSinceStartupSource(nullptr);
    }
};
} // namespace

TEST_F(SystemInfoTest, ProcessorCountIsInjectable)
{
    ClearProcessorCountOverride();
    const int real = GetProcessorCount();
    EXPECT_GE(real, 1);

    // Injected values come back as given, even below 1: the caller clamps.
    for (int injected : {1, 2, 64, 0, -3})
    {
        SetProcessorCountOverride(injected);
        EXPECT_EQ(GetProcessorCount(), injected);
    }
    ClearProcessorCountOverride();
    EXPECT_EQ(GetProcessorCount(), real);
}

TEST_F(SystemInfoTest, ProcessorCountIsTheProcessorsTheThreadMayRunOn)
{
    ClearProcessorCountOverride();
    cpu_set_t allowed;
    // Pid 0 means the calling thread, whose mask is then the reference for the count.
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    EXPECT_EQ(int(cpus.size()), GetProcessorCount());
    // Narrowed to one and then two of them, in a thread of its own so the
    // test's own thread keeps its set.
    std::vector<int> counts;
    std::thread narrowed(
        [&]
        {
            // With a single allowed processor only the first pass runs; otherwise the passes keep
            // one and then two.
            for (size_t keep = 1; keep <= std::min<size_t>(2, cpus.size()); ++keep)
            {
                cpu_set_t some;
                CPU_ZERO(&some);
                for (size_t i = 0; i < keep; ++i)
                    CPU_SET(cpus[i], &some);
                // A refusal ends the thread early, and the checks below then cover just the counts
                // gathered so far.
                if (sched_setaffinity(0, sizeof(some), &some) != 0)
                    return;
                counts.push_back(GetProcessorCount());
            }
        });
    // The join orders the thread's writes to counts before the reads below.
    narrowed.join();
    ASSERT_FALSE(counts.empty());
    // Pass i kept i + 1 processors, so counts[0] must be 1 and counts[1] must be 2.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(int(i + 1), counts[i]);
}

namespace
{
// The clock source is a plain function without arguments, so the test steers it through this
// global.
double gFakeNow = 0.0;
double FakeSystemClock()
{
    return gFakeNow;
}
} // namespace

TEST_F(SystemInfoTest, TimeSinceStartupIsMonotonicAndInjectable)
{
    const double first = GetTimeSinceStartup();
    EXPECT_GE(first, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double second = GetTimeSinceStartup();
    // A sleep lasts at least as long as asked, so 5 ms is a lower bound; no upper bound is
    // checked, as a busy machine may add to it.
    EXPECT_GE(second - first, 0.005);

    SetTimeSinceStartupSource(&FakeSystemClock);
    gFakeNow = 12.5;
    EXPECT_EQ(GetTimeSinceStartup(), 12.5);
    gFakeNow = 13.0;
    EXPECT_EQ(GetTimeSinceStartup(), 13.0);

    SetTimeSinceStartupSource(nullptr);
    // The real clock goes on from its own start and is not rebased by the fake 13.0.
    EXPECT_GE(GetTimeSinceStartup(), second);
}

namespace
{
// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; string literals do.
    ScopedEnv(const char* name, const char* value)
        : m_Name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer from getenv. Unset and empty are told apart by m_HadValue, so the destructor
        // restores either one exactly.
        const char* old = getenv(name);
        m_HadValue = old != nullptr;
        if (m_HadValue)
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_HadValue)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    bool m_HadValue = false;
    std::string m_Old;
};
} // namespace

TEST_F(SystemInfoTest, DocumentsAndCachesFollowXdgThenHome)
{
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(GetDocumentsFolder(), "/xdg/data/Orvex/Documents");
        EXPECT_EQ(GetCachesFolder(), "/xdg/cache/Orvex");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        // A relative XDG path does not count, so the cache folder falls back to HOME just as if
        // the variable were unset.
        ScopedEnv cache("XDG_CACHE_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(GetDocumentsFolder(), "/home/player/.local/share/Orvex/Documents");
        EXPECT_EQ(GetCachesFolder(), "/home/player/.cache/Orvex");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // With neither variable to build on, the answer is an empty string and not a relative
        // path.
        EXPECT_EQ(GetDocumentsFolder(), "");
        EXPECT_EQ(GetCachesFolder(), "");
    }
}

TEST_F(SystemInfoTest, FoldersCanBeSet)
{
    SetDocumentsFolder("/tmp/docs");
    SetCachesFolder("/tmp/caches");
    SetApplicationBundlePath("/opt/orvex");
    EXPECT_EQ(GetDocumentsFolder(), "/tmp/docs");
    EXPECT_EQ(GetCachesFolder(), "/tmp/caches");
    EXPECT_EQ(GetApplicationBundlePath(), "/opt/orvex");
}

TEST_F(SystemInfoTest, BundlePathIsTheExecutablesFolder)
{
    const std::string bundle = GetApplicationBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_EQ(bundle[0], '/');
    // No trailing slash, so callers can append "/name".
    EXPECT_NE(bundle.back(), '/');
    EXPECT_EQ(GetDeviceGeneration(), 0);
}
