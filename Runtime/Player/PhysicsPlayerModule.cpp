/*
 * Feeds the physics module its time: each query of the clock is passed on to the time manager,
 * looked up anew at every call and replaced by a fixed answer while there is none. Installing
 * hands physics a pointer to the one clock object here, and removing takes it back.
 */
#include "Runtime/Player/PhysicsPlayerModule.h"

#include "Runtime/Player/TimeManager.h"

namespace
{
PlayerPhysicsClock gPlayerPhysicsClock;
} // namespace

float PlayerPhysicsClock::GetFixedDeltaTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0.02 s, that is 50 steps a second, and not zero like the
    // other times.
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

float PlayerPhysicsClock::GetDeltaTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float PlayerPhysicsClock::GetInvDeltaTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetInvDeltaTime() : 0.0f;
}

float PlayerPhysicsClock::GetFrameDeltaTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameClock().delta : 0.0f;
}

double PlayerPhysicsClock::GetCurTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

double PlayerPhysicsClock::GetFixedTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedClock().time : 0.0;
}

bool PlayerPhysicsClock::IsInFixedStep() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->IsUsingFixedTimeStep();
}

void InstallPhysicsPlayerModule()
{
    SetPhysicsClock(&gPlayerPhysicsClock);
}

void RemovePhysicsPlayerModule()
{
    // Another clock may have been set since; it is left in place.
    if (&GetPhysicsClock() == &gPlayerPhysicsClock)
        SetPhysicsClock(nullptr);
}
