/*
 * Holds the clock pointer physics reads time through; it is never null, as a static default stands
 * in.
 */
#include "Runtime/Physics/PhysicsClock.h"

namespace
{
const ManualPhysicsClock gDefaultPhysicsClock;
const PhysicsClock* gPhysicsClock = &gDefaultPhysicsClock;
} // namespace

void SetPhysicsClock(const PhysicsClock* clock)
{
    gPhysicsClock = clock != nullptr ? clock : &gDefaultPhysicsClock;
}

const PhysicsClock& GetPhysicsClock()
{
    return *gPhysicsClock;
}
