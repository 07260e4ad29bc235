/*
 * Drives navigation agents and obstacles through the nav mesh manager on a 16 x 16 floor and
 * compares three views of them: the component, its crowd record and its transform. The fixture
 * loads the mesh first and hands the manager a fixed frame time, so simulated time passes only
 * when a test calls Frames. A test typically places an agent, sets a destination, runs frames and
 * reads the position back. Tests on the plainer fixture cover what needs no floor: defaults,
 * serialized bytes, clamping, scaling and the refusal to work without a mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Carving/NavMeshCarving.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace NavMeshAgentTestsCpp
{
// Seconds per manager update, read again at each call of FrameTime, so a test can change it
// midway. At 0.05, twenty frames make one simulated second.
float gFrameTime = 0.05f;
float FrameTime()
{
    return gFrameTime;
}

// A 2 x 2 tile floor (16 x 16 units) as the manager's mesh; agents are made
// on game objects like a loaded scene's, then enabled.
class AgentTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(NavMeshTestTiles::TwoByTwoGridSet());
        asset.Create();
        m_Mesh = asset.GetInternalNavMesh();
        ASSERT_NE(m_Mesh, nullptr);
        // Set again for each test because the value is a global and one test leaves it at zero.
        gFrameTime = 0.05f;
        GetNavMeshManagerPtr()->SetDeltaTimeSource(&FrameTime);
        GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
        ASSERT_NE(GetNavMeshManagerPtr()->GetCrowd(), nullptr);
    }
    void TearDown() override
    {
        // The mesh is unloaded and the time source cleared while the manager is still there,
        // before the base fixture takes its own state down.
        GetNavMeshManagerPtr()->LoadNavMesh(nullptr, nullptr);
        GetNavMeshManagerPtr()->SetDeltaTimeSource(nullptr);
        NavigationTest::TearDown();
    }
    // Returns an agent that has been through loading and activation, but not necessarily one in
    // the crowd: a position too far from the mesh still gives a valid component with InCrowd
    // false.
    NavMeshAgent& NewAgent(const Vector3f& at)
    {
        GameObject& go = CreateGameObject("Agent", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        // The object stays inactive until the position is set and the component has been awakened.
        // Activation then enables the agent with its transform already at the starting point,
        // which is where it looks for the mesh.
        go.SetActive(false);
        go.QueryComponent<Transform>()->SetPosition(at);
        std::string error;
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(AddComponent(go, ClassID(NavMeshAgent), &error));
        EXPECT_NE(agent, nullptr) << error;
        agent->AwakeAfterLoad(kDefaultAwakeFromLoad);
        go.SetActive(true);
        return *agent;
    }
    static Transform& TransformOf(NavMeshAgent& agent) { return *agent.GetGameObject().QueryComponent<Transform>(); }
    // The agent must be in the crowd. The lookup gives null for the handle of an agent that has
    // left, and the result is dereferenced here.
    const CrowdAgent& CrowdSlot(const NavMeshAgent& agent) const
    {
        return *GetNavMeshManagerPtr()->GetCrowd()->GetAgent(agent.GetCrowdHandle());
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            GetNavMeshManagerPtr()->Update();
    }

    Nav::dtNavMesh* m_Mesh = nullptr;
};

// Matches part of a log entry, so callers can leave out whatever surrounds the message. It tells
// that the text was logged, not how often or when.
bool Logged(const std::string& text)
{
    for (const std::string& log : NavMeshLayersLogs())
        if (log.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace NavMeshAgentTestsCpp

using NavMeshAgentTestsCpp::AgentTest;

TEST_F(NavigationTest, AgentDefaultsRepairsAndRoundTripsByteExactly)
{
    NavMeshAgent& agent = Make<NavMeshAgent>();
    EXPECT_EQ(agent.m_Radius, 0.5f);
    EXPECT_EQ(agent.m_Height, 2.0f);
    EXPECT_EQ(agent.m_Speed, 3.5f);
    EXPECT_EQ(agent.m_Acceleration, 8.0f);
    EXPECT_EQ(agent.m_AngularSpeed, 120.0f);
    EXPECT_EQ(agent.m_StoppingDistance, 0.0f);
    EXPECT_EQ(agent.avoidancePriority, 50);
    EXPECT_EQ(agent.m_ObstacleAvoidanceType, 4);
    EXPECT_EQ(agent.m_WalkableMask, 0xffffffffu);
    EXPECT_TRUE(agent.m_AutoTraverseOffMeshLink && agent.m_AutoBraking && agent.m_AutoRepath);
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
    EXPECT_EQ(agent.GetTargetPolygon(), -1);
    // Infinity marks a destination and a heading that have not been set yet; zero would be a valid
    // value for both.
    EXPECT_TRUE(std::isinf(agent.GetDestination().x) && std::isinf(agent.GetHeading()));

    // Bools are single bytes, then one alignment before the height.
    agent.m_AutoBraking = false;
    agent.m_Height = 1.25f;
    agent.m_WalkableMask = 0x00ff00ffu;
    agent.m_ObstacleAvoidanceType = 2;
    std::vector<uint8_t> stream;
    WriteObjectToVector(agent, stream);
    // The checks count from the end of the stream, so fields written earlier do not matter. The
    // last 20 bytes are three bools and one padding byte (0 to 3), the height (4 to 7), four bytes
    // not looked at here (8 to 11), the walkable mask (12 to 15) and the avoidance type (16 to
    // 19).
    ASSERT_GE(stream.size(), 20u);
    const uint8_t* tail = &stream[stream.size() - 20];
    EXPECT_EQ(tail[0], 1);
    // Auto braking is the one bool switched off above, so the zero has to land on the middle byte
    // of the three.
    EXPECT_EQ(tail[1], 0);
    EXPECT_EQ(tail[2], 1);
    EXPECT_EQ(tail[3], 0) << "alignment";
    float height;
    uint32_t mask;
    int32_t type;
    // Copied out with memcpy because a byte pointer into a vector may not be read as a float or an
    // integer directly.
    std::memcpy(&height, tail + 4, 4);
    std::memcpy(&mask, tail + 12, 4);
    std::memcpy(&type, tail + 16, 4);
    EXPECT_EQ(height, 1.25f);
    EXPECT_EQ(mask, 0x00ff00ffu);
    EXPECT_EQ(type, 2);
    NavMeshAgent& copy = Make<NavMeshAgent>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Writing the copy again and comparing bytes covers the whole stream, including fields this
    // test never names.
    EXPECT_EQ(again, stream);

    // NaN compares false with everything, so a plain "less than the minimum" test would let it
    // through. The table expects it to end at the lower bound: 0 for speed and stopping distance,
    // 1e-5 for the radius.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int priority;
        float speed, stopping, radius;
        // The crowd counts priority the other way round, as 99 minus the clamped value: 150 is
        // clamped to 99 and becomes 0, -5 is clamped to 0 and becomes 99, and 50 becomes 49.
        int clampedPriority, crowdPriority;
        float clampedSpeed, clampedStopping, clampedRadius;
    } cases[] = {
        {150, -1.0f, nan, 0.0f, 99, 0, 0.0f, 0.0f, 1e-5f},
        {-5, 2e15f, -2.0f, nan, 0, 99, 1e15f, 0.0f, 1e-5f},
        {50, nan, 1.5f, 0.75f, 50, 49, 0.0f, 1.5f, 0.75f},
    };
    for (const Case& c : cases)
    {
        agent.avoidancePriority = c.priority;
        agent.m_Speed = c.speed;
        agent.m_StoppingDistance = c.stopping;
        agent.m_Radius = c.radius;
        agent.CheckConsistency();
        EXPECT_EQ(agent.avoidancePriority, c.clampedPriority);
        EXPECT_EQ(agent.m_Speed, c.clampedSpeed);
        EXPECT_EQ(agent.m_StoppingDistance, c.clampedStopping);
        EXPECT_EQ(agent.m_Radius, c.clampedRadius);
        EXPECT_EQ(agent.GetParameters().priority, c.crowdPriority);
    }
}

TEST_F(NavigationTest, AgentParametersFollowTheWorldScale)
{
    GameObject& go = CreateGameObject("Agent", "Transform", "NavMeshAgent", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    // The radius takes the larger horizontal scale without its sign, 0.5 * |-4| = 2, and the
    // height takes the vertical one, 2 * 3 = 6. The negative z catches a missing absolute value,
    // which would give 0.5 * 2 = 1.
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, -4));
    NavMeshAgent& agent = *go.QueryComponent<NavMeshAgent>();
    agent.m_ObstacleAvoidanceType = 0;
    agent.m_AutoBraking = false;
    const CrowdAgentParams params = agent.GetParameters();
    EXPECT_FLOAT_EQ(params.radius, 2.0f);
    EXPECT_FLOAT_EQ(params.height, 6.0f);
    // An exact comparison, so braking and avoidance must add no bit when they are off, and auto
    // repath, still on by default, must add none either.
    EXPECT_EQ(params.updateFlags, kCrowdAutoTraverseOffMeshLink);
    EXPECT_EQ(params.obstacleAvoidanceType, 0);
}

// StepHeading is static and works on plain numbers, so this test needs no fixture, mesh or agent.
TEST(NavMeshAgentHeading, TurnsTowardsTheVelocityAtMostTheAngularSpeed)
{
    const float deg = 3.1415927f / 180.0f;
    // Units are mixed: heading is in radians, the angular speed in degrees per second and the
    // expected result in degrees. The cap per step is 120 * 0.1 = 12 degrees, and the slow agent's
    // 0.5 radians are divided by deg to match.
    struct Case
    {
        const char* name;
        float heading, targetDegrees, speed, angular, dt, expectDegrees;
    } cases[] = {
        {"170 degrees, capped at 12", 0, 170, 3, 120, 0.1f, 12},
        {"-170 degrees turns the other way", 0, -170, 3, 120, 0.1f, -12},
        {"exactly 180 turns positive", 0, 180, 3, 120, 0.1f, 12},
        {"a small turn eases in", 0, 5, 3, 120, 0.1f, 2},
        {"slow agents keep their heading", 0.5f, 90, 0.01f, 120, 0.1f, 0.5f / deg},
    };
    for (const Case& c : cases)
    {
        // Heading 0 looks along +z and grows towards +x, hence sine for x and cosine for z.
        const float t = c.targetDegrees * deg;
        // Straight behind stays exactly straight behind (delta exactly pi).
        const float vx = c.targetDegrees == 180 ? 0.0f : std::sin(t) * c.speed;
        // The sine of a rounded pi is a tiny number rather than zero, and its sign would decide
        // which way the agent turns. Exact values for 180 degrees leave that choice to
        // StepHeading.
        const float vz = c.targetDegrees == 180 ? -c.speed : std::cos(t) * c.speed;
        const float heading = NavMeshAgent::StepHeading(c.heading, vx, vz, c.angular, c.dt);
        EXPECT_NEAR(heading / deg, c.expectDegrees, 1e-3f) << c.name;
    }
}

TEST_F(NavigationTest, AgentWithoutMeshWarnsAndRefusesDestinations)
{
    GetNavMeshManagerPtr()->LoadNavMesh(nullptr, nullptr);
    // The agent comes up on an active object, so its attempt to join a crowd, and the warning, are
    // already over when this call returns.
    GameObject& go = CreateGameObject("Agent", "Transform", "NavMeshAgent", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    NavMeshAgent& agent = *go.QueryComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.InCrowd());
    EXPECT_TRUE(NavMeshAgentTestsCpp::Logged("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent.SetDestination(Vector3f(1, 0, 1)));
    EXPECT_TRUE(NavMeshAgentTestsCpp::Logged(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(std::isinf(agent.GetRemainingDistance()));
}

TEST_F(AgentTest, AgentWalksToItsDestinationAndWritesItsTransform)
{
    // The floor ends at 16 on both axes, so this agent finds no polygon nearby and stays out of
    // the crowd.
    NavMeshAgent& far = NewAgent(Vector3f(100, 0, 100));
    EXPECT_FALSE(far.InCrowd());
    EXPECT_TRUE(NavMeshAgentTestsCpp::Logged("Failed to create agent because it is not close enough to the NavMesh"));

    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    ASSERT_TRUE(agent.InCrowd());
    // Index 1 and not 0: the agent that was refused a place in the crowd is still in the registry,
    // ahead of this one. Being registered and being in the crowd are separate states.
    EXPECT_EQ(agent.m_RegistryIndex, 1);
    ASSERT_TRUE(agent.SetDestination(Vector3f(14, 0, 14)));
    EXPECT_FLOAT_EQ(agent.GetDestination().x, 14.0f);
    Frames(3);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_TRUE(agent.IsPathValid());
    EXPECT_FALSE(agent.IsPathStale());
    // The write-back leaves the crowd alone; the transform faces the way it walks.
    const CrowdAgent& slot = CrowdSlot(agent);
    const Vector3f p = TransformOf(agent).GetPosition();
    // Compared exactly, not approximately, because the transform should hold the very numbers of
    // the crowd record.
    EXPECT_EQ(p.x, slot.position[0]);
    EXPECT_EQ(p.z, slot.position[2]);
    EXPECT_EQ(slot.remainingDistance >= 0, true);
    // Ten simulated seconds. The diagonal is about 17 units long, which takes roughly five seconds
    // at the default speed of 3.5, so there is time left to settle.
    Frames(200);
    EXPECT_LT(std::hypot(TransformOf(agent).GetPosition().x - 14, TransformOf(agent).GetPosition().z - 14), 0.1f);
    // The way from (2, 2) to (14, 14) gains as much x as z, so the agent ends up facing 45
    // degrees.
    EXPECT_NEAR(agent.GetHeading(), std::atan2(1.0f, 1.0f), 0.05f);
    EXPECT_FALSE(agent.IsWithinStoppingDistance()) << "never with stopping distance 0";

    // Code moving the transform moves the crowd agent.
    TransformOf(agent).SetPosition(Vector3f(4, 0, 12));
    // No frame runs in between: setting the position reaches the crowd record at once.
    EXPECT_FLOAT_EQ(CrowdSlot(agent).position[0], 4.0f);
    EXPECT_FLOAT_EQ(CrowdSlot(agent).position[2], 12.0f);

    // Disabling leaves the crowd and the registry.
    const int handle = agent.GetCrowdHandle();
    // The handle is saved first because disabling resets the agent's own copy to -1, and the old
    // value is needed to show that the crowd has let the slot go.
    agent.SetEnabled(false);
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
    EXPECT_EQ(agent.m_RegistryIndex, -1);
    EXPECT_EQ(GetNavMeshManagerPtr()->GetCrowd()->GetAgent(handle), nullptr);
}

TEST_F(AgentTest, StoppingDistanceStopsTheAgentShortOfItsDestination)
{
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 8));
    agent.m_StoppingDistance = 3.0f;
    ASSERT_TRUE(agent.SetDestination(Vector3f(14, 0, 8)));
    bool stopped = false;
    // Advances one frame at a time to catch the first frame in which the agent counts as arrived;
    // the limit of 200 keeps a failure from looping forever.
    for (int i = 0; i < 200 && !stopped; ++i)
    {
        Frames(1);
        stopped = agent.IsWithinStoppingDistance();
    }
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(CrowdSlot(agent).stopped);
    // Five more seconds show that the agent stays stopped and does not creep on to the
    // destination.
    Frames(100);
    const float x = TransformOf(agent).GetPosition().x;
    // The ideal stop is at x = 14 - 3 = 11. The accepted band from 10.5 to 12 leaves room for the
    // distance covered while slowing down.
    EXPECT_LT(x, 14.0f - 2.0f);
    EXPECT_GT(x, 14.0f - 3.5f);
}

TEST_F(AgentTest, FramesOfZeroLengthLeaveAgentsWhereTheyAre)
{
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    ASSERT_TRUE(agent.SetDestination(Vector3f(14, 0, 2)));
    // Changed after the destination is set, so the agent has a reason to move and just no time to
    // do it in. A position turned into NaN by dividing by the step would fail the comparison below
    // as well.
    NavMeshAgentTestsCpp::gFrameTime = 0.0f;
    Frames(20);
    EXPECT_FLOAT_EQ(TransformOf(agent).GetPosition().x, 2.0f);
}

// The crowd side of an obstacle: a cylinder while it does not carve, which
// follows its transform and the velocity its object reports.
TEST_F(AgentTest, ObstacleKeepsACrowdCylinderWhileItDoesNotCarve)
{
    GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    go.SetActive(false);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(8, 0, 8));
    // The cylinder has one radius for both horizontal axes, so the wider scale counts: 0.5 * 3 =
    // 1.5.
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 3));
    std::string error;
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
    ASSERT_NE(obstacle, nullptr) << error;
    obstacle->AwakeAfterLoad(kDefaultAwakeFromLoad);
    go.SetActive(true);
    CrowdManager& crowd = *GetNavMeshManagerPtr()->GetCrowd();
    ASSERT_NE(obstacle->GetCrowdHandle(), -1);
    // The same pointer is read again after the moves below, so these checks also need the crowd to
    // update the record in place instead of replacing it.
    const CrowdObstacle* record = crowd.GetObstacle(obstacle->GetCrowdHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->radius, 1.5f);
    EXPECT_FLOAT_EQ(record->position[0], 8.0f);

    go.QueryComponent<Transform>()->SetPosition(Vector3f(9, 0, 7));
    EXPECT_FLOAT_EQ(record->position[0], 9.0f);
    obstacle->OnDidVelocityChange(Vector3f(1, 0, -1));
    EXPECT_FLOAT_EQ(record->velocity[2], -1.0f);

    // Carving instead: no cylinder; a later mesh load gives it one again.
    go.SetActive(false);
    EXPECT_EQ(obstacle->GetCrowdHandle(), -1);
    // Switched while the object is inactive, so that the next activation is what decides between
    // carving and a cylinder.
    obstacle->SetCarving(true);
    go.SetActive(true);
    EXPECT_EQ(obstacle->GetCrowdHandle(), -1);
    GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
    EXPECT_NE(obstacle->GetCrowdHandle(), -1);
}

// A new destination on the same polygon moves the path's end without a
// search; a reloaded mesh relocates the agent, which plans its way again.
TEST_F(AgentTest, DestinationsAdjustOnTheirPolygonAndSurviveAMeshReload)
{
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    CrowdManager& crowd = *GetNavMeshManagerPtr()->GetCrowd();
    ASSERT_TRUE(agent.SetDestination(Vector3f(13, 0, 13)));
    Frames(2);
    // The first request must be finished by now; otherwise the request inspected below could be
    // the old one.
    ASSERT_EQ(crowd.GetMoveRequestCount(), 0);
    ASSERT_TRUE(agent.SetDestination(Vector3f(13.5f, 0, 13.25f)));
    ASSERT_EQ(crowd.GetMoveRequestCount(), 1);
    // (13, 13) and (13.5, 13.25) lie on the same polygon, so the request starts out as an
    // adjustment and one frame is enough to move the corridor's target.
    EXPECT_EQ(crowd.GetMoveRequest(0)->state, CrowdMoveRequest::kAdjust);
    Frames(1);
    EXPECT_FLOAT_EQ(CrowdSlot(agent).corridor.getTarget()[0], 13.5f);
    EXPECT_FLOAT_EQ(CrowdSlot(agent).corridor.getTarget()[2], 13.25f);
    Frames(20);

    // The destination is not set again after the reload, so arriving at (13.5, 13.25) shows that
    // the agent kept it while its place in the crowd was rebuilt.
    GetNavMeshManagerPtr()->LoadNavMesh(m_Mesh, nullptr);
    ASSERT_TRUE(agent.InCrowd());
    Frames(200);
    const Vector3f p = TransformOf(agent).GetPosition();
    EXPECT_LT(std::hypot(p.x - 13.5f, p.z - 13.25f), 0.1f);
}

namespace NavMeshAgentTestsCpp
{
// The bounds reader is installed as a plain function and cannot carry state of its own, so the
// test passes the box and the answer through these globals.
AABB gLocalBox;
bool gHasLocalBox = false;
bool LocalBox(GameObject&, AABB& out)
{
    // The box is filled in even when the answer is false, so a caller that ignores the result
    // would pick up the 9-unit extents of the last case.
    out = gLocalBox;
    return gHasLocalBox;
}
} // namespace NavMeshAgentTestsCpp

// Fitting to the object's own box: the top of the box gives the radius (the
// wider of x and z), twice its height and the base offset; sizes floored to
// 1e-5; without a box (or no one to ask) the defaults.
TEST_F(AgentTest, ResetFromContextFitsAgentsAndObstaclesToTheObjectsBox)
{
    using namespace NavMeshAgentTestsCpp;
    struct Case
    {
        bool hasBox;
        Vector3f centre, extent;
        float radius, height, baseOffset, obstacleRadius, obstacleHeight;
    };
    // In the second row the radius is the larger of 1 + 0.5 and 2 + 1, so 3; the top is 0.5 + 0.5
    // = 1, which gives height 2 and base offset 1. In the third row the top is -3 + 1 = -2: the
    // height of -4 is raised to 1e-5, while the base offset keeps its sign and stays -2.
    const Case cases[] = {
        {true, Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.25f), 0.5f, 4.0f, 2.0f, 0.5f, 4.0f},
        {true, Vector3f(1, 0.5f, 2), Vector3f(0.5f, 0.5f, 1), 3.0f, 2.0f, 1.0f, 3.0f, 2.0f},
        {true, Vector3f(0, -3, 0), Vector3f(1, 1, 1), 1.0f, 1e-5f, -2.0f, 1.0f, 1e-5f},
        {false, Vector3f(0, 0, 0), Vector3f(9, 9, 9), 0.5f, 2.0f, 0.0f, 0.5f, 2.0f},
    };
    SetNavMeshLocalBoundsFunction(&LocalBox);
    for (const Case& c : cases)
    {
        gHasLocalBox = c.hasBox;
        gLocalBox = AABB(c.centre, c.extent);
        // The agents of successive cases share one spot. That does no harm because no frame runs,
        // so they never push each other.
        NavMeshAgent& agent = NewAgent(Vector3f(4, 0, 4));
        agent.ResetFromContext();
        EXPECT_FLOAT_EQ(agent.GetRadius(), c.radius);
        EXPECT_FLOAT_EQ(agent.GetHeight(), c.height);
        EXPECT_FLOAT_EQ(agent.GetBaseOffset(), c.baseOffset);

        GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        std::string error;
        auto* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
        ASSERT_NE(obstacle, nullptr) << error;
        obstacle->ResetFromContext();
        EXPECT_FLOAT_EQ(obstacle->GetRadius(), c.obstacleRadius);
        EXPECT_FLOAT_EQ(obstacle->GetHeight(), c.obstacleHeight);
        // The carve box takes the object's extents as they are.
        CarveShape shape;
        obstacle->GetCarveShape(shape);
        // Without a box the half extents follow from the default sizes, (0.5, 2, 0.5), with the
        // full height used as the vertical half extent. With a box the first case expects (0.5, 1,
        // 0.25), so the narrower z is kept and not widened to the radius.
        const Vector3f halfExtents =
            c.hasBox ? c.extent : Vector3f(c.obstacleRadius, c.obstacleHeight, c.obstacleRadius);
        for (int r = 0; r < 3; ++r)
            EXPECT_FLOAT_EQ(shape.halfExtents[r], halfExtents[r]) << "axis " << r;
    }
    SetNavMeshLocalBoundsFunction(nullptr);
    // The box is left available on purpose: if the reader were still being called, the radius
    // would come out as 9 instead of 0.5.
    gHasLocalBox = true;
    NavMeshAgent& agent = NewAgent(Vector3f(4, 0, 4));
    agent.ResetFromContext();
    EXPECT_FLOAT_EQ(agent.GetRadius(), 0.5f) << "without a bounds reader the defaults hold";
}

// An agent walking when an obstacle carves a hole across its way is relocated
// on the carved mesh, plans again and walks around the hole to its destination.
TEST_F(AgentTest, AgentMidPathWhenAnObstacleCarvesGoesAroundTheHole)
{
    // Replaces the mesh the fixture loaded with one that belongs to the scene; the check that
    // follows makes sure the manager now runs on it.
    NavMesh& asset = UseSceneNavMesh(NavMeshTestTiles::TwoByTwoGridSet());
    ASSERT_EQ(GetNavMeshManagerPtr()->GetActiveNavMesh(), asset.GetInternalNavMesh());

    NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 4));
    ASSERT_TRUE(agent.InCrowd());
    const Vector3f goal(15, 0, 4);
    ASSERT_TRUE(agent.SetDestination(goal));
    // One second at no more than 3.5 units per second takes the agent from x = 1 to 4.5 at most,
    // so it is under way but has not reached the obstacle's place at x = 9.
    Frames(20);
    const float walked = TransformOf(agent).GetPosition().x;
    ASSERT_GT(walked, 2.0f);
    ASSERT_LT(walked, 6.0f) << "still short of where the hole comes";

    GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    // Placed on the straight line z = 4 between start and goal, so the old path cannot stay
    // usable.
    go.QueryComponent<Transform>()->SetPosition(Vector3f(9, 0, 4));
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 3));
    std::string error;
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
    ASSERT_NE(obstacle, nullptr) << error;
    // Carving is chosen before the component awakens, so the obstacle starts as a carver.
    obstacle->SetCarving(true);
    obstacle->AwakeAfterLoad(kDefaultAwakeFromLoad);
    Frames(1);
    const Nav::dtNavMeshQuery& query = *asset.GetInternalNavMeshQuery();
    ASSERT_FALSE(NavMeshTestTiles::StandsOnMesh(query, 9, 4)) << "carved";
    EXPECT_TRUE(agent.InCrowd());
    // Relocation has to pick up from where the agent had got to; being put back towards the start
    // would fail here.
    EXPECT_GE(TransformOf(agent).GetPosition().x, walked) << "relocated where it stood";

    bool planned = false;
    for (int frame = 0; frame < 300; ++frame)
    {
        Frames(1);
        const Vector3f p = TransformOf(agent).GetPosition();
        // Checked in each frame and not just at the end, because an agent that cut straight
        // through the hole would still reach the goal.
        ASSERT_TRUE(NavMeshTestTiles::StandsOnMesh(query, p.x, p.z))
            << "frame " << frame << " at " << p.x << "," << p.z;
        // Remembers a single good frame, since the path may be stale or partial while the new plan
        // is being made. The three conditions must hold in the same frame.
        planned = planned || (agent.IsPathValid() && !agent.IsPathPartial() && !agent.IsPathStale());
    }
    EXPECT_TRUE(planned) << "a full path around the hole";
    const Vector3f p = TransformOf(agent).GetPosition();
    EXPECT_LT(std::hypot(p.x - goal.x, p.z - goal.z), 0.1f);
    SetGameManager(kNavMeshSettings, nullptr);
}
