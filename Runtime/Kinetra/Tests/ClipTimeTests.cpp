/*
 * Checks two steps of clip playback: turning a normalized time into a time inside the clip, and
 * finding the motion between two samples. The first wraps or clamps its input and also hands back
 * the normalized time and the cycle count. The second takes the clip's start and stop transforms
 * as well, so that a step over the loop wrap is joined up and does not jump back by a whole cycle.
 */
#include "Runtime/Kinetra/ClipTime.h"

#include <gtest/gtest.h>

using namespace kinetra;

TEST(ClipTime, NormalizedTimeBecomesClipTime)
{
    // Clip time is 1 + 2 x normalized. Looping 2.25 leaves 0.25 after 2 cycles, hence 1.5 s.
    // Reversal follows the wrap, so 1.25 becomes 1 - 0.25 = 0.75. The cycle count drops the
    // fraction toward zero: -0.5 gives -0, not -1.
    const struct
    {
        const char* what;
        bool loop;
        bool reverse;
        float n;
        float offset;
        float expectedTime; // clip of 1 .. 3 s
        float expectedNormalized;
        float expectedCycles;
    } cases[] = {
        {"halfway", false, false, 0.5f, 0.0f, 2.0f, 0.5f, 0.0f},
        {"past the end holds the end", false, false, 1.75f, 0.0f, 3.0f, 1.0f, 1.0f},
        {"before the start holds the start", false, false, -0.5f, 0.0f, 1.0f, 0.0f, -0.0f},
        {"a loop wraps", true, false, 2.25f, 0.0f, 1.5f, 0.25f, 2.0f},
        {"the cycle offset acts when looping", true, false, 0.5f, 0.25f, 2.5f, 0.75f, 0.0f},
        {"and not otherwise", false, false, 0.5f, 0.25f, 2.0f, 0.5f, 0.0f},
        {"reversed", false, true, 0.25f, 0.0f, 2.5f, 0.75f, 0.0f},
        {"reversed loop", true, true, 1.25f, 0.0f, 2.5f, 0.75f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Neither output is expected to be -1 in the table, so one left unwritten fails.
        float normalized = -1.0f;
        float cycles = -1.0f;
        const float time = ComputeClipTime(c.loop, c.reverse, normalized, cycles, c.n, 1.0f, 3.0f, c.offset);
        EXPECT_FLOAT_EQ(time, c.expectedTime) << c.what;
        EXPECT_FLOAT_EQ(normalized, c.expectedNormalized) << c.what;
        EXPECT_FLOAT_EQ(cycles, c.expectedCycles) << c.what;
    }
}

TEST(ClipTime, TheMotionDeltaRunsThroughTheLoopWrap)
{
    // A clip moving 10 m along x per cycle.
    const auto at = [](float x) { return xform{{x, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}; };
    const xform start = at(0);
    const xform stop = at(10);
    // Going from 9.5 m over the wrap to 0.5 m adds the end of one cycle to the start of the next:
    // (10 - 9.5) + (0.5 - 0) = 1. Equal normalized times give no motion even when time has moved
    // on by a whole cycle.
    const struct
    {
        const char* what;
        bool loop;
        float np;
        float nc;
        float previousTime;
        float time;
        float expectedDx;
    } cases[] = {
        {"forwards within a cycle", true, 0.2f, 0.3f, 0.2f, 0.3f, 1.0f},
        {"forwards over the wrap", true, 0.95f, 0.05f, 0.95f, 1.05f, 1.0f},
        {"backwards over the wrap", true, 0.05f, 0.95f, 1.05f, 0.95f, -1.0f},
        {"a loop standing still", true, 0.4f, 0.4f, 0.4f, 1.4f, 0.0f},
        {"a clamped clip at its end", false, 1.0f, 1.0f, 1.2f, 1.2f, 0.0f},
        {"a clamped clip moving", false, 0.5f, 0.6f, 0.5f, 0.6f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Mind the order: the normalized times go in as previous, current, but the clip times as
        // current, previous.
        const xform dx =
            ClipMotionDelta(c.loop, c.np, c.nc, c.time, c.previousTime, start, stop, at(10 * c.np), at(10 * c.nc));
        EXPECT_NEAR(dx.t.x, c.expectedDx, 1e-5f) << c.what;
        EXPECT_EQ(dx.s, (float4{1, 1, 1, 1})) << c.what;
    }
    // Turning: a quarter turn about y between the two, seen from the previous frame.
    const float h = 0.70710678f;
    // The step (0, 0, -3), turned back by the previous quarter turn, becomes (3, 0, 0). The
    // previous scale of 2 does not shrink it.
    const xform previous{{1, 0, 0, 0}, {0, h, 0, h}, {2, 2, 2, 2}};
    const xform current{{1, 0, -3, 0}, {0, 1, 0, 0}, {1, 1, 1, 1}};
    const xform dx = ClipMotionDelta(false, 0, 1, 1, 0, start, stop, previous, current);
    EXPECT_NEAR(dx.t.x, 3.0f, 1e-5f) << "the forward step becomes sideways in the turned frame";
    EXPECT_NEAR(dx.t.z, 0.0f, 1e-5f);
    // q and -q are the same rotation, so the sign of y is left open.
    EXPECT_NEAR(std::fabs(dx.q.y), h, 1e-5f);
}
