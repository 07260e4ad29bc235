#include "ScriptAPI/Terrain.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Terrain/TerrainDatabases.h"
#include "Runtime/Terrain/TerrainScriptBindings.h"
#include "ScriptAPI/Physics.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::TerrainData, "OrvexEngine.dll", "OrvexEngine", "TerrainData")
{
    using OrvexEngine::TerrainData;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&TerrainData::HasUser>("HasUser");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Terrain, "OrvexEngine.dll", "OrvexEngine", "Terrain")
{
    using OrvexEngine::Terrain;
    // The settings are stored with the component, so a terrain comes from
    // data; the native instance's handle is the run's own.
    const auto stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_TerrainData", &Terrain::m_TerrainData, SR::FieldAttr::Private, stored);
    c.Field("m_TreeDistance", &Terrain::m_TreeDistance, SR::FieldAttr::Private, stored);
    c.Field("m_TreeBillboardDistance", &Terrain::m_TreeBillboardDistance, SR::FieldAttr::Private, stored);
    c.Field("m_TreeCrossFadeLength", &Terrain::m_TreeCrossFadeLength, SR::FieldAttr::Private, stored);
    c.Field("m_TreeMaximumFullLODCount", &Terrain::m_TreeMaximumFullLODCount, SR::FieldAttr::Private, stored);
    c.Field("m_DetailObjectDistance", &Terrain::m_DetailObjectDistance, SR::FieldAttr::Private, stored);
    c.Field("m_DetailObjectDensity", &Terrain::m_DetailObjectDensity, SR::FieldAttr::Private, stored);
    c.Field("m_HeightmapPixelError", &Terrain::m_HeightmapPixelError, SR::FieldAttr::Private, stored);
    c.Field("m_SplatMapDistance", &Terrain::m_SplatMapDistance, SR::FieldAttr::Private, stored);
    c.Field("m_HeightmapMaximumLOD", &Terrain::m_HeightmapMaximumLOD, SR::FieldAttr::Private, stored);
    c.Field("m_CastShadows", &Terrain::m_CastShadows, SR::FieldAttr::Private, stored);
    c.Field("m_LightmapIndex", &Terrain::m_LightmapIndex, SR::FieldAttr::Private, stored);
    c.Field("m_LightmapSize", &Terrain::m_LightmapSize, SR::FieldAttr::Private, stored);
    c.Field("m_DrawTreesAndFoliage", &Terrain::m_DrawTreesAndFoliage, SR::FieldAttr::Private, stored);
    c.Field("m_CollectDetailPatches", &Terrain::m_CollectDetailPatches, SR::FieldAttr::Private, stored);
    c.Field("m_MaterialTemplate", &Terrain::m_MaterialTemplate, SR::FieldAttr::Private, stored);
    c.Field("m_TerrainInstance", &Terrain::m_TerrainInstance, SR::FieldAttr::Private);
    c.Constructor(&Terrain::ScriptConstructor);
    c.Method<&Terrain::OnEnable>("OnEnable");
    c.Method<&Terrain::OnDisable>("OnDisable");
    c.Method<&Terrain::OnDestroy>("OnDestroy");
    c.Method<&Terrain::get_activeTerrain>("get_activeTerrain");
    c.Method<&Terrain::get_activeTerrains>("get_activeTerrains");
    c.Method<&Terrain::SampleHeight>("SampleHeight");
    c.Method<&Terrain::GetPosition>("GetPosition");
    c.Method<&Terrain::Flush>("Flush");
}

