#include "ScriptAPI/Object.h"

#include <cstddef>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/PreloadManager.h"
#include "ScriptAPI/RotationTypes.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::ReferenceData, "OrvexEngine.dll", "OrvexEngine", "ReferenceData")
{
    c.Field("instanceID", &OrvexEngine::ReferenceData::instanceID);
    c.Field("cachedPtr", &OrvexEngine::ReferenceData::cachedPtr);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Object, "OrvexEngine.dll", "OrvexEngine", "Object")
{
    using OrvexEngine::Object;
    c.Field("m_OrvexRuntimeReferenceData", &Object::m_OrvexRuntimeReferenceData, ScriptRuntime::FieldAttr::Private);
    using ScriptRuntime::Ref;
    c.Method("GetInstanceID", &Object::GetInstanceID);
    c.Method("GetHashCode", &Object::GetHashCode);
    c.Method("Equals", &Object::Equals);
    c.Method("CompareBaseObjects", &Object::CompareBaseObjects);
    c.Method("CompareBaseObjectsInternal", &Object::CompareBaseObjectsInternal, ScriptRuntime::MethodAttr::Private);
    c.Method("get_name", &Object::get_name);
    c.Method("set_name", &Object::set_name);
    c.Method("set_hideFlags", &Object::set_hideFlags);
    c.Method("ToString", &Object::ToString);
    c.Method("op_Implicit", &Object::op_Implicit);
    c.Method("op_Equality", &Object::op_Equality);
    c.Method("op_Inequality", &Object::op_Inequality);
    c.Method("CheckNullArgument", &Object::CheckNullArgument, ScriptRuntime::MethodAttr::Private);
    c.Method("Instantiate", static_cast<Ref<Object> (*)(Ref<Object>)>(&Object::Instantiate));
    c.Method("Instantiate", static_cast<Ref<Object> (*)(Ref<Object>, OrvexEngine::Vector3, OrvexEngine::Quaternion)>(
                                &Object::Instantiate));
    c.Method("Internal_CloneSingle", &Object::Internal_CloneSingle, ScriptRuntime::MethodAttr::Private);
    c.Method("INTERNAL_CALL_Internal_InstantiateSingle", &Object::INTERNAL_CALL_Internal_InstantiateSingle,
             ScriptRuntime::MethodAttr::Private);
    c.Method("Destroy", static_cast<void (*)(Ref<Object>, float)>(&Object::Destroy));
    c.Method("Destroy", static_cast<void (*)(Ref<Object>)>(&Object::Destroy));
    c.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>, bool)>(&Object::DestroyImmediate));
    c.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>)>(&Object::DestroyImmediate));
    c.Method("DontDestroyOnLoad", &Object::DontDestroyOnLoad);
    c.Method("FindObjectsOfType", &Object::FindObjectsOfType);
    c.Method("FindObjectOfType", &Object::FindObjectOfType);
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
    // Read straight from the field: this is an engine object by its C++ type,
    // so the class checks of the generic lookup would only cost time.
    if (::Object* bound = static_cast<::Object*>(m_OrvexRuntimeReferenceData.cachedPtr))
        return bound;
    // Not bound (yet): the object behind the id, when it is of this script class's kind.
    ::Object* object = DereferenceInstanceID(GetInstanceID());
    const int expectedClassID = ScriptingClassToClassID(&GetClass());
    if (object == nullptr || expectedClassID == -1 ||
        !::Object::IsDerivedFromClassID(object->GetClassID(), expectedClassID))
        return nullptr;
    return object;
}

