/*
 * Answers questions about the system and the application from the os-release file, the kernel, the
 * bundle's property list and the player settings. System name, version and storyboard name are
 * looked up on first use and then served from file-level caches, so later changes on disk go
 * unseen until ResetSystemInformationCaches. The operating system string and the version range
 * check build on the cached name and version. The other answers are worked out anew on each call.
 */
#include "Runtime/Platform/SystemInformation.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>
#include <pugixml.hpp>

#include "Host/Crypto/CommonCrypto.h"
#include "Host/UIKit/DeviceModel.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
const char kSystemOSReleaseFile[] = "/etc/os-release";

std::string gOSReleaseFile = kSystemOSReleaseFile;
std::optional<std::string> gSystemName;
std::optional<std::string> gSystemVersion;
std::optional<std::string> gLaunchStoryboardName;
// Kept apart from the name itself because "looked for and not found" is an answer worth
// remembering too.
bool gLaunchStoryboardRead = false;

// The value of KEY=value in an os-release file, quotes removed; empty when absent.
std::string OSReleaseValue(const std::string& key)
{
    std::ifstream file(gOSReleaseFile);
    std::string line;
    while (std::getline(file, line))
    {
        // Including the "=" in the comparison keeps "VERSION" from matching a VERSION_ID line, and
        // starting at column 0 keeps "NAME" from matching PRETTY_NAME. A file that cannot be
        // opened yields no lines, and so an empty value.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // Strips one matching pair, so "Debian" in quotes becomes Debian; the size test keeps a
        // lone quote character from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

std::string KernelField(bool name)
{
    utsname system;
    if (uname(&system) != 0)
        return std::string();
    // The character array is copied into the returned string before the local structure goes away.
    return name ? system.sysname : system.release;
}
} // namespace

const std::string& GetSystemName()
{
    if (!gSystemName)
    {
        std::string name = OSReleaseValue("NAME");
        gSystemName = name.empty() ? KernelField(true) : name;
    }
    // The reference points into the cache and is valid only until the caches are reset.
    return *gSystemName;
}

const std::string& GetSystemVersion()
{
    if (!gSystemVersion)
    {
        // A rolling release has no version of its own: the kernel's stands in.
        std::string version = OSReleaseValue("VERSION_ID");
        gSystemVersion = version.empty() ? KernelField(false) : version;
    }
    return *gSystemVersion;
}

std::string GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

bool IsSystemVersionInRange(const char* min, const char* max)
{
    return DeviceModel::IsVersionInRange(GetSystemVersion(), min, max);
}

std::string GetCPUName()
{
    utsname system;
    if (uname(&system) != 0 || system.machine[0] == '\0')
        return "UNKNOWN";
    return system.machine;
}

std::string GetLibraryDirectory()
{
    const std::string documents = GetDocumentsFolder();
    if (documents.empty())
        return documents;
    // The Library folder is a sibling of Documents: /home/app/Documents gives /home/app/Library.
    return JoinPath(DeleteLastPathNameComponent(documents), "Library");
}

const char* GetLaunchStoryboardName()
{
    if (!gLaunchStoryboardRead)
    {
        // Set before the file is tried, so a missing or unreadable list is not opened again on
        // every call.
        gLaunchStoryboardRead = true;
        pugi::xml_document plist;
        const std::string path = JoinPath(GetApplicationBundlePath(), "Info.plist");
        if (plist.load_file(path.c_str()))
        {
            // A property list's top dictionary: <key> elements, each followed by its value.
            for (pugi::xml_node key = plist.child("plist").child("dict").child("key"); key;
                 key = key.next_sibling("key"))
            {
                // The parser's default options drop comments and whitespace-only text, so the next
                // sibling is the value element itself. The loop steps from key to key and does not
                // enter nested dictionaries.
                const pugi::xml_node value = key.next_sibling();
                if (std::string(key.text().get()) == "UILaunchStoryboardName" && std::string(value.name()) == "string")
                {
                    gLaunchStoryboardName = value.text().get();
                    break;
                }
            }
        }
    }
    // The pointer belongs to the cached string; a reset of the caches ends its life.
    return gLaunchStoryboardName ? gLaunchStoryboardName->c_str() : nullptr;
}

bool ComputeMD5(const void* data, size_t length, uint8_t digest[16])
{
    CC_MD5(data, CC_LONG(length), digest);
    return true;
}

void GetRenderingResolution(int screenWidth, int screenHeight, int& width, int& height)
{
    const PlayerSettings* settings = GetPlayerSettingsRaw();
    // Without player settings the lookup falls back to a target resolution of 0.
    const DeviceModel::RenderingSize size =
        DeviceModel::RenderingResolutionFor(settings != nullptr ? settings->targetResolution : 0,
                                            DeviceModel::GetDeviceGeneration(), screenWidth, screenHeight);
    width = size.width;
    height = size.height;
}

void SetOSReleaseFileForTests(const std::string& path)
{
    gOSReleaseFile = path.empty() ? kSystemOSReleaseFile : path;
    // Answers cached from the former file would otherwise outlive the switch.
    ResetSystemInformationCaches();
}

void ResetSystemInformationCaches()
{
    gSystemName.reset();
    gSystemVersion.reset();
    gLaunchStoryboardName.reset();
    gLaunchStoryboardRead = false;
}
