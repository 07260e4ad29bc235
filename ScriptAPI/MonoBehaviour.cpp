/*
 * Connects the script classes Behaviour and MonoBehaviour to the engine's native behaviours. A
 * script-side method passes itself and raw argument pointers through an InternalCallSlot to a
 * function of the native side, which checks the arguments, finds the native object behind the
 * script object and forwards the call. Registrations and slots are tied together by name strings,
 * so a method, its native function, its registration and its slot have to change together.
 * Booleans cross this boundary as int32_t. Native() and print() are the exceptions: they use no
 * slot.
 */
#include "ScriptAPI/MonoBehaviour.h"

#include "ScriptAPI/Debug.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Behaviour, "OrvexEngine.dll", "OrvexEngine", "Behaviour")
{
    using OrvexEngine::Behaviour;
    c.Method<&Behaviour::get_enabled>("get_enabled");
    c.Method<&Behaviour::set_enabled>("set_enabled");
    c.Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::MonoBehaviour, "OrvexEngine.dll", "OrvexEngine", "MonoBehaviour")
{
    using OrvexEngine::MonoBehaviour;
    // The cast selects the overload that takes the routine as an object. The header also has an
    // inline StartCoroutine for an Enumerator, so the bare member address would be ambiguous.
    c.Method<static_cast<ScriptRuntime::Ref<OrvexEngine::Coroutine> (MonoBehaviour::*)(
        ScriptRuntime::Ref<ScriptRuntime::Object>)>(&MonoBehaviour::StartCoroutine)>("StartCoroutine");
    c.Method<&MonoBehaviour::StartCoroutine_Auto>("StartCoroutine_Auto");
    // Scripts see this and the next entry as further overloads of StartCoroutine, though the C++
    // methods are named StartCoroutineByName. The casts are needed because that name is overloaded
    // too.
    c.Method<static_cast<ScriptRuntime::Ref<OrvexEngine::Coroutine> (MonoBehaviour::*)(
        ScriptRuntime::Ref<ScriptRuntime::String>, ScriptRuntime::Ref<ScriptRuntime::Object>)>(
        &MonoBehaviour::StartCoroutineByName)>("StartCoroutine");
    c.Method<static_cast<ScriptRuntime::Ref<OrvexEngine::Coroutine> (MonoBehaviour::*)(
        ScriptRuntime::Ref<ScriptRuntime::String>)>(&MonoBehaviour::StartCoroutineByName)>("StartCoroutine");
    c.Method<&MonoBehaviour::StopCoroutineViaEnumerator_Auto>("StopCoroutineViaEnumerator_Auto");
    c.Method<&MonoBehaviour::StopCoroutine_Auto>("StopCoroutine_Auto");
    c.Method<&MonoBehaviour::Construct>(".ctor");
    // Three C++ methods share the script name StopCoroutine and are told apart by their parameter:
    // a method name, an enumerator or a Coroutine handle.
    c.Method<&MonoBehaviour::StopCoroutineByName>("StopCoroutine");
    c.Method<&MonoBehaviour::StopCoroutineByEnumerator>("StopCoroutine");
    c.Method<&MonoBehaviour::StopCoroutine>("StopCoroutine");
    c.Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines");
    c.Method<&MonoBehaviour::Invoke>("Invoke");
    c.Method<&MonoBehaviour::InvokeRepeating>("InvokeRepeating");
    // The form without arguments and the form with a name share one script name, here and for
    // IsInvoking below.
    c.Method<&MonoBehaviour::CancelInvokeAll>("CancelInvoke");
    c.Method<&MonoBehaviour::CancelInvoke>("CancelInvoke");
    c.Method<&MonoBehaviour::IsInvokingAny>("IsInvoking");
    c.Method<&MonoBehaviour::IsInvoking>("IsInvoking");
    c.Method<&MonoBehaviour::get_useGUILayout>("get_useGUILayout");
    c.Method<&MonoBehaviour::set_useGUILayout>("set_useGUILayout");
    c.Method<&MonoBehaviour::print>("print");
}

