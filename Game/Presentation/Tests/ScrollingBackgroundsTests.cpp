// Parallax bands and their centre correction, the drifting and bobbing
// layers, and the magenta background's speeds and sparks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Presentation/ParticleEffects.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Presentation/ScrollingBackgrounds.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ScrollingBackgroundsTestsDetail
{
// Places background layers in a small game world, moves the camera or the clock and compares where
// the layers end up with worked-out positions. The fixture prepares one screen, whose camera
// centre the parallax tests measure from, and a helper that makes, initializes and resets a layer
// of a given type. Parallax and drifting layers move in LateUpdate, which also moves a smoke
// attached to a layer, while the magenta background runs in UpdateLogic. The tests at the end set
// both random generators to known states, to tell which one the scenery draws from.
constexpr double kBackgroundFrame = 1.0 / 30.0;

class SceneryBackgroundTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_Screen> screen;

    // The screen's place and width and the pixel factor are set before InitializeLevelScreens,
    // which works from them. It stands off zero at x = 40, so a parallax shift measured from x = 0
    // instead of from the screen's centre would show.
    void SetUp() override
    {
        screen = world.MakeWith<QZ_Screen>("screen");
        screen->get_transform()->set_position(Vector3(40.0f, 0.0f, 0.0f));
        screen->relativeWidth = 1.0f;
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.screens->InitializeLevelScreens();
    }
    void Camera(float x, float y) { world.camera->get_transform()->set_position(Vector3(x, y, -20.0f)); }
    // The object is placed before Initialize and Reset, so both see it at `at`. A
    // BackgroundTranslateAndReappear does not stay there: its Reset draws a random place, and `at`
    // remains the place it reappears around.
    template <class T>
    Ref<T> Layer(Vector3 at)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("layer");
        go->get_transform()->set_position(at);
        Ref<T> layer = world.Add<T>(go);
        layer->Initialize();
        layer->Reset();
        return layer;
    }
};
} // namespace ScrollingBackgroundsTestsDetail
using namespace ScrollingBackgroundsTestsDetail;

TEST_F(SceneryBackgroundTest, ParallaxLayersFollowTheCameraByTheirDepthBandFromTheirScreensCentre)
{
    // The centre is asked for rather than written out, so the cases hold for whatever centre the
    // screen setup gives.
    const float c = screen->GetCameraCenter().x;
    const struct
    {
        float z;
        float cameraX; // relative to the screen's centre
        float shift;   // from the laid-out x
        const char* what;
    } cases[] = {
        {3.0f, 60.0f, 0.7f * 60.0f, "a middle band, corrected for the centre"},
        {-9.0f, 10.0f, -9.0f, "the nearest band moves against the camera"},
        {-7.0f, 10.0f, -5.0f, "the second near band at half"},
        {0.2f, 60.0f, 0.0f, "the play plane is held"},
        {1.0f, 60.0f, 0.3f * 60.0f, "the first far band"},
        {6.0f, 60.0f, 60.0f, "one to one, corrected"},
        {-3.0f, 60.0f, 0.0f, "between the bands: never moved"},
        {-8.5f, 60.0f, 0.0f, "on a band's open edge: never moved"},
        {-10.0f, 60.0f, 0.0f, "beyond the nearest band"},
    };
    // Each case makes a layer with the camera at the centre, then pans it. At z = 3 a pan of 60
    // moves the layer by 0.7 * 60 = 42, from 100 to 142; at z = -9 a pan of 10 takes it to 91.
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        Camera(c, 0.0f);
        Ref<BackgroundMoving> layer = Layer<BackgroundMoving>(Vector3(100.0f, 20.0f, k.z));
        Camera(c + k.cameraX, 0.0f);
        layer->LateUpdate();
        EXPECT_NEAR(100.0f + k.shift, layer->get_transform()->get_position().x, 1e-3f);
        EXPECT_FLOAT_EQ(20.0f, layer->get_transform()->get_position().y);
    }
    // Past 6.5 it moves one to one with no centre correction at all.
    Ref<BackgroundMoving> far = Layer<BackgroundMoving>(Vector3(100.0f, 20.0f, 7.0f));
    // The camera's x counts here, not its distance from the centre: 100 + 30 = 130. At z = 6 the
    // centre would be taken off first.
    Camera(30.0f, 0.0f);
    far->LateUpdate();
    EXPECT_FLOAT_EQ(130.0f, far->get_transform()->get_position().x);
}

