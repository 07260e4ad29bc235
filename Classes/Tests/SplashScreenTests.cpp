/*
 * Checks what the splash screen shows for a described device: the launch picture or launch screen
 * file, the orientations it offers, and the bounds and transform that keep a phone's picture
 * upright when its controller turns. Each device is made up by Env, so no real screen is involved.
 * Orientations are the numbers 1 to 4, and the offered set is a mask with bit 1 << orientation, so
 * portrait is 2 and all four together are 30. The last tests cover the rotation arithmetic and the
 * activity indicator.
 */
#include <gtest/gtest.h>

#include "Classes/UI/SplashScreen.h"

namespace
{
const std::vector<std::string> kAll = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                       "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"};
const std::vector<std::string> kPortrait = {"UIInterfaceOrientationPortrait"};
const std::vector<std::string> kLandscape = {"UIInterfaceOrientationLandscapeLeft",
                                             "UIInterfaceOrientationLandscapeRight"};

// Width and height are given as for portrait, even in cases that ask for landscape.
SplashEnvironment Env(bool tablet, float w, float h, float scale, int system, std::vector<std::string> orientations,
                      std::string storyboard = "")
{
    SplashEnvironment env;
    env.isTablet = tablet;
    env.screenWidth = w;
    env.screenHeight = h;
    env.screenScale = scale;
    env.systemMajor = system;
    env.supportedOrientations = std::move(orientations);
    env.launchStoryboardName = std::move(storyboard);
    return env;
}
} // namespace

TEST(SplashScreen, LaunchImageFitsTheDevice)
{
    // The name is put together from parts: system 8 on a 667-point phone at scale 2 gives
    // "LaunchImage", "-800", "-667h" and "@2x". The 6.x phone with 480 points at scale 1 adds
    // nothing. Tablets stay at "-700" even on system 8, and where portrait is not allowed a
    // request for it falls back to the landscape picture.
    const struct
    {
        const char* what;
        SplashEnvironment env;
        int orientation;
        const char* name;
    } cases[] = {
        {"667-point phone, scale 2, 8.x, portrait only", Env(false, 375, 667, 2, 8, kPortrait), 1,
         "LaunchImage-800-667h@2x"},
        {"667-point phone at scale 3 still takes the @2x picture", Env(false, 375, 667, 3, 8, kPortrait), 1,
         "LaunchImage-800-667h@2x"},
        {"568-point phone, scale 2, 7.x", Env(false, 320, 568, 2, 7, kPortrait), 1, "LaunchImage-700-568h@2x"},
        {"480-point phone, scale 1, 6.x", Env(false, 320, 480, 1, 6, kAll), 3, "LaunchImage"},
        {"tablet at scale 2 in landscape, 7.x", Env(true, 768, 1024, 2, 7, kAll), 3,
         "LaunchImage-700-Landscape@2x~ipad"},
        {"tablet allowing only landscape asked for portrait", Env(true, 768, 1024, 1, 8, kLandscape), 1,
         "LaunchImage-700-Landscape~ipad"},
        {"736-point phone at scale 3 in portrait", Env(false, 414, 736, 3, 8, kAll), 1,
         "LaunchImage-800-Portrait-736h@3x"},
        // The launch screen file is for phones only.
        {"tablet with a launch screen file", Env(true, 768, 1024, 2, 8, kAll, "LaunchScreen"), 1,
         "LaunchImage-700-Portrait@2x~ipad"},
        {"phone on 7.x ignores the launch screen file", Env(false, 320, 568, 2, 7, kAll, "LaunchScreen"), 1,
         "LaunchImage-700-568h@2x"},
    };
    for (const auto& c : cases)
    {
        // A new splash for each case, so no picture or orientation carries over from the one
        // before.
        SplashScreen splash;
        splash.Create(c.env, c.orientation, c.env.screenWidth, c.env.screenHeight);
        EXPECT_EQ(c.name, splash.GetImageName()) << c.what;
    }
}

TEST(SplashScreen, PhoneWithTheLaunchScreenFileUsesIt)
{
    SplashScreen splash;
    // The view's size is passed turned, 667x375, while the screen in the environment stays
    // 375x667.
    splash.Create(Env(false, 375, 667, 2, 8, kLandscape, "LaunchScreen"), 3, 667, 375);
    EXPECT_TRUE(splash.UsesLaunchScreenFile());
    EXPECT_TRUE(splash.IsLaunchScreenLandscapeOnly());
    // The file takes the place of a picture, so no image name is chosen.
    EXPECT_TRUE(splash.GetImageName().empty());
    // With both landscapes allowed the file shows landscape right only.
    EXPECT_EQ(8u, splash.SupportedInterfaceOrientations());
}

