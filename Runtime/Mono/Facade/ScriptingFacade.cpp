/*
 * Gives the engine a flat set of functions over the ScriptRuntime objects, classes, methods,
 * fields, arrays and handles. Class, method, field and type queries answer a null argument with
 * null, zero, false or empty text, or append nothing, while the array element functions leave null
 * and range checks to the caller. Functions that create objects or invoke methods return counted
 * references; lookups return borrowed pointers. Instance id and native pointer go through one
 * class check whose answers are cached per thread. A liveness walk is begun, fed with roots or
 * statics, and ended through a state object.
 */
#include "Runtime/Mono/Facade/ScriptingFacade.h"

#include <array>
#include <cstdint>

namespace SR = ScriptRuntime;

namespace
{
// The engine's script base class is known by its name, so the check needs no
// script manager and holds before one exists.
bool IsEngineObjectClass(const SR::Class& klass)
{
    // Starts at the class itself, so the base class qualifies as well as everything derived from
    // it. Name and namespace must both match, since a script may have its own class called Object.
    for (const SR::Class* current = &klass; current != nullptr; current = current->GetParent())
        if (current->GetName() == "Object" && current->GetNamespace() == "OrvexEngine")
            return true;
    return false;
}

// Reading the two wrapper fields of an object that has none would run past its
// end or scribble over another class's fields: only engine objects qualify.
bool HasEngineObjectData(const SR::Class& klass)
{
    // The size test makes sure both fields lie inside the instance. Value types and arrays are
    // ruled out first because the bytes at that offset would be their own data or elements.
    return !klass.IsValueType() && !klass.IsArray() &&
           klass.GetInstanceSize() >= kScriptingEngineObjectDataOffset + sizeof(ScriptingEngineObjectData) &&
           IsEngineObjectClass(klass);
}

// Returns the wrapper fields inside the object, or null for a null object or one whose class has
// none. The four accessors for instance id and native pointer all go through here, so none of them
// repeats the check.
ScriptingEngineObjectData* EngineObjectData(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    // A class's line and layout never change and its record lives for the
    // process: the thread keeps the answers of the classes it met, by address
    // (a walk over the objects of many classes asks for each object).
    struct Answer
    {
        const SR::Class* klass = nullptr;
        bool qualifies = false;
    };
    // One table per thread, so lookups need no lock. The size must stay a power of two, because
    // the index below is made by masking with size minus one.
    thread_local std::array<Answer, 64> answers{};
    const SR::Class& klass = object->GetClass();
    // The low four bits are dropped before the mask. A class at 0x1230 gives 0x123, and masked
    // with 63 that is slot 35; a class at 0x1630 lands in slot 35 too.
    Answer& answer = answers[(reinterpret_cast<uintptr_t>(&klass) >> 4) & (answers.size() - 1)];
    // The stored address decides whether the slot is for this class, so two classes sharing a slot
    // replace each other and cost a new check, never a wrong answer. A fresh slot holds null and
    // matches no class.
    if (answer.klass != &klass)
        answer = {&klass, HasEngineObjectData(klass)};
    if (!answer.qualifies)
        return nullptr;
    return reinterpret_cast<ScriptingEngineObjectData*>(reinterpret_cast<char*>(object) +
                                                        kScriptingEngineObjectDataOffset);
}
} // namespace

// ---------------------------------------------------------------------------
// Objects

ScriptingObjectRef ScriptingObjectNew(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    return SR::New(*klass);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return object != nullptr ? &object->GetClass() : nullptr;
}

// Resolves the method against the object's actual class, so a method found on a base class leads
// to the override that the object would run.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    if (object == nullptr || method == nullptr)
        return nullptr;
    return object->GetClass().FindOverride(*method);
}

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionRef* outException)
{
    // The exception is handed back as a value. A caller that passes no outException loses it;
    // otherwise the result overwrites whatever the caller's variable held before.
    ScriptingExceptionRef exception = SR::InvokeDefaultConstructor(object);
    if (outException != nullptr)
        *outException = std::move(exception);
}

// Zero stands for a null object and for one without engine data, so it can't be told apart from a
// stored id of zero.
int ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    ScriptingEngineObjectData* data = EngineObjectData(object);
    return data != nullptr ? data->instanceID : 0;
}

// Does nothing for an object without engine data, and the caller isn't told.
void ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int instanceID)
{
    if (ScriptingEngineObjectData* data = EngineObjectData(object))
        data->instanceID = instanceID;
}

