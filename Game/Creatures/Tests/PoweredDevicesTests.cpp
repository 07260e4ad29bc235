/*
 * Drives a magnet and a lift through the same energy link, a painted strip between a generator and
 * a receiver, and checks how they act on other bodies while the power is on, cut and restored.
 * PowerUnder lays the link and hangs the receiver under the device's object before the device
 * itself is added, initialised and reset. The power tests then step frames of MechanismScene, and
 * most contacts with bodies are sent or written by hand. The last test leaves those contacts to
 * real physics frames.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyMobilePlatform.h"
#include "Game/Creatures/QZ_Magnet.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;

namespace PoweredDevicesTestsDetail
{
// A powered pair (generator at pixel 8, receiver at pixel 50 on row 6) whose receiver hangs under `owner`.
void PowerUnder(MechanismScene& m, const Ref<OrvexEngine::GameObject>& owner)
{
    // Both ends stand on row 6 and the strip is painted on row 5 from x 2 to 60, so it passes
    // under pixel 8 and pixel 50 and joins them.
    m.Place(0, Vector2(8, 6), Vector2(50, 6));
    m.receivers[0]->get_transform()->set_parent(owner->get_transform());
    m.Paint(2, 5, 60, 5);
    // An ASSERT in a helper returns from the helper alone. The calling test is marked as failed
    // but carries on with an unpowered device, so failures further down can stem from this one.
    ASSERT_LT(0, m.FramesUntilConnected(0));
}
} // namespace PoweredDevicesTestsDetail
using namespace PoweredDevicesTestsDetail;

TEST(CreatureMagnet, PullsWithItsPowerAtItsPlaceHalfAtHalfTheDiagonalAndOnlyWhilePowered)
{
    MechanismScene m;
    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("magnet");
    go->get_transform()->set_position(Vector3(50.0f, 20.0f, 0.0f));
    m.scene.world.Make("MagnetWaves", go)->AddComponent<QZ_GraphicsSprite>();
    Ref<QZ_PhysicsTrigger> area = go->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*area, Vector3(50.0f, 20.0f, 0.0f), 40.0f, 30.0f); // a diagonal of 50
    PowerUnder(m, go);
    Ref<QZ_Magnet> magnet = go->AddComponent<QZ_Magnet>();
    magnet->magnetPower = 8.0f;
    magnet->Initialize();
    magnet->Reset();
    EXPECT_FLOAT_EQ(50.0f, magnet->maxDistance);
    // Just off the centre, since a point exactly on it has no direction to be pulled in. At 0.001
    // of a reach of 50 the loss is about 0.00016, well inside the tolerance.
    const Vector3 nearly = magnet->CalculateCurrentAcceleration(Vector3(50.0f, 19.999f, 0.0f));
    EXPECT_NEAR(8.0f, nearly.y, 0.001f) << "towards the magnet with all its power";
    // The way to the magnet is (20, 15), 25 long, so its direction is (0.8, 0.6). 25 of 50 leaves
    // half the power of 8, which makes the pull (3.2, 2.4).
    const Vector3 half = magnet->CalculateCurrentAcceleration(Vector3(30.0f, 5.0f, 0.0f)); // 25 away
    EXPECT_NEAR(4.0f * 0.8f, half.x, 1e-5f);
    EXPECT_NEAR(4.0f * 0.6f, half.y, 1e-5f);

    // The box stands at the point measured above, so the acceleration it is lent must equal
    // `half`.
    Ref<QZ_PhysicsMovable> box = m.scene.world.MakeWith<QZ_PhysicsMovable>("box");
    PhysicsTesting::PrepareBody(*box, Vector3(30.0f, 5.0f, 0.0f), 4.0f, 4.0f);
    struct Case
    {
        bool powered;
        bool affected;
        bool stuck;
        bool pulled;
        const char* what;
    };
    // The rows share one box and one receiver, so the order matters: the unpowered row also proves
    // that the pull lent by the row before it is taken back.
    const Case cases[] = {
        {true, true, false, true, "powered"},
        {false, true, false, false, "unpowered"},
        {true, false, false, false, "not affected by magnets"},
        {true, true, true, false, "stuck to the floor"},
    };
    for (const Case& c : cases)
    {
        // The strip stays painted throughout. Disconnect cuts the receiver directly and no frame
        // runs before the message, while the row after the unpowered one has to step frames until
        // the link is up again.
        if (!c.powered)
            m.receivers[0]->Disconnect();
        else if (!m.receivers[0]->IsConnected())
        {
            ASSERT_LT(0, m.FramesUntilConnected(0));
        }
        box->affectedByMagnets = c.affected;
        box->isStickedFloor = c.stuck;
        SendGameMessage(go, GameMessage::PhysicsTriggerStay, box);
        const Vector3 a = box->GetAccelerationModifier(magnet->accelerationModifierId);
        EXPECT_EQ(c.pulled, a.x != 0.0f) << c.what;
        if (c.pulled)
        {
            EXPECT_NEAR(half.x, a.x, 1e-5f) << c.what;
        }
    }
    // The last row left the box stuck with the power on. Once it is freed, Stay lends it the pull
    // again, so the zero after Exit is the work of leaving.
    box->affectedByMagnets = true;
    box->isStickedFloor = false;
    SendGameMessage(go, GameMessage::PhysicsTriggerStay, box);
    SendGameMessage(go, GameMessage::PhysicsTriggerExit, box);
    EXPECT_EQ(0.0f, box->GetAccelerationModifier(magnet->accelerationModifierId).x) << "gone on leaving";
}

// As a level holds it: the waves' sprite sits on a child without a logic,
// which nothing but the magnet initialises.
TEST(CreatureMagnet, ItsWavesLeftUninitialisedByTheLevelPlayTheirIdleLoopFromEveryReset)
{
    MechanismScene m;
    SpriteKitTesting::SpriteKitScene kit;
    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("magnet");
    go->get_transform()->set_position(Vector3(50.0f, 20.0f, 0.0f));
    Ref<OrvexEngine::GameObject> waves = m.scene.world.Make(MechanismTexts::kMagnetWaveChild, go);
    const SpriteKitTesting::TestAtlas atlas =
        kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f), OrvexEngine::Color(1.0f, 1.0f, 0.0f, 1.0f),
                       OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f)});
    Ref<PackedSprite> kitSprite =
        kit.AddPackedSprite(waves, atlas,
                            {SpriteKitTesting::SpriteKitScene::MakeAnimation(MechanismTexts::kEnergyIdleAnimation,
                                                                             atlas.cells, 10.0f, -1)});
    // Added but deliberately not initialised here, so the check on IsInitialized below can pass
    // only through the magnet's own Initialize.
    Ref<QZ_GraphicsSprite> waveSprite = waves->AddComponent<QZ_GraphicsSprite>();
    Ref<QZ_PhysicsTrigger> area = go->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*area, Vector3(50.0f, 20.0f, 0.0f), 40.0f, 30.0f);
    // PowerUnder is not called in this test: finding the waves and starting their loop must work
    // with no receiver under the magnet.
    Ref<QZ_Magnet> magnet = go->AddComponent<QZ_Magnet>();
    magnet->Initialize();
    ASSERT_EQ(waveSprite.Get(), magnet->magnetWaveSprite.Get());
    EXPECT_TRUE(waveSprite->IsInitialized()) << "the magnet sets up the waves it drives";
    EXPECT_EQ(kitSprite.Get(), waveSprite->GetSprite().Get());
    magnet->Reset();
    EXPECT_EQ(MechanismTexts::kEnergyIdleAnimation, Game::Utf8(waveSprite->GetCurrentAnimation()));
    EXPECT_FALSE(waveSprite->IsAnimationDone()) << "the idle loop exists and runs";
    // At 10 frames a second a step of 0.1 s moves on by one cell. The reset leaves the loop on
    // cell 0, so the first step shows 1 and the third wraps back to 0.
    const std::vector<int32_t> loop = {1, 2, 0, 1, 2, 0};
    EXPECT_EQ(loop, SpriteKitTesting::FrameTimeline(kitSprite, 6, 0.1f)) << "the waves run through every frame";

    // A second initialisation (a level started again) leaves them as they are; a reset restarts the loop.
    magnet->Initialize();
    magnet->Reset();
    EXPECT_EQ(std::vector<int32_t>({1, 2}), SpriteKitTesting::FrameTimeline(kitSprite, 2, 0.1f));
}

TEST(CreaturePlatform, TheLiftRisesWhilePoweredStopsWhenCutAndKeepsItsReceiverInPlace)
{
    MechanismScene m;
    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("lift");
    go->get_transform()->set_position(Vector3(50.0f, 6.5f, 0.0f));
    Ref<QZ_PhysicsSolidMovable> body = go->AddComponent<QZ_PhysicsSolidMovable>();
    PhysicsTesting::PrepareBody(*body, Vector3(50.0f, 6.5f, 0.0f), 10.0f, 2.0f);
    PowerUnder(m, go);
    Ref<QZ_Light> light = m.scene.world.MakeWith<QZ_Light>("light");
    light->initialState = State::Disactivated;
    light->Initialize();
    light->Reset();
    Ref<QZ_EnergyMobilePlatform> lift = go->AddComponent<QZ_EnergyMobilePlatform>();
    lift->lightP = light;
    lift->maxHeightDisplacement = 20.0f;
    lift->Initialize();
    lift->Reset();
    const std::vector<Ref<QZ_Logic>> logic = {lift, light};
    auto frames = [&](int n)
    {
        // The body moves first, as the physics frame runs before the logic.
        for (int i = 0; i < n; i++)
        {
            body->Move();
            m.Frame(logic);
        }
    };
    // A logic frame is a thirtieth of a second. The wait of one second is therefore not over after
    // 29 frames and must be over after 31.
    frames(29);
    EXPECT_EQ(State::Idle, lift->GetCurrentState()) << "a second of power before it goes";
    frames(2);
    EXPECT_EQ(State::Activated, lift->GetCurrentState());
    EXPECT_EQ(State::Activated, light->newState) << "the light shows the power";
    // 30 frames at 1/3 unit make 10 units. The tolerance of 0.7 leaves room for up to two more
    // frames of travel from the step that started the lift.
    frames(30);
    const float climbed = lift->currentHeightDisplacement;
    EXPECT_NEAR(10.0f, climbed, 0.7f) << "10 units a second";
    EXPECT_FLOAT_EQ(6.5f + climbed, body->nextPosition.y);
    // The receiver is a child of the lift and would ride up with it, some 10 units off the painted
    // row. The lift has to cancel its own movement for it.
    EXPECT_FLOAT_EQ(6.5f, m.receivers[0]->get_transform()->get_position().y) << "the receiver stays on its path";

    // The gap at x 30 lies between the generator and the receiver, so it breaks the link. The
    // displacement must equal `climbed` exactly: not even one more step of 1/3 is allowed.
    m.Erase(30, 5);
    frames(2);
    EXPECT_EQ(State::Idle, lift->GetCurrentState()) << "cut: it stops where it is";
    EXPECT_FLOAT_EQ(climbed, lift->currentHeightDisplacement);
    // Two seconds, twice the wait, so a timer that runs out during the cut would show as movement.
    // It also uses up the wait, which the next step depends on.
    frames(60);
    EXPECT_FLOAT_EQ(climbed, lift->currentHeightDisplacement) << "and stays there unpowered";
    EXPECT_FALSE(light->on);

    // Fills the gap from x 28 to 32. Five frames are far fewer than the 30 of a fresh wait, so
    // movement by then proves that no new wait began.
    m.Paint(28, 5, 32, 5);
    frames(5);
    EXPECT_LT(climbed, lift->currentHeightDisplacement) << "power back after a long cut: the wait is already over";
    // 10 units more land exactly on the top at 1/3 unit a frame: that ends the travel too.
    frames(40);
    EXPECT_FLOAT_EQ(20.0f, lift->currentHeightDisplacement);
    EXPECT_FALSE(lift->goingUp);
    EXPECT_EQ(State::Idle, lift->GetCurrentState()) << "waiting at the top";
    // Some of the wait at the top has already passed in the 40 frames before. These 40 use up the
    // rest and leave fewer than the 60 frames a full descent takes, so the lift is caught on its
    // way down.
    frames(40);
    EXPECT_EQ(State::Activated, lift->GetCurrentState());
    EXPECT_GT(20.0f, lift->currentHeightDisplacement) << "then down";

    // The flag takes effect at the next Reset, which puts the displacement straight to the maximum
    // of 20 without any travel.
    lift->startAtTop = true;
    lift->Reset();
    EXPECT_FLOAT_EQ(20.0f, lift->currentHeightDisplacement);
    EXPECT_FALSE(lift->goingUp) << "from the top it goes down first";
}

TEST(CreaturePlatform, TheRisingLiftCrushesOnlyWhatItPinsAgainstTheTerrainAbove)
{
    const struct
    {
        const char* what;
        bool pinned, goingUp;
        bool smashed;
    } cases[] = {
        {"pinned against the ceiling while rising", true, true, true},
        {"carried up with room above", false, true, false},
        {"pinned while the lift goes down", true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MechanismScene m;
        Ref<OrvexEngine::GameObject> go = m.scene.world.Make("lift");
        go->get_transform()->set_position(Vector3(50.0f, 6.5f, 0.0f));
        Ref<QZ_PhysicsSolidMovable> body = go->AddComponent<QZ_PhysicsSolidMovable>();
        PhysicsTesting::PrepareBody(*body, Vector3(50.0f, 6.5f, 0.0f), 10.0f, 2.0f);
        PowerUnder(m, go);
        Ref<QZ_EnergyMobilePlatform> lift = go->AddComponent<QZ_EnergyMobilePlatform>();
        lift->maxHeightDisplacement = 20.0f;
        lift->Initialize();
        lift->Reset();
        // The wait takes about 30 frames, so 40 is enough, and a lift that never starts fails the
        // assertion below instead of looping forever. Stopping at the first active frame keeps the
        // lift near its start.
        for (int i = 0; i < 40 && lift->GetCurrentState() != State::Activated; i++)
        {
            body->Move();
            m.Frame({lift});
        }
        ASSERT_EQ(State::Activated, lift->GetCurrentState());
        Ref<OrvexEngine::GameObject> victimObject = m.scene.world.Make(c.what);
        Ref<QZ_PhysicsMovable> victim = victimObject->AddComponent<QZ_PhysicsMovable>();
        PhysicsTesting::PrepareBody(*victim, Vector3(50.0f, 12.0f, 0.0f), 2.0f, 2.0f);
        victim->currentMaxVelocityFactor = 1.0f; // a box the lift can push up
        Ref<QZ_Logic> logic = victim->get_gameObject()->AddComponent<QZ_Logic>();
        // Fire serves as a marker: a crush overwrites it with Smashed, and a victim left alone
        // still shows Fire.
        logic->mWayToDie = QZ_Logic::Dying::Fire;
        QZ_Collision contact{};
        contact.otherObject = victim;
        contact.direction = Direction::Roof;
        // The contact is entered on the lift's roof side by hand, so the victim's real distance
        // from the lift does not matter.
        body->collisionInfo->Roof->collisionsWithObjects->Add(contact);
        // Pinned means that the victim's own roof side touches terrain. The lift's contact with
        // the victim is the same in all three rows.
        if (c.pinned)
        {
            victim->collisionInfo->Roof->collisionWithTerrain.hasCollided = true;
            victim->collisionInfo->Roof->collisionWithTerrain.collisionColor = TerrainColor::Black;
        }
        // Set after the lift has become active, so the direction is the one thing that differs
        // between the two pinned rows.
        lift->goingUp = c.goingUp;
        // Only the logic runs, without body->Move(), so the lift reads the contacts just as they
        // were written above.
        m.Frame({lift});
        EXPECT_EQ(c.smashed ? QZ_Logic::Dying::Smashed : QZ_Logic::Dying::Fire, logic->GetWayToDie());
    }
}

// Real physics frames: the lift pushes a box up until the field's ceiling
// stops it, and only then crushes it; without a ceiling it just carries it.
TEST(CreaturePlatform, ThroughPhysicsFramesTheLiftCrushesABoxOnlyAgainstACeiling)
{
    for (const CeilingCase& c : kCeilingCases)
    {
        SCOPED_TRACE(c.what);
        MechanismScene m(1, c.ceilingRows);
        m.StartPhysics();
        Ref<OrvexEngine::GameObject> go = m.scene.world.Make("lift");
        go->get_transform()->set_position(Vector3(50.0f, 6.5f, 0.0f));
        Ref<QZ_PhysicsSolidMovable> body = go->AddComponent<QZ_PhysicsSolidMovable>();
        PhysicsTesting::PrepareBody(*body, Vector3(50.0f, 6.5f, 0.0f), 10.0f, 2.0f);
        PowerUnder(m, go);
        Ref<QZ_EnergyMobilePlatform> lift = go->AddComponent<QZ_EnergyMobilePlatform>();
        lift->maxHeightDisplacement = 20.0f;
        lift->Initialize();
        lift->Reset();
        // At 30 frames a second, 150 frames cover the wait of one second and the two seconds that
        // 20 units of travel take.
        const MechanismScene::CrushRun run = m.CrushABox(Vector3(50.0f, 9.0f, 0.0f), {lift}, 150);
        EXPECT_EQ(c.smashed ? QZ_Logic::Dying::Smashed : QZ_Logic::Dying::Fire, run.death)
            << "after " << run.frames << " frames";
        // `highest` is compared as the box's middle: with 1 added for its upper half, it must have
        // reached at least 13 to touch a ceiling at 14. Without a ceiling it must have risen by 9
        // or more from its start at 9.
        if (c.smashed)
            EXPECT_LE(14.0f, run.highest + 1.0f) << "crushed only once its top met the ceiling at 14";
        else
            EXPECT_LE(9.0f + 9.0f, run.highest) << "carried up on the lift's 10 units";
    }
}
