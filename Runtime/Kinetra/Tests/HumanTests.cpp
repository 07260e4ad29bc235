/*
 * Tests a human description and what is computed from it: defaults and name tables, the trip to
 * bytes and back, the validity check, measurements of a posed body, and the way from muscle values
 * to a skeleton pose. Two fixtures carry most of this. One allocates a linked human with skeleton,
 * rest pose and left hand; the other is a plain struct holding the positions of a standing body.
 * Both map each bone to the node of the same index, so a bone constant can index nodes directly.
 */
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanSkeleton.h"
#include "Runtime/Kinetra/Muscle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"

using namespace kinetra;

namespace
{
// A humanoid of 24 nodes, one per human bone, each under the bone it hangs from.
Human* MakeTwentyFourBoneHuman(memory::Allocator& allocator)
{
    // Indexed by bone, with -1 for the hips as the root. Each parent has a lower index than its
    // child, so a walk in index order meets parents first.
    const int32_t parents[kLastHumanBone] = {-1, 0,  0,  1,  2,  3,  4,  0, 7, 8,  9,  8,
                                             8,  11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
    Human* human = memory::NewRecord<Human>(allocator, 16);
    Skeleton* skeleton = CreateSkeleton(kLastHumanBone, 2, allocator);
    for (int i = 0; i < kLastHumanBone; ++i)
    {
        skeleton->m_Node.Get()[i].m_ParentId = parents[i];
        // Nodes are identified by the hash of their bone name, which is what the round trip test
        // later looks the left hand up by.
        skeleton->m_ID.Get()[i] = CRC32(BoneName(i));
        human->m_HumanBoneIndex[i] = i;
    }
    // Only the two upper arms refer to axes here. Tests that need axes on another bone, or bones
    // without them, rely on this.
    skeleton->m_Node.Get()[kLeftUpperArm].m_AxesId = 0;
    skeleton->m_Node.Get()[kRightUpperArm].m_AxesId = 1;
    human->m_Skeleton.Set(skeleton);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    // Starts at 1, so the root keeps the transform it was created with. The others get a different
    // height each, 0.1 for node 1 up to 2.3 for node 23, so mixed up nodes would change the
    // written bytes.
    for (int i = 1; i < kLastHumanBone; ++i)
        pose->m_X.Get()[i].t = float4{0, 0.1f * float(i), 0, 0};
    human->m_SkeletonPose.Set(pose);
    // Only the left hand is set. The right one stays unset on purpose, so that the round trip also
    // covers a hand that is absent.
    Hand* left = memory::NewRecord<Hand>(allocator);
    left->m_HandBoneIndex[0] = kLeftHand;
    human->m_LeftHand.Set(left);
    human->m_HasLeftHand = true;
    human->m_Scale = 1.75f;
    return human;
}
} // namespace

// A fresh human maps nothing: -1 stands for no bone and no collider. The masses are fractions of
// the whole body, for example 12 / 82.5 = 0.14545455 for the hips, and a bone such as the jaw may
// weigh nothing. The name lookups give an empty string for an index outside their tables, on both
// ends.
TEST(Human, DefaultsMapNoBoneAndMassesAddUpToOne)
{
    const Human human;
    float total = 0.0f;
    for (int i = 0; i < kLastHumanBone; ++i)
    {
        EXPECT_EQ(human.m_HumanBoneIndex[i], -1);
        EXPECT_EQ(human.m_ColliderIndex[i], -1);
        total += human.m_HumanBoneMass[i];
    }
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kHips], 0.14545455f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kChest], 24.0f / 82.5f);
    EXPECT_EQ(human.m_HumanBoneMass[kJaw], 0.0f);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_STREQ(BoneName(kRightToes), "RightToes");
    EXPECT_STREQ(MuscleName(21), "Left Lower Leg Stretch");
    EXPECT_STREQ(MuscleName(kHumanMuscleCount - 1), "Right Hand In-Out");
    EXPECT_STREQ(BoneName(kLastHumanBone), "") << "an index past the table";
    EXPECT_STREQ(MuscleName(-1), "");
}

