#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudInGameButtons.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudPaletteResetLevel.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Tests/HudScene.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using HudTesting::HudScene;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

namespace HudInGameButtonsTestsDetail
{
// A 20 x 20 button under the HUD, in the middle of the game area, put on the
// HUD; it shows `touched` while touched when one is given.
template <class T>
Ref<T> MakeInGameButton(HudScene& scene, const std::string& name, bool withTouchedMesh = true, bool onHud = true)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
    Ref<OrvexEngine::Mesh> normal = HudTestContent::Quad(name, 20.0f, 20.0f);
    HudTestContent::GiveMesh(go, normal, HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
    Ref<T> button = scene.world.Add<T>(go);
    button->alignment = HudAlignment::Center;
    button->normalMesh = normal;
    if (withTouchedMesh)
        button->touchedMesh = HudTestContent::Quad(name + "Touched", 20.0f, 20.0f);
    if (onHud)
        scene.world.hud->AddHudElement(go->get_name());
    else
        button->Initialize();
    return button;
}

// A tap done by hand: released over the element this read, the finger gone.
void TapInGameButton(const Ref<QZ_HudElement>& element)
{
    element->isPressUp = true;
    element->ApplyHudElementEffects();
    element->isPressUp = false;
}

Ref<OrvexEngine::Mesh> ShownMesh(QZ_HudElement& element)
{
    return element.GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
}

bool Drawn(QZ_HudElement& element)
{
    return ScriptRuntime::As<OrvexEngine::Renderer>(element.get_renderer())->get_enabled();
}

int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0;
    return n;
}
// The bits of a transform's local placement and of its children's.
void PlacementBits(const Ref<OrvexEngine::Transform>& t, std::string& out)
{
    const OrvexEngine::Vector3 p = t->get_localPosition();
    const OrvexEngine::Quaternion q = t->get_localRotation();
    const OrvexEngine::Vector3 s = t->get_localScale();
    out.append(reinterpret_cast<const char*>(&p), sizeof p);
    out.append(reinterpret_cast<const char*>(&q), sizeof q);
    out.append(reinterpret_cast<const char*>(&s), sizeof s);
    for (int32_t i = 0; i < t->get_childCount(); i++)
        PlacementBits(t->GetChild(i), out);
}

// Every initialised element's name, placement bits and click quad, once a
// resolution change laid them: by the manager, or by the two lays each took
// before (the authored transform, then the quad once more).
std::vector<std::string> LaidAfterResolutionChange(bool byTheOldTwoLays)
{
    HudScene scene;
    scene.MakeBorn();
    scene.ShowInGameHud();
    // The elements that move at each lay are made to move: the reset button
    // grown in and turning, the eraser's bars turning, the loading ball drawn.
    Ref<QZ_HudPaletteResetLevel> reset = MakeInGameButton<QZ_HudPaletteResetLevel>(scene, "HudOutOfPaint", false);
    scene.world.brush->remainingPainting = 0.0f;
    scene.world.brush->SetSelectedBrushColor(TerrainColor::Black);
    scene.world.loading->Show(true, true);
    scene.world.loading->ForceShow();
    scene.Frame(0.125);
    scene.Frame(0.125);
    EXPECT_TRUE(Drawn(*reset));
    const OrvexEngine::Vector2 size = scene.world.hud->hudSize;
    if (byTheOldTwoLays)
    {
        for (const Ref<QZ_HudElement>& e : Game::FindObjects<QZ_HudElement>())
        {
            if (!e->isInitialized)
                continue;
            if (ScriptRuntime::As<QZ_HudFocusPointDarkness>(e))
                e->RecalculateTransforms(); // its own lay, untouched
            else
            {
                e->CalculateTransforms(e->initialScale, e->initialPosition);
                e->RecalculateHudQuad();
            }
        }
    }
    else
        scene.world.hud->UpdateResolution();
    // The screen kept its size: the old lays need not size the HUD again.
    EXPECT_EQ(0, std::memcmp(&size, &scene.world.hud->hudSize, sizeof size));
    std::vector<std::string> laid;
    for (const Ref<QZ_HudElement>& e : Game::FindObjects<QZ_HudElement>())
    {
        if (!e->isInitialized)
            continue;
        std::string bits = ScriptRuntime::ToUtf8(e->get_gameObject()->get_name().Get()) + ":";
        PlacementBits(e->get_transform(), bits);
        bits.append(reinterpret_cast<const char*>(&e->quad.center), sizeof e->quad.center);
        bits.append(reinterpret_cast<const char*>(&e->quad.topBound), 4 * sizeof(float));
        laid.push_back(bits);
    }
    return laid;
}
} // namespace HudInGameButtonsTestsDetail
using namespace HudInGameButtonsTestsDetail;

