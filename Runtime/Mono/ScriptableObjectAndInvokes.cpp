/*
 * Creates and destroys engine objects on behalf of scripts and runs script methods by name after a
 * delay. The creators for scriptable objects differ only in how they bind the script; one shared
 * helper then checks, resets and awakes the object. Script code may destroy objects at several of
 * these steps, so ids are kept across them and resolved again. Each invoke has a heap record that
 * travels with its delayed call and is also listed in a set, from which the IsInvoking queries
 * answer. The cleanup callback takes a record off that list and frees it, so cancelling goes
 * through the delayed call manager and not through the set.
 */
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/DelayedCall/DelayedDestruction.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
// Runs on every due call, one or repeating, in the passes after fixed steps
// and after Update/LateUpdate.
constexpr uint32_t kInvokeModeFlags = RunAfterFixedStep | RunAfterUpdate;

// ---------------------------------------------------------------------------
// Scriptable objects

// A new behaviour without game object, given its script by `assign`, then
// reset and awoken as a new object. Answers its script instance; an object
// that ended up without one is destroyed again rather than left orphaned.
template <class Assign>
ScriptingObjectPtr MakeScriptableObject(Assign assign)
{
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    if (behaviour == nullptr)
        return nullptr;
    // Taken before any script code runs; after awaking, the object is looked up by this id because
    // the pointer may be stale.
    const int instanceID = behaviour->GetInstanceID();
    assign(*behaviour);
    // Mainly for the creators that start from a class: CreateScriptableObjectByName has already
    // tested its script's kind. A missing instance is left to the next check, which logs nothing.
    if (behaviour->GetInstance() != nullptr && behaviour->GetScriptKind() != kScriptKindScriptableObject)
    {
        // A behaviour class would live on without game object, unseen by the
        // caller, who asked for a scriptable object.
        LogMessage(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                "ScriptableObject.",
                                ScriptingClassGetName(behaviour->GetClass())),
                   0, "", __LINE__, kError);
        DestroyObjectWithChecks(behaviour, true);
        return nullptr;
    }
    if (behaviour->GetInstance() == nullptr)
    {
        DestroyObjectWithChecks(behaviour, true);
        return nullptr;
    }
    // Both resets come before awaking, so the script's Awake and OnEnable run on an object that
    // has already been reset.
    behaviour->Reset();
    behaviour->ResetFromContext();
    behaviour->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Awake or OnEnable may have destroyed it.
    behaviour = dynamic_pptr_cast<MonoBehaviour>(FindObjectByInstanceID(instanceID));
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

// ---------------------------------------------------------------------------
// Destruction

void DisableBehaviours(GameObject& go)
{
    // OnDisable may add or remove components: the count is read at every step.
    for (int i = 0; i < go.GetComponentCount(); i++)
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(go.GetComponentPtrAtIndex(i)))
            behaviour->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// Invokes

struct InvokeRecord
{
    // An id and not a pointer, so a record whose behaviour has been destroyed holds nothing
    // dangling.
    int instanceID;
    std::string name; // UTF-8
};

// Lists the records but doesn't own them: ownership lies with the delayed call. A record must be
// in here for as long as it lives, or the IsInvoking queries miss it.
std::set<InvokeRecord*>& LiveInvokeRecords()
{
    static std::set<InvokeRecord*> records;
    return records;
}

// Given to the delayed call manager with each invoke as the way to free its data. The record
// leaves the set before it is deleted, so the set never holds a freed pointer.
void CleanupInvokeRecord(void* userData)
{
    InvokeRecord* record = static_cast<InvokeRecord*>(userData);
    LiveInvokeRecords().erase(record);
    delete record;
}

// The matcher for CancelInvokeByName: userData is a queued call's record, matchData the
// std::string that function passes.
bool InvokeHasName(void* userData, void* matchData)
{
    return static_cast<InvokeRecord*>(userData)->name == *static_cast<const std::string*>(matchData);
}
} // namespace

// Each refusal has its own message and happens before any object is made, so a failure here leaves
// nothing to destroy.
ScriptingObjectPtr CreateScriptableObjectByName(const std::string& className)
{
    MonoScript* script = FindRuntimeScriptByClassName(className);
    if (script == nullptr)
    {
        LogMessage(FormatString("Instance of %s couldn't be created because there is no script with that name.",
                                className.c_str()),
                   0, "", 458, kError);
        return nullptr;
    }
    if (script->GetScriptKind() != kScriptKindScriptableObject)
    {
        LogMessage(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                "ScriptableObject.",
                                className.c_str()),
                   0, "", 469, kError);
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        LogMessage(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                className.c_str()),
                   0, "", 475, kError);
        return nullptr;
    }
    // The binding step captures the script's id, not its pointer, and SetScript takes the id.
    const int scriptID = script->GetInstanceID();
    return MakeScriptableObject([scriptID](MonoBehaviour& behaviour) { behaviour.SetScript(scriptID); });
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    return MakeScriptableObject([klass](MonoBehaviour& behaviour) { behaviour.SetScriptClass(klass); });
}

