#include "Runtime/NavMesh/NavMeshManager.h"

namespace NavMeshManagerCpp
{
NavMeshManager* gManager = nullptr;
} // namespace NavMeshManagerCpp

NavMeshManager::NavMeshManager() = default;

NavMeshManager::~NavMeshManager()
{
    CleanupCrowd();
}

void NavMeshManager::Update()
{
    m_UpdateCount++;
    if (!HasCrowd())
        return;
}

void NavMeshManager::CleanupCrowd() {}

void NavMeshManager::LoadNavMesh(Nav::dtNavMesh* mesh, const Nav::dtHeightQuery* heightQuery)
{
    CleanupCrowd();
    m_NavMesh = mesh;
    m_HeightQuery = heightQuery;
}

void NavMeshManager::OnNavMeshDestroyed(const Nav::dtNavMesh* mesh)
{
    if (mesh == nullptr || mesh != m_NavMesh)
        return;
    CleanupCrowd();
    m_NavMesh = nullptr;
    m_HeightQuery = nullptr;
}

void CreateNavMeshManager()
{
    if (NavMeshManagerCpp::gManager != nullptr)
        return;
    NavMeshManagerCpp::gManager = new NavMeshManager();
    GetModuleSlot<INavigation>().Set(NavMeshManagerCpp::gManager);
}

void DestroyNavMeshManager()
{
    NavMeshManager*& manager = NavMeshManagerCpp::gManager;
    if (manager == nullptr)
        return;
    if (GetModuleSlot<INavigation>().GetRegistered() == manager)
        GetModuleSlot<INavigation>().Set(nullptr);
    delete manager;
    manager = nullptr;
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return NavMeshManagerCpp::gManager;
}
