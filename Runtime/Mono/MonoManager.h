#pragma once

// The script manager (global-manager slot 5): the script assemblies of the
// build, the common script class table, the native-class-id <-> script-class
// tables and the registry of per-script method caches; plus the start of the
// script runtime and class lookup by name.
//
//   InitScriptingRuntime(managedFolder, args);                 // once, at process start
//   ... the global-manager loader creates and awakes MonoManager ...
//   ScriptingClassPtr c = GetScriptingClass("OrvexEngine.dll", "OrvexEngine", "Camera");
//   ScriptingClassPtr attr = GetBuiltinScriptClass("HideInInspector", false);
//   const CommonScriptClasses& common = GetMonoManager().GetCommonClasses();
//   ScriptingClassPtr wrapperClass = GetMonoManager().GetClassForClassID(ClassID(Texture2D));
//
// Main thread. Lookups before the manager's awake see no assemblies.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class MonoScriptCache;

// Engine side of the script manager: class tables and method-cache registry.
// Not a registered class of its own; MonoManager is.
class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Rebuilds both class tables from the registered native classes.
    virtual void RebuildClassIDToScriptingClass();
    // Answers 0 in this build.
    virtual int GetScriptingManagerQuery() const { return 0; }

    const CommonScriptClasses& GetCommonClasses() const { return m_CommonScriptClasses; }
    CommonScriptClasses& GetCommonClassesForWriting() { return m_CommonScriptClasses; }

    // The script class that stands for the native class id (its own or its
    // nearest base's); null when none.
    ScriptingClassPtr GetClassForClassID(int classID) const;
    // Only classes whose name matched a native class directly; -1 otherwise.
    int GetClassIDForClass(ScriptingClassPtr klass) const;
    // Changes with every rebuild of the class tables and is never shared by two
    // managers, so a memo of the answers above keyed by it stays right.
    uint64_t GetClassTableGeneration() const { return m_ClassTableGeneration; }

    // Runtime scripts: instance ids of MonoScript assets, ascending, no duplicates.
    std::set<int>& GetRuntimeScripts() { return m_RuntimeScripts; }
    void RegisterRuntimeScript(int scriptInstanceID) { m_RuntimeScripts.insert(scriptInstanceID); }

    // Method-cache registry, keyed by the cache's key hash; holds one reference
    // per stored cache.
    MonoScriptCache* FindMethodCache(uint32_t keyHash) const;
    // Stores the cache unless a non-null one is stored under the key already.
    void RegisterMethodCache(uint32_t keyHash, MonoScriptCache* cache);
    // When the stored cache's count is below 2 (only the registry holds it),
    // removes it and returns it so the caller releases that last reference;
    // null otherwise. Cache needs `int GetRefCount() const` (UnregisterMethodCache).
    MonoScriptCache* TakeUnsharedMethodCache(uint32_t keyHash, int storedRefCount);
    template <class Cache = MonoScriptCache>
    void UnregisterMethodCache(uint32_t keyHash)
    {
        Cache* cache = static_cast<Cache*>(FindMethodCache(keyHash));
        if (cache != nullptr && TakeUnsharedMethodCache(keyHash, cache->GetRefCount()) != nullptr)
            cache->Release();
    }
    size_t GetMethodCacheCount() const { return m_ScriptCacheRegistry.size(); }

protected:
    std::set<int> m_RuntimeScripts;
    CommonScriptClasses m_CommonScriptClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToClass;
    std::map<uint32_t, MonoScriptCache*> m_ScriptCacheRegistry;
    std::vector<std::pair<ScriptingClassPtr, int>> m_ClassToClassID; // sorted by handle address
    uint64_t m_ClassTableGeneration;
};

class MonoManager : public ScriptingManager
{
    REGISTER_DERIVED_CLASS(MonoManager, ScriptingManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoManager(MemLabelId label, ObjectCreationMode mode);
    // Removes the stack-trace log hook.
    ~MonoManager() override;

    // Loads the assemblies, looks up the common classes, rebuilds the class
    // tables and installs the stack-trace log hook; on every awake.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void LoadAssemblies();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // First hit of the core library, then of each loaded image in name order.
    ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // In the first image only; logs "Mono Class %s couldn't be found! ..." unless optional.
    ScriptingClassPtr GetScriptClassFromEngineAssembly(const char* name, const char* nameSpace, bool optional) const;
    ScriptingClassPtr GetBuiltinScriptClass(const char* name, bool optional) const;

    ScriptingImagePtr GetAssemblyImage(size_t index) const;
    // 0xFFFFFFFF when the image is not one of the loaded ones.
    uint32_t GetAssemblyIndexFromImage(ScriptingImagePtr image) const;
    int GetAssemblyIndex(ScriptingImagePtr image) const { return int(GetAssemblyIndexFromImage(image)); }
    size_t GetAssemblyCount() const { return m_AssemblyImages.size(); }
    const std::vector<ScriptingImagePtr>& GetAssemblyImages() const { return m_AssemblyImages; }

    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::set<int>& GetScripts() const { return m_Scripts; }
    std::set<int>& GetScripts() { return m_Scripts; }

private:
    std::set<int> m_Scripts; // MonoScript instance ids, serialized
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImagePtr> m_AssemblyImages; // null where a name is empty or failed to open
};

// The manager of slot 5 (must exist) / the same or null.
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerIfPresent();

// Starts the script runtime once: registers every internal call, hands over the
// arguments and the managed folder and starts the runtime (core library
// loaded, main thread attached). False when the runtime could not start; the
// shell then ends the process.
bool InitScriptingRuntime(const char* managedFolder, const std::vector<std::string>& arguments);
bool IsScriptingRuntimeStarted();
// The step that starts the runtime and says whether it is usable; tests put a
// failing one in. Null restores the real one.
typedef bool (*ScriptingRuntimeStartFunction)();
void SetScriptingRuntimeStartFunction(ScriptingRuntimeStartFunction start);

// Free forms of the manager's lookups. Without a manager, GetScriptingClass
// searches the core library and then every registered module; the engine-
// assembly forms search the module named "OrvexEngine.dll".
ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* nameSpace, const char* name);
ScriptingClassPtr GetScriptClassFromEngineAssembly(const char* name, const char* nameSpace, bool optional);
ScriptingClassPtr GetBuiltinScriptClass(const char* name, bool optional);
// Attribute classes, in namespace "OrvexEngine" / the given one, first image only.
ScriptingClassPtr FindEngineAttributeClass(const char* name, bool optional);
ScriptingClassPtr FindAttributeClassInNamespace(const char* name, const char* nameSpace, bool optional);

// A new object (no constructor) of the script class registered for the class id
// or its nearest registered base; null when there is none.
ScriptingObjectRef CreateScriptingObjectForClassID(int classID);
inline ScriptingObjectRef CreateScriptObjectForClassID(int classID)
{
    return CreateScriptingObjectForClassID(classID);
}
