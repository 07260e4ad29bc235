/*
 * Supplies the defaults for a 2D material and bounds its friction and bounciness to 0 through
 * 100000 when consistency is checked.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

IMPLEMENT_CLASS(PhysicsMaterial2D)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

namespace PhysicsMaterial2DCpp
{
// A NaN is out of range too.
float Repair(float value)
{
    // Written as a negation so that a NaN, like -1, ends up as 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 100000.0f ? 100000.0f : value;
}
} // namespace PhysicsMaterial2DCpp

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    friction = PhysicsMaterial2DCpp::Repair(friction);
    bounciness = PhysicsMaterial2DCpp::Repair(bounciness);
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    friction = 0.4f;
    bounciness = 0.0f;
}
