#include "Runtime/Mono/MonoScriptCache.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

const char* const ScriptMethodNames[kScriptMessageSlotBase] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

namespace
{
const char* const kCacheFile = "Runtime/Mono/MonoScriptCache";
constexpr uint32_t kKeySeed = 0xd00dd00d;

ScriptCommandCacheDestroyFunction gDestroyCommandCache = nullptr;

// Key hash -> caches with that hash (almost always one); the key string
// tells colliding classes apart.
// The loading thread builds caches for scripts it reads while the main thread
// releases those of destroyed behaviours; recursive because a release may end
// in another unregister.
std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::multimap<uint32_t, MonoScriptCache*>& Registry()
{
    static std::multimap<uint32_t, MonoScriptCache*> registry;
    return registry;
}

std::multimap<uint32_t, MonoScriptCache*>::iterator FindRegistered(uint32_t hash, const std::string& key)
{
    auto& registry = Registry();
    auto range = registry.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->key == key)
            return it;
    return registry.end();
}

void RegisterMethodCache(MonoScriptCache* cache)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    if (FindRegistered(cache->keyHash, cache->key) == Registry().end())
    {
        Registry().emplace(cache->keyHash, cache);
        cache->registered.store(true, std::memory_order_release);
    }
}

void UnregisterMethodCache(MonoScriptCache* cache)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    auto it = FindRegistered(cache->keyHash, cache->key);
    if (it == Registry().end() || it->second->GetRefCount() >= 2)
        return;
    MonoScriptCache* registered = it->second;
    Registry().erase(it);
    registered->registered.store(false, std::memory_order_release);
    registered->Release();
}

