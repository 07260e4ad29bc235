#include "Runtime/Text/Font.h"

#include "Runtime/Text/DynamicFontFaces.h"
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/DynamicFontFaces.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/GlyphTextureTarget.h"
#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
FontEnvironment g_DefaultEnvironment;
FontEnvironment* g_Environment = &g_DefaultEnvironment;

bool g_FreeTypeInitialized = false;
// Reused for every glyph FreeType does not give as 8-bit gray.
FT_Bitmap g_ConvertedBitmap;
bool g_ConvertedBitmapExists = false;

// Rebuilds in progress; the script callback fires when the outermost ends.
int g_RebuildCounter = 0;

bool GlyphKeyLess(const CharacterInfo& a, unsigned index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return unsigned(a.style) < unsigned(style);
}

// A glyph image on its way into the texture; pitch is the row length of the bytes held.
struct GlyphImage
{
    const uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<uint8_t> storage;
};
} // namespace

void SetFontEnvironment(FontEnvironment* environment)
{
    g_Environment = environment != nullptr ? environment : &g_DefaultEnvironment;
}

FontEnvironment& GetFontEnvironment()
{
    return *g_Environment;
}

Font::Font()
    : m_AsciiTable(256),
      m_FaceTable(std::make_unique<FontFaceTable>())
{
    Reset();
}

Font::~Font() = default;

void Font::Reset()
{
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

void Font::InitializeClass()
{
    CreateSystemFontCaches();
    FT_Library library = nullptr;
    if (CreateFreeTypeLibrary(MakeFreeTypeMemoryRecord(), library) != 0)
        ErrorString("Could not initialize FreeType");
    SetFreeTypeLibrary(library);
    g_FreeTypeInitialized = true;
}

void Font::CleanupClass()
{
    if (g_ConvertedBitmapExists)
    {
        FT_Bitmap_Done(GetFreeTypeLibrary(), &g_ConvertedBitmap);
        g_ConvertedBitmapExists = false;
    }
    if (g_FreeTypeInitialized)
    {
        DestroyFreeTypeLibrary(GetFreeTypeLibrary());
        SetFreeTypeLibrary(nullptr);
        g_FreeTypeInitialized = false;
    }
    DestroyOSFontMap();
    DestroySystemFontCaches();
}

// ---------------------------------------------------------------------------
// Glyph tables

int Font::CharacterToIndex(uint32_t character) const
{
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        uint8_t low = uint8_t(character & 0xFF);
        if (m_ConvertCase == 2 && low >= 0x41 && low <= 0x5A)
            low |= 0x20;
        if (m_ConvertCase == 1 && low >= 0x61 && low <= 0x7A)
            low &= uint8_t(~0x20);
        return int(int8_t(low)) - m_AsciiStartOffset;
    }
    return int(character) - m_AsciiStartOffset;
}

void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

CharacterInfo* Font::FindCharacter(unsigned index, int size, int style, bool countEmptyAscii)
{
    if (index < 256 && size == 0 && style == 0)
    {
        CharacterInfo& entry = m_AsciiTable[index];
        // A dynamic font's entry counts once recorded, even with no advance: a
        // character no face has is remembered, not rendered again every request.
        if (countEmptyAscii || entry.width != 0 || (IsDynamic() && entry.index != CharacterInfo::kNoIndex))
            return &entry;
    }
    auto it = std::lower_bound(m_GlyphList.begin(), m_GlyphList.end(), 0,
                               [&](const CharacterInfo& a, int) { return GlyphKeyLess(a, index, size, style); });
    if (it != m_GlyphList.end() && it->index == index && it->size == size && it->style == style)
        return &*it;
    return nullptr;
}

bool Font::IsCharacterInTexture(uint32_t character, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    CharacterInfo* info = FindCharacter(unsigned(CharacterToIndex(character)), size, style, false);
    if (info == nullptr)
        return false;
    info->lastUsedFrame = GetFontEnvironment().GetFrameCount();
    return true;
}

bool Font::HasCharacter(uint32_t character, int size, int style)
{
    if (IsDynamic())
        return IsRenderableCharacter(character);
    return IsCharacterInTexture(character, size, style);
}

