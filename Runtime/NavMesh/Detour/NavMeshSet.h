#pragma once

// The baked tile set: a small header with the grid parameters, then the tile
// records (reference, size, data). Every size is checked against the blob.

#include <cstddef>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
constexpr int kNavMeshSetHeaderSize = 40;

// Initialises mesh from the set and adds its tiles (copied into buffers the
// mesh owns). The mesh holds exactly as many tiles as the set names.
dtStatus dtLoadNavMeshSet(const uint8_t* data, size_t size, dtNavMesh* mesh);

} // namespace Nav
