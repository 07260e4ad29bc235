#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Host/Crypto/CommonCrypto.h"
#include "Host/UIKit/DeviceInfo.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/SystemInfo.h"

namespace SR = ScriptRuntime;

namespace
{
class DeviceInfoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DeviceInfo::SetDeviceUniqueIdentifierOverride(std::nullopt);
        DeviceInfo::SetDeviceGenerationOverride(std::nullopt);
    }

    std::string WriteMachineID(const std::string& text)
    {
        const std::filesystem::path path = m_Folder / "machine-id";
        std::ofstream(path) << text;
        return path.string();
    }

    TestSupport::TempFolder m_Temp{"orvex-deviceinfo"};
    const std::filesystem::path m_Folder = m_Temp.Path();
};

bool IsHexDigest(const std::string& text)
{
    return text.size() == 40 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
} // namespace

TEST_F(DeviceInfoTest, MachineIDGivesAStableSaltedDigest)
{
    const std::string machineID = "0123456789abcdef0123456789abcdef";
    const std::string first = DeviceInfo::ComputeDeviceUniqueIdentifier(WriteMachineID(machineID + "\n"), "");
    EXPECT_TRUE(IsHexDigest(first)) << first;
    EXPECT_EQ(std::string::npos, first.find(machineID)) << "the raw machine id leaks";
    EXPECT_EQ(first, DeviceInfo::ComputeDeviceUniqueIdentifier(WriteMachineID(machineID), ""))
        << "the trailing line break changed the identifier";

    unsigned char bare[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1(machineID.data(), static_cast<CC_LONG>(machineID.size()), bare);
    EXPECT_NE(BytesToHexString(bare, sizeof bare), first) << "the digest is not salted";
    EXPECT_NE(first, DeviceInfo::ComputeDeviceUniqueIdentifier(WriteMachineID("another machine"), ""));
}

TEST_F(DeviceInfoTest, WithoutMachineIDARandomIdentifierIsKeptInTheDataFolder)
{
    const std::string missing = (m_Folder / "no-machine-id").string();
    const std::string data = (m_Folder / "data").string();
    const std::string first = DeviceInfo::ComputeDeviceUniqueIdentifier(missing, data);
    EXPECT_TRUE(IsHexDigest(first)) << first;
    EXPECT_EQ(first, DeviceInfo::ComputeDeviceUniqueIdentifier(missing, data)) << "not the same on the next run";
    EXPECT_NE(first, DeviceInfo::ComputeDeviceUniqueIdentifier(missing, (m_Folder / "other").string()))
        << "two data folders got the same random identifier";

    // A damaged stored identifier is replaced, not handed out.
    std::ofstream(std::filesystem::path(data) / DeviceInfo::kStoredIDFileName) << "garbage";
    const std::string replaced = DeviceInfo::ComputeDeviceUniqueIdentifier(missing, data);
    EXPECT_TRUE(IsHexDigest(replaced)) << replaced;
    EXPECT_EQ(replaced, DeviceInfo::ComputeDeviceUniqueIdentifier(missing, data));
}

TEST_F(DeviceInfoTest, ScriptsSeeTheShellsFactsAndOverrides)
{
    const std::string own = SR::ToUtf8(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier());
    EXPECT_TRUE(IsHexDigest(own)) << own;
    EXPECT_EQ(own, SR::ToUtf8(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier()));
    EXPECT_EQ(OrvexEngine::iPhoneGeneration::Unknown, OrvexEngine::iPhone::get_generation())
        << "this platform has no device model";

    DeviceInfo::SetDeviceUniqueIdentifierOverride("fixed-id");
    DeviceInfo::SetDeviceGenerationOverride(10002);
    EXPECT_EQ("fixed-id", SR::ToUtf8(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier()));
    EXPECT_EQ(OrvexEngine::iPhoneGeneration::iPadUnknown, OrvexEngine::iPhone::get_generation());
}