TEST_F(SceneryBackgroundTest, VerticalParallaxAndAStoppedLayer)
{
    const float c = screen->GetCameraCenter().x;
    Camera(c, 0.0f);
    Ref<BackgroundMoving> near = Layer<BackgroundMoving>(Vector3(0.0f, 5.0f, -9.0f));
    Ref<BackgroundMoving> far = Layer<BackgroundMoving>(Vector3(0.0f, 5.0f, 3.0f));
    // Vertical parallax has to be switched on for each layer; the cases of the test above leave it
    // off and expect y to stay at 20.
    near->yDisplacement = far->yDisplacement = true;
    Camera(c, 40.0f);
    near->LateUpdate();
    far->LateUpdate();
    EXPECT_FLOAT_EQ(0.9f * 40.0f - 5.0f, near->get_transform()->get_position().y) << "the camera term less the y";
    EXPECT_FLOAT_EQ(5.0f + 0.7f * 40.0f, far->get_transform()->get_position().y);

    far->SetNoNeedToUpdate(true);
    Camera(c + 100.0f, 0.0f);
    const Vector3 before = far->get_transform()->get_position();
    far->LateUpdate();
    EXPECT_EQ(before, far->get_transform()->get_position()) << "stopped while hidden";
    // The two stops are tried one at a time: first hidden with updates allowed, now shown with
    // updates forbidden. Either alone must hold the layer.
    far->canUpdate = false;
    far->SetNoNeedToUpdate(false);
    far->LateUpdate();
    EXPECT_EQ(before, far->get_transform()->get_position()) << "and while the game is paused";
}

