#pragma once

// Where this platform keeps its font files and which families it offers as
// last resorts. On Linux the folders are the leaf folders under
// /usr/share/fonts, found once on first use.

#include <string>
#include <vector>

// Font folders, sorted; found once, then kept.
const std::vector<std::string>& GetFontFolderPaths();
// Replaces the folder list (a host with its own font folders; tests).
void SetFontFolderPaths(const std::vector<std::string>& folders);
// Every folder below root (root included) that has no sub-folder, sorted.
std::vector<std::string> FindLeafFolders(const std::string& root);

// Family names tried after the common ones, in order. "DejaVu Sans" comes
// first: it is the built-in font's family, so a font whose own names and the
// common names find nothing still reaches the built-in font's face.
const std::vector<std::string>& GetPlatformFallbackFontNames();