TEST(Human, ATwentyFourBoneHumanoidRoundTripsByteForByte)
{
    memory::ChainedAllocator source(4096);
    Human* human = MakeTwentyFourBoneHuman(source);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*human, source);
    // The copy is read into an allocator of its own, so it lives apart from the records it was
    // written from.
    memory::ChainedAllocator target(4096);
    std::string error;
    Human* read = KinetraTests::ReadBlob<Human>(bytes, target, error, "m_Human");
    // Has to stop the test, because the lines below dereference the result.
    ASSERT_NE(read, nullptr) << error;
    // Writing the copy again and comparing bytes covers each written field at once. The single
    // checks after it show that the values also mean the same when read.
    EXPECT_EQ(KinetraTests::WriteBlob(*read, target), bytes);
    EXPECT_EQ(bytes.size() % 4, 0u) << "the stream ends aligned after the two flags";
    EXPECT_EQ(read->m_Skeleton.Get()->m_Count, 24u);
    EXPECT_EQ(SkeletonFindNode(read->m_Skeleton.Get(), CRC32("LeftHand")), int32_t(kLeftHand));
    EXPECT_EQ(read->m_LeftHand.Get()->m_HandBoneIndex[0], int32_t(kLeftHand));
    EXPECT_EQ(read->m_RightHand.Get()->m_HandBoneIndex[0], -1) << "a hand never held is written as a default";
    EXPECT_TRUE(read->m_HasLeftHand);
    EXPECT_FALSE(read->m_HasRightHand);
    EXPECT_EQ(read->m_Scale, 1.75f);

    // The dump is built from a default human, not from the one above. It therefore depends on the
    // types alone, and the fields of handles and colliders are spelt out although the default
    // lists hold no elements.
    const std::string tree = KinetraTests::TypeTreeDump<Human>("m_Human");
    // The text is compared in two pieces, before the skeleton and from the left hand on. The
    // skeleton and rest pose in between are not compared here.
    const std::string head = tree.substr(0, tree.find("  m_Skeleton OffsetPtr"));
    EXPECT_EQ(head, R"(m_Human Human
  m_RootX xform
    t float4
      x float
      y float
      z float
      w float
    q float4
      x float
      y float
      z float
      w float
    s float4
      x float
      y float
      z float
      w float
)");
    // If the marker were not found, substr would throw out_of_range and the test would fail there
    // instead of comparing a wrong piece.
    const std::string tail = tree.substr(tree.find("  m_LeftHand OffsetPtr"));
    EXPECT_EQ(tail, R"(  m_LeftHand OffsetPtr
    data Hand
      m_HandBoneIndex staticvector
        Array Array
          size int
          data int
  m_RightHand OffsetPtr
    data Hand
      m_HandBoneIndex staticvector
        Array Array
          size int
          data int
  m_Handles vector
    Array Array
      size int
      data Handle
        m_X xform
          t float4
            x float
            y float
            z float
            w float
          q float4
            x float
            y float
            z float
            w float
          s float4
            x float
            y float
            z float
            w float
        m_ParentHumanIndex unsigned int
        m_ID unsigned int
  m_ColliderArray vector
    Array Array
      size int
      data Collider
        m_X xform
          t float4
            x float
            y float
            z float
            w float
          q float4
            x float
            y float
            z float
            w float
          s float4
            x float
            y float
            z float
            w float
        m_Type unsigned int
        m_XMotionType unsigned int
        m_YMotionType unsigned int
        m_ZMotionType unsigned int
        m_MinLimitX float
        m_MaxLimitX float
        m_MaxLimitY float
        m_MaxLimitZ float
  m_HumanBoneIndex staticvector
    Array Array
      size int
      data int
  m_HumanBoneMass staticvector
    Array Array
      size int
      data float
  m_ColliderIndex staticvector
    Array Array
      size int
      data int
  m_Scale float
  m_ArmTwist float
  m_ForeArmTwist float
  m_UpperLegTwist float
  m_LegTwist float
  m_ArmStretch float
  m_LegStretch float
  m_FeetSpacing float
  m_HasLeftHand bool
  m_HasRightHand bool align
)");
}

