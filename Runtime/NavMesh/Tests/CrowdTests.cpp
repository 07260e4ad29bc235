// The crowd on small grid meshes: job slicing, agents walking to their goals
// alike at any worker count, neighbours by priority, obstacles, and agents
// crossing off-mesh links one at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"

namespace CrowdTestsCpp
{
using NavMeshTestTiles::GridLayout;

// A mesh of grid tiles; a tile's layer index is set when it shares its cell.
struct CrowdTestMesh
{
    CrowdTestMesh(std::vector<GridLayout> layouts, std::vector<int> layers = {})
    {
        const Nav::dtNavMeshParams params{{0, 0, 0}, layouts[0].tileSize, layouts[0].tileSize, 8, 512};
        ok = Nav::dtStatusSucceed(mesh.init(params));
        for (size_t i = 0; i < layouts.size(); ++i)
        {
            data.push_back(NavMeshTestTiles::MakeGridTile(layouts[i]));
            Nav::dtMeshHeader* header = reinterpret_cast<Nav::dtMeshHeader*>(data.back().data());
            header->layer = i < layers.size() ? layers[i] : 0;
        }
        for (std::vector<uint8_t>& tile : data)
            ok = ok && Nav::dtStatusSucceed(mesh.addTile(tile.data(), int(tile.size()), 0, 0, nullptr));
    }
    std::vector<std::vector<uint8_t>> data;
    Nav::dtNavMesh mesh;
    bool ok = false;
};

std::unique_ptr<CrowdManager> MakeCrowd(const Nav::dtNavMesh& mesh)
{
    auto crowd = std::make_unique<CrowdManager>();
    EXPECT_TRUE(crowd->Init(4, 100));
    EXPECT_TRUE(crowd->SetNavMesh(&mesh, 10 * 0.5f));
    crowd->SetAvoidanceQualityLevels();
    return crowd;
}

CrowdAgentParams AgentParams(float radius = 0.3f, uint32_t mask = 0xffffffffu)
{
    CrowdAgentParams params;
    params.radius = radius;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.priority = 49;
    params.updateFlags = kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMeshLink | kCrowdAutoBraking;
    params.obstacleAvoidanceType = 4;
    params.walkableMask = mask;
    return params;
}

bool SendTo(CrowdManager& crowd, CrowdAgentHandle handle, const float* goal)
{
    Nav::dtPolyRef ref = 0;
    float nearest[3];
    crowd.GetNavMeshQuery()->findNearestPoly(goal, crowd.GetQueryHalfExtents(), crowd.GetAgentFilter(handle), &ref,
                                             nearest);
    return ref != 0 && crowd.RequestMoveTarget(handle, ref, nearest);
}

float Dist2D(const float* a, const float* b)
{
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

GridLayout Floor(int tileX, int tileY, float tileSize, int cells, float height = 0.0f)
{
    GridLayout layout;
    layout.tileX = tileX;
    layout.tileY = tileY;
    layout.tileSize = tileSize;
    layout.cells = cells;
    layout.height = height;
    return layout;
}
// A wall of layer 5 down the middle of one tile, crossed by a one-way link.
GridLayout WalledFloor()
{
    GridLayout layout = Floor(0, 0, 16, 8);
    layout.area = [](int i, int) -> uint8_t { return (i == 3 || i == 4) ? 5 : 0; };
    layout.offMesh.push_back({{5, 0, 8}, {11, 0, 8}, 0.5f, false, 0, 0});
    return layout;
}
constexpr uint32_t kNoWall = ~(1u << 5);
} // namespace CrowdTestsCpp

using namespace CrowdTestsCpp;

TEST(Crowd, JobCountFollowsWorkersAndAgents)
{
    struct Case
    {
        int workers, agents, jobs;
    } cases[] = {{0, 1000, 1}, {8, 49, 1}, {1, 100, 2}, {1, 101, 2}, {3, 200, 4}, {8, 1000, 16}, {2, 5000, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(CrowdManager::JobCount(c.workers, c.agents), c.jobs) << c.workers << " workers, " << c.agents;
}

// Two hundred agents cross a 2 x 2 tile floor; the same frames on one job
// and on four jobs over three workers end bit for bit alike. Placed in
// order, neighbours mostly share a slice; placed with a stride, the agents
// that touch and push each other sit in different slices.
TEST(Crowd, AgentsReachTheirGoalsAlikeAtAnyWorkerCount)
{
    CrowdTestMesh floor({Floor(0, 0, 16, 8), Floor(1, 0, 16, 8), Floor(0, 1, 16, 8), Floor(1, 1, 16, 8)});
    ASSERT_TRUE(floor.ok);
    constexpr int kAgents = 200;
    // Agent frames in which collisions pushed the agent: the sliced collision rounds ran for real.
    int pushed = 0;
    int stride = 1;
    auto run = [&](int workers, std::vector<float>& positions, int& jobs)
    {
        JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount, -1);
        auto crowd = MakeCrowd(floor.mesh);
        crowd->SetJobScheduler(&scheduler);
        std::vector<CrowdAgentHandle> handles(kAgents, -1);
        std::vector<float> goals;
        for (int i = 0; i < kAgents; ++i)
        {
            // Columns on the left walk to the same columns on the right, and back.
            const int place = i * stride % kAgents;
            const int row = place % 20, col = place / 20;
            const bool leftward = (row % 2) == 1;
            const float start[3] = {leftward ? 30.0f - col * 1.2f : 2.0f + col * 1.2f, 0, 1.0f + row * 1.5f};
            const float goal[3] = {leftward ? 2.0f + col * 1.2f : 30.0f - col * 1.2f, 0, start[2]};
            ASSERT_TRUE(crowd->AddAgent(handles[size_t(i)], start, AgentParams()));
            ASSERT_TRUE(SendTo(*crowd, handles[size_t(i)], goal));
            goals.insert(goals.end(), goal, goal + 3);
        }
        for (int frame = 0; frame < 400; ++frame)
        {
            crowd->Update(nullptr, 1.0f / 20.0f);
            for (const CrowdAgentHandle handle : handles)
            {
                const float* push = crowd->GetAgent(handle)->displacement;
                pushed += push[0] != 0 || push[2] != 0;
            }
        }
        jobs = crowd->GetLastJobCount();
        int arrived = 0;
        for (int i = 0; i < kAgents; ++i)
        {
            const float* p = crowd->GetAgent(handles[size_t(i)])->position;
            positions.insert(positions.end(), p, p + 3);
            if (Dist2D(p, &goals[size_t(i) * 3]) < 0.6f)
                arrived++;
        }
        EXPECT_EQ(arrived, kAgents) << workers << " workers";
    };
    for (const int placing : {1, 37})
    {
        SCOPED_TRACE(placing);
        stride = placing;
        pushed = 0;
        std::vector<float> serial, parallel;
        int serialJobs = 0, parallelJobs = 0;
        run(0, serial, serialJobs);
        EXPECT_GT(pushed, 0);
        run(3, parallel, parallelJobs);
        EXPECT_EQ(serialJobs, 1);
        EXPECT_EQ(parallelJobs, 4);
        ASSERT_EQ(serial.size(), parallel.size());
        EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(float)), 0);
    }
}

