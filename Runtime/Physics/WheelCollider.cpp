/*
 * Keeps a wheel's settings in the component and mirrors them into a wheel shape on a rigid body.
 * Create builds a shape description from the stored fields; while there is no shape, the setters
 * only store, and a later Create picks the values up. Once a shape exists, each setter also hands
 * its value to the shape and wakes the body. Transform messages enter through the handler that
 * InitializeClass registers and move the shape.
 */
#include "Runtime/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_CLASS(WheelCollider)
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

namespace WheelColliderCpp
{
// Floor shared by radius, suspension travel and mass: none of them reaches the kit as zero, and
// the inverse mass stays at about 1e5 or below.
constexpr float kMinimumDimension = 1e-5f;
constexpr float kWakeCounter = 0.4f;
// The scene's frictionless material.
constexpr uint16_t kWheelMaterialIndex = 2;
const WheelFrictionCurve kResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

PhysicsKit::TireFunctionDesc ToKit(const WheelFrictionCurve& c)
{
    PhysicsKit::TireFunctionDesc d;
    d.extremumSlip = c.extremumSlip;
    d.extremumValue = c.extremumValue;
    d.asymptoteSlip = c.asymptoteSlip;
    d.asymptoteValue = c.asymptoteValue;
    d.stiffnessFactor = c.stiffnessFactor;
    return d;
}

PhysicsKit::SpringDesc ToKit(const JointSpring& s)
{
    PhysicsKit::SpringDesc d;
    d.spring = s.spring;
    d.damper = s.damper;
    d.targetValue = s.targetPosition;
    return d;
}

bool SameSpring(const JointSpring& a, const JointSpring& b)
{
    return a.spring == b.spring && a.damper == b.damper && a.targetPosition == b.targetPosition;
}

void OnTransformChanged(Object* receiver, int, MessageArgument& argument)
{
    static_cast<WheelCollider*>(receiver)->TransformChanged(argument.GetInt());
}
} // namespace WheelColliderCpp

using namespace WheelColliderCpp;

WheelCollider::WheelCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f)
{
    // The kit's own tire function until Reset gives the component's defaults.
    const PhysicsKit::TireFunctionDesc kit;
    m_ForwardFriction = {kit.extremumSlip, kit.extremumValue, kit.asymptoteSlip, kit.asymptoteValue,
                         kit.stiffnessFactor};
    m_SidewaysFriction = m_ForwardFriction;
}

void WheelCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(WheelCollider), kOnTransformChanged, &WheelColliderCpp::OnTransformChanged,
                           ParamInt);
}

// These assignments bypass the setters, so they do not pass the new values to an existing shape.
// ResetFromContext does go through the setters.
void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_SuspensionSpring.spring = 1.0f;
    m_SuspensionSpring.damper = 0.0f;
    m_SuspensionSpring.targetPosition = 0.0f;
    m_ForwardFriction = kResetCurve;
    m_SidewaysFriction = kResetCurve;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

// Fits the wheel to the object's local bounds: a y extent of 0.5 gives a radius of 0.5 and a
// suspension distance of 0.05. Without a game object or bounds, fixed defaults apply. The spring
// and the mass keep their values.
void WheelCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Handing each field to its own setter is not a no-op: the setters compare only to decide on
    // storing and update the shape regardless, which is how loaded values reach a shape that
    // already exists. SetMass also raises a loaded mass that lies below the floor. Without a
    // shape, Create reads the fields itself.
    if (m_Shape != nullptr)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeAfterLoad(mode);
}

// The sign of the scale is dropped: a radius of 0.5 under a y scale of -2 gives 1. A zero radius
// or a zero scale gives the floor of 1e-5.
float WheelCollider::GetKitRadius() const
{
    return std::max(std::fabs(m_Radius * GetTransform().GetLossyScale().y), kMinimumDimension);
}

float WheelCollider::GetKitSuspensionTravel() const
{
    return std::max(std::fabs(m_SuspensionDistance * GetTransform().GetLossyScale().y), kMinimumDimension);
}

void WheelCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeWheel);
    desc.radius = GetKitRadius();
    desc.suspensionTravel = GetKitSuspensionTravel();
    desc.suspension = ToKit(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToKit(m_ForwardFriction);
    desc.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    // A loaded mass may not have passed through SetMass's floor, so the division is guarded here
    // too: a mass of 0 gives 1e5, a mass of 20 gives 0.05.
    desc.inverseWheelMass = m_Mass < kMinimumDimension ? 1e5f : 1.0f / m_Mass;
    desc.wheelFlags = PhysicsKit::kWheelInputLatSlipVelocity | PhysicsKit::kWheelInputLongSlipVelocity;
    // The component stores no motor, brake or steering value, so a rebuilt wheel starts with all
    // three at zero.
    desc.motorTorque = 0.0f;
    desc.brakeTorque = 0.0f;
    desc.steerAngle = 0.0f;
    desc.materialIndex = kWheelMaterialIndex;
    m_IsTrigger = false;
    // Tested before the shape is made: with no rigid body found, the error is logged and no new
    // shape is created.
    if (FindRigidbodyInParents(ignore) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    CreateShapeFromDesc(desc, false, ignore);
}

// A sleeping body would not act on changed wheel settings until something else woke it, so the
// methods that alter the shape end with this call.
void WheelCollider::WakeBody()
{
    if (m_Shape != nullptr)
        m_Shape->getActor().wakeUp(kWakeCounter);
}

void WheelCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetKitRadius());
    m_Shape->setSuspensionTravel(GetKitSuspensionTravel());
    WakeBody();
}

bool WheelCollider::ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeLocalPoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void WheelCollider::ApplyShapeWorldPose()
{
    ApplyShapeWorldPoseWithCenter(m_Center);
}

void WheelCollider::TransformChanged(int changeMask)
{
    // Neither the collider's re-attachment nor the body's mass: a wheel only
    // moves and, for a new scale, resizes.
    if (m_Shape == nullptr)
        return;
    MoveShapeAfterTransformChange(changeMask, false);
    WakeBody();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape == nullptr)
        return;
    // The center is part of the shape's pose, so a new one is applied as if the transform had
    // moved. The scale bit is left out because the wheel's size stays the same.
    TransformChanged(kPositionChanged | kRotationChanged);
    WakeBody();
}

void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetKitRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
        m_SuspensionDistance = distance;
    if (m_Shape == nullptr)
        return;
    m_Shape->setSuspensionTravel(GetKitSuspensionTravel());
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (!SameSpring(spring, m_SuspensionSpring))
        m_SuspensionSpring = spring;
    if (m_Shape == nullptr)
        return;
    m_Shape->setSuspension(ToKit(m_SuspensionSpring));
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    if (m_Shape == nullptr)
        return;
    m_Shape->setLongitudalTireForceFunction(ToKit(m_ForwardFriction));
    WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (m_Shape == nullptr)
        return;
    m_Shape->setLateralTireForceFunction(ToKit(m_SidewaysFriction));
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    // Raised to the floor before it is stored, so the division below never meets zero. A mass of 0
    // or less is kept as 1e-5, and GetMass returns that value.
    const float stored = std::max(mass, kMinimumDimension);
    if (stored != m_Mass)
        m_Mass = stored;
    if (m_Shape == nullptr)
        return;
    m_Shape->setInverseWheelMass(1.0f / m_Mass);
    WakeBody();
}
