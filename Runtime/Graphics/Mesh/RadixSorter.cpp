/*
 * Sorts 32-bit keys by producing an order of indices, leaving the keys in place. Sort counts all
 * four key bytes in one pass, then reorders m_Ranks byte by byte from the lowest. The ranks
 * persist between calls, so a repeated sort of the same count starts from the previous order and
 * returns early if it still fits.
 */
#include "Runtime/Graphics/Mesh/RadixSorter.h"

#include <cstring>

RadixSorter& RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool isSigned)
{
    // Ranks of another count are no order of these keys: a smaller count
    // would keep indices past its end.
    if (count != m_Ranks.size())
    {
        m_Ranks.resize(count);
        m_Ranks2.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
    }
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[i];
        for (int b = 0; b < 4; ++b)
            ++m_Histogram[b][(key >> (8 * b)) & 0xFF];
        // Tests the keys in the order of the existing ranks. Counting goes on after a mismatch, as
        // the passes need complete histograms.
        if (i > 0 && sorted)
        {
            const uint32_t previous = keys[m_Ranks[i - 1]];
            const uint32_t current = keys[m_Ranks[i]];
            sorted = isSigned ? int32_t(previous) <= int32_t(current) : previous <= current;
        }
    }
    // A count of 0 also leaves here, before keys[0] is read.
    if (sorted)
        return *this;
    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* histogram = m_Histogram[b];
        const uint32_t firstByte = (keys[0] >> (8 * b)) & 0xFF;
        // If all keys share this byte, the pass would change nothing.
        if (histogram[firstByte] == count)
            continue;
        // Top bytes 128 to 255 mark negative keys, which must come first. For keys 1 and -1,
        // offset 255 is 0 and offset 0 is 1, so -1 leads.
        if (b == 3 && isSigned)
        {
            uint32_t negatives = 0;
            for (int v = 128; v < 256; ++v)
                negatives += histogram[v];
            m_Offsets[128] = 0;
            for (int v = 129; v < 256; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
            m_Offsets[0] = negatives;
            for (int v = 1; v < 128; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int v = 1; v < 256; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            // Walking the ranks in order keeps ties in place, which preserves the work of the
            // lower-byte passes.
            m_Ranks2[m_Offsets[(keys[index] >> (8 * b)) & 0xFF]++] = index;
        }
        m_Ranks.swap(m_Ranks2);
    }
    return *this;
}
