#pragma once

// The half of the scripting facade that needs nothing but the script runtime:
// objects, strings, arrays, classes, methods, fields, invocation, handles and
// the collector. It sits below the object layer, so objects reach their script
// wrappers through it; Runtime/Mono/ScriptingAPI.h adds the calls that need
// the script manager and is what engine code above the objects includes.
//
//   ScriptingObjectRef obj = ScriptingObjectNew(klass);          // zeroed, no constructor yet
//   ScriptingObjectSetInstanceID(obj.Get(), native->GetInstanceID());
//   ScriptingObjectSetNativeObject(obj.Get(), native);
//   ScriptingGCHandle h = ScriptingGCHandleNew(obj.Get(), false); // keeps it alive until freed
//
// Main thread unless a line says otherwise; worker threads attach first
// (ThreadAttach.h). Null handles are accepted everywhere and give null, 0,
// false or an empty text. Names with two spellings keep both: the second is a
// one-line alias.

#include <string>
#include <vector>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;

// ---------------------------------------------------------------------------
// Objects

// A new object of the class with zeroed fields; no constructor runs. Null for a
// null class or one that cannot be instantiated (abstract, interface, value type).
ScriptingObjectRef ScriptingObjectNew(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// The implementation of a virtual, abstract or interface method for the object's class.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
// Runs the class chain's default constructors; a thrown exception is handed back
// (and is null when none was thrown). Nothing happens for null.
void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionRef* outException);
inline void ScriptingObjectInvokeConstructor(ScriptingObjectPtr object, ScriptingExceptionRef* outException)
{
    ScriptingObjectInvokeDefaultConstructor(object, outException);
}

// The two fields of a script engine object (ScriptingEngineObjectData): an
// instance of OrvexEngine.Object or of a class below it. Getters give 0 and
// null for null and for other objects, setters leave those alone; the native
// object is not looked up.
int ScriptingObjectGetInstanceID(ScriptingObjectPtr object);
void ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int instanceID);
Object* ScriptingObjectGetNativeObject(ScriptingObjectPtr object);
void ScriptingObjectSetNativePointer(ScriptingObjectPtr object, Object* native);
inline void ScriptingObjectSetNativeObject(ScriptingObjectPtr object, Object* native)
{
    ScriptingObjectSetNativePointer(object, native);
}
inline ScriptingObjectPtr ScriptingNullObject()
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Strings (UTF-8 at this boundary, UTF-16 inside)

// The text ends at the first zero byte; null gives the empty string.
ScriptingStringRef ScriptingStringNew(const char* utf8);
ScriptingStringRef ScriptingStringNewLength(const char* utf8, size_t length);
// Surrogate pairs joined, an unpaired surrogate written as its own code point; null gives "".
std::string ScriptingStringToUtf8(ScriptingStringPtr text);

// ---------------------------------------------------------------------------
// Arrays (one-dimensional; elements start 32 bytes into the array)

ScriptingArrayRef ScriptingArrayNew(ScriptingClassPtr elementClass, size_t length);
// The element size is the class's (ScriptingClassGetArrayElementSize); kept for callers written with it.
ScriptingArrayRef ScriptingArrayNew(ScriptingClassPtr elementClass, size_t elementSize, size_t length);
size_t ScriptingArrayLength(ScriptingArrayPtr array); // 0 for null
size_t ScriptingArrayLengthNoCheck(ScriptingArrayPtr array);
inline size_t ScriptingArrayGetLength(ScriptingArrayPtr array)
{
    return ScriptingArrayLength(array);
}
// No bounds checks: callers keep the index below the length.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize);
ScriptingObjectPtr* ScriptingArrayRefAddress(ScriptingArrayPtr array, size_t index);
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index);
// Stores with the runtime's reference counting (the slot keeps the object alive).
void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object);
ScriptingStringPtr* ScriptingArrayStringAddress(ScriptingArrayPtr array, size_t index);
ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, size_t index);

// ---------------------------------------------------------------------------
// Images and classes

ScriptingImagePtr ScriptingGetCoreLibraryImage();
// The class in that image only.
ScriptingClassPtr ScriptingImageFindClass(ScriptingImagePtr image, const char* nameSpace, const char* name);

