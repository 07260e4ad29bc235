#pragma once

// The collision shapes a mesh keeps for the physics module: a triangle mesh and
// a convex mesh, cooked on first request, or prepared as cooked streams on the
// loading thread and turned into physics meshes when the mesh is awakened.
// The physics module does the cooking through IMeshCollision.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

class Mesh;

enum MeshCollisionKind
{
    kMeshCollisionTriangles = 0,
    kMeshCollisionConvex = 1,
};

// Mesh usage flags that ask for collision data while loading.
enum MeshCollisionUsage
{
    kMeshUsageConvexCollision = 2,
    kMeshUsageTriangleCollision = 4,
};

typedef DynamicArray<uint8_t> CookedMeshStream;

// The physics module's mesh cooking. Without the module nothing is cooked:
// no collision shape is ever made.
class IMeshCollision
{
public:
    virtual ~IMeshCollision() = default;

    // Cooks the mesh with the transform and creates the physics mesh; null on failure.
    virtual void* CreateMesh(Mesh& mesh, MeshCollisionKind kind, const Matrix4x4f& transform) = 0;
    // Cooks into a stream (loading thread); false on failure.
    virtual bool CookToStream(Mesh& mesh, MeshCollisionKind kind, const Matrix4x4f& transform,
                              CookedMeshStream& out) = 0;
    // Creates the physics mesh from a cooked stream (main thread); null on failure.
    virtual void* CreateFromStream(const CookedMeshStream& stream, MeshCollisionKind kind) = 0;
    virtual void ReleaseTriangleMesh(void* handle) = 0;
    virtual void ReleaseConvexMesh(void* handle) = 0;
};

class NullMeshCollision : public IMeshCollision
{
public:
    void* CreateMesh(Mesh&, MeshCollisionKind, const Matrix4x4f&) override { return nullptr; }
    bool CookToStream(Mesh&, MeshCollisionKind, const Matrix4x4f&, CookedMeshStream&) override { return false; }
    void* CreateFromStream(const CookedMeshStream&, MeshCollisionKind) override { return nullptr; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
};

ORVEX_DEFINE_MODULE_SLOT(IMeshCollision, NullMeshCollision)

class MeshCollisionData
{
public:
    MeshCollisionData() = default;
    ~MeshCollisionData();
    MeshCollisionData(const MeshCollisionData&) = delete;
    MeshCollisionData& operator=(const MeshCollisionData&) = delete;

    // Cooked from the mesh with an identity transform on the first request.
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Releases both physics meshes and any prepared streams.
    void Release();
    // The mesh's vertices or indices changed: existing shapes are out of date.
    void MarkStale();
    bool IsStale() const { return m_Stale; }

    // Loading thread: cooks the shapes the usage flags ask for into streams.
    void PrepareOnLoadingThread(Mesh& mesh, int usageFlags);
    // Main thread, from the mesh's awake: marks existing data stale unless the
    // mesh came from disk, and with a threaded load turns the streams into meshes.
    void AwakeFromLoad(int awakeMode);

    void* GetTriangleHandle() const { return m_TriangleMesh; }
    void* GetConvexHandle() const { return m_ConvexMesh; }
    bool HasPreparedTriangleData() const { return m_PreparedTriangles != nullptr; }
    bool HasPreparedConvexData() const { return m_PreparedConvex != nullptr; }

private:
    void* m_ConvexMesh = nullptr;
    CookedMeshStream* m_PreparedConvex = nullptr;
    void* m_TriangleMesh = nullptr;
    CookedMeshStream* m_PreparedTriangles = nullptr;
    bool m_Stale = false;
};
