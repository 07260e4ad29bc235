/*
 * Translates the joint's fields into the kit's six-degree descriptor. Create hands the base's
 * CreateWith a callback that fills in motions, limits, drives and targets, while the frame comes
 * from GetWorldAnchorAndAxes and the order of the bodies from OwnBodyIsSecond. Angular limits and
 * the projection angle are held in degrees and converted on the way; the stored fields are never
 * changed by it.
 */
#include "Runtime/Physics/ConfigurableJoint.h"

#include <algorithm>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"

IMPLEMENT_CLASS(ConfigurableJoint)
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

namespace ConfigurableJointCpp
{
float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

// Only the limit is an angle to convert; bounciness, spring and damper pass through as they are.
PhysicsKit::SoftLimitDesc AngularLimit(const SoftJointLimit& limit)
{
    return PhysicsKit::SoftLimitDesc{Radians(limit.limit), limit.bounciness, limit.spring, limit.damper};
}

PhysicsKit::D6DriveDesc KitDrive(const JointDrive& drive)
{
    return PhysicsKit::D6DriveDesc{uint32_t(drive.mode), drive.positionSpring, drive.positionDamper,
                                   drive.maximumForce};
}
} // namespace ConfigurableJointCpp

ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode),
      targetPosition(0.0f, 0.0f, 0.0f),
      targetVelocity(0.0f, 0.0f, 0.0f),
      targetAngularVelocity(0.0f, 0.0f, 0.0f),
      m_SecondaryAxis(0.0f, 1.0f, 0.0f)
{
    m_RecreateBrokenJoint = true;
}

// Repeats the defaults of the member initialisers and the constructor, so a default changed in one
// place must be changed in the other.
void ConfigurableJoint::Reset()
{
    Super::Reset();
    xMotion = yMotion = zMotion = angularXMotion = angularYMotion = angularZMotion = PhysicsKit::kD6Free;
    linearLimit = lowAngularXLimit = highAngularXLimit = angularYLimit = angularZLimit = SoftJointLimit{};
    xDrive = yDrive = zDrive = angularYZDrive = angularXDrive = slerpDrive = JointDrive{};
    projectionMode = 0;
    projectionDistance = 0.1f;
    projectionAngle = 5.0f;
    rotationDriveMode = 0;
    configuredInWorldSpace = false;
    swapBodies = false;
    targetPosition = targetVelocity = targetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetRotation = Quaternionf::identity();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform& transform = GetTransform();
    // An axis shorter than about 0.003 has no usable direction and becomes x: (0.003, 0, 0) has a
    // squared length of 0.000009, below the 0.00001 limit.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    normal = m_SecondaryAxis;
    OrthoNormalize(&axis, &normal);
    anchor = transform.TransformPoint(m_Anchor);
    // The setting covers the two axes only; the anchor is a point in the object's space either
    // way.
    if (!configuredInWorldSpace)
    {
        axis = transform.TransformDirection(axis);
        normal = transform.TransformDirection(normal);
    }
}

void ConfigurableJoint::Create()
{
    using namespace ConfigurableJointCpp;
    CreateWith<PhysicsKit::D6JointDesc>(
        [this](PhysicsKit::D6JointDesc& desc)
        {
            desc.xMotion = xMotion;
            desc.yMotion = yMotion;
            desc.zMotion = zMotion;
            // The kit names rotations by twist and swing: x is the twist, y the first swing and z
            // the second.
            desc.swing1Motion = angularYMotion;
            desc.swing2Motion = angularZMotion;
            desc.twistMotion = angularXMotion;
            desc.linearLimit = PhysicsKit::SoftLimitDesc{linearLimit.limit, linearLimit.bounciness, linearLimit.spring,
                                                         linearLimit.damper};
            desc.swing1Limit = AngularLimit(angularYLimit);
            desc.swing2Limit = AngularLimit(angularZLimit);
            desc.twistLimit.low = AngularLimit(lowAngularXLimit);
            desc.twistLimit.high = AngularLimit(highAngularXLimit);
            // The kit's low limit must not exceed its high one. Whole limits are swapped, so
            // bounce and spring stay with their angle: low 30 and high -20 degrees arrive as
            // -0.349 and 0.524 radians.
            if (desc.twistLimit.low.value > desc.twistLimit.high.value)
                std::swap(desc.twistLimit.low, desc.twistLimit.high);
            desc.xDrive = KitDrive(xDrive);
            desc.yDrive = KitDrive(yDrive);
            desc.zDrive = KitDrive(zDrive);
            desc.twistDrive = KitDrive(angularXDrive);
            // One drive serves both swings, which is why y and z have no separate fields.
            desc.swingDrive = KitDrive(angularYZDrive);
            desc.slerpDrive = KitDrive(slerpDrive);
            desc.projectionMode = projectionMode;
            desc.projectionDistance = projectionDistance;
            desc.projectionAngle = Radians(projectionAngle);
            // Any non-zero mode selects the slerp drive. All the rotation drives are filled in
            // regardless, and this flag tells the kit which to use.
            desc.flags = rotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0u;
            desc.drivePosition = ToKit(targetPosition);
            desc.driveOrientation = ToKit(targetRotation);
            desc.driveLinearVelocity = ToKit(targetVelocity);
            desc.driveAngularVelocity = ToKit(targetAngularVelocity);
        });
}

void ConfigurableJoint::ApplyDescription(int flags)
{
    ApplyDescriptionWith<PhysicsKit::D6JointDesc>(flags);
}

void ConfigurableJoint::SetEnableCollision(bool enable)
{
    SetEnableCollisionWith<PhysicsKit::D6JointDesc>(enable);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // Only the axes changed, so only that part of the frame is asked to be applied again.
    ApplyDescription(kFrameAxes);
}
