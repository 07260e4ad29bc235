// The Terrain behaviour: its defaults before any native instance exists, the
// lazy instance with every setting pushed into it, the managed field winning
// over a native value changed behind its back, the lightmap shift, the two
// names of the base-map distance, the active terrains, and handles that no
// longer (or never) name an instance.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Terrain/TerrainScriptBindings.h"
#include "ScriptAPI/Terrain.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace TerrainAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptTerrain = OrvexEngine::Terrain;

namespace
{
bool RaisesNullReference(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->IsInstanceOf(SR::NullReferenceException::StaticClass());
    }
    return false;
}

class TerrainAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        RegisterTerrainModuleClasses();
        ASSERT_NE(nullptr, dynamic_cast<TerrainManager*>(GetITerrainManager())) << "the terrain manager is installed";
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
    }
    GameObject& NewGameObject(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }
    SR::Ref<ScriptTerrain> AddTerrain(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&ScriptTerrain::StaticClass());
        go.AddComponentInternal(behaviour);
        SR::Ref<ScriptTerrain> terrain(static_cast<ScriptTerrain*>(behaviour->GetInstance()));
        if (terrain->m_TreeDistance == 0)
            terrain->ScriptConstructor();
        return terrain;
    }
    ::TerrainData& NewData()
    {
        auto& data = *static_cast<::TerrainData*>(
            Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(data.GetInstanceID());
        return data;
    }
    static TerrainManager& Manager() { return dynamic_cast<TerrainManager&>(*GetITerrainManager()); }
    static TerrainInstance* Native(intptr_t handle)
    {
        return Manager().ResolveInstance(TerrainManager::Handle(handle));
    }

    std::vector<int> m_Objects;
};
} // namespace

TEST_F(TerrainAPITest, ANewTerrainReportsItsDefaultsAndMakesItsInstanceOnFirstUse)
{
    // On an inactive object: nothing enables the component yet.
    GameObject& go = NewGameObject("Ground");
    go.SetActive(false);
    SR::Ref<ScriptTerrain> terrain = AddTerrain(go);
    EXPECT_EQ(0, terrain->m_TerrainInstance) << "no native instance before the first use";
    EXPECT_EQ(5000, terrain->m_TreeDistance);
    EXPECT_EQ(1000, terrain->m_SplatMapDistance);
    // Each default as a setting reads it; the first read makes the instance.
    const struct
    {
        const char* name;
        float (*read)(ScriptTerrain&);
        float expected;
    } defaults[] = {
        {"treeDistance", [](ScriptTerrain& t) { return t.get_treeDistance(); }, 5000},
        {"treeBillboardDistance", [](ScriptTerrain& t) { return t.get_treeBillboardDistance(); }, 50},
        {"treeCrossFadeLength", [](ScriptTerrain& t) { return t.get_treeCrossFadeLength(); }, 5},
        {"treeMaximumFullLODCount", [](ScriptTerrain& t) { return float(t.get_treeMaximumFullLODCount()); }, 50},
        {"detailObjectDistance", [](ScriptTerrain& t) { return t.get_detailObjectDistance(); }, 80},
        {"detailObjectDensity", [](ScriptTerrain& t) { return t.get_detailObjectDensity(); }, 1},
        {"heightmapPixelError", [](ScriptTerrain& t) { return t.get_heightmapPixelError(); }, 5},
        {"heightmapMaximumLOD", [](ScriptTerrain& t) { return float(t.get_heightmapMaximumLOD()); }, 0},
        {"basemapDistance", [](ScriptTerrain& t) { return t.get_basemapDistance(); }, 1000},
        {"castShadows", [](ScriptTerrain& t) { return float(t.get_castShadows()); }, 1},
        {"lightmapIndex", [](ScriptTerrain& t) { return float(t.get_lightmapIndex()); }, -1},
        {"lightmapSize", [](ScriptTerrain& t) { return float(t.get_lightmapSize()); }, 1024},
        {"drawTreesAndFoliage", [](ScriptTerrain& t) { return float(t.get_drawTreesAndFoliage()); }, 1},
        {"collectDetailPatches", [](ScriptTerrain& t) { return float(t.get_collectDetailPatches()); }, 1},
        {"editorRenderFlags", [](ScriptTerrain& t) { return float(t.get_editorRenderFlags()); }, 7},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(d.expected, d.read(*terrain)) << d.name;
    EXPECT_FALSE(terrain->get_terrainData());
    EXPECT_FALSE(terrain->get_materialTemplate());
    TerrainInstance* native = Native(terrain->m_TerrainInstance);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(5000, native->treeDistance);
    EXPECT_EQ(1000, native->basemapDistance);
    EXPECT_EQ(-1, native->GetLightmapIndex());
}

TEST_F(TerrainAPITest, TheManagedValueWinsAndRestoresTheNativeOne)
{
    SR::Ref<ScriptTerrain> terrain = AddTerrain(NewGameObject("Ground"));
    terrain->set_treeDistance(300);
    TerrainInstance* native = Native(terrain->get_InstanceObject());
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(300, native->treeDistance);
    native->treeDistance = 12; // behind the component's back
    EXPECT_EQ(300, terrain->get_treeDistance());
    EXPECT_EQ(300, native->treeDistance) << "the read wrote the managed value back";

    ::TerrainData& data = NewData();
    terrain->set_terrainData(SR::As<OrvexEngine::TerrainData>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&data))));
    native->SetTerrainData(nullptr);
    EXPECT_TRUE(terrain->get_terrainData());
    EXPECT_EQ(&data, native->GetTerrainData()) << "objects are compared as engine objects and restored too";

    // Density is kept in 0..1 natively; the managed field is what scripts read.
    terrain->set_detailObjectDensity(1.7f);
    EXPECT_EQ(1.0f, native->GetDetailObjectDensity());
}

