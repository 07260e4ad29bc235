/*
 * Gives script data objects their native side, either when a script constructs one or when it asks
 * for one by class name or type. Each public method goes through an internal call slot to a native
 * function, which calls the engine's creation routine. The two factories wrap the result in a Ref
 * and convert it to ScriptableObject.
 */
#include "ScriptAPI/ScriptableObject.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingNativeObject.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::ScriptableObject, "OrvexEngine.dll", "OrvexEngine", "ScriptableObject")
{
    using OrvexEngine::ScriptableObject;
    using ScriptRuntime::Ref;
    c.Constructor(&ScriptableObject::ScriptConstructor);
    // The casts choose between the overloads by name and by type. The template overload is for C++
    // callers and is not registered.
    c.Method<static_cast<Ref<ScriptableObject> (*)(Ref<ScriptRuntime::String>)>(&ScriptableObject::CreateInstance)>(
        "CreateInstance");
    c.Method<static_cast<Ref<ScriptableObject> (*)(Ref<ScriptRuntime::TypeObject>)>(&ScriptableObject::CreateInstance)>(
        "CreateInstance");
}

namespace OrvexEngine
{
namespace
{
namespace SR = ScriptRuntime;

// The null check comes first, so creation never starts without an instance to attach to.
void ScriptableObject_Internal_CreateScriptableObject(ScriptableObject* self)
{
    CreateScriptableObjectForInstance(SR::CheckNotNull(self));
}
// The ScriptStringArg temporary lives until the whole expression ends, so it outlasts the creation
// call that uses its text.
Ref<ScriptableObject> ScriptableObject_CreateInstance(SR::String* className)
{
    return SR::As<ScriptableObject>(Ref<SR::Object>(CreateScriptableObjectByName(ScriptStringArg(className).ToUTF8())));
}
// Has its own name because the registered names carry no parameter list, which leaves nothing else
// to tell the two factories apart.
Ref<ScriptableObject> ScriptableObject_CreateInstanceFromType(SR::TypeObject* type)
{
    return SR::As<ScriptableObject>(Ref<SR::Object>(CreateScriptableObjectFromType(type)));
}

#define SCRIPTABLE_CALL(name)                                                                                          \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.ScriptableObject::" #name, ScriptableObject_##name)
SCRIPTABLE_CALL(Internal_CreateScriptableObject);
SCRIPTABLE_CALL(CreateInstance);
SCRIPTABLE_CALL(CreateInstanceFromType);
#undef SCRIPTABLE_CALL
// The text in each slot must repeat the registered name and add the parameter types.
InternalCallSlot<decltype(&ScriptableObject_Internal_CreateScriptableObject)> gCreateScriptableObject(
    "OrvexEngine.ScriptableObject::Internal_CreateScriptableObject(OrvexEngine.ScriptableObject)");
InternalCallSlot<decltype(&ScriptableObject_CreateInstance)> gCreateInstance(
    "OrvexEngine.ScriptableObject::CreateInstance(System.String)");
InternalCallSlot<decltype(&ScriptableObject_CreateInstanceFromType)> gCreateInstanceFromType(
    "OrvexEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
} // namespace

// Passes the object under construction itself; no second script object is made here.
void ScriptableObject::ScriptConstructor()
{
    gCreateScriptableObject.Get()(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<ScriptRuntime::String> className)
{
    return gCreateInstance.Get()(className.Get());
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<ScriptRuntime::TypeObject> type)
{
    return gCreateInstanceFromType.Get()(type.Get());
}
} // namespace OrvexEngine
