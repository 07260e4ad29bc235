#pragma once

// The crowd: every navigation agent of the scene moved over the mesh together,
// once per frame. Agent data lives in parallel arrays indexed by slot; the
// frame runs as passes over the dense list of active agents, and the passes
// that only write their own agents run as job groups on the job scheduler,
// each job with a query of its own. Every pass reads other agents only as
// they were before the pass, so results do not depend on how the list is cut
// into jobs or on the worker count. Main thread, outside the update.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/NavMesh/Detour/LocalBoundary.h"
#include "Runtime/NavMesh/Detour/ObstacleAvoidance.h"
#include "Runtime/NavMesh/Detour/PathCorridor.h"
#include "Runtime/NavMesh/Detour/PathQueue.h"
#include "Runtime/NavMesh/Detour/ProximityGrid.h"

class JobScheduler;

using CrowdAgentHandle = int32_t;
using CrowdObstacleHandle = int32_t;

struct CrowdAgentParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    int32_t priority = 49; // larger is more important
    uint8_t updateFlags = 0;
    uint8_t obstacleAvoidanceType = 0;
    uint32_t walkableMask = 0xffffffffu;
};

enum CrowdUpdateFlags : uint8_t
{
    kCrowdObstacleAvoidance = 1,
    kCrowdAutoTraverseOffMeshLink = 2,
    kCrowdAutoBraking = 4
};

enum CrowdAgentMotion : uint8_t
{
    kCrowdAgentIdle = 0,
    kCrowdAgentWalking = 1,
    kCrowdAgentTraversingLink = 2,
    kCrowdAgentWaitingForLink = 3
};

enum CrowdCorridorFlags : uint8_t
{
    kCrowdPathValid = 1,
    kCrowdPathPartial = 2
};

struct CrowdNeighbour
{
    int32_t id; // grid id: active agents first, then obstacles
    float time; // time to contact, 0 when overlapping
};

struct CrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    Nav::dtPathCorridor corridor;
    uint8_t corridorState = 0;
    uint32_t pathStamp = 0;
    Nav::dtLocalBoundary boundary;
    CrowdAgentParams params;
    CrowdNeighbour neighbours[kMaxNeighbours] = {};
    int32_t neighbourCount = 0; // the next free slot while the slot is free
    Nav::dtPolyRef cornerPolys[kMaxCorners] = {};
    float cornerVerts[kMaxCorners * 3] = {};
    uint8_t cornerFlags[kMaxCorners] = {};
    int32_t cornerCount = 0;
    float position[3] = {};
    float displacement[3] = {};
    float desiredVelocity[3] = {};
    float velocity[3] = {};
    float newVelocity[3] = {};
    float actualVelocity[3] = {};
    float remainingDistance = -1;
    float topologyTime = 0;
    float desiredSpeed = 0;
    uint8_t state = kCrowdAgentIdle;
    uint8_t active = 0;
    uint8_t stopped = 0;
    uint8_t arriving = 0;
    uint8_t pathPending = 0;
};

struct CrowdAgentAnimation
{
    float startPosition[3] = {};
    float connectionStart[3] = {};
    float connectionEnd[3] = {};
    Nav::dtPolyRef offMeshConnection = 0;
    float progress = 0;
    float length = 0;
};

// The agent's filter: 32 layer costs and the walkable layer mask.
class CrowdAgentFilter : public Nav::dtQueryFilter
{
public:
    CrowdAgentFilter();
    void Reset();
};

struct CrowdMoveRequest
{
    enum State : uint8_t
    {
        kFailed = 0,
        kDone = 1,
        kRequesting = 2,
        kWaitingForPath = 3,
        kAdjust = 4
    };
    static constexpr int kMaxPathEnd = 32;

    uint8_t state = kFailed;
    int32_t agent = -1;
    Nav::dtPolyRef targetPoly = 0;
    float targetPosition[3] = {};
    Nav::dtPathQueueRef searchRef = 0;
    Nav::dtPolyRef adjustedPoly = 0;
    float adjustedPosition[3] = {};
    Nav::dtPolyRef pathEnd[kMaxPathEnd] = {};
    int32_t pathEndCount = 0;
};

