/*
 * Stores a bit grid in 64-bit words and derives from it the corner mask used for boundary tracing.
 * Build marks the solid pixels, optionally grows them through a distance field, and then marks the
 * corners of each solid pixel in a second, larger grid. Writes are bounds-checked, so the spare
 * bits of the last word stay zero, and the whole-word scans in FindFirstSet and IsEmpty depend on
 * that.
 */
#include "Runtime/Text/Outline/PixelMask.h"

#include <algorithm>
#include <bit>

// Negative sizes become an empty grid. The word count rounds up: 9 x 9 cells are 81 bits and take
// 2 words.
PixelMask::PixelMask(int width, int height)
    : m_Width(std::max(width, 0)),
      m_Height(std::max(height, 0)),
      m_Words((size_t(m_Width) * size_t(m_Height) + 63) / 64, 0)
{
}

bool PixelMask::Get(int x, int y) const
{
    if (!Inside(x, y))
        return false;
    const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
    return (m_Words[bit / 64] >> (bit % 64)) & 1u;
}

void PixelMask::Set(int x, int y)
{
    if (!Inside(x, y))
        return;
    // In a grid 9 cells wide, cell (1, 7) is bit 64, the lowest bit of the second word.
    const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
    m_Words[bit / 64] |= uint64_t(1) << (bit % 64);
}

void PixelMask::Toggle(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
    m_Words[bit / 64] ^= uint64_t(1) << (bit % 64);
}

void PixelMask::Clear(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
    m_Words[bit / 64] &= ~(uint64_t(1) << (bit % 64));
}

bool PixelMask::FindFirstSet(int& x, int& y) const
{
    for (size_t w = 0; w < m_Words.size(); w++)
    {
        // A zero word has no set bit to locate; countr_zero would return 64 and point into the
        // next word.
        if (m_Words[w] == 0)
            continue;
        const size_t bit = w * 64 + size_t(std::countr_zero(m_Words[w]));
        x = int(bit % size_t(m_Width));
        y = int(bit / size_t(m_Width));
        return true;
    }
    return false;
}

bool PixelMask::IsEmpty() const
{
    return std::all_of(m_Words.begin(), m_Words.end(), [](uint64_t w) { return w == 0; });
}

void PixelMask::Dilate(int dilation)
{
    const int w = m_Width;
    const int h = m_Height;
    // City-block distance to the nearest solid pixel, two raster passes.
    std::vector<uint32_t> d(size_t(w) * size_t(h));
    // The start value w + h is larger than any distance within the grid. Taking all distances
    // before the first Set keeps grown pixels from growing again.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            d[size_t(y) * w + x] = Get(x, y) ? 0u : uint32_t(w + h);
    for (int y = 0; y < h; y++)
    {
        for (int x = 0; x < w; x++)
        {
            uint32_t& v = d[size_t(y) * w + x];
            if (y > 0)
                v = std::min(v, d[size_t(y - 1) * w + x] + 1);
            if (x > 0)
                v = std::min(v, d[size_t(y) * w + x - 1] + 1);
        }
    }
    // The first pass carried distances down and to the right; this one must run in reverse to
    // carry them up and to the left.
    for (int y = h - 1; y >= 0; y--)
    {
        for (int x = w - 1; x >= 0; x--)
        {
            uint32_t& v = d[size_t(y) * w + x];
            if (y + 1 < h)
                v = std::min(v, d[size_t(y + 1) * w + x] + 1);
            if (x + 1 < w)
                v = std::min(v, d[size_t(y) * w + x + 1] + 1);
        }
    }
    // A dilation of 1 turns a lone pixel away from the border into a plus of five.
    const uint32_t limit = uint32_t(dilation);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (d[size_t(y) * w + x] <= limit)
                Set(x, y);
}

PixelMask PixelMask::Build(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation)
{
    PixelMask solid(width, height);
    for (int y = 0; y < solid.m_Height; y++)
        for (int x = 0; x < solid.m_Width; x++)
            if (pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] > alphaThreshold)
                solid.Set(x, y);
    if (dilation != 0 && solid.m_Width != 0 && solid.m_Height != 0)
        solid.Dilate(dilation);

    // One more row and column hold the far corners of the last pixels. Pixel (2, 3) sets (2, 3),
    // (3, 3), (2, 4) and (3, 4), and adjacent pixels share corners.
    PixelMask corners(solid.m_Width + 1, solid.m_Height + 1);
    for (int y = 0; y < solid.m_Height; y++)
    {
        for (int x = 0; x < solid.m_Width; x++)
        {
            if (!solid.Get(x, y))
                continue;
            corners.Set(x, y);
            corners.Set(x + 1, y + 1);
            corners.Set(x, y + 1);
            corners.Set(x + 1, y);
        }
    }
    return corners;
}