void Font::GetCharacterRenderInfo(uint32_t character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    NormalizeSizeAndStyle(size, style);
    const unsigned index = unsigned(CharacterToIndex(character));
    const CharacterInfo* info = FindCharacter(index, size, style, true);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetCharacterWidth(uint32_t character, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* info = FindCharacter(unsigned(CharacterToIndex(character)), size, style, true);
    return info == nullptr ? 0.0f : info->width * m_Kerning;
}

float Font::GetLineSpacing(int size) const
{
    if (size != 0 && m_FontSize != 0)
        return float(size) * m_LineSpacing / float(m_FontSize);
    return m_LineSpacing;
}

float Font::HeightToFontSize(float height) const
{
    return float(m_FontSize) * height / m_LineSpacing;
}

bool Font::FindKerning(uint32_t previous, uint32_t character, float& value) const
{
    // The table is searched by the low bytes of both characters as signed values.
    auto key = [](uint32_t c) { return int(int8_t(uint8_t(c & 0xFF))); };
    const int a = key(previous), b = key(character);
    auto less = [&](const KerningPair& pair, int)
    {
        const int pa = key(pair.first.first), pb = key(pair.first.second);
        return pa != a ? pa < a : pb < b;
    };
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), 0, less);
    if (it == m_KerningValues.end() || key(it->first.first) != a || key(it->first.second) != b)
        return false;
    value = it->second;
    return true;
}

void Font::RebuildCharacterLookup()
{
    m_AsciiTable.assign(256, CharacterInfo());
    m_GlyphList.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); i++)
    {
        if (m_CharacterRects[i].index == CharacterInfo::kNoIndex)
            m_CharacterRects[i].index = unsigned(i);
        InsertCharacterLookup(m_CharacterRects[i]);
    }
}

void Font::InsertCharacterLookup(const CharacterInfo& info)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        m_AsciiTable[info.index] = info;
        return;
    }
    auto it = std::lower_bound(m_GlyphList.begin(), m_GlyphList.end(), 0,
                               [&](const CharacterInfo& a, int)
                               { return GlyphKeyLess(a, info.index, info.size, info.style); });
    if (it != m_GlyphList.end() && it->index == info.index && it->size == info.size && it->style == info.style)
        return;
    m_GlyphList.insert(it, info);
}

// ---------------------------------------------------------------------------
// Faces and glyph rendering

std::vector<FontFaceTable*> Font::FallbackFaceTables() const
{
    std::vector<FontFaceTable*> tables;
    for (Font* fallback : m_FallbackFonts)
        if (fallback != nullptr)
            tables.push_back(fallback->m_FaceTable.get());
    return tables;
}

void Font::LoadFacesFromMemory()
{
    if (m_FontData.empty())
        return;
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    // The faces read m_FontData in place: it must not change while they are open.
    if (library == nullptr || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                                 FT_Long(m_FontData.size()), 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = FontStyleFromStyleFlags(face->style_flags);
    m_FaceTable->Set(FontFaceKey{family, style}, face);
    if (style != 0)
    {
        // A bold or italic file also serves as its family's regular face.
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()), FT_Long(m_FontData.size()),
                               0, &regular) == 0)
            m_FaceTable->Set(FontFaceKey{family, 0}, regular);
    }
}