Object* ScriptingObjectGetNativeObject(ScriptingObjectPtr object)
{
    ScriptingEngineObjectData* data = EngineObjectData(object);
    return data != nullptr ? static_cast<Object*>(data->cachedPtr) : nullptr;
}

// Stores the bare address without taking ownership. The parameter is an Object*, so a pointer to a
// derived class is converted before it is stored, and the cast in the getter gives back the same
// address.
void ScriptingObjectSetNativePointer(ScriptingObjectPtr object, Object* native)
{
    if (ScriptingEngineObjectData* data = EngineObjectData(object))
        data->cachedPtr = native;
}

// ---------------------------------------------------------------------------
// Strings

ScriptingStringRef ScriptingStringNew(const char* utf8)
{
    return SR::String::FromUtf8Z(utf8);
}

ScriptingStringRef ScriptingStringNewLength(const char* utf8, size_t length)
{
    // A null pointer gives an empty string whatever the length says. Otherwise exactly length
    // bytes are used, so the text needs no terminator.
    if (utf8 == nullptr)
        return SR::String::FromUtf8({});
    return SR::String::FromUtf8(std::string_view(utf8, length));
}

std::string ScriptingStringToUtf8(ScriptingStringPtr text)
{
    return SR::ToUtf8(text);
}

// ---------------------------------------------------------------------------
// Arrays

ScriptingArrayRef ScriptingArrayNew(ScriptingClassPtr elementClass, size_t length)
{
    if (elementClass == nullptr)
        return nullptr;
    return SR::Array::New(*elementClass, length);
}

// The element size is ignored, since the class already determines it; this overload just accepts
// callers that pass one.
ScriptingArrayRef ScriptingArrayNew(ScriptingClassPtr elementClass, size_t /*elementSize*/, size_t length)
{
    return ScriptingArrayNew(elementClass, length);
}

size_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// For callers that already know the array isn't null; a null array is dereferenced here.
size_t ScriptingArrayLengthNoCheck(ScriptingArrayPtr array)
{
    return array->GetLength();
}

// Elements follow the header without gaps, so index 3 with 4-byte elements lies 12 bytes past the
// header. The size must be that of the array's own element class, and the index isn't checked
// against the length.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + kScriptingArrayHeaderSize + index * elementSize;
}

// Valid only for arrays whose elements are references, one pointer per slot. Writing a pointer
// through the address changes no counts; ScriptingArraySetRef does.
ScriptingObjectPtr* ScriptingArrayRefAddress(ScriptingArrayPtr array, size_t index)
{
    return static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

// The pointer is borrowed from the slot. Take a reference if the object must outlive a later store
// to the same slot.
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index)
{
    return *ScriptingArrayRefAddress(array, index);
}

// Treats the slot as a ScriptingObjectRef, which holds only while that type is laid out as a
// single pointer. Index and null array are unchecked, but a null object is a valid value and
// empties the slot.
void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    // Through the slot's Ref: the stored object gains a count, the old one loses it.
    *reinterpret_cast<ScriptingObjectRef*>(ScriptingArrayRefAddress(array, index)) = ScriptingObjectRef(object);
}

ScriptingStringPtr* ScriptingArrayStringAddress(ScriptingArrayPtr array, size_t index)
{
    return static_cast<ScriptingStringPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, size_t index)
{
    return *ScriptingArrayStringAddress(array, index);
}

// ---------------------------------------------------------------------------
// Images and classes

ScriptingImagePtr ScriptingGetCoreLibraryImage()
{
    return &SR::Registry::CoreLibrary();
}

ScriptingClassPtr ScriptingImageFindClass(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    return image->FindClass(nameSpace, name);
}

// The text belongs to the class record, so the caller must not free it. A null class gives an
// empty string, which lets callers compare or print without a check.
const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetName().c_str() : "";
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetNamespace().c_str() : "";
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetParent() : nullptr;
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return klass != nullptr ? &klass->GetModule() : nullptr;
}

std::string ScriptingClassGetImageName(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetModule().GetNameWithoutExtension() : std::string();
}

std::string ScriptingImageGetName(ScriptingImagePtr image)
{
    return image != nullptr ? image->GetNameWithoutExtension() : std::string();
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->IsEnum();
}

ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetEnumBaseType() : nullptr;
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->IsAbstract();
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    // An open type parameter, such as T of a generic class or method, is reported as an interface
    // too. Callers that skip interfaces therefore skip these as well.
    SR::TypeKind kind = klass->GetType().kind;
    return klass->IsInterface() || kind == SR::TypeKind::GenericParam || kind == SR::TypeKind::GenericMethodParam;
}

