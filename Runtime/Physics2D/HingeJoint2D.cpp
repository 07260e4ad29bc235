#include "Runtime/Physics2D/HingeJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

IMPLEMENT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

HingeJoint2D::HingeJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::CheckConsistency()
{
    using Joint2DRepair::Clamp;
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = Clamp(m_Motor.m_MotorSpeed, -1e6f, 1e6f);
    m_Motor.m_MaximumMotorForce = Clamp(m_Motor.m_MaximumMotorForce, 0.0f, 1e6f);
    m_AngleLimits.m_LowerAngle = Clamp(m_AngleLimits.m_LowerAngle, -1e6f, 1e6f);
    m_AngleLimits.m_UpperAngle = Clamp(m_AngleLimits.m_UpperAngle, -1e6f, 1e6f);
}

void HingeJoint2D::DestroyJoint(bool final)
{
    if (final)
        m_HasReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        m_ReferenceAngle = static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(final);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanConnect(false))
        return;
    b2Body* bodyA = GetBodyA();
    b2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    constexpr float kDegreesToRadians = 0.017453292f;
    b2RevoluteJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    def.referenceAngle = m_HasReferenceAngle ? m_ReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    def.enableLimit = m_UseLimits;
    def.lowerAngle = m_AngleLimits.m_LowerAngle * kDegreesToRadians;
    def.upperAngle = m_AngleLimits.m_UpperAngle * kDegreesToRadians;
    if (def.lowerAngle > def.upperAngle)
        std::swap(def.lowerAngle, def.upperAngle);
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    CreateJointFromDef(def);
}
