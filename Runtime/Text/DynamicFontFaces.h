#pragma once

// The FreeType side of dynamic fonts: the one FreeType library of the process
// (its memory under the "Font" label), the faces each font opens (from its own
// font data or from system font files), the choice of a face for a character,
// and the map of the system's scalable faces by (family, style).
// No locks: faces are opened and glyphs rendered from one thread at a time.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>

// Family name and FontStyle bits (bit 0 bold, bit 1 italic).
struct FontFaceKey
{
    std::string name;
    int style = 0;

    bool operator<(const FontFaceKey& other) const
    {
        return name != other.name ? name < other.name : style < other.style;
    }
    bool operator==(const FontFaceKey& other) const { return name == other.name && style == other.style; }
};

// A font's open faces; a null face is a remembered failure (a file face
// that could not be opened). Owns the faces.
class FontFaceTable
{
public:
    FontFaceTable() = default;
    FontFaceTable(const FontFaceTable&) = delete;
    FontFaceTable& operator=(const FontFaceTable&) = delete;
    ~FontFaceTable() { DestroyFaces(); }

    bool Has(const FontFaceKey& key) const { return m_Faces.count(key) != 0; }
    FT_Face Get(const FontFaceKey& key) const;
    // Stores a face under the key, closing any face stored there before.
    void Set(const FontFaceKey& key, FT_Face face);
    void DestroyFaces();
    size_t Size() const { return m_Faces.size(); }

private:
    std::map<FontFaceKey, FT_Face> m_Faces;
};

// Where a system face lives: file path and face index in the file.
typedef std::map<FontFaceKey, std::pair<std::string, int>> OSFontMap;

// FontStyle bits of a FreeType face from its style flags.
int FontStyleFromStyleFlags(long styleFlags);
// "Regular", "Bold", "Italic", "Bold Italic" for styles 0 to 3.
const char* CanonicalStyleName(int style);

// Process-wide library. CreateFreeTypeLibrary copies the memory record;
// returns a FreeType error code (0 on success).
FT_Error CreateFreeTypeLibrary(const FT_MemoryRec_& memory, FT_Library& library);
FT_Error DestroyFreeTypeLibrary(FT_Library library);
FT_MemoryRec_ MakeFreeTypeMemoryRecord();

// The library the font service created, or null before it started.
FT_Library GetFreeTypeLibrary();
void SetFreeTypeLibrary(FT_Library library);

// Load flags per rendering mode 0..3; other modes log and use mode 0's.
FT_Int32 GetLoadFlagsForRenderingMode(int mode);

struct FontFileFaceInfo
{
    bool found = false;
    std::string familyName;
    std::string styleName;
    long styleFlags = 0;
    long faceFlags = 0;
    long faceCount = 0;
};
// From the system font table when it lists the file, else by opening the file.
FontFileFaceInfo ReadFontFileFaceInfo(const std::string& path, int faceIndex);

void BuildOSFontMap();
void DestroyOSFontMap();
// The map, built on first need.
const OSFontMap& GetOSFontMap();

// The face for a key: the table's own entry, else a fallback font's, else a
// system file opened into the table.
FT_Face FindFace(FontFaceTable& table, const FontFaceKey& key, std::span<FontFaceTable* const> fallbacks);
// FindFace when that face has the character; else the same in plain style.
FT_Face FindFaceWithCharacter(FontFaceTable& table, const FontFaceKey& key, std::span<FontFaceTable* const> fallbacks,
                              uint32_t character);
// The font's names in order (each also with " Bold"/" Italic" moved into the
// style), then the fallback family names.
FT_Face GetFaceForCharacter(FontFaceTable& table, std::span<const std::string> names,
                            std::span<FontFaceTable* const> fallbacks, int style, uint32_t character);
