#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

namespace NavMeshManagerCpp
{
NavMeshManager* gManager = nullptr;
} // namespace NavMeshManagerCpp

NavMeshManager::NavMeshManager() = default;

NavMeshManager::~NavMeshManager()
{
    CleanupCrowd();
    delete m_Carving;
}

void NavMeshManager::Update()
{
    m_UpdateCount++;
    if (m_Carving != nullptr)
    {
        NavMeshSettings* settings = GetNavMeshSettingsPtr();
        m_Carving->Update(settings != nullptr ? static_cast<NavMesh*>(settings->m_NavMesh) : nullptr);
    }
    if (!HasCrowd())
        return;
}

void NavMeshManager::CleanupCrowd() {}

void NavMeshManager::LoadNavMesh(Nav::dtNavMesh* mesh, const Nav::dtHeightQuery* heightQuery)
{
    if (m_Carving == nullptr)
        m_Carving = new NavMeshCarving();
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
