#pragma once

// One traced boundary of an alpha outline: the straightened polygon, its
// simplification that only ever adds area to the solid region, and the clip
// back to the bounds of the traced block. Coordinates are corner coordinates
// of the pixel block (0..width, 0..height).

#include <cstdint>
#include <vector>

struct OutlineVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    int32_t side = 0; // +1 left of the chord prev->next, -1 right of it
    float accumulatedCost = 0.0f;
    float removalCost = 0.0f;   // -1: not removable at present
    float slideDistance = 0.0f; // how far a side -1 vertex's neighbours slide out

    OutlineVertex() = default;
    OutlineVertex(float inX, float inY)
        : x(inX),
          y(inY)
    {
    }
};

typedef std::vector<OutlineVertex> OutlineVertices;

// Vertex normal of points[k] from its two edges (cyclic), unit length or zero.
void ComputeVertexNormal(OutlineVertices& points, int k);
// Replaces a traced staircase by chords and moves every point `amount` along its normal.
void StraightenOutline(OutlineVertices& points, float amount);
// Appends the chord ends between s and e (indices into points, cyclic) to out.
void SplitChord(const OutlineVertices& points, std::vector<int>& out, int s, int e);

class OutlinePath
{
public:
    OutlinePath(const OutlineVertices& traced, int width, int height, char sign, float area, float offsetAmount);

    // Removes vertices until about (1 - reduction) of them remain (never below
    // 4), then clips an outer path to its bounds.
    void Simplify(float reduction);
    void ClipToBounds();
    void UpdateBounds();

    // Whether the segment a-b crosses an edge of the current polygon.
    bool SegmentCrossesOutline(const OutlineVertex& a, const OutlineVertex& b) const;

    OutlineVertices points;
    int32_t width;
    int32_t height;
    char sign;                      // '+' outer boundary, '-' hole
    float area;                     // positive
    float bounds[4] = {0, 0, 0, 0}; // min x, min y, max x, max y of the straightened points
    OutlineVertices basePoints;
    std::vector<int32_t> workList;

private:
    int Wrap(int i) const;
    void ComputeVertexSide(int k);
    void DirectRemovalCost(int k);
    void SlideRemovalCost(int k);
    int PickCheapestVertex() const;
    bool RemoveCheapestVertex();
};