const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
// Image name without ".dll".
std::string ScriptingClassGetImageName(ScriptingClassPtr klass);
std::string ScriptingImageGetName(ScriptingImagePtr image);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
// Interfaces, and classes that stand for a generic type parameter (kinds 19 and 30).
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
// True for derivation and for implemented interfaces (and the class itself).
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
// The reflection type object (System.Type); null for null.
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
inline ScriptingObjectPtr ScriptingClassGetTypeObject(ScriptingClassPtr klass)
{
    return ScriptingClassGetSystemType(klass);
}
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr typeObject);
inline ScriptingClassPtr ScriptingClassFromSystemTypeThunk(ScriptingObjectPtr typeObject)
{
    return ScriptingClassFromSystemType(typeObject);
}
// Rank 1 only; other ranks give null.
ScriptingClassPtr ScriptingClassGetArrayClass(ScriptingClassPtr elementClass, int rank);
inline ScriptingClassPtr ScriptingArrayClassOf(ScriptingClassPtr elementClass, int rank)
{
    return ScriptingClassGetArrayClass(elementClass, rank);
}
// Bytes per array element: 1/2/4/8 for primitives, the value size for value types, 8 for references.
int ScriptingClassGetArrayElementSize(ScriptingClassPtr klass);
// Of an array class: its elements' size.
int ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass);
int ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
// Type attribute flags: Serializable 0x2000, Abstract 0x80, Interface 0x20, Sealed 0x100.
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);

// ---------------------------------------------------------------------------
// Methods

// First method in the runtime's method order with that name (byte for byte),
// parameter count (-1 any), not an uninstantiated generic, passing the search
// options (ScriptingInvocation.h); then the base classes unless option 8.
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int paramCount, int options);
inline ScriptingMethodPtr ScriptingFindMethod(ScriptingClassPtr klass, const char* name, int paramCount, int options)
{
    return ScriptingClassFindMethod(klass, name, paramCount, options);
}
ScriptingMethodPtr ScriptingClassGetMethodByName(ScriptingClassPtr klass, const char* name, int paramCount);
// The class's own methods, appended.
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodRef>& outMethods);
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int ScriptingMethodGetParamCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index); // null past the end
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
inline ScriptingMethodRef ScriptingMethodGetReference(ScriptingMethodPtr method)
{
    return ScriptingMethodRef{method, nullptr};
}

// ---------------------------------------------------------------------------
// Fields and type records

// The class's own fields (not its bases'), declaration order, appended.
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& outFields);
// Own field of that name, then the bases'.
ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name);
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
// Static 0x10, init-only 0x20, not-serialized 0x80, access in bits 0-3 (public 6).
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
inline bool ScriptingFieldIsPublic(uint32_t fieldFlags)
{
    return (fieldFlags & 0xF) == 6;
}
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
// Byte offset counting the 16-byte object header (also for fields of value types).
int ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
inline bool ScriptingFieldHasAttribute(ScriptingClassPtr /*klass*/, ScriptingFieldPtr field,
                                       ScriptingClassPtr attributeClass)
{
    return ScriptingFieldHasAttribute(field, attributeClass);
}
// Element type codes (ScriptRuntime::TypeKind): 2 Boolean ... 14 String, 17 value
// type, 18 class, 19 generic parameter, 21 generic instance, 28 object, 29 array.
int ScriptingTypeGetKind(ScriptingTypePtr type);
// Element class of an array type, else the class the type refers to.
ScriptingClassPtr ScriptingTypeGetElementClass(ScriptingTypePtr type);
// Full name ("System.Int32", "OrvexEngine.Vector3[]"); a copy the caller owns.
std::string ScriptingTypeGetName(ScriptingTypePtr type);

// ---------------------------------------------------------------------------
// Generic lists

// True for the core library's List`1 (definition or instance), by name and image.
bool ScriptingClassIsGenericList(ScriptingClassPtr klass);
// Of such a class: its backing-array field (the second own field); else null.
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass);

// ---------------------------------------------------------------------------
// Invocation (ScriptingInvocation.h builds on these)

// Calls the method with the argument pointer vector (values by address,
// references as the object pointer; as many as the method declares). Returns
// the result (values boxed) or null with *outException set; no exception ever
// leaves this call. outException may be null.
ScriptingObjectRef ScriptingInvokeMethodRaw(ScriptingMethodPtr method, ScriptingObjectPtr target, void* const* args,
                                            ScriptingExceptionRef* outException);
inline ScriptingObjectRef ScriptingRuntimeInvoke(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                                 void* const* args, ScriptingExceptionRef* outException)
{
    return ScriptingInvokeMethodRaw(method, target, args, outException);
}

// ---------------------------------------------------------------------------
// Runtime: handles, collection, domain, liveness walk

// A strong handle keeps the object alive (pinned is the same: objects never move).
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object, bool pinned);
ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObjectPtr object);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
// Null once the target is collected or the handle freed.
ScriptingObjectRef ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
// A full collection: cycles unreachable from outside the managed graph are reclaimed.
void ScriptingGCCollect();

// The liveness walk of unused-asset collection: objects of the filter class
// (or its subclasses) reached from the static fields or the given roots are
// handed to the callback in batches, each once per walk, before the walking call
// returns. The capacity is raised to at least 1000.
struct ScriptingLivenessState;
typedef void (*ScriptingLivenessCallback)(ScriptingObjectPtr* objects, size_t count, void* userData);
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, size_t capacity,
                                               ScriptingLivenessCallback callback, void* userData);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
// Clears the walk's marks and frees it.
void ScriptingLivenessEnd(ScriptingLivenessState* state);
