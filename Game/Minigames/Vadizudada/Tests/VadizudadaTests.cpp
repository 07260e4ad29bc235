// The Vadizudada shooting game: the multiplier's steps, time and blink, lives,
// taps, the spawner's launch rules, the flight, the bomb and its flashes, the
// counter on the HUD in play, a damaged scene and a seeded replay played to
// the finish screen twice.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Minigames/Vadizudada/Tests/VadizudadaScene.h"
#include "Game/Minigames/Vadizudada/VadizudadaTexts.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using VadizudadaTesting::VadizudadaScene;
using VadizudadaTesting::VadizudadaSetup;
using PlayState = QZ_MiniGameController::TGameStates;

namespace VadizudadaTestsDetail
{
// The random state is shared by the whole process, so a test must seed before it builds a scene or
// lets the spawner draw. The same seed again rewinds to the same first value, which the draw test
// relies on.
void SeedVadizudada(uint32_t seed)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(seed));
}

// A scene in play with no launches, so the test alone decides what flies.
struct QuietGame
{
    // Quiet() runs as the argument of the scene's constructor, so the seed is set before any part
    // of the scene is built. The body then runs the intro through, and each test starts in play.
    explicit QuietGame(bool hudMessages = false, bool loadingStars = false)
        : scene(Quiet(hudMessages, loadingStars))
    {
        scene.SkipIntro();
    }
    // Static, so it can run before the scene member exists, and so that a test can take the quiet
    // setup alone and still watch the intro. The negative interval is what stops the spawner
    // launching.
    static VadizudadaSetup Quiet(bool hudMessages = false, bool loadingStars = false)
    {
        SeedVadizudada(58);
        VadizudadaSetup setup;
        setup.launchInterval = -1.0f;
        setup.hudMessages = hudMessages;
        setup.loadingStars = loadingStars;
        return setup;
    }
    // A pooled object thrown from the launch point straight up.
    Ref<QZ_LogicElementsVadizudada> Throw(const QZ_MinigameVadizudadaObjectManager::Pool& pool, int index = 0)
    {
        // The object is taken by index whether or not it is still busy, so a test that throws the
        // same index again must first leave it frames to be recycled. The renderer is switched on
        // by hand because no spawner launch does it here. At speed 60 and 90 degrees the rise is
        // 60 * 60 / (2 * 9.8) = 183.7, so the apex is near y 13.7.
        Ref<QZ_LogicElementsVadizudada> thrown = (*pool)[index];
        thrown->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
        thrown->EnablePhysics(Vector3(0.0f, -170.0f, -6.0f), 60.0f, 90.0f, 9.8f, 3.0f);
        return thrown;
    }
    // Bonus 0 is used each time and tapped on the frame it is thrown. Calls need a few frames
    // between them, and each call itself costs one frame of the multiplier's time.
    void ShootBonus()
    {
        Ref<QZ_LogicElementsVadizudada> bonus = Throw(scene.spawner->mBonusList);
        scene.Frame({bonus});
    }
    VadizudadaScene scene;
};
} // namespace VadizudadaTestsDetail

using namespace VadizudadaTestsDetail;

