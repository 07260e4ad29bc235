/*
 * Pins down how animation curves turn a time into a value: wrap modes outside the key range,
 * Hermite and stepped segments between keys, and the caches that serve repeated samples. The tests
 * build small curves, often through MakeRamp or MakeStaircase, and compare Evaluate, which may
 * answer from its cache, with EvaluateClamp, EvaluateWithoutCache or values worked out by hand.
 * Several tests also read GetEvaluationCache to check the stored window. The order of samples
 * matters there, because an earlier one leaves the cache state that a later one meets.
 */
#include "Runtime/Core/Animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Plays several parts below: a slope that marks a stepped segment, a sample time, the start of a
// cache that holds nothing, and the open end of the window after the last key.
const float kInf = std::numeric_limits<float>::infinity();

// Keys (0, 0) and (1, 1) with flat slopes: v(s) = 3s^2 - 2s^3 on [0, 1].
AnimationCurve MakeRamp(int pre, int post)
{
    AnimationCurve curve;
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

float Smoothstep(float s)
{
    return 3.0f * s * s - 2.0f * s * s * s;
}

// Keys 0..count-1 at times 0, 1, 2, ... with values i * i and varied slopes.
AnimationCurve MakeStaircase(int count)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys;
    // In and out slopes differ on purpose: key 2 arrives with slope 0 and leaves with slope 1.
    // Mixing them up, or picking a neighbouring segment, therefore shows in the sampled value.
    for (int i = 0; i < count; ++i)
        keys.push_back(Keyframe(float(i), float(i * i), float(i) * 0.5f - 1.0f, float(i) * 0.25f + 0.5f));
    curve.Assign(keys.begin(), keys.end());
    return curve;
}
} // namespace

TEST(AnimationCurveTests, KeyframeAndDefaults)
{
    const Keyframe k(2.0f, 3.0f);
    EXPECT_EQ(k.inSlope, 0.0f);
    EXPECT_EQ(k.outSlope, 0.0f);

    AnimationCurve curve;
    EXPECT_EQ(curve.GetPreInfinity(), kInternalWrapClamp);
    EXPECT_EQ(curve.GetPostInfinity(), kInternalWrapClamp);
    EXPECT_EQ(curve.GetKeys().get_memory_label(), kMemDynamicArray);
    // No finite time is at or after positive infinity, so the first sample has to compute its
    // segment.
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf) << "a new cache must miss every lookup";
    // The empty range is inverted, with its start above its end, so no time can lie inside it.
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));
}

