#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectWalk.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Core/BaseClasses/Internal/EventNodePool.h"
#include "Runtime/Core/BaseClasses/Internal/InstanceIDTable.h"
#include "Runtime/Core/BaseClasses/Internal/ObjectStoragePool.h"
#include "Runtime/Core/BaseClasses/InstanceIDRegistration.h"
#include "Runtime/Core/BaseClasses/ObjectStore.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Threads/RecursiveLock.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Facade/ScriptingFacade.h"

namespace
{
struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

struct ObjectRegistry
{
    std::vector<Object::RTTI*> rttiByID; // index = class id, null when unregistered
    // Hashed: every AddComponent by name asks it. Keys view the RTTI names.
    std::unordered_map<std::string_view, int> nameToID;
    std::vector<uint64_t> derivation; // classCount x classCount bits
    int classCount = 0;

    ~ObjectRegistry()
    {
        for (Object::RTTI* rtti : rttiByID)
            delete rtti;
    }
};

// The id map lives outside the registry: lock-free readers reach it without
// going through a pointer that cleanup resets. It is never destructed (objects
// may still be destroyed by static destructors); cleanup empties it.
union InstanceIDStorage
{
    constexpr InstanceIDStorage()
        : table()
    {
    }
    ~InstanceIDStorage() {}
    InstanceIDTable table;
};
constinit InstanceIDStorage gInstanceIDs;

ObjectRegistry* gRegistry = nullptr;

// The registered objects of each class (index = class id), so that a query for
// a class reads its own and its subclasses' lists instead of every slot of the
// id table. Object lock held; never destructed, like the table.
std::vector<std::vector<Object*>>* gObjectsByClass = nullptr;
// Registered script behaviours by the class of their script object, so that a
// search for the behaviours of a script class reads the classes deriving from
// it rather than every behaviour. Object lock held.
std::unordered_map<ScriptingClassPtr, std::unordered_set<Object*>>* gBehavioursByScriptClass = nullptr;
// For each script class searched for, the indexed classes deriving from it:
// level start asks for a few classes thousands of times over, so each pair
// of classes is compared once. A class joining the index joins the lists of
// the classes it derives from. The lists hold the classes' behaviour sets
// (the index's nodes never move, and it is only ever cleared along with the
// lists). Object lock held.
using BehaviourSet = std::unordered_set<Object*>;
std::unordered_map<ScriptingClassPtr, std::vector<const BehaviourSet*>>* gDerivedScriptClasses = nullptr;

bool IsListedBehaviour(const Object* obj)
{
    return obj->GetClassID() == ClassID(MonoBehaviour);
}

ScriptingClassPtr BoundScriptClass(ScriptingObject* bound)
{
    return bound != nullptr ? ScriptingObjectGetClass(FromEngineScriptingObject(bound)) : nullptr;
}

void IndexBehaviour(Object* obj, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return;
    if (gBehavioursByScriptClass == nullptr)
        gBehavioursByScriptClass = new std::unordered_map<ScriptingClassPtr, std::unordered_set<Object*>>();
    const auto [entry, added] = gBehavioursByScriptClass->try_emplace(klass);
    entry->second.insert(obj);
    if (added && gDerivedScriptClasses != nullptr)
        for (auto& [searched, derived] : *gDerivedScriptClasses)
            if (ScriptingClassIsSubclassOf(klass, searched))
                derived.push_back(&entry->second);
}

const std::vector<const BehaviourSet*>& DerivedScriptClasses(ScriptingClassPtr klass)
{
    if (gDerivedScriptClasses == nullptr)
        gDerivedScriptClasses = new std::unordered_map<ScriptingClassPtr, std::vector<const BehaviourSet*>>();
    const auto [entry, added] = gDerivedScriptClasses->try_emplace(klass);
    if (added && gBehavioursByScriptClass != nullptr)
        for (const auto& indexed : *gBehavioursByScriptClass)
            if (ScriptingClassIsSubclassOf(indexed.first, klass))
                entry->second.push_back(&indexed.second);
    return entry->second;
}

void UnindexBehaviour(Object* obj, ScriptingClassPtr klass)
{
    if (klass == nullptr || gBehavioursByScriptClass == nullptr)
        return;
    auto found = gBehavioursByScriptClass->find(klass);
    if (found != gBehavioursByScriptClass->end())
        found->second.erase(obj);
}

// The class name this thread looked up last: code that makes many objects asks
// for one name over and over, and a compare is cheaper than hashing it. The
// text is the registry's own; any change to the name map moves the epoch on.
std::atomic<uint32_t> gNameMapEpoch{1};
std::atomic<uint32_t> gClassRegistrationEpoch{1};
struct LastClassName
{
    uint32_t epoch = 0;
    const char* text = nullptr;
    int classID = -1;
};
thread_local LastClassName tLastClassName;
std::vector<ClassCallbacks>* gClassCallbacks = nullptr;
// Taken twice per object created and once per batch destroyed.
constinit RecursiveLock gObjectLock;

int gRuntimeInstanceIDCounter = -10;
int gDisallowImmediateDestroy = 0;
const std::string kEmptyString;

// Flag bits 13-14, between the label and the hide flags: the pool size class
// an object's storage came from (0: the general heap).
constexpr int kPoolClassShift = 13;
constexpr uint32_t kPoolClassMask = 3u << kPoolClassShift;
static_assert(Object::kMemLabelBits <= kPoolClassShift && Object::kHideFlagsShift >= kPoolClassShift + 2);
static_assert(ObjectStoragePool::kObjectClassCount <= 3);

// The pooled block AllocateObjectStorage handed out last on this thread, until
// the object built in it claims it (its constructor runs next).
thread_local void* tUnclaimedPooledBlock = nullptr;
thread_local int tUnclaimedPoolClass = 0;

ObjectRegistry& Registry()
{
    // Usable before the init callbacks ran (static initialisers register classes).
    if (gRegistry == nullptr)
        gRegistry = new ObjectRegistry();
    return *gRegistry;
}

void InitializeObjectRegistry()
{
    Registry();
}

void CleanupObjectRegistry()
{
    ObjectDerivation::gBits = nullptr;
    ObjectDerivation::gClassCount = 0;
    gNameMapEpoch.fetch_add(1, std::memory_order_relaxed);
    gClassRegistrationEpoch.fetch_add(1, std::memory_order_relaxed);
    delete gRegistry;
    gRegistry = nullptr;
    RecursiveLock::AutoLock lock(gObjectLock);
    gInstanceIDs.table.Clear();
    if (gObjectsByClass != nullptr)
        gObjectsByClass->clear();
    if (gBehavioursByScriptClass != nullptr)
        gBehavioursByScriptClass->clear();
    if (gDerivedScriptClasses != nullptr)
        gDerivedScriptClasses->clear();
}

struct RegisterObjectModule
{
    RegisterObjectModule() { RegisterInitAndCleanupCallbacks(InitializeObjectRegistry, CleanupObjectRegistry, 0); }
} gRegisterObjectModule;

template <class F>
void ForEachClassCallback(F&& f)
{
    if (gClassCallbacks == nullptr)
        return;
    // Re-read the size after each call: a callback may register further classes.
    for (size_t i = 0; i < gClassCallbacks->size(); i++)
        f((*gClassCallbacks)[i]);
}
} // namespace

