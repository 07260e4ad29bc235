#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"

namespace TerrainModuleCpp
{
void RegisterTerrainData()
{
    if (!ClassCallbacksRegistered(TerrainData::kClassIDStatic))
        RegisterClassCallbacks(TerrainData::kClassIDStatic, TerrainData::RegisterClass, &TerrainData::InitializeClass,
                               nullptr, &TerrainData::CleanupClass);
}

// The terrain's script calls are in the engine's common list.
void NoInternalCalls() {}
} // namespace TerrainModuleCpp

void RegisterTerrainPlayerClasses()
{
    TerrainModuleCpp::RegisterTerrainData();
}

void RegisterTerrainModuleClasses()
{
    TerrainModuleCpp::RegisterTerrainData();
    RegisterTreeClass();
}

void RegisterTerrainModuleInitializer()
{
    RegisterModuleInitializer(ModuleInitializer{&RegisterTerrainModuleClasses, &TerrainModuleCpp::NoInternalCalls});
}
