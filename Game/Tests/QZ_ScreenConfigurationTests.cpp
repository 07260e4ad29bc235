/*
 * Checks how the game picture is fitted to screens of different shapes, when a resolution request
 * takes effect, and how the graphics switches choose a quality level. A fixture supplies the world
 * and the helpers that look up HUD elements by name. The layout tests set the screen size and
 * border flags, call UpdateResolution, then compare camera, viewport and border elements with
 * values worked out by hand. The configuration is reached through a static instance rather than
 * held by the fixture, and the last test destroys and recreates it.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ScreenConfigurationTestsDetail
{
class QZ_ScreenConfigurationTest : public ::testing::Test
{
protected:
    bool OnHud(const char* name) { return world.hud->IsOnHud(GameTesting::Text(name)); }
    // Where the configuration put it (the element places itself from there).
    Vector3 PositionOf(const char* name)
    {
        // The looked-up element is dereferenced directly, so the name must belong to an element
        // that exists.
        return world.hud->GetHudElement(GameTesting::Text(name))->GetInitialPosition();
    }
    Vector3 ScaleOf(const char* name)
    {
        return world.hud->GetHudElement(GameTesting::Text(name))->get_transform()->get_localScale();
    }
    // Compares each axis separately, so one failure doesn't hide the others. The tolerance is
    // absolute: the smallest offset checked in a position, 1.125 / 768 = 0.00146, is still larger
    // than it.
    void ExpectNear(Vector3 expected, Vector3 actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
    }

    GameWorld world; // basic resolution 480 x 320 on a 1024 x 768 screen
};
} // namespace ScreenConfigurationTestsDetail
using namespace ScreenConfigurationTestsDetail;

TEST_F(QZ_ScreenConfigurationTest, AScreenTallerThanTheGameGetsBarsAboveAndBelow)
{
    using namespace GameTexts;
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    configuration.UpdateResolution();
    // The orthographic size is half the visible height: 480 x 768 / 1024 = 360 units, halved to
    // 180.
    EXPECT_FLOAT_EQ(180.0f, world.camera->GetOrthographicSize()) << "the width should fill the screen";
    EXPECT_NEAR(1024.0f, configuration.GetViewport().x, 1e-3f);
    EXPECT_NEAR(682.667f, configuration.GetViewport().y, 1e-2f) << "game height when the width fills the screen";
    EXPECT_TRUE(OnHud(kBorderTop) && OnHud(kBorderBottom));
    EXPECT_FALSE(OnHud(kBorderSideLeft) || OnHud(kBorderDistortionLeft));
    // Wb = 360 x 42.67 / 682.67 = 22.5 units; the bar keeps 10% more.
    ExpectNear(Vector3(-0.05f, 1.0f - 1.125f / 768.0f, 0.0f), PositionOf(kBorderTop), "top bar position");
    // Both sides get the 10% margin: 480 x 1.1 = 528 and 22.5 x 1.1 = 24.75. The position above
    // shifts by half of each margin: -0.05 of the width, and 1.125 of the 2.25 extra units.
    ExpectNear(Vector3(528.0f, 24.75f, 0.0f), ScaleOf(kBorderBottom), "bottom bar size");
}

TEST_F(QZ_ScreenConfigurationTest, AWiderScreenGetsBlackSideBordersOrDistortionBorders)
{
    using namespace GameTexts;
    GameTesting::SetScreenSize(1136, 640);
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    world.screens->usingBlackBorders = true;
    world.screens->usingDistorsionBorders = false;
    configuration.UpdateResolution();
    EXPECT_FLOAT_EQ(160.0f, world.camera->GetOrthographicSize()) << "the height should fill the screen";
    // The height sets the scale, 640 / 320 = 2, so the game is 480 x 2 = 960 pixels wide and (1136
    // - 960) / 2 = 88 remain on each side.
    EXPECT_NEAR(960.0f, configuration.GetViewport().x, 1e-3f);
    EXPECT_NEAR(640.0f, configuration.GetViewport().y, 1e-3f);
    EXPECT_TRUE(OnHud(kBorderSideLeft) && OnHud(kBorderSideRight));
    EXPECT_FALSE(OnHud(kBorderTop)) << "no extra border, no top bar";
    // 88 pixels a side are 44 units, and 10% more.
    ExpectNear(Vector3(48.4f, 352.0f, 0.0f), ScaleOf(kBorderSideRight), "side border size");
    ExpectNear(Vector3(1.0f - 2.2f / 1136.0f, -0.05f, 0.0f), PositionOf(kBorderSideLeft), "side border position");
    EXPECT_NEAR(88.0f, configuration.GetBlackBorderX(), 1e-3f);

    // The screen size stays the same, so only the flags can cause the change. The second
    // UpdateResolution must also remove the side borders placed by the first.
    world.screens->usingBlackBorders = false;
    world.screens->usingDistorsionBorders = true;
    configuration.UpdateResolution();
    EXPECT_FALSE(OnHud(kBorderSideLeft)) << "without a border size the plain borders go";
    EXPECT_TRUE(OnHud(kBorderDistortionLeft) && OnHud(kBorderDistortionRight));
    ExpectNear(Vector3(92.4f, 352.0f, 100.0f), ScaleOf(kBorderDistortionLeft), "distortion border size");
    // The 568 visible units exceed the basic 480 by 88, so a = 480 / 568, about 0.845.
    const float a = 1.0f - (568.0f - 480.0f) / 568.0f;
    ExpectNear(Vector3(a - 2.2f / 1136.0f, -0.05f, 0.0f), PositionOf(kBorderDistortionRight), "distortion position");
    // 1136 pixels at 2 pixels per unit show 568 units, where black borders would keep 480.
    EXPECT_NEAR(568.0f, configuration.GetGameSize().x, 1e-2f) << "the wide screen shows more of the level";
}

TEST_F(QZ_ScreenConfigurationTest, ResolutionRequestsOnlyActWhenSomethingChanges)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    // Taken before the request so that earlier notifications don't count in the check below.
    world.TakeTrace();
    configuration.SetFullScreen(OrvexEngine::Screen::get_fullScreen());
    EXPECT_TRUE(world.TraceStartingWith("hud.UpdateResolution").empty())
        << "the current size and mode notified the managers";

    // Read beforehand because the test needs the index to stay unchanged, whatever its value.
    const int32_t index = configuration.GetCurrentIndexResolution();
    EXPECT_FALSE(configuration.ApplyResolution(3)) << "this screen has no resolution list";
    EXPECT_FALSE(configuration.ApplyResolution(-1));
    EXPECT_EQ(index, configuration.GetCurrentIndexResolution()) << "a refused index was stored";
}

TEST_F(QZ_ScreenConfigurationTest, TheQualitySwitchesMapOntoTheQualityLevels)
{
    Ref<QZ_GameWorldManager> w = world.world;
    w->mHDTexturesActivated = true;
    w->mVSyncActivated = false;
    // Flags written directly need this call to take effect; the switch methods below update the
    // level themselves.
    w->UpdateQualityMode();
    EXPECT_EQ(1, w->GetCurrentQuality());
    w->ActivateVSync();
    EXPECT_EQ(0, w->GetCurrentQuality());
    // VSync is still on here, so this is the level for VSync without HD textures. The four steps
    // cover every combination of the two switches.
    w->DeactivateHDTextures();
    EXPECT_EQ(2, w->GetCurrentQuality());
    w->DeactivateVSync();
    EXPECT_EQ(3, w->GetCurrentQuality());
    // The flag is set directly so that the call below asks for a mode already in force, which must
    // not notify the HUD.
    w->mFullscreen = true;
    world.TakeTrace();
    w->ActivateFullscreen();
    EXPECT_TRUE(world.TraceStartingWith("hud.UpdateResolution").empty()) << "full screen was asked for again";
}

TEST_F(QZ_ScreenConfigurationTest, TheMechanicsReadTheSizesOfTheLiveConfiguration)
{
    // What a mechanic reads through the sizes is the one configuration, made
    // on first use and made again after it is destroyed: never a stale copy.
    QZ_ConfigurationManager::DestroyInstance();
    QZ_ScreenSizes& first = QZ_ScreenSizes::Get();
    // The cast gives the address of the QZ_ScreenSizes part of the configuration, so equality
    // proves that both accessors reach one object.
    EXPECT_EQ(static_cast<QZ_ScreenSizes*>(&QZ_ConfigurationManager::GetInstance()), &first);
    // From here on the reference `first` is dangling and must not be read. The new object isn't
    // compared with it either, since an allocator may reuse the address.
    QZ_ConfigurationManager::DestroyInstance();
    GameTesting::SetScreenSize(1136, 640);
    world.screens->usingBlackBorders = true;
    world.screens->usingDistorsionBorders = false;
    QZ_ScreenSizes& again = QZ_ScreenSizes::Get();
    EXPECT_EQ(static_cast<QZ_ScreenSizes*>(&QZ_ConfigurationManager::GetInstance()), &again);
    QZ_ConfigurationManager::GetInstance().UpdateResolution();
    EXPECT_NEAR(88.0f, again.GetBlackBorderX(), 1e-3f) << "the sizes of the screen made after the first";
    EXPECT_FLOAT_EQ(480.0f, again.GetGameSize().x) << "black borders keep the basic game width";
}
