/*
 * Holds the default data of the humanoid description, checks its indices against the skeleton, and
 * measures a posed body. The measures map a human bone to a node and read that node's position
 * from a global pose, so the global transforms must be up to date before the call. Bone centres
 * feed the mass centre, while the orientation is built from the upper legs and upper arms alone.
 * Check is the gate for descriptions whose indices come from loaded data.
 */
#include "Runtime/Kinetra/Human.h"

namespace kinetra
{
namespace HumanDetail
{
// Entries follow the HumanBone enum, as do those of kBoneMasses; a change to the enum's order has
// to be repeated in both tables.
const char* const kBoneNames[kLastHumanBone] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

const char* const kMuscleNames[kHumanMuscleCount] = {"Spine Front-Back",
                                                     "Spine Left-Right",
                                                     "Spine Twist Left-Right",
                                                     "Chest Front-Back",
                                                     "Chest Left-Right",
                                                     "Chest Twist Left-Right",
                                                     "Neck Nod Down-Up",
                                                     "Neck Tilt Left-Right",
                                                     "Neck Turn Left-Right",
                                                     "Head Nod Down-Up",
                                                     "Head Tilt Left-Right",
                                                     "Head Turn Left-Right",
                                                     "Left Eye Down-Up",
                                                     "Left Eye In-Out",
                                                     "Right Eye Down-Up",
                                                     "Right Eye In-Out",
                                                     "Jaw Close",
                                                     "Jaw Left-Right",
                                                     "Left Upper Leg Front-Back",
                                                     "Left Upper Leg In-Out",
                                                     "Left Upper Leg Twist In-Out",
                                                     "Left Lower Leg Stretch",
                                                     "Left Lower Leg Twist In-Out",
                                                     "Left Foot Up-Down",
                                                     "Left Foot Twist In-Out",
                                                     "Left Toes Up-Down",
                                                     "Right Upper Leg Front-Back",
                                                     "Right Upper Leg In-Out",
                                                     "Right Upper Leg Twist In-Out",
                                                     "Right Lower Leg Stretch",
                                                     "Right Lower Leg Twist In-Out",
                                                     "Right Foot Up-Down",
                                                     "Right Foot Twist In-Out",
                                                     "Right Toes Up-Down",
                                                     "Left Shoulder Down-Up",
                                                     "Left Shoulder Front-Back",
                                                     "Left Arm Down-Up",
                                                     "Left Arm Front-Back",
                                                     "Left Arm Twist In-Out",
                                                     "Left Forearm Stretch",
                                                     "Left Forearm Twist In-Out",
                                                     "Left Hand Down-Up",
                                                     "Left Hand In-Out",
                                                     "Right Shoulder Down-Up",
                                                     "Right Shoulder Front-Back",
                                                     "Right Arm Down-Up",
                                                     "Right Arm Front-Back",
                                                     "Right Arm Twist In-Out",
                                                     "Right Forearm Stretch",
                                                     "Right Forearm Twist In-Out",
                                                     "Right Hand Down-Up",
                                                     "Right Hand In-Out"};

// Hips, legs, feet, spine, chest, neck, head, shoulders, arms, hands, toes; eyes and jaw weigh nothing.
const float kBoneMasses[kLastHumanBone] = {12,   10, 10, 4,    4,    0.8f, 0.8f, 2.5f, 24,   1, 4, 0.5f,
                                           0.5f, 2,  2,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

// Accepts -1 as "no node" and otherwise requires index < count. Lower negatives such as -2 are
// refused, and with count 0 only -1 passes. The sign is tested before the cast, which would turn a
// negative into a huge unsigned value.
bool IndexFits(int32_t index, uint32_t count)
{
    return index == -1 || (index >= 0 && uint32_t(index) < count);
}
} // namespace HumanDetail

const char* BoneName(int bone)
{
    return bone >= 0 && bone < kLastHumanBone ? HumanDetail::kBoneNames[bone] : "";
}

const char* MuscleName(int muscle)
{
    return muscle >= 0 && muscle < kHumanMuscleCount ? HumanDetail::kMuscleNames[muscle] : "";
}

Human::Human()
{
    // The default masses add up to 82.5, so the hips get 12 / 82.5, about 0.145, and the chest 24
    // / 82.5, about 0.291. Summing the table here keeps the shares adding up to 1 when an entry is
    // changed.
    float total = 0.0f;
    for (float mass : HumanDetail::kBoneMasses)
        total += mass;
    for (int i = 0; i < kLastHumanBone; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = HumanDetail::kBoneMasses[i] / total;
    }
}

// Returns the first problem found, as a static string, or null. The skeleton is checked first
// because the later tests rely on its node count. Without a skeleton that count is 0, so a
// description passes only if its bones and fingers are all unmapped.
const char* Human::Check() const
{
    const Skeleton* skeleton = m_Skeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    if (skeleton != nullptr)
        if (const char* reason = skeleton->Check())
            return reason;
    const SkeletonPose* pose = m_SkeletonPose.Get();
    // An empty rest pose is accepted; one with nodes must match the skeleton's count, since both
    // are indexed by the same node numbers.
    if (pose != nullptr && pose->m_Count != 0 && pose->m_Count != nodes)
        return "the human's rest pose does not match its skeleton";
    for (int i = 0; i < kLastHumanBone; ++i)
    {
        if (!HumanDetail::IndexFits(m_HumanBoneIndex[i], nodes))
            return "a human bone names a node the skeleton lacks";
        if (!HumanDetail::IndexFits(m_ColliderIndex[i], m_ColliderCount))
            return "a human bone names a collider the description lacks";
    }
    for (const Hand* hand : {m_LeftHand.Get(), m_RightHand.Get()})
        for (int i = 0; hand != nullptr && i < kHandBoneCount; ++i)
            if (!HumanDetail::IndexFits(hand->m_HandBoneIndex[i], nodes))
                return "a finger bone names a node the skeleton lacks";
    return nullptr;
}
} // namespace kinetra

namespace kinetra
{
namespace
{
// Gives the origin both for an unmapped bone and for a node beyond the pose, so a pose smaller
// than the skeleton is not read past its end. The bone itself is not range-checked: callers pass
// enum values or an index already tested.
float4 HumanBonePosition(const Human& human, const SkeletonPose& globalPose, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0 || uint32_t(node) >= globalPose.m_Count)
        return {0, 0, 0, 0};
    return globalPose.m_X.Get()[node].t;
}
bool HumanHasBone(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}
} // namespace

// Estimates where a bone's mass sits, mostly as the midpoint between its own joint and the next
// one along the limb. Bones without a case, such as head, hands, feet and toes, use their own
// joint. In each formula the weights add up to 1, so moving the whole body moves the centre by the
// same amount.
float4 HumanGetBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone)
{
    if (bone < 0 || bone >= kLastHumanBone)
        return {0, 0, 0, 0};
    auto p = [&](int b) { return HumanBonePosition(human, globalPose, b); };
    auto mid = [&](int a, int b) { return 0.5f * (p(a) + p(b)); };
    switch (bone)
    {
    case kHips:
        return 0.33333334f * (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine));
    case kLeftUpperLeg:
        return mid(kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg:
        return mid(kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg:
        return mid(kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg:
        return mid(kRightLowerLeg, kRightFoot);
    case kSpine:
        // Without a chest the spine stands for the whole trunk, so the centre moves up towards the
        // upper arms: 0.1 + 0.45 + 0.45 = 1.
        return HumanHasBone(human, kChest) ? mid(kSpine, kChest)
                                           : 0.1f * p(kSpine) + 0.45f * (p(kLeftUpperArm) + p(kRightUpperArm));
    case kChest:
        // Neck and shoulders are tested first because an unmapped bone would enter the mean as the
        // origin and drag the centre towards it.
        if (HumanHasBone(human, kNeck) && HumanHasBone(human, kLeftShoulder) && HumanHasBone(human, kRightShoulder))
            return 0.25f * (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder));
        return 0.33333334f * (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm));
    case kNeck:
        return mid(kNeck, kHead);
    case kLeftShoulder:
        return mid(kLeftShoulder, kLeftUpperArm);
    case kRightShoulder:
        return mid(kRightShoulder, kRightUpperArm);
    case kLeftUpperArm:
        return mid(kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm:
        return mid(kRightUpperArm, kRightLowerArm);
    // Each forearm from its own elbow, so a mirrored pose has a mirrored centre.
    case kLeftLowerArm:
        return mid(kLeftLowerArm, kLeftHand);
    case kRightLowerArm:
        return mid(kRightLowerArm, kRightHand);
    default:
        return p(bone);
    }
}

// Skips unmapped bones and divides by the mass actually summed, so absent bones don't pull the
// result towards the origin: if the mapped bones hold 0.9 of the mass, the sum is divided by 0.9.
// When that mass is 0, the division is skipped and the sum is returned as it is.
float4 HumanComputeMassCenter(const Human& human, const SkeletonPose& globalPose)
{
    float4 sum = {0, 0, 0, 0};
    float mass = 0.0f;
    for (int bone = 0; bone < kLastHumanBone; ++bone)
    {
        if (!HumanHasBone(human, bone))
            continue;
        sum = sum + human.m_HumanBoneMass[bone] * HumanGetBoneCenter(human, globalPose, bone);
        mass += human.m_HumanBoneMass[bone];
    }
    return mass > 0.0f ? Rcp(mass) * sum : sum;
}

// Computes the largest usable component from the diagonal and gets the other three from sums or
// differences of mirrored off-diagonal entries. Choosing the branch by trace and largest diagonal
// entry keeps the square root's argument well above zero; using the first branch throughout would
// break down near half turns, where w approaches 0.
float4 QuatFromBasis(const float4& x, const float4& y, const float4& z)
{
    // Matrix m[row][column] with the columns x, y, z.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0.0f)
    {
        // Here s is 1 / (4w). For the identity the trace is 3, so s = 0.5 * 0.5 = 0.25 and w =
        // 0.25 / 0.25 = 1.
        const float s = 0.5f * Rsqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f * Rcp(s)};
    }
    else if (m00 > m11 && m00 > m22)
    {
        // A half turn about x has the diagonal 1, -1, -1 and trace -1: the root's argument is 4, s
        // is 0.25 and x becomes 1.
        const float s = 0.5f * Rsqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * Rcp(s), (m01 + m10) * s, (m02 + m20) * s, (m21 - m12) * s};
    }
    else if (m11 > m22)
    {
        const float s = 0.5f * Rsqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) * s, 0.25f * Rcp(s), (m12 + m21) * s, (m02 - m20) * s};
    }
    else
    {
        const float s = 0.5f * Rsqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) * s, (m12 + m21) * s, 0.25f * Rcp(s), (m10 - m01) * s};
    }
    return Normalize(q);
}

// Builds a body frame from four joints and multiplies it by the inverse of the root's rotation, so
// a body whose frame equals m_RootX.q gives the identity.
float4 HumanComputeOrientation(const Human& human, const SkeletonPose& globalPose)
{
    auto p = [&](int b) { return HumanBonePosition(human, globalPose, b); };
    const float4 leftLeg = p(kLeftUpperLeg), rightLeg = p(kRightUpperLeg);
    const float4 leftArm = p(kLeftUpperArm), rightArm = p(kRightUpperArm);
    const float4 up = Normalize(0.5f * (leftArm + rightArm) - 0.5f * (leftLeg + rightLeg));
    // Legs and arms both count, so twisting the shoulders against the hips gives a direction
    // between the two. The sum needs no halving because it is normalised.
    const float4 right = Normalize((rightLeg - leftLeg) + (rightArm - leftArm));
    const float4 forward = Cross3(right, up);
    // Right need not be perpendicular to up when the body leans sideways, so the side axis is
    // derived again from up and forward; up keeps its direction.
    const float4 side = Cross3(up, forward);
    return Normalize(QuatMul(QuatFromBasis(side, up, forward), QuatConj(human.m_RootX.q)));
}
} // namespace kinetra
