/*
 * Runs a script instance on behalf of an engine component: it binds the instance, calls its
 * life-cycle methods and enters it in the per-frame lists. Setting a script releases the old
 * instance, builds a shared method cache for the class, then creates or adopts an instance, and
 * the calls below look up their methods by slot in that cache. Enabling schedules Start, links the
 * nodes, then calls Awake and OnEnable; disabling undoes this. Script code may destroy the
 * behaviour during a call, so callers hold a reference to the instance and test the binding before
 * touching members again. After Start, update passes may call the script method directly, and
 * RefreshPassCalls must run whenever the instance, the methods or the Start state change.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/IAudio.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(MonoBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

namespace
{
// Start (and Main) run at the first delayed-call pass with mask 4, 1 or 2,
// ahead of calls queued as due now.
constexpr uint32_t kStartCallMode = RunAtFrameStart | RunAfterFixedStep | RunAfterUpdate;
constexpr float kStartCallDelay = -10.0f;

void LogWarning(const std::string& message, int instanceID)
{
    LogMessage(message, 0, "", __LINE__, kScriptingWarning, instanceID);
}

// Both tables are filled by value through the setters below. A hook may be null, so every use
// tests its pointer first, and the feature stays off without it.
MonoBehaviourRenderHooks gRenderHooks;
MonoBehaviourGUIHooks gGUIHooks;

// A null attribute class counts as "not present", so callers can pass an attribute that was not
// found without a test of their own.
bool MethodHasAttribute(ScriptingMethodRef method, ScriptingClassPtr attribute)
{
    return attribute != nullptr && ScriptingMethodHasAttribute(method.method, attribute);
}
} // namespace

void SetMonoBehaviourRenderHooks(const MonoBehaviourRenderHooks& hooks)
{
    gRenderHooks = hooks;
}

void SetMonoBehaviourGUIHooks(const MonoBehaviourGUIHooks& hooks)
{
    gGUIHooks = hooks;
}

MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_UpdateNode(this),
      m_FixedUpdateNode(this),
      m_LateUpdateNode(this)
{
    // The coroutine list is circular with this member as its head, so an empty list is one whose
    // head points to itself in both directions.
    m_Coroutines.prev = &m_Coroutines;
    m_Coroutines.next = &m_Coroutines;
}

MonoBehaviour::~MonoBehaviour()
{
    {
        // The loading thread may resolve references to this object meanwhile.
        ObjectCreationLock lock;
        // The pass calls die with the nodes, which leave their lists below.
        ReleaseScriptInstance(false);
        StopAllCoroutines();
    }
    // Must come before the reset below, since it calls Unlink on the GUI link while that still
    // exists.
    UnlinkNodes();
    // Its control ids (and what the GUI keeps for them) go with it.
    m_GUILink.reset();
}

void MonoBehaviour::InitializeClass()
{
    RegisterGeneralMessageHandler(ClassID(MonoBehaviour), &MonoBehaviour::HandleMessage,
                                  &MonoBehaviour::CanHandleMessage);
    RegisterFieldNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldNameConversion("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Animation curves switch behaviours on and off through it.
    RegisterMonoBehaviourPropertyBinding();
}

void RegisterMonoBehaviourClassCallbacks()
{
    RegisterClassCallbacks(ClassID(MonoBehaviour), &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass,
                           nullptr, nullptr);
}

// Tells whether script code has destroyed or rebound the behaviour during a call. It reads the
// memory of the instance, so the caller must keep the instance alive, usually with a
// ScriptingObjectRef taken before the call. After a false result the behaviour's members must not
// be touched.
bool MonoBehaviour::IsInstanceBoundTo(ScriptingObjectPtr instance, const MonoBehaviour* behaviour)
{
    // Compares addresses only: the behaviour may already be freed. A script
    // instance is always an engine object (its class derives from
    // MonoBehaviour or ScriptableObject), so its native pointer is read in place.
    if (instance == nullptr)
        return false;
    ScriptingEngineObjectData data;
    std::memcpy(&data, reinterpret_cast<const char*>(instance) + kScriptingEngineObjectDataOffset, sizeof data);
    return data.cachedPtr == behaviour;
}

bool MonoBehaviour::IsGameObjectActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// ---------------------------------------------------------------------------
// Direct pass calls

namespace
{
// The instances that direct pass calls are running, innermost first. A
// behaviour that lets go of such an instance during its call (the script
// destroyed it) hands its reference here instead, so the running method's
// object outlives the call; the call drops it afterwards. A run of direct
// calls keeps one record naming the instance of its latest call: between
// calls only the run's own code runs.
struct RunningPassCall
{
    // The instance whose method is running now, or null when the record must not match any
    // hand-over.
    ScriptingObjectPtr instance;
    // Holds one retained reference, or null. A record takes no second instance until this one is
    // dropped.
    ScriptingObjectPtr handedOver;
    RunningPassCall* outer;
};
// Head of a linked list whose records live in the stack frames of the running scopes. Being per
// thread, it needs no lock, and nested runs leave in reverse order of entry.
constinit thread_local RunningPassCall* tRunningPassCalls = nullptr;

struct RunningPassCallScope
{
    RunningPassCall call;
    RunningPassCallScope()
        : call{nullptr, nullptr, tRunningPassCalls}
    {
        tRunningPassCalls = &call;
    }
    // The record leaves the list before the reference is dropped, so whatever the release sets off
    // cannot find a record that is about to vanish.
    ~RunningPassCallScope()
    {
        tRunningPassCalls = call.outer;
        DropHandedOver();
    }
    // The list holds the address of `call`, so a copy would leave it pointing at the wrong object.
    RunningPassCallScope(const RunningPassCallScope&) = delete;
    RunningPassCallScope& operator=(const RunningPassCallScope&) = delete;

    void DropHandedOver()
    {
        // Both fields are cleared before Release, because releasing the last reference may run
        // further code that comes back to HandOverIfRunning. That code then finds no match in this
        // record.
        call.instance = nullptr;
        if (call.handedOver != nullptr)
        {
            ScriptingObjectPtr instance = call.handedOver;
            call.handedOver = nullptr;
            instance->Release();
        }
    }
};

// Keeps the instance alive past its binding when a direct call runs it.
void HandOverIfRunning(ScriptingObjectPtr instance)
{
    // The search goes from the innermost call outwards and stops at the first record that names
    // the instance and has room. When no direct call runs the instance, nothing is retained and it
    // may go with its binding.
    for (RunningPassCall* call = tRunningPassCalls; call != nullptr; call = call->outer)
        if (call->instance == instance && call->handedOver == nullptr)
        {
            instance->Retain();
            call->handedOver = instance;
            return;
        }
}

ScriptingEngineObjectData EngineDataOf(ScriptingObjectPtr script)
{
    ScriptingEngineObjectData data;
    std::memcpy(&data, reinterpret_cast<const char*>(script) + kScriptingEngineObjectDataOffset, sizeof data);
    return data;
}

} // namespace

// The update managers hand runs of these entries here in place of Update,
// LateUpdate or FixedUpdate for behaviours whose list membership already
// guarantees what the general path checks each time: enabled, active game
// object, bound instance, Start run. Only an activation change under way can
// still break the active rule.
template <int kSlot>
size_t MonoBehaviour::RunPassDirect(const BehaviourEntry* entries, size_t count)
{
    // An activation change ends before the call that began it returns, so one
    // under way now lasts through every call of the run: the general path
    // takes the first entry, and the manager hands over the rest again.
    if (GameObject::IsChangingActivation())
    {
        // Reads the first entry's node without a test, so a run must hold at least one entry and
        // start with a live one. Returning 1 tells the manager that just this entry is done.
        static_cast<MonoBehaviour*>(entries[0].node->GetOwner())->InvokeUpdateMessage(kSlot);
        return 1;
    }
    RunningPassCallScope running;
    // Left before `running` drops an instance handed over.
    ScriptingResolvedCalls calls;
    // Locals are destroyed in reverse order, so at the end of the run the exception goes first,
    // then `calls`, and `running` drops its reference last.
    ScriptingExceptionRef exception;
    const BehaviourEntry* const end = entries + count;
    const BehaviourEntry* current = entries;
    for (; current != end; ++current)
    {
        // Each entry is tested again on arrival, since an earlier call in the same run may have
        // emptied it or changed its direct call.
        if (current->direct.run != &RunPassDirect<kSlot>) [[unlikely]]
        {
            // An emptied entry has no owner left to call, so it is passed over and still counts as
            // handled. A live entry with another kind of call ends the run and is left to the
            // manager.
            if (current->node == nullptr)
                continue;
            break;
        }
        // Read before the call, which may empty the entry. The instance's
        // engine data is read only off the common path: the method itself may
        // touch none of that cache line.
        ScriptingObjectPtr script = static_cast<ScriptingObjectPtr>(current->direct.object);
        ScriptingMethodPtr method = static_cast<ScriptingMethodPtr>(current->direct.method);
        // Set before the call, so that ReleaseScriptInstance, if the method leads to it,
        // recognises the instance as running and hands it over.
        running.call.instance = script;
        if (!calls.CallInRun(*method, *script, &exception)) [[unlikely]]
        {
            // Still readable: a behaviour that let go of the instance meanwhile
            // handed it to `running`, and unbinding keeps the instance id.
            if (exception)
                LogScriptingException(exception.Get(), EngineDataOf(script).instanceID);
            // One exception holder serves the whole run; without clearing it, the next failed call
            // could report this exception again.
            exception = nullptr;
        }
        // Dropped after each call and not at the end of the run, which frees the record for the
        // next instance.
        if (running.call.handedOver != nullptr) [[unlikely]]
        {
            calls.Leave();
            running.DropHandedOver();
        }
    }
    // The count of entries handled, including the skipped ones. With the entries A, emptied, B and
    // a live C of another kind, A and B run, the loop breaks at C and the result is 3, so the
    // manager goes on from C.
    return size_t(current - entries);
}

// Works out afresh which of the three passes may call the script method directly. An empty
// BehaviourDirectCall sends that pass through InvokeUpdateMessage, which makes the checks the
// direct run leaves out.
void MonoBehaviour::RefreshPassCalls()
{
    struct Pass
    {
        BehaviourListNode* node;
        int slot;
        size_t (*run)(const BehaviourEntry*, size_t);
    };
    const Pass passes[] = {
        {&m_UpdateNode, kSlotUpdate, &RunPassDirect<kSlotUpdate>},
        {&m_LateUpdateNode, kSlotLateUpdate, &RunPassDirect<kSlotLateUpdate>},
        {&m_FixedUpdateNode, kSlotFixedUpdate, &RunPassDirect<kSlotFixedUpdate>},
    };
    ScriptingObjectPtr instance = GetInstance();
    // A direct run never calls CallStart, so a behaviour qualifies only once m_StartCalled is set;
    // until then the general path has to run Start first.
    const bool usable = instance != nullptr && m_StartCalled && IsInstanceBoundTo(instance, this);
    for (const Pass& pass : passes)
    {
        BehaviourDirectCall call;
        // The method is resolved against the instance's own class here, once, so that the run
        // itself needs no lookup for each call.
        ScriptingMethodRef method = GetMethod(pass.slot);
        if (usable && method)
            if (ScriptingMethodPtr callee = ScriptingResolveMethodFor(method.method, &instance->GetClass()))
            {
                // The method cache holds instance methods only; the run relies on it.
                ORVEX_ASSERT(ScriptingMethodIsInstance(callee), "a pass method is an instance method");
                // Methods bound without a plain call (taking parameters) keep the general path.
                if (callee->GetPlainInvoker() != nullptr)
                    call = BehaviourDirectCall{pass.run, instance, callee};
            }
        // Also set when `call` stayed empty, which wipes out a direct call left from an earlier
        // instance or method.
        pass.node->SetDirectCall(call);
    }
}

// Without a script asset the order is 0, which also covers a behaviour bound by class alone.
int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

// ---------------------------------------------------------------------------
// Script fields

void MonoBehaviour::TransferScriptFields(StreamedBinaryRead& reader)
{
    // Without an instance or a class the script part is skipped, in this overload and the three
    // below. A behaviour whose script is missing therefore reads and writes no script fields.
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && GetClass() != nullptr)
        TransferScriptFieldsRead(reader, instance, *GetClass(), m_Cache);
}

void MonoBehaviour::TransferScriptFields(StreamedBinaryWrite& writer)
{
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && GetClass() != nullptr)
        TransferScriptFieldsWrite(writer, instance, *GetClass(), m_Cache);
}

void MonoBehaviour::TransferScriptFields(TypeTreeBuilder& builder)
{
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && GetClass() != nullptr)
        TransferScriptFieldsTypeTree(builder, instance, *GetClass(), m_Cache);
}

void MonoBehaviour::TransferScriptFields(ReferenceRemapper& remapper)
{
    // One visitor serves both to collect references and to replace them; the IsRewriting flag
    // tells the field walk which of the two is under way.
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && GetClass() != nullptr)
        TransferScriptFieldsReferences(remapper, remapper.IsRewriting(), instance, *GetClass(), m_Cache);
}

// ---------------------------------------------------------------------------
// Script binding

void MonoBehaviour::SetScript(int scriptInstanceID, ScriptingObjectPtr instance)
{
    // Setting the script it already has rebuilds nothing: the current instance and its field
    // values stay, and an instance passed in is not used.
    if (scriptInstanceID == m_Script.GetInstanceID())
    {
        CheckScriptMissing();
        return;
    }
    // Assigned before the rebuild, because BuildMethodCache resolves m_Script and prefers its
    // class to the one passed in.
    m_Script = PPtr<MonoScript>::FromInstanceID(scriptInstanceID);
    MonoScript* script = m_Script.Resolve();
    SetScriptAndRebuild(script != nullptr ? script->GetClass() : nullptr, instance);
}

void MonoBehaviour::SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        CheckScriptMissing();
        return;
    }
    // A class with a script asset is bound through the asset, so that the behaviour keeps a
    // reference that can be saved. Without an asset it is bound to the class alone.
    MonoScript* script = FindRuntimeScriptByClass(klass);
    if (script == nullptr)
    {
        SetScriptAndRebuild(klass, instance);
        return;
    }
    const ScriptKind kind = script->GetScriptKind();
    const char* name = ScriptingClassGetName(klass);
    if (kind != kScriptKindMonoBehaviour && kind != kScriptKindScriptableObject)
    {
        ErrorStringObject(std::string("Instance of ") + name +
                              " couldn't be created. The the script class needs to derive from ScriptableObject.",
                          GetInstanceID());
        // The rebuild still runs after the error, so the old instance is let go and a cache for
        // the class is built. For an unsuitable kind it stops there and creates no instance.
        SetScriptAndRebuild(klass, instance);
    }
    else if (script->GetClass() != nullptr)
        SetScript(script->GetInstanceID(), instance);
    else
    {
        ErrorStringObject(std::string("Instance of ") + name +
                              " couldn't be created. All script needs to successfully compile first!",
                          GetInstanceID());
        SetScriptAndRebuild(klass, instance);
    }
}

void MonoBehaviour::CopyScriptFrom(const Component& source)
{
    // The test has to precede the cast, as the source may be any component. Another type leaves
    // this behaviour unchanged.
    if (!source.IsDerivedFrom(ClassID(MonoBehaviour)))
        return;
    const MonoBehaviour* other = static_cast<const MonoBehaviour*>(&source);
    // A source bound by class alone has no asset to share, so its class is copied instead. Only
    // the script binding is taken over here, not the field values.
    if (other->m_Script.Resolve() != nullptr)
        SetScript(other->m_Script.GetInstanceID());
    else
        SetScriptClass(other->GetClass());
}

// Replaces the script in a fixed order: leave the managers while the old instance can still
// receive OnDisable, release it, build the new cache, bind an instance, refresh the direct calls
// and join the managers again. Releasing before leaving would cost the old script its OnDisable
// and leave nodes linked for methods it no longer has.
void MonoBehaviour::SetScriptAndRebuild(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromUpdateManager();
    ReleaseScriptInstance();
    BuildMethodCache(klass);

    // BuildMethodCache leaves m_Cache set in every case, even for a missing class, so the kind can
    // be read without a null test.
    const ScriptKind kind = m_Cache->GetScriptKind();
    if (kind != kScriptKindMonoBehaviour && kind != kScriptKindScriptableObject)
    {
        if (IsPlayMode() && kind == kScriptKindMissing)
            WarnScriptMissing();
        else if (IsPlayMode())
            LogWarning(GetScriptKindErrorMessage(kind, GetScriptFullClassName()) + " (" + DescribeForMessages() + ")",
                       GetInstanceID());
        // The cache stays so that the kind and class can still be asked for, but m_Methods is null
        // and no instance is bound.
        return;
    }
    m_Methods = m_Cache->GetMethods();

    // An instance passed in has been constructed by its maker, so it is only bound; the
    // constructor runs just for one created here.
    if (instance != nullptr)
        CreateScriptingWrapperLocked(instance, this);
    else
    {
        ScriptingObjectRef created = ScriptingObjectNew(m_Cache->GetClass());
        if (created)
        {
            // Bound before the constructor runs, so it already sees a live native object.
            CreateScriptingWrapperLocked(created.Get(), this);
            ScriptingExceptionRef exception;
            ScriptingObjectInvokeDefaultConstructor(created.Get(), &exception);
            // An exception in the constructor is logged and the instance stays bound, as far as
            // its constructor got.
            if (exception)
                LogScriptingException(exception.Get(), ScriptingObjectGetInstanceID(created.Get()));
        }
        else if (IsPlayMode())
            LogWarning("The script behaviour '" + GetScriptFullClassName() + "' could not be instantiated!",
                       GetInstanceID());
    }

    // On the loading thread the game object may still be unread in the same
    // batch (resolving it would integrate and awake it off the main thread);
    // its own awake after load updates the mask there.
    if (CurrentThreadIsMainThread())
        if (GameObject* go = GetGameObjectPtr())
            go->UpdateMessageMask();
    RefreshPassCalls();
    // Asked again, because OnDisable or the constructor may have disabled the behaviour or
    // switched off its game object meanwhile.
    if (wasAdded && IsAddedToManager())
        AddToUpdateManager();
}

void MonoBehaviour::ReleaseScriptInstance(bool refreshPassCalls)
{
    if (ScriptingObject* bound = GetCachedScriptingObject())
    {
        // Has to happen before the unbinding, which may give up the last reference to an object
        // whose method is still running.
        HandOverIfRunning(FromEngineScriptingObject(bound));
        BindScriptObject(nullptr);
    }
    // The table belongs to the cache, so the pointer is cleared before the cache is released
    // further down.
    m_Methods = nullptr;
    if (refreshPassCalls)
        RefreshPassCalls();
    if (m_Cache != nullptr)
    {
        // The member is cleared before the release, so no code reached from it can see a cache
        // this behaviour no longer owns.
        MonoScriptCache* cache = m_Cache;
        m_Cache = nullptr;
        cache->Release();
    }
}

void MonoBehaviour::BuildMethodCache(ScriptingClassPtr klass)
{
    // An existing cache is kept whatever class is passed, so a change of class must go through
    // ReleaseScriptInstance first.
    if (m_Cache != nullptr)
        return;
    MonoScript* script = m_Script.Resolve();
    // A registered cache of the script is the one the registry holds for its
    // class's key, so the key need not be made and looked up again; the
    // script's own reference keeps it alive until the Retain.
    MonoScriptCache* scriptCache = script != nullptr ? script->GetScriptCache() : nullptr;
    // The acquire load keeps later reads of the cache from moving ahead of this test, which
    // matters when another thread has just registered it.
    if (scriptCache != nullptr && scriptCache->registered.load(std::memory_order_acquire))
        m_Cache = scriptCache;
    else
        m_Cache = BuildScriptMethodCache(script != nullptr ? script->GetClass() : klass, this);
    // Takes the one reference this behaviour owns; ReleaseScriptInstance or PrepareForDestroy
    // gives it back, whichever comes first.
    m_Cache->Retain();
}

void MonoBehaviour::CheckScriptMissing()
{
    // A cache with a class means that the script was found, even if its kind was unsuitable and no
    // instance exists.
    if (m_Cache != nullptr && m_Cache->GetClass() != nullptr)
        return;
    if (IsPlayMode())
        WarnScriptMissing();
}

void MonoBehaviour::WarnScriptMissing()
{
    // The behaviour names a game object that is not loaded yet, so the message could not give its
    // name. AwakeAfterLoad prints the warning once the object is there.
    if (GetGameObjectInstanceID() != 0 && GetGameObjectPPtr().ResolveLoaded() == nullptr)
    {
        m_MissingScriptWarningPending = true;
        return;
    }
    m_MissingScriptWarningPending = false;
    LogWarning(MissingScriptMessage(), GetInstanceID());
}

// Builds the part of a message that says which behaviour is meant. With a loaded object named Lamp
// and no script it gives "the game object 'Lamp', no script"; if the object has id 42 but is not
// loaded, it begins "the game object #42".
std::string MonoBehaviour::DescribeForMessages() const
{
    std::string text;
    if (GameObject* go = GetGameObjectPPtr().ResolveLoaded())
        text = "the game object '" + std::string(go->GetName()) + "'";
    else if (GetGameObjectInstanceID() != 0)
        text = "the game object #" + std::to_string(GetGameObjectInstanceID());
    else
        text = "no game object";
    if (MonoScript* script = m_Script.ResolveLoaded())
        return text + ", the script class '" + script->GetScriptFullClassName() + "' of the assembly '" +
               script->GetAssemblyName() + "'";
    if (ScriptingClassPtr klass = GetClass())
        return text + ", the script class '" + GetScriptFullClassName() + "' of the assembly '" +
               klass->GetModule().GetName() + "'";
    return text + ", no script";
}

void MonoBehaviour::ReportLoadError(const std::string& before, const std::string& after)
{
    if (GetGameObjectInstanceID() != 0 && GetGameObjectPPtr().ResolveLoaded() == nullptr)
    {
        // Kept as two halves and not as finished text, since the description between them is
        // better made later, when the game object can be named.
        m_PendingLoadError = std::make_unique<std::pair<std::string, std::string>>(before, after);
        return;
    }
    ErrorStringObject(before + DescribeForMessages() + after, GetInstanceID());
}

// The missing script's message names the behaviour and what the player
// could have found it in.
std::string MonoBehaviour::MissingScriptMessage() const
{
    std::string text = "The referenced script on this Behaviour is missing! (" + DescribeForMessages();
    MonoScript* script = m_Script.ResolveLoaded();
    if (script == nullptr)
        return text + ": the behaviour names no script asset)";
    // Names are quoted and joined by commas: for A and B the text becomes 'A', 'B'. It stays empty
    // without a manager or without names, and is then printed as "none".
    std::string loaded;
    if (MonoManager* manager = GetMonoManagerIfPresent())
        for (const std::string& name : manager->GetAssemblyNames())
            loaded += (loaded.empty() ? "'" : ", '") + name + "'";
    return text + ": no assembly the player loads holds the class; MonoManager's m_AssemblyNames lists " +
           (loaded.empty() ? "none" : loaded) +
           ". Link the class's script module into the player and list its assembly there)";
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    if (klass == nullptr)
        return std::string();
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    std::string name = ScriptingClassGetName(klass);
    // A class Player in the namespace Game gives "Game.Player"; with a null or empty namespace it
    // gives just "Player", without a leading dot.
    return nameSpace != nullptr && *nameSpace != '\0' ? std::string(nameSpace) + "." + name : name;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetClassName();
    ScriptingClassPtr klass = GetClass();
    return klass != nullptr ? std::string(ScriptingClassGetName(klass)) : std::string();
}

// ---------------------------------------------------------------------------
// Life cycle

ScriptingResolvedCall MonoBehaviour::GetSlotCallee(int slot, ScriptingObjectPtr instance) const
{
    // The callee was resolved for exactly the cache's class, so an instance of any other class,
    // even a derived one, gets an empty result. CallMethodNoArgs then takes the slower invocation
    // path.
    if (m_Cache == nullptr || instance == nullptr || &instance->GetClass() != m_Cache->GetClass())
        return {};
    return m_Cache->GetCallee(slot);
}

// Returns whether the instance is still bound to this behaviour. On false the behaviour may be
// freed, and the caller must return without reading a member. An exception alone does not make it
// false; that is reported through `threw`.
bool MonoBehaviour::CallMethodNoArgs(ScriptingMethodRef method, bool* threw, const ScriptingResolvedCall& resolved)
{
    // Keeps the instance alive through the call, and for the binding test at the end, which reads
    // its memory.
    ScriptingObjectRef instance(GetInstance());
    // Read first: the call may destroy this behaviour before its throw is logged.
    const int instanceID = GetInstanceID();
    ScriptingExceptionRef exception;
    if (resolved.callee != nullptr)
    {
        ScriptingCallResolved(resolved.callee, instance.Get(), nullptr, &exception);
        if (exception)
            LogScriptingException(exception.Get(), instanceID);
    }
    else
    {
        ScriptingInvocationNoArgs invocation(method);
        invocation.object = instance.Get();
        invocation.objectInstanceID = instanceID;
        invocation.Invoke();
        exception = invocation.exception;
    }
    if (threw != nullptr)
        *threw = static_cast<bool>(exception);
    return IsInstanceBoundTo(instance.Get(), this);
}

void MonoBehaviour::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    std::string refusal;
    if (go == nullptr || !RefusesLoadedBehaviour(*go, *this, &refusal))
        return;
    // Logged against the game object and not against this behaviour, which is about to be
    // destroyed.
    ErrorStringObject(refusal, go->GetInstanceID());
    // Last use of this: the queue looks every object up again by its id.
    DestroyObjectWithChecks(this);
}

// Finishes a load in steps: messages held back, missing required components, the message mask,
// then the script calls. An enabled behaviour on an active object is left to the base class, while
// others may get Awake here.
void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    if (m_PendingLoadError != nullptr)
    {
        // Moved into a local first, so the pending error is gone from the member before it is
        // reported and cannot be reported twice.
        const std::unique_ptr<std::pair<std::string, std::string>> error = std::move(m_PendingLoadError);
        ErrorStringObject(error->first + DescribeForMessages() + error->second, GetInstanceID());
    }
    if (m_MissingScriptWarningPending)
    {
        m_MissingScriptWarningPending = false;
        LogWarning(MissingScriptMessage(), GetInstanceID());
    }
    if (go != nullptr && (mode & (kDidLoadFromDisk | kDidLoadThreaded)) != 0 && !go->IsPersistent())
    {
        // Adding components can run scripts that destroy this behaviour. The id is therefore read
        // beforehand and looked up afterwards, without touching the object itself.
        const int instanceID = GetInstanceID();
        AddMissingRequiredComponents(*go, *this);
        if (FindObjectByInstanceIDUnlocked(instanceID) == nullptr)
            return;
    }
    if (go != nullptr)
        go->UpdateMessageMask();

    ScriptingObjectRef instance(GetInstance());
    if (instance)
    {
        if ((mode & 0x10) != 0 && go != nullptr && go->IsActive() && GetMethod(kSlotOnDidApplyAnimationProperties))
        {
            if (!CallSlotNoArgs(kSlotOnDidApplyAnimationProperties))
                return;
        }
        if (GetEnabled() && go != nullptr && go->IsActive())
        {
            Behaviour::AwakeAfterLoad(mode);
            return;
        }
        // A disabled component on an active object gets Awake but no OnEnable. A ScriptableObject
        // has no game object to wait for, so it gets both here, and the flag keeps a second load
        // from repeating them.
        if (!m_AwakeCalled)
        {
            // Read before Awake, while the cache that knows the kind is certain to be there.
            const bool scriptable = GetScriptKind() == kScriptKindScriptableObject;
            if (scriptable || (go != nullptr && go->IsActive()))
            {
                CallAwake();
                if (!IsInstanceBoundTo(instance.Get(), this))
                    return;
            }
            if (scriptable && GetMethod(kSlotOnEnable))
            {
                if (!CallSlotNoArgs(kSlotOnEnable))
                    return;
            }
        }
    }
    Behaviour::AwakeAfterLoad(mode);
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, so that an Awake which enables or reloads its own behaviour does not
    // run a second time. It is set even when the class has no Awake, since OnDisable and OnDestroy
    // depend on it.
    m_AwakeCalled = true;
    ScriptingMethodRef awake = GetMethod(kSlotAwake);
    if (!awake)
        return;
    bool threw = false;
    if (!CallSlotNoArgs(kSlotAwake, &threw))
        return;
    // A script whose Awake failed is switched off, so AddToUpdateManager stops before OnEnable.
    if (threw)
        SetEnabled(false);
}

// Runs Main and Start once. Both the delayed call and the first update or image pass lead here;
// whichever comes first does the work and the other finds the flag set.
void MonoBehaviour::CallStart()
{
    if (m_StartCalled || GetInstance() == nullptr)
        return;
    // Set before any script code runs, so a nested pass does not start the script again.
    // RefreshPassCalls reads the flag, so it has to follow.
    m_StartCalled = true;
    RefreshPassCalls();
    ScriptingObjectRef instance(GetInstance());
    if (ScriptingMethodRef main = GetMethod(kSlotMain))
    {
        CallMethodOrCoroutine(main, nullptr, GetSlotCallee(kSlotMain, instance.Get()));
        // Main may have destroyed the behaviour, in which case Start must not be looked up any
        // more.
        if (!IsInstanceBoundTo(instance.Get(), this))
            return;
    }
    if (ScriptingMethodRef start = GetMethod(kSlotStart))
        CallMethodOrCoroutine(start, nullptr, GetSlotCallee(kSlotStart, instance.Get()));
}

void MonoBehaviour::CallStartDelayed(Object* object, void* /*userData*/)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