namespace ObjectDerivation
{
const uint64_t* gBits = nullptr;
int gClassCount = 0;
} // namespace ObjectDerivation

namespace ObjectDestruction
{
std::atomic<uint32_t> gGeneration{1};
} // namespace ObjectDestruction

struct Object::EventNode
{
    void* userData;
    EventNode* next;
    ObjectEventCallback callback;
};

// ---------------------------------------------------------------------------
// Object

Object::Object(MemLabelId label, ObjectCreationMode /*mode*/)
    : m_InstanceID(0),
      m_Flags(uint32_t(label) & kMemLabelMask),
      m_EventList(nullptr),
      m_ScriptGCHandle(0),
      m_ClassListSlot(kNotListed),
      m_ScriptObject(nullptr)
{
    if (this == tUnclaimedPooledBlock)
    {
        m_Flags |= uint32_t(tUnclaimedPoolClass) << kPoolClassShift;
        tUnclaimedPooledBlock = nullptr;
    }
}

Object::~Object()
{
    BindScriptObject(nullptr);
}

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~uint32_t(kHideFlagsMask)) | ((uint32_t(flags) & 0xF) << kHideFlagsShift);
}

void Object::SetPersistentFlag(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentBit;
    else
        m_Flags &= ~uint32_t(kPersistentBit);
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID()).c_str();
}

