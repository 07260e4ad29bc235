/*
 * Ties a script asset's stored class, namespace and assembly names to a live script class and its
 * shared method cache. An awake, on the loading thread or after it, looks the class up by name and
 * swaps the held cache reference; the class and kind getters read from that cache. Scripts made at
 * run time pass through Init, which puts their id in the script manager's set, and the finders
 * walk that set. Init stores names only, so the getters reflect them once an awake or ResolveClass
 * has run.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"

IMPLEMENT_CLASS(MonoScript)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode),
      m_ExecutionOrder(0),
      m_PropertiesHash(0),
      m_IsEditorScript(false),
      m_Cache(nullptr)
{
}

MonoScript::~MonoScript()
{
    ReleaseCache();
}

void MonoScript::ReleaseCache()
{
    // Release may delete the cache, so the field is emptied first and does not point at a dead
    // object meanwhile.
    if (m_Cache != nullptr)
    {
        MonoScriptCache* cache = m_Cache;
        m_Cache = nullptr;
        cache->Release();
    }
}

void MonoScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // With the flag set, AwakeOnLoadingThread has resolved the class already, and a second pass
    // would only drop the cache and fetch it again.
    if ((mode & kDidLoadThreaded) == 0)
        ResolveClass();
}

void MonoScript::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    ResolveClass();
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_Cache != nullptr ? m_Cache->GetClass() : nullptr;
}

ScriptKind MonoScript::GetScriptKind() const
{
    return m_Cache != nullptr ? m_Cache->GetScriptKind() : kScriptKindNotInitialized;
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

void MonoScript::ResolveClass()
{
    ScriptingClassPtr klass = nullptr;
    if (!m_ClassName.empty())
        klass = ScriptingClassFromName(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // Runs for a null class too: the script then holds the cache keyed "ClassNotFound", so its
    // kind reads as missing instead of not initialized.
    Rebuild(klass);
}

void MonoScript::Rebuild(ScriptingClassPtr klass)
{
    ReleaseCache();
    MonoScriptCache* cache = BuildScriptMethodCache(klass, this);
    // The builder returns either a cache other scripts share or a new unregistered one; Retain
    // takes this script's reference and registers a new one.
    cache->Retain();
    m_Cache = cache;
}

void MonoScript::Init(std::string text, std::string className, std::string nameSpace, std::string assemblyName,
                      bool isEditorScript)
{
    SetScriptText(std::move(text));
    m_ClassName = std::move(className);
    m_Namespace = std::move(nameSpace);
    m_AssemblyName = std::move(assemblyName);
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = 0;
    RegisterRuntimeScript(*this);
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    Init(std::string(), ScriptingClassGetName(klass), ScriptingClassGetNamespace(klass),
         AddPathExtension(ScriptingClassGetImageName(klass), "dll"), false);
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    Object* created = Object::CreateObjectOfClass(ClassID(MonoScript), 0, kMemScriptManager, kCreateObjectDefault);
    MonoScript* script = dynamic_pptr_cast<MonoScript>(created);
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    // Only names were kept from klass, so this awake finds the class again through them and fills
    // the cache.
    script->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

void RegisterRuntimeScript(MonoScript& script)
{
    if (MonoManager* manager = GetMonoManagerIfPresent())
        manager->RegisterRuntimeScript(script.GetInstanceID());
}

namespace
{
// Walks the run-time scripts in id order, dropping the ones that are gone.
template <class Match>
MonoScript* FindRuntimeScript(Match match)
{
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
        return nullptr;
    std::set<int>& scripts = manager->GetRuntimeScripts();
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        MonoScript* script = dynamic_pptr_cast<MonoScript>(FindObjectByInstanceID(*it));
        if (script == nullptr)
        {
            // erase returns the next iterator, so the increment is skipped. With ids 10, 20 and
            // 30, where 10 is gone and 20 matches, 10 is dropped, 20 returned and 30 not looked
            // at.
            it = scripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}
} // namespace

MonoScript* FindRuntimeScriptByClass(ScriptingClassPtr klass)
{
    // Without this check, null would match the first script whose class was not found.
    if (klass == nullptr)
        return nullptr;
    return FindRuntimeScript([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* FindRuntimeScriptByClassName(const std::string& className)
{
    if (className.empty())
        return nullptr;
    // The namespace is not compared: of two scripts with equal class names, the lower id wins.
    return FindRuntimeScript([&className](MonoScript& script) { return script.GetClassName() == className; });
}

MonoScript* FindOrCreateRuntimeScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    if (MonoScript* script = FindRuntimeScriptByClass(klass))
        return script;
    return CreateMonoScriptForClass(klass);
}

void RegisterMonoScriptClassCallbacks()
{
    RegisterTextAssetClassCallbacks();
    if (!ClassCallbacksRegistered(ClassID(MonoScript)))
        RegisterClassCallbacks(ClassID(MonoScript), MonoScript::RegisterClass, nullptr, nullptr, nullptr);
}
