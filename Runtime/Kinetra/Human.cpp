#include "Runtime/Kinetra/Human.h"

namespace kinetra
{
namespace HumanDetail
{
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

const char* Human::Check() const
{
    const Skeleton* skeleton = m_Skeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    if (skeleton != nullptr)
        if (const char* reason = skeleton->Check())
            return reason;
    const SkeletonPose* pose = m_SkeletonPose.Get();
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