TEST(AnimationCurveTests, WrapModesAroundTheKeyRange)
{
    struct Case
    {
        int pre;
        int post;
        float t;
        float expected;
    };
    // Each time folds back to a phase in [0, 1] first. Repeat takes 7.75 to 0.75 and -3.75 to
    // 0.25; ping-pong runs odd repetitions backwards, so 1.25 becomes 0.75 while 2.25 becomes
    // 0.25.
    const Case cases[] = {
        {kInternalWrapClamp, kInternalWrapClamp, 0.5f, 0.5f},
        {kInternalWrapClamp, kInternalWrapClamp, 0.25f, 0.15625f},
        {kInternalWrapClamp, kInternalWrapClamp, 2.0f, 1.0f},
        {kInternalWrapClamp, kInternalWrapClamp, -3.0f, 0.0f},
        {kInternalWrapClamp, kInternalWrapRepeat, 2.25f, 0.15625f},
        {kInternalWrapClamp, kInternalWrapRepeat, 7.75f, 0.84375f},
        {kInternalWrapRepeat, kInternalWrapClamp, -0.25f, 0.84375f},
        {kInternalWrapRepeat, kInternalWrapClamp, -3.75f, 0.15625f},
        {kInternalWrapClamp, kInternalWrapPingPong, 1.25f, 0.84375f},
        {kInternalWrapClamp, kInternalWrapPingPong, 2.25f, 0.15625f},
        {kInternalWrapClamp, kInternalWrapPingPong, 3.75f, 0.15625f},
        {kInternalWrapPingPong, kInternalWrapClamp, -0.25f, 0.15625f},
        {kInternalWrapPingPong, kInternalWrapClamp, -1.75f, 0.15625f},
        {kInternalWrapPingPong, kInternalWrapClamp, -1.25f, 0.84375f},
        // Unknown modes behave like repeat.
        {kInternalWrapClamp, 7, 2.25f, 0.15625f},
        {-1, kInternalWrapClamp, -0.75f, 0.15625f},
    };
    for (const Case& c : cases)
    {
        // A new curve for each row keeps a cached window of one wrap mode from answering for
        // another.
        AnimationCurve curve = MakeRamp(c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << "pre " << c.pre << " post " << c.post << " t " << c.t;
        // Evaluating again (now possibly from the cache) agrees.
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << "second evaluation, t " << c.t;
        EXPECT_NEAR(curve.EvaluateWithoutCache(c.t), c.expected, 1e-6f) << "uncached path, t " << c.t;
    }
}

TEST(AnimationCurveTests, PingPongAndUnknownModesLeaveTheCacheAlone)
{
    // 5 stands for a mode that is none of the named ones; it has to bypass the cache in the same
    // way as ping-pong.
    for (int mode : {int(kInternalWrapPingPong), 5})
    {
        AnimationCurve curve = MakeRamp(kInternalWrapClamp, mode);
        // An in-range sample fills the cache with the segment from 0 to 1, which gives the later
        // comparison something to detect changes in.
        curve.Evaluate(0.25f);
        const float cachedStart = curve.GetEvaluationCache().time;
        const float cachedEnd = curve.GetEvaluationCache().timeEnd;
        // Lies beyond the last key, so the post-infinity mode decides. The value is ignored here;
        // only the cache window counts.
        curve.Evaluate(1.5f);
        EXPECT_EQ(curve.GetEvaluationCache().time, cachedStart) << "mode " << mode;
        EXPECT_EQ(curve.GetEvaluationCache().timeEnd, cachedEnd) << "mode " << mode;
    }
}

TEST(AnimationCurveTests, RepeatAtLastKeyStartsTheNextRepetition)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapRepeat);
    // The key range is half-open under repeat: time 1 wraps to phase 0, so the ramp drops from
    // nearly 1 straight to 0.
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f) << "the wrapped time of the last key is the first key";
    // The window is stored in unwrapped curve time, [1, 2) rather than [0, 1), so later samples
    // can be compared with it before any wrapping.
    EXPECT_EQ(curve.GetEvaluationCache().time, 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 2.0f);
    // Samples of this repetition come from the shifted window.
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-6f);
    EXPECT_EQ(curve.GetEvaluationCache().time, 1.0f) << "the shifted window must have been hit";
}