TEST(VadizudadaGame, BonusesRaiseTheMultiplierForTenSecondsAndItsIconFlies)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    EXPECT_EQ(logic.mMultiplicadorPuntos, 1);
    const struct
    {
        int multiplier;
        // The fourth bonus cannot raise the multiplier past 8. It only restarts the time and shows
        // the extra icon.
        bool extra;
    } steps[] = {{2, false}, {4, false}, {8, false}, {8, true}};
    for (const auto& step : steps)
    {
        // This second, with the 45 frames of the step before, takes the time well below ten, so a
        // reading near 10 after the bonus proves a restart. The 0.05 tolerance covers the one
        // frame of 1/30 s already counted off.
        g.scene.Frames(30);
        g.ShootBonus();
        EXPECT_EQ(logic.mMultiplicadorPuntos, step.multiplier);
        EXPECT_TRUE(g.scene.IconOn(step.multiplier, step.extra)) << step.multiplier;
        EXPECT_NEAR(logic.mMultiplicadorTime, 10.0f, 0.05f) << "the ten seconds did not restart";
        // The icon flies to the corner at 400 a second and settles there.
        g.scene.Frames(45);
        const Vector3 at = logic.IconOf(step.multiplier, step.extra)->get_transform()->get_position();
        EXPECT_EQ(at.x, -200.0f) << step.multiplier;
        EXPECT_EQ(at.y, 150.0f) << step.multiplier;
        // The extra icon lands on the x8 icon, which stays.
        EXPECT_EQ(g.scene.IconOn(step.multiplier, step.extra), !step.extra);
        // Asked without the extra flag, so in the last step this checks the plain x8 icon under
        // the extra one that has just gone.
        EXPECT_TRUE(g.scene.IconOn(step.multiplier));
        if (step.multiplier == 4)
        {
            EXPECT_FALSE(g.scene.IconOn(2)) << "the x2 icon stayed beside the x4 one";
        }
        if (step.multiplier == 8 && !step.extra)
        {
            EXPECT_FALSE(g.scene.IconOn(4)) << "the x4 icon stayed beside the x8 one";
        }
    }
    // A shot box pays 50 times the multiplier.
    const int before = logic.mPuntuation;
    Ref<QZ_LogicElementsVadizudada> box = g.Throw(g.scene.spawner->mTargetsList);
    g.scene.Frame({box});
    EXPECT_EQ(logic.mPuntuation - before, 400);
    // Ten seconds after the last bonus the multiplier is over.
    g.scene.Frames(250);
    // Since the last bonus 45 + 1 + 250 = 296 frames have run, or 9.87 s, so the multiplier still
    // holds. Six more make 302 frames, or 10.07 s, just past the end.
    EXPECT_EQ(logic.mMultiplicadorPuntos, 8);
    g.scene.Frames(6);
    EXPECT_EQ(logic.mMultiplicadorPuntos, 1);
    for (int m : {2, 4, 8})
        EXPECT_FALSE(g.scene.IconOn(m)) << m;
    EXPECT_FALSE(g.scene.IconOn(8, true));
}

TEST(VadizudadaGame, TheCounterShowsTheWholeSecondsLeft)
{
    const struct
    {
        // The fraction is cut off, not rounded: 0.99 reads 0 and 10.5 reads 10. The edges are -1,
        // the value for no countdown, and 11, which both give an empty text, while -0.5 still
        // reads 0.
        float seconds;
        const char* text;
    } cases[] = {{-1.0f, ""}, {-0.5f, "0"},  {0.0f, "0"},   {0.99f, "0"},
                 {9.5f, "9"}, {10.0f, "10"}, {10.5f, "10"}, {11.0f, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QZ_HudMultiplicadorCounter::CounterText(c.seconds), c.text) << c.seconds;

    QuietGame g;
    // One frame of play without a bonus is enough to move the time off -1, so the counter reads 0
    // and not an empty text.
    g.scene.Frame();
    EXPECT_EQ(g.scene.logic->mMultiplicadorTime, 0.0f) << "the countdown did not lift -1 to 0 in play";
}

TEST(VadizudadaGame, TheIconBlinksThroughItsLastThreeSeconds)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    logic.fadeoutSpeed = 20.0f; // a blink every third of a second
    g.ShootBonus();
    int offBeforeFade = 0;
    // 200 frames are 6.67 s, which stops short of the 7 s mark where the last three seconds begin.
    // The 15 frames after the loop carry the time to about 7.17 s, inside the blink, and the 60
    // checked frames end near 9.17 s, before the multiplier runs out.
    for (int i = 0; i < 200; i++)
    {
        g.scene.Frame();
        offBeforeFade += g.scene.IconOn(2) ? 0 : 1;
    }
    EXPECT_EQ(offBeforeFade, 0) << "the icon blinked before its last three seconds";
    g.scene.Frames(15);
    int on = 0;
    int off = 0;
    for (int i = 0; i < 60; i++)
    {
        g.scene.Frame();
        // The blink follows the sine of the game's clock, not of the time since the fade began, so
        // the test can work out the phase from the same clock after each frame. One period is 2 *
        // pi / 20 = 0.31 s, a little over nine frames.
        const bool expected = std::sin(OrvexEngine::Time::get_time() * 20.0f) >= 0.0f;
        EXPECT_EQ(g.scene.IconOn(2), expected) << "frame " << i;
        (expected ? on : off)++;
    }
    // Without these two counts the loop could pass on an icon that never changed, if the expected
    // value never changed either.
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    EXPECT_TRUE(logic.wasFadingOut);
    // A bonus taken while it blinks: the x4 icon flies in, then the blink stops.
    g.ShootBonus();
    g.scene.Frames(60);
    EXPECT_FALSE(logic.mMultiplicadorObjectx4Getting);
    // The blink flag is checked one frame after the icon's flight has ended, because the flag is
    // cleared only once the new icon has arrived.
    g.scene.Frame();
    EXPECT_FALSE(logic.wasFadingOut) << "the blink went on after the new icon arrived";
    EXPECT_TRUE(g.scene.IconOn(4));
}

