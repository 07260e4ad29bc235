/*
 * Drives a TimeManager with a hand-set clock and checks how its frame, fixed and unscaled clocks
 * move under resets, pauses, stalls and scaling. A test adds seconds to gNow, calls Update, then
 * calls StepFixedTime until it returns false, which makes the frame clock the active one again.
 * The fixture makes a new manager for each test and puts its own time source and log hook in
 * place. Many tests start with Prime, because the first two updates after a reset don't follow
 * real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
double gNow = 0.0;
double FakeNow()
{
    return gNow;
}

std::vector<std::string> gErrors;
void CaptureLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode, int)
{
    if (mode & kError)
        gErrors.push_back(message);
}

const char* const kRangeMessage = "Time.timeScale is out of range. Needs to be between 0 and 100.";

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constructor calls ResetTime, which reads the clock, so gNow and the time source have
        // to be in place before the object is made. Both origins then start at 100, not 0.
        gNow = 100.0;
        gErrors.clear();
        SetTimeSinceStartupSource(FakeNow);
        SetPreLogHook(CaptureLog);
        time = static_cast<TimeManager*>(ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        Object::DestructAndFree(time);
        SetPreLogHook(nullptr);
        SetTimeSinceStartupSource(nullptr);
    }

    // Runs the two frames that follow a reset and the fixed steps they allow,
    // so that the clock follows real time from here on.
    void Prime()
    {
        time->Update();
        while (time->StepFixedTime())
        {
        }
        // The first of these is the nominal frame and takes the clock to 0.02; the second is the
        // first to measure real time and takes it to 0.04. At scale 1 with a 0.02 step, each
        // allows one fixed step.
        for (int frame = 0; frame < 2; frame++)
        {
            gNow += 0.02;
            time->Update();
            while (time->StepFixedTime())
            {
            }
        }
    }

    // Runs one whole frame of the given length and returns how many fixed steps it allowed;
    // afterwards the frame clock is active.
    int Frame(double seconds)
    {
        gNow += seconds;
        time->Update();
        int steps = 0;
        while (time->StepFixedTime())
            steps++;
        return steps;
    }

    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, AfterAResetTheFirstFrameHoldsAndTheSecondAdvancesOneNominalFrame)
{
    time->SetTimeScale(0.5f);
    gNow += 7.0; // real time passing before the first frame must not show up
    time->Update();
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, time->GetInvDeltaTime());

    // The fixed step right after a reset runs once at fixed time 0.
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());

    gNow += 3.0;
    time->Update();
    EXPECT_NEAR(0.01, time->GetCurTime(), 1e-7);
    EXPECT_NEAR(0.01f, time->GetDeltaTime(), 1e-7);
    EXPECT_EQ(2, time->GetFrameCount());
    EXPECT_EQ(2, time->GetRenderFrameCount());
}

TEST_F(TimeManagerTest, WithScaleOneTimeFollowsRealTimeSinceTheLastReanchoring)
{
    Prime();
    double before = time->GetCurTime();
    Frame(0.03);
    EXPECT_NEAR(0.03f, time->GetDeltaTime(), 1e-6);
    EXPECT_NEAR(1.0f / 0.03f, time->GetInvDeltaTime(), 1e-2);
    EXPECT_NEAR(before + 0.03, time->GetCurTime(), 1e-9);
    // The last primed frame brought the unscaled clock up to 0.04, nominal frame included, so this
    // difference is only the new 0.03.
    EXPECT_NEAR(0.03, time->GetUnscaledDeltaTime(), 1e-9);
    // Real time since the reset: the two primed frames plus this one.
    EXPECT_NEAR(0.07, time->GetUnscaledTime(), 1e-9);
    EXPECT_NEAR(gNow - 100.0, time->GetRealtimeSinceStartup(), 1e-9);
}

TEST_F(TimeManagerTest, ALongStallIsClampedAndTheClockReanchors)
{
    Prime();
    double before = time->GetCurTime();
    // The frame clock may gain at most the maximum timestep, 1/3 here at scale 1, although 2
    // seconds went by.
    int steps = Frame(2.0);
    EXPECT_NEAR(1.0f / 3.0f, time->GetCurTime() - before, 1e-6);
    EXPECT_NEAR(1.0f / 3.0f, time->GetDeltaTime(), 1e-6);
    // From a fixed clock near 0.04, 0.3333 / 0.02 = 16.7 leaves room for 16 steps; the bound of 17
    // allows for rounding.
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);
    // Unscaled time still tells the truth about the stall.
    EXPECT_NEAR(2.0, time->GetUnscaledDeltaTime(), 1e-9);

    // The next frame continues from the clamped clock, not from the stall.
    before = time->GetCurTime();
    Frame(0.03);
    EXPECT_NEAR(0.03, time->GetCurTime() - before, 1e-6);
}

TEST_F(TimeManagerTest, FixedStepsCoverTheFrameClockInEqualSteps)
{
    Prime();
    struct Case
    {
        double frame;
        int steps;
    };
    // Fixed clock at 0.04 and frame clock at 0.04 after priming.
    const Case cases[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.005, 0}, {0.035, 2}};
    // The frame clock goes to 0.05, 0.06, 0.11, 0.115 and 0.15. The first frame falls short of the
    // step ending at 0.06 and the second reaches it; the third covers 0.08 and 0.10, the last 0.12
    // and 0.14. Remainders carry over, so the order of the cases matters.
    for (const Case& c : cases)
    {
        int steps = 0;
        gNow += c.frame;
        time->Update();
        while (time->StepFixedTime())
        {
            steps++;
            EXPECT_TRUE(time->IsUsingFixedTimeStep());
            EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
            EXPECT_LE(time->GetCurTime(), time->GetFrameClock().time);
        }
        EXPECT_EQ(c.steps, steps) << "frame of " << c.frame;
        EXPECT_FALSE(time->IsUsingFixedTimeStep());
        EXPECT_EQ(time->GetFrameClock().time, time->GetCurTime()) << "the frame clock is active again";
        EXPECT_LT(time->GetFrameClock().time - time->GetFixedClock().time, 0.02);
    }
}

TEST_F(TimeManagerTest, TimeScaleScalesTheFrameDelta)
{
    struct Case
    {
        float scale;
        double frame;
        float delta;
        float inverse;
    };
    const Case cases[] = {
        {0.5f, 0.02, 0.01f, 100.0f},
        {2.0f, 0.02, 0.04f, 25.0f},
        {1.0f, 0.03, 0.03f, 1.0f / 0.03f},
        {0.0f, 0.02, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // ResetTime leaves the scale as it is, so it is put back to 1 before Prime; otherwise the
        // row before would scale the nominal frame.
        time->ResetTime();
        time->SetTimeScale(1.0f);
        Prime();
        time->SetTimeScale(c.scale);
        double before = time->GetCurTime();
        Frame(c.frame);
        EXPECT_NEAR(c.delta, time->GetDeltaTime(), 1e-6) << "scale " << c.scale;
        EXPECT_NEAR(c.inverse, time->GetInvDeltaTime(), 1e-2) << "scale " << c.scale;
        EXPECT_NEAR(before + c.delta, time->GetCurTime(), 1e-6) << "scale " << c.scale;
    }
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsTimeAndTheFixedSteps)
{
    Prime();
    time->SetTimeScale(0.0f);
    double before = time->GetCurTime();
    // At scale 0 each frame adds 0 and re-anchors the origin, so the 0.05 seconds don't build up
    // into a later jump or a fixed step.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(0, Frame(0.05));
    EXPECT_EQ(before, time->GetCurTime());
    EXPECT_EQ(0.0f, time->GetDeltaTime());
    EXPECT_EQ(1.0f, time->GetInvDeltaTime());

    // After a reset the one fixed step at the held time still runs.
    time->ResetTime();
    time->Update();
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_FALSE(time->StepFixedTime());
}

TEST_F(TimeManagerTest, FramesCloserThanTheMinimumAdvanceByTheMinimumScaled)
{
    struct Case
    {
        float scale;
        float delta;
        float inverse;
    };
    // A gap of 1e-6 is below the 1e-5 minimum, so the advance is scale * 1e-5: 3e-5 for scale 3
    // and 5e-6 for scale 0.5. The inverse is a real quotient only for deltas above 1e-5, so the
    // second row gets 1.
    const Case cases[] = {{3.0f, 3e-5f, 1.0f / 3e-5f}, {0.5f, 5e-6f, 1.0f}};
    for (const Case& c : cases)
    {
        time->ResetTime();
        time->SetTimeScale(1.0f);
        Prime();
        time->SetTimeScale(c.scale);
        double before = time->GetCurTime();
        Frame(1e-6);
        EXPECT_NEAR(c.delta, time->GetDeltaTime(), 1e-9) << c.scale;
        EXPECT_NEAR(before + c.delta, time->GetCurTime(), 1e-9) << c.scale;
        EXPECT_NEAR(c.inverse, time->GetInvDeltaTime(), 1.0f) << c.scale;
    }
}

TEST_F(TimeManagerTest, SetTimeScaleKeepsTheRangeZeroToHundred)
{
    struct Case
    {
        float value;
        bool accepted;
    };
    // Both ends of the range are accepted. NaN is refused because it fails every ordered
    // comparison, and infinity because it is above 100.
    const Case cases[] = {
        {-1.0f, false}, {100.5f, false},   {std::numeric_limits<float>::quiet_NaN(), false}, {0.0f, true},
        {100.0f, true}, {-0.0001f, false}, {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases)
    {
        time->SetTimeScale(0.75f);
        gErrors.clear();
        time->SetTimeScale(c.value);
        if (c.accepted)
        {
            EXPECT_EQ(c.value, time->GetTimeScale());
            EXPECT_TRUE(gErrors.empty());
        }
        else
        {
            EXPECT_EQ(0.75f, time->GetTimeScale()) << c.value;
            ASSERT_EQ(1u, gErrors.size()) << c.value;
            EXPECT_EQ(kRangeMessage, gErrors[0]);
        }
    }
}

TEST_F(TimeManagerTest, APauseAdvancesOneNominalFrameInsteadOfItsLength)
{
    Prime();
    time->SetTimeScale(2.0f);
    double before = time->GetCurTime();
    time->MarkPaused();
    // The pause frame ignores the 30 seconds and advances 2 * 0.02 = 0.04. It also re-anchors the
    // origin, which is why the following frame measures 0.02 and not 30.02.
    Frame(30.0);
    EXPECT_NEAR(before + 0.04, time->GetCurTime(), 1e-6);

    before = time->GetCurTime();
    Frame(0.02);
    EXPECT_NEAR(0.04f, time->GetDeltaTime(), 1e-6);
    EXPECT_NEAR(before + 0.04, time->GetCurTime(), 1e-6);
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadStartsAtTheLoad)
{
    Prime();
    Frame(0.5);
    time->DidLoadLevel();
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    double before = time->GetCurTime();
    Frame(4.0); // the loading frame: no advance
    EXPECT_EQ(before, time->GetCurTime());
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    Frame(4.0); // then one nominal frame
    EXPECT_NEAR(0.02, time->GetTimeSinceLevelLoad(), 1e-7);
    Frame(0.1);
    EXPECT_NEAR(0.12, time->GetTimeSinceLevelLoad(), 1e-6);
}

TEST_F(TimeManagerTest, ResetTimeClearsTheClocksButKeepsTheSettings)
{
    time->SetTimeScale(3.0f);
    time->SetFixedDeltaTime(0.01f);
    Prime();
    Frame(0.1);
    Frame(0.1);
    ASSERT_EQ(5, time->GetFrameCount());
    time->ResetTime();
    EXPECT_EQ(0, time->GetFrameCount());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_EQ(0.0, time->GetFixedClock().time);
    // The step of 0.01 survives the reset, and its inverse is worked out anew: 1 / 0.01 = 100.
    EXPECT_FLOAT_EQ(100.0f, time->GetFixedClock().inverseDelta);
    EXPECT_EQ(0.0, time->GetUnscaledTime());
    EXPECT_EQ(0.0, time->GetRealtimeSinceStartup());
    EXPECT_EQ(3.0f, time->GetTimeScale());
    EXPECT_EQ(0.01f, time->GetFixedDeltaTime());
    time->Update();
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_EQ(0.0, time->GetCurTime());
}

TEST_F(TimeManagerTest, CheckConsistencyClampsTheLoadedTimesteps)
{
    struct Case
    {
        float fixed;
        float maximum;
        float fixedAfter;
        float maximumAfter;
    };
    // The fixed step is brought into 1e-4 to 10 first, then the maximum is raised to it if lower:
    // in the second row 20 becomes 10 and pulls 0.5 up to 10. NaN ends as the smallest step.
    const Case cases[] = {
        {0.0f, 0.5f, 1e-4f, 0.5f},
        {20.0f, 0.5f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.05f, 0.05f},
        {0.02f, 1.0f / 3.0f, 0.02f, 1.0f / 3.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, 1e-4f, 0.5f},
    };
    for (const Case& c : cases)
    {
        time->SetFixedDeltaTime(c.fixed);
        time->SetMaximumTimestep(c.maximum);
        // CheckConsistency changes the step but not its inverse; AwakeAfterLoad derives the
        // inverse from the result, so it has to come second.
        time->CheckConsistency();
        time->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.fixedAfter, time->GetFixedDeltaTime()) << c.fixed;
        EXPECT_EQ(c.maximumAfter, time->GetMaximumTimestep()) << c.fixed;
        EXPECT_FLOAT_EQ(1.0f / c.fixedAfter, time->GetFixedClock().inverseDelta);
    }
}

// Takes the place of a serializer: TimeManager::Transfer hands it the settings, and it stores
// name, flags and value at the same index of three vectors. Values are kept as float, and nothing
// is written back to the manager.
struct FieldCollector
{
    template <class T>
    void Transfer(T& value, const char* name, int flags = 0)
    {
        names.push_back(name);
        allFlags.push_back(flags);
        values.push_back(static_cast<float>(value));
    }
    std::vector<std::string> names;
    std::vector<int> allFlags;
    std::vector<float> values;
};

TEST_F(TimeManagerTest, TransfersTheThreeSettingsInOrder)
{
    time->SetTimeScale(2.5f);
    FieldCollector collector;
    time->Transfer(collector);
    EXPECT_EQ((std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}), collector.names);
    EXPECT_EQ((std::vector<int>{2048, 2048, 2048}), collector.allFlags);
    EXPECT_EQ((std::vector<float>{0.02f, 1.0f / 3.0f, 2.5f}), collector.values);
}

TEST_F(TimeManagerTest, FeedsTheDelayedCallQueueAndSitsInSlotSeven)
{
    Prime();
    gNow += 0.25;
    time->Update();
    const DelayedCallClock& clock = time->GetDelayedCallClock();
    EXPECT_EQ(time->GetCurTime(), clock.GetCurTime());
    EXPECT_EQ(4, clock.GetFrameCount());
    // The 0.25 seconds leave room for more steps; only one is taken, so the fixed clock is still
    // active for the comparison.
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetFixedClock().time, clock.GetCurTime()) << "inside a fixed step the queue sees the fixed clock";

    SetGameManager(kTimeManager, time);
    EXPECT_EQ(time, &GetTimeManager());
}
} // namespace
