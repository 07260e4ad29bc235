#pragma once

// The curves of a clip in their three stored forms (streamed cubic keys in one
// time-ordered stream, uniformly sampled dense frames, constants), the
// per-animator sampling state and output, and the samplers. Curve indices run
// over the streamed curves, then the dense ones, then the constants.

#include <cstdint>
#include <string>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
// Frames of (time, key count k, k keys of (curve index, a, b, c, d)); a key
// holds ((a u + b) u + c) u + d, u the time since its frame, until the curve's next key.
struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(dataSize, data, "data", transfer);
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferOffsetArray(m_SampleArraySize, m_SampleArray, "m_SampleArray", transfer);
    }
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(dataSize, data, "data", transfer);
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferOffsetRecord(m_Binding, "m_Binding", transfer);
    }
    // Streamed, dense, then constant curves.
    uint64_t GetCurveCount() const
    {
        return uint64_t(m_StreamedClip.curveCount) + m_DenseClip.m_CurveCount + m_ConstantClip.dataSize;
    }
};

// Whether the clip's curves can be sampled; otherwise the reason (a frame
// running past the key stream, a key naming a curve the clip lacks, dense
// samples that do not fill their frames).
bool CheckClip(const Clip& clip, std::string& reason);

// The last key met of one streamed curve.
struct StreamedCacheKey
{
    float time;
    float a;
    float b;
    float c;
    float d;
};

struct ClipMemory
{
    StreamedCacheKey* m_StreamedCache = nullptr;
    uint32_t m_StreamedCount = 0;
    float m_LastTime = 0.0f;
    int32_t m_ReadOffset = 0;
    uint32_t m_ConstantCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void CreateStreamedClipMemory(const StreamedClip& clip, ClipMemory& memory, memory::Allocator& allocator);
void DestroyStreamedClipMemory(ClipMemory& memory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Streamed, dense, then constant curves into consecutive output elements.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex);

void StreamedClipUpdateCache(const StreamedClip& clip, ClipMemory& memory, float time);
void SampleStreamedClip(const StreamedClip& clip, ClipMemory& memory, float* output, float time);
float SampleStreamedClipCurve(const StreamedClip& clip, ClipMemory& memory, uint32_t curveIndex, float time);

struct DenseFrames
{
    const float* row0;
    const float* row1;
    float fraction;
};
// Null rows when the clip has no frames.
DenseFrames DenseClipFindFrames(const DenseClip& clip, float time);
void SampleDenseClip(const DenseClip& clip, float* output, float time);
float SampleDenseClipCurve(const DenseClip& clip, uint32_t curveIndex, float time);

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* output);
float SampleConstantClipCurve(const ConstantClip& clip, uint32_t curveIndex);
} // namespace kinetra
