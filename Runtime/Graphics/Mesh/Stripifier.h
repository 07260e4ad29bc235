#pragma once

// Turns a triangle list into strips: builds edge adjacency, grows strips
// greedily from the least-connected faces keeping every triangle's winding,
// and joins all strips into one with degenerate triangles.

#include "Runtime/Graphics/Mesh/RadixSorter.h"

#include <cstdint>
#include <vector>

struct StripifierResult
{
    int stripCount = 0;
    std::vector<uint32_t> lengths;
    // All strips, one after another.
    std::vector<uint32_t> indices;
};

class Stripifier
{
public:
    // Builds the adjacency. False when an edge is shared by three or more
    // faces or a link cannot be made.
    bool Init(int triangleCount, const uint32_t* indices);
    bool Compute(StripifierResult& result);
    void ConnectAllStrips(StripifierResult& result);

private:
    struct Face
    {
        uint32_t v[3];
        // -1, or the neighbour's index (bits 0-29) and its edge number (30-31).
        int32_t links[3];
    };

    int TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces, int parity);
    // Appends the best strip from the face; returns the faces it covers.
    int ComputeBestStrip(uint32_t face, StripifierResult& result);
    void Tag(uint32_t face);

    std::vector<Face> m_Faces;
    std::vector<uint8_t> m_Tags;
    // Faces tagged while a candidate is tried, untagged afterwards.
    std::vector<uint32_t> m_Tagged;
    RadixSorter m_Sorter;
};
