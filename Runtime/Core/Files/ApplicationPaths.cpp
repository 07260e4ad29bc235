/*
 * Builds the application's folder paths from the platform's; the documents and caches folders are
 * created on request, while the data path is only joined, with no check that it exists.
 */
#include "Runtime/Core/Files/ApplicationPaths.h"

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Process/SystemInfo.h"

namespace
{
std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    if (!DirectoryExists(folder) && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
} // namespace

std::string GetDataPath()
{
    return JoinPath(GetApplicationBundlePath(), "Data");
}

std::string GetPersistentDataPath()
{
    return EnsureFolder(GetDocumentsFolder());
}

std::string GetTemporaryCachePath()
{
    return EnsureFolder(GetCachesFolder());
}
