/*
 * Owns the crowd and the carving state and keeps the registered agents, obstacles and links in
 * step with the active mesh. LoadNavMesh builds or reuses the crowd and then tells the components,
 * which attach themselves through the global manager pointer. Each Update re-cuts the mesh,
 * refreshes the links, repairs the agents' off-mesh references and only then moves the crowd.
 * CleanupCrowd undoes the attachment and must run while the crowd still exists.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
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
    // A second add would store the pointer twice while the member can remember one slot, so it is
    // ignored.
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
    // Constant-time removal that does not keep order: taking A out of [A, B, C] gives [C, B], with
    // C's index now 0. When the member is itself the last one, it is briefly given its own index
    // again, which is why the -1 is written last.
    registry[size_t(index)] = registry.back();
    registry[size_t(index)]->m_RegistryIndex = index;
    registry.pop_back();
    member.m_RegistryIndex = -1;
}
} // namespace NavMeshManagerCpp

NavMeshManager::NavMeshManager()
    : m_Profiler(std::make_unique<CrowdProfiler>())
{
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
NavMeshManager::~NavMeshManager()
{
    CleanupCrowd();
    delete m_Carving;
}

Nav::dtNavMeshQuery* NavMeshManager::GetNavMeshQuery() const
{
    // A crowd without a mesh counts as no crowd, and HasCrowd relies on this.
    return m_Crowd != nullptr && m_Crowd->GetNavMesh() != nullptr ? m_Crowd->GetNavMeshQuery() : nullptr;
}

// Notes which off-mesh connection each agent is on in terms that survive a tile replacement, since
// a polygon reference does not. The caller must have checked HasCrowd, as the crowd is used
// without a test.
void NavMeshManager::RecordTraversals()
{
    m_Traversals.clear();
    const Nav::dtNavMesh* mesh = m_Crowd->GetNavMesh();
    for (NavMeshAgent* agent : m_Agents)
    {
        const Nav::dtPolyRef ref = agent->GetOffMeshConnection();
        if (ref == 0 || !mesh->isValidPolyRef(ref))
            continue;
        const int tile = int(mesh->decodePolyIdTile(ref));
        Traversal record{agent->m_RegistryIndex, tile, -1, 0};
        // A dynamic connection is remembered by its link's instance ID, a baked one by its
        // position among the tile's off-mesh polygons. With offMeshBase 16, polygon 18 becomes
        // bakedIndex 2.
        if (mesh->isDynamicOffMeshConnection(ref))
        {
            const Nav::dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(ref);
            record.userId = con != nullptr ? con->userId : 0;
            // Without an ID the link could not be found again, so nothing is recorded.
            if (record.userId == 0)
                continue;
        }
        else
            record.bakedIndex = int(mesh->decodePolyIdPoly(ref)) - mesh->getTile(tile)->header->offMeshBase;
        m_Traversals.push_back(record);
    }
}

// Turns the records back into references valid on the mesh as it is now. Agent indices are those
// taken by RecordTraversals earlier in the same Update.
void NavMeshManager::RepairTraversals()
{
    const Nav::dtNavMesh* mesh = m_Crowd->GetNavMesh();
    for (const Traversal& record : m_Traversals)
    {
        if (record.agent < 0 || size_t(record.agent) >= m_Agents.size())
            continue;
        Nav::dtPolyRef ref = 0;
        if (record.bakedIndex < 0)
        {
            // The link that made the connection holds its new reference; a
            // destroyed link leaves the traversal on the old one.
            Object* object = FindObjectByInstanceID(int(record.userId));
            if (OffMeshLink* link = dynamic_cast<OffMeshLink*>(object))
                ref = link->GetDynamicPolyRef();
        }
        else
        {
            // The new tile may hold fewer connections or be empty, hence both tests. The reference
            // takes the tile's current salt and base: bakedIndex 2 in a tile whose offMeshBase is
            // now 40 gives polygon 42.
            const Nav::dtMeshTile* tile = mesh->getTile(record.tile);
            if (tile->header != nullptr && record.bakedIndex < tile->header->offMeshConCount)
                ref = mesh->encodePolyId(tile->salt, uint32_t(record.tile),
                                         uint32_t(tile->header->offMeshBase + record.bakedIndex));
        }
        // Zero means no replacement was found, and the agent keeps the reference it had.
        if (ref != 0)
            m_Agents[size_t(record.agent)]->SetOffMeshConnection(ref);
    }
}

void NavMeshManager::Update()
{
    m_UpdateCount++;
    if (!HasCrowd())
        return;
    // Must come before carving and the link updates, while the agents' references can still be
    // decoded.
    RecordTraversals();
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
            for (size_t i = 0; i < m_Agents.size(); ++i)
                m_Agents[i]->OnNavMeshChanged();
        }
    }
    // Links first: the crowd moves over the connections as they are now.
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->Update();
    // Must follow the link updates, because dynamic references are read back from the links, and
    // precede the crowd step that uses them.
    RepairTraversals();

    // Carving and links have already run at this point, so a zero delta time stops just the
    // agents' movement.
    const float deltaTime = CurrentDeltaTime();
    if (deltaTime == 0.0f)
        return;
    m_Crowd->Update(m_Profiler.get(), deltaTime);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(deltaTime);
}

// Components detach first because they hand their handles back to the crowd, which has to be alive
// for that.
void NavMeshManager::CleanupCrowd()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->RemoveFromCrowd();
    // The mesh's connections go with it.
    for (OffMeshLink* link : m_OffMeshLinks)
        link->OnNavMeshCleanup();
    if (m_Crowd != nullptr)
    {
        m_Crowd->Purge();
        m_Crowd.reset();
    }
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent)
{
    NavMeshManagerCpp::RegistryAdd(m_Agents, agent);
}

void NavMeshManager::UnregisterAgent(NavMeshAgent& agent)
{
    NavMeshManagerCpp::RegistryRemove(m_Agents, agent);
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
    // Stored before the mesh is judged usable, so OnNavMeshDestroyed recognises it even if no
    // crowd could be built.
    m_NavMesh = mesh;
    m_HeightQuery = heightQuery;
    // The first tile supplies the agent radius below, so a mesh whose slot 0 is empty is treated
    // like no mesh.
    const Nav::dtMeshTile* first = mesh != nullptr && mesh->getMaxTiles() > 0 ? mesh->getTile(0) : nullptr;
    if (mesh == nullptr || mesh->getTileCount() == 0 || first == nullptr || first->header == nullptr)
    {
        CleanupCrowd();
        return;
    }
    if (m_Crowd == nullptr)
    {
        m_Crowd = std::make_unique<CrowdManager>();
        if (!m_Crowd->Init(4, 100))
        {
            CleanupCrowd();
            return;
        }
    }
    // The second argument scales with the baked agent radius: 0.5 gives 5.0.
    if (!m_Crowd->SetNavMesh(mesh, 10.0f * first->header->walkableRadius))
    {
        CleanupCrowd();
        return;
    }
    m_Crowd->SetHeightMeshQuery(heightQuery);
    m_Crowd->SetAvoidanceQualityLevels();
    // Components are told last, when the crowd already answers queries on the new mesh.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->OnNavMeshLoaded();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->OnNavMeshLoaded();
}

void NavMeshManager::OnNavMeshDestroyed(const Nav::dtNavMesh* mesh)
{
    // The destruction of a mesh that is not the active one leaves the crowd alone.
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
    // The slot is cleared only if it still holds this manager; another registered module stays in
    // place.
    if (GetModuleSlot<INavigation>().GetRegistered() == manager)
        GetModuleSlot<INavigation>().Set(nullptr);
    // The global pointer is reset after the delete because the destructor's cleanup makes
    // obstacles look the manager up through it.
    delete manager;
    manager = nullptr;
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return NavMeshManagerCpp::gManager;
}
