/*
 * Moves a pool of agents along navigation mesh corridors, with one Update per frame. Init sizes
 * the pools and drops any mesh, so SetNavMesh has to follow it before agents can be added. Within
 * Update, steps that touch shared state (move requests, the grid, occupied links, snaps,
 * crossings) run serially, while the passes split the active agents into slices that may run as
 * jobs. Neighbours and corners feed steering, steering feeds avoidance, integration moves the
 * positions, collision rounds push agents apart, and the final pass puts them back on their
 * corridors. Agents keep intermediate values in their own fields between passes, so the pass order
 * cannot be changed freely.
 */
#include "Runtime/NavMesh/Crowd/CrowdManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Jobs/JobScheduler.h"

using namespace Nav;

// One job's share of the active agents. The index picks the navigation and avoidance queries the
// job uses, so two slices that run together must not share an index.
struct CrowdManager::JobSlice
{
    CrowdManager* crowd;
    const int32_t* agents; // into the active list
    int count;
    int index;
    float deltaTime;
};

namespace CrowdManagerCpp
{
// Reported as the remaining distance when it cannot be told.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Grid items are identified by uint16_t, so agents and obstacles together must fit this many ids.
constexpr int kMaxGridIds = 65535;
constexpr int kMaxGridCandidates = 64;
constexpr float kCornerReached = 1e-4f; // squared horizontal distance
// Multiplies the agent's radius: with radius 0.5 a link triggers within 1.125.
constexpr float kTriggerRadius = 2.25f;
// Also in agent radii: radius 0.5 keeps apart from neighbours up to 1.25 away.
constexpr float kSeparationRange = 2.5f;
constexpr float kSeparationWeight = 0.7f;
constexpr float kCollisionResolve = 0.7f;
constexpr int kCollisionIterations = 4;
// Walking time an agent must exceed before its path topology may be optimised.
constexpr float kTopologyInterval = 0.5f;

void Copy(float* d, const float* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

void Zero(float* d)
{
    d[0] = d[1] = d[2] = 0;
}

float DistSqr2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

float Dist2D(const float* a, const float* b)
{
    return std::sqrt(DistSqr2D(a, b));
}

float Dist3D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Length3D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float LengthSqr3D(const float* v)
{
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// Twice the signed area in the xz plane. With a at the origin, b at x = 1 and c at z = 1 it is 0 *
// 0 - 1 * 1 = -1; with b and c swapped it is +1.
float TriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

// Moves v towards target by at most step (onto it when closer).
void MoveTowards(float* v, const float* target, float step)
{
    float dv[3] = {target[0] - v[0], target[1] - v[1], target[2] - v[2]};
    const float len = Length3D(dv);
    // Also catches a length of zero for any step from zero up, so the division below never sees
    // it.
    if (len <= step)
    {
        Copy(v, target);
        return;
    }
    const float s = step / len;
    for (int k = 0; k < 3; ++k)
        v[k] += dv[k] * s;
}

// 1 equal, 2 the other ranks higher, 0 lower.
float PriorityFactor(int32_t own, int32_t other, float equal, float higher)
{
    // With factors 0.5 and 1, two agents of equal rank each take half of the work; against a
    // higher rank the agent takes all of it, and against a lower one none.
    if (other == own)
        return equal;
    return other > own ? higher : 0.0f;
}
} // namespace CrowdManagerCpp

CrowdAgentFilter::CrowdAgentFilter()
{
    Reset();
}

void CrowdAgentFilter::Reset()
{
    for (int i = 0; i < 32; ++i)
        setAreaCost(i, 1.0f);
    setIncludeFlags(0xffffffffu);
    setExcludeFlags(0);
}

CrowdManager::CrowdManager()
{
    for (auto& params : m_AvoidanceParams)
        params = dtDefaultObstacleAvoidanceParams();
}

CrowdManager::~CrowdManager()
{
    Purge();
}

// Returns to the state before Init, without a mesh or queries. The avoidance parameter sets are
// not touched here; Init sets them back to defaults.
void CrowdManager::Purge()
{
    m_Agents.clear();
    m_Animations.clear();
    m_Filters.clear();
    m_MoveRequests.clear();
    m_MoveRequestCount = 0;
    m_ActiveAgents.clear();
    m_ActiveAgentCount = 0;
    m_ActiveObstacles.clear();
    m_ActiveObstacleCount = 0;
    m_Obstacles.clear();
    m_ObstacleInUse.clear();
    m_ObstaclesInUse = 0;
    m_ObstacleCapacity = 0;
    m_AgentCapacity = 0;
    m_FreeHead = 0;
    m_PathResult.clear();
    m_Occupied.clear();
    m_Snaps.clear();
    m_Grid = dtProximityGrid();
    m_Query.reset();
    for (auto& query : m_JobQueries)
        query.reset();
    // Destroys the queue and builds a new one in the same storage, which drops its requests. The
    // two statements belong together: the member is destroyed again with the manager, so it must
    // hold a live object.
    m_PathQueue.~dtPathQueue();
    new (&m_PathQueue) dtPathQueue();
    m_NavMesh = nullptr;
}

bool CrowdManager::Init(int agentCapacity, int pathIterations)
{
    Purge();
    m_PathIterations = pathIterations;
    for (auto& params : m_AvoidanceParams)
        params = dtDefaultObstacleAvoidanceParams();
    // Capacity doubles from 1, so a request for 5 ends at 8. Both loops are needed, since agents
    // and obstacles have separate pools.
    while (m_AgentCapacity < agentCapacity)
        if (!GrowAgents())
            return false;
    while (m_ObstacleCapacity < agentCapacity)
        if (!GrowObstacles())
            return false;
    // Sized once for the longest corridor; UpdateMoveRequests uses it as scratch space for path
    // results.
    m_PathResult.assign(kMaxPath, 0);
    m_Occupied.reserve(size_t(m_AgentCapacity));
    // JobCount never returns more than kJobQueries, so the slices and per-job queries made here
    // are enough for every pass.
    m_Slices.resize(kJobQueries);
    m_AvoidanceQueries.resize(kJobQueries);
    return RebuildGrid();
}

// Replaces the path queue and all queries, so searches under way are lost. Agents are left as they
// are, with corridors that still refer to polygons of the mesh before.
bool CrowdManager::SetNavMesh(const dtNavMesh* mesh, float agentRadius)
{
    if (mesh == nullptr)
        return false;
    m_PathQueue.~dtPathQueue();
    new (&m_PathQueue) dtPathQueue();
    if (!m_PathQueue.init(kMaxPath, 4096, mesh))
        return false;
    m_Query = std::make_unique<dtNavMeshQuery>();
    if (dtStatusFailed(m_Query->init(mesh, 512)))
    {
        m_Query.reset();
        return false;
    }
    for (auto& query : m_JobQueries)
    {
        query = std::make_unique<dtNavMeshQuery>();
        // Job queries get no search nodes, unlike the main query with 512. Work that runs a node
        // search, such as optimizePathTopology, therefore has to go through m_Query on the calling
        // thread.
        if (dtStatusFailed(query->init(mesh, 0)))
            return false;
    }
    m_NavMesh = mesh;
    // Half extents of the box searched for the nearest polygon: radius 0.5 gives 1, 0.75 and 1.
    m_HalfExtents[0] = 2.0f * agentRadius;
    m_HalfExtents[1] = 1.5f * agentRadius;
    m_HalfExtents[2] = 2.0f * agentRadius;
    return true;
}

// Reaches only the queries that exist now. SetNavMesh makes new ones, so call this again after it.
void CrowdManager::SetHeightMeshQuery(const dtHeightQuery* query)
{
    if (m_Query)
        m_Query->setHeightQuery(query);
    for (auto& jobQuery : m_JobQueries)
        if (jobQuery)
            jobQuery->setHeightQuery(query);
    m_PathQueue.getNavQuery()->setHeightQuery(query);
}

// Resizing may move the agents, so pointers and references to them do not survive this call.
// Filters are held by pointer and stay where they are, which matters because requests hand their
// addresses to the path queue.
bool CrowdManager::GrowAgents()
{
    const int oldCapacity = m_AgentCapacity;
    const int capacity = oldCapacity > 0 ? oldCapacity * 2 : 1;
    m_Agents.resize(size_t(capacity));
    m_Animations.resize(size_t(capacity));
    m_Filters.reserve(size_t(capacity));
    m_MoveRequests.resize(size_t(capacity));
    m_ActiveAgents.resize(size_t(capacity));
    m_Snaps.resize(size_t(capacity));
    for (int i = oldCapacity; i < capacity; ++i)
    {
        CrowdAgent& agent = m_Agents[size_t(i)];
        agent = CrowdAgent();
        agent.boundary.reset();
        // While a slot is free, neighbourCount holds the next free slot. Growing from 4 to 8
        // stores 5, 6, 7, 8 in slots 4 to 7, and 8, equal to the capacity, ends the chain.
        agent.neighbourCount = i + 1; // free list
        m_Animations[size_t(i)] = CrowdAgentAnimation();
        m_Filters.push_back(std::make_unique<CrowdAgentFilter>());
    }
    m_FreeHead = oldCapacity;
    m_AgentCapacity = capacity;
    return RebuildGrid();
}

bool CrowdManager::GrowObstacles()
{
    const int capacity = m_ObstacleCapacity > 0 ? m_ObstacleCapacity * 2 : 1;
    m_ObstacleInUse.resize(size_t(capacity), 0);
    m_Obstacles.resize(size_t(capacity));
    m_ActiveObstacles.resize(size_t(capacity));
    m_ObstacleCapacity = capacity;
    return RebuildGrid();
}

// Gives four pool entries per agent and obstacle slot, kept between 1 and the id limit: 128 + 128
// slots give 1024, while 16384 slots would give 65536 and are cut to 65535. The grid comes out
// empty and is filled by the next Update.
bool CrowdManager::RebuildGrid()
{
    const int pool = std::min(4 * (m_AgentCapacity + m_ObstacleCapacity), CrowdManagerCpp::kMaxGridIds);
    return m_Grid.init(std::max(pool, 1), 1.0f, 1.0f);
}

// A handle is just a slot index. It is refused when out of range or when the slot is free, but
// once the slot is given out again the same number means the new agent.
CrowdAgent* CrowdManager::ValidAgent(CrowdAgentHandle handle)
{
    if (handle < 0 || handle >= m_AgentCapacity || !m_Agents[size_t(handle)].active)
        return nullptr;
    return &m_Agents[size_t(handle)];
}

const CrowdAgent* CrowdManager::ValidAgent(CrowdAgentHandle handle) const
{
    return const_cast<CrowdManager*>(this)->ValidAgent(handle);
}

const CrowdAgent* CrowdManager::GetAgent(CrowdAgentHandle handle) const
{
    return ValidAgent(handle);
}

const CrowdAgentAnimation* CrowdManager::GetAgentAnimation(CrowdAgentHandle handle) const
{
    return ValidAgent(handle) != nullptr ? &m_Animations[size_t(handle)] : nullptr;
}

const CrowdAgentFilter* CrowdManager::GetAgentFilter(CrowdAgentHandle handle) const
{
    return ValidAgent(handle) != nullptr ? m_Filters[size_t(handle)].get() : nullptr;
}

// A stamp of 0 marks a path as stale by force, as UpdateAgentParameters and RelocateAgent do;
// otherwise the path is stale once the mesh's change stamp has moved on.
bool CrowdManager::IsPathStale(CrowdAgentHandle handle) const
{
    const CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr || m_NavMesh == nullptr)
        return false;
    return agent->pathStamp == 0 || agent->pathStamp != m_NavMesh->getChangeStamp();
}

// The slot is taken off the free list only after a polygon has been found near the position, so a
// failed call leaves the pool usable and the handle at -1.
bool CrowdManager::AddAgent(CrowdAgentHandle& handle, const float* position, const CrowdAgentParams& params)
{
    handle = -1;
    if (m_FreeHead >= m_AgentCapacity && !GrowAgents())
        return false;
    if (m_Query == nullptr)
        return false;
    const int slot = m_FreeHead;
    CrowdAgentFilter probe;
    probe.setIncludeFlags(params.walkableMask);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_Query->findNearestPoly(position, m_HalfExtents, &probe, &ref, nearest)) || ref == 0)
        return false;

    CrowdAgent& agent = m_Agents[size_t(slot)];
    // neighbourCount still holds the free-list link here and must be read before it is reset as a
    // real count below.
    m_FreeHead = agent.neighbourCount;
    // RemoveAgent leaves an empty corridor behind, so its buffer is set up again for each new
    // agent.
    agent.corridor.init(kMaxPath);
    agent.corridor.reset(ref, nearest);
    agent.corridorState = kCrowdPathValid;
    agent.pathStamp = m_NavMesh->getChangeStamp();
    agent.boundary.reset();
    // Must be set before UpdateAgentParameters, which looks the agent up through ValidAgent and
    // would return at once for an inactive slot.
    agent.active = 1;
    UpdateAgentParameters(slot, params);
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    CrowdManagerCpp::Zero(agent.displacement);
    CrowdManagerCpp::Zero(agent.desiredVelocity);
    CrowdManagerCpp::Zero(agent.velocity);
    CrowdManagerCpp::Zero(agent.newVelocity);
    CrowdManagerCpp::Zero(agent.actualVelocity);
    CrowdManagerCpp::Copy(agent.position, nearest);
    agent.topologyTime = 0;
    agent.desiredSpeed = 0;
    // Negative means not measured yet; GetRemainingDistance then works it out on demand.
    agent.remainingDistance = -1;
    agent.state = kCrowdAgentIdle;
    agent.stopped = 0;
    agent.arriving = 0;
    agent.pathPending = 0;
    m_Animations[size_t(slot)] = CrowdAgentAnimation();
    handle = slot;
    return true;
}