// The general path for a pass: it starts the script if need be, then calls the slot's method when
// the class has one and the game object is active.
void MonoBehaviour::InvokeUpdateMessage(int slot)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!m_StartCalled)
    {
        ScriptingObjectRef keep(instance);
        CallStart();
        if (!IsInstanceBoundTo(instance, this))
            return;
    }
    ScriptingMethodRef method = GetMethod(slot);
    // The active state is asked after Start, which may have switched the game object off; the pass
    // call is then left out.
    if (method && IsGameObjectActive())
        CallMethodNoArgs(method, nullptr, GetSlotCallee(slot, instance));
}

void MonoBehaviour::CallOnRenderObject()
{
    InvokeUpdateMessage(kSlotOnRenderObject);
}

void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    ScriptingObjectRef instance(GetInstance());
    if (!instance)
        return;
    if (!m_StartCalled)
    {
        // Rendering can reach a behaviour before its delayed Start call has run, so Start is run
        // here to come before the first OnRenderImage.
        CallStart();
        if (!IsInstanceBoundTo(instance.Get(), this))
            return;
    }
    ScriptingMethodRef method = GetMethod(kSlotOnRenderImage);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance.Get();
    invocation.objectInstanceID = GetInstanceID();
    // The order of the arguments is that of the script method's parameters: source first, then
    // destination.
    invocation.AddObject(GetOrCreateScriptingWrapper(source));
    invocation.AddObject(GetOrCreateScriptingWrapper(destination));
    invocation.Invoke();
}

