#pragma once
// Reflective invocation and two-step construction.

#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/ManagedException.h"

namespace ScriptRuntime
{
// Calls the method on the target (null for static methods) with the argument vector
// (as many entries as the method has parameters; values by address, references as the
// object pointer). Abstract and interface methods dispatch to the target's override.
// Returns the result (values boxed, null for void) or null with *exception set; no
// exception ever leaves this call. Refused (InvalidOperationException) on a thread that
// is not attached. exception may be null when the caller does not want it.
Ref<Object> Invoke(const Method& method, Object* target, void* const* args, Ref<Exception>* exception);

// Invoke without boxing: the result goes to `result` (a value in its C++ type's
// storage, a reference as a Ref<Object>; untouched for void and when the call
// fails). True when the call ran without exception.
bool InvokeUnboxed(const Method& method, Object* target, void* const* args, void* result, Ref<Exception>* exception);

// The method a call on an instance of exactly `klass` runs (the override of a
// virtual or abstract one), resolved once so that later calls skip dispatch;
// null when such a call would fail or has no body (Invoke then says why).
const Method* ResolveFor(const Method& method, const Class& klass);

// InvokeUnboxed for a method that ResolveFor gave for the target's own class:
// no dispatch and no class check per call. Same results and exceptions.
bool InvokeResolved(const Method& callee, Object* target, void* const* args, void* result, Ref<Exception>* exception);

// Allocates an object of the class with zeroed fields; no script constructor runs.
// Null for classes that cannot be instantiated this way (abstract, interfaces, value
// types, arrays, strings).
Ref<Object> New(const Class& klass);
template <class T>
Ref<T> New()
{
    return Ref<T>::Adopt(static_cast<T*>(New(T::StaticClass()).Detach()));
}

// Runs the registered script constructors of the class chain, base first. Returns the
// exception one of them threw (the rest are then skipped), else null. Nothing happens
// for null or a class without script constructors.
Ref<Exception> InvokeDefaultConstructor(Object* object);

} // namespace ScriptRuntime