// Ends a crossing: frees the link for others, puts the agent at the link's end and lets it walk.
// Does nothing for an agent that is on no link, so callers need not check.
void CrowdManager::CompleteTraversal(int slot)
{
    CrowdAgentAnimation& anim = m_Animations[size_t(slot)];
    if (anim.offMeshConnection == 0)
        return;
    auto it = std::find(m_Occupied.begin(), m_Occupied.end(), anim.offMeshConnection);
    if (it != m_Occupied.end())
        m_Occupied.erase(it);
    anim.offMeshConnection = 0;
    CrowdAgent& agent = m_Agents[size_t(slot)];
    agent.state = kCrowdAgentWalking;
    CrowdManagerCpp::Copy(agent.position, anim.connectionEnd);
}

void CrowdManager::RemoveAgent(CrowdAgentHandle& handle)
{
    if (ValidAgent(handle) == nullptr)
    {
        handle = -1;
        return;
    }
    // Frees the link first; otherwise it would stay occupied by an agent that is gone, until the
    // next Update gathers the occupied links again.
    CompleteTraversal(handle);
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.active = 0;
    // A move request of this agent may still be listed. UpdateMoveRequests drops it once it finds
    // the agent inactive or without a pending path.
    agent.pathPending = 0;
    agent.corridor = dtPathCorridor();
    // Puts the slot at the front of the free list, so the next AddAgent takes it first.
    agent.neighbourCount = m_FreeHead;
    m_FreeHead = handle;
    handle = -1;
}

void CrowdManager::UpdateAgentParameters(CrowdAgentHandle handle, const CrowdAgentParams& params)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return;
    const uint32_t oldMask = agent->params.walkableMask;
    agent->params = params;
    agent->params.walkableMask = oldMask;
    CrowdAgentFilter& filter = *m_Filters[size_t(handle)];
    if (filter.getIncludeFlags() == params.walkableMask)
        return;
    filter.setIncludeFlags(params.walkableMask);
    agent->params.walkableMask = params.walkableMask;
    // The path was found under the old flags. An agent that stands in a single polygon with no
    // corners and no partial path has nothing to replan and keeps its stamp.
    if (agent->cornerCount > 0 || agent->corridor.getPathCount() > 1 || (agent->corridorState & kCrowdPathPartial))
        agent->pathStamp = 0;
    // A search already in the queue began under the old flags as well, so the queue is told that
    // it is out of date.
    if (CrowdMoveRequest* request = FindRequest(handle))
        if (request->state == CrowdMoveRequest::kWaitingForPath && request->searchRef != 0)
            m_PathQueue.markStale(request->searchRef);
}

void CrowdManager::SetAgentLayerCosts(CrowdAgentHandle handle, const float* costs, int count)
{
    if (ValidAgent(handle) == nullptr || costs == nullptr)
        return;
    // Sets only the first areas given: with 3 costs, areas 3 to 31 keep theirs.
    const int n = std::min(count, 32);
    for (int i = 0; i < n; ++i)
        m_Filters[size_t(handle)]->setAreaCost(i, costs[i]);
}

// There is at most one request per slot, because both callers that append look here first. That
// also keeps the list within the agent capacity.
CrowdMoveRequest* CrowdManager::FindRequest(int agent)
{
    for (int i = 0; i < m_MoveRequestCount; ++i)
        if (m_MoveRequests[size_t(i)].agent == agent)
            return &m_MoveRequests[size_t(i)];
    return nullptr;
}

CrowdMoveRequest* CrowdManager::AppendRequest(int agent)
{
    if (m_MoveRequestCount >= m_AgentCapacity)
        return nullptr;
    CrowdMoveRequest& request = m_MoveRequests[size_t(m_MoveRequestCount++)];
    request = CrowdMoveRequest();
    request.agent = agent;
    return &request;
}

// Only queues the request; the path arrives in a later step of Update, and pathPending stays set
// until then. A second call before that reuses the same entry and overwrites its target.
bool CrowdManager::RequestMoveTarget(CrowdAgentHandle handle, dtPolyRef polygon, const float* position)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return false;
    CrowdMoveRequest* request = FindRequest(handle);
    if (request == nullptr)
        request = AppendRequest(handle);
    if (request == nullptr)
        return false;
    request->targetPoly = polygon;
    CrowdManagerCpp::Copy(request->targetPosition, position);
    // Forgets a search that may be under way, so its result is never read for the new target.
    request->searchRef = 0;
    request->state = CrowdMoveRequest::kRequesting;
    request->adjustedPoly = 0;
    // The end of the wanted path starts as the target polygon alone; later adjustments extend it
    // polygon by polygon.
    request->pathEnd[0] = polygon;
    request->pathEndCount = 1;
    // An agent on a link keeps its state, since CompleteTraversal turns it to walking at the end
    // of the crossing.
    if (agent->state != kCrowdAgentTraversingLink)
        agent->state = kCrowdAgentWalking;
    agent->pathPending = 1;
    return true;
}

