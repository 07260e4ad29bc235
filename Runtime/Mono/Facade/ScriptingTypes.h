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

// How a message's value reaches a parameter, from the parameter's type alone
// (worked out once per parameter, see ScriptingMessageArgument::FitOf): a
// value of exactly `klass` goes as its own argument vector `argument` (see
// ScriptingMessageValue): 0 the object, for a parameter of its class; 1 the
// address of its value, for a number of the parameter's own type taken by
// value, whose boxed bytes are what a copy would hold. With anyObject (a
// System.Object parameter) every value goes as the object. Other values take
// the general match.
struct ScriptingMessageFit
{
    ScriptingClassPtr klass = nullptr;
    bool anyObject = false;
    uint8_t argument = 0;
};

// A method resolved once for the calls a per-call path (Start, Awake, a
// message) makes on instances of exactly one class: the callee, called with
// ScriptingCallResolved (which returns the enumerator a coroutine method
// returns; null for void), and the type of its first parameter (null without
// one) with the way a message's value reaches it. A null callee leaves the
// call to the general form.
struct ScriptingResolvedCall
{
    ScriptingMethodPtr callee = nullptr;
    ScriptingTypePtr firstParam = nullptr;
    ScriptingMessageFit firstParamFit;
};

// A message's value (may be null) with its class and the argument vectors it
// passes as it is (see ScriptingMessageFit), made once by a sender for all
// the receivers it passes the value to.
struct ScriptingMessageValue
{
    ScriptingObjectPtr object = nullptr;
    ScriptingClassPtr klass = nullptr;
    // The object, then the address of a boxed value (only read when the
    // value's class says it is one).
    void* arguments[2] = {nullptr, nullptr};

    ScriptingMessageValue() = default;
    ScriptingMessageValue(ScriptingObjectPtr value)
        : object(value),
          klass(value != nullptr ? &value->GetClass() : nullptr),
          arguments{value,
                    value != nullptr ? reinterpret_cast<char*>(value) + ScriptRuntime::kObjectHeaderSize : nullptr}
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