int ScriptManagerInstanceID()
{
    Object* manager = GetGameManager(kMonoManager);
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

// Cache errors logged on this thread: a build that logged none may be copied.
thread_local uint32_t tCacheErrorsLogged = 0;

void LogCacheError(const std::string& message, Object* owner)
{
    tCacheErrorsLogged++;
    LogMessage(message, 0, kCacheFile, __LINE__, kError, owner != nullptr ? owner->GetInstanceID() : 0,
               ScriptManagerInstanceID());
}

ScriptingClassPtr EngineClass(const char* name)
{
    return ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", name);
}
ScriptingClassPtr CoreClass(const char* nameSpace, const char* name)
{
    return ScriptingClassFromName("mscorlib.dll", nameSpace, name);
}

ScriptingClassPtr ParamClass(ScriptingMethodPtr method, int index)
{
    ScriptingTypePtr type = ScriptingMethodGetParamType(method, index);
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

bool IsSameOrSubclass(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

std::string ClassNameOrEmpty(ScriptingClassPtr klass)
{
    const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
    return name != nullptr ? name : "";
}

// The message check: 0 or 1 parameter, and a single parameter of the kind the message sends.
bool CheckMessageMethod(ScriptingMethodPtr method, const EngineMessage& message, Object* owner)
{
    // Made only for a report: most methods pass.
    auto prefix = [&message] { return std::string("Script error: ") + message.GetName() + "\n"; };
    const char* const suffix = "The message will be ignored.";
    int paramCount = ScriptingMethodGetParamCount(method);
    if (paramCount >= 2)
    {
        LogCacheError(prefix() + "The message must have 0 or 1 parameters.\n" + suffix, owner);
        return false;
    }
    if (paramCount == 0)
        return true;
    int code = message.GetParameterType();
    if (code == kParamNone)
    {
        LogCacheError(prefix() + "The message may not have any parameters.\n" + suffix, owner);
        return false;
    }

    ScriptingClassPtr paramClass = ParamClass(method, 0);
    const char* namedClass = message.GetScriptParameterTypeName();
    if (namedClass != nullptr && paramClass != nullptr && paramClass == EngineClass(namedClass))
        return true;
    if (paramClass != nullptr && paramClass == CoreClass("System", "Object"))
        return true;

    std::string expected;
    bool accepted = false;
    if (code == ParamCollision2D)
    {
        accepted = paramClass != nullptr && paramClass == EngineClass("Collision2D");
        expected = "Collision2D";
    }
    else if (code == ParamCollision)
    {
        accepted = paramClass != nullptr && paramClass == EngineClass("Collision");
        expected = "Collision";
    }
    else if (code > 0 && code < ParamInt)
    {
        int classID = paramClass != nullptr ? ScriptingClassToClassID(paramClass) : -1;
        accepted =
            classID >= 0 && Object::ClassIDToRTTI(classID) != nullptr && Object::IsDerivedFromClassID(classID, code);
        expected = Object::ClassIDToString(code);
    }
    else if (code == ParamControllerColliderHit)
        accepted = true;
    else if (code == ParamBool)
        accepted = paramClass != nullptr && paramClass == CoreClass("System", "Boolean");
    else if (code == ParamInt)
        accepted = paramClass != nullptr && paramClass == CoreClass("System", "Int32");
    else if (code == ParamFloat)
        accepted = paramClass != nullptr && paramClass == CoreClass("System", "Single");
    if (accepted)
        return true;
    if (expected.empty() && namedClass != nullptr)
        expected = namedClass;
    LogCacheError(prefix() + "This message parameter has to be of type: " + expected + "\n" + suffix, owner);
    return false;
}

// Slots whose method must take a fixed list of parameters; the rest are plain.
// The class's name is made only for a report: most methods pass.
bool CheckSlotWithParameters(int slot, ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner)
{
    switch (slot)
    {
    case kSlotOnRenderImage:
    {
        ScriptingClassPtr renderTexture = EngineClass("RenderTexture");
        const ScriptingClassPtr expected[2] = {renderTexture, renderTexture};
        return CheckScriptMethodParameters(method, ClassNameOrEmpty(klass), expected, 2, owner);
    }
    case kSlotOnSerializeNetworkView:
    {
        const ScriptingClassPtr expected[2] = {EngineClass("BitStream"), EngineClass("NetworkMessageInfo")};
        int count = ScriptingMethodGetParamCount(method) == 1 ? 1 : 2;
        return CheckScriptMethodParameters(method, ClassNameOrEmpty(klass), expected, count, owner);
    }
    case kSlotOnNetworkInstantiate:
    {
        const ScriptingClassPtr expected[1] = {EngineClass("NetworkMessageInfo")};
        return CheckScriptMethodParameters(method, ClassNameOrEmpty(klass), expected, 1, owner);
    }
    case kSlotOnAudioFilterRead:
    {
        ScriptingClassPtr single = CoreClass("System", "Single");
        const ScriptingClassPtr expected[2] = {single != nullptr ? ScriptingClassGetArrayClass(single, 1) : nullptr,
                                               CoreClass("System", "Int32")};
        return CheckScriptMethodParameters(method, ClassNameOrEmpty(klass), expected, 2, owner);
    }
    default:
        break;
    }

    if (ScriptingMethodGetParamCount(method) != 0)
    {
        LogCacheError("Script error (" + ClassNameOrEmpty(klass) + "): " + ScriptMethodNames[slot] +
                          "() can not take parameters.",
                      owner);
        return false;
    }
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr returnClass = returnType != nullptr ? ScriptingClassFromType(returnType) : nullptr;
    // A look-up by name only finds a class of that name: other return classes skip it.
    if (returnClass == nullptr || returnClass->GetName() != "IEnumerator" ||
        returnClass != CoreClass("System.Collections", "IEnumerator"))
        return true;
    if (slot == kSlotStart || slot == kSlotMain)
        return true;
    if (slot == kSlotStartNoCoroutine || slot == kSlotMainNoCoroutine)
        return false;
    LogCacheError("Script error (" + ClassNameOrEmpty(klass) + "): " + ScriptMethodNames[slot] +
                      "() can not be a coroutine.",
                  owner);
    return false;
}

ScriptKind ClassifyScript(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptKindMissing;
    if (ScriptingClassIsAbstract(klass))
        return kScriptKindAbstract;
    if (ScriptingClassIsGeneric(klass))
        return kScriptKindGeneric;
    if (IsSameOrSubclass(klass, EngineClass("MonoBehaviour")))
        return kScriptKindMonoBehaviour;
    if (IsSameOrSubclass(klass, EngineClass("ScriptableObject")))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}
// The slots of each method name a cache fills: the fixed slots' names and
// those of the messages sent to scripts. Made once and again only when the
// message table's names change, so a build looks each of its class's methods
// up once instead of sorting them all by name.
struct SlotsByName
{
    std::vector<std::string> messageNames; // by id; empty for messages not sent to scripts
    std::unordered_map<std::string_view, std::vector<int>> slots;

    // What the checks of a build read of each message besides its name. The
    // texts' addresses are kept too: messages are static records, so a text
    // at the same address is the same text, and a build's look at the table
    // compares addresses, where a string compare of every name cost more
    // than the rest of most builds.
    struct Seen
    {
        const char* name = nullptr;
        int parameterType = 0;
        const char* scriptTypeName = nullptr;
        std::string scriptTypeNameText;
    };
    std::vector<Seen> seen;   // by id
    uint64_t generation = 0;  // counts builds
    uint64_t tableSerial = 0; // of the table last matched or built from

    static const char* SentName(const EngineMessage& message)
    {
        return message.IsSendToScripts() ? message.GetName() : "";
    }
    static bool SameText(const char* a, const char* b)
    {
        return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
    }

    bool Matches(const MessageHandlerTable& table) const
    {
        if (messageNames.size() != size_t(table.GetMessageCount()))
            return false;
        for (int id = 0; id < table.GetMessageCount(); ++id)
        {
            const EngineMessage& message = table.GetMessage(id);
            const Seen& known = seen[size_t(id)];
            const char* name = SentName(message);
            if (name != known.name && messageNames[size_t(id)] != name)
                return false;
            if (message.GetParameterType() != known.parameterType)
                return false;
            const char* typeName = message.GetScriptParameterTypeName();
            if (typeName != known.scriptTypeName &&
                !SameText(typeName, known.scriptTypeName != nullptr ? known.scriptTypeNameText.c_str() : nullptr))
                return false;
        }
        return true;
    }

    void Build(const MessageHandlerTable& table)
    {
        slots.clear();
        generation++;
        messageNames.assign(size_t(table.GetMessageCount()), std::string());
        seen.assign(size_t(table.GetMessageCount()), Seen());
        for (int id = 0; id < table.GetMessageCount(); ++id)
        {
            const EngineMessage& message = table.GetMessage(id);
            if (message.IsSendToScripts())
                messageNames[size_t(id)] = message.GetName();
            Seen& known = seen[size_t(id)];
            known.name = SentName(message);
            known.parameterType = message.GetParameterType();
            known.scriptTypeName = message.GetScriptParameterTypeName();
            if (known.scriptTypeName != nullptr)
                known.scriptTypeNameText = known.scriptTypeName;
        }
        for (int slot = 0; slot < kScriptMessageSlotBase; ++slot)
            slots[ScriptMethodNames[slot]].push_back(slot);
        for (size_t id = 0; id < messageNames.size(); ++id)
            if (!messageNames[id].empty())
                slots[messageNames[id]].push_back(kScriptMessageSlotBase + int(id));
        declared.clear();
    }

    // A class's own instance methods that name a slot, in declaration order,
    // with the slot each names. Kept per class until the names change: a
    // class's methods are fixed once it is registered, and every script shares
    // the engine's base classes, whose hundreds of methods were looked up by
    // name again in each cache's build.
    using DeclaredSlots = std::vector<std::pair<ScriptingMethodPtr, int>>;
    std::unordered_map<ScriptingClassPtr, DeclaredSlots> declared;

    const DeclaredSlots& DeclaredBy(ScriptingClassPtr klass)
    {
        auto [it, added] = declared.try_emplace(klass);
        if (!added)
            return it->second;
        // Gathered in room kept from class to class, then kept at their size.
        ownScratch.clear();
        CollectMethodsWithOptions(klass, ownScratch, kScriptingSearchInstanceOnly | kScriptingSearchDeclaredOnly);
        declaredScratch.clear();
        for (ScriptingMethodPtr method : ownScratch)
        {
            const char* name = ScriptingMethodGetName(method);
            auto named = slots.find(std::string_view(name != nullptr ? name : ""));
            if (named != slots.end())
                for (int slot : named->second)
                    declaredScratch.emplace_back(method, slot);
        }
        it->second.assign(declaredScratch.begin(), declaredScratch.end());
        return it->second;
    }
    std::vector<ScriptingMethodPtr> ownScratch;
    DeclaredSlots declaredScratch;
};

// Caches are built on the loading thread and the main thread.
std::mutex gSlotsByNameMutex;

SlotsByName& GetSlotsByName()
{
    static SlotsByName slotsByName;
    return slotsByName;
}

// The slot names' generation for the table, brought up to date. Lock held.
uint64_t CurrentSlotsGeneration(const MessageHandlerTable& table)
{
    SlotsByName& slotsByName = GetSlotsByName();
    // A table seen before has the same messages: only a new one is looked at.
    if (table.GetSerial() == 0 || table.GetSerial() != slotsByName.tableSerial)
    {
        if (!slotsByName.Matches(table))
            slotsByName.Build(table);
        slotsByName.tableSerial = table.GetSerial();
    }
    return slotsByName.generation;
}

// The method each slot would call: the most derived declaration of its name
// (the walk goes from the class to its bases), null where the class has none;
// and the slots that have one, in slot order, which is the order a build
// checks and logs them in. Most of a class's slots are empty.
void FindSlotMethods(ScriptingClassPtr klass, const MessageHandlerTable& table, uint64_t& generation,
                     std::vector<ScriptingMethodPtr>& chosen, std::vector<int>& filled)
{
    chosen.assign(size_t(kScriptMessageSlotBase + table.GetMessageCount()), nullptr);
    filled.clear();
    SlotsByName& slotsByName = GetSlotsByName();
    std::lock_guard<std::mutex> lock(gSlotsByNameMutex);
    generation = CurrentSlotsGeneration(table);
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->GetParent())
        for (const auto& [method, slot] : slotsByName.DeclaredBy(current))
            if (chosen[size_t(slot)] == nullptr)
            {
                chosen[size_t(slot)] = method;
                filled.push_back(slot);
            }
    std::sort(filled.begin(), filled.end());
}

// What a build that logged nothing found for a class, kept after its caches
// are gone: every level load makes its scripts' caches anew, and a build
// depends only on the class, the message table's slots, the registered
// engine classes and the assemblies the script manager looks classes up in,
// none of which a load changes.
struct QuietBuild
{
    uint64_t slotsGeneration = 0;
    uint32_t classEpoch = 0;
    const MonoManager* manager = nullptr;
    std::vector<ScriptingImagePtr> images;
    ScriptKind scriptKind = kScriptKindNotInitialized;
    std::vector<ScriptingMethodRef> methods;
    std::vector<ScriptingResolvedCall> callees;
};

std::mutex gQuietBuildsMutex;

std::unordered_map<ScriptingClassPtr, QuietBuild>& QuietBuilds()
{
    static std::unordered_map<ScriptingClassPtr, QuietBuild> builds;
    return builds;
}

// Fills the cache from the class's kept build when it is still current.
bool CopyQuietBuild(MonoScriptCache& cache, const MessageHandlerTable& table)
{
    {
        // Most classes met for the first time have none: the table is not looked at for them.
        std::lock_guard<std::mutex> lock(gQuietBuildsMutex);
        if (QuietBuilds().count(cache.klass) == 0)
            return false;
    }
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(gSlotsByNameMutex);
        generation = CurrentSlotsGeneration(table);
    }
    std::lock_guard<std::mutex> lock(gQuietBuildsMutex);
    auto it = QuietBuilds().find(cache.klass);
    const MonoManager* manager = GetMonoManagerIfPresent();
    if (it == QuietBuilds().end() || it->second.slotsGeneration != generation ||
        it->second.classEpoch != GetClassRegistrationEpoch() || it->second.manager != manager ||
        (manager != nullptr && it->second.images != manager->GetAssemblyImages()))
        return false;
    cache.scriptKind = it->second.scriptKind;
    cache.methods = it->second.methods;
    cache.callees = it->second.callees;
    return true;
}

void KeepQuietBuild(const MonoScriptCache& cache, uint64_t slotsGeneration, uint32_t classEpoch,
                    const MonoManager* manager, std::vector<ScriptingImagePtr> images)
{
    QuietBuild build;
    build.slotsGeneration = slotsGeneration;
    build.classEpoch = classEpoch;
    build.manager = manager;
    build.images = std::move(images);
    build.scriptKind = cache.scriptKind;
    build.methods = cache.methods;
    build.callees = cache.callees;
    std::lock_guard<std::mutex> lock(gQuietBuildsMutex);
    QuietBuilds()[cache.klass] = std::move(build);
}
} // namespace

