/*
 * Checks how a clip's values reach a HumanPose through m_IndexArray, which maps a slot number to
 * the position of its value. Slots run in channel order: motion 0 to 6, root 7 to 13, four goals
 * of seven from 14, body muscles 42 to 93, then twenty per hand up to 133. The tests cover the
 * name and identifier table, poses built from plain values or from deltas, what unbound slots read
 * as, and curve counting. The two table tests call InitializeMuscleCurveTable before they read it.
 */
#include "Runtime/Kinetra/ClipBindings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace kinetra;

TEST(ClipBindings, SlotNamesFollowTheChannelLayout)
{
    InitializeMuscleCurveTable();
    // Fingers take four slots within a hand: 94 + 4 * 1 = 98 is the index finger's first and 94 +
    // 4 * 4 + 3 = 113 the little finger's last. The numbers just outside 0 to 133 give an empty
    // string, not null.
    const struct
    {
        int slot;
        const char* name;
    } cases[] = {{0, "MotionT.x"},
                 {6, "MotionQ.w"},
                 {7, "RootT.x"},
                 {13, "RootQ.w"},
                 {14, "LeftFootT.x"},
                 {20, "LeftFootQ.w"},
                 {21, "RightFootT.x"},
                 {28, "LeftHandT.x"},
                 {41, "RightHandQ.w"},
                 {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"},
                 {94, "LeftHand.Thumb.1 Stretched"},
                 {95, "LeftHand.Thumb.Spread"},
                 {98, "LeftHand.Index.1 Stretched"},
                 {113, "LeftHand.Little.3 Stretched"},
                 {114, "RightHand.Thumb.1 Stretched"},
                 {133, "RightHand.Little.3 Stretched"},
                 {134, ""},
                 {-1, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(MuscleCurveName(c.slot), c.name) << c.slot;
}

TEST(ClipBindings, IdentifierPairsAreSortedChecksumsOfEverySlot)
{
    InitializeMuscleCurveTable();
    const MuscleCurveTable& table = GetMuscleCurveTable();
    std::set<uint32_t> slots;
    for (int i = 0; i < kMuscleCurveSlotCount; ++i)
    {
        const MuscleCurveTable::Entry& entry = table.m_Entries[i];
        if (i > 0)
        {
            // Strictly rising identifiers are both sorted and free of duplicates, so one
            // identifier leads to one slot.
            EXPECT_LT(table.m_Entries[i - 1].id, entry.id);
        }
        // Fatal on failure, because the slot indexes m_Names on the next line.
        ASSERT_LT(entry.slot, uint32_t(kMuscleCurveSlotCount));
        const char* name = table.m_Names[entry.slot];
        EXPECT_EQ(entry.id, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))));
        slots.insert(entry.slot);
    }
    // As many distinct in-range slots as there are entries means no slot is missing or listed
    // twice.
    EXPECT_EQ(slots.size(), size_t(kMuscleCurveSlotCount));
    EXPECT_EQ(CRC32("MotionT.x"), uint32_t(crc32(0, reinterpret_cast<const Bytef*>("MotionT.x"), 9)));
}

namespace
{
// The estimated normalisation leaves a unit rotation within an ulp of itself.
void ClipBindingsExpectIdentityRotation(const float4& q)
{
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_NEAR(q.w, 1.0f, 1e-7f);
}

// Fills the pose with values that differ from the rest pose, so a test can tell a field that was
// overwritten from one left alone. The rotation of four halves has unit length but is not the
// identity.
HumanPose ClipBindingsScribbledPose()
{
    HumanPose pose;
    pose.m_RootX = {{5, 5, 5, 5}, {0.5f, 0.5f, 0.5f, 0.5f}, {3, 3, 3, 3}};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = pose.m_RootX;
        goal.m_WeightT = 0.25f;
        goal.m_WeightR = 0.75f;
    }
    for (float& v : pose.m_DoFArray)
        v = 9;
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = 9;
    for (float& v : pose.m_RightHandPose.m_DoFArray)
        v = 9;
    pose.m_LookAtPosition = {1, 2, 3, 4};
    pose.m_LeftHandPose.m_Grab = 0.5f;
    return pose;
}
} // namespace

TEST(ClipBindings, AClipWithoutCurvesGivesTheRestPoseAndKeepsUnboundFields)
{
    ClipMuscleConstant constant;
    HumanPose pose = ClipBindingsScribbledPose();
    // Null is enough for the values here: with no slot bound there is none to fetch.
    HumanPoseFromClipValues(constant, nullptr, pose);
    const xform identity = xform::Identity();
    EXPECT_EQ(pose.m_RootX.t, identity.t);
    ClipBindingsExpectIdentityRotation(pose.m_RootX.q);
    // The root's scale is reset to identity, unlike the goal scales below, which keep their 3.
    EXPECT_EQ(pose.m_RootX.s, identity.s);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(goal.m_X.t, identity.t);
        ClipBindingsExpectIdentityRotation(goal.m_X.q);
        EXPECT_EQ(goal.m_X.s, (float4{3, 3, 3, 3})); // the scale is not a channel
        EXPECT_EQ(goal.m_WeightT, 0.25f);
        EXPECT_EQ(goal.m_WeightR, 0.75f);
    }
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        EXPECT_EQ(pose.m_DoFArray[j], 0.0f);
    // Untouched hands would sum to 18, or to 9 if just one of them had been cleared.
    for (int j = 0; j < HandPose::kDoFCount; ++j)
        EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[j] + pose.m_RightHandPose.m_DoFArray[j], 0.0f);
    EXPECT_EQ(pose.m_LookAtPosition, (float4{1, 2, 3, 4}));
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.5f);
    EXPECT_FALSE(ClipHasMotionCurves(constant));
}