::Object& Object::GetNativeObjectChecked() const
{
    ::Object* native = GetNativeObject();
    if (native == nullptr)
        ScriptRuntime::RaiseNullReferenceException(
            "The object has been destroyed but you are still trying to access it.");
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

void Object::set_hideFlags(HideFlags flags)
{
    GetNativeObjectChecked().SetHideFlags(int(flags));
}

Ref<ScriptRuntime::String> Object::ToString() const
{
    // A dead object reads as null, as it compares; an unbound live one is looked up.
    ::Object* native = nullptr;
    if (IsNativeObjectAlive(ToEngineScriptingObject(const_cast<Object*>(this))))
    {
        native = GetNativeObject();
        if (native == nullptr)
            native = DereferenceInstanceID(GetInstanceID());
    }
    return ScriptRuntime::String::FromUtf8(ObjectToString(native));
}

bool Object::Equals(Ref<ScriptRuntime::Object> other) const
{
    return CompareBaseObjects(Ref<Object>(const_cast<Object*>(this)), ScriptRuntime::As<Object>(other));
}

bool Object::CompareBaseObjects(Ref<Object> lhs, Ref<Object> rhs)
{
    return CompareBaseObjectsInternal(lhs, rhs);
}

bool Object::CompareBaseObjectsInternal(Ref<Object> lhs, Ref<Object> rhs)
{
    return ::CompareBaseObjects(ToEngineScriptingObject(lhs.Get()), ToEngineScriptingObject(rhs.Get()));
}

bool Object::op_Implicit(Ref<Object> object)
{
    return !CompareBaseObjectsInternal(object, nullptr);
}

void Object::CheckNullArgument(Ref<ScriptRuntime::Object> arg, Ref<ScriptRuntime::String> message)
{
    if (!arg)
        RaiseArgumentException("%s", ScriptRuntime::ToUtf8(message).c_str());
}

namespace
{
constexpr const char* kInstantiateNullMessage = "The thing you want to instantiate is null.";

::Object& NativeOrThrow(const Ref<Object>& object)
{
    if (!object)
        RaiseNullReferenceException(nullptr);
    return object->GetNativeObjectChecked();
}

Ref<Object> ScriptObjectOf(::Object* native)
{
    return ScriptRuntime::As<Object>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(native)));
}
} // namespace

Ref<Object> Object::Instantiate(Ref<Object> original)
{
    CheckNullArgument(original, ScriptRuntime::String::FromUtf8(kInstantiateNullMessage));
    return Internal_CloneSingle(original);
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, ScriptRuntime::String::FromUtf8(kInstantiateNullMessage));
    return INTERNAL_CALL_Internal_InstantiateSingle(original, position, rotation);
}

Ref<Object> Object::Internal_CloneSingle(Ref<Object> data)
{
    ::Object& source = NativeOrThrow(data);
    return ScriptObjectOf(CloneObject(&source));
}

Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(Ref<Object> data, Vector3& position, Quaternion& rotation)
{
    ::Object& source = NativeOrThrow(data);
    const Vector3f nativePosition(position.x, position.y, position.z);
    const Quaternionf nativeRotation(rotation.x, rotation.y, rotation.z, rotation.w);
    return ScriptObjectOf(InstantiateObject(source, nativePosition, nativeRotation));
}

void Object::Destroy(Ref<Object> object, float delaySeconds)
{
    DestroyObjectDelayed(object ? object->GetInstanceID() : 0, delaySeconds);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    if (object)
        DestroyObjectImmediateFromScript(object->GetNativeObject(), allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Ref<Object> target)
{
    if (::Object* native = target ? target->GetNativeObject() : nullptr)
        MarkDontDestroyOnLoad(native);
}

Ref<ScriptRuntime::Array> Object::FindObjectsOfType(Ref<ScriptRuntime::TypeObject> type)
{
    return FindAllObjectsOfType(type.Get());
}

Ref<Object> Object::FindObjectOfType(Ref<ScriptRuntime::TypeObject> type)
{
    Ref<ScriptRuntime::Array> found = FindObjectsOfType(type);
    // A failed search gives null, and reading its length raises, as in script code.
    if (ScriptingCheckNotNull(found.Get())->GetLength() == 0)
        return nullptr;
    return ScriptRuntime::As<Object>(found->GetRef(0));
}
} // namespace OrvexEngine
