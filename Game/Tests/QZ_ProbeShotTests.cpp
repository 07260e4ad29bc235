#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ProbeShotTestsDetail
{
// A probe with three bodies, a shooter and a target whose box is 10 x 10 around
// its position; the physics is stood in for by the contacts a test records.
class ProbeShotTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_ProbeShot> probe;
    std::vector<Ref<QZ_PhysicsMovable>> bodies;
    Ref<OrvexEngine::Transform> shooter;
    Ref<QZ_Physics> target;

    // initialiseBodies false leaves the bodies as a level scene does (it
    // initialises the probe, a logic object, but not the bodies under it).
    void Make(Vector3 targetCentre, State initial = State::InitializeProbe, bool initialiseBodies = true)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("Probe");
        world.Make("NotABody", go); // children without a body are skipped
        for (int i = 0; i < 3; i++)
        {
            Ref<QZ_PhysicsMovable> body = world.MakeWith<QZ_PhysicsMovable>("Bullet" + std::to_string(i), go);
            if (initialiseBodies)
                body->Initialize();
            bodies.push_back(body);
        }
        shooter = world.Make("Gun")->get_transform();
        shooter->set_position(Vector3(0.0f, 0.0f, 5.0f));
        Ref<OrvexEngine::GameObject> targetObject = world.Make("Target");
        target = world.Add<QZ_Physics>(targetObject);
        target->Initialize();
        target->quad.width = target->quad.height = 10.0f;
        target->quad.center = Vector3(0.0f, 0.0f, 0.0f);
        targetObject->get_transform()->set_position(targetCentre);
        probe = world.Add<QZ_ProbeShot>(go);
        probe->initialState = initial;
        probe->Initialize();
        probe->SetProbeParameters(shooter, target);
        probe->Reset();
    }
    // A frame in which the owner asks (or not) for the probe.
    void Frame(bool ask = true)
    {
        if (ask)
            probe->UpdateProbe();
        LevelFlowTesting::Frame(clock, 0.02, {probe});
    }
    void Touch(int body, Ref<QZ_Physics> other)
    {
        Ref<QZ_CollisionDirection> side = bodies[size_t(body)]->collisionInfo->Right;
        if (other)
            side->AddCollision(TerrainColor::Object, other);
        else
            side->AddCollision(TerrainColor::Black);
    }
    int Enabled() const
    {
        int n = 0;
        for (const Ref<QZ_PhysicsMovable>& b : bodies)
            n += b->IsEnabled() ? 1 : 0;
        return n;
    }
};
} // namespace ProbeShotTestsDetail
using namespace ProbeShotTestsDetail;

TEST_F(ProbeShotTest, AFastProbeWaitsOnTheTargetUntilABodyCollidesThenShowsTheResultAndRestarts)
{
    Make(Vector3(200.0f, 50.0f, 0.0f));
    ASSERT_EQ(3u, probe->physicsComponents.Length()) << "the bodies are the children's";
    EXPECT_FALSE(bodies[0]->spawnParticles);
    EXPECT_EQ(1, probe->currentPhysicsLaunched) << "the start launches the first body";
    EXPECT_TRUE(bodies[0]->IsEnabled());
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), probe->initShotPosition);
    std::vector<State> seen;
    for (int i = 0; i < 6; i++)
    {
        Frame();
        seen.push_back(probe->GetCurrentState());
    }
    // The first body sits on the target's centre until a contact is reported.
    EXPECT_EQ(Vector3(200.0f, 50.0f, 0.0f), bodies[0]->get_transform()->get_position());
    EXPECT_EQ(State::DoingProbeShot, probe->GetCurrentState());
    EXPECT_FALSE(probe->GetProbeResult());
    Touch(0, target);
    Frame(); // the contact ends the shot
    Frame(); // results
    EXPECT_EQ(State::CalculatingResults, probe->GetCurrentState());
    Frame();
    EXPECT_EQ(State::ResultsCalculated, probe->GetCurrentState());
    EXPECT_TRUE(probe->GetProbeResult());
    EXPECT_EQ(0, Enabled()) << "the results switch every body off";
    EXPECT_EQ(Vector3(0.0f, 0.0f, 5.0f), probe->GetInitialRayPosition());
    EXPECT_EQ(Vector3(200.0f, 50.0f, 0.0f), probe->GetFinalRayPosition()) << "a hit ends the ray on the target";
    Frame(); // asked again: the probe restarts
    EXPECT_EQ(State::InitializeProbe, probe->GetCurrentState());
    EXPECT_FALSE(probe->GetProbeResult());
    EXPECT_EQ(1, Enabled());

    // A frame without a request shows the result state at once; the next request restarts.
    bodies[0]->collisionInfo->ResetAllCollisions();
    Frame(false);
    Frame(false);
    EXPECT_EQ(State::ResultsCalculated, probe->GetCurrentState());
    EXPECT_FALSE(probe->GetProbeResult()) << "a restarted probe forgot the old hit";
    Frame();
    Frame();
    EXPECT_EQ(State::InitializeProbe, probe->GetCurrentState());

    probe->Disactivate();
    Frame();
    Frame();
    EXPECT_EQ(State::Disactivated, probe->GetCurrentState());
    EXPECT_EQ(0, Enabled());
}

