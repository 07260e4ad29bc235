#pragma once

// The navigation module: one manager for the process that keeps carving,
// off-mesh links and agents consistent with the active mesh and advances the
// crowd once per frame, before the behaviours' Update pass. It exists from
// class initialisation to shutdown, with or without a mesh. Main thread.

#include <cstdint>

#include "Runtime/NavMesh/INavigation.h"

class NavMeshManager : public INavigation
{
public:
    NavMeshManager();
    ~NavMeshManager() override;

    // The frame step; nothing happens while no mesh is loaded.
    void Update() override;

    // Whether a crowd is built on a loaded mesh.
    bool HasCrowd() const { return false; }
    // Detaches everything registered from the crowd and destroys it.
    void CleanupCrowd();

    // Frames stepped since creation (tests and the boot check).
    uint64_t GetUpdateCount() const { return m_UpdateCount; }

private:
    uint64_t m_UpdateCount = 0;
};

// Created and installed as the navigation module by the class initialisation
// of NavMeshSettings; destroyed by its cleanup.
void CreateNavMeshManager();
void DestroyNavMeshManager();
NavMeshManager* GetNavMeshManagerPtr();
