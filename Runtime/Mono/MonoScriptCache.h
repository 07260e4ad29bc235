#pragma once

// The per-class record of resolved script methods. Built once per script class
// key and shared (reference counted) by every behaviour and script asset of
// that class; dispatch then reads methods by slot instead of by name. Method
// signature problems are logged once per build and leave the slot empty.
//
// Main thread, except the reference count, which is atomic.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Mono/ScriptKind.h"

class Object;

// Fixed slots of the method table; engine messages follow from
// kScriptMessageSlotBase on, one slot per message id.
enum ScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStartNoCoroutine = 4,
    kSlotMainNoCoroutine = 5,
    kSlotOnRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableINTERNAL = 9,
    kSlotStart = 10,
    kSlotMain = 11,
    kSlotOnRenderImage = 12,
    kSlotOnDrawGizmos = 13,
    kSlotOnGUI = 14,
    kSlotOnValidate = 15,
    kSlotOnSerializeNetworkView = 16,
    kSlotOnNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotOnAudioFilterRead = 19,
    kSlotOnDidApplyAnimationProperties = 20,
    kScriptMessageSlotBase = 21,
};

extern const char* const ScriptMethodNames[kScriptMessageSlotBase];

class MonoScriptCache
{
public:
    // Adds a reference and registers the cache unless one of its key is registered.
    void Retain();
    // Drops a reference; when only the registry's is left, the registry lets go too.
    void Release();

    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    ScriptingClassPtr GetClass() const { return klass; }
    ScriptKind GetScriptKind() const { return scriptKind; }
    uint32_t GetKeyHash() const { return keyHash; }
    const std::string& GetKey() const { return key; }
    const ScriptingMethodRef* GetMethods() const { return methods.empty() ? nullptr : methods.data(); }
    ScriptingMethodRef GetMethod(int slot) const
    {
        return static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : ScriptingMethodRef();
    }

    // What a per-call path runs for a slot on an instance of exactly klass
    // (ScriptingResolveCallFor of the slot's method); no callee: the general form.
    ScriptingResolvedCall GetCallee(int slot) const
    {
        return static_cast<size_t>(slot) < callees.size() ? callees[static_cast<size_t>(slot)]
                                                          : ScriptingResolvedCall();
    }

    ScriptingClassPtr klass = nullptr;
    std::vector<ScriptingMethodRef> methods;
    std::vector<ScriptingResolvedCall> callees;
    ScriptKind scriptKind = kScriptKindNotInitialized;
    uint32_t keyHash = 0;
    // The full key: a hash match alone never makes two classes share a cache.
    std::string key;
    // Script-field serialization commands, filled by the field serialization;
    // freed with the cache through the destroy function registered for them.
    void* commandCache = nullptr;
    // Whether the registry holds this cache; changed under the registry's lock.
    std::atomic<bool> registered{false};

private:
    friend MonoScriptCache* BuildScriptMethodCache(ScriptingClassPtr klass, Object* owner);
    MonoScriptCache() = default;
    ~MonoScriptCache();
    std::atomic<int> m_RefCount{1};
};

// The registered cache of the class's key, else a new one (reference count 1,
// which becomes the registry's once the owner calls Retain). owner (may be
// null) only names the object in logged errors.
MonoScriptCache* BuildScriptMethodCache(ScriptingClassPtr klass, Object* owner);

// "%s:%s:%s" of image name, namespace and name; "ClassNotFound" for null.
std::string MakeScriptClassKey(ScriptingClassPtr klass);
uint32_t HashScriptClassKey(const std::string& key);

std::string GetScriptKindErrorMessage(ScriptKind kind, const std::string& className);

// True when the method takes exactly `expectedCount` parameters of the expected
// classes (a parameter of System.Object, or of a base of the expected class,
// fits); otherwise logs why and returns false.
bool CheckScriptMethodParameters(ScriptingMethodPtr method, const std::string& className,
                                 const ScriptingClassPtr* expectedClasses, int expectedCount, Object* owner);

// The registry of shared caches (main thread).
MonoScriptCache* FindMethodCacheByKey(uint32_t keyHash, const std::string& key);
size_t GetRegisteredMethodCacheCount();

// How the field serialization frees the command cache it hung on a cache.
typedef void (*ScriptCommandCacheDestroyFunction)(void* commandCache);
void SetScriptCommandCacheDestroyFunction(ScriptCommandCacheDestroyFunction destroy);
