/*
 * Turns a carved polygon set back into a single tile buffer, and builds the hulls to carve with.
 * BuildCarveHull grows an oriented box by the agent's size and gives planes relative to the
 * centre, which must be the one the mesh was loaded with. Once carving and neighbour building are
 * done, BuildCarvedTileData counts the output, allocates one block and fills it section by
 * section. Source ids index the source tile's arrays, so it must be the tile that was loaded.
 */
#include "Runtime/NavMesh/Carving/CarvedTileData.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace CarvedTileDataCpp
{
// Finds the tile side an edge lies on, or 0. Both ends must be within 0.01 of the side and the
// edge must run in the direction expected there. The low bits 0, 2, 4 and 6 stand for max x, max
// z, min x and min z. With bmax x = 10, an edge from x 10, z 4 to x 9.995, z 2 gives 0x8000.
uint16_t PortalFlags(const float* a, const float* b, const float* bmin, const float* bmax)
{
    constexpr float kBorder = 0.01f;
    if (b[2] < a[2] && std::fmax(std::fabs(a[0] - bmax[0]), std::fabs(b[0] - bmax[0])) < kBorder)
        return 0x8000;
    if (b[0] > a[0] && std::fmax(std::fabs(a[2] - bmax[2]), std::fabs(b[2] - bmax[2])) < kBorder)
        return 0x8002;
    if (b[2] > a[2] && std::fmax(std::fabs(a[0] - bmin[0]), std::fabs(b[0] - bmin[0])) < kBorder)
        return 0x8004;
    if (b[0] < a[0] && std::fmax(std::fabs(a[2] - bmin[2]), std::fabs(b[2] - bmin[2])) < kBorder)
        return 0x8006;
    return 0;
}
} // namespace CarvedTileDataCpp

