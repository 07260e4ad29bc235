/*
 * Writes and parses the byte block of baked level data, and answers camera and shadow queries over
 * it. WriteTome and ReadLayout must agree on field order; LoadTome keeps a copy of the bytes even
 * when ReadLayout refuses them, and the layout then stays empty. A caller builds a Frustum, runs
 * QueryPortalVisibility to fill a Visibility, and may then use IsBoxVisible and
 * QueryShadowCasters, which give nothing until that query has succeeded. The Visibility points
 * into the caller's buffers and the tome's layout, so those must outlive its use.
 */
#include "Host/Occlusion/OcclusionKit.h"

#include <cmath>
#include <cstring>
#include <new>

namespace OcclusionKit
{
namespace
{
// "OXTM", then the version, the cluster, object and gate counts (32-bit
// little-endian words), then the records: a cluster is its box, an object its
// user index, cluster and box, a gate its user index, two clusters and box.
constexpr uint8_t kTomeMagic[4] = {'O', 'X', 'T', 'M'};
constexpr size_t kHeaderSize = 20;
constexpr size_t kBoxSize = 24;

void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}

// The bits are copied, not converted, so a float reads back exactly and a loaded layout can be
// written again byte for byte.
void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    PutWord(out, word);
}

void PutBox(std::vector<uint8_t>& out, const Box& box)
{
    for (float v : box.min)
        PutFloat(out, v);
    for (float v : box.max)
        PutFloat(out, v);
}

// A bounds-checked cursor over bytes it does not own. A read returns false when the bytes run out,
// so calls can be chained with ||; the caller must discard whatever was filled in before the
// failure.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size)
        : m_Bytes(bytes),
          m_Size(size)
    {
    }
    bool Word(uint32_t& word)
    {
        if (m_Size - m_Offset < 4)
            return false;
        word = 0;
        for (int i = 0; i < 4; ++i)
            word |= uint32_t(m_Bytes[m_Offset + size_t(i)]) << (8 * i);
        m_Offset += 4;
        return true;
    }
    bool Int(int32_t& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        value = int32_t(word);
        return true;
    }
    bool BoxOf(Box& box)
    {
        float* values[6] = {&box.min[0], &box.min[1], &box.min[2], &box.max[0], &box.max[1], &box.max[2]};
        for (float* v : values)
        {
            uint32_t word;
            if (!Word(word))
                return false;
            std::memcpy(v, &word, 4);
            // Infinities and NaN are refused. Comparisons with NaN are false, so Contains would
            // take every point to be inside a NaN box.
            if (!std::isfinite(*v))
                return false;
        }
        return true;
    }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

// The queries index their reached flags with these numbers unchecked, so this test at load time is
// what keeps them in bounds.
bool ClusterInRange(int32_t cluster, size_t count)
{
    return cluster >= 0 && size_t(cluster) < count;
}

// The layout of a block this kit wrote; false for any other block, which then
// stays opaque. Counts are checked against the block's size before anything
// is reserved.
bool ReadLayout(const uint8_t* bytes, size_t size, TomeDescription& layout, uint32_t& version)
{
    if (size < kHeaderSize || std::memcmp(bytes, kTomeMagic, 4) != 0)
        return false;
    Reader reader(bytes + 4, size - 4);
    uint32_t clusters = 0, objects = 0, gates = 0;
    if (!reader.Word(version) || !reader.Word(clusters) || !reader.Word(objects) || !reader.Word(gates))
        return false;
    // 64-bit sums, because a large count times a record size overflows 32 bits. Three clusters,
    // three objects and two gates need 3 * 24 + 3 * 32 + 2 * 36 = 240 bytes, a block of 260 with
    // the header.
    const uint64_t needed =
        uint64_t(clusters) * kBoxSize + uint64_t(objects) * (8 + kBoxSize) + uint64_t(gates) * (12 + kBoxSize);
    // Reached-cluster flags live in the occlusion buffer, a byte each.
    if (needed != size - kHeaderSize || clusters > kOcclusionBufferSize)
        return false;
    layout.clusters.resize(clusters);
    layout.objects.resize(objects);
    layout.gates.resize(gates);
    for (Box& box : layout.clusters)
        if (!reader.BoxOf(box))
            return false;
    // Negative user indices are refused, which leaves -1 free to mean an index the tome does not
    // have.
    for (TomeObject& object : layout.objects)
        if (!reader.Int(object.userIndex) || !reader.Int(object.cluster) || !reader.BoxOf(object.box) ||
            !ClusterInRange(object.cluster, clusters) || object.userIndex < 0)
            return false;
    for (TomeGate& gate : layout.gates)
        if (!reader.Int(gate.userIndex) || !reader.Int(gate.clusters[0]) || !reader.Int(gate.clusters[1]) ||
            !reader.BoxOf(gate.box) || !ClusterInRange(gate.clusters[0], clusters) ||
            !ClusterInRange(gate.clusters[1], clusters) || gate.userIndex < 0)
            return false;
    return reader.AtEnd();
}

