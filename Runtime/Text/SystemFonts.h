#pragma once

// What the program knows of the system's fonts: the font files in the font
// folders, a static table of the faces in the system's own font files (so
// the map of system fonts is built without opening every file), and the
// family names tried when a font's own names have no face for a character.
// Main thread; created and destroyed with the font service.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SystemFontEntry
{
    const char* familyName; // static text, never copied or freed
    const char* styleName;
    int32_t styleFlags; // FreeType style flags: bit 0 italic, bit 1 bold
    int32_t faceFlags;  // FreeType face flags: bit 0 scalable, ...
};

// File base name (no folder, no extension; case matters) -> face index -> entry.
typedef std::map<std::string, std::map<int32_t, SystemFontEntry>> SystemFontTable;

// Creates (empty) and destroys the folder list, the table and the fallback list.
void CreateSystemFontCaches();
void DestroySystemFontCaches();

void AddSystemFontEntry(SystemFontTable& table, const std::string& baseName, int32_t faceIndex, const char* familyName,
                        const char* styleName, int32_t styleFlags, int32_t faceFlags);

// True when the file is in the table. found tells whether the face index is;
// faceCount is the file's number of faces. Unlisted files leave every output untouched.
bool GetSystemFontInfo(const std::string& baseName, int32_t faceIndex, std::string& familyName, std::string& styleName,
                       int32_t& styleFlags, int32_t& faceFlags, int32_t& faceCount, bool& found);

// Common names first, then this platform's, then "LastResort"; built once.
const std::vector<std::string>& GetFallbackFontNames();

// Full paths of the font files in the font folders, folder by folder, each
// folder's entries sorted (extensions ttf, ttc, otf, dfont in any case).
void GetSystemFontFiles(std::vector<std::string>& files);
