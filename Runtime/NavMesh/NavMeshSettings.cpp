/*
 * Passes the scene's mesh to the navigation manager and forwards off-mesh connection calls to the
 * active mesh. The static calls look that mesh up through the manager on each use, not through
 * m_NavMesh, so they need no settings object. Without a manager or an active mesh they do nothing,
 * or return false or 0.
 */
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshManager.h"

IMPLEMENT_CLASS(NavMeshSettings)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

NavMeshSettings::~NavMeshSettings()
{
    // CleanupClass may already have destroyed the manager, so its absence is accepted here.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->CleanupCrowd();
}

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    DestroyNavMeshManager();
}

void NavMeshSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMesh* mesh = m_NavMesh;
    if (mesh != nullptr)
    {
        // Create has to come before the two getters below, whose results go to the manager. It
        // runs even when there is no manager.
        mesh->Create();
        if (manager != nullptr)
            manager->LoadNavMesh(mesh->GetInternalNavMesh(), mesh->GetHeightMeshQuery());
        return;
    }
    if (manager != nullptr)
    {
        // With no mesh assigned, the crowd is cleaned up before nulls replace the mesh and the
        // height query.
        manager->CleanupCrowd();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

namespace NavMeshSettingsCpp
{
Nav::dtNavMesh* ActiveMesh()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetActiveNavMesh() : nullptr;
}
} // namespace NavMeshSettingsCpp

bool NavMeshSettings::SetOffMeshConnectionUserID(uint32_t ref, uint32_t userId)
{
    Nav::dtNavMesh* mesh = NavMeshSettingsCpp::ActiveMesh();
    return mesh != nullptr && Nav::dtStatusSucceed(mesh->setOffMeshConnectionUserID(ref, userId));
}

void NavMeshSettings::SetOffMeshConnectionCostOverride(uint32_t ref, float cost)
{
    if (Nav::dtNavMesh* mesh = NavMeshSettingsCpp::ActiveMesh())
        mesh->setOffMeshConnectionCostOverride(ref, cost);
}

void NavMeshSettings::SetOffMeshConnectionActive(uint32_t ref, bool active)
{
    if (Nav::dtNavMesh* mesh = NavMeshSettingsCpp::ActiveMesh())
        mesh->setOffMeshConnectionActive(ref, active);
}

uint32_t NavMeshSettings::CreateDynamicOffMeshConnection(const float* start, const float* end, uint32_t userId,
                                                         bool bidirectional, uint8_t layer)
{
    Nav::dtNavMesh* mesh = NavMeshSettingsCpp::ActiveMesh();
    // OffMeshLink stores this 0 as "no dynamic connection", so it must never stand for a real one.
    return mesh != nullptr ? mesh->addDynamicOffMeshConnection(start, end, userId, bidirectional, layer) : 0;
}

void NavMeshSettings::RemoveDynamicOffMeshConnection(uint32_t ref)
{
    if (Nav::dtNavMesh* mesh = NavMeshSettingsCpp::ActiveMesh())
        mesh->removeDynamicOffMeshConnection(ref);
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    // The cast is unchecked and relies on the slot holding this class; null stays null.
    return static_cast<NavMeshSettings*>(GetGameManagerRaw(kNavMeshSettings));
}
