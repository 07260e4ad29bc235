// One crowd frame of 1 000 agents walking between random points of the
// carved 8 x 8-tile mesh: our crowd on 1 and 4 workers against Debian's
// DetourCrowd (single-threaded) on the same polygons, agents, goals and
// avoidance quality. Every 100 frames all agents get new goals (untimed),
// so the crowd keeps walking however long a run lasts.

#include <benchmark/benchmark.h>
#include <DetourCrowd.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

namespace NavCrowdBench
{
// Both crowds and every goal round are sized by this count, so index i means the same agent in the
// starts, the goals and the handles.
constexpr int kAgents = 1000;
// 100 frames of 1/30 s are about 3.3 s of walking, so at a top speed of 3.5 an agent covers at
// most about 11.7 units before its next goal.
constexpr int kRetargetFrames = 100;
constexpr float kFrame = 1.0f / 30.0f;

struct Points
{
    std::vector<std::array<float, 3>> starts;
    std::vector<std::vector<std::array<float, 3>>> goalRounds;
};

// Built on the first call and shared by both benchmarks. Callers test ok before they use it.
NavMeshOracleMesh& Mesh()
{
    static NavMeshOracleMesh mesh(true, 8, 8);
    return mesh;
}

// Points on the mesh, the same for both crowds.
const Points& BenchPoints()
{
    static const Points points = []
    {
        Points p;
        std::mt19937 random(11);
        // With half extents of 0.5, a probe's search box stays between 0 and 64 on both axes.
        std::uniform_real_distribution<float> coordinate(0.5f, 63.5f);
        const float extents[3] = {0.5f, 1, 0.5f};
        Nav::dtQueryFilter filter;
        auto onMesh = [&]
        {
            // Draws again until the probe's box touches a polygon, since ref stays 0 in a hole.
            // The loop ends only on a mesh that has polygons, which is why the benchmarks test ok
            // before they ask for points.
            for (;;)
            {
                const float probe[3] = {coordinate(random), 0.2f, coordinate(random)};
                Nav::dtPolyRef ref = 0;
                std::array<float, 3> nearest{};
                Mesh().ourQuery.findNearestPoly(probe, extents, &filter, &ref, nearest.data());
                if (ref != 0)
                    return nearest;
            }
        };
        // Starts and goals come from one random sequence, so a change to the order or number of
        // draws here moves every later point.
        for (int i = 0; i < kAgents; ++i)
            p.starts.push_back(onMesh());
        for (int round = 0; round < 8; ++round)
        {
            p.goalRounds.emplace_back();
            for (int i = 0; i < kAgents; ++i)
                p.goalRounds.back().push_back(onMesh());
        }
        return p;
    }();
    return points;
}

void BM_NavCrowdOurs(benchmark::State& state)
{
    if (!Mesh().ok)
    {
        state.SkipWithError("mesh not built");
        return;
    }
    const Points& points = BenchPoints();
    // Declared before the crowd, which keeps a pointer to it, so it outlives the crowd.
    JobScheduler scheduler(int(state.range(0)), JobScheduler::kDefaultGroupCount, -1);
    auto crowd = std::make_unique<CrowdManager>();
    crowd->Init(4, 100);
    crowd->SetNavMesh(&Mesh().ourMesh, 10 * Mesh().ourMesh.getTile(0)->header->walkableRadius);
    crowd->SetAvoidanceQualityLevels();
    crowd->SetJobScheduler(&scheduler);
    CrowdAgentParams params;
    params.radius = 0.3f;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    params.updateFlags = kCrowdObstacleAvoidance | kCrowdAutoBraking;
    // Level 3 is the slot that the Detour benchmark fills by hand below.
    params.obstacleAvoidanceType = 3;
    std::vector<CrowdAgentHandle> handles(kAgents, -1);
    for (int i = 0; i < kAgents; ++i)
        crowd->AddAgent(handles[size_t(i)], points.starts[size_t(i)].data(), params);
    const float* extents = crowd->GetQueryHalfExtents();
    // Round numbers wrap, so with eight rounds, round 8 uses the goals of round 0 again. The
    // polygon is looked up through the crowd's own query because the stored goals hold positions
    // only.
    auto retarget = [&](size_t round)
    {
        const auto& goals = points.goalRounds[round % points.goalRounds.size()];
        for (int i = 0; i < kAgents; ++i)
        {
            Nav::dtPolyRef ref = 0;
            float nearest[3];
            crowd->GetNavMeshQuery()->findNearestPoly(goals[size_t(i)].data(), extents,
                                                      crowd->GetAgentFilter(handles[size_t(i)]), &ref, nearest);
            crowd->RequestMoveTarget(handles[size_t(i)], ref, nearest);
        }
    };
    size_t frame = 0;
    // The first goals are set before timing starts, so the first measured frame already has agents
    // with somewhere to go.
    retarget(0);
    for (auto _ : state)
    {
        crowd->Update(nullptr, kFrame);
        // Frame 100 leads to round 1, frame 200 to round 2. Round 0 was used before the loop.
        if (++frame % kRetargetFrames == 0)
        {
            state.PauseTiming();
            retarget(frame / kRetargetFrames);
            state.ResumeTiming();
        }
    }
    // This is the job count of the last frame, not a sum or a mean over the run.
    state.counters["jobs"] = double(crowd->GetLastJobCount());
    for (CrowdAgentHandle& handle : handles)
        crowd->RemoveAgent(handle);
    crowd.reset();
}
// Wall time is measured because the main thread's CPU time would leave out what the workers do.
BENCHMARK(BM_NavCrowdOurs)->ArgName("workers")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NavCrowdOracle(benchmark::State& state)
{
    if (!Mesh().ok)
    {
        state.SkipWithError("mesh not built");
        return;
    }
    const Points& points = BenchPoints();
    ::dtCrowd* crowd = ::dtAllocCrowd();
    crowd->init(kAgents, 0.3f, Mesh().oracleMesh);
    ::dtObstacleAvoidanceParams quality = *crowd->getObstacleAvoidanceParams(0);
    // The settings start as a copy of Detour's level 0, so whatever is not set here keeps Detour's
    // default.
    quality.adaptiveDivs = 7;
    quality.adaptiveRings = 2;
    quality.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &quality);
    ::dtCrowdAgentParams params{};
    params.radius = 0.3f;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    // Both ranges scale with the agent's radius: 0.3 * 12 is 3.6 units and 0.3 * 30 is 9 units.
    params.collisionQueryRange = 0.3f * 12;
    params.pathOptimizationRange = 0.3f * 30;
    params.separationWeight = 2;
    params.updateFlags =
        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    params.obstacleAvoidanceType = 3;
    std::vector<int> ids(kAgents, -1);
    for (int i = 0; i < kAgents; ++i)
        ids[size_t(i)] = crowd->addAgent(points.starts[size_t(i)].data(), &params);
    // Filter 0 is the one the agents use, because params starts zeroed and its filter type is
    // never set.
    auto retarget = [&](size_t round)
    {
        const auto& goals = points.goalRounds[round % points.goalRounds.size()];
        for (int i = 0; i < kAgents; ++i)
        {
            ::dtPolyRef ref = 0;
            float nearest[3];
            Mesh().oracleQuery->findNearestPoly(goals[size_t(i)].data(), crowd->getQueryHalfExtents(),
                                                crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(ids[size_t(i)], ref, nearest);
        }
    };
    size_t frame = 0;
    retarget(0);
    for (auto _ : state)
    {
        crowd->update(kFrame, nullptr);
        if (++frame % kRetargetFrames == 0)
        {
            state.PauseTiming();
            retarget(frame / kRetargetFrames);
            state.ResumeTiming();
        }
    }
    for (int id : ids)
        crowd->removeAgent(id);
    ::dtFreeCrowd(crowd);
}
BENCHMARK(BM_NavCrowdOracle)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace NavCrowdBench
