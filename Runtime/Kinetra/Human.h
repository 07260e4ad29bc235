#pragma once

// The humanoid description an avatar carries: which skeleton node plays each
// of the 24 human bones, the rest pose, the hands, relative bone masses and the
// tuning of twist, stretch and feet.

#include <cstdint>

#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastHumanBone
};
constexpr int kHumanMuscleCount = 52;
constexpr int kHandBoneCount = 15;

// Names by index; an index out of range gives "".
const char* BoneName(int bone);
const char* MuscleName(int muscle);

// Which human-skeleton node plays each finger bone (-1: none).
struct Hand
{
    int32_t m_HandBoneIndex[kHandBoneCount];

    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticVector(m_HandBoneIndex, "m_HandBoneIndex", transfer);
    }
};

struct Handle
{
    xform m_X = xform::Identity();
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    static constexpr size_t kStreamSize = 56;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A body collider of the description (carried for the file, not evaluated).
struct Collider
{
    xform m_X = xform::Identity();
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    static constexpr size_t kStreamSize = 80;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

struct Human
{
    xform m_RootX = xform::Identity();
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kLastHumanBone];
    float m_HumanBoneMass[kLastHumanBone];
    int32_t m_ColliderIndex[kLastHumanBone];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    // Unmapped bones, and the default masses scaled to add up to 1.
    Human();
    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        TransferOffsetRecord(m_Skeleton, "m_Skeleton", transfer);
        TransferOffsetRecord(m_SkeletonPose, "m_SkeletonPose", transfer);
        TransferOffsetRecord(m_LeftHand, "m_LeftHand", transfer);
        TransferOffsetRecord(m_RightHand, "m_RightHand", transfer);
        TransferOffsetArray(m_HandlesCount, m_Handles, "m_Handles", transfer);
        TransferOffsetArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", transfer);
        TransferStaticVector(m_HumanBoneIndex, "m_HumanBoneIndex", transfer);
        TransferStaticVector(m_HumanBoneMass, "m_HumanBoneMass", transfer);
        TransferStaticVector(m_ColliderIndex, "m_ColliderIndex", transfer);
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Align();
    }
    // Why the description cannot be evaluated (an unsound skeleton, a pose of
    // another size, a bone or finger naming a node the skeleton lacks), or null.
    const char* Check() const;
};
} // namespace kinetra

namespace kinetra
{
// Body measures over a global skeleton pose of the human's skeleton. A bone
// without a node has no centre: the result is the origin.
float4 HumanGetBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone);
// Mass-weighted mean of the mapped bones' centres.
float4 HumanComputeMassCenter(const Human& human, const SkeletonPose& globalPose);
// Rotation of the body frame (right across the legs and arms, up from hips
// to shoulders) relative to the human's root.
float4 HumanComputeOrientation(const Human& human, const SkeletonPose& globalPose);
// The rotation whose matrix has the columns x, y, z (orthonormal).
float4 QuatFromBasis(const float4& x, const float4& y, const float4& z);
} // namespace kinetra