void Object::WriteClassIDBits()
{
    m_Flags = (m_Flags & ~uint32_t(kClassIDMask)) | ((uint32_t(GetClassIDVirtual()) << kClassIDShift) & kClassIDMask);
}

void Object::SetInstanceIDAndClassBits(int instanceID)
{
    m_InstanceID = instanceID;
    WriteClassIDBits();
}

void Object::RegisterClass()
{
    Object::RegisterClass(ClassID(Object), -1, "Object", sizeof(Object), nullptr, true);
}

// ---------------------------------------------------------------------------
// Events

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    EventNode* node = static_cast<EventNode*>(GetObjectEventAllocator().Allocate());
    node->userData = userData;
    node->callback = callback;
    node->next = m_EventList;
    m_EventList = node;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (EventNode** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            GetObjectEventAllocator().Deallocate(node);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (EventNode* node = m_EventList; node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int eventKind)
{
    // The successor is read first so that a callback may remove its own node.
    EventNode* node = m_EventList;
    while (node != nullptr)
    {
        EventNode* next = node->next;
        node->callback(node->userData, this, eventKind);
        node = next;
    }
}

// ---------------------------------------------------------------------------
// Script binding

void Object::BindScriptObject(ScriptingObject* scriptObject)
{
    // A registered behaviour moves to the index entry of its new script class.
    if (IsListedBehaviour(this) && m_ClassListSlot != kNotListed)
    {
        RecursiveLock::AutoLock lock(gObjectLock);
        if (m_ClassListSlot != kNotListed)
        {
            UnindexBehaviour(this, BoundScriptClass(m_ScriptObject.load(std::memory_order_relaxed)));
            IndexBehaviour(this, BoundScriptClass(scriptObject));
        }
    }
    if (scriptObject != nullptr)
    {
        m_ScriptGCHandle = ScriptingGCHandleNew(FromEngineScriptingObject(scriptObject), false);
        m_ScriptObject.store(scriptObject, std::memory_order_release);
        return;
    }
    if (ScriptingObject* bound = m_ScriptObject.load(std::memory_order_relaxed))
    {
        ScriptingObjectSetNativePointer(FromEngineScriptingObject(bound), nullptr);
        ScriptingGCHandleFree(m_ScriptGCHandle);
    }
    m_ScriptGCHandle = 0;
    m_ScriptObject.store(nullptr, std::memory_order_release);
}

bool IsNativeObjectAlive(ScriptingObject* scriptObject)
{
    if (scriptObject == nullptr)
        return false;
    ScriptingObjectPtr object = FromEngineScriptingObject(scriptObject);
    if (ScriptingObjectGetNativeObject(object) != nullptr)
        return true;
    Object* obj = DereferenceInstanceID(ScriptingObjectGetInstanceID(object));
    if (obj == nullptr)
        return false;
    // A script behaviour that lost its native pointer counts as destroyed.
    int classID = obj->GetClassID();
    return Object::ClassIDToRTTI(classID) != nullptr && classID != ClassID(MonoBehaviour);
}

bool CompareBaseObjects(ScriptingObject* a, ScriptingObject* b)
{
    bool aDead = !IsNativeObjectAlive(a);
    bool bDead = !IsNativeObjectAlive(b);
    if (aDead || bDead)
        return aDead && bDead;
    return ScriptingObjectGetInstanceID(FromEngineScriptingObject(a)) ==
           ScriptingObjectGetInstanceID(FromEngineScriptingObject(b));
}

// ---------------------------------------------------------------------------
// Class registry

void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback postInitializeClass, ClassCallback cleanupClass)
{
    if (classID < 0)
        return;
    if (gClassCallbacks == nullptr)
        gClassCallbacks = new std::vector<ClassCallbacks>();
    if (gClassCallbacks->size() < size_t(classID) + 1)
        gClassCallbacks->resize(size_t(classID) + 1);
    ClassCallbacks& entry = (*gClassCallbacks)[classID];
    if (entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.postInitializeClass != nullptr ||
        entry.cleanupClass != nullptr)
    {
        char buffer[128];
        std::snprintf(buffer, sizeof(buffer), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        LogMessage(buffer, 0, "", __LINE__, kError | kFatal | kReportBug);
    }
    entry.registerClass = registerClass;
    entry.initializeClass = initializeClass;
    entry.postInitializeClass = postInitializeClass;
    entry.cleanupClass = cleanupClass;
}

bool ClassCallbacksRegistered(int classID)
{
    if (gClassCallbacks == nullptr || classID < 0 || size_t(classID) >= gClassCallbacks->size())
        return false;
    const ClassCallbacks& e = (*gClassCallbacks)[classID];
    return e.registerClass != nullptr || e.initializeClass != nullptr || e.postInitializeClass != nullptr ||
           e.cleanupClass != nullptr;
}

void Object::RegisterClass(int classID, int baseClassID, const char* name, int size, FactoryFunction* factory,
                           bool isAbstract)
{
    ObjectRegistry& reg = Registry();
    if (classID < 0 || classID >= (1 << 12))
        return;
    if (size_t(classID) < reg.rttiByID.size() && reg.rttiByID[classID] != nullptr)
        return;
    RTTI* rtti = new RTTI();
    rtti->base = ClassIDToRTTI(baseClassID);
    rtti->factory = factory;
    rtti->classID = classID;
    rtti->className = name;
    rtti->size = size;
    rtti->isAbstract = isAbstract;
    if (reg.rttiByID.size() < size_t(classID) + 1)
        reg.rttiByID.resize(size_t(classID) + 1, nullptr);
    reg.rttiByID[classID] = rtti;
    // A name registered again maps to the id registered last.
    reg.nameToID.erase(std::string_view(rtti->className));
    reg.nameToID[std::string_view(rtti->className)] = classID;
    gNameMapEpoch.fetch_add(1, std::memory_order_relaxed);
    gClassRegistrationEpoch.fetch_add(1, std::memory_order_relaxed);
}

void Object::InitializeAllClasses()
{
    ForEachClassCallback(
        [](const ClassCallbacks& c)
        {
            if (c.registerClass != nullptr)
                c.registerClass();
        });

    ObjectRegistry& reg = Registry();
    const int count = kLargestRegisteredClassIDPlusOne;
    reg.classCount = count;
    reg.derivation.assign((size_t(count) * count + 63) / 64, 0);
    for (int k = 0; k < count; k++)
    {
        RTTI* derived = ClassIDToRTTI(k);
        if (derived == nullptr)
            continue;
        for (RTTI* walk = derived; walk != nullptr; walk = walk->base)
        {
            if (walk->classID >= count)
                continue;
            size_t bit = size_t(k) * count + size_t(walk->classID);
            reg.derivation[bit >> 6] |= uint64_t(1) << (bit & 63);
        }
    }
    ObjectDerivation::gBits = reg.derivation.data();
    ObjectDerivation::gClassCount = count;
    gClassRegistrationEpoch.fetch_add(1, std::memory_order_relaxed);
}

uint32_t GetClassRegistrationEpoch()
{
    return gClassRegistrationEpoch.load(std::memory_order_relaxed);
}

void Object::CallInitializeClass()
{
    ForEachClassCallback(
        [](const ClassCallbacks& c)
        {
            if (c.initializeClass != nullptr)
                c.initializeClass();
        });
}

void Object::CallPostInitializeClass()
{
    ForEachClassCallback(
        [](const ClassCallbacks& c)
        {
            if (c.postInitializeClass != nullptr)
                c.postInitializeClass();
        });
}

void Object::CleanupAllClasses()
{
    ForEachClassCallback(
        [](const ClassCallbacks& c)
        {
            if (c.cleanupClass != nullptr)
                c.cleanupClass();
        });
    delete gClassCallbacks;
    gClassCallbacks = nullptr;
}

Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    ObjectRegistry& reg = Registry();
    if (classID < 0 || size_t(classID) >= reg.rttiByID.size())
        return nullptr;
    return reg.rttiByID[classID];
}

