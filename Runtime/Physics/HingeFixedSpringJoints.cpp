/*
 * Builds the hinge, fixed and spring joints on the base's shared templates. Each class picks a kit
 * descriptor type, and its Create passes CreateWith a callback that fills in the part particular
 * to that joint. ApplyDescription and SetEnableCollision go to the base with the same type, which
 * must match the one used in Create.
 */
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/SpringJoint.h"

IMPLEMENT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
IMPLEMENT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)
IMPLEMENT_CLASS(SpringJoint)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

namespace HingeFixedSpringJointsCpp
{
float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

// Returns the nearer bound with a message, so 400 becomes 360. NaN fails both range tests and
// comes out as 360.
float ClampHingeLimit(float degrees)
{
    if (degrees >= -360.0f && degrees <= 360.0f)
        return degrees;
    ErrorString("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
    return degrees < -360.0f ? -360.0f : 360.0f;
}
} // namespace HingeFixedSpringJointsCpp

// ---- Hinge ---------------------------------------------------------------------

HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

void HingeJoint::FillDescription(PhysicsKit::RevoluteJointDesc& desc) const
{
    using namespace HingeFixedSpringJointsCpp;
    // Degrees per second here, radians per second in the kit: 180 becomes about 3.14.
    desc.motor.velTarget = Radians(motor.targetVelocity);
    desc.motor.maxForce = motor.force;
    desc.motor.freeSpin = motor.freeSpin;

    // Clamped while still in degrees, the unit of the bounds. This runs with useLimits off too, so
    // the message can appear for limits that are not in use.
    const float lo = Radians(ClampHingeLimit(limits.min));
    const float hi = Radians(ClampHingeLimit(limits.max));
    // Limits given the wrong way round are exchanged along with their bounce and hardness: min 90
    // and max -45 give a low limit of -0.785 with maxBounce and a high one of 1.571 with
    // minBounce.
    if (lo > hi)
    {
        desc.limitLow = {hi, limits.maxBounce, limits.maxHardness};
        desc.limitHigh = {lo, limits.minBounce, limits.minHardness};
    }
    else
    {
        desc.limitLow = {lo, limits.minBounce, limits.minHardness};
        desc.limitHigh = {hi, limits.maxBounce, limits.maxHardness};
    }

    desc.spring.spring = spring.spring;
    desc.spring.damper = spring.damper;
    desc.spring.targetValue = Radians(spring.targetPosition);

    // Starts from zero so that a switch turned off also clears its bit. The motor, limit and
    // spring values above are filled in either way; these bits decide which of them count.
    desc.flags = 0;
    if (useMotor)
        desc.flags |= PhysicsKit::kRevoluteMotorEnabled;
    if (useLimits)
        desc.flags |= PhysicsKit::kRevoluteLimitEnabled;
    if (useSpring)
        desc.flags |= PhysicsKit::kRevoluteSpringEnabled;
}

void HingeJoint::Create()
{
    CreateWith<PhysicsKit::RevoluteJointDesc>([this](PhysicsKit::RevoluteJointDesc& desc) { FillDescription(desc); });
}

void HingeJoint::ApplyDescription(int flags)
{
    ApplyDescriptionWith<PhysicsKit::RevoluteJointDesc>(flags);
}

void HingeJoint::SetEnableCollision(bool enable)
{
    SetEnableCollisionWith<PhysicsKit::RevoluteJointDesc>(enable);
}

// ---- Fixed ---------------------------------------------------------------------

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

void FixedJoint::Create()
{
    CreateWith<PhysicsKit::D6JointDesc>(
        [](PhysicsKit::D6JointDesc& desc)
        {
            // Locked whatever the live joint had.
            desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6Locked;
            // The three rotations; together with the three translations above, no freedom is left
            // between the bodies.
            desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kD6Locked;
        });
}

void FixedJoint::ApplyDescription(int flags)
{
    ApplyDescriptionWith<PhysicsKit::D6JointDesc>(flags);
}

void FixedJoint::SetEnableCollision(bool enable)
{
    SetEnableCollisionWith<PhysicsKit::D6JointDesc>(enable);
}

// ---- Spring --------------------------------------------------------------------

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

void SpringJoint::Reset()
{
    Super::Reset();
    minDistance = 0.0f;
    maxDistance = 0.5f;
    spring = 2.0f;
    damper = 0.2f;
}

void SpringJoint::Create()
{
    CreateWith<PhysicsKit::DistanceJointDesc>(
        [this](PhysicsKit::DistanceJointDesc& desc)
        {
            desc.spring.spring = spring;
            desc.spring.damper = damper;
            // Accepts the two distances in either order: a minimum of 2 with a maximum of 0.5
            // gives the range 0.5 to 2. The fields keep what was set.
            desc.minDistance = std::min(minDistance, maxDistance);
            desc.maxDistance = std::max(minDistance, maxDistance);
            // Added to the flags already in the descriptor, where the hinge overwrites them.
            desc.flags |=
                PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
        });
}

void SpringJoint::ApplyDescription(int flags)
{
    ApplyDescriptionWith<PhysicsKit::DistanceJointDesc>(flags);
}

void SpringJoint::SetEnableCollision(bool enable)
{
    SetEnableCollisionWith<PhysicsKit::DistanceJointDesc>(enable);
}
