#pragma once

// OrvexEngine.Terrain and OrvexEngine.TerrainData. The Terrain behaviour keeps
// its settings in its own fields and mirrors them into a native terrain
// instance, made on first use and held by a handle of the terrain manager's
// table (not an address). Reading a setting writes the field back to the
// native copy when the two differ: the field always wins.

#include <cstdint>

#include "ScriptAPI/Material.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

struct TreeInstance;

namespace OrvexEngine
{
enum class TerrainChangedFlags : int32_t
{
    NoChange = 0,
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};

class TerrainData final : public Object
{
    ORVEX_SCRIPT_OBJECT(TerrainData, Object)
public:
    // A null user is looked up as instance id 0.
    bool HasUser(Ref<GameObject> user);
};

class Terrain final : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Terrain, MonoBehaviour)
public:
    void ScriptConstructor();

    // The native instance's handle, made (and given every setting) on first use.
    intptr_t get_InstanceObject();

    Ref<TerrainData> get_terrainData();
    void set_terrainData(Ref<TerrainData> value);
    float get_treeDistance();
    void set_treeDistance(float value);
    float get_treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float get_treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t get_treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float get_detailObjectDistance();
    void set_detailObjectDistance(float value);
    float get_detailObjectDensity();
    void set_detailObjectDensity(float value);
    float get_heightmapPixelError();
    void set_heightmapPixelError(float value);
    int32_t get_heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    float get_basemapDistance();
    void set_basemapDistance(float value);
    float get_splatmapDistance() { return get_basemapDistance(); }
    void set_splatmapDistance(float value) { set_basemapDistance(value); }
    bool get_castShadows();
    void set_castShadows(bool value);
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_lightmapSize();
    void set_lightmapSize(int32_t value);
    bool get_drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    bool get_collectDetailPatches();
    void set_collectDetailPatches(bool value);
    Ref<Material> get_materialTemplate();
    void set_materialTemplate(Ref<Material> value);
    void SetLightmapIndex(int32_t value) { set_lightmapIndex(value); }
    void ShiftLightmapIndex(int32_t offset) { set_lightmapIndex(offset + get_lightmapIndex()); }
    // No managed copy: the native instance's flags.
    int32_t get_editorRenderFlags();
    void set_editorRenderFlags(int32_t value);

    float SampleHeight(Vector3 worldPosition);
    void ApplyDelayedHeightmapModification();
    // Native tree records (scripts of this code base are C++).
    void AddTreeInstance(const ::TreeInstance& instance);
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);
    void SetNeighbors(Ref<Terrain> left, Ref<Terrain> top, Ref<Terrain> right, Ref<Terrain> bottom);
    Vector3 GetPosition();
    void Flush();
    void OnTerrainChanged(TerrainChangedFlags flags);
    void OnEnable();
    void OnDisable();
    // Disables, then destroys the native instance; a later use makes a new one.
    void OnDestroy();

    static Ref<Terrain> get_activeTerrain();
    static ScriptRuntime::ArrayRef<Ref<Terrain>> get_activeTerrains();
    static Ref<GameObject> CreateTerrainGameObject(Ref<TerrainData> assignTerrain);
    static void ReconnectTerrainData();

    Ref<TerrainData> m_TerrainData;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int32_t m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    int32_t m_HeightmapMaximumLOD;
    bool m_CastShadows;
    int32_t m_LightmapIndex;
    int32_t m_LightmapSize;
    bool m_DrawTreesAndFoliage;
    bool m_CollectDetailPatches;
    Ref<Material> m_MaterialTemplate;
    intptr_t m_TerrainInstance;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::TerrainChangedFlags, "OrvexEngine.dll", "OrvexEngine", "TerrainChangedFlags")
