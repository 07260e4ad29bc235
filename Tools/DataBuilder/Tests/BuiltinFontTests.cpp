// The built-in font of the engine's built-in resources: the DejaVu face from
// the Debian package under the built-in font's name, with its glyph texture
// and its material, built from Content/Builtin and found again as the player
// finds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Platform/Modules/TextModule.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

using namespace DataBuilder;

namespace
{
TEST(BuiltinFont, BuiltFromTheContentAndFoundUnderItsNameWithMaterialAndTexture)
{
    InitializeDataBuilderClasses();
    TestSupport::TempFolder temp("orvex_builtin_font");
    const std::string folder = temp.Path();
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(std::string(ORVEX_BUILTIN_CONTENT) + "/builtin.json", folder + "/Data"))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    ResetGraphicsProcessState();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    GetGraphicsCaps().maxTextureSize = 4096;
    CreatePersistentManager();
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, folder + "/Data/" + kBuiltinResourcesFileName);
    CreateBuiltinResourceManager();
    InitializeBuiltinResourceManager();

    // Text without a font of its own asks the font environment; the player's
    // text module answers with the built-in resource, loading it.
    EXPECT_EQ(nullptr, GetFontEnvironment().GetBuiltinFont()) << "no font is live yet";
    Font* font = nullptr;
    {
        TextModule module;
        font = GetFontEnvironment().GetBuiltinFont();
    }
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(font, GetBuiltinResourceManager().GetResource<Font>("Arial.ttf"));
    EXPECT_TRUE(font->IsDynamic());
    std::ifstream dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary | std::ios::ate);
    EXPECT_EQ(size_t(dejaVu.tellg()), font->m_FontData.size()) << "the whole face is stored";

    Orvex::Material* material = GetBuiltinResourceManager().GetResource<Orvex::Material>("Arial.ttf");
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(material, font->m_DefaultMaterial.Resolve());
    ASSERT_NE(nullptr, material->GetShader());
    EXPECT_STREQ("Hidden/Internal-Font", material->GetShader()->GetName());

    Texture2D* texture = GetBuiltinResourceManager().GetResource<Texture2D>("Arial.ttf");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(static_cast<Texture*>(texture), font->m_Texture.Resolve());
    EXPECT_EQ(static_cast<Object*>(texture), material->GetTexture(FastPropertyName("_MainTex").index))
        << "the material draws the glyph texture";
    // A scale of 0 would map every glyph onto the texture's first texel.
    const auto& texEnvs = material->GetSavedProperties().m_TexEnvs;
    auto mainTex = texEnvs.find(FastPropertyName("_MainTex"));
    ASSERT_NE(mainTex, texEnvs.end());
    EXPECT_EQ(Vector2f(1, 1), mainTex->second.m_Scale) << "the glyph texture is not mapped one to one";

    // The face renders: glyphs go into the texture, which the font sized for them.
    const uint16_t text[] = {'O', 'r', 'v', 'e', 'x'};
    EXPECT_TRUE(font->RequestCharactersInTexture(text, 5, 0, 0, {}));
    EXPECT_TRUE(font->IsCharacterInTexture('x', 0, 0));
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    EXPECT_GT(texture->GetDataWidth(), 4);

    // The next test builds its own resource file under the same path.
    DestroyBuiltinResourceManager();
    Shader* shader = material->GetShader();
    for (Object* object : {static_cast<Object*>(font), static_cast<Object*>(material), static_cast<Object*>(texture),
                           static_cast<Object*>(shader)})
    {
        object->PrepareForDestroy();
        DeleteObjectNow(object);
    }
    GetPersistentManager().UnloadStream(kBuiltinResourcePath);
    GetPersistentManager().SetPathRemap(kBuiltinResourcePath, "");
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
}
} // namespace
