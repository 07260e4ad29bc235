#pragma once

// Handle types of the scripting facade. Engine code names script classes,
// methods, fields, objects and images only through these, so the runtime
// behind them stays replaceable.
//
//   ScriptingClassPtr klass = GetScriptingClass("OrvexEngine.dll", "OrvexEngine", "Transform");
//   ScriptingObjectRef wrapper = ScriptingObjectNew(klass);   // keeps the object alive
//   ScriptingObjectPtr raw = wrapper.Get();                   // borrows it for the call
//
// Class, method, field, type and image handles are records that live as long
// as the process; they are never freed. Object pointers borrow; a
// ScriptingObjectRef (a counted reference) keeps its object alive, so functions
// that make new objects return one.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/Facade/ScriptingTypesFwd.h"

struct ScriptingObject; // the engine core's opaque name for a managed object

typedef const ScriptRuntime::Method* ScriptingMethodPtr;
typedef const ScriptRuntime::Field* ScriptingFieldPtr;
typedef const ScriptRuntime::Type* ScriptingTypePtr;
typedef const ScriptRuntime::Module* ScriptingImagePtr;
typedef ScriptRuntime::String* ScriptingStringPtr;
typedef ScriptRuntime::Array* ScriptingArrayPtr;
typedef ScriptRuntime::Exception* ScriptingExceptionPtr;
typedef ScriptRuntime::ThreadRecord* ScriptingThreadPtr;
typedef uint32_t ScriptingGCHandle;

typedef ScriptRuntime::Ref<ScriptRuntime::Object> ScriptingObjectRef;
typedef ScriptRuntime::Ref<ScriptRuntime::String> ScriptingStringRef;
typedef ScriptRuntime::Ref<ScriptRuntime::Array> ScriptingArrayRef;
typedef ScriptRuntime::Ref<ScriptRuntime::Exception> ScriptingExceptionRef;

// The two-word method reference: the method and a second word that travels with
// it (callers store their own byte there; it never affects a call).
struct ScriptingMethodRef
{
    ScriptingMethodPtr method = nullptr;
    void* secondWord = nullptr;

    bool IsNull() const { return method == nullptr; }
    explicit operator bool() const { return method != nullptr; }
    bool operator==(const ScriptingMethodRef& other) const { return method == other.method; }
};

// A method resolved once for the calls a per-call path (Start, Awake, a
// message) makes on instances of exactly one class: the callee, called with
// ScriptingCallResolved (which returns the enumerator a coroutine method
// returns; null for void), and the type of
// its first parameter (null without one), which a message's value is matched
// to. A null callee leaves the call to the general form.
//
// firstParamMatch says, from that type alone, how a message's value reaches
// the parameter: the value itself (a System.Object parameter), the value when
// its class is the parameter's own (a class), a copy of that many bytes when
// it is a number of the parameter's own type; anything else, and kGeneral,
// takes the general match (see ScriptingMessageArgument).
enum class ScriptingMessageMatch : uint8_t
{
    kGeneral,
    kAnyObject,
    kSameClass,
    kCopy1,
    kCopy2,
    kCopy4,
    kCopy8,
};
struct ScriptingResolvedCall
{
    ScriptingMethodPtr callee = nullptr;
    ScriptingTypePtr firstParam = nullptr;
    ScriptingMessageMatch firstParamMatch = ScriptingMessageMatch::kGeneral;
};

// A message's value (may be null) with its class, read once by a sender for
// all the receivers it passes the value to.
struct ScriptingMessageValue
{
    ScriptingObjectPtr object = nullptr;
    ScriptingClassPtr klass = nullptr;

    ScriptingMessageValue() = default;
    ScriptingMessageValue(ScriptingObjectPtr value)
        : object(value),
          klass(value != nullptr ? &value->GetClass() : nullptr)
    {
    }
};

// Script engine object (the wrapper of a native object): its first two fields
// after the 16-byte header are the native instance id and the native pointer.
struct ScriptingEngineObjectData
{
    int32_t instanceID;
    void* cachedPtr;
};
inline constexpr size_t kScriptingEngineObjectDataOffset = ScriptRuntime::kObjectHeaderSize;
inline constexpr size_t kScriptingArrayHeaderSize = 32;

// The engine core keeps script objects under its own opaque name.
inline ScriptingObject* ToEngineScriptingObject(ScriptingObjectPtr object)
{
    return reinterpret_cast<ScriptingObject*>(object);
}
inline ScriptingObjectPtr FromEngineScriptingObject(ScriptingObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}
