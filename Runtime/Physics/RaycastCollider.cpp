/*
 * Models a downward ray as a thin capsule whose height is the scaled length. GetWorldPose derives
 * the capsule's pose from centre, length and transform, and both ways of placing the shape,
 * relative to a body or directly on its actor, start from it. The setters refresh an existing
 * shape even when the value is unchanged, which loading relies on.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_CLASS(RaycastCollider)
IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

RaycastCollider::RaycastCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f)
{
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Length = 1.0f;
}

// The extent is half the box's height, so a ray from the centre ends at the bottom face: a box 2
// high gives length 1. Without bounds the defaults apply.
void RaycastCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetLength(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void RaycastCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading has already overwritten the fields, so passing them back in serves to update the
        // shape. The pose depends on both values.
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

float RaycastCollider::GetScaledLength() const
{
    return PhysicsHelpers::ClampDimension(m_Length * GetTransform().GetLossyScale().y);
}

// Gives the segment's midpoint, turned half a turn about X so that the capsule's Y axis points
// down. With centre 0, length 2 and Y scale 3, the local point (0,-1,0) lies 3 units below the
// object, and the scaled length is 6.
void RaycastCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransform();
    position = transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
    rotation = transform.GetRotation() * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.1415927f);
}

void RaycastCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeCapsule);
    desc.radius = m_IsTrigger ? 0.05f : 1e-5f;
    desc.height = GetScaledLength();
    desc.capsuleFlags = PhysicsKit::kSweptShape;
    CreateShapeFromDesc(desc, true, ignore);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setHeight(GetScaledLength());
}

// The body's matrix leaves out scale, because GetWorldPose and GetScaledLength have already
// applied it.
bool RaycastCollider::ComputeShapeLocalPose(Transform&, Transform& bodyTransform, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    Matrix4x4f world;
    world.SetTR(position, rotation);
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * world;
    return CheckLocalPose(out);
}

void RaycastCollider::TransformChanged(int changeMask)
{
    MoveShapeAfterTransformChange(changeMask, false);
}

void RaycastCollider::ApplyShapeWorldPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    m_Shape->getActor().setGlobalPosition(ToKit(position));
    m_Shape->getActor().setGlobalOrientationQuat(ToKit(rotation));
}

void RaycastCollider::SetLength(float length)
{
    if (length != m_Length)
        m_Length = length;
    if (m_Shape != nullptr)
        m_Shape->setHeight(GetScaledLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}