// A phone that allows portrait keeps its splash portrait: only portrait
// orientations are offered, and a landscape controller turns the view back.
TEST(SplashScreen, PhoneSplashStaysPortraitWhileTheControllerTurns)
{
    SplashScreen splash;
    // System 8 still leads to a "-700" picture below, since this screen is 480 points high.
    splash.Create(Env(false, 320, 480, 2, 8, kAll), 1, 320, 480);
    EXPECT_FALSE(splash.Rotates());
    // Portrait is 1 << 1 and upside down 1 << 2; the landscapes in kAll are left out.
    EXPECT_EQ(2u | 4u, splash.SupportedInterfaceOrientations());
    EXPECT_FLOAT_EQ(320, splash.GetBoundsWidth());

    // The system has turned the controller to landscape: the view's bounds
    // are landscape until the transform turns the picture back upright.
    splash.WillRotateTo(3);
    EXPECT_EQ("LaunchImage-700@2x", splash.GetImageName()) << "a phone picture has no orientation part";
    // Bounds and transform are checked after this step; WillRotateTo before it only had to settle
    // the picture.
    splash.DidRotate(3);
    EXPECT_FLOAT_EQ(480, splash.GetBoundsWidth());
    EXPECT_FLOAT_EQ(320, splash.GetBoundsHeight());
    // A quarter turn: the cosine is 0 and the sine part -1. Floating-point cosines do not come out
    // as exactly 0, hence the tolerance.
    EXPECT_NEAR(0.0, splash.GetTransform().a, 1e-12);
    EXPECT_NEAR(-1.0, splash.GetTransform().b, 1e-12);
    // Turning back to portrait must undo both the swapped bounds and the turn.
    splash.DidRotate(1);
    EXPECT_FLOAT_EQ(320, splash.GetBoundsWidth());
    EXPECT_NEAR(1.0, splash.GetTransform().a, 1e-12);
}

TEST(SplashScreen, TabletSplashFollowsTheDevice)
{
    SplashScreen splash;
    splash.Create(Env(true, 768, 1024, 2, 8, kAll), 1, 768, 1024);
    EXPECT_TRUE(splash.Rotates());
    // All four bits: 2 + 4 + 8 + 16.
    EXPECT_EQ(30u, splash.SupportedInterfaceOrientations());
    // The picture must change before the turn is finished, so DidRotate is not called here.
    splash.WillRotateTo(4);
    EXPECT_EQ("LaunchImage-700-Landscape@2x~ipad", splash.GetImageName());
}

TEST(SplashTransform, RotationsInvertAndConcatenate)
{
    for (int o = 1; o <= 4; ++o)
    {
        // A rotation followed by its own inverse must give the identity: 1 on the diagonal and 0
        // elsewhere.
        const SplashTransform t = ConcatTransforms(SplashRotation(o), InvertTransform(SplashRotation(o)));
        EXPECT_NEAR(1.0, t.a, 1e-12) << o;
        EXPECT_NEAR(0.0, t.b, 1e-12) << o;
        EXPECT_NEAR(0.0, t.c, 1e-12) << o;
        EXPECT_NEAR(1.0, t.d, 1e-12) << o;
    }
    // Two quarter turns are the half turn of upside down.
    const SplashTransform half = ConcatTransforms(SplashRotation(3), SplashRotation(3));
    // A half turn has -1 for both a and d, which the two quarter turns reach although their own a
    // and d are 0.
    EXPECT_NEAR(SplashRotation(2).a, half.a, 1e-12);
    EXPECT_NEAR(SplashRotation(2).d, half.d, 1e-12);
}

TEST(ActivityIndicator, ShownOnlyWithAStyleAndCentred)
{
    ActivityIndicator::Show(320, 480, -1);
    EXPECT_EQ(nullptr, ActivityIndicator::Instance()) << "no style, no spinner";
    ActivityIndicator::Show(320, 480, 2);
    // Stops the test if there is no spinner, because the lines below go through the pointer.
    ASSERT_NE(nullptr, ActivityIndicator::Instance());
    EXPECT_TRUE(ActivityIndicator::Instance()->IsAnimating());
    EXPECT_EQ(2, ActivityIndicator::Instance()->GetStyle());
    // The center is half of the 320x480 given to Show: 160 and 240.
    EXPECT_FLOAT_EQ(160, ActivityIndicator::Instance()->GetCenterX());
    EXPECT_FLOAT_EQ(240, ActivityIndicator::Instance()->GetCenterY());
    // With a spinner already showing, the new size and style are ignored, so the style stays 2
    // until Hide.
    ActivityIndicator::Show(100, 100, 0); // one spinner at a time
    EXPECT_EQ(2, ActivityIndicator::Instance()->GetStyle());
    ActivityIndicator::Hide();
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
}
