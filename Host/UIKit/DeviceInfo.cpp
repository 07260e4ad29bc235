#include "Host/UIKit/DeviceInfo.h"

#include "Host/UIKit/DeviceModel.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "Host/Crypto/CommonCrypto.h"

namespace DeviceInfo
{
namespace
{
struct State
{
    std::optional<std::string> identifierOverride;
    std::optional<int> generationOverride;
    std::string cachedIdentifier;
};
State& GetState()
{
    static State state;
    return state;
}

std::string HexOf(const unsigned char* bytes, size_t count)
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

bool IsIdentifierText(const std::string& text)
{
    if (text.size() != 2 * CC_SHA1_DIGEST_LENGTH)
        return false;
    for (char ch : text)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    return true;
}

// The first line, without surrounding white space; empty when unreadable.
std::string ReadFirstLine(const std::string& path)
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

std::string NewRandomIdentifier()
{
    std::random_device device;
    unsigned char bytes[CC_SHA1_DIGEST_LENGTH];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device());
    return HexOf(bytes, sizeof bytes);
}

// Written to a side file and renamed, so a crash never leaves half an id.
bool StoreIdentifier(const std::filesystem::path& file, const std::string& identifier)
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
} // namespace

std::string ComputeDeviceUniqueIdentifier(const std::string& machineIDPath, const std::string& persistentDataFolder)
{
    const std::string machineID = ReadFirstLine(machineIDPath);
    if (!machineID.empty())
    {
        const std::string salted = kIdentifierSalt + machineID;
        unsigned char digest[CC_SHA1_DIGEST_LENGTH];
        CC_SHA1(salted.data(), static_cast<CC_LONG>(salted.size()), digest);
        return HexOf(digest, sizeof digest);
    }
    if (persistentDataFolder.empty())
        return NewRandomIdentifier();
    const std::filesystem::path stored = std::filesystem::path(persistentDataFolder) / kStoredIDFileName;
    const std::string existing = ReadFirstLine(stored.string());
    if (IsIdentifierText(existing))
        return existing;
    const std::string created = NewRandomIdentifier();
    StoreIdentifier(stored, created);
    return created;
}

std::string GetDeviceUniqueIdentifier(const std::string& persistentDataFolder)
{
    State& state = GetState();
    if (state.identifierOverride)
        return *state.identifierOverride;
    if (state.cachedIdentifier.empty())
        state.cachedIdentifier = ComputeDeviceUniqueIdentifier(kMachineIDPath, persistentDataFolder);
    return state.cachedIdentifier;
}

int GetDeviceGeneration()
{
    const State& state = GetState();
    return state.generationOverride ? *state.generationOverride : DeviceModel::GetDeviceGeneration();
}

void SetDeviceUniqueIdentifierOverride(std::optional<std::string> identifier)
{
    GetState().identifierOverride = std::move(identifier);
}
void SetDeviceGenerationOverride(std::optional<int> generation)
{
    GetState().generationOverride = generation;
}
} // namespace DeviceInfo
