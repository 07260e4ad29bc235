#pragma once

// Script wrappers of native objects and the mapping between native class ids
// and script classes.
//
//   ScriptingObjectPtr w = GetOrCreateScriptingWrapper(texture);   // bound once, then cached
//   ScriptingObjectPtr w2 = GetScriptingWrapperForInstanceID(id);   // loads the object if needed
//   int id = ScriptingClassToClassID(ScriptingObjectGetClass(w));   // 28 for OrvexEngine.Texture2D
//   ScriptingObjectPtr s = GetOrCreateManagedHandleObject(&state, stateClass); // non-object records
//
// A wrapper is kept alive by its native object's strong handle, so the borrowed
// pointers returned here stay valid while the native object lives. Wrapper
// creation may run on any attached thread; binding happens once under the
// object-creation lock, however many threads race for it.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

// The part of GetOrCreateScriptingWrapper past the bound wrapper: null for
// null and for script behaviours, else a new wrapper bound to the object.
ScriptingObjectPtr CreateScriptingWrapperForUnbound(Object* object);

// Null for null and for script behaviours (class id 114: their script instance
// is made by the behaviour itself); otherwise the bound wrapper, created on
// first demand from the script class of the class id or its nearest base.
// Inline: the script API reads a bound wrapper on nearly every call.
inline ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* bound = object->GetCachedScriptingObject())
        return FromEngineScriptingObject(bound);
    return CreateScriptingWrapperForUnbound(object);
}
inline ScriptingObjectPtr GetOrCreateScriptingWrapperForward(Object* object, int /*unused*/ = 0,
                                                             void* /*unused*/ = nullptr)
{
    return GetOrCreateScriptingWrapper(object);
}
// 0 gives null without a lookup.
ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID);
// Binds candidate to object unless it is bound already (another thread won);
// returns the object's wrapper either way.
ScriptingObjectPtr CreateScriptingWrapperLocked(ScriptingObjectPtr candidate, Object* object);

// A record that is not an engine object and begins with a 32-bit handle (0 = none):
// its wrapper (an object of klass whose first field points back at the record)
// is kept by a pinned handle stored in the record.
ScriptingObjectPtr GetOrCreateManagedHandleObject(void* record, ScriptingClassPtr klass);
// When the record goes: its wrapper, if still alive, forgets the record (its
// first field becomes null), and the handle is freed and cleared.
void ReleaseManagedHandleObject(void* record);

ScriptingObjectRef NewScriptingObjectOrNull(ScriptingClassPtr klass);

// The native class a script class stands for (walking up its bases), or -1.
int ScriptingClassToClassID(ScriptingClassPtr klass);