TEST(AnimationCurveTests, ClampAtLastKeyDiffersBetweenEvaluateAndEvaluateClamp)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapRepeat);
    // Evaluate takes the post-infinity branch (repeat): first value.
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    // EvaluateClamp evaluates the zero-length last segment.
    EXPECT_NEAR(curve.EvaluateClamp(1.0f), 1.0f, 1e-6f);
    // EvaluateClamp ignores the repeat mode set above: 5 is held at the last key instead of
    // wrapping to phase 0.
    EXPECT_NEAR(curve.EvaluateClamp(5.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve.EvaluateClamp(-5.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.EvaluateClamp(0.75f), 0.84375f, 1e-6f);

    // Ping-pong at exactly the last key hits the zero-length segment of the
    // uncached path.
    AnimationCurve pingPong = MakeRamp(kInternalWrapClamp, kInternalWrapPingPong);
    // The same time gives 0 under repeat, because ping-pong turns round at the last key instead of
    // jumping to the first.
    EXPECT_EQ(pingPong.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurveTests, CachedAndUncachedPathsAgreeOnEverySegment)
{
    // Six keys span times 0 to 5, so the sweep from -6 to 11 enters a second repetition on either
    // side.
    AnimationCurve curve = MakeStaircase(6);
    curve.SetPreInfinity(kInternalWrapRepeat);
    curve.SetPostInfinity(kInternalWrapRepeat);
    // Sweep forwards then backwards, in and beyond the range, so that the
    // neighbour search, the binary search and the repeat windows all run.
    std::vector<float> times;
    for (float t = -6.0f; t <= 11.0f; t += 0.137f)
        times.push_back(t);
    // Going backwards with another step size makes the cached window lie after the next sample,
    // the opposite of the first sweep.
    for (float t = 11.0f; t >= -6.0f; t -= 0.293f)
        times.push_back(t);
    for (float t : times)
    {
        const float expected = curve.EvaluateWithoutCache(t);
        // The tolerance grows with the value, since float rounding does too: near 24 it allows
        // about 0.005, near 0 only 0.0002.
        EXPECT_NEAR(curve.Evaluate(t), expected, 2e-4f * (1.0f + std::fabs(expected))) << "t " << t;
    }
}

TEST(AnimationCurveTests, HermiteSegmentHonoursSlopes)
{
    // Value and slope at both ends of a segment with non-zero tangents.
    AnimationCurve curve;
    // The last two arguments are the in slope and the out slope. Only the 3 leaving the left key
    // and the -2 entering the right key shape this segment, which in u = t - 1 is 2 + 3u - 4.25u^2
    // + u^3.
    const Keyframe keys[] = {Keyframe(1.0f, 2.0f, 0.0f, 3.0f), Keyframe(3.0f, -1.0f, -2.0f, 0.0f)};
    curve.Assign(keys, keys + 2);
    // Step of the finite differences. Curvature shifts the first quotient to about 2.996 and the
    // second to about -2.005, which is why the slope checks need wider tolerances than the value
    // checks.
    const float h = 1e-3f;
    EXPECT_NEAR(curve.EvaluateClamp(1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(curve.EvaluateClamp(2.9999f), -1.0f, 1e-3f);
    EXPECT_NEAR((curve.EvaluateClamp(1.0f + h) - curve.EvaluateClamp(1.0f)) / h, 3.0f, 1e-2f)
        << "out slope of the left key";
    // Both samples stay left of the last key, so neither the zero-length last segment nor clamping
    // enters the quotient.
    EXPECT_NEAR((curve.EvaluateClamp(3.0f - h) - curve.EvaluateClamp(3.0f - 2 * h)) / h, -2.0f, 2e-2f)
        << "in slope of the right key";
}

TEST(AnimationCurveTests, SteppedKeysHoldTheirValue)
{
    struct Case
    {
        float leftOut;
        float rightIn;
    };
    // An infinite slope on either side of the segment is enough to make it hold the left value;
    // the rows cover left only, right only and both.
    const Case cases[] = {{kInf, 0.0f}, {0.0f, kInf}, {kInf, kInf}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        const Keyframe keys[] = {Keyframe(0.0f, 4.0f, 0.0f, c.leftOut), Keyframe(2.0f, 8.0f, c.rightIn, 0.0f),
                                 Keyframe(3.0f, 0.0f)};
        curve.Assign(keys, keys + 3);
        // 1.999 shows that the hold lasts right up to the next key. The comparisons are exact
        // because a held value must come through without rounding.
        for (float t : {0.0f, 0.5f, 1.999f})
        {
            EXPECT_EQ(curve.Evaluate(t), 4.0f) << "t " << t;
            EXPECT_EQ(curve.EvaluateClamp(t), 4.0f) << "t " << t;
            EXPECT_EQ(curve.EvaluateWithoutCache(t), 4.0f) << "t " << t;
        }
        EXPECT_EQ(curve.Evaluate(2.0f), 8.0f) << "the next key takes over";
        // Both slopes of this segment are 0, so its midpoint is halfway between 8 and 0, that is
        // 4.
        EXPECT_LT(curve.Evaluate(2.5f), 8.0f) << "the following segment is smooth again";
    }
}

TEST(AnimationCurveTests, OneKeyAndEmptyCurves)
{
    AnimationCurve empty;
    for (float t : {-1.0f, 0.0f, 5.0f})
    {
        EXPECT_EQ(empty.Evaluate(t), 0.0f);
        EXPECT_EQ(empty.EvaluateClamp(t), 0.0f);
        EXPECT_EQ(empty.EvaluateWithoutCache(t), 0.0f);
    }
    // With no keys there is no range to wrap into, so the time comes back unchanged.
    EXPECT_EQ(empty.WrapTime(3.0f), 3.0f);

    for (int mode : {int(kInternalWrapPingPong), int(kInternalWrapRepeat), int(kInternalWrapClamp)})
    {
        AnimationCurve one;
        // The non-zero slopes would show if the single key were extrapolated; the value must stay
        // 7.5 at any distance and in each of the three modes.
        one.AddKey(Keyframe(2.0f, 7.5f, 1.0f, 1.0f));
        one.SetPreInfinity(mode);
        one.SetPostInfinity(mode);
        for (float t : {-10.0f, 2.0f, 2.5f, 100.0f})
        {
            EXPECT_EQ(one.Evaluate(t), 7.5f) << "mode " << mode << " t " << t;
            EXPECT_EQ(one.EvaluateClamp(t), 7.5f) << "mode " << mode << " t " << t;
        }
    }

    AnimationCurveVector3 emptyVector;
    EXPECT_EQ(emptyVector.Evaluate(1.0f), Vector3f(0, 0, 0));
    AnimationCurveQuaternion emptyRotation;
    // An empty rotation curve yields all zeros, not the identity rotation, so a caller cannot use
    // the result as a rotation without checking for keys.
    EXPECT_EQ(emptyRotation.Evaluate(1.0f), Quaternionf(0, 0, 0, 0));
}

TEST(AnimationCurveTests, CacheIsReusedWithinASegmentUntilReset)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapClamp);
    EXPECT_NEAR(curve.Evaluate(0.1f), Smoothstep(0.1f), 1e-6f);
    EXPECT_EQ(curve.GetEvaluationCache().time, 0.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 1.0f);

    // Editing keys behind the curve's back shows whether the cache is used.
    curve.GetKeysForEdit()[1].value = 2.0f;
    // Smoothstep(0.2) is 0.104; recomputing from the edited key would give 0.208. Code that edits
    // keys through GetKeysForEdit therefore has to call ResetCache before sampling again.
    EXPECT_NEAR(curve.Evaluate(0.2f), Smoothstep(0.2f), 1e-6f) << "a sample in the cached segment must not recompute";
    EXPECT_NEAR(curve.Evaluate(0.3f), Smoothstep(0.3f), 1e-6f);

    curve.ResetCache();
    EXPECT_NEAR(curve.Evaluate(0.3f), 2.0f * Smoothstep(0.3f), 1e-6f) << "reset must drop the stale polynomial";
}

TEST(AnimationCurveTests, KeyAndModeChangesInvalidateTheCaches)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapClamp);
    // Fills both caches before the edit, as Evaluate and EvaluateClamp are checked for stale data
    // separately. The old ramp gives 0.5 here, far from the new key's 5.
    curve.Evaluate(0.5f);
    curve.EvaluateClamp(0.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 5.0f)), 1);
    EXPECT_EQ(curve.Evaluate(0.5f), 5.0f) << "AddKey must reset the evaluation cache";
    EXPECT_EQ(curve.EvaluateClamp(0.5f), 5.0f) << "AddKey must reset the clamp cache";

    // Moves the middle key from 0.5 to 1, so the value 5 is now expected at time 1.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f) << "ScaleTime must reset the caches";
    EXPECT_EQ(curve.EvaluateClamp(1.0f), 5.0f);

    // A clamped window after the last key must not survive a switch to repeat.
    AnimationCurve ramp = MakeRamp(kInternalWrapClamp, kInternalWrapClamp);
    // Leaves a constant window that starts at the last key and has no end. It would also cover
    // 2.25 and answer 1 if the mode change did not drop it.
    EXPECT_EQ(ramp.Evaluate(2.0f), 1.0f);
    ramp.SetPostInfinity(kInternalWrapRepeat);
    EXPECT_NEAR(ramp.Evaluate(2.25f), 0.15625f, 1e-6f);
    ramp.SetPreInfinity(kInternalWrapRepeat);
    EXPECT_NEAR(ramp.Evaluate(-0.75f), 0.15625f, 1e-6f);
}