void MonoBehaviour::EnableImageFilter()
{
    ScriptingMethodRef method = GetMethod(kSlotOnRenderImage);
    // Without an OnRenderImage method or a renderer hook nothing is registered. DisableImageFilter
    // makes the matching tests.
    if (!method || gRenderHooks.addImageFilter == nullptr)
        return;
    const CommonScriptClasses& common = GetCommonScriptClasses();
    gRenderHooks.addImageFilter(*this, MethodHasAttribute(method, common.imageEffectTransformsToLDR),
                                MethodHasAttribute(method, common.imageEffectOpaque));
}

void MonoBehaviour::DisableImageFilter()
{
    if (GetMethod(kSlotOnRenderImage) && gRenderHooks.removeImageFilter != nullptr)
        gRenderHooks.removeImageFilter(*this);
}

void MonoBehaviour::AddBehaviourCallbacks(int executionOrder)
{
    // A node joins a list only if the class has the method, so a script without Update costs
    // nothing in the update pass.
    if (GetMethod(kSlotUpdate))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (GetMethod(kSlotFixedUpdate))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (GetMethod(kSlotLateUpdate))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    if (GetMethod(kSlotOnRenderObject) && gRenderHooks.linkRenderObject != nullptr)
    {
        // Reset first, so the old link is gone before the hook makes a new one; a plain assignment
        // would let both exist for a moment.
        m_RenderObjectLink.reset();
        m_RenderObjectLink = gRenderHooks.linkRenderObject(*this);
    }
    if (GetMethod(kSlotOnGUI) && gGUIHooks.createLink != nullptr)
    {
        // The GUI link is made once and then relinked, so what the GUI keeps for it survives
        // disabling. UnlinkNodes therefore only unlinks it, while it destroys the render link.
        if (m_GUILink == nullptr)
            m_GUILink = gGUIHooks.createLink(*this);
        if (m_GUILink != nullptr)
            m_GUILink->Link();
    }
}