const std::string& Object::ClassIDToString(int classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti != nullptr ? rtti->className : kEmptyString;
}

int Object::StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    LastClassName& last = tLastClassName;
    const uint32_t epoch = gNameMapEpoch.load(std::memory_order_relaxed);
    if (last.epoch == epoch && std::strcmp(name, last.text) == 0)
        return last.classID;
    ObjectRegistry& reg = Registry();
    auto it = reg.nameToID.find(name);
    if (it == reg.nameToID.end())
        return -1;
    last.epoch = epoch;
    last.text = it->first.data();
    last.classID = it->second;
    return it->second;
}

int Object::GetSuperClassID(int classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti != nullptr && rtti->base != nullptr ? rtti->base->classID : 0;
}

void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& outIDs, bool onlyNonAbstract)
{
    ObjectRegistry& reg = Registry();
    for (size_t i = 0; i < reg.rttiByID.size(); i++)
    {
        RTTI* rtti = reg.rttiByID[i];
        if (rtti == nullptr || !IsDerivedFromClassID(int(i), baseClassID))
            continue;
        if (onlyNonAbstract && rtti->isAbstract)
            continue;
        outIDs.push_back(int(i));
    }
}

Object* Object::CreateObjectOfClass(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    Object* obj = rtti->factory(label, mode);
    if (obj == nullptr)
        return nullptr;
    if (instanceID != 0)
    {
        obj->SetInstanceIDAndClassBits(instanceID);
        if (mode == kCreateObjectDefault)
        {
            RecursiveLock::AutoLock lock(gObjectLock);
            RegisterInstanceID(obj);
        }
        return obj;
    }
    return AssignNewInstanceID(obj);
}