bool Contains(const Box& box, const float point[3])
{
    for (int i = 0; i < 3; ++i)
        if (point[i] < box.min[i] || point[i] > box.max[i])
            return false;
    return true;
}

bool Overlaps(const Box& a, const Box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || b.max[i] < a.min[i])
            return false;
    return true;
}

bool Encloses(const Box& outer, const Box& inner)
{
    for (int i = 0; i < 3; ++i)
        if (inner.min[i] < outer.min[i] || inner.max[i] > outer.max[i])
            return false;
    return true;
}
} // namespace

std::vector<uint8_t> WriteTome(const TomeDescription& description, uint32_t version)
{
    std::vector<uint8_t> out(kTomeMagic, kTomeMagic + 4);
    PutWord(out, version);
    PutWord(out, uint32_t(description.clusters.size()));
    PutWord(out, uint32_t(description.objects.size()));
    PutWord(out, uint32_t(description.gates.size()));
    for (const Box& box : description.clusters)
        PutBox(out, box);
    for (const TomeObject& object : description.objects)
    {
        PutWord(out, uint32_t(object.userIndex));
        PutWord(out, uint32_t(object.cluster));
        PutBox(out, object.box);
    }
    for (const TomeGate& gate : description.gates)
    {
        PutWord(out, uint32_t(gate.userIndex));
        PutWord(out, uint32_t(gate.clusters[0]));
        PutWord(out, uint32_t(gate.clusters[1]));
        PutBox(out, gate.box);
    }
    return out;
}

int Tome::GetObjectUserIndex(int object) const
{
    return object >= 0 && object < GetObjectCount() ? m_Layout.objects[size_t(object)].userIndex : -1;
}

int Tome::GetGateUserIndex(int gate) const
{
    return gate >= 0 && gate < GetGateCount() ? m_Layout.gates[size_t(gate)].userIndex : -1;
}

Tome* LoadTome(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    Tome* tome = new Tome();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Copied before parsing, so even a block that ReadLayout refuses can be handed back unchanged.
    tome->m_Bytes.assign(bytes, bytes + size);
    uint32_t version = 0;
    // ReadLayout may fail halfway with some records filled in, so the layout is emptied rather
    // than left partial. Only a block that parses in full can be marked deprecated.
    if (!ReadLayout(bytes, size, tome->m_Layout, version))
        tome->m_Layout = TomeDescription();
    else if (version != kTomeVersion)
    {
        // A bake of another version: its layout is not trusted.
        tome->m_Deprecated = true;
        tome->m_Layout = TomeDescription();
    }
    return tome;
}

void ReleaseTome(Tome* tome)
{
    delete tome;
}

void Frustum::AddPlane(const float plane[4])
{
    m_Planes.push_back(Plane{plane[0], plane[1], plane[2], plane[3]});
}

