#pragma once

// The native component that carries a script instance. It names its script
// asset, owns the managed object of the script class and turns the component
// life cycle (awake, enable, the per-frame passes, disable, destroy) into calls
// of the script's methods, found once per class through the method cache.
// Scriptable-object instances are MonoBehaviours without game object.
//
// After every call into script code the behaviour may be gone (the script
// destroyed it): the dispatch checks that the script instance still points
// back at this object before touching it again. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class AudioCustomFilter;
class MonoBehaviour;
namespace SoundEngine
{
class DSP;
}

// A behaviour's place in the render manager's "OnRenderObject" list; leaves
// the list when destroyed.
class RenderObjectLink
{
public:
    virtual ~RenderObjectLink() = default;
};

// What scene rendering does for behaviours with render methods. Rendering
// sits above the script layer, so it installs these when its classes
// initialise; without them the methods are never called.
struct MonoBehaviourRenderHooks
{
    // Puts the behaviour at the front of the "OnRenderObject" list.
    std::unique_ptr<RenderObjectLink> (*linkRenderObject)(MonoBehaviour& behaviour) = nullptr;
    // Add and remove the behaviour's image filter on the camera of its game
    // object; nothing when it has none.
    void (*addImageFilter)(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque) = nullptr;
    void (*removeImageFilter)(MonoBehaviour& behaviour) = nullptr;
};
void SetMonoBehaviourRenderHooks(const MonoBehaviourRenderHooks& hooks);

// A behaviour's place in the immediate-mode GUI: its node in the GUI
// manager's list and what it keeps between GUI events (its control ids).
// Made by the GUI module for behaviours whose script has OnGUI; linked while
// the behaviour is in the update managers, destroyed with the behaviour.
class GUIScriptLink
{
public:
    virtual ~GUIScriptLink() = default;
    virtual void Link() = 0;
    virtual void Unlink() = 0;
};
// What the GUI module installs when it registers; without it no behaviour
// takes part in the GUI.
struct MonoBehaviourGUIHooks
{
    std::unique_ptr<GUIScriptLink> (*createLink)(MonoBehaviour& behaviour) = nullptr;
};
void SetMonoBehaviourGUIHooks(const MonoBehaviourGUIHooks& hooks);

class MonoBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    // Message handler pair and field-name conversions.
    static void InitializeClass();

    // Object
    bool PrepareForDestroy() override;
    // Read from a file, a second behaviour of a one-per-object class on its
    // game object is refused (logged and destroyed).
    void CheckConsistency() override;
    // Read from a file, a scene behaviour first gets the components its class
    // requires that its game object lacks.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetFromContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptComponent() const override { return true; }

    // Component
    uint32_t GetMessageInterestMask() override;
    void WillDestroy() override;
    void Deactivate(DeactivateOperation operation) override;
    bool IsBeingDestroyed() const override { return m_Destroying; }
    // The source's script asset, else its script class.
    void CopyScriptFrom(const Component& source) override;

    // Behaviour
    void Update() override { InvokeUpdateMessage(kSlotUpdate); }
    void LateUpdate() override { InvokeUpdateMessage(kSlotLateUpdate); }
    void FixedUpdate() override { InvokeUpdateMessage(kSlotFixedUpdate); }
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // Script binding.
    void SetScript(int scriptInstanceID, ScriptingObjectPtr instance = nullptr);
    void SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    int GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    MonoScript* GetScript() const { return m_Script.Resolve(); }
    std::string GetScriptFullClassName() const;
    // The script asset's class name, else the cache class's simple name, else "".
    std::string GetScriptClassName() const;
    // "the game object 'Name', the script class 'Ns.Class' of the assembly
    // 'A.dll'", for messages about this behaviour's data. Never loads: a game
    // object not loaded yet is named by its instance id.
    std::string DescribeForMessages() const;
    // Logs `before` + the description + `after` once the game object is
    // loaded: now, or when the load awakes this behaviour.
    void ReportLoadError(const std::string& before, const std::string& after);
    ScriptKind GetScriptKind() const
    {
        return m_Cache != nullptr ? m_Cache->GetScriptKind() : kScriptKindNotInitialized;
    }
    ScriptingClassPtr GetClass() const { return m_Cache != nullptr ? m_Cache->GetClass() : nullptr; }
    MonoScriptCache* GetMethodCache() const { return m_Cache; }

    // The script instance (borrowed; kept alive by the binding's handle).
    ScriptingObjectPtr GetInstance() const { return FromEngineScriptingObject(GetCachedScriptingObject()); }
    // Whether a script instance still points back at the native object.
    static bool IsInstanceBoundTo(ScriptingObjectPtr instance, const MonoBehaviour* behaviour);
    bool IsScriptAlive() const { return IsInstanceBoundTo(GetInstance(), this); }
    ScriptingMethodRef GetMethod(int slot) const
    {
        return m_Methods != nullptr ? m_Methods[slot] : ScriptingMethodRef();
    }

    bool GetAwakeCalled() const { return m_AwakeCalled; }
    bool GetStartCalled() const { return m_StartCalled; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // Lifecycle calls.
    void CallAwake();
    // Runs Main then Start once (as coroutines when they return IEnumerator).
    void CallStart();
    static void CallStartDelayed(Object* object, void* userData);
    // 0 Update, 1 LateUpdate, 2 FixedUpdate.
    void InvokeUpdateMessage(int slot);
    void CallOnRenderObject();
    // OnRenderImage with the wrappers of the two textures (null: the screen).
    void RenderImageFilter(Object* source, Object* destination);
    bool IsInRenderObjectList() const { return m_RenderObjectLink != nullptr; }
    // Null until the behaviour first joined the GUI.
    GUIScriptLink* GetGUILink() const { return m_GUILink.get(); }
    // Calls a parameterless method on the script instance, logging a thrown
    // exception; true when the behaviour is still alive afterwards. threw
    // (optional) tells whether the method threw. resolved (optional): what
    // ScriptingResolveCallFor gave for the instance's class, called without
    // dispatch; no callee takes the general form.
    bool CallMethodNoArgs(ScriptingMethodRef method, bool* threw = nullptr,
                          const ScriptingResolvedCall& resolved = ScriptingResolvedCall());
    // The method of a slot resolved for calls on the instance (the bound one
    // or another): no callee when the instance is not of the cache's class or
    // the slot's method takes the general form.
    ScriptingResolvedCall GetSlotCallee(int slot, ScriptingObjectPtr instance) const;
    // Off-loading (unused-asset collection): OnDisable/OnDisableINTERNAL for
    // scriptable objects; whether the script is still alive.
    bool CallDisableBeforeUnload();

    // The audio filter of a script with "OnAudioFilterRead": its DSP, made
    // with the filter on first need (null without the audio module, without
    // the method or while the game object is inactive).
    SoundEngine::DSP* GetOrCreateAudioCustomFilter();
    // The existing filter's DSP, or null.
    SoundEngine::DSP* GetAudioCustomFilterDSP();
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    // Bypasses the filter's DSP (made first when it can be) while disabled.
    void SetAudioFilterBypass(bool bypass);

    // Coroutines.
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodRef method);
    ScriptingObjectRef StartCoroutineManaged(ScriptingObjectPtr enumerator);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr value);
    ScriptingObjectRef StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr value);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByHandle(Coroutine* coroutine);
    void StopAllCoroutines();
    int GetCoroutineCount() const;
    // The enumerators of the running coroutines (borrowed). Their captured
    // references are live: the unused-asset collection walks from them.
    void GetCoroutineEnumerators(std::vector<ScriptingObjectPtr>& outEnumerators) const;

    // Calls with an argument (may be null; its class read by the sender) and
    // engine messages. resolved (optional), as for CallMethodNoArgs: the
    // method resolved for the instance's class. InvokeMethodWithOneArgument
    // borrows instance (this behaviour's): the caller keeps a reference to it
    // for the call's whole length, as the call may destroy the behaviour.
    ScriptingObjectRef InvokeMethodWithOneArgument(ScriptingObjectPtr instance, ScriptingMethodRef method,
                                                   const ScriptingMessageValue& argument,
                                                   ScriptingExceptionRef& exception,
                                                   const ScriptingResolvedCall& resolved = ScriptingResolvedCall());
    Coroutine* CallMethodOrCoroutine(ScriptingMethodRef method, const ScriptingMessageValue& argument,
                                     const ScriptingResolvedCall& resolved = ScriptingResolvedCall());
    Coroutine* HandleCoroutineReturnValue(ScriptingMethodRef method, ScriptingObjectPtr result);
    bool CallMethodByName(const char* name);
    static void HandleMessage(Object* receiver, int messageID, MessageArgument& argument);
    static bool CanHandleMessage(Object* receiver, int messageID, MessageArgument& argument);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend class Coroutine;
    // The script instance's serialized fields; nothing without an instance.
    void TransferScriptFields(StreamedBinaryRead& reader);
    void TransferScriptFields(StreamedBinaryWrite& writer);
    void TransferScriptFields(TypeTreeBuilder& builder);
    void TransferScriptFields(ReferenceRemapper& remapper);
    void SetScriptAndRebuild(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void ReleaseScriptInstance(bool refreshPassCalls = true);
    void BuildMethodCache(ScriptingClassPtr klass);
    void CheckScriptMissing();
    std::string MissingScriptMessage() const;
    // Now, or once the load has read the game object (AwakeAfterLoad).
    void WarnScriptMissing();
    void AddBehaviourCallbacks(int executionOrder);
    void UnlinkNodes();
    // Gives the pass nodes direct calls of the script's resolved methods while
    // the instance is bound and Start has run; clears them otherwise.
    void RefreshPassCalls();
    template <int kSlot>
    static size_t RunPassDirect(const BehaviourEntry* entries, size_t count);
    void EnableImageFilter();
    void DisableImageFilter();
    int GetExecutionOrder() const;
    bool IsGameObjectActive() const;
    // CallMethodNoArgs of a slot's method, resolved for the bound instance.
    bool CallSlotNoArgs(int slot, bool* threw = nullptr)
    {
        return CallMethodNoArgs(GetMethod(slot), threw, GetSlotCallee(slot, GetInstance()));
    }
    template <class Match>
    void CancelContinuationsAndDetach(Match match, bool detachAllMatches);

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_Cache = nullptr; // one reference held
    const ScriptingMethodRef* m_Methods = nullptr;
    CoroutineListNode m_Coroutines; // sentinel of the coroutine list
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    std::unique_ptr<RenderObjectLink> m_RenderObjectLink;
    // Made by the audio module; it goes with this behaviour (it deletes itself
    // when the behaviour is destroyed).
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    std::unique_ptr<GUIScriptLink> m_GUILink;
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    bool m_UseGUILayout = true;
    bool m_Destroying = false;
    // The missing script's warning and a load error wait for the load to
    // name the game object.
    bool m_MissingScriptWarningPending = false;
    std::unique_ptr<std::pair<std::string, std::string>> m_PendingLoadError;
};

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read or remapped through a copy: a changed script goes through SetScript.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    if (transfer.IsReading() || script.GetInstanceID() != m_Script.GetInstanceID())
        SetScript(script.GetInstanceID());
    // The script's own fields follow, through its class's command lists.
    TransferScriptFields(transfer);
}

// The class's callbacks for the native class list (Behaviour first).
void RegisterMonoBehaviourClassCallbacks();
