/*
 * Builds a Box2D prismatic joint that lets two bodies slide along one axis without turning against
 * each other. CreateJoint fills the definition from the fields, while DestroyJoint carries the
 * reference angle over to the next build.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_prismatic_joint.h>

#include <cmath>

IMPLEMENT_CLASS(SliderJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

SliderJoint2D::SliderJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    using Joint2DRepair::Clamp;
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = Clamp(m_Motor.m_MotorSpeed, -1e6f, 1e6f);
    m_Motor.m_MaximumMotorForce = Clamp(m_Motor.m_MaximumMotorForce, 0.0f, 1e6f);
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.m_LowerTranslation = Clamp(limits.m_LowerTranslation, -1e6f, 1e6f);
    limits.m_UpperTranslation = Clamp(limits.m_UpperTranslation, -1e6f, 1e6f);
    // Runs after both clamps: a lower limit of 5 with an upper of 2 becomes 5 and 5.
    if (limits.m_UpperTranslation < limits.m_LowerTranslation)
        limits.m_UpperTranslation = limits.m_LowerTranslation;
    m_Angle = Clamp(m_Angle, -1e6f, 1e6f);
    RepairAnchors();
}

void SliderJoint2D::DestroyJoint(bool final)
{
    if (final)
        m_HasReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        // Read before Super::DestroyJoint gives the joint up. A rebuild then holds the original
        // relative angle instead of adopting whatever the bodies have drifted to. A final
        // destruction forgets it.
        m_ReferenceAngle = static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle();
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(final);
}

void SliderJoint2D::CreateJoint()
{
    if (!CanConnect(false))
        return;
    b2Body* bodyA = GetBodyA();
    b2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    constexpr float kDegreesToRadians = 0.017453292f;
    b2PrismaticJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    const float t = m_Angle * kDegreesToRadians;
    // The axis is a unit vector in body A's frame, so it turns with A; 90 degrees gives (0, 1).
    def.localAxisA.Set(std::cos(t), std::sin(t));
    def.referenceAngle = m_HasReferenceAngle ? m_ReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    def.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    // Reversed limits are swapped here, not collapsed as in CheckConsistency: 5 and 2 allow
    // sliding from 2 to 5.
    if (def.lowerTranslation > def.upperTranslation)
        std::swap(def.lowerTranslation, def.upperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    CreateJointFromDef(def);
}
