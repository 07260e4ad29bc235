#pragma once

// The test mesh (by default 2 x 2 tiles of 4 x 4 cells over layers 0, 3, 7
// and 15, optionally with holes carved into some tiles), written by the carved-tile
// writer and loaded both into our core and, rewritten in its own tile
// layout, into Debian's Detour. Shared by the oracle tests and the bench.

#if __has_include(<DetourNavMesh.h>) && defined(ORVEX_NAV_ORACLE_LINKED)
#define ORVEX_NAV_ORACLE 1
#else
#define ORVEX_NAV_ORACLE 0
#endif

#if ORVEX_NAV_ORACLE

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

struct NavMeshOracleMesh
{
    // tilesPerSide x tilesPerSide tiles of cells x cells quads; with carve,
    // every third tile has a turned box cut out of it; with links, the second
    // and fourth tiles have two-way off-mesh connections, the third a one-way one.
    explicit NavMeshOracleMesh(bool carve, int tilesPerSide = 2, int cells = 4, bool links = false);
    ~NavMeshOracleMesh();
    NavMeshOracleMesh(const NavMeshOracleMesh&) = delete;
    NavMeshOracleMesh& operator=(const NavMeshOracleMesh&) = delete;

    bool ok = false;
    Nav::dtNavMesh ourMesh;
    Nav::dtNavMeshQuery ourQuery;
    ::dtNavMesh* oracleMesh = nullptr;
    ::dtNavMeshQuery* oracleQuery = nullptr;
};

// Our tile data rewritten in Detour's layout (16-bit flags, 8-bit detail
// counts and indices, 36-byte off-mesh records, no header flags word), in a
// buffer from Detour's allocator.
unsigned char* NavMeshOracleTile(const uint8_t* data, int size, int* outSize);

#endif
