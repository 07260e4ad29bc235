/*
 * Maintains a kit capsule from a radius, a whole height, a direction and a centre. The kit
 * measures height between the hemisphere centres, so GetScaledRadius and GetScaledHeight convert
 * the fields for creation and resizing, and GetWorldPose turns the kit's Y axis onto the chosen
 * direction for bounds and placement. Setters store first and then update the shape if there is
 * one.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"

IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

namespace CapsuleColliderCpp
{
constexpr float kQuarterTurn = 3.1415927f * 0.5f;
} // namespace CapsuleColliderCpp

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f)
{
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        // The radius goes first because SetHeight derives the kit's height from the stored radius.
        // Bounds extents of (0.5, 1, 0.3) give radius 0.5 and height 2.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void CapsuleCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // SetRadius leaves the kit's height alone, so SetHeight has to follow for that height to
        // match the loaded radius.
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // A changed direction turns the shape.
        TransformChanged(kColliderCenterChanged);
    }
    Super::AwakeAfterLoad(mode);
}

float CapsuleCollider::GetScaledRadius() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    // The larger of the two absolute scales wins: radius 0.5 at scale (2, 1, -3) gives 1.5. The
    // floor keeps a zero scale from producing a zero radius.
    return std::max(m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), 1e-5f);
}

float CapsuleCollider::GetScaledHeight() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = PhysicsHelpers::ClampDimension(m_Height * s.y);
    // Taking off both hemispheres leaves the straight part: a clamped height of 2 with a scaled
    // radius of 0.5 gives 1. When the hemispheres use up the whole height, the floor leaves almost
    // a sphere.
    return std::max(h - 2.0f * r, 1e-5f);
}

void CapsuleCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransform();
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
    // A quarter turn about Z lays the capsule along X and one about X lays it along Z; other
    // direction values leave it along Y. Multiplying on the right makes the turn happen in the
    // collider's own frame.
    if (m_Direction == 0)
        rotation = rotation * AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), CapsuleColliderCpp::kQuarterTurn);
    else if (m_Direction == 2)
        rotation = rotation * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), CapsuleColliderCpp::kQuarterTurn);
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    // Half the kit's height along the turned axis reaches a hemisphere centre. A box around both
    // centres, grown by the radius, encloses the capsule: upright with kit height 1 and radius
    // 0.5, the extents are (0.5, 1, 0.5).
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)) * (m_Shape->getHeight() * 0.5f);
    const float r = m_Shape->getRadius();
    AABB bounds(position + up, Vector3f::zero);
    bounds.Encapsulate(position - up);
    bounds.m_Extent += Vector3f(r, r, r);
    return bounds;
}

void CapsuleCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeCapsule);
    desc.radius = GetScaledRadius();
    desc.height = GetScaledHeight();
    desc.capsuleFlags = 0;
    CreateShapeFromDesc(desc, true, ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    m_Shape->setHeight(GetScaledHeight());
    RefreshCCDSkeleton();
}

bool CapsuleCollider::ComputeShapeLocalPose(Transform&, Transform& bodyTransform, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    Matrix4x4f world;
    world.SetTR(position, rotation);
    // The body's scale is left out because the capsule's dimensions already carry the world scale.
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * world;
    return CheckLocalPose(out);
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    MoveShapeAfterTransformChange(changeMask);
}

void CapsuleCollider::ApplyShapeWorldPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    m_Shape->getActor().setGlobalPosition(ToKit(position));
    m_Shape->getActor().setGlobalOrientationQuat(ToKit(rotation));
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const float r = GetScaledRadius() * scale;
    const float h = GetScaledHeight() * scale;
    // Points 0 and 9 are the poles, 1 to 4 the lower ring and 5 to 8 the upper ring; the triangle
    // indices rely on this order.
    const std::vector<Vector3f> points = {{0, -(r + h), 0}, {-r, -h, 0}, {0, -h, -r}, {r, -h, 0}, {0, -h, r},
                                          {-r, h, 0},       {0, h, -r},  {r, h, 0},   {0, h, r},  {0, r + h, 0}};
    // Bottom cap, the four side quads, top cap.
    const std::vector<uint32_t> triangles = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                                             3, 4, 8, 3, 8, 7, 4, 1, 5, 4, 5, 8, 9, 5, 6, 9, 6, 7, 9, 7, 8, 9, 8, 5};
    return PhysicsHelpers::CreateCCDSkeleton(points, triangles);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The kit's height keeps its value until the height or the scale changes.
    m_Shape->setRadius(GetScaledRadius());
    DimensionsChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
    if (m_Shape == nullptr)
        return;
    m_Shape->setHeight(GetScaledHeight());
    DimensionsChanged();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderCenterChanged);
}
