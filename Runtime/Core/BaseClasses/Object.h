#pragma once

// Root of every engine object: instance ids, the class registry, the map from
// instance id to live object, destroy events and the script binding.
//
// Objects are made only through the class registry (Object::CreateObjectOfClass
// or a class's Produce) and receive their instance id before use. Runtime ids
// are negative even numbers, file ids positive even numbers, 0 means none.
//
// Every class declares one templated transfer function:
//   template <class TransferFunction> void Transfer(TransferFunction& transfer);
// It calls Super::Transfer first, then transfer.Transfer(field, "name", metaFlags)
// per serialized field in order. transfer.GetFlags() carries the transfer flags
// (kSerializeForFile, kIgnoreObjectLinks), transfer.IsReading()/IsWriting() say
// the direction and transfer.Align()/SetVersion() do what their names say.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Mono/Facade/ScriptingTypesFwd.h"

class Object;
struct ScriptingObject; // opaque script-side object, owned by the script runtime

enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    // Made on the loading thread: the id is stored but not registered; the main
    // thread registers it later (RegisterInstanceIDLocked / RegisterLoadedInstanceID).
    kCreateObjectFromNonMainThread = 1,
};

// Awake modes handed to Object::AwakeAfterLoad; bit 1 marks objects read from files.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 2,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
};

// Same order as the script enum HideFlags.
enum HideFlagsValues
{
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    kDontSave = 4,
    kNotEditable = 8,
    kHideAndDontSave = 13,
};

// Transfer flags carried by every pass.
enum TransferFlagBits
{
    kSerializeForFile = 1,       // references travel as (file id, path id)
    kIgnoreObjectLinks = 0x4000, // leave out component lists, owners, parents, children
};

// Event kinds; the object core raises only kWillDestroyEvent.
enum ObjectEventKind
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
};

typedef void (*ObjectEventCallback)(void* userData, Object* object, int eventKind);
typedef void (*ClassCallback)();

// Declares the class-registry glue of a registered class. Concrete classes have
// a constructor (MemLabelId, ObjectCreationMode) and a factory Produce.
#define REGISTER_DERIVED_CLASS_COMMON(NAME, PARENT)                                                                    \
public:                                                                                                                \
    typedef PARENT Super;                                                                                              \
    static constexpr int kClassIDStatic = CLASS_##NAME;                                                                \
    static int GetClassIDStatic()                                                                                      \
    {                                                                                                                  \
        return kClassIDStatic;                                                                                         \
    }                                                                                                                  \
    static const char* GetClassStringStatic()                                                                          \
    {                                                                                                                  \
        return #NAME;                                                                                                  \
    }                                                                                                                  \
    int GetClassIDVirtual() const override                                                                             \
    {                                                                                                                  \
        return kClassIDStatic;                                                                                         \
    }                                                                                                                  \
    static void RegisterClass();

#define REGISTER_DERIVED_CLASS(NAME, PARENT)                                                                           \
    REGISTER_DERIVED_CLASS_COMMON(NAME, PARENT)                                                                        \
    static constexpr bool kIsAbstractStatic = false;                                                                   \
    static Object* Produce(MemLabelId label, ObjectCreationMode mode);

#define REGISTER_DERIVED_ABSTRACT_CLASS(NAME, PARENT)                                                                  \
    REGISTER_DERIVED_CLASS_COMMON(NAME, PARENT)                                                                        \
    static constexpr bool kIsAbstractStatic = true;

// In the class's .cpp: defines NAME::RegisterClass (base first) and, for a
// concrete class, NAME::Produce. Use the qualified name inside namespaces.
#define IMPLEMENT_CLASS(NAME)                                                                                          \
    Object* NAME::Produce(MemLabelId label, ObjectCreationMode mode)                                                   \
    {                                                                                                                  \
        return ::ProduceObject<NAME>(label, mode);                                                                     \
    }                                                                                                                  \
    void NAME::RegisterClass()                                                                                         \
    {                                                                                                                  \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                                               \
            Super::RegisterClass();                                                                                    \
        Object::RegisterClass(kClassIDStatic, Super::GetClassIDStatic(), GetClassStringStatic(), sizeof(NAME),         \
                              &NAME::Produce, false);                                                                  \
    }

#define IMPLEMENT_ABSTRACT_CLASS(NAME)                                                                                 \
    void NAME::RegisterClass()                                                                                         \
    {                                                                                                                  \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                                               \
            Super::RegisterClass();                                                                                    \
        Object::RegisterClass(kClassIDStatic, Super::GetClassIDStatic(), GetClassStringStatic(), sizeof(NAME),         \
                              nullptr, true);                                                                          \
    }

class Object
{
public:
    typedef Object* FactoryFunction(MemLabelId label, ObjectCreationMode mode);

