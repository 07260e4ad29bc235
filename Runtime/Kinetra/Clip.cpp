/*
 * Samples the curves of a clip at a given time, either all of them into one float array or a
 * single curve by index. The streamed part is stateful: ClipMemory keeps the last key met per
 * curve and the place in the key stream, so playing forward reads only new frames, while going
 * back in time restarts from the first frame. The dense and constant parts keep no state and are
 * computed afresh from the clip. CheckClip walks the same frame layout as the streamed reader and
 * reports the first inconsistency. A ClipMemory is created for one clip and changes with sampling,
 * so it cannot be shared by animators that play at different times.
 */
#include "Runtime/Kinetra/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Utilities/FormatString.h"

namespace kinetra
{
namespace ClipDetail
{
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

// Copies the bits instead of casting the pointer, which would break the aliasing rules of C++. The
// stream mixes integers and floats in one array of words.
float WordAsFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

// Evaluates the cubic in nested form from the time since the key. With key.time 1, a = b = 0, c =
// 2 and d = 1, time 1.5 gives u = 0.5 and the result 2.
float EvaluateKey(const StreamedCacheKey& key, float time)
{
    const float u = time - key.time;
    return ((key.a * u + key.b) * u + key.c) * u + key.d;
}
} // namespace ClipDetail

using namespace ClipDetail;

bool CheckClip(const Clip& clip, std::string& reason)
{
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t* words = streamed.data.Get();
    const uint64_t size = streamed.dataSize;
    for (uint64_t position = 0; position < size;)
    {
        if (size - position < kFrameHeaderWords)
        {
            reason =
                FormatString("the streamed curves end inside the frame at word %llu", (unsigned long long)position);
            return false;
        }
        const uint64_t keys = words[position + 1];
        // Dividing the remaining words gives the number of whole keys that fit. With 12 words
        // left, (12 - 2) / 5 allows 2 keys and a count of 3 is refused. Passing this test keeps
        // position at or below size after the step, so the unsigned subtractions cannot wrap.
        if (keys > (size - position - kFrameHeaderWords) / kKeyWords)
        {
            reason = FormatString("the streamed frame at word %llu holds %llu keys, more than the %llu words left",
                                  (unsigned long long)position, (unsigned long long)keys,
                                  (unsigned long long)(size - position - kFrameHeaderWords));
            return false;
        }
        for (uint64_t k = 0; k < keys; ++k)
        {
            const uint32_t curve = words[position + kFrameHeaderWords + k * kKeyWords];
            if (curve >= streamed.curveCount)
            {
                reason = FormatString("a streamed key at word %llu names curve %u of %u",
                                      (unsigned long long)(position + kFrameHeaderWords + k * kKeyWords), curve,
                                      streamed.curveCount);
                return false;
            }
        }
        position += kFrameHeaderWords + keys * kKeyWords;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount > 0 && dense.m_FrameCount < 1)
    {
        reason = FormatString("%u dense curves have %d frames", dense.m_CurveCount, dense.m_FrameCount);
        return false;
    }
    // A frame count of zero or less counts as no samples, since casting a negative one to unsigned
    // would give a huge product. 3 frames of 4 curves must come with exactly 12 values.
    const uint64_t samples = dense.m_FrameCount > 0 ? uint64_t(dense.m_FrameCount) * dense.m_CurveCount : 0;
    if (samples != dense.m_SampleArraySize)
    {
        reason = FormatString("the dense samples hold %u values, not %d frames of %u curves", dense.m_SampleArraySize,
                              dense.m_FrameCount, dense.m_CurveCount);
        return false;
    }
    return true;
}

// Returns null only when the record itself cannot be allocated. If just the key cache fails, the
// record still comes back with a streamed count of 0. With a total of 10 curves, 3 streamed and 4
// dense, 3 constants remain.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::NewRecord<ClipMemory>(allocator, 8);
    if (memory == nullptr)
        return nullptr;
    const uint64_t sampled = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    // A total below the streamed and dense curves leaves no constants rather than wrapping round.
    memory->m_ConstantCount = totalCurveCount > sampled ? uint32_t(totalCurveCount - sampled) : 0;
    // Never more constants than the clip holds, so a sample cannot read past them.
    memory->m_ConstantCount = std::min(memory->m_ConstantCount, clip.m_ConstantClip.dataSize);
    CreateStreamedClipMemory(clip.m_StreamedClip, *memory, allocator);
    return memory;
}

