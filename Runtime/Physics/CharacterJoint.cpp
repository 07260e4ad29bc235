/*
 * Maps the joint's limits, axes and drive settings onto the kit's joint descriptor. Create fills a
 * fresh descriptor, while ApplyDescription edits one saved from the live joint and loads it back.
 * GetWorldAnchorAndAxes supplies the world frame and, as a side effect, refreshes
 * m_ConfigurationRotation, which Create combines with the body's rotation to aim the drive.
 */
#include "Runtime/Physics/CharacterJoint.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"

IMPLEMENT_CLASS(CharacterJoint)
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

namespace CharacterJointCpp
{
float Radians(float degrees)
{
    // Half a turn shows the scaling: 180 / 360 * 2 * pi gives pi.
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

PhysicsKit::SoftLimitDesc KitLimit(const SoftJointLimit& limit)
{
    return PhysicsKit::SoftLimitDesc{Radians(limit.limit), limit.bounciness, limit.spring, limit.damper};
}

// The angular motions limited, the linear ones locked.
void LimitAngularMotions(PhysicsKit::D6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kD6Limited;
}
} // namespace CharacterJointCpp

CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode),
      m_TargetAngularVelocity(0.0f, 0.0f, 0.0f),
      m_SwingAxis(0.0f, 1.0f, 0.0f)
{
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_SwingAxis = Vector3f(0.0f, 1.0f, 0.0f);
    m_RotationDriveSpring = 50.0f;
    m_RotationDriveDamper = 5.0f;
    m_RotationDriveMaximumForce = 20.0f;
    lowTwistLimit = SoftJointLimit{-20.0f};
    highTwistLimit = SoftJointLimit{70.0f};
    swing1Limit = SoftJointLimit{40.0f};
    swing2Limit = SoftJointLimit{0.0f};
}

// The twist limits may have either sign, since they bound a range, while each swing limit is a
// single size and cannot go below 0. A low twist above the high one is left alone here, because
// Create puts the pair in order.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    lowTwistLimit.limit = std::clamp(lowTwistLimit.limit, -180.0f, 180.0f);
    highTwistLimit.limit = std::clamp(highTwistLimit.limit, -180.0f, 180.0f);
    swing1Limit.limit = std::clamp(swing1Limit.limit, 0.0f, 180.0f);
    swing2Limit.limit = std::clamp(swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform& transform = GetTransform();
    // A near-zero axis falls back to x, so there is a direction to normalize. OrthoNormalize works
    // on local copies and takes the twist axis first, so it is the swing axis that bends to become
    // perpendicular; the stored fields keep their values.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f swing = m_SwingAxis;
    OrthoNormalize(&localAxis, &swing);
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(swing);
    // The frame whose rows are the axis, the normal and their cross product,
    // taken relative to the body.
    const Vector3f third = Cross(axis, normal);
    const Matrix3x3f rows(axis.x, axis.y, axis.z, normal.x, normal.y, normal.z, third.x, third.y, third.z);
    m_ConfigurationRotation = NormalizeSafe(MatrixToQuaternion(rows) * Conjugate(transform.GetRotation()));
}

void CharacterJoint::Create()
{
    using namespace CharacterJointCpp;
    CreateWith<PhysicsKit::D6JointDesc>(
        [this](PhysicsKit::D6JointDesc& desc)
        {
            desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6Locked;
            LimitAngularMotions(desc);
            desc.twistLimit.low = KitLimit(lowTwistLimit);
            desc.twistLimit.high = KitLimit(highTwistLimit);
            // Whole limits are swapped, so bounce, spring and damper travel with their angle: a
            // low of 30 and a high of -10 reach the kit as -10 to 30. The joint's own fields stay
            // unswapped.
            if (desc.twistLimit.low.value > desc.twistLimit.high.value)
                std::swap(desc.twistLimit.low, desc.twistLimit.high);
            desc.swing1Limit = KitLimit(swing1Limit);
            desc.swing2Limit = KitLimit(swing2Limit);
            desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
            desc.flags = PhysicsKit::kD6SlerpDrive;
            const PhysicsKit::D6DriveDesc drive{uint32_t(m_RotationDriveMode), m_RotationDriveSpring,
                                                m_RotationDriveDamper, m_RotationDriveMaximumForce};
            desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
        });
    const Quaternionf rotation = GetTransform().GetRotation();
    // An all but zero quaternion cannot be normalized, so it counts as no rotation.
    m_CreationRotation = SqrMagnitude(rotation) < 1e-5f * 1e-5f ? Quaternionf::identity() : Normalize(rotation);
    if (m_KitJoint != nullptr)
        m_KitJoint->setDriveOrientation(
            ToKit(m_ConfigurationRotation * Conjugate(m_CreationRotation) * Conjugate(m_ConfigurationRotation)));
}

void CharacterJoint::ApplyDescription(int flags)
{
    if (!CanApply())
        return;
    // Starting from the live joint's description carries over whatever is not rewritten here, such
    // as its twist and swing limits.
    PhysicsKit::D6JointDesc desc;
    m_KitJoint->saveToDesc(desc);
    CharacterJointCpp::LimitAngularMotions(desc);
    SetupAxesAndAnchors(desc, flags);
    m_KitJoint->loadFromDesc(desc);
}

void CharacterJoint::SetEnableCollision(bool enable)
{
    SetEnableCollisionWith<PhysicsKit::D6JointDesc>(enable, &CharacterJointCpp::LimitAngularMotions);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyDescription(kFrameAxes);
}
