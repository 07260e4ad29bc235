/*
 * Checks how the screen manager sorts and links a level's screens, finds the screen at a position,
 * and hands the camera on from one screen to the next. The fixture fixes the view size, so the
 * edges used in the tests follow from a screen's centre and relative width. The screens are placed
 * first; InitializeLevelScreens then orders and connects them, and the lookups work on that list.
 * The second test moves the player and reads the camera and the recorded background calls.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ScreenManagerTestsDetail
{
class QZ_ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One view is 480 x 320 units.
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.screens->usingBlackBorders = true;
    }
    // The position is the screen's centre: with relativeWidth 1 a screen at x 480 reaches from 240
    // to 720, and at y 0 from -160 to 160.
    Ref<QZ_Screen> Screen(const std::string& name, float x, float y, float relativeWidth = 1.0f)
    {
        Ref<QZ_Screen> screen = world.MakeWith<QZ_Screen>(name);
        screen->get_transform()->set_position(Vector3(x, y, 0.0f));
        screen->relativeWidth = relativeWidth;
        return screen;
    }
    std::string NameAt(Vector3 p, bool nearest)
    {
        Ref<QZ_Screen> screen = world.screens->CalculateScreenByPosition(p, nearest);
        return screen ? Game::Utf8(screen->get_name()) : "none";
    }
    // Looks in a's list alone, so a link that must go both ways needs two calls with the arguments
    // swapped.
    bool Connected(const Ref<QZ_Screen>& a, const Ref<QZ_Screen>& b)
    {
        for (int32_t i = 0; i < a->screenConnections->Count(); i++)
            if ((*a->screenConnections)[i] == b)
                return true;
        return false;
    }

    GameWorld world;
};
} // namespace ScreenManagerTestsDetail
using namespace ScreenManagerTestsDetail;

TEST_F(QZ_ScreenManagerTest, ScreensAreSortedAndLinkedAndLookupsBreakTiesByPosition)
{
    // Made out of order: a sort by centre x gives a, up, b, c (0, 10, 480, 980). b ends at 720 and
    // c begins at 740.
    Screen("c", 980.0f, 0.0f); // 20 units right of b: within the connection border
    Screen("a", 0.0f, 0.0f);
    Screen("b", 480.0f, 0.0f);
    Screen("up", 10.0f, 320.0f);
    world.screens->InitializeLevelScreens();
    ASSERT_EQ(4, world.screens->levelScreens->Count());
    EXPECT_EQ("a", Game::Utf8(world.screens->GetScreen(0)->get_name()));
    EXPECT_EQ(3, world.screens->GetScreen(3)->id);
    EXPECT_EQ("c", Game::Utf8(world.screens->GetScreen(3)->get_name())) << "sorted by centre x";

    // On a shared edge the earlier screen in the list wins, but between equal distances the later
    // one does: (240, -500) is as far from a as from b and gives b.
    const struct
    {
        const char* name;
        Vector3 position;
        bool nearest;
        const char* screen;
    } lookups[] = {
        {"inside", Vector3(470.0f, 10.0f, 0.0f), false, "b"},
        {"shared edge", Vector3(240.0f, 0.0f, 0.0f), false, "a"},
        {"outside, no nearest", Vector3(240.0f, -500.0f, 0.0f), false, "none"},
        {"outside, nearest", Vector3(100.0f, -500.0f, 0.0f), true, "a"},
        {"outside, equal distances", Vector3(240.0f, -500.0f, 0.0f), true, "b"},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(l.screen, NameAt(l.position, l.nearest)) << l.name;
    // The nearest lookup gives b for the first point and a for the second, so this true cannot
    // come from comparing nearest screens.
    EXPECT_TRUE(world.screens->SameScreen(Vector3(240.0f, -500.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)))
        << "a position outside every screen";
    EXPECT_FALSE(world.screens->SameScreen(Vector3(0.0f, 0.0f, 0.0f), Vector3(480.0f, 0.0f, 0.0f)));

    Ref<QZ_Screen> a = world.screens->GetScreen(0);
    Ref<QZ_Screen> b = world.screens->GetScreen(2);
    Ref<QZ_Screen> c = world.screens->GetScreen(3);
    Ref<QZ_Screen> up = world.screens->GetScreen(1);
    EXPECT_TRUE(Connected(a, b) && Connected(b, a)) << "touching screens";
    EXPECT_TRUE(Connected(b, c)) << "a gap of the connection border";
    EXPECT_TRUE(Connected(a, up)) << "screens one above the other";
    EXPECT_FALSE(Connected(a, c));
}

TEST_F(QZ_ScreenManagerTest, TheCameraFollowsThePlayerWithinAWideScreenAndGlidesToTheNext)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<QZ_Screen> wide = Screen("wide", 240.0f, 0.0f, 2.0f); // from -240 to 720
    Screen("next", 960.0f, 0.0f);
    world.screens->InitializeLevelScreens();
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    w->SetBorn(born, BornType::Born);
    // Half a view is 240 units, so the camera stays between -240 + 240 = 0 and 720 - 240 = 480; a
    // player at 100 is followed exactly.
    const struct
    {
        float x, y, cameraX;
    } follow[] = {{-300.0f, 500.0f, 0.0f}, {100.0f, -30.0f, 100.0f}, {700.0f, 0.0f, 480.0f}};
    for (const auto& f : follow)
    {
        born->GetBornPhysics()->get_transform()->set_position(Vector3(f.x, f.y, 0.0f));
        const Vector3 camera = wide->CalculateCamPos();
        EXPECT_EQ(f.cameraX, camera.x) << "player at " << f.x;
        EXPECT_EQ(0.0f, camera.y) << "a screen one view high does not move the camera up or down";
    }

    world.menu->currentGameState = GameState::Playing;
    // The current screen is set by hand, and x 800 lies beyond wide's right edge at 720, so one
    // update must change to next.
    world.screens->currentScreen = wide;
    born->GetBornPhysics()->get_transform()->set_position(Vector3(800.0f, 0.0f, 0.0f));
    world.TakeTrace();
    world.screens->UpdateCurrentScreen();
    EXPECT_TRUE(world.screens->HasChangedScreen());
    EXPECT_EQ("next", Game::Utf8(world.screens->GetCurrentScreen()->get_name()));
    EXPECT_EQ(wide, world.screens->GetLastScreen());
    EXPECT_TRUE(world.camera->IsTransitioning()) << "the camera glides to the new screen";
    EXPECT_EQ(std::vector<std::string>{"backgrounds.RemovePossiblePaintings 1"},
              world.TraceStartingWith("backgrounds."));
    world.screens->Reset();
    EXPECT_FALSE(world.screens->HasChangedScreen());

    // next spans 720 to 1200 and -160 to 160: 144 lies 16 units below its top and 735 lies 15
    // units inside its left edge.
    EXPECT_TRUE(world.screens->IsAtScreenBorder(Vector3(960.0f, 160.0f * 0.9f, 0.0f), Direction::Roof, 0.2f));
    EXPECT_FALSE(world.screens->IsAtScreenBorder(Vector3(960.0f, 0.0f, 0.0f), Direction::Roof, 0.2f));
    EXPECT_TRUE(world.screens->IsAtScreenBorder(Vector3(735.0f, 0.0f, 0.0f), Direction::Left, 0.2f));
}
