// Velocity sampling against Detour's on the same walls, at every quality
// level the crowd uses.

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <DetourObstacleAvoidance.h>
#include <gtest/gtest.h>

#include "Runtime/NavMesh/Detour/ObstacleAvoidance.h"

namespace NavMeshOracleAvoidanceTests
{
// One agent and the walls around it: position, current and desired velocity, top speed. A wall is
// six floats, its start point followed by its end point.
struct WallCase
{
    const char* name;
    float pos[3];
    float vel[3];
    float dvel[3];
    float vmax;
    std::vector<std::array<float, 6>> walls;
};

TEST(NavMeshOracleAvoidance, WallSamplingAgreesWithTheOracle)
{
    // The second corridor wall runs the opposite way to the first, and "touching" starts 0.005
    // from its wall. In "behind" the agent stands still and wants to move away from both walls.
    const WallCase cases[] = {
        {"wall ahead", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.0f, {{1, 0, -2, 1, 0, 2}}},
        {"corridor",
         {0, 0, 0},
         {0, 0, 1},
         {0.3f, 0, 1.5f},
         1.5f,
         {{-0.6f, 0, -3, -0.6f, 0, 3}, {0.6f, 0, 3, 0.6f, 0, -3}}},
        {"corner", {0.5f, 0, 0.5f}, {0.7f, 0, 0.7f}, {1, 0, 1}, 1.5f, {{2, 0, -1, 2, 0, 2}, {-1, 0, 2, 2, 0, 2}}},
        {"touching", {0, 0, 0.005f}, {0, 0, -1}, {0.2f, 0, -1}, 1.2f, {{-2, 0, 0, 2, 0, 0}}},
        {"behind", {0, 0, 0}, {0, 0, 0}, {-1, 0, 0.2f}, 3.5f, {{1, 0, -1, 1, 0, 1}, {3, 0, 1, 3, 0, -1}}},
    };
    // Each row holds divisions, rings and depth. With five wall cases this makes 20 comparisons.
    const uint8_t quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (const WallCase& c : cases)
        for (const auto& q : quality)
        {
            SCOPED_TRACE(testing::Message()
                         << c.name << " divs " << int(q[0]) << " rings " << int(q[1]) << " depth " << int(q[2]));
            Nav::dtObstacleAvoidanceParams ours = Nav::dtDefaultObstacleAvoidanceParams();
            ours.adaptiveDivs = q[0];
            ours.adaptiveRings = q[1];
            ours.adaptiveDepth = q[2];
            ::dtObstacleAvoidanceParams theirs;
            // Our defaults are copied over, so both sides weigh a velocity alike and a difference
            // can only come from the sampling.
            theirs.velBias = ours.velBias;
            theirs.weightDesVel = ours.weightDesVel;
            theirs.weightCurVel = ours.weightCurVel;
            theirs.weightSide = ours.weightSide;
            theirs.weightToi = ours.weightToi;
            theirs.horizTime = ours.horizTime;
            // Used by Detour's grid sampling only; the adaptive sampling called below doesn't read
            // it.
            theirs.gridSize = 33;
            theirs.adaptiveDivs = q[0];
            theirs.adaptiveRings = q[1];
            theirs.adaptiveDepth = q[2];

            Nav::dtObstacleAvoidanceQuery query;
            query.reset();
            ::dtObstacleAvoidanceQuery* oracle = ::dtAllocObstacleAvoidanceQuery();
            // Room for 8 circles and 8 segments, while no case has more than two walls.
            ASSERT_TRUE(oracle->init(8, 8));
            oracle->reset();
            for (const auto& w : c.walls)
            {
                // Walls go in the same order on both sides, with the end point starting at the
                // fourth float.
                query.addSegment(&w[0], &w[3]);
                oracle->addSegment(&w[0], &w[3]);
            }
            float ourVel[3], theirVel[3];
            const int ourSamples = query.sampleVelocityAdaptive(c.pos, 0.5f, c.vmax, c.vel, c.dvel, ourVel, &ours);
            const int theirSamples =
                oracle->sampleVelocityAdaptive(c.pos, 0.5f, c.vmax, c.vel, c.dvel, theirVel, &theirs);
            ::dtFreeObstacleAvoidanceQuery(oracle);
            // The sample count is compared as well, since two different search patterns could
            // still end at the same velocity.
            EXPECT_EQ(ourSamples, theirSamples);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(ourVel[k], theirVel[k]) << "component " << k;
        }
}
} // namespace NavMeshOracleAvoidanceTests

#endif
