/*
 * Checks how camera effects and a few small level effects behave over time: screen shake, heat
 * distortion, tilt scrolling, a follow camera, a pulsing light, a looping sound and a sprite
 * tester. A shared fixture holds the game world, a hand-driven clock and the player. The tests
 * configure a component with round numbers, raise trigger events by hand, step time in chosen
 * slices, and then read positions, flags or trace lines. The expected values depend on the number
 * and length of those slices, so a changed frame time also changes the numbers to expect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_ShakeCamera.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_FollowCamera.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace CameraEffectsTestsDetail
{
// GoogleTest builds a new fixture object for each test. Inside one test the world lives on, so the
// tests that loop over shake cases put the camera back at the start of each round.
class CameraEffectsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so engineAudio exists
    // before content and world and outlives both.
    PresentationTesting::ManualAudio engineAudio;
    PresentationTesting::PresentationContent content;
    GameWorld world;
    TestClock clock;
    Ref<QZ_LogicBorn> born;

    // The shake reacts to the player's body and ignores a crate's, so the world has to know the
    // player before a trigger event is raised.
    void SetUp() override
    {
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
    }
    Ref<OrvexEngine::Transform> Camera() { return world.camera->get_transform(); }
    // Builds a shake that waits for its trigger. The settings go in before Initialize and Reset,
    // and shaking begins when a test calls Enter with Body(). ax and ay are the swings in world
    // units; kx and ky are the cycle counts over the duration.
    Ref<QZ_ShakeCamera> MakeShake(float wait, float duration, float ax, float kx, float ay, float ky, bool once)
    {
        Ref<QZ_ShakeCamera> shake = world.MakeWith<QZ_ShakeCamera>("Shake");
        shake->mWaitSecondsBeforeShakes = wait;
        shake->mDurationSeconds = duration;
        shake->mShakeIntensityX = ax;
        shake->mShakeCiclesX = kx;
        shake->mShakeIntensityY = ay;
        shake->mShakeCiclesY = ky;
        shake->mOnlyOneTrigger = once;
        shake->Initialize();
        shake->Reset();
        return shake;
    }
    Ref<ScriptRuntime::Object> Body() { return Ref<ScriptRuntime::Object>(born->GetBornPhysics()); }
    // The shake moves under this call without being passed in, whereas the light, sound and sprite
    // tests hand their logic object to the frame.
    void Frame(double dt) { LevelFlowTesting::Frame(clock, dt); }
};
} // namespace CameraEffectsTestsDetail
using namespace CameraEffectsTestsDetail;

// Traced for the first case, 0.25 s into a 1 s shake: x is 100 + sin(4 * -0.5) * 10, about 90.91,
// and y is 50 + sin(2 * -0.5) * 6, about 44.95. The offset is added to the place where the camera
// stood, and z is left alone.
TEST_F(CameraEffectsTest, ShakeMovesEachAxisBySineOfItsCyclesAndReturnsTheCamera)
{
    struct Case
    {
        float ax, kx, ay, ky;
    };
    // An axis with intensity 0 or no cycles stays where the camera is.
    const std::vector<Case> cases = {{10.0f, 4.0f, 6.0f, 2.0f}, {10.0f, 0.0f, 6.0f, 2.0f}, {0.0f, 4.0f, 0.0f, 2.0f}};
    for (const Case& c : cases)
    {
        Camera()->set_position(Vector3(100.0f, 50.0f, -12.0f));
        Ref<QZ_ShakeCamera> shake = MakeShake(0.0f, 1.0f, c.ax, c.kx, c.ay, c.ky, false);
        LevelFlowTesting::Enter(shake->get_gameObject(), Body());
        EXPECT_TRUE(shake->mShaking);
        Frame(0.25); // the zero wait ends and the first step runs at t = 0.25
        const Vector3 p = Camera()->get_position();
        const float x = c.ax == 0.0f || c.kx == 0.0f ? 100.0f : 100.0f + std::sin(c.kx * (0.5f - 1.0f)) * c.ax;
        const float y = c.ay == 0.0f || c.ky == 0.0f ? 50.0f : 50.0f + std::sin(c.ky * (0.5f - 1.0f)) * c.ay;
        EXPECT_FLOAT_EQ(x, p.x) << "x of the first step, intensity " << c.ax << ", cycles " << c.kx;
        EXPECT_FLOAT_EQ(y, p.y) << "y of the first step, intensity " << c.ay << ", cycles " << c.ky;
        EXPECT_EQ(-12.0f, p.z);
        // Six more frames bring the total to 1.75 s, past the 1 s duration, so the shake has to
        // end by itself without an Exit. The exact comparison afterwards leaves no room for a
        // rounding remainder in the restored position.
        for (int i = 0; i < 6; i++)
            Frame(0.25);
        EXPECT_EQ(Vector3(100.0f, 50.0f, -12.0f), Camera()->get_position()) << "the camera was not put back";
        EXPECT_FALSE(shake->mShaking);
    }
}

TEST_F(CameraEffectsTest, AShakeAreaWithoutALogicShakesFromTheLevelsFirstReset)
{
    // As a level makes it: the area carries no logic, so only the level's
    // reset reaches its trigger body and its shake.
    Ref<OrvexEngine::GameObject> area = world.Make("Shake area");
    Ref<QZ_PhysicsTrigger> trigger = world.Add<QZ_PhysicsTrigger>(area);
    Ref<QZ_ShakeCamera> shake = world.Add<QZ_ShakeCamera>(area);
    shake->mDurationSeconds = 1.0f;
    shake->mShakeIntensityY = 10.0f;
    shake->mShakeCiclesY = 2.0f;
    Camera()->set_position(Vector3(0.0f, 0.0f, -12.0f));
    // Unlike in MakeShake, the test calls neither Initialize nor Reset on the shake. This one call
    // has to make both the trigger and the shake usable, so it must come before Enter.
    world.world->ResetLevel();
    EXPECT_TRUE(trigger->IsEnabled());
    LevelFlowTesting::Enter(area, Body());
    EXPECT_TRUE(shake->mShaking);
    Frame(0.25);
    EXPECT_NE(0.0f, Camera()->get_position().y) << "the camera did not shake";
}

TEST_F(CameraEffectsTest, ShakeCountsItsCyclesSoLaterSwingsAreSmaller)
{
    Camera()->set_position(Vector3(0.0f, 0.0f, -12.0f));
    Ref<QZ_ShakeCamera> shake = MakeShake(0.0f, 2.0f, 8.0f, 2.0f, 0.0f, 0.0f, false);
    LevelFlowTesting::Enter(shake->get_gameObject(), Body());
    // The cycle timer passes D / k = 1 s only after its ninth step of 1/8 s.
    for (int i = 0; i < 8; i++)
        Frame(0.125);
    // Eight steps of 0.125 s add up to exactly 1.0 s, since 1/8 is exact in binary floating point.
    // The cycle time has to be passed, not just reached, so the count is still 0 here and becomes
    // 1 at 1.125 s.
    EXPECT_EQ(0, shake->shakeCyclesDoneX);
    Frame(0.125);
    EXPECT_EQ(1, shake->shakeCyclesDoneX);
    EXPECT_EQ(0, shake->shakeCyclesDoneY) << "an axis with no intensity counted cycles";
}

// The camera starts at x 0, so its x is the shake offset itself: non-zero means it is being
// shaken, 0 means it is at rest or was put back.
TEST_F(CameraEffectsTest, ReenteringRestartsTheShakeWithItsWaitUnlessItShakesOnlyOnce)
{
    for (bool once : {false, true})
    {
        Camera()->set_position(Vector3(0.0f, 0.0f, -12.0f));
        Ref<QZ_ShakeCamera> shake = MakeShake(0.5f, 1.0f, 10.0f, 4.0f, 0.0f, 4.0f, once);
        LevelFlowTesting::Enter(shake->get_gameObject(), Body());
        // 0.3 s is short of the 0.5 s wait and 0.6 s is past it, so the following 0.1 s frame
        // catches the camera in the middle of its swing.
        Frame(0.3);
        Frame(0.3); // the wait is over
        Frame(0.1);
        const float shaken = Camera()->get_position().x;
        EXPECT_NE(0.0f, shaken);
        LevelFlowTesting::Exit(shake->get_gameObject(), Body());
        EXPECT_FALSE(shake->mShaking) << "leaving the trigger keeps the shake";
        EXPECT_EQ(0.0f, Camera()->get_position().x) << "leaving did not put the camera back";
        LevelFlowTesting::Enter(shake->get_gameObject(), Body());
        EXPECT_EQ(!once, shake->mShaking) << (once ? "a one-time shake shook twice" : "re-entering did not restart");
        // 0.3 s is again less than the wait, so x must still be 0. If the wait timer carried on
        // from the first entry it would already be past 0.5 s and the camera would move.
        Frame(0.3);
        EXPECT_EQ(0.0f, Camera()->get_position().x) << "the restarted shake skipped its wait";
        LevelFlowTesting::Exit(shake->get_gameObject(), Body());
        // Leaving the area does not make a one-time shake available again; Reset does, by clearing
        // mHasTriggered.
        shake->Reset();
        EXPECT_FALSE(shake->mHasTriggered);
    }
}

// While the screen glides, the transition decides where the camera is. Putting back the x of 0
// from before the shake would pull it away from the new screen, so Exit has to stop the shake and
// leave x at 240.
TEST_F(CameraEffectsTest, LeavingDuringAScreenTransitionStopsWithoutRestoringTheCamera)
{
    Camera()->set_position(Vector3(0.0f, 0.0f, -12.0f));
    Ref<QZ_ShakeCamera> shake = MakeShake(0.0f, 1.0f, 10.0f, 4.0f, 0.0f, 0.0f, false);
    LevelFlowTesting::Enter(shake->get_gameObject(), Body());
    Frame(0.1);
    Frame(0.1);
    world.camera->isTransitioning = true;
    Camera()->set_position(Vector3(240.0f, 0.0f, -12.0f)); // the glide moves it
    LevelFlowTesting::Exit(shake->get_gameObject(), Body());
    EXPECT_FALSE(shake->mShaking);
    EXPECT_EQ(240.0f, Camera()->get_position().x) << "the camera was pulled back during the glide";
    Frame(0.1);
    EXPECT_EQ(240.0f, Camera()->get_position().x) << "the stopped shake still moved the camera";
    // Cleared before the crate enters, so that the transition cannot be the reason why the shake
    // stays off.
    world.camera->isTransitioning = false;
    // A body that is not the player's neither starts nor stops a shake.
    Ref<QZ_Physics> other = world.MakeWith<QZ_Physics>("Crate");
    LevelFlowTesting::Enter(shake->get_gameObject(), Ref<ScriptRuntime::Object>(other));
    EXPECT_FALSE(shake->mShaking);
}

TEST_F(CameraEffectsTest, HeatDistortionCoversTheGameAtTheCameraAndHidesWhilePaused)
{
    Ref<OrvexEngine::GameObject> go = world.Make("Heat");
    LevelFlowTesting::GiveRenderer(go);
    Ref<HeatDistortion_ChaseCamera> heat = world.Add<HeatDistortion_ChaseCamera>(go);
    heat->Initialize();
    go->get_transform()->set_position(Vector3(0.0f, 0.0f, -3.0f));
    Camera()->set_position(Vector3(300.0f, -40.0f, -12.0f));
    // The effect takes x and y from the camera but keeps its own depth: the camera is at z -12 and
    // the object stays at -3. Copying z as well would put it at the camera's own depth.
    heat->Update();
    const OrvexEngine::Vector2 size = QZ_ConfigurationManager::GetInstance().GetGameSize();
    EXPECT_EQ(Vector3(size.x, size.y, 1.0f), go->get_transform()->get_localScale());
    EXPECT_EQ(Vector3(300.0f, -40.0f, -3.0f), go->get_transform()->get_position());
    heat->Pause();
    EXPECT_FALSE(go->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    heat->Unpause();
    EXPECT_TRUE(go->GetComponent<OrvexEngine::Renderer>()->get_enabled());
}

TEST_F(CameraEffectsTest, HeatDistortionOnAnObjectTheLevelNeverInitialisedStillFollowsTheCamera)
{
    // The level start initialises logic objects only; a heat effect standing
    // on its own gets its frames without that.
    Ref<OrvexEngine::GameObject> go = world.Make("Heat");
    LevelFlowTesting::GiveRenderer(go);
    Ref<HeatDistortion_ChaseCamera> heat = world.Add<HeatDistortion_ChaseCamera>(go);
    go->get_transform()->set_position(Vector3(0.0f, 0.0f, -8.5f));
    Camera()->set_position(Vector3(120.0f, 30.0f, -12.0f));
    // This is the first call the effect gets, so Update cannot count on anything Initialize would
    // have prepared. The second camera position shows that it keeps following and does not just
    // snap once.
    heat->Update();
    EXPECT_EQ(Vector3(120.0f, 30.0f, -8.5f), go->get_transform()->get_position());
    Camera()->set_position(Vector3(-60.0f, 5.0f, -12.0f));
    heat->Update();
    EXPECT_EQ(Vector3(-60.0f, 5.0f, -8.5f), go->get_transform()->get_position());
}

// Traced for the second step on the near layer: a y tilt of 0.1 * 100 * (10 / 10) moves x by 10,
// from 5 to 15, and an x tilt of 0.2 * 50 moves y by 10, from 7 to 17. At z 40 the factor is 10 /
// 40, so x moves by 2.5.
TEST_F(CameraEffectsTest, TiltScrollFollowsTiltBeyondTheJitterAndLessForFarLayers)
{
    world.input->minDisplacementForScrollWithAccelerometer = 0.05f;
    world.input->scrollWithAccelerometerMoveFactorX = 100.0f;
    world.input->scrollWithAccelerometerMoveFactorY = 50.0f;
    world.input->scrollWithAccelerometerZFactor = 10.0f;
    struct Step
    {
        Vector3 tilt;
        float nearX, nearY; // the layer at z 10 (factor 1)
    };
    // y tilt moves x, x tilt moves y; a change within 0.05 of the kept one is ignored.
    const std::vector<Step> steps = {
        {{0.0f, 0.0f, 0.0f}, 5.0f, 7.0f},
        {{0.2f, 0.1f, 0.0f}, 5.0f + 10.0f, 7.0f + 10.0f},
        {{0.23f, 0.13f, 0.0f}, 5.0f + 10.0f, 7.0f + 10.0f},
        {{-0.2f, 0.5f, 0.0f}, 5.0f + 50.0f, 7.0f - 10.0f},
    };
    auto layer = [&](float z)
    {
        Ref<QZ_LogicScrollWithAccelerometer> scroll = world.MakeWith<QZ_LogicScrollWithAccelerometer>("Layer");
        // The position goes in before Initialize and Reset, because later scroll offsets are added
        // to this start.
        scroll->get_transform()->set_position(Vector3(5.0f, 7.0f, z));
        scroll->Initialize();
        scroll->Reset();
        return scroll;
    };
    Ref<QZ_LogicScrollWithAccelerometer> nearLayer = layer(10.0f);
    Ref<QZ_LogicScrollWithAccelerometer> farLayer = layer(40.0f);
    // At z 0 the depth factor would be 10 / 0, so such a layer has to stay where it is instead of
    // getting an infinite offset.
    Ref<QZ_LogicScrollWithAccelerometer> flatLayer = layer(0.0f);
    for (const Step& s : steps)
    {
        world.input->lastAccelerometerInput = s.tilt;
        for (const auto& l : {nearLayer, farLayer, flatLayer})
            l->LateUpdate();
        EXPECT_FLOAT_EQ(s.nearX, nearLayer->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(s.nearY, nearLayer->get_transform()->get_position().y);
        EXPECT_FLOAT_EQ(5.0f + (s.nearX - 5.0f) / 4.0f, farLayer->get_transform()->get_position().x)
            << "a layer four times as far moves a quarter";
        EXPECT_EQ(Vector3(5.0f, 7.0f, 0.0f), flatLayer->get_transform()->get_position()) << "a layer at z 0 moved";
    }
    nearLayer->Reset();
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), nearLayer->currentScroll);
}

// While updating, the camera follows in x alone: the player is at y -20, yet the camera keeps y 80
// and z 4. LateReset differs, as it puts the camera on the player in all three coordinates.
TEST_F(CameraEffectsTest, FollowCameraKeepsLevelWithThePlayerAndPlacesItsRainsEveryTenthFrame)
{
    Ref<OrvexEngine::GameObject> rainObject = world.Make("Rain");
    Ref<QZ_ZidoRuze> rain = world.Add<QZ_ZidoRuze>(rainObject);
    rain->physics = world.MakeWith<QZ_Physics>("RainBody");
    rainObject->get_transform()->set_position(Vector3(30.0f, 200.0f, 0.0f));
    Ref<QZ_FollowCamera> follow = world.MakeWith<QZ_FollowCamera>("Follow");
    follow->get_transform()->set_position(Vector3(0.0f, 80.0f, 4.0f));
    rainObject->get_transform()->SetParent(follow->get_transform());
    follow->cocoList = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_ZidoRuze>>>();
    follow->cocoList->Add(rain);
    follow->Initialize();
    follow->Reset();
    born->GetBornPhysics()->SetPositionWithoutDetectingCollisions(Vector3(150.0f, -20.0f, 0.0f));
    int placed = 0;
    for (int i = 0; i < 20; i++)
    {
        clock.Frame(0.02);
        // The body is sent back to x 0 before each update, so a non-zero x afterwards proves that
        // this very update placed it.
        rain->physics->SetPositionWithoutDetectingCollisions(Vector3(0.0f, 0.0f, 0.0f));
        follow->UpdateLogic();
        EXPECT_EQ(Vector3(150.0f, 80.0f, 4.0f), follow->get_transform()->get_position());
        const bool atRain = rain->physics->get_transform()->get_position().x != 0.0f;
        EXPECT_EQ(OrvexEngine::Time::get_frameCount() % 10 == 0, atRain)
            << "frame " << OrvexEngine::Time::get_frameCount();
        placed += atRain;
    }
    // Twenty frames in a row contain exactly two multiples of ten, so the count holds whatever
    // frame number the clock starts from.
    EXPECT_EQ(2, placed);
    follow->LateReset();
    // A placed body keeps its depth.
    const float bornZ = born->GetBornPhysics()->GetPosition().z;
    EXPECT_EQ(Vector3(150.0f, -20.0f, bornZ), follow->get_transform()->get_position());
    EXPECT_EQ(Vector3(30.0f, 200.0f, 0.0f), rain->physics->get_transform()->get_position())
        << "the rain was not put back at its start";
}

TEST_F(CameraEffectsTest, GodLightPulsesBetweenItsBoundsAndScrollsItsPoints)
{
    Ref<OrvexEngine::GameObject> go = world.Make("GodLight");
    Ref<OrvexEngine::Material> beam = LevelFlowTesting::GiveRenderer(world.Make(LevelFlowTexts::kGodLightChild, go));
    Ref<OrvexEngine::Material> points =
        LevelFlowTesting::GiveRenderer(world.Make(LevelFlowTexts::kGodLightPointsChild, go));
    Ref<QZ_GodLight> light = world.Add<QZ_GodLight>(go);
    light->mVelocityPoints = 0.75f;
    // Initialize has to replace a time factor of 0 with 0.01, and the pulse measured below runs
    // with that value.
    light->mTimeFactor = 0.0f;
    light->Initialize();
    EXPECT_EQ(0.01f, light->mTimeFactor) << "a time factor of 0 is not replaced";
    light->Reset();
    // Both start values lie outside the range the alpha may take, so the first sample replaces
    // them.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 60; i++)
    {
        LevelFlowTesting::Frame(clock, 0.01, {light});
        const float a = beam->GetColor(Game::Text(GameTexts::kColorProperty)).a;
        EXPECT_EQ(a, points->GetColor(Game::Text(GameTexts::kColorProperty)).a);
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    EXPECT_GE(lowest, 0.6f - 1e-5f);
    EXPECT_LE(highest, 1.1f + 1e-5f);
    // The bounds 0.6 and 1.1 are 0.5 apart. Without asking for a spread above 0.4, a light that
    // stands still inside the bounds would pass.
    EXPECT_GT(highest - lowest, 0.4f) << "the beam barely pulsed";
    // 0.6 s at 0.75 per second: 0.45, with one wrap.
    EXPECT_NEAR(0.45f, points->GetTextureOffset(Game::Text(LevelFlowTexts::kMainTexture)).y, 1e-4f);
}

TEST_F(CameraEffectsTest, SoundLoopRestartsItsSoundWhenItStopped)
{
    Ref<OrvexEngine::GameObject> go = world.Make("Waterfall");
    Ref<QZ_AudioComponent> water = world.Add<QZ_AudioComponent>(go);
    water->clipName = Game::Text("Water");
    Ref<QZ_LogicSoundLoop> loop = world.Add<QZ_LogicSoundLoop>(go);
    content.RegisterLevelSound(world, water);
    loop->ignorePosition = true;
    loop->Initialize();
    // Emptied after the set-up, so the first audio line found below comes from Reset or later. It
    // has to be a StopFx, which ends a sound still playing before the loop starts afresh.
    world.TakeTrace();
    loop->Reset();
    LevelFlowTesting::Frame(clock, 0.02, {loop});
    LevelFlowTesting::Frame(clock, 0.02, {loop});
    const std::vector<std::string> sounds = world.TraceStartingWith("audio.");
    ASSERT_FALSE(sounds.empty());
    EXPECT_NE(std::string::npos, sounds.front().find("StopFx Water")) << sounds.front();
    size_t plays = 0;
    // Two frames ran, but one PlayFx is allowed: the loop must start its sound when it is not
    // playing and leave it alone otherwise.
    for (const std::string& line : sounds)
        plays += line.find("PlayFx Water") != std::string::npos;
    EXPECT_EQ(1u, plays) << "a playing loop was started again";
    world.world->StopFx(Game::Text("Water"), go, false);
    LevelFlowTesting::Frame(clock, 0.02, {loop});
    EXPECT_TRUE(world.world->IsFxPlaying(Game::Text("Water"), go)) << "the stopped loop was not restarted";
}

TEST_F(CameraEffectsTest, SpriteTestingAdvancesOneAnimationPerRequest)
{
    Ref<OrvexEngine::GameObject> go = world.Make("Tester");
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(go);
    Ref<QZ_LogicSpriteTesting> tester = world.Add<QZ_LogicSpriteTesting>(go);
    tester->Initialize();
    tester->Reset();
    for (int i = 0; i < 3; i++)
        LevelFlowTesting::Frame(clock, 0.02, {tester});
    EXPECT_TRUE(world.TraceStartingWith("sprite.SetNextAnimation").empty());
    // One request followed by four frames must give one trace line: the request is used up, not
    // repeated in every frame, and the tester is back in Idle.
    tester->SetNextAnimation();
    for (int i = 0; i < 4; i++)
        LevelFlowTesting::Frame(clock, 0.02, {tester});
    EXPECT_EQ(1u, world.TraceStartingWith("sprite.SetNextAnimation").size());
    EXPECT_EQ(QZ_Logic::LogicState::Idle, tester->GetCurrentState());
    tester->Pause();
    EXPECT_TRUE(sprite->isPaused);
}