void CreateScriptableObjectForInstance(ScriptingObjectPtr managedObject)
{
    // A non-zero id means the object already has a native side; a second one must not be made for
    // it.
    if (managedObject == nullptr || ScriptingObjectGetInstanceID(managedObject) != 0)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(managedObject);
    const std::string nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // For a class Item in namespace Game the text begins "Game.Item must be" and ends "new Item.";
    // without a namespace the dot is left out too.
    LogMessage(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of "
                            "new %s.",
                            nameSpace.c_str(), nameSpace.empty() ? "" : ".", name, name),
               0, "", 503, kScriptingWarning);
    // Binds the existing managed object instead of having a new one made. The result is ignored,
    // as the script that used new already holds the object.
    MakeScriptableObject([klass, managedObject](MonoBehaviour& behaviour)
                         { behaviour.SetScriptClass(klass, managedObject); });
}

void DestroyObjectDelayed(int instanceID, float delaySeconds)
{
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr)
        return;
    // With a positive delay nothing is disabled now; the object keeps running until its
    // destruction is due.
    if (delaySeconds <= 0.0f)
    {
        // Nothing of it may run later in this frame.
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
        {
            // The children's ids are collected before anything is disabled, since OnDisable may
            // destroy or move children and upset a walk over the live list. Deeper descendants are
            // not disabled here.
            std::vector<int> children;
            if (Transform* transform = go->GetTransformPtr())
                for (int i = 0; i < transform->GetChildrenCount(); i++)
                    if (Transform* child = transform->GetChild(i))
                        children.push_back(child->GetGameObjectInstanceID());
            DisableBehaviours(*go);
            for (int childID : children)
                if (GameObject* child = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(childID)))
                    DisableBehaviours(*child);
        }
    }
    // OnDisable above may have destroyed it: the queue then holds an id that no longer resolves.
    ScheduleDestroyAfterDelay(FindObjectByInstanceID(instanceID), delaySeconds);
}

void DestroyObjectImmediateFromScript(Object* object, bool /*allowDestroyingAssets*/)
{
    DestroyObjectWithChecks(object, false);
}

void UnloadAssetFromScript(Object* object)
{
    if (object == nullptr)
        return;
    // Freeing a scene object without its teardown would leave its game object,
    // components and update lists pointing at freed memory.
    if (object->IsDerivedFrom(ClassID(GameObject)) || object->IsDerivedFrom(ClassID(Component)) ||
        object->IsDerivedFrom(ClassID(AssetBundle)))
    {
        LogMessage("UnloadAsset can only be used on assets; game objects, components and asset bundles are destroyed "
                   "with Destroy.",
                   0, "", __LINE__, kError, object->GetInstanceID());
        return;
    }
    // Held until the function returns, so it covers the whole destroy and free.
    ObjectCreationLock lock;
    Object::DestroyAndFree(object);
}

// The rate test is written as a negated condition so that NaN, which fails both comparisons, is
// refused too. A rate of 0 passes and means a single call, 0.5 passes, while -1 and exactly
// 0.00001 are refused.
void InvokeRepeatingByName(Behaviour* behaviour, const std::string& methodName, float delaySeconds, float repeatRate)
{
    // Checked before the name is copied, so a refused call keeps nothing.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseOrvexException("Invoke repeat rate has to be larger than 0.00001F)");
    const int instanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    // The unique_ptr owns the record until release hands it to the delayed call, so a failing
    // insert doesn't leak it. From then on CleanupInvokeRecord frees it.
    auto record = std::make_unique<InvokeRecord>(InvokeRecord{instanceID, methodName});
    LiveInvokeRecords().insert(record.get());
    ScheduleDelayedCall(InvokeMethodCallback, instanceID, record.release(), delaySeconds, CleanupInvokeRecord,
                        repeatRate, kInvokeModeFlags);
}

// Does nothing for an object that is no MonoBehaviour or has lost its script instance. The method
// is looked up by name at each due call, not when the invoke was queued.
void InvokeMethodCallback(Object* object, void* userData)
{
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object);
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return;
    behaviour->CallMethodByName(static_cast<InvokeRecord*>(userData)->name.c_str());
}

void CancelInvokeByName(Behaviour* behaviour, const std::string& methodName)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    // Without a manager there is no queue to cancel from.
    if (manager == nullptr)
        return;
    const int instanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    // The matcher takes a non-const pointer, hence the local copy; it has to live until
    // CancelCalls returns.
    std::string name = methodName;
    manager->CancelCalls(instanceID, InvokeMethodCallback, InvokeHasName, &name);
}

void CancelAllInvokes(Behaviour* behaviour)
{
    // Without a matcher the name doesn't count. The callback still does, so other kinds of delayed
    // calls on the same object stay queued.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCalls(behaviour != nullptr ? behaviour->GetInstanceID() : 0, InvokeMethodCallback, nullptr,
                             nullptr);
}

// Walks the records instead of asking the manager, so the answer turns false once cleanup has
// removed the last matching record. The comparison is exact, including case.
bool IsInvokingByName(Behaviour* behaviour, const std::string& methodName)
{
    const int instanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    for (InvokeRecord* record : LiveInvokeRecords())
        if (record->instanceID == instanceID && record->name == methodName)
            return true;
    return false;
}

bool IsInvokingAny(Behaviour* behaviour)
{
    const int instanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    for (InvokeRecord* record : LiveInvokeRecords())
        if (record->instanceID == instanceID)
            return true;
    return false;
}

// Counts records, not distinct names: two pending invokes of the same method count as two.
size_t GetQueuedInvokeNameCount()
{
    return LiveInvokeRecords().size();
}