// A tap pauses the game; a press that slides off the button before its
// release plays the press sound (kept from being paused) but pauses nothing.
// The pressed mesh shows only while the finger is on the button.
TEST(QZ_HudPause, ATapPausesAndAPressThatSlidesOffOnlySounds)
{
    for (bool slideOff : {false, true})
    {
        HudScene scene;
        scene.MakeBorn();
        scene.ShowInGameHud();
        Ref<QZ_HudPause> pause = scene.content.pause;
        scene.Frame();
        const std::vector<std::string> reset = scene.world.TakeTrace();
        EXPECT_EQ(1, Count(reset, "audio.PreventFxFromPausing PausePressed HudPause")) << "at reset";
        const Vector2 at = scene.ScreenCentreOf(pause);
        scene.Press(0, at.x, at.y);
        scene.Frame();
        EXPECT_EQ(ShownMesh(*pause), pause->foilMesh) << slideOff;
        EXPECT_EQ(1, Count(scene.world.TakeTrace(), "audio.PlayFx PausePressed HudPause true false"));
        if (slideOff)
        {
            scene.Move(0, at.x - 300.0f, at.y - 300.0f);
            scene.Frame();
            EXPECT_EQ(ShownMesh(*pause), pause->normalMesh);
        }
        scene.Lift(0);
        scene.Frame();
        EXPECT_EQ(scene.world.menu->GetGameState(), slideOff ? GameState::NotInitialized : GameState::PauseMainMenu);
        EXPECT_EQ(0, Count(scene.world.TakeTrace(), "audio.PlayFx PausePressed")) << "one sound per press";
    }
}

// The checkpoint button fades in at its slow speed, faster once pressed; a
// tap while shown raises the flag for that frame only; a tap while it fades
// out raises nothing and shows no touched mesh, and it ends hidden and disabled.
TEST(QZ_HudButtonCheckpoint, FadesAndRaisesItsFlagOnlyWhileNotHiding)
{
    HudScene scene;
    scene.MakeBorn();
    Ref<QZ_HudButtonCheckpoint> button = MakeInGameButton<QZ_HudButtonCheckpoint>(scene, "HudCheckpoint");
    button->disapparitionSpeed = 4.0f;
    EXPECT_TRUE(button->hidden);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(Drawn(*button));
    button->Show();
    scene.Frame(0.25);
    EXPECT_EQ(0.25f, button->currentAlpha.a);
    const Vector2 at = scene.ScreenCentreOf(button);
    scene.Press(0, at.x, at.y);
    scene.Frame(0.1);
    EXPECT_EQ(0.75f, button->currentAlpha.a) << "a press speeds the fade in";
    EXPECT_EQ(ShownMesh(*button), button->touchedMesh);
    scene.Lift(0);
    scene.Frame(0.1);
    EXPECT_TRUE(button->startAnimation);
    EXPECT_TRUE(button->IsOpaque());
    scene.Frame(0.1);
    EXPECT_FALSE(button->startAnimation) << "the flag lasts one frame";

    button->Hide();
    scene.Press(0, at.x, at.y);
    scene.Frame(0.0625);
    EXPECT_EQ(0.75f, button->currentAlpha.a);
    EXPECT_EQ(ShownMesh(*button), button->normalMesh) << "no touched mesh while fading out";
    scene.Lift(0);
    scene.Frame(0.0625);
    EXPECT_FALSE(button->startAnimation);
    // The last step lands exactly on 0: the button still ends disabled.
    for (int i = 0; i < 2; i++)
        scene.Frame(0.0625);
    EXPECT_EQ(0.0f, button->currentAlpha.a);
    EXPECT_TRUE(button->hidden);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(Drawn(*button));
}

