/*
 * Destroys an object after a delay by queueing DestroyDelayed under the object's instance ID.
 */
#include "Runtime/Camera/DelayedDestruction.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

namespace
{
void DestroyDelayed(Object* object, void* /*userData*/)
{
    DestroyObjectWithChecks(object, false);
}
} // namespace

void ScheduleDestroyAfterDelay(Object* object, float delaySeconds)
{
    // The ID is queued instead of the pointer; a null object is queued under ID 0.
    const int reference = object != nullptr ? object->GetInstanceID() : 0;
    ScheduleDelayedCall(DestroyDelayed, reference, nullptr, delaySeconds, nullptr, 0.0f,
                        RunAfterFixedStep | RunAfterUpdate);
}
