/*
 * Looks up the time manager, quality settings, physics module or job scheduler anew on each call
 * and keeps no state, so a missing manager yields a fallback for that call only.
 */
#include "Runtime/Player/PlayerParticleHost.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

float PlayerParticleHost::GetDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float PlayerParticleHost::GetFixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : GetModuleSlot<IParticleHost>().GetNull().GetFixedDeltaTime();
}

float PlayerParticleHost::GetTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

int32_t PlayerParticleHost::GetParticleRaycastBudget()
{
    const QualitySettings* quality = GetQualitySettingsRaw();
    return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
}

// Gravity is written only when a physics module is present; on false the caller's vector keeps its
// old value.
bool PlayerParticleHost::GetGravity(Vector3f& gravity)
{
    if (!GetModuleSlot<IPhysics>().IsPresent())
        return false;
    gravity = GetModule<IPhysics>().GetGravity();
    return true;
}

JobScheduler* PlayerParticleHost::GetJobScheduler()
{
    // The leading :: picks the global function; without it the method would call itself.
    return ::GetJobScheduler();
}