TEST(Crowd, SlotsAndRequestsFollowTheirRules)
{
    CrowdTestMesh floor({Floor(0, 0, 16, 8)});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);

    // Far from the mesh: no slot, the free list as it was.
    CrowdAgentHandle far = 7;
    const float away[3] = {100, 0, 100};
    const int head = crowd->GetFreeSlotHead();
    EXPECT_FALSE(crowd->AddAgent(far, away, AgentParams()));
    EXPECT_EQ(far, -1);
    EXPECT_EQ(crowd->GetFreeSlotHead(), head);

    // A fifth agent doubles the table.
    CrowdAgentHandle handles[5];
    for (int i = 0; i < 5; ++i)
    {
        const float at[3] = {2.0f + 2 * i, 0, 2};
        ASSERT_TRUE(crowd->AddAgent(handles[i], at, AgentParams()));
    }
    EXPECT_EQ(crowd->GetAgentCapacity(), 8);

    // Forty layer costs: the first 32 are taken.
    std::vector<float> costs(40);
    for (int i = 0; i < 40; ++i)
        costs[size_t(i)] = 1.0f + float(i);
    crowd->SetAgentLayerCosts(handles[0], costs.data(), 40);
    EXPECT_EQ(crowd->GetAgentFilter(handles[0])->getAreaCost(31), 32.0f);
    EXPECT_EQ(crowd->GetAgentFilter(handles[0])->getAreaCost(32), 1.0f);

    // Only a changed walkable mask makes a long path stale.
    const float goal[3] = {15, 0, 15};
    ASSERT_TRUE(SendTo(*crowd, handles[1], goal));
    crowd->Update(nullptr, 0.05f);
    ASSERT_GT(crowd->GetAgent(handles[1])->corridor.getPathCount(), 1);
    EXPECT_FALSE(crowd->IsPathStale(handles[1]));
    CrowdAgentParams faster = AgentParams();
    faster.maxSpeed = 5;
    crowd->UpdateAgentParameters(handles[1], faster);
    EXPECT_FALSE(crowd->IsPathStale(handles[1]));
    faster.walkableMask = 0xffu;
    crowd->UpdateAgentParameters(handles[1], faster);
    EXPECT_TRUE(crowd->IsPathStale(handles[1]));

    // Requests of removed agents wait while no agent is active.
    ASSERT_TRUE(SendTo(*crowd, handles[2], goal));
    for (CrowdAgentHandle& handle : handles)
        crowd->RemoveAgent(handle);
    EXPECT_EQ(handles[4], -1);
    crowd->Update(nullptr, 0.05f);
    EXPECT_EQ(crowd->GetMoveRequestCount(), 1);

    // The lowest free obstacle slot is reused.
    CrowdObstacleHandle obstacles[3];
    for (CrowdObstacleHandle& obstacle : obstacles)
        ASSERT_TRUE(crowd->AddObstacle(obstacle));
    crowd->RemoveObstacle(obstacles[1]);
    EXPECT_EQ(obstacles[1], -1);
    CrowdObstacleHandle again = -1;
    ASSERT_TRUE(crowd->AddObstacle(again));
    EXPECT_EQ(again, 1);
}