TEST(AnimationCurveTests, ClampWindowBeforeTheFirstKey)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapClamp);
    EXPECT_EQ(curve.Evaluate(-2.0f), 0.0f);
    // The window before the first key starts 1000 units below the sample (-2 - 1000) and ends at
    // the first key.
    EXPECT_EQ(curve.GetEvaluationCache().time, -1002.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, 1.0f);
    // The window after the last key is open-ended, so later samples can stay in it however far
    // they move on.
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, kInf);
}

TEST(AnimationCurveTests, InfiniteTimesClampWithoutPoisoningTheCache)
{
    AnimationCurve curve = MakeRamp(kInternalWrapClamp, kInternalWrapClamp);
    AnimationCurveVector3 vectorCurve;
    KeyframeTpl<Vector3f> keys[2];
    keys[0] = KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3), Vector3f(), Vector3f());
    keys[1] = KeyframeTpl<Vector3f>(1.0f, Vector3f(4, 5, 6), Vector3f(), Vector3f());
    vectorCurve.Assign(keys, keys + 2);

    EXPECT_EQ(curve.Evaluate(kInf), 1.0f);
    EXPECT_EQ(curve.EvaluateClamp(kInf), 1.0f);
    EXPECT_EQ(vectorCurve.Evaluate(kInf), Vector3f(4, 5, 6));
    // Follows the positive infinite sample on the same curves, so the window left by that one must
    // not catch this time.
    EXPECT_EQ(curve.Evaluate(-kInf), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-kInf), 0.0f);
    EXPECT_EQ(vectorCurve.Evaluate(-kInf), Vector3f(1, 2, 3));

    // The window left by the infinite sample must still give finite values.
    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-5.0f), 0.0f);
    EXPECT_EQ(vectorCurve.Evaluate(-5.0f), Vector3f(1, 2, 3));
    EXPECT_EQ(curve.Evaluate(5.0f), 1.0f);
}

