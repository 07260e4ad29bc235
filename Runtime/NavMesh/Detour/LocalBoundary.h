#pragma once

// The wall segments near an agent, nearest first, collected from the
// polygons around it; an edge counts as a wall when nothing the agent's
// filter allows lies behind it.

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
class dtLocalBoundary
{
public:
    static constexpr int kMaxLocalSegs = 8;
    static constexpr int kMaxLocalPolys = 16;

    dtLocalBoundary() { reset(); }
    void reset();
    void update(dtPolyRef ref, const float* pos, float collisionQueryRange, const dtNavMeshQuery* query,
                const dtQueryFilter* filter);
    // Whether every polygon the walls came from still exists and passes the filter.
    bool isValid(const dtNavMeshQuery* query, const dtQueryFilter* filter) const;

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const float* getSegment(int i) const { return m_segs[i].s; }

private:
    struct Segment
    {
        float s[6]; // start and end
        float d;    // squared distance from the centre, for ordering
    };
    void addSegment(float dist, const float* s);

    float m_center[3];
    Segment m_segs[kMaxLocalSegs];
    int m_nsegs = 0;
    dtPolyRef m_polys[kMaxLocalPolys];
    int m_npolys = 0;
};

} // namespace Nav
