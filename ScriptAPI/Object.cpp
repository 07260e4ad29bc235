/*
 * Carries script calls on engine objects over to the native engine in two halves. A script-side
 * method passes raw pointers and plain numbers through a typed call slot, and a native-side
 * function registered under the matching name finds the native object and does the work. Both
 * halves share the wrapper's reference data: the cached pointer is tried first, then the instance
 * id. Operations that need a live object raise when there is none, while comparison, text
 * conversion and destruction accept null. Native results come back as script wrappers. Finding a
 * single object skips the slots and asks the engine directly.
 */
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
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/PreloadManager.h"
#include "ScriptAPI/RotationTypes.h"

// The field names given here are the ones script metadata shows. The byte layout is a separate
// promise, held by the offset assertions further down.
ORVEX_SCRIPT_CLASS(OrvexEngine::ReferenceData, "OrvexEngine.dll", "OrvexEngine", "ReferenceData")
{
    c.Field("instanceID", &OrvexEngine::ReferenceData::instanceID);
    c.Field("cachedPtr", &OrvexEngine::ReferenceData::cachedPtr);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Object, "OrvexEngine.dll", "OrvexEngine", "Object")
{
    using OrvexEngine::Object;
    // Private to scripts although the C++ member is public, because the native lookups in this
    // file read it directly.
    c.Field("m_OrvexRuntimeReferenceData", &Object::m_OrvexRuntimeReferenceData, ScriptRuntime::FieldAttr::Private);
    using ScriptRuntime::Ref;
    c.Method<&Object::GetInstanceID>("GetInstanceID");
    c.Method<&Object::GetHashCode>("GetHashCode");
    c.Method<&Object::Equals>("Equals");
    c.Method<&Object::CompareBaseObjects>("CompareBaseObjects");
    // Registered as private, so scripts are meant to go through CompareBaseObjects, while the C++
    // code here calls either one.
    c.Method<&Object::CompareBaseObjectsInternal>("CompareBaseObjectsInternal", ScriptRuntime::MethodAttr::Private);
    c.Method<&Object::get_name>("get_name");
    c.Method<&Object::set_name>("set_name");
    c.Method<&Object::set_hideFlags>("set_hideFlags");
    c.Method<&Object::ToString>("ToString");
    c.Method<&Object::op_Implicit>("op_Implicit");
    c.Method<&Object::op_Equality>("op_Equality");
    c.Method<&Object::op_Inequality>("op_Inequality");
    c.Method<&Object::CheckNullArgument>("CheckNullArgument", ScriptRuntime::MethodAttr::Private);
    // The cast picks one overload, since the bare name of an overloaded function has no single
    // address. Both forms share one script name and differ in their parameter lists.
    c.Method<static_cast<Ref<Object> (*)(Ref<Object>)>(&Object::Instantiate)>("Instantiate");
    c.Method<static_cast<Ref<Object> (*)(Ref<Object>, OrvexEngine::Vector3, OrvexEngine::Quaternion)>(
        &Object::Instantiate)>("Instantiate");
    c.Method<&Object::Internal_CloneSingle>("Internal_CloneSingle", ScriptRuntime::MethodAttr::Private);
    c.Method<&Object::INTERNAL_CALL_Internal_InstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle",
                                                                ScriptRuntime::MethodAttr::Private);
    // The one-argument form is registered separately because a C++ default or inline forwarder is
    // not something script metadata can express by itself; it forwards a delay of 0.
    c.Method<static_cast<void (*)(Ref<Object>, float)>(&Object::Destroy)>("Destroy");
    c.Method<static_cast<void (*)(Ref<Object>)>(&Object::Destroy)>("Destroy");
    c.Method<static_cast<void (*)(Ref<Object>, bool)>(&Object::DestroyImmediate)>("DestroyImmediate");
    c.Method<static_cast<void (*)(Ref<Object>)>(&Object::DestroyImmediate)>("DestroyImmediate");
    c.Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad");
    c.Method<&Object::FindObjectsOfType>("FindObjectsOfType");
    c.Method<&Object::FindObjectOfType>("FindObjectOfType");
}

