#include "Runtime/Platform/HardwareStatistics.h"

#include <sys/utsname.h>

#include <cstdio>
#include <mutex>

#include "Host/Crypto/CommonCrypto.h"
#include "Host/UIKit/DeviceInfo.h"
#include "Runtime/Core/Files/ApplicationPaths.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PreferenceSwitches.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Platform/SystemInformation.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
const char kStatsDoneKey[] = "StatsDone";
const char kReserved[] = "@&;:<>=?\"'/\\!#%+";

std::mutex g_SettingsMutex;
HardwareStatisticsSettings g_Settings;

HardwareStatisticsSettings Settings()
{
    std::lock_guard<std::mutex> lock(g_SettingsMutex);
    return g_Settings;
}

std::string Hex(const unsigned char* bytes, size_t length)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < length; ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}
} // namespace

void SetHardwareStatisticsSettings(const HardwareStatisticsSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_SettingsMutex);
    g_Settings = settings;
}

HardwareStatistics CollectHardwareStatistics()
{
    HardwareStatistics values;
    utsname system;
    if (uname(&system) == 0)
        values.model = system.machine;
    values.os = GetOperatingSystemString();
    values.cpu = GetCPUName();
    const GraphicsCaps& caps = GetGraphicsCaps();
    values.gfxName = caps.rendererString;
    values.gfxVendor = caps.vendorString;
    values.gfxVersion = caps.versionString;
    values.gfxDriver = caps.driverVersionString;
    values.vram = int(caps.videoMemoryMB);
    values.depthTextures = caps.hasNativeDepthTexture;
    values.shadowSamplers = caps.hasNativeShadowMap;
    if (const PlayerSettings* settings = GetPlayerSettingsRaw())
        values.appId = settings->iPhoneBundleIdentifier;
    values.cpuCount = GetProcessorCount();
    values.ram = GetPhysicalMemoryMB();
    IScreenManager& screen = GetModule<IScreenManager>();
    values.screenWidth = screen.GetScreenWidth();
    values.screenHeight = screen.GetScreenHeight();
    values.uuid = DeviceInfo::GetDeviceUniqueIdentifier(GetPersistentDataPath());
    if (const BuildSettings* build = GetBuildSettingsIfLoaded())
    {
        values.hasBuildSettings = true;
        values.build = build->m_Version;
    }
    return values;
}

std::string StripDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    if (position == std::string::npos || position < 2)
        return version;
    std::string stripped = version;
    stripped.erase(position - 1, driver.size() + 1);
    return stripped;
}

uint32_t HardwareStatisticsFlags(const HardwareStatistics& values)
{
    uint32_t flags = values.hasBuildSettings ? 2u : 0u;
    flags |= 0xC0u | 0x800u;
    if (values.depthTextures)
        flags |= 0x1000000u;
    if (values.shadowSamplers)
        flags |= 0x2000000u;
    return flags | 0xC0000000u;
}

std::string HardwareStatisticsEscape(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped += '+';
        else if (byte < 0x20 || byte > 0x7E || std::string(kReserved).find(c) != std::string::npos)
        {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%%%02x", byte);
            escaped += pair;
        }
        else
            escaped += c;
    }
    return escaped;
}

std::string BuildHardwareStatisticsBody(const HardwareStatistics& values, const std::string& salt)
{
    const std::string version = StripDriverFromVersion(values.gfxVersion, values.gfxDriver);
    const std::string hashed =
        salt + values.uuid + values.os + values.cpu + values.gfxName + values.gfxVendor + version;
    uint8_t digest[CC_MD5_DIGEST_LENGTH];
    ComputeMD5(hashed.data(), hashed.size(), digest);
    auto number = [](int32_t value) { return std::to_string(value); };
    const std::string screen =
        std::to_string(unsigned(values.screenWidth)) + " x " + std::to_string(unsigned(values.screenHeight));
    // Numbers are signed 32-bit, so the flags' top bits make them negative.
    return "os=" + HardwareStatisticsEscape(values.os) + "&cpu=" + HardwareStatisticsEscape(values.cpu) +
           "&gfxname=" + HardwareStatisticsEscape(values.gfxName) +
           "&gfxvendor=" + HardwareStatisticsEscape(values.gfxVendor) +
           "&gfxversion=" + HardwareStatisticsEscape(version) +
           "&gfxdriver=" + HardwareStatisticsEscape(values.gfxDriver) + "&cpucount=" + number(values.cpuCount) +
           "&ram=" + number(values.ram) + "&vram=" + number(values.vram) +
           "&screen=" + HardwareStatisticsEscape(screen) + "&platform=" + number(values.platform) +
           "&flags=" + number(int32_t(HardwareStatisticsFlags(values))) + "&hash=" + Hex(digest, sizeof digest) +
           "&appId=" + HardwareStatisticsEscape(values.appId) + "&uuid=" + HardwareStatisticsEscape(values.uuid) +
           "&model=" + HardwareStatisticsEscape(values.model) +
           "&orvex=" + HardwareStatisticsEscape(values.engineVersion) +
           "&build=" + HardwareStatisticsEscape(values.build);
}

WWW* SendHardwareStatistics()
{
    if (IsBatchmode() || IsAutomated())
        return nullptr;
    const PlayerSettings* settings = GetPlayerSettingsRaw();
    if (settings != nullptr && !settings->enableHWStatistics)
        return nullptr;
    if (GetPreferenceSwitch(kStatsDoneKey, false))
        return nullptr;
    const HardwareStatisticsSettings target = Settings();
    if (target.address.empty())
        return nullptr;
    // Before anything is sent: one attempt per installation, whatever its outcome.
    SetPreferenceSwitch(kStatsDoneKey, true);
    const std::string body = BuildHardwareStatisticsBody(CollectHardwareStatistics(), target.salt);
    WWW::HeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    return WWW::Create(target.address.c_str(), reinterpret_cast<const uint8_t*>(body.data()), int(body.size()),
                       headers);
}

void ReleaseHardwareStatistics(WWW* holder)
{
    if (holder != nullptr)
        holder->Release();
}