// True both for the open definition and for an instance with its arguments filled in, so List<T>
// and List<int> both count.
bool ScriptingClassIsGeneric(ScriptingClassPtr klass)
{
    return klass != nullptr && (klass->IsGenericDefinition() || klass->IsGenericInstance());
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->IsValueType();
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && klass->IsSubclassOf(*base);
}

ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    return klass != nullptr ? &klass->GetType() : nullptr;
}

// Null may also come from the type record itself, when it has no class.
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return type != nullptr ? type->klass : nullptr;
}

ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    // The type object lives as long as the runtime, so a borrowed pointer is safe.
    return klass != nullptr ? klass->GetTypeObject().Get() : nullptr;
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr typeObject)
{
    return typeObject != nullptr ? SR::Class::FromTypeObject(typeObject) : nullptr;
}

// Only one-dimensional arrays are available here; any other rank gives null, which callers must
// expect.
ScriptingClassPtr ScriptingClassGetArrayClass(ScriptingClassPtr elementClass, int rank)
{
    if (elementClass == nullptr || rank != 1)
        return nullptr;
    return &elementClass->GetArrayClass();
}

// Takes the element class, not the array class: the answer is the room one value of this class
// needs in an array, so a reference class and a value class of the same instance size can differ.
int ScriptingClassGetArrayElementSize(ScriptingClassPtr klass)
{
    return klass != nullptr ? int(klass->GetArrayElementSize()) : 0;
}

// Takes the array class and looks up its element class first. A class without an element class
// gives zero.
int ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass)
{
    if (arrayClass == nullptr || arrayClass->GetElementClass() == nullptr)
        return 0;
    return int(arrayClass->GetElementClass()->GetArrayElementSize());
}

int ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return klass != nullptr ? int(klass->GetInstanceSize()) : 0;
}

uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->GetFlags() : 0;
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return klass != nullptr && attributeClass != nullptr && klass->HasAttribute(*attributeClass);
}

// ---------------------------------------------------------------------------
// Methods

ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int paramCount, int options)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // The runtime's search has the same order, generic rule and option bits.
    return klass->FindMethod(name, paramCount, options);
}

// The search with no option bits set.
ScriptingMethodPtr ScriptingClassGetMethodByName(ScriptingClassPtr klass, const char* name, int paramCount)
{
    return ScriptingClassFindMethod(klass, name, paramCount, 0);
}

// Appends without clearing, so a caller can collect the methods of several classes in one vector.
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodRef>& outMethods)
{
    if (klass == nullptr)
        return;
    // Bound by reference because the address is kept: it must point into the class's own table,
    // not at a copy made for the loop.
    for (const SR::Method& method : klass->GetMethods())
        outMethods.push_back(ScriptingMethodRef{&method, nullptr});
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return method != nullptr ? method->GetName().c_str() : "";
}

int ScriptingMethodGetParamCount(ScriptingMethodPtr method)
{
    return method != nullptr ? int(method->GetParamCount()) : 0;
}

ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index)
{
    // A negative index is refused before the cast, which would turn -1 into a huge unsigned value.
    // The upper bound is left to GetParamType.
    if (method == nullptr || index < 0)
        return nullptr;
    return method->GetParamType(size_t(index));
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return method != nullptr ? &method->GetReturnType() : nullptr;
}

ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method)
{
    return method != nullptr ? &method->GetDeclaringClass() : nullptr;
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return method != nullptr && method->IsInstance();
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return method != nullptr && attributeClass != nullptr && method->HasAttribute(*attributeClass);
}

// ---------------------------------------------------------------------------
// Fields and type records

void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& outFields)
{
    if (klass == nullptr)
        return;
    // Appends like the method list above, and likewise keeps addresses into the class's own table.
    for (const SR::Field& field : klass->GetFields())
        outFields.push_back(&field);
}

ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    return klass->GetField(name);
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return field != nullptr ? field->GetName().c_str() : "";
}

uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return field != nullptr ? field->GetFlags() : 0;
}

ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return field != nullptr ? &field->GetParent() : nullptr;
}

int ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return field != nullptr ? int(field->GetOffset()) : 0;
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return field != nullptr ? &field->GetType() : nullptr;
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return field != nullptr && attributeClass != nullptr && field->HasAttribute(*attributeClass);
}

int ScriptingTypeGetKind(ScriptingTypePtr type)
{
    return type != nullptr ? int(type->kind) : 0;
}

ScriptingClassPtr ScriptingTypeGetElementClass(ScriptingTypePtr type)
{
    return type != nullptr ? &type->GetElementClass() : nullptr;
}

std::string ScriptingTypeGetName(ScriptingTypePtr type)
{
    // A type record may exist without a class, and then has no name to give.
    if (type == nullptr || type->klass == nullptr)
        return std::string();
    return type->klass->GetFullName();
}

// ---------------------------------------------------------------------------
// Generic lists

bool ScriptingClassIsGenericList(ScriptingClassPtr klass)
{
    // The name alone would also match a class of the same name in a script assembly, so the module
    // must be the core library, compared by address.
    return klass != nullptr && klass->GetName() == "List`1" && &klass->GetModule() == ScriptingGetCoreLibraryImage();
}

// Finds the backing array by position, not by name: it is the second entry of the field table.
// Changing the field order of the list class would make this return another field without any
// error.
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsGenericList(klass) || klass->GetFields().size() < 2)
        return nullptr;
    return &klass->GetFields()[1];
}

// ---------------------------------------------------------------------------
// Invocation

ScriptingObjectRef ScriptingInvokeMethodRaw(ScriptingMethodPtr method, ScriptingObjectPtr target, void* const* args,
                                            ScriptingExceptionRef* outException)
{
    // Cleared before anything else, so an exception from an earlier call can't be taken for one
    // from this call, even when the method is null.
    if (outException != nullptr)
        *outException = nullptr;
    // A null method returns null and no exception, so a null result doesn't prove that a method
    // ran.
    if (method == nullptr)
        return nullptr;
    return SR::Invoke(*method, target, args, outException);
}

// ---------------------------------------------------------------------------
// Runtime

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object, bool pinned)
{
    return SR::NewHandle(object, pinned ? SR::HandleKind::Pinned : SR::HandleKind::Strong);
}

// Doesn't keep the object alive, so its target must be tested for null at each use. The handle
// itself still has to be freed.
ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObjectPtr object)
{
    return SR::NewHandle(object, SR::HandleKind::Weak);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    SR::FreeHandle(handle);
}

// Returns a counted reference, so the object can't vanish while the caller works with it, even if
// the handle is weak.
ScriptingObjectRef ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return SR::GetHandleTarget(handle);
}

void ScriptingGCCollect()
{
    SR::Collect();
}

// Ties the runtime's walk to the engine's callback. The walk keeps the address of this object, so
// a state must not be copied or moved; ScriptingLivenessBegin therefore creates it on the heap and
// passes it around by pointer.
struct ScriptingLivenessState
{
    ScriptingLivenessCallback callback;
    void* userData;
    // Declared last so that callback and userData are already set when the walk is constructed
    // with a pointer to this state.
    SR::LivenessWalk walk;

    ScriptingLivenessState(const SR::Class& filter, size_t capacity, ScriptingLivenessCallback cb, void* data)
        : callback(cb),
          userData(data),
          walk(filter, capacity, &Forward, this)
    {
    }

    // Static because the walk takes a plain function; the state comes back through the self
    // pointer. The objects arrive in batches of count, and without a callback a batch is dropped.
    static void Forward(SR::Object* const* objects, size_t count, void* self)
    {
        ScriptingLivenessState& state = *static_cast<ScriptingLivenessState*>(self);
        if (state.callback != nullptr)
            state.callback(const_cast<ScriptingObjectPtr*>(objects), count, state.userData);
    }
};

// The caller owns the result and gives it back to ScriptingLivenessEnd. A null filter yields a
// null state, which the three functions below accept and ignore.
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, size_t capacity,
                                               ScriptingLivenessCallback callback, void* userData)
{
    if (filter == nullptr)
        return nullptr;
    return new ScriptingLivenessState(*filter, capacity, callback, userData);
}

// May be called repeatedly on one state, once for each root, before the walk is ended.
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    if (state != nullptr && root != nullptr)
        state->walk.FromRoot(root);
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    if (state != nullptr)
        state->walk.FromStatics();
}

// Destroys the walk together with the state, so the pointer must not be used afterwards. Deleting
// null does nothing.
void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    delete state;
}
