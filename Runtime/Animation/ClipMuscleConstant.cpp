/*
 * Checks that a clip's curve data agrees with its own counts before that data is used as an index.
 * Validate walks the streamed keys first, then compares the dense sample count, then tests the
 * index array against the clip's total curve count. The first mismatch puts a message in reason
 * and ends the check with false; on success reason is left as it was.
 */
#include "Runtime/Animation/ClipMuscleConstant.h"

#include "Runtime/Core/Utilities/FormatString.h"

namespace kinetra
{
namespace
{
// Frames of (time, key count k, k keys of (curve index, four coefficients)).
bool ValidateKeyStream(const StreamedClip& streamed, std::string& reason)
{
    const uint32_t* words = streamed.data.Get();
    const uint64_t size = streamed.dataSize;
    uint64_t position = 0;
    while (position < size)
    {
        if (size - position < 2)
        {
            reason =
                FormatString("the streamed curves end inside the frame at word %llu", (unsigned long long)position);
            return false;
        }
        const uint64_t keys = words[position + 1];
        // A key takes 5 words. With size 12 and position 0, 10 words follow the two-word header,
        // so at most 2 keys fit; a count of 3 is refused before its keys are read.
        if (keys > (size - position - 2) / 5)
        {
            reason = FormatString("the streamed frame at word %llu holds %llu keys, more than the %llu words left",
                                  (unsigned long long)position, (unsigned long long)keys,
                                  (unsigned long long)(size - position - 2));
            return false;
        }
        for (uint64_t k = 0; k < keys; ++k)
        {
            const uint32_t curve = words[position + 2 + k * 5];
            if (curve >= streamed.curveCount)
            {
                reason = FormatString("a streamed key at word %llu names curve %u of %u",
                                      (unsigned long long)(position + 2 + k * 5), curve, streamed.curveCount);
                return false;
            }
        }
        // Moves on by at least 2 words, so the loop ends even if frames hold no keys. The key test
        // above keeps position from passing size, so size - position can't wrap.
        position += 2 + keys * 5;
    }
    return true;
}
} // namespace

bool ClipMuscleConstant::Validate(std::string& reason)
{
    // Stays 0 without a clip, and then -1 is the one value m_IndexArray may hold.
    uint64_t curves = 0;
    if (const Clip* clip = m_Clip.Get())
    {
        if (!ValidateKeyStream(clip->m_StreamedClip, reason))
            return false;
        const DenseClip& dense = clip->m_DenseClip;
        if (dense.m_CurveCount > 0 && dense.m_FrameCount < 1)
        {
            reason = FormatString("%u dense curves have %d frames", dense.m_CurveCount, dense.m_FrameCount);
            return false;
        }
        // Widened before multiplying: 65536 frames of 65536 curves would wrap to 0 in 32 bits and
        // match an empty array.
        const uint64_t samples = dense.m_FrameCount > 0 ? uint64_t(dense.m_FrameCount) * dense.m_CurveCount : 0;
        if (samples != dense.m_SampleArraySize)
        {
            reason = FormatString("the dense samples hold %u values, not %d frames of %u curves",
                                  dense.m_SampleArraySize, dense.m_FrameCount, dense.m_CurveCount);
            return false;
        }
        curves = clip->GetCurveCount();
    }
    for (int i = 0; i < kIndexArraySize; ++i)
        if (m_IndexArray[i] != -1 && (m_IndexArray[i] < 0 || uint64_t(m_IndexArray[i]) >= curves))
        {
            reason = FormatString("m_IndexArray[%d] is %d, outside the clip's %llu curves", i, m_IndexArray[i],
                                  (unsigned long long)curves);
            return false;
        }
    return true;
}
} // namespace kinetra
