#pragma once

// The font asset: the glyph tables every font answers queries from and, for a
// dynamic font, the FreeType faces its glyphs come from and the packing of
// rendered glyphs into its texture. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/GlyphPacker.h"
#include "Runtime/Text/TextFormatStack.h"

class FontFaceTable;
class GlyphTextureTarget;
class Texture;
class Texture2DGlyphTarget;
namespace Orvex
{
class Material;
}

// Code 32 or more: characters that take a glyph.
inline bool IsRenderableCharacter(uint32_t character)
{
    return character >= 32;
}

// A glyph rendered by FreeType. bytes holds rows of `pitch` bytes (row 0 at
// the top) and stays valid until the next glyph is rendered.
struct RenderedGlyph
{
    unsigned width = 0;
    unsigned rows = 0;
    // Bytes from one row to the next, rows from the top.
    unsigned pitch = 0;
    Rectf quad;
    float advance = 0.0f;
};

// The rows of a glyph bitmap from the top, |pitch| bytes apart: the buffer
// itself for a positive pitch; for a negative one (the bitmap flows upward,
// its top row last in memory) a copy in storage.
const uint8_t* GlyphRowsFromTop(const uint8_t* buffer, unsigned rows, int pitch, std::vector<uint8_t>& storage);

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kDynamicFont = -2;
    typedef std::pair<std::pair<uint16_t, uint16_t>, float> KerningPair;

    // Fonts made outside the registry (CPU-only tools and tests) have no instance id.
    explicit Font(MemLabelId label = kMemFont, ObjectCreationMode mode = kCreateObjectDefault);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Start and stop of the dynamic-font service (library, caches, system font map).
    static void InitializeClass();
    static void CleanupClass();
    // Regenerates every live text mesh, whatever font it uses.
    static void RefreshAllTextMeshes();
    // The device lost every glyph texture (they keep no CPU copy): each
    // dynamic font starts its texture over, and the texts ask for their
    // glyphs again.
    static void ResetAllGlyphTextures();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // The ranges loaded values are held to: character codes reach 0x10FFFF,
    // and a glyph cell must fit a texture of at most 4096 texels.
    static constexpr int kMaxAsciiStartOffset = 0x10FFFF;
    static constexpr int kMaxCellMargin = 1024;
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }

    // Glyph queries; size in pixels (0 = the font's own), style in FontStyle bits.
    int CharacterToIndex(uint32_t character) const;
    bool IsCharacterInTexture(uint32_t character, int size, int style);
    bool HasCharacter(uint32_t character, int size, int style);
    void GetCharacterRenderInfo(uint32_t character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetCharacterWidth(uint32_t character, int size, int style);
    float GetLineSpacing(int size) const;
    float HeightToFontSize(float height) const;
    // The kerning of a pair (low bytes compared as signed), or false.
    bool FindKerning(uint32_t previous, uint32_t character, float& value) const;

    void RebuildCharacterLookup();
    void InsertCharacterLookup(const CharacterInfo& info);

    // Dynamic fonts: faces from m_FontData, glyph rendering.
    void LoadFacesFromMemory();
    const uint8_t* RenderGlyph(uint32_t character, int size, int style, RenderedGlyph& glyph);
    FontFaceTable& GetFaceTable() { return *m_FaceTable; }

    // Dynamic fonts: the glyph texture.
    bool RequestCharactersInTexture(const uint16_t* characters, int count, int size, int style,
                                    std::span<const TextFormatChange> changes);
    bool ResetGlyphTexture();
    bool AddCharacterToTexture(uint32_t character, int size, int style);
    void AddCharacterInfo(const Rectf& uv, const Rectf& quad, uint32_t character, bool flipped, int size, int style,
                          float advance);
    void GrowGlyphTexture(int largestSize);
    void CollectCharactersInUse(std::vector<uint16_t>& characters, std::vector<int>& sizes, std::vector<int>& styles);
    // A texture target of the caller's in place of m_Texture (null: use m_Texture).
    void SetGlyphTexture(GlyphTextureTarget* texture) { m_GlyphTarget = texture; }
    void InvokeTextureRebuiltCallback();
    const GlyphPacker& GetPacker() const { return m_Packer; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Serialized fields.
    int m_AsciiStartOffset = 0;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_ConvertCase = 0;
    PPtr<Orvex::Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    std::vector<KerningPair> m_KerningValues; // sorted by the pair
    float m_PixelScale = 0.1f;
    std::vector<char> m_FontData;
    int m_FontSize = 0;
    float m_Ascent = 0.0f;
    unsigned m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int m_FontRenderingMode = 0;

private:
    // Size equal to the font's own becomes 0; a static font takes no overrides.
    void NormalizeSizeAndStyle(int& size, int& style) const;
    // Values out of their range (a damaged file's) are reported with the font's
    // name and replaced by their defaults.
    void CheckLoadedRanges();
    // The asset's name for messages.
    const char* GetDisplayName() const;
    CharacterInfo* FindCharacter(unsigned index, int size, int style, bool countEmptyAscii);
    std::vector<FontFaceTable*> FallbackFaceTables() const;

    // The target glyphs go to: the caller's, else one over m_Texture; null when neither.
    GlyphTextureTarget* GetGlyphTarget();

    GlyphTextureTarget* m_GlyphTarget = nullptr; // borrowed
    std::unique_ptr<Texture2DGlyphTarget> m_TextureTarget;
    std::vector<CharacterInfo> m_AsciiTable; // 256 records
    std::vector<CharacterInfo> m_GlyphList;  // sorted by (index, size, style)
    std::unique_ptr<FontFaceTable> m_FaceTable;
    GlyphPacker m_Packer;
};
