#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Platform/Modules/TextModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
TextMeshGenerator* Layout(Font& font, const char* text)
{
    return TextMeshGenerator::Get(UTF16String(text), &font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0,
                                  4, 1, 0);
}
} // namespace

// The player reaches the cached layouts and the glyph frame counter only
// through the module: with the engine's own frame counter, layouts unused for
// more than five frames age out, the one asked for every frame stays, and a
// flush drops them all.
TEST(TextModule, AgesLayoutsByTheFontFrameAndFlushesThemAll)
{
    SetFontEnvironment(nullptr);
    Font font;
    for (unsigned c = 'A'; c <= 'Z'; c++)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 10;
        info.vert = Rectf(0, 0, 10, -10);
        info.uv = Rectf(0, 0, 0.1f, 0.1f);
        font.m_CharacterRects.push_back(info);
    }
    font.m_LineSpacing = 10;
    font.RebuildCharacterLookup();

    TextModule module;
    ScopedModuleRegistration<IText> registration{module};
    IText& text = GetModule<IText>();
    ASSERT_EQ(&text, &module);
    TextMeshGenerator::Flush();
    Layout(font, "OLD");
    Layout(font, "KEPT");
    ASSERT_EQ(2u, TextMeshGenerator::GetCacheSize());

    for (int frame = 0; frame < 6; ++frame)
    {
        text.AdvanceDynamicFontFrame();
        Layout(font, "KEPT");
        text.AgeTextMeshGenerators();
    }
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize()) << "only the layout asked for every frame is left";

    text.FlushTextMeshGenerators();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

// A new master texture limit changes the size every texture is uploaded at:
// with the module, every sprite recomputes its texture coordinates.
TEST(TextModule, ReloadingAllTexturesMarksEverySpriteForNewTextureCoordinates)
{
    static const bool registered = []
    {
        RegisterNativeClasses();
        RegisterTextureClassCallbacks();
        RegisterShaderClasses();
        RegisterTextClassCallbacks();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
    Sprite* sprite =
        static_cast<Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
    // No texture coordinates to compute from the stored settings: the flag clears.
    sprite->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_FALSE(sprite->GetRenderData().uvRebuildNeeded);
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_FALSE(sprite->GetRenderData().uvRebuildNeeded) << "marked without the module";
    {
        TextModule module;
        Texture::SetMasterTextureLimit(0, true);
    }
    EXPECT_TRUE(sprite->GetRenderData().uvRebuildNeeded) << "the sprite keeps coordinates of the old sizes";
    Texture::ResetGlobalSettings();
    DeleteObjectNow(sprite);
}