// Appends six planes to those already there, so extra planes survive; a second Set on the same
// object would narrow the view further instead of replacing it.
void Frustum::Set(const float m[16], const float position[3])
{
    std::memcpy(m_Position, position, sizeof(m_Position));
    // Row r of the matrix is (m[r], m[4 + r], m[8 + r], m[12 + r]); a point is
    // inside when -w <= x, y, z <= w.
    auto row = [m](int r) { return Plane{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    const Plane w = row(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Plane r = row(axis);
        // w + r >= 0 is the lower bound, w - r >= 0 the upper. With the identity matrix the x axis
        // gives (1, 0, 0, 1) and (-1, 0, 0, 1), that is x >= -1 and x <= 1.
        m_Planes.push_back(Plane{w.a + r.a, w.b + r.b, w.c + r.c, w.d + r.d});
        m_Planes.push_back(Plane{w.a - r.a, w.b - r.b, w.c - r.c, w.d - r.d});
    }
}

bool Frustum::Intersects(const Box& box) const
{
    for (const Plane& p : m_Planes)
    {
        // The corner farthest along the plane's normal.
        const float x = p.a >= 0.0f ? box.max[0] : box.min[0];
        const float y = p.b >= 0.0f ? box.max[1] : box.min[1];
        const float z = p.c >= 0.0f ? box.max[2] : box.min[2];
        // Zero counts as inside: against x <= 1, stored as (-1, 0, 0, 1), a box starting at x = 1
        // gives 0 and passes, one starting at 1.01 gives -0.01 and fails.
        if (p.a * x + p.b * y + p.c * z + p.d < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::IntersectsSweep(const Box& box, const float direction[3]) const
{
    for (const Plane& p : m_Planes)
    {
        const float x = p.a >= 0.0f ? box.max[0] : box.min[0];
        const float y = p.b >= 0.0f ? box.max[1] : box.min[1];
        const float z = p.c >= 0.0f ? box.max[2] : box.min[2];
        const bool outside = p.a * x + p.b * y + p.c * z + p.d < 0.0f;
        // A positive dot product means the motion gains on this plane and crosses it in the end.
        // For y <= 1, stored as (0, -1, 0, 1), a box starting at y = 5 gives -4, but direction (0,
        // -1, 0) gives 1, so the box stays.
        if (outside && p.a * direction[0] + p.b * direction[1] + p.c * direction[2] <= 0.0f)
            return false;
    }
    return true;
}

Visibility::Visibility(int32_t* objectIndices, int objectCapacity, void* occlusionBuffer, size_t occlusionBufferSize,
                       int32_t* clusterIndices, int clusterCapacity)
    : m_ObjectIndices(objectIndices),
      m_ObjectCapacity(objectCapacity),
      m_ClusterIndices(clusterIndices),
      m_ClusterCapacity(clusterCapacity),
      m_Buffer(occlusionBufferSize >= kOcclusionBufferSize ? occlusionBuffer : nullptr)
{
}

bool Visibility::IsBoxVisible(const Box& box) const
{
    // m_Filled is tested first because m_Layout is null until a query has run.
    if (!m_Filled || !m_Frustum.Intersects(box))
        return false;
    if (m_EveryCluster)
        return true;
    // Hidden only when the box lies inside a cluster and touches no cluster
    // the query reached.
    const uint8_t* reached = static_cast<const uint8_t*>(m_Buffer);
    bool enclosed = false;
    for (size_t c = 0; c < m_Layout->clusters.size(); ++c)
    {
        const Box& cluster = m_Layout->clusters[c];
        if (reached[c] != 0 && Overlaps(cluster, box))
            return true;
        enclosed = enclosed || Encloses(cluster, box);
    }
    return !enclosed;
}

// The query is built in the caller's memory, which must be aligned for it, and keeps a reference
// to the tome, so both must outlast it.
Query* Query::Create(const Tome& tome, void* block, size_t blockSize)
{
    static_assert(sizeof(Query) <= kQueryBlockSize, "the query must fit its block");
    if (block == nullptr || blockSize < kQueryBlockSize)
        return nullptr;
    return new (block) Query(tome);
}

void Query::Destroy(Query* query)
{
    if (query != nullptr)
        query->~Query();
}

size_t Query::GetGateStateSize() const
{
    // Rounds up to whole bytes: 0 gates need 0, 2 need 1, 9 need 2.
    return (size_t(m_Tome.GetGateCount()) + 7) / 8;
}

void Query::SetGateStates(uint8_t* bits, size_t size)
{
    // A buffer too small for the gates is dropped, and then every gate counts as open.
    m_GateStates = size >= GetGateStateSize() ? bits : nullptr;
    m_GateStateSize = m_GateStates != nullptr ? size : 0;
}

bool Query::IsGateOpen(int gate) const
{
    if (m_GateStates == nullptr)
        return true;
    // Gate 9 is bit 1 of byte 1. The index is not checked, so it must be below the gate count.
    return (m_GateStates[size_t(gate) / 8] & (1u << (unsigned(gate) % 8))) != 0;
}

QueryStatus Query::QueryPortalVisibility(uint32_t, Visibility& visibility, const Frustum& frustum) const
{
    // Cleared first and set last, so after an error no box tests visible and QueryShadowCasters
    // fails, instead of both using an earlier view.
    visibility.m_Filled = false;
    const TomeDescription& layout = m_Tome.GetLayout();
    const int clusterCount = int(layout.clusters.size());
    // A cluster is queued at most once, so room for clusterCount entries is enough and the writes
    // to the queue below need no bounds checks.
    if (visibility.m_Buffer == nullptr || visibility.m_ClusterCapacity < clusterCount ||
        (visibility.m_ClusterIndices == nullptr && clusterCount > 0))
        return kQueryError;
    visibility.m_Frustum = frustum;
    visibility.m_Layout = &layout;

    // The clusters holding the camera, then those reached through open gates
    // in view; the cluster list doubles as the work queue. A camera outside
    // every cluster sees them all.
    uint8_t* reached = static_cast<uint8_t*>(visibility.m_Buffer);
    // Fits because ReadLayout refuses more clusters than the buffer has bytes.
    std::memset(reached, 0, size_t(clusterCount));
    int32_t* queue = visibility.m_ClusterIndices;
    int queued = 0;
    // Box faces are inclusive, so a camera on a face shared by two clusters starts in both.
    for (int c = 0; c < clusterCount; ++c)
        if (Contains(layout.clusters[size_t(c)], frustum.GetPosition()))
        {
            reached[c] = 1;
            queue[queued++] = c;
        }
    // Also true for a tome without clusters, where IsBoxVisible then goes by the frustum alone.
    visibility.m_EveryCluster = queued == 0;
    if (visibility.m_EveryCluster)
    {
        queued = 0;
        for (int c = 0; c < clusterCount; ++c)
        {
            reached[c] = 1;
            queue[queued++] = c;
        }
    }
    // queued grows while this runs. With the camera in cluster 0 and open gates 0-1 and 1-2 in
    // view, the queue goes from 0 to 0 1 to 0 1 2.
    for (int next = 0; next < queued; ++next)
    {
        const int from = queue[next];
        for (size_t g = 0; g < layout.gates.size(); ++g)
        {
            const TomeGate& gate = layout.gates[g];
            if (gate.clusters[0] != from && gate.clusters[1] != from)
                continue;
            const int to = gate.clusters[0] == from ? gate.clusters[1] : gate.clusters[0];
            if (reached[to] != 0 || !IsGateOpen(int(g)) || !frustum.Intersects(gate.box))
                continue;
            // Set when queued, not when visited, so two gates into the same cluster cannot queue
            // it twice.
            reached[to] = 1;
            queue[queued++] = to;
        }
    }
    visibility.m_VisibleClusters = queued;

    int visible = 0;
    for (size_t o = 0; o < layout.objects.size(); ++o)
    {
        const TomeObject& object = layout.objects[o];
        if (reached[object.cluster] == 0 || !frustum.Intersects(object.box))
            continue;
        // Tested before the write, so a list filled exactly succeeds, while one visible object
        // more fails the whole query.
        if (visible == visibility.m_ObjectCapacity)
            return kQueryError;
        // This is the object's position in the tome, not its user index.
        visibility.m_ObjectIndices[visible++] = int32_t(o);
    }
    visibility.m_VisibleObjects = visible;
    visibility.m_Filled = true;
    return kQueryOK;
}

QueryStatus Query::QueryShadowCasters(const float lightDirection[3], const Visibility& camera, const Box* boxes,
                                      int boxCount, int32_t* staticCasters, int& staticCasterCount,
                                      int32_t* dynamicCasters, int& dynamicCasterCount) const
{
    // Zeroed before the check, so an error leaves both lists empty.
    staticCasterCount = 0;
    dynamicCasterCount = 0;
    if (!camera.m_Filled)
        return kQueryError;
    const TomeDescription& layout = m_Tome.GetLayout();
    for (size_t o = 0; o < layout.objects.size(); ++o)
        if (camera.m_Frustum.IntersectsSweep(layout.objects[o].box, lightDirection))
            staticCasters[staticCasterCount++] = int32_t(o);
    for (int b = 0; b < boxCount; ++b)
        if (camera.m_Frustum.IntersectsSweep(boxes[b], lightDirection))
            dynamicCasters[dynamicCasterCount++] = b;
    return kQueryOK;
}
} // namespace OcclusionKit
