#pragma once

// The hardware statistics report: one form POST per installation describing
// the device (system, processor, graphics chip and driver, memory, screen, a
// capability bit set, application and device identifiers, engine and
// application versions) with a salted MD5 hash over the main fields.
//
// The report goes to an address and with a salt that its receiver names.
// Neither is built in: with no address set (the default) nothing is ever
// sent, and nothing is recorded as sent.

#include <cstdint>
#include <string>

class WWW;

struct HardwareStatistics
{
    std::string os;
    std::string cpu;
    std::string gfxName;
    std::string gfxVendor;
    std::string gfxVersion;
    std::string gfxDriver;
    std::string appId;
    int cpuCount = 0;
    int ram = 0;  // MB
    int vram = 0; // MB, truncated
    int screenWidth = 0;
    int screenHeight = 0;
    std::string uuid;
    std::string model;
    std::string engineVersion = "1.7.3r2";
    bool hasBuildSettings = false;
    std::string build = "0.0.0";
    int platform = 8;
    bool depthTextures = false;
    bool shadowSamplers = false;
};

struct HardwareStatisticsSettings
{
    // Where the report goes ("http://.../HWStats.cgi"); empty: never sent.
    std::string address;
    // The receiver's salt, placed before the hashed fields.
    std::string salt;
};
void SetHardwareStatisticsSettings(const HardwareStatisticsSettings& settings);

// The values as the engine, its graphics capabilities and the device give them.
HardwareStatistics CollectHardwareStatistics();

// The version text without the driver text and the character before it; a
// driver found at position 0 or 1 (or not at all) changes nothing.
std::string StripDriverFromVersion(const std::string& version, const std::string& driver);
// 2 with build settings, 0xC0, 0x800, 0x1000000 for depth textures,
// 0x2000000 for shadow samplers, and 0xC0000000.
uint32_t HardwareStatisticsFlags(const HardwareStatistics& values);
// A blank as "+"; bytes outside 0x20..0x7E and the reserved characters
// @&;:<>=?"'/\!#%+ as "%" and two lower-case hex digits.
std::string HardwareStatisticsEscape(const std::string& text);
// The form body, in the receiver's field order. The version field has the
// driver taken out (StripDriverFromVersion). Every text field is escaped, the
// device's identifier and model too: an "&" there would start a field of its own.
std::string BuildHardwareStatisticsBody(const HardwareStatistics& values, const std::string& salt);

// At graphics start-up: unless the command line has "batchmode" or
// "automated", the player settings turn the report off, the "StatsDone"
// preference says it went already, or no address is set, marks it sent and
// posts it. The returned request (or null) is the report holder, kept until
// ReleaseHardwareStatistics at shutdown; its answer is never read.
WWW* SendHardwareStatistics();
void ReleaseHardwareStatistics(WWW* holder);