TEST(Human, CheckRefusesIndicesOutsideTheSkeleton)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each one
        // changes a single value of an otherwise sound human, so the reported reason can only come
        // from that change.
        void (*damage)(Human&);
        const char* reason;
    } cases[] = {
        {"sound", [](Human&) {}, nullptr},
        {"a bone past the skeleton", [](Human& h) { h.m_HumanBoneIndex[kHead] = 24; },
         "a human bone names a node the skeleton lacks"},
        {"a negative bone", [](Human& h) { h.m_HumanBoneIndex[kHead] = -2; },
         "a human bone names a node the skeleton lacks"},
        {"a finger past the skeleton", [](Human& h) { h.m_LeftHand.Get()->m_HandBoneIndex[3] = 99; },
         "a finger bone names a node the skeleton lacks"},
        {"a collider the description lacks", [](Human& h) { h.m_ColliderIndex[kHips] = 0; },
         "a human bone names a collider the description lacks"},
        {"a rest pose of another size", [](Human& h) { h.m_SkeletonPose.Get()->m_Count = 3; },
         "the human's rest pose does not match its skeleton"},
    };
    // The valid bone indices are 0 to 23, with -1 for unmapped. So 24 is the first one too high
    // and -2 the first one too low. Collider 0 is refused because this human has no colliders at
    // all.
    for (const auto& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        // Built anew for each case, because the damage is done in place and would otherwise carry
        // over into the next one.
        Human* human = MakeTwentyFourBoneHuman(allocator);
        c.damage(*human);
        const char* reason = human->Check();
        // A null reason means that the human was accepted. It is turned into an empty string on
        // both sides, so the sound case goes through the same comparison.
        EXPECT_STREQ(reason != nullptr ? reason : "", c.reason != nullptr ? c.reason : "") << c.what;
    }
}

namespace
{
// A standing body facing +z, left side at -x, every bone mapped to node = bone.
struct HumanMeasureBody
{
    Human human;
    xform nodes[kLastHumanBone];
    SkeletonPose pose;

    HumanMeasureBody()
    {
        const float4* positions = KinetraTests::kStandingBodyPositions;
        for (int i = 0; i < kLastHumanBone; ++i)
        {
            human.m_HumanBoneIndex[i] = i;
            nodes[i] = xform::Identity();
            nodes[i].t = positions[i];
        }
        pose.m_Count = kLastHumanBone;
        // The pose points at the nodes of this same object. A test can move body.nodes after
        // construction and the pose shows it without another call.
        pose.m_X.Set(nodes);
    }
    float4 At(int bone) const { return nodes[bone].t; }
};

void HumanMeasureExpectNear(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}
} // namespace

TEST(Human, BoneCentresFollowTheirNeighbours)
{
    HumanMeasureBody body;
    // Captures the body by reference and reads the positions at the time of the call.
    auto mid = [&](int a, int b) { return 0.5f * (body.At(a) + body.At(b)); };
    const struct
    {
        int bone;
        float4 centre;
    } cases[] = {
        {kHips, 0.33333334f * (body.At(kLeftUpperLeg) + body.At(kRightUpperLeg) + body.At(kSpine))},
        {kLeftLowerLeg, mid(kLeftLowerLeg, kLeftFoot)},
        {kSpine, mid(kSpine, kChest)},
        {kChest, 0.25f * (body.At(kChest) + body.At(kNeck) + body.At(kLeftShoulder) + body.At(kRightShoulder))},
        {kRightShoulder, mid(kRightShoulder, kRightUpperArm)},
        {kLeftLowerArm, mid(kLeftLowerArm, kLeftHand)},
        {kRightLowerArm, mid(kRightLowerArm, kRightHand)},
        {kHead, body.At(kHead)},
        {kJaw, body.At(kJaw)},
    };
    for (const auto& c : cases)
        HumanMeasureExpectNear(HumanGetBoneCenter(body.human, body.pose, c.bone), c.centre, 1e-6f);

    // Without a neck the chest averages itself and the two upper arms: (1.3 + 1.45 + 1.45) / 3 =
    // 1.4.
    body.human.m_HumanBoneIndex[kNeck] = -1;
    HumanMeasureExpectNear(HumanGetBoneCenter(body.human, body.pose, kChest),
                           0.33333334f * (body.At(kChest) + body.At(kLeftUpperArm) + body.At(kRightUpperArm)), 1e-6f);
    // The neck is still unmapped here, so the spine is measured with both bones missing. Its
    // weights 0.1, 0.45 and 0.45 add up to 1, which gives a height of 0.11 + 1.305 = 1.415.
    body.human.m_HumanBoneIndex[kChest] = -1;
    HumanMeasureExpectNear(HumanGetBoneCenter(body.human, body.pose, kSpine),
                           0.1f * body.At(kSpine) + 0.45f * (body.At(kLeftUpperArm) + body.At(kRightUpperArm)), 1e-6f);
}