// Moves the target a little without a new search. With no request listed, the adjustment goes
// straight to the corridor in the next Update; with one under way, it is folded into that
// request's end.
bool CrowdManager::AdjustMoveTarget(CrowdAgentHandle handle, dtPolyRef polygon, const float* position)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return false;
    CrowdMoveRequest* request = FindRequest(handle);
    if (request == nullptr)
    {
        request = AppendRequest(handle);
        if (request == nullptr)
            return false;
        request->state = CrowdMoveRequest::kAdjust;
    }
    request->adjustedPoly = polygon;
    CrowdManagerCpp::Copy(request->adjustedPosition, position);
    if (agent->state != kCrowdAgentTraversingLink)
        agent->state = kCrowdAgentWalking;
    agent->pathPending = 1;
    return true;
}

void CrowdManager::ResetMoveTarget(CrowdAgentHandle handle)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return;
    // Comes first so that an agent on a link stands at the link's end before the corridor is reset
    // to its position. It also sets the state to walking, which is overwritten with idle below.
    CompleteTraversal(handle);
    agent->cornerCount = 0;
    // Makes the next UpdateMoveRequests drop a request still listed for this agent.
    agent->pathPending = 0;
    agent->corridor.reset(agent->corridor.getFirstPoly(), agent->position);
    agent->corridorState = kCrowdPathValid;
    agent->pathStamp = m_NavMesh != nullptr ? m_NavMesh->getChangeStamp() : 0;
    agent->state = kCrowdAgentIdle;
    agent->remainingDistance = -1;
    CrowdManagerCpp::Zero(agent->desiredVelocity);
}

// For an agent that is not idle this only sets the position, and PassFinal moves the corridor
// after it. An idle agent is put on the mesh at once.
void CrowdManager::MoveAgent(CrowdAgentHandle handle, const float* position)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return;
    CrowdManagerCpp::Copy(agent->position, position);
    agent->remainingDistance = -1;
    if (agent->state != kCrowdAgentIdle || m_Query == nullptr)
        return;
    agent->corridor.movePosition(position, m_Query.get(), m_Filters[size_t(handle)].get());
    // Copied out first, because getPos points into the corridor that reset is about to write. The
    // corridor then shrinks to the one polygon the agent stands in.
    float pos[3];
    CrowdManagerCpp::Copy(pos, agent->corridor.getPos());
    agent->corridor.reset(agent->corridor.getFirstPoly(), pos);
    CrowdManagerCpp::Copy(agent->position, pos);
    agent->cornerCount = 0;
}

// Finds a place for an agent whose polygons may be gone. It searches from the corridor's position;
// when a polygon is found, the path becomes a partial stub with stamp 0, so that it counts as
// stale.
bool CrowdManager::RelocateAgent(CrowdAgentHandle handle)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr || m_Query == nullptr)
        return false;
    const CrowdAgentFilter* filter = m_Filters[size_t(handle)].get();
    dtPolyRef ref = 0;
    float nearest[3];
    m_Query->findNearestPoly(agent->corridor.getPos(), m_HalfExtents, filter, &ref, nearest);
    if (ref == 0)
    {
        ResetMoveTarget(handle);
        // ResetMoveTarget has just marked the corridor valid, so the flag can be cleared only
        // after it.
        agent->corridorState &= uint8_t(~kCrowdPathValid);
        agent->cornerCount = 0;
        return false;
    }
    CrowdManagerCpp::Copy(agent->position, nearest);
    agent->corridor.reset(ref, nearest);
    agent->corridorState = kCrowdPathValid | kCrowdPathPartial;
    agent->pathStamp = 0;
    if (agent->cornerCount == 0)
        return true;
    // Keep heading for the next corner as far as the ground allows.
    agent->cornerCount = 1;
    dtPolyRef visited[32];
    dtRaycastHit hit;
    // The ray records the polygons it crosses only into a buffer given here, up to 32; they become
    // the new corridor.
    hit.path = visited;
    hit.maxPath = 32;
    m_Query->raycast(ref, nearest, agent->cornerVerts, filter, 0, &hit);
    if (hit.pathCount == 0)
    {
        m_Query->closestPointOnPoly(ref, nearest, agent->cornerVerts, nullptr);
        agent->cornerFlags[0] = DT_STRAIGHTPATH_END;
        agent->cornerPolys[0] = ref;
        return true;
    }
    // The ray reports a very large t when nothing stops it, so 1 stands for reaching the corner. A
    // hit at t = 0.4 puts the new corner 40 percent of the way there.
    const float t = std::min(hit.t, 1.0f);
    float hitPoint[3];
    for (int k = 0; k < 3; ++k)
        hitPoint[k] = nearest[k] + t * (agent->cornerVerts[k] - nearest[k]);
    agent->corridor.setCorridor(hitPoint, visited, hit.pathCount);
    agent->corridorState = kCrowdPathValid | kCrowdPathPartial;
    CrowdManagerCpp::Copy(agent->cornerVerts, hitPoint);
    // Marked as the path's end, so steering can brake for it and MeasureRemaining gives a finite
    // distance.
    agent->cornerFlags[0] = DT_STRAIGHTPATH_END;
    agent->cornerPolys[0] = visited[hit.pathCount - 1];
    return true;
}

void CrowdManager::StopAgent(CrowdAgentHandle handle)
{
    if (CrowdAgent* agent = ValidAgent(handle))
        agent->stopped = 1;
}

void CrowdManager::ResumeAgent(CrowdAgentHandle handle)
{
    if (CrowdAgent* agent = ValidAgent(handle))
        agent->stopped = 0;
}

// Adds up the legs from the agent through its corners: 3 to the first corner and 4 on to the end
// make 7. If the last corner found is not the path's end, the rest is unknown and the result is
// infinity. With no corners, only a corridor of one polygon can be measured directly.
float CrowdManager::MeasureRemaining(const CrowdAgent& agent) const
{
    using CrowdManagerCpp::Dist3D;
    if (agent.cornerCount > 0)
    {
        if ((agent.cornerFlags[agent.cornerCount - 1] & DT_STRAIGHTPATH_END) == 0)
            return CrowdManagerCpp::kInfinity;
        float sum = Dist3D(agent.position, agent.cornerVerts);
        for (int i = 1; i < agent.cornerCount; ++i)
            sum += Dist3D(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
        return sum;
    }
    if (agent.corridor.getPathCount() == 1)
        return Dist3D(agent.position, agent.corridor.getTarget());
    return CrowdManagerCpp::kInfinity;
}

float CrowdManager::GetRemainingDistance(CrowdAgentHandle handle)
{
    CrowdAgent* agent = ValidAgent(handle);
    if (agent == nullptr)
        return CrowdManagerCpp::kInfinity;
    // The value is kept until something sets it negative again, so repeated calls cost nothing.
    if (agent->remainingDistance >= 0)
        return agent->remainingDistance;
    if (agent->state == kCrowdAgentTraversingLink || m_Query == nullptr)
        return CrowdManagerCpp::kInfinity;
    // Refreshes the corners stored in the agent, so asking for the distance also changes agent
    // state.
    agent->cornerCount =
        agent->corridor.findCorners(agent->cornerVerts, agent->cornerFlags, agent->cornerPolys, CrowdAgent::kMaxCorners,
                                    m_Query.get(), m_Filters[size_t(handle)].get());
    agent->remainingDistance = MeasureRemaining(*agent);
    return agent->remainingDistance;
}

// Gives the current crossing a new reference, in the occupied list too, so the link stays taken
// under its new name.
void CrowdManager::SetAgentOffMeshConnection(CrowdAgentHandle handle, dtPolyRef reference)
{
    if (ValidAgent(handle) == nullptr)
        return;
    CrowdAgentAnimation& anim = m_Animations[size_t(handle)];
    auto it = std::find(m_Occupied.begin(), m_Occupied.end(), anim.offMeshConnection);
    if (anim.offMeshConnection != 0 && it != m_Occupied.end())
        *it = reference;
    anim.offMeshConnection = reference;
}

bool CrowdManager::IsOffMeshConnectionOccupied(dtPolyRef reference) const
{
    return std::find(m_Occupied.begin(), m_Occupied.end(), reference) != m_Occupied.end();
}

bool CrowdManager::AddObstacle(CrowdObstacleHandle& handle)
{
    handle = -1;
    int slot = -1;
    for (int i = 0; i < m_ObstacleCapacity; ++i)
        if (m_ObstacleInUse[size_t(i)] == 0)
        {
            slot = i;
            break;
        }
    if (slot < 0)
    {
        // The first new slot is the old capacity, so it has to be noted before growing.
        slot = m_ObstacleCapacity;
        if (!GrowObstacles())
            return false;
    }
    m_Obstacles[size_t(slot)] = CrowdObstacle();
    m_ObstacleInUse[size_t(slot)] = 1;
    m_ObstaclesInUse++;
    handle = slot;
    return true;
}

void CrowdManager::RemoveObstacle(CrowdObstacleHandle& handle)
{
    if (handle >= 0 && handle < m_ObstacleCapacity && m_ObstacleInUse[size_t(handle)])
    {
        m_ObstacleInUse[size_t(handle)] = 0;
        m_ObstaclesInUse--;
    }
    handle = -1;
}

const CrowdObstacle* CrowdManager::GetObstacle(CrowdObstacleHandle handle) const
{
    if (handle < 0 || handle >= m_ObstacleCapacity || !m_ObstacleInUse[size_t(handle)])
        return nullptr;
    return &m_Obstacles[size_t(handle)];
}

void CrowdManager::SetObstaclePosition(CrowdObstacleHandle handle, const float* position)
{
    if (GetObstacle(handle) != nullptr)
        CrowdManagerCpp::Copy(m_Obstacles[size_t(handle)].position, position);
}

void CrowdManager::SetObstacleVelocity(CrowdObstacleHandle handle, const float* velocity)
{
    if (GetObstacle(handle) != nullptr)
        CrowdManagerCpp::Copy(m_Obstacles[size_t(handle)].velocity, velocity);
}

void CrowdManager::SetObstacleShape(CrowdObstacleHandle handle, float radius, float height)
{
    if (GetObstacle(handle) == nullptr)
        return;
    m_Obstacles[size_t(handle)].radius = radius;
    m_Obstacles[size_t(handle)].height = height;
}

void CrowdManager::SetAvoidanceQualityLevels()
{
    // Divisions, rings and depth for sets 1 to 4: set 1 samples 5, 2 and 1, set 4 samples 7, 3 and
    // 3. Everything else is copied from set 0, which keeps its own values.
    const uint8_t quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 1; i <= 4; ++i)
    {
        m_AvoidanceParams[i] = m_AvoidanceParams[0];
        m_AvoidanceParams[i].adaptiveDivs = quality[i - 1][0];
        m_AvoidanceParams[i].adaptiveRings = quality[i - 1][1];
        m_AvoidanceParams[i].adaptiveDepth = quality[i - 1][2];
    }
}

