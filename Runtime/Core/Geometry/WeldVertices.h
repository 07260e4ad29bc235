#pragma once

// Merges vertices that share a position (and, when given, attributes) so a
// collision mesh extracted from a render mesh has no duplicated corners.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"

// Per-vertex attributes compared while welding: the first one within a small
// tolerance, the four words after it bit for bit.
struct WeldVertexAttributes
{
    float m_First = 0.0f;
    uint32_t m_Words[4] = {0, 0, 0, 0};
};

static_assert(sizeof(WeldVertexAttributes) == 20, "weld attributes are five 32-bit words");

// Maps every vertex equal to an earlier one onto it, keeps the unique ones in
// their first order and rewrites the indices through the mapping. Attributes,
// when given, must have one entry per position and are compacted alongside.
// Returns false, with nothing changed, when nothing was merged or when the
// input is inconsistent (an index past the vertices, attribute count mismatch).
bool WeldVertices(std::vector<Vector3f>& positions, std::vector<WeldVertexAttributes>* attributes,
                  std::vector<uint16_t>& indices);