void* AllocateObjectStorage(size_t size, MemLabelId label)
{
    if (const int sizeClass = ObjectStoragePool::ClassForSize(size))
    {
        if (void* block = ObjectStoragePool::Allocate(sizeClass))
        {
            tUnclaimedPooledBlock = block;
            tUnclaimedPoolClass = sizeClass;
            return block;
        }
    }
    return LabelAlloc(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void FreeObjectStorage(void* ptr, MemLabelId label)
{
    LabelFree(ptr, label);
}

// ---------------------------------------------------------------------------
// Instance ids

void LockObjectCreation()
{
    gObjectLock.Lock();
}

void UnlockObjectCreation()
{
    gObjectLock.Unlock();
}

Object* Object::AssignNewInstanceID(Object* obj)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    gRuntimeInstanceIDCounter -= 2;
    obj->SetInstanceIDAndClassBits(gRuntimeInstanceIDCounter);
    RegisterInstanceID(obj);
    return obj;
}

void Object::ListInClass(Object* obj)
{
    if (obj->m_ClassListSlot != kNotListed)
        return;
    if (gObjectsByClass == nullptr)
        gObjectsByClass = new std::vector<std::vector<Object*>>();
    const size_t classID = size_t(obj->GetClassID());
    if (gObjectsByClass->size() <= classID)
        gObjectsByClass->resize(classID + 1);
    std::vector<Object*>& list = (*gObjectsByClass)[classID];
    obj->m_ClassListSlot = uint32_t(list.size());
    list.push_back(obj);
    if (IsListedBehaviour(obj))
        IndexBehaviour(obj, BoundScriptClass(obj->GetCachedScriptingObject()));
}

void Object::UnlistFromClass(Object* obj)
{
    const uint32_t slot = obj->m_ClassListSlot;
    obj->m_ClassListSlot = kNotListed;
    if (slot == kNotListed || gObjectsByClass == nullptr)
        return;
    if (IsListedBehaviour(obj))
        UnindexBehaviour(obj, BoundScriptClass(obj->GetCachedScriptingObject()));
    const size_t classID = size_t(obj->GetClassID());
    if (classID >= gObjectsByClass->size())
        return;
    std::vector<Object*>& list = (*gObjectsByClass)[classID];
    if (slot >= list.size() || list[slot] != obj)
        return;
    Object* last = list.back();
    list[slot] = last;
    last->m_ClassListSlot = slot;
    list.pop_back();
}

int Object::FindBehavioursOfScriptClass(ScriptingClassPtr klass, std::vector<int>& outIDs)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    const size_t first = outIDs.size();
    if (gBehavioursByScriptClass != nullptr && klass != nullptr)
    {
        // Room for all of them at once: most searches find one or two.
        const std::vector<const BehaviourSet*>& derived = DerivedScriptClasses(klass);
        size_t count = 0;
        for (const BehaviourSet* behaviours : derived)
            count += behaviours->size();
        outIDs.reserve(first + count);
        for (const BehaviourSet* behaviours : derived)
            for (Object* obj : *behaviours)
                outIDs.push_back(obj->GetInstanceID());
    }
    std::sort(outIDs.begin() + std::ptrdiff_t(first), outIDs.end());
    return int(outIDs.size() - first);
}