// Takes the smallest of three limits: 4 * workers + 4 (16 for 3 workers), the number of job
// queries, and as many jobs as leave each at least kMinAgentsPerJob agents. Without workers or
// with too few agents the answer is 1.
int CrowdManager::JobCount(int workers, int activeAgents)
{
    if (workers <= 0 || activeAgents < kMinAgentsPerJob)
        return 1;
    return std::max(1, std::min({4 * workers + 4, int(kJobQueries), activeAgents / kMinAgentsPerJob}));
}

// Works in three rounds: apply adjustments and start searches, collect finished searches, then
// drop the requests that are done or failed. Runs serially, because it uses the main query, the
// path queue and one shared result buffer.
void CrowdManager::UpdateMoveRequests()
{
    using CrowdManagerCpp::Copy;
    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        CrowdMoveRequest& request = m_MoveRequests[size_t(r)];
        CrowdAgent* agent = ValidAgent(request.agent);
        if (agent == nullptr || !agent->pathPending)
        {
            request.state = CrowdMoveRequest::kFailed;
            continue;
        }
        const CrowdAgentFilter* filter = m_Filters[size_t(request.agent)].get();
        if (request.adjustedPoly != 0)
        {
            if (request.state == CrowdMoveRequest::kAdjust)
            {
                agent->corridor.moveTargetPosition(request.adjustedPosition, m_Query.get(), filter);
                request.state = CrowdMoveRequest::kDone;
            }
            else
            {
                // Fold the adjustment into the request's end.
                float result[3];
                dtPolyRef visited[16];
                int nvisited = 0;
                // The walk starts in the last polygon of the wanted end, where the target lies
                // now. The polygons it visits are merged in, to be appended to the search result
                // later.
                const dtPolyRef from = request.pathEnd[request.pathEndCount - 1];
                if (dtStatusSucceed(m_Query->moveAlongSurface(from, request.targetPosition, request.adjustedPosition,
                                                              filter, result, visited, &nvisited, 16)))
                {
                    request.pathEndCount = dtMergeCorridorEndMoved(request.pathEnd, request.pathEndCount,
                                                                   CrowdMoveRequest::kMaxPathEnd, visited, nvisited);
                    Copy(request.targetPosition, result);
                }
                // Cleared whether or not the walk worked, so an adjustment is tried once.
                request.adjustedPoly = 0;
            }
        }
        if (request.state == CrowdMoveRequest::kRequesting)
        {
            const dtPathQueueRef ref = m_PathQueue.request(agent->corridor.getFirstPoly(), request.targetPoly,
                                                           agent->corridor.getPos(), request.targetPosition, filter);
            // When the queue takes no more, the request stays in its state and is offered again in
            // the next Update.
            if (ref != DT_PATHQ_INVALID)
            {
                // The corridor is cut to its first polygon, the one the search starts from. Its
                // last polygon then tells later whether the result still joins on.
                float pos[3];
                Copy(pos, agent->corridor.getPos());
                agent->corridor.reset(agent->corridor.getFirstPoly(), pos);
                agent->corridorState = kCrowdPathValid;
                agent->pathStamp = m_NavMesh->getChangeStamp();
                request.searchRef = ref;
                request.state = CrowdMoveRequest::kWaitingForPath;
            }
        }
    }

    // Runs after the new requests are in, so they can use this frame's iterations;
    // m_PathIterations limits the work per Update.
    m_PathQueue.update(m_PathIterations);

    dtPolyRef* res = m_PathResult.data();
    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        CrowdMoveRequest& request = m_MoveRequests[size_t(r)];
        if (request.state != CrowdMoveRequest::kWaitingForPath)
            continue;
        // Needs no check: the first round has already failed requests whose agent is not active.
        CrowdAgent& agent = m_Agents[size_t(request.agent)];
        const dtStatus status = m_PathQueue.getRequestStatus(request.searchRef);
        if (dtStatusFailed(status))
        {
            request.searchRef = 0;
            request.state = CrowdMoveRequest::kFailed;
            agent.corridorState &= uint8_t(~kCrowdPathValid);
            continue;
        }
        if (!dtStatusSucceed(status))
            continue;
        int nres = 0;
        uint32_t stamp = 0;
        const dtStatus got = m_PathQueue.getPathResult(request.searchRef, res, &nres, kMaxPath, &stamp);
        // Uses the stamp delivered with the result, not the mesh's current one, so the path can
        // count as stale if the mesh changed since.
        agent.pathStamp = stamp;
        const bool partial = dtStatusDetail(got, DT_PARTIAL_RESULT);
        // The result must begin where the corridor ends. The agent may have walked on meanwhile,
        // but that only adds polygons in front, so the last one is still the search's start.
        bool valid = dtStatusSucceed(got) && nres > 0 && res[0] == agent.corridor.getLastPoly();
        if (request.pathEndCount > 1)
            nres = dtMergeCorridorEndMoved(res, nres, kMaxPath, request.pathEnd, request.pathEndCount);
        const dtPolyRef* path = agent.corridor.getPath();
        const int npath = agent.corridor.getPathCount();
        if (valid && npath > 1)
        {
            // The corridor walked on while the search ran: keep its head.
            const int head = npath - 1;
            // With corridor B, A and result A, C, D the head is 1 and the joined path is B, A, C,
            // D. If that is too long for the buffer, the far end is cut off and the target is
            // moved onto the last polygon kept.
            if (head + nres > kMaxPath)
                nres = kMaxPath - head;
            std::memmove(res + head, res, sizeof(dtPolyRef) * size_t(nres));
            std::memcpy(res, path, sizeof(dtPolyRef) * size_t(head));
            nres += head;
        }
        float target[3];
        Copy(target, request.targetPosition);
        const dtPolyRef wanted = request.pathEnd[request.pathEndCount - 1];
        // A partial or shortened path ends in another polygon than the one asked for, so the
        // target moves to that polygon's closest point. Otherwise the corridor's target would lie
        // outside its last polygon.
        if (valid && res[nres - 1] != wanted)
        {
            float nearest[3];
            if (dtStatusSucceed(m_Query->closestPointOnPoly(res[nres - 1], target, nearest, nullptr)))
                Copy(target, nearest);
            else
                valid = false;
        }
        if (valid)
        {
            agent.corridor.setCorridor(target, res, nres);
            agent.corridorState = uint8_t(kCrowdPathValid | (partial ? kCrowdPathPartial : 0));
            request.state = CrowdMoveRequest::kDone;
        }
        else
            request.state = CrowdMoveRequest::kFailed;
    }

    // Closes the gaps in place and in order: done, waiting, failed, waiting leaves the two waiting
    // ones. Agents whose request ends here stop being pending.
    int kept = 0;
    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        CrowdMoveRequest& request = m_MoveRequests[size_t(r)];
        if (request.state == CrowdMoveRequest::kFailed || request.state == CrowdMoveRequest::kDone)
        {
            if (request.agent >= 0 && request.agent < m_AgentCapacity)
                m_Agents[size_t(request.agent)].pathPending = 0;
            continue;
        }
        if (kept != r)
            m_MoveRequests[size_t(kept)] = request;
        kept++;
    }
    m_MoveRequestCount = kept;
}

