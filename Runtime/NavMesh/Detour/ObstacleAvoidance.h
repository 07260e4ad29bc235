#pragma once

// Local avoidance by velocity sampling: candidate velocities around the
// desired one are scored by how far they stray from the desired and current
// velocities, which side they pass moving circles on, and how soon they would
// hit a circle or a wall; the best is refined on smaller rings. A circle's
// responsibility weight says how much of the avoidance this agent takes on
// (1 all, 0.5 shared, 0 none).

#include <cstdint>

namespace Nav
{
struct dtObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightSide;
    float weightToi;
    float horizTime;
    uint8_t gridSize; // unused: only adaptive sampling runs
    uint8_t adaptiveDivs;
    uint8_t adaptiveRings;
    uint8_t adaptiveDepth;
};

// The crowd's starting values for every quality level.
dtObstacleAvoidanceParams dtDefaultObstacleAvoidanceParams();

class dtObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxPatternDivs = 32;
    static constexpr int kMaxPatternRings = 4;
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;

    void reset();
    // Dropped silently when full.
    void addCircle(const float* pos, float rad, const float* vel, const float* dvel, float weight);
    void addSegment(const float* p, const float* q);

    // The best velocity into nvel; returns the number of samples scored.
    int sampleVelocityAdaptive(const float* pos, float rad, float vmax, const float* vel, const float* dvel,
                               float* nvel, const dtObstacleAvoidanceParams* params);

    int getObstacleCircleCount() const { return m_ncircles; }
    int getObstacleSegmentCount() const { return m_nsegments; }

private:
    struct Circle
    {
        float p[3];
        float vel[3];
        float dvel[3];
        float rad;
        float weight;
        float dp[3]; // direction towards the circle
        float np[3]; // the side to pass it on
    };
    struct Segment
    {
        float p[3];
        float q[3];
        bool touch;
    };
    void prepare(const float* pos, const float* dvel);
    float processSample(const float* vcand, const float* pos, float rad, const float* vel, const float* dvel,
                        float minPenalty) const;

    dtObstacleAvoidanceParams m_params{};
    float m_invHorizTime = 0;
    float m_invVmax = 0;
    Circle m_circles[kMaxCircles];
    int m_ncircles = 0;
    Segment m_segments[kMaxSegments];
    int m_nsegments = 0;
};

} // namespace Nav
