#pragma once

// OrvexEngine.Object: the script side of every engine object. Its one field
// holds the native instance id and a pointer to the native object; the
// pointer reads null once the native object is gone, so a destroyed object
// compares equal to null and tests false.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

class Object;

namespace OrvexEngine
{
using ScriptRuntime::Ref;
struct Vector3;
struct Quaternion;

// Flag values go to the native object as they are.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};

struct ReferenceData
{
    ORVEX_SCRIPT_VALUE(ReferenceData)
public:
    int32_t instanceID;
    void* cachedPtr;
};

class Object : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Object, ScriptRuntime::Object)
public:
    ReferenceData m_OrvexRuntimeReferenceData;

    int32_t GetInstanceID() const { return m_OrvexRuntimeReferenceData.instanceID; }
    int32_t GetHashCode() const { return m_OrvexRuntimeReferenceData.instanceID; }
    // The live native object, or null.
    ::Object* GetNativeObject() const;
    // The live native object; a null-reference exception when it is gone.
    ::Object& GetNativeObjectChecked() const;

    Ref<ScriptRuntime::String> get_name() const;
    void set_name(Ref<ScriptRuntime::String> name);
    void set_hideFlags(HideFlags flags);
    // "null" for a null or dead object, else "name (type)".
    Ref<ScriptRuntime::String> ToString() const;
    // Anything that is not an engine object counts as null.
    bool Equals(Ref<ScriptRuntime::Object> other) const;

    // Null and destroyed objects are all "none": two dead objects are equal.
    static bool CompareBaseObjects(Ref<Object> lhs, Ref<Object> rhs);
    static bool CompareBaseObjectsInternal(Ref<Object> lhs, Ref<Object> rhs);
    static bool op_Implicit(Ref<Object> object);
    static bool op_Equality(Ref<Object> a, Ref<Object> b) { return CompareBaseObjects(a, b); }
    static bool op_Inequality(Ref<Object> a, Ref<Object> b) { return !CompareBaseObjects(a, b); }

    // ArgumentException with the message when arg is null.
    static void CheckNullArgument(Ref<ScriptRuntime::Object> arg, Ref<ScriptRuntime::String> message);
    // A copy named "<name>(Clone)"; anything on a game object copies its whole hierarchy.
    static Ref<Object> Instantiate(Ref<Object> original);
    static Ref<Object> Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation);
    static Ref<Object> Internal_CloneSingle(Ref<Object> data);
    static Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(Ref<Object> data, Vector3& position,
                                                                Quaternion& rotation);

    // Destroys after the delay (at once for 0); none does nothing.
    static void Destroy(Ref<Object> object, float delaySeconds);
    static void Destroy(Ref<Object> object) { Destroy(object, 0.0f); }
    static void DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets);
    static void DestroyImmediate(Ref<Object> object) { DestroyImmediate(object, false); }
    // Keeps the object through the next single-mode level load; null or dead is ignored.
    static void DontDestroyOnLoad(Ref<Object> target);
    // Every loaded object of the type (System.Type).
    static Ref<ScriptRuntime::Array> FindObjectsOfType(Ref<ScriptRuntime::TypeObject> type);
    // The first of them, or null.
    static Ref<Object> FindObjectOfType(Ref<ScriptRuntime::TypeObject> type);
};

// The System.Type of a script class, for the generic forms of the queries.
// A class's type object is always a TypeObject (the class record makes it one),
// so it is taken as one without the cast's class test: GetComponent<T> asks for
// it tens of thousands of times a level.
template <class T>
Ref<ScriptRuntime::TypeObject> ScriptTypeOf()
{
    return Ref<ScriptRuntime::TypeObject>::Adopt(
        static_cast<ScriptRuntime::TypeObject*>(T::StaticClass().GetTypeObject().Detach()));
}

// The native object behind a script engine object, or null (null object, destroyed).
::Object* GetNativeObject(const ScriptRuntime::Object* object);

} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::HideFlags, "OrvexEngine.dll", "OrvexEngine", "HideFlags")

// The script field layout the engine reads by offset.
static_assert(sizeof(OrvexEngine::ReferenceData) == 16);
