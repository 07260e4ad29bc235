/*
 * Keeps a kit sphere shape in step with a radius, a center and the transform's scale. The setters
 * store a value and push it to the shape if there is one, while Create builds the shape from the
 * stored values. Every path that sizes the shape takes its radius from GetScaledRadius, and pose
 * changes go through the Collider helpers with m_Center.
 */
#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"

IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

// Loading writes the fields directly, so an existing shape is brought up to date through the
// setters, which push even an unchanged value.
void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

// A sphere cannot stretch, so the largest absolute axis scale counts: radius 0.5 under scale (1,
// -3, 2) gives 1.5 before clamping.
float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    return PhysicsHelpers::ClampDimension(m_Radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    // The shape's radius already includes the scale, so it is not scaled again.
    const float r = m_Shape->getRadius();
    return AABB(GetTransform().TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeSphere);
    desc.radius = GetScaledRadius();
    CreateShapeFromDesc(desc, true, ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    // The skeleton's points are built from the scaled radius, so it must follow the resize.
    RefreshCCDSkeleton();
}

bool SphereCollider::ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeLocalPoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void SphereCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    MoveShapeAfterTransformChange(changeMask);
}

void SphereCollider::ApplyShapeWorldPose()
{
    ApplyShapeWorldPoseWithCenter(m_Center);
}

// Approximates the sphere by an octahedron: six points on the axes at distance r, joined by eight
// outward-wound triangles.
PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    const float r = GetScaledRadius() * scale;
    const std::vector<Vector3f> points = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    const std::vector<uint32_t> triangles = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    return PhysicsHelpers::CreateCCDSkeleton(points, triangles);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    DimensionsChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    // A moved center shifts the shape just as a moved transform does, so it takes the same path.
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderCenterChanged);
}
