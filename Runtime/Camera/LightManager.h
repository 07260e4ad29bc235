#pragma once

// The light manager: every light that may take part in rendering, in an
// intrusive list (each light carries its node). Lights link themselves while
// enabled in an active game object. Main thread only.

#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

#include <vector>

class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // The process-wide manager; Destroy unlinks every light (a later use
    // creates an empty manager again).
    static void Create();
    static void Destroy();

    // Linking twice or unlinking an unlinked light does nothing.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    int GetLightCount() const { return m_Count; }

    // Visits the lights in list order.
    template <class F>
    void ForEach(F&& visit) const
    {
        for (const LightListNode* n = m_Head.next; n != &m_Head; n = n->next)
            visit(*n->light);
    }

    // The lights of a type whose culling mask holds the layer, in list order.
    std::vector<Light*> GetLightsOfTypeInLayer(int type, int layer) const;

private:
    void UnlinkAll();

    LightListNode m_Head;
    int m_Count = 0;
};

LightManager& GetLightManager();

// The pixel light count of the current quality level; the player installs the
// source. Without one: four pixel lights. The level's shadow settings are read
// through GetShadowQuality alone, so culling and the shadow maps agree.
struct LightQuality
{
    int pixelLightCount = 4;
};
using LightQualitySource = LightQuality (*)();
void SetLightQualitySource(LightQualitySource source);
LightQuality GetLightQuality();
// Null when no manager exists.
LightManager* GetLightManagerPtr();

// ---- Per-object lights -------------------------------------------------------

struct VisibleLight;
struct CameraLightSet;
struct TransformInfo;

// One renderer's lights, as appended to a light buffer; the chosen light
// entries follow it directly: the additional (per-pixel) lights, then the
// vertex lights.
struct ObjectLightBlock
{
    // Nine spherical-harmonics coefficients times three channels; float 3k + c
    // is coefficient k of channel c.
    float sh[27];
    const VisibleLight* mainLight;
    int32_t additionalCount;
    int32_t vertexCount;
    float lastAdditionalFade;
    float lastVertexFade;

    const VisibleLight* const* Entries() const { return reinterpret_cast<const VisibleLight* const*>(this + 1); }
    const VisibleLight* const* VertexEntries() const { return Entries() + additionalCount; }
};

using LightBuffer = DynamicArray<uint8_t, alignof(ObjectLightBlock)>;

inline const ObjectLightBlock& GetLightBlock(const LightBuffer& buffer, size_t offset)
{
    return *reinterpret_cast<const ObjectLightBlock*>(buffer.data() + offset);
}

struct LightImportance
{
    int index;
    float importance;
};

float LightImportanceFor(const VisibleLight& light, const Vector3f& objectCentre);
// Fills scratch with (index, importance), greatest importance first.
void SortLightsByImportance(std::vector<LightImportance>& scratch, const uint32_t* indices, int count,
                            const CameraLightSet& set, const Vector3f& objectCentre);

struct ForwardLightQuery
{
    const uint32_t* indices = nullptr;
    int count = 0;
    const TransformInfo* node = nullptr;
    uint32_t layerBit = 1;
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexLitOnly = false;
    int pixelLightLimit = 4;
    bool noAdditionalLights = false;
    ColorRGBAf ambient;
};

// Appends one block and returns its offset in the buffer.
size_t FindForwardLights(LightBuffer& buffer, const CameraLightSet& set, const ForwardLightQuery& query);
// int32 count, then the light pointers; returns the offset.
size_t FindVertexLights(LightBuffer& buffer, const uint32_t* indices, int count, const CameraLightSet& set,
                        const TransformInfo& node);
void AddLightToSphericalHarmonics(const TransformInfo& node, const VisibleLight& light, float sh[27], float weight);
void SetSHConstants(const float sh[27]);
// SetSHConstants of 27 zeros.
void SetNoSHConstants();
void SetupForwardBaseLights(const ObjectLightBlock& block);
void SetupVertexLights(int count, const VisibleLight* const* lights);