// The caller takes over the returned block. Null means too many polygons, no source header, a size
// outside the int range or a failed allocation; dataSize is set only on success.
uint8_t* BuildCarvedTileData(const CarveMesh& mesh, const Nav::dtMeshTile& source, const float* centre, int* dataSize)
{
    using namespace Nav;
    const std::vector<CarvePolygon>& polygons = mesh.GetPolygons();
    const std::vector<int>& sourceIds = mesh.GetSourceIds();
    const int P = int(polygons.size());
    if (P > kMaxCarvedPolygons)
    {
        ErrorString(FormatString("NavMesh carving failed. Too many polygons created (%i where maximum is %i)", P,
                                 kMaxCarvedPolygons));
        return nullptr;
    }
    if (source.header == nullptr)
        return nullptr;
    const dtMeshHeader& sh = *source.header;
    const bool heightMesh = (sh.flags & DT_TILE_HEIGHT_MESH) != 0;
    const int V = mesh.GetVertexCount();
    const int K = sh.offMeshConCount;
    int L = 0, DV = 0, DT = 0;
    for (int i = 0; i < P; ++i)
    {
        const CarvePolygon& polygon = polygons[i];
        L += polygon.vertCount;
        const dtPolyDetail& sd = source.detailMeshes[sourceIds[i]];
        // With a height mesh, carved pieces keep the source detail too, so a polygon cut into
        // three counts its detail three times. Otherwise a carved piece of n corners needs n - 2
        // triangles and no extra vertices.
        if (heightMesh || !polygon.carved)
        {
            DV += sd.vertCount;
            DT += sd.triCount;
        }
        else
            DT += polygon.vertCount - 2;
    }

    dtMeshHeader header = sh;
    header.polyCount = P + K;
    header.vertCount = V + 2 * K;
    header.maxLinkCount = L + 4 * K;
    header.detailMeshCount = P;
    header.detailVertCount = DV;
    header.detailTriCount = DT;
    header.bvNodeCount = 0;
    header.offMeshConCount = K;
    header.offMeshBase = P;
    const int64_t size = dtTileDataSize(header);
    if (size <= 0 || size > INT32_MAX)
        return nullptr;
    uint8_t* data = dtAllocTileData(int(size));
    if (data == nullptr)
        return nullptr;
    std::memset(data, 0, size_t(size));

    // Each step must advance by the counts in the header. The links stay zeroed, and bvNodeCount
    // is 0, so the connections directly follow the detail triangles.
    uint8_t* cursor = data;
    std::memcpy(cursor, &header, sizeof(header));
    cursor += sizeof(header);
    float* verts = reinterpret_cast<float*>(cursor);
    cursor += size_t(header.vertCount) * 12;
    dtPoly* polys = reinterpret_cast<dtPoly*>(cursor);
    cursor += size_t(header.polyCount) * sizeof(dtPoly) + size_t(header.maxLinkCount) * sizeof(dtLink);
    dtPolyDetail* details = reinterpret_cast<dtPolyDetail*>(cursor);
    cursor += size_t(P) * sizeof(dtPolyDetail);
    float* detailVerts = reinterpret_cast<float*>(cursor);
    cursor += size_t(DV) * 12;
    uint16_t* detailTris = reinterpret_cast<uint16_t*>(cursor);
    cursor += size_t(DT) * 2 * kDetailTriStride;
    dtOffMeshConnection* cons = reinterpret_cast<dtOffMeshConnection*>(cursor);

    const std::vector<float>& meshVerts = mesh.GetVertices();
    for (int i = 0; i < V; ++i)
        for (int k = 0; k < 3; ++k)
            verts[i * 3 + k] = meshVerts[size_t(i) * 3 + k] + centre[k];

    for (int i = 0; i < P; ++i)
    {
        const CarvePolygon& polygon = polygons[i];
        const dtPoly& sp = source.polys[sourceIds[i]];
        dtPoly& poly = polys[i];
        poly.vertCount = polygon.vertCount;
        const uint8_t area = sp.getArea();
        poly.areaAndtype = area & 0x3f;
        // The flag bit follows the area number: area 3 gives 8, and area 33 wraps round to 2.
        poly.flags = 1u << (area % 32);
        for (int j = 0; j < polygon.vertCount; ++j)
        {
            poly.verts[j] = polygon.verts[j];
            poly.neis[j] = polygon.neis[j];
        }
        for (int j = 0; j < polygon.vertCount; ++j)
        {
            if (poly.neis[j] != 0)
                continue;
            const float* a = &verts[poly.verts[j] * 3];
            const float* b = &verts[poly.verts[(j + 1) % polygon.vertCount] * 3];
            poly.neis[j] = CarvedTileDataCpp::PortalFlags(a, b, sh.bmin, sh.bmax);
        }
    }

    uint32_t vertBase = 0, triBase = 0;
    for (int i = 0; i < P; ++i)
    {
        const CarvePolygon& polygon = polygons[i];
        const dtPoly& sp = source.polys[sourceIds[i]];
        const dtPolyDetail& sd = source.detailMeshes[sourceIds[i]];
        dtPolyDetail& d = details[i];
        if (!heightMesh && polygon.carved)
        {
            const int v = polygon.vertCount;
            d.vertBase = 0;
            d.vertCount = 0;
            d.triBase = triBase;
            d.triCount = uint16_t(v - 2);
            // A fan from corner 0. Bits 1, 4 and 16 of t[3] mark the triangle's first, second and
            // third edge as part of the polygon's outline. Five corners give (0,1,2), (0,2,3) and
            // (0,3,4) with 5, 4 and 20; a single triangle gets 21.
            for (int k = 0; k <= v - 3; ++k)
            {
                uint16_t* t = &detailTris[size_t(triBase + k) * kDetailTriStride];
                t[0] = 0;
                t[1] = uint16_t(k + 1);
                t[2] = uint16_t(k + 2);
                t[3] = uint16_t((k == 0 ? 1 : 0) + 4 + (k == v - 3 ? 16 : 0));
            }
            triBase += uint32_t(v - 2);
            continue;
        }
        d.vertBase = vertBase;
        d.vertCount = sd.vertCount;
        d.triBase = triBase;
        d.triCount = sd.triCount;
        std::memcpy(&detailVerts[size_t(vertBase) * 3], &source.detailVerts[size_t(sd.vertBase) * 3],
                    size_t(sd.vertCount) * 12);
        // Detail vertices are numbered after the polygon's corners, so their indices move with the
        // corner count: from a source with 4 corners to a piece with 5, index 4 becomes 5.
        const int shift = heightMesh ? int(polygon.vertCount) - int(sp.vertCount) : 0;
        for (int k = 0; k < sd.triCount; ++k)
        {
            const uint16_t* st = &source.detailTris[(size_t(sd.triBase) + k) * kDetailTriStride];
            uint16_t* t = &detailTris[(size_t(triBase) + k) * kDetailTriStride];
            for (int c = 0; c < 3; ++c)
                t[c] = uint16_t(int(st[c]) + shift);
            t[3] = heightMesh ? 0 : st[3];
        }
        vertBase += sd.vertCount;
        triBase += sd.triCount;
    }

    for (int i = 0; i < K; ++i)
    {
        const dtPoly& sp = source.polys[sh.offMeshBase + i];
        dtPoly& poly = polys[P + i];
        poly = sp;
        poly.firstLink = 0;
        poly.verts[0] = uint16_t(V + 2 * i);
        poly.verts[1] = uint16_t(V + 2 * i + 1);
        // Connection end points are the last 2 * K source vertices: with 50 vertices and K = 3,
        // connection 1 starts at 50 - 6 + 2 = 46. They are copied as they are, without adding the
        // centre.
        const int sourceVert = sh.vertCount - 2 * K + 2 * i;
        std::memcpy(&verts[size_t(V + 2 * i) * 3], &source.verts[size_t(sourceVert) * 3], 24);
        cons[i] = source.offMeshCons[i];
        cons[i].poly = uint16_t(P + i);
    }
    *dataSize = int(size);
    return data;
}