const uint8_t* Font::RenderGlyph(uint32_t character, int size, int style, RenderedGlyph& glyph)
{
    if (size == 0)
        size = m_FontSize;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return nullptr;

    std::vector<FontFaceTable*> fallbacks = FallbackFaceTables();
    FT_Face face = GetFaceForCharacter(*m_FaceTable, m_FontNames, fallbacks, style, character);
    if (face == nullptr)
    {
        // The built-in font, still under this font's names: its own face is
        // reached through its family among those names or the fallback names.
        Font* builtin = GetFontEnvironment().GetBuiltinFont();
        if (builtin == nullptr)
            return nullptr;
        std::vector<FontFaceTable*> builtinFallbacks = builtin->FallbackFaceTables();
        face = GetFaceForCharacter(*builtin->m_FaceTable, m_FontNames, builtinFallbacks, style, character);
        if (face == nullptr)
            return nullptr;
    }

    // Synthetic bold widens, synthetic italic shears.
    FT_Matrix matrix;
    matrix.xx = ((style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    FT_Set_Char_Size(face, 0, FT_F26Dot6(float(size) * 64.0f), 72, 72);

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    const FT_Int32 loadFlags = GetLoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((loadFlags >> 16) & 15)) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_ConvertedBitmapExists)
        {
            FT_Bitmap_Init(&g_ConvertedBitmap);
            g_ConvertedBitmapExists = true;
        }
        if (FT_Bitmap_Convert(library, bitmap, &g_ConvertedBitmap, 4) != 0)
            return nullptr;
        if (g_ConvertedBitmap.num_grays != 256 && g_ConvertedBitmap.num_grays > 1)
        {
            const float scale = 255.0f / float(g_ConvertedBitmap.num_grays - 1);
            const size_t count = size_t(g_ConvertedBitmap.rows) * size_t(std::abs(g_ConvertedBitmap.pitch));
            for (size_t i = 0; i < count; i++)
                g_ConvertedBitmap.buffer[i] = uint8_t(float(g_ConvertedBitmap.buffer[i]) * scale);
        }
        bitmap = &g_ConvertedBitmap;
    }

    glyph.width = bitmap->width;
    glyph.rows = bitmap->rows;
    glyph.pitch = unsigned(bitmap->pitch);
    glyph.quad =
        Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(bitmap->width), -float(bitmap->rows));
    glyph.advance = float(std::floor(double(slot->metrics.horiAdvance) * 0.015625 + 0.5));
    if (bitmap->rows * bitmap->width == 0)
        return nullptr;
    return bitmap->buffer;
}

// ---------------------------------------------------------------------------
// Glyph texture

bool Font::ResetGlyphTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const unsigned maxSize = unsigned(std::min(GetFontEnvironment().GetMaxTextureSize(), 4096));
    if (m_Packer.GetWidth() > maxSize || m_Packer.GetHeight() > maxSize)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
                    "single texture. Try using less text or a smaller font size.");
        m_Packer.SetTextureSize(maxSize, maxSize);
        return false;
    }
    if (m_Texture == nullptr)
        return false;
    const unsigned w = m_Packer.GetWidth(), h = m_Packer.GetHeight();
    if (!m_Texture->Initialize(w, h))
        return false;

    const size_t clearBytes = size_t(w) * size_t(h);
    uint8_t stackZeros[1984];
    if (clearBytes <= sizeof(stackZeros))
    {
        std::memset(stackZeros, 0, clearBytes);
        m_Texture->Upload(0, 0, int(w), int(h), stackZeros);
    }
    else
    {
        uint8_t* zeros = static_cast<uint8_t*>(ORVEX_MALLOC(kMemTempAlloc, clearBytes));
        std::memset(zeros, 0, clearBytes);
        m_Texture->Upload(0, 0, int(w), int(h), zeros);
        ORVEX_FREE(kMemTempAlloc, zeros);
    }
    m_Packer.StartOver(m_FontSize);
    return true;
}