TEST(Human, MassCentreOfASymmetricBodyIsOnItsMiddleAndSkipsUnmappedBones)
{
    HumanMeasureBody body;
    const float4 centre = HumanComputeMassCenter(body.human, body.pose);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f) << "left and right forearms weigh in alike";
    EXPECT_GT(centre.y, 0.9f);
    EXPECT_LT(centre.y, 1.3f);

    // Unmapped toes far away do not pull the centre.
    body.human.m_HumanBoneIndex[kLeftToes] = -1;
    body.human.m_HumanBoneIndex[kRightToes] = -1;
    // Both toes go to the same side, so their pull could not cancel out: if they were still
    // counted, x would leave the middle. The centre also has to rise, because the toes at height 0
    // no longer draw it down.
    body.nodes[kLeftToes].t = {-100, -100, 0, 0};
    body.nodes[kRightToes].t = {-100, -100, 0, 0};
    const float4 withoutToes = HumanComputeMassCenter(body.human, body.pose);
    EXPECT_NEAR(withoutToes.x, 0.0f, 1e-6f);
    EXPECT_GT(withoutToes.y, centre.y);

    // One mapped bone: its own centre, its mass divided out.
    Human headOnly;
    // With one bone the sum is mass * position, and dividing by the mapped mass gives the position
    // back. Dividing by the whole body's mass would shrink it towards the origin.
    headOnly.m_HumanBoneIndex[kHead] = kHead;
    HumanMeasureExpectNear(HumanComputeMassCenter(headOnly, body.pose), body.At(kHead), 1e-6f);
}

TEST(Human, OrientationFollowsTheBodyAndIsRelativeToTheRoot)
{
    HumanMeasureBody body;
    HumanMeasureExpectNear(HumanComputeOrientation(body.human, body.pose), float4{0, 0, 0, 1}, 1e-6f);

    // The body turned a quarter about y.
    const float half = std::sqrt(0.5f);
    // The half angle is 45 degrees, so sine and cosine are both 0.7071 and the body that faced +z
    // now faces +x.
    const float4 turn = {0, half, 0, half};
    // Only positions are turned; the node rotations stay identity. The orientation therefore has
    // to come from where the bones are.
    for (xform& node : body.nodes)
        node.t = QuatRotate(turn, node.t);
    float4 q = HumanComputeOrientation(body.human, body.pose);
    HumanMeasureExpectNear(SignOfDot(q, turn) * q, turn, 1e-5f);

    // The root now has the same turn as the body. Taken relative to it, nothing is left but
    // identity.
    body.human.m_RootX.q = turn;
    q = HumanComputeOrientation(body.human, body.pose);
    HumanMeasureExpectNear(SignOfDot(q, float4{0, 0, 0, 1}) * q, float4{0, 0, 0, 1}, 1e-5f);
}

TEST(Human, MusclesOfMissingBonesMoveToTheirCarriers)
{
    // Each case names the missing bone, the muscle that loses its value and the one that takes it
    // over. Chest and neck hand over the full value, the shoulders only a share: 1.0 on muscle 34
    // adds 0.15 to muscle 36.
    const struct
    {
        int missing;
        int from;
        float value;
        int to;
        float expected;
    } cases[] = {
        {kChest, 3, 0.2f, 0, 0.1f + 0.2f},
        {kNeck, 7, 0.3f, 10, 0.1f + 0.3f},
        {kLeftShoulder, 34, 1.0f, 36, 0.1f + 0.15f},
        {kLeftShoulder, 35, 1.0f, 37, 0.1f + 0.28125f},
        {kRightShoulder, 43, 1.0f, 45, 0.1f + 0.15f},
    };
    for (const auto& c : cases)
    {
        Human human;
        for (int bone = 0; bone < kLastHumanBone; ++bone)
            human.m_HumanBoneIndex[bone] = bone == c.missing ? -1 : bone;
        HumanPose pose;
        // The receiving muscle starts at 0.1 rather than 0, which tells adding from overwriting.
        pose.m_DoFArray[c.to] = 0.1f;
        pose.m_DoFArray[c.from] = c.value;
        HumanTransferMissingBoneMuscles(human, pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[c.to], c.expected) << c.missing;
        // The source is emptied, so the same motion is not counted twice.
        EXPECT_EQ(pose.m_DoFArray[c.from], 0.0f);

        // A mapped bone keeps its muscles.
        Human full;
        for (int bone = 0; bone < kLastHumanBone; ++bone)
            full.m_HumanBoneIndex[bone] = bone;
        HumanPose kept;
        kept.m_DoFArray[c.from] = c.value;
        HumanTransferMissingBoneMuscles(full, kept);
        EXPECT_EQ(kept.m_DoFArray[c.from], c.value);
    }
}

