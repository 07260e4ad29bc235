/*
 * Opens, keeps and chooses the FreeType faces that glyphs are rendered from, and builds the map
 * from family and style to a system font file. A character enters at GetFaceForCharacter, which
 * turns candidate names into keys. FindFaceWithCharacter and FindFace look a key up in the font's
 * own table, then in the fallback tables, then in the map, and a file opened on the way is stored
 * in the font's own table. The library and the map are process-wide, so the library has to be set
 * before files are opened and destroyed after the tables have closed their faces.
 */
#include "Runtime/Text/DynamicFontFaces.h"

#include FT_MODULE_H

#include <cstring>
#include <vector>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/SystemFonts.h"

namespace
{
FT_Library g_Library = nullptr;
// The memory record of the library CreateFreeTypeLibrary made (FreeType keeps its
// library record opaque).
FT_Memory g_LibraryMemory = nullptr;
FT_Library g_LibraryOfMemory = nullptr;
OSFontMap* g_OSFontMap = nullptr;

// FreeType hands a block from one of these three callbacks to another, so they have to agree on
// the kMemFont label, and allocation and reallocation on the alignment of 16.
void* FreeTypeAlloc(FT_Memory, long size)
{
    return ORVEX_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}

void FreeTypeFree(FT_Memory, void* block)
{
    ORVEX_FREE(kMemFont, block);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return LabelRealloc(block, size_t(newSize), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}
} // namespace

FT_Face FontFaceTable::Get(const FontFaceKey& key) const
{
    const auto it = m_Faces.find(key);
    return it == m_Faces.end() ? nullptr : it->second;
}

void FontFaceTable::Set(const FontFaceKey& key, FT_Face face)
{
    // A new key gets a null slot here, so there is nothing to close. Storing the face that is
    // already there must not close it, hence the second test below.
    FT_Face& slot = m_Faces[key];
    if (slot != nullptr && slot != face)
        FT_Done_Face(slot);
    slot = face;
}

void FontFaceTable::DestroyFaces()
{
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    m_Faces.clear();
}

int FontStyleFromStyleFlags(long styleFlags)
{
    int style = 0;
    if (styleFlags & FT_STYLE_FLAG_BOLD)
        style |= 1;
    if (styleFlags & FT_STYLE_FLAG_ITALIC)
        style |= 2;
    return style;
}

const char* CanonicalStyleName(int style)
{
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    // The mask keeps the index inside the table whatever other bits are set: style 7 gives 7 & 3 =
    // 3, "Bold Italic".
    return kNames[style & 3];
}

FT_MemoryRec_ MakeFreeTypeMemoryRecord()
{
    FT_MemoryRec_ memory;
    memory.user = nullptr;
    memory.alloc = FreeTypeAlloc;
    memory.free = FreeTypeFree;
    memory.realloc = FreeTypeRealloc;
    return memory;
}

FT_Error CreateFreeTypeLibrary(const FT_MemoryRec_& memory, FT_Library& library)
{
    library = nullptr;
    // FreeType keeps the pointer it is given rather than a copy, so the record lives on the heap
    // and has to outlast the library.
    FT_Memory record = static_cast<FT_Memory>(ORVEX_MALLOC_NULL(kMemFont, sizeof(FT_MemoryRec_)));
    if (record == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, &library);
    if (error != 0)
    {
        ORVEX_FREE(kMemFont, record);
        library = nullptr;
        return error;
    }
    // A library from FT_New_Library has no font drivers or renderers yet; without this step it
    // could open no font file.
    FT_Add_Default_Modules(library);
    g_LibraryMemory = record;
    g_LibraryOfMemory = library;
    return 0;
}

FT_Error DestroyFreeTypeLibrary(FT_Library library)
{
    if (library != nullptr)
    {
        // FreeType frees its own blocks through the memory record, so the record goes after the
        // library. Faces still open are destroyed here too, so a FontFaceTable must have closed
        // its own before.
        FT_Done_Library(library);
        if (library == g_LibraryOfMemory)
        {
            ORVEX_FREE(kMemFont, g_LibraryMemory);
            g_LibraryMemory = nullptr;
            g_LibraryOfMemory = nullptr;
        }
    }
    return 0;
}

FT_Library GetFreeTypeLibrary()
{
    return g_Library;
}

void SetFreeTypeLibrary(FT_Library library)
{
    g_Library = library;
}

FT_Int32 GetLoadFlagsForRenderingMode(int mode)
{
    switch (unsigned(mode))
    {
    case 0:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    case 3:
        return FT_LOAD_NO_HINTING;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

FontFileFaceInfo ReadFontFileFaceInfo(const std::string& path, int faceIndex)
{
    FontFileFaceInfo info;
    std::string family, style;
    int32_t styleFlags = 0, faceFlags = 0, faceCount = 0;
    bool found = false;
    // The table is asked by the bare file name, without folder and extension. When it lists the
    // file but not this face, the result stays not found and the file is not opened.
    if (GetSystemFontInfo(StripPathExtension(PathLastComponent(path)), faceIndex, family, style, styleFlags, faceFlags,
                          faceCount, found))
    {
        info.found = found;
        info.faceCount = faceCount;
        if (found)
        {
            info.familyName = family;
            info.styleName = style;
            info.styleFlags = styleFlags;
            info.faceFlags = faceFlags;
        }
        return info;
    }

    FT_Face face = nullptr;
    if (g_Library == nullptr || FT_New_Face(g_Library, path.c_str(), faceIndex, &face) != 0)
        return info;
    info.faceCount = face->num_faces;
    if (face->family_name != nullptr)
    {
        info.found = true;
        info.familyName = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        info.styleFlags = face->style_flags;
        info.faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return info;
}

void BuildOSFontMap()
{
    if (g_OSFontMap == nullptr)
        g_OSFontMap = ORVEX_NEW(OSFontMap, kMemFont);
    g_OSFontMap->clear();
    std::vector<std::string> files;
    GetSystemFontFiles(files);
    for (const std::string& path : files)
    {
        // The number of faces is known once the first has been read. A file with three faces
        // starts at 1, is corrected to 3 and goes on to indices 1 and 2; an unreadable file stays
        // at 1 and ends after one try.
        long faceCount = 1;
        for (int index = 0; index < faceCount; index++)
        {
            const FontFileFaceInfo info = ReadFontFileFaceInfo(path, index);
            if (info.faceCount > 0 || info.found)
                faceCount = info.faceCount;
            if (!info.found || (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const int style = FontStyleFromStyleFlags(info.styleFlags);
            const FontFaceKey key{info.familyName, style};
            const std::pair<std::string, int> value(path, index);
            // The first face seen for a key holds it until a different one with the plain style
            // name turns up. A face flagged bold but named "Black" gives way to one named "Bold".
            auto it = g_OSFontMap->find(key);
            if (it == g_OSFontMap->end())
                g_OSFontMap->emplace(key, value);
            else if (it->second != value && info.styleName == CanonicalStyleName(style))
                it->second = value;
        }
    }
}

void DestroyOSFontMap()
{
    ORVEX_DELETE(g_OSFontMap, kMemFont);
    g_OSFontMap = nullptr;
}

const OSFontMap& GetOSFontMap()
{
    if (g_OSFontMap == nullptr)
        BuildOSFontMap();
    return *g_OSFontMap;
}

FT_Face FindFace(FontFaceTable& table, const FontFaceKey& key, std::span<FontFaceTable* const> fallbacks)
{
    // Has is asked instead of testing Get for null, so a remembered failure ends the search here,
    // before the fallbacks and the map.
    if (table.Has(key))
        return table.Get(key);
    for (FontFaceTable* fallback : fallbacks)
        if (fallback != nullptr && fallback->Has(key))
            return fallback->Get(key);

    const OSFontMap& map = GetOSFontMap();
    const auto it = map.find(key);
    if (it == map.end() || it->second.first.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (g_Library == nullptr || FT_New_Face(g_Library, it->second.first.c_str(), it->second.second, &face) != 0)
        face = nullptr;
    // A failure is stored as null as well, which spares later requests another try at the file.
    table.Set(key, face);
    return face;
}

FT_Face FindFaceWithCharacter(FontFaceTable& table, const FontFaceKey& key, std::span<FontFaceTable* const> fallbacks,
                              uint32_t character)
{
    FT_Face face = FindFace(table, key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // The retry has style 0, so the recursion goes one level deep at most. RenderGlyph then
    // imitates the missing bold or italic.
    if (key.style != 0)
        return FindFaceWithCharacter(table, FontFaceKey{key.name, 0}, fallbacks, character);
    return nullptr;
}

namespace
{
// Removes the first occurrence of word from name; true when there was one.
bool RemoveFirst(std::string& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}
} // namespace

FT_Face GetFaceForCharacter(FontFaceTable& table, std::span<const std::string> names,
                            std::span<FontFaceTable* const> fallbacks, int style, uint32_t character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(table, FontFaceKey{name, style}, fallbacks, character))
            return face;
        // The whole name was tried first, so a family that really has such a word in its name
        // wins. Otherwise "Foo Bold Italic" with style 0 becomes family "Foo" with style 1 | 2 =
        // 3.
        FontFaceKey stripped{name, style};
        if (RemoveFirst(stripped.name, " Bold"))
            stripped.style |= 1;
        if (RemoveFirst(stripped.name, " Italic"))
            stripped.style |= 2;
        if (FT_Face face = FindFaceWithCharacter(table, stripped, fallbacks, character))
            return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(table, FontFaceKey{name, style}, fallbacks, character))
            return face;
    return nullptr;
}