// An axis shorter than about 0.0001 has no usable direction and gives false with an empty hull.
// Half extents are multiplied by the axes as given, so the length of an axis scales the box.
bool BuildCarveHull(const float axes[3][3], const float* translation, const float* halfExtents, const float* centre,
                    float agentRadius, float agentHeight, CarveHull& hull)
{
    hull.clear();
    float normals[3][3];
    for (int a = 0; a < 3; ++a)
    {
        const float* axis = axes[a];
        const float lengthSq = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
        if (lengthSq < 9.999999e-9f)
            return false;
        const float length = std::sqrt(lengthSq);
        for (int k = 0; k < 3; ++k)
            normals[a][k] = axis[k] / length;
    }
    const float r = agentRadius, h = agentHeight;
    // How far the agent's size pushes a plane with normal u outwards. Only downward normals shift
    // it vertically, by the full height, because an agent below the obstacle needs that headroom.
    auto support = [r, h](const float* u, float* s)
    {
        s[0] = u[0] >= 0 ? r : -r;
        s[1] = u[1] < 0 ? -h : 0;
        s[2] = u[2] >= 0 ? r : -r;
    };
    auto addPlane = [&hull](const float* normal, const float* point)
    {
        CarvePlane plane;
        std::memcpy(plane.normal, normal, sizeof(plane.normal));
        plane.d = -(normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2]);
        hull.push_back(plane);
    };
    for (int a = 0; a < 3; ++a)
    {
        const float e = halfExtents[a];
        for (int sign = -1; sign <= 1; sign += 2)
        {
            const float normal[3] = {sign * normals[a][0], sign * normals[a][1], sign * normals[a][2]};
            float s[3];
            support(normal, s);
            float point[3];
            for (int k = 0; k < 3; ++k)
                point[k] = translation[k] - centre[k] + sign * e * axes[a][k] + s[k];
            addPlane(normal, point);
        }
    }
    // The world bounds of the oriented box.
    float bmin[3], bmax[3];
    for (int k = 0; k < 3; ++k)
    {
        float extent = 0;
        for (int a = 0; a < 3; ++a)
            extent += std::fabs(axes[a][k]) * halfExtents[a];
        bmin[k] = translation[k] - extent;
        bmax[k] = translation[k] + extent;
    }
    constexpr float kCos10 = 0.9848077f;
    const float below[3] = {r, h, r};
    const float above[3] = {r, 0, r};
    // Tilted face planes pushed outwards meet in long points, which planes along the world axes
    // trim. A box turned 45 degrees about y, with half extents 1 and radius 0.5, would reach 2.41
    // along x; its bound of 1.41 + 0.5 cuts that to 1.91. An axis within 10 degrees of a face
    // normal already has its pair.
    for (int k = 0; k < 3; ++k)
    {
        bool aligned = false;
        for (int a = 0; a < 3; ++a)
            aligned = aligned || std::fabs(normals[a][k]) > kCos10;
        if (aligned)
            continue;
        float normal[3] = {0, 0, 0};
        float point[3] = {0, 0, 0};
        normal[k] = -1;
        point[k] = bmin[k] - below[k] - centre[k];
        addPlane(normal, point);
        normal[k] = 1;
        point[k] = bmax[k] + above[k] - centre[k];
        addPlane(normal, point);
    }
    return true;
}