    // One record per registered class.
    struct RTTI
    {
        RTTI* base;               // null for a root
        FactoryFunction* factory; // null for an abstract class
        int classID;
        std::string className;
        int size;
        bool isAbstract;
    };

    // Flag word layout.
    enum
    {
        kMemLabelBits = 13,
        kMemLabelMask = (1u << kMemLabelBits) - 1,
        kHideFlagsShift = 15,
        kHideFlagsMask = 0xFu << kHideFlagsShift,
        kPersistentBit = 1u << 19,
        kClassIDShift = 20,
        kClassIDMask = 0xFFFu << kClassIDShift,
    };

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();

    // The virtual operations every class inherits, in slot order.
    virtual bool PrepareForDestroy() { return false; }
    virtual void AwakeAfterLoad(AwakeFromLoadMode /*mode*/) {}
    virtual void AwakeOnLoadingThread() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* /*name*/) {}
    virtual bool SkipReferencesInAssetGC() { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemoryBytes() { return 0; }
    virtual int GetClassIDVirtual() const { return ClassID(Object); }
    virtual bool IsScriptComponent() const { return false; }
    // The four transfer passes; the serialization layer adds the overrides that
    // forward to each class's Transfer template.
    virtual void TransferWrite(class StreamedBinaryWrite& /*writer*/) {}
    virtual void TransferRead(class StreamedBinaryRead& /*reader*/) {}
    virtual void TransferReferences(class ReferenceRemapper& /*visitor*/) {}
    virtual void TransferTypeTree(class TypeTreeBuilder& /*builder*/) {}

    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    // Class glue for Object itself (the macros above do this for subclasses).
    typedef Object Super;
    static constexpr int kClassIDStatic = ClassID(Object);
    static constexpr bool kIsAbstractStatic = true;
    static int GetClassIDStatic() { return ClassID(Object); }
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClass();

    // Header accessors.
    int GetInstanceID() const { return m_InstanceID; }
    int GetClassID() const { return int((m_Flags & kClassIDMask) >> kClassIDShift); }
    MemLabelId GetMemoryLabel() const { return MemLabelId(m_Flags & kMemLabelMask); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    int GetHideFlags() const { return int((m_Flags & kHideFlagsMask) >> kHideFlagsShift); }
    void SetPersistentFlag(bool persistent);
    const char* GetClassName() const;
    bool IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetClassID(), classID); }
    template <class T>
    bool IsDerivedFrom() const
    {
        return IsDerivedFromClassID(GetClassID(), T::GetClassIDStatic());
    }

    // Event list (main thread only). The newest callback runs first.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventKind);

    // Script binding. Null unbinds (clears the native pointer, frees the handle).
    void BindScriptObject(ScriptingObject* scriptObject);
    // Any thread: the wrapper lookup reads it without the binding's lock.
    ScriptingObject* GetCachedScriptingObject() const { return m_ScriptObject.load(std::memory_order_acquire); }
    uint32_t GetScriptGCHandle() const { return m_ScriptGCHandle; }

    // Class registry (built single-threaded at start-up, read-only afterwards).
    static void RegisterClass(int classID, int baseClassID, const char* name, int size, FactoryFunction* factory,
                              bool isAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();
    static RTTI* ClassIDToRTTI(int classID);
    static const std::string& ClassIDToString(int classID);
    static int StringToClassID(const char* name);
    static int StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
    static int GetSuperClassID(int classID);
    static bool IsDerivedFromClassID(int derivedClassID, int baseClassID);
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>& outIDs, bool onlyNonAbstract);
    static Object* CreateObjectOfClass(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);

    // Instance ids (see the free functions below for lookups).
    static Object* AssignNewInstanceID(Object* obj);
    static void RegisterInstanceID(Object* obj);       // caller holds the object lock
    static void RegisterLoadedInstanceID(Object* obj); // caller holds the object lock
    static int FindObjectsOfClass(int classID, std::vector<Object*>* outObjects, bool sorted);
    static int FindInstanceIDsOfClass(int classID, std::vector<int>* outIDs, bool sorted);
    static constexpr uint32_t kNotListed = 0xFFFFFFFFu;
    // Appends the ids of the registered script behaviours whose script object
    // is of the class or derives from it, in id order; returns how many.
    static int FindBehavioursOfScriptClass(ScriptingClassPtr klass, std::vector<int>& outIDs);

    // Destruction halves; the caller holds the object lock.
    static void DestroyAndFree(Object* obj);
    static void UnregisterAndNotify(Object* obj);
    static void DestructAndFree(Object* obj);

    // The per-class lists of registered objects (object lock held); listing
    // a listed object changes nothing.
    static void ListInClass(Object* obj);
    static void UnlistFromClass(Object* obj);

    // Used by the loaders: stores a file id without registering it.
    void SetInstanceIDAndClassBits(int instanceID);