MonoScriptCache::~MonoScriptCache()
{
    if (commandCache != nullptr && gDestroyCommandCache != nullptr)
        gDestroyCommandCache(commandCache);
}

void MonoScriptCache::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    // Most holders take a cache the registry already has: nothing to add.
    if (registered.load(std::memory_order_acquire))
        return;
    RegisterMethodCache(this);
}

void MonoScriptCache::Release()
{
    const int left = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        delete this;
        return;
    }
    // The registry would find this very cache and keep it for its other
    // holders: a destroyed behaviour's release needs no look-up.
    if (left >= 2 && registered.load(std::memory_order_acquire))
        return;
    UnregisterMethodCache(this);
}

namespace
{
// Into the caller's string, whose room a thread reuses from build to build.
void AssignScriptClassKey(ScriptingClassPtr klass, std::string& key)
{
    if (klass == nullptr)
    {
        key.assign("ClassNotFound");
        return;
    }
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    const std::string_view nameSpaceText = nameSpace != nullptr ? nameSpace : "";
    const std::string_view nameText = name != nullptr ? name : "";
    const std::string image = ScriptingClassGetImageName(klass);
    key.clear();
    key.reserve(image.size() + nameSpaceText.size() + nameText.size() + 2);
    key += image;
    key += ':';
    key += nameSpaceText;
    key += ':';
    key += nameText;
}
} // namespace

