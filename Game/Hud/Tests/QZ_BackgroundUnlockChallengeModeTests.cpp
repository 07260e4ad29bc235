#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_BackgroundUnlockChallengeMode.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace BackgroundUnlockChallengeModeTestsDetail
{
template <class T>
Ref<T> MakeLayer(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name);
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    return world.Add<T>(go);
}

float LayerAlpha(QZ_MenuBackground& layer)
{
    return layer.GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial()->GetColor(Game::Text("_Color")).a;
}

// A challenge switch whose background's tint stands at the alpha.
Ref<QZ_HudButtonChallengeMode> SwitchAtAlpha(GameTesting::GameWorld& world, float alpha)
{
    Ref<OrvexEngine::GameObject> bg = world.Make("HudTestChallengeBackground");
    HudTestContent::GiveMesh(bg, HudTestContent::Quad("ChallengeBg", 10.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudBackgroundTexture> background = world.Add<QZ_HudBackgroundTexture>(bg);
    HudTint::Write(*background.operator->(), Color(1, 1, 1, alpha));
    Ref<QZ_HudButtonChallengeMode> button = world.Add<QZ_HudButtonChallengeMode>(world.Make("HudTestChallenge"));
    button->challengeBackground = background;
    return button;
}

// A layer shown in one mode only cross-fades with the challenge background:
// challenge-only layers take p * a * max, normal-only ones p * (1 - a * max);
// without a switch either takes p * max; layers of both modes and TV-mode
// layers keep their tint.
TEST(QZ_MenuBackground, OneModeLayersCrossFadeWithTheChallengeBackground)
{
    const struct
    {
        const char* what;
        bool inChallenge, inNormal, tv, withSwitch;
        float expected; // p = 0.8, a = 0.25, max = 0.5
    } cases[] = {
        {"challenge only", true, false, false, true, 0.8f * 0.25f * 0.5f},
        {"normal only", false, true, false, true, 0.8f * (1.0f - 0.25f * 0.5f)},
        {"challenge only, no switch", true, false, false, false, 0.8f * 0.5f},
        {"normal only, no switch", false, true, false, false, 0.8f * 0.5f},
        {"both modes", true, true, false, true, 1.0f},
        {"neither mode", false, false, false, true, 1.0f},
        {"TV mode", true, false, true, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        GameTesting::GameWorld world;
        Ref<QZ_MenuBackground> layer = MakeLayer<QZ_MenuBackground>(world, "HudTestLayer");
        EXPECT_EQ(0.5f, layer->maxAlpha);
        EXPECT_TRUE(layer->useSharedMaterial);
        layer->showInChallenge = c.inChallenge;
        layer->showInNormal = c.inNormal;
        layer->isTVModeBackground = c.tv;
        layer->currentAlphaPerc = 0.8f;
        if (c.withSwitch)
            layer->challengeModeButton = SwitchAtAlpha(world, 0.25f);
        layer->LateUpdate();
        EXPECT_NEAR(c.expected, LayerAlpha(*layer), 1e-6f) << c.what;
    }
}

// A layer follows the game size by its unit scale and the camera in x and y,
// keeping its own depth and depth scale.
TEST(QZ_MenuBackground, ALayerFollowsTheGameSizeAndTheCamera)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackground> layer = MakeLayer<QZ_MenuBackground>(world, "HudTestLayer");
    layer->get_transform()->set_position(Vector3(1, 2, 30));
    layer->get_transform()->set_localScale(Vector3(1, 1, 7));
    layer->initialLocalScaleUnit = Vector3(0.5f, 0.25f, 1.0f);
    layer->gameCamera = world.camera;
    world.camera->get_transform()->set_position(Vector3(40, -5, -10));
    layer->LateUpdate();
    EXPECT_EQ(Vector3(1, 2, 30), layer->get_transform()->get_position()) << "a layer moved without being asked";
    layer->syncScaleWithScreenSize = true;
    layer->followCamera = true;
    layer->LateUpdate();
    const OrvexEngine::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    ASSERT_GT(game.x, 0.0f);
    EXPECT_EQ(Vector3(0.5f * game.x, 0.25f * game.y, 7), layer->get_transform()->get_localScale());
    EXPECT_EQ(Vector3(40, -5, 30), layer->get_transform()->get_position());
}

// The unlock background breathes between the game size plus s (sin t = 1)
// and plus 3s (sin t = -1).
TEST(QZ_BackgroundUnlockChallengeMode, BreathesBetweenOneAndThreeSizes)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_BackgroundUnlockChallengeMode> layer =
        MakeLayer<QZ_BackgroundUnlockChallengeMode>(world, "HudTestUnlockLayer");
    EXPECT_EQ(15.0f, layer->scalingSize);
    layer->get_transform()->set_localScale(Vector3(1, 1, 4));
    const OrvexEngine::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    const double step = std::numbers::pi / 32.0;
    const struct
    {
        int frames;
        float added;                                     // to the game size
    } cases[] = {{16, 15.0f}, {32, 45.0f}, {32, 15.0f}}; // t = pi/2, 3 pi/2, 5 pi/2
    for (const auto& c : cases)
    {
        for (int i = 0; i < c.frames; i++)
            clock.Frame(step);
        layer->LateUpdate();
        const Vector3 s = layer->get_transform()->get_localScale();
        EXPECT_NEAR(game.x + c.added, s.x, 1e-2f) << c.added;
        EXPECT_NEAR(game.y + c.added, s.y, 1e-2f) << c.added;
        EXPECT_EQ(4.0f, s.z);
    }
}
} // namespace BackgroundUnlockChallengeModeTestsDetail
