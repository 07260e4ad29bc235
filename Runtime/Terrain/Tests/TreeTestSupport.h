/*
 * Layers a tree fixture on the terrain fixture: SetUp installs a recording graphics device, makes
 * sure a shader mapper exists and parses three shaders, and the builder methods then make what a
 * test needs. SetUp must come before NewShader, which adds to the mapper. Meshes and materials
 * feed NewPrefab, and its prefabs feed TerrainWithPrototypes. NewShader, NewMaterial, NewMesh and
 * NewPrefab pass what they create to Track.
 */
#pragma once

// Shared set-up of the tree tests: shaders with and without a billboard
// shader, materials, meshes of given bounds, prefabs with a mesh filter and
// a mesh renderer, and terrains whose prototypes are those prefabs.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace TreeTests
{
using namespace TerrainTests;
using Orvex::Material;

inline int Property(const char* name)
{
    return FastPropertyName(name).index;
}

class TreeTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        Tintforge::Initialize();
        SetGfxDevice(&m_Device);
        // The terrain's start-up classes leave the shader mapper out.
        static bool shaderClasses = false;
        // The flag is static, so registration runs once per process, while the mapper check below
        // runs for each test.
        if (!shaderClasses)
        {
            shaderClasses = true;
            RegisterShaderClasses();
            Object::InitializeAllClasses();
        }
        if (GetScriptMapperPtr() == nullptr)
        {
            auto* mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
            Object::AssignNewInstanceID(mapper);
            SetGameManager(kScriptMapper, mapper);
        }
        m_Billboard = &NewShader("Shader \"TreeTest/Billboard\" { SubShader { Pass { } } }", "TreeTest/Billboard");
        // The default _Cutoff of 0.5 makes SetupMaterial compute 0.5 / 0.5 = 1, the same as for a
        // shader without _Cutoff; a test that must tell the two apart needs another value.
        m_Leaves = &NewShader("Shader \"TreeTest/Leaves\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
                              "_Cutoff (\"Cutoff\", Float) = 0.5 } Dependency \"BillboardShader\" = "
                              "\"TreeTest/Billboard\" SubShader { Pass { } } }",
                              "TreeTest/Leaves");
        // Without a dependency or properties, SetupMaterial returns false for this shader and
        // falls back to white and a factor of 1.
        m_Plain = &NewShader("Shader \"TreeTest/Plain\" { SubShader { Pass { } } }", "TreeTest/Plain");
    }

    void TearDown() override
    {
        // The base class cleans up while the device is still set; the device is unset afterwards
        // because m_Device dies with the fixture.
        TerrainTest::TearDown();
        SetGfxDevice(nullptr);
    }

    Shader& NewShader(const char* text, const char* name)
    {
        auto* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        EXPECT_TRUE(shader->SetScriptText(text)) << name;
        GetScriptMapperPtr()->AddShader(*shader, name);
        Track(*shader);
        return *shader;
    }

    Material& NewMaterial(Shader& shader)
    {
        return static_cast<Material&>(Track(*Material::CreateMaterial(&shader, 0)));
    }

    // Prototype::Set takes the tree's sizes from the mesh's local bounds, so a test picks them
    // here without supplying vertices.
    Mesh& NewMesh(const AABB& bounds, int subMeshes = 1)
    {
        auto& mesh = static_cast<Mesh&>(
            Track(*Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
        mesh.SetSubMeshCount(uint32_t(subMeshes), false);
        mesh.SetBounds(bounds);
        return mesh;
    }

    // A prefab with a mesh filter (showing `mesh`) and a mesh renderer
    // drawing `materials` (null entries are references to nothing).
    GameObject& NewPrefab(const char* name, Mesh* mesh, const std::vector<Material*>& materials)
    {
        GameObject& prefab = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Track(prefab);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = prefab.QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(int(materials.size()));
        // Materials go in by instance ID, the way Prototype::Set reads them back; a null entry
        // leads it to its missing-material warning.
        for (size_t k = 0; k < materials.size(); ++k)
            renderer->SetMaterialInstanceID(materials[k] != nullptr ? materials[k]->GetInstanceID() : 987654, int(k));
        return prefab;
    }

    TerrainData& TerrainWithPrototypes(const std::vector<GameObject*>& prefabs)
    {
        TerrainData& terrain = NewTerrain("Forest");
        TreeDatabase& trees = terrain.GetTreeDatabase();
        for (size_t i = 0; i < prefabs.size(); ++i)
        {
            TreePrototype prototype;
            prototype.prefab = PPtr<GameObject>(prefabs[i]);
            // Gives each prototype its own bend: 0.25, 1.25, 2.25 and so on. Only m_Prototypes is
            // filled here; the render prototypes come from RebuildRenderPrototypes.
            prototype.bendFactor = 0.25f + float(i);
            trees.m_Prototypes.push_back(prototype);
        }
        return terrain;
    }

    // A listener on a user game object of the terrain.
    void Listen(TerrainData& terrain)
    {
        GameObject& user = CreateGameObject("User", "Transform", "TerrainListener", nullptr);
        Track(user);
        terrain.AddUser(&user);
        // Cleared after AddUser, so the log holds only what the test itself causes.
        ListenerLog().clear();
    }

    RecordingGfxDevice m_Device;
    Shader* m_Billboard = nullptr;
    Shader* m_Leaves = nullptr;
    Shader* m_Plain = nullptr;
};
} // namespace TreeTests