std::string MakeScriptClassKey(ScriptingClassPtr klass)
{
    std::string key;
    AssignScriptClassKey(klass, key);
    return key;
}

uint32_t HashScriptClassKey(const std::string& key)
{
    return MurmurHash2A(key.data(), key.size(), kKeySeed);
}

MonoScriptCache* FindMethodCacheByKey(uint32_t keyHash, const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    auto it = FindRegistered(keyHash, key);
    return it != Registry().end() ? it->second : nullptr;
}

size_t GetRegisteredMethodCacheCount()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    return Registry().size();
}

void SetScriptCommandCacheDestroyFunction(ScriptCommandCacheDestroyFunction destroy)
{
    gDestroyCommandCache = destroy;
}

MonoScriptCache* BuildScriptMethodCache(ScriptingClassPtr klass, Object* owner)
{
    // Most builds find their class's cache registered (a behaviour's script
    // set asks for it): the key is made in the thread's own buffer and copied
    // only into a new cache.
    thread_local std::string key;
    AssignScriptClassKey(klass, key);
    uint32_t hash = HashScriptClassKey(key);
    if (MonoScriptCache* registered = FindMethodCacheByKey(hash, key))
        return registered;

    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = klass;
    cache->keyHash = hash;
    cache->key = key;
    const MessageHandlerTable& table = GetMessageHandlerTable();
    if (klass != nullptr && CopyQuietBuild(*cache, table))
        return cache;
    const uint32_t errorsBefore = tCacheErrorsLogged;
    const uint32_t classEpoch = GetClassRegistrationEpoch();
    const MonoManager* manager = GetMonoManagerIfPresent();
    std::vector<ScriptingImagePtr> images;
    if (manager != nullptr)
        images = manager->GetAssemblyImages();
    cache->scriptKind = ClassifyScript(klass);
    if (cache->scriptKind != kScriptKindMonoBehaviour && cache->scriptKind != kScriptKindScriptableObject)
        return cache;

    const int messageCount = table.GetMessageCount();
    uint64_t slotsGeneration = 0;
    // The thread's room for the slots is kept from build to build (a build
    // started by one of this build's logs finds it taken and makes its own).
    thread_local std::vector<ScriptingMethodPtr> spareChosen;
    thread_local std::vector<int> spareFilled;
    std::vector<ScriptingMethodPtr> chosen = std::move(spareChosen);
    std::vector<int> filled = std::move(spareFilled);
    FindSlotMethods(klass, table, slotsGeneration, chosen, filled);
    cache->methods.assign(static_cast<size_t>(kScriptMessageSlotBase + messageCount), ScriptingMethodRef());

    // Fixed slots first, then the messages by id, as the slots go.
    for (int slot : filled)
    {
        ScriptingMethodPtr method = chosen[static_cast<size_t>(slot)];
        if (slot < kScriptMessageSlotBase)
        {
            if (CheckSlotWithParameters(slot, method, klass, owner))
                cache->methods[static_cast<size_t>(slot)] = ScriptingMethodGetReference(method);
            continue;
        }
        const EngineMessage& message = table.GetMessage(slot - kScriptMessageSlotBase);
        if (!message.IsSendToScripts())
            continue;
        if (CheckMessageMethod(method, message, owner))
            cache->methods[static_cast<size_t>(slot)] = ScriptingMethodGetReference(method);
    }
    // Most slots are empty: the table is made empty at its size, then the filled slots resolved.
    cache->callees.assign(cache->methods.size(), ScriptingResolvedCall());
    for (int slot : filled)
        if (const ScriptingMethodRef& method = cache->methods[static_cast<size_t>(slot)])
            cache->callees[static_cast<size_t>(slot)] = ScriptingResolveCallFor(method.method, klass);
    spareChosen = std::move(chosen);
    spareFilled = std::move(filled);
    if (tCacheErrorsLogged == errorsBefore)
        KeepQuietBuild(*cache, slotsGeneration, classEpoch, manager, std::move(images));
    return cache;
}