// Out of paint, the button grows in from ten times its size, spinning, and
// takes no touch until fully shown (alpha 1, half size); then a tap switches
// to its state. Paint refilled starts its fade-out at once.
TEST(QZ_HudPaletteResetLevel, GrowsInWhenThePaintRunsOutAndTakesTouchesOnlyWhenShown)
{
    HudScene scene;
    scene.MakeBorn();
    Ref<QZ_HudPaletteResetLevel> button = MakeInGameButton<QZ_HudPaletteResetLevel>(scene, "HudOutOfPaint", false);
    button->gameStateWhenPressed = GameState::PauseHudPaletteConfirmResetLevel;
    scene.world.brush->remainingPainting = 5.0f;
    scene.Frame(0.125);
    EXPECT_TRUE(button->hidden);
    EXPECT_FALSE(Drawn(*button));
    scene.world.brush->remainingPainting = 0.0f;
    const Vector2 at = scene.ScreenCentreOf(button);
    scene.Press(0, at.x, at.y);
    scene.Frame(0.125);
    EXPECT_EQ(0.4375f, button->currentAlpha);
    EXPECT_EQ(5.84375f, button->currentScale);
    EXPECT_EQ(5.84375f, button->get_transform()->get_localScale().x);
    EXPECT_EQ(0.125f, button->currentRotation);
    EXPECT_FALSE(button->IsEnabled());
    scene.Lift(0);
    scene.Frame(0.125);
    EXPECT_EQ(GameState::NotInitialized, scene.world.menu->GetGameState()) << "a tap while growing";
    scene.Frame(0.125);
    EXPECT_EQ(1.0f, button->currentAlpha);
    EXPECT_EQ(0.5f, button->currentScale);
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_NEAR(10.0f, button->quad.width, 1e-4f) << "the click quad is the shown size";
    scene.Press(0, at.x, at.y);
    scene.Frame(0.125);
    scene.Lift(0);
    scene.Frame(0.125);
    EXPECT_EQ(GameState::PauseHudPaletteConfirmResetLevel, scene.world.menu->GetGameState());

    scene.world.brush->remainingPainting = 1.0f;
    scene.Frame(0.125);
    EXPECT_TRUE(button->isHiding);
    EXPECT_EQ(0.8125f, button->currentAlpha);
    for (int i = 0; i < 5; i++)
        scene.Frame(0.125);
    EXPECT_TRUE(button->hidden);
    EXPECT_FALSE(Drawn(*button));
    EXPECT_EQ(0.0f, button->currentAlpha);
}

// A tap puts the white loading screen up; once it is opaque the level loads
// again in the other mode: a debugging world flips its level flags between
// Challenge and Normal, another flips the challenge mode.
TEST(QZ_HudChangeLevelMode, ReloadsTheLevelInTheOtherModeBehindTheLoadingScreen)
{
    const struct
    {
        bool debugging;
        LevelFlags flags;
        bool challenge;
        LevelFlags flagsAfter;
        bool challengeAfter;
    } cases[] = {
        {true, LevelFlags::Challenge, true, LevelFlags::Normal, false},
        {true, LevelFlags::Normal, false, LevelFlags::Challenge, true},
        {true, LevelFlags::AfterTutorial, false, LevelFlags::Challenge, true},
        {false, LevelFlags::Normal, false, LevelFlags::Normal, true},
        {false, LevelFlags::Normal, true, LevelFlags::Normal, false},
    };
    for (const auto& c : cases)
    {
        HudScene scene;
        scene.ShowInGameHud();
        QZ_GameWorldManager& world = *scene.world.world;
        world.loadLevelName = Game::Text("Level203");
        world.debugging = c.debugging;
        world.debuggingLevelFlags = c.flags;
        world.SetChallengeModeActivated(c.challenge);
        Ref<QZ_HudChangeLevelMode> button = MakeInGameButton<QZ_HudChangeLevelMode>(scene, "HudChangeMode");
        scene.world.TakeTrace();
        TapInGameButton(button);
        EXPECT_TRUE(button->hasBeenActivated);
        EXPECT_FALSE(scene.world.loading->hidden);
        EXPECT_EQ(scene.world.loading->currentLoadingColor, LoadingColor::White);
        button->LateUpdate();
        EXPECT_TRUE(button->hasBeenActivated) << "waits for the loading screen";
        EXPECT_EQ(c.challenge, world.IsChallengeModeActivated());
        scene.world.loading->ForceShow();
        button->LateUpdate();
        EXPECT_FALSE(button->hasBeenActivated);
        EXPECT_EQ(c.flagsAfter, world.debuggingLevelFlags) << int(c.flags);
        EXPECT_EQ(c.challengeAfter, world.IsChallengeModeActivated());
        EXPECT_EQ(1, Count(scene.world.TakeTrace(), "world.LoadLevel Level203"));
    }
}

