#pragma once

// Writes a carved polygon set out as tile data, keeping the source tile's
// header values, detail meshes and off-mesh connections where carving left
// them, and marking border edges as portals to the neighbouring tiles. Also
// builds the hull an oriented box obstacle cuts, widened by the agent.

#include <cstdint>

#include "Runtime/NavMesh/Carving/CarveMesh.h"

constexpr int kMaxCarvedPolygons = 4096;

// mesh: after CompactVertices and BuildNeighbours. Returns a buffer from
// Nav::dtAllocTileData (the caller owns it) or null after logging the error
// for more than kMaxCarvedPolygons polygons.
uint8_t* BuildCarvedTileData(const CarveMesh& mesh, const Nav::dtMeshTile& source, const float* centre, int* dataSize);

// axes: the obstacle matrix's three columns; translation; half extents along
// them; centre: the tile centre the planes are relative to; the agent's
// radius and height. False (no hull) when an axis has (near) zero length.
bool BuildCarveHull(const float axes[3][3], const float* translation, const float* halfExtents, const float* centre,
                    float agentRadius, float agentHeight, CarveHull& hull);
