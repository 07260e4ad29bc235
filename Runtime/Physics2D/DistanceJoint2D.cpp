#include "Runtime/Physics2D/DistanceJoint2D.h"

#include <box2d/b2_distance_joint.h>

#include "Runtime/Physics2D/Physics2DSettings.h"

IMPLEMENT_CLASS(DistanceJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

DistanceJoint2D::DistanceJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = Joint2DRepair::Clamp(m_Distance, 0.005f, 1e6f);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanConnect(false))
        return;
    b2DistanceJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    def.length = m_Distance;
    def.maxLength = m_Distance;
    // A rope: anything up to the distance; Box2D keeps lengths at least its linear slop.
    def.minLength = m_MaxDistanceOnly ? b2_linearSlop : m_Distance;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    CreateJointFromDef(def);
}
