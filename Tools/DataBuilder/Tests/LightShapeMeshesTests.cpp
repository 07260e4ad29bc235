// The light-volume meshes of the built-in resources, written by the
// data-folder builder from their generated shapes and loaded back by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

using namespace DataBuilder;

namespace
{
// Builds three meshes from a JSON description into a temporary folder, then loads them back and
// checks their counts and bounds. The building half and the loading half share only the written
// file. Loading goes through the process-wide persistent manager, built-in resource manager and
// graphics device, so the test sets these up in order and takes them down again at its end.
const char* kShapes = R"({
  "builtinResources": [
    { "class": "Mesh", "localID": 10211, "generated": "icosphere", "fields": { "m_Name": "icosphere" } },
    { "class": "Mesh", "localID": 10212, "generated": "icosahedron", "fields": { "m_Name": "icosahedron" } },
    { "class": "Mesh", "localID": 10213, "generated": "pyramid", "fields": { "m_Name": "pyramid" } }
  ]
})";

TEST(LightShapeMeshes, TheBuiltinLightVolumesLoadByNameAsClosedTriangleLists)
{
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_light_shapes");
    const std::string folder = temp.Path();
    const std::string descriptionPath = folder + "/builtins.json";
    std::ofstream(descriptionPath) << kShapes;
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder + "/Data"))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    ResetGraphicsProcessState();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    CreatePersistentManager();
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, folder + "/Data/" + kBuiltinResourcesFileName);
    CreateBuiltinResourceManager();
    InitializeBuiltinResourceManager();

    const struct
    {
        // The description gives only an m_Name such as "icosphere"; the lookup asks for that name
        // with .fbx added.
        const char* name;
        // With shared corners these counts fit closed surfaces. The icosahedron has 60 / 3 = 20
        // triangles and 60 / 2 = 30 edges, and 12 - 30 + 20 = 2. The pyramid gives 5 - 9 + 6 = 2,
        // its six triangles being four sides and two for the base.
        uint32_t vertices, indices;
        // One range serves all three axes, so the pyramid's must be wide: 1 across its base, but
        // 0.5 along z.
        float minExtent, maxExtent;
    } shapes[] = {
        // Enclosing the unit sphere: half-extents at least 1, not much more.
        {"icosphere.fbx", 162, 960, 1.0f, 1.03f},
        {"icosahedron.fbx", 12, 60, 1.0f, 1.26f},
        // The pyramid: 2 wide at its base, from its apex to z = 1.
        {"pyramid.fbx", 5, 18, 0.5f, 1.0f},
    };
    std::vector<Mesh*> loaded;
    for (const auto& s : shapes)
    {
        Mesh* mesh = GetBuiltinResourceManager().GetResource<Mesh>(s.name);
        ASSERT_NE(nullptr, mesh) << s.name;
        loaded.push_back(mesh);
        EXPECT_EQ(s.vertices, mesh->GetVertexCount()) << s.name;
        ASSERT_EQ(1u, mesh->GetSubMeshCount()) << s.name;
        EXPECT_EQ(s.indices, mesh->GetSubMesh(0).indexCount) << s.name;
        EXPECT_EQ(0, mesh->GetSubMesh(0).topology) << s.name;
        const Vector3f extent = mesh->GetLocalAABB().m_Extent;
        for (float e : {extent.x, extent.y, extent.z})
        {
            EXPECT_GE(e, s.minExtent) << s.name;
            EXPECT_LE(e, s.maxExtent) << s.name;
        }
    }

    // The next test builds its own resource file under the same path.
    DestroyBuiltinResourceManager();
    for (Mesh* mesh : loaded)
    {
        mesh->PrepareForDestroy();
        DeleteObjectNow(mesh);
    }
    GetPersistentManager().UnloadStream(kBuiltinResourcePath);
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, "");
    // The device is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
}
} // namespace
