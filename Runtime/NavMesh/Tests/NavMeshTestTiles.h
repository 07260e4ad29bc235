#pragma once

// Small hand-made navigation tiles for the navigation tests: a grid of square
// cells per tile (one quad polygon each), with portal edges on the tile
// border, plain fan detail triangles and optional off-mesh connections.

#include <cstdint>
#include <functional>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace NavMeshTestTiles
{
struct OffMeshSpec
{
    float start[3];
    float end[3];
    float radius;
    bool bidirectional;
    uint8_t area;
    uint32_t userId;
};

struct GridLayout
{
    int tileX = 0;
    int tileY = 0;
    float tileSize = 8.0f;
    int cells = 4;
    float height = 0.0f;
    // The navigation layer of cell (i, j); null: layer 0.
    std::function<uint8_t(int, int)> area;
    std::vector<OffMeshSpec> offMesh;
};

std::vector<uint8_t> MakeGridTile(const GridLayout& layout);

struct SetTile
{
    uint32_t ref;
    std::vector<uint8_t> data;
};

// A tile set blob with the grid at the world origin.
std::vector<uint8_t> MakeNavMeshSet(float tileSize, int maxTiles, int maxPolys, const std::vector<SetTile>& tiles);

// The 2 x 2 set of default grid tiles (4 x 64 reference bits), its records in
// slot order or reversed.
std::vector<uint8_t> TwoByTwoGridSet(bool reversed = false);

// Whether the point stands on a polygon of the query's mesh (not just near one).
bool StandsOnMesh(const Nav::dtNavMeshQuery& query, float x, float z);

// The reference a mesh with these sizes gives slot `slot` at salt 1.
uint32_t TileRefFor(int maxTiles, int maxPolys, int slot);

} // namespace NavMeshTestTiles
