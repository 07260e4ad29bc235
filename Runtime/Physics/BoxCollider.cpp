/*
 * Keeps a box shape of the physics kit in step with a local centre and size and with the
 * transform's scale. The size reaches the kit as world half extents, which GetGlobalExtents
 * computes for creation, resizing, scale changes and the CCD skeleton alike, while the centre
 * enters through the pose functions. The setters store their value even when no shape exists, so a
 * later Create picks it up.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f),
      m_Size(0.0f, 0.0f, 0.0f)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        // m_Extent is a half size, hence the doubling: extents (1, 2, 0.5) give a size of (2, 4,
        // 1).
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void BoxCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // The load has already written the fields, so the setters find no difference; they still
        // push the values to the shape because only their assignment is conditional.
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    // A mirrored axis has a negative scale, and the absolute value keeps its half extent positive:
    // size 2 at scale -3 gives 3.
    return Vector3f(std::fabs(m_Size.x * s.x * 0.5f), std::fabs(m_Size.y * s.y * 0.5f),
                    std::fabs(m_Size.z * s.z * 0.5f));
}

void BoxCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeBox);
    desc.dimensions = ToKit(GetGlobalExtents());
    CreateShapeFromDesc(desc, true, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setDimensions(ToKit(GetGlobalExtents()));
    RefreshCCDSkeleton();
}

bool BoxCollider::ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeLocalPoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void BoxCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    MoveShapeAfterTransformChange(changeMask);
}

void BoxCollider::ApplyShapeWorldPose()
{
    ApplyShapeWorldPoseWithCenter(m_Center);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f e = GetGlobalExtents() * scale;
    std::vector<Vector3f> points;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (+x, -y, +z). The triangle
    // indices below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
    // Two outward-wound triangles per face of the corner cube.
    const std::vector<uint32_t> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return PhysicsHelpers::CreateCCDSkeleton(points, triangles);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    if (m_Shape == nullptr)
        return;
    m_Shape->setDimensions(ToKit(GetGlobalExtents()));
    DimensionsChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderCenterChanged);
}
