#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

namespace
{
int FindRuntimeScriptID(const ScriptRuntime::Class& klass)
{
    MonoScript* script = FindRuntimeScriptByClass(&klass);
    return script != nullptr ? script->GetInstanceID() : 0;
}

// The field code copies through the native value behind "m_Ptr": a wrapper
// class without that field would have its values dropped without a word.
ScriptingClassPtr CheckNativeWrapper(ScriptingClassPtr klass)
{
    if (klass == nullptr || klass->GetField("m_Ptr") != nullptr)
        return klass;
    ErrorString("The script class '" + klass->GetFullName() +
                "' keeps no native value in a field 'm_Ptr'; its fields are not serialized.");
    return nullptr;
}
} // namespace

ScriptingObjectRef GetScriptFieldWrapper(Object* object)
{
    if (object == nullptr)
        return {};
    // Behaviours get no wrapper of their own: their script instance is what a
    // field of a script class holds. By class id: a failed dynamic_cast walks
    // the whole hierarchy, and most references are not behaviours.
    if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object))
        return ScriptingObjectRef(behaviour->GetInstance());
    return ScriptingObjectRef(GetOrCreateScriptingWrapper(object));
}

void InstallScriptFieldSerialization(const CommonScriptClasses& common,
                                     const std::vector<ScriptingImagePtr>& assemblyImages)
{
    ScriptSerializationClasses classes;
    classes.monoBehaviour = common.monoBehaviour;
    classes.scriptableObject = common.scriptableObject;
    classes.systemObject = common.systemObject;
    classes.engineObject = common.engineObject;
    classes.multicastDelegate = common.multicastDelegate;
    classes.serializeField = common.serializeField;
    classes.serializePrivateVariables = common.serializePrivateVariables;
    classes.serializationCallbackReceiver = common.iSerializationCallbackReceiver;
    classes.onBeforeSerialize = common.ISerializationCallbackReceiver_OnBeforeSerialize;
    classes.onAfterDeserialize = common.ISerializationCallbackReceiver_OnAfterDeserialize;

    classes.vector3 = common.vector3;
    classes.vector2 = common.vector2;
    classes.vector4 = common.vector4;
    classes.rect = common.rect;
    classes.quaternion = common.quaternion;
    classes.matrix4x4 = common.matrix4x4;
    classes.bounds = common.bounds;
    classes.color = common.color;
    classes.color32 = common.color32;
    classes.layerMask = common.layerMask;
    classes.animationCurve = CheckNativeWrapper(common.animationCurve);
    classes.gradient = CheckNativeWrapper(common.gradient);
    classes.rectOffset = CheckNativeWrapper(common.rectOffset);
    classes.guiStyle = CheckNativeWrapper(common.guiStyle);

    classes.coreLibrary = &ScriptRuntime::Registry::CoreLibrary();
    for (ScriptingImagePtr image : assemblyImages)
        if (image != nullptr)
            classes.scriptAssemblies.push_back(image);

    classes.resolveInstanceID = nullptr; // the object registry, loading when needed
    classes.getOrCreateWrapper = &GetScriptFieldWrapper;
    classes.findRuntimeScriptInstanceID = &FindRuntimeScriptID;
    SetScriptSerializationClasses(classes);
    // Command lists hang on the method caches and go with them.
    SetScriptCommandCacheDestroyFunction(&DestroyScriptCommandCache);
}
