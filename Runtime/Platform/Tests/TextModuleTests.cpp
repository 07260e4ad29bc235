#include <gtest/gtest.h>

#include "Runtime/Platform/Modules/TextModule.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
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
