/*
 * Links the engine's native classes to script classes and brings up the script runtime.
 * InitScriptingRuntime registers the internal calls and starts the runtime once per process. The
 * manager is filled by Transfer with script ids and assembly names, and AwakeAfterLoad then
 * resolves the names to images and builds the tables between native class ids and script classes.
 * The base class also keeps a registry of method caches by key hash. The free functions at the end
 * reach the current manager through the game manager slot, and several of them also cope with
 * having none.
 */
#include "Runtime/Mono/MonoManager.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"

namespace SR = ScriptRuntime;

namespace
{
const char* const kEngineAssemblyName = "OrvexEngine.dll";
const char* const kEngineNamespace = "OrvexEngine";

// Stands for MonoScript in the serialized references of m_Scripts; the manager
// keeps only instance ids and never dereferences them.
struct MonoScriptReference
{
    static const char* GetClassStringStatic() { return "MonoScript"; }
};

// Process-wide, so a manager made where a destroyed one lived starts afresh.
uint64_t NextClassTableGeneration()
{
    static std::atomic<uint64_t> counter{0};
    // fetch_add returns the old value, so the first number handed out is 1. Only uniqueness
    // matters here, which is why relaxed ordering is enough.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

// ---------------------------------------------------------------------------
// ScriptingManager

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_ClassTableGeneration(NextClassTableGeneration())
{
    SetGameManager(kMonoManager, this);
}

ScriptingManager::~ScriptingManager() = default;

ScriptingClassPtr ScriptingManager::GetClassForClassID(int classID) const
{
    // Ids can come from outside the table's range, so a negative or too large id gives null. The
    // sign is tested first because the cast would turn -1 into a huge index.
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

int ScriptingManager::GetClassIDForClass(ScriptingClassPtr klass) const
{
    // A binary search, valid only while the table is sorted by the same std::less order that
    // RebuildClassIDToScriptingClass uses. Only classes that directly stand for a native class are
    // found; others give -1.
    auto it = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass,
                               [](const std::pair<ScriptingClassPtr, int>& entry, ScriptingClassPtr key)
                               { return std::less<ScriptingClassPtr>()(entry.first, key); });
    if (it == m_ClassToClassID.end() || it->first != klass)
        return -1;
    return it->second;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(ClassID(Object), classIDs, false);

    int largest = -1;
    for (int id : classIDs)
        largest = std::max(largest, id);
    // Indexed by class id, so the size is the largest id plus one: a largest id of 5 gives 6
    // slots. Ids that no class uses stay null.
    m_ClassIDToClass.assign(largest >= 0 ? size_t(largest) + 1 : 1, nullptr);
    m_ClassToClassID.clear();

    ScriptingClassPtr engineObject = ScriptingClassFromName(kEngineAssemblyName, kEngineNamespace, "Object");
    // Finds the script class with the native class's own name, first in the engine namespace and
    // then in the audio one. A class of that name that does not derive from the engine's Object is
    // rejected, and without that Object class no id gets a script class.
    auto directClass = [&](int classID) -> ScriptingClassPtr
    {
        if (engineObject == nullptr || Object::ClassIDToRTTI(classID) == nullptr)
            return nullptr;
        const char* name = Object::ClassIDToString(classID).c_str();
        ScriptingClassPtr klass = ScriptingClassFromName(kEngineAssemblyName, kEngineNamespace, name);
        if (klass == nullptr)
            klass = ScriptingClassFromName(kEngineAssemblyName, "OrvexEngine.Audio", name);
        return ScriptingClassIsSubclassOf(klass, engineObject) ? klass : nullptr;
    };

    for (int classID : classIDs)
    {
        ScriptingClassPtr klass = directClass(classID);
        if (klass != nullptr)
            m_ClassToClassID.emplace_back(klass, classID);
        // A native class with no script class of its own borrows that of its nearest ancestor that
        // has one. The borrowed pair is left out of the reverse table, so the script class still
        // maps back to the ancestor's id. Id 0 is tried as the last base, then -1 ends the walk.
        for (int base = Object::GetSuperClassID(classID); klass == nullptr && base >= 0;
             base = base == 0 ? -1 : Object::GetSuperClassID(base))
            klass = directClass(base);
        m_ClassIDToClass[size_t(classID)] = klass;
    }

    // The stable sort keeps entries of one script class in the order the ids were listed, and
    // unique keeps the first of them: (K, 7) followed by (K, 9) leaves K mapped to 7.
    std::stable_sort(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                     [](const std::pair<ScriptingClassPtr, int>& a, const std::pair<ScriptingClassPtr, int>& b)
                     { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    m_ClassToClassID.erase(std::unique(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                                       [](const std::pair<ScriptingClassPtr, int>& a,
                                          const std::pair<ScriptingClassPtr, int>& b) { return a.first == b.first; }),
                           m_ClassToClassID.end());
    // Changes only after both tables are complete, so a number remembered from before the rebuild
    // no longer matches.
    m_ClassTableGeneration = NextClassTableGeneration();
}

MonoScriptCache* ScriptingManager::FindMethodCache(uint32_t keyHash) const
{
    auto it = m_ScriptCacheRegistry.find(keyHash);
    return it != m_ScriptCacheRegistry.end() ? it->second : nullptr;
}

void ScriptingManager::RegisterMethodCache(uint32_t keyHash, MonoScriptCache* cache)
{
    MonoScriptCache*& slot = m_ScriptCacheRegistry[keyHash];
    // The first cache registered under a hash stays; a later one with the same hash is ignored and
    // must be kept track of by its caller.
    if (slot == nullptr)
        slot = cache;
}

MonoScriptCache* ScriptingManager::TakeUnsharedMethodCache(uint32_t keyHash, int storedRefCount)
{
    auto it = m_ScriptCacheRegistry.find(keyHash);
    // With a count of 2 or more the cache is still shared, so it stays registered and the result
    // is null. Otherwise the entry is removed and the pointer handed to the caller; nothing is
    // deleted here.
    if (it == m_ScriptCacheRegistry.end() || storedRefCount >= 2)
        return nullptr;
    MonoScriptCache* cache = it->second;
    m_ScriptCacheRegistry.erase(it);
    return cache;
}

// ---------------------------------------------------------------------------
// MonoManager

IMPLEMENT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
{
}

MonoManager::~MonoManager()
{
    // The hook was installed by AwakeAfterLoad and must not outlive the manager.
    SetPreLogHook(nullptr);
}

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    // The ids travel as references to MonoScript objects rather than plain numbers, so a remapping
    // pass can change them. When reading, the set starts empty and the loaded ids replace the old
    // ones.
    std::set<PPtr<MonoScriptReference>> scripts;
    if (!transfer.IsReading())
        for (int instanceID : m_Scripts)
            scripts.insert(PPtr<MonoScriptReference>::FromInstanceID(instanceID));
    transfer.Transfer(scripts, "m_Scripts");
    if (transfer.IsReading() || !transfer.IsWriting())
    {
        // Reading, or a remapping pass that may have changed the ids: elements
        // that now name the same script collapse into one.
        m_Scripts.clear();
        for (const PPtr<MonoScriptReference>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

void MonoManager::LoadAssemblies()
{
    // Images stay parallel to the names: an empty name leaves a null slot instead of shifting
    // later indices, on which GetAssemblyImage and GetAssemblyIndexFromImage depend.
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); i++)
        m_AssemblyImages[i] = m_AssemblyNames[i].empty() ? nullptr : SR::Registry::FindModule(m_AssemblyNames[i]);
}

void MonoManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The order matters: the field serialization is given both the images and the common classes,
    // so these two steps must come before it.
    LoadAssemblies();
    LookUpCommonScriptClasses(m_CommonScriptClasses);
    InstallScriptFieldSerialization(m_CommonScriptClasses, m_AssemblyImages);
    RebuildClassIDToScriptingClass();
    SetPreLogHook(&StackTraceLogHook);
}

ScriptingClassPtr MonoManager::GetScriptingClass(const char* /*assemblyName*/, const char* nameSpace,
                                                 const char* name) const
{
    if (nameSpace == nullptr || name == nullptr)
        return nullptr;
    // The assembly name plays no part in the search. The core library comes first, then the images
    // in list order, so when two assemblies hold the same full name the one with the lower index
    // wins.
    if (ScriptingClassPtr klass = SR::Registry::CoreLibrary().FindClass(nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
        if (image != nullptr)
            if (ScriptingClassPtr klass = image->FindClass(nameSpace, name))
                return klass;
    return nullptr;
}

ScriptingClassPtr MonoManager::GetScriptClassFromEngineAssembly(const char* name, const char* nameSpace,
                                                                bool optional) const
{
    // Index 0 is taken to be the engine assembly, so its name has to come first in
    // m_AssemblyNames. A class that is not found is logged as an error unless the caller marks it
    // optional.
    ScriptingClassPtr klass = ScriptingImageFindClass(GetAssemblyImage(0), nameSpace, name);
    if (klass == nullptr && !optional)
        LogMessage(std::string("Mono Class ") + (name != nullptr ? name : "") +
                       " couldn't be found! This might lead to random crashes later on!",
                   0, "", __LINE__, kError);
    return klass;
}

ScriptingClassPtr MonoManager::GetBuiltinScriptClass(const char* name, bool optional) const
{
    return GetScriptClassFromEngineAssembly(name, kEngineNamespace, optional);
}

ScriptingImagePtr MonoManager::GetAssemblyImage(size_t index) const
{
    return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
}

uint32_t MonoManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    // Null has to be refused before the search, because it would otherwise match the slot of an
    // assembly without an image.
    if (image == nullptr)
        return 0xFFFFFFFFu;
    for (size_t i = 0; i < m_AssemblyImages.size(); i++)
        if (m_AssemblyImages[i] == image)
            return uint32_t(i);
    return 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------
// Access and free forms

MonoManager& GetMonoManager()
{
    // For callers that know a manager exists; the others use GetMonoManagerIfPresent and test for
    // null.
    return *GetMonoManagerIfPresent();
}

MonoManager* GetMonoManagerIfPresent()
{
    return dynamic_pptr_cast<MonoManager>(GetGameManager(kMonoManager));
}

ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    // Unlike the member of the same name, this form passes the assembly name on to the lookup.
    return ScriptingClassFromName(assemblyName, nameSpace, name);
}

ScriptingClassPtr GetScriptClassFromEngineAssembly(const char* name, const char* nameSpace, bool optional)
{
    if (MonoManager* manager = GetMonoManagerIfPresent())
        return manager->GetScriptClassFromEngineAssembly(name, nameSpace, optional);
    // Without a manager there is no image list, so the engine assembly is looked up by its file
    // name instead of by index 0.
    ScriptingClassPtr klass = ScriptingImageFindClass(SR::Registry::FindModule(kEngineAssemblyName), nameSpace, name);
    if (klass == nullptr && !optional)
        LogMessage(std::string("Mono Class ") + (name != nullptr ? name : "") +
                       " couldn't be found! This might lead to random crashes later on!",
                   0, "", __LINE__, kError);
    return klass;
}

ScriptingClassPtr GetBuiltinScriptClass(const char* name, bool optional)
{
    return GetScriptClassFromEngineAssembly(name, kEngineNamespace, optional);
}

ScriptingClassPtr FindEngineAttributeClass(const char* name, bool optional)
{
    return GetScriptClassFromEngineAssembly(name, kEngineNamespace, optional);
}

ScriptingClassPtr FindAttributeClassInNamespace(const char* name, const char* nameSpace, bool optional)
{
    return GetScriptClassFromEngineAssembly(name, nameSpace, optional);
}

ScriptingObjectRef CreateScriptingObjectForClassID(int classID)
{
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
        return nullptr;
    // Climbs from the given class towards the root until an id has a script class, and creates an
    // object of that class. The walk stops before id 0, so an id of 0 or below creates nothing.
    for (int id = classID; id > 0; id = Object::GetSuperClassID(id))
        if (ScriptingClassPtr klass = manager->GetClassForClassID(id))
            return ScriptingObjectNew(klass);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Start of the runtime

namespace
{
std::atomic<bool> gRuntimeStarted{false};

// What the runtime needs before any script code can run: the core library's
// basic classes and an attached main thread.
bool RuntimeIsUsable()
{
    const SR::Module& core = SR::Registry::CoreLibrary();
    for (const char* name : {"Object", "String", "Exception", "ValueType", "Int32", "Boolean", "Single"})
        if (core.FindClass("System", name) == nullptr)
            return false;
    // The attachment test concerns the calling thread, so the default start has to run on the
    // thread that is to be the main one.
    return ScriptRuntime::IsInitialized() && ScriptRuntime::IsCurrentThreadAttached();
}

bool StartRuntime()
{
    ScriptRuntime::Initialize();
    return RuntimeIsUsable();
}

ScriptingRuntimeStartFunction gStartFunction = &StartRuntime;
} // namespace

void SetScriptingRuntimeStartFunction(ScriptingRuntimeStartFunction start)
{
    // Null restores the default start. A replacement's result is taken as it is, since
    // RuntimeIsUsable is called only by the default, and it has no effect once the runtime has
    // started.
    gStartFunction = start != nullptr ? start : &StartRuntime;
}

bool InitScriptingRuntime(const char* managedFolder, const std::vector<std::string>& arguments)
{
    if (gRuntimeStarted.load())
        return true;
    // Registered before the start function runs, so the native side is in place before anything
    // the start may execute.
    RegisterAllInternalCalls();
    // The runtime is linked in: its configuration and data come from the
    // program, so the folder and the arguments need no further handling here.
    (void)managedFolder;
    (void)arguments;
    // A failed start leaves the flag false, so a later call goes through the registration and the
    // start again. After a success, further calls return true at once.
    if (!gStartFunction())
    {
        ErrorString("The script runtime could not be started");
        return false;
    }
    gRuntimeStarted.store(true);
    return true;
}

bool IsScriptingRuntimeStarted()
{
    return gRuntimeStarted.load();
}
