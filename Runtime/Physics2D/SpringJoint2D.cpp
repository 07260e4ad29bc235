/*
 * Turns a length, a frequency and a damping ratio into a Box2D distance joint, either soft or
 * rigid. CheckConsistency clamps the three values into ranges that CreateJoint can work with, and
 * CreateJoint fills a definition and hands it to the inherited CreateJointFromDef.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"

#include <box2d/b2_distance_joint.h>

IMPLEMENT_CLASS(SpringJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

SpringJoint2D::SpringJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = Joint2DRepair::Clamp(m_Distance, 0.005f, 1e6f);
    m_Frequency = Joint2DRepair::Clamp(m_Frequency, 0.0f, 1e6f);
    m_DampingRatio = Joint2DRepair::Clamp(m_DampingRatio, 0.0f, 1.0f);
}

void SpringJoint2D::CreateJoint()
{
    if (!CanConnect(false))
        return;
    b2DistanceJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    def.length = m_Distance;
    if (m_Frequency > 0.0f)
    {
        // The spring may stretch and compress freely; its stiffness pulls it back.
        def.minLength = 0.0f;
        def.maxLength = FLT_MAX;
        b2Body* bodyA = GetBodyA();
        b2Body* bodyB = GetBodyB();
        if (bodyA == nullptr || bodyB == nullptr)
            return;
        // Stiffness depends on the masses of the two bodies as well as on the frequency, so both
        // bodies must exist before this call; without one of them no joint is made.
        b2LinearStiffness(def.stiffness, def.damping, m_Frequency, m_DampingRatio, bodyA, bodyB);
    }
    else
    {
        // Equal minimum and maximum lengths with no stiffness make a rigid rod.
        def.minLength = def.maxLength = m_Distance;
        def.stiffness = def.damping = 0.0f;
    }
    CreateJointFromDef(def);
}
