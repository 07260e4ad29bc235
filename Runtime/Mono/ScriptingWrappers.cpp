#include "Runtime/Mono/ScriptingWrappers.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace SR = ScriptRuntime;

ScriptingObjectRef NewScriptingObjectOrNull(ScriptingClassPtr klass)
{
    return ScriptingObjectNew(klass);
}

ScriptingObjectPtr CreateScriptingWrapperLocked(ScriptingObjectPtr candidate, Object* object)
{
    if (object == nullptr)
        return nullptr;
    ObjectCreationLock lock;
    if (ScriptingObject* bound = object->GetCachedScriptingObject())
        return FromEngineScriptingObject(bound); // another thread won; the candidate is dropped by its owner
    if (candidate == nullptr)
        return nullptr;
    ScriptingObjectSetInstanceID(candidate, object->GetInstanceID());
    ScriptingObjectSetNativePointer(candidate, object);
    object->BindScriptObject(ToEngineScriptingObject(candidate));
    return candidate;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* bound = object->GetCachedScriptingObject())
        return FromEngineScriptingObject(bound);

    const int classID = object->GetClassID();
    if (classID == ClassID(MonoBehaviour))
        return nullptr;
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr klass = manager->GetClassForClassID(classID);
    for (int id = Object::GetSuperClassID(classID); klass == nullptr && id != 0; id = Object::GetSuperClassID(id))
        klass = manager->GetClassForClassID(id);
    if (klass == nullptr)
        return nullptr;

    ScriptingObjectRef candidate = ScriptingObjectNew(klass);
    return CreateScriptingWrapperLocked(candidate.Get(), object);
}

ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(DereferenceInstanceID(instanceID));
}

ScriptingObjectPtr GetOrCreateManagedHandleObject(void* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    ScriptingGCHandle handle;
    std::memcpy(&handle, record, sizeof handle);
    if (handle != 0)
    {
        // Pinned handles keep their target, so a live handle gives a live object.
        if (ScriptingObjectRef target = ScriptingGCHandleGetTarget(handle))
            return target.Get();
        ScriptingGCHandleFree(handle);
        handle = 0;
        std::memcpy(record, &handle, sizeof handle);
    }

    ScriptingObjectRef object = ScriptingObjectNew(klass);
    if (!object)
        return nullptr;
    const SR::Class& objectClass = object->GetClass();
    // The first field after the header points back at the record.
    if (objectClass.GetInstanceSize() < SR::kObjectHeaderSize + sizeof(void*))
        return nullptr;
    for (uint32_t offset : objectClass.GetLayout().referenceOffsets)
        if (offset == SR::kObjectHeaderSize)
            return nullptr; // a counted slot there cannot hold a raw record pointer
    handle = ScriptingGCHandleNew(object.Get(), true);
    std::memcpy(record, &handle, sizeof handle);
    std::memcpy(reinterpret_cast<char*>(object.Get()) + SR::kObjectHeaderSize, &record, sizeof record);
    return object.Get();
}

void ReleaseManagedHandleObject(void* record)
{
    if (record == nullptr)
        return;
    ScriptingGCHandle handle;
    std::memcpy(&handle, record, sizeof handle);
    if (handle == 0)
        return;
    if (ScriptingObjectRef target = ScriptingGCHandleGetTarget(handle))
    {
        void* none = nullptr;
        void** slot = reinterpret_cast<void**>(reinterpret_cast<char*>(target.Get()) + SR::kObjectHeaderSize);
        if (*slot == record)
            std::memcpy(slot, &none, sizeof none);
    }
    ScriptingGCHandleFree(handle);
    handle = 0;
    std::memcpy(record, &handle, sizeof handle);
}

int ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    if (common.engineObject == nullptr)
        return -1;
    const int classCount = ObjectDerivation::gClassCount;
    for (ScriptingClassPtr current = klass; current != nullptr && current->IsSubclassOf(*common.engineObject);
         current = current->GetParent())
    {
        std::string name = current->GetName();
        if (name == "ScriptableObject" && current->GetNamespace() == "OrvexEngine")
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID < 0 || classID >= classCount)
            continue;
        const bool nativeIsScript = Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour));
        const bool managedIsScript = ScriptingClassIsSubclassOf(current, common.monoBehaviour) ||
                                     ScriptingClassIsSubclassOf(current, common.scriptableObject);
        if (nativeIsScript == managedIsScript)
            return classID;
    }
    return -1;
}