struct CrowdObstacle
{
    float position[3] = {};
    float velocity[3] = {};
    float radius = 0;
    float height = 0;
};

// Timers the crowd starts and stops around its work; records nothing.
class CrowdProfiler
{
public:
    virtual ~CrowdProfiler() = default;
    virtual void StartTimer(int) {}
    virtual void StopTimer(int) {}
    virtual float GetAccumulatedTime(int) const { return -1.0f; }
    bool m_LogEnabled = true;
    bool m_TimerEnabled = true;
};

class CrowdManager
{
public:
    static constexpr int kMaxPath = 256;
    static constexpr int kJobQueries = 16;
    static constexpr int kMinAgentsPerJob = 50;
    static constexpr int kAvoidanceParamSets = 5;

    CrowdManager();
    ~CrowdManager();
    CrowdManager(const CrowdManager&) = delete;
    CrowdManager& operator=(const CrowdManager&) = delete;

    bool Init(int agentCapacity, int pathIterations);
    bool SetNavMesh(const Nav::dtNavMesh* mesh, float agentRadius);
    void SetHeightMeshQuery(const Nav::dtHeightQuery* query);
    void Purge();
    void Update(CrowdProfiler* profiler, float deltaTime);

    // The scheduler the passes run on; null: the process's scheduler.
    void SetJobScheduler(JobScheduler* scheduler) { m_Scheduler = scheduler; }
    // Jobs a frame with this many active agents runs per pass on w workers.
    static int JobCount(int workers, int activeAgents);

    // Agents.
    bool AddAgent(CrowdAgentHandle& handle, const float* position, const CrowdAgentParams& params);
    void RemoveAgent(CrowdAgentHandle& handle);
    void UpdateAgentParameters(CrowdAgentHandle handle, const CrowdAgentParams& params);
    void SetAgentLayerCosts(CrowdAgentHandle handle, const float* costs, int count);
    bool RequestMoveTarget(CrowdAgentHandle handle, Nav::dtPolyRef polygon, const float* position);
    bool AdjustMoveTarget(CrowdAgentHandle handle, Nav::dtPolyRef polygon, const float* position);
    void ResetMoveTarget(CrowdAgentHandle handle);
    void MoveAgent(CrowdAgentHandle handle, const float* position);
    bool RelocateAgent(CrowdAgentHandle handle);
    void StopAgent(CrowdAgentHandle handle);
    void ResumeAgent(CrowdAgentHandle handle);
    float GetRemainingDistance(CrowdAgentHandle handle);
    const CrowdAgent* GetAgent(CrowdAgentHandle handle) const;
    const CrowdAgentAnimation* GetAgentAnimation(CrowdAgentHandle handle) const;
    const CrowdAgentFilter* GetAgentFilter(CrowdAgentHandle handle) const;
    void SetAgentOffMeshConnection(CrowdAgentHandle handle, Nav::dtPolyRef reference);
    bool IsPathStale(CrowdAgentHandle handle) const;

    // Obstacles.
    bool AddObstacle(CrowdObstacleHandle& handle);
    void RemoveObstacle(CrowdObstacleHandle& handle);
    void SetObstaclePosition(CrowdObstacleHandle handle, const float* position);
    void SetObstacleVelocity(CrowdObstacleHandle handle, const float* velocity);
    void SetObstacleShape(CrowdObstacleHandle handle, float radius, float height);
    const CrowdObstacle* GetObstacle(CrowdObstacleHandle handle) const;

    Nav::dtObstacleAvoidanceParams& GetAvoidanceParams(int type) { return m_AvoidanceParams[type]; }
    // Sets 1 (low) to 4 (high quality) from set 0 with finer sampling each.
    void SetAvoidanceQualityLevels();
    Nav::dtNavMeshQuery* GetNavMeshQuery() { return m_Query.get(); }
    const Nav::dtNavMesh* GetNavMesh() const { return m_NavMesh; }
    const float* GetQueryHalfExtents() const { return m_HalfExtents; }
    int GetAgentCapacity() const { return m_AgentCapacity; }
    int GetObstacleCapacity() const { return m_ObstacleCapacity; }
    int GetFreeSlotHead() const { return m_FreeHead; }
    int GetMoveRequestCount() const { return int(m_MoveRequestCount); }
    const CrowdMoveRequest* GetMoveRequest(int i) const { return &m_MoveRequests[size_t(i)]; }
    bool IsOffMeshConnectionOccupied(Nav::dtPolyRef reference) const;
    int GetActiveAgentCount() const { return m_ActiveAgentCount; }
    // The job count of the last update's passes.
    int GetLastJobCount() const { return m_LastJobCount; }