void Object::RegisterInstanceID(Object* obj)
{
    // An id already present keeps its entry.
    if (gInstanceIDs.table.Insert(obj->GetInstanceID(), obj))
        ListInClass(obj);
}

void Object::RegisterLoadedInstanceID(Object* obj)
{
    obj->WriteClassIDBits();
    RegisterInstanceID(obj);
}

void RegisterLoadedInstanceIDs(Object* const* first, size_t count, size_t strideBytes)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    InstanceIDTable::BatchInserter inserter(gInstanceIDs.table);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(first);
    for (size_t i = 0; i < count; i++, at += strideBytes)
    {
        Object* obj = *reinterpret_cast<Object* const*>(at);
        obj->SetInstanceIDAndClassBits(obj->GetInstanceID());
        if (inserter.Insert(obj->GetInstanceID(), obj))
            Object::ListInClass(obj);
    }
}

size_t RegisterInstanceIDRange(Object* const* objects, int firstID, size_t count)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    for (size_t i = 0; i < count && int64_t(firstID) + 2 * int64_t(i) <= INT32_MAX; i++)
        if (objects[i] != nullptr)
            objects[i]->SetInstanceIDAndClassBits(int(int64_t(firstID) + 2 * int64_t(i)));
    const size_t inserted = gInstanceIDs.table.InsertRange(firstID, objects, count);
    // The ones the table took, now registered under their own ids.
    for (size_t i = 0; i < count && int64_t(firstID) + 2 * int64_t(i) <= INT32_MAX; i++)
    {
        Object* obj = objects[i];
        if (obj != nullptr && gInstanceIDs.table.Find(obj->GetInstanceID()) == obj)
            Object::ListInClass(obj);
    }
    return inserted;
}

void RegisterInstanceIDLocked(Object* obj)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    Object::RegisterInstanceID(obj);
}

void ResetRuntimeInstanceIDCounter()
{
    RecursiveLock::AutoLock lock(gObjectLock);
    if (gRuntimeInstanceIDCounter >= -9999)
        gRuntimeInstanceIDCounter = -10000;
}

Object* FindObjectByInstanceIDUnlocked(int instanceID)
{
    return gInstanceIDs.table.Find(instanceID);
}

Object* FindObjectByInstanceID(int instanceID)
{
    // The table is safe to read while another thread registers or destroys.
    return gInstanceIDs.table.Find(instanceID);
}