TEST(Human, PoseToSkeletonPoseScalesTheRootAndPullsFootGoalsBack)
{
    memory::ChainedAllocator allocator(4096);
    Human* human = MakeTwentyFourBoneHuman(allocator);
    human->m_Scale = 2.0f;
    Skeleton* skeleton = human->m_Skeleton.Get();
    skeleton->m_AxesArray.Get()[0].m_Length = 0.2f;
    // The left foot borrows the axes record of the left upper arm, whose length was just set to
    // 0.2. The right foot stays without axes and serves as the counterexample below.
    skeleton->m_Node.Get()[kLeftFoot].m_AxesId = 0;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    HumanPose source;
    source.m_RootX.t = {0, 1, 0, 0};
    source.m_DoFArray[0] = 0.5f; // the spine bends
    HumanPose work;
    HumanPoseToSkeletonPose(*human, source, nullptr, xform::Identity(), work, *local, *global);
    // The root height 1 times the scale 2 gives 2, in the root node as well as in the work pose.
    // The parentheses around the braces keep the macro from splitting the argument at its commas.
    EXPECT_EQ(local->m_X.Get()[0].t, (float4{0, 2, 0, 0}));
    EXPECT_EQ(work.m_RootX.t, (float4{0, 2, 0, 0}));
    // The goal starts at 0, and the foot's axes length of 0.2 is taken off along x. The length is
    // not multiplied by the scale, or this would be -0.4.
    EXPECT_NEAR(work.m_GoalArray[0].m_X.t.x, -0.2f, 1e-6f);
    EXPECT_EQ(work.m_GoalArray[1].m_X.t.x, 0.0f) << "the right foot has no axes";
    const float4 spine = local->m_X.Get()[kSpine].q;
    EXPECT_GT(std::fabs(spine.z), 0.01f) << "front-back drives the z lane";
}

// The weight is the share of roll that the upper bone of the pair keeps: 1 leaves it all in the
// forearm, 0 moves it all into the hand, 0.5 splits it. The product of both rotations must not
// change, so the hand takes up what the forearm gives away.
TEST(Human, TwistMovesTheUpperRollIntoTheLowerBone)
{
    memory::ChainedAllocator allocator(4096);
    Human* human = MakeTwentyFourBoneHuman(allocator);
    Skeleton* skeleton = human->m_Skeleton.Get();
    for (const float weight : {1.0f, 0.0f, 0.5f})
    {
        // New poses for each weight, because the fix changes the local pose in place and the next
        // weight needs the full roll again.
        SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
        SkeletonPose* scratch = CreateSkeletonPose(skeleton, allocator);
        // The forearm (no axes) rolled and bent; the hand bent.
        local->m_X.Get()[kLeftLowerArm].q = Normalize(float4{0.3f, 0, 0.2f, 1});
        local->m_X.Get()[kLeftHand].q = Normalize(float4{0, 0.1f, 0.25f, 1});
        const float4 before = QuatMul(local->m_X.Get()[kLeftLowerArm].q, local->m_X.Get()[kLeftHand].q);
        // Has to be read before the call, which overwrites the forearm's rotation.
        const float rollBefore = SkeletonGetDoF(*skeleton, *local, kLeftLowerArm).x;
        HumanFixTwist(*human, *local, *scratch, kLeftLowerArm, kLeftHand, float4{weight, weight, weight, weight});
        const float4 after = QuatMul(local->m_X.Get()[kLeftLowerArm].q, local->m_X.Get()[kLeftHand].q);
        EXPECT_NEAR(SkeletonGetDoF(*skeleton, *local, kLeftLowerArm).x, weight * rollBefore, 1e-5f) << weight;
        // The product may come back with the opposite sign and still be the same rotation, so it
        // is aligned before the lanes are compared.
        const float s = Dot4(before, after) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(s * after.x, before.x, 1e-5f) << "the hand keeps its orientation";
        EXPECT_NEAR(s * after.y, before.y, 1e-5f);
        EXPECT_NEAR(s * after.z, before.z, 1e-5f);
        EXPECT_NEAR(s * after.w, before.w, 1e-5f);
    }
}
