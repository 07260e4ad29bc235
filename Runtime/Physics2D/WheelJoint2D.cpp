/*
 * Keeps a wheel joint's suspension and motor settings within fixed ranges and turns them into a
 * Box2D joint definition, converting its degrees to radians on the way.
 */
#include "Runtime/Physics2D/WheelJoint2D.h"

#include <box2d/b2_wheel_joint.h>

#include <cmath>

IMPLEMENT_CLASS(WheelJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

WheelJoint2D::WheelJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    using Joint2DRepair::Clamp;
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = Clamp(m_Motor.m_MotorSpeed, -1e6f, 1e6f);
    m_Motor.m_MaximumMotorForce = Clamp(m_Motor.m_MaximumMotorForce, 0.0f, 1e6f);
    m_Suspension.m_DampingRatio = Clamp(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = Clamp(m_Suspension.m_Frequency, 0.0f, 1e6f);
    m_Suspension.m_Angle = Clamp(m_Suspension.m_Angle, -1e6f, 1e6f);
}

void WheelJoint2D::CreateJoint()
{
    if (!CanConnect(true))
        return;
    b2Body* bodyA = GetBodyA();
    b2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    b2WheelJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    // Degrees to radians: 90 gives a t of about 1.5708 and so the axis (0, 1) in body A's space.
    const float t = (m_Suspension.m_Angle / 360.0f) * 2.0f * 3.1415927f;
    def.localAxisA.Set(std::cos(t), std::sin(t));
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    // Degrees per second become radians per second, so 180 turns into about 3.14.
    def.motorSpeed = m_Motor.m_MotorSpeed * 0.017453292f;
    // Box2D wants stiffness and damping, not frequency and ratio. The helper works them out from
    // the masses of both bodies, which is why neither may be null here.
    b2LinearStiffness(def.stiffness, def.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio, bodyA, bodyB);
    CreateJointFromDef(def);
}
