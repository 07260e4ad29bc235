/*
 * Checks how power on an antenna's receivers turns into switched generators, head animations,
 * sounds and flying rays. The fixture tests set isConnected by hand, run frames that update the
 * antenna before its rays, and then read the resulting state and the world's sound trace. The
 * later tests leave the antenna's relay aside and drive one ray directly, for what it kills and
 * for when it counts as arrived. A fresh scene is built for each test, so no power, pool or trace
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyAntena.h"
#include "Game/Creatures/Tests/AntenaRig.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Transform.h"

using MechanismTesting::MechanismScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace AntenaTestsDetail
{
// An antenna with heads at (10, 12) and (50, 12); rays fly 30 units a second,
// so each flight lasts 1.33 s and one leaves every 0.2 s.
class CreatureAntenaTest : public ::testing::Test
{
protected:
    // The order of these members matters: they are constructed as declared, the rig takes the
    // scene and the kit by reference, and antena is copied out of the finished rig.
    MechanismScene m{0};
    SpriteKitTesting::SpriteKitScene kit;
    MechanismTesting::AntenaRig rig{m, kit, 12.0f, 10.0f, 50.0f, 30.0f};
    Ref<QZ_EnergyAntena> antena = rig.antena;

    void Frame()
    {
        std::vector<Ref<QZ_Logic>> logic;
        rig.AddToFrame(logic);
        m.Frame(logic);
    }
    int Flying() const
    {
        // Counts the rays in state Activated; idle and finished rays stay in the pool, so its size
        // says nothing about how many fly.
        int n = 0;
        for (int32_t i = 0; i < antena->antenaRays->Count(); i++)
            n += (*antena->antenaRays)[i]->GetCurrentState() == State::Activated ? 1 : 0;
        return n;
    }
    int Sounds(const char* name) const
    {
        return int(m.scene.world.TraceStartingWith(std::string("audio.PlayFx ") + name).size());
    }
};

// The same antenna as a level holds it: its heads' sprites are not initialised
// before the antenna is.
class CreatureAntenaInLevelTest : public ::testing::Test
{
protected:
    MechanismScene m{0};
    SpriteKitTesting::SpriteKitScene kit;
    MechanismTesting::AntenaRig rig{m, kit, 12.0f, 10.0f, 50.0f, 30.0f, false};
    Ref<QZ_EnergyAntena> antena = rig.antena;

    void Frame()
    {
        std::vector<Ref<QZ_Logic>> logic;
        rig.AddToFrame(logic);
        m.Frame(logic);
    }
};
} // namespace AntenaTestsDetail
using namespace AntenaTestsDetail;

TEST_F(CreatureAntenaInLevelTest, HeadsLeftUninitialisedStillShowAndSoundTheRelay)
{
    // The trace is taken before the power changes, so that the counts below cover only the sounds
    // of this switch.
    m.scene.world.TakeTrace();
    antena->reciever1->isConnected = true;
    Frame();
    EXPECT_EQ(MechanismTexts::kAntenaActiveAnimation, Game::Utf8(antena->antena1Sprite->GetCurrentAnimation()));
    EXPECT_EQ(MechanismTexts::kAntenaActiveAnimation, Game::Utf8(antena->antena2Sprite->GetCurrentAnimation()));
    EXPECT_EQ(1u, m.scene.world.TraceStartingWith(std::string("audio.PlayFx ") + MechanismTexts::kAntenaOnSound).size())
        << "the switch-on sound plays when the heads change from their idle look";

    antena->reciever1->isConnected = false;
    Frame();
    EXPECT_EQ(MechanismTexts::kEnergyIdleAnimation, Game::Utf8(antena->antena1Sprite->GetCurrentAnimation()));
    EXPECT_EQ(1u,
              m.scene.world.TraceStartingWith(std::string("audio.PlayFx ") + MechanismTexts::kAntenaOffSound).size());
}

TEST_F(CreatureAntenaTest, PowerOnOneSideSwitchesTheOtherGeneratorAndSendsRaysTowardsIt)
{
    ASSERT_EQ(5, antena->antenaRays->Count()) << "the pool starts with the initial rays";
    EXPECT_FALSE(antena->generator1->IsEnabled()) << "a reset antenna holds both generators off";
    EXPECT_FALSE(antena->generator2->IsEnabled());
    m.scene.world.TakeTrace();

    antena->reciever1->isConnected = true;
    Frame();
    EXPECT_TRUE(antena->generator2->IsEnabled());
    EXPECT_FALSE(antena->generator1->IsEnabled());
    // Left goes with side 1 as the source, not with the way the rays fly: they leave head 1 at x
    // 10 for head 2 at x 50, so their moveDirection.x is 1.
    EXPECT_EQ(MoveDirection::Left, antena->raysDirection);
    EXPECT_EQ(1, Sounds(MechanismTexts::kAntenaOnSound));
    EXPECT_EQ(MechanismTexts::kAntenaActiveAnimation, Game::Utf8(antena->antena2Sprite->GetCurrentAnimation()));

    // The second side powered as well: the direction stays.
    antena->reciever2->isConnected = true;
    std::vector<int> launches;
    // Starts at 2 because the frame run above was the first. A ray covers 1 unit a frame and needs
    // about 40 frames for the 40 units between the heads, so the one seen at frame 8 is still up
    // at 45. With no landing in this span, a launch cannot be hidden by an arrival in the same
    // frame.
    for (int frame = 2; frame <= 45; frame++)
    {
        const int before = Flying();
        Frame();
        if (Flying() > before)
            launches.push_back(frame);
    }
    EXPECT_EQ(MoveDirection::Left, antena->raysDirection);
    // Each receiver drives the generator of the opposite side, so power on side 2 switches on
    // generator 1 even though the rays keep their direction.
    EXPECT_TRUE(antena->generator1->IsEnabled());
    EXPECT_EQ(1, Sounds(MechanismTexts::kAntenaOnSound)) << "only on the change of animation";
    // A ray every 7 frames (0.233 s > 0.2 s), seen flying the frame after its
    // launch; the sixth is new and first updates a frame after it was made.
    const std::vector<int> golden = {8, 15, 22, 29, 36, 44};
    EXPECT_EQ(golden, launches);
    for (int32_t i = 0; i < antena->antenaRays->Count(); i++)
        if ((*antena->antenaRays)[i]->GetCurrentState() == State::Activated)
        {
            EXPECT_FLOAT_EQ(1.0f, (*antena->antenaRays)[i]->moveDirection.x) << "from head 1 to head 2";
        }
    EXPECT_EQ(6, antena->antenaRays->Count()) << "a sixth ray is made while five fly";

    // Both sides cut: no new rays, the flying ones fly on to head 2.
    antena->reciever1->isConnected = false;
    antena->reciever2->isConnected = false;
    m.scene.world.TakeTrace();
    Frame();
    EXPECT_EQ(1, Sounds(MechanismTexts::kAntenaOffSound));
    EXPECT_FALSE(antena->generator1->IsEnabled());
    EXPECT_FALSE(antena->generator2->IsEnabled());
    EXPECT_EQ(MoveDirection::Stop, antena->raysDirection);
    const int stillFlying = Flying();
    // At least one ray must still be up here, or the later check that none flies would prove
    // nothing.
    EXPECT_LT(0, stillFlying);
    int maxX = 0;
    // 60 frames are more than the 40 or so that a ray launched just before the cut needs to cross.
    for (int frame = 0; frame < 60; frame++)
    {
        Frame();
        for (int32_t i = 0; i < antena->antenaRays->Count(); i++)
            maxX = std::max(maxX, int((*antena->antenaRays)[i]->get_transform()->get_position().x));
    }
    EXPECT_EQ(0, Flying()) << "every ray arrived";
    EXPECT_LE(50, maxX) << "they reached head 2";
    // A ray arrives by passing its target, so it may end a little beyond 50. Positions are cut to
    // whole numbers, so anything below 52 is accepted.
    EXPECT_GT(52, maxX) << "and stopped there";
    EXPECT_EQ(6, antena->antenaRays->Count());
    EXPECT_EQ(1, Sounds(MechanismTexts::kAntenaOffSound));

    // Powered again from side 2 only: rays go the other way, reusing the pool.
    antena->reciever2->isConnected = true;
    // Stops at the first flying ray, so that exactly one is up for the checks below; 12 frames
    // leave room for the 7-frame launch interval and the frame after it.
    for (int frame = 0; frame < 12 && Flying() == 0; frame++)
        Frame();
    ASSERT_EQ(1, Flying());
    EXPECT_EQ(MoveDirection::Right, antena->raysDirection);
    EXPECT_EQ(6, antena->antenaRays->Count()) << "a finished ray is used again";
    for (int32_t i = 0; i < antena->antenaRays->Count(); i++)
        if ((*antena->antenaRays)[i]->GetCurrentState() == State::Activated)
        {
            EXPECT_FLOAT_EQ(-1.0f, (*antena->antenaRays)[i]->moveDirection.x);
        }
}

TEST_F(CreatureAntenaTest, AFlyingRayKillsWhatItTouchesAndAnArrivedOneNothing)
{
    Ref<OrvexEngine::GameObject> victim = m.scene.world.Make("victim");
    Ref<QZ_PhysicsMovable> body = victim->AddComponent<QZ_PhysicsMovable>();
    Ref<QZ_Logic> logic = victim->AddComponent<QZ_Logic>();
    Ref<QZ_EnergyAntenaRay> ray = (*antena->antenaRays)[0];
    ray->RestartAntenaParameters(Vector3(10.0f, 12.0f, 0.0f), Vector3(50.0f, 12.0f, 0.0f));
    m.Frame({ray}); // seen launched
    m.Frame({ray}); // flying
    ASSERT_EQ(State::Activated, ray->GetCurrentState());
    // Fire is planted as a marker. A kill by the ray overwrites it with Normal, while a contact
    // that does nothing leaves it as it is.
    logic->mWayToDie = QZ_Logic::Dying::Fire;
    // The contact is delivered by hand, so the victim needs no position near the ray and the
    // outcome rests on the ray's state.
    LevelFlowTesting::Enter(ray->get_gameObject(), Ref<ScriptRuntime::Object>(body));
    EXPECT_EQ(QZ_Logic::Dying::Normal, logic->GetWayToDie());

    ray->ChangeState(State::Disactivated);
    EXPECT_FALSE(ray->physicsComponent->IsEnabled());
    logic->mWayToDie = QZ_Logic::Dying::Fire;
    LevelFlowTesting::Enter(ray->get_gameObject(), Ref<ScriptRuntime::Object>(body));
    EXPECT_EQ(QZ_Logic::Dying::Fire, logic->GetWayToDie());
}

TEST(CreatureAntenaRay, ArrivesOnPassingItsTargetAlongEachAxisItMoves)
{
    // Each case gives the start, the target and the present position. Going from x 10 to 0, a ray
    // at -0.5 has passed its target. An axis without movement does not count: in the first case y
    // already equals its target, yet the ray at x 9 has not arrived. On a diagonal, one axis is
    // enough: at (5, 10.5) y has passed 10 while x is only halfway.
    const struct
    {
        Vector3 from, to, at;
        bool arrived;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {9, 0, 0}, false},     {{0, 0, 0}, {10, 0, 0}, {10.5f, 0, 0}, true},
        {{10, 0, 0}, {0, 0, 0}, {-0.5f, 0, 0}, true},  {{0, 0, 0}, {0, 10, 0}, {0, 10.5f, 0}, true},
        {{0, 10, 0}, {0, 0, 0}, {0, 1, 0}, false},     {{0, 10, 0}, {0, 0, 0}, {0, -1, 0}, true},
        {{0, 0, 0}, {10, 10, 0}, {5, 10.5f, 0}, true},
    };
    MechanismScene m(0);
    m.scene.world.physics->maxElapsedTimeOutOfTerrain = 1.0f;
    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("ray");
    PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 12.0f, 0.0f), 2.0f, 2.0f);
    Ref<QZ_EnergyAntenaRay> ray = go->AddComponent<QZ_EnergyAntenaRay>();
    ray->Initialize();
    ray->Reset();
    for (const auto& c : cases)
    {
        ray->RestartAntenaParameters(c.from, c.to);
        // A disabled body counts as arrived whatever its position, so without this the cases that
        // expect false could not be tested.
        ray->physicsComponent->Enable();
        go->get_transform()->set_position(c.at);
        EXPECT_EQ(c.arrived, ray->CheckIfHasArrived()) << c.at.x << ", " << c.at.y;
    }
    ray->physicsComponent->Disable();
    // The last case left a flight from (0, 0) to (10, 10). This point is short of the target on
    // both axes, so only the disabled body can make the result true.
    go->get_transform()->set_position(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(ray->CheckIfHasArrived()) << "a disabled ray counts as arrived";
}