TEST_F(SceneryBackgroundTest, ACarriedSmokeMovesByTheFrameTimeButNotWhileTheGameIsPaused)
{
    const struct
    {
        bool paused;
        bool moved;
        const char* what;
    } cases[] = {
        {false, true, "due: by the frame time"},
        {true, false, "not while the game is paused"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        Ref<OrvexEngine::GameObject> puff = world.Make("puff");
        LevelFlowTesting::GiveRenderer(puff);
        Ref<QZ_ParticleSmoke> smoke = world.Add<QZ_ParticleSmoke>(world.Make("smoke"));
        smoke->prefabParticles = puff;
        smoke->numberOfParticles = 1;
        smoke->heightKill = 1000; // no restart within the test
        smoke->Initialize();
        smoke->Reset();
        Ref<BackgroundMoving> layer = Layer<BackgroundMoving>(Vector3(0.0f, 0.0f, 3.0f));
        layer->sonLateUpdate = smoke;
        // The first move after a reset only wakes the smoke.
        clock.Frame(kBackgroundFrame);
        layer->LateUpdate();
        // Without this the measured step could be the one that only wakes the smoke, and the
        // paused case would pass for the wrong reason.
        ASSERT_FALSE(smoke->wasTooFarLastFrame);
        // Both are copied before the step, because the expected move is the old displacement plus
        // 2 * dt times the direction the puff had then. At 1/30 s that is about 0.067 units for
        // each unit of direction.
        const Vector3 before = smoke->currentDisplacement[0];
        const Vector3 direction = smoke->currentDirection[0];
        layer->canUpdate = !k.paused;
        clock.Frame(kBackgroundFrame);
        layer->LateUpdate();
        const Vector3 after = smoke->currentDisplacement[0];
        const float dt = float(kBackgroundFrame);
        EXPECT_FLOAT_EQ(k.moved ? before.y + 2.0f * dt * direction.y : before.y, after.y);
        EXPECT_FLOAT_EQ(k.moved ? before.x + 2.0f * dt * direction.x : before.x, after.x);
    }
}

// A layer's smoke is moved right after the layer, from where the layer has
// just put it, and stands still with a layer that does not update.
TEST_F(SceneryBackgroundTest, ALayersSmokeRisesFromWhereTheLayerJustMovedIt)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(15));
    const float c = screen->GetCameraCenter().x;
    Camera(c, 0.0f);
    Ref<BackgroundMoving> layer = Layer<BackgroundMoving>(Vector3(c, 0.0f, 6.0f));
    Ref<OrvexEngine::GameObject> puff = world.Make("puff");
    LevelFlowTesting::GiveRenderer(puff);
    // The smoke is a child of the layer's object, so moving the layer moves the emitter too. Being
    // a child does not update it: that is done through sonLateUpdate, set below.
    Ref<QZ_ParticleSmoke> smoke = world.MakeWith<QZ_ParticleSmoke>("chimney", layer->get_gameObject());
    smoke->prefabParticles = puff;
    smoke->numberOfParticles = 2;
    smoke->Initialize();
    smoke->Reset();
    layer->sonLateUpdate = smoke;
    clock.Frame(kBackgroundFrame);
    layer->LateUpdate(); // wakes the smoke: scattered and shown, not yet moved
    ASSERT_TRUE(smoke->particles[0]->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    Camera(c + 10.0f, 0.0f);
    clock.Frame(kBackgroundFrame);
    layer->LateUpdate();
    // The layer has gone 10 units this frame. Were the smoke moved before the layer, its puffs
    // would have been placed around the old emitter and miss this sum by those 10 units.
    const Vector3 emitter = smoke->get_transform()->get_position();
    EXPECT_FLOAT_EQ(c + 10.0f, emitter.x) << "the far band moves one to one";
    for (int32_t i = 0; i < 2; i++)
        EXPECT_EQ(emitter + smoke->currentDisplacement[i], smoke->particles[i]->get_transform()->get_position())
            << "placed from the layer's new place in the same frame";
    const Vector3 risen = smoke->particles[0]->get_transform()->get_position();
    layer->SetNoNeedToUpdate(true);
    clock.Frame(kBackgroundFrame);
    layer->LateUpdate();
    EXPECT_EQ(risen, smoke->particles[0]->get_transform()->get_position()) << "a still layer's smoke stays";
}

TEST_F(SceneryBackgroundTest, ADriftingLayerKeepsDriftingWhileTheCameraIsOffZero)
{
    Camera(10.0f, 0.0f);
    Ref<QZ_StaticParticlesBackground> layer = Layer<QZ_StaticParticlesBackground>(Vector3(0.0f, 3.0f, 2.0f));
    // The clock is not advanced between the calls, as the drift goes by calls and not by time:
    // each adds 10 * 2 * 0.1 = 2 units, so three make 6.
    for (int i = 0; i < 3; i++)
        layer->LateUpdate();
    EXPECT_FLOAT_EQ(3.0f * 10.0f * 2.0f * 0.1f, layer->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(0.8f, Layer<QZ_StaticParticlesBackground>(Vector3(0, 0, -7.0f))->GetModifier());
}

TEST_F(SceneryBackgroundTest, AnObjectDriftingPastTheLeftBorderReappearsAtItsRespawnPlace)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(9));
    Ref<BackgroundTranslateAndReappear> cloud = Layer<BackgroundTranslateAndReappear>(Vector3(300.0f, 50.0f, 4.0f));
    cloud->Speed = 30.0f;
    clock.Frame(kBackgroundFrame);
    // Puts the cloud back at a known x, since the reset inside Layer has moved it to a random
    // place. One frame at 30 units a second then takes it from 300 to 299.
    cloud->get_transform()->set_position(Vector3(300.0f, 50.0f, 4.0f));
    cloud->LateUpdate();
    EXPECT_FLOAT_EQ(299.0f, cloud->get_transform()->get_position().x) << "30 units a second leftwards";
    const float border = -QZ_ConfigurationManager::GetInstance().GetGameSize().x + 10.0f;
    EXPECT_FLOAT_EQ(border, cloud->ScreenBorderLeft);
    for (int n = 0; n < 40; n++)
    {
        // Just past the border, so each single update makes it reappear. The height is set to 0,
        // outside the expected 40 to 120, so the new y must come from the respawn height of 50 and
        // not from where the cloud was.
        cloud->get_transform()->set_position(Vector3(border - 0.01f, 0.0f, 4.0f));
        cloud->LateUpdate();
        const Vector3 p = cloud->get_transform()->get_position();
        ASSERT_FLOAT_EQ(300.0f, p.x);
        ASSERT_LE(40.0f, p.y) << "at most 10 below";
        ASSERT_GE(120.0f, p.y) << "at most 70 above";
    }
}

