/*
 * Tests the hardware report from its text up to its sending. The first tests build form bodies
 * from one sample record and check the flag bits, the stripping of the driver, the escaping and
 * the hash without any network. The fixture's test then sends a report to a loopback server and
 * walks through each condition that must hold it back. The stored preference "StatsDone" links the
 * attempts: once it is set, nothing more is sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Platform/HardwareStatistics.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"

using namespace LoopbackHTTP;

namespace
{
// Baseline record for the body tests, which change only the fields they examine. Its gfxVersion
// ends in the gfxDriver text, so a body built from it also exercises the stripping.
HardwareStatistics Sample()
{
    HardwareStatistics values;
    values.os = "iPhone OS 8.1";
    values.cpu = "ARM64";
    values.gfxName = "Apple A7 GPU";
    values.gfxVendor = "Apple Inc.";
    values.gfxVersion = "OpenGL ES 3.0 Apple A7 GPU - 53.13";
    values.gfxDriver = "53.13";
    values.appId = "com.example.painter";
    values.cpuCount = 2;
    values.ram = 1024;
    values.vram = 256;
    values.screenWidth = 1136;
    values.screenHeight = 640;
    values.uuid = "A1B2";
    values.model = "iPhone6,1";
    values.hasBuildSettings = true;
    values.build = "2.1";
    return values;
}
} // namespace

TEST(HardwareStatisticsTests, FlagsCarryTheCapabilitiesAndTopBits)
{
    struct Case
    {
        bool build;
        bool depth;
        bool shadows;
        const char* text;
    };
    // Rows differ so that each switch can be read off: build settings account for 0x2 (rows one
    // and three), depth textures for 0x01000000 (rows one and four), shadow samplers for
    // 0x02000000 (rows four and two). With the top bit set, the value prints as a negative signed
    // 32-bit number.
    const Case cases[] = {
        {true, false, false, "-1073739582"},  // 0xC00008C2
        {true, true, true, "-1023407934"},    // 0xC30008C2
        {false, false, false, "-1073739584"}, // 0xC00008C0
        {true, true, false, "-1056962366"},   // 0xC10008C2
    };
    for (const Case& c : cases)
    {
        HardwareStatistics values = Sample();
        values.hasBuildSettings = c.build;
        values.depthTextures = c.depth;
        values.shadowSamplers = c.shadows;
        const std::string body = BuildHardwareStatisticsBody(values, "");
        // The name before and the "&" after pin the whole value, so a longer number that merely
        // starts with the expected digits cannot pass.
        EXPECT_NE(body.find(std::string("&flags=") + c.text + "&"), std::string::npos) << body;
    }
}

TEST(HardwareStatisticsTests, TheDriverComesOutOfTheVersionOnlyPastItsStart)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* stripped;
    };
    // When the driver is found at position 2 or later, the text is cut one character before it.
    // That normally removes the separating space; in "ab53.13" the match is at 2 and the cut at 1,
    // so the "b" goes too. A driver that is empty or not found leaves the version unchanged.
    const Case cases[] = {
        {"OpenGL ES 3.0 Apple A7 GPU - 53.13", "53.13", "OpenGL ES 3.0 Apple A7 GPU -"},
        {"53.13 OpenGL", "53.13", "53.13 OpenGL"},   // at the start: kept
        {"x53.13 OpenGL", "53.13", "x53.13 OpenGL"}, // at position 1: kept
        {"ab53.13", "53.13", "a"},
        {"OpenGL ES", "9.9", "OpenGL ES"},
        {"OpenGL ES", "", "OpenGL ES"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripDriverFromVersion(c.version, c.driver), c.stripped) << c.version;
}

TEST(HardwareStatisticsTests, TheBodyEscapesEveryTextFieldAndHashesTheSaltedFields)
{
    HardwareStatistics values = Sample();
    // Unescaped, this model would add a second uuid field to the form.
    values.model = "Model&uuid=forged";
    values.uuid = "id/with space";
    // A space becomes "+", while the other escaped bytes become lowercase hex pairs. Escaping
    // works byte by byte, so the two UTF-8 bytes of one accented letter give two escapes; "~"
    // passes through.
    EXPECT_EQ(HardwareStatisticsEscape("a b@&;:<>=?\"'/\\!#%+\x7F\xC3\xA9~"),
              "a+b%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%7f%c3%a9~");
    const std::string body = BuildHardwareStatisticsBody(values, "SaltSaltSaltSaltSaltSaltSal-");
    // Decoding the body again shows what a server would read; the checks below index this list by
    // position, so they depend on the field order asserted here.
    const std::vector<std::pair<std::string, std::string>> fields = DecodeFormBody(body);
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    EXPECT_EQ(names, (std::vector<std::string>{"os", "cpu", "gfxname", "gfxvendor", "gfxversion", "gfxdriver",
                                               "cpucount", "ram", "vram", "screen", "platform", "flags", "hash",
                                               "appId", "uuid", "model", "orvex", "build"}))
        << "a field was forged or lost: " << body;
    EXPECT_EQ(fields[0].second, "iPhone OS 8.1");
    EXPECT_EQ(fields[4].second, "OpenGL ES 3.0 Apple A7 GPU -");
    EXPECT_EQ(fields[9].second, "1136 x 640");
    EXPECT_EQ(fields[10].second, "8");
    EXPECT_EQ(fields[14].second, "id/with space");
    // The whole hostile text comes back as one value, ampersand included.
    EXPECT_EQ(fields[15].second, "Model&uuid=forged");
    EXPECT_EQ(fields[16].second, "1.7.3r2");
    EXPECT_EQ(fields[17].second, "2.1");
    // md5("SaltSaltSaltSaltSaltSaltSal-" "id/with space" "iPhone OS 8.1" "ARM64" "Apple A7 GPU" "Apple Inc."
    //     "OpenGL ES 3.0 Apple A7 GPU -")
    EXPECT_EQ(fields[12].second, "33793e549b8328256e562f3b4211197d");
    EXPECT_NE(body.find("&hash=" + fields[12].second + "&"), std::string::npos);
}

// One report per installation, never from batch or automated runs, never
// without an address; the answer is not looked at.
class HardwareStatisticsSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Start-up happens only if no earlier test in the process has done it.
        if (!IsEngineGraphicsInitialized())
        {
            InitializeEngineNoGraphics();
            InitializeEngineGraphics();
        }
        // Removes a "StatsDone" mark left from before, which would suppress the report under test.
        PlayerPrefs::DeleteAll();
        const char* arguments[] = {"player"};
        SetupArgv(1, arguments);
    }
    void TearDown() override
    {
        // Default settings carry no address, so later tests in the process cannot post to this
        // test's server.
        SetHardwareStatisticsSettings(HardwareStatisticsSettings());
        PlayerPrefs::DeleteAll();
        const char* arguments[] = {"player"};
        SetupArgv(1, arguments);
    }
    static void WaitFor(WWW* www)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The deadline keeps a stuck request from hanging the run; the loop then simply ends and
        // the checks on the server's requests decide the outcome.
        while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
            PumpWebRequests(5);
    }
};

TEST_F(HardwareStatisticsSendTest, OneFormPostPerInstallationAndNothingWithoutAnAddress)
{
    Server server;
    // The server answers with an error on purpose, to show that a failed report still counts as
    // the installation's one attempt.
    server.Route("/HWStats.cgi", [](const LoopbackHTTP::Request&) { return Response::Text(500, "Oops", "down"); });

    EXPECT_EQ(SendHardwareStatistics(), nullptr) << "sent with no address set";
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "") << "marked sent though nothing went";

    SetHardwareStatisticsSettings({server.URL("/HWStats.cgi"), "salt"});
    const char* batch[] = {"player", "-batchmode"};
    SetupArgv(2, batch);
    EXPECT_EQ(SendHardwareStatistics(), nullptr);
    // A refused attempt must leave no mark, or the later permitted report would never go out.
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "");
    const char* plain[] = {"player"};
    SetupArgv(1, plain);

    PlayerSettings* settings = GetPlayerSettingsRaw();
    // Settings that already exist are borrowed; only an object made here is unregistered and
    // deleted at the end.
    const bool ownSettings = settings == nullptr;
    if (ownSettings)
    {
        settings = static_cast<PlayerSettings*>(
            Object::CreateObjectOfClass(ClassID(PlayerSettings), 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManager(kPlayerSettings, settings);
    }
    settings->enableHWStatistics = false;
    EXPECT_EQ(SendHardwareStatistics(), nullptr) << "sent though the player settings turn it off";
    settings->enableHWStatistics = true;

    WWW* report = SendHardwareStatistics();
    ASSERT_NE(report, nullptr);
    // The mark is set by the time the call returns, before any answer has arrived.
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes");
    WaitFor(report);
    ReleaseHardwareStatistics(report);
    const std::vector<LoopbackHTTP::Request> seen = server.Requests();
    // An assertion rather than an expectation, since the lines below read the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header("X-Orvex-Version"), "1.7.3r2");
    EXPECT_EQ(seen[0].body.compare(0, 3, "os="), 0) << seen[0].body;

    // The first attempt failed at the server: still nothing more.
    EXPECT_EQ(SendHardwareStatistics(), nullptr);
    // Still one request: the new call was turned away by the mark, not by the server.
    EXPECT_EQ(server.RequestCount(), 1u);
    if (ownSettings)
    {
        // Unregistered first, so that the manager table never points at a deleted object.
        SetGameManager(kPlayerSettings, nullptr);
        DeleteObjectNowSkipPersistence(settings);
    }
}
