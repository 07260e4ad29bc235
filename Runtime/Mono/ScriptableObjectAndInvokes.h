#pragma once

// The native side of the script calls that create or end engine objects and
// that schedule script methods by name: creating scriptable objects (by class
// name, by type, or from the managed constructor), Object.Destroy with a delay,
// DestroyImmediate, Resources.UnloadAsset, and Invoke / InvokeRepeating /
// CancelInvoke / IsInvoking on a script behaviour. Main thread.
//
// A scriptable object is natively a MonoBehaviour without game object whose
// script class derives from OrvexEngine.ScriptableObject; its managed side is
// the behaviour's script instance, which is what the creators return.

#include <string>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;
class Behaviour;

// The script instance of a new scriptable object of the run-time script
// registered under the class name; null with a logged error when there is no
// such script, it is not a scriptable-object script, or it has no class.
ScriptingObjectPtr CreateScriptableObjectByName(const std::string& className);
// The same for the class behind a System.Type; null (no message) without class.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType);
// Called from the managed ScriptableObject constructor: an object made with
// `new` (not bound yet) is warned about and given its native side, so it works.
void CreateScriptableObjectForInstance(ScriptingObjectPtr managedObject);

// Resolves the id (loading when needed); with delay <= 0 first disables the
// behaviour, or the behaviours of a game object and of its direct children;
// then queues the destruction (due at once for 0).
void DestroyObjectDelayed(int instanceID, float delaySeconds);
// The checked immediate destroy; allowDestroyingAssets is not consulted.
void DestroyObjectImmediateFromScript(Object* object, bool allowDestroyingAssets);
// Destroys and frees the object at once under the object lock; null does nothing.
void UnloadAssetFromScript(Object* object);

// Queues a call of the behaviour's parameterless method of that name after the
// delay, repeating every repeatRate seconds (0 = once). A repeat rate that is
// neither 0 nor above 0.00001 raises OrvexException "Invoke repeat rate has to
// be larger than 0.00001F)" and queues nothing (and keeps nothing).
void InvokeRepeatingByName(Behaviour* behaviour, const std::string& methodName, float delaySeconds, float repeatRate);
inline void InvokeByName(Behaviour* behaviour, const std::string& methodName, float delaySeconds)
{
    InvokeRepeatingByName(behaviour, methodName, delaySeconds, 0.0f);
}
// Removes the behaviour's queued invokes of that name (byte comparison).
void CancelInvokeByName(Behaviour* behaviour, const std::string& methodName);
// Removes every queued invoke of the behaviour.
void CancelAllInvokes(Behaviour* behaviour);
// Whether an invoke of that name (any name, for the second form) is queued.
bool IsInvokingByName(Behaviour* behaviour, const std::string& methodName);
bool IsInvokingAny(Behaviour* behaviour);

// The delayed-call callback of an invoke: calls the named parameterless method
// when the behaviour has a script instance (a missing method does nothing).
void InvokeMethodCallback(Object* behaviour, void* userData);
// Name copies of queued invokes that are still alive (for leak checks).
size_t GetQueuedInvokeNameCount();
