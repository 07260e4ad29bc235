#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

namespace NavMeshManagerCpp
{
NavMeshManager* gManager = nullptr;

// Members keep their index in m_RegistryIndex; removal moves the last one in.
template <class T>
void RegistryAdd(std::vector<T*>& registry, T& member)
{
    if (member.m_RegistryIndex != -1)
        return;
    member.m_RegistryIndex = int(registry.size());
    registry.push_back(&member);
}

template <class T>
void RegistryRemove(std::vector<T*>& registry, T& member)
{
    const int index = member.m_RegistryIndex;
    if (index < 0 || size_t(index) >= registry.size() || registry[size_t(index)] != &member)
        return;
    registry[size_t(index)] = registry.back();
    registry[size_t(index)]->m_RegistryIndex = index;
    registry.pop_back();
    member.m_RegistryIndex = -1;
}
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
        if (m_Carving->Update(settings != nullptr ? static_cast<NavMesh*>(settings->m_NavMesh) : nullptr))
        {
            // Replaced tiles took their dynamic connections along; the others
            // are dropped too so every link is re-made against the new tiles.
            for (OffMeshLink* link : m_OffMeshLinks)
            {
                link->RemoveDynamicConnection(false);
                link->OnNavMeshLoaded();
            }
        }
    }
    // Links first: the crowd moves over the connections as they are now.
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->Update();
    if (!HasCrowd())
        return;
}

void NavMeshManager::CleanupCrowd()
{
    // The mesh's connections go with it.
    for (OffMeshLink* link : m_OffMeshLinks)
        link->OnNavMeshCleanup();
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle)
{
    NavMeshManagerCpp::RegistryAdd(m_Obstacles, obstacle);
}

void NavMeshManager::UnregisterObstacle(NavMeshObstacle& obstacle)
{
    NavMeshManagerCpp::RegistryRemove(m_Obstacles, obstacle);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link)
{
    NavMeshManagerCpp::RegistryAdd(m_OffMeshLinks, link);
}

void NavMeshManager::UnregisterOffMeshLink(OffMeshLink& link)
{
    NavMeshManagerCpp::RegistryRemove(m_OffMeshLinks, link);
}

void NavMeshManager::LoadNavMesh(Nav::dtNavMesh* mesh, const Nav::dtHeightQuery* heightQuery)
{
    if (m_Carving == nullptr)
        m_Carving = new NavMeshCarving();
    CleanupCrowd();
    m_NavMesh = mesh;
    m_HeightQuery = heightQuery;
    for (OffMeshLink* link : m_OffMeshLinks)
        link->OnNavMeshLoaded();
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