TEST_F(ProbeShotTest, ASlowProbeLaunchesItsBodiesAtTheSpacingAndAMissEndsTheRayAtTheFirstCollision)
{
    struct Case
    {
        Vector3 target;
        float spacing; // distance / bodies, at least the minimum of 30
    };
    const std::vector<Case> cases = {{Vector3(120.0f, 0.0f, 5.0f), 40.0f}, {Vector3(0.0f, 45.0f, 5.0f), 30.0f}};
    for (const Case& c : cases)
    {
        bodies.clear();
        Make(c.target);
        probe->SetSlowMode(true);
        EXPECT_FLOAT_EQ(c.spacing, probe->distanceBetweenPhysicsLaunched);
        Frame(); // InitializeProbe -> DoingProbeShot
        const Vector3 step = Vector3(c.target.x, c.target.y, 0.0f).get_normalized() * 10.0f;
        std::vector<int> launched;
        for (int i = 0; i < 9; i++)
        {
            Frame();
            launched.push_back(probe->currentPhysicsLaunched);
        }
        // Every 10 units one advance; a launch each time the advance reaches the spacing.
        std::vector<int> expected;
        float advance = 0.0f;
        int count = 1;
        for (int i = 0; i < 9; i++)
        {
            advance += 10.0f;
            if (advance >= c.spacing)
            {
                advance = 0.0f;
                count = std::min(count + 1, 3);
            }
            expected.push_back(count);
        }
        EXPECT_EQ(expected, launched) << "spacing " << c.spacing;
        const Vector3 first = bodies[0]->get_transform()->get_position();
        EXPECT_NEAR(step.x * 9.0f, first.x, 1e-3f);
        EXPECT_NEAR(step.y * 9.0f, first.y, 1e-3f);
        // The second body meets a wall: a miss, the ray ends there.
        Touch(1, nullptr);
        const Vector3 wall = bodies[1]->get_transform()->get_position();
        Frame();
        Frame();
        Frame();
        EXPECT_EQ(State::ResultsCalculated, probe->GetCurrentState());
        EXPECT_FALSE(probe->GetProbeResult());
        EXPECT_EQ(wall + step, probe->GetFinalRayPosition()) << "the ray ends where the body collided";
        EXPECT_EQ(0, probe->currentPhysicsLaunched);
        bodies[1]->collisionInfo->ResetAllCollisions();
    }
}

TEST_F(ProbeShotTest, ASlowProbeEndsAtItsRangeAndALevelResetSwitchesItsBodiesOff)
{
    Make(Vector3(500.0f, 0.0f, 0.0f));
    probe->SetSlowMode(true);
    probe->maxDistance = 50.0f;
    for (int i = 0; i < 6; i++)
        Frame();
    EXPECT_EQ(State::DoingProbeShot, probe->GetCurrentState());
    Frame();
    EXPECT_EQ(State::CalculatingResults, probe->GetCurrentState()) << "not ended at its range";
    EXPECT_FALSE(probe->probeResult);
    Frame();
    Frame();
    EXPECT_EQ(1, Enabled()) << "restarted";
    probe->LateReset();
    EXPECT_EQ(0, Enabled());
}

TEST_F(ProbeShotTest, BodiesTheSceneLeftUninitialisedAreInitialisedByTheProbeAndReachTheTarget)
{
    Make(Vector3(200.0f, 50.0f, 0.0f), State::InitializeProbe, false);
    for (const Ref<QZ_PhysicsMovable>& body : bodies)
        ASSERT_TRUE(body->collisionInfo) << "each body has its contacts once the probe is initialised";
    Frame();
    Frame();
    Touch(0, target);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(State::ResultsCalculated, probe->GetCurrentState());
    EXPECT_TRUE(probe->GetProbeResult());
}
