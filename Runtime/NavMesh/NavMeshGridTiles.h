#pragma once

// Flat navigation tiles made without a bake: a grid of square cells per tile
// (one quad polygon each) at one height, portal edges on the tile border,
// plain fan detail triangles and optional off-mesh connections; and the tile
// set blob a NavMesh asset stores. The data builder makes a level's walkable
// floor with them, the navigation tests their fixtures.

#include <cstdint>
#include <functional>
#include <vector>

namespace NavMeshGridTiles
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

// The reference a mesh with these sizes gives slot `slot` at salt 1.
uint32_t TileRefFor(int maxTiles, int maxPolys, int slot);
} // namespace NavMeshGridTiles
