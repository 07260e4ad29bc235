#pragma once

// The navigation module: one manager for the process that keeps carving,
// off-mesh links and agents consistent with the active mesh and advances the
// crowd once per frame, before the behaviours' Update pass. It exists from
// class initialisation to shutdown, with or without a mesh. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/NavMesh/INavigation.h"

namespace Nav
{
class dtNavMesh;
class dtHeightQuery;
} // namespace Nav

class CrowdManager;
class CrowdProfiler;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class OffMeshLink;

namespace Nav
{
class dtNavMeshQuery;
}

class NavMeshManager : public INavigation
{
public:
    NavMeshManager();
    ~NavMeshManager() override;

    // The frame step; nothing happens while no mesh is loaded.
    void Update() override;

    // Whether a crowd is built on a loaded mesh.
    bool HasCrowd() const { return GetNavMeshQuery() != nullptr; }
    // Present while a mesh is loaded; components reach the crowd through it.
    CrowdManager* GetCrowd() const { return m_Crowd.get(); }
    // The crowd's path query, or null when no mesh is loaded.
    Nav::dtNavMeshQuery* GetNavMeshQuery() const;
    // The frame's delta time comes from here (0 when unset: the crowd rests).
    void SetDeltaTimeSource(float (*source)()) { m_DeltaTimeSource = source; }
    // The frame's time as the agents see it; 0 until the player hands a source.
    float CurrentDeltaTime() const { return m_DeltaTimeSource != nullptr ? m_DeltaTimeSource() : 0.0f; }
    // Detaches everything registered from the crowd and destroys it.
    void CleanupCrowd();

    // Takes the scene's navigation mesh (and its height query) as the active one.
    void LoadNavMesh(Nav::dtNavMesh* mesh, const Nav::dtHeightQuery* heightQuery);
    // A navigation mesh goes away: when it is the active one, the crowd goes with it.
    void OnNavMeshDestroyed(const Nav::dtNavMesh* mesh);
    Nav::dtNavMesh* GetActiveNavMesh() const { return m_NavMesh; }
    // Made by the first LoadNavMesh; lives until the manager goes.
    NavMeshCarving* GetCarving() const { return m_Carving; }

    // Enabled agents; the agent keeps its registry index.
    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }

    // Enabled obstacles; the obstacle keeps its registry index.
    void RegisterObstacle(NavMeshObstacle& obstacle);
    void UnregisterObstacle(NavMeshObstacle& obstacle);
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }

    // Dynamic off-mesh links; the link keeps its registry index.
    void RegisterOffMeshLink(OffMeshLink& link);
    void UnregisterOffMeshLink(OffMeshLink& link);
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }

    // Frames stepped since creation (tests and the boot check).
    uint64_t GetUpdateCount() const { return m_UpdateCount; }

private:
    struct Traversal
    {
        int agent;
        int tile;
        int bakedIndex; // -1: a dynamic connection
        uint32_t userId;
    };
    void RecordTraversals();
    void RepairTraversals();

    uint64_t m_UpdateCount = 0;
    float (*m_DeltaTimeSource)() = nullptr;
    std::unique_ptr<CrowdManager> m_Crowd;
    std::unique_ptr<CrowdProfiler> m_Profiler;
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<Traversal> m_Traversals;
    Nav::dtNavMesh* m_NavMesh = nullptr;
    const Nav::dtHeightQuery* m_HeightQuery = nullptr;
    NavMeshCarving* m_Carving = nullptr;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_OffMeshLinks;
};

// Created and installed as the navigation module by the class initialisation
// of NavMeshSettings; destroyed by its cleanup.
void CreateNavMeshManager();
void DestroyNavMeshManager();
NavMeshManager* GetNavMeshManagerPtr();