bool Font::AddCharacterToTexture(uint32_t character, int size, int style)
{
    RenderedGlyph rendered;
    const uint8_t* bytes = RenderGlyph(character, size, style | int(m_DefaultStyle), rendered);
    int w = int(rendered.width), h = int(rendered.rows);
    Rectf quad = rendered.quad;
    float advance = rendered.advance;
    if (bytes == nullptr && w * h != 0)
    {
        w = h = 0;
        advance = 0;
    }

    GlyphImage image;
    bool flipped = false;
    if (bytes != nullptr)
    {
        const int pitch = int(rendered.pitch);
        if (w > h)
        {
            // Stored rotated: the packer's squares fill better with tall cells.
            image.storage.resize(size_t(w) * size_t(h));
            for (int j = 0; j < h; j++)
                for (int i = 0; i < w; i++)
                    image.storage[size_t(w - 1 - i) * size_t(h) + size_t(h - 1 - j)] = bytes[size_t(j) * pitch + i];
            std::swap(w, h);
            flipped = true;
            image.bytes = image.storage.data();
            image.pitch = w;
        }
        else if (pitch > w)
        {
            image.storage.resize(size_t(w) * size_t(h));
            for (int j = 0; j < h; j++)
                std::memcpy(&image.storage[size_t(j) * w], bytes + size_t(j) * pitch, size_t(w));
            image.bytes = image.storage.data();
            image.pitch = w;
        }
        else
        {
            image.bytes = bytes;
            image.pitch = pitch;
        }
        image.width = w;
        image.height = h;
    }

    const int padding = m_CharacterPadding;
    quad.x -= float(padding);
    quad.y += float(padding);
    quad.width += float(2 * padding);
    quad.height -= float(2 * padding);

    const int cellWidth = w + m_CharacterSpacing + 2 * padding;
    const int cellHeight = h + m_CharacterSpacing + 2 * padding;
    int x, y;
    if (!m_Packer.Place(cellWidth, cellHeight, x, y))
        return false;

    // The uploaded rows are as long as the image actually held, after any
    // rotation or tightening.
    if (image.bytes != nullptr)
        m_Texture->Upload(x + padding, y + padding, image.pitch, image.height, image.bytes);

    const float tw = float(m_Packer.GetWidth()), th = float(m_Packer.GetHeight());
    const Rectf uv(float(x) / tw, float(y + h + 2 * padding) / th, float(w + 2 * padding) / tw,
                   -float(h + 2 * padding) / th);
    AddCharacterInfo(uv, quad, character, flipped, size, style, advance);
    return true;
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& quad, uint32_t character, bool flipped, int size, int style,
                            float advance)
{
    CharacterInfo info;
    info.index = unsigned(int(character) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = quad;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = GetFontEnvironment().GetFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertCharacterLookup(info);
}

void Font::GrowGlyphTexture(int largestSize)
{
    m_Packer.Grow(largestSize);
}

void Font::CollectCharactersInUse(std::vector<uint16_t>& characters, std::vector<int>& sizes, std::vector<int>& styles)
{
    const int frame = GetFontEnvironment().GetFrameCount();
    sizes.assign(characters.size(), -1);
    styles.assign(characters.size(), -1);
    for (const CharacterInfo& info : m_CharacterRects)
    {
        // Queries stamp the lookup tables' entries.
        const CharacterInfo* entry = FindCharacter(info.index, info.size, info.style, true);
        if (entry == nullptr || entry->lastUsedFrame != frame)
            continue;
        characters.push_back(uint16_t(info.index));
        sizes.push_back(info.size);
        styles.push_back(info.style);
    }
}

bool Font::RequestCharactersInTexture(const uint16_t* characters, int count, int size, int style,
                                      std::span<const TextFormatChange> changes)
{
    if (!IsDynamic())
        return true;
    if (m_Texture == nullptr && !ResetGlyphTexture())
        return false;

    std::vector<uint16_t> request(characters, characters + std::max(count, 0));
    std::vector<int> sizes, styles;
    bool rebuilt = false;
    int largest = 0;
    TextFormatStack formats;
    for (bool pass = true; pass;)
    {
        pass = false;
        formats.Init(ColorRGBA32(255, 255, 255, 255), size, style);
        size_t nextChange = 0;
        const int total = int(request.size());
        for (int i = 0; i < total; i++)
        {
            while (nextChange < changes.size() && changes[nextChange].startPosition <= i)
            {
                formats.Apply(changes[nextChange]);
                i += changes[nextChange].skipCharacters;
                nextChange++;
            }
            if (i >= total)
                break;
            int charSize = formats.Top().size;
            int charStyle = formats.Top().style;
            if (rebuilt && sizes[size_t(i)] != -1)
            {
                charSize = sizes[size_t(i)];
                charStyle = styles[size_t(i)];
            }
            if (charSize == 0)
                charSize = m_FontSize;
            largest = std::max(largest, charSize);

            const uint16_t c = request[size_t(i)];
            if (!IsRenderableCharacter(c) || IsCharacterInTexture(c, charSize, charStyle))
                continue;
            if (AddCharacterToTexture(c, charSize, charStyle))
                continue;
            // Full: first keep only this frame's glyphs, then grow.
            if (!rebuilt)
            {
                CollectCharactersInUse(request, sizes, styles);
                rebuilt = true;
            }
            else
            {
                GrowGlyphTexture(largest);
            }
            if (!ResetGlyphTexture())
                return false;
            pass = true;
            break;
        }
    }

    if (rebuilt)
    {
        g_RebuildCounter++;
        TextMeshGenerator::Flush();
        GetFontEnvironment().RefreshAllTextMeshes();
        g_RebuildCounter--;
        if (g_RebuildCounter == 0)
            GetFontEnvironment().InvokeTextureRebuiltCallback(*this);
    }
    return true;
}
