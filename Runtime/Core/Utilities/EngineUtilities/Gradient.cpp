/*
 * Holds colour and alpha keys in one shared array, with separate 16-bit time lists, and bakes them
 * into a lookup form. FixupAfterRead brings the key counts into range and turns a missing or
 * single key into a constant ramp. InitializeOptimized then merges both time lists into sorted
 * distinct times, evaluates colour and alpha at each one, and stores a reciprocal per interval.
 */
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"

#include <algorithm>

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        key[i] = ColorRGBA32(0, 0, 0, 0);
        ctime[i] = 0;
        atime[i] = 0;
    }
    key[0] = ColorRGBA32(255, 255, 255, 255);
    key[1] = ColorRGBA32(255, 255, 255, 255);
    ctime[1] = 65535;
    atime[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::FixupAfterRead()
{
    // Counts past the key arrays would read beyond them later.
    m_NumColorKeys = std::min<uint8_t>(m_NumColorKeys, kMaxKeys);
    m_NumAlphaKeys = std::min<uint8_t>(m_NumAlphaKeys, kMaxKeys);
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Only r, g and b are copied, because key[1].a belongs to the alpha keys, which keep their
        // own count and times.
        key[1].r = key[0].r;
        key[1].g = key[0].g;
        key[1].b = key[0].b;
        ctime[0] = 0;
        ctime[1] = 65535;
    }
    if (m_NumAlphaKeys <= 1)
    {
        m_NumAlphaKeys = 2;
        key[1].a = key[0].a;
        atime[0] = 0;
        atime[1] = 65535;
    }
}

namespace
{
// Interpolates one channel set over keys (times, count) at h; the channel
// reader picks r, g, b or a. Returns false when there are too few keys.
template <class Apply>
bool EvaluateKeys(const uint16_t* times, int count, uint32_t h, Apply apply)
{
    if (count < 2)
        return false;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires even when the times are out of order.
    h = std::clamp<uint32_t>(h, times[0], std::max<uint32_t>(times[0], times[count - 1]));
    int i = 1;
    // Stops at the first key at or after h, so where two keys share a time the earlier one
    // supplies the value.
    while (i < count - 1 && times[i] < h)
        ++i;
    const int32_t start = times[i - 1];
    const int32_t span = int32_t(times[i]) - start;
    const int32_t divisor = span > 0 ? span : 1;
    // Fixed point with 256 as one: times 0 and 65535 with h 32768 give 128, and h at the end key
    // gives 256, which reproduces that key exactly.
    int64_t blend = ((int64_t(h) - start) * 65536 / divisor) >> 8;
    // Keys out of order in the data would push the factor outside the
    // interval; keep the result between the two key colours.
    blend = std::clamp<int64_t>(blend, 0, 256);
    apply(i, static_cast<int32_t>(blend));
    return true;
}

uint8_t Blend(uint8_t from, uint8_t to, int32_t blend)
{
    return static_cast<uint8_t>(int32_t(from) + ((int32_t(to) - int32_t(from)) * blend >> 8));
}
} // namespace

void Gradient::InitializeOptimized(GradientOptimized& out) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    uint32_t times[GradientOptimized::kMaxTimes];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = ctime[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = atime[i];
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count;)
        {
            // The last entry fills the gap, so j stays put to test it; the order this loses is
            // restored by the sort.
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    std::sort(times, times + count);

    out = GradientOptimized();
    out.count = static_cast<uint32_t>(count);
    for (int k = 0; k < count; ++k)
    {
        const uint32_t h = times[k] & 0xFFFF;
        // White stays in any channel set with fewer than two keys, since EvaluateKeys then skips
        // the callback.
        ColorRGBA32 c(255, 255, 255, 255);
        EvaluateKeys(ctime, colorCount, h,
                     [&](int i, int32_t blend)
                     {
                         c.r = Blend(key[i - 1].r, key[i].r, blend);
                         c.g = Blend(key[i - 1].g, key[i].g, blend);
                         c.b = Blend(key[i - 1].b, key[i].b, blend);
                     });
        EvaluateKeys(atime, alphaCount, h, [&](int i, int32_t blend) { c.a = Blend(key[i - 1].a, key[i].a, blend); });
        out.times[k] = times[k];
        out.colors[k] = c;
    }
    for (int k = 0; k + 1 < count; ++k)
    {
        const uint32_t span = times[k + 1] - times[k];
        // Adding one after the truncating division makes span times reciprocal exceed 0x1000000; a
        // span of 65535 gives 257.
        out.reciprocals[k] = 0x1000000u / (span != 0 ? span : 1) + 1;
    }
}
