/*
 * Checks the system queries against input the tests control: an OS release file and a property
 * list written to a temporary folder, an overridden Documents path, and the kernel's own uname
 * answer. Each test sets up its source, points the matching setter at it and compares what the
 * query returns. The overrides outlive a test, so the fixture puts them back afterwards, and a
 * cached answer needs an explicit reset before new input is seen.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Platform/SystemInformation.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
class SystemInformationTest : public ::testing::Test
{
protected:
    ~SystemInformationTest() override
    {
        // This body runs before the members are destroyed, so m_Bundle still holds the path saved
        // when the fixture was built.
        SetOSReleaseFileForTests("");
        ClearFolderOverrides();
        SetApplicationBundlePath(m_Bundle);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next query reads it. An existing file of that name is replaced.
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(m_Temp.Join(name)) << text; }
    TestSupport::TempFolder m_Temp{"orvex-systeminfo"};
    const std::string m_Bundle = GetApplicationBundlePath();
};

std::string Kernel(bool name)
{
    utsname system;
    uname(&system);
    return name ? system.sysname : system.release;
}
} // namespace

// The distribution names the system; its version drives the version ranges.
TEST_F(SystemInformationTest, SystemNameAndVersionComeFromTheOSReleaseFile)
{
    struct Case
    {
        const char* file;
        std::string name, version;
    };
    // The second row shows that key order does not matter and quotes are optional; the third, that
    // BUILD_ID does not stand in for a missing VERSION_ID: the kernel release does.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "Debian GNU/Linux", "12"},
        {"ID=alpine\nNAME=Alpine Linux\nVERSION_ID=3.19.1\n", "Alpine Linux", "3.19.1"},
        {"NAME='Arch Linux'\nBUILD_ID=rolling\n", "Arch Linux", Kernel(false)},
        {"", Kernel(true), Kernel(false)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile("os-release", c.file);
        SetOSReleaseFileForTests(m_Temp.Join("os-release"));
        EXPECT_EQ(c.name, GetSystemName());
        EXPECT_EQ(c.version, GetSystemVersion());
        EXPECT_EQ(c.name + " " + c.version, GetOperatingSystemString());
    }
    SetOSReleaseFileForTests(m_Temp.Join("no-such-file"));
    EXPECT_EQ(Kernel(true), GetSystemName()) << "a system without the file is named by its kernel";
}

TEST_F(SystemInformationTest, VersionRangesCompareNumberByNumber)
{
    struct Case
    {
        const char* version;
        bool in7To8;
    };
    // The lower bound belongs to the range and the upper one does not: 7.0 is inside, 8.0 is
    // outside.
    for (const Case& c : {Case{"7.1.2", true}, Case{"8.0", false}, Case{"6.1", false}, Case{"7.0", true},
                          Case{"7.10", true}, Case{"12", false}})
    {
        WriteFile("os-release", std::string("NAME=Test\nVERSION_ID=") + c.version + "\n");
        SetOSReleaseFileForTests(m_Temp.Join("os-release"));
        EXPECT_EQ(c.in7To8, IsSystemVersionInRange("7.0", "8.0")) << c.version;
    }
}

TEST_F(SystemInformationTest, ProcessorLibraryAndDigest)
{
    utsname system;
    ASSERT_EQ(0, uname(&system));
    EXPECT_EQ(std::string(system.machine), GetCPUName());

    SetDocumentsFolder("/apps/game/Documents");
    EXPECT_EQ("/apps/game/Library", GetLibraryDirectory()) << "the Library folder lies beside the Documents folder";

    uint8_t digest[16];
    EXPECT_TRUE(ComputeMD5("abc", 3, digest));
    // Two digits for each of 16 bytes plus the terminator; each snprintf overwrites the terminator
    // of the one before.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string("900150983cd24fb0d6963f7d28e17f72"), hex);
}

// The launch storyboard is the property list's value for its key, read once;
// a bundle without the list or the key has none.
TEST_F(SystemInformationTest, LaunchStoryboardComesFromThePropertyList)
{
    SetApplicationBundlePath(m_Temp.Path());
    ResetSystemInformationCaches();
    EXPECT_EQ(nullptr, GetLaunchStoryboardName()) << "no property list";

    // CFBundleName carries the wanted key's text as its value, which catches a search that does
    // not tell keys from values.
    WriteFile("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>UIStatusBarHidden</key><true/>"
                            "<key>CFBundleName</key><string>UILaunchStoryboardName</string>"
                            "<key>UILaunchStoryboardName</key><string>LaunchScreen</string>"
                            "</dict></plist>\n");
    // The list exists now, but the earlier null answer was cached as well, so it holds until the
    // reset.
    EXPECT_EQ(nullptr, GetLaunchStoryboardName()) << "the answer was read again";
    ResetSystemInformationCaches();
    ASSERT_NE(nullptr, GetLaunchStoryboardName());
    EXPECT_EQ(std::string("LaunchScreen"), GetLaunchStoryboardName()) << "a value that equals the key was taken";

    WriteFile("Info.plist", "<plist><dict><key>UILaunchStoryboardName</key><integer>3</integer></dict></plist>");
    ResetSystemInformationCaches();
    EXPECT_EQ(nullptr, GetLaunchStoryboardName()) << "a value that is no text";
    // The fixture restores the bundle path but not this cache, so the last answer is dropped here.
    ResetSystemInformationCaches();
}
