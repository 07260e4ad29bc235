#include "Runtime/Player/GraphicsSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"

IMPLEMENT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
GraphicsSettingsClassHooks s_ClassHooks;

void InitializeRenderManagerClass()
{
    if (s_ClassHooks.initializeRenderManager != nullptr)
        s_ClassHooks.initializeRenderManager();
}

void CleanupRenderManagerClass()
{
    if (s_ClassHooks.cleanupRenderManager != nullptr)
        s_ClassHooks.cleanupRenderManager();
}
} // namespace

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

GraphicsSettings::~GraphicsSettings() = default;

void SetGraphicsSettingsClassHooks(const GraphicsSettingsClassHooks& hooks)
{
    s_ClassHooks = hooks;
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetGameManager(kGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    return *GetGraphicsSettingsPtr();
}

void RegisterGraphicsSettingsClass()
{
    if (!ClassCallbacksRegistered(ClassID(GraphicsSettings)))
        RegisterClassCallbacks(ClassID(GraphicsSettings), GraphicsSettings::RegisterClass, InitializeRenderManagerClass,
                               nullptr, CleanupRenderManagerClass);
}
