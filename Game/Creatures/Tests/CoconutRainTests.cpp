/*
 * Checks a launcher that drops coconuts and the coconuts themselves. The fixture makes a
 * switched-off coconut as a template, and each launcher fills its pool from it. One test runs the
 * launcher over many frames and measures the gaps between shots, first without power, then
 * powered, then burning. The other takes a single coconut from a pool, puts it in flight by hand
 * and feeds it one contact at a time. Shot spacing is random within limits, so the generator is
 * seeded before each test and the checks use ranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace CoconutRainTestsDetail
{
class CreatureCoconutRainTest : public ::testing::Test
{
protected:
    MechanismScene m;
    Ref<OrvexEngine::GameObject> prefab;
    Ref<QZ_ColorChecker> fire;

    void SetUp() override
    {
        // The shot spacing draws from the process-wide generator, seeded from the clock.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(12));
        // The coconut template: its logic, pooled switched off, and a 4 x 4 body.
        prefab = m.scene.world.Make("coconut");
        Ref<QZ_PhysicsMovable> body = prefab->AddComponent<QZ_PhysicsMovable>();
        body->physicsWidth = 4.0f;
        body->maxVelocityDefault = Vector3(400.0f, 2000.0f, 0.0f);
        // Copies start in Disactivated like the template, so a pooled coconut does nothing until
        // ActivateCoconut is called on it.
        prefab->AddComponent<QZ_Coconut>()->initialState = State::Disactivated;
    }
    // A launcher at (50, 40) above the field, its fire checker as a child; powered by a receiver when asked.
    Ref<QZ_ZidoRuze> MakeRain(float zDegrees, bool withReceiver)
    {
        // Rotation, body, fire checker and receiver are all in place before Initialize, and the
        // checker carries the fixed child name from MechanismTexts. Each call overwrites fire,
        // which therefore belongs to the launcher made last.
        Ref<OrvexEngine::GameObject> go = m.scene.world.Make("rain");
        go->get_transform()->set_rotation(OrvexEngine::Quaternion::Euler(0.0f, 0.0f, zDegrees));
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_Physics>(), Vector3(50.0f, 12.0f, 0.0f), 4.0f, 4.0f);
        fire = m.scene.world.MakeWith<QZ_ColorChecker>(MechanismTexts::kFireCheckerChild, go);
        if (withReceiver)
        {
            m.Place(0, Vector2(8, 6), Vector2(50, 6));
            m.receivers[0]->get_transform()->set_parent(go->get_transform());
        }
        Ref<QZ_ZidoRuze> rain = go->AddComponent<QZ_ZidoRuze>();
        rain->coconutPrefab = Ref<OrvexEngine::Object>(prefab);
        rain->preCreatedCoconuts = 2;
        rain->Initialize();
        rain->Reset();
        return rain;
    }
    // Frame numbers of the shots (entries into Spawn) over the frames.
    std::vector<int> Shots(const Ref<QZ_ZidoRuze>& rain, int frames)
    {
        // A shot is a frame that ends in Spawn, so this counts correctly only as long as Spawn
        // lasts a single frame; a longer stay would show up as gaps of one frame.
        std::vector<int> shots;
        for (int frame = 1; frame <= frames; frame++)
        {
            // The flag belongs to the world and not to the launcher, so it is cleared before every
            // frame; left standing, it would carry over from an earlier shot.
            m.scene.world.world->SetPlayedZidoruzeShotThisFrame(false);
            // The list is rebuilt every frame because the pool can grow while the launcher runs,
            // and new coconuts need updating too.
            std::vector<Ref<QZ_Logic>> logic = {rain};
            for (int32_t i = 0; i < rain->launchedCocos->Count(); i++)
                logic.push_back((*rain->launchedCocos)[i]);
            m.Frame(logic);
            if (rain->GetCurrentState() == State::Spawn)
                shots.push_back(frame);
        }
        return shots;
    }
};
} // namespace CoconutRainTestsDetail
using namespace CoconutRainTestsDetail;

TEST_F(CreatureCoconutRainTest, FiresAlongItsRotationOnlyWhilePoweredAndThriceAsOftenBurning)
{
    // The launch velocity is 100 units a second straight down, turned by the launcher's rotation:
    // at 0 degrees it is (0, -100), at 90 degrees (100, 0).
    for (const auto& [degrees, expected] :
         {std::pair{0.0f, Vector3(0.0f, -100.0f, 0.0f)}, std::pair{90.0f, Vector3(100.0f, 0.0f, 0.0f)}})
    {
        Ref<QZ_ZidoRuze> rain = MakeRain(degrees, false);
        EXPECT_NEAR(expected.x, rain->cocosLaunchVelocity.x, 1e-3f) << degrees;
        EXPECT_NEAR(expected.y, rain->cocosLaunchVelocity.y, 1e-3f) << degrees;
    }
    Ref<QZ_ZidoRuze> rain = MakeRain(0.0f, true);
    EXPECT_EQ(2, rain->launchedCocos->Count()) << "the pool starts with its coconuts";
    EXPECT_TRUE(Shots(rain, 90).empty()) << "no power, no shots";
    EXPECT_EQ(State::Disconnected, rain->GetCurrentState());
    // The paint joins the receiver to its source. Shots are counted only after the connection is
    // confirmed, so the time it takes does not enter the gaps.
    m.Paint(2, 5, 60, 5);
    ASSERT_LT(0, m.FramesUntilConnected(0));
    const std::vector<int> shots = Shots(rain, 200);
    ASSERT_LE(5u, shots.size());
    // At 30 frames a second a wait of 1 to 1.1 seconds is 30 to 33 frames, and the shot itself
    // adds a little. Five shots give at least four gaps to check.
    for (size_t i = 1; i < shots.size(); i++)
    {
        EXPECT_LE(30, shots[i] - shots[i - 1]) << "a second at the least";
        EXPECT_GE(35, shots[i] - shots[i - 1]) << "and 10% more at the most, and a frame of the shot";
    }
    EXPECT_LE(3, rain->launchedCocos->Count()) << "all flying: the pool grew";

    // Burning is looked at while the launcher waits, not during a shot's animation.
    for (int frame = 0; frame < 60 && rain->GetCurrentState() != State::Idle; frame++)
        m.Frame({rain});
    ASSERT_EQ(State::Idle, rain->GetCurrentState());
    fire->ChangeState(State::Activated); // fire paint in front of it
    // Sets a countdown longer than a burning launcher may have, so that a single frame shows
    // whether it is shortened at once or left to run out.
    rain->timeBetweenCocosNow = 0.9f;
    m.Frame({rain});
    EXPECT_TRUE(rain->isBurning);
    EXPECT_GE(0.33f, rain->timeBetweenCocosNow) << "a long countdown is cut at once";
    const std::vector<int> burning = Shots(rain, 90);
    ASSERT_LE(5u, burning.size());
    // A wait of 0.33 to 0.363 seconds is about 10 to 11 frames, with the rest of the 13 left for
    // the shot.
    for (size_t i = 1; i < burning.size(); i++)
        EXPECT_GE(13, burning[i] - burning[i - 1]) << "every 0.33 to 0.363 s";
    EXPECT_TRUE(fire->checkingColor) << "the rain keeps its checker checking";
}

TEST_F(CreatureCoconutRainTest, ACoconutCrashesOnBodiesAndAnyColourButGreenAndKillsWhatItHits)
{
    Ref<QZ_ZidoRuze> rain = MakeRain(0.0f, false);
    Ref<QZ_Coconut> coconut = (*rain->launchedCocos)[0];
    const struct
    {
        TerrainColor terrain; // White: no terrain contact
        bool body;
        bool killed;
        State next;
        const char* what;
    } cases[] = {
        {TerrainColor::Green, false, false, State::Attack, "bounces on green"},
        {TerrainColor::Black, false, false, State::Crash, "crashes on plain ground"},
        {TerrainColor::Blue, false, false, State::Crash, "and on any other colour"},
        {TerrainColor::White, true, false, State::Crash, "crashes on a body"},
        {TerrainColor::White, false, true, State::Crash, "crashes when killed"},
    };
    for (const auto& c : cases)
    {
        coconut->Reset();
        // Puts the same coconut back into flight for every case, without the launcher.
        coconut->ActivateCoconut();
        coconut->UpdateLogic();
        coconut->UpdateLogic(); // enters Attack
        ASSERT_EQ(State::Attack, coconut->GetCurrentState()) << c.what;
        QZ_PhysicsMovable& body = *coconut->physicsComponent;
        body.SetVelocity(Vector3(0.0f, -100.0f, 0.0f));
        // Old contacts are cleared first, so the coconut sees only the one this case adds.
        body.collisionInfo->ResetAllCollisions();
        if (c.terrain != TerrainColor::White)
            body.collisionInfo->Floor->AddCollision(c.terrain);
        if (c.body)
            body.collisionInfo->Floor->AddCollision(TerrainColor::Object, rain->physics);
        if (c.killed)
            coconut->KillIt(Dying::Normal);
        m.scene.clock.Frame(MechanismScene::kFrameTime);
        coconut->UpdateLogic();
        // Compares the requested state, not the current one, since a change asked for in this
        // update need not have been carried out yet. Bouncing on green asks for no change and
        // stays at Attack.
        EXPECT_EQ(c.next, coconut->newState) << c.what;
    }

    Ref<OrvexEngine::GameObject> victimObject = m.scene.world.Make("victim");
    Ref<QZ_Logic> victim = victimObject->AddComponent<QZ_Logic>();
    victim->Initialize();
    // Only the other object is filled in. Its physics and logic sit on the same object, which lets
    // the coconut get from the body it hit to the logic it kills.
    QZ_Collision hit{};
    hit.otherObject = victimObject->AddComponent<QZ_Physics>();
    // The victim is not reset in between, so the second hit has to replace the way of dying left
    // by the first.
    for (const bool burning : {false, true})
    {
        coconut->SetBurning(burning);
        coconut->ApplyObjectEffect(hit);
        EXPECT_EQ(burning ? Dying::FireZidoruze : Dying::Normal, victim->GetWayToDie());
    }
}
