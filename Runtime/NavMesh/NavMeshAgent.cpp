/*
 * Keeps one component and its crowd slot in step, in both directions. Settings go through
 * CheckConsistency and GetParameters into the crowd, and outside transform changes arrive through
 * OnTransformChanged. In return UpdateTransform writes the simulated position and heading back
 * with that handler switched off, or the agent would feed on its own output. UpdateState halts or
 * resumes the slot and may send the remembered destination through SetDestination again. The crowd
 * works with the point at the agent's feet, and m_BaseOffset converts between that point and the
 * transform's origin.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"

IMPLEMENT_CLASS(NavMeshAgent)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

namespace NavMeshAgentCpp
{
constexpr float kMinimumSize = 1e-5f;
// Marks a value as not set. An infinite m_Heading makes the next UpdateTransform read the yaw from
// the transform again.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(argument.GetInt());
}

// The comparison is false for NaN, so NaN also becomes the minimum.
float AtLeastMinimum(float value)
{
    return value > kMinimumSize ? value : kMinimumSize;
}
} // namespace NavMeshAgentCpp

NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_RequestedDestination(NavMeshAgentCpp::kInfinity, NavMeshAgentCpp::kInfinity, NavMeshAgentCpp::kInfinity),
      m_Destination(NavMeshAgentCpp::kInfinity, NavMeshAgentCpp::kInfinity, NavMeshAgentCpp::kInfinity),
      m_Heading(NavMeshAgentCpp::kInfinity)
{
}

NavMeshAgent::~NavMeshAgent()
{
    // The slot is given back while the manager can still be reached; for an agent outside the
    // crowd this does nothing.
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(*this);
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(ClassID(NavMeshAgent), kOnTransformChanged, NavMeshAgentCpp::OnTransformChangedHandler,
                           ParamInt);
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    avoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xffffffffu;
    m_ObstacleAvoidanceType = 4;
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    // NaN counts as out of range.
    if (!(m_Speed >= 0))
        m_Speed = 0;
    if (m_Speed > 1e15f)
        m_Speed = 1e15f;
    if (!(m_StoppingDistance > 0))
        m_StoppingDistance = 0;
    if (!(m_Acceleration > 0))
        m_Acceleration = 0;
    if (!(m_AngularSpeed > 0))
        m_AngularSpeed = 0;
    m_Height = NavMeshAgentCpp::AtLeastMinimum(m_Height);
    m_Radius = NavMeshAgentCpp::AtLeastMinimum(m_Radius);
    // The crowd has avoidance parameter sets 0 to 4 only.
    m_ObstacleAvoidanceType = std::clamp(m_ObstacleAvoidanceType, 0, 4);
}

// Fits the agent to the object's box. A box centred on the origin with extents (0.5, 1, 0.3) gives
// radius 0.5, height 2 and base offset 1, which puts the feet at local y -1, the bottom of the
// box.
void NavMeshAgent::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetNavMeshLocalBounds(GetGameObject(), bounds))
    {
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        const auto floored = [](float value) { return value > 1e-5f ? value : 1e-5f; };
        m_Radius = floored(std::max(top.x, top.z));
        UpdateParameters();
        m_Height = floored(2.0f * top.y);
        UpdateParameters();
        SetBaseOffset(top.y);
        return;
    }
    // Without bounds to fit to: the defaults.
    m_Radius = 0.5f;
    UpdateParameters();
    m_Height = 2.0f;
    UpdateParameters();
    SetBaseOffset(0.0f);
}

void NavMeshAgent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateParameters();
}

void NavMeshAgent::AddToUpdateManager()
{
    // Registration does not depend on joining the crowd. An agent that finds no mesh now stays
    // registered, and OnNavMeshChanged can try the join again.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterAgent(*this);
    AddToCrowd();
}

void NavMeshAgent::RemoveFromUpdateManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(*this);
}

Transform* NavMeshAgent::GetTransformPtr() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
}

Vector3f NavMeshAgent::FeetPosition() const
{
    const Transform* transform = GetTransformPtr();
    // With a base offset of 1, an unscaled, upright transform at y 5 has its feet at y 4.
    return transform != nullptr ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f(0, 0, 0);
}

CrowdManager* NavMeshAgent::Crowd() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

// Translates the component's local sizes into the world sizes the crowd uses. The radius takes the
// larger horizontal scale, and signs are dropped so a mirrored object keeps a positive size:
// radius 0.5 under scale (2, 1, -3) becomes 1.5.
CrowdAgentParams NavMeshAgent::GetParameters() const
{
    const Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    CrowdAgentParams params;
    params.radius = NavMeshAgentCpp::AtLeastMinimum(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)));
    params.height = NavMeshAgentCpp::AtLeastMinimum(m_Height * std::fabs(scale.y));
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The crowd's scale runs the other way: avoidancePriority 0 becomes 99, and 99 becomes 0.
    params.priority = 99 - avoidancePriority;
    params.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kCrowdObstacleAvoidance : 0) |
                                 (m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseOffMeshLink : 0) |
                                 (m_AutoBraking ? kCrowdAutoBraking : 0));
    params.obstacleAvoidanceType = uint8_t(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    return params;
}

void NavMeshAgent::UpdateParameters()
{
    // Clamping comes first, so the crowd gets corrected values; outside the crowd this is the
    // whole effect.
    CheckConsistency();
    if (CrowdManager* crowd = Crowd(); crowd != nullptr && InCrowd())
        crowd->UpdateAgentParameters(m_CrowdHandle, GetParameters());
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    CrowdManager* crowd = Crowd();
    Transform* transform = GetTransformPtr();
    if (crowd == nullptr || !InCrowd() || transform == nullptr)
        return;
    // The crowd position stays put and the transform moves around it, so the new offset shows at
    // once. Outside the crowd the offset is only stored and counts at the next FeetPosition.
    const float* p = crowd->GetAgent(m_CrowdHandle)->position;
    transform->MoveLocalPointTo(Vector3f(p[0], p[1], p[2]), Vector3f(0, -m_BaseOffset, 0));
}

// Takes a crowd slot at the feet position. Outside play mode it returns silently; without a mesh,
// or too far from one, it warns and the agent stays out of the crowd.
void NavMeshAgent::AddToCrowd()
{
    if (!IsPlayMode())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetNavMeshQuery() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    CrowdManager* crowd = manager->GetCrowd();
    const CrowdAgentParams params = GetParameters();
    const Vector3f start = FeetPosition();
    const float p[3] = {start.x, start.y, start.z};
    if (!crowd->AddAgent(m_CrowdHandle, p, params))
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    const CrowdAgent* agent = crowd->GetAgent(m_CrowdHandle);
    // The agent starts with the place it stands on as its destination, using the position the
    // crowd settled on and not the raw feet point.
    m_TargetPolygon = agent->corridor.getFirstPoly();
    m_Destination = Vector3f(agent->position[0], agent->position[1], agent->position[2]);
    m_RequestedDestination = m_Destination;
    m_Heading = NavMeshAgentCpp::kInfinity;
    float costs[32];
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    // Without a layers manager each of the 32 layers costs 1.
    for (unsigned i = 0; i < 32; ++i)
        costs[i] = layers != nullptr ? layers->GetLayerCost(i) : 1.0f;
    crowd->SetAgentLayerCosts(m_CrowdHandle, costs, 32);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (!InCrowd())
        return;
    if (CrowdManager* crowd = Crowd())
        crowd->RemoveAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so InCrowd does not report a slot that no
    // longer exists.
    m_CrowdHandle = -1;
    m_TargetPolygon = -1;
}

bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd())
    {
        ErrorString("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    // Remembered before the lookup, so a point that cannot be reached now is still there for a
    // later repath.
    m_RequestedDestination = point;
    m_DestinationRequested = true;
    const float p[3] = {point.x, point.y, point.z};
    Nav::dtPolyRef ref = 0;
    float nearest[3];
    crowd->GetNavMeshQuery()->findNearestPoly(p, crowd->GetQueryHalfExtents(), crowd->GetAgentFilter(m_CrowdHandle),
                                              &ref, nearest);
    // No polygon that passes the agent's filter lies within the search extents around the point.
    if (ref == 0)
        return false;
    // A new target polygon, no current one or a stale path needs a full move request. A point on
    // the same polygon only shifts the end of the existing path, which spares a new search when a
    // destination moves a little.
    if (m_TargetPolygon == -1 || m_TargetPolygon != int64_t(ref) || IsPathStale())
    {
        if (!crowd->RequestMoveTarget(m_CrowdHandle, ref, nearest))
            return false;
        m_TargetPolygon = int64_t(ref);
    }
    else if (!crowd->AdjustMoveTarget(m_CrowdHandle, Nav::dtPolyRef(m_TargetPolygon), nearest))
        return false;
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd())
    {
        ErrorString(
            "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.");
        // Infinity compares as farther than a finite stopping distance, so a failed call does not
        // look like arrival.
        return NavMeshAgentCpp::kInfinity;
    }
    return crowd->GetRemainingDistance(m_CrowdHandle);
}

Nav::dtPolyRef NavMeshAgent::GetOffMeshConnection() const
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd())
        return 0;
    const CrowdAgentAnimation* anim = crowd->GetAgentAnimation(m_CrowdHandle);
    return anim != nullptr ? anim->offMeshConnection : 0;
}

void NavMeshAgent::SetOffMeshConnection(Nav::dtPolyRef reference)
{
    if (CrowdManager* crowd = Crowd(); crowd != nullptr && InCrowd())
        crowd->SetAgentOffMeshConnection(m_CrowdHandle, reference);
}

bool NavMeshAgent::HasPath() const
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd() || m_TargetPolygon == -1)
        return false;
    const CrowdAgent* agent = crowd->GetAgent(m_CrowdHandle);
    // A walking agent needs at least one corner ahead to count as having a path; one on a link, or
    // waiting for it, counts without corners.
    return agent->state == kCrowdAgentTraversingLink || agent->state == kCrowdAgentWaitingForLink ||
           (agent->state == kCrowdAgentWalking && agent->cornerCount > 0);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    CrowdManager* crowd = Crowd();
    return crowd != nullptr && InCrowd() && crowd->GetAgent(m_CrowdHandle)->state == kCrowdAgentTraversingLink;
}

bool NavMeshAgent::IsPathValid() const
{
    CrowdManager* crowd = Crowd();
    return crowd != nullptr && InCrowd() && (crowd->GetAgent(m_CrowdHandle)->corridorState & kCrowdPathValid) != 0;
}

bool NavMeshAgent::IsPathPartial() const
{
    CrowdManager* crowd = Crowd();
    return crowd != nullptr && InCrowd() && (crowd->GetAgent(m_CrowdHandle)->corridorState & kCrowdPathPartial) != 0;
}

bool NavMeshAgent::IsPathStale() const
{
    CrowdManager* crowd = Crowd();
    return crowd != nullptr && InCrowd() && crowd->IsPathStale(m_CrowdHandle);
}

// Handles changes made from outside. A move carries the crowd agent along, a rotation discards the
// stored heading so the new yaw is picked up, and a scale change alters the world radius and
// height.
void NavMeshAgent::OnTransformChanged(int mask)
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd())
        return;
    if (mask & kPositionChanged)
    {
        const Vector3f feet = FeetPosition();
        const float p[3] = {feet.x, feet.y, feet.z};
        crowd->MoveAgent(m_CrowdHandle, p);
    }
    if (mask & kRotationChanged)
        m_Heading = NavMeshAgentCpp::kInfinity;
    if (mask & kScaleChanged)
        UpdateParameters();
}

void NavMeshAgent::OnNavMeshChanged()
{
    CrowdManager* crowd = Crowd();
    if (!InCrowd() || crowd == nullptr)
    {
        // Either there is no slot or the crowd that owned it is gone, so there is nothing to
        // remove and the join starts afresh.
        m_CrowdHandle = -1;
        AddToCrowd();
        return;
    }
    // References into the old mesh mean nothing in the new one. Clearing this makes SetDestination
    // request a path and not adjust one.
    m_TargetPolygon = -1;
    if (!crowd->RelocateAgent(m_CrowdHandle))
    {
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && m_DestinationRequested)
        SetDestination(m_RequestedDestination);
}

void NavMeshAgent::UpdateState()
{
    CrowdManager* crowd = Crowd();
    if (crowd == nullptr || !InCrowd())
        return;
    const float remaining = GetRemainingDistance();
    // The comparison is strict, so a stopping distance of 0 does not stop the agent here, even
    // with 0 left to go.
    m_WithinStoppingDistance = remaining < m_StoppingDistance && HasPath();
    if (m_WithinStoppingDistance)
        crowd->StopAgent(m_CrowdHandle);
    else
        crowd->ResumeAgent(m_CrowdHandle);
    if (!m_AutoRepath || !m_DestinationRequested)
        return;
    // An invalid path is planned again at once. A partial one waits until it is stale and the
    // agent is within its own radius of the end, and a link being crossed is not interrupted.
    const bool repath = !IsPathValid() || (IsPathPartial() && !IsOnOffMeshLink() && IsPathStale() &&
                                           remaining <= crowd->GetAgent(m_CrowdHandle)->params.radius);
    if (repath)
    {
        m_TargetPolygon = -1;
        SetDestination(m_RequestedDestination);
    }
}

// Turns by a rate that grows with the remaining angle and the speed, up to the angular limit. From
// heading 0 with velocity (1, 0) the angle is 1.571, so the wanted rate is 3.142 rad/s; 120
// degrees per second caps it at 2.094, and a 0.02 s frame turns 0.042 rad.
float NavMeshAgent::StepHeading(float heading, float vx, float vz, float angularSpeed, float deltaTime)
{
    using namespace NavMeshAgentCpp;
    const float speedSqr = vx * vx + vz * vz;
    // Below about 0.03 units per second the direction is mostly noise, so the heading holds; a NaN
    // speed ends here too.
    if (!(speedSqr > 0.001f))
        return heading;
    float delta = std::atan2(vx, vz) - heading;
    // Wraps the difference into one turn, then picks the shorter way: 4.712 becomes -1.571.
    delta = delta - std::floor(delta / kTwoPi) * kTwoPi;
    if (delta > kPi)
        delta -= kTwoPi;
    const float rate = std::min(std::fabs(delta) * (std::sqrt(speedSqr) + 1.0f), angularSpeed / 360.0f * 2 * kPi);
    // Limited to the remaining angle, so a long frame lands on the target and does not swing past
    // it.
    const float step = std::min(rate * deltaTime, std::fabs(delta));
    return heading + (delta >= 0 ? step : -step);
}

void NavMeshAgent::UpdateTransform(float deltaTime)
{
    using namespace NavMeshAgentCpp;
    CrowdManager* crowd = Crowd();
    Transform* transform = GetTransformPtr();
    if (crowd == nullptr || !InCrowd() || transform == nullptr)
        return;
    const CrowdAgent* agent = crowd->GetAgent(m_CrowdHandle);
    const Vector3f target(agent->position[0], agent->position[1], agent->position[2]);
    // Position and rotation are both written silently, then announced together by the one
    // SendTransformChanged below.
    transform->SetPositionWithoutNotification(
        transform->ComputeMoveLocalPointTo(target, Vector3f(0, -m_BaseOffset, 0)));

    if (m_Heading == kInfinity)
        m_Heading = QuaternionToEuler(transform->GetRotation()).y;
    m_Heading = StepHeading(m_Heading, agent->velocity[0], agent->velocity[2], m_AngularSpeed, deltaTime);
    // A pure yaw rotation: pitch and roll set on the transform are lost.
    transform->SetRotationWithoutNotification(Quaternionf(0, std::sin(m_Heading / 2), 0, std::cos(m_Heading / 2)));

    // No agent reacts to its own write-back.
    MessageHandlerTable& table = GetMessageHandlerTable();
    const int message = kOnTransformChanged.GetMessageID();
    // The callback bit belongs to the class, not to one agent, so its former value is put back
    // right after the send. Left on, the send would reach OnTransformChanged, which moves the
    // crowd agent and discards m_Heading.
    const bool handles = table.HasMessageCallback(ClassID(NavMeshAgent), message);
    table.SetMessageCallbackBit(ClassID(NavMeshAgent), message, false);
    transform->SendTransformChanged(kPositionAndRotationChanged);
    table.SetMessageCallbackBit(ClassID(NavMeshAgent), message, handles);
}