protected:
    // Writes the class id bits from GetClassIDVirtual.
    void WriteClassIDBits();

private:
    struct EventNode;

    int m_InstanceID;
    uint32_t m_Flags;
    EventNode* m_EventList;
    uint32_t m_ScriptGCHandle;
    // Where the object stands in its class's list of live objects (registry
    // internal, object lock held); kNotListed while unregistered.
    uint32_t m_ClassListSlot;
    // Published after the handle, so a reader that sees the object sees its handle.
    std::atomic<ScriptingObject*> m_ScriptObject;
};

// Factory used by IMPLEMENT_CLASS: storage under the requested label, 16-aligned.
void* AllocateObjectStorage(size_t size, MemLabelId label);
void FreeObjectStorage(void* ptr, MemLabelId label);
template <class T>
Object* ProduceObject(MemLabelId label, ObjectCreationMode mode)
{
    void* mem = AllocateObjectStorage(sizeof(T), label);
    return new (mem) T(label, mode);
}

// Stores the four callbacks of one class (any may be null).
void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback postInitializeClass, ClassCallback cleanupClass);
// Whether the callback table holds any callback for the class.
bool ClassCallbacksRegistered(int classID);

// The object lock (recursive): guards the id map and the runtime id counter.
void LockObjectCreation();
void UnlockObjectCreation();
struct ObjectCreationLock
{
    ObjectCreationLock() { LockObjectCreation(); }
    ~ObjectCreationLock() { UnlockObjectCreation(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

void RegisterInstanceIDLocked(Object* obj);
void ResetRuntimeInstanceIDCounter();
Object* FindObjectByInstanceIDUnlocked(int instanceID);
Object* FindObjectByInstanceID(int instanceID);
Object* DereferenceInstanceID(int instanceID);
Object* LoadObjectByInstanceID(int instanceID);
Object* InstanceIDToObjectThreadSafe(int instanceID);
bool IsObjectAvailable(int instanceID);
void ZeroLiveInstanceIDs(int* ids, int count); // caller holds the object lock

struct FileIdentifierPair
{
    int fileID;
    int pathID;
};
void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out);
void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out);

// Counts every unregistration. A cached object pointer taken at generation g is
// still valid while the count is g (no object has been destroyed since).
// Inline: every lazy reference reads it on each use.
namespace ObjectDestruction
{
extern std::atomic<uint32_t> gGeneration;
} // namespace ObjectDestruction
inline uint32_t GetObjectDestroyGeneration()
{
    return ObjectDestruction::gGeneration.load(std::memory_order_acquire);
}

// A persistent object forgets its file identity (its entry in the file is
// marked destroyed); nothing happens to run-time objects.
void MakeObjectUnpersistent(Object& obj);
// Destruction without notifications (those are DestroyObjectWithChecks' business).
void DeleteObjectNow(Object* obj);
void DeleteObjectNowSkipPersistence(Object* obj);
void SetDisallowImmediateDestroy(int value);
int GetDisallowImmediateDestroy();

// The lazy reference word: 0 null, odd = unresolved id (id sign-extended, OR 1).
inline intptr_t LazyReferenceFromInstanceID(int instanceID)
{
    return instanceID == 0 ? 0 : (intptr_t(instanceID) | 1);
}
inline int InstanceIDFromLazyReference(intptr_t word)
{
    return int(uint32_t(uint64_t(word)) & ~1u);
}

// Script-side identity: a wrapper whose object was destroyed reads as null.
bool IsNativeObjectAlive(ScriptingObject* scriptObject);
bool CompareBaseObjects(ScriptingObject* a, ScriptingObject* b);

// Moves on whenever a class is registered, the derivation matrix is rebuilt or
// the registry goes: tables built from class names and derivation compare it
// with the value they were built at to see that they are stale.
uint32_t GetClassRegistrationEpoch();

// The derivation matrix, published by Object::InitializeAllClasses so the
// derivation test can be inlined: bit (derived * count + base).
namespace ObjectDerivation
{
extern const uint64_t* gBits;
extern int gClassCount;
} // namespace ObjectDerivation

inline bool Object::IsDerivedFromClassID(int derivedClassID, int baseClassID)
{
    const unsigned count = unsigned(ObjectDerivation::gClassCount);
    if (unsigned(derivedClassID) >= count || unsigned(baseClassID) >= count)
        return false;
    size_t bit = size_t(derivedClassID) * count + size_t(baseClassID);
    return (ObjectDerivation::gBits[bit >> 6] >> (bit & 63)) & 1;
}

template <class T>
T* dynamic_pptr_cast(Object* obj)
{
    if (obj != nullptr && obj->IsDerivedFrom(T::GetClassIDStatic()))
        return static_cast<T*>(obj);
    return nullptr;
}

// EditorExtension sits between Object and every scene and asset class.
class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
