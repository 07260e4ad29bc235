// The built-in soft spot texture, written by the data-folder builder from its
// generated kind and loaded back by name.

#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

using namespace DataBuilder;

namespace
{
const char* kSoft = R"({
  "builtinResources": [
    { "class": "Texture2D", "name": "Soft.psd", "localID": 10001, "generated": "soft", "fields": { "m_Name": "Soft.psd" } }
  ]
})";

TEST(GeneratedTextures, TheSoftSpotIsFullInTheMiddleAndNothingOutsideItsCircle)
{
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_soft_texture");
    const std::string folder = temp.Path();
    const std::string descriptionPath = folder + "/builtins.json";
    std::ofstream(descriptionPath) << kSoft;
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

    Texture2D* soft = GetBuiltinResourceManager().GetResource<Texture2D>("Soft.psd");
    ASSERT_NE(nullptr, soft);
    ASSERT_EQ(64, soft->GetDataWidth());
    ASSERT_EQ(64, soft->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, soft->GetTextureFormat());
    EXPECT_EQ(kTexWrapClamp, soft->GetWrapMode());
    EXPECT_GT(soft->CountMipmaps(), 1);
    const uint8_t* texels = soft->GetRawImageData();
    ASSERT_NE(nullptr, texels);
    auto at = [texels](int x, int y) { return int(texels[y * 64 + x]); };

    // The four texels around the centre are (almost) full; every edge texel
    // and corner is empty, so a clamped cookie never leaks past the cone.
    for (int y : {31, 32})
        for (int x : {31, 32})
            EXPECT_GE(at(x, y), 253) << x << ", " << y;
    for (int i = 0; i < 64; ++i)
        for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, 63}, std::pair{0, i}, std::pair{63, i}})
            EXPECT_LE(at(x, y), 1) << x << ", " << y;
    // Round (the same along both axes and both diagonal directions) and
    // falling from the centre outwards.
    for (int r = 0; r < 32; ++r)
    {
        EXPECT_EQ(at(32 + r, 32), at(32, 32 + r)) << r;
        EXPECT_EQ(at(32 + r, 32), at(31 - r, 32)) << r;
        EXPECT_EQ(at(32 + r, 32 + r), at(31 - r, 31 - r)) << r;
        if (r > 0)
        {
            EXPECT_LE(at(32 + r, 32), at(31 + r, 32)) << r;
        }
    }
    EXPECT_GT(at(32 + 16, 32), 64);
    EXPECT_LT(at(32 + 16, 32), 192);

    DestroyBuiltinResourceManager();
    soft->PrepareForDestroy();
    DeleteObjectNow(soft);
    GetPersistentManager().UnloadStream(kBuiltinResourcePath);
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, "");
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
}
} // namespace
