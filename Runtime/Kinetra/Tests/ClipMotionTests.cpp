/*
 * Evaluates tiny clips and compares motion, pose and blending results with worked-out numbers. Two
 * fixtures build dense clips of two frames one second apart, so a curve between them is a straight
 * line. The generic path goes from the motion slots to a MotionOutput; the human path samples the
 * previous transforms, then the current values, and combines both into pose, target and delta.
 * Table rows that change a fixture's constant get a new fixture. Other tests cover the yaw
 * helpers, cycle offsets, and copying, adding, blending and lerping of outputs.
 */
#include "Runtime/Kinetra/ClipMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kinetra;

namespace
{
// Compares component by component, so q and -q count as different; a tolerance of 0 demands
// equality.
void ClipMotionExpectNear(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// One second of motion: x rises 0 -> 1 and z 0 -> 2 over two dense frames.
struct ClipMotionFixture
{
    // Stored frame by frame: x and z at time 0, then x and z at time 1.
    float samples[4] = {0, 0, 1, 2};
    Clip clip;
    ClipMuscleConstant constant;
    ClipMemory memory;
    float values[2] = {};
    ClipOutput output;

    ClipMotionFixture()
    {
        clip.m_DenseClip.m_FrameCount = 2;
        clip.m_DenseClip.m_CurveCount = 2;
        clip.m_DenseClip.m_SampleRate = 1.0f;
        clip.m_DenseClip.m_SampleArraySize = 4;
        clip.m_DenseClip.m_SampleArray.Set(samples);
        constant.m_Clip.Set(&clip);
        constant.m_IndexArray[0] = 0;
        constant.m_IndexArray[2] = 1;
        constant.m_StartTime = 0.0f;
        constant.m_StopTime = 1.0f;
        constant.m_KeepOriginalPositionY = false;
        // Equals the samples at the stop time, which the expected deltas across a loop wrap rely
        // on.
        constant.m_MotionStopX.t = {1, 0, 2, 0};
        // The output points at this fixture's own array, so a copied fixture would still refer to
        // the values of the first one.
        output.m_Values = values;
        output.m_Count = 2;
    }
    // CheckClip runs first so that a badly built clip puts its reason in the report. Evaluation
    // goes on regardless, since EXPECT_TRUE does not stop the test.
    MotionOutput Evaluate(float previousTime, float time)
    {
        std::string reason;
        EXPECT_TRUE(CheckClip(clip, reason)) << reason;
        ClipMuscleInput input;
        input.m_PreviousTime = previousTime;
        input.m_Time = time;
        MotionOutput out;
        EvaluateClipGenericMotion(constant, input, out, memory);
        return out;
    }
};
} // namespace

TEST(ClipMotion, GenericDeltaFollowsTheMotionAcrossLoopWraps)
{
    // From 0.9 to 0.1 the motion covers 0.1 up to the stop and 0.1 from the start, so x moves 0.2
    // and z, twice as fast, 0.4. The step from 0.1 to 0.9 is taken as the short way back, -0.2,
    // not as +0.8.
    const struct
    {
        bool loop;
        float previous;
        float current;
        float4 delta;
    } cases[] = {
        {true, 0.9f, 0.1f, {0.2f, 0, 0.4f, 0}},   // wrapped forwards: through the stop, on from the start
        {true, 0.1f, 0.9f, {-0.2f, 0, -0.4f, 0}}, // wrapped backwards
        {true, 0.2f, 0.5f, {0.3f, 0, 0.6f, 0}},   {false, 0.2f, 0.5f, {0.3f, 0, 0.6f, 0}},
        {false, 0.5f, 0.5f, {0, 0, 0, 0}}, // evaluated twice at one time
        {false, 1.2f, 1.5f, {0, 0, 0, 0}}, // both past the end of a clip that does not loop
    };
    for (const auto& c : cases)
    {
        ClipMotionFixture f;
        f.constant.m_LoopTime = c.loop;
        const MotionOutput out = f.Evaluate(c.previous, c.current);
        ClipMotionExpectNear(out.m_DX.t, c.delta, 1e-5f);
        ClipMotionExpectNear(out.m_DX.q, float4{0, 0, 0, 1}, 1e-6f);
        EXPECT_EQ(out.m_DX.s, (float4{1, 1, 1, 1}));
        // Without looping the time is held at the stop, so 1.5 gives the motion at 1. The looping
        // rows all stay below 1 and need no wrap here.
        EXPECT_NEAR(out.m_MotionX.t.x, c.loop ? c.current : std::fmin(c.current, 1.0f), 1e-5f);
    }
}

TEST(ClipMotion, GenericOffsetsAndLoopBlendFlags)
{
    ClipMotionFixture level;
    // The level lifts the motion and its start alike, so the delta between two times keeps a y of
    // 0.
    level.constant.m_Level = 0.5f;
    MotionOutput out = level.Evaluate(0.2f, 0.5f);
    EXPECT_NEAR(out.m_MotionX.t.y, 0.5f, 1e-6f);
    EXPECT_NEAR(out.m_MotionStartX.t.y, 0.5f, 1e-6f);
    ClipMotionExpectNear(out.m_DX.t, float4{0.3f, 0, 0.6f, 0}, 1e-5f);

    ClipMotionFixture xz;
    // With this flag the motion's x stays at the start motion's, so both times give the same place
    // and the delta is compared without tolerance.
    xz.constant.m_LoopBlendPositionXZ = true;
    out = xz.Evaluate(0.2f, 0.5f);
    ClipMotionExpectNear(out.m_DX.t, float4{0, 0, 0, 0}, 0.0f);
    EXPECT_EQ(out.m_MotionX.t.x, out.m_MotionStartX.t.x);

    // A quarter turn: the delta is seen from the turned previous motion.
    ClipMotionFixture turned;
    turned.constant.m_OrientationOffsetY = 90.0f;
    out = turned.Evaluate(0.2f, 0.5f);
    const float half = std::sqrt(0.5f);
    ClipMotionExpectNear(out.m_MotionX.q, float4{0, half, 0, half}, 1e-6f);
    // The step (0.3, 0, 0.6) is turned back by the quarter turn: the new x is -z = -0.6 and the
    // new z is x = 0.3.
    ClipMotionExpectNear(out.m_DX.t, float4{-0.6f, 0, 0.3f, 0}, 1e-5f);

    // Other motion curves without "MotionT.x" give no motion at all.
    ClipMotionFixture noX;
    noX.constant.m_IndexArray[0] = -1;
    // The x curve moves to the y slot and the z slot stays bound, so motion curves exist while
    // slot 0 has none.
    noX.constant.m_IndexArray[1] = 0;
    out = noX.Evaluate(0.2f, 0.5f);
    EXPECT_EQ(out.m_DX.t, (float4{0, 0, 0, 0}));
    EXPECT_EQ(out.m_MotionX.t, (float4{0, 0, 0, 0}));
}

TEST(ClipMotion, SingleTransformsAndPreviousRoot)
{
    ClipMotionFixture f;
    f.constant.m_IndexArray[0] = -1;
    f.constant.m_IndexArray[2] = -1;
    f.constant.m_IndexArray[7] = 0;  // RootT.x
    f.constant.m_IndexArray[15] = 1; // LeftFootT.y
    // Two slots may share a curve: at time 0.25, curve 0 gives 0.25 to both the root's x and this
    // foot's y, while curve 1 gives the left foot 0.5.
    f.constant.m_IndexArray[22] = 0; // RightFootT.y
    ClipMuscleInput input;
    input.m_PreviousTime = 0.25f;
    MotionOutput out;
    EvaluateClipPreviousHumanRoot(f.constant, input, out, f.memory);
    ClipMotionExpectNear(out.m_PrevRootX.t, float4{0.25f, 0, 0, 0}, 1e-6f);
    // The feet come back as sampled here. Placing them over the previous motion is left to
    // EvaluateClipHumanPose.
    ClipMotionExpectNear(out.m_PrevLeftFootX.t, float4{0, 0.5f, 0, 0}, 1e-6f);
    ClipMotionExpectNear(out.m_PrevRightFootX.t, float4{0, 0.25f, 0, 0}, 1e-6f);
    ClipMotionExpectNear(out.m_PrevRootX.q, float4{0, 0, 0, 1}, 1e-7f);
    ClipMotionExpectNear(SampleClipGoalX(f.constant, f.memory, 4, 0.5f).t, float4{0, 0, 0, 0}, 0.0f);
}

TEST(ClipMotion, YawKeepsOnlyTheVerticalTurn)
{
    const float yawAngle = 0.5f;
    const float pitchAngle = 0.35f;
    const float4 yaw = {0, std::sin(0.5f * yawAngle), 0, std::cos(0.5f * yawAngle)};
    const float4 pitch = {std::sin(0.5f * pitchAngle), 0, 0, std::cos(0.5f * pitchAngle)};
    // In the product, y and w are the yaw's own y and w scaled by the cosine of half the pitch, so
    // the yaw can be recovered from those two in full.
    ClipMotionExpectNear(QuatYaw(QuatMul(yaw, pitch)), yaw, 1e-6f);
    ClipMotionExpectNear(QuatYaw(yaw), yaw, 1e-6f);
    // A half turn about x has y and w both 0, which leaves no vertical turn to scale to unit
    // length; the result must still be finite.
    const float4 upsideDown = QuatYaw(float4{1, 0, 0, 0});
    EXPECT_TRUE(std::isfinite(upsideDown.x) && std::isfinite(upsideDown.w));

    // A w of exactly 0 stands in as 1e-6: nearly a half turn.
    const float4 halfTurn = QuatDeltaYaw(float4{0, 1, 0, 0});
    EXPECT_NEAR(halfTurn.y, 1.0f, 1e-6f);
    EXPECT_NEAR(halfTurn.w, 0.0f, 1e-5f);
    // The turn comes from y / w: 0.2 / 0.9 against a w of 1, then normalised, with x and z
    // dropped.
    ClipMotionExpectNear(QuatDeltaYaw(float4{0.3f, 0.2f, 0.1f, 0.9f}), Normalize(float4{0, 0.2f / 0.9f, 0, 1}), 1e-6f);
}

TEST(ClipMotion, CycleOffsetsOfClipAndLeafAdd)
{
    ClipMuscleConstant constant;
    constant.m_StartTime = 1.0f;
    constant.m_StopTime = 3.0f;
    constant.m_CycleOffset = 0.1f;
    ClipMuscleInput input;
    input.m_CycleOffset = 0.15f;
    float normalized = 0.0f;
    float cycles = 0.0f;
    // Without looping neither offset counts: 1 + 0.5 * (3 - 1) = 2.
    EXPECT_FLOAT_EQ(ComputeClipMuscleTime(constant, input, 0.5f, normalized, cycles), 2.0f);
    constant.m_LoopTime = true;
    // Looping adds both offsets to the fraction, 0.5 + 0.1 + 0.15 = 0.75, and the clip time
    // becomes 1 + 0.75 * 2 = 2.5. The normalised result is the fraction, not the clip time.
    EXPECT_FLOAT_EQ(ComputeClipMuscleTime(constant, input, 0.5f, normalized, cycles), 2.5f);
    EXPECT_FLOAT_EQ(normalized, 0.75f);
}

namespace
{
// Gives the transform at position i an x of k + i, so an expected number identifies its field:
// with k = 10, 13 is the stop motion, 16 the previous right foot and 17 the target. Reordering the
// array would shift the numbers the tests expect.
MotionOutput ClipMotionDistinctOutput(float k)
{
    MotionOutput out;
    xform* fields[8] = {&out.m_DX,        &out.m_MotionX,       &out.m_MotionStartX,   &out.m_MotionStopX,
                        &out.m_PrevRootX, &out.m_PrevLeftFootX, &out.m_PrevRightFootX, &out.m_TargetX};
    for (int i = 0; i < 8; ++i)
        fields[i]->t = {k + float(i), 0, 0, 0};
    out.m_GravityWeight = k;
    return out;
}
} // namespace

TEST(ClipMotion, OutputPartsFollowTheMotionAndHumanFlags)
{
    HumanPoseMask rootOnly;
    rootOnly.Set(HumanPoseMask::kRootBit);
    HumanPoseMask legsOnly;
    for (int bit = 19; bit <= 34; ++bit)
        legsOnly.Set(bit);
    // The delta passes with the motion flag, or with the human flag and the root bit. The motion
    // transforms need the motion flag, the previous feet the human flag and the leg bits, the
    // target the human flag and the root bit. A full mask without either flag selects nothing.
    const struct
    {
        bool motion;
        bool human;
        HumanPoseMask mask;
        bool dx, motionX, previous, target;
    } cases[] = {
        {true, false, HumanPoseMask(), true, true, false, false},
        {false, true, rootOnly, true, false, false, true},
        {false, true, legsOnly, false, false, true, false},
        {false, false, HumanPoseMask::Full(), false, false, false, false},
        {true, true, HumanPoseMask::Full(), true, true, true, true},
    };
    const MotionOutput source = ClipMotionDistinctOutput(10.0f);
    for (const auto& c : cases)
    {
        MotionOutput out;
        MotionOutputCopy(out, source, c.motion, c.human, c.mask);
        EXPECT_EQ(out.m_DX.t.x, c.dx ? 10.0f : 0.0f);
        EXPECT_EQ(out.m_GravityWeight, c.dx ? 10.0f : 0.0f);
        EXPECT_EQ(out.m_MotionStopX.t.x, c.motionX ? 13.0f : 0.0f);
        EXPECT_EQ(out.m_PrevRightFootX.t.x, c.previous ? 16.0f : 0.0f);
        EXPECT_EQ(out.m_TargetX.t.x, c.target ? 17.0f : 0.0f);

        MotionOutput added;
        // Adding at 0.5 onto a new output turns the target's 17 into 8.5 and the gravity weight's
        // 10 into 5.
        MotionOutputAdd(added, source, c.motion, c.human, c.mask, 0.5f);
        EXPECT_FLOAT_EQ(added.m_TargetX.t.x, c.target ? 8.5f : 0.0f);
        EXPECT_FLOAT_EQ(added.m_GravityWeight, c.dx ? 5.0f : 0.0f);
    }
}

TEST(ClipMotion, OutputBlendFillsMissingWeightWithIdentity)
{
    MotionOutput a = ClipMotionDistinctOutput(1.0f);
    MotionOutput b = ClipMotionDistinctOutput(3.0f);
    const float4 q = Normalize(float4{0, 0.6f, 0, 0.8f});
    a.m_MotionX.q = q;
    b.m_MotionX.q = -q; // the same rotation from the other hemisphere
    const MotionOutput* sources[] = {&a, &b};
    const float weights[] = {0.3f, 0.3f};
    MotionOutput out;
    MotionOutputBlend(out, sources, weights, 2, true, false, HumanPoseMask());
    // Once b's rotation is flipped into a's hemisphere, both add up to 0.6 q, and the 0.4 missing
    // from the weights goes to the identity before normalising. Without the flip the two would
    // cancel out.
    ClipMotionExpectNear(out.m_MotionX.q, Normalize(0.6f * q + float4{0, 0, 0, 0.4f}), 1e-6f);
    EXPECT_FLOAT_EQ(out.m_MotionX.t.x, 0.3f * 2.0f + 0.3f * 4.0f);
    // The gravity weight is divided by the sum of the weights: (0.3 * 1 + 0.3 * 3) / 0.6 = 2. The
    // translation above is not, so it stays at 1.8.
    EXPECT_FLOAT_EQ(out.m_GravityWeight, 2.0f);
    EXPECT_EQ(out.m_TargetX.q, (float4{0, 0, 0, 0})) << "unselected parts keep the cleared rotation";

    MotionOutput lerped = ClipMotionDistinctOutput(0.0f);
    MotionOutputLerp(lerped, b, true, false, HumanPoseMask(), 0.25f);
    EXPECT_FLOAT_EQ(lerped.m_MotionX.t.x, 1.0f + 0.25f * 3.0f);
    EXPECT_FLOAT_EQ(lerped.m_GravityWeight, 0.75f);
    MotionOutputLerp(lerped, b, true, false, HumanPoseMask(), 1.0f);
    // At weight 1 the result has to be b's rotation itself, sign included, so the comparison is
    // exact.
    EXPECT_EQ(lerped.m_MotionX.q, b.m_MotionX.q);
}

namespace
{
// One second of a humanoid clip on dense frames at 0 and 1: the root walks
// along x at height 1, the left foot goal goes 0.2 -> 0.4 in x, the right
// -0.6 -> -0.2, and an optional motion curve runs x 0 -> 2.
struct ClipHumanFixture
{
    // Four curves per frame: root x, root y, left foot x, right foot x.
    float samples[8] = {0, 1, 0.2f, -0.6f, 1, 1, 0.4f, -0.2f};
    // The same four curves with the motion's x appended as a fifth, so positions 0 to 3 mean the
    // same in both layouts.
    float motionSamples[10] = {0, 1, 0.2f, -0.6f, 0, 1, 1, 0.4f, -0.2f, 2};
    Clip clip;
    ClipMuscleConstant constant;
    ClipMemory memory;
    float values[5] = {};
    ClipOutput output;

