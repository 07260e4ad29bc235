// The lightning's bolt, flash and sounds over time, where its bolts fall,
// how the weather switches it, and the street light's flicker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Presentation/Audio/QZ_AudioComponent.h"
#include "Game/Presentation/QZ_LightningBolt.h"
#include "Game/Presentation/QZ_Streetlight.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace LightningAndStreetlightTestsDetail
{
constexpr double kSceneryFrame = 1.0 / 30.0;

// One object carries the renderer, the loop sound and the bolt; a second one is the flash. Time
// passes only through Frames, and sounds are read from the world's trace.
class SceneryLightningTest : public ::testing::Test
{
protected:
    PresentationTesting::ManualAudio engineAudio;
    PresentationTesting::PresentationContent content;
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_LightningBolt> bolt;
    Ref<OrvexEngine::Material> boltMaterial, flashMaterial;
    Ref<OrvexEngine::GameObject> flash;

    void SetUp() override
    {
        // Away from the origin on both axes, so a position that ignored the camera would show up
        // in the box test.
        world.camera->get_transform()->set_position(Vector3(100.0f, 50.0f, -20.0f));
        Ref<OrvexEngine::GameObject> go = world.Make("bolt");
        boltMaterial = LevelFlowTesting::GiveRenderer(go);
        flash = world.Make("flash");
        flashMaterial = LevelFlowTesting::GiveRenderer(flash);
        // The loop as a level registers it, so the audio knows when it plays.
        Ref<QZ_AudioComponent> loop = world.Add<QZ_AudioComponent>(go);
        // The clip name has to be set before the loop is registered on the next line.
        loop->clipName = Game::Text(SceneryTexts::kLightningLoopSound);
        content.RegisterLevelSound(world, loop);
        bolt = go->AddComponent<QZ_LightningBolt>();
        bolt->flash = flash;
        bolt->timeBetweenRays = 3.0f;
        // Takes away the lines recorded during set-up, so that a test counts its own sounds only.
        world.TakeTrace();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
        {
            // The clock moves first, so that the update sees the time of this frame.
            clock.Frame(kSceneryFrame);
            bolt->UpdateLogic();
        }
    }
    static float Alpha(const Ref<OrvexEngine::Material>& m) { return m->GetColor(Game::Text("_Color")).a; }
    static bool Shown(const Ref<OrvexEngine::GameObject>& go)
    {
        // Needs a renderer on the object; SetUp gives one to both the bolt and the flash.
        return go->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    }
    // Matches the start of a line: a shorter text, without the object or the flags, counts every
    // variant of that call.
    int Sounds(const std::string& line) const { return int(world.TraceStartingWith(line).size()); }
};
} // namespace LightningAndStreetlightTestsDetail
using namespace LightningAndStreetlightTestsDetail;

