#pragma once

// The occlusion-culling kit the renderer calls. Baked data (a tome) is kept as
// the byte block it was loaded from, so it is written back byte for byte.
//
// A block written by WriteTome describes the level as clusters (boxes of
// space), gates joining two clusters, and static objects, each with its box
// and cluster. A query starts in the cluster holding the camera and spreads
// through open gates in view; a static object is visible when its cluster was
// reached and its box is in the frustum. Nothing occludes beyond that: there
// is no depth rasterisation, so dynamic boxes are tested against the frustum
// and the reached clusters only. Any other block is opaque to the kit: it
// reports no objects, gates or clusters and culls by frustum alone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OcclusionKit
{
// Sizes of the blocks callers hand in.
constexpr size_t kQueryBlockSize = 102400;
constexpr size_t kOcclusionBufferSize = 67584;

enum QueryStatus
{
    kQueryOK = 0,
    kQueryError = 5,
};

struct Box
{
    float min[3];
    float max[3];
};

// What a bake puts into a tome. Object and gate user indices are the
// caller's: by convention objects count from 0 and gates continue after the
// objects.
struct TomeObject
{
    int32_t userIndex;
    int32_t cluster;
    Box box;
};

struct TomeGate
{
    int32_t userIndex;
    int32_t clusters[2];
    Box box;
};

struct TomeDescription
{
    std::vector<Box> clusters;
    std::vector<TomeObject> objects;
    std::vector<TomeGate> gates;
};

// The tome version this kit writes and reads; older versions are deprecated.
constexpr uint32_t kTomeVersion = 2;

// The byte block of a baked description; `version` is for writing the blocks
// of older bakes.
std::vector<uint8_t> WriteTome(const TomeDescription& description, uint32_t version = kTomeVersion);

class Tome
{
public:
    const uint8_t* GetData() const { return m_Bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Bytes.size()); }
    bool IsDeprecated() const { return m_Deprecated; }
    int GetObjectCount() const { return int(m_Layout.objects.size()); }
    int GetGateCount() const { return int(m_Layout.gates.size()); }
    int GetClusterCount() const { return int(m_Layout.clusters.size()); }
    // User index of object or gate i; -1 for an index the tome does not have.
    int GetObjectUserIndex(int object) const;
    int GetGateUserIndex(int gate) const;
    const TomeDescription& GetLayout() const { return m_Layout; }

private:
    friend Tome* LoadTome(const void*, size_t);
    std::vector<uint8_t> m_Bytes;
    TomeDescription m_Layout;
    bool m_Deprecated = false;
};

// A tome loaded from a copy of the bytes; null for an empty block.
Tome* LoadTome(const void* data, size_t size);
// The kit's own release; null is accepted.
void ReleaseTome(Tome* tome);

// The view a query looks through, made fresh for each query: any extra planes
// first, then Set. The world-to-clip matrix (column-major,
// column vectors), the camera position and any extra planes (a, b, c, d with
// a·x + b·y + c·z + d >= 0 inside).
class Frustum
{
public:
    void AddPlane(const float plane[4]);
    void Set(const float worldToClip[16], const float position[3]);
    // True when the box is not entirely outside one of the planes.
    bool Intersects(const Box& box) const;
    // The same for everything the box passes through as it moves without end
    // along the direction: a plane it is outside of only hides it when the
    // direction does not lead back in.
    bool IntersectsSweep(const Box& box, const float direction[3]) const;
    int GetPlaneCount() const { return int(m_Planes.size()); }
    const float* GetPosition() const { return m_Position; }

private:
    struct Plane
    {
        float a, b, c, d;
    };
    std::vector<Plane> m_Planes;
    float m_Position[3] = {0, 0, 0};
};

// Results of a camera's visibility query: the visible static objects in a
// caller-owned index list, and the occlusion buffer boxes are tested against.
class Visibility
{
public:
    // objectIndices has room for objectCapacity entries; occlusionBuffer is
    // kOcclusionBufferSize bytes; clusterIndices has room for clusterCapacity.
    Visibility(int32_t* objectIndices, int objectCapacity, void* occlusionBuffer, size_t occlusionBufferSize,
               int32_t* clusterIndices, int clusterCapacity);
    int GetVisibleObjectCount() const { return m_VisibleObjects; }
    const int32_t* GetObjectIndices() const { return m_ObjectIndices; }
    int GetVisibleClusterCount() const { return m_VisibleClusters; }
    const int32_t* GetClusterIndices() const { return m_ClusterIndices; }
    // Against the buffer the last query filled; false before any query.
    bool IsBoxVisible(const Box& box) const;

private:
    friend class Query;
    int32_t* m_ObjectIndices;
    int m_ObjectCapacity;
    int m_VisibleObjects = 0;
    int32_t* m_ClusterIndices;
    int m_ClusterCapacity;
    int m_VisibleClusters = 0;
    void* m_Buffer;
    Frustum m_Frustum;
    // The tome the last query used; its clusters bound dynamic boxes.
    const TomeDescription* m_Layout = nullptr;
    // Reached-cluster flags, one byte per cluster, at the buffer's start.
    bool m_EveryCluster = true;
    bool m_Filled = false;
};

class Query
{
public:
    // Built inside the caller's block (at least kQueryBlockSize bytes); null
    // when the block is too small. Destroy before the block goes away.
    static Query* Create(const Tome& tome, void* block, size_t blockSize);
    static void Destroy(Query* query);

    // Bytes of the gate-state buffer: one bit per gate, set when open. The
    // caller keeps the buffer and may flip bits between queries.
    size_t GetGateStateSize() const;
    void SetGateStates(uint8_t* bits, size_t size);
    // Without a gate-state buffer every gate counts as open.
    bool IsGateOpen(int gate) const;

    // Fills the visible static objects of the camera and its occlusion buffer.
    QueryStatus QueryPortalVisibility(uint32_t flags, Visibility& visibility, const Frustum& frustum) const;
    // The casters whose shadow, thrown along the light direction, can fall
    // into the camera's view (the view of its last visibility query): the
    // static objects into staticCasters (room for every object) and the
    // indices of the dynamic boxes, in order, into dynamicCasters (room for
    // boxCount). Rooms do not narrow this: a receiver outside every room can
    // be seen from anywhere, so only the view's planes cull.
    QueryStatus QueryShadowCasters(const float lightDirection[3], const Visibility& camera, const Box* boxes,
                                   int boxCount, int32_t* staticCasters, int& staticCasterCount,
                                   int32_t* dynamicCasters, int& dynamicCasterCount) const;

private:
    explicit Query(const Tome& tome)
        : m_Tome(tome)
    {
    }
    const Tome& m_Tome;
    uint8_t* m_GateStates = nullptr;
    size_t m_GateStateSize = 0;
};
} // namespace OcclusionKit