void MonoBehaviour::UnlinkNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_RenderObjectLink.reset();
    if (m_GUILink != nullptr)
        m_GUILink->Unlink();
}

void MonoBehaviour::AddToUpdateManager()
{
    ScriptingObjectRef instance(GetInstance());
    if (!instance)
        return;
    // Scheduled on each enabling, even after Start has run; CallStart then returns at once because
    // of its flag.
    if (GetMethod(kSlotStart) || GetMethod(kSlotMain))
        ScheduleDelayedCall(&MonoBehaviour::CallStartDelayed, GetInstanceID(), nullptr, kStartCallDelay, nullptr, 0.0f,
                            kStartCallMode);
    AddBehaviourCallbacks(GetExecutionOrder());

    if (!m_AwakeCalled)
    {
        CallAwake();
        // The binding is tested first: if the behaviour is gone, the short circuit keeps
        // GetEnabled from reading it. If Awake disabled it, OnEnable must not follow.
        if (!IsInstanceBoundTo(instance.Get(), this) || !GetEnabled())
            return;
    }
    if (GetMethod(kSlotOnEnable) && IsGameObjectActive())
    {
        if (!CallSlotNoArgs(kSlotOnEnable) || !GetEnabled())
            return;
    }
    // Comes after OnEnable, so the image and audio filters start only if the script left the
    // behaviour alive and enabled.
    EnableImageFilter();
    SetAudioFilterBypass(false);
}

