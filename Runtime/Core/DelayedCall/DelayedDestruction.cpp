/*
 * Destroys an object after a delay by queueing a one-time call under its instance id, so an object
 * already gone when the call falls due is simply skipped.
 */
#include "Runtime/Core/DelayedCall/DelayedDestruction.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

void DestroyObjectAfterDelay(Object* object, void* /*userData*/)
{
    DestroyObjectWithChecks(object, false);
}

void ScheduleDestroyAfterDelay(Object* object, float delaySeconds)
{
    const int reference = object != nullptr ? object->GetInstanceID() : 0;
    ScheduleDelayedCall(DestroyObjectAfterDelay, reference, nullptr, delaySeconds, nullptr, 0.0f,
                        RunAfterFixedStep | RunAfterUpdate);
}
