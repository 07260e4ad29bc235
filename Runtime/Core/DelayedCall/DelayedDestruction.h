#pragma once

// Destroying an object after a delay rides on the delayed-call queue, keyed
// by the object's instance id: an object already gone when the delay runs
// out is skipped by the queue, so no timer of its own can outlive it.

class Object;

// The queued call: the full destroy, for an object that still exists.
void DestroyObjectAfterDelay(Object* object, void* userData);

// Queues the full destroy (with its checks and messages) of object after
// delaySeconds; 0 makes it due at once. A null object queues a call that
// never resolves.
void ScheduleDestroyAfterDelay(Object* object, float delaySeconds);
