/*
 * Finds the folders that may hold font files by walking a directory tree, and keeps the result for
 * later calls. FolderList holds the one shared list; it stays unset until the first
 * GetFontFolderPaths or SetFontFolderPaths, so a list set first means that the disk is not
 * searched.
 */
#include "Runtime/Text/PlatformFonts.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace
{
std::optional<std::vector<std::string>>& FolderList()
{
    static std::optional<std::vector<std::string>> folders;
    return folders;
}

void CollectLeafFolders(const std::filesystem::path& folder, std::vector<std::string>& out, int depth)
{
    // With an error code, a folder that cannot be opened is skipped instead of throwing.
    std::error_code error;
    bool hasSubfolder = false;
    // Symbolic links are not followed into: a link cycle must not hang the start.
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return;
    std::vector<std::filesystem::path> subfolders;
    for (const std::filesystem::directory_entry& entry : it)
    {
        if (entry.is_directory(error) && !entry.is_symlink(error))
            subfolders.push_back(entry.path());
    }
    for (const std::filesystem::path& sub : subfolders)
    {
        hasSubfolder = true;
        // The root has depth 0, so folders more than 16 levels down are not visited. A folder at
        // the limit that has sub-folders is not listed either.
        if (depth < 16)
            CollectLeafFolders(sub, out, depth + 1);
    }
    if (!hasSubfolder)
        out.push_back(folder.string());
}
} // namespace

std::vector<std::string> FindLeafFolders(const std::string& root)
{
    std::vector<std::string> folders;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error))
        return folders;
    CollectLeafFolders(root, folders, 0);
    // Directory iteration has no fixed order.
    std::sort(folders.begin(), folders.end());
    return folders;
}

const std::vector<std::string>& GetFontFolderPaths()
{
    std::optional<std::vector<std::string>>& folders = FolderList();
    // Tests whether a list was set, not whether it has entries: an empty list set by the host
    // stays empty.
    if (!folders)
        folders = FindLeafFolders("/usr/share/fonts");
    return *folders;
}

void SetFontFolderPaths(const std::vector<std::string>& folders)
{
    FolderList() = folders;
}

const std::vector<std::string>& GetPlatformFallbackFontNames()
{
    static const std::vector<std::string> names = {
        "DejaVu Sans",         "Liberation Sans",  "Noto Sans",           "FreeSans",
        "Droid Sans Fallback", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
    };
    return names;
}