TEST(VadizudadaGame, ALostBoxCostsALifeAndTheMultiplierButOtherObjectsCostNothing)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    g.ShootBonus();
    // These ten frames let bonus 0 be recycled, since the second ShootBonus throws that same
    // object again.
    g.scene.Frames(10);
    g.ShootBonus();
    ASSERT_EQ(logic.mMultiplicadorPuntos, 4);
    // Index 1 is thrown because bonus 0 was shot on the frame just before and is not yet back in
    // the pool.
    g.Throw(g.scene.spawner->mBonusList, 1);
    g.Throw(g.scene.spawner->mBombsList);
    // Five seconds are enough for both objects to rise and drop out, yet well inside the ten of
    // the multiplier, so a multiplier still at 4 means that neither loss touched it.
    g.scene.Frames(150);
    EXPECT_EQ(logic.mLife, 5) << "a bonus or bomb that dropped out cost a life";
    EXPECT_EQ(logic.mMultiplicadorPuntos, 4) << "a bonus or bomb that dropped out cost the multiplier";

    Ref<QZ_LogicElementsVadizudada> box = g.Throw(g.scene.spawner->mTargetsList);
    // The limit keeps a box that never drops from hanging the test, and the check after the loop
    // tells the two ways out apart.
    for (int i = 0; i < 200 && box->mCanUpdatePhy; i++)
        g.scene.Frame();
    EXPECT_FALSE(box->mCanUpdatePhy) << "the box never dropped out";
    EXPECT_EQ(box->GetCurrentState(), QZ_Logic::LogicState::Disactivated);
    EXPECT_EQ(logic.mLife, 4);
    EXPECT_EQ(logic.mMultiplicadorPuntos, 1);
    EXPECT_FALSE(g.scene.IconOn(4));
    // Icons go from the highest index down: with four lives left, index 4 is hidden and index 3
    // still shows.
    EXPECT_TRUE((*logic.mLifeObjects)[4]->IsHidden()) << "the fifth life icon is still shown";
    EXPECT_FALSE((*logic.mLifeObjects)[3]->IsHidden());
}

TEST(VadizudadaGame, TheGameEndsOnTheFrameAfterTheFifthLostBox)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    // True gives a life and false takes one. The count runs 5 (already full), then 1 after four
    // losses, 2 after the gift, 0 after two more, and stays 0 on the last call.
    logic.SetLife(true);
    EXPECT_EQ(logic.mLife, 5) << "a life was added past the five";
    for (int i = 0; i < 4; i++)
        logic.SetLife(false);
    EXPECT_TRUE(logic.mPlaying);
    logic.SetLife(true);
    EXPECT_EQ(logic.mLife, 2);
    EXPECT_FALSE((*logic.mLifeObjects)[1]->IsHidden()) << "the life given back shows no icon";
    for (int i = 0; i < 2; i++)
        logic.SetLife(false);
    EXPECT_FALSE(logic.mPlaying);
    logic.SetLife(false);
    EXPECT_EQ(logic.mLife, 0) << "a life was taken after the game ended";
    // Losing the last life only clears mPlaying. The state changes in the next frame, so code that
    // runs between the two still sees PLAY.
    EXPECT_EQ(logic.GetGameState(), PlayState::PLAY);
    g.scene.Frame();
    EXPECT_EQ(logic.GetGameState(), PlayState::END);
    EXPECT_TRUE(g.scene.shooter->mRedoAttack) << "the Vadizudada kept its gun up";
}

