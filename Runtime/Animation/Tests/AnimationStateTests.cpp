/*
 * Checks how one state keeps time and weight, with no events and no blending. The wrap function is
 * tested alone first; after that StateOf builds an enabled state, and the tests step it by hand
 * with UpdateAnimationTime, which takes a clock time, or UpdateFade, which takes a duration. Both
 * return true at the step that stops the state. Reading the wrapped time or the weight after each
 * step shows what it did.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <cmath>
#include <limits>

using namespace AnimationTests;

TEST(AnimationWrapTime, EveryModeInsideAndOutsideTheClip)
{
    struct Case
    {
        int mode;
        double t;
        float start;
        float stop;
        float wrapped;
    };
    // Loop keeps the remainder within the clip: 2.5 in [0.5, 1.5] is two whole lengths past the
    // start, so it gives 0.5, and -0.25 counts back from the end to 0.75. Ping-pong mirrors
    // instead: 1.25 is 0.25 past the turn and gives 0.75, and -0.25 gives 0.25. Default, and the
    // unknown mode 3, return the time unchanged.
    const Case cases[] = {
        {kWrapDefault, 1.7, 0, 1, 1.7f},
        {kWrapDefault, -0.5, 0, 1, -0.5f},
        {kWrapOnce, 1.7, 0, 1, 1.0f},
        {kWrapOnce, -0.5, 0, 1, 0.0f},
        {kWrapClampForever, 3, 0, 1, 1.0f},
        {kWrapLoop, 1.25, 0, 1, 0.25f},
        {kWrapLoop, -0.25, 0, 1, 0.75f},
        {kWrapLoop, 2.5, 0.5, 1.5, 0.5f},
        {kWrapPingPong, 1.25, 0, 1, 0.75f},
        {kWrapPingPong, 2.25, 0, 1, 0.25f},
        {kWrapPingPong, -0.25, 0, 1, 0.25f},
        {kWrapLoop, 0.5, 0, 1, 0.5f},
        {3, 7.0, 0, 1, 7.0f},
        // A clip without length holds still instead of dividing by its length.
        {kWrapLoop, 2.0, 1, 1, 1.0f},
        {kWrapPingPong, 0.2, 1, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        const float wrapped = WrapAnimationTime(c.t, c.start, c.stop, c.mode);
        EXPECT_FLOAT_EQ(wrapped, c.wrapped)
            << "mode " << c.mode << " at " << c.t << " in [" << c.start << ", " << c.stop << "]";
    }
}

class AnimationStateTime : public AnimationSceneTest
{
protected:
    // Makes a new object and Animation on every call and enables the state directly, without Play.
    // The clip is the only one, so its state is at index 0.
    AnimationState& StateOf(AnimationClip& clip, int wrapMode)
    {
        m_Animation = &AddAnimation(NewGameObject("timed"), {&clip}, wrapMode);
        AnimationState& state = *m_Animation->GetStateAtIndex(0);
        state.SetEnabled(true);
        return state;
    }
    // Owner of the state returned last; stepping a state needs its Animation passed in.
    Animation* m_Animation = nullptr;
};

TEST_F(AnimationStateTime, StepsAdvanceWrapAndStopAsTheWrapModeSays)
{
    struct Case
    {
        const char* what;
        int mode;
        float speed;
        double setTime;
        float start;
        float stop;
        std::vector<double> times; // clock times of the steps
        // Compared for steps that do not stop the state; at the stopping step finalSample is
        // checked instead.
        std::vector<float> wrapped;
        int stopsAtStep; // -1: never
        // Unused where the state never stops.
        float finalSample;
    };
    // Stopping needs a time strictly past the end: the late clip stands at exactly 1.5 after its
    // second step and still runs, then stops at 1.6. The reversed case goes 1.1, 0.7, 0.3, -0.1,
    // so it is held at 1.0 first and stops at the fourth step. At speed 2, clock 0.6 is time 1.2,
    // which loops to 0.2.
    const Case cases[] = {
        {"default runs past the end, stops there, samples the unclamped time",
         kWrapDefault,
         1,
         0,
         0,
         1,
         {0.4, 0.8, 1.2},
         {0.4f, 0.8f, 1.2f},
         2,
         1.2f},
        {"once clamps and stops at the stop time", kWrapOnce, 1, 0, 0, 1, {0.4, 0.8, 1.2}, {0.4f, 0.8f, 1.0f}, 2, 1.0f},
        {"loop repeats", kWrapLoop, 1, 0, 0, 1, {0.4, 0.8, 1.2, 2.5}, {0.4f, 0.8f, 0.2f, 0.5f}, -1, 0},
        {"ping-pong turns at both ends",
         kWrapPingPong,
         1,
         0,
         0,
         1,
         {0.4, 0.8, 1.2, 1.6, 2.1},
         {0.4f, 0.8f, 0.8f, 0.4f, 0.1f},
         -1,
         0},
        {"clamp forever never stops", kWrapClampForever, 1, 0, 0, 1, {0.6, 1.2, 5.0}, {0.6f, 1.0f, 1.0f}, -1, 0},
        {"speed scales the step", kWrapLoop, 2, 0, 0, 1, {0.3, 0.6}, {0.6f, 0.2f}, -1, 0},
        {"a clip starting late stops past its own stop",
         kWrapOnce,
         1,
         0.5,
         0.5,
         1.5,
         {0.5, 1.0, 1.1},
         {1.0f, 1.5f, 1.5f},
         2,
         1.5f},
        {"reversed from past the stop: held at the stop, stops below the start, samples the start",
         kWrapOnce,
         -1,
         1.5,
         0,
         1,
         {0.4, 0.8, 1.2, 1.6},
         {1.0f, 0.7f, 0.3f, 0.0f},
         3,
         0.0f},
        {"a zero-length loop holds still", kWrapLoop, 1, 0, 1, 1, {0.5, 1.0}, {1.0f, 1.0f}, -1, 0},
    };
    for (const Case& c : cases)
    {
        AnimationState& state = StateOf(RangeClip(c.what, c.start, c.stop), c.mode);
        state.SetSpeed(c.speed);
        // Set before the first step, so the clock times in the table advance the state from here.
        state.SetTime(c.setTime);
        for (size_t step = 0; step < c.times.size(); ++step)
        {
            const bool stopped = state.UpdateAnimationTime(c.times[step], *m_Animation);
            EXPECT_EQ(stopped, int(step) == c.stopsAtStep) << c.what << ", step " << step;
            if (stopped)
            {
                // The state is already disabled when the stop is reported, yet one last pose is
                // still due. BeginFinalSample and EndFinalSample enclose the reading of the time
                // at which that pose is taken.
                EXPECT_FALSE(state.GetEnabled()) << c.what;
                state.BeginFinalSample();
                EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.finalSample) << c.what << ": where the final sample is taken";
                state.EndFinalSample();
                break;
            }
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.wrapped[step]) << c.what << ", step " << step;
            // Aimed at the loop of zero length, where a division by the length would give no
            // number.
            EXPECT_FALSE(std::isnan(state.GetWrappedTime())) << c.what;
        }
    }
}

TEST_F(AnimationStateTime, AnUnknownWrapModeIsReportedAtEveryStep)
{
    AnimationState& state = StateOf(RangeClip("odd", 0, 1), 3);
    // Must exist before the first step, since both reports are counted.
    PreLogCapture logs;
    state.UpdateAnimationTime(0.5, *m_Animation);
    state.UpdateAnimationTime(1.5, *m_Animation);
    EXPECT_EQ(CountLogs(logs, "Unknown wrapMode"), 2);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.5f) << "the wrapped time moves freely";
}

TEST_F(AnimationStateTime, EnablingAStateDisabledForLongDoesNotJump)
{
    AnimationState& state = StateOf(RangeClip("late", 0, 10), kWrapOnce);
    state.SetEnabled(false);
    // The clock moves on while the state is disabled. Enabling starts the count from the current
    // reading, so the step to 7.25 adds 0.25 s and not the whole 7.25 s.
    m_Clock.time = 7.0;
    state.SetEnabled(true);
    state.UpdateAnimationTime(7.25, *m_Animation);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.25f);
}

TEST_F(AnimationStateTime, FadesMoveTheWeightAndMayStopTheState)
{
    struct Case
    {
        const char* what;
        float from;
        float to;
        float length;
        bool stop;
        // Durations of single steps, not clock times.
        std::vector<float> steps;
        std::vector<float> weights;
        bool stoppedAtEnd;
    };
    // The fade in moves at 1 / 0.5 = 2 per second: 0.25 s gives 0.5, and the next 0.3 s would
    // reach 1.1 but is held at the target of 1.
    const Case cases[] = {
        {"a half-second fade in", 0, 1, 0.5f, false, {0.25f, 0.3f}, {0.5f, 1.0f}, false},
        {"no longer than 0.001 s acts at once", 0, 1, 0.001f, false, {0.0001f}, {1.0f}, false},
        {"a fade out that stops the state", 1, 0, 0.5f, true, {0.25f, 0.25f, 0.01f}, {0.5f, 0.0f, 0.0f}, true},
        {"a fade to the weight it has completes at once", 0.5f, 0.5f, 1.0f, false, {0.01f}, {0.5f}, false},
    };
    for (const Case& c : cases)
    {
        AnimationState& state = StateOf(RangeClip(c.what, 0, 1), kWrapLoop);
        state.SetWeightImmediate(c.from, false);
        state.FadeTo(c.to, c.length, c.stop);
        bool stopped = false;
        // Ends early once a stop is reported, so a stopped state is not stepped again.
        for (size_t i = 0; i < c.steps.size() && !stopped; ++i)
        {
            stopped = state.UpdateFade(c.steps[i], false);
            EXPECT_FLOAT_EQ(state.GetWeight(), c.weights[i]) << c.what << ", step " << i;
        }
        EXPECT_EQ(stopped, c.stoppedAtEnd) << c.what;
        EXPECT_FALSE(state.IsFading()) << c.what;
    }
}

TEST_F(AnimationStateTime, AFadeAlreadyHeadingForTheWeightFasterKeepsItsSpeed)
{
    AnimationState& state = StateOf(RangeClip("fast", 0, 1), kWrapLoop);
    state.FadeTo(1.0f, 0.1f, false);
    state.FadeTo(1.0f, 1.0f, false);
    // The first fade runs at 1 / 0.1 = 10 per second. The second has the same target but would
    // need just 1 per second, so the faster one stays.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 10.0f);
    state.FadeTo(0.5f, 1.0f, false);
    // No step has run, so the weight is still 0 and the speed is 0.5 / 1.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 0.5f) << "another target takes the new speed";
}

TEST_F(AnimationStateTime, TheEndFadeRunsForTheTimePastItsStartOnly)
{
    // Once, fading out over the last 0.5 s of a 1 s clip.
    AnimationState& state = StateOf(RangeClip("fading", 0, 1), kWrapOnce);
    state.SetWeightImmediate(1.0f, false);
    // The fade begins at 1 - 0.5 = 0.5 s, so the first step, to 0.4, leaves the weight alone.
    state.SetEndFadeLength(0.5f);
    state.UpdateAnimationTime(0.4, *m_Animation);
    EXPECT_FLOAT_EQ(state.GetWeight(), 1.0f);
    state.UpdateAnimationTime(0.6, *m_Animation);
    // A full weight lost over 0.5 s is 2 per second: 0.1 s takes off 0.2 here, and the 0.25 s of
    // the next step takes off 0.5 more, leaving 0.3.
    EXPECT_NEAR(state.GetWeight(), 0.8f, 1e-5f) << "0.1 s of a 0.5 s fade, not the whole step of 0.2 s";
    state.UpdateAnimationTime(0.85, *m_Animation);
    EXPECT_NEAR(state.GetWeight(), 0.3f, 1e-5f);
    EXPECT_TRUE(state.UpdateAnimationTime(1.2, *m_Animation)) << "the fade ends the state";
}