// Optimises at most one path per call, that of the agent that has waited longest beyond the
// interval. With 0.6 and 0.9 seconds waited, the second goes now and the first keeps its time for
// a later call. Corridors under three polygons gain no time.
void CrowdManager::UpdateTopology(float deltaTime)
{
    int best = -1;
    float bestTime = CrowdManagerCpp::kTopologyInterval;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        if (agent.state != kCrowdAgentWalking || agent.corridor.getPathCount() < 3)
            continue;
        agent.topologyTime += deltaTime;
        if (agent.topologyTime > bestTime)
        {
            bestTime = agent.topologyTime;
            best = m_ActiveAgents[size_t(i)];
        }
    }
    if (best < 0)
        return;
    m_Agents[size_t(best)].corridor.optimizePathTopology(m_Query.get(), m_Filters[size_t(best)].get());
    m_Agents[size_t(best)].topologyTime = 0;
}

void CrowdManager::BuildProximityGrid()
{
    // Agents take ids 0 to n - 1 and obstacles the ids from n on, so later passes tell them apart
    // by comparing with m_GridAgentCount. If the ids run out, obstacles are left out first.
    const int n = std::min(m_ActiveAgentCount, CrowdManagerCpp::kMaxGridIds);
    const int m = std::min(m_ActiveObstacleCount, CrowdManagerCpp::kMaxGridIds - n);
    m_GridAgentCount = n;
    float cellX = 0, cellZ = 0;
    auto widen = [&](const float* vel, float radius)
    {
        // The cell grows to the largest box any item sweeps: radius 0.5 and speed 3 along x need 2
        // * 0.5 + 2 * 3 = 7.
        cellX = std::max(cellX, 2 * radius + 2 * std::fabs(vel[0]));
        cellZ = std::max(cellZ, 2 * radius + 2 * std::fabs(vel[2]));
    };
    for (int i = 0; i < n; ++i)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        widen(agent.velocity, agent.params.radius);
    }
    for (int j = 0; j < m; ++j)
    {
        const CrowdObstacle& obstacle = m_Obstacles[size_t(m_ActiveObstacles[size_t(j)])];
        widen(obstacle.velocity, obstacle.radius);
    }
    m_Grid.clear(cellX, cellZ);
    auto add = [&](int id, const float* p, const float* v, float r)
    {
        // The box covers the way from the present position to the one two seconds ahead, plus the
        // radius: x = 0 at speed 3 with radius 0.5 gives -0.5 to 6.5. PassNeighbours asks with the
        // same box.
        const float x1 = p[0] + 2 * v[0], z1 = p[2] + 2 * v[2];
        m_Grid.addItem(uint16_t(id), std::min(p[0], x1) - r, std::min(p[2], z1) - r, std::max(p[0], x1) + r,
                       std::max(p[2], z1) + r);
    };
    for (int i = 0; i < n; ++i)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        add(i, agent.position, agent.velocity, agent.params.radius);
    }
    for (int j = 0; j < m; ++j)
    {
        const CrowdObstacle& obstacle = m_Obstacles[size_t(m_ActiveObstacles[size_t(j)])];
        add(n + j, obstacle.position, obstacle.velocity, obstacle.radius);
    }
}

// Runs one pass over all active agents and returns when every slice is finished, so the next step
// sees complete results. The same job count gives the same slices in each pass.
void CrowdManager::RunPass(void* (*pass)(void*), int jobs, float deltaTime)
{
    JobScheduler* scheduler = m_Scheduler != nullptr ? m_Scheduler : GetJobScheduler();
    int assigned = 0;
    for (int k = 0; k < jobs; ++k)
    {
        // Sharing what is left among the jobs left uses up all agents: 10 agents in 4 jobs make 2,
        // 2, 3, 3.
        const int take = (m_ActiveAgentCount - assigned) / (jobs - k);
        m_Slices[size_t(k)] = JobSlice{this, m_ActiveAgents.data() + assigned, take, k, deltaTime};
        assigned += take;
    }
    if (jobs <= 1 || scheduler == nullptr)
    {
        for (int k = 0; k < jobs; ++k)
            pass(&m_Slices[size_t(k)]);
        return;
    }
    const int group = scheduler->BeginGroup(jobs);
    // If no group can be had, the slices run one after another on this thread with the same
    // outcome.
    if (group < 0)
    {
        for (int k = 0; k < jobs; ++k)
            pass(&m_Slices[size_t(k)]);
        return;
    }
    for (int k = 0; k < jobs; ++k)
        scheduler->SubmitJob(group, pass, &m_Slices[size_t(k)], nullptr);
    // The slices are members that the next pass overwrites, so no job may still be reading them.
    scheduler->WaitForGroup(group);
}

void CrowdManager::Update(CrowdProfiler* profiler, float deltaTime)
{
    m_ActiveAgentCount = 0;
    for (int i = 0; i < m_AgentCapacity; ++i)
        if (m_Agents[size_t(i)].active)
            m_ActiveAgents[size_t(m_ActiveAgentCount++)] = i;
    // Without agents nothing below runs, and the list of occupied links keeps what it last held.
    if (m_ActiveAgentCount == 0 || m_Query == nullptr)
        return;
    m_ActiveObstacleCount = 0;
    for (int i = 0; i < m_ObstacleCapacity; ++i)
        if (m_ObstacleInUse[size_t(i)])
            m_ActiveObstacles[size_t(m_ActiveObstacleCount++)] = i;
    // Collected anew from the agents' crossings, which also picks up links set through
    // SetAgentOffMeshConnection since the last Update.
    m_Occupied.clear();
    for (int i = 0; i < m_ActiveAgentCount; ++i)
        if (const dtPolyRef ref = m_Animations[size_t(m_ActiveAgents[size_t(i)])].offMeshConnection)
            m_Occupied.push_back(ref);

    const bool timing = profiler != nullptr && profiler->m_TimerEnabled;
    if (timing)
        profiler->StartTimer(6);
    UpdateMoveRequests();
    UpdateTopology(deltaTime);
    if (timing)
    {
        profiler->StopTimer(6);
        profiler->StartTimer(4);
    }
    BuildProximityGrid();
    if (timing)
        profiler->StopTimer(4);

    JobScheduler* scheduler = m_Scheduler != nullptr ? m_Scheduler : GetJobScheduler();
    // Fixed once per Update, so all passes cut the active list at the same places.
    const int jobs = JobCount(scheduler != nullptr ? scheduler->GetWorkerCount() : 0, m_ActiveAgentCount);
    m_LastJobCount = jobs;
    RunPass(&CrowdManager::PassNeighboursAndCorners, jobs, deltaTime);
    // Serial, since agents compete for links: the first in the active list gets a free one, and
    // the later ones see it occupied. Needs the corners just found, and comes before steering so
    // that waiting agents stand still.
    TriggerOffMeshConnections();
    RunPass(&CrowdManager::PassSteering, jobs, deltaTime);
    // Snaps to the path's end land only now, so no agent's separation saw them.
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        SnapResult& snap = m_Snaps[size_t(slot)];
        if (!snap.snapped)
            continue;
        CrowdManagerCpp::Copy(m_Agents[size_t(slot)].position, snap.position);
        CrowdManagerCpp::Zero(m_Agents[size_t(slot)].velocity);
        snap.snapped = 0;
    }
    RunPass(&CrowdManager::PassAvoidance, jobs, deltaTime);
    RunPass(&CrowdManager::PassIntegration, jobs, deltaTime);
    ResolveCollisions(jobs, deltaTime);
    // Comes after the collision rounds, which pass over agents on links, and before PassFinal,
    // which turns the change of position into a velocity.
    AdvanceTraversals(deltaTime);
    RunPass(&CrowdManager::PassFinal, jobs, deltaTime);
}

