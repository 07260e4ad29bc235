/*
 * Turns the serialized tile blob into a live Detour mesh, a path query over it and, when there is
 * height data, a height query plugged into that path query. Create runs after loading and starts
 * with Cleanup, so building again first frees the previous objects. A failed build ends in Cleanup
 * too, so callers see null pointers and not a half-built mesh.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/NavMesh/Detour/NavMeshQuery.h"
#include "Runtime/NavMesh/Detour/NavMeshSet.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshManager.h"

IMPLEMENT_CLASS(NavMesh)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

namespace NavMeshCpp
{
constexpr int kPathQueryNodes = 2048;
constexpr float kHeightProbeFactor = 1.05f;
} // namespace NavMeshCpp

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

NavMesh::~NavMesh()
{
    Cleanup();
}

void NavMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Create();
}

void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_NavMesh = Nav::dtAllocNavMesh();
    const Nav::dtStatus status = m_NavMesh != nullptr
                                     ? Nav::dtLoadNavMeshSet(m_MeshData.data(), m_MeshData.size(), m_NavMesh)
                                     : Nav::DT_FAILURE | Nav::DT_OUT_OF_MEMORY;
    if (Nav::dtStatusFailed(status))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // A set that loads but holds no tiles is not an error: it is dropped without a log.
    if (m_NavMesh->getTileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_NavMeshQuery = Nav::dtAllocNavMeshQuery();
    if (m_NavMeshQuery == nullptr || Nav::dtStatusFailed(m_NavMeshQuery->init(m_NavMesh, NavMeshCpp::kPathQueryNodes)))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    const Nav::dtMeshTile* first = m_NavMesh->getTile(0);
    // Without a tile in slot 0 the mesh and path query stay, but no height query is made.
    if (first->header == nullptr)
        return;
    if ((first->header->flags & Nav::DT_TILE_HEIGHT_MESH) != 0 || !m_Heightmaps.empty())
    {
        // A walkableClimb of 0.4 gives a probe offset of 0.42.
        m_HeightMeshQuery =
            new HeightMeshQuery(&m_Heightmaps, first->header->walkableClimb * NavMeshCpp::kHeightProbeFactor);
        m_NavMeshQuery->setHeightQuery(m_HeightMeshQuery);
    }
}

void NavMesh::Cleanup()
{
    // The manager must hear of it while the pointer still names a live mesh.
    if (m_NavMesh != nullptr)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->OnNavMeshDestroyed(m_NavMesh);
    Nav::dtFreeNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    Nav::dtFreeNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    delete m_HeightMeshQuery;
    m_HeightMeshQuery = nullptr;
}
