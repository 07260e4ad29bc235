#pragma once

// The index strips of a terrain patch's 17 x 17 vertices (vertex x * 17 + y),
// one per edge mask. Bit i of the mask (0 left, 1 right, 2 top, 3 bottom) set
// means that side is drawn at full resolution; clear, the side is stitched to
// a neighbour one level coarser: it only uses the side's even vertices, so no
// crack opens along it. Each mask's triangles form one strip. Main thread.

#include <cstdint>
#include <vector>

namespace PatchIndexStrips
{
constexpr int kGridSide = 17;
constexpr int kMaskCount = 16;

// The triangle list of the mask, three indices a triangle, one winding.
std::vector<uint32_t> BuildPatchIndices(int edgeMask);

struct Strip
{
    int indexCount = 0;
    const uint16_t* indices = nullptr;
};
// The mask's strip, built on first request and kept for the process; empty
// when the triangles do not make one strip.
Strip GetPatchIndexStrip(int edgeMask);
} // namespace PatchIndexStrips