// Finds the agents and obstacles each agent may meet within two seconds, then refreshes the walls
// near it. Writes only the slice's own agents and reads position, velocity and parameters of the
// others, which no slice changes during this pass.
void* CrowdManager::PassNeighbours(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const dtNavMeshQuery* query = crowd.m_JobQueries[size_t(slice.index)].get();
    const int n = crowd.m_GridAgentCount;
    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        agent.neighbourCount = 0;
        // With no neighbours listed, separation and collision pushes leave such an agent alone as
        // well, not just velocity sampling.
        if (agent.state == kCrowdAgentTraversingLink || (agent.params.updateFlags & kCrowdObstacleAvoidance) == 0)
            continue;

        const float* p = agent.position;
        const float* v = agent.velocity;
        const float r = agent.params.radius;
        const float x1 = p[0] + 2 * v[0], z1 = p[2] + 2 * v[2];
        uint16_t ids[kMaxGridCandidates];
        const int nids = crowd.m_Grid.queryItems(std::min(p[0], x1) - r, std::min(p[2], z1) - r, std::max(p[0], x1) + r,
                                                 std::max(p[2], z1) + r, v[0], v[2], ids, kMaxGridCandidates);
        const float bottom = p[1], top = p[1] + agent.params.height;
        for (int c = 0; c < nids; ++c)
        {
            const int id = ids[c];
            const float* op;
            const float* ov;
            float orad, oheight;
            if (id < n)
            {
                const int other = crowd.m_ActiveAgents[size_t(id)];
                if (other == slot)
                    continue;
                const CrowdAgent& o = crowd.m_Agents[size_t(other)];
                // Agents of lower priority are ignored: they have to make way, and they still list
                // this one.
                if (o.params.priority < agent.params.priority)
                    continue;
                op = o.position;
                ov = o.velocity;
                orad = o.params.radius;
                oheight = o.params.height;
            }
            else
            {
                const CrowdObstacle& o = crowd.m_Obstacles[size_t(crowd.m_ActiveObstacles[size_t(id - n)])];
                op = o.position;
                ov = o.velocity;
                orad = o.radius;
                oheight = o.height;
            }
            // Skips whatever stands wholly above or below, such as agents on another floor.
            if (op[1] > top || op[1] + oheight < bottom)
                continue;
            const float dist = Dist2D(p, op);
            const float gap = dist - r - orad;
            float t = 0;
            if (gap > 1e-5f)
            {
                // This is the closing speed times the distance, so t is the gap over the closing
                // speed. Distance 5, radii 0.5 each and closing speed 2 give 5 * 4 / 10 = 2
                // seconds, just kept.
                const float closing = (v[0] - ov[0]) * (op[0] - p[0]) + (v[2] - ov[2]) * (op[2] - p[2]);
                t = dist * gap / closing;
                // Written as a negation so that NaN is skipped too; moving apart gives a negative
                // time and no closing an infinite one. Items already touching keep t = 0.
                if (!(t >= 0 && t <= 2))
                    continue;
            }
            // Keep the soonest contacts, in order.
            int at = agent.neighbourCount;
            while (at > 0 && agent.neighbours[at - 1].time > t)
                at--;
            // The list is full of sooner or equally soon contacts. When the new one comes earlier,
            // the shift below drops the last entry instead.
            if (at >= CrowdAgent::kMaxNeighbours)
                continue;
            const int last = std::min(agent.neighbourCount, CrowdAgent::kMaxNeighbours - 1);
            for (int k = last; k > at; --k)
                agent.neighbours[k] = agent.neighbours[k - 1];
            agent.neighbours[at] = CrowdNeighbour{id, t};
            agent.neighbourCount = std::min(agent.neighbourCount + 1, int(CrowdAgent::kMaxNeighbours));
        }
    }

    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        if (agent.state == kCrowdAgentTraversingLink || (agent.params.updateFlags & kCrowdObstacleAvoidance) == 0)
            continue;
        const dtPathCorridor& corridor = agent.corridor;
        // No walls are gathered when the path ends in this polygon, or when the next corner is the
        // path's end or a link, so avoidance does not steer the agent off its goal. The corners
        // tested are those from the last Update, as PassCorners runs later.
        if (corridor.getPathCount() == 0 || corridor.getFirstPoly() == corridor.getLastPoly() ||
            (agent.cornerCount > 0 &&
             (agent.cornerFlags[0] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION)) != 0))
        {
            agent.boundary.reset();
            continue;
        }
        // Radius 0.5 at speed 3 gives a range of 6.5. The walls are gathered again only once the
        // agent is at least a quarter of that, 1.625, from where they were last taken.
        const float range = agent.params.radius + 2 * Length3D(agent.velocity);
        if (DistSqr2D(agent.position, agent.boundary.getCenter()) >= (range * 0.25f) * (range * 0.25f))
            agent.boundary.update(corridor.getFirstPoly(), agent.position, range, query,
                                  crowd.m_Filters[size_t(slot)].get());
    }
    return nullptr;
}

// Needs no wait between its halves: PassCorners changes only corridors, corners and path flags of
// its own agents, and PassNeighbours does not read those of agents in other slices.
void* CrowdManager::PassNeighboursAndCorners(void* data)
{
    PassNeighbours(data);
    return PassCorners(data);
}

// First finds the corners ahead and shortens corridors where a straight line will do, then checks
// that the path is still usable up to the next corner. It only clears the valid flag and does not
// replan.
void* CrowdManager::PassCorners(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const dtNavMeshQuery* query = crowd.m_JobQueries[size_t(slice.index)].get();
    const dtNavMesh* nav = crowd.m_NavMesh;
    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        const CrowdAgentFilter* filter = crowd.m_Filters[size_t(slot)].get();
        if (agent.state != kCrowdAgentWalking)
            continue;
        dtPathCorridor& corridor = agent.corridor;
        dtStatus cornerStatus = 0;
        agent.cornerCount = corridor.findCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerPolys, 3, query,
                                                 filter, &cornerStatus);
        if (agent.cornerCount == 0)
            continue;
        if (agent.cornerCount == 1)
        {
            // One corner and a partial result means the corner search could not get through the
            // corridor, so the path no longer holds.
            if (dtStatusDetail(cornerStatus, DT_PARTIAL_RESULT))
                agent.corridorState &= uint8_t(~kCrowdPathValid);
            else if (DistSqr2D(agent.position, agent.cornerVerts) > kCornerReached)
                corridor.optimizePathVisibility(agent.cornerVerts, query, filter);
            continue;
        }
        const float* c0 = agent.cornerVerts;
        const float* c1 = agent.cornerVerts + 3;
        if (DistSqr2D(agent.position, c1) <= kCornerReached)
            continue;
        dtRaycastHit direct;
        // Tries to skip the first corner. The straight line must reach the second corner
        // unhindered and also cost less by area than the two legs: a direct cost of 8 against 3 +
        // 4 keeps the corner.
        query->raycast(corridor.getFirstPoly(), agent.position, c1, filter, DT_RAYCAST_USE_COSTS, &direct);
        if (direct.t < 1.0f)
            continue;
        dtRaycastHit first, second;
        query->raycast(corridor.getFirstPoly(), agent.position, c0, filter, DT_RAYCAST_USE_COSTS, &first);
        query->raycast(agent.cornerPolys[0], c0, c1, filter, DT_RAYCAST_USE_COSTS, &second);
        if (direct.pathCost < first.pathCost + second.pathCost)
            corridor.optimizePathVisibility(c1, query, filter);
    }

    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        if ((agent.corridorState & kCrowdPathValid) == 0)
            continue;
        const dtPathCorridor& corridor = agent.corridor;
        const dtPolyRef* path = corridor.getPath();
        const int npath = corridor.getPathCount();
        // Polygons beyond this one are not tested now; they get their turn as the agent comes
        // closer. If it does not lie on the path, the loop tests the whole path.
        dtPolyRef check = 0;
        if (agent.cornerCount > 0 && agent.cornerPolys[0] != 0)
            check = agent.cornerPolys[0];
        else if (npath > 1)
            check = path[1];
        else if (npath == 1)
            check = path[0];
        if (check == 0)
            continue;
        const CrowdAgentFilter* filter = crowd.m_Filters[size_t(slot)].get();
        for (int i = 0; i < npath; ++i)
        {
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            // Fails when the polygon's tile was replaced, when the agent's filter no longer admits
            // the polygon, or when an off-mesh connection has lost its ground links.
            if (dtStatusFailed(nav->getTileAndPolyByRef(path[i], &tile, &poly)) ||
                !filter->passFilter(path[i], tile, poly) ||
                (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION && poly->firstLink == DT_NULL_LINK))
            {
                agent.corridorState &= uint8_t(~kCrowdPathValid);
                break;
            }
            if (path[i] != check)
                continue;
            if (i >= 1 && nav->isDynamicOffMeshConnection(check))
            {
                // The polygon before a dynamic link must still lead onto it.
                const dtMeshTile* prevTile = nullptr;
                const dtPoly* prevPoly = nullptr;
                bool linked = false;
                if (dtStatusSucceed(nav->getTileAndPolyByRef(path[i - 1], &prevTile, &prevPoly)))
                    for (uint32_t l = prevPoly->firstLink; l != DT_NULL_LINK; l = prevTile->links[l].next)
                        if (prevTile->links[l].ref == check)
                        {
                            linked = true;
                            break;
                        }
                if (!linked)
                    agent.corridorState &= uint8_t(~kCrowdPathValid);
            }
            break;
        }
    }
    return nullptr;
}