void CreateStreamedClipMemory(const StreamedClip& clip, ClipMemory& memory, memory::Allocator& allocator)
{
    memory.m_StreamedCache = memory::NewArray<StreamedCacheKey>(allocator, clip.curveCount, 4);
    memory.m_StreamedCount = memory.m_StreamedCache != nullptr ? clip.curveCount : 0;
    // Minus infinity lies before any finite time, so the first update reads from the start of the
    // stream.
    memory.m_LastTime = -std::numeric_limits<float>::infinity();
    memory.m_ReadOffset = 0;
}

void DestroyStreamedClipMemory(ClipMemory& memory, memory::Allocator& allocator)
{
    allocator.Deallocate(memory.m_StreamedCache);
    memory.m_StreamedCache = nullptr;
    memory.m_StreamedCount = 0;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The cache goes first, because its pointer is stored in the record freed next.
    DestroyStreamedClipMemory(*memory, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator)
{
    ClipOutput* output = memory::NewRecord<ClipOutput>(allocator, 8);
    if (output == nullptr)
        return nullptr;
    output->m_Values = memory::NewArray<float>(allocator, count, 4);
    // A failed value array leaves a count of 0, which makes SampleClip refuse the output for a
    // clip that has curves to write.
    output->m_Count = output->m_Values != nullptr ? count : 0;
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

// Brings the cache forward to the given time by applying the frames that start at or before it.
// Later keys overwrite earlier ones, so each curve ends with its newest key.
void StreamedClipUpdateCache(const StreamedClip& clip, ClipMemory& memory, float time)
{
    if (time == memory.m_LastTime)
        return;
    // Written as a negation so that NaN also rewinds. A NaN time applies no frames, and as it is
    // then stored as the last time, the next call fails this comparison and rewinds again.
    if (!(time > memory.m_LastTime))
    {
        memory.m_LastTime = -std::numeric_limits<float>::infinity();
        memory.m_ReadOffset = 0;
    }
    const uint32_t* words = clip.data.Get();
    const uint64_t size = clip.dataSize;
    uint64_t position = uint64_t(memory.m_ReadOffset) / 4;
    // The reader stops at the end of its stream, and a key naming a curve
    // beyond the cache is passed over, so no stream can make it read or write
    // outside its arrays.
    while (position + kFrameHeaderWords <= size && WordAsFloat(words[position]) <= time)
    {
        const float frameTime = WordAsFloat(words[position]);
        const uint64_t keys = words[position + 1];
        if (keys > (size - position - kFrameHeaderWords) / kKeyWords)
            break;
        const uint32_t* key = words + position + kFrameHeaderWords;
        for (uint64_t k = 0; k < keys; ++k, key += kKeyWords)
            if (key[0] < memory.m_StreamedCount)
                memory.m_StreamedCache[key[0]] = StreamedCacheKey{frameTime, WordAsFloat(key[1]), WordAsFloat(key[2]),
                                                                  WordAsFloat(key[3]), WordAsFloat(key[4])};
        position += kFrameHeaderWords + keys * kKeyWords;
    }
    memory.m_LastTime = time;
    // The offset is kept in bytes and the position in words. One frame with 2 keys takes 2 + 2 * 5
    // = 12 words and moves the offset from 0 to 48.
    memory.m_ReadOffset = int32_t(position * 4);
}

void SampleStreamedClip(const StreamedClip& clip, ClipMemory& memory, float* output, float time)
{
    StreamedClipUpdateCache(clip, memory, time);
    for (uint32_t k = 0; k < memory.m_StreamedCount; ++k)
        output[k] = EvaluateKey(memory.m_StreamedCache[k], time);
}

// Updates the cache for all streamed curves even though one is wanted. Reading several curves at
// the same time is therefore cheap, while switching back to an earlier time rescans the stream.
float SampleStreamedClipCurve(const StreamedClip& clip, ClipMemory& memory, uint32_t curveIndex, float time)
{
    StreamedClipUpdateCache(clip, memory, time);
    return curveIndex < memory.m_StreamedCount ? EvaluateKey(memory.m_StreamedCache[curveIndex], time) : 0.0f;
}

// Finds the two sample rows around a time and the blend between them. With begin time 0 and rate
// 30, time 0.05 gives x = 1.5, so rows 1 and 2 with fraction 0.5. Past the last frame both rows
// are the last one and the fraction has no effect.
DenseFrames DenseClipFindFrames(const DenseClip& clip, float time)
{
    if (clip.m_FrameCount < 1 || clip.m_SampleArray.IsNull() ||
        uint64_t(clip.m_FrameCount) * clip.m_CurveCount > clip.m_SampleArraySize)
        return DenseFrames{nullptr, nullptr, 0.0f};
    const float x = (time - clip.m_BeginTime) * clip.m_SampleRate;
    float whole = 0.0f;
    float fraction = std::modf(x, &whole);
    const float last = float(clip.m_FrameCount - 1);
    // Clamped as floats: a time far outside the clip never overflows an integer.
    const float frame0 = std::clamp(whole, 0.0f, last);
    const float frame1 = std::clamp(whole + 1.0f, 0.0f, last);
    // NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // replaced by row 0 and fraction 0.
    if (std::isnan(x))
        fraction = 0.0f;
    const float* samples = clip.m_SampleArray.Get();
    return DenseFrames{samples + size_t(std::isnan(frame0) ? 0.0f : frame0) * clip.m_CurveCount,
                       samples + size_t(std::isnan(frame1) ? 0.0f : frame1) * clip.m_CurveCount, fraction};
}

void SampleDenseClip(const DenseClip& clip, float* output, float time)
{
    const DenseFrames frames = DenseClipFindFrames(clip, time);
    // Without rows the output elements keep what they held, whereas SampleDenseClipCurve returns
    // 0.
    if (frames.row0 == nullptr)
        return;
    for (uint32_t k = 0; k < clip.m_CurveCount; ++k)
        output[k] = frames.row0[k] + frames.fraction * (frames.row1[k] - frames.row0[k]);
}

float SampleDenseClipCurve(const DenseClip& clip, uint32_t curveIndex, float time)
{
    const DenseFrames frames = DenseClipFindFrames(clip, time);
    if (frames.row0 == nullptr || curveIndex >= clip.m_CurveCount)
        return 0.0f;
    return frames.row0[curveIndex] + frames.fraction * (frames.row1[curveIndex] - frames.row0[curveIndex]);
}

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* output)
{
    const uint32_t n = std::min(count, clip.dataSize);
    if (n != 0)
        std::copy_n(clip.data.Get(), n, output);
}

float SampleConstantClipCurve(const ConstantClip& clip, uint32_t curveIndex)
{
    return curveIndex < clip.dataSize ? clip.data.Get()[curveIndex] : 0.0f;
}

// Writes the three groups back to back. With 3 streamed, 4 dense and 2 constant curves they fill
// elements 0 to 2, 3 to 6 and 7 to 8. The sum is taken in 64 bits so that it cannot wrap and pass
// the size test.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    const uint32_t streamed = memory.m_StreamedCount;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    // The output is sized for the largest clip; one too small for this clip is left alone rather than overrun.
    if (uint64_t(streamed) + dense + memory.m_ConstantCount > output.m_Count)
        return;
    if (streamed > 0)
        SampleStreamedClip(clip.m_StreamedClip, memory, output.m_Values, time);
    if (dense > 0)
        SampleDenseClip(clip.m_DenseClip, output.m_Values + streamed, time);
    if (memory.m_ConstantCount > 0)
        SampleConstantClip(clip.m_ConstantClip, memory.m_ConstantCount, output.m_Values + streamed + dense);
}

float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (curveIndex < streamed)
        return SampleStreamedClipCurve(clip.m_StreamedClip, memory, curveIndex, time);
    // Rebases the index group by group. With 3 streamed and 4 dense curves, index 8 becomes j = 5
    // and then constant 1. An index past the last constant reads 0.
    const uint32_t j = curveIndex - streamed;
    if (j < clip.m_DenseClip.m_CurveCount)
        return SampleDenseClipCurve(clip.m_DenseClip, j, time);
    return SampleConstantClipCurve(clip.m_ConstantClip, j - clip.m_DenseClip.m_CurveCount);
}
} // namespace kinetra
