/*
 * Answers lookups of system font faces from a built-in table, lists the font files found on disk
 * and supplies the fallback family names. Three heap-allocated caches back these queries, and each
 * query creates them on demand when the pointer it needs is null. The face table and the name list
 * are filled the first time they are asked for and then kept, while the folder list is fetched
 * again for every file listing. Nothing here locks, so calls must not overlap between threads.
 */
#include "Runtime/Text/SystemFonts.h"

#include <set>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/PlatformFonts.h"

namespace
{
// One face of one font file, in the shape AddSystemFontEntry takes. The names are string literals,
// so the pointers that end up in the table stay valid for the whole run.
struct SystemFontRow
{
    const char* baseName;
    int32_t faceIndex;
    const char* familyName;
    const char* styleName;
    int32_t styleFlags;
    int32_t faceFlags;
};

// The faces of the font files that the system's Debian font packages
// (fonts-dejavu-core and fonts-dejavu-extra) install, as FreeType reports them.
const SystemFontRow kSystemFontRows[] = {
    {"DejaVuMathTeXGyre", 0, "DejaVu Math TeX Gyre", "Regular", 0, 2585},
    {"DejaVuSans-Bold", 0, "DejaVu Sans", "Bold", 2, 2649},
    {"DejaVuSans-BoldOblique", 0, "DejaVu Sans", "Bold Oblique", 3, 2649},
    {"DejaVuSans-ExtraLight", 0, "DejaVu Sans", "ExtraLight", 0, 2649},
    {"DejaVuSans-Oblique", 0, "DejaVu Sans", "Oblique", 1, 2649},
    {"DejaVuSans", 0, "DejaVu Sans", "Book", 0, 2649},
    {"DejaVuSansCondensed-Bold", 0, "DejaVu Sans", "Condensed Bold", 2, 2649},
    {"DejaVuSansCondensed-BoldOblique", 0, "DejaVu Sans", "Condensed Bold Oblique", 3, 2649},
    {"DejaVuSansCondensed-Oblique", 0, "DejaVu Sans", "Condensed Oblique", 1, 2649},
    {"DejaVuSansCondensed", 0, "DejaVu Sans", "Condensed", 0, 2649},
    {"DejaVuSansMono-Bold", 0, "DejaVu Sans Mono", "Bold", 2, 2589},
    {"DejaVuSansMono-BoldOblique", 0, "DejaVu Sans Mono", "Bold Oblique", 3, 2589},
    {"DejaVuSansMono-Oblique", 0, "DejaVu Sans Mono", "Oblique", 1, 2589},
    {"DejaVuSansMono", 0, "DejaVu Sans Mono", "Book", 0, 2589},
    {"DejaVuSerif-Bold", 0, "DejaVu Serif", "Bold", 2, 2649},
    {"DejaVuSerif-BoldItalic", 0, "DejaVu Serif", "Bold Italic", 3, 2649},
    {"DejaVuSerif-Italic", 0, "DejaVu Serif", "Italic", 1, 2649},
    {"DejaVuSerif", 0, "DejaVu Serif", "Book", 0, 2649},
    {"DejaVuSerifCondensed-Bold", 0, "DejaVu Serif", "Condensed Bold", 2, 2649},
    {"DejaVuSerifCondensed-BoldItalic", 0, "DejaVu Serif", "Condensed Bold Italic", 3, 2649},
    {"DejaVuSerifCondensed-Italic", 0, "DejaVu Serif", "Condensed Italic", 1, 2649},
    {"DejaVuSerifCondensed", 0, "DejaVu Serif", "Condensed", 0, 2649},
};

// The three pointers are set together and cleared together, which is why CreateSystemFontCaches
// can test just one of them.
std::vector<std::string>* g_FontFolders = nullptr;
SystemFontTable* g_SystemFontTable = nullptr;
std::vector<std::string>* g_FallbackFontNames = nullptr;

void FillSystemFontTable(SystemFontTable& table)
{
    // Rows are added only while the table is empty, so a table that already holds an entry gets
    // none of the built-in ones.
    if (!table.empty())
        return;
    for (const SystemFontRow& row : kSystemFontRows)
        AddSystemFontEntry(table, row.baseName, row.faceIndex, row.familyName, row.styleName, row.styleFlags,
                           row.faceFlags);
}

bool HasFontExtension(const std::string& path)
{
    std::string extension = PathExtension(path);
    // Folds ASCII capitals only, so the result does not depend on the locale: "TTF" becomes "ttf"
    // and matches.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}
} // namespace

void CreateSystemFontCaches()
{
    if (g_SystemFontTable != nullptr)
        return;
    g_FontFolders = ORVEX_NEW(std::vector<std::string>, kMemFont);
    g_SystemFontTable = ORVEX_NEW(SystemFontTable, kMemFont);
    g_FallbackFontNames = ORVEX_NEW(std::vector<std::string>, kMemFont);
}

// A reference obtained from GetFallbackFontNames dangles after this call. Resetting the pointers
// to null lets the next query build the caches afresh.
void DestroySystemFontCaches()
{
    ORVEX_DELETE(g_FontFolders, kMemFont);
    ORVEX_DELETE(g_SystemFontTable, kMemFont);
    ORVEX_DELETE(g_FallbackFontNames, kMemFont);
    g_FontFolders = nullptr;
    g_SystemFontTable = nullptr;
    g_FallbackFontNames = nullptr;
}

void AddSystemFontEntry(SystemFontTable& table, const std::string& baseName, int32_t faceIndex, const char* familyName,
                        const char* styleName, int32_t styleFlags, int32_t faceFlags)
{
    // The first face of a file creates its inner map; a repeated base name and face index
    // overwrites the earlier entry.
    table[baseName][faceIndex] = SystemFontEntry{familyName, styleName, styleFlags, faceFlags};
}

bool GetSystemFontInfo(const std::string& baseName, int32_t faceIndex, std::string& familyName, std::string& styleName,
                       int32_t& styleFlags, int32_t& faceFlags, int32_t& faceCount, bool& found)
{
    if (g_SystemFontTable == nullptr)
        CreateSystemFontCaches();
    FillSystemFontTable(*g_SystemFontTable);
    const SystemFontTable::const_iterator file = g_SystemFontTable->find(baseName);
    if (file == g_SystemFontTable->end() || file->second.empty())
        return false;
    // Map keys are ordered, so the last one is the highest face index: a file listed with index 0
    // alone gives 1. This is set before the face lookup, so the caller learns the count even when
    // its index is not listed.
    faceCount = file->second.rbegin()->first + 1;
    const auto face = file->second.find(faceIndex);
    if (face == file->second.end())
    {
        found = false;
        return true;
    }
    familyName = face->second.familyName;
    styleName = face->second.styleName;
    styleFlags = face->second.styleFlags;
    faceFlags = face->second.faceFlags;
    found = true;
    return true;
}

const std::vector<std::string>& GetFallbackFontNames()
{
    if (g_FallbackFontNames == nullptr)
        CreateSystemFontCaches();
    std::vector<std::string>& names = *g_FallbackFontNames;
    // An empty list means "not built yet". Once built it holds at least "LastResort", so later
    // calls skip this block and earlier references keep their contents.
    if (names.empty())
    {
        names = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic"};
        for (const std::string& name : GetPlatformFallbackFontNames())
            names.push_back(name);
        names.push_back("LastResort");
    }
    return names;
}

void GetSystemFontFiles(std::vector<std::string>& files)
{
    if (g_FontFolders == nullptr)
        CreateSystemFontCaches();
    files.clear();
    *g_FontFolders = GetFontFolderPaths();
    for (const std::string& folder : *g_FontFolders)
    {
        // The ordered set is what sorts the entries within one folder; the folders themselves keep
        // the order they were given in.
        std::set<std::string> entries;
        // A folder that cannot be listed is skipped, and the remaining ones still contribute their
        // files.
        if (!GetDirectoryEntries(folder, entries))
            continue;
        for (const std::string& entry : entries)
            if (HasFontExtension(entry))
                files.push_back(entry);
    }
}
