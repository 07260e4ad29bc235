#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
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
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->CleanupCrowd();
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    return static_cast<NavMeshSettings*>(GetGameManagerRaw(kNavMeshSettings));
}