    explicit ClipHumanFixture(bool withMotion)
    {
        const uint32_t curves = withMotion ? 5 : 4;
        clip.m_DenseClip.m_FrameCount = 2;
        clip.m_DenseClip.m_CurveCount = curves;
        clip.m_DenseClip.m_SampleRate = 1.0f;
        clip.m_DenseClip.m_SampleArraySize = 2 * curves;
        clip.m_DenseClip.m_SampleArray.Set(withMotion ? motionSamples : samples);
        constant.m_Clip.Set(&clip);
        constant.m_IndexArray[7] = 0;  // RootT.x
        constant.m_IndexArray[8] = 1;  // RootT.y
        constant.m_IndexArray[14] = 2; // LeftFootT.x
        constant.m_IndexArray[21] = 3; // RightFootT.x
        if (withMotion)
        {
            constant.m_IndexArray[0] = 4; // MotionT.x
            constant.m_MotionStopX.t = {2, 0, 0, 0};
        }
        // The start constants describe the pose at time 0. Feet are relative to the root, so a y
        // of -1 under a root at height 1 puts them at height 0. The clip binds no y curve for the
        // feet, so sampled feet have y 0 and stand at height 1.
        constant.m_StartX.t = {0, 1, 0, 0};
        constant.m_LeftFootStartX.t = {0.2f, -1, 0, 0};
        constant.m_RightFootStartX.t = {-0.6f, -1, 0, 0};
        // The start root seen from the stop root.
        constant.m_DeltaPose.m_RootX.t = {-1, 0, 0, 0};
        output.m_Values = values;
        output.m_Count = curves;
    }
    // The order matters: the previous transforms must be in `out` and the current samples in
    // `output` before EvaluateClipHumanPose, which works from both and rewrites the previous feet
    // relative to the previous motion.
    MotionOutput Evaluate(const ClipMuscleInput& input, HumanPose& pose)
    {
        std::string reason;
        EXPECT_TRUE(CheckClip(clip, reason)) << reason;
        MotionOutput out;
        EvaluateClipPreviousHumanRoot(constant, input, out, memory);
        float normalized = 0.0f;
        float cycles = 0.0f;
        SampleClip(clip, ComputeClipMuscleTime(constant, input, input.m_Time, normalized, cycles), memory, output);
        EvaluateClipHumanPose(constant, input, output, out, pose, memory);
        return out;
    }
};
} // namespace

TEST(ClipMotion, HumanPoseRootMotionTargetsAndMirror)
{
    // A row's setup picks the switches that the loop below turns on; kPlain and kSameTimeTwice
    // turn on none and rely on their times.
    enum Setup
    {
        kPlain,
        kMotionCurves,
        kMotionCurvesLoopBlendY,
        kMirroredFootTarget,
        kSameTimeTwice,
        kHeightFromFeet,
    };
    const struct
    {
        Setup setup;
        float previous, time, targetTime;
        int32_t targetIndex;
        // Root, goal and target are seen from the current motion, the previous foot from the
        // previous motion. In the plain row the foot is 0.3 ahead of a root at x 0.5; taking off
        // the motion's 0.5 leaves 0.3, at height 1. At 0.2 the foot curve gives 0.24. Target index
        // 0 is the motion, 1 the root and 2 the left foot.
        float4 dx, motion, root, leftGoal, prevLeftFoot, target, targetQ;
    } cases[] = {
        // The motion comes from the root: the root stays at height 1 above it.
        {kPlain,
         0.2f,
         0.5f,
         0.5f,
         1,
         {0.3f, 0, 0, 0},
         {0.5f, 0, 0, 0},
         {0, 1, 0, 0},
         {0.3f, 1, 0, 0},
         {0.24f, 1, 0, 0},
         {0, 1, 0, 0},
         {0, 0, 0, 1}},
        // From curves the motion runs twice as fast, so the root falls behind it.
        {kMotionCurves,
         0.2f,
         0.5f,
         0.7f,
         0,
         {0.6f, 0, 0, 0},
         {1, 0, 0, 0},
         {-0.5f, 1, 0, 0},
         {-0.2f, 1, 0, 0},
         {0.04f, 1, 0, 0},
         {0.4f, 0, 0, 0},
         {0, 0, 0, 1}},
        {kMotionCurvesLoopBlendY,
         0.2f,
         0.5f,
         0.7f,
         0,
         {0.6f, 0, 0, 0},
         {1, 0, 0, 0},
         {-0.5f, 1, 0, 0},
         {-0.2f, 1, 0, 0},
         {0.04f, 1, 0, 0},
         {0.4f, 0, 0, 0},
         {0, 0, 0, 1}},
        // The state mirrors a clip that does not: the right foot (x -0.4 at 0.5) is sampled for the
        // left-foot target and turned half round; goals and previous feet swap sides.
        {kMirroredFootTarget,
         0.2f,
         0.5f,
         0.5f,
         2,
         {-0.3f, 0, 0, 0},
         {0.5f, 0, 0, 0},
         {0, 1, 0, 0},
         {0.4f, 1, 0, 0},
         {0.52f, 1, 0, 0},
         {0.4f, 1, 0, 0},
         {0, 1, 0, 0}},
        {kSameTimeTwice,
         0.5f,
         0.5f,
         0.5f,
         0,
         {0, 0, 0, 0},
         {0.5f, 0, 0, 0},
         {0, 1, 0, 0},
         {0.3f, 1, 0, 0},
         {0.3f, 1, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 1}},
        // The feet stand at height 0 at the start only: the start motion drops to them, the level
        // offset keeps that start at 0, and later motion stays with the feet at height 1.
        {kHeightFromFeet,
         0.2f,
         0.5f,
         0.5f,
         0,
         {0.3f, 0, 0, 0},
         {0.5f, 1, 0, 0},
         {0, 0, 0, 0},
         {0.3f, 0, 0, 0},
         {0.24f, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.setup));
        ClipHumanFixture f(c.setup == kMotionCurves || c.setup == kMotionCurvesLoopBlendY);
        // This row expects the same numbers as the plain motion-curve row: with motion read from
        // curves, the flag has no effect on these results.
        f.constant.m_LoopBlendPositionY = c.setup == kMotionCurvesLoopBlendY;
        if (c.setup == kHeightFromFeet)
        {
            // Start feet at 1 - 1 = 0 put the start motion at height 0. At 0.2 and 0.5 the feet
            // are at height 1, so the motion is too, and a root at height 1 ends up at 0 above it.
            f.constant.m_HeightFromFeet = true;
            f.constant.m_LeftFootStartX.t.y = -1.0f;
        }
        ClipMuscleInput input;
        input.m_PreviousTime = c.previous;
        input.m_Time = c.time;
        input.m_TargetTime = c.targetTime;
        input.m_TargetIndex = c.targetIndex;
        // Mirroring negates x and swaps sides: the right foot's -0.4 at 0.5 becomes the left
        // goal's 0.4, and its -0.52 at 0.2 the previous left foot's 0.52. The delta turns to -0.3,
        // while the motion itself stays at 0.5.
        input.m_Mirror = c.setup == kMirroredFootTarget;
        HumanPose pose;
        const MotionOutput out = f.Evaluate(input, pose);
        ClipMotionExpectNear(out.m_DX.t, c.dx, 1e-5f);
        ClipMotionExpectNear(out.m_DX.q, float4{0, 0, 0, 1}, 1e-6f);
        ClipMotionExpectNear(out.m_MotionX.t, c.motion, 1e-5f);
        ClipMotionExpectNear(pose.m_RootX.t, c.root, 1e-5f);
        ClipMotionExpectNear(pose.m_GoalArray[0].m_X.t, c.leftGoal, 1e-5f);
        ClipMotionExpectNear(out.m_PrevLeftFootX.t, c.prevLeftFoot, 1e-5f);
        ClipMotionExpectNear(out.m_TargetX.t, c.target, 1e-5f);
        ClipMotionExpectNear(out.m_TargetX.q, c.targetQ, 1e-6f);
        // The root's x curve equals the time, so the previous time itself is expected, neither
        // mirrored nor made relative to the motion.
        EXPECT_NEAR(out.m_PrevRootX.t.x, c.previous, 1e-6f) << "the previous root keeps its sampled value";
    }
}

TEST(ClipMotion, HumanLoopPoseAdvancesTargetsLyingCyclesAhead)
{
    // Total cycle offset 0.25 and time 0.3: current fraction 0.55. A target time of 0.9 lies in the
    // next cycle (whole parts 1 and 0), so its motion (fraction 0.15) moves on by start-to-stop (x + 1).
    const struct
    {
        float targetTime;
        float targetX;
    } cases[] = {{0.9f, 1.15f - 0.55f}, {0.5f, 0.75f - 0.55f}, {1.0f, 1.0f - 0.55f}};
    // A target time of 0.5 takes the offset and lands at 0.75 in the current cycle. A target time
    // of exactly 1 gives the stop position, x = 1, and not the 1.25 that adding the offset would
    // give.
    for (const auto& c : cases)
    {
        ClipHumanFixture f(false);
        f.constant.m_LoopTime = true;
        f.constant.m_LoopBlend = true;
        f.constant.m_CycleOffset = 0.2f;
        ClipMuscleInput input;
        input.m_CycleOffset = 0.05f;
        input.m_PreviousTime = 0.2f;
        input.m_Time = 0.3f;
        input.m_TargetTime = c.targetTime;
        HumanPose pose;
        const MotionOutput out = f.Evaluate(input, pose);
        EXPECT_NEAR(out.m_TargetX.t.x, c.targetX, 1e-5f) << c.targetTime;
        EXPECT_NEAR(out.m_MotionX.t.x, 0.55f, 1e-5f);
        // The offset shifts both times alike, to 0.45 and 0.55, so the delta is still 0.1.
        EXPECT_NEAR(out.m_DX.t.x, 0.1f, 1e-5f);
        // Start and stop roots sit alike over their motions, so the loop leaves the root at height 1.
        ClipMotionExpectNear(pose.m_RootX.t, float4{0, 1, 0, 0}, 1e-5f);
    }
}