TEST(ClipBindings, EachSlotReachesItsPoseField)
{
    const float kValue = 0.375f;
    // The slots are translation and muscle channels, because a rotation component would be
    // normalised and not come back as 0.375. Slot 35 is 14 + 3 * 7, the x translation of goal 3.
    const struct
    {
        int slot;
        float (*read)(const HumanPose&);
    } cases[] = {
        {7, [](const HumanPose& p) { return p.m_RootX.t.x; }},
        {9, [](const HumanPose& p) { return p.m_RootX.t.z; }},
        {16, [](const HumanPose& p) { return p.m_GoalArray[0].m_X.t.z; }},
        {35, [](const HumanPose& p) { return p.m_GoalArray[3].m_X.t.x; }},
        {42, [](const HumanPose& p) { return p.m_DoFArray[0]; }},
        {93, [](const HumanPose& p) { return p.m_DoFArray[51]; }},
        {94, [](const HumanPose& p) { return p.m_LeftHandPose.m_DoFArray[0]; }},
        {113, [](const HumanPose& p) { return p.m_LeftHandPose.m_DoFArray[19]; }},
        {114, [](const HumanPose& p) { return p.m_RightHandPose.m_DoFArray[0]; }},
        {133, [](const HumanPose& p) { return p.m_RightHandPose.m_DoFArray[19]; }},
    };
    // The -7 on both sides of position 1 exposes a read from a neighbouring position.
    const float values[3] = {-7.0f, kValue, -7.0f};
    for (const auto& c : cases)
    {
        ClipMuscleConstant constant;
        constant.m_IndexArray[c.slot] = 1;
        HumanPose pose;
        HumanPoseFromClipValues(constant, values, pose);
        EXPECT_EQ(c.read(pose), kValue) << c.slot;

        // The start pose takes the first member of the delta; the -7 in the second would show if
        // the wrong one were read.
        ValueDelta deltas[2] = {{-7.0f, -7.0f}, {kValue, -7.0f}};
        HumanPose start;
        ClipStartHumanPose(constant, deltas, 2, start);
        EXPECT_EQ(c.read(start), kValue) << c.slot;
    }
}

TEST(ClipBindings, RotationsAreNormalisedAndUnboundWReadsOne)
{
    // The rotation slots of the root, goal 0 and goal 3.
    for (const int firstRotationSlot : {10, 17, 38})
    {
        ClipMuscleConstant constant;
        constant.m_IndexArray[firstRotationSlot + 1] = 0; // only the y component has a curve
        const float values[1] = {1.0f};
        HumanPose pose;
        HumanPoseFromClipValues(constant, values, pose);
        // The unbound w reads 1, so the raw rotation (0, 1, 0, 1) has length sqrt(2) and
        // normalises to about 0.7071 in y and w. Slots 17 and 38 lead to goals (17 - 17) / 7 = 0
        // and (38 - 17) / 7 = 3.
        const float4 q =
            firstRotationSlot == 10 ? pose.m_RootX.q : pose.m_GoalArray[(firstRotationSlot - 17) / 7].m_X.q;
        const float half = std::sqrt(0.5f);
        EXPECT_NEAR(q.x, 0.0f, 1e-7f);
        EXPECT_NEAR(q.y, half, 1e-6f);
        EXPECT_NEAR(q.z, 0.0f, 1e-7f);
        EXPECT_NEAR(q.w, half, 1e-6f);
    }
}

TEST(ClipBindings, StartPoseIgnoresCurvesPastTheDeltas)
{
    ClipMuscleConstant constant;
    constant.m_IndexArray[42] = 0;
    // Position 5 lies past the single delta, so the slot reads as unbound: 0 for the muscle here,
    // and 1 for the root rotation's w in slot 13. A 0 there would leave a rotation of length zero
    // to normalise.
    constant.m_IndexArray[43] = 5;
    constant.m_IndexArray[13] = 5;
    const ValueDelta deltas[1] = {{0.5f, 0.25f}};
    HumanPose pose;
    ClipStartHumanPose(constant, deltas, 1, pose);
    EXPECT_EQ(pose.m_DoFArray[0], 0.5f);
    EXPECT_EQ(pose.m_DoFArray[1], 0.0f);
    ClipBindingsExpectIdentityRotation(pose.m_RootX.q);
}

TEST(ClipBindings, MotionCurvesAndCurveCount)
{
    for (int slot = 0; slot < 14; ++slot)
    {
        // A new constant per pass binds one slot at a time: 0 to 6 count as motion, the root's 7
        // to 13 do not.
        ClipMuscleConstant constant;
        constant.m_IndexArray[slot] = 0;
        EXPECT_EQ(ClipHasMotionCurves(constant), slot < 7) << slot;
    }
    ClipMuscleConstant constant;
    // No clip is set yet, which counts as zero curves. Once one is set, the streamed, dense and
    // constant parts add up: 2 + 3 + 4 = 9.
    EXPECT_EQ(ClipCurveCount(constant), 0u);
    Clip clip;
    clip.m_StreamedClip.curveCount = 2;
    clip.m_DenseClip.m_CurveCount = 3;
    clip.m_ConstantClip.dataSize = 4;
    constant.m_Clip.Set(&clip);
    EXPECT_EQ(ClipCurveCount(constant), 9u);
}
