// Built-in shaders and materials written by the data-folder builder and found
// again through the built-in resource manager, as the player finds them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// Follows shaders, materials and fonts from a JSON description to the built file.
// ExpandShaderSources takes in the source files that the description names, or lists an error for
// an object it refuses, and the builder then turns the description into bytes. The first test goes
// the whole way through a folder on disk and the process-wide managers, which it must take down
// again. The refusal tests call ExpandShaderSources alone, and the last one builds in memory.
const char* kBuiltins = R"({
  "builtinResources": [
    { "class": "Shader", "name": "Clear", "localID": 68, "shaderSource": "Builtin/Internal-Clear.shader" },
    { "class": "Shader", "name": "Sprites", "localID": 10753, "shaderSource": "Builtin/Internal-GUITexture.shader" },
    { "class": "Material", "localID": 10754,
      "fields": { "m_Name": "Sprites-Default", "m_Shader": "Sprites", "m_CustomRenderQueue": 3100,
                  "m_SavedProperties": { "m_Floats": [ { "first": { "name": "_Cutoff" }, "second": 0.25 } ] } } }
  ]
})";

// A shader goes by three names here: the description's "Sprites", by which the material refers to
// it, the source's file name, by which the resource manager finds a shader, and the name inside
// the source, which GetName returns.
TEST(ShaderAssets, BuiltinShadersAndMaterialsLoadThroughTheBuiltinResourceManager)
{
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_shader_assets");
    const std::string folder = temp.Path();
    // The description's source paths are relative, so the sources are copied to a Builtin folder
    // beside it. Without a recursive option only the files directly in the folder are copied, not
    // its subfolders.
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
    // 0.25 has an exact binary form, so it can be compared for equality after the trip through
    // JSON and the file.
    EXPECT_EQ(0.25f, material->GetSavedProperties().m_Floats.at(FastPropertyName("_Cutoff")));
    // The shader's defaults joined the saved ones when the material woke.
    EXPECT_EQ(1u, material->GetSavedProperties().m_TexEnvs.count(FastPropertyName("_MainTex")));

    // The next test builds its own resource file under the same path: objects
    // left loaded from this one would answer for that file's ids.
    DestroyBuiltinResourceManager();
    // Fetched before the loop, which deletes the material first. It is the Sprites shader and not
    // the one in clear, so nothing is deleted twice.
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
    // Both objects are reported in one call, in their order in the list: a refused source does not
    // stop the expansion.
    EXPECT_FALSE(ExpandShaderSources(description, "/nonexistent", errors));
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("builtinResources object 0: shader source")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("must be a file name")) << errors[1];
}

// A source is the whole of a small regular file: anything else once aborted
// the builder, built an empty shader or read until memory ran out.
TEST(ShaderAssets, SourcesThatAreNoSmallRegularFileAreRefusedByName)
{
    TestSupport::TempFolder temp("orvex_sources");
    const std::string folder = temp.Path();
    // A plain blocking open of a FIFO for reading waits until a writer comes, so a source has to
    // be recognised by its kind before it is opened that way.
    ASSERT_EQ(0, mkfifo((folder + "/fifo").c_str(), 0644));
    std::ofstream(folder + "/empty");
    std::ofstream(folder + "/large");
    // Grows the empty file to one byte over the limit, 134217728 + 1, without writing any data.
    ASSERT_EQ(0, truncate((folder + "/large").c_str(), off_t(kMaxSourceFileBytes) + 1));
    const struct
    {
        std::string path;
        // The whole message is compared, so this text must match to the letter, including the
        // system's own wording for a missing file.
        const char* reason;
    } cases[] = {
        {folder, "is a directory, not a file"},
        {"/dev/zero", "is a device, not a file"},
        {folder + "/fifo", "is a FIFO, not a file"},
        {folder + "/empty", "is empty"},
        {folder + "/large", "is 134217729 bytes, more than the 134217728 a source may have"},
        {folder + "/missing", "cannot be read: No such file or directory"},
    };
    for (const auto& c : cases)
        for (const char* kind : {"font", "shader"})
        {
            const std::string key = std::string(kind) + "Source";
            nlohmann::json description = {
                {"builtinResources", {{{"class", kind[0] == 'f' ? "Font" : "Shader"}, {key, c.path}}}}};
            std::vector<std::string> errors;
            EXPECT_FALSE(ExpandShaderSources(description, "/", errors)) << c.path;
            ASSERT_EQ(1u, errors.size()) << c.path;
            EXPECT_EQ("builtinResources object 0: " + std::string(kind) + " source " + c.path + " " + c.reason,
                      errors[0]);
        }

    // The source here must be a readable font, so that the wrong "fields" is all that is left to
    // refuse; the test relies on DejaVuSans.ttf being in the folder passed below.
    nlohmann::json fieldsOfAnotherKind = nlohmann::json::parse(
        R"({ "builtinResources": [ { "class": "Font", "fontSource": "DejaVuSans.ttf", "fields": 5 } ] })");
    std::vector<std::string> errors;
    EXPECT_FALSE(ExpandShaderSources(fieldsOfAnotherKind, "/usr/share/fonts/truetype/dejavu", errors));
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("builtinResources object 0: \"fields\" must be a JSON object", errors[0]);
}

// A large font's bytes go into the built file as they are, without a JSON
// number and a value node each (20 MB once took over 4 GB).
TEST(ShaderAssets, ALargeFontSourceIsBuiltAsBytes)
{
    TestSupport::TempFolder temp("orvex_large_font");
    const std::string path = temp.Path() + "/large.ttf";
    // 20971520 bytes, large but well under the source limit.
    std::vector<char> bytes(20 << 20);
    uint32_t state = 7;
    for (char& byte : bytes)
    {
        // A fixed seed gives the same bytes in each run, and unsigned overflow simply wraps. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        // From 7 the first state is 1025555898, whose top byte is 61.
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    nlohmann::json description = {
        {"builtinResources", {{{"class", "Font"}, {"fontSource", path}, {"fields", {{"m_Name", "Large"}}}}}}};
    std::vector<std::string> errors;
    ASSERT_TRUE(ExpandShaderSources(description, "/", errors)) << errors[0];
    DataFolderBuilder builder;
    std::vector<BuiltFile> files;
    ASSERT_TRUE(builder.Build(description, files)) << builder.GetErrors()[0];
    ASSERT_EQ(1u, files.size());
    const std::vector<uint8_t>& built = files[0].bytes;
    // The cast matters where char is signed: byte 255 would be -1 as a char and never equal the
    // uint8_t. The search needs one unbroken run, so a font split up or re-encoded in the file is
    // not found.
    const auto found = std::search(built.begin(), built.end(), bytes.begin(), bytes.end(),
                                   [](uint8_t a, char b) { return a == uint8_t(b); });
    EXPECT_NE(built.end(), found) << "the font's bytes are not in the built file whole";
}
} // namespace