void CrowdManager::TriggerOffMeshConnections()
{
    using namespace CrowdManagerCpp;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        if (agent.state == kCrowdAgentTraversingLink)
            continue;
        const int last = agent.cornerCount - 1;
        const bool triggered =
            last >= 0 && (agent.cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0 &&
            Dist2D(agent.position, &agent.cornerVerts[last * 3]) < kTriggerRadius * agent.params.radius;
        // An agent that waited for a link but is out of reach now, or has a different corner
        // ahead, walks on.
        if (!triggered)
        {
            if (agent.state == kCrowdAgentWaitingForLink)
                agent.state = kCrowdAgentWalking;
            continue;
        }
        // Set even if the link is free, in which case the state changes again below. When the link
        // is occupied the agent stays in this state and tries again in the next Update.
        agent.state = kCrowdAgentWaitingForLink;
        const dtPolyRef connection = agent.cornerPolys[last];
        if (IsOffMeshConnectionOccupied(connection))
            continue;
        CrowdAgentAnimation& anim = m_Animations[size_t(slot)];
        dtPolyRef refs[2];
        // Moves the corridor past the link and fills in both end points of the crossing. If the
        // link is not on the path, the corridor is marked as no longer valid.
        if (!agent.corridor.moveOverOffmeshConnection(connection, refs, anim.connectionStart, anim.connectionEnd,
                                                      m_Query.get()))
        {
            agent.corridorState &= uint8_t(~kCrowdPathValid);
            continue;
        }
        // Entered right away, so agents handled later in this loop find the link taken.
        m_Occupied.push_back(connection);
        Copy(anim.startPosition, agent.position);
        anim.offMeshConnection = connection;
        anim.progress = 0;
        anim.length = Dist2D(anim.connectionStart, anim.connectionEnd);
        agent.state = kCrowdAgentTraversingLink;
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

// Turns the path ahead into a desired velocity, with braking near the end and a push away from
// neighbours. It changes no positions, because other slices read them at the same time.
void* CrowdManager::PassSteering(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const float dt = slice.deltaTime;
    const int n = crowd.m_GridAgentCount;
    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        agent.arriving = 0;
        if (agent.state == kCrowdAgentIdle || agent.state == kCrowdAgentTraversingLink)
        {
            agent.desiredSpeed = 0;
            Zero(agent.desiredVelocity);
            continue;
        }
        // Stays zero for an agent waiting at a link, which then has only the push from its
        // neighbours. Height is left out, so the direction is horizontal.
        float dir[3] = {0, 0, 0};
        if (agent.state == kCrowdAgentWalking)
        {
            const float* towards = nullptr;
            if (agent.cornerCount > 0)
                towards = agent.cornerVerts;
            else if (agent.corridor.getPathCount() > 0)
                towards = agent.corridor.getTarget();
            if (towards != nullptr)
            {
                dir[0] = towards[0] - agent.position[0];
                dir[2] = towards[2] - agent.position[2];
                const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
                if (len > 0)
                {
                    dir[0] /= len;
                    dir[2] /= len;
                }
            }
        }
        float speed = (agent.stopped || agent.state == kCrowdAgentWaitingForLink) ? 0.0f : agent.params.maxSpeed;

        if (agent.params.updateFlags & kCrowdAutoBraking)
        {
            const float brakeRange = 2 * agent.params.radius;
            // Stays -1 while the path's end is not among the corners; the agent then does not
            // brake, since l equals the full brake range.
            float end = -1;
            const int last = agent.cornerCount - 1;
            if (last >= 0 && (agent.cornerFlags[last] & DT_STRAIGHTPATH_END))
                end = Dist2D(agent.position, &agent.cornerVerts[last * 3]);
            else if (agent.cornerCount == 0)
                end = Dist2D(agent.position, agent.corridor.getTarget());
            const float l = end >= 0 ? std::min(end, brakeRange) : brakeRange;
            const float v = Length3D(agent.velocity);
            const float step = v * dt;
            const bool knownEnd = end >= 0;
            // Arrived when the end is less than one step away: speed 3 at 0.1 s makes a step of
            // 0.3, so 0.25 counts. The second test serves agents whose step exceeds the brake
            // range: with range 1, step 1.5 and end 1.2, l is cut to 1 and only this test sees the
            // arrival.
            if ((l < step + 1e-4f && l < brakeRange) || (knownEnd && brakeRange < step && end < step))
            {
                speed = 0;
                float target[3];
                Copy(target, agent.corridor.getTarget());
                agent.corridor.reset(agent.corridor.getLastPoly(), target);
                // Noted here and applied by Update after the pass; a direct write could be seen by
                // agents in other slices and make the result depend on job timing.
                SnapResult& snap = crowd.m_Snaps[size_t(slot)];
                snap.snapped = 1;
                Copy(snap.position, agent.corridor.getPos());
                agent.boundary.reset();
                agent.arriving = 1;
            }
            else if (l < brakeRange && l * agent.params.maxSpeed < brakeRange * v)
            {
                // Slows evenly so as to stop after the distance l: v = 3, l = 0.9 and dt = 0.1
                // give 3 - 9 * 0.1 / 1.8 = 2.5. Applies only when v exceeds the share l /
                // brakeRange of the maximum speed, so slower agents do not brake early.
                speed = v - v * v * dt / (2 * l);
                agent.boundary.reset();
                agent.arriving = 1;
            }
        }
        agent.desiredSpeed = speed;
        for (int k = 0; k < 3; ++k)
            agent.desiredVelocity[k] = dir[k] * speed;

        // Keep clear of the agents around, more of those that rank higher.
        const float range = kSeparationRange * agent.params.radius;
        float disp[3] = {0, 0, 0};
        float w = 0;
        for (int k = 0; k < agent.neighbourCount; ++k)
        {
            const int id = agent.neighbours[k].id;
            // Obstacles are left to avoidance and collision; only agents push here.
            if (id >= n)
                continue;
            const CrowdAgent& other = crowd.m_Agents[size_t(crowd.m_ActiveAgents[size_t(id)])];
            const float diff[3] = {agent.position[0] - other.position[0], 0, agent.position[2] - other.position[2]};
            const float distSqr = diff[0] * diff[0] + diff[2] * diff[2];
            if (distSqr < 1e-5f || distSqr > range * range)
                continue;
            const float dist = std::sqrt(distSqr);
            const float p = PriorityFactor(agent.params.priority, other.params.priority, 1.0f, 2.0f);
            // Dividing by the distance makes diff a unit vector, so the push fades from 0.7 when
            // close to 0 at the range. Half way there it is (1 - 0.25) * 0.7 = 0.525 for equal
            // rank and twice that for a higher one.
            const float weight = (1.0f - (dist / range) * (dist / range)) * kSeparationWeight * p / dist;
            disp[0] += diff[0] * weight;
            disp[2] += diff[2] * weight;
            w += 1.0f;
        }
        if (w > 1e-4f)
        {
            agent.desiredVelocity[0] += disp[0] / w;
            agent.desiredVelocity[2] += disp[2] / w;
            const float speedSqr = LengthSqr3D(agent.desiredVelocity);
            const float desiredSqr = agent.desiredSpeed * agent.desiredSpeed;
            if (speedSqr > desiredSqr)
                for (float& c : agent.desiredVelocity)
                    c *= desiredSqr / speedSqr;
        }
    }
    return nullptr;
}

// Picks newVelocity near the desired one while steering round neighbours and walls. Others'
// velocity and desiredVelocity are only read here, so slices do not disturb each other. Idle
// agents take part and can be made to step aside.
void* CrowdManager::PassAvoidance(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    dtObstacleAvoidanceQuery& avoid = crowd.m_AvoidanceQueries[size_t(slice.index)];
    const int n = crowd.m_GridAgentCount;
    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        if (agent.state == kCrowdAgentTraversingLink)
            continue;
        if ((agent.params.updateFlags & kCrowdObstacleAvoidance) == 0)
        {
            Copy(agent.newVelocity, agent.desiredVelocity);
            continue;
        }
        // The slice's agents share one query, so circles and segments of the agent before must go
        // first.
        avoid.reset();
        for (int k = 0; k < agent.neighbourCount; ++k)
        {
            const int id = agent.neighbours[k].id;
            if (id < n)
            {
                const CrowdAgent& other = crowd.m_Agents[size_t(crowd.m_ActiveAgents[size_t(id)])];
                // Equals share the evasion half and half, while a higher-ranked agent is avoided
                // in full, just as obstacles are.
                avoid.addCircle(other.position, other.params.radius, other.velocity, other.desiredVelocity,
                                PriorityFactor(agent.params.priority, other.params.priority, 0.5f, 1.0f));
            }
            else
            {
                const CrowdObstacle& o = crowd.m_Obstacles[size_t(crowd.m_ActiveObstacles[size_t(id - n)])];
                avoid.addCircle(o.position, o.radius, o.velocity, o.velocity, 1.0f);
            }
        }
        for (int k = 0; k < agent.boundary.getSegmentCount(); ++k)
        {
            const float* seg = agent.boundary.getSegment(k);
            // Skips walls that have the agent on their outer side, as they would block the way
            // back in.
            if (TriArea2D(agent.position, seg, seg + 3) < 0.0f)
                continue;
            avoid.addSegment(seg, seg + 3);
        }
        // The type comes from the agent's parameters and is used as an index, so it is held within
        // the existing sets.
        const int type = std::clamp(int(agent.params.obstacleAvoidanceType), 0, kAvoidanceParamSets - 1);
        avoid.sampleVelocityAdaptive(agent.position, agent.params.radius, agent.desiredSpeed, agent.velocity,
                                     agent.desiredVelocity, agent.newVelocity, &crowd.m_AvoidanceParams[type]);
    }
    return nullptr;
}

void* CrowdManager::PassIntegration(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const float dt = slice.deltaTime;
    for (int s = 0; s < slice.count; ++s)
    {
        CrowdAgent& agent = crowd.m_Agents[size_t(slice.agents[s])];
        // Holds the old position until PassFinal makes a velocity of it. Set for agents on links
        // too, as PassFinal needs it for them as well.
        Copy(agent.actualVelocity, agent.position);
        if (agent.state == kCrowdAgentTraversingLink)
            continue;
        // Moves by the velocity of the last frame; the one worked out below acts on the position
        // in the next Update.
        for (int k = 0; k < 3; ++k)
            agent.position[k] += agent.velocity[k] * dt;
        const float maxDelta = agent.params.maxAcceleration * dt;
        if (agent.arriving)
        {
            // An arriving agent speeds up within its acceleration but slows down at once, because
            // the braking speed was worked out to stop right at the end.
            if (LengthSqr3D(agent.desiredVelocity) > LengthSqr3D(agent.velocity))
                MoveTowards(agent.velocity, agent.desiredVelocity, maxDelta);
            else
                Copy(agent.velocity, agent.desiredVelocity);
            // Keeps all three velocities equal while arriving, so what avoidance chose has no
            // effect.
            Copy(agent.desiredVelocity, agent.velocity);
            Copy(agent.newVelocity, agent.velocity);
        }
        else
            MoveTowards(agent.velocity, agent.newVelocity, maxDelta);
    }
    return nullptr;
}

