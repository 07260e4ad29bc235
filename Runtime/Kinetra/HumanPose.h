/*
 * Holds the pose as plain fixed-size arrays and transforms, so a copy needs no allocation. Each
 * data struct hands its fields to a transfer object in declaration order. HumanPoseMask picks out
 * parts of a pose for the masked functions, one bit per body muscle and goal but a single bit for
 * all the muscles of a hand. Muscle indices are shared with HumanBoneMuscleLanes, which ties them
 * to bones.
 */
#pragma once

// The humanoid pose that clips produce and layers blend: a root, a look-at
// target, four IK goals, two hand poses and the body muscles, with the pose
// algebra over it.

#include <cstdint>

#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Math.h"

namespace kinetra
{
struct HumanGoal
{
    xform m_X = xform::Identity();
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    // 48 bytes of transform plus two floats. The struct in memory is larger, 64 bytes, because the
    // alignment of float4 pads it to a multiple of 16.
    static constexpr size_t kStreamSize = 56;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

struct HandPose
{
    static constexpr int kDoFCount = 20;
    xform m_GrabX = xform::Identity();
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticVector(m_DoFArray, "m_DoFArray", transfer);
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    static constexpr int kGoalCount = 4;
    // Lanes 0-17 belong to the unpaired bones, 18-33 and 34-51 to the paired limbs.
    // HumanPoseMirror and HumanPoseMaskHasLegs have these ranges written in as numbers, so a
    // change of layout must reach them too.
    static constexpr int kDoFCount = 52;
    xform m_RootX = xform::Identity();
    float4 m_LookAtPosition = {0, 0, 0, 0};
    float4 m_LookAtWeight = {0, 0, 0, 0};
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticVector(m_GoalArray, "m_GoalArray", transfer);
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticVector(m_DoFArray, "m_DoFArray", transfer);
    }
};

// Bit 0 the root, 1-52 the muscles, 53-56 the goals, 57 and 58 the hands.
struct HumanPoseMask
{
    static constexpr int kRootBit = 0;
    static constexpr int kFirstMuscleBit = 1;
    // Follows from 1 + 52 muscles, and the hand bits from 53 + 4 goals; these constants must move
    // together with HumanPose::kDoFCount and kGoalCount.
    static constexpr int kFirstGoalBit = 53;
    static constexpr int kLeftHandBit = 57;
    static constexpr int kRightHandBit = 58;
    static constexpr int kBitCount = 59;
    uint32_t m_Words[2] = {0, 0};

    static HumanPoseMask Full()
    {
        HumanPoseMask mask;
        mask.m_Words[0] = 0xFFFFFFFFu;
        // Sets the low 27 bits, for mask bits 32-58, and leaves the top five clear. IsFull
        // compares whole words, so those spare bits have to stay zero.
        mask.m_Words[1] = (1u << (kBitCount - 32)) - 1u;
        return mask;
    }
    // The range check comes before the array access; an index outside the mask reads as not set.
    // Bit 40, for example, is bit 8 of word 1.
    bool Test(int bit) const { return bit >= 0 && bit < kBitCount && (m_Words[bit / 32] >> (bit % 32) & 1u) != 0; }
    void Set(int bit, bool on = true)
    {
        // Ignoring indices from 59 up also keeps the spare bits of the second word clear for
        // IsFull.
        if (bit < 0 || bit >= kBitCount)
            return;
        const uint32_t flag = 1u << (bit % 32);
        m_Words[bit / 32] = on ? (m_Words[bit / 32] | flag) : (m_Words[bit / 32] & ~flag);
    }
    bool IsFull() const
    {
        const HumanPoseMask full = Full();
        return m_Words[0] == full.m_Words[0] && m_Words[1] == full.m_Words[1];
    }
};

void HumanPoseClear(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly = false);
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float weight);
void HumanPoseMirror(HumanPose& pose);
// poses and weights must each hold count entries, and none of the pose pointers may be null.
void HumanPoseBlend(HumanPose& destination, const HumanPose* const* poses, const float* weights, uint32_t count);
void HumanPoseBlendMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void HumanPoseAddMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
bool HumanPoseMaskHasLegs(const HumanPoseMask& mask);
} // namespace kinetra
