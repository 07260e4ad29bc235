#pragma once

// The baked tile set: a small header with the grid parameters, then the tile
// records (reference, size, data). Every size is checked against the blob.

#include <cstddef>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
constexpr int kNavMeshSetHeaderSize = 40;

// Initialises mesh from the set and adds its tiles (copied into buffers the
// mesh owns). The mesh holds exactly as many tiles as the set names.
dtStatus dtLoadNavMeshSet(const uint8_t* data, size_t size, dtNavMesh* mesh);

struct dtNavMeshSetRecord
{
    uint32_t ref;
    size_t offset; // of the tile data within the set
    int32_t size;
};

// The set's tile records in file order; false when the set is malformed.
bool dtReadNavMeshSetRecords(const uint8_t* data, size_t size, std::vector<dtNavMeshSetRecord>& records);

} // namespace Nav