TEST_F(SceneryBackgroundTest, ABobbingObjectRestsTwoSecondsAtEachEnd)
{
    // Makes the two-second rests run on the test clock, so that they can be counted in frames.
    LevelFlowTesting::UseFrameClockForDelayedCalls();
    Ref<OrvexEngine::GameObject> go = world.Make("buoy");
    // Layer is not used here because the movement's range and speed must be set before Initialize,
    // which puts the object half-way between YMin and YMax: (0 + 10) / 2 = 5.
    Ref<BackgroundTranslateAndReappear> buoy = world.Add<BackgroundTranslateAndReappear>(go);
    buoy->YMovement = true;
    buoy->YMin = 0.0f;
    buoy->YMax = 10.0f;
    buoy->Speed = 30.0f;
    buoy->Initialize();
    EXPECT_FLOAT_EQ(5.0f, go->get_transform()->get_position().y);
    int frame = 0;
    // Delayed calls run after the layer's update, so a rest that ends in this frame lets the
    // object move only in the next one. That is part of the 61 frames counted below.
    auto step = [&]
    {
        clock.Frame(kBackgroundFrame);
        buoy->LateUpdate();
        LevelFlowTesting::RunCoroutines();
        frame++;
    };
    while (buoy->mSubiendo && frame < 100)
        step();
    EXPECT_EQ(6, frame) << "5 units at 1 a frame, past the top on the sixth";
    const float top = go->get_transform()->get_position().y;
    EXPECT_LT(10.0f, top);
    // Changed during the rest, to show that the way down uses the new speed: 99 / 30 = 3.3 units
    // in its first frame.
    buoy->Speed = 99.0f;
    int rest = 0;
    // The step that first moves the object is counted as well: about 60 frames of rest at 1/30 s
    // and one of movement. The exact comparison works because a resting object is not written a
    // new height.
    while (go->get_transform()->get_position().y == top && rest < 200)
    {
        step();
        rest++;
    }
    EXPECT_NEAR(61, rest, 1) << "two seconds still, then down";
    EXPECT_NEAR(top - 99.0f / 30.0f, go->get_transform()->get_position().y, 1e-4f)
        << "a speed changed from outside lasts until the next turn";
    while (!buoy->mSubiendo && frame < 300)
        step();
    EXPECT_FLOAT_EQ(30.0f, buoy->Speed) << "the turn at the bottom reloads the initial speed";
    EXPECT_FALSE(buoy->mReactivado) << "and rests there";
}

