#pragma once

// From a script object to its native object, as internal calls need it.
//
//   ::Transform& t = *static_cast<::Transform*>(GetNativeTransformOrThrow(self));
//   std::string name = ScriptStringArg(nameArg).ToUTF8();
//
// The script object's own field is read first: once bound, the native
// pointer is returned as it is, with no lookup and no class test. Only an
// unbound object pays for the registry lookup and the class test.

#include <string>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;

// Class ids of the throwing variants.
inline constexpr int kNativeObjectClassID = 0;
inline constexpr int kNativeGameObjectClassID = 1;
inline constexpr int kNativeComponentClassID = 2;
inline constexpr int kNativeTransformClassID = 4;
inline constexpr int kNativeBehaviourClassID = 8;
inline constexpr int kNativeAnimationClassID = 111;
inline constexpr int kNativeMonoBehaviourClassID = 114;
inline constexpr int kNativeAssetBundleClassID = 142;

// The object behind an instance id when its class derives from classID; null otherwise.
Object* GetNativeObjectOfInstanceID(int instanceID, int classID);

// object must be null or a script engine object (OrvexEngine.Object or below):
// null for null or instance id 0; the bound pointer when set; else the object
// behind the instance id, when its class derives from classID.
inline Object* GetNativeObjectOfClass(ScriptingObjectPtr object, int classID)
{
    if (object == nullptr)
        return nullptr;
    const auto* data = reinterpret_cast<const ScriptingEngineObjectData*>(reinterpret_cast<const char*>(object) +
                                                                          kScriptingEngineObjectDataOffset);
    if (data->instanceID == 0)
        return nullptr;
    if (data->cachedPtr != nullptr)
        return static_cast<Object*>(data->cachedPtr);
    return GetNativeObjectOfInstanceID(data->instanceID, classID);
}

// The same for any script object: one that is not an engine object gives null.
Object* GetNativeObjectOfClassChecked(ScriptingObjectPtr object, int classID);

// Raises the null-reference exception (no message).
[[noreturn]] void RaiseNativeObjectMissing();

inline Object* GetNativeObjectOfClassOrThrow(ScriptingObjectPtr object, int classID)
{
    Object* native = GetNativeObjectOfClass(object, classID);
    if (__builtin_expect(native == nullptr, 0))
        RaiseNativeObjectMissing();
    return native;
}
inline Object* GetNativeObjectOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeObjectClassID);
}
inline Object* GetNativeGameObjectOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeGameObjectClassID);
}
inline Object* GetNativeComponentOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeComponentClassID);
}
inline Object* GetNativeTransformOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeTransformClassID);
}
inline Object* GetNativeBehaviourOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeBehaviourClassID);
}
inline Object* GetNativeAnimationOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeAnimationClassID);
}
inline Object* GetNativeMonoBehaviourOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeMonoBehaviourClassID);
}
inline Object* GetNativeAssetBundleOrThrow(ScriptingObjectPtr object)
{
    return GetNativeObjectOfClassOrThrow(object, kNativeAssetBundleClassID);
}

// A script string argument of an internal call.
class ScriptStringArg
{
public:
    explicit ScriptStringArg(ScriptingStringPtr text)
        : m_Text(text)
    {
    }
    // UTF-8; empty for null.
    std::string ToUTF8() const;
    bool IsNull() const { return m_Text == nullptr; }

private:
    ScriptingStringPtr m_Text;
};
