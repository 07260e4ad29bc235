/*
 * Ties the graphics settings manager to the engine's class list and gives access to the instance
 * in its global-manager slot. Registering the class also hooks the render manager's setup and
 * teardown to it.
 */
#include "Runtime/Player/GraphicsSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Player/ModuleInterfaces/IRendering.h"

IMPLEMENT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
// The class carries the render manager's class callbacks.
void InitializeRenderManagerClass()
{
    GetModule<IRendering>().InitializeRenderManager();
}

void CleanupRenderManagerClass()
{
    GetModule<IRendering>().CleanupRenderManager();
}
} // namespace

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

GraphicsSettings::~GraphicsSettings() = default;

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetGameManager(kGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    // Dereferences without a check, so the manager must already exist; the pointer version suits
    // callers that cannot be sure.
    return *GetGraphicsSettingsPtr();
}

void RegisterGraphicsSettingsClass()
{
    // A repeated call leaves the first registration in place.
    if (!ClassCallbacksRegistered(ClassID(GraphicsSettings)))
        RegisterClassCallbacks(ClassID(GraphicsSettings), GraphicsSettings::RegisterClass, InitializeRenderManagerClass,
                               nullptr, CleanupRenderManagerClass);
}
