#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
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

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle)
{
    if (obstacle.m_RegistryIndex != -1)
        return;
    obstacle.m_RegistryIndex = int(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshManager::UnregisterObstacle(NavMeshObstacle& obstacle)
{
    const int index = obstacle.m_RegistryIndex;
    if (index < 0 || size_t(index) >= m_Obstacles.size() || m_Obstacles[index] != &obstacle)
        return;
    m_Obstacles[index] = m_Obstacles.back();
    m_Obstacles[index]->m_RegistryIndex = index;
    m_Obstacles.pop_back();
    obstacle.m_RegistryIndex = -1;
}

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