namespace OrvexEngine
{
namespace
{
// The bindings live in the terrain module; keep their registrations linked.
[[maybe_unused]] const int kLinkTerrainCalls = (LinkTerrainScriptBindings(), 0);

SR::Object* AsObject(const void* object)
{
    return const_cast<SR::Object*>(static_cast<const SR::Object*>(object));
}

#define TERRAIN_SLOT(var, type, name, parameters) InternalCallSlot<type> var("OrvexEngine.Terrain::" name parameters)
#define TERRAIN_SETTING(Name, Type, Parameter)                                                                         \
    TERRAIN_SLOT(gGet##Name, Type (*)(intptr_t), "Internal_Get" #Name, "(System.IntPtr)");                             \
    TERRAIN_SLOT(gSet##Name, void (*)(intptr_t, Type), "Internal_Set" #Name, "(System.IntPtr," Parameter ")")
TERRAIN_SETTING(TreeDistance, float, "System.Single");
TERRAIN_SETTING(TreeBillboardDistance, float, "System.Single");
TERRAIN_SETTING(TreeCrossFadeLength, float, "System.Single");
TERRAIN_SETTING(TreeMaximumFullLODCount, int32_t, "System.Int32");
TERRAIN_SETTING(DetailObjectDistance, float, "System.Single");
TERRAIN_SETTING(DetailObjectDensity, float, "System.Single");
TERRAIN_SETTING(HeightmapPixelError, float, "System.Single");
TERRAIN_SETTING(HeightmapMaximumLOD, int32_t, "System.Int32");
TERRAIN_SETTING(BasemapDistance, float, "System.Single");
TERRAIN_SETTING(CastShadows, bool, "System.Boolean");
TERRAIN_SETTING(LightmapIndex, int32_t, "System.Int32");
TERRAIN_SETTING(LightmapSize, int32_t, "System.Int32");
TERRAIN_SETTING(DrawTreesAndFoliage, bool, "System.Boolean");
TERRAIN_SETTING(CollectDetailPatches, bool, "System.Boolean");
#undef TERRAIN_SETTING
TERRAIN_SLOT(gGetTerrainData, ScriptingObjectRef (*)(intptr_t), "Internal_GetTerrainData", "(System.IntPtr)");
TERRAIN_SLOT(gTerrainSetTerrainData, void (*)(intptr_t, ScriptingObjectPtr), "Internal_SetTerrainData",
             "(System.IntPtr,OrvexEngine.TerrainData)");
TERRAIN_SLOT(gGetMaterialTemplate, ScriptingObjectRef (*)(intptr_t), "Internal_GetMaterialTemplate", "(System.IntPtr)");
TERRAIN_SLOT(gSetMaterialTemplate, void (*)(intptr_t, ScriptingObjectPtr), "Internal_SetMaterialTemplate",
             "(System.IntPtr,OrvexEngine.Material)");
TERRAIN_SLOT(gGetEditorRenderFlags, int32_t (*)(intptr_t), "GetEditorRenderFlags", "(System.IntPtr)");
TERRAIN_SLOT(gSetEditorRenderFlags, void (*)(intptr_t, int32_t), "SetEditorRenderFlags",
             "(System.IntPtr,OrvexEngine.TerrainRenderFlags)");
TERRAIN_SLOT(gTerrainConstruct, intptr_t (*)(ScriptingObjectPtr), "Construct", "()");
TERRAIN_SLOT(gMakeSureObjectIsAlive, void (*)(ScriptingObjectPtr), "MakeSureObjectIsAlive", "()");
TERRAIN_SLOT(gTerrainCleanup, void (*)(intptr_t), "Cleanup", "(System.IntPtr)");
TERRAIN_SLOT(gSampleHeight, float (*)(ScriptingObjectPtr, intptr_t, const Vector3f*),
             "INTERNAL_CALL_Internal_SampleHeight", "(OrvexEngine.Terrain,System.IntPtr,OrvexEngine.Vector3&)");
TERRAIN_SLOT(gApplyDelayed, void (*)(intptr_t), "Internal_ApplyDelayedHeightmapModification", "(System.IntPtr)");
TERRAIN_SLOT(gAddTree, void (*)(ScriptingObjectPtr, intptr_t, const ::TreeInstance*),
             "INTERNAL_CALL_Internal_AddTreeInstance", "(OrvexEngine.Terrain,System.IntPtr,OrvexEngine.TreeInstance&)");
TERRAIN_SLOT(gSetNeighbors, void (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t), "Internal_SetNeighbors",
             "(System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr)");
TERRAIN_SLOT(gTerrainGetPosition, Vector3f (*)(intptr_t), "Internal_GetPosition", "(System.IntPtr)");
TERRAIN_SLOT(gFlush, void (*)(intptr_t), "Internal_Flush", "(System.IntPtr)");
TERRAIN_SLOT(gRemoveTrees, void (*)(ScriptingObjectPtr, intptr_t, const Vector2f*, float, int32_t),
             "INTERNAL_CALL_Internal_RemoveTrees",
             "(OrvexEngine.Terrain,System.IntPtr,OrvexEngine.Vector2&,System.Single,System.Int32)");
TERRAIN_SLOT(gOnTerrainChanged, void (*)(intptr_t, int32_t), "Internal_OnTerrainChanged",
             "(System.IntPtr,OrvexEngine.TerrainChangedFlags)");
TERRAIN_SLOT(gOnEnable, void (*)(intptr_t), "Internal_OnEnable", "(System.IntPtr)");
TERRAIN_SLOT(gOnDisable, void (*)(intptr_t), "Internal_OnDisable", "(System.IntPtr)");
TERRAIN_SLOT(gActiveTerrain, ScriptingObjectRef (*)(), "get_activeTerrain", "()");
TERRAIN_SLOT(gActiveTerrains, ScriptingArrayRef (*)(), "get_activeTerrains", "()");
#undef TERRAIN_SLOT
InternalCallSlot<bool (*)(ScriptingObjectPtr, ScriptingObjectPtr)> gHasUser(
    "OrvexEngine.TerrainData::HasUser(OrvexEngine.GameObject)");

bool SameObject(const Ref<Object>& a, const Ref<Object>& b)
{
    return Object::CompareBaseObjects(a, b);
}
} // namespace

bool TerrainData::HasUser(Ref<GameObject> user)
{
    return gHasUser.Get()(AsObject(this), AsObject(user.Get()));
}

void Terrain::ScriptConstructor()
{
    m_TerrainData = nullptr;
    m_TreeDistance = 5000;
    m_TreeBillboardDistance = 50;
    m_TreeCrossFadeLength = 5;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80;
    m_DetailObjectDensity = 1;
    m_HeightmapPixelError = 5;
    m_SplatMapDistance = 1000;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_LightmapIndex = -1;
    m_LightmapSize = 1024;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_MaterialTemplate = nullptr;
    m_TerrainInstance = 0;
    MonoBehaviour::Construct();
}

intptr_t Terrain::get_InstanceObject()
{
    gMakeSureObjectIsAlive.Get()(AsObject(this));
    if (m_TerrainInstance == 0)
    {
        m_TerrainInstance = gTerrainConstruct.Get()(AsObject(this));
        const intptr_t h = m_TerrainInstance;
        gTerrainSetTerrainData.Get()(h, AsObject(m_TerrainData.Get()));
        gSetTreeDistance.Get()(h, m_TreeDistance);
        gSetTreeBillboardDistance.Get()(h, m_TreeBillboardDistance);
        gSetTreeCrossFadeLength.Get()(h, m_TreeCrossFadeLength);
        gSetTreeMaximumFullLODCount.Get()(h, m_TreeMaximumFullLODCount);
        gSetDetailObjectDistance.Get()(h, m_DetailObjectDistance);
        gSetDetailObjectDensity.Get()(h, m_DetailObjectDensity);
        gSetHeightmapPixelError.Get()(h, m_HeightmapPixelError);
        gSetBasemapDistance.Get()(h, m_SplatMapDistance);
        gSetHeightmapMaximumLOD.Get()(h, m_HeightmapMaximumLOD);
        gSetCastShadows.Get()(h, m_CastShadows);
        gSetLightmapIndex.Get()(h, m_LightmapIndex);
        gSetLightmapSize.Get()(h, m_LightmapSize);
        gSetDrawTreesAndFoliage.Get()(h, m_DrawTreesAndFoliage);
        gSetCollectDetailPatches.Get()(h, m_CollectDetailPatches);
        gSetMaterialTemplate.Get()(h, AsObject(m_MaterialTemplate.Get()));
    }
    return m_TerrainInstance;
}

// The managed field wins: a native value that drifted is written back.
#define TERRAIN_PROPERTY(Name, property, Type, field)                                                                  \
    Type Terrain::get_##property()                                                                                     \
    {                                                                                                                  \
        const intptr_t h = get_InstanceObject();                                                                       \
        if (gGet##Name.Get()(h) != field)                                                                              \
            gSet##Name.Get()(h, field);                                                                                \
        return field;                                                                                                  \
    }                                                                                                                  \
    void Terrain::set_##property(Type value)                                                                           \
    {                                                                                                                  \
        field = value;                                                                                                 \
        gSet##Name.Get()(get_InstanceObject(), value);                                                                 \
    }
TERRAIN_PROPERTY(TreeDistance, treeDistance, float, m_TreeDistance)
TERRAIN_PROPERTY(TreeBillboardDistance, treeBillboardDistance, float, m_TreeBillboardDistance)
TERRAIN_PROPERTY(TreeCrossFadeLength, treeCrossFadeLength, float, m_TreeCrossFadeLength)
TERRAIN_PROPERTY(TreeMaximumFullLODCount, treeMaximumFullLODCount, int32_t, m_TreeMaximumFullLODCount)
TERRAIN_PROPERTY(DetailObjectDistance, detailObjectDistance, float, m_DetailObjectDistance)
TERRAIN_PROPERTY(DetailObjectDensity, detailObjectDensity, float, m_DetailObjectDensity)
TERRAIN_PROPERTY(HeightmapPixelError, heightmapPixelError, float, m_HeightmapPixelError)
TERRAIN_PROPERTY(HeightmapMaximumLOD, heightmapMaximumLOD, int32_t, m_HeightmapMaximumLOD)
TERRAIN_PROPERTY(BasemapDistance, basemapDistance, float, m_SplatMapDistance)
TERRAIN_PROPERTY(CastShadows, castShadows, bool, m_CastShadows)
TERRAIN_PROPERTY(LightmapIndex, lightmapIndex, int32_t, m_LightmapIndex)
TERRAIN_PROPERTY(LightmapSize, lightmapSize, int32_t, m_LightmapSize)
TERRAIN_PROPERTY(DrawTreesAndFoliage, drawTreesAndFoliage, bool, m_DrawTreesAndFoliage)
TERRAIN_PROPERTY(CollectDetailPatches, collectDetailPatches, bool, m_CollectDetailPatches)
#undef TERRAIN_PROPERTY

Ref<TerrainData> Terrain::get_terrainData()
{
    const intptr_t h = get_InstanceObject();
    Ref<Object> native = SR::As<Object>(gGetTerrainData.Get()(h));
    if (!SameObject(native, m_TerrainData))
        gTerrainSetTerrainData.Get()(h, AsObject(m_TerrainData.Get()));
    return m_TerrainData;
}

void Terrain::set_terrainData(Ref<TerrainData> value)
{
    m_TerrainData = value;
    gTerrainSetTerrainData.Get()(get_InstanceObject(), AsObject(value.Get()));
}

Ref<Material> Terrain::get_materialTemplate()
{
    const intptr_t h = get_InstanceObject();
    Ref<Object> native = SR::As<Object>(gGetMaterialTemplate.Get()(h));
    if (!SameObject(native, m_MaterialTemplate))
        gSetMaterialTemplate.Get()(h, AsObject(m_MaterialTemplate.Get()));
    return m_MaterialTemplate;
}

void Terrain::set_materialTemplate(Ref<Material> value)
{
    m_MaterialTemplate = value;
    gSetMaterialTemplate.Get()(get_InstanceObject(), AsObject(value.Get()));
}

int32_t Terrain::get_editorRenderFlags()
{
    return gGetEditorRenderFlags.Get()(get_InstanceObject());
}

void Terrain::set_editorRenderFlags(int32_t value)
{
    gSetEditorRenderFlags.Get()(get_InstanceObject(), value);
}

float Terrain::SampleHeight(Vector3 worldPosition)
{
    const Vector3f p(worldPosition.x, worldPosition.y, worldPosition.z);
    return gSampleHeight.Get()(AsObject(this), get_InstanceObject(), &p);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    gApplyDelayed.Get()(get_InstanceObject());
}

void Terrain::AddTreeInstance(const ::TreeInstance& instance)
{
    gAddTree.Get()(AsObject(this), get_InstanceObject(), &instance);
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    const Vector2f p(position.x, position.y);
    gRemoveTrees.Get()(AsObject(this), get_InstanceObject(), &p, radius, prototypeIndex);
}

void Terrain::SetNeighbors(Ref<Terrain> left, Ref<Terrain> top, Ref<Terrain> right, Ref<Terrain> bottom)
{
    auto handle = [](const Ref<Terrain>& t) { return t ? t->get_InstanceObject() : intptr_t(0); };
    gSetNeighbors.Get()(get_InstanceObject(), handle(left), handle(top), handle(right), handle(bottom));
}

Vector3 Terrain::GetPosition()
{
    const Vector3f p = gTerrainGetPosition.Get()(get_InstanceObject());
    return Vector3(p.x, p.y, p.z);
}

void Terrain::Flush()
{
    gFlush.Get()(get_InstanceObject());
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    gOnTerrainChanged.Get()(get_InstanceObject(), int32_t(flags));
}

void Terrain::OnEnable()
{
    gOnEnable.Get()(get_InstanceObject());
}

void Terrain::OnDisable()
{
    gOnDisable.Get()(get_InstanceObject());
}

void Terrain::OnDestroy()
{
    OnDisable();
    gTerrainCleanup.Get()(m_TerrainInstance);
    m_TerrainInstance = 0;
}

Ref<Terrain> Terrain::get_activeTerrain()
{
    return SR::As<Terrain>(gActiveTerrain.Get()());
}

SR::ArrayRef<Ref<Terrain>> Terrain::get_activeTerrains()
{
    return SR::ArrayRef<Ref<Terrain>>(gActiveTerrains.Get()());
}

Ref<GameObject> Terrain::CreateTerrainGameObject(Ref<TerrainData> assignTerrain)
{
    Ref<GameObject> go = SR::New<GameObject>();
    go->Construct(SR::String::New(u"Terrain"));
    Ref<Terrain> terrain = go->AddComponent<Terrain>();
    Ref<TerrainCollider> collider = go->AddComponent<TerrainCollider>();
    go->set_isStatic(true);
    if (collider)
        collider->set_terrainData(assignTerrain);
    terrain->set_terrainData(assignTerrain);
    terrain->OnEnable();
    return go;
}

void Terrain::ReconnectTerrainData()
{
    const SR::ArrayRef<Ref<Terrain>> terrains = get_activeTerrains();
    std::vector<Ref<Terrain>> list;
    for (size_t i = 0; i < terrains.Length(); ++i)
        list.push_back(terrains[i]);
    for (const Ref<Terrain>& terrain : list)
    {
        if (!terrain)
            continue;
        Ref<TerrainData> data = terrain->get_terrainData();
        if (!data)
            terrain->OnDisable();
        else if (!data->HasUser(terrain->get_gameObject()))
        {
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}
} // namespace OrvexEngine
