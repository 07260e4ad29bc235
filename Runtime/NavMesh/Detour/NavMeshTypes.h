#pragma once

// The navigation core's tile layout (version 13: a flags word in the header,
// 32-bit polygon flags, 16-bit detail counts and indices, 40-byte off-mesh
// connection records) and the status and reference types of its queries.
// Everything lives in namespace Nav so a second navigation library can be
// linked beside it (the tests compare against one).

#include <cstdint>
#include <vector>

namespace Nav
{
using dtStatus = uint32_t;
using dtPolyRef = uint32_t;
using dtTileRef = uint32_t;

constexpr dtStatus DT_FAILURE = 1u << 31;
constexpr dtStatus DT_SUCCESS = 1u << 30;
constexpr dtStatus DT_IN_PROGRESS = 1u << 29;
constexpr dtStatus DT_STATUS_DETAIL_MASK = 0x0ffffff;
constexpr dtStatus DT_WRONG_MAGIC = 1u << 0;
constexpr dtStatus DT_WRONG_VERSION = 1u << 1;
constexpr dtStatus DT_OUT_OF_MEMORY = 1u << 2;
constexpr dtStatus DT_INVALID_PARAM = 1u << 3;
constexpr dtStatus DT_BUFFER_TOO_SMALL = 1u << 4;
constexpr dtStatus DT_OUT_OF_NODES = 1u << 5;
constexpr dtStatus DT_PARTIAL_RESULT = 1u << 6;

inline bool dtStatusSucceed(dtStatus status)
{
    return (status & DT_SUCCESS) != 0;
}
inline bool dtStatusFailed(dtStatus status)
{
    return (status & DT_FAILURE) != 0;
}
inline bool dtStatusDetail(dtStatus status, dtStatus detail)
{
    return (status & detail) != 0;
}

constexpr int DT_VERTS_PER_POLYGON = 6;
constexpr uint32_t DT_NAVMESH_MAGIC = 0x444E4156;
constexpr int DT_NAVMESH_VERSION = 13;
constexpr uint32_t DT_NAVMESH_SET_MAGIC = 0x4D534554;
constexpr int DT_NAVMESH_SET_VERSION = 1;
constexpr uint16_t DT_EXT_LINK = 0x8000;
constexpr uint32_t DT_NULL_LINK = 0xffffffff;
constexpr uint8_t DT_OFFMESH_CON_BIDIR = 1;
constexpr int DT_MAX_AREAS = 64;
constexpr uint32_t DT_TILE_HEIGHT_MESH = 1;

enum dtTileFlags : int
{
    DT_TILE_FREE_DATA = 1
};

enum dtPolyTypes : uint8_t
{
    DT_POLYTYPE_GROUND = 0,
    DT_POLYTYPE_OFFMESH_CONNECTION = 1
};

enum dtDetailTriEdgeFlags : uint16_t
{
    DT_DETAIL_EDGE_BOUNDARY = 1
};

enum dtRaycastOptions : int
{
    DT_RAYCAST_USE_COSTS = 1
};

// What a corner of a straight path is.
enum dtStraightPathFlags : uint8_t
{
    DT_STRAIGHTPATH_START = 0x01,
    DT_STRAIGHTPATH_END = 0x02,
    DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04 // the corner starts an off-mesh connection
};

// Extra corners where the straight path crosses polygon edges.
enum dtStraightPathOptions : int
{
    DT_STRAIGHTPATH_AREA_CROSSINGS = 0x01, // where the layer changes
    DT_STRAIGHTPATH_ALL_CROSSINGS = 0x02   // at every edge
};

struct dtPoly
{
    uint32_t firstLink;
    uint16_t verts[DT_VERTS_PER_POLYGON];
    uint16_t neis[DT_VERTS_PER_POLYGON];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndtype;
    uint8_t pad[2];

    void setArea(uint8_t area) { areaAndtype = (areaAndtype & 0xc0) | (area & 0x3f); }
    void setType(uint8_t type) { areaAndtype = (areaAndtype & 0x3f) | (type << 6); }
    uint8_t getArea() const { return areaAndtype & 0x3f; }
    uint8_t getType() const { return areaAndtype >> 6; }
};

struct dtPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct dtLink
{
    dtPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct dtBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;
};

struct dtOffMeshConnection
{
    float pos[6];
    float rad;
    uint32_t userId;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t reserved;
};

struct dtMeshHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t maxLinkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

static_assert(sizeof(dtMeshHeader) == 104);
static_assert(sizeof(dtPoly) == 36);
static_assert(sizeof(dtLink) == 12);
static_assert(sizeof(dtPolyDetail) == 12);
static_assert(sizeof(dtBVNode) == 16);
static_assert(sizeof(dtOffMeshConnection) == 40);
static_assert(__builtin_offsetof(dtOffMeshConnection, poly) == 32);
static_assert(__builtin_offsetof(dtMeshHeader, flags) == 60);

constexpr int kDetailTriStride = 4; // three 16-bit indices and the edge-flags word

// What scripts set on a baked off-mesh connection at run time.
struct dtOffMeshState
{
    float costOverride = -1.0f; // negative: the layer's cost applies
    bool active = true;         // inactive: no filter passes it
    uint8_t kind = 0;           // dtOffMeshKind
};

enum dtOffMeshKind : uint8_t
{
    DT_OFFMESH_BAKED = 0,
    DT_OFFMESH_DYNAMIC = 1,
    DT_OFFMESH_FREE = 2 // a removed dynamic connection's slot, reused by the next one
};

struct dtMeshTile
{
    uint32_t salt = 0;
    uint32_t linksFreeList = DT_NULL_LINK;
    dtMeshHeader* header = nullptr;
    dtPoly* polys = nullptr;
    float* verts = nullptr;
    dtLink* links = nullptr;
    dtPolyDetail* detailMeshes = nullptr;
    float* detailVerts = nullptr;
    uint16_t* detailTris = nullptr;
    dtBVNode* bvTree = nullptr;
    dtOffMeshConnection* offMeshCons = nullptr;
    uint8_t* data = nullptr;
    int dataSize = 0;
    int flags = 0;
    dtMeshTile* next = nullptr;
    std::vector<dtOffMeshState> offMeshStates; // one per off-mesh connection
    // Dynamic connections append polygons, vertices, links and connection
    // records, so a tile that gets one moves those sections out of its data
    // block into these (the block itself is left as it was handed in).
    bool ownsSections = false;
    dtMeshHeader ownedHeader{};
    std::vector<float> ownedVerts;
    std::vector<dtPoly> ownedPolys;
    std::vector<dtLink> ownedLinks;
    std::vector<dtOffMeshConnection> ownedOffMeshCons;
};

struct dtNavMeshParams
{
    float orig[3];
    float tileWidth;
    float tileHeight;
    int maxTiles;
    int maxPolys;
};

inline uint32_t dtNextPow2(uint32_t v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// The byte size a tile's header counts call for, or -1 when a count is
// negative or the sum overflows.
int64_t dtTileDataSize(const dtMeshHeader& header);

// Tile buffers are allocated and freed with these, so whoever holds one can
// hand it to the mesh with the free-data flag.
uint8_t* dtAllocTileData(int size);
void dtFreeTileData(uint8_t* data);

} // namespace Nav