Object* DereferenceInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* obj = FindObjectByInstanceIDUnlocked(instanceID);
    if (obj != nullptr)
        return obj;
    return LoadObjectByInstanceID(instanceID);
}

Object* LoadObjectByInstanceID(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    IObjectStore* store = GetObjectStore();
    return store != nullptr ? store->ReadObject(instanceID) : nullptr;
}

Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    if (CurrentThreadIsMainThread())
        return DereferenceInstanceID(instanceID);
    Object* obj = FindObjectByInstanceID(instanceID);
    if (obj != nullptr || instanceID <= 0)
        return obj;
    IObjectStore* store = GetObjectStore();
    return store != nullptr ? store->ReadObjectThreaded(instanceID) : nullptr;
}

bool IsObjectAvailable(int instanceID)
{
    if (FindObjectByInstanceIDUnlocked(instanceID) != nullptr)
        return true;
    IObjectStore* store = GetObjectStore();
    return store != nullptr && instanceID != 0 && store->IsObjectAvailable(instanceID);
}

void ZeroLiveInstanceIDs(int* ids, int count)
{
    for (int i = 0; i < count; i++)
        if (FindObjectByInstanceIDUnlocked(ids[i]) != nullptr)
            ids[i] = 0;
}

void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out)
{
    IObjectStore* store = GetObjectStore();
    if (store != nullptr)
        store->InstanceIDToFileReference(instanceID, out);
    else
        out = FileIdentifierPair{0, 0};
}

void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out)
{
    IObjectStore* store = GetObjectStore();
    if (store != nullptr)
        store->FileReferenceToInstanceID(fileRef, out);
    else
        out = 0;
}

namespace
{
std::atomic<IObjectStore*> gObjectStore{nullptr};
}

IObjectStore* GetObjectStore()
{
    return gObjectStore.load(std::memory_order_acquire);
}

void SetObjectStore(IObjectStore* store)
{
    gObjectStore.store(store, std::memory_order_release);
}

// The selection is a functor, not a pointer, so it is inlined in the walk.
template <class Out, class Select>
static int FindOfClass(int classID, Out* out, Select select, bool sorted)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    int found = 0;
    // A count, of every object too, reads the sizes of the class lists, which
    // hold every registered object, instead of walking the id table.
    if (out == nullptr && gObjectsByClass != nullptr)
    {
        const std::vector<std::vector<Object*>>& byClass = *gObjectsByClass;
        for (size_t c = 0; c < byClass.size(); c++)
            if (!byClass[c].empty() && Object::IsDerivedFromClassID(int(c), classID))
                found += int(byClass[c].size());
        return found;
    }
    if (classID == ClassID(Object) || gObjectsByClass == nullptr)
    {
        // Every object is asked for (unused-asset collection does, a few times a
        // load): room for all of them spares the vector's regrowth.
        if (out != nullptr && gObjectsByClass != nullptr)
        {
            size_t all = 0;
            for (const std::vector<Object*>& objects : *gObjectsByClass)
                all += objects.size();
            out->reserve(out->size() + all);
        }
        gInstanceIDs.table.ForEach(
            [&](Object* obj)
            {
                if (!Object::IsDerivedFromClassID(obj->GetClassID(), classID))
                    return;
                found++;
                if (out != nullptr)
                    out->push_back(select(obj));
            });
        return found;
    }
    std::vector<Object*> objects;
    const std::vector<std::vector<Object*>>& byClass = *gObjectsByClass;
    for (size_t c = 0; c < byClass.size(); c++)
        if (!byClass[c].empty() && Object::IsDerivedFromClassID(int(c), classID))
        {
            found += int(byClass[c].size());
            if (out != nullptr)
                objects.insert(objects.end(), byClass[c].begin(), byClass[c].end());
        }
    if (out == nullptr)
        return found;
    // Unsorted answers keep the order of a walk over the id table, which the
    // callers that destroy or notify in it have always seen.
    if (!sorted && objects.size() > 1)
    {
        std::vector<std::pair<uint64_t, Object*>> keyed;
        keyed.reserve(objects.size());
        for (Object* obj : objects)
            keyed.emplace_back(gInstanceIDs.table.ForEachPosition(obj->GetInstanceID()), obj);
        std::sort(keyed.begin(), keyed.end(),
                  [](const std::pair<uint64_t, Object*>& a, const std::pair<uint64_t, Object*>& b)
                  { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); i++)
            objects[i] = keyed[i].second;
    }
    out->reserve(out->size() + objects.size());
    for (Object* obj : objects)
        out->push_back(select(obj));
    return found;
}

