/*
 * Converts between triangle strips and triangle lists. Counting and both list writers share
 * WalkStrip, so they agree on which triangles exist and a buffer sized from the count fits
 * exactly. Stripify goes the other way through Stripifier and accepts only a single-strip result.
 */
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include "Runtime/Graphics/Mesh/Stripifier.h"

#include <cstddef>

namespace
{
// Parity comes from the position in the strip, so dropped triangles still count. Strip 0 1 2 3
// emits (0,1,2), then (2,1,3). Fewer than three indices emit nothing.
template <class Emit>
void WalkStrip(const uint16_t* strip, int indexCount, Emit&& emit)
{
    for (int t = 0; t + 2 < indexCount; ++t)
    {
        const uint16_t a = strip[t], b = strip[t + 1], c = strip[t + 2];
        if (a == b || a == c || b == c)
            continue;
        if ((t & 1) == 0)
            emit(a, b, c);
        else
            emit(b, a, c);
    }
}
} // namespace

int CountStripTriangles(const uint16_t* strip, int indexCount)
{
    int count = 0;
    WalkStrip(strip, indexCount, [&](uint16_t, uint16_t, uint16_t) { ++count; });
    return count;
}

// Has no capacity check: the caller provides room for 3 * CountStripTriangles indices.
int StripToTriangles16(const uint16_t* strip, int indexCount, uint16_t* triangles)
{
    int written = 0;
    WalkStrip(strip, indexCount,
              [&](uint16_t a, uint16_t b, uint16_t c)
              {
                  triangles[written++] = a;
                  triangles[written++] = b;
                  triangles[written++] = c;
              });
    return written;
}

int StripToTriangles32(const uint16_t* strip, int indexCount, int32_t* triangles, int capacity)
{
    int written = 0;
    WalkStrip(strip, indexCount,
              [&](uint16_t a, uint16_t b, uint16_t c)
              {
                  // Only whole triangles are written: a capacity of 7 stops at 6 indices.
                  if (written + 3 > capacity)
                      return;
                  triangles[written++] = a;
                  triangles[written++] = b;
                  triangles[written++] = c;
              });
    return written;
}

void AppendStripAsTriangles(const uint16_t* strip, int indexCount, std::vector<int32_t>& triangles)
{
    const size_t start = triangles.size();
    const int added = 3 * CountStripTriangles(strip, indexCount);
    // Resized before data() is taken, since growing may move the storage.
    triangles.resize(start + size_t(added));
    StripToTriangles32(strip, indexCount, triangles.data() + start, added);
}

bool Stripify(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& out)
{
    out.clear();
    // out is already cleared, so every failure below leaves it empty.
    if (indexCount <= 0)
        return false;
    Stripifier stripifier;
    if (!stripifier.Init(indexCount / 3, triangles))
        return false;
    StripifierResult result;
    if (!stripifier.Compute(result) || result.stripCount != 1)
        return false;
    out.assign(result.indices.begin(), result.indices.begin() + result.lengths[0]);
    return true;
}
