/*
 * Presents a game object to navigation either as a crowd cylinder or as a carved box. Transform
 * and velocity messages push changes straight to the crowd, while for carving they just set change
 * flags. Carving then asks NeedsCarveUpdate whether the change is large enough, and GetCarveShape
 * hands over the box, takes a snapshot of the pose and clears the flags. A crowd handle or carving
 * index of -1 means not attached, and the push methods do nothing without a handle.
 */
#include "Runtime/NavMesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshManager.h"

IMPLEMENT_CLASS(NavMeshObstacle)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

namespace NavMeshObstacleCpp
{
constexpr float kMinimumSize = 1e-5f;

void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(argument.GetInt());
}

void OnDidVelocityChangeHandler(Object* receiver, int, MessageArgument& argument)
{
    // The message carries a pointer to the vector; a null one is ignored.
    if (const Vector3f* velocity = static_cast<const Vector3f*>(argument.GetPointer()))
        static_cast<NavMeshObstacle*>(receiver)->OnDidVelocityChange(*velocity);
}

float DistanceSq(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace NavMeshObstacleCpp

NavMeshObstacle::NavMeshObstacle(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

NavMeshObstacle::~NavMeshObstacle()
{
    RemoveFromCrowd();
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(ClassID(NavMeshObstacle), kOnTransformChanged, NavMeshObstacleCpp::OnTransformChangedHandler,
                           ParamInt);
    RegisterMessageHandler(ClassID(NavMeshObstacle), kOnDidVelocityChange,
                           NavMeshObstacleCpp::OnDidVelocityChangeHandler, ParamVelocity);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::ResetFromContext()
{
    // Sizes are measured from the object's origin to the box's upper corner. A box centred there
    // with extents (0.5, 1, 0.25) gives radius 0.5 and height 2.
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetNavMeshLocalBounds(GetGameObject(), bounds))
    {
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0f * top.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN counts as out of range.
    if (!(m_Radius > NavMeshObstacleCpp::kMinimumSize))
        m_Radius = NavMeshObstacleCpp::kMinimumSize;
    if (!(m_Height > NavMeshObstacleCpp::kMinimumSize))
        m_Height = NavMeshObstacleCpp::kMinimumSize;
    if (!(m_MoveThreshold > 0))
        m_MoveThreshold = 0;
}

void NavMeshObstacle::SetRadius(float value)
{
    // NaN fails the comparison too and ends up as the minimum.
    m_Radius = value > NavMeshObstacleCpp::kMinimumSize ? value : NavMeshObstacleCpp::kMinimumSize;
    PushCrowdShape();
}

void NavMeshObstacle::SetHeight(float value)
{
    m_Height = value > NavMeshObstacleCpp::kMinimumSize ? value : NavMeshObstacleCpp::kMinimumSize;
    PushCrowdShape();
}

void NavMeshObstacle::PushCrowdPosition()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const float p[3] = {position.x, position.y, position.z};
    manager->GetCrowd()->SetObstaclePosition(m_CrowdHandle, p);
}

void NavMeshObstacle::PushCrowdShape()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr)
        return;
    manager->GetCrowd()->SetObstacleShape(m_CrowdHandle, GetScaledRadius(), GetScaledHeight());
}

void NavMeshObstacle::AddToCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // A non-null query implies both a crowd and a mesh, so GetCrowd needs no test of its own
    // below.
    if (m_CrowdHandle != -1 || manager == nullptr || manager->GetNavMeshQuery() == nullptr)
        return;
    if (!manager->GetCrowd()->AddObstacle(m_CrowdHandle))
        return;
    // The velocity stays zero until the game object reports one.
    PushCrowdPosition();
    PushCrowdShape();
}

void NavMeshObstacle::RemoveFromCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle != -1 && manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->RemoveObstacle(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so an old handle is never used on a later crowd
    // and repeated calls do no harm.
    m_CrowdHandle = -1;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    if (m_CrowdHandle == -1)
        AddToCrowd();
    // Forces a new cut whatever the move threshold, since the loaded mesh does not have this one
    // yet.
    m_ChangeFlags |= kShapeChanged;
}

void NavMeshObstacle::OnDidVelocityChange(const Vector3f& velocity)
{
    // Kept even without a crowd handle, so GetVelocity reports the latest value.
    m_Velocity = velocity;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr)
        return;
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    manager->GetCrowd()->SetObstacleVelocity(m_CrowdHandle, v);
}

// Column lengths ignore rotation: scale 2 turned 90 degrees about Y has a first column of length 2
// still. They are never negative, so mirroring is lost. Without a transform the scale is 1.
Vector3f NavMeshObstacle::GetWorldScale() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return Vector3f(1, 1, 1);
    // The lengths of the world matrix's axes.
    const Matrix3x3f rs = transform->GetWorldRotationAndScale();
    Vector3f scale;
    float* out[3] = {&scale.x, &scale.y, &scale.z};
    for (int c = 0; c < 3; ++c)
        *out[c] = std::sqrt(rs.Get(0, c) * rs.Get(0, c) + rs.Get(1, c) * rs.Get(1, c) + rs.Get(2, c) * rs.Get(2, c));
    return scale;
}

float NavMeshObstacle::GetScaledRadius() const
{
    const Vector3f scale = GetWorldScale();
    // The cylinder is round, so the wider horizontal axis decides: radius 0.5 under scale (2, 1,
    // 3) becomes 1.5.
    return m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float NavMeshObstacle::GetScaledHeight() const
{
    return m_Height * std::fabs(GetWorldScale().y);
}

void NavMeshObstacle::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A registry index other than -1 means the obstacle is enabled; a disabled one must not start
    // carving.
    if (m_RegistryIndex != -1)
        UpdateCarvingState();
    PushCrowdPosition();
    PushCrowdShape();
}

