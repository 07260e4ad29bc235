#pragma once

// How the content was built: the scenes in build order (and the file each one
// lives in), the feature switches the renderer and player loop read, and the
// engine version of the build. Loaded with the other global managers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Utilities/VersionString.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// Class id -> hash pairs, kept in file order; stored in the shape of a map.
struct RuntimeClassHashes
{
    std::vector<std::pair<int32_t, uint32_t>> entries;

    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};

class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    BuildSettings(MemLabelId label, ObjectCreationMode mode);
    ~BuildSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Empty for an index out of range.
    std::string GetLevelFileName(int index) const;
    std::string GetLevelName(int index) const;
    // First level whose bare file name matches, ignoring ASCII case; -1 when none.
    int GetLevelIndex(const std::string& name) const;
    int GetLevelCount() const { return int(levels.size()); }
    uint32_t GetVersionNumber() const { return m_VersionNumber; }

    std::vector<std::string> levels;
    bool hasRenderTexture = true;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool usesOnMouseEvents = true;
    bool hasOculusPlugin = false;
    std::string m_Version = "1.6.0";
    std::string m_AuthToken;
    RuntimeClassHashes runtimeClassHashes;

private:
    // Switches of older builds: kept only so the byte layout stays put.
    bool m_Reserved[7] = {true, false, false, false, false, true, true};
    bool m_Reserved2 = true;
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_VersionNumber = 0;
};

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(hasRenderTexture, "hasRenderTexture");
    transfer.Transfer(m_Reserved[0], "reserved0");
    transfer.Transfer(m_Reserved[1], "reserved1");
    transfer.Transfer(m_Reserved[2], "reserved2");
    transfer.Transfer(m_Reserved[3], "reserved3");
    transfer.Transfer(m_Reserved[4], "reserved4");
    transfer.Transfer(m_Reserved[5], "reserved5");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(m_Reserved[6], "reserved6");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_Reserved2, "reserved7");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasOculusPlugin, "hasOculusPlugin");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Align();
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    if (transfer.IsReading())
        m_VersionNumber = VersionStringToNumber(m_Version);
}

BuildSettings& GetBuildSettings();
// Null before the global managers are loaded.
BuildSettings* GetBuildSettingsIfLoaded();
void RegisterBuildSettingsClass();
