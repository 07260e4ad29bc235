/*
 * Checks the frame pump and the shell clocks on simulated time, so frame times can be compared
 * with exact refresh positions. A rate becomes a whole number of 60 Hz refreshes, and the pump
 * waits on its clock for the next due refresh before it calls the frame callback. The fixture's
 * callback notes the clock and then advances it, which stands for the work of a frame. The last
 * pump test goes through a shared notification target, which has to be cleared while its pump is
 * still alive. One test at the end really waits, on the steady clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Host/UIKit/FramePump.h"
#include "Host/UIKit/ShellClock.h"

TEST(FramePumpTest, CreationIntervalFollowsTheTargetFrameRate)
{
    // The intervals fit 60 / rate cut to a whole number and held at 1 or more: 25 gives 2 (from
    // 2.4), 45 gives 1, and 120 would give 0 but stays at 1. Zero and negative rates take the
    // interval of 30.
    struct Case
    {
        int rate;
        int interval;
    } cases[] = {
        {-1, 2}, // not set: 30 frames per second
        {-100, 2}, {0, 2},  {1, 60}, {15, 4}, {20, 3}, {25, 2},  {30, 2},         {31, 1},
        {40, 1},   {45, 1}, {59, 1}, {60, 1}, {61, 1}, {120, 1}, {2147483647, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.interval, FrameIntervalForTargetFrameRate(c.rate)) << "rate " << c.rate;
}

TEST(FramePumpTest, AChangedRateOfZeroOrLessRunsAtEveryRefresh)
{
    // Positive rates give the same intervals as at creation. Zero and below differ: -1 means 2 at
    // creation but 1 here.
    struct Case
    {
        int rate;
        int interval;
    } cases[] = {{45, 1}, {20, 3}, {25, 2}, {-1, 1}, {0, 1}, {1, 60}, {120, 1}, {30, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.interval, FrameIntervalForFramerateChange(c.rate)) << "rate " << c.rate;
}

TEST(FramePumpTest, TheEngineRateAtCreationUsesTheCreationRule)
{
    // The null callback is enough because no frame is run on these pumps.
    ManualShellClock clock;
    EXPECT_EQ(2, FramePump(clock, nullptr).GetFrameInterval());
    EXPECT_EQ(2, FramePump(clock, nullptr, 0).GetFrameInterval());
    EXPECT_EQ(3, FramePump(clock, nullptr, 20).GetFrameInterval());
}

namespace
{
// The pump is declared last because it is built from the clock and its callback uses the members
// above it. The callback holds this fixture's address, so a fixture must not be copied or moved.
struct PumpFixture
{
    ManualShellClock clock{100.0};
    std::vector<double> frameTimes;
    double workPerFrame = 0.0;
    FramePump pump{clock, [this]
                   {
                       // The time is taken before the work is added, so the list holds frame
                       // starts, not ends.
                       frameTimes.push_back(clock.Now());
                       clock.Advance(workPerFrame);
                   }};
};
} // namespace

TEST(FramePumpTest, FramesComeEveryIntervalOnTheRefreshGrid)
{
    PumpFixture f;
    for (int i = 0; i < 4; i++)
        f.pump.RunOneFrame();
    ASSERT_EQ(4u, f.frameTimes.size());
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(100.0 + i * 2.0 / 60.0, f.frameTimes[size_t(i)]) << "frame " << i;
    EXPECT_EQ(4, f.pump.GetDeliveredFrameCount());
    // One wait per frame, the first included, although that one is due at once.
    EXPECT_EQ(4, f.clock.GetWaitCount()) << "the pump must wait on the injected clock, not sleep";

    // Many frames later the grid has not drifted.
    for (int i = 0; i < 996; i++)
        f.pump.RunOneFrame();
    // Frame 999 is due 33.3 seconds after the start. The comparison allows just a few units in the
    // last place, so rounding errors piling up from frame to frame would show here.
    EXPECT_DOUBLE_EQ(100.0 + 999 * 2.0 / 60.0, f.frameTimes.back());
}

TEST(FramePumpTest, RetimingAppliesFromTheNextGap)
{
    PumpFixture f;
    f.pump.RunOneFrame(); // t = 0 (relative), next due at refresh 2
    // The next frame is already due at refresh 2 and stays there; the new interval of 3 counts
    // from that frame, which gives 5.
    f.pump.SetTargetFrameRate(20);
    EXPECT_EQ(3, f.pump.GetFrameInterval());
    f.pump.RunOneFrame();         // refresh 2, then every 3
    f.pump.RunOneFrame();         // refresh 5
    f.pump.SetTargetFrameRate(0); // set later, 0 means every refresh
    f.pump.RunOneFrame();         // refresh 8
    f.pump.RunOneFrame();         // refresh 9
    const int expected[] = {0, 2, 5, 8, 9};
    ASSERT_EQ(5u, f.frameTimes.size());
    for (int i = 0; i < 5; i++)
        EXPECT_NEAR(100.0 + expected[i] / 60.0, f.frameTimes[size_t(i)], 1e-9) << "frame " << i;
}

TEST(FramePumpTest, AnOverrunningFrameIsFollowedAtTheNextRefresh)
{
    PumpFixture f;
    f.pump.SetTargetFrameRate(60);
    // The first frame ends at refresh 2.5, so the second starts at 3; that one ends at 5.5, so the
    // third starts at 6. Missed refreshes are dropped, not made up for.
    f.workPerFrame = 2.5 / 60.0; // each frame takes two and a half refreshes
    f.pump.RunOneFrame();
    f.pump.RunOneFrame();
    f.pump.RunOneFrame();
    ASSERT_EQ(3u, f.frameTimes.size());
    EXPECT_NEAR(100.0, f.frameTimes[0], 1e-9);
    EXPECT_NEAR(100.0 + 3.0 / 60.0, f.frameTimes[1], 1e-9);
    EXPECT_NEAR(100.0 + 6.0 / 60.0, f.frameTimes[2], 1e-9);

    // A frame that ends exactly on a refresh keeps that refresh.
    PumpFixture exact;
    exact.pump.SetTargetFrameRate(60);
    // The work ends at refresh 2 by floating-point sums, and a tiny rounding error must not push
    // the next frame to refresh 3.
    exact.workPerFrame = 2.0 / 60.0;
    exact.pump.RunOneFrame();
    exact.pump.RunOneFrame();
    EXPECT_NEAR(100.0 + 2.0 / 60.0, exact.frameTimes[1], 1e-9);
}

TEST(FramePumpTest, APausedLinkKeepsTimeButDeliversNothing)
{
    PumpFixture f;
    // Paused calls still use up their turns at refreshes 0 and 2, so the first delivered frame
    // comes at refresh 4 rather than at 0. They are left out of the delivered count.
    f.pump.SetPaused(true);
    EXPECT_FALSE(f.pump.RunOneFrame());
    EXPECT_FALSE(f.pump.RunOneFrame());
    EXPECT_TRUE(f.frameTimes.empty());
    f.pump.SetPaused(false);
    EXPECT_TRUE(f.pump.RunOneFrame());
    ASSERT_EQ(1u, f.frameTimes.size());
    EXPECT_NEAR(100.0 + 4.0 / 60.0, f.frameTimes[0], 1e-9);
    EXPECT_EQ(1, f.pump.GetDeliveredFrameCount());
}

TEST(FramePumpTest, RunStopsWhenAFrameAsksAndAnEarlyStopHolds)
{
    ManualShellClock clock;
    int frames = 0;
    // The callback needs the pump before the pump exists. It captures this pointer by reference,
    // and the pointer is set before Run makes the first call.
    FramePump* self = nullptr;
    FramePump pump(clock,
                   [&]
                   {
                       if (++frames == 5)
                           self->Stop();
                   });
    self = &pump;
    pump.Run();
    EXPECT_EQ(5, frames);

    ManualShellClock otherClock;
    int otherFrames = 0;
    FramePump stopped(otherClock, [&] { otherFrames++; });
    // If Run cleared the stop request on entry, it would not return, since this callback doesn't
    // stop the pump.
    stopped.Stop();
    stopped.Run();
    EXPECT_EQ(0, otherFrames) << "a stop requested before the loop started was lost";
}

TEST(FramePumpTest, FramerateChangeNotificationRetimesTheInstalledPump)
{
    ManualShellClock clock;
    FramePump pump(clock, nullptr);
    NotifyShellFramerateChange(60); // nothing installed: no effect
    EXPECT_EQ(2, pump.GetFrameInterval());
    SetFramerateChangeTarget(&pump);
    NotifyShellFramerateChange(15);
    EXPECT_EQ(4, pump.GetFrameInterval());
    // The target is a bare pointer to a local pump, so it is cleared before the pump goes away.
    // The rate of 60 that follows would give interval 1; the 4 shows that it no longer arrives.
    SetFramerateChangeTarget(nullptr);
    NotifyShellFramerateChange(60);
    EXPECT_EQ(4, pump.GetFrameInterval());
}

TEST(ShellClockTest, ManualClockOnlyMovesForwardAndSteadyClockReallyWaits)
{
    ManualShellClock manual(5.0);
    manual.WaitUntil(4.0);
    EXPECT_EQ(5.0, manual.Now());
    manual.WaitUntil(6.5);
    EXPECT_EQ(6.5, manual.Now());
    manual.Advance(-1.0);
    EXPECT_EQ(6.5, manual.Now());

    // There is no upper limit on the wait, as the system may wake the thread late.
    SteadyShellClock steady;
    const double start = steady.Now();
    steady.WaitUntil(start + 0.01);
    EXPECT_GE(steady.Now(), start + 0.01);
}
