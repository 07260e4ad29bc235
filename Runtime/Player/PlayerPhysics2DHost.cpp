/*
 * Maps the clock queries of 2D physics onto the time manager, fetched anew on each call, with zero
 * as the answer while there is none, except for the fixed step.
 */
#include "Runtime/Player/PlayerPhysics2DHost.h"

#include "Runtime/Player/TimeManager.h"

float PlayerPhysics2DHost::GetFixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    // The fallback is the null host's own step, so both share one default.
    return time != nullptr ? time->GetFixedDeltaTime() : GetModuleSlot<IPhysics2DHost>().GetNull().GetFixedDeltaTime();
}

double PlayerPhysics2DHost::GetCurTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

double PlayerPhysics2DHost::GetFixedTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedClock().time : 0.0;
}

float PlayerPhysics2DHost::GetInvDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetInvDeltaTime() : 0.0f;
}