std::string GetScriptKindErrorMessage(ScriptKind kind, const std::string& className)
{
    const std::string name = className.empty() ? "Unknown" : className;
    switch (kind)
    {
    case kScriptKindNotInitialized:
        return "The class named '" + name + "' is not yet initialized!";
    case kScriptKindNotDerived:
        return "The class named '" + name + "' is not derived from MonoBehaviour or ScriptableObject!";
    case kScriptKindClassNotFound:
        return "The class named '" + name + "' does not exist!";
    case kScriptKindAbstract:
        return "The class named '" + name + "' is abstract. The script class can't be abstract!";
    case kScriptKindInterface:
        return "The class named '" + name + "' is an interface. The script can't be an interface!";
    case kScriptKindGeneric:
        return "The class named '" + name + "' is generic. Generic MonoBehaviours are not supported!";
    case kScriptKindMissing:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}

bool CheckScriptMethodParameters(ScriptingMethodPtr method, const std::string& className,
                                 const ScriptingClassPtr* expectedClasses, int expectedCount, Object* owner)
{
    const char* methodName = ScriptingMethodGetName(method);
    if (ScriptingMethodGetParamCount(method) != expectedCount)
    {
        std::string prefix = "Script error (" + className + "): " + methodName + ".\n";
        LogCacheError(prefix + "The function must have exactly " + std::to_string(expectedCount) + " parameters.\n" +
                          "The function will be ignored.",
                      owner);
        return false;
    }
    ScriptingClassPtr systemObject = CoreClass("System", "Object");
    for (int i = 0; i < expectedCount; ++i)
    {
        ScriptingClassPtr paramClass = ParamClass(method, i);
        if (paramClass != nullptr && (paramClass == systemObject || IsSameOrSubclass(expectedClasses[i], paramClass)))
            continue;
        std::string prefix = "Script error(" + className + "): " + methodName + ".\n";
        std::string list;
        for (int j = 0; j < expectedCount; ++j)
        {
            if (j > 0)
                list += " and ";
            list += ClassNameOrEmpty(expectedClasses[j]);
        }
        list += ".";
        LogCacheError(prefix + "The function parameters have to be of type: " + list + "\n" +
                          "The function will be ignored.",
                      owner);
        return false;
    }
    return true;
}