TEST(VadizudadaGame, ADoubleTapShootsOnceAndARecycledObjectCanBeShotAgain)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    Ref<QZ_LogicElementsVadizudada> box = g.Throw(g.scene.spawner->mTargetsList);
    // Two touches arrive in one frame and a third on the next, while the box is in its Crash
    // state. Only the first may pay, so the score is 50 and not 150.
    g.scene.Frame({box, box});
    g.scene.Frame({box});
    EXPECT_EQ(logic.mPuntuation, 50);
    EXPECT_EQ(box->GetCurrentState(), QZ_Logic::LogicState::Crash);
    EXPECT_FALSE(box->RendererOn());
    // The box stays in Crash while its shot plays out. A new throw has to wait for Disactivated,
    // or it would take an object still in use.
    g.scene.Frames(3);
    EXPECT_EQ(box->GetCurrentState(), QZ_Logic::LogicState::Disactivated);
    // The beam was aimed where the box was tapped, at its launch point.
    EXPECT_NEAR(g.scene.shooter->mGunShootPositionFinal.x, 0.0f, 1e-3f);
    // Touches are handled before the logic step moves the objects, so a box tapped on the frame of
    // its throw is still exactly at y -170.
    EXPECT_NEAR(g.scene.shooter->mGunShootPositionFinal.y, -170.0f, 1e-3f);
    // The same pooled box on its next flight.
    g.Throw(g.scene.spawner->mTargetsList);
    g.scene.Frame({box});
    EXPECT_EQ(logic.mPuntuation, 100) << "a pooled box could only be shot on its first flight";
}

TEST(VadizudadaGame, ABombPaysForEveryBoxInFlightButNotForOneAlreadyShot)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    Ref<QZ_LogicElementsVadizudada> shot = g.Throw(g.scene.spawner->mTargetsList, 0);
    g.Throw(g.scene.spawner->mTargetsList, 1);
    g.Throw(g.scene.spawner->mTargetsList, 2);
    g.Throw(g.scene.spawner->mTargetsList, 3);
    g.scene.Frame({shot});
    // One more frame passes after the tap, so the first box is plainly in its shot state when the
    // bomb goes off and must not be counted again.
    g.scene.Frame();
    ASSERT_EQ(logic.mPuntuation, 50);
    Ref<QZ_LogicElementsVadizudada> bomb = g.Throw(g.scene.spawner->mBombsList);
    g.scene.Frame({bomb});
    // Three boxes: 50 each, and 50 a box from the bomb.
    EXPECT_EQ(logic.mPuntuation, 50 + 3 * 50 + 3 * 50);
    g.scene.Frames(5);
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE((*g.scene.spawner->mTargetsList)[i]->RendererOn()) << i;
    EXPECT_FALSE(bomb->RendererOn());
    EXPECT_EQ(bomb->GetCurrentState(), QZ_Logic::LogicState::Disactivated);
    EXPECT_EQ(ScriptRuntime::As<QZ_HudLoading>(logic.mHudFlash)->currentLoadingColor, LoadingColor::Red)
        << "the screen flash is not red";
    // Five frames after the tap, about 0.17 s, the boom is still growing. The 20 frames further on
    // bring it to about 0.83 s, past its half second.
    EXPECT_FALSE(logic.mBoomFlash->IsHidden()) << "the boom flash did not show";
    EXPECT_GT(logic.mBoomFlash->get_transform()->get_localScale().x, 1.0f) << "the boom flash did not grow";
    g.scene.Frames(20);
    EXPECT_TRUE(logic.mBoomFlash->IsHidden()) << "the boom flash stayed after half a second";
}

TEST(VadizudadaGame, TheBoomFlashShowsWhereEachBombWasShotAfterTheHudPlacedItsElements)
{
    // The HUD's messages are on here because their LateUpdate places every element, and could move
    // the flash away from the bomb after the game had put it there.
    QuietGame g(true);
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    // Read before the first bomb: the flash takes over the bomb's x and y but must keep its own
    // depth, not the bomb's -6.
    const float z = logic.mBoomFlash->get_transform()->get_position().z;
    // Two bombs thrown from two spots, shot at two points of their flights.
    const struct
    {
        int bomb;
        float launchX;
        float angle;
        int flight;
    } cases[] = {{0, -150.0f, 60.0f, 8}, {1, 200.0f, 120.0f, 20}};
    for (const auto& c : cases)
    {
        Ref<QZ_LogicElementsVadizudada> bomb = (*g.scene.spawner->mBombsList)[c.bomb];
        bomb->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
        bomb->EnablePhysics(Vector3(c.launchX, -170.0f, -6.0f), 60.0f, c.angle, 9.8f, 3.0f);
        g.scene.Frames(c.flight);
        // The position is read before the frame of the tap, since that frame's touch comes before
        // its logic step and so hits the bomb at this very point.
        const Vector3 at = bomb->get_transform()->get_position();
        g.scene.Frame({bomb});
        g.scene.Frames(3);
        ASSERT_FALSE(logic.mBoomFlash->IsHidden()) << "bomb " << c.bomb << ": no boom";
        const Vector3 boom = logic.mBoomFlash->get_transform()->get_position();
        EXPECT_NEAR(boom.x, at.x, 1e-3f) << "bomb " << c.bomb << ": the boom is not over it";
        EXPECT_NEAR(boom.y, at.y, 1e-3f) << "bomb " << c.bomb << ": the boom is not over it";
        EXPECT_EQ(boom.z, z) << "bomb " << c.bomb << ": the boom left its plane";
        // The wait lets this boom hide again, so the next case cannot pass on a flash left over
        // from the first bomb.
        g.scene.Frames(20);
    }
}