// Pushes overlapping agents apart in four rounds: agents to buffer 0, buffer 0 to 1, 1 to 0, and
// buffer 0 back into the agents. Each RunPass waits, so a round is complete before the next reads
// it.
void CrowdManager::ResolveCollisions(int jobs, float deltaTime)
{
    static_assert(CrowdManagerCpp::kCollisionIterations >= 2, "the rounds between read and write apart buffers");
    for (auto& positions : m_CollisionPositions)
        positions.resize(size_t(m_ActiveAgentCount) * 3);
    for (int iter = 0; iter < CrowdManagerCpp::kCollisionIterations; ++iter)
    {
        m_CollisionIteration = iter;
        RunPass(&CrowdManager::PassCollisions, jobs, deltaTime);
    }
}

void* CrowdManager::PassCollisions(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const int iter = crowd.m_CollisionIteration;
    const int n = crowd.m_GridAgentCount;
    // Each round reads every agent where the last round left it and writes its own agents' next places
    // apart (the last round into the agents), so no slice sees another's writes of the same round.
    const float* in = iter == 0 ? nullptr : crowd.m_CollisionPositions[size_t((iter - 1) % 2)].data();
    float* out = iter == kCollisionIterations - 1 ? nullptr : crowd.m_CollisionPositions[size_t(iter % 2)].data();
    auto positionOf = [&](int active) -> const float*
    {
        return in != nullptr ? in + size_t(active) * 3
                             : crowd.m_Agents[size_t(crowd.m_ActiveAgents[size_t(active)])].position;
    };
    // The buffers are indexed by place in the active list, and the slice points into that list, so
    // the difference gives its first place.
    const int first = int(slice.agents - crowd.m_ActiveAgents.data());
    for (int s = 0; s < slice.count; ++s)
    {
        const int active = first + s;
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        const float* position = positionOf(active);
        float* next = out != nullptr ? out + size_t(active) * 3 : agent.position;
        if (agent.state == kCrowdAgentTraversingLink)
        {
            // Others still read this agent's place in the next round, so it is carried over
            // unchanged. The last round has nothing to write, as the position is already in the
            // agent.
            if (out != nullptr)
                Copy(next, position);
            continue;
        }
        Zero(agent.displacement);
        float w = 0;
        for (int k = 0; k < agent.neighbourCount; ++k)
        {
            const int id = agent.neighbours[k].id;
            const float* op;
            float orad;
            int32_t opriority;
            int oindex;
            if (id < n)
            {
                oindex = crowd.m_ActiveAgents[size_t(id)];
                const CrowdAgent& other = crowd.m_Agents[size_t(oindex)];
                op = positionOf(id);
                orad = other.params.radius;
                opriority = other.params.priority;
            }
            else
            {
                const CrowdObstacle& o = crowd.m_Obstacles[size_t(crowd.m_ActiveObstacles[size_t(id - n)])];
                op = o.position;
                orad = o.radius;
                // At least as high as byte-sized priorities go, so the agent does the full share
                // of the yielding unless its own priority is 255 too.
                opriority = 255;
                oindex = crowd.m_ActiveAgentCount;
            }
            const float d = agent.params.radius + orad;
            float diff[3] = {position[0] - op[0], 0, position[2] - op[2]};
            const float distSqr = diff[0] * diff[0] + diff[2] * diff[2];
            // Neighbours were listed for what may happen within two seconds; only those
            // overlapping at this moment push.
            if (distSqr > d * d)
                continue;
            const float dist = std::sqrt(distSqr);
            // Equal agents with radii 0.5 at distance 0.8 overlap by 0.2 and each moves 0.2 * 0.5
            // * 0.7 = 0.07. That leaves 0.06 for the later rounds. The division by the distance
            // only turns diff into a direction.
            float weight;
            if (dist < 1e-4f)
            {
                // On top of each other: part sideways, each its own way.
                if (oindex > slot)
                {
                    diff[0] = -agent.desiredVelocity[2];
                    diff[2] = agent.desiredVelocity[0];
                }
                else
                {
                    diff[0] = agent.desiredVelocity[2];
                    diff[2] = -agent.desiredVelocity[0];
                }
                weight = 0.01f;
            }
            else
                weight = (d - dist) * PriorityFactor(agent.params.priority, opriority, 0.5f, 1.0f) * kCollisionResolve /
                         dist;
            agent.displacement[0] += diff[0] * weight;
            agent.displacement[2] += diff[2] * weight;
            w += 1.0f;
        }
        // Averages over the contacts, so an agent in a dense group is not thrown far by the sum of
        // all pushes.
        if (w > 1e-4f)
        {
            agent.displacement[0] /= w;
            agent.displacement[2] /= w;
        }
        for (int k = 0; k < 3; ++k)
            next[k] = position[k] + agent.displacement[k];
    }
    return nullptr;
}

// Slides agents along their links, first from where they stood to the link's start, then on to its
// end. Links of agents without the auto-traverse flag are left to the caller, and a stopped agent
// pauses on the way.
void CrowdManager::AdvanceTraversals(float deltaTime)
{
    using namespace CrowdManagerCpp;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        CrowdAgentAnimation& anim = m_Animations[size_t(slot)];
        if (agent.stopped || anim.offMeshConnection == 0 ||
            (agent.params.updateFlags & kCrowdAutoTraverseOffMeshLink) == 0)
            continue;
        // Progress is a distance, not a time, and grows at twice the maximum speed.
        anim.progress += 2 * agent.params.maxSpeed * deltaTime;
        if (anim.progress > anim.length)
            CompleteTraversal(slot);
        // Length of the first stretch: radius 0.5 and length 4 give min(1.125, 0.6) = 0.6.
        // Progress 0.3 is then half way to the link's start, and 2.3 is (2.3 - 0.6) / 3.4 = 0.5
        // along the link.
        const float approach = std::min(kTriggerRadius * agent.params.radius, 0.15f * anim.length);
        const float* from;
        const float* to;
        float u;
        if (anim.progress < approach)
        {
            from = anim.startPosition;
            to = anim.connectionStart;
            u = anim.progress / approach;
        }
        else
        {
            from = anim.connectionStart;
            to = anim.connectionEnd;
            // A crossing without horizontal length ends at its end.
            const float span = anim.length - approach;
            u = span > 0 ? (anim.progress - approach) / span : 1.0f;
        }
        for (int k = 0; k < 3; ++k)
            agent.position[k] = from[k] + (to[k] - from[k]) * u;
        float dir[3] = {to[0] - from[0], 0, to[2] - from[2]};
        const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        if (len > 0)
        {
            dir[0] /= len;
            dir[2] /= len;
        }
        // Passes on links do not steer, so the velocity is set here; other agents read it when
        // they judge whether they will meet this one.
        agent.velocity[0] = dir[0] * agent.params.maxSpeed;
        agent.velocity[1] = 0;
        agent.velocity[2] = dir[2] * agent.params.maxSpeed;
    }
}

// Closes the frame: measures the real velocity, ties the position back to the corridor and
// refreshes corners and remaining distance for callers and for the next PassNeighbours.
void* CrowdManager::PassFinal(void* data)
{
    using namespace CrowdManagerCpp;
    JobSlice& slice = *static_cast<JobSlice*>(data);
    CrowdManager& crowd = *slice.crowd;
    const dtNavMeshQuery* query = crowd.m_JobQueries[size_t(slice.index)].get();
    const float dt = slice.deltaTime;
    for (int s = 0; s < slice.count; ++s)
    {
        const int slot = slice.agents[s];
        CrowdAgent& agent = crowd.m_Agents[size_t(slot)];
        // Until now actualVelocity held the position from the start of integration. The difference
        // includes collision pushes and movement along links, but not the correction to the mesh
        // below.
        for (int k = 0; k < 3; ++k)
            agent.actualVelocity[k] = (agent.position[k] - agent.actualVelocity[k]) / dt;
        if (agent.state == kCrowdAgentTraversingLink)
        {
            agent.remainingDistance = kInfinity;
            continue;
        }
        const CrowdAgentFilter* filter = crowd.m_Filters[size_t(slot)].get();
        if (!agent.corridor.movePosition(agent.position, query, filter))
            agent.corridorState &= uint8_t(~kCrowdPathValid);
        // The corridor keeps its position on the mesh, so an agent pushed over an edge is brought
        // back here.
        Copy(agent.position, agent.corridor.getPos());
        agent.cornerCount = agent.corridor.findCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerPolys,
                                                       CrowdAgent::kMaxCorners, query, filter);
        agent.remainingDistance = crowd.MeasureRemaining(agent);
    }
    return nullptr;
}
