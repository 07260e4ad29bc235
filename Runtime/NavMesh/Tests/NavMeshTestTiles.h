#pragma once

// Small hand-made navigation tiles for the navigation tests (the grid tiles of
// NavMeshGridTiles.h) and what the tests ask of them.

#include <cstdint>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshGridTiles.h"

namespace NavMeshTestTiles
{
using NavMeshGridTiles::GridLayout;
using NavMeshGridTiles::MakeGridTile;
using NavMeshGridTiles::MakeNavMeshSet;
using NavMeshGridTiles::OffMeshSpec;
using NavMeshGridTiles::SetTile;
using NavMeshGridTiles::TileRefFor;

// The 2 x 2 set of default grid tiles (4 x 64 reference bits), its records in
// slot order or reversed.
std::vector<uint8_t> TwoByTwoGridSet(bool reversed = false);

// Whether the point stands on a polygon of the query's mesh (not just near one).
bool StandsOnMesh(const Nav::dtNavMeshQuery& query, float x, float z);
} // namespace NavMeshTestTiles
