#pragma once

// Turns a block of RGBA pixels into closed polygon paths around its opaque
// regions (and their holes): trace every boundary of the corner mask, drop
// what is too small, simplify, clip and round to whole pixels. One builder per
// generation; single-threaded, on the caller's thread.

#include <cstdint>
#include <vector>

#include "Runtime/Text/Outline/OutlinePath.h"
#include "Runtime/Text/Outline/PixelMask.h"

class AlphaOutlineBuilder
{
public:
    // pixels: width x height RGBA bytes, row by row; borrowed for the call.
    // reduction 0..1 is the fraction of vertices to remove (clamped); negative
    // chooses it from the traced area and also drops holes under a quarter of the block.
    void Build(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, bool holes, int dilation,
               float reduction, float offsetAmount);

    int GetPathCount() const { return int(m_Paths.size()); }
    // A copy of path i without collinear points.
    OutlinePath GetPath(int index) const;

    // Builds the reference and the working corner masks; Build starts with it.
    void BeginTrace(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation);
    // The next boundary of the working mask; false when it is empty.
    bool NextPath(OutlineVertices& points, char& sign, float& area);

private:
    bool StepAlongBoundary(int prevX, int prevY, int curX, int curY, int& nextX, int& nextY) const;
    void ToggleInterior(const OutlineVertices& points);
    float AutoDetail(float total) const;

    PixelMask m_Reference;
    PixelMask m_Working;
    std::vector<OutlinePath> m_Paths;
};

// Removes points that lie within 0.0001 of the segment joining their neighbours.
void DropCollinearPoints(OutlineVertices& points);
bool PointNearSegment(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b);