// The higher-ranked agent ignores the lower one; agents on the same spot
// are pushed apart in opposite directions.
TEST(Crowd, NeighboursFollowPriorityAndCoincidentAgentsPart)
{
    CrowdTestMesh floor({Floor(0, 0, 16, 8)});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);
    CrowdAgentParams high = AgentParams(), low = AgentParams();
    high.priority = 80;
    low.priority = 20;
    CrowdAgentHandle a = -1, b = -1;
    const float pa[3] = {4, 0, 4}, pb[3] = {4.5f, 0, 4};
    ASSERT_TRUE(crowd->AddAgent(a, pa, high));
    ASSERT_TRUE(crowd->AddAgent(b, pb, low));
    crowd->Update(nullptr, 0.05f);
    EXPECT_EQ(crowd->GetAgent(a)->neighbourCount, 0);
    ASSERT_EQ(crowd->GetAgent(b)->neighbourCount, 1);
    EXPECT_EQ(crowd->GetAgent(b)->neighbours[0].time, 0.0f);

    auto twins = MakeCrowd(floor.mesh);
    CrowdAgentHandle c = -1, d = -1;
    const float same[3] = {4, 0, 8}, goal[3] = {12, 0, 8};
    ASSERT_TRUE(twins->AddAgent(c, same, AgentParams()));
    ASSERT_TRUE(twins->AddAgent(d, same, AgentParams()));
    ASSERT_TRUE(SendTo(*twins, c, goal));
    ASSERT_TRUE(SendTo(*twins, d, goal));
    for (int frame = 0; frame < 3; ++frame)
        twins->Update(nullptr, 0.05f);
    const float dz = twins->GetAgent(c)->position[2] - 8.0f;
    const float ez = twins->GetAgent(d)->position[2] - 8.0f;
    EXPECT_NE(dz, 0.0f);
    EXPECT_LT(dz * ez, 0.0f) << "pushed to opposite sides";
}

// An obstacle cylinder on the straight way is walked around.
TEST(Crowd, AgentsWalkAroundObstacles)
{
    CrowdTestMesh floor({Floor(0, 0, 16, 8)});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);
    CrowdAgentHandle agent = -1;
    const float start[3] = {2, 0, 8}, goal[3] = {14, 0, 8};
    ASSERT_TRUE(crowd->AddAgent(agent, start, AgentParams(0.4f)));
    CrowdObstacleHandle obstacle = -1;
    ASSERT_TRUE(crowd->AddObstacle(obstacle));
    const float centre[3] = {8, 0, 8};
    crowd->SetObstaclePosition(obstacle, centre);
    crowd->SetObstacleShape(obstacle, 1.0f, 2.0f);
    ASSERT_TRUE(SendTo(*crowd, agent, goal));
    float closest = 100;
    for (int frame = 0; frame < 200; ++frame)
    {
        crowd->Update(nullptr, 0.05f);
        closest = std::min(closest, Dist2D(crowd->GetAgent(agent)->position, centre));
    }
    EXPECT_GT(closest, 1.0f + 0.4f - 0.05f);
    EXPECT_LT(Dist2D(crowd->GetAgent(agent)->position, goal), 0.3f);
}