TEST(SceneryMagentaBackground, CorrectSpeedClampsAndKeepsAMinimumBothWays)
{
    GameTesting::GameWorld world;
    Ref<QZ_MagentaBackgroundMoving> m = world.Add<QZ_MagentaBackgroundMoving>(world.Make("magenta"));
    // The size of a speed is kept between 0.05 and 100 and its sign is preserved, so -0.01 becomes
    // -0.05. Zero is the exception: it stays zero and is not raised to the minimum.
    const struct
    {
        float in, out;
    } cases[] = {{0.01f, 0.05f}, {-0.01f, -0.05f}, {0.0f, 0.0f}, {250.0f, 100.0f}, {-250.0f, -100.0f}, {0.07f, 0.07f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.out, m->CorrectSpeed(c.in)) << c.in;
}

TEST(SceneryMagentaBackground, TwoLayersScrollAlikeAndZeroTunablesSparkAtOnceWithoutNaN)
{
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(4));
    Ref<OrvexEngine::Material> materials[2];
    Ref<QZ_MagentaBackgroundMoving> layers[2];
    for (int i = 0; i < 2; i++)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("magenta" + std::to_string(i));
        materials[i] = LevelFlowTesting::GiveRenderer(go);
        layers[i] = world.Add<QZ_MagentaBackgroundMoving>(go);
        // The spark and fade-in times are set to zero before Initialize because a share of a zero
        // duration is 0 / 0, which would reach the lighting colour as NaN. Only the pause between
        // sparks keeps a length, 0.1 s or three frames.
        layers[i]->sparkTime = layers[i]->sparkTimeVariance = 0.0f;
        layers[i]->cyclicFadeInTimePerc = 0.0f;
        layers[i]->nonSparkTime = 0.1f;
        layers[i]->nonSparkTimeVariance = 0.0f;
        layers[i]->Initialize();
        layers[i]->Reset();
        EXPECT_FLOAT_EQ(-7.0f, go->get_transform()->get_position().z);
    }
    int sparks = 0;
    for (int frame = 0; frame < 90; frame++)
    {
        clock.Frame(kBackgroundFrame);
        for (const Ref<QZ_MagentaBackgroundMoving>& l : layers)
            l->UpdateLogic();
        // Counts the frames in which the first layer sparks, not the sparks themselves. Out of 90
        // frames fewer than 60 may be sparking, so a spark that never ended would fail.
        sparks += layers[0]->sparking ? 1 : 0;
        for (const Ref<OrvexEngine::Material>& m : materials)
        {
            const OrvexEngine::Color c = m->GetColor(Game::Text(SceneryTexts::kMagentaLightingColor));
            ASSERT_FALSE(std::isnan(c.r) || std::isnan(c.b)) << frame;
        }
    }
    EXPECT_LT(0, sparks) << "sparks start";
    EXPECT_GT(60, sparks) << "and a zero-length spark ends at once";
    const auto offset = [&](int i)
    { return materials[i]->GetTextureOffset(Game::Text(SceneryTexts::kMagentaFirstTexture)); };
    EXPECT_NE(0.0f, offset(0).x) << "the texture scrolls";
    // The second reset drew the shared start speeds anew after the first layer's first step.
    EXPECT_NEAR(offset(0).x, offset(1).x, 5e-3f) << "both layers scroll with the shared speeds";
}

