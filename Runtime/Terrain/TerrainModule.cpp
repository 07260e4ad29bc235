/*
 * Registers the terrain's native classes in two lists: a short one for start-up, and a longer one
 * that adds the tree class and is handed to the module initialisers as a callback.
 */
#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptBindings.h"
#include "Runtime/Terrain/Tree.h"

namespace TerrainModuleCpp
{
void RegisterTerrainData()
{
    // Both lists come through here, so the check keeps the callbacks from being registered a
    // second time when the other list has already run.
    if (!ClassCallbacksRegistered(TerrainData::kClassIDStatic))
        RegisterClassCallbacks(TerrainData::kClassIDStatic, TerrainData::RegisterClass, &TerrainData::InitializeClass,
                               nullptr, &TerrainData::CleanupClass);
}

// The terrain's script calls are in the engine's common list.
void NoInternalCalls() {}
} // namespace TerrainModuleCpp

void RegisterTerrainPlayerClasses()
{
    LinkTerrainScriptBindings();
    TerrainModuleCpp::RegisterTerrainData();
}

void RegisterTerrainModuleClasses()
{
    LinkTerrainScriptBindings();
    TerrainModuleCpp::RegisterTerrainData();
    RegisterTreeClass();
}

void RegisterTerrainModuleInitializer()
{
    RegisterModuleInitializer(ModuleInitializer{&RegisterTerrainModuleClasses, &TerrainModuleCpp::NoInternalCalls});
}