// A wall of a layer the agents may not walk, crossed by a one-way link: the
// second agent waits at the link until the first is over.
TEST(Crowd, AnOccupiedLinkMakesTheNextAgentWait)
{
    CrowdTestMesh floor({WalledFloor()});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);
    const uint32_t mask = kNoWall;
    CrowdAgentHandle a = -1, b = -1;
    const float pa[3] = {1, 0, 6}, pb[3] = {1, 0, 10}, goal[3] = {14, 0, 8};
    ASSERT_TRUE(crowd->AddAgent(a, pa, AgentParams(0.3f, mask)));
    ASSERT_TRUE(crowd->AddAgent(b, pb, AgentParams(0.3f, mask)));
    ASSERT_TRUE(SendTo(*crowd, a, goal));
    ASSERT_TRUE(SendTo(*crowd, b, goal));
    bool waited = false;
    int traversals = 0;
    uint8_t previous[2] = {0, 0};
    for (int frame = 0; frame < 300; ++frame)
    {
        crowd->Update(nullptr, 0.05f);
        const CrowdAgent* agents[2] = {crowd->GetAgent(a), crowd->GetAgent(b)};
        EXPECT_FALSE(agents[0]->state == kCrowdAgentTraversingLink && agents[1]->state == kCrowdAgentTraversingLink);
        for (int k = 0; k < 2; ++k)
        {
            if (agents[k]->state == kCrowdAgentWaitingForLink && agents[1 - k]->state == kCrowdAgentTraversingLink)
            {
                waited = true;
                EXPECT_EQ(agents[k]->desiredSpeed, 0.0f);
            }
            if (agents[k]->state == kCrowdAgentTraversingLink && previous[k] != kCrowdAgentTraversingLink)
                traversals++;
            previous[k] = agents[k]->state;
        }
    }
    EXPECT_TRUE(waited);
    EXPECT_EQ(traversals, 2);
    EXPECT_LT(Dist2D(crowd->GetAgent(a)->position, goal), 1.0f);
    EXPECT_LT(Dist2D(crowd->GetAgent(b)->position, goal), 1.0f);
}

// A ladder between two floors over the same cell: the crossing has no
// horizontal length and ends at the link's end, not at NaN.
TEST(Crowd, ACrossingWithoutHorizontalLengthEndsAtTheLinkEnd)
{
    GridLayout lower = Floor(0, 0, 8, 4, 0.0f);
    lower.offMesh.push_back({{4, 0, 4}, {4, 3, 4}, 0.5f, true, 0, 0});
    CrowdTestMesh floors({lower, Floor(0, 0, 8, 4, 3.0f)}, {0, 1});
    ASSERT_TRUE(floors.ok);
    auto crowd = MakeCrowd(floors.mesh);
    CrowdAgentHandle agent = -1;
    const float start[3] = {1, 0, 1}, goal[3] = {7, 3, 7};
    ASSERT_TRUE(crowd->AddAgent(agent, start, AgentParams()));
    ASSERT_TRUE(SendTo(*crowd, agent, goal));
    // The crossing starts and ends within one frame: the agent stands at the
    // link's end then.
    bool crossed = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        const float before = crowd->GetAgent(agent)->position[1];
        crowd->Update(nullptr, 0.05f);
        const CrowdAgent* state = crowd->GetAgent(agent);
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(std::isfinite(state->position[k]) && std::isfinite(state->actualVelocity[k]) &&
                        std::isfinite(state->velocity[k]))
                << "frame " << frame;
        EXPECT_TRUE(state->corridorState & kCrowdPathValid) << "frame " << frame;
        if (before == 0.0f && state->position[1] != 0.0f)
        {
            crossed = true;
            EXPECT_FLOAT_EQ(state->position[0], 4.0f);
            EXPECT_FLOAT_EQ(state->position[1], 3.0f);
            EXPECT_FLOAT_EQ(state->position[2], 4.0f);
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_FLOAT_EQ(crowd->GetAgent(agent)->position[1], 3.0f)
        << crowd->GetAgent(agent)->position[0] << " " << crowd->GetAgent(agent)->position[2];
    EXPECT_LT(Dist2D(crowd->GetAgent(agent)->position, goal), 0.3f);
}

// Without automatic traversal an agent entering a link stays on it, at its
// start, until it is relocated; the link stays occupied meanwhile.
TEST(Crowd, AgentsWithoutAutomaticTraversalStayOnTheLink)
{
    CrowdTestMesh floor({WalledFloor()});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);
    CrowdAgentParams params = AgentParams(0.3f, kNoWall);
    params.updateFlags &= uint8_t(~kCrowdAutoTraverseOffMeshLink);
    CrowdAgentHandle agent = -1;
    const float start[3] = {1, 0, 8}, goal[3] = {14, 0, 8};
    ASSERT_TRUE(crowd->AddAgent(agent, start, params));
    ASSERT_TRUE(SendTo(*crowd, agent, goal));
    for (int frame = 0; frame < 100; ++frame)
        crowd->Update(nullptr, 0.05f);
    ASSERT_EQ(crowd->GetAgent(agent)->state, kCrowdAgentTraversingLink);
    const CrowdAgentAnimation* anim = crowd->GetAgentAnimation(agent);
    EXPECT_EQ(anim->progress, 0.0f);
    EXPECT_TRUE(crowd->IsOffMeshConnectionOccupied(anim->offMeshConnection));
    EXPECT_TRUE(std::isinf(crowd->GetRemainingDistance(agent)));
    const Nav::dtPolyRef connection = anim->offMeshConnection;
    crowd->RemoveAgent(agent);
    crowd->Update(nullptr, 0.05f);
    EXPECT_FALSE(crowd->IsOffMeshConnectionOccupied(connection));
}

