#include "ScriptAPI/MonoBehaviour.h"

#include "ScriptAPI/Debug.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Behaviour, "OrvexEngine.dll", "OrvexEngine", "Behaviour")
{
    using OrvexEngine::Behaviour;
    c.Method("get_enabled", &Behaviour::get_enabled);
    c.Method("set_enabled", &Behaviour::set_enabled);
    c.Method("get_isActiveAndEnabled", &Behaviour::get_isActiveAndEnabled);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::MonoBehaviour, "OrvexEngine.dll", "OrvexEngine", "MonoBehaviour")
{
    using OrvexEngine::MonoBehaviour;
    c.Method("StartCoroutine", static_cast<ScriptRuntime::Ref<OrvexEngine::Coroutine> (MonoBehaviour::*)(
                                   ScriptRuntime::Ref<ScriptRuntime::Object>)>(&MonoBehaviour::StartCoroutine));
    c.Method("StartCoroutine_Auto", &MonoBehaviour::StartCoroutine_Auto);
    c.Method("StartCoroutine", &MonoBehaviour::StartCoroutineByName);
    c.Method("StopCoroutine", &MonoBehaviour::StopCoroutineByName);
    c.Method("StopCoroutine", &MonoBehaviour::StopCoroutineByEnumerator);
    c.Method("StopCoroutine", &MonoBehaviour::StopCoroutine);
    c.Method("StopAllCoroutines", &MonoBehaviour::StopAllCoroutines);
    c.Method("Invoke", &MonoBehaviour::Invoke);
    c.Method("InvokeRepeating", &MonoBehaviour::InvokeRepeating);
    c.Method("CancelInvoke", &MonoBehaviour::CancelInvokeAll);
    c.Method("CancelInvoke", &MonoBehaviour::CancelInvoke);
    c.Method("IsInvoking", &MonoBehaviour::IsInvokingAny);
    c.Method("IsInvoking", &MonoBehaviour::IsInvoking);
    c.Method("get_useGUILayout", &MonoBehaviour::get_useGUILayout);
    c.Method("set_useGUILayout", &MonoBehaviour::set_useGUILayout);
    c.Method("print", &MonoBehaviour::print);
}

namespace OrvexEngine
{
namespace
{
::Behaviour& NativeBehaviour(const Object& object)
{
    return static_cast<::Behaviour&>(object.GetNativeObjectChecked());
}

std::string Text(const Ref<ScriptRuntime::String>& text)
{
    return ScriptRuntime::ToUtf8(ScriptingCheckNotNull(text.Get()));
}

Ref<Coroutine> AsCoroutine(ScriptingObjectRef wrapper)
{
    return ScriptRuntime::As<Coroutine>(wrapper);
}
} // namespace

bool Behaviour::get_enabled() const
{
    return NativeBehaviour(*this).GetEnabled();
}

void Behaviour::set_enabled(bool value)
{
    NativeBehaviour(*this).SetEnabled(value);
}

bool Behaviour::get_isActiveAndEnabled() const
{
    ::Behaviour& native = NativeBehaviour(*this);
    return native.GetEnabled() && native.IsActive();
}

::MonoBehaviour& MonoBehaviour::Native() const
{
    return static_cast<::MonoBehaviour&>(GetNativeObjectChecked());
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<ScriptRuntime::Object> routine)
{
    return AsCoroutine(Native().StartCoroutineManaged(routine.Get()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutineByName(Ref<ScriptRuntime::String> methodName,
                                                   Ref<ScriptRuntime::Object> value)
{
    return AsCoroutine(Native().StartCoroutineByNameManaged(Text(methodName).c_str(), value.Get()));
}

void MonoBehaviour::StopCoroutineByName(Ref<ScriptRuntime::String> methodName)
{
    Native().StopCoroutineByName(Text(methodName).c_str());
}

void MonoBehaviour::StopCoroutineByEnumerator(Ref<ScriptRuntime::Object> routine)
{
    Native().StopCoroutineByEnumerator(routine.Get());
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    Native().StopCoroutineByHandle(routine ? static_cast<::Coroutine*>(routine->m_Ptr) : nullptr);
}

void MonoBehaviour::StopAllCoroutines()
{
    Native().StopAllCoroutines();
}

void MonoBehaviour::Invoke(Ref<ScriptRuntime::String> methodName, float time)
{
    InvokeByName(&Native(), Text(methodName), time);
}

void MonoBehaviour::InvokeRepeating(Ref<ScriptRuntime::String> methodName, float time, float repeatRate)
{
    InvokeRepeatingByName(&Native(), Text(methodName), time, repeatRate);
}

void MonoBehaviour::CancelInvokeAll()
{
    CancelAllInvokes(&Native());
}

void MonoBehaviour::CancelInvoke(Ref<ScriptRuntime::String> methodName)
{
    CancelInvokeByName(&Native(), Text(methodName));
}

bool MonoBehaviour::IsInvokingAny()
{
    return ::IsInvokingAny(&Native());
}

bool MonoBehaviour::IsInvoking(Ref<ScriptRuntime::String> methodName)
{
    return IsInvokingByName(&Native(), Text(methodName));
}

bool MonoBehaviour::get_useGUILayout() const
{
    return Native().GetUseGUILayout();
}

void MonoBehaviour::set_useGUILayout(bool value)
{
    Native().SetUseGUILayout(value);
}

void MonoBehaviour::print(Ref<ScriptRuntime::Object> message)
{
    Debug::Log(message);
}
} // namespace OrvexEngine
