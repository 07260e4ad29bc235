/*
 * Builds the four-tile set that tests load and tells whether a mesh lies under a point.
 */
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"

#include <algorithm>

namespace NavMeshTestTiles
{
std::vector<uint8_t> TwoByTwoGridSet(bool reversed)
{
    std::vector<SetTile> tiles;
    for (int slot = 0; slot < 4; ++slot)
    {
        GridLayout layout;
        // Slots 0 to 3 become tiles (0,0), (1,0), (0,1) and (1,1).
        layout.tileX = slot % 2;
        layout.tileY = slot / 2;
        tiles.push_back({TileRefFor(4, 64, slot), MakeGridTile(layout)});
    }
    // Changes only the record order; each reference still names its slot.
    if (reversed)
        std::reverse(tiles.begin(), tiles.end());
    return MakeNavMeshSet(8.0f, 4, 64, tiles);
}

bool StandsOnMesh(const Nav::dtNavMeshQuery& query, float x, float z)
{
    const float p[3] = {x, 0, z}, extents[3] = {0.05f, 1, 0.05f};
    Nav::dtQueryFilter filter;
    Nav::dtPolyRef ref = 0;
    float nearest[3];
    query.findNearestPoly(p, extents, &filter, &ref, nearest);
    bool over = false;
    // The search also accepts a polygon merely near the point, so the over flag decides.
    if (ref != 0)
        query.closestPointOnPoly(ref, p, nearest, &over);
    return ref != 0 && over;
}

} // namespace NavMeshTestTiles