TEST_F(SceneryLightningTest, ABoltFadesInTwoSecondsItsFlashFromAFifthToAboutOneAndAFifth)
{
    bolt->Initialize();
    bolt->Reset();
    EXPECT_EQ(1, Sounds(std::string("audio.PlayFx ") + SceneryTexts::kLightningBoltSound + " bolt true false"))
        << "the first bolt fires at once, heard wherever the camera is";
    EXPECT_FALSE(Shown(bolt->get_gameObject())) << "a reset hides the renderers";
    // Frame by frame: when the flash starts to fade, when it is gone, when the bolt is.
    int flashFades = -1, flashGone = -1, boltGone = -1;
    // 90 frames are 3 s, a second more than the bolt should need, so a bolt that never ends cannot
    // hang the test.
    for (int frame = 1; frame <= 90 && boltGone < 0; frame++)
    {
        Frames(1);
        if (flashFades < 0 && Alpha(flashMaterial) < 1.0f)
        {
            flashFades = frame;
            EXPECT_TRUE(Shown(bolt->get_gameObject()) && Shown(flash)) << "shown again as the flash fades";
        }
        if (flashGone < 0 && Alpha(flashMaterial) <= 0.0f)
            flashGone = frame;
        if (boltGone < 0 && !bolt->disapearing)
            boltGone = frame;
    }
    // 0.2 s x 30 frames = 6, and 0.2 s at half an alpha a second takes 0.1 off the bolt.
    EXPECT_NEAR(6, flashFades, 1) << "0.2 s: the bolt has lost a tenth";
    EXPECT_NEAR(36, flashGone, 1) << "a second later";
    EXPECT_NEAR(60, boltGone, 1) << "2 s at half an alpha a second";
    EXPECT_TRUE(bolt->disapeared);
    EXPECT_FALSE(Shown(bolt->get_gameObject()));
    EXPECT_FALSE(Shown(flash));

    // Waiting: the next bolt when the 3 s countdown runs out, counted only while active.
    world.TakeTrace();
    // The bolt has just gone, so these 60 frames use up 2 s of the 3 s wait and leave 1 s, the 30
    // frames expected after Enable.
    Frames(60);
    bolt->Disable();
    EXPECT_EQ(1, Sounds(std::string("audio.StopFx ") + SceneryTexts::kLightningLoopSound + " bolt true"));
    // 200 frames are about 6.7 s, far beyond the second that is left, so a countdown running while
    // disabled would fire here.
    Frames(200);
    EXPECT_FALSE(bolt->disapearing) << "no bolt while inactive";
    bolt->Disable();
    // The trace was not taken since the first Disable, so a count still at one shows that the
    // second call stopped nothing more.
    EXPECT_EQ(1, Sounds(std::string("audio.StopFx ") + SceneryTexts::kLightningLoopSound)) << "already off";
    bolt->Enable();
    EXPECT_FALSE(bolt->disapearing) << "enabling fires no bolt by itself";
    // The trace still reaches back to the start of the wait, so this covers the waiting, the
    // inactive time and the enabling.
    EXPECT_EQ(0, Sounds(std::string("audio.PlayFx ") + SceneryTexts::kLightningBoltSound));
    int next = 0;
    // Bounded, so that a countdown that never ends fails the check below instead of looping for
    // ever.
    while (!bolt->disapearing && next < 90)
    {
        Frames(1);
        next++;
    }
    EXPECT_NEAR(30, next, 1) << "the second of the countdown that was left";
    EXPECT_EQ(1, Sounds(std::string("audio.PlayFx ") + SceneryTexts::kLightningBoltSound));
}

TEST_F(SceneryLightningTest, BoltsFallWithinTheirWholeUnitBoxAroundTheCameraAndTheFlashOverItsCentre)
{
    // A fixed seed makes the draws, and so the extremes found below, the same on each run.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(11));
    bolt->Initialize();
    // The start values lie outside the box, so the first bolt replaces all four.
    int minI = 1000, maxI = -1000, minJ = 1000, maxJ = -1000;
    // The box is 480 units wide, so 3000 bolts give each column about six hits on average, enough
    // to expect both edges to turn up.
    for (int n = 0; n < 3000; n++)
    {
        // Called directly, without the clock: each call places a new bolt at once.
        bolt->ActivateLightning();
        const Vector3 p = bolt->get_transform()->get_position();
        // Offsets from the camera at (100, 50). Whole numbers this small are exact in a float, so
        // floor can be compared for equality.
        const float i = p.x - 100.0f, j = p.y - 50.0f;
        ASSERT_EQ(std::floor(i), i) << "whole units";
        ASSERT_EQ(std::floor(j), j);
        minI = std::min(minI, int(i));
        maxI = std::max(maxI, int(i));
        minJ = std::min(minJ, int(j));
        maxJ = std::max(maxJ, int(j));
        ASSERT_FLOAT_EQ(7.0f, p.z);
    }
    // From -240 to 239 are 480 values, and from -10 to 9 are 20: the box is one unit short on its
    // upper sides.
    EXPECT_EQ(-240, minI);
    EXPECT_EQ(239, maxI) << "the upper bound is never drawn";
    EXPECT_EQ(-10, minJ);
    EXPECT_EQ(9, maxJ);
    // Read after the last of the random bolts, yet x and y are exactly the camera's: the flash
    // does not follow the bolt's offset.
    const Vector3 f = flash->get_transform()->get_position();
    EXPECT_EQ(Vector3(100.0f, 50.0f, -8.0f), f);
}

