#pragma once

// Quaternion curves of animation clips in their compressed stored form: key
// times in hundredths as packed differences, values as 32-bit quaternions,
// slopes as 6-bit floats.

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <string>

struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuaternion curve;
};

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// Times relative to min(0, smallest time), in steps of 0.01, as differences.
void PackKeyTimes(PackedIntVector& times, const AnimationCurveQuaternion& curve);
// Sizes the keys to the stored count and restores their times.
void UnpackKeyTimes(const PackedIntVector& times, AnimationCurveQuaternion& curve);
void CompressRotationCurve(CompressedAnimationCurve& record, const QuaternionCurve& curve);
// False (curve empty) when the stored vectors disagree with their data or
// with each other.
bool DecompressRotationCurve(const CompressedAnimationCurve& record, QuaternionCurve& curve);
