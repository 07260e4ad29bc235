/*
 * Finds the ground height at a position from the polygon's detail triangles and from terrain
 * heightmaps, and returns the one closest to a probe raised by the vertical offset. The mesh is
 * sampled first and the terrains then compete with its best distance.
 */
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ITerrainManager.h"

// Only the pointer is kept, so the vector must outlive this object; null means mesh heights only.
HeightMeshQuery::HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
    : m_Heightmaps(heightmaps),
      m_VerticalOffset(verticalOffset)
{
}

Nav::dtStatus HeightMeshQuery::GetHeight(const Nav::dtMeshTile* tile, const Nav::dtPoly* poly, const float* pos,
                                         float* height) const
{
    const float probe[3] = {pos[0], pos[1] + m_VerticalOffset, pos[2]};
    // Detail meshes are indexed like the tile's polygons, so poly must point into this tile's own
    // array.
    const Nav::dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    float best = std::numeric_limits<float>::infinity();
    float bestDistance = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int i = 0; i < detail.triCount; ++i)
    {
        const uint16_t* tri = &tile->detailTris[(detail.triBase + i) * Nav::kDetailTriStride];
        const float* v[3];
        Nav::dtGetDetailTriVerts(tile, poly, tri, v);
        float h;
        // The triangle does not cover the probe in the xz plane.
        if (!Nav::dtClosestHeightPointTriangle(probe, v[0], v[1], v[2], h))
            continue;
        const float distance = std::fabs(h - probe[1]);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = h;
            found = true;
        }
    }
    // The terrains under the mesh; the nearest to the probe wins, and on
    // equal distance a terrain wins over the mesh. This runs on the crowd's
    // workers: objects are found by the thread-safe lookup, and the terrain
    // manager only reads.
    const ITerrainManager* terrains = GetITerrainManager();
    if (m_Heightmaps != nullptr && terrains != nullptr)
    {
        const Vector3f at(probe[0], probe[1], probe[2]);
        float terrainBest = 0.0f;
        float terrainDistance = std::numeric_limits<float>::infinity();
        bool terrainFound = false;
        for (const HeightmapData& heightmap : *m_Heightmaps)
        {
            // Terrain data that no longer resolves to an object is skipped.
            Object* data = InstanceIDToObjectThreadSafe(heightmap.terrainData.GetInstanceID());
            float h = 0.0f;
            if (data == nullptr || !terrains->SampleTerrainHeight(data, heightmap.position, at, h))
                continue;
            const float distance = std::fabs(h - probe[1]);
            if (!terrainFound || distance < terrainDistance)
            {
                terrainDistance = distance;
                terrainBest = h;
                terrainFound = true;
            }
        }
        // For a position at height 10 and an offset of 0.5, the probe is at 10.5: a terrain at
        // 10.7 beats a mesh at 10.2, and 10.7 is returned without the offset taken off.
        if (terrainFound && (!found || terrainDistance <= bestDistance))
        {
            best = terrainBest;
            found = true;
        }
    }
    // The caller still gets a usable height, its own without the offset, along with the failure.
    if (!found)
    {
        *height = pos[1];
        return Nav::DT_FAILURE;
    }
    *height = best;
    return Nav::DT_SUCCESS;
}