void MonoBehaviour::RemoveFromUpdateManager()
{
    // Done before OnDisable, so no pass can reach the behaviour while or after its script shuts
    // down.
    UnlinkNodes();
    ScriptingObjectRef instance(GetInstance());
    if (!instance)
        return;
    DisableImageFilter();
    for (int slot : {int(kSlotOnDisable), int(kSlotOnDisableINTERNAL)})
    {
        // Tested for each slot anew, because the first callback may destroy the behaviour. Without
        // a previous Awake neither is called.
        if (IsInstanceBoundTo(instance.Get(), this) && m_AwakeCalled && GetMethod(slot))
            CallSlotNoArgs(slot);
    }
    if (!IsInstanceBoundTo(instance.Get(), this))
        return;
    if (GetMethod(kSlotStart) || GetMethod(kSlotMain))
    {
        // Cancels a Start that has not run yet, so a behaviour disabled before its first frame is
        // not started while disabled. The next enabling schedules it again.
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCalls(GetInstanceID(), &MonoBehaviour::CallStartDelayed, nullptr, nullptr);
    }
    SetAudioFilterBypass(true);
}

SoundEngine::DSP* MonoBehaviour::GetOrCreateAudioCustomFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        // The filter is made on first use, and only for a script with OnAudioFilterRead on an
        // active game object. Once made, it is returned without these conditions being asked
        // again.
        if (!GetMethod(kSlotOnAudioFilterRead) || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
            return nullptr;
        m_AudioCustomFilter = audio->NewCustomFilter(this);
        if (m_AudioCustomFilter == nullptr)
            return nullptr;
    }
    return audio->CustomFilterDSP(m_AudioCustomFilter);
}

