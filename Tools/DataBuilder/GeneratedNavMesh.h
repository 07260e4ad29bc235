#pragma once

// A walkable floor a description asks for instead of a baked tile set:
//
//   { "class": "NavMesh", "name": "Floor", "generated": "grid 10 20 0" }
//     one flat tile from the world origin, 10 x 10 on x and z, cut into
//     20 x 20 square polygons, at height 0 (NavMeshGridTiles.h).
//
// The level's NavMeshSettings names it in "m_NavMesh".

#include <string>

class Object;

namespace DataBuilder
{
// A new NavMesh object holding the grid's tile set, or null (with the reason).
// The caller destroys it.
Object* CreateGeneratedNavMesh(const std::string& shape, std::string& error);
} // namespace DataBuilder