TEST(VadizudadaGame, TheMultiplierCounterIsOnTheHudWhileTheGameIsInPlay)
{
    VadizudadaScene scene(QuietGame::Quiet());
    QZ_MiniGameVadizudadaLogic& logic = *scene.logic;
    const Ref<ScriptRuntime::String> name = Game::Text(VadizudadaTexts::kMultiplierCounter);
    // Being on the HUD and being drawn are separate things, so the test asks for both: this one
    // looks the counter up by name, the next reads the renderer of its text.
    const auto up = [&] { return scene.minigame.world.hud->HasHudElement(name); };
    const auto drawn = [&]
    { return logic.mMultiplicadorCounter->textMesh->GetComponent<OrvexEngine::Renderer>()->get_enabled(); };
    // One second into the five of the intro.
    scene.Frames(30);
    EXPECT_FALSE(up()) << "the counter is up in the intro";
    scene.SkipIntro();
    scene.Frame();
    ASSERT_TRUE(up()) << "the counter never came up in play";
    EXPECT_TRUE(drawn()) << "the counter is up but not drawn";
    EXPECT_EQ(Game::Utf8(logic.mMultiplicadorCounter->textMesh->get_text()), "0");
    // Started again: none in the new intro, up again in its play.
    logic.Reset();
    logic.LateReset();
    scene.Frames(30);
    EXPECT_FALSE(up()) << "the counter stayed up into the intro of a game started again";
    EXPECT_FALSE(drawn());
    scene.SkipIntro();
    EXPECT_TRUE(up());
    // No frame is run after this call, so EndLevel itself has to take the counter down.
    logic.EndLevel();
    EXPECT_FALSE(up()) << "the counter stayed up after the level's end";
}

TEST(VadizudadaGame, TheScreenFlashLeavesTheLoadingScreensStarsAndBallAlone)
{
    // The screen flash is a QZ_HudLoading, the same class as the loading screen, so its show and
    // hide could reach the stars and ball. Both the stars and the HUD's messages must be on for
    // that to be seen.
    QuietGame g(true, true);
    GameTesting::GameWorld& world = g.scene.minigame.world;
    Ref<QZ_HudLoading> loading = world.loading;
    ASSERT_TRUE(Game::Alive(loading->loadingSprite) && Game::Alive(loading->loadingBall));
    const auto starsDrawn = [&]
    {
        return loading->loadingSprite->GetComponent<OrvexEngine::Renderer>()->get_enabled() ||
               loading->loadingBall->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    };
    const auto starsUp = [&]
    {
        return world.hud->HasHudElement(loading->loadingSprite->get_gameObject()->get_name()) ||
               world.hud->HasHudElement(loading->loadingBall->get_gameObject()->get_name());
    };
    // The first bomb: the red flash comes and goes with no stars or ball.
    g.scene.Frame({g.Throw(g.scene.spawner->mBombsList)});
    ASSERT_EQ(ScriptRuntime::As<QZ_HudLoading>(g.scene.logic->mHudFlash)->currentLoadingColor, LoadingColor::Red);
    // The checks come before each frame, so the very frame of the bomb is covered too. Forty
    // frames are 1.33 s.
    for (int i = 0; i < 40; i++)
    {
        EXPECT_FALSE(starsDrawn()) << "frame " << i << " after the bomb: the loading stars or ball are drawn";
        EXPECT_FALSE(starsUp()) << "frame " << i << " after the bomb: the flash put the loading stars on the HUD";
        g.scene.Frame();
    }
    // The loading screen showing its stars over the game keeps them.
    world.hud->AddHudElement(loading->get_gameObject()->get_name());
    loading->ForceShow();
    loading->Show(false, true, false);
    // Several frames are run because the flash's own per-frame work continues, and a single frame
    // might not show it hiding the stars.
    for (int i = 0; i < 5; i++)
        g.scene.Frame();
    EXPECT_TRUE(starsDrawn()) << "the flash hid the loading screen's stars";
}