// God mode is off when the button starts, whatever it was; a tap flips it
// and the touched mesh shows the mode, not the finger.
TEST(QZ_HudGodMode, TheTouchedMeshFollowsTheModeNotTheFinger)
{
    HudScene scene;
    scene.MakeBorn();
    scene.world.world->SetGodMode(true);
    Ref<QZ_HudGodMode> button = MakeInGameButton<QZ_HudGodMode>(scene, "HudGodMode");
    EXPECT_FALSE(scene.world.world->IsGodModeActivated());
    const Vector2 at = scene.ScreenCentreOf(button);
    const bool expected[] = {true, false, true};
    for (bool on : expected)
    {
        scene.Press(0, at.x, at.y);
        scene.Frame();
        EXPECT_EQ(ShownMesh(*button), on ? button->normalMesh : button->touchedMesh) << "held: unchanged";
        scene.Lift(0);
        scene.Frame();
        EXPECT_EQ(on, scene.world.world->IsGodModeActivated());
        EXPECT_EQ(ShownMesh(*button), on ? button->touchedMesh : button->normalMesh);
    }
}

// The skip button asks the scene's cut scene to skip on a tap, not while it
// is only shown; without a cut scene a tap does nothing.
TEST(QZ_HudSkipCutScene, ATapAsksTheScenesCutSceneToSkip)
{
    for (bool withCutScene : {true, false})
    {
        HudScene scene;
        Ref<QZ_CutScene> cutScene;
        if (withCutScene)
            cutScene = scene.world.Add<QZ_CutScene>(scene.world.Make("CutScene"));
        Ref<OrvexEngine::GameObject> go = scene.world.Make("HudSkipCutScene", scene.world.hud->get_gameObject());
        scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
        Ref<QZ_HudSkipCutScene> button = scene.world.Add<QZ_HudSkipCutScene>(go);
        button->doNotLoadText = true;
        scene.world.hud->AddHudElement(go->get_name());
        button->Reset();
        EXPECT_EQ(withCutScene, Game::Alive(button->cutScene));
        button->ApplyHudElementEffects();
        if (withCutScene)
        {
            EXPECT_FALSE(cutScene->skip) << "no tap yet";
        }
        TapInGameButton(button);
        if (withCutScene)
        {
            EXPECT_TRUE(cutScene->skip);
        }
    }
}

// The unlock button plays its own sound each time it shows, and none without one.
TEST(QZ_HudUnlockMode, PlaysItsSoundWhenShown)
{
    for (bool withSound : {true, false})
    {
        HudScene scene;
        Ref<OrvexEngine::GameObject> go = scene.world.Make("HudUnlock");
        if (withSound)
            scene.world.Add<QZ_AudioComponent>(go)->clipName = Game::Text("Unlocked");
        scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
        Ref<QZ_HudUnlockMode> button = scene.world.Add<QZ_HudUnlockMode>(go);
        button->Initialize();
        scene.world.TakeTrace();
        button->Show();
        button->Hide();
        button->Show();
        EXPECT_EQ(withSound ? 2 : 0, Count(scene.world.TakeTrace(), "audio.PlayFx Unlocked HudUnlock true"));
    }
}

// A resolution change lays every element once from its authored transform,
// and those whose lay moves them on (a turn per lay) a second time, as each
// was laid twice before: the placements have the same bits as the two lays
// give, for every element of the in-game HUD.
TEST(QZ_HudManager, AResolutionChangeLeavesThePlacementsTheTwoLaysLeft)
{
    const std::vector<std::string> old = LaidAfterResolutionChange(true);
    const std::vector<std::string> now = LaidAfterResolutionChange(false);
    ASSERT_EQ(old.size(), now.size());
    ASSERT_GT(now.size(), 10u);
    for (size_t i = 0; i < now.size(); i++)
        EXPECT_TRUE(old[i] == now[i]) << old[i].substr(0, old[i].find(':'));
}