// The magenta layer's drifts and sparks come from the decor's generator:
// a minute of it leaves the shared one (the levels') where it was, and the
// same decor state gives the same start speeds whatever the shared state.
TEST(SceneryMagentaBackground, DrawsFromTheDecorGeneratorAndLeavesTheSharedOneAlone)
{
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    float startSpeeds[2] = {};
    for (int round = 0; round < 2; round++)
    {
        // The shared generator gets a different seed in each round and the decor one the same
        // seed. A draw from the wrong generator would then either make the rounds differ or change
        // the shared state.
        const OrvexEngine::RandomState shared = OrvexEngine::MakeRandomStateFromSeed(round == 0 ? 3u : 90u);
        OrvexEngine::SetRandomState(shared);
        DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(12));
        Ref<OrvexEngine::GameObject> go = world.Make("magenta" + std::to_string(round));
        LevelFlowTesting::GiveRenderer(go);
        Ref<QZ_MagentaBackgroundMoving> layer = world.Add<QZ_MagentaBackgroundMoving>(go);
        layer->Initialize();
        layer->Reset();
        // The start speed is static, shared by all layers, so it is read straight after this
        // round's Reset and before the updates can change it.
        startSpeeds[round] = QZ_MagentaBackgroundMoving::currentMoveSpeed1X;
        // 60 * 30 frames of 1/30 s are the one minute, long enough for many changes of drift and
        // sparks.
        for (int frame = 0; frame < 60 * 30; frame++)
        {
            clock.Frame(kBackgroundFrame);
            layer->UpdateLogic();
        }
        const OrvexEngine::RandomState after = OrvexEngine::GetRandomState();
        // All four words of the state are compared; a single draw would change them.
        EXPECT_TRUE(after.x == shared.x && after.y == shared.y && after.z == shared.z && after.w == shared.w)
            << "the magenta layer stepped the shared generator";
    }
    // Rules out two equal zeros, which would pass the next check if the resets had drawn nothing.
    EXPECT_NE(0.0f, startSpeeds[0]);
    EXPECT_EQ(startSpeeds[0], startSpeeds[1]);
}

// The drifting object's random places (its reset and each reappearance) come
// from the decor generator: with the same decor state they are the same
// whatever the shared generator holds, and the shared one is left as it was.
TEST_F(SceneryBackgroundTest, ADriftingObjectDrawsItsPlacesFromTheDecorGenerator)
{
    std::vector<Vector3> places[2];
    for (int round = 0; round < 2; round++)
    {
        const OrvexEngine::RandomState shared = OrvexEngine::MakeRandomStateFromSeed(round == 0 ? 5u : 77u);
        OrvexEngine::SetRandomState(shared);
        DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(31));
        Ref<BackgroundTranslateAndReappear> cloud = Layer<BackgroundTranslateAndReappear>(Vector3(300.0f, 50.0f, 4.0f));
        // At 600 units a second it moves 20 a frame, or 2400 in the 120 frames below, enough for
        // several crossings.
        cloud->Speed = 600.0f; // across the border in a few frames
        // A second reset after the one in Layer. Both rounds do the same, so they use up equally
        // many draws and stay comparable.
        cloud->Reset();
        places[round].push_back(cloud->get_transform()->get_position());
        for (int frame = 0; frame < 120; frame++)
        {
            clock.Frame(kBackgroundFrame);
            const float before = cloud->get_transform()->get_position().x;
            cloud->LateUpdate();
            // The object only drifts to the left, so an x that has grown means it has just
            // reappeared. The list thus holds the reset place first and the reappearances after
            // it.
            if (cloud->get_transform()->get_position().x > before)
                places[round].push_back(cloud->get_transform()->get_position());
        }
        const OrvexEngine::RandomState after = OrvexEngine::GetRandomState();
        EXPECT_TRUE(after.x == shared.x && after.y == shared.y && after.z == shared.z && after.w == shared.w)
            << "round " << round << ": the drifting object stepped the shared generator";
    }
    ASSERT_LT(3u, places[0].size()) << "it reappeared several times";
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(places[0].size(), places[1].size());
    for (size_t i = 0; i < places[0].size(); i++)
    {
        EXPECT_FLOAT_EQ(places[0][i].x, places[1][i].x) << i;
        EXPECT_FLOAT_EQ(places[0][i].y, places[1][i].y) << i;
    }
    // Entry 0 is the reset place, so the first two reappearances are entries 1 and 2. Equal
    // heights there would mean that the place is drawn once and reused.
    EXPECT_NE(places[0][1].y, places[0][2].y) << "each reappearance at a height of its own";
}