TEST(VadizudadaGame, WhilePausedTheMultiplierAndItsShownSecondsStandStill)
{
    QuietGame g;
    QZ_MiniGameVadizudadaLogic& logic = *g.scene.logic;
    g.ShootBonus();
    g.scene.Frames(30);
    const float shown = logic.mMultiplicadorTime;
    g.scene.Frame({}, {OrvexEngine::KeyCode::Escape});
    ASSERT_TRUE(logic.mPaused);
    // 400 frames are 13.3 s, more than the whole ten seconds of a multiplier, so it would surely
    // be over if the pause did not hold it.
    g.scene.Frames(400);
    EXPECT_EQ(logic.mMultiplicadorTime, shown) << "the shown seconds ran on in the pause";
    EXPECT_EQ(logic.mMultiplicadorPuntos, 2) << "the multiplier ran out in the pause";
    logic.Unpause();
    g.scene.minigame.world.menu->SetGameState(GameState::Minigame);
    g.scene.Frames(30);
    // One second of play takes off one second, which shows that the time spent in the pause is not
    // caught up afterwards.
    EXPECT_NEAR(logic.mMultiplicadorTime, shown - 1.0f, 0.05f);
}

TEST(VadizudadaSpawner, TheDrawPicksTheKindAndAFullPoolIsRetriedNextFrame)
{
    const struct
    {
        float draw;
        // The bounds are cumulative and exclusive: below 0.8 a box, below 0.9 a bonus, below 0.95
        // a bomb, and otherwise nothing. The cases sit on each bound and just under it.
        int pool; // 0 box, 1 bonus, 2 bomb, -1 none
    } cases[] = {{0.0f, 0}, {0.79f, 0}, {0.8f, 1}, {0.89f, 1}, {0.9f, 2}, {0.94f, 2}, {0.95f, -1}, {1.0f, -1}};
    for (const auto& c : cases)
    {
        QuietGame g;
        QZ_MinigameVadizudadaObjectManager& spawner = *g.scene.spawner;
        spawner.TiempoRespawnObjects = 0.1f;
        // The kind's draw bounds, moved to put the draw at the case's value.
        spawner.RangoProbabilidadTarget = 0.8f - c.draw + 0.5f;
        spawner.RangoProbabilidadBonus = 0.9f - c.draw + 0.5f;
        spawner.RangoProbabilidadBomb = 0.95f - c.draw + 0.5f;
        SeedVadizudada(1);
        const float draw = OrvexEngine::Random::get_value();
        // Seeding again puts back the value just read, so the spawner gets it as its next draw.
        // Nothing else may draw in between.
        SeedVadizudada(1);
        spawner.RangoProbabilidadTarget += draw - 0.5f;
        spawner.RangoProbabilidadBonus += draw - 0.5f;
        spawner.RangoProbabilidadBomb += draw - 0.5f;
        // The timer is already past the 0.1 interval, so the single direct call to UpdateManager
        // makes exactly one launch decision.
        spawner.mTimerRespawnObject = 0.2f;
        spawner.UpdateManager();
        const size_t flying = g.scene.InFlight().size();
        if (c.pool < 0)
        {
            EXPECT_EQ(flying, 0u) << c.draw;
            // A draw that launches nothing leaves the timer running past the interval, so the next
            // update draws again at once. Only a launch sets it back to 0.
            EXPECT_GT(spawner.mTimerRespawnObject, 0.2f) << "the timer stopped without a launch";
            continue;
        }
        ASSERT_EQ(flying, 1u) << c.draw;
        const QZ_MinigameVadizudadaObjectManager::Pool pools[] = {spawner.mTargetsList, spawner.mBonusList,
                                                                  spawner.mBombsList};
        EXPECT_TRUE((*pools[c.pool])[0]->mCanUpdatePhy) << c.draw;
        EXPECT_EQ(spawner.mTimerRespawnObject, 0.0f);
    }

    // Both bombs in flight: a bomb draw launches nothing and is tried again on the next frame.
    QuietGame g;
    QZ_MinigameVadizudadaObjectManager& spawner = *g.scene.spawner;
    g.Throw(spawner.mBombsList, 0);
    g.Throw(spawner.mBombsList, 1);
    // A draw lies between 0 and 1, so bounds of -1 can never be met and a bound of 2 always is:
    // every draw here is a bomb.
    spawner.RangoProbabilidadTarget = spawner.RangoProbabilidadBonus = -1.0f;
    spawner.RangoProbabilidadBomb = 2.0f;
    spawner.TiempoRespawnObjects = 0.0f;
    spawner.UpdateManager();
    EXPECT_EQ(g.scene.InFlight().size(), 2u);
    EXPECT_GT(spawner.mTimerRespawnObject, 0.0f);
}