namespace OrvexEngine
{
namespace
{
// Turns a required method name into UTF-8 and raises on null before converting. CancelInvoke and
// IsInvoking on the native side don't use it, because a null name has a meaning there.
std::string MonoBehaviourText(const Ref<ScriptRuntime::String>& text)
{
    return ScriptRuntime::ToUtf8(ScriptingCheckNotNull(text.Get()));
}

// The native start calls return a general script object reference; this gives it the Coroutine
// type that the script signatures promise.
Ref<Coroutine> AsCoroutine(ScriptingObjectRef wrapper)
{
    return ScriptRuntime::As<Coroutine>(wrapper);
}
} // namespace

// ---- Native side ----------------------------------------------------------------------

namespace
{
namespace SR = ScriptRuntime;

::Behaviour& SelfBehaviour(const Behaviour* self)
{
    // Inside this namespace a plain Behaviour is the script class, so the leading :: is what
    // selects the native one. The const_cast lets const getters share the lookup, which takes a
    // non-const pointer. The lookup throws instead of returning null, so the result can be
    // dereferenced at once.
    return *static_cast<::Behaviour*>(GetNativeBehaviourOrThrow(const_cast<Behaviour*>(self)));
}

::MonoBehaviour& SelfMono(const MonoBehaviour* self)
{
    // Same pattern for script behaviours. MonoBehaviour::Native() relies on this function too.
    return *static_cast<::MonoBehaviour*>(GetNativeMonoBehaviourOrThrow(const_cast<MonoBehaviour*>(self)));
}

// The coroutine calls also need a script behaviour as receiver, not only a behaviour.
::MonoBehaviour& CoroutineReceiver(const MonoBehaviour* self, const char* message)
{
    ::Object* native = GetNativeObjectOrThrow(const_cast<MonoBehaviour*>(self));
    // The static_cast below checks nothing itself, so the class test must come first. A missing
    // native object has already raised its own exception by then, which keeps the two failures
    // distinct. The message goes through "%s" so that its text is never read as a format.
    if (!native->IsDerivedFrom(ClassID(MonoBehaviour)))
        RaiseArgumentException("%s", message);
    return *static_cast<::MonoBehaviour*>(native);
}
// These two texts tell the script which kind of call was refused. Stopping by name and
// StopAllCoroutines go through SelfMono and don't use them.
constexpr const char* kStartReceiverMessage = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kStopReceiverMessage = "Coroutines can only be stopped on a MonoBehaviour";

// The result is normalised to 0 or 1, and the script side turns it back into a bool by comparing
// with 0.
int32_t Behaviour_get_enabled(const Behaviour* self)
{
    return SelfBehaviour(self).GetEnabled() ? 1 : 0;
}
void Behaviour_set_enabled(Behaviour* self, int32_t value)
{
    // Any non-zero value enables the behaviour, not just 1.
    SelfBehaviour(self).SetEnabled(value != 0);
}
int32_t Behaviour_get_isActiveAndEnabled(const Behaviour* self)
{
    ::Behaviour& native = SelfBehaviour(self);
    // The conditional binds more loosely than &&, so this reads as (enabled && active) ? 1 : 0. An
    // enabled behaviour whose IsActive() is false gives 0.
    return native.GetEnabled() && native.IsActive() ? 1 : 0;
}

// Deliberately without a native lookup: constructing a script object must not depend on one here.
// The function gives the ".ctor" registration something to bind to.
void MonoBehaviour_ctor(MonoBehaviour*) {}
Ref<Coroutine> MonoBehaviour_StartCoroutine_Auto(MonoBehaviour* self, SR::Object* routine)
{
    // The routine is checked before the receiver, so a null routine on a behaviour that is already
    // gone is reported as the null routine.
    ScriptingCheckNotNull(routine);
    ::MonoBehaviour& native = CoroutineReceiver(self, kStartReceiverMessage);
    return AsCoroutine(native.StartCoroutineManaged(routine));
}
Ref<Coroutine> MonoBehaviour_StartCoroutine(MonoBehaviour* self, SR::String* methodName, SR::Object* value)
{
    // Just the name is required. The value may be null, which is what the overload without a value
    // sends.
    ScriptingCheckNotNull(methodName);
    ::MonoBehaviour& native = CoroutineReceiver(self, kStartReceiverMessage);
    // The UTF-8 text is a temporary that lives until the end of this statement. The pointer from
    // c_str() is therefore valid during the native call but not after it.
    return AsCoroutine(native.StartCoroutineByNameManaged(ScriptStringArg(methodName).ToUTF8().c_str(), value));
}
void MonoBehaviour_StopCoroutine(MonoBehaviour* self, SR::String* methodName)
{
    // The raw pointer is wrapped in a Ref because MonoBehaviourText takes one; a null name raises
    // there.
    SelfMono(self).StopCoroutineByName(MonoBehaviourText(Ref<SR::String>(methodName)).c_str());
}
void MonoBehaviour_StopCoroutineViaEnumerator_Auto(MonoBehaviour* self, SR::Object* routine)
{
    ScriptingCheckNotNull(routine);
    // The coroutine is identified by its enumerator object here, while StopCoroutine_Auto below
    // uses the native handle.
    CoroutineReceiver(self, kStopReceiverMessage).StopCoroutineByEnumerator(routine);
}
void MonoBehaviour_StopCoroutine_Auto(MonoBehaviour* self, Coroutine* routine)
{
    // The order matters: m_Ptr may be read only once routine is known not to be null. A Coroutine
    // object without a native coroutine behind it is treated just like a null one.
    if (routine == nullptr || routine->m_Ptr == nullptr)
        RaiseNullReferenceExceptionFormat("(null)");
    CoroutineReceiver(self, kStopReceiverMessage).StopCoroutineByHandle(static_cast<::Coroutine*>(routine->m_Ptr));
}
void MonoBehaviour_StopAllCoroutines(MonoBehaviour* self)
{
    SelfMono(self).StopAllCoroutines();
}
void MonoBehaviour_Invoke(MonoBehaviour* self, SR::String* methodName, float time)
{
    // A null name raises in MonoBehaviourText, and the time is handed on unchanged.
    InvokeByName(&SelfMono(self), MonoBehaviourText(Ref<SR::String>(methodName)), time);
}
void MonoBehaviour_InvokeRepeating(MonoBehaviour* self, SR::String* methodName, float time, float repeatRate)
{
    InvokeRepeatingByName(&SelfMono(self), MonoBehaviourText(Ref<SR::String>(methodName)), time, repeatRate);
}
// A null name cancels every invocation of the behaviour.
void MonoBehaviour_CancelInvoke(MonoBehaviour* self, SR::String* methodName)
{
    // From the script side a null arrives here through CancelInvokeAll, since
    // MonoBehaviour::CancelInvoke refuses a null name before calling.
    if (methodName == nullptr)
        CancelAllInvokes(&SelfMono(self));
    else
        CancelInvokeByName(&SelfMono(self), ScriptStringArg(methodName).ToUTF8());
}
// A null name asks for any invocation.
int32_t MonoBehaviour_IsInvoking(MonoBehaviour* self, SR::String* methodName)
{
    // Same convention as CancelInvoke: IsInvokingAny sends the null, and IsInvoking rejects it
    // beforehand.
    if (methodName == nullptr)
        return ::IsInvokingAny(&SelfMono(self)) ? 1 : 0;
    return IsInvokingByName(&SelfMono(self), ScriptStringArg(methodName).ToUTF8()) ? 1 : 0;
}
int32_t MonoBehaviour_get_useGUILayout(const MonoBehaviour* self)
{
    return SelfMono(self).GetUseGUILayout() ? 1 : 0;
}
void MonoBehaviour_set_useGUILayout(MonoBehaviour* self, int32_t value)
{
    SelfMono(self).SetUseGUILayout(value != 0);
}

// The registered names carry no parameter list, whereas the slots below spell it out.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Behaviour::get_enabled", Behaviour_get_enabled);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Behaviour::set_enabled", Behaviour_set_enabled);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Behaviour::get_isActiveAndEnabled", Behaviour_get_isActiveAndEnabled);
// Written out by hand because ".ctor" cannot be pasted into a C++ function name, which the macro
// below would need.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.MonoBehaviour::.ctor", MonoBehaviour_ctor);
// Builds both the string and the function name from one word. MONOBEHAVIOUR_CALL(Invoke) registers
// MonoBehaviour_Invoke as "OrvexEngine.MonoBehaviour::Invoke", so renaming a function also changes
// the name it is registered under.
#define MONOBEHAVIOUR_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.MonoBehaviour::" #name, MonoBehaviour_##name)
MONOBEHAVIOUR_CALL(StartCoroutine_Auto);
MONOBEHAVIOUR_CALL(StartCoroutine);
MONOBEHAVIOUR_CALL(StopCoroutine);
MONOBEHAVIOUR_CALL(StopCoroutineViaEnumerator_Auto);
MONOBEHAVIOUR_CALL(StopCoroutine_Auto);
MONOBEHAVIOUR_CALL(StopAllCoroutines);
MONOBEHAVIOUR_CALL(Invoke);
MONOBEHAVIOUR_CALL(InvokeRepeating);
MONOBEHAVIOUR_CALL(CancelInvoke);
MONOBEHAVIOUR_CALL(IsInvoking);
MONOBEHAVIOUR_CALL(get_useGUILayout);
MONOBEHAVIOUR_CALL(set_useGUILayout);
#undef MONOBEHAVIOUR_CALL

// Takes the slot's function type from the native function, so a changed signature is checked where
// the slot is called. The text is not checked by the compiler and must follow the parameters by
// hand. For gInvoke the full name becomes
// "OrvexEngine.MonoBehaviour::Invoke(System.String,System.Single)".
#define BEHAVIOUR_SLOT(var, cls, native, text)                                                                         \
    InternalCallSlot<decltype(&cls##_##native)> var("OrvexEngine." #cls "::" text)
BEHAVIOUR_SLOT(gMonoBehaviourGetEnabled, Behaviour, get_enabled, "get_enabled()");
BEHAVIOUR_SLOT(gMonoBehaviourSetEnabled, Behaviour, set_enabled, "set_enabled(System.Boolean)");
BEHAVIOUR_SLOT(gGetIsActiveAndEnabled, Behaviour, get_isActiveAndEnabled, "get_isActiveAndEnabled()");
BEHAVIOUR_SLOT(gMonoCtor, MonoBehaviour, ctor, ".ctor()");
BEHAVIOUR_SLOT(gStartCoroutineAuto, MonoBehaviour, StartCoroutine_Auto,
               "StartCoroutine_Auto(System.Collections.IEnumerator)");
// Serves both StartCoroutineByName overloads.
BEHAVIOUR_SLOT(gStartCoroutine, MonoBehaviour, StartCoroutine, "StartCoroutine(System.String,System.Object)");
BEHAVIOUR_SLOT(gStopCoroutine, MonoBehaviour, StopCoroutine, "StopCoroutine(System.String)");
BEHAVIOUR_SLOT(gStopCoroutineViaEnumerator, MonoBehaviour, StopCoroutineViaEnumerator_Auto,
               "StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
BEHAVIOUR_SLOT(gStopCoroutineAuto, MonoBehaviour, StopCoroutine_Auto, "StopCoroutine_Auto(OrvexEngine.Coroutine)");
BEHAVIOUR_SLOT(gStopAllCoroutines, MonoBehaviour, StopAllCoroutines, "StopAllCoroutines()");
BEHAVIOUR_SLOT(gInvoke, MonoBehaviour, Invoke, "Invoke(System.String,System.Single)");
BEHAVIOUR_SLOT(gInvokeRepeating, MonoBehaviour, InvokeRepeating,
               "InvokeRepeating(System.String,System.Single,System.Single)");
// Serves CancelInvoke and CancelInvokeAll; gIsInvoking likewise serves IsInvoking and
// IsInvokingAny.
BEHAVIOUR_SLOT(gCancelInvoke, MonoBehaviour, CancelInvoke, "CancelInvoke(System.String)");
BEHAVIOUR_SLOT(gIsInvoking, MonoBehaviour, IsInvoking, "IsInvoking(System.String)");
BEHAVIOUR_SLOT(gGetUseGUILayout, MonoBehaviour, get_useGUILayout, "get_useGUILayout()");
BEHAVIOUR_SLOT(gSetUseGUILayout, MonoBehaviour, set_useGUILayout, "set_useGUILayout(System.Boolean)");
#undef BEHAVIOUR_SLOT
} // namespace

// ---- Script side ----------------------------------------------------------------------

bool Behaviour::get_enabled() const
{
    return gMonoBehaviourGetEnabled.Get()(this) != 0;
}

void Behaviour::set_enabled(bool value)
{
    // The bool converts implicitly to the int32_t parameter as 0 or 1.
    gMonoBehaviourSetEnabled.Get()(this, value);
}

bool Behaviour::get_isActiveAndEnabled() const
{
    return gGetIsActiveAndEnabled.Get()(this) != 0;
}

::MonoBehaviour& MonoBehaviour::Native() const
{
    // Goes straight to the lookup, since a C++ reference to the native object is of use to C++
    // callers and not to the script interface.
    return SelfMono(this);
}

void MonoBehaviour::Construct()
{
    gMonoCtor.Get()(this);
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<ScriptRuntime::Object> routine)
{
    return StartCoroutine_Auto(routine);
}

Ref<Coroutine> MonoBehaviour::StartCoroutine_Auto(Ref<ScriptRuntime::Object> routine)
{
    // Null is not tested here; the check sits in the native-side function, so it also covers
    // callers that come in through the internal call.
    return gStartCoroutineAuto.Get()(this, routine.Get());
}

Ref<Coroutine> MonoBehaviour::StartCoroutineByName(Ref<ScriptRuntime::String> methodName,
                                                   Ref<ScriptRuntime::Object> value)
{
    return gStartCoroutine.Get()(this, methodName.Get(), value.Get());
}

Ref<Coroutine> MonoBehaviour::StartCoroutineByName(Ref<ScriptRuntime::String> methodName)
{
    // The null selects the two-argument overload, which passes it on as the coroutine's missing
    // value.
    return StartCoroutineByName(methodName, nullptr);
}

void MonoBehaviour::StopCoroutineByName(Ref<ScriptRuntime::String> methodName)
{
    gStopCoroutine.Get()(this, methodName.Get());
}

void MonoBehaviour::StopCoroutineByEnumerator(Ref<ScriptRuntime::Object> routine)
{
    StopCoroutineViaEnumerator_Auto(routine);
}

void MonoBehaviour::StopCoroutineViaEnumerator_Auto(Ref<ScriptRuntime::Object> routine)
{
    gStopCoroutineViaEnumerator.Get()(this, routine.Get());
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    StopCoroutine_Auto(routine);
}

void MonoBehaviour::StopCoroutine_Auto(Ref<Coroutine> routine)
{
    // Passes the Coroutine script object itself; its native pointer is taken out on the native
    // side, after the null checks.
    gStopCoroutineAuto.Get()(this, routine.Get());
}

void MonoBehaviour::StopAllCoroutines()
{
    gStopAllCoroutines.Get()(this);
}

void MonoBehaviour::Invoke(Ref<ScriptRuntime::String> methodName, float time)
{
    gInvoke.Get()(this, methodName.Get(), time);
}

void MonoBehaviour::InvokeRepeating(Ref<ScriptRuntime::String> methodName, float time, float repeatRate)
{
    gInvokeRepeating.Get()(this, methodName.Get(), time, repeatRate);
}

void MonoBehaviour::CancelInvokeAll()
{
    // The null name is the agreed signal for cancelling everything.
    gCancelInvoke.Get()(this, nullptr);
}

void MonoBehaviour::CancelInvoke(Ref<ScriptRuntime::String> methodName)
{
    // Null here is the script's own mistake, not the cancel-all form.
    gCancelInvoke.Get()(this, ScriptingCheckNotNull(methodName.Get()));
}

bool MonoBehaviour::IsInvokingAny()
{
    return gIsInvoking.Get()(this, nullptr) != 0;
}

bool MonoBehaviour::IsInvoking(Ref<ScriptRuntime::String> methodName)
{
    // The check has to happen on this side. A null passed on would be answered as "is anything
    // being invoked" instead of raising.
    return gIsInvoking.Get()(this, ScriptingCheckNotNull(methodName.Get())) != 0;
}

bool MonoBehaviour::get_useGUILayout() const
{
    return gGetUseGUILayout.Get()(this) != 0;
}

void MonoBehaviour::set_useGUILayout(bool value)
{
    gSetUseGUILayout.Get()(this, value);
}

void MonoBehaviour::print(Ref<ScriptRuntime::Object> message)
{
    // Static, so it needs no live behaviour; the message object goes to Debug::Log as it is.
    Debug::Log(message);
}
} // namespace OrvexEngine
