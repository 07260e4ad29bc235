#include "ScriptAPI/ScriptableObject.h"

#include "Runtime/Mono/ScriptableObjectAndInvokes.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::ScriptableObject, "OrvexEngine.dll", "OrvexEngine", "ScriptableObject")
{
    using OrvexEngine::ScriptableObject;
    using ScriptRuntime::Ref;
    c.Constructor(&ScriptableObject::ScriptConstructor);
    c.Method("CreateInstance",
             static_cast<Ref<ScriptableObject> (*)(Ref<ScriptRuntime::String>)>(&ScriptableObject::CreateInstance));
    c.Method("CreateInstance",
             static_cast<Ref<ScriptableObject> (*)(Ref<ScriptRuntime::TypeObject>)>(&ScriptableObject::CreateInstance));
}

namespace OrvexEngine
{
void ScriptableObject::ScriptConstructor()
{
    CreateScriptableObjectForInstance(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<ScriptRuntime::String> className)
{
    return ScriptRuntime::As<ScriptableObject>(
        Ref<ScriptRuntime::Object>(CreateScriptableObjectByName(ScriptRuntime::ToUtf8(className))));
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<ScriptRuntime::TypeObject> type)
{
    return ScriptRuntime::As<ScriptableObject>(Ref<ScriptRuntime::Object>(CreateScriptableObjectFromType(type.Get())));
}
} // namespace OrvexEngine
