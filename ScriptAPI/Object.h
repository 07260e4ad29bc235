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
    // The live native object, or null.
    ::Object* GetNativeObject() const;
    // The live native object; a null-reference exception when it is gone.
    ::Object& GetNativeObjectChecked() const;

    Ref<ScriptRuntime::String> get_name() const;
    void set_name(Ref<ScriptRuntime::String> name);
    Ref<ScriptRuntime::String> ToString() const { return get_name(); }

    // Null and destroyed objects are all "none".
    static bool op_Implicit(Ref<Object> object);
    static bool op_Equality(Ref<Object> a, Ref<Object> b);
    static bool op_Inequality(Ref<Object> a, Ref<Object> b) { return !op_Equality(a, b); }

    // Destroys after the delay (at once for 0); none does nothing.
    static void Destroy(Ref<Object> object, float delaySeconds);
    static void DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets);
    // Every loaded object of the type (System.Type).
    static Ref<ScriptRuntime::Array> FindObjectsOfType(Ref<ScriptRuntime::TypeObject> type);
};

// The native object behind a script engine object, or null (null object, destroyed).
::Object* GetNativeObject(const ScriptRuntime::Object* object);

} // namespace OrvexEngine

// The script field layout the engine reads by offset.
static_assert(sizeof(OrvexEngine::ReferenceData) == 16);
