// Procedural packages, materials and textures written by the data-folder
// builder and loaded back through the persistent manager: the package holds
// the described graph, the material finds its package and texture, and the
// worker generates the texture from the built objects as the kit renders it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ProceduralAssets.h"

using nlohmann::json;
using namespace DataBuilder;

namespace ProceduralAssetsTestsCpp
{
// The last image each device texture received.
class LastImageDevice : public RecordingGfxDevice
{
public:
    // Keyed by texture ID, a later upload replacing the earlier bytes. Indexing an ID that never
    // got an upload adds an empty vector, which then fails the comparison with the expected
    // pixels.
    std::map<int, std::vector<uint8_t>> images;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            skipMipLevels, usageMode, colorSpace);
        // Copied, because the pointer is the caller's and the bytes are compared long after this
        // call.
        images[int(texture)] = std::vector<uint8_t>(data, data + dataSize);
    }
};

// Output 1 a constant of the "tint" input, output 2 a checker, output 3 their
// even blend.
const char* kGraph = R"({
  "outputs": [
    { "id": 1, "generator": "constant", "parameters": [ { "input": 20 }, { "input": 20, "component": 1 },
                                                         { "input": 20, "component": 2 }, { "input": 20, "component": 3 } ] },
    { "id": 2, "generator": "checker", "parameters": [ 1, 1, 1, 1, 0, 0, 0, 1, 2 ] },
    { "id": 3, "generator": "blend", "sourceA": 1, "sourceB": 2, "parameters": [ 0.5 ] }
  ],
  "inputs": [
    { "identifier": 20, "type": 3, "name": "tint", "default": [ 0.2, 0.4, 0.6, 1 ], "minimum": 0, "maximum": 1,
      "alters": [ 1, 3 ] }
  ]
})";

// The graph above written out by hand in the kit's own structs, so the JSON reader is checked
// against something it did not produce. The test compares serialized bytes, so order and defaults
// count: a source the JSON leaves out is 0 here, and a parameter without "component" reads
// component 0.
ProceduralKit::Package ExpectedPackage()
{
    using namespace ProceduralKit;
    Package p;
    Output tint{1, kSubstanceGeneratorConstant, 0, 0, {}};
    for (uint32_t c = 0; c < 4; ++c)
        tint.parameters.push_back(Parameter{20, c, 0.0f});
    p.outputs = {tint, Output{2, kSubstanceGeneratorChecker, 0, 0, Literals({1, 1, 1, 1, 0, 0, 0, 1, 2})},
                 Output{3, kSubstanceGeneratorBlend, 1, 2, Literals({0.5f})}};
    // The input alters output 1, which reads it directly, and output 3, which blends output 1; the
    // checker reads no input.
    p.inputs = {Input{20, 3, "tint", {0.2f, 0.4f, 0.6f, 1.0f}, 0.0f, 1.0f, {1, 3}}};
    return p;
}

// Objects refer to each other by their "name", in both directions: the textures name a material
// that comes later in the list, and the material names them back. Output 2 has no texture of its
// own and is seen only through the blend.
json Description()
{
    // Differs from the package's default (0.2, 0.4, 0.6, 1) so that the generated pixels show
    // whose value was used.
    json tint = {{"name", "tint"},
                 {"type", 1},
                 {"internalType", 3},
                 {"value", {{"scalar[0]", 1.0}, {"scalar[1]", 0.0}, {"scalar[2]", 0.5}, {"scalar[3]", 1.0}}}};
    // A texture's UID holds its output id in the upper 32 bits: 3 << 32 = 12884901888 stands for
    // output 3. The id is widened to 64 bits first, since shifting a 32-bit int by 32 is
    // undefined. The material's width 3 and height 2 are exponents of two, giving 8 by 4 texels.
    json assets = json::array({
        {{"class", "SubstanceArchive"},
         {"name", "Stone"},
         {"localID", 1},
         {"generated", json::parse(kGraph)},
         {"fields", {{"m_Name", "Stone"}}}},
        {{"class", "ProceduralTexture"},
         {"name", "Stone_tint"},
         {"localID", 2},
         {"fields",
          {{"m_Name", "Stone_tint"},
           {"m_SubstanceMaterial", "StoneMaterial"},
           {"m_SubstanceTextureUID", uint64_t(1) << 32},
           {"Format", 1}}}},
        {{"class", "ProceduralTexture"},
         {"name", "Stone_blend"},
         {"localID", 3},
         {"fields",
          {{"m_Name", "Stone_blend"},
           {"m_SubstanceMaterial", "StoneMaterial"},
           {"m_SubstanceTextureUID", uint64_t(3) << 32},
           {"Format", 1}}}},
        {{"class", "ProceduralMaterial"},
         {"name", "StoneMaterial"},
         {"localID", 4},
         {"fields",
          {{"m_Name", "StoneMaterial"},
           {"m_SubstancePackage", "Stone"},
           {"m_Textures", {"Stone_tint", "Stone_blend"}},
           {"m_Width", 3},
           {"m_Height", 2},
           {"m_LoadingBehavior", 1},
           {"m_Inputs", {tint}}}}},
    });
    return {{"levels", json::array({json{{"sharedAssets", assets}}})}};
}
} // namespace ProceduralAssetsTestsCpp

