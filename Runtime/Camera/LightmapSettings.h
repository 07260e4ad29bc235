#pragma once

// LightmapSettings (class 157, level-manager slot 20): the level's baked
// lightmaps and light probes. Renderers carry an index into the lightmap
// list; the render loops read the device texture ids from a cache kept here
// (three per lightmap) and the mode picks single, dual or directional
// lightmaps. An additive level load appends its lightmaps, up to 254 in all.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectSerialize.h"

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Never stored; always empty in this engine.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// The light-probe set a level refers to; only its reference is kept here.
struct LightProbesReference : PPtr<Object>
{
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
};

template <>
struct SerializeTraits<LightProbesReference> : SerializeTraits<PPtr<Object>>
{
    static const char* GetTypeString() { return LightProbesReference::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(LightProbesReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(static_cast<PPtr<Object>&>(data));
    }
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2,
    kRNMMode = 3,
};

// Index 255 means "no lightmap"; only indices below 254 name lightmaps.
constexpr int kMaxLightmaps = 254;

class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<LightmapData> LightmapArray;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Resolves each reference of each lightmap to its device texture id
    // (0 for one that is not a texture).
    void RebuildTextureIDCache();
    // Appends another level's lightmaps, dropping (and reporting) those past
    // the limit, then rebuilds the cache.
    void AppendLightmaps(const LightmapArray& lightmaps);

    // The light-probe set, or null.
    Object* GetLightProbes() const;
    // Dual lightmaps also in the forward path.
    bool GetUseDualLightmapsInForward() const
    {
        return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
    }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

    const LightmapArray& GetLightmaps() const { return m_Lightmaps; }
    // Replaces the list and rebuilds the cache.
    void SetLightmaps(const LightmapArray& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetLightProbesInstanceID(int instanceID) { m_LightProbes.SetInstanceID(instanceID); }

    // The cache: three device texture ids per lightmap.
    int GetCachedLightmapCount() const { return m_CacheCount; }
    const TextureID* GetTextureIDCache() const { return m_TextureIDCache.get(); }
    // Whether a renderer's index names a lightmap the loops can draw with.
    bool IsUsableLightmapIndex(int index) const
    {
        return index >= 0 && index < m_CacheCount && m_TextureIDCache[size_t(index) * 3] != 0;
    }

private:
    std::unique_ptr<TextureID[]> m_TextureIDCache;
    int m_CacheCount = 0;
    LightProbesReference m_LightProbes;
    LightmapArray m_Lightmaps;
    int32_t m_LightmapsMode = kDualLightmapsMode;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

// Adds the class to the engine's class list (before the registry is built).
void RegisterLightmapSettingsClass();

// The manager in level-manager slot 20; null without a loaded level.
LightmapSettings* GetLightmapSettingsPtr();

// The names used in messages ("Dual Lightmaps", ...); "Unknown" otherwise.
const char* GetLightmapsModeDisplayName(int mode);