SoundEngine::DSP* MonoBehaviour::GetAudioCustomFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_AudioCustomFilter == nullptr)
        return nullptr;
    // Unlike GetOrCreateAudioCustomFilter, this creates nothing and gives null when there is no
    // filter.
    return audio->CustomFilterDSPIfAny(m_AudioCustomFilter);
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    // Most scripts have no audio filter; the result is then null and the call does nothing.
    if (SoundEngine::DSP* dsp = GetOrCreateAudioCustomFilter())
        GetIAudio()->SetDSPBypass(dsp, bypass);
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    // Stopped first, so no coroutine of this behaviour is left to resume once the base class has
    // deactivated it.
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

void MonoBehaviour::WillDestroy()
{
    // Reached a second time when OnDisable or OnDestroy destroys its own object again; the flag
    // stops the recursion and the callbacks run once.
    if (m_Destroying)
    {
        ErrorStringObject(
            "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
            GetInstanceID());
        return;
    }
    m_Destroying = true;
    ScriptingObjectRef instance(GetInstance());
    // OnDestroy pairs with Awake: a script that never woke gets no farewell call either.
    if (!instance || !m_AwakeCalled)
        return;
    // AwakeAfterLoad calls OnEnable directly for a ScriptableObject, so its OnDisable is called
    // directly here. Each call returns false if the behaviour was lost, which ends the sequence.
    if (GetScriptKind() == kScriptKindScriptableObject)
    {
        if (GetMethod(kSlotOnDisable) && !CallSlotNoArgs(kSlotOnDisable))
            return;
        if (GetMethod(kSlotOnDisableINTERNAL) && !CallSlotNoArgs(kSlotOnDisableINTERNAL))
            return;
    }
    if (GetMethod(kSlotOnDestroy))
        CallSlotNoArgs(kSlotOnDestroy);
}