TEST(VadizudadaSpawner, TheIntervalDropsToTheCapThenShrinksToZeroAndFlightsSpeedUp)
{
    QuietGame g;
    QZ_MinigameVadizudadaObjectManager& spawner = *g.scene.spawner;
    spawner.TiempoRespawnObjects = 2.0f;
    spawner.MinimoTiempoRespawn = 0.4f;
    spawner.FactorCambioRespawn = 0.15f;
    // With both change times at zero, every update counts as due and changes the interval and the
    // flight speed once.
    spawner.TiempoCambioRespawn = 0.0f;
    spawner.TimerCambioVelocidad = 0.0f;
    spawner.FactorCambioVelocidad = 0.5f;
    spawner.FactorTiempoVelocidadCaidaLibre = 1.0f;
    // No draw can be below -1, so nothing is launched and only the pace changes.
    spawner.RangoProbabilidadTarget = spawner.RangoProbabilidadBonus = spawner.RangoProbabilidadBomb = -1.0f;
    // The first change brings 2.0 straight down to the cap of 0.4 instead of to 1.85. From there
    // each change takes off 0.15, and the last goes just below zero.
    const float expected[] = {0.4f, 0.25f, 0.1f, -0.05f};
    for (float interval : expected)
    {
        spawner.UpdateManager();
        EXPECT_NEAR(spawner.TiempoRespawnObjects, interval, 1e-5f);
    }
    // Four updates added 0.5 each to the starting 1.0.
    EXPECT_NEAR(spawner.FactorTiempoVelocidadCaidaLibre, 3.0f, 1e-5f);
}

TEST(VadizudadaSpawner, AnObjectRisesFastThenDropsStraightDownFromBelowItsApex)
{
    QuietGame g;
    Ref<QZ_LogicElementsVadizudada> box = (*g.scene.spawner->mTargetsList)[0];
    box->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
    box->EnablePhysics(Vector3(300.0f, -170.0f, -6.0f), 60.0f, 120.0f, 9.8f, 1.0f);
    QZ_PhyBoxVadizudada& phy = *box->physics;
    // v = (-30, 51.96); the apex 5.30 s of flight on: x -159.0, y 137.7 above the start.
    EXPECT_NEAR(phy.mPositionMaxHeight.x, 300.0f - 30.0f * 5.3022f, 0.05f);
    EXPECT_NEAR(phy.mPositionMaxHeight.y, -170.0f + 137.75f, 0.05f);
    int risingFrames = 0;
    while (!phy.mCaidaLibre && risingFrames < 200)
    {
        g.scene.Frame();
        risingFrames++;
    }
    // Three times the pace while rising: 5.3 s of flight, less its last 10 units, in about 1.4 s.
    EXPECT_GE(risingFrames, 38);
    EXPECT_LE(risingFrames, 46);
    EXPECT_GE(phy.mPosition.y, phy.mPositionMaxHeight.y - 10.0f);
    const float dropX = phy.mPosition.x;
    g.scene.Frames(30);
    // Exact equality is meant: once the free fall starts, x is no longer changed at all.
    EXPECT_EQ(phy.mPosition.x, dropX) << "the drop is not straight down";
    EXPECT_LT(phy.mPosition.y, phy.mPositionMaxHeight.y - 10.0f);
}

