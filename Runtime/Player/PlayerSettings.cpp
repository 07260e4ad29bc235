/*
 * Connects the stored player options to the running engine: it registers the class, keeps the
 * ranged values in bounds and applies the default cursor. The graphics layer is reached through
 * two optional query functions, and a query not yet installed counts as "no". The cursor is set on
 * two paths, the awake after a load and the registry's post-initialise callback, which both end in
 * ApplyDefaultCursor.
 */
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

namespace
{
LinearRenderingSupportedFunc g_LinearSupported = nullptr;
GraphicsDeviceExistsFunc g_DeviceExists = nullptr;
} // namespace

void SetLinearRenderingSupportedQuery(LinearRenderingSupportedFunc query)
{
    g_LinearSupported = query;
}
void SetGraphicsDeviceExistsQuery(GraphicsDeviceExistsFunc query)
{
    g_DeviceExists = query;
}

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void ClampPlayerSettings(PlayerSettings& settings)
{
    // Values out of range are pulled to the nearest bound: a stored 7 becomes 2 and -1 becomes 0.
    settings.m_RenderingPath = std::clamp(settings.m_RenderingPath, 0, 2);
    settings.m_ActiveColorSpace = std::clamp(settings.m_ActiveColorSpace, 0, 1);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    ClampPlayerSettings(*this);
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Other awake modes leave the cursor alone, and so does a load that happens before a graphics
    // device exists.
    if ((mode == kDidLoadFromDisk || mode == kDidLoadThreaded) && g_DeviceExists != nullptr && g_DeviceExists())
        ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor()
{
    Object* texture = defaultCursor;
    // A reference that resolves to nothing keeps the current cursor.
    if (texture != nullptr)
        SetDefaultCursor(texture, cursorHotspot.x, cursorHotspot.y);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetEffectiveColorSpace() const
{
    const bool linearSupported = g_LinearSupported != nullptr && g_LinearSupported();
    // A stored 1 is reported as 0 unless the query confirms linear support, so callers get what
    // the device can do.
    return linearSupported ? m_ActiveColorSpace : 0;
}

void PlayerSettings::InitializeClass()
{
    // The second name of each pair is the one Transfer uses; the first is an alternative name
    // under which data may hold the field.
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsRaw())
        settings->ApplyDefaultCursor();
}

PlayerSettings* GetPlayerSettingsRaw()
{
    return static_cast<PlayerSettings*>(GetGameManagerRaw(kPlayerSettings));
}
PlayerSettings& GetPlayerSettings()
{
    // Dereferences without a check, so it may be called only once settings exist; otherwise use
    // the raw getter.
    return *GetPlayerSettingsRaw();
}

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings == nullptr ? -1 : settings->GetEffectiveColorSpace();
}

void RegisterPlayerSettingsClass()
{
    RegisterClassCallbacks(ClassID(PlayerSettings), PlayerSettings::RegisterClass, PlayerSettings::InitializeClass,
                           PlayerSettings::PostInitializeClass, nullptr);
}

void RegisterPlayerClasses()
{
    RegisterPlayerSettingsClass();
    RegisterInputManagerClass();
    RegisterQualitySettingsClass();
    RegisterTimeManagerClass();
}
