#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>
#include <limits>

HeightMeshQuery::HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
    : m_Heightmaps(heightmaps),
      m_VerticalOffset(verticalOffset)
{
}

Nav::dtStatus HeightMeshQuery::GetHeight(const Nav::dtMeshTile* tile, const Nav::dtPoly* poly, const float* pos,
                                         float* height) const
{
    const float probe[3] = {pos[0], pos[1] + m_VerticalOffset, pos[2]};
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
    // The terrain candidate joins here once terrain sampling exists; on equal
    // distance it will win over the mesh.
    if (!found)
    {
        *height = pos[1];
        return Nav::DT_FAILURE;
    }
    *height = best;
    return Nav::DT_SUCCESS;
}
