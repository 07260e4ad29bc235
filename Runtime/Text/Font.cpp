/*
 * Keeps a font's glyph records and metrics, answers lookups from them, and renders a dynamic
 * font's glyphs into its texture on request. RequestCharactersInTexture drives the dynamic path:
 * RenderGlyph draws a character through FreeType, AddCharacterToTexture packs and uploads it, and
 * AddCharacterInfo records where it lies. When the texture is full, the records are dropped, the
 * texture is cleared or enlarged, and the glyphs still in use are rendered again. m_AsciiTable and
 * m_GlyphList hold copies of the records in m_CharacterRects, so changing those in place calls for
 * RebuildCharacterLookup. InitializeClass has to run before a dynamic font loads its faces.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/Text/DynamicFontFaces.h"
#include FT_BITMAP_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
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
// Rows of the last upward-flowing bitmap, turned to run from the top.
std::vector<uint8_t> g_TopDownRows;

// Rebuilds in progress; the script callback fires when the outermost ends.
int g_RebuildCounter = 0;

// m_GlyphList is kept in this order, and search and insertion must share it or the binary search
// misses entries. Size comes ahead of style: index 65, size 0, style 1 sorts before index 65, size
// 12, style 0.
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

// The environment is borrowed, not owned: the caller keeps it alive until another one, or null for
// the default, is set.
void SetFontEnvironment(FontEnvironment* environment)
{
    g_Environment = environment != nullptr ? environment : &g_DefaultEnvironment;
}

FontEnvironment& GetFontEnvironment()
{
    return *g_Environment;
}

// Glyphs straight to the device; the texture keeps no CPU copy of them.
class Texture2DGlyphTarget : public GlyphTextureTarget
{
public:
    explicit Texture2DGlyphTarget(Texture2D& texture)
        : m_Texture(texture)
    {
    }

    bool Initialize(unsigned width, unsigned height) override
    {
        m_Texture.SetIsUnreloadable(true);
        // A texture of the right size that is already on the device is kept along with its old
        // pixels; ResetGlyphTexture overwrites them with zeros afterwards.
        if (unsigned(m_Texture.GetDataWidth()) == width && unsigned(m_Texture.GetDataHeight()) == height &&
            m_Texture.IsUploaded())
            return true;
        if (!m_Texture.InitTexture(int(width), int(height), kTexFormatAlpha8, 0, 1, 0))
            return false;
        m_Texture.UpdateImageData();
        return true;
    }

    void Upload(int x, int y, int width, int height, const uint8_t* bytes) override
    {
        // Alpha8 takes one byte per pixel, so width * height is the byte count and the rows have
        // to follow each other without padding. AddCharacterToTexture packs them that way.
        GetGfxDevice().UploadTextureSubData2D(m_Texture.GetTextureID(), bytes, width * height, 0, x, y, width, height,
                                              kTexFormatAlpha8, m_Texture.GetActiveColorSpaceForDevice());
    }

    Texture2D& GetTexture() const { return m_Texture; }

private:
    Texture2D& m_Texture;
};

IMPLEMENT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_AsciiTable(256),
      m_FaceTable(std::make_unique<FontFaceTable>())
{
    Reset();
}

Font::~Font()
{
    TextMeshGenerator::ForgetFont(this);
}

namespace
{
// The kerning array moves as a map of character pairs: sorted, one entry per pair.
struct KerningMapField
{
    std::vector<Font::KerningPair>& values;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(values);
    }
};
} // namespace

// One function serves both writing and reading, so the order of the calls and the Align steps are
// part of the stored layout and have to stay the same for both.
template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (IsDynamic())
    {
        // A dynamic font's glyphs are run-time state: written empty, read and dropped.
        std::vector<CharacterInfo> glyphs;
        transfer.Transfer(glyphs, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", 1);
    KerningMapField kerning{m_KerningValues};
    transfer.Transfer(kerning, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    // The size is held as an int but stored as a float, so a copy is passed: 13.9 is read as 13.
    // NaN fails both comparisons below and gives 0. The upper bound is 2^31 because a float cannot
    // hold 2147483647 exactly.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if (transfer.IsReading())
    {
        // Truncated toward zero; a value no int holds is taken as 0, not converted.
        m_FontSize = (fontSize > -2147483648.0f && fontSize < 2147483648.0f) ? int(fontSize) : 0;
    }
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

const char* Font::GetDisplayName() const
{
    return GetName()[0] != '\0' ? GetName() : "(unnamed)";
}

// Runs before the loaded values reach the index and cell arithmetic. A bad value is replaced, not
// clamped to the nearest limit: a padding of -3 becomes 0, while a spacing of -3 becomes 1.
void Font::CheckLoadedRanges()
{
    const char* name = GetDisplayName();
    auto check = [name](int& value, const char* field, int min, int max, int fallback)
    {
        if (value >= min && value <= max)
            return;
        ErrorString(FormatString("Font '%s': %s %d is out of range (%d to %d); %d is used", name, field, value, min,
                                 max, fallback));
        value = fallback;
    };
    check(m_AsciiStartOffset, "m_AsciiStartOffset", -kMaxAsciiStartOffset, kMaxAsciiStartOffset, 0);
    check(m_CharacterPadding, "m_CharacterPadding", 0, kMaxCellMargin, 0);
    check(m_CharacterSpacing, "m_CharacterSpacing", 0, kMaxCellMargin, 1);
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    CheckLoadedRanges();
    if (m_PixelScale < 0.0f)
    {
        // Legacy data: the scale was stored as the texture's pixel width.
        Texture* texture = m_Texture.Resolve();
        if (texture == nullptr)
            if (Orvex::Material* material = m_DefaultMaterial.Resolve())
                texture = dynamic_pptr_cast<Texture>(material->GetTexture(FastPropertyName("_MainTex").index));
        float scale = 1.0f;
        // A stored -256 with a texture 512 pixels wide gives a scale of 0.5. Glyph quads then
        // become 2 by -2, and advances and line spacing double. The scale is positive afterwards,
        // so a second awake does not convert again.
        if (texture != nullptr && texture->GetDataWidth() != 0)
            scale = -m_PixelScale / float(texture->GetDataWidth());
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    // The lookup tables hold copies, so they are filled after the conversion above; built earlier,
    // they would keep the unscaled quads and advances.
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        // The faces read m_FontData in place: a new awake opens them anew.
        m_FaceTable = std::make_unique<FontFaceTable>();
        // This may put the family name of the font data at the front of m_FontNames, so that the
        // font's own face is tried first when a character is rendered.
        LoadFacesFromMemory();
        ResetGlyphTexture();
    }
    if ((mode & kDidLoadFromDisk) == 0)
        RefreshAllTextMeshes();
}

void Font::RefreshAllTextMeshes()
{
    GetFontEnvironment().RefreshAllTextMeshes();
}

void Font::ResetAllGlyphTextures()
{
    std::vector<Object*> fonts;
    Object::FindObjectsOfClass(ClassID(Font), &fonts, false);
    std::vector<int> reset;
    for (Object* object : fonts)
    {
        Font* font = static_cast<Font*>(object);
        // A font whose texture could not be reset is left out and gets no callback.
        if (font->IsDynamic() && font->ResetGlyphTexture())
            reset.push_back(font->GetInstanceID());
    }
    if (reset.empty())
        return;
    // The meshes are refreshed after the loop has reset the fonts, because a texture reset later
    // would wipe glyphs that a refresh had just requested.
    TextMeshGenerator::Flush();
    RefreshAllTextMeshes();
    // Scripts hear of it as of any rebuild; one may destroy another font.
    for (int id : reset)
        if (Font* font = dynamic_pptr_cast<Font>(FindObjectByInstanceID(id)))
            font->InvokeTextureRebuiltCallback();
}

void Font::InvokeTextureRebuiltCallback()
{
    GetFontEnvironment().InvokeTextureRebuiltCallback(*this);
}

GlyphTextureTarget* Font::GetGlyphTarget()
{
    // A target set on the font itself wins over the one made for m_Texture.
    if (m_GlyphTarget != nullptr)
        return m_GlyphTarget;
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(m_Texture.Resolve());
    if (texture == nullptr)
    {
        m_TextureTarget.reset();
        return nullptr;
    }
    // The wrapper holds a reference to its texture, so it is made anew when m_Texture resolves to
    // a different object; otherwise uploads would go on to the previous texture.
    if (m_TextureTarget == nullptr || &m_TextureTarget->GetTexture() != texture)
        m_TextureTarget = std::make_unique<Texture2DGlyphTarget>(*texture);
    return m_TextureTarget.get();
}

void FontEnvironment::InvokeTextureRebuiltCallback(Font& font)
{
    ScriptingMethodPtr method = GetCommonScriptClasses().Font_InvokeTextureRebuilt_Internal;
    if (method == nullptr)
        return;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&font);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = wrapper;
    invocation.objectInstanceID = font.GetInstanceID();
    invocation.Invoke();
}

namespace
{
int gFontFrame = 0;
}

void AdvanceDynamicFontFrame()
{
    // This count decides which glyphs survive a rebuild. Between two calls, a glyph that was
    // requested or found in the texture counts as in use.
    gFontFrame++;
}

int FontEnvironment::GetFrameCount() const
{
    return gFontFrame;
}

int FontEnvironment::GetMaxTextureSize() const
{
    return GetGraphicsCaps().maxTextureSize;
}

void Font::Reset()
{
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

void Font::InitializeClass()
{
    if (g_FreeTypeInitialized)
        return;
    CreateSystemFontCaches();
    FT_Library library = nullptr;
    if (CreateFreeTypeLibrary(MakeFreeTypeMemoryRecord(), library) != 0)
        ErrorString("Could not initialize FreeType");
    // After a failure the library is null and the flag is still set, so later calls do not try
    // again. LoadFacesFromMemory and RenderGlyph test for the null library.
    SetFreeTypeLibrary(library);
    g_FreeTypeInitialized = true;
}

void Font::CleanupClass()
{
    if (g_ConvertedBitmapExists)
    {
        // The converted bitmap's buffer was allocated through the library, so it has to be
        // released while the library still exists.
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

namespace
{
// Code minus offset, in a wide type: the offset comes from the file. A result
// no int holds (only a value set past the loaded range gives one) is one that
// no glyph has.
int GlyphIndexOfCode(int64_t code, int offset)
{
    const int64_t index = code - int64_t(offset);
    return index >= INT32_MIN && index <= INT32_MAX ? int(index) : INT32_MIN;
}
} // namespace

int Font::CharacterToIndex(uint32_t character) const
{
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        // With case conversion just the low byte of the character takes part. With an offset of 32
        // and m_ConvertCase 2, 'A' (65) becomes 'a' (97) and gives index 65. Bytes from 0x80 up
        // count as negative: 0xE9 is -23 before the offset is taken off.
        uint8_t low = uint8_t(character & 0xFF);
        if (m_ConvertCase == 2 && low >= 0x41 && low <= 0x5A)
            low |= 0x20;
        if (m_ConvertCase == 1 && low >= 0x61 && low <= 0x7A)
            low &= uint8_t(~0x20);
        return GlyphIndexOfCode(int8_t(low), m_AsciiStartOffset);
    }
    return GlyphIndexOfCode(character, m_AsciiStartOffset);
}

void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    // The font's own size is recorded as 0, so asking for 16 in a font of size 16 and asking for 0
    // find the same entry. The lookup methods call this before FindCharacter.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

// Glyphs below index 256 in the font's own size and plain style sit in a table read directly; the
// others are in the sorted list. With countEmptyAscii a table entry is returned even if blank. The
// pointer leads into these containers, so adding a glyph or rebuilding the lookup can make it
// invalid.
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
    // A blank table entry falls through to here and ends as null, because InsertCharacterLookup
    // never puts such a key into the list.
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
    // The stamp marks the glyph as used in this frame, which is what CollectCharactersInUse goes
    // by when the texture is full. A lookup that skips it would let a visible glyph be dropped.
    info->lastUsedFrame = GetFontEnvironment().GetFrameCount();
    return true;
}

// For a dynamic font this tells whether the character may be requested, not whether it is in the
// texture or a face has it.
bool Font::HasCharacter(uint32_t character, int size, int style)
{
    if (IsDynamic())
        return IsRenderableCharacter(character);
    return IsCharacterInTexture(character, size, style);
}

// This looks up without rendering: a glyph that is not recorded gives empty rectangles, so for a
// dynamic font RequestCharactersInTexture comes first. The frame stamp is left as it is.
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
    // m_Kerning is a factor on the advance, not a pair value: an advance of 8 with 1.5 gives 12.
    // Pair values come from FindKerning.
    return info == nullptr ? 0.0f : info->width * m_Kerning;
}

float Font::GetLineSpacing(int size) const
{
    // The spacing grows in proportion to the size: with a font size of 16 and a spacing of 20,
    // size 32 gives 32 * 20 / 16 = 40. Size 0 means the font's own and returns the stored value.
    if (size != 0 && m_FontSize != 0)
        return float(size) * m_LineSpacing / float(m_FontSize);
    return m_LineSpacing;
}

float Font::HeightToFontSize(float height) const
{
    // The reverse of GetLineSpacing: with the same font size of 16 and spacing of 20, a height of
    // 40 gives 16 * 40 / 20 = 32.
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
    // The search needs the pairs sorted by the first key and then the second. When no pair
    // matches, value is left untouched, so the caller has to go by the result.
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
        // A record stored without an index takes its position in the list: the fourth such entry
        // becomes index 3.
        if (m_CharacterRects[i].index == CharacterInfo::kNoIndex)
            m_CharacterRects[i].index = unsigned(i);
        InsertCharacterLookup(m_CharacterRects[i]);
    }
}

void Font::InsertCharacterLookup(const CharacterInfo& info)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        // For a repeated key the last record wins in this table, whereas in the sorted list below
        // the first one stays.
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
    // The pointers are borrowed from the fallback fonts and are good for one lookup; a fallback
    // that awakes again replaces its table. The fallbacks of a fallback are not followed.
    std::vector<FontFaceTable*> tables;
    for (const PPtr<Font>& reference : m_FallbackFonts)
        if (Font* fallback = reference.Resolve())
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
        ErrorString(FormatString("Failed to load font from memory: font '%s' (%zu bytes) is not a font file FreeType "
                                 "can read",
                                 GetDisplayName(), m_FontData.size()));
        return;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    // The family has to be among the names, since RenderGlyph searches by m_FontNames and would
    // not reach this face otherwise. The test keeps a second awake from adding it again.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = FontStyleFromStyleFlags(face->style_flags);
    m_FaceTable->Set(FontFaceKey{family, style}, face);
    if (style != 0)
    {
        // A bold or italic file also serves as its family's regular face.
        FT_Face regular = nullptr;
        // A second face is opened instead of storing the first under two keys, because the table
        // closes the face of every entry and would close a shared one twice.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()), FT_Long(m_FontData.size()),
                               0, &regular) == 0)
            m_FaceTable->Set(FontFaceKey{family, 0}, regular);
    }
}

// Returns the 8-bit rows of the glyph, top row first, or null when there is nothing to draw. The
// bytes belong to the face's glyph slot or to a buffer reused for later glyphs, so they must be
// used before the next glyph is rendered.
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
    // The values are 16.16 fixed point: 0x14000 is 1.25, and 0x4000 is 0.25, which moves a point
    // 20 pixels above the baseline 5 to the right. A face that is already bold or italic is not
    // altered a second time.
    matrix.xx = ((style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // A face is reused for other styles and sizes and keeps its last transform, so it is set for
    // each glyph, even when it is the identity, and before the glyph is loaded.
    FT_Set_Transform(face, &matrix, nullptr);
    // A glyph larger than the largest glyph texture could never be placed: such
    // sizes (a damaged file's, say) and those FreeType refuses render nothing.
    if (size <= 0 || size > 4096 || FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return nullptr;

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    const FT_Int32 loadFlags = GetLoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // Bits 16 to 19 of the load flags carry the render mode: FT_LOAD_TARGET_MONO yields the mono
    // mode, the other flags used here yield 0, normal gray. A glyph that came as a bitmap needs no
    // rendering.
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
        // Converted pixels run from 0 to num_grays - 1. A one-bit glyph has 2 levels, so the scale
        // is 255 and its pixels become 0 or 255.
        if (g_ConvertedBitmap.num_grays != 256 && g_ConvertedBitmap.num_grays > 1)
        {
            // Only the pixels of each row: the padding past them keeps what an
            // earlier glyph's scaling left, which must not be scaled again.
            const float scale = 255.0f / float(g_ConvertedBitmap.num_grays - 1);
            const size_t pitch = size_t(std::abs(g_ConvertedBitmap.pitch));
            for (size_t row = 0; row < size_t(g_ConvertedBitmap.rows); row++)
                for (size_t i = 0; i < size_t(g_ConvertedBitmap.width); i++)
                {
                    uint8_t& level = g_ConvertedBitmap.buffer[row * pitch + i];
                    level = uint8_t(std::min(255.0f, float(level) * scale));
                }
        }
        bitmap = &g_ConvertedBitmap;
    }

    glyph.width = bitmap->width;
    glyph.rows = bitmap->rows;
    glyph.pitch = unsigned(std::abs(bitmap->pitch));
    // The top edge is measured from the ascent and the height runs downward: left 1, top 12,
    // ascent 14 and an 8 by 10 bitmap give x 1, y -2, width 8, height -10.
    glyph.quad =
        Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(bitmap->width), -float(bitmap->rows));
    // The advance is in 1/64 pixel and is rounded to whole pixels: 650 is 10.16 and gives 10,
    // while 672 is 10.5 and gives 11.
    glyph.advance = float(std::floor(double(slot->metrics.horiAdvance) * 0.015625 + 0.5));
    // A blank glyph such as a space returns null with its advance already set, so
    // AddCharacterToTexture still records how far the pen moves.
    if (bitmap->rows * bitmap->width == 0)
        return nullptr;
    return GlyphRowsFromTop(bitmap->buffer, bitmap->rows, bitmap->pitch, g_TopDownRows);
}

const uint8_t* GlyphRowsFromTop(const uint8_t* buffer, unsigned rows, int pitch, std::vector<uint8_t>& storage)
{
    if (pitch >= 0 || buffer == nullptr)
        return buffer;
    // A negative pitch means the bitmap flows upward: its top row is the last in memory.
    const size_t stride = size_t(-int64_t(pitch));
    // Three rows with a pitch of -4 take 12 bytes: the row at offset 8 is copied to 0, the one at
    // 4 stays in the middle, and the one at 0 goes to 8. The result lasts until storage is next
    // used.
    storage.resize(stride * rows);
    for (unsigned j = 0; j < rows; j++)
        std::memcpy(&storage[j * stride], buffer + size_t(rows - 1 - j) * stride, stride);
    return storage.data();
}

// ---------------------------------------------------------------------------
// Glyph texture

bool Font::ResetGlyphTexture()
{
    if (!IsDynamic())
        return true;
    // The records go first because they point at places in the texture that is about to be wiped.
    // On any failure below, the font is left without glyph records.
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const unsigned maxSize = unsigned(std::min(GetFontEnvironment().GetMaxTextureSize(), 4096));
    // This is how growth ends: once the packer has grown past the limit, the request fails. The
    // size is set back to the limit so that a later reset can get past this test.
    if (m_Packer.GetWidth() > maxSize || m_Packer.GetHeight() > maxSize)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
                    "single texture. Try using less text or a smaller font size.");
        m_Packer.SetTextureSize(maxSize, maxSize);
        return false;
    }
    GlyphTextureTarget* target = GetGlyphTarget();
    if (target == nullptr)
        return false;
    const unsigned w = m_Packer.GetWidth(), h = m_Packer.GetHeight();
    if (!target->Initialize(w, h))
        return false;

    const size_t clearBytes = size_t(w) * size_t(h);
    uint8_t stackZeros[1984];
    // A small texture is cleared from the stack and a larger one from a temporary block: 32 by 32
    // needs 1024 bytes and fits, 64 by 64 needs 4096 and does not.
    if (clearBytes <= sizeof(stackZeros))
    {
        std::memset(stackZeros, 0, clearBytes);
        target->Upload(0, 0, int(w), int(h), stackZeros);
    }
    else
    {
        uint8_t* zeros = static_cast<uint8_t*>(ORVEX_MALLOC(kMemTempAlloc, clearBytes));
        std::memset(zeros, 0, clearBytes);
        target->Upload(0, 0, int(w), int(h), zeros);
        ORVEX_FREE(kMemTempAlloc, zeros);
    }
    // The packer starts over once the texture is known to be cleared, so new cells do not lie over
    // old pixels.
    m_Packer.StartOver(m_FontSize);
    return true;
}

// Returns false when the packer has no room, and nothing is recorded then, so the caller can
// rebuild and try again. A character that cannot be rendered still gets a record, which stops it
// from being tried at every request.
bool Font::AddCharacterToTexture(uint32_t character, int size, int style)
{
    RenderedGlyph rendered;
    // The default style is added for rendering alone. The record keeps the style that was asked
    // for, because later lookups search by that one.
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
            // A row from left to right becomes a column from bottom to top. For an image 3 wide
            // and 2 high, the top left pixel goes to 2 * 2 + 1 = 5, the last byte, and the bottom
            // right one to 0.
            for (int j = 0; j < h; j++)
                for (int i = 0; i < w; i++)
                    image.storage[size_t(w - 1 - i) * size_t(h) + size_t(h - 1 - j)] = bytes[size_t(j) * pitch + i];
            // From here on w and h describe the stored image, while quad keeps the upright size
            // for drawing; the flipped flag tells the two apart.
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
    // The quad grows by the padding on every side. Its height is negative, so subtracting makes it
    // taller: with padding 2, a height of -10 becomes -14 and the top edge moves up by 2.
    quad.x -= float(padding);
    quad.y += float(padding);
    quad.width += float(2 * padding);
    quad.height -= float(2 * padding);

    // An 8 by 12 image with spacing 1 and padding 1 takes a cell of 11 by 15. The spacing lies
    // outside the drawn area and keeps neighbouring glyphs apart.
    const int cellWidth = w + m_CharacterSpacing + 2 * padding;
    const int cellHeight = h + m_CharacterSpacing + 2 * padding;
    int x, y;
    if (!m_Packer.Place(cellWidth, cellHeight, x, y))
        return false;

    // The uploaded rows are as long as the image actually held, after any
    // rotation or tightening.
    if (image.bytes != nullptr)
        if (GlyphTextureTarget* target = GetGlyphTarget())
            target->Upload(x + padding, y + padding, image.pitch, image.height, image.bytes);

    // The rectangle covers image and padding but not the spacing, and its height is negative like
    // the quad's. In a 128 by 128 texture, an 8 by 12 image with padding 1 placed at 10, 20 gives
    // x 10/128, y 34/128, width 10/128, height -14/128.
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
    info.index = unsigned(GlyphIndexOfCode(character, m_AsciiStartOffset));
    info.uv = uv;
    info.vert = quad;
    info.width = advance;
    // Recorded as 0 for the font's own size, in step with NormalizeSizeAndStyle; under the real
    // number a lookup would miss the glyph.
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
    // The requested characters get -1, meaning that the text's format still decides; the glyphs
    // added behind them bring their own size and style. The three lists stay equally long.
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

// Returns true once the renderable characters have been handled and false when the texture cannot
// be reset or grown enough. A rebuild wipes the glyphs placed so far, so it starts another pass
// from the first character, and the loop ends with a pass that finds or places everything.
bool Font::RequestCharactersInTexture(const uint16_t* characters, int count, int size, int style,
                                      std::span<const TextFormatChange> changes)
{
    if (!IsDynamic())
        return true;
    if (GetGlyphTarget() == nullptr && !ResetGlyphTexture())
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
            // Changes are taken in order of position, and the characters they cover are skipped: a
            // change at 3 that skips 4 moves i from 3 to 7. The skip can run past the end, hence
            // the test after the loop.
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
            // The largest size met so far is kept across passes, because GrowGlyphTexture is given
            // it.
            largest = std::max(largest, charSize);

            const uint16_t c = request[size_t(i)];
            // Finding a glyph also stamps it as used in this frame, so glyphs that were already
            // there before this request survive a rebuild too.
            if (!IsRenderableCharacter(c) || IsCharacterInTexture(c, charSize, charStyle))
                continue;
            if (AddCharacterToTexture(c, charSize, charStyle))
                continue;
            // Full: first keep only this frame's glyphs, then grow.
            if (!rebuilt)
            {
                // This has to come before ResetGlyphTexture, which clears the records it reads. It
                // runs once per request, since the list then already holds the glyphs to keep.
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
        // The rebuild moved glyphs, so texture coordinates in existing meshes are out of date. If
        // the refresh leads back here and rebuilds again, the counter goes from 1 to 2 and back to
        // 1, and that inner call does not fire the callback.
        TextMeshGenerator::Flush();
        GetFontEnvironment().RefreshAllTextMeshes();
        g_RebuildCounter--;
        if (g_RebuildCounter == 0)
            GetFontEnvironment().InvokeTextureRebuiltCallback(*this);
    }
    return true;
}
