#include "ScriptAPI/Object.h"

#include <cstddef>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::ReferenceData, "OrvexEngine.dll", "OrvexEngine", "ReferenceData")
{
    c.Field("instanceID", &OrvexEngine::ReferenceData::instanceID);
    c.Field("cachedPtr", &OrvexEngine::ReferenceData::cachedPtr);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Object, "OrvexEngine.dll", "OrvexEngine", "Object")
{
    using OrvexEngine::Object;
    c.Field("m_OrvexRuntimeReferenceData", &Object::m_OrvexRuntimeReferenceData, ScriptRuntime::FieldAttr::Private);
    c.Method("GetInstanceID", &Object::GetInstanceID);
    c.Method("get_name", &Object::get_name);
    c.Method("set_name", &Object::set_name);
    c.Method("ToString", &Object::ToString);
    c.Method("op_Implicit", &Object::op_Implicit);
    c.Method("op_Equality", &Object::op_Equality);
    c.Method("op_Inequality", &Object::op_Inequality);
    c.Method("Destroy", &Object::Destroy);
    c.Method("DestroyImmediate", &Object::DestroyImmediate);
    c.Method("FindObjectsOfType", &Object::FindObjectsOfType);
}

namespace OrvexEngine
{
// The engine reads the wrapper's two values right after the object header.
static_assert(offsetof(ReferenceData, instanceID) == offsetof(ScriptingEngineObjectData, instanceID));
static_assert(offsetof(ReferenceData, cachedPtr) == offsetof(ScriptingEngineObjectData, cachedPtr));

::Object* GetNativeObject(const ScriptRuntime::Object* object)
{
    return ScriptingObjectGetNativeObject(const_cast<ScriptRuntime::Object*>(object));
}

::Object* Object::GetNativeObject() const
{
    return OrvexEngine::GetNativeObject(this);
}

::Object& Object::GetNativeObjectChecked() const
{
    ::Object* native = GetNativeObject();
    if (native == nullptr)
        ScriptRuntime::RaiseNullReferenceException("The object has been destroyed but you are still trying to access it.");
    return *native;
}

Ref<ScriptRuntime::String> Object::get_name() const
{
    return ScriptRuntime::String::FromUtf8(GetNativeObjectChecked().GetName());
}

void Object::set_name(Ref<ScriptRuntime::String> name)
{
    GetNativeObjectChecked().SetName(ScriptRuntime::ToUtf8(name).c_str());
}

bool Object::op_Implicit(Ref<Object> object)
{
    return object && object->GetNativeObject() != nullptr;
}

bool Object::op_Equality(Ref<Object> a, Ref<Object> b)
{
    return CompareBaseObjects(ToEngineScriptingObject(a.Get()), ToEngineScriptingObject(b.Get()));
}

void Object::Destroy(Ref<Object> object, float delaySeconds)
{
    if (object)
        DestroyObjectDelayed(object->GetInstanceID(), delaySeconds);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    if (object)
        DestroyObjectImmediateFromScript(object->GetNativeObject(), allowDestroyingAssets);
}

Ref<ScriptRuntime::Array> Object::FindObjectsOfType(Ref<ScriptRuntime::TypeObject> type)
{
    return FindAllObjectsOfType(type.Get());
}
} // namespace OrvexEngine