void NavMeshObstacle::AddToUpdateManager()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterObstacle(*this);
    // Every obstacle tries for a cylinder first. UpdateCarvingState then takes it away again if
    // the obstacle is carved instead, so without a carving object the cylinder remains.
    AddToCrowd();
    UpdateCarvingState();
}

void NavMeshObstacle::RemoveFromUpdateManager()
{
    RemoveFromCrowd();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr)
        manager->UnregisterObstacle(*this);
    if (m_CarvingIndex != -1 && manager != nullptr && manager->GetCarving() != nullptr)
        manager->GetCarving()->RemoveObstacle(m_CarvingIndex);
    m_CarvingIndex = -1;
}

// Compares the wish in m_Carve with the state in m_CarvingIndex and switches between cylinder and
// cut only where they differ. The shape flag is raised in any case, so the next carve check
// re-cuts.
void NavMeshObstacle::UpdateCarvingState()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshCarving* carving = manager != nullptr ? manager->GetCarving() : nullptr;
    if (carving != nullptr)
    {
        if (m_Carve && m_CarvingIndex == -1)
        {
            m_CarvingIndex = carving->AddObstacle(*this);
            RemoveFromCrowd();
        }
        else if (!m_Carve && m_CarvingIndex != -1)
        {
            carving->RemoveObstacle(m_CarvingIndex);
            AddToCrowd();
        }
    }
    m_ChangeFlags |= kShapeChanged;
}

// Translates the message's bits into the obstacle's own flags, which differ for scale: bit 8
// becomes kRescaled, which is 4. Mask 9 therefore sets flags 5 and pushes both position and shape.
// A rotation is not pushed, as the crowd's cylinder is upright.
void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & 1)
        m_ChangeFlags |= kMoved;
    if (mask & 2)
        m_ChangeFlags |= kRotated;
    if (mask & 8)
        m_ChangeFlags |= kRescaled;
    if (mask & 1)
        PushCrowdPosition();
    if (mask & 8)
        PushCrowdShape();
}

void NavMeshObstacle::GetCarveShape(CarveShape& shape)
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (transform != nullptr)
        matrix = transform->GetLocalToWorldMatrix();
    // Each matrix column is one box axis in world space with its scale included, so the half
    // extents below stay unscaled.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            shape.axes[c][r] = matrix.Get(r, c);
    for (int r = 0; r < 3; ++r)
        shape.translation[r] = matrix.Get(r, 3);
    // The object's own box when it has one; the centre offset is not used.
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetNavMeshLocalBounds(GetGameObject(), bounds))
        for (int r = 0; r < 3; ++r)
            shape.halfExtents[r] = bounds.m_Extent[r];
    else
    {
        shape.halfExtents[0] = m_Radius;
        shape.halfExtents[1] = m_Height;
        shape.halfExtents[2] = m_Radius;
    }
    if (transform != nullptr)
        transform->GetPositionAndRotation(m_SnapshotPosition, m_SnapshotRotation);
    // The snapshot describes the pose just handed out, and NeedsCarveUpdate measures from it.
    m_SnapshotScale = GetWorldScale();
    // Squared half diagonal of the unscaled box: half extents (1, 2, 2) give 9.
    m_SnapshotExtentsSq = shape.halfExtents[0] * shape.halfExtents[0] + shape.halfExtents[1] * shape.halfExtents[1] +
                          shape.halfExtents[2] * shape.halfExtents[2];
    m_ChangeFlags = 0;
}

// Flags stay set when the answer is false, so small moves add up against the last cut. With
// threshold 0.5 and steps of 0.2, the third step, at 0.6, triggers it.
bool NavMeshObstacle::NeedsCarveUpdate()
{
    using NavMeshObstacleCpp::DistanceSq;
    if (m_ChangeFlags == 0)
        return false;
    if (m_ChangeFlags & kShapeChanged)
        return true;
    // All tests compare squares and need strictly more than the threshold, so at threshold 0 any
    // measurable change counts.
    const float thresholdSq = m_MoveThreshold * m_MoveThreshold;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return false;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    if ((m_ChangeFlags & kMoved) && DistanceSq(m_SnapshotPosition, position) > thresholdSq)
        return true;
    if (m_ChangeFlags & kRotated)
    {
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // The absolute value is needed because q and -q are the same rotation, and the cap at 1
        // because rounding above it would make acos return NaN.
        const float angle = 2.0f * std::acos(std::min(std::fabs(Dot(m_SnapshotRotation, rotation)), 1.0f));
        const Vector3f& s = m_SnapshotScale;
        // Angle times a bound on the scaled half diagonal limits how far a corner has travelled.
        // For 0.1 radians, a squared diagonal of 9 and scale 1 on each axis this is 0.01 * 9 * 3 =
        // 0.27, which exceeds 0.25 for threshold 0.5.
        if (angle * angle * m_SnapshotExtentsSq * (s.x * s.x + s.y * s.y + s.z * s.z) > thresholdSq)
            return true;
    }
    // Likewise bounds a corner's shift from scaling: x going from 1 to 1.1 with a squared diagonal
    // of 9 gives about 0.09, too little for threshold 0.5.
    if ((m_ChangeFlags & kRescaled) && m_SnapshotExtentsSq * DistanceSq(m_SnapshotScale, GetWorldScale()) > thresholdSq)
        return true;
    return false;
}