namespace CrowdTestsCpp
{
// Walls of layer 5 across a wide floor, open at alternate ends, so that a
// search from one side to the other needs several frames of iterations.
GridLayout Serpentine()
{
    GridLayout layout = Floor(0, 0, 44, 22);
    layout.area = [](int i, int j) -> uint8_t
    {
        if (i % 6 != 5)
            return 0;
        const bool openAtTop = (i / 6) % 2 == 0;
        return j == (openAtTop ? 21 : 0) ? 0 : 5;
    };
    return layout;
}

Nav::dtPolyRef PolyAt(CrowdManager& crowd, CrowdAgentHandle handle, const float* point, float* nearest)
{
    Nav::dtPolyRef ref = 0;
    crowd.GetNavMeshQuery()->findNearestPoly(point, crowd.GetQueryHalfExtents(), crowd.GetAgentFilter(handle), &ref,
                                             nearest);
    return ref;
}
} // namespace CrowdTestsCpp

// Changing the target while the agent's search runs: an adjustment is folded
// into the running request and its path end joined to the result; a new
// request restarts the search and the old result is never used.
TEST(Crowd, TargetsChangedWhileTheSearchRunsAreHonoured)
{
    CrowdTestMesh floor({Serpentine()});
    ASSERT_TRUE(floor.ok);
    const float start[3] = {1, 0, 1}, first[3] = {43, 0, 39}, adjusted[3] = {43, 0, 43}, other[3] = {37, 0, 3};
    enum class Change
    {
        Adjust,
        Request,
        AdjustThenRequest
    };
    struct Case
    {
        Change change;
        const float* expected;
    };
    const Case cases[] = {{Change::Adjust, adjusted}, {Change::Request, other}, {Change::AdjustThenRequest, other}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "change " << int(c.change));
        auto crowd = MakeCrowd(floor.mesh);
        CrowdAgentHandle agent = -1;
        ASSERT_TRUE(crowd->AddAgent(agent, start, AgentParams(0.4f, kNoWall)));
        float target[3];
        const Nav::dtPolyRef firstPoly = PolyAt(*crowd, agent, first, target);
        ASSERT_NE(firstPoly, 0u);
        ASSERT_TRUE(crowd->RequestMoveTarget(agent, firstPoly, target));
        crowd->Update(nullptr, 0.05f);
        ASSERT_EQ(crowd->GetMoveRequestCount(), 1);
        ASSERT_EQ(crowd->GetMoveRequest(0)->state, CrowdMoveRequest::kWaitingForPath) << "the search runs on";

        float expected[3];
        const Nav::dtPolyRef expectedPoly = PolyAt(*crowd, agent, c.expected, expected);
        ASSERT_NE(expectedPoly, 0u);
        if (c.change != Change::Request)
        {
            float at[3];
            const Nav::dtPolyRef poly = PolyAt(*crowd, agent, adjusted, at);
            ASSERT_TRUE(crowd->AdjustMoveTarget(agent, poly, at));
        }
        if (c.change != Change::Adjust)
        {
            ASSERT_TRUE(crowd->RequestMoveTarget(agent, expectedPoly, expected));
        }
        crowd->Update(nullptr, 0.05f);
        if (c.change == Change::Adjust)
        {
            // Folded in: the request now ends at the adjusted point, over the polygons moved through.
            ASSERT_EQ(crowd->GetMoveRequestCount(), 1) << "the search still runs";
            const CrowdMoveRequest& request = *crowd->GetMoveRequest(0);
            EXPECT_EQ(request.adjustedPoly, 0u);
            EXPECT_FLOAT_EQ(request.targetPosition[0], expected[0]);
            EXPECT_FLOAT_EQ(request.targetPosition[2], expected[2]);
            EXPECT_GT(request.pathEndCount, 1);
            EXPECT_EQ(request.pathEnd[request.pathEndCount - 1], expectedPoly);
        }
        int frames = 0;
        while (crowd->GetMoveRequestCount() > 0 && frames < 20)
        {
            crowd->Update(nullptr, 0.05f);
            frames++;
        }
        ASSERT_EQ(crowd->GetMoveRequestCount(), 0);
        const CrowdAgent& state = *crowd->GetAgent(agent);
        EXPECT_EQ(state.corridorState, kCrowdPathValid) << "valid and not partial";
        EXPECT_EQ(state.corridor.getLastPoly(), expectedPoly);
        EXPECT_FLOAT_EQ(state.corridor.getTarget()[0], expected[0]);
        EXPECT_FLOAT_EQ(state.corridor.getTarget()[2], expected[2]);
        for (int frame = 0; frame < 1200; ++frame)
            crowd->Update(nullptr, 0.05f);
        EXPECT_LT(Dist2D(crowd->GetAgent(agent)->position, expected), 0.3f);
    }
}

