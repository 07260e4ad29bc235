/*
 * Keeps a mesh's triangle and convex physics shapes and fills them along two paths. A Get call
 * cooks straight into an empty handle, while the loading path cooks into heap streams that
 * AwakeFromLoad later turns into handles. Both paths end in the same two handle fields, and
 * whichever fills a field first keeps it. A failed cook leaves the field null, so the next Get
 * call tries again.
 */
#include "Runtime/Core/Geometry/MeshCollisionData.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
IMeshCollision& Cooker()
{
    return GetModule<IMeshCollision>();
}

void* CreateFromMesh(Mesh& mesh, MeshCollisionKind kind)
{
    return Cooker().CreateMesh(mesh, kind, Matrix4x4f::Identity());
}

// The caller owns the returned stream. A failed cook frees it and gives null, so a non-null
// prepared pointer means that cooking succeeded.
CookedMeshStream* CookStream(Mesh& mesh, MeshCollisionKind kind)
{
    CookedMeshStream* stream = ORVEX_NEW(CookedMeshStream, kMemPhysics, kMemPhysics);
    if (!Cooker().CookToStream(mesh, kind, Matrix4x4f::Identity(), *stream))
    {
        ORVEX_DELETE(stream, kMemPhysics);
        return nullptr;
    }
    return stream;
}

// Consumes the stream even when creation fails. The reference lets it null the caller's field, so
// a later awake or Release does not touch the freed stream.
void* CreateFromStream(CookedMeshStream*& stream, MeshCollisionKind kind)
{
    void* handle = Cooker().CreateFromStream(*stream, kind);
    ORVEX_DELETE(stream, kMemPhysics);
    stream = nullptr;
    return handle;
}

void FreeStream(CookedMeshStream*& stream)
{
    ORVEX_DELETE(stream, kMemPhysics);
    stream = nullptr;
}
} // namespace

MeshCollisionData::~MeshCollisionData()
{
    Release();
}

void* MeshCollisionData::GetTriangleMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = CreateFromMesh(mesh, kMeshCollisionTriangles);
    return m_TriangleMesh;
}

void* MeshCollisionData::GetConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = CreateFromMesh(mesh, kMeshCollisionConvex);
    return m_ConvexMesh;
}

void MeshCollisionData::Release()
{
    if (m_TriangleMesh != nullptr)
        Cooker().ReleaseTriangleMesh(m_TriangleMesh);
    if (m_ConvexMesh != nullptr)
        Cooker().ReleaseConvexMesh(m_ConvexMesh);
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    FreeStream(m_PreparedTriangles);
    FreeStream(m_PreparedConvex);
}

void MeshCollisionData::MarkStale()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Stale = true;
}

void MeshCollisionData::PrepareOnLoadingThread(Mesh& mesh, int usageFlags)
{
    // A stream still waiting for its awake is kept, since overwriting the pointer would leak it.
    // The bits are tested separately: flags of 6 prepare both shapes.
    if ((usageFlags & kMeshUsageTriangleCollision) && m_PreparedTriangles == nullptr)
        m_PreparedTriangles = CookStream(mesh, kMeshCollisionTriangles);
    if ((usageFlags & kMeshUsageConvexCollision) && m_PreparedConvex == nullptr)
        m_PreparedConvex = CookStream(mesh, kMeshCollisionConvex);
}

void MeshCollisionData::AwakeFromLoad(int awakeMode)
{
    bool hasData = m_TriangleMesh != nullptr || m_ConvexMesh != nullptr || m_PreparedTriangles != nullptr ||
                   m_PreparedConvex != nullptr;
    // hasData was read before the streams are consumed below, so shapes that are only prepared
    // count as well.
    if (hasData && (awakeMode & kDidLoadFromDisk) == 0)
        m_Stale = true;
    if (awakeMode & kDidLoadThreaded)
    {
        // A shape cooked on first request meanwhile is not replaced.
        if (m_PreparedTriangles != nullptr)
        {
            // The handle already stored may have been given out by GetTriangleMesh, so the surplus
            // new one is released instead.
            void* handle = CreateFromStream(m_PreparedTriangles, kMeshCollisionTriangles);
            if (m_TriangleMesh == nullptr)
                m_TriangleMesh = handle;
            else if (handle != nullptr)
                Cooker().ReleaseTriangleMesh(handle);
        }
        if (m_PreparedConvex != nullptr)
        {
            void* handle = CreateFromStream(m_PreparedConvex, kMeshCollisionConvex);
            if (m_ConvexMesh == nullptr)
                m_ConvexMesh = handle;
            else if (handle != nullptr)
                Cooker().ReleaseConvexMesh(handle);
        }
    }
}
