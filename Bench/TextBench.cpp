// Text: laying out a 10 000-character text whose glyphs are already in a
// dynamic font's texture (per character), against the same layout with a
// static font of the same glyphs, which has no glyph request pass; the same
// text through a text mesh component, whose mesh is a transformed copy of the
// layout (the layout alone is its baseline); and the
// first rendering of a text's glyphs through FreeType into the glyph texture
// (per glyph), against FreeType rendering alone with no packing or upload.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/GlyphTextureTarget.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UTF16String.h"

namespace
{
const int kTextLength = 10000;

// Words of varied length with line breaks: what a long dialogue text looks like.
const std::string& LongText()
{
    static const std::string text = []
    {
        const char* words[] = {"The",  "quick", "brown",    "fox",    "jumps",  "over",   "the",
                               "lazy", "dog;",  "painting", "levels", "with",   "colour", "is",
                               "FUN!", "(42)",  "worlds",   "void",   "\"ok\"", "end."};
        std::string s;
        for (int i = 0; int(s.size()) < kTextLength; i++)
        {
            s += words[(i * 7) % 20];
            s += (i % 13 == 12) ? '\n' : ' ';
        }
        s.resize(size_t(kTextLength));
        return s;
    }();
    return text;
}

class NullGlyphTexture : public GlyphTextureTarget
{
public:
    bool Initialize(unsigned, unsigned) override { return true; }
    void Upload(int, int, int width, int height, const uint8_t* bytes) override
    {
        benchmark::DoNotOptimize(bytes[size_t(width) * size_t(height) - 1]);
    }
};

std::vector<char> DejaVuSans()
{
    std::ifstream in(std::string(ORVEX_DEJAVU_FOLDER) + "/DejaVuSans.ttf", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeDynamicFont(Font& font, NullGlyphTexture& texture)
{
    font.m_FontNames = {"Arial"};
    font.m_FontData = DejaVuSans();
    font.LoadFacesFromMemory();
    font.m_ConvertCase = Font::kDynamicFont;
    font.m_FontSize = 16;
    font.m_LineSpacing = 19;
    font.m_Ascent = 15;
    font.SetGlyphTexture(&texture);
    font.ResetGlyphTexture();
}

// The font service and one dynamic DejaVu font for a benchmark's run; stopped again after.
struct DynamicFontRun
{
    DynamicFontRun()
    {
        Font::InitializeClass();
        font = std::make_unique<Font>();
        MakeDynamicFont(*font, texture);
    }
    ~DynamicFontRun()
    {
        TextMeshGenerator::Flush();
        font.reset();
        Font::CleanupClass();
    }
    NullGlyphTexture texture;
    std::unique_ptr<Font> font;
};

std::vector<uint16_t> DistinctCharacters()
{
    const std::set<char> set(LongText().begin(), LongText().end());
    std::vector<uint16_t> characters;
    for (char c : set)
        if (c >= 32)
            characters.push_back(uint16_t(c));
    return characters;
}

void LayOut(benchmark::State& state, Font& font)
{
    const UTF16String text(LongText().c_str());
    for (auto _ : state)
    {
        TextMeshGenerator* generator =
            TextMeshGenerator::Get(text, &font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0);
        benchmark::DoNotOptimize(generator);
        TextMeshGenerator::Flush(); // the next Get lays out again
    }
    state.SetItemsProcessed(state.iterations() * kTextLength);
}

void BM_TextLayoutCachedGlyphs(benchmark::State& state)
{
    DynamicFontRun run;
    const UTF16String text(LongText().c_str());
    run.font->RequestCharactersInTexture(text.text, text.length, 0, 0, {});
    LayOut(state, *run.font);
}
BENCHMARK(BM_TextLayoutCachedGlyphs);

// Baseline: the same glyph records in a static font; no request pass.
void BM_TextLayoutStaticFont(benchmark::State& state)
{
    DynamicFontRun run;
    {
        Font& dynamic = *run.font;
        const std::vector<uint16_t> characters = DistinctCharacters();
        dynamic.RequestCharactersInTexture(characters.data(), int(characters.size()), 0, 0, {});
        Font font;
        font.m_LineSpacing = dynamic.m_LineSpacing;
        for (uint16_t c : characters)
        {
            CharacterInfo info;
            info.index = c;
            dynamic.GetCharacterRenderInfo(c, 0, 0, info.vert, info.uv, info.flipped);
            info.width = dynamic.GetCharacterWidth(c, 0, 0);
            font.m_CharacterRects.push_back(info);
        }
        font.RebuildCharacterLookup();
        LayOut(state, font);
        TextMeshGenerator::Flush();
    }
}
BENCHMARK(BM_TextLayoutStaticFont);

// The text mesh regenerates on every text change; two texts alternate so each
// iteration lays out and copies anew.
void BM_TextMeshCachedGlyphs(benchmark::State& state)
{
    if (Object::ClassIDToRTTI(ClassID(TextMesh)) == nullptr)
        TextMesh::RegisterClass();
    if (Object::ClassIDToRTTI(ClassID(Mesh)) == nullptr)
        Mesh::RegisterClass();
    if (Object::ClassIDToRTTI(ClassID(Font)) == nullptr)
        Font::RegisterClass();
    Font::InitializeClass();
    NullGlyphTexture texture;
    Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
    MakeDynamicFont(*font, texture);
    TextMesh* text =
        static_cast<TextMesh*>(Object::CreateObjectOfClass(ClassID(TextMesh), 0, kMemBaseObject, kCreateObjectDefault));
    text->Reset();
    text->SetFont(PPtr<Font>(font));
    const std::string texts[2] = {LongText(), LongText().substr(0, size_t(kTextLength - 1)) + "!"};
    text->SetText(texts[1]);
    int which = 0;
    for (auto _ : state)
    {
        text->SetText(texts[which]);
        which ^= 1;
        TextMeshGenerator::Flush(); // the next change lays out again
    }
    state.SetItemsProcessed(state.iterations() * kTextLength);
    DeleteObjectNow(text);
    DeleteObjectNow(font);
    TextMeshGenerator::Flush();
    Font::CleanupClass();
}
BENCHMARK(BM_TextMeshCachedGlyphs);

void BM_GlyphFirstRender(benchmark::State& state)
{
    DynamicFontRun run;
    const std::vector<uint16_t> characters = DistinctCharacters();
    for (auto _ : state)
    {
        // Timed too: an empty table and a cleared texture of 64 KiB are the
        // only way to make every glyph new again.
        run.font->ResetGlyphTexture();
        run.font->RequestCharactersInTexture(characters.data(), int(characters.size()), 0, 0, {});
    }
    state.SetItemsProcessed(state.iterations() * int64_t(characters.size()));
}
BENCHMARK(BM_GlyphFirstRender);

// Baseline: FreeType's rendering of the same glyphs alone.
void BM_GlyphRenderOnly(benchmark::State& state)
{
    DynamicFontRun run;
    const std::vector<uint16_t> characters = DistinctCharacters();
    for (auto _ : state)
    {
        for (uint16_t c : characters)
        {
            RenderedGlyph glyph;
            benchmark::DoNotOptimize(run.font->RenderGlyph(c, 0, 0, glyph));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(characters.size()));
}
BENCHMARK(BM_GlyphRenderOnly);
} // namespace