TEST_F(SceneryLightningTest, AResetRestartsTheLoopAtOnceAndAnUnpauseOnlyWhenItIsSilent)
{
    bolt->Initialize();
    // Drops what Initialize recorded, so the counts below belong to Reset alone.
    world.TakeTrace();
    bolt->Reset();
    const std::string loop = SceneryTexts::kLightningLoopSound;
    EXPECT_EQ(1, Sounds("audio.StopFx " + loop + " bolt false")) << "stopped at once";
    EXPECT_EQ(1, Sounds("audio.PlayFx " + loop + " bolt true true")) << "then faded in";
    EXPECT_TRUE(bolt->IsEnabled());
    EXPECT_TRUE(bolt->disapearing) << "a fading bolt goes on fading";
    world.TakeTrace();
    bolt->Unpause();
    // Counted now, because the next TakeTrace empties the trace; it is checked at the end.
    const int playing = Sounds("audio.PlayFx " + loop);
    world.TakeTrace();
    // Stopped through the world rather than through Disable, so the bolt stays enabled and Unpause
    // has to find out from the audio that its loop is silent.
    world.world->StopFx(Game::Text(loop), bolt->get_gameObject(), false);
    bolt->Unpause();
    EXPECT_EQ(1, Sounds("audio.PlayFx " + loop + " bolt true true")) << "the silent loop comes back";
    EXPECT_EQ(0, playing) << "a playing loop is left alone";
}

TEST(SceneryStreetlight, TheGlowFlickersWithinHalfAndFullAlpha)
{
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(5));
    Ref<OrvexEngine::GameObject> go = world.Make("streetlight");
    Ref<OrvexEngine::Material> glow = LevelFlowTesting::GiveRenderer(go);
    // Each channel has its own value, so a flicker that touched green as well would be noticed.
    glow->SetColor(Game::Text("_Color"), OrvexEngine::Color(1.0f, 0.9f, 0.5f, 0.55f));
    Ref<QZ_Streetlight> light = go->AddComponent<QZ_Streetlight>();
    light->Initialize();
    light->Reset();
    float low = 1.0f, high = 0.0f;
    int changes = 0;
    // The alpha set above, so that a change in the very first frame counts too.
    float last = 0.55f;
    // 600 frames are 20 s, long enough for the alpha to reach both limits.
    for (int frame = 0; frame < 600; frame++)
    {
        clock.Frame(kSceneryFrame);
        light->UpdateLogic();
        const OrvexEngine::Color c = glow->GetColor(Game::Text("_Color"));
        low = std::min(low, c.a);
        high = std::max(high, c.a);
        // An exact comparison: a frame held at a limit twice running is no change, which is why
        // only more than half of the frames must differ.
        changes += c.a != last ? 1 : 0;
        last = c.a;
        ASSERT_FLOAT_EQ(0.9f, c.g) << "only the alpha flickers";
    }
    // Equality proves two things: the limit was reached, and it was never passed.
    EXPECT_FLOAT_EQ(0.5f, low) << "a fall to 0.5 or below stops at 0.5";
    EXPECT_FLOAT_EQ(1.0f, high) << "a rise above 1 stops at 1";
    EXPECT_LT(300, changes);

    light->changing = false;
    clock.Frame(kSceneryFrame);
    light->UpdateLogic();
    EXPECT_FLOAT_EQ(last, glow->GetColor(Game::Text("_Color")).a) << "a steady light";
    light->Reset();
    // last is the alpha the flicker ended on, not a value put back from the set-up.
    EXPECT_FLOAT_EQ(last, light->proofColor.a) << "a reset keeps the alpha";
}
