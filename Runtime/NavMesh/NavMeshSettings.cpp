#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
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
        mesh->Create();
        if (manager != nullptr)
            manager->LoadNavMesh(mesh->GetInternalNavMesh(), mesh->GetHeightMeshQuery());
        return;
    }
    if (manager != nullptr)
    {
        manager->CleanupCrowd();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    return static_cast<NavMeshSettings*>(GetGameManagerRaw(kNavMeshSettings));
}
