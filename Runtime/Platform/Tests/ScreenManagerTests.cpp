/*
 * Exercises the screen manager as the shell and the scripts would use it: sizes and orientations
 * are requested, surface changes are reported, and the resulting size, orientation and shell
 * callbacks are checked. A requested size is turned to fit the orientation in force, and turned
 * again when the surface comes up in another shape. The state sits behind free functions and
 * static getters, so the fixture resets it around each test. The last test covers the texture that
 * stands for the lower resolution frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Platform/LowerResBlitTexture.h"
#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"

namespace
{
class ScreenManagerTest : public ::testing::Test
{
protected:
    ScreenManagerTest()
    {
        // The state is cleared before the manager is made and again after it is released, so
        // requests from one test do not leak into the next.
        ResetScreenManagerState();
        InitScreenManager();
    }
    ~ScreenManagerTest() override
    {
        ReleaseScreenManager();
        ResetScreenManagerState();
        SetRotationAttemptCallback(nullptr);
    }
    // The cast relies on the fixture's InitScreenManager having installed this very type.
    static ScreenManagerIPhone& Screen() { return static_cast<ScreenManagerIPhone&>(GetScreenManager()); }
};

TEST_F(ScreenManagerTest, RequestedSizeKeepsTheShapeOfTheOrientation)
{
    // Orientation 1 is portrait, so the 1024x768 asked for next is stored as 768x1024.
    Screen().RequestOrientation(1);
    Screen().RequestResolution(1024, 768, true, 60);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedWidth(), 768);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedHeight(), 1024);

    // The surface comes up in landscape, so the stored 768x1024 is used as 1024x768.
    Screen().OnSurfaceSizeChanged(1024, 768, 3);
    EXPECT_EQ(Screen().GetScreenOrientation(), 3);
    EXPECT_EQ(Screen().GetWidth(), 1024);
    EXPECT_EQ(Screen().GetHeight(), 768);

    // Asking for portrait again turns the requested size with it.
    Screen().RequestOrientation(2);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedWidth(), 768);
    EXPECT_EQ(GetRequestedOrientation(), 2);
}

// Sits at namespace scope because the callback below captures nothing and could not reach a local.
std::vector<std::string> gScreenAsked;

TEST_F(ScreenManagerTest, TheScreenAskedForReachesTheShellOncePerChange)
{
    gScreenAsked.clear();
    // The callbacks are shared by the program; the saved set is put back before the results are
    // compared.
    const ShellCallbacks saved = GetShellCallbacks();
    ShellCallbacks callbacks = saved;
    callbacks.screenModeRequested = [](int width, int height, bool fullScreen)
    { gScreenAsked.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullScreen ? " full" : "")); };
    SetShellCallbacks(callbacks);
    Screen().OnSurfaceSizeChanged(960, 640, 3);
    Screen().RequestResolution(960, 640, false, 0); // the size it has, windowed: nothing to tell
    Screen().ApplyRequestedResolution();
    // The size equals that of the surface and only the mode changes, which the shell is told as
    // 0x0 with full screen set.
    Screen().RequestResolution(960, 640, true, 0);
    Screen().ApplyRequestedResolution();
    EXPECT_TRUE(Screen().IsFullscreen());
    Screen().RequestResolution(960, 640, true, 0); // the same again
    Screen().ApplyRequestedResolution();
    Screen().RequestResolution(1440, 960, false, 0); // a window again, of another size
    Screen().ApplyRequestedResolution();
    EXPECT_FALSE(Screen().IsFullscreen());
    SetShellCallbacks(saved);
    // Four requests were applied but only two changed something, so the shell heard twice.
    EXPECT_EQ(gScreenAsked, (std::vector<std::string>{"0x0 full", "1440x960"}));

    // The sizes the shell offers are the screen's list.
    SetScreenResolutions({{960, 640, 60}, {1440, 960, 60}});
    ASSERT_EQ(Screen().GetResolutions().size(), 2u);
    EXPECT_EQ(Screen().GetResolutions()[1].width, 1440);
    // Empties the list again; SmallPlatformAnswers expects no sizes to be on offer.
    SetScreenResolutions({});
}

TEST_F(ScreenManagerTest, WithoutAnOrientationRequestTheSizeIsKeptAsGiven)
{
    // No orientation has been requested or reported yet, so there is no shape to turn the size
    // into.
    Screen().RequestResolution(400, 300, false, 0);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedWidth(), 400);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedHeight(), 300);
    Screen().OnSurfaceSizeChanged(640, 1136, 1);
    // The portrait surface turns the request into its shape.
    EXPECT_EQ(Screen().GetWidth(), 300);
    EXPECT_EQ(Screen().GetHeight(), 400);

    // A request of 0 x 0 lets the size follow the surface again.
    Screen().RequestResolution(0, 0, false, 0);
    Screen().OnSurfaceSizeChanged(640, 1136, 1);
    EXPECT_EQ(Screen().GetWidth(), 640);
    EXPECT_EQ(Screen().GetHeight(), 1136);
}

TEST_F(ScreenManagerTest, SurfaceOrientationIsCorrectedToItsShape)
{
    struct Case
    {
        int width, height, reported, expected;
    };
    // A wide surface turns a reported 1 into 3 and 2 into 4; a tall one turns 3 into 2 and 4 into
    // 1. Orientations that already fit are kept, as are a square surface's orientation and a
    // reported 0.
    const Case cases[] = {{1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1},
                          {640, 1136, 1, 1}, {1136, 640, 4, 4}, {100, 100, 3, 3},  {640, 1136, 0, 0}};
    for (const Case& c : cases)
    {
        Screen().OnSurfaceSizeChanged(c.width, c.height, c.reported);
        EXPECT_EQ(Screen().GetScreenOrientation(), c.expected) << c.width << "x" << c.height << " " << c.reported;
    }
}

TEST_F(ScreenManagerTest, AutoRotationRequestsUseTheCurrentOrientation)
{
    // Request 5 names no shape of its own, so the landscape surface reported here decides, and
    // 480x960 becomes 960x480.
    Screen().OnSurfaceSizeChanged(1136, 640, 3);
    Screen().RequestOrientation(5);
    Screen().RequestResolution(480, 960, false, 0);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedWidth(), 960);
    EXPECT_EQ(ScreenManagerIPhone::GetRequestedHeight(), 480);
}

TEST_F(ScreenManagerTest, DefaultOrientationSettingsMapToRequests)
{
    // The last two settings cross over: setting 2 asks for orientation 4 and setting 3 for
    // orientation 3.
    const int expected[] = {1, 2, 4, 3};
    for (int setting = 0; setting < 4; ++setting)
    {
        Screen().ApplyDefaultOrientation(setting);
        EXPECT_EQ(GetRequestedOrientation(), expected[setting]) << setting;
    }
    // With a setting outside 0 to 3 the request still reads 3.
    Screen().ApplyDefaultOrientation(7);
    EXPECT_EQ(GetRequestedOrientation(), 3);
}

// Counted at namespace scope, since the callback captures nothing.
int gRotationAttempts = 0;

TEST_F(ScreenManagerTest, PermissionsSetMaskBitsAndAskForARotation)
{
    gRotationAttempts = 0;
    SetRotationAttemptCallback([] { gRotationAttempts++; });
    // SetAllowedOrientation takes a mask bit, not an orientation number. Setting 1 and 8 gives 9,
    // and clearing 1 leaves 8. Taking a permission away asks for a rotation too, hence three
    // attempts.
    Screen().SetAllowedOrientation(1, true);
    Screen().SetAllowedOrientation(8, true);
    Screen().SetAllowedOrientation(1, false);
    EXPECT_EQ(Screen().GetAutorotationMask(), 8);
    // This call takes the orientation number: orientation 4 is bit 8, that is 1 << 3.
    EXPECT_TRUE(Screen().IsOrientationAllowed(4));
    EXPECT_FALSE(Screen().IsOrientationAllowed(1));
    EXPECT_EQ(gRotationAttempts, 3);
}

TEST_F(ScreenManagerTest, SmallPlatformAnswers)
{
    Screen().OnSurfaceRecreated(800, 600);
    const Resolution current = Screen().GetCurrentResolution();
    EXPECT_EQ(current.width, 800);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(Screen().GetResolutions().empty());
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    // A timeout of 30 reads back as 15, while -1 is kept as given.
    Screen().SetSleepTimeout(30);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    // Pending requests are applied once.
    Screen().RequestResolution(320, 240, false, 0);
    // The first call uses up the pending request and returns true; the second finds none and
    // returns false.
    EXPECT_TRUE(Screen().ApplyRequestedResolution());
    EXPECT_FALSE(Screen().ApplyRequestedResolution());
}
} // namespace

// The blit texture is one object for the engine's life: hidden and never
// saved, the size and texel size of the frame it stands for, no pixels of its
// own. Made again after the objects were destroyed under it.
TEST_F(ScreenManagerTest, LowerResolutionBlitTextureIsOneHiddenObject)
{
    LowerResBlitTexture& texture = Screen().GetLowerResBlitTexture();
    EXPECT_EQ(&texture, &Screen().GetLowerResBlitTexture());
    EXPECT_EQ(kHideAndDontSave, texture.GetHideFlags());
    EXPECT_LT(texture.GetInstanceID(), 0) << "not a runtime object";
    texture.SetFrame(640, 360, 0);
    EXPECT_EQ(640, texture.GetDataWidth());
    EXPECT_EQ(360, texture.GetDataHeight());
    EXPECT_FLOAT_EQ(1.0f / 640.0f, texture.GetTexelSizeX());
    EXPECT_EQ(kTexDim2D, texture.GetDimension());
    EXPECT_FALSE(texture.HasMipMap());
    EXPECT_EQ(1, texture.CountMipmaps());
    // With no pixels behind the texture, extracting an image has to report failure.
    ImageReference image;
    EXPECT_FALSE(texture.ExtractImage(image));

    // The id is read before the deletion because the reference is dangling afterwards. The next
    // call has to notice that the object is gone and make another, with a new id.
    const int first = texture.GetInstanceID();
    DeleteObjectNow(&texture);
    LowerResBlitTexture& again = Screen().GetLowerResBlitTexture();
    EXPECT_NE(first, again.GetInstanceID()) << "a destroyed texture was handed out";
}