namespace OrvexEngine
{
// The engine reads the wrapper's two values right after the object header.
static_assert(offsetof(ReferenceData, instanceID) == offsetof(ScriptingEngineObjectData, instanceID));
static_assert(offsetof(ReferenceData, cachedPtr) == offsetof(ScriptingEngineObjectData, cachedPtr));

::Object* GetNativeObject(const ScriptRuntime::Object* object)
{
    // The engine lookup takes a non-const pointer, hence the cast. This is the generic route for a
    // script object of unknown class; the member function below skips its class checks.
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
    // An unbound wrapper is matched by kind: the script class is mapped to a native class id, and
    // the object found must derive from it. A class that maps to -1 gives null even when the
    // instance id does find an object. The null test has to come first, as the later test calls
    // GetClassID on the object.
    const int expectedClassID = ScriptingClassToClassID(&GetClass());
    if (object == nullptr || expectedClassID == -1 ||
        !::Object::IsDerivedFromClassID(object->GetClassID(), expectedClassID))
        return nullptr;
    return object;
}

::Object& Object::GetNativeObjectChecked() const
{
    ::Object* native = GetNativeObject();
    // Turns the null answer into a script exception, so callers can use the returned reference
    // without a test of their own.
    if (native == nullptr)
        ScriptRuntime::RaiseNullReferenceException();
    return *native;
}

// ---- Native side ----------------------------------------------------------------------

namespace
{
namespace SR = ScriptRuntime;

// Gives native results their script form, reusing a wrapper that already exists or making one,
// then narrows the reference to the engine object type.
Ref<Object> ScriptObjectOf(::Object* native)
{
    return SR::As<Object>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// The bound pointer as it is; an unbound object reaches only a native object
// of its own script class's kind, so a handle of one kind never reads another.
::Object& ObjectNativeOf(const Object* self)
{
    // A null self is caught before any member call, since calling a member through a null pointer
    // is undefined. It raises through a different helper than a wrapper whose native object is
    // gone.
    if (self == nullptr)
        RaiseNativeObjectMissing();
    return self->GetNativeObjectChecked();
}

// Does not go through ObjectNativeOf, because null and destroyed objects are valid operands here
// and must not raise. The answer crosses the call boundary as 1 or 0.
int32_t Object_CompareBaseObjectsInternal(Object* lhs, Object* rhs)
{
    return ::CompareBaseObjects(ToEngineScriptingObject(lhs), ToEngineScriptingObject(rhs)) ? 1 : 0;
}
Ref<SR::String> Object_get_name(const Object* self)
{
    return SR::String::FromUtf8(ObjectNativeOf(self).GetName());
}
void Object_set_name(Object* self, SR::String* name)
{
    // The temporary UTF-8 string lives until the end of the full expression, so its character
    // pointer stays valid while SetName runs.
    ObjectNativeOf(self).SetName(ScriptStringArg(name).ToUTF8().c_str());
}
void Object_set_hideFlags(Object* self, int32_t flags)
{
    ObjectNativeOf(self).SetHideFlags(flags);
}
Ref<SR::String> Object_ToString(const Object* self)
{
    // A dead object reads as null, as it compares; an unbound live one is looked up.
    ::Object* native = nullptr;
    // The liveness test comes before self is dereferenced; when it fails, native stays null and
    // the text is that of a null object.
    if (IsNativeObjectAlive(ToEngineScriptingObject(const_cast<Object*>(self))))
    {
        native = self->GetNativeObject();
        // GetNativeObject also answers null when the native kind does not match the script class.
        // Looking the id up again without that test still lets a live object print its name and
        // type.
        if (native == nullptr)
            native = DereferenceInstanceID(self->GetInstanceID());
    }
    return SR::String::FromUtf8(ObjectToString(native));
}
Ref<Object> Object_Internal_CloneSingle(Object* data)
{
    return ScriptObjectOf(CloneObject(&ObjectNativeOf(data)));
}
Ref<Object> Object_INTERNAL_CALL_Internal_InstantiateSingle(Object* data, const Vector3* position,
                                                            const Quaternion* rotation)
{
    ::Object& source = ObjectNativeOf(data);
    // Components are copied one by one into the engine's own math types, with w last in the
    // quaternion.
    const Vector3f nativePosition(position->x, position->y, position->z);
    const Quaternionf nativeRotation(rotation->x, rotation->y, rotation->z, rotation->w);
    return ScriptObjectOf(InstantiateObject(source, nativePosition, nativeRotation));
}
void Object_Destroy(Object* object, float delaySeconds)
{
    // The object travels as its instance id, with 0 standing for null, so no native pointer is
    // looked up here and a wrapper whose object is gone does not raise.
    DestroyObjectDelayed(object != nullptr ? object->GetInstanceID() : 0, delaySeconds);
}
void Object_DestroyImmediate(Object* object, int32_t allowDestroyingAssets)
{
    if (object != nullptr)
        DestroyObjectImmediateFromScript(object->GetNativeObject(), allowDestroyingAssets != 0);
}
void Object_DontDestroyOnLoad(Object* target)
{
    // One condition covers both ignored cases: a null target never reaches GetNativeObject, and a
    // dead one yields null from it.
    if (::Object* native = target != nullptr ? target->GetNativeObject() : nullptr)
        MarkDontDestroyOnLoad(native);
}
Ref<SR::Array> Object_FindObjectsOfType(SR::TypeObject* type)
{
    return FindAllObjectsOfType(type);
}

// One word supplies both the registered name and the function: get_name becomes
// "OrvexEngine.Object::get_name" and Object_get_name. Renaming a native function therefore changes
// the name it is registered under.
#define OBJECT_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Object::" #name, Object_##name)
OBJECT_CALL(CompareBaseObjectsInternal);
OBJECT_CALL(get_name);
OBJECT_CALL(set_name);
OBJECT_CALL(set_hideFlags);
OBJECT_CALL(ToString);
OBJECT_CALL(Internal_CloneSingle);
OBJECT_CALL(INTERNAL_CALL_Internal_InstantiateSingle);
OBJECT_CALL(Destroy);
OBJECT_CALL(DestroyImmediate);
OBJECT_CALL(DontDestroyOnLoad);
OBJECT_CALL(FindObjectsOfType);
#undef OBJECT_CALL

// Each slot takes its function type from the native function, so a changed signature shows up as a
// compile error in the script-side callers. The text is written by hand and carries script
// parameter types, so it must be kept in step separately.
#define OBJECT_SLOT(var, native, text) InternalCallSlot<decltype(&Object_##native)> var("OrvexEngine.Object::" text)
OBJECT_SLOT(gCompareBaseObjectsInternal, CompareBaseObjectsInternal,
            "CompareBaseObjectsInternal(OrvexEngine.Object,OrvexEngine.Object)");
OBJECT_SLOT(gGetName, get_name, "get_name()");
OBJECT_SLOT(gSetName, set_name, "set_name(System.String)");
OBJECT_SLOT(gSetHideFlags, set_hideFlags, "set_hideFlags(OrvexEngine.HideFlags)");
OBJECT_SLOT(gToString, ToString, "ToString()");
OBJECT_SLOT(gCloneSingle, Internal_CloneSingle, "Internal_CloneSingle(OrvexEngine.Object)");
OBJECT_SLOT(
    gInstantiateSingle, INTERNAL_CALL_Internal_InstantiateSingle,
    "INTERNAL_CALL_Internal_InstantiateSingle(OrvexEngine.Object,OrvexEngine.Vector3&,OrvexEngine.Quaternion&)");
OBJECT_SLOT(gObjectDestroy, Destroy, "Destroy(OrvexEngine.Object,System.Single)");
// The script signature says System.Boolean while the native function takes an int32_t, so the
// caller converts the flag to 1 or 0.
OBJECT_SLOT(gDestroyImmediate, DestroyImmediate, "DestroyImmediate(OrvexEngine.Object,System.Boolean)");
OBJECT_SLOT(gDontDestroyOnLoad, DontDestroyOnLoad, "DontDestroyOnLoad(OrvexEngine.Object)");
OBJECT_SLOT(gFindObjectsOfType, FindObjectsOfType, "FindObjectsOfType(System.Type)");
#undef OBJECT_SLOT
} // namespace

// ---- Script side ----------------------------------------------------------------------

Ref<ScriptRuntime::String> Object::get_name() const
{
    return gGetName.Get()(this);
}

void Object::set_name(Ref<ScriptRuntime::String> name)
{
    gSetName.Get()(this, name.Get());
}

void Object::set_hideFlags(HideFlags flags)
{
    gSetHideFlags.Get()(this, int32_t(flags));
}

Ref<ScriptRuntime::String> Object::ToString() const
{
    return gToString.Get()(this);
}

bool Object::Equals(Ref<ScriptRuntime::Object> other) const
{
    // A cast that fails gives null, so comparing a live object with a string is false, while a
    // destroyed object compares as equal to it.
    return CompareBaseObjects(Ref<Object>(const_cast<Object*>(this)), ScriptRuntime::As<Object>(other));
}

bool Object::CompareBaseObjects(Ref<Object> lhs, Ref<Object> rhs)
{
    return CompareBaseObjectsInternal(lhs, rhs);
}

bool Object::CompareBaseObjectsInternal(Ref<Object> lhs, Ref<Object> rhs)
{
    return gCompareBaseObjectsInternal.Get()(lhs.Get(), rhs.Get()) != 0;
}

bool Object::op_Implicit(Ref<Object> object)
{
    // A destroyed object compares equal to null, giving true, which is negated to false; a live
    // one gives true.
    return !CompareBaseObjectsInternal(object, nullptr);
}

void Object::CheckNullArgument(Ref<ScriptRuntime::Object> arg, Ref<ScriptRuntime::String> message)
{
    // Tests the reference alone, so a destroyed object passes and is stopped later by the native
    // lookup. The message goes in as an argument to "%s", so percent signs in it are not read as
    // format codes.
    if (!arg)
        RaiseArgumentException("%s", ScriptRuntime::ToUtf8(message).c_str());
}

namespace
{
constexpr const char* kInstantiateNullMessage = "The thing you want to instantiate is null.";
} // namespace

Ref<Object> Object::Instantiate(Ref<Object> original)
{
    CheckNullArgument(original, ScriptRuntime::String::FromUtf8(kInstantiateNullMessage));
    return Internal_CloneSingle(original);
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, ScriptRuntime::String::FromUtf8(kInstantiateNullMessage));
    // The by-value parameters are named copies, so they can bind to the non-const references, and
    // their addresses stay valid until the native call returns.
    return INTERNAL_CALL_Internal_InstantiateSingle(original, position, rotation);
}

Ref<Object> Object::Internal_CloneSingle(Ref<Object> data)
{
    return gCloneSingle.Get()(data.Get());
}

Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(Ref<Object> data, Vector3& position, Quaternion& rotation)
{
    return gInstantiateSingle.Get()(data.Get(), &position, &rotation);
}

void Object::Destroy(Ref<Object> object, float delaySeconds)
{
    gObjectDestroy.Get()(object.Get(), delaySeconds);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    gDestroyImmediate.Get()(object.Get(), allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Ref<Object> target)
{
    gDontDestroyOnLoad.Get()(target.Get());
}

Ref<ScriptRuntime::Array> Object::FindObjectsOfType(Ref<ScriptRuntime::TypeObject> type)
{
    return gFindObjectsOfType.Get()(type.Get());
}

Ref<Object> Object::FindObjectOfType(Ref<ScriptRuntime::TypeObject> type)
{
    // The first entry of FindObjectsOfType's array, without making it. A failed
    // search gives null there, and reading its length raises, as in script code.
    ScriptingObjectPtr first = nullptr;
    // The return value reports whether the search could run, and the result comes back through
    // first. A search that runs but matches nothing leaves null to be returned without an
    // exception.
    if (!FindFirstObjectOfType(type.Get(), first))
        RaiseNullReferenceExceptionFormat("(null)");
    return ScriptRuntime::As<Object>(Ref<ScriptRuntime::Object>(first));
}
} // namespace OrvexEngine