TEST(AnimationCurveTests, SegmentSearchFromAnyHint)
{
    const AnimationCurve curve = MakeStaircase(10);
    struct Case
    {
        int hint;
        float t;
        int left;
        int right;
    };
    // A time exactly on a key belongs to the segment that starts there: 5.0 gives (5, 6). The last
    // key has no segment after it and gives (9, 9). Hints -1 and 40 are outside the key array and
    // must be tolerated.
    const Case cases[] = {
        {0, 0.5f, 0, 1},  {0, 1.0f, 1, 2}, {0, 3.5f, 3, 4},   {0, 8.5f, 8, 9},  {5, 4.5f, 4, 5},
        {5, 5.0f, 5, 6},  {5, 2.5f, 2, 3}, {5, 1.5f, 1, 2},   {9, 9.0f, 9, 9},  {3, 9.0f, 9, 9},
        {-1, 6.5f, 6, 7}, {8, 0.0f, 0, 1}, {2, 2.999f, 2, 3}, {40, 7.5f, 7, 8}, {9, 8.999f, 8, 9},
    };
    for (const Case& c : cases)
    {
        AnimationCurve::Cache cache;
        cache.index = c.hint;
        // -5 is no valid index, so a search that leaves an output unwritten fails the comparison.
        int left = -5, right = -5;
        curve.FindIndexForSampling(cache, c.t, left, right);
        EXPECT_EQ(left, c.left) << "hint " << c.hint << " t " << c.t;
        EXPECT_EQ(right, c.right) << "hint " << c.hint << " t " << c.t;
    }
}

