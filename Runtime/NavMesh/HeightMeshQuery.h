#pragma once

// The ground height under a point on a navigation polygon: the nearest in
// height of the polygon's detail triangles and the terrains listed in the
// mesh asset, probed from a little above the point (a terrain wins a tie).

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/NavMesh.h"

class HeightMeshQuery : public Nav::dtHeightQuery
{
public:
    // heightmaps is the asset's own array; it outlives the query.
    HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalOffset);

    // Success with the chosen height, or failure with the point's own y.
    Nav::dtStatus GetHeight(const Nav::dtMeshTile* tile, const Nav::dtPoly* poly, const float* pos,
                            float* height) const override;

    float GetVerticalOffset() const { return m_VerticalOffset; }

private:
    const std::vector<HeightmapData>* m_Heightmaps;
    float m_VerticalOffset;
};
