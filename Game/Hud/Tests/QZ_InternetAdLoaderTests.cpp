/*
 * Drives the promotion loader against an HTTP server on the loopback and checks what its record
 * ends up holding. A PromotionServer sets the static server prefix and serves a record and two
 * pictures; Initialize then starts the fetch, and RunUntilDone pumps web requests, clock and
 * loader by hand until loading ends. Routes must be in place before Initialize. The prefix, the
 * command line and the maximum time step are process-wide, so the fixtures put them back on
 * destruction; a test that sets the prefix without a fixture has to clear it itself, or the test
 * that expects no server would start fetching.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/QZ_HudPromotionButtons.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/PromotionTexts.h"
#include "Game/World/QZ_InternetAdLoader.h"
#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Host/ScriptRuntime/Environment.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Texture.h"

using LoopbackHTTP::Response;
using ScriptRuntime::Ref;
namespace PT = PromotionTexts;

namespace InternetAdLoaderTestsDetail
{
std::string PNGOf(int width, int height)
{
    // The string is built with an explicit length because PNG data contains zero bytes, at which a
    // plain C string would end.
    ScriptRuntime::ArrayRef<uint8_t> bytes = OrvexEngine::Texture2D::New(width, height)->EncodeToPNG();
    return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.Length());
}

// Each value differs from what a record without that element ends with, so a skipped element
// shows: the alignment, for one, is bottomright, while records that give none are expected to end
// at TopLeft.
const std::string kValid = "<promotion><version>3</version><show>true</show><width>120</width><height>40</height>"
                           "<x>0.5</x><y>0.25</y><alignment>bottomright</alignment>"
                           "<url>https://example.org/game</url></promotion>";

// A world, the web requests pumped by the test, and a loopback server under
// the loader's server prefix; a loader of the test's own.
struct PromotionServer
{
    // The base path is what a loader's GetBaseURL adds after the prefix. It is read from a
    // temporary loader once the prefix is set, and the prefix is then cut off by length, so
    // GetBaseURL must start with exactly that prefix. The routes are built from this path, which
    // keeps them right even if a test changes the prefix later.
    PromotionServer()
    {
        InstallWebRequests();
        QZ_InternetAdLoader::SetServerPrefix(server.URL("/"));
        base = QZ_InternetAdLoader().GetBaseURL().substr(server.URL("/").size());
    }
    // Runs before the members are destroyed, so the prefix stops naming this server while the
    // server still exists.
    ~PromotionServer()
    {
        QZ_InternetAdLoader::SetServerPrefix("");
        GetTimeManager().SetMaximumTimestep(maximumStep);
    }
    // The handler keeps its own copies of body and type, since it is called long after the
    // arguments of this call are gone.
    void Serve(const std::string& file, const std::string& body, const std::string& type)
    {
        server.Route("/" + base + file,
                     [body, type](const LoopbackHTTP::Request&) { return Response::Text(200, "OK", body, type); });
    }
    void ServeAll(const std::string& xml, const std::string& idle, const std::string& push)
    {
        Serve(PT::kAdInfoFile, xml, "text/xml");
        Serve(PT::kAdIdlePicture, idle, "image/png");
        Serve(PT::kAdPushPicture, push, "image/png");
    }
    // Frames of 1/60 s until the loader is done.
    bool RunUntilDone()
    {
        // The bound of 3000 frames is 50 s of frame time, well past the loader's 15 s time-out, so
        // a download that never ends gives false here instead of hanging the test.
        for (int i = 0; i < 3000 && loader.IsLoading(); i++)
        {
            PumpWebRequests(2);
            clock.Frame(1.0 / 60);
            loader.Update();
        }
        return !loader.IsLoading();
    }

    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    LoopbackHTTP::Server server;
    // Path from the server's root to the promotion's files, without a leading slash: routes put
    // "/" in front of it and the file name directly behind.
    std::string base;
    QZ_InternetAdLoader loader;
    // Read while the fixture is constructed, before a test body can change the step, so the
    // destructor restores the value from before the test.
    const float maximumStep = GetTimeManager().GetMaximumTimestep();
};
// The process's command line as the scripts see it, for one test.
struct CommandLine
{
    explicit CommandLine(std::vector<std::string> args)
        : saved(ScriptRuntime::Environment::CommandLineArgsUtf8())
    {
        // The old arguments are already in saved here, as the initializer list runs before the
        // body.
        ScriptRuntime::Environment::SetCommandLineArgs(std::move(args));
    }
    ~CommandLine() { ScriptRuntime::Environment::SetCommandLineArgs(saved); }
    std::vector<std::string> saved;
};
} // namespace InternetAdLoaderTestsDetail
using namespace InternetAdLoaderTestsDetail;

// Sets no prefix itself and so relies on the other tests having left it empty. The loader must
// settle at once: not loading after Initialize, and an Update afterwards raises none of its three
// flags.
TEST(QZ_InternetAdLoader, WithoutAServerNothingIsFetched)
{
    GameTesting::GameWorld world;
    QZ_InternetAdLoader loader;
    world.TakeTrace();
    ConsoleCapture capture;
    loader.Initialize(world.world, world.profile);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_NE(std::string::npos, capture.AllText().find("no promotion")) << capture.AllText();
    EXPECT_TRUE(world.TraceStartingWith("adLoader ").empty()) << "nothing was fetched or parsed";
    loader.Update();
    EXPECT_FALSE(loader.HasToShowAdd() || loader.IsUpdateNeeded() || loader.HasTimeouted());
}

// The player's option sets the server; anything but an http or https address
// is refused aloud and leaves the promotion off.
TEST(QZ_InternetAdLoader, TheServerOptionTakesOnlyWebAddresses)
{
    // A starting value that is not empty tells the outcomes apart: an option that is absent or has
    // no value leaves it as it is, while a refused or empty one clears it. The empty option clears
    // it without a message, since that is the way to turn the promotion off.
    const std::string kept = "http://kept.example/";
    const struct
    {
        const char* what;
        std::vector<std::string> args;
        std::string prefix; // afterwards
        bool refused;
    } cases[] = {
        {"absent", {"orvex", "data"}, kept, false},
        {"without a value", {"orvex", "data", "--promotion-server"}, kept, false},
        {"http",
         {"orvex", "data", "--promotion-server", "http://127.0.0.1:8080/ads/"},
         "http://127.0.0.1:8080/ads/",
         false},
        {"https in capitals",
         {"orvex", "--promotion-server", "HTTPS://promo.example/", "data"},
         "HTTPS://promo.example/",
         false},
        {"file:", {"orvex", "data", "--promotion-server", "file:///etc/"}, "", true},
        {"javascript:", {"orvex", "data", "--promotion-server", "javascript:alert(1)//"}, "", true},
        {"no host", {"orvex", "data", "--promotion-server", "https://"}, "", true},
        {"empty: off", {"orvex", "data", "--promotion-server", ""}, "", false},
    };
    GameTesting::GameWorld world;
    for (const auto& k : cases)
    {
        const std::string what = k.what;
        QZ_InternetAdLoader::SetServerPrefix(kept);
        // One capture for each case, because a message from an earlier refused address would
        // otherwise be found again in the next case.
        ConsoleCapture capture;
        CommandLine line(k.args);
        QZ_InternetAdLoader::UseServerOption(ScriptRuntime::Environment::GetCommandLineArgs());
        EXPECT_EQ(k.prefix, QZ_InternetAdLoader::GetServerPrefix()) << what;
        const bool logged = capture.AllText().find("is refused: only http:// and https://") != std::string::npos;
        EXPECT_EQ(k.refused, logged) << what << ": " << capture.AllText();
        // Only cases that end without a server start a loader; the others would send requests to
        // the example addresses.
        if (k.prefix.empty())
        {
            QZ_InternetAdLoader loader;
            loader.Initialize(world.world, world.profile);
            EXPECT_FALSE(loader.IsLoading()) << what << ": nothing is fetched";
        }
    }
    QZ_InternetAdLoader::SetServerPrefix("");
}

// The loader fetches from the server the command line names.
TEST(QZ_InternetAdLoader, TheLoaderFetchesFromTheServerOfTheCommandLine)
{
    PromotionServer s;
    const std::string address = s.server.URL("/");
    // Clears the prefix the fixture has just set, so the address can reach the loader only through
    // the command line. The test does not call UseServerOption, so Initialize has to apply the
    // option itself.
    QZ_InternetAdLoader::SetServerPrefix("");
    const std::string picture = PNGOf(8, 4);
    s.ServeAll(kValid, picture, picture);
    CommandLine line({"orvex", "data", "--promotion-server", address});
    s.loader.Initialize(s.world.world, s.world.profile);
    ASSERT_TRUE(s.RunUntilDone());
    EXPECT_EQ(3u, s.server.RequestCount());
    EXPECT_TRUE(s.loader.HasToShowAdd());
}

// Each record served on the loopback ends in its banner state: shown or not,
// the pictures asked for or not, the fields it set.
TEST(QZ_InternetAdLoader, RecordVariantsEndInTheirBannerStates)
{
    // One pixel over the limit in height and only 4 wide, so a single side that is too long must
    // be enough to reject the picture.
    const std::string tall = PNGOf(4, QZ_InternetAdLoader::kMaxPictureSide + 1);
    // The rows pin down how order and errors count. A show=false read before the version leaves no
    // update and no picture requests, but read after it the update stands and both pictures are
    // still fetched, with the banner hidden. A value that is not a number, an empty number or
    // broken XML drops the update although the version was already read, whereas an unknown
    // alignment is only ignored. An empty idle means the ordinary 8 by 4 picture, and a null url
    // means the record ends without a link.
    const struct
    {
        const char* what;
        std::string xml;
        std::string idle;
        bool picturesAsked, shown, updated;
        HudAlignment alignment;
        const char* url;
    } cases[] = {
        {"valid", kValid, "", true, true, true, HudAlignment::BottomRight, "https://example.org/game"},
        {"reordered",
         "<promotion><url>https://example.org/game</url><alignment>bottomright</alignment><y>0.25</y><x>0.5</x>"
         "<height>40</height><width>120</width><show>true</show><version>3</version></promotion>",
         "", true, true, true, HudAlignment::BottomRight, "https://example.org/game"},
        {"nested", "<a><b>" + kValid + "</b><c>ignored</c></a>", "", true, true, true, HudAlignment::BottomRight,
         "https://example.org/game"},
        {"no version", "<promotion><show>true</show><url>https://example.org/</url></promotion>", "", false, false,
         false, HudAlignment::TopLeft, nullptr},
        {"show=false before the version", "<promotion><show>false</show><version>3</version></promotion>", "", false,
         false, false, HudAlignment::TopLeft, nullptr},
        {"show=false after the version", "<promotion><version>3</version><show>false</show></promotion>", "", true,
         false, true, HudAlignment::TopLeft, nullptr},
        {"bad alignment", "<promotion><version>1</version><show>true</show><alignment>middle</alignment></promotion>",
         "", true, true, true, HudAlignment::TopLeft, nullptr},
        {"non-numeric width", "<promotion><version>1</version><show>true</show><width>wide</width></promotion>", "",
         false, false, false, HudAlignment::TopLeft, nullptr},
        {"an empty element", "<promotion><version>1</version><show>true</show><width/></promotion>", "", false, false,
         false, HudAlignment::TopLeft, nullptr},
        {"not well-formed", "<promotion><version>1</version><show>true</show>", "", false, false, false,
         HudAlignment::TopLeft, nullptr},
        {"a javascript: link",
         "<promotion><version>1</version><show>true</show><url>javascript:alert(1)</url></promotion>", "", true, true,
         true, HudAlignment::TopLeft, "javascript:alert(1)"},
        {"a file: link", "<promotion><version>1</version><show>true</show><url>file:///etc/passwd</url></promotion>",
         "", true, true, true, HudAlignment::TopLeft, "file:///etc/passwd"},
        {"an oversized picture", kValid, tall, true, false, true, HudAlignment::BottomRight,
         "https://example.org/game"},
    };
    const std::string picture = PNGOf(8, 4);
    for (const auto& k : cases)
    {
        // A new server and loader for each row, so request counts and record fields start afresh.
        PromotionServer s;
        s.ServeAll(k.xml, k.idle.empty() ? picture : k.idle, picture);
        s.loader.Initialize(s.world.world, s.world.profile);
        ASSERT_TRUE(s.RunUntilDone()) << k.what;
        // Three requests are the record and its two pictures; one is the record alone.
        EXPECT_EQ(k.picturesAsked ? 3u : 1u, s.server.RequestCount()) << k.what;
        EXPECT_EQ(k.shown, s.loader.HasToShowAdd()) << k.what;
        EXPECT_EQ(k.updated, s.loader.IsUpdateNeeded()) << k.what;
        EXPECT_EQ(k.alignment, s.loader.adInfo.hudAlignment) << k.what;
        // A null link is compared as an empty string, so a row without a url accepts either.
        EXPECT_EQ(k.url ? std::string(k.url) : std::string(),
                  s.loader.adInfo.adURL ? Game::Utf8(s.loader.adInfo.adURL) : std::string())
            << k.what;
        if (k.url)
        {
            // The loader stores a link as it was written, even a javascript: one, and the check
            // falls to IsWebAddress. The expected value is a plain test for a leading "https:",
            // which is enough only while no row has an http: link; such a row would need a
            // different expectation.
            EXPECT_EQ(std::string(k.url).rfind("https:", 0) == 0, PromotionLinks::IsWebAddress(k.url))
                << k.what << ": the banner opens only web addresses";
        }
        if (k.shown)
        {
            // The width of 8 comes from the served picture, not from the record, whose width is
            // 120 in the valid row.
            EXPECT_EQ(8, s.loader.adInfo.textureIdle->get_width()) << k.what;
            EXPECT_FALSE(s.loader.HasTimeouted()) << k.what;
        }
    }
    PromotionServer s;
    s.ServeAll(kValid, picture, picture);
    s.loader.Initialize(s.world.world, s.world.profile);
    ASSERT_TRUE(s.RunUntilDone());
    EXPECT_EQ(3, s.loader.adInfo.currentVersion);
    EXPECT_EQ(120, s.loader.adInfo.sizeX);
    EXPECT_EQ(40, s.loader.adInfo.sizeY);
    EXPECT_FLOAT_EQ(0.5f, s.loader.adInfo.positionX);
    EXPECT_FLOAT_EQ(0.25f, s.loader.adInfo.positionY);
    // The record is request 0, so the pictures are at 1 and 2; the size is asserted first because
    // both are then indexed.
    const std::vector<LoopbackHTTP::Request> seen = s.server.Requests();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("/" + s.base + PT::kAdIdlePicture, seen[1].Path()) << "the idle picture first";
    EXPECT_EQ("/" + s.base + PT::kAdPushPicture, seen[2].Path());
}

// The pictures are made from the downloads and held only by the record: the
// unused-asset sweep of the next level change must leave them, or the banner
// on the menus after a level shows blank.
TEST(QZ_InternetAdLoader, ThePicturesOutliveTheUnusedAssetSweepOfALevelChange)
{
    PromotionServer s;
    // The two pictures have different widths, so the checks at the end also notice if they were
    // swapped.
    s.ServeAll(kValid, PNGOf(8, 4), PNGOf(6, 2));
    s.loader.Initialize(s.world.world, s.world.profile);
    ASSERT_TRUE(s.RunUntilDone());
    ASSERT_TRUE(s.loader.HasToShowAdd());
    OrvexEngine::Resources::UnloadUnusedAssets();
    // The sweep runs as a queued operation; without this wait the textures would be checked before
    // it had a chance to unload them.
    GetPreloadManager().WaitForAllOperations();
    ASSERT_TRUE(Game::Alive(s.loader.adInfo.textureIdle));
    ASSERT_TRUE(Game::Alive(s.loader.adInfo.texturePush));
    EXPECT_EQ(8, s.loader.adInfo.textureIdle->get_width());
    EXPECT_EQ(6, s.loader.adInfo.texturePush->get_width());
}

// No route is served, so the record's download fails. Loading must still end, with a single
// request: the pictures are not asked for without a record.
TEST(QZ_InternetAdLoader, AMissingRecordIsLoggedAndShowsNothing)
{
    PromotionServer s;
    s.world.TakeTrace();
    s.loader.Initialize(s.world.world, s.world.profile);
    ASSERT_TRUE(s.RunUntilDone());
    EXPECT_EQ(1u, s.server.RequestCount());
    EXPECT_EQ(1u, s.world.TraceStartingWith("adLoader ").size()) << "only the download's error";
    EXPECT_FALSE(s.loader.HasToShowAdd() || s.loader.IsUpdateNeeded());
}

// A server that never answers reaches the time-out after 15 s of counted
// frame time; a frame of a second or more does not count, and nothing is
// cancelled.
TEST(QZ_InternetAdLoader, AServerThatNeverAnswersTimesOutInVirtualTime)
{
    PromotionServer s;
    s.server.Route("/" + s.base + PT::kAdInfoFile,
                   [](const LoopbackHTTP::Request&)
                   {
                       Response r;
                       r.silent = true;
                       return r;
                   });
    // A frame's time is cut to the maximum step, so this is raised above 5 s to let the long frame
    // reach the loader at full length. The fixture's destructor sets it back.
    GetTimeManager().SetMaximumTimestep(10.0f);
    s.loader.Initialize(s.world.world, s.world.profile);
    // 149 frames of 0.1 s count as 14.9 s. The 5 s frame must add nothing, or the total would be
    // 19.9 s and the time-out already reached; one more frame of 0.1 s then brings it to exactly
    // 15 s.
    for (int i = 0; i < 149; i++)
    {
        s.clock.Frame(0.1);
        s.loader.Update();
    }
    s.clock.Frame(5.0);
    s.loader.Update();
    EXPECT_FALSE(s.loader.HasTimeouted()) << "the 5 s frame counted";
    EXPECT_NEAR(14.9f, s.loader.elapsedTimeSinceInitialize, 1e-3f);
    s.clock.Frame(0.1);
    s.loader.Update();
    EXPECT_TRUE(s.loader.HasTimeouted());
    EXPECT_FLOAT_EQ(15.0f, s.loader.elapsedTimeSinceInitialize);
    // The time-out is only a flag beside the loading state, so code that waits for IsLoading to
    // turn false can wait beyond it.
    EXPECT_TRUE(s.loader.IsLoading()) << "the download goes on";
}

// A reply that never ends is stopped at its limit with a warning that names
// it: the record's at a few hundred KB, a picture's at a few MB.
TEST(QZ_InternetAdLoader, RepliesThatNeverEndAreStoppedAtTheirLimits)
{
    struct Case
    {
        const char* endlessFile;
        // Also the wording the loader uses in its warning, from which the expected message is put
        // together.
        const char* what;
        int32_t limit;
    };
    const Case cases[] = {
        {PT::kAdInfoFile, "record", QZ_InternetAdLoader::kMaxRecordBytes},
        {PT::kAdIdlePicture, "idle picture", QZ_InternetAdLoader::kMaxPictureBytes},
        {PT::kAdPushPicture, "pushed picture", QZ_InternetAdLoader::kMaxPictureBytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PromotionServer s;
        s.ServeAll(kValid, PNGOf(8, 8), PNGOf(8, 8));
        // Has to come after ServeAll, as it replaces the route just made for this one file; the
        // other files stay valid, so the endless one alone decides the result.
        s.server.Route("/" + s.base + c.endlessFile,
                       [](const LoopbackHTTP::Request&)
                       {
                           Response r = Response::Text(200, "OK", std::string(64 * 1024, '<'), "text/xml");
                           // A chunked reply announces no total length, so the loader can find the
                           // limit passed only by counting the bytes that arrive.
                           r.length = LoopbackHTTP::BodyLength::Chunked;
                           r.endless = true;
                           return r;
                       });
        s.world.TakeTrace();
        s.loader.Initialize(s.world.world, s.world.profile);
        ASSERT_TRUE(s.RunUntilDone()) << "the endless reply was not stopped";
        const std::string url = s.loader.GetBaseURL() + c.endlessFile;
        const std::vector<std::string> warned = s.world.TraceStartingWith(
            "adLoader The promotion's " + std::string(c.what) + " (" + url + ") passed its limit of " +
            std::to_string(c.limit) + " bytes: its download is stopped.");
        // Exactly one warning: none would mean the download ended for another reason, and several
        // that the stop was reported again on later frames.
        EXPECT_EQ(warned.size(), 1u);
        EXPECT_FALSE(s.loader.HasToShowAdd()) << "a stopped download still shows the banner";
        // The limit has to be reached before 15 s of frame time, which is 900 of the frames
        // RunUntilDone makes.
        EXPECT_FALSE(s.loader.HasTimeouted());
    }
}
