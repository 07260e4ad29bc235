#include "Host/Occlusion/OcclusionKit.h"

#include <cstring>
#include <new>

namespace OcclusionKit
{
int Tome::GetObjectUserIndex(int object) const
{
    return object >= 0 && object < GetObjectCount() ? object : -1;
}

int Tome::GetGateUserIndex(int gate) const
{
    return gate >= 0 && gate < GetGateCount() ? GetObjectCount() + gate : -1;
}

Tome* LoadTome(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    Tome* tome = new Tome();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    tome->m_Bytes.assign(bytes, bytes + size);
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

void Frustum::Set(const float m[16], const float[3])
{
    // Row r of the matrix is (m[r], m[4 + r], m[8 + r], m[12 + r]); a point is
    // inside when -w <= x, y, z <= w.
    auto row = [m](int r) { return Plane{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    const Plane w = row(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Plane r = row(axis);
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
        if (p.a * x + p.b * y + p.c * z + p.d < 0.0f)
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
    return m_Filled && m_Frustum.Intersects(box);
}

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
    return (size_t(m_Tome.GetGateCount()) + 7) / 8;
}

void Query::SetGateStates(uint8_t* bits, size_t size)
{
    m_GateStates = size >= GetGateStateSize() ? bits : nullptr;
    m_GateStateSize = m_GateStates != nullptr ? size : 0;
}

QueryStatus Query::QueryPortalVisibility(uint32_t, Visibility& visibility, const Frustum& frustum) const
{
    if (visibility.m_Buffer == nullptr)
        return kQueryError;
    // No baked objects or clusters: nothing static to list.
    visibility.m_VisibleObjects = 0;
    visibility.m_VisibleClusters = 0;
    visibility.m_Frustum = frustum;
    visibility.m_Filled = true;
    return kQueryOK;
}

QueryStatus Query::QueryShadowCasters(const float[3], const Visibility& camera, const Box*, int boxCount, int32_t*,
                                      int& staticCasterCount, uint8_t* dynamicVisible) const
{
    staticCasterCount = 0;
    if (!camera.m_Filled)
        return kQueryError;
    // Nothing occludes, so every caster may throw a shadow into the view.
    if (boxCount > 0)
        std::memset(dynamicVisible, 1, size_t(boxCount));
    return kQueryOK;
}
} // namespace OcclusionKit
