/*
 * Checks the media code through its public functions, mostly with tables of inputs and expected
 * results. The camera tests share the process-wide capture state, so the test that installs fake
 * cameras and a callback removes them at its end. The view and movie tests collect the reported
 * lines in local variables and compare the whole text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Media/AdViews.h"
#include "Host/Media/CameraCapture.h"
#include "Host/Media/MoviePlayer.h"

// Holds only while no fake cameras are installed, which is the state a test that installs some
// must restore.
TEST(CameraCaptureTests, NoDevicesAreListedOrOpened)
{
    int devices = 0;
    // The callback is a plain function pointer, so the lambda cannot capture and the counter
    // travels through the context pointer.
    CameraCaptureListDevices([](void* count, const char*, bool) { ++*static_cast<int*>(count); }, &devices);
    EXPECT_EQ(devices, 0);
    EXPECT_EQ(CameraCaptureCreate(0, 640, 480, 30, nullptr), nullptr);
    // Starting at -1 shows that the call really writes zeros for a null controller.
    int width = -1;
    int height = -1;
    GetCameraCaptureSize(nullptr, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(CaptureAuthorizationStatus(kCaptureVideo), kCaptureAuthorized);
    EXPECT_EQ(CaptureAuthorizationStatus(kCaptureAudio), kCaptureAuthorized);
    // 3 matches neither media type constant.
    EXPECT_EQ(CaptureAuthorizationStatus(3), kCaptureNotAllowed);
}

TEST(CameraCaptureTests, PresetsGoByWidthAndTiesKeepTheSmaller)
{
    const bool all[4] = {true, true, true, true};
    const bool no640[4] = {true, false, true, true};
    const bool none[4] = {false, false, false, false};
    struct Case
    {
        int width;
        const bool* usable;
        int preset;
    };
    const Case cases[] = {
        {500, all, 640},                                     // 140 against 148
        {496, all, 352},                                     // equally near: the smaller stays
        {4000, all, 1920}, {0, all, 352}, {640, no640, 352}, // the nearer one cannot be used
        {640, none, 0},                                      // nothing usable: the High preset
    };
    // The width is streamed so that a failure names the table row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(PickCapturePresetWidth(c.width, c.usable), c.preset) << c.width;
}

TEST(CameraCaptureTests, FrameRateRangesRotationAndTheBottomUpCopy)
{
    // Both ranges hold 30, so this also pins down that the earlier one wins. For 120 neither fits,
    // and the nearer upper bound decides.
    const std::vector<CaptureFrameRateRange> ranges = {{2.0f, 30.0f}, {2.0f, 60.0f}};
    EXPECT_EQ(PickFrameRateRange(30.0f, ranges), 0) << "the first range holding the rate";
    EXPECT_EQ(PickFrameRateRange(120.0f, ranges), 1) << "distance 60 beats 90";
    EXPECT_EQ(PickFrameRateRange(30.0f, {}), -1);

    struct Case
    {
        int orientation;
        bool front;
        int degrees;
    };
    // Orientation 1 appears with both cameras because portrait must not depend on which one is
    // used.
    const Case cases[] = {{1, false, 90}, {1, true, 90},   {2, false, 270}, {3, false, 0},
                          {3, true, 180}, {4, false, 180}, {4, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CaptureVideoRotationDegrees(c.orientation, c.front), c.degrees) << c.orientation << c.front;

    // Rows of 12 bytes holding 2 pixels each (4 bytes of padding).
    std::vector<uint8_t> frame(36);
    // Each byte equals its own index, so a wrong byte in the copy tells which source offset it
    // came from.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i);
    std::vector<uint8_t> copy(24);
    CopyCaptureFrameBottomUp(frame.data(), 12, 2, 3, copy.data());
    // The first copied row is source row 2, bytes 24 to 31; bytes 32 to 35 are its padding and
    // must not appear.
    EXPECT_EQ(std::vector<uint8_t>(copy.begin(), copy.begin() + 8),
              std::vector<uint8_t>(frame.begin() + 24, frame.begin() + 32));
    // The last copied row is source row 0, bytes 0 to 7.
    EXPECT_EQ(std::vector<uint8_t>(copy.begin() + 16, copy.end()),
              std::vector<uint8_t>(frame.begin(), frame.begin() + 8));
}

TEST(AdViewTests, BannerCentresFollowTheLayoutNumbers)
{
    struct Case
    {
        AdSize parent;
        AdSize banner;
        bool medium;
        int layout;
        bool showing;
        float x;
        float y;
    };
    const AdPoint user = {100.0f, 200.0f};
    // Row 1 is 480 - 25 = 455 and row 2, hidden, is 480 + 50 = 530. For layout 4 + 1 the centre is
    // 768 - 150 = 618 across and 1024 - 125 = 899 down.
    const Case cases[] = {
        {{320, 480}, {320, 50}, false, 1, true, 160, 455},
        {{320, 480}, {320, 50}, false, 1, false, 160, 530},
        {{320, 480}, {320, 50}, false, 0, true, 160, 25},
        {{320, 480}, {320, 50}, false, 2, true, 160, 25}, // a standard banner reads bit 0 only
        {{768, 1024}, {300, 250}, true, 4 + 1, true, 618, 899},
        {{768, 1024}, {300, 250}, true, 8 + 2, true, 384, 512},
        {{768, 1024}, {300, 250}, true, 12 + 3, true, 100, 200},
        {{768, 1024}, {300, 250}, true, 0, true, 150, 125},
        {{768, 1024}, {300, 250}, true, -1, true, 100, 200},
        {{768, 1024}, {320, 50}, false, -1, true, 384, 200},
    };
    for (const Case& c : cases)
    {
        const AdPoint center = AdBannerCenter(c.parent, c.banner, c.medium, c.layout, user, c.showing);
        // Exact comparison of floats works here because the expected values are whole numbers and
        // the halves are exact in binary.
        EXPECT_EQ(center.x, c.x) << "layout " << c.layout;
        EXPECT_EQ(center.y, c.y) << "layout " << c.layout;
    }
}

TEST(AdViewTests, ViewsReportThatNoAdvertisementLoadedAndStayOutOfSight)
{
    std::vector<std::string> lines;
    // Both views append to the same list, so the count at the end covers the two of them together.
    auto report = [&](const std::string& line) { lines.push_back(line); };
    OrvexADBanner banner({320, 480}, {320, 50}, 1, 0, report);
    EXPECT_EQ(lines, std::vector<std::string>{"ADBannerView error: No advertisement is available on this platform.\n"});
    // Asking for the banner must neither make it visible nor move it: 480 + 50 stays 530.
    banner.ShowBanner(true);
    EXPECT_FALSE(banner.IsAdVisible());
    EXPECT_EQ(banner.GetCenter().y, 530.0f) << "an empty banner moved into sight";

    OrvexInterstitialAd interstitial(report);
    EXPECT_EQ(lines.back(), "ADInterstitialAd error: No advertisement is available on this platform.\n");
    interstitial.Show();
    EXPECT_FALSE(interstitial.IsLoaded());
    EXPECT_EQ(interstitial.GetPresentationState(), 0) << "nothing loaded may cover the game";
    // One line per view: ShowBanner and Show must not report again.
    EXPECT_EQ(lines.size(), 2u);
}

TEST(MoviePlayerTests, AFullScreenMovieIsRefusedWithAMessage)
{
    std::string reported;
    EXPECT_FALSE(PlayFullScreenMovie("intro.mp4", MovieSettings(), [&](const std::string& line) { reported = line; }));
    EXPECT_EQ(reported, "Full-screen movies are not supported on this platform: intro.mp4\n");
    EXPECT_FALSE(IsFullScreenMoviePlaying());
    StopCurrentMovie();
}

TEST(CameraCaptureTests, FakeCamerasDeliverTheirFramesToRunningControllers)
{
    // The list order gives the indices, so the controller created at index 1 below is the front
    // camera.
    SetFakeCameras({{"Back", false}, {"Front", true}});
    std::vector<std::string> names;
    CameraCaptureListDevices([](void* list, const char* name, bool)
                             { static_cast<std::vector<std::string>*>(list)->push_back(name); },
                             &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Front"}));
    // Statics, because a lambda converted to a function pointer cannot capture locals. The count
    // is reset so that a repeated run starts from 0.
    static int frames;
    static void* seen;
    frames = 0;
    SetCameraCaptureFrameCallback(
        [](void* user, intptr_t)
        {
            frames++;
            seen = user;
        });
    int token = 0;
    CameraCaptureController* controller = CameraCaptureCreate(1, 64, 48, 30, &token);
    ASSERT_NE(controller, nullptr);
    // A frame of 1 x 2 pixels: the top pixel is bytes 1 to 4, the bottom one 5 to 8.
    const std::vector<uint8_t> frame = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(PushFakeCameraFrame(1, 1, 2, frame), 0) << "a controller that is not running took a frame";
    CameraCaptureStart(controller);
    EXPECT_EQ(PushFakeCameraFrame(1, 1, 2, frame), 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(seen, &token);
    uint8_t read[8] = {};
    // 2 x 1 needs the same 8 bytes as 1 x 2, so this shows that the shape is compared and not the
    // byte count.
    EXPECT_FALSE(OrvexCameraCaptureReadToMemory(controller, read, 2, 1)) << "a size other than the frame's";
    ASSERT_TRUE(OrvexCameraCaptureReadToMemory(controller, read, 1, 2));
    EXPECT_EQ(read[0], 5) << "the bottom row comes first";
    EXPECT_EQ(read[4], 1);
    EXPECT_EQ(OrvexCameraCaptureVideoRotationDeg(controller), 180) << "landscape left, front camera";
    CameraCaptureStop(controller);
    // The stopped controller has left the list, so nobody takes the frame.
    EXPECT_EQ(PushFakeCameraFrame(1, 1, 2, frame), 0);
    // The callback and the cameras outlive the test unless they are removed, and would change what
    // other camera tests in the process see.
    SetCameraCaptureFrameCallback(nullptr);
    SetFakeCameras({});
}
