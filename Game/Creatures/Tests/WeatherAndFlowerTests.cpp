/*
 * Runs a weather area and a flower frame by frame in a small physics world and checks what the
 * player's coming, going and touching do to them. Each fixture builds its object with its children
 * and settings, then calls Initialize and Reset; the test itself reports the player's entry or
 * exit. Time passes only in the frame helpers, so durations are counted in frames of a thirtieth
 * of a second. The flower's helper also steps the loading screen and the comic, because the level
 * change waits for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_FadeOutWeather.h"
#include "Game/Creatures/QZ_Flower.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/QZ_LightningBolt.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"

using PhysicsTesting::PhysicsWorld;
using PhysicsTesting::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace WeatherAndFlowerTestsDetail
{
// The members refer to what the latest MakeWeather call built, and Frames updates that weather
// alone, so a test may call MakeWeather in a loop.
class CreatureWeatherTest : public ::testing::Test
{
protected:
    PhysicsWorld pw;
    Ref<QZ_FadeOutWeather> weather;
    Ref<QZ_LightningBolt> lightning;
    Ref<OrvexEngine::Material> fogMaterial;

    // The fog, the lightning and the trigger body exist, and the weather's fields are filled,
    // before its Initialize runs. No frame is run here, so a test can still read the starting
    // alpha.
    void MakeWeather(bool fadeOut)
    {
        Ref<OrvexEngine::GameObject> fogObject = pw.world.Make("fog");
        fogMaterial = LevelFlowTesting::GiveRenderer(fogObject);
        Ref<AnimatedUV> fog = fogObject->AddComponent<AnimatedUV>();
        fog->Initialize();
        lightning = pw.world.MakeWith<QZ_LightningBolt>("lightning");
        Ref<OrvexEngine::GameObject> go = pw.world.Make("weather");
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 50.0f, 50.0f);
        weather = go->AddComponent<QZ_FadeOutWeather>();
        weather->initialState = State::Disactivated;
        weather->fadeOut = fadeOut;
        weather->fogsToFade = ScriptRuntime::New<ScriptRuntime::List<Ref<AnimatedUV>>>();
        weather->fogsToFade->Add(nullptr); // an empty entry is skipped
        weather->fogsToFade->Add(fog);
        weather->lightingbolt = lightning;
        weather->Initialize();
        weather->Reset();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {weather});
    }
    // Frames until the alpha reaches the value; -1 past the limit.
    int FramesUntilAlpha(float alpha, int limit = 120)
    {
        // The frame runs before the comparison, so the smallest result is 1, and a check against 0
        // tells success from -1.
        for (int frame = 1; frame <= limit; frame++)
        {
            Frames(1);
            // The comparison is exact, so the fade has to end on the value itself: one that
            // stopped at 0.0001 instead of 0 would run into the limit and give -1.
            if (weather->currentAlpha == alpha)
                return frame;
        }
        return -1;
    }
    // Reads the fog's material and not the weather's own field, which shows whether the fade
    // reached the layer.
    float LayerAlpha() const { return fogMaterial->GetColor(Game::Text("_Color")).a; }
    Ref<ScriptRuntime::Object> Player() const { return Ref<ScriptRuntime::Object>(pw.bornBody); }
};
} // namespace WeatherAndFlowerTestsDetail
using namespace WeatherAndFlowerTestsDetail;

TEST_F(CreatureWeatherTest, TheWeatherVanishesInASecondInsideAndComesBackInASecondOutside)
{
    MakeWeather(true);
    EXPECT_FLOAT_EQ(1.0f, weather->currentAlpha);
    EXPECT_TRUE(lightning->IsEnabled());
    LevelFlowTesting::Enter(weather->get_gameObject(), Player());
    // One frame to see the player and one to enter Activated, then 30 of fading.
    EXPECT_NEAR(32, FramesUntilAlpha(0.0f), 1);
    EXPECT_FLOAT_EQ(0.0f, LayerAlpha()) << "every layer follows";
    EXPECT_FALSE(lightning->IsEnabled()) << "the lightning goes with the weather";
    LevelFlowTesting::Exit(weather->get_gameObject(), Player());
    EXPECT_NEAR(32, FramesUntilAlpha(1.0f), 1);
    EXPECT_FLOAT_EQ(1.0f, LayerAlpha());
    EXPECT_TRUE(lightning->IsEnabled());
}

TEST_F(CreatureWeatherTest, ADeathOrATeleportDoesNotBringTheWeatherBack)
{
    for (State bornState : {State::Die, State::TeleportAppear, State::TeleportAppearStart})
    {
        SCOPED_TRACE(LogicStateName(bornState));
        MakeWeather(true);
        LevelFlowTesting::Enter(weather->get_gameObject(), Player());
        ASSERT_LT(0, FramesUntilAlpha(0.0f));
        // Set before Exit, so the weather finds the player already dying or teleporting when the
        // exit is reported.
        pw.born->currentState = bornState;
        LevelFlowTesting::Exit(weather->get_gameObject(), Player());
        // A full return takes about 32 frames, so 40 would show one that had started.
        Frames(40);
        EXPECT_FLOAT_EQ(0.0f, weather->currentAlpha);
        // Back to Idle also for the next round, whose new weather would otherwise start with a
        // dying or teleporting player.
        pw.born->currentState = State::Idle;
        // No further Enter or Exit is sent: the change of the player's state alone has to start
        // the return.
        EXPECT_LT(0, FramesUntilAlpha(1.0f)) << "alive again outside, the weather returns";
    }
}

TEST_F(CreatureWeatherTest, ACheckpointSavesTheAlphaTheWeatherIsHeadingForAndAReturnRestoresItAtOnce)
{
    // The saved alpha is 1 where fadeOut and inside differ and 0 where they agree: a weather that
    // fades out is gone with the player inside, one that fades in is gone with the player outside.
    const struct
    {
        bool fadeOut, inside;
        float saved;
    } cases[] = {{true, true, 0.0f}, {true, false, 1.0f}, {false, true, 1.0f}, {false, false, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.fadeOut ? "fading out" : "fading in") + (c.inside ? ", inside" : ", outside"));
        MakeWeather(c.fadeOut);
        if (c.inside)
            LevelFlowTesting::Enter(weather->get_gameObject(), Player());
        // Three frames barely start a fade. With fadeOut and the player inside, two go to noticing
        // the player and entering the state and one takes off 1/30, so the alpha is still near
        // 0.97; the 0 expected in the save must be the target.
        Frames(3);
        weather->SaveState();
        EXPECT_FLOAT_EQ(c.saved, weather->resetAlpha);
        // Halfway the other way, then the return to the checkpoint.
        if (c.inside)
            LevelFlowTesting::Exit(weather->get_gameObject(), Player());
        else
            LevelFlowTesting::Enter(weather->get_gameObject(), Player());
        Frames(15);
        // No frame runs between these calls and the checks, so the two of them must bring the
        // alpha all the way into the layer's material.
        weather->Reset();
        weather->LateReset();
        EXPECT_FLOAT_EQ(c.saved, weather->currentAlpha);
        EXPECT_FLOAT_EQ(c.saved, LayerAlpha()) << "at once, before any frame";
        // In the two outside cases the player was sent in and not out again, so the count is 0
        // only if the return empties the list.
        EXPECT_EQ(0, weather->GetObjectsInsideTrigger()->Count());
    }
}

namespace WeatherAndFlowerTestsDetail
{
// The comic stays null unless a test calls MakeComic, and Frame allows for that. The two meshes
// are separate objects, so comparing references tells a standing flower from a taken one.
class CreatureFlowerTest : public ::testing::Test
{
protected:
    PhysicsWorld pw;
    Ref<QZ_Flower> flower;
    Ref<QZ_LogicBornTrigger> near;
    Ref<OrvexEngine::Mesh> mesh = OrvexEngine::Mesh::New(), takenMesh = OrvexEngine::Mesh::New();
    Ref<OrvexEngine::Material> pointsMaterial;

    // Initialize and Reset run at the end of this call, so the children are made first, and
    // whatever the flower should find in the profile or on the HUD must be there before the call.
    void MakeFlower(TerrainColor color)
    {
        Ref<OrvexEngine::GameObject> go = pw.world.Make("flower");
        go->AddComponent<OrvexEngine::MeshFilter>();
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f);
        for (const char* name :
             {MechanismTexts::kFlowerLight, MechanismTexts::kFlowerGlow, MechanismTexts::kFlowerLightPoints})
        {
            Ref<OrvexEngine::Material> m = LevelFlowTesting::GiveRenderer(pw.world.Make(name, go));
            // The name is a pointer to characters; wrapping it in a std::string compares the text
            // and not the addresses.
            if (std::string(name) == MechanismTexts::kFlowerLightPoints)
                pointsMaterial = m;
        }
        Ref<OrvexEngine::GameObject> area = pw.world.Make("near", go);
        // The near area is 80 wide around a flower of 10, with the same centre. Tests report entry
        // to each one separately, so being near and touching can be checked apart.
        PhysicsTesting::PrepareBody(*area->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 80.0f, 80.0f);
        near = area->AddComponent<QZ_LogicBornTrigger>();
        near->initialState = State::Disactivated;
        near->Initialize();
        near->Reset();
        flower = go->AddComponent<QZ_Flower>();
        flower->flowerColor = color;
        flower->flowerMesh = mesh;
        flower->takenFlowerMesh = takenMesh;
        flower->tutorialLevel = Game::Text("Level150");
        flower->Initialize();
        flower->Reset();
    }
    Ref<QZ_HudFlowerComic> comic;

    // The HUD's flower comic, on the HUD as the menus put it there: made
    // before the flower, which finds it by name.
    void MakeComic(float seconds)
    {
        comic = pw.world.MakeWith<QZ_HudFlowerComic>(QZ_HudFlowerComic::kElementName);
        comic->transitionSpeed = 5.0f;
        comic->comicTime = seconds;
        pw.world.hud->AddHudElement(Game::Text(QZ_HudFlowerComic::kElementName));
    }
    // The logic goes first, the loading screen second and the comic last, so a screen that the
    // flower calls up is stepped in the same frame, before the test looks at it.
    void Frame()
    {
        LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {near, flower});
        pw.world.loading->Update();
        pw.world.loading->LateUpdate();
        if (comic)
            comic->LateUpdate();
    }
    // The child must be one of the three that MakeFlower gives a renderer, because neither lookup
    // is checked for null.
    bool RendererOn(const char* child) const
    {
        return flower->get_transform()->Find(Game::Text(child))->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    }
    Ref<ScriptRuntime::Object> Player() const { return Ref<ScriptRuntime::Object>(pw.bornBody); }
};
} // namespace WeatherAndFlowerTestsDetail

TEST_F(CreatureFlowerTest, TakingTheFlowerLeadsThroughAWhiteLoadingScreenToTheTutorialLevel)
{
    MakeFlower(TerrainColor::Green);
    Frame();
    Frame();
    EXPECT_EQ(State::Idle, flower->GetCurrentState());
    EXPECT_EQ(mesh, flower->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh());
    LevelFlowTesting::Enter(near->get_gameObject(), Player());
    pw.world.TakeTrace();
    Frame();
    Frame();
    EXPECT_EQ(1u, pw.world.TraceStartingWith(std::string("audio.PlayFx ") + MechanismTexts::kFlowerAmbientSound).size())
        << "the ambient sound plays while the player is near";

    // Step00 lasts no time, Step02 five seconds, then the loading screen fades in.
    std::vector<std::string> trace;
    // Read before the touch, and the loop notes a state only when it differs from the last one, so
    // the trace begins with the first state after Idle.
    State last = flower->GetCurrentState();
    LevelFlowTesting::Enter(flower->get_gameObject(), Player());
    int frame = 0, whiteFrame = -1;
    for (; frame < 400 && last != State::Step04; frame++)
    {
        Frame();
        if (flower->GetCurrentState() != last)
        {
            last = flower->GetCurrentState();
            trace.push_back(LogicStateName(last));
            if (last == State::Step00)
            {
                EXPECT_EQ(takenMesh, flower->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh());
                EXPECT_FALSE(RendererOn(MechanismTexts::kFlowerGlow));
                EXPECT_TRUE(RendererOn(MechanismTexts::kFlowerLight));
                EXPECT_FALSE(pw.world.input->CanControl()) << "the player loses control";
                EXPECT_TRUE(pw.world.world->GetBorn()->GetAura()->targetColor ==
                            pw.world.world->GetBornAuraColor(TerrainColor::Green));
                EXPECT_EQ(1u,
                          pw.world.TraceStartingWith(std::string("audio.PlayFx ") + MechanismTexts::kFlowerJingleSound)
                              .size());
            }
            if (last == State::Step03)
            {
                whiteFrame = frame;
                EXPECT_EQ(LoadingColor::White, pw.world.loading->currentLoadingColor);
                EXPECT_FALSE(pw.world.world->IsLoadingAnotherLevel()) << "not before the screen is opaque";
            }
        }
    }
    // Step01 is not visited. If the loop runs into its limit of 400 frames, the missing Step04
    // makes this comparison fail.
    const std::vector<std::string> golden = {"Step00", "Step02", "Step03", "Step04"};
    EXPECT_EQ(golden, trace);
    // The index counts from 0 at the first frame after the touch: 5 * 30 + 2 = 152, so 151 to 153
    // pass.
    EXPECT_NEAR(5.0 * 30.0 + 2.0, double(whiteFrame), 1.0) << "five seconds after the touch, plus two updates";
    EXPECT_TRUE(pw.world.loading->IsOpaque());
    EXPECT_TRUE(pw.world.world->IsLoadingAnotherLevel());
    EXPECT_EQ("Level150", Game::Utf8(pw.world.world->loadLevelName));
    EXPECT_TRUE(pw.world.input->CanControl()) << "control comes back for the next level";
}

// With the comic on the HUD the white screen is the comic: the level is not
// loaded before the comic has been shown for its time, and then the loading
// screen, opaque at once, carries the change while the comic fades away.
TEST_F(CreatureFlowerTest, TheWhiteScreenIsTheComicShownForItsTimeBeforeTheLevelLoads)
{
    MakeComic(2.0f);
    MakeFlower(TerrainColor::Green);
    Frame();
    EXPECT_TRUE(comic->IsHidden()) << "hidden until a flower shows it";
    pw.world.loading->ForceHide(); // as the menus leave it once the level is up
    LevelFlowTesting::Enter(flower->get_gameObject(), Player());
    int frame = 0, comicFrame = -1;
    for (; frame < 600 && flower->GetCurrentState() != State::Step04; frame++)
    {
        Frame();
        if (comicFrame < 0 && flower->GetCurrentState() == State::Step03)
        {
            comicFrame = frame;
            EXPECT_FALSE(comic->IsHidden()) << "the comic comes in";
            EXPECT_EQ(LoadingColor::White, comic->currentLoadingColor);
            EXPECT_TRUE(pw.world.loading->IsHidden()) << "and not the loading screen";
        }
        if (comicFrame >= 0 && flower->GetCurrentState() == State::Step03 && comic->IsOpaque())
        {
            EXPECT_FALSE(pw.world.world->IsLoadingAnotherLevel()) << "frame " << frame << ": the comic is being read";
        }
    }
    ASSERT_EQ(State::Step04, flower->GetCurrentState());
    // Two seconds at thirty frames, and a few frames for the states' turns.
    EXPECT_GE(frame - comicFrame, 60);
    // The loop adds one more to frame after the pass that reaches Step04. With Step03 first seen
    // at index 2 and Step04 at 62, frame ends at 63 and the difference is 61, within 60 to 64.
    EXPECT_LE(frame - comicFrame, 64);
    EXPECT_TRUE(comic->ComicEnded());
    EXPECT_TRUE(pw.world.loading->IsOpaque()) << "the loading screen takes over at once";
    EXPECT_EQ(LoadingColor::White, pw.world.loading->currentLoadingColor);
    EXPECT_TRUE(pw.world.world->IsLoadingAnotherLevel());
    EXPECT_EQ("Level150", Game::Utf8(pw.world.world->loadLevelName));
    // The loading screen has to stay opaque through these frames, or a gap would show as the comic
    // fades.
    for (int i = 0; i < 10; i++)
        Frame();
    EXPECT_TRUE(comic->IsHidden()) << "the comic has faded away over the loading screen";
    EXPECT_TRUE(pw.world.loading->IsOpaque());
}

TEST_F(CreatureFlowerTest, AFlowerWhoseColourIsOwnedStandsPickedAndCannotBeTaken)
{
    // Recorded before the flower is made, so the event is already in the profile when Initialize,
    // Reset and the first frame run.
    pw.world.profile->SetGameEventHappened(GameEvent::GetRedColor);
    MakeFlower(TerrainColor::Red);
    Frame();
    EXPECT_EQ(State::Taken, flower->GetCurrentState());
    EXPECT_EQ(takenMesh, flower->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh());
    EXPECT_FALSE(flower->GetComponent<QZ_PhysicsTrigger>()->IsEnabled()) << "untouchable";
    for (const char* child :
         {MechanismTexts::kFlowerLight, MechanismTexts::kFlowerGlow, MechanismTexts::kFlowerLightPoints})
        EXPECT_FALSE(RendererOn(child)) << child;
    pw.world.TakeTrace();
    // The entry is reported by hand although the trigger is off, so the flower's own logic must
    // also ignore a touch once it is in Taken.
    LevelFlowTesting::Enter(flower->get_gameObject(), Player());
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ(State::Taken, flower->GetCurrentState());
    EXPECT_TRUE(pw.world.TraceStartingWith(std::string("audio.PlayFx ") + MechanismTexts::kFlowerTakeSound).empty());
}

TEST_F(CreatureFlowerTest, TheLightPointsScrollUpAndWrap)
{
    MakeFlower(TerrainColor::Blue);
    flower->lightPointsMoveSpeed = 3.0f; // 0.1 of the texture a frame
    const Ref<ScriptRuntime::String> property = Game::Text(MechanismTexts::kFlowerLightPointsTexture);
    // Starting y at 0.95 lets a single step of 0.1 cross the end: 1.05 wraps to 0.05. The x of
    // 0.25 is not zero, so a step that overwrote it would show.
    pointsMaterial->SetTextureOffset(property, OrvexEngine::Vector2(0.25f, 0.95f));
    Frame();
    EXPECT_NEAR(0.05f, pointsMaterial->GetTextureOffset(property).y, 1e-5f);
    EXPECT_FLOAT_EQ(0.25f, pointsMaterial->GetTextureOffset(property).x);
}
