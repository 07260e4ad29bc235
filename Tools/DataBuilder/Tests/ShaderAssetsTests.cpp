// Built-in shaders and materials written by the data-folder builder and found
// again through the built-in resource manager, as the player finds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

using namespace DataBuilder;

namespace
{
const char* kBuiltins = R"({
  "builtinResources": [
    { "class": "Shader", "name": "Clear", "localID": 68, "shaderSource": "Builtin/Internal-Clear.shader" },
    { "class": "Shader", "name": "Sprites", "localID": 10753, "shaderSource": "Builtin/Internal-GUITexture.shader" },
    { "class": "Material", "localID": 10754,
      "fields": { "m_Name": "Sprites-Default", "m_Shader": "Sprites", "m_CustomRenderQueue": 3100,
                  "m_SavedProperties": { "m_Floats": [ { "first": { "name": "_Cutoff" }, "second": 0.25 } ] } } }
  ]
})";

TEST(ShaderAssets, BuiltinShadersAndMaterialsLoadThroughTheBuiltinResourceManager)
{
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_shader_assets");
    const std::string folder = temp.Path();
    std::filesystem::copy(std::string(ORVEX_BUILTIN_CONTENT), folder + "/Builtin");
    const std::string descriptionPath = folder + "/builtins.json";
    std::ofstream(descriptionPath) << kBuiltins;
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder + "/Data"))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);
    const std::string built = folder + "/Data/" + kBuiltinResourcesFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(built));

    ResetGraphicsProcessState();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    CreatePersistentManager();
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, built);
    CreateBuiltinResourceManager();
    InitializeBuiltinResourceManager();

    Shader* clear = GetBuiltinResourceManager().GetResource<Shader>("Internal-Clear.shader");
    ASSERT_NE(nullptr, clear);
    EXPECT_STREQ("Hidden/Internal-Clear", clear->GetName());
    ASSERT_TRUE(clear->IsSupported());
    EXPECT_EQ(8, clear->GetRuntimeShader()->GetActiveSubShader().GetPassCount());

    Orvex::Material* material = GetBuiltinResourceManager().GetResource<Orvex::Material>("Sprites-Default.mat");
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Hidden/Internal-GUITexture", material->GetShader()->GetName());
    EXPECT_EQ(3100, material->GetActualRenderQueue());
    EXPECT_EQ(0.25f, material->GetSavedProperties().m_Floats.at(FastPropertyName("_Cutoff")));
    // The shader's defaults joined the saved ones when the material woke.
    EXPECT_EQ(1u, material->GetSavedProperties().m_TexEnvs.count(FastPropertyName("_MainTex")));

    // The next test builds its own resource file under the same path: objects
    // left loaded from this one would answer for that file's ids.
    DestroyBuiltinResourceManager();
    Shader* materialShader = material->GetShader();
    for (Object* object :
         {static_cast<Object*>(material), static_cast<Object*>(materialShader), static_cast<Object*>(clear)})
    {
        object->PrepareForDestroy();
        DeleteObjectNow(object);
    }
    GetPersistentManager().UnloadStream(kBuiltinResourcePath);
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, "");
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
}

TEST(ShaderAssets, AMissingShaderSourceIsNamed)
{
    nlohmann::json description = nlohmann::json::parse(
        R"({ "builtinResources": [ { "class": "Shader", "shaderSource": "Nowhere/None.shader" },
                                   { "class": "Shader", "shaderSource": 7 } ] })");
    std::vector<std::string> errors;
    EXPECT_FALSE(ExpandShaderSources(description, "/nonexistent", errors));
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("builtinResources object 0: shader source")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("must be a file name")) << errors[1];
}
} // namespace