    struct JobSlice;

private:
    bool GrowAgents();
    bool GrowObstacles();
    bool RebuildGrid();
    CrowdAgent* ValidAgent(CrowdAgentHandle handle);
    const CrowdAgent* ValidAgent(CrowdAgentHandle handle) const;
    CrowdMoveRequest* FindRequest(int agent);
    CrowdMoveRequest* AppendRequest(int agent);
    void CompleteTraversal(int slot);
    void UpdateMoveRequests();
    void UpdateTopology(float deltaTime);
    void BuildProximityGrid();
    void RunPass(void* (*pass)(void*), int jobs, float deltaTime);
    void TriggerOffMeshConnections();
    void ResolveCollisions(int jobs, float deltaTime);
    void AdvanceTraversals(float deltaTime);
    float MeasureRemaining(const CrowdAgent& agent) const;

    static void* PassNeighbours(void* slice);
    static void* PassCorners(void* slice);
    // Both of the above for one slice: neither reads what the other writes
    // of any other agent, so they need no wait between them.
    static void* PassNeighboursAndCorners(void* slice);
    static void* PassSteering(void* slice);
    static void* PassAvoidance(void* slice);
    static void* PassIntegration(void* slice);
    static void* PassFinal(void* slice);
    // One round of pushing overlapping agents apart (the round in m_CollisionIteration).
    static void* PassCollisions(void* slice);

    int m_AgentCapacity = 0;
    int m_FreeHead = 0;
    int m_PathIterations = 100;
    std::vector<CrowdAgent> m_Agents;
    std::vector<CrowdAgentAnimation> m_Animations;
    // Held apart so queued searches keep pointing at them while the table grows.
    std::vector<std::unique_ptr<CrowdAgentFilter>> m_Filters;
    Nav::dtPathQueue m_PathQueue;
    Nav::dtObstacleAvoidanceParams m_AvoidanceParams[kAvoidanceParamSets];
    Nav::dtProximityGrid m_Grid;
    std::vector<Nav::dtPolyRef> m_PathResult;
    std::vector<Nav::dtPolyRef> m_Occupied;
    std::vector<int32_t> m_ActiveAgents;
    int m_ActiveAgentCount = 0;
    std::vector<int32_t> m_ActiveObstacles;
    int m_ActiveObstacleCount = 0;
    int m_GridAgentCount = 0;
    int m_ObstaclesInUse = 0;
    int m_ObstacleCapacity = 0;
    std::vector<uint8_t> m_ObstacleInUse;
    std::vector<CrowdObstacle> m_Obstacles;
    float m_HalfExtents[3] = {0, 0, 0};
    std::vector<CrowdMoveRequest> m_MoveRequests;
    int32_t m_MoveRequestCount = 0;
    std::unique_ptr<Nav::dtNavMeshQuery> m_Query;
    std::unique_ptr<Nav::dtNavMeshQuery> m_JobQueries[kJobQueries];
    const Nav::dtNavMesh* m_NavMesh = nullptr;
    JobScheduler* m_Scheduler = nullptr;
    int m_LastJobCount = 0;

    // Per frame, held to keep the update free of allocation.
    struct SnapResult
    {
        uint8_t snapped;
        float position[3];
    };
    std::vector<SnapResult> m_Snaps;
    std::vector<JobSlice> m_Slices;
    // The agents' places between collision rounds, by active index, read and written in turn.
    std::vector<float> m_CollisionPositions[2];
    int m_CollisionIteration = 0;
    std::vector<Nav::dtObstacleAvoidanceQuery> m_AvoidanceQueries;
};