bool MonoBehaviour::PrepareForDestroy()
{
    // The camera keeps a plain pointer to this behaviour in its filter list.
    DisableImageFilter();
    // This and the filter removal come while the method table is still set; DisableImageFilter
    // looks up OnRenderImage in order to know whether there is anything to remove.
    UnlinkNodes();
    // The filter deletes itself when this object goes; forget it now.
    m_AudioCustomFilter = nullptr;
    m_Methods = nullptr;
    // Follows the clearing of the method table and precedes the release of the cache, so the nodes
    // do not keep a callee whose cache has gone.
    RefreshPassCalls();
    if (m_Cache != nullptr)
    {
        MonoScriptCache* cache = m_Cache;
        // Leaves null behind, so the later ReleaseScriptInstance in the destructor does not
        // release the cache a second time.
        m_Cache = nullptr;
        cache->Release();
    }
    Super::PrepareForDestroy();
    return true;
}

// Returns false when the script destroyed or unbound the behaviour, so the caller must not use it
// further. With no instance or no script asset there is nothing to call, and the result is true.
bool MonoBehaviour::CallDisableBeforeUnload()
{
    ScriptingObjectRef instance(GetInstance());
    if (!instance || m_Script.Resolve() == nullptr)
        return true;
    if (GetScriptKind() == kScriptKindScriptableObject)
    {
        if (GetMethod(kSlotOnDisable) && !CallSlotNoArgs(kSlotOnDisable))
            return false;
        if (GetMethod(kSlotOnDisableINTERNAL))
            CallSlotNoArgs(kSlotOnDisableINTERNAL);
    }
    return IsInstanceBoundTo(instance.Get(), this);
}