int Object::FindObjectsOfClass(int classID, std::vector<Object*>* outObjects, bool sorted)
{
    int found = FindOfClass(
        classID, outObjects, [](Object* o) { return o; }, sorted);
    if (outObjects != nullptr && sorted)
        std::sort(outObjects->begin(), outObjects->end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return found;
}

void AppendRegisteredObjects(std::vector<Object*>& out)
{
    RecursiveLock::AutoLock lock(gObjectLock);
    // The class lists hold every registered object: room for all at once.
    if (gObjectsByClass != nullptr)
    {
        size_t all = 0;
        for (const std::vector<Object*>& objects : *gObjectsByClass)
            all += objects.size();
        out.reserve(out.size() + all);
    }
    gInstanceIDs.table.ForEach([&](Object* obj) { out.push_back(obj); });
}

int Object::FindInstanceIDsOfClass(int classID, std::vector<int>* outIDs, bool sorted)
{
    int found = FindOfClass(
        classID, outIDs, [](Object* o) { return o->GetInstanceID(); }, sorted);
    if (outIDs != nullptr && sorted)
        std::sort(outIDs->begin(), outIDs->end());
    return found;
}

// ---------------------------------------------------------------------------
// Destruction

void Object::UnregisterAndNotify(Object* obj)
{
    if (obj->m_EventList != nullptr)
    {
        obj->InvokeEvent(kWillDestroyEvent);
        EventNode* node = obj->m_EventList;
        obj->m_EventList = nullptr;
        while (node != nullptr)
        {
            EventNode* next = node->next;
            GetObjectEventAllocator().Deallocate(node);
            node = next;
        }
    }
    // Only the object's own entry goes: an object whose id was refused at
    // registration (another live object holds it) leaves that entry alone.
    if (gInstanceIDs.table.Erase(obj->m_InstanceID, obj))
        UnlistFromClass(obj);
    obj->m_InstanceID = 0;
    // Every lazy reference that cached a pointer re-validates it from now on.
    ObjectDestruction::gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void Object::DestructAndFree(Object* obj)
{
    MemLabelId label = obj->GetMemoryLabel();
    const int sizeClass = int((obj->m_Flags & kPoolClassMask) >> kPoolClassShift);
    obj->~Object();
    if (sizeClass != 0)
        ObjectStoragePool::Free(obj, sizeClass);
    else
        FreeObjectStorage(obj, label);
}

void Object::DestroyAndFree(Object* obj)
{
    if (obj == nullptr)
        return;
    UnregisterAndNotify(obj);
    DestructAndFree(obj);
}

void MakeObjectUnpersistent(Object& obj)
{
    if (!obj.IsPersistent())
        return;
    if (IObjectStore* store = GetObjectStore())
        store->MakeObjectUnpersistent(obj.GetInstanceID(), 1);
    else
        obj.SetPersistentFlag(false);
}

void DeleteObjectNow(Object* obj)
{
    if (obj == nullptr)
        return;
    MakeObjectUnpersistent(*obj);
    DeleteObjectNowSkipPersistence(obj);
}

void DeleteObjectNowSkipPersistence(Object* obj)
{
    if (obj == nullptr)
        return;
    RecursiveLock::AutoLock lock(gObjectLock);
    Object::DestroyAndFree(obj);
}

void SetDisallowImmediateDestroy(int value)
{
    gDisallowImmediateDestroy = value;
}

int GetDisallowImmediateDestroy()
{
    return gDisallowImmediateDestroy;
}

IMPLEMENT_CLASS(EditorExtension)
