/*
 * Creates script wrappers for native objects and plain records, and maps script classes back to
 * native class ids. An object's wrapper is allocated first and bound under the creation lock,
 * where a second look at the cached wrapper settles races. A record instead stores a pinned handle
 * to its wrapper, whose first field points back, and the two links are undone together on release.
 * Class id answers are remembered per thread until the class tables change.
 */
#include "Runtime/Mono/ScriptingWrappers.h"

#include <cstring>
#include <string>
#include <unordered_map>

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
    // The cached wrapper is read again under the lock, because the callers' earlier reads were
    // made without it and may be out of date.
    ObjectCreationLock lock;
    if (ScriptingObject* bound = object->GetCachedScriptingObject())
        return FromEngineScriptingObject(bound); // another thread won; the candidate is dropped by its owner
    if (candidate == nullptr)
        return nullptr;
    // Both fields are filled before binding, because other threads pick up the cached wrapper
    // without taking the lock.
    ScriptingObjectSetInstanceID(candidate, object->GetInstanceID());
    ScriptingObjectSetNativePointer(candidate, object);
    object->BindScriptObject(ToEngineScriptingObject(candidate));
    return candidate;
}

ScriptingObjectPtr CreateScriptingWrapperForUnbound(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Bound by another thread since the caller looked.
    if (ScriptingObject* bound = object->GetCachedScriptingObject())
        return FromEngineScriptingObject(bound);

    const int classID = object->GetClassID();
    if (classID == ClassID(MonoBehaviour))
        return nullptr;
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr klass = manager->GetClassForClassID(classID);
    // Climbs the native bases until one has a script class, so an object without its own gets the
    // nearest ancestor's. Id 0 ends the climb without being looked up.
    for (int id = Object::GetSuperClassID(classID); klass == nullptr && id != 0; id = Object::GetSuperClassID(id))
        klass = manager->GetClassForClassID(id);
    if (klass == nullptr)
        return nullptr;

    // Allocated before the lock is taken, at the cost of a spare object when another thread binds
    // first. The reference keeps the candidate alive until binding is decided.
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
        // The handle no longer leads to an object, so it is freed and the record reset to 0 before
        // a new wrapper is made.
        ScriptingGCHandleFree(handle);
        handle = 0;
        std::memcpy(record, &handle, sizeof handle);
    }

    ScriptingObjectRef object = ScriptingObjectNew(klass);
    if (!object)
        return nullptr;
    // The layout is tested before any handle exists. If klass cannot hold the back pointer, the
    // record keeps 0 and the new object goes with its reference.
    const SR::Class& objectClass = object->GetClass();
    // The first field after the header points back at the record.
    if (objectClass.GetInstanceSize() < SR::kObjectHeaderSize + sizeof(void*))
        return nullptr;
    for (uint32_t offset : objectClass.GetLayout().referenceOffsets)
        if (offset == SR::kObjectHeaderSize)
            return nullptr; // a counted slot there cannot hold a raw record pointer
    // The pinned handle takes over keeping the wrapper alive, so the borrowed pointer stays usable
    // after the local reference ends.
    handle = ScriptingGCHandleNew(object.Get(), true);
    std::memcpy(record, &handle, sizeof handle);
    // The record must stay at this address from now on, since release compares the stored pointer
    // with the address it is given.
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
        // The field is cleared only if it still names this record, so a wrapper pointing elsewhere
        // is left alone.
        if (*slot == record)
            std::memcpy(slot, &none, sizeof none);
    }
    ScriptingGCHandleFree(handle);
    handle = 0;
    std::memcpy(record, &handle, sizeof handle);
}

namespace
{
int LookUpClassID(ScriptingClassPtr klass, const CommonScriptClasses& common)
{
    const int classCount = ObjectDerivation::gClassCount;
    // Starts at the class itself and climbs through its parents, stopping once a class is outside
    // the engine object hierarchy.
    for (ScriptingClassPtr current = klass; current != nullptr && current->IsSubclassOf(*common.engineObject);
         current = current->GetParent())
    {
        std::string name = current->GetName();
        // ScriptableObject is looked up under the MonoBehaviour name, so its descendants can
        // resolve to that native class.
        if (name == "ScriptableObject" && current->GetNamespace() == "OrvexEngine")
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID < 0 || classID >= classCount)
            continue;
        // A name match counts only if both sides are scripts or neither is. A MonoBehaviour script
        // that happens to be called Transform matches native id 4, but fails here and the climb
        // goes on to its parent.
        const bool nativeIsScript = Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour));
        const bool managedIsScript = ScriptingClassIsSubclassOf(current, common.monoBehaviour) ||
                                     ScriptingClassIsSubclassOf(current, common.scriptableObject);
        if (nativeIsScript == managedIsScript)
            return classID;
    }
    return -1;
}

// Script class records live for the process, so a class pointer keys its answer
// safely; the answer also rests on the native class table and the common
// classes, so the memo holds for one state of those and is emptied when they move.
// One memo a thread: the loading thread asks too, and no lock is taken.
struct ClassIDMemo
{
    uint32_t epoch = 0;
    ScriptingClassPtr engineObject = nullptr;
    ScriptingClassPtr monoBehaviour = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    std::unordered_map<ScriptingClassPtr, int> ids;
};
thread_local ClassIDMemo tClassIDMemo;
} // namespace

int ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    // Before the common classes are known the answer is -1, and it is not remembered, so a later
    // call can still succeed.
    if (common.engineObject == nullptr)
        return -1;
    ClassIDMemo& memo = tClassIDMemo;
    const uint32_t epoch = GetClassRegistrationEpoch();
    // Any change in the epoch or the common classes empties the whole memo, as each stored answer
    // may depend on them.
    if (memo.epoch != epoch || memo.engineObject != common.engineObject || memo.monoBehaviour != common.monoBehaviour ||
        memo.scriptableObject != common.scriptableObject)
    {
        memo.ids.clear();
        memo.epoch = epoch;
        memo.engineObject = common.engineObject;
        memo.monoBehaviour = common.monoBehaviour;
        memo.scriptableObject = common.scriptableObject;
    }
    const auto found = memo.ids.find(klass);
    if (found != memo.ids.end())
        return found->second;
    const int classID = LookUpClassID(klass, common);
    // A result of -1 is stored too, so a class with no native counterpart is not walked again
    // while the state holds.
    memo.ids.emplace(klass, classID);
    return classID;
}
