/*
 * Keeps a level's lightmap list and a flat cache of device texture ids in step. Loading, replacing
 * the list and appending entries to it all end in RebuildTextureIDCache, which rewrites the whole
 * array from the list. The cache holds copied ids, so code that changes a reference in some other
 * way must trigger a rebuild as well.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>

IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildTextureIDCache();
}

void LightmapSettings::RebuildTextureIDCache()
{
    // The old array is freed here, so a pointer taken earlier from GetTextureIDCache must be
    // fetched again after a rebuild. An empty list leaves a count of 0.
    m_TextureIDCache.reset();
    m_CacheCount = int(m_Lightmaps.size());
    m_TextureIDCache = std::make_unique<TextureID[]>(size_t(m_CacheCount) * 3);
    for (size_t i = 0; i < m_Lightmaps.size(); i++)
    {
        const LightmapData& data = m_Lightmaps[i];
        const PPtr<Texture2D>* references[3] = {&data.m_Lightmap, &data.m_IndirectLightmap, &data.m_ThirdLightmap};
        for (size_t j = 0; j < 3; j++)
        {
            Texture2D* texture = *references[j];
            // The indirect map of lightmap 2 lands in slot 2 * 3 + 1 = 7. A 0 in a lightmap's
            // first slot makes IsUsableLightmapIndex reject that index.
            m_TextureIDCache[i * 3 + j] = texture != nullptr ? texture->GetTextureID() : TextureID(0);
        }
    }
}

void LightmapSettings::AppendLightmaps(const LightmapArray& lightmaps)
{
    const int existing = int(m_Lightmaps.size());
    const int incoming = int(lightmaps.size());
    int allowed = incoming;
    if (existing + incoming > kMaxLightmaps)
    {
        // With 250 lightmaps held and 10 incoming, 4 are taken. The clamp covers a list already
        // past the limit, where the difference is negative.
        allowed = std::max(kMaxLightmaps - existing, 0);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                 "Appending only %i lightmaps. Objects that use lightmaps past that limit won't get "
                                 "proper lightmaps.",
                                 incoming, kMaxLightmaps, allowed));
    }
    if (allowed <= 0)
        return;
    // Adding at the end keeps the indices of the existing lightmaps valid; the first new one gets
    // index `existing`.
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + allowed);
    RebuildTextureIDCache();
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.IsNull() ? nullptr : m_LightProbes.Resolve();
}

void LightmapSettings::SetLightmaps(const LightmapArray& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDCache();
}

void RegisterLightmapSettingsClass()
{
    if (!ClassCallbacksRegistered(ClassID(LightmapSettings)))
        RegisterClassCallbacks(ClassID(LightmapSettings), LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return dynamic_pptr_cast<LightmapSettings>(GetGameManager(kLightmapSettings));
}

const char* GetLightmapsModeDisplayName(int mode)
{
    switch (mode)
    {
    case kSingleLightmapsMode:
        return "Single Lightmaps";
    case kDualLightmapsMode:
        return "Dual Lightmaps";
    case kDirectionalLightmapsMode:
        return "Directional Lightmaps";
    case kRNMMode:
        return "RNM";
    default:
        return "Unknown";
    }
}
