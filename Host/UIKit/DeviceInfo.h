#pragma once

// Device facts the shell reports: a unique identifier that stays the same
// across runs on one machine, and the device generation.
//
// The identifier is the hex SHA-1 of the machine id (/etc/machine-id) with a
// fixed application salt, so the raw machine id never leaves the process.
// Without a readable machine id, a random identifier is made once and kept in
// the persistent data folder. This platform has no device model, so the
// generation is 0 (Unknown). Both can be replaced for tests.
//
// Header-only: the script API reads these facts and links only the digests
// library, not the rest of the shell stand-in. Main thread.

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "Host/Crypto/CommonCrypto.h"

namespace DeviceInfo
{
inline constexpr const char* kMachineIDPath = "/etc/machine-id";
inline constexpr const char* kStoredIDFileName = "DeviceIdentifier";
inline constexpr const char* kIdentifierSalt = "Orvex.DeviceIdentifier.v1:";

namespace Detail
{
struct State
{
    std::optional<std::string> identifierOverride;
    std::optional<int> generationOverride;
    std::string cachedIdentifier;
};
inline State& GetState()
{
    static State state;
    return state;
}

inline std::string HexOf(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline bool IsIdentifierText(const std::string& text)
{
    if (text.size() != 2 * CC_SHA1_DIGEST_LENGTH)
        return false;
    for (char ch : text)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    return true;
}

// The first line, without surrounding white space; empty when unreadable.
inline std::string ReadFirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::string();
    const size_t begin = line.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = line.find_last_not_of(" \t\r\n");
    return line.substr(begin, end - begin + 1);
}

inline std::string NewRandomIdentifier()
{
    std::random_device device;
    unsigned char bytes[CC_SHA1_DIGEST_LENGTH];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device());
    return HexOf(bytes, sizeof bytes);
}

// Written to a side file and renamed, so a crash never leaves half an id.
inline bool StoreIdentifier(const std::filesystem::path& file, const std::string& identifier)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path side = file.string() + ".tmp";
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        if (!(out << identifier << '\n'))
            return false;
    }
    std::filesystem::rename(side, file, error);
    return !error;
}
} // namespace Detail

// The salted digest of the machine id at machineIDPath; else the identifier
// kept in persistentDataFolder (made and stored on first use). An empty
// folder keeps a new random identifier for this call only.
inline std::string ComputeDeviceUniqueIdentifier(const std::string& machineIDPath,
                                                 const std::string& persistentDataFolder)
{
    const std::string machineID = Detail::ReadFirstLine(machineIDPath);
    if (!machineID.empty())
    {
        const std::string salted = kIdentifierSalt + machineID;
        unsigned char digest[CC_SHA1_DIGEST_LENGTH];
        CC_SHA1(salted.data(), static_cast<CC_LONG>(salted.size()), digest);
        return Detail::HexOf(digest, sizeof digest);
    }
    if (persistentDataFolder.empty())
        return Detail::NewRandomIdentifier();
    const std::filesystem::path stored = std::filesystem::path(persistentDataFolder) / kStoredIDFileName;
    const std::string existing = Detail::ReadFirstLine(stored.string());
    if (Detail::IsIdentifierText(existing))
        return existing;
    const std::string created = Detail::NewRandomIdentifier();
    Detail::StoreIdentifier(stored, created);
    return created;
}

// The device's identifier (the override when set), worked out once per process.
inline std::string GetDeviceUniqueIdentifier(const std::string& persistentDataFolder)
{
    Detail::State& state = Detail::GetState();
    if (state.identifierOverride)
        return *state.identifierOverride;
    if (state.cachedIdentifier.empty())
        state.cachedIdentifier = ComputeDeviceUniqueIdentifier(kMachineIDPath, persistentDataFolder);
    return state.cachedIdentifier;
}

// The device generation code (iPhoneGeneration numbering): the override when
// set, else 0 (Unknown) on this platform.
inline int GetDeviceGeneration()
{
    const Detail::State& state = Detail::GetState();
    return state.generationOverride.value_or(0);
}

// Test hooks; nullopt restores the device's own value.
inline void SetDeviceUniqueIdentifierOverride(std::optional<std::string> identifier)
{
    Detail::GetState().identifierOverride = std::move(identifier);
}
inline void SetDeviceGenerationOverride(std::optional<int> generation)
{
    Detail::GetState().generationOverride = generation;
}
} // namespace DeviceInfo