// Walking agents with corridors of three polygons or more gather time; once
// per frame the one with the most above half a second (the first on ties)
// has its topology optimised and starts again from 0.
TEST(Crowd, OneTopologyOptimisationPerFrameGoesToTheLongestWaiting)
{
    CrowdTestMesh floor({Floor(0, 0, 16, 8)});
    ASSERT_TRUE(floor.ok);
    auto crowd = MakeCrowd(floor.mesh);
    CrowdAgentHandle a = -1, b = -1, shortPath = -1;
    const float pa[3] = {1, 0, 1}, pb[3] = {1, 0, 15}, pc[3] = {13, 0, 9};
    const float ga[3] = {15, 0, 7}, gb[3] = {15, 0, 13}, gc[3] = {15, 0, 9};
    ASSERT_TRUE(crowd->AddAgent(a, pa, AgentParams()));
    ASSERT_TRUE(crowd->AddAgent(b, pb, AgentParams()));
    ASSERT_TRUE(crowd->AddAgent(shortPath, pc, AgentParams()));
    ASSERT_TRUE(SendTo(*crowd, a, ga));
    ASSERT_TRUE(SendTo(*crowd, b, gb));
    ASSERT_TRUE(SendTo(*crowd, shortPath, gc));
    // Times after each frame of 0.3 s: a and b tie at 0.6 and a, first in
    // order, goes first; b follows with 0.9 the frame after.
    const float expected[][2] = {{0.3f, 0.3f}, {0.0f, 0.6f}, {0.3f, 0.0f}, {0.0f, 0.3f}};
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        crowd->Update(nullptr, 0.3f);
        ASSERT_GE(crowd->GetAgent(a)->corridor.getPathCount(), 3);
        ASSERT_GE(crowd->GetAgent(b)->corridor.getPathCount(), 3);
        ASSERT_LE(crowd->GetAgent(shortPath)->corridor.getPathCount(), 2);
        EXPECT_FLOAT_EQ(crowd->GetAgent(a)->topologyTime, expected[frame][0]);
        EXPECT_FLOAT_EQ(crowd->GetAgent(b)->topologyTime, expected[frame][1]);
        EXPECT_EQ(crowd->GetAgent(shortPath)->topologyTime, 0.0f) << "two polygons gather no time";
    }
}