TEST(ProceduralAssets, BuiltPackageMaterialAndTexturesLoadBackAndGenerate)
{
    using namespace ProceduralAssetsTestsCpp;
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_procedural_assets");
    const std::string descriptionPath = temp.Join("procedural.json");
    std::ofstream(descriptionPath) << Description().dump();
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, temp.Join("Data")))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    ResetGraphicsProcessState();
    LastImageDevice device;
    SetGfxDevice(&device);
    // A manager left by an earlier test is kept, which is why the end of this test unloads its
    // file and clears its remap.
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    // Created before the load: nothing below hands the material to the system explicitly, so
    // loading it has to do so.
    CreateSubstanceSystem();
    const std::string file = "procedural-assets/" + SharedAssetsFileName(0);
    GetPersistentManager().SetPathRemap(file, temp.Join("Data/" + SharedAssetsFileName(0)));

    // The material first: loading it must bring in its package and textures.
    auto* material = dynamic_pptr_cast<ProceduralMaterial>(
        DereferenceInstanceID(GetPersistentManager().GetInstanceIDForPath(file, 4)));
    ASSERT_NE(nullptr, material);
    EXPECT_FALSE(material->IsBroken());
    SubstanceArchive* package = material->GetPackage();
    ASSERT_NE(nullptr, package);
    EXPECT_STREQ("Stone", package->GetName());
    const std::vector<uint8_t> expectedBytes = ProceduralKit::WritePackage(ExpectedPackage());
    EXPECT_EQ(expectedBytes,
              std::vector<uint8_t>(package->GetBufferData(), package->GetBufferData() + package->GetBufferSize()));
    ASSERT_EQ(2u, material->GetTexturePointers().size());
    ProceduralTexture* tint = material->GetTexturePointers()[0];
    ProceduralTexture* blend = material->GetTexturePointers()[1];
    ASSERT_TRUE(tint != nullptr && blend != nullptr);
    EXPECT_STREQ("Stone_blend", blend->GetName());
    EXPECT_EQ(3, material->m_Width);
    ASSERT_EQ(1u, material->m_Inputs.size());
    EXPECT_EQ("tint", material->m_Inputs[0].name);

    // Generated from the built objects: the material's own tint (1, 0, 0.5, 1),
    // and its blend with the checker.
    SubstanceSystem& system = *GetSubstanceSystem();
    // Both steps are called directly, worker first, so the checks below need no waiting for a
    // thread.
    system.RunWorkerTurn();
    system.Update(false);
    ASSERT_TRUE(material->HasKitHandle());
    ASSERT_EQ(kProceduralUploadGenerated, tint->GetUploadState());
    ASSERT_EQ(kProceduralUploadGenerated, blend->GetUploadState());
    for (ProceduralTexture* texture : {tint, blend})
    {
        SubstanceImage direct;
        // Renders the same output straight from the kit at 8 by 4, which is 2^3 by 2^2 from the
        // material's fields. It uses the material's own handle, so the current input values apply
        // to both images.
        ASSERT_EQ(kSubstanceOK, substanceHandleRenderOutput(material->GetLinkedData()->handle,
                                                            texture->GetLinkedOutputID(), 8, 4, 0, &direct));
        EXPECT_EQ(direct.pixels, device.images[int(texture->GetTextureID())]) << texture->GetName();
    }
    const std::vector<uint8_t>& tinted = device.images[int(tint->GetTextureID())];
    // Guards the read of the first four bytes below.
    ASSERT_GE(tinted.size(), 4u);
    // 0.5 * 255 = 127.5 is rounded up to 128. Had the package's default been used, the texel would
    // start with 0.2 * 255 = 51.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 128, 255}), std::vector<uint8_t>(tinted.begin(), tinted.begin() + 4));

    // Each loaded object writes bytes that read back to the same object (last:
    // a texture's copy going takes its material out of the system).
    for (Object* object : std::initializer_list<Object*>{package, material, tint})
    {
        // Write, read into a fresh object of the same class, write again: equal bytes mean that
        // reading lost nothing that writing puts out. No field is named, so the check works for
        // each class alike.
        std::vector<uint8_t> bytes, again;
        WriteObjectToVector(*object, bytes);
        Object* copy = Object::CreateObjectOfClass(object->GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
        WriteObjectToVector(*copy, again);
        EXPECT_EQ(bytes, again) << object->GetClassID();
        DeleteObjectNow(copy);
    }

    // The system goes first, while the objects it worked on still exist.
    DestroySubstanceSystem();
    for (Object* object : std::initializer_list<Object*>{material, tint, blend, package})
        DeleteObjectNow(object);
    GetPersistentManager().UnloadStream(file);
    GetPersistentManager().SetPathRemap(file, "");
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
}

