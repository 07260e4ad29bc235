/*
 * Enters the navigation classes into the engine's class registry, either as the full list or as
 * the two a player needs. Both lists may run in one process, in either order, because a class
 * already entered is skipped.
 */
#include "Runtime/NavMesh/NavMeshModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

namespace NavMeshModuleCpp
{
template <class T>
void RegisterOnce(ClassCallback initialize = nullptr, ClassCallback cleanup = nullptr)
{
    // The first registration wins, so a later call with different callbacks changes nothing.
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, initialize, nullptr, cleanup);
}

// Shared by both lists so that the settings class gets the same callbacks whichever runs first.
void RegisterSettings()
{
    RegisterOnce<NavMeshSettings>(&NavMeshSettings::InitializeClass, &NavMeshSettings::CleanupClass);
}

void NoInternalCalls() {}
} // namespace NavMeshModuleCpp

void RegisterNavMeshModuleClasses()
{
    using namespace NavMeshModuleCpp;
    RegisterOnce<NavMeshLayers>();
    RegisterOnce<NavMesh>();
    RegisterOnce<NavMeshAgent>(&NavMeshAgent::InitializeClass);
    RegisterSettings();
    RegisterOnce<OffMeshLink>();
    RegisterOnce<NavMeshObstacle>(&NavMeshObstacle::InitializeClass);
}

void RegisterNavMeshPlayerClasses()
{
    NavMeshModuleCpp::RegisterOnce<NavMeshLayers>();
    NavMeshModuleCpp::RegisterSettings();
}

void RegisterNavMeshModuleInitializer()
{
    RegisterModuleInitializer(ModuleInitializer{&RegisterNavMeshModuleClasses, &NavMeshModuleCpp::NoInternalCalls});
}