void MonoBehaviour::ResetFromContext()
{
    // Reset is an editing callback, so it is not called in play mode.
    if (GetInstance() == nullptr || IsPlayMode())
        return;
    CallMethodByName("Reset");
}

const char* MonoBehaviour::GetName() const
{
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    // A behaviour without a game object, such as a ScriptableObject, has a name of its own. The
    // pointer is valid only until that name is changed.
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// Tells the game object which engine messages the script handles, as a sum of bits. A script with
// OnCollisionEnter, OnCollisionStay and OnAnimatorIK gives 2 + 1 + 128 = 131. Without an instance
// the result is 0.
uint32_t MonoBehaviour::GetMessageInterestMask()
{
    if (GetInstance() == nullptr || m_Cache == nullptr)
        return 0;
    // A negative message id would index below the message slots, so it counts as not handled.
    auto has = [this](const EngineMessage& message)
    { return message.GetMessageID() >= 0 && m_Cache->GetMethod(kScriptMessageSlotBase + message.GetMessageID()); };
    uint32_t mask = 0;
    // Enter and Exit share a bit and are tested together, so the bit is added once even if both
    // exist. The same holds for the three 2D messages; adding one bit twice would turn it into the
    // next higher one.
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask += 2;
    if (has(kOnCollisionStay))
        mask += 1;
    if (has(kOnWillRenderObject))
        mask += 16;
    if (has(kOnAnimatorMove))
        mask += 64;
    if (has(kOnAnimatorIK))
        mask += 128;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask += 256;
    return mask;
}