// Each case breaks one thing in the valid graph with a JSON patch and expects no object and a
// message naming the place. Mistakes within one entry name that entry, while links to a missing
// output 7 or input 99 are refused for the package as a whole as "not consistent".
TEST(ProceduralAssets, BadGraphsAreRefusedWithTheOutputOrInputNamed)
{
    struct Case
    {
        // Patch paths count from 0, but messages count outputs and inputs from 1: /inputs/0 is
        // "input #1", although its identifier is 20. Parameters keep counting from 0, so
        // /outputs/0/parameters/1 is "output #1 parameter 1".
        const char* patch;
        const char* message;
    } cases[] = {
        {R"([{"op": "replace", "path": "/outputs/1/generator", "value": "plasma"}])", "output #2: \"generator\""},
        {R"([{"op": "remove", "path": "/outputs/1/parameters/8"}])", "output #2: \"parameters\" must list 9"},
        {R"([{"op": "replace", "path": "/outputs/2/sourceB", "value": 7}])", "not consistent"},
        {R"([{"op": "replace", "path": "/outputs/0/parameters/0/input", "value": 99}])", "not consistent"},
        {R"([{"op": "replace", "path": "/outputs/0/parameters/1/component", "value": 4}])", "output #1 parameter 1"},
        {R"([{"op": "replace", "path": "/inputs/0/default", "value": [1, 2, 3, 4, 5]}])", "input #1: \"default\""},
        {R"([{"op": "add", "path": "/inputs/0/colour", "value": 1}])", "input #1: unknown key 'colour'"},
        {R"([{"op": "replace", "path": "/outputs", "value": []}])", "non-empty \"outputs\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // The graph is parsed anew and patch() returns a changed copy, so no case sees another's
        // damage. A replace or remove whose path does not exist throws, so a mistyped case cannot
        // pass unnoticed.
        Object* object =
            CreateGeneratedPackage(json::parse(ProceduralAssetsTestsCpp::kGraph).patch(json::parse(c.patch)), error);
        EXPECT_EQ(nullptr, object) << c.patch;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.patch << ": " << error;
        // Reached only when a bad graph was accepted; the object is deleted so that it does not
        // stay for later tests.
        if (object != nullptr)
            DeleteObjectNow(object);
    }
}