TEST(AnimationCurveTests, ShortAndEmptySegments)
{
    // A segment shorter than 1e-4 stays finite in the cached path.
    AnimationCurve tiny;
    const Keyframe tinyKeys[] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1e-6f, 1.0f, 1.0f, 1.0f)};
    tiny.Assign(tinyKeys, tinyKeys + 2);
    const float v = tiny.EvaluateClamp(5e-7f);
    EXPECT_TRUE(std::isfinite(v));
    // Only the bounds are checked, not the midpoint: a segment this short may resolve to anything
    // between its two key values.
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);

    // Keys all at one time: wrapping has no length to work with, and must
    // not turn the value into NaN.
    for (int mode : {int(kInternalWrapRepeat), int(kInternalWrapPingPong)})
    {
        AnimationCurve flat;
        const Keyframe keys[] = {Keyframe(1.0f, 5.0f), Keyframe(1.0f, 7.0f)};
        // Assign takes two keys at the same time, which AddKey would refuse.
        flat.Assign(keys, keys + 2);
        flat.SetPreInfinity(mode);
        flat.SetPostInfinity(mode);
        for (float t : {-3.0f, 3.0f})
        {
            const float r = flat.Evaluate(t);
            // Either key is an acceptable answer. NaN equals neither, so this also rejects it.
            EXPECT_TRUE(r == 5.0f || r == 7.0f) << "mode " << mode << " t " << t << " gave " << r;
        }
    }
}

TEST(AnimationCurveTests, AddKeyKeepsOrderAndRefusesDuplicates)
{
    AnimationCurve curve;
    // AddKey returns the index at which the key ends up, and keys added later can shift it: time 2
    // starts at index 0 and finishes at index 2.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 2.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 3.0f)), 3);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 9.0f)), -1);
    // Stops the test on a wrong count, because the loop below indexes four keys.
    ASSERT_EQ(curve.GetKeyCount(), 4);
    const float times[] = {0.0f, 1.0f, 2.0f, 3.0f};
    // Listed in time order, not in the order of insertion: time 2 was added first with value 0 and
    // stands third.
    const float values[] = {1.0f, 2.0f, 0.0f, 3.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).time, times[i]);
        EXPECT_EQ(curve.GetKey(i).value, values[i]) << "a refused duplicate must not overwrite the key";
    }
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 3.0f));
}

TEST(AnimationCurveTests, ScaleTimeStretchesTheCurve)
{
    AnimationCurve curve = MakeStaircase(4);
    // Scaling a copy leaves the original as the reference for the comparison below.
    AnimationCurve scaled = curve;
    scaled.ScaleTime(2.5f);
    EXPECT_EQ(scaled.GetKey(3).time, 7.5f);
    EXPECT_EQ(scaled.GetKey(2).inSlope, curve.GetKey(2).inSlope / 2.5f);
    // Time t on the original corresponds to 2.5t on the copy. The values between keys match only
    // if slopes shrink by the factor by which times grow.
    for (float t = 0.0f; t <= 3.0f; t += 0.1f)
        EXPECT_NEAR(scaled.EvaluateClamp(t * 2.5f), curve.EvaluateClamp(t), 1e-4f) << "t " << t;
}