TEST(VadizudadaGame, ASceneWithoutItsCounterOrBonusPrefabSaysSoOnceAndStillEnds)
{
    VadizudadaSetup setup;
    setup.noCounter = true;
    setup.noBonusPrefab = true;
    setup.launchInterval = 0.1f;
    SeedVadizudada(7);
    // The capture starts before the scene is built, so messages logged while it is being set up
    // are counted as well.
    ScriptLogCapture log;
    VadizudadaScene scene(setup);
    // Nobody taps, so the boxes drop out and take the lives until the game ends by itself. The
    // limit of 1500 frames is 50 s.
    for (int i = 0; i < 1500 && scene.minigame.world.menu->GetGameState() != GameState::MinigameFinish; i++)
        scene.Frame();
    EXPECT_EQ(scene.minigame.world.menu->GetGameState(), GameState::MinigameFinish);
    int counterLines = 0;
    int bonusLines = 0;
    for (const std::string& line : log.Take())
    {
        counterLines += line.find("HudVadizudadaMultiplierCounter") != std::string::npos ? 1 : 0;
        bonusLines += line.find("no bonus prefab") != std::string::npos ? 1 : 0;
    }
    // Exactly one line each: a missing part must be reported, but not again on every frame or
    // every bonus draw.
    EXPECT_EQ(counterLines, 1);
    EXPECT_EQ(bonusLines, 1);
    EXPECT_EQ(scene.spawner->mBonusList->Count(), 0);
}

namespace VadizudadaTestsDetail
{
// What two runs are compared by. The defaulted comparison takes in every field, so a new one
// becomes part of the replay check by itself.
struct VadizudadaRun
{
    int score;
    QZ_MiniGameController::Medal medal;
    int stored;
    std::string trophy;
    int frames;
    bool operator==(const VadizudadaRun&) const = default;
};

// A seeded replay: every 20th frame of play the lowest object in flight is tapped, until the finish screen.
VadizudadaRun PlayVadizudadaReplay()
{
    // The seed has to come before the scene, or the draws would start from whatever state the last
    // test left.
    SeedVadizudada(58);
    VadizudadaScene scene;
    const auto finished = [&] { return scene.minigame.world.menu->GetGameState() == GameState::MinigameFinish; };
    for (int i = 0; i < 3000 && !finished(); i++)
    {
        // Declared inside the loop, so it is empty on each frame until an object is found. On
        // frames without a target no touch is passed, since an empty reference must not be tapped.
        Ref<QZ_LogicElementsVadizudada> lowest;
        if (scene.frame % 20 == 0)
            for (const Ref<QZ_LogicElementsVadizudada>& thrown : scene.InFlight())
                if (!lowest || thrown->get_transform()->get_position().y < lowest->get_transform()->get_position().y)
                    lowest = thrown;
        if (lowest)
            scene.Frame({lowest});
        else
            scene.Frame();
    }
    // The stored points and trophy are read back from the profile, apart from the game's own score
    // and medal, so the result shows what was really saved.
    Ref<QZ_ProfileManager> profile = scene.minigame.world.profile;
    const Ref<ScriptRuntime::String> name = Game::Text(VadizudadaTexts::kMinigameName);
    return {scene.logic->mPuntuation, scene.logic->GetMedal(), profile->GetMinigamePoints(name),
            Game::Utf8(profile->GetMinigameTrophy(name)), scene.frame};
}
} // namespace VadizudadaTestsDetail

TEST(VadizudadaReplay, ASeededReplayReachesTheFinishTwiceWithTheSameResult)
{
    const VadizudadaRun first = PlayVadizudadaReplay();
    // The second run is in the same process, so anything the first leaves behind in shared state
    // would show up as a difference.
    const VadizudadaRun second = PlayVadizudadaReplay();
    EXPECT_EQ(first, second) << "the replay is not deterministic: " << first.score << " vs " << second.score;
    EXPECT_LT(first.frames, 3000) << "the run never reached the finish screen";
    EXPECT_EQ(first.stored, first.score) << "the record was not saved";
    // The golden run: the finish screen 18.8 s in, a silver medal saved.
    const VadizudadaRun golden{1100, QZ_MiniGameController::Medal::Silver, 1100, "Silver", 563};
    EXPECT_EQ(first, golden) << "score " << first.score << ", medal " << int(first.medal) << ", trophy " << first.trophy
                             << ", " << first.frames << " frames";
}
