// What the crowd's avoidance adds to plain velocity sampling: the early
// outs and the responsibility weight of a circle.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/NavMesh/Detour/ObstacleAvoidance.h"

namespace ObstacleAvoidanceTests
{
// Both early outs return 0, the number of velocities sampled. With no obstacles the desired
// velocity is copied, height included.
TEST(ObstacleAvoidance, NothingToAvoidKeepsTheDesiredVelocityAndNoSpeedStops)
{
    const Nav::dtObstacleAvoidanceParams params = Nav::dtDefaultObstacleAvoidanceParams();
    const float pos[3] = {0, 0, 0}, vel[3] = {0.3f, 0, 0.1f}, dvel[3] = {1.25f, 0.5f, -0.75f};
    Nav::dtObstacleAvoidanceQuery query;
    query.reset();
    float nvel[3];
    EXPECT_EQ(query.sampleVelocityAdaptive(pos, 0.5f, 2.0f, vel, dvel, nvel, &params), 0);
    EXPECT_EQ(nvel[0], dvel[0]);
    EXPECT_EQ(nvel[1], dvel[1]);
    EXPECT_EQ(nvel[2], dvel[2]);

    // A wall is added so that the second call is not answered by the no-obstacle exit. It is the
    // tiny top speed of 0.5e-5 that gives zero velocity.
    const float wallP[3] = {1, 0, -1}, wallQ[3] = {1, 0, 1};
    query.addSegment(wallP, wallQ);
    EXPECT_EQ(query.sampleVelocityAdaptive(pos, 0.5f, 0.5e-5f, vel, dvel, nvel, &params), 0);
    EXPECT_EQ(nvel[0], 0.0f);
    EXPECT_EQ(nvel[2], 0.0f);
}

// An oncoming circle: full responsibility swerves, none keeps the course.
TEST(ObstacleAvoidance, ResponsibilityWeightDecidesWhoSwerves)
{
    const Nav::dtObstacleAvoidanceParams params = Nav::dtDefaultObstacleAvoidanceParams();
    const float pos[3] = {0, 0, 0}, vel[3] = {1, 0, 0}, dvel[3] = {1, 0, 0};
    // The circles are 3 apart with radii of 0.5 each and close at speed 2, so they would touch
    // after one second.
    const float other[3] = {3, 0, 0}, otherVel[3] = {-1, 0, 0};
    float lateral[3];
    const float weights[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        // A new query for each weight keeps earlier circles out of the result.
        Nav::dtObstacleAvoidanceQuery query;
        query.reset();
        query.addCircle(other, 0.5f, otherVel, otherVel, weights[i]);
        float nvel[3];
        EXPECT_GT(query.sampleVelocityAdaptive(pos, 0.5f, 1.0f, vel, dvel, nvel, &params), 0);
        // Either side is a valid swerve, so only its size counts.
        lateral[i] = std::fabs(nvel[2]);
        EXPECT_LE(nvel[0] * nvel[0] + nvel[2] * nvel[2], 1.001f * 1.001f);
    }
    EXPECT_LT(lateral[0], 0.05f);
    EXPECT_GT(lateral[2], 0.2f);
    EXPECT_LE(lateral[1], lateral[2]);
}

TEST(ObstacleAvoidance, ExtraCirclesAndSegmentsAreDropped)
{
    Nav::dtObstacleAvoidanceQuery query;
    query.reset();
    const float p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
    // Twelve additions prove the cap only while both limits are below twelve.
    for (int i = 0; i < 12; ++i)
    {
        query.addCircle(p, 1, p, p, 1);
        query.addSegment(p, q);
    }
    EXPECT_EQ(query.getObstacleCircleCount(), Nav::dtObstacleAvoidanceQuery::kMaxCircles);
    EXPECT_EQ(query.getObstacleSegmentCount(), Nav::dtObstacleAvoidanceQuery::kMaxSegments);
}
} // namespace ObstacleAvoidanceTests
