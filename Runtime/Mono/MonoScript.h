#pragma once

// The asset that names a script class: class name, namespace, assembly and
// execution order. It resolves the class in the loaded script assemblies and
// holds that class's shared method cache. Script assets come from files, or are
// made at run time for classes added as components by type; the script manager
// keeps the ids of the run-time ones so they can be found by class or name.

#include <string>

#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Mono/ScriptKind.h"
#include "Runtime/Mono/TextAsset.h"

class MonoScriptCache;

class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoScript(MemLabelId label, ObjectCreationMode mode);
    // Releases the cache first, then the names and the text part.
    ~MonoScript() override;

    // Resolves the class unless the loading thread already did (mode bit 2).
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Runs on the loading thread for assets read there.
    void AwakeOnLoadingThread() override;
    // Nothing a script asset refers to keeps other assets alive.
    bool SkipReferencesInAssetGC() override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // The cache's class; null without cache or when the class was not found.
    ScriptingClassPtr GetClass() const;
    // The cache's ScriptKind; -1 without cache.
    ScriptKind GetScriptKind() const;
    // "Namespace.Class", or the class name alone without namespace.
    std::string GetScriptFullClassName() const;
    MonoScriptCache* GetScriptCache() const { return m_Cache; }

    // Finds the class by namespace and name (the assembly name is not used)
    // and rebuilds the cache with it; a missing class gives a kind -7 cache.
    void ResolveClass();
    // Releases the held cache, then builds and retains the one of the class.
    void Rebuild(ScriptingClassPtr klass);

    // Sets the text, the names and the editor flag, clears the properties hash
    // and registers this script as a run-time script.
    void Init(std::string text, std::string className, std::string nameSpace, std::string assemblyName,
              bool isEditorScript);
    // Init from a class: empty text, the class's name and namespace, its image
    // name + ".dll".
    void InitFromClass(ScriptingClassPtr klass);

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    const std::string& GetClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    // The text part of TextAsset is not serialized for scripts.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
        transfer.Transfer(m_ClassName, "m_ClassName", 16);
        transfer.Transfer(m_Namespace, "m_Namespace", 16);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
    }

private:
    void ReleaseCache();

    int32_t m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
    MonoScriptCache* m_Cache; // one reference held
};

// A run-time script asset for the class: new instance id, reset, initialised
// from the class, then awoken with mode 4 (which resolves the class).
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);

// Adds the script's id to the script manager's run-time scripts (nothing
// without a script manager).
void RegisterRuntimeScript(MonoScript& script);
// Walk the run-time scripts in increasing id order, dropping ids whose object
// is gone; the first script of that class / class name, else null. A null
// class or an empty name finds nothing.
MonoScript* FindRuntimeScriptByClass(ScriptingClassPtr klass);
MonoScript* FindRuntimeScriptByClassName(const std::string& className);
// The run-time script of the class, created when there is none yet (the path
// of adding a component by script type).
MonoScript* FindOrCreateRuntimeScriptForClass(ScriptingClassPtr klass);

// Hands the class to the class registry (TextAsset first when needed).
void RegisterMonoScriptClassCallbacks();
