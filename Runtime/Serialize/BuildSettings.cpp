/*
 * Derives lookup data from the serialized scene list and version, and answers queries by level
 * index or name. AwakeAfterLoad must run after the list is read, since it fills the file name
 * table that GetLevelFileName uses. GetLevelName and GetLevelIndex work on the scene list itself.
 * The free functions at the end fetch the loaded manager and register the class.
 */
#include "Runtime/Serialize/BuildSettings.h"

#include <cstdio>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/PathNameUtility.h"

IMPLEMENT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

namespace
{
// Only A to Z are folded, independent of locale; other bytes, including those of UTF-8 letters,
// must match exactly.
bool EqualsIgnoringASCIICase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string BareLevelName(const std::string& path)
{
    return StripPathExtension(PathLastComponent(path));
}
} // namespace

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    m_VersionNumber = VersionStringToNumber(m_Version);
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // There is always a level 0, and it lives in the main data file.
    if (levels.empty())
        levels.push_back(std::string());
    // Rebuilt from scratch, so another awake leaves no stale names. Numbering is shifted by one:
    // level 1 is in "level0" and level 2 in "level1".
    m_LevelFileNames.assign(levels.size(), std::string());
    m_LevelFileNames[0] = "mainData";
    for (size_t i = 1; i < levels.size(); i++)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "level%d", int(i - 1));
        m_LevelFileNames[i] = name;
    }
    m_VersionNumber = VersionStringToNumber(m_Version);
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || size_t(index) >= m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[size_t(index)];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || size_t(index) >= levels.size())
        return std::string();
    return BareLevelName(levels[size_t(index)]);
}

// Compares through BareLevelName as GetLevelName does, so levels that differ only by folder share
// a name and the lowest index wins.
int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); i++)
        if (EqualsIgnoringASCIICase(BareLevelName(levels[i]), name))
            return int(i);
    return -1;
}

BuildSettings* GetBuildSettingsIfLoaded()
{
    return static_cast<BuildSettings*>(GetGameManager(kBuildSettings));
}

// Requires the manager to be loaded; code that may run earlier has to use GetBuildSettingsIfLoaded
// and test for null.
BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsIfLoaded();
}

void RegisterBuildSettingsClass()
{
    // The check makes repeated calls harmless.
    if (!ClassCallbacksRegistered(ClassID(BuildSettings)))
        RegisterClassCallbacks(ClassID(BuildSettings), BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
