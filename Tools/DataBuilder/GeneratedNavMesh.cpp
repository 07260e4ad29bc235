/*
 * Turns a line such as "grid 10 20 0" into a NavMesh object. The text is parsed and range-checked
 * before anything is created, then one flat tile is built and handed to the mesh as its whole tile
 * set.
 */
#include "Tools/DataBuilder/GeneratedNavMesh.h"

#include <sstream>

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshGridTiles.h"

namespace DataBuilder
{
Object* CreateGeneratedNavMesh(const std::string& shape, std::string& error)
{
    std::istringstream words(shape);
    // `rest` catches a fifth word: reading it has to fail, so "grid 10 20 0 x" is refused.
    std::string word, rest;
    float size = 0.0f, height = 0.0f;
    int cells = 0;
    // A tile's vertices are numbered in 16 bits: at most 128 x 128 cells.
    if (!(words >> word >> size >> cells >> height) || word != "grid" || (words >> rest) || !(size > 0.0f) ||
        size > 100000.0f || cells < 1 || cells > 128 || !(height > -100000.0f && height < 100000.0f))
    {
        error = "a generated NavMesh is 'grid <size> <cells> <height>' (cells from 1 to 128), got '" + shape + "'";
        return nullptr;
    }
    NavMesh* mesh =
        static_cast<NavMesh*>(Object::CreateObjectOfClass(ClassID(NavMesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
    {
        error = "class 'NavMesh' could not be created";
        return nullptr;
    }
    mesh->Reset();
    NavMeshGridTiles::GridLayout layout;
    layout.tileSize = size;
    layout.cells = cells;
    layout.height = height;
    // One polygon per cell, so 20 cells a side give 400. The tile's reference and the set are both
    // given this count.
    const int polygons = cells * cells;
    mesh->SetMeshData(NavMeshGridTiles::MakeNavMeshSet(
        size, 1, polygons, {{NavMeshGridTiles::TileRefFor(1, polygons, 0), NavMeshGridTiles::MakeGridTile(layout)}}));
    return mesh;
}
} // namespace DataBuilder
