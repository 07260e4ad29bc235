/*
 * Checks the script-side time properties against the engine's time manager under a clock the tests
 * control. The fixture installs a fake clock that returns one shared number, so time passes just
 * when a test adds to it. Frame-based values also need an Update of the manager after the clock
 * moves, while real time is read straight from the clock. The time scale is put back to 1 before
 * each test, and log output is captured to see whether a refused scale was reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Time.h"

namespace TimeTestsCpp
{

using OrvexEngine::Time;

namespace
{
double g_TimeTestsNow = 0.0;
double TimeTestsFakeClock()
{
    return g_TimeTestsNow;
}

class ScriptTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        SetTimeSinceStartupSource(&TimeTestsFakeClock);
        GetTimeManager().SetTimeScale(1.0f);
    }
    // Takes the fake clock out again, so that later tests do not read a frozen time.
    void TearDown() override { SetTimeSinceStartupSource(nullptr); }
};
} // namespace

TEST_F(ScriptTimeTest, TimeScaleAcceptsZeroToHundredAndRefusesTheRest)
{
    const char* const kMessage = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    struct Case
    {
        float value;
        bool accepted;
    };
    const Case cases[] = {
        {0.0f, true},
        {0.5f, true},
        {100.0f, true},
        {100.5f, false},
        {-0.001f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases)
    {
        // Starts from 2, a value none of the cases use, so a refused case shows as an unchanged 2
        // and an accepted one as a real store. NaN compares false with both bounds, so a test for
        // "below 0 or above 100" alone would let it in.
        GetTimeManager().SetTimeScale(2.0f);
        PreLogCapture log;
        Time::set_timeScale(c.value);
        if (c.accepted)
        {
            EXPECT_EQ(c.value, Time::get_timeScale()) << c.value << " was not stored";
            EXPECT_EQ(0u, log.Count()) << c.value << " logged";
        }
        else
        {
            EXPECT_EQ(2.0f, Time::get_timeScale()) << c.value << " changed the scale";
            ASSERT_NE(nullptr, log.Find(kMessage)) << c.value;
            EXPECT_NE(0u, log.Find(kMessage)->mode & kError) << "not logged as an error";
        }
    }
}

TEST_F(ScriptTimeTest, ClocksFollowTheTimeManager)
{
    TimeManager& manager = GetTimeManager();
    g_TimeTestsNow = 10.0;
    manager.ResetTime();
    manager.SetTimeScale(0.5f); // scaled and unscaled clocks part
    // Quarter seconds are exact in binary, so the clock reaches 10.75 without rounding.
    for (int frame = 0; frame < 3; ++frame)
    {
        g_TimeTestsNow += 0.25;
        manager.Update();
    }
    EXPECT_EQ(static_cast<float>(manager.GetCurTime()), Time::get_time());
    EXPECT_EQ(manager.GetDeltaTime(), Time::get_deltaTime());
    EXPECT_EQ(static_cast<float>(manager.GetUnscaledTime()), Time::get_unscaledTime());
    EXPECT_EQ(static_cast<float>(manager.GetUnscaledDeltaTime()), Time::get_unscaledDeltaTime());
    EXPECT_EQ(manager.GetFrameCount(), Time::get_frameCount());
    EXPECT_GT(Time::get_frameCount(), 0) << "frames were not counted";
    EXPECT_NE(Time::get_deltaTime(), Time::get_unscaledDeltaTime()) << "the scale did not reach the scaled clock";

    // The clock moves on with no Update after it, so real time must come from the clock and not
    // from the last frame.
    g_TimeTestsNow += 5.0;
    EXPECT_FLOAT_EQ(static_cast<float>(manager.GetRealtimeSinceStartup()), Time::get_realtimeSinceStartup());
    const float before = Time::get_realtimeSinceStartup();
    g_TimeTestsNow += 2.0;
    EXPECT_FLOAT_EQ(before + 2.0f, Time::get_realtimeSinceStartup()) << "real time did not follow the clock";
}
} // namespace TimeTestsCpp