TEST(AnimationCurveTests, WrapTime)
{
    AnimationCurve curve;
    const Keyframe keys[] = {Keyframe(1.0f, 0.0f), Keyframe(3.0f, 1.0f)};
    curve.Assign(keys, keys + 2);
    struct Case
    {
        int pre;
        int post;
        float t;
        float expected;
    };
    // The range is 1 to 3, so its length is 2 and offsets count from 1. Repeat takes 3.5 to offset
    // 2.5, then 0.5, giving 1.5. Ping-pong has period 4: 5.5 has offset 4.5, then 0.5, giving 1.5,
    // while -2.5 has offset -3.5, mirrored to 3.5, then 4 - 3.5 = 0.5, again 1.5.
    const Case cases[] = {
        {kInternalWrapClamp, kInternalWrapClamp, 2.0f, 2.0f},
        {kInternalWrapClamp, kInternalWrapClamp, 0.0f, 1.0f},
        {kInternalWrapClamp, kInternalWrapClamp, 9.0f, 3.0f},
        {kInternalWrapRepeat, kInternalWrapClamp, 0.5f, 2.5f},
        {kInternalWrapClamp, kInternalWrapRepeat, 3.5f, 1.5f},
        {kInternalWrapClamp, kInternalWrapPingPong, 3.5f, 2.5f},
        {kInternalWrapClamp, kInternalWrapPingPong, 5.5f, 1.5f},
        {kInternalWrapPingPong, kInternalWrapClamp, 0.5f, 1.5f},
        {kInternalWrapPingPong, kInternalWrapRepeat, -2.5f, 1.5f},
        {kInternalWrapPingPong, kInternalWrapRepeat, -0.5f, 2.5f},
    };
    for (const Case& c : cases)
    {
        curve.SetPreInfinity(c.pre);
        curve.SetPostInfinity(c.post);
        EXPECT_FLOAT_EQ(curve.WrapTime(c.t), c.expected) << "pre " << c.pre << " post " << c.post << " t " << c.t;
    }
}

TEST(AnimationCurveTests, VectorCurveStepsPerComponent)
{
    AnimationCurveVector3 curve;
    KeyframeTpl<Vector3f> keys[2];
    // Only the y component of the out slope is infinite, so y must hold while x and z still blend
    // across the same segment.
    keys[0] = KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0));
    keys[1] = KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    curve.Assign(keys, keys + 2);

    const Vector3f v = curve.Evaluate(0.5f);
    EXPECT_NEAR(v.x, 0.5f, 1e-6f) << "x is smooth";
    EXPECT_EQ(v.y, 0.0f) << "y is stepped";
    EXPECT_NEAR(v.z, 0.5f, 1e-6f) << "z is smooth";
    EXPECT_NEAR(curve.Evaluate(0.25f).x, 0.15625f, 1e-6f);

    EXPECT_EQ(curve.Evaluate(-1.0f), Vector3f(0, 0, 0));
    EXPECT_EQ(curve.Evaluate(4.0f), Vector3f(1, 1, 1));
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 1.0f));
}

TEST(AnimationCurveTests, QuaternionCurveStepsAllComponentsTogether)
{
    AnimationCurveQuaternion curve;
    KeyframeTpl<Quaternionf> keys[2];
    const Quaternionf zero(0, 0, 0, 0);
    EXPECT_EQ(keys[0].inSlope, zero) << "a default rotation key has zero slopes, not identity ones";
    EXPECT_EQ(keys[0].value, zero);
    // Unlike a vector curve, one infinite component here stops the whole rotation from blending; a
    // partly stepped quaternion would mix components of two different rotations.
    keys[0] = KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(0, 0, kInf, 0));
    keys[1] = KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 1, 0, 0), zero, zero);
    curve.Assign(keys, keys + 2);

    EXPECT_EQ(curve.Evaluate(1.0f), Quaternionf(0, 0, 0, 1)) << "one stepped component steps all four";
    EXPECT_EQ(curve.Evaluate(2.0f), Quaternionf(0, 1, 0, 0));

    // Without the step the components blend (and are not normalized).
    keys[0].outSlope = zero;
    curve.Assign(keys, keys + 2);
    // Halfway between (0, 0, 0, 1) and (0, 1, 0, 0) the blend has y = w = 0.5 and a length of
    // about 0.71, so a caller that needs a unit rotation must normalize it.
    const Quaternionf mid = curve.Evaluate(1.0f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-6f);
    EXPECT_EQ(curve.Evaluate(-1.0f), Quaternionf(0, 0, 0, 1));
}
