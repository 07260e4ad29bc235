/*
 * Drives the script-side Screen and QualitySettings classes and checks that their calls end up in
 * the engine's managers and that engine state shows through them. The fixture makes a new screen
 * manager for each test and releases it afterwards. The quality settings live in a global manager
 * slot instead, so their test resets them before it starts.
 */
#include <gtest/gtest.h>

#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace ScreenAPITestsCpp
{

using ScriptQualitySettings = OrvexEngine::QualitySettings;
using OrvexEngine::Screen;

namespace
{
class ScreenAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        InitScreenManager();
        // The first test reads this size back as width and height. The cast relies on
        // InitScreenManager having made the iPhone manager.
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(640, 960);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        ResetScreenManagerState();
        // The sleep timeout calls switch this timer, so it is turned on again for whatever test
        // runs next.
        SetIdleTimerEnabled(true);
    }
};
} // namespace

TEST_F(ScreenAPITest, TheScreenAsTheScreenManagerKeepsIt)
{
    EXPECT_EQ(640, Screen::get_width());
    EXPECT_EQ(960, Screen::get_height());
    EXPECT_EQ(0u, Screen::get_resolutions()->GetLength()) << "this device offers no resolution list";

    Screen::set_sleepTimeout(-1);
    EXPECT_FALSE(IsIdleTimerEnabled()) << "a sleep timeout of -1 let the device dim";
    Screen::set_sleepTimeout(30);
    EXPECT_TRUE(IsIdleTimerEnabled());

    // One bit each: portrait 1, upside down 2, landscape left 4, right 8.
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    Screen::set_autorotateToLandscapeLeft(false);
    Screen::set_autorotateToLandscapeRight(false);
    EXPECT_EQ(0, GetScreenManager().GetAutorotationMask());
    Screen::set_autorotateToLandscapeLeft(true);
    EXPECT_EQ(4, GetScreenManager().GetAutorotationMask());
    // Landscape left (4) is still set, so adding upside down (2) gives 6: a setter changes its own
    // bit and leaves the others.
    Screen::set_autorotateToPortraitUpsideDown(true);
    EXPECT_EQ(6, GetScreenManager().GetAutorotationMask());
}

TEST_F(ScreenAPITest, QualityLevelsAreClampedAndRemembered)
{
    ::QualitySettings& settings = ScriptAPITesting::ManagerInSlot<::QualitySettings>(kQualitySettings);
    settings.Reset();
    const int count = settings.GetLevelCount();
    // The steps below go down to count - 2, which is a level only when there are at least two.
    ASSERT_GT(count, 1);
    ScriptQualitySettings::SetQualityLevel(99, false);
    EXPECT_EQ(count - 1, ScriptQualitySettings::GetQualityLevel());
    ScriptQualitySettings::IncreaseLevel(false);
    EXPECT_EQ(count - 1, ScriptQualitySettings::GetQualityLevel()) << "raising the highest level moved it";
    ScriptQualitySettings::DecreaseLevel(false);
    EXPECT_EQ(count - 2, ScriptQualitySettings::GetQualityLevel());
    // Since count - 2 is at least 0, reading the default of -1 would mean that nothing was stored.
    EXPECT_EQ(count - 2, PlayerPrefs::GetInt("OrvexGraphicsQuality", -1));
    ScriptQualitySettings::SetQualityLevel(-5, false);
    ScriptQualitySettings::DecreaseLevel(false);
    EXPECT_EQ(0, ScriptQualitySettings::GetQualityLevel());
}
} // namespace ScreenAPITestsCpp
