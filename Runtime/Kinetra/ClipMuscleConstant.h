#pragma once

// The compiled form of a clip that the state-machine runtime samples: a blob
// of plain records in the clip's ChainedAllocator, linked by offset pointers.
// Every clip carries one; it is written and read whole. Its stream layout
// (type "ClipMuscleConstant", version 2) is its fields in declaration order,
// static vectors written at full capacity, offset pointers written as their
// target records, and two bytes of padding after the ten flags.

#include <cstdint>
#include <string>

#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    static constexpr size_t kStreamSize = 8;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct ClipMuscleConstant
{
    static constexpr int kIndexArraySize = 134;
    // Stream bytes of a constant without clip data and value deltas (full static vectors).
    static constexpr size_t kFixedStreamSize = 1652;

    HumanPose m_DeltaPose;
    xform m_StartX = xform::Identity();
    xform m_LeftFootStartX = xform::Identity();
    xform m_RightFootStartX = xform::Identity();
    xform m_MotionStartX = xform::Identity();
    xform m_MotionStopX = xform::Identity();
    float4 m_AverageSpeed = {0, 0, 0, 0};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kIndexArraySize];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // After a read: every stored index lies inside the array it indexes and
    // the clip data is shaped as its counts say. False with the reason.
    bool Validate(std::string& reason);
};
static_assert(std::is_trivially_destructible_v<ClipMuscleConstant>, "the blob is freed wholesale");

template <class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_MotionStartX, "m_MotionStartX");
    transfer.Transfer(m_MotionStopX, "m_MotionStopX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferOffsetRecord(m_Clip, "m_Clip", transfer);
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(m_IndexArray, "m_IndexArray", transfer);
    TransferOffsetArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}
} // namespace kinetra