TEST_F(TerrainAPITest, LightmapShiftAndTheTwoDistanceNames)
{
    SR::Ref<ScriptTerrain> terrain = AddTerrain(NewGameObject("Ground"));
    terrain->ShiftLightmapIndex(2);
    EXPECT_EQ(1, terrain->get_lightmapIndex());
    EXPECT_EQ(1, Native(terrain->m_TerrainInstance)->GetLightmapIndex());
    terrain->SetLightmapIndex(5);
    EXPECT_EQ(5, terrain->get_lightmapIndex());
    terrain->set_splatmapDistance(250);
    EXPECT_EQ(250, terrain->get_basemapDistance());
    terrain->set_basemapDistance(90);
    EXPECT_EQ(90, terrain->get_splatmapDistance());
    EXPECT_EQ(90, Native(terrain->m_TerrainInstance)->basemapDistance);
    // The native size is only reported.
    terrain->set_lightmapSize(64);
    EXPECT_EQ(1024, Native(terrain->m_TerrainInstance)->GetLightmapSize());
}

TEST_F(TerrainAPITest, EnabledTerrainsAreActiveAndUsersOfTheirData)
{
    EXPECT_FALSE(ScriptTerrain::get_activeTerrain());
    SR::ArrayRef<SR::Ref<ScriptTerrain>> none = ScriptTerrain::get_activeTerrains();
    ASSERT_TRUE(none) << "an empty array, not null";
    EXPECT_EQ(0u, none.Length());

    GameObject& go = NewGameObject("Ground");
    SR::Ref<ScriptTerrain> terrain = AddTerrain(go);
    ::TerrainData& data = NewData();
    auto scriptData = SR::As<OrvexEngine::TerrainData>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&data)));
    terrain->set_terrainData(scriptData);
    EXPECT_FALSE(scriptData->HasUser(nullptr));
    terrain->OnEnable();
    EXPECT_TRUE(
        scriptData->HasUser(SR::As<OrvexEngine::GameObject>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&go)))));
    EXPECT_EQ(terrain.Get(), ScriptTerrain::get_activeTerrain().Get());
    SR::ArrayRef<SR::Ref<ScriptTerrain>> active = ScriptTerrain::get_activeTerrains();
    ASSERT_EQ(1u, active.Length());
    EXPECT_EQ(terrain.Get(), active[0].Get());
    terrain->OnDisable();
    EXPECT_FALSE(data.HasUser(&go));
    EXPECT_FALSE(ScriptTerrain::get_activeTerrain());
}

TEST_F(TerrainAPITest, StaleAndForgedHandlesRaiseTheNullReferenceException)
{
    SR::Ref<ScriptTerrain> terrain = AddTerrain(NewGameObject("Ground"));
    terrain->OnEnable();
    const intptr_t handle = terrain->m_TerrainInstance;
    ASSERT_NE(nullptr, Native(handle));
    terrain->OnDestroy();
    EXPECT_EQ(0, terrain->m_TerrainInstance);
    EXPECT_EQ(nullptr, Native(handle)) << "destroyed with the component";
    EXPECT_FALSE(ScriptTerrain::get_activeTerrain()) << "and no longer active";
    const intptr_t forged[] = {handle, handle + 1, intptr_t(0x7fff00000001), -1};
    for (intptr_t h : forged)
    {
        terrain->m_TerrainInstance = h;
        EXPECT_TRUE(RaisesNullReference([&] { terrain->get_treeDistance(); })) << std::hex << h;
        EXPECT_TRUE(RaisesNullReference([&] { terrain->Flush(); })) << std::hex << h;
        EXPECT_TRUE(RaisesNullReference([&] { terrain->SampleHeight(OrvexEngine::Vector3(0, 0, 0)); }))
            << std::hex << h;
    }
    // A later use after destruction makes a fresh instance from the fields.
    terrain->m_TerrainInstance = 0;
    terrain->set_treeDistance(42);
    EXPECT_NE(handle, terrain->m_TerrainInstance);
    EXPECT_EQ(42, Native(terrain->m_TerrainInstance)->treeDistance);
    terrain->OnDestroy();
}

TEST_F(TerrainAPITest, ClearingTheDataOnlyStoresItAndCleanupOfNoInstanceDoesNothing)
{
    SR::Ref<ScriptTerrain> terrain = AddTerrain(NewGameObject("Ground"));
    ::TerrainData& data = NewData();
    terrain->set_terrainData(SR::As<OrvexEngine::TerrainData>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&data))));
    TerrainInstance* native = Native(terrain->m_TerrainInstance);
    ASSERT_NE(nullptr, native);
    int cameraStorage = 0;
    ASSERT_NE(nullptr, native->GetCameraRenderers(reinterpret_cast<const Camera*>(&cameraStorage), ~0u, 0));
    terrain->set_terrainData(nullptr);
    EXPECT_FALSE(terrain->get_terrainData());
    EXPECT_EQ(nullptr, native->GetTerrainData());
    EXPECT_EQ(1u, native->GetCameraRecords().size()) << "the renderers are left as they were";
    native->Flush();

    using CleanupCall = void (*)(intptr_t);
    auto cleanup = reinterpret_cast<CleanupCall>(
        const_cast<void*>(LookupInternalCall("OrvexEngine.Terrain::Cleanup(System.IntPtr)")));
    ASSERT_NE(nullptr, cleanup);
    const size_t before = Manager().GetActiveTerrains().size();
    cleanup(0);
    EXPECT_NE(nullptr, Native(terrain->m_TerrainInstance)) << "zero names no instance";
    EXPECT_EQ(before, Manager().GetActiveTerrains().size());
}
} // namespace TerrainAPITestsCpp
