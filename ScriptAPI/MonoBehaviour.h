#pragma once

// OrvexEngine.Behaviour and OrvexEngine.MonoBehaviour, the base of the game's
// behaviours. The engine calls a behaviour's Awake, OnEnable, Start, Update,
// ... by name; the methods here are what scripts call on themselves.

#include "ScriptAPI/Component.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/YieldInstructions.h"

class MonoBehaviour;

namespace OrvexEngine
{
class Behaviour : public Component
{
    ORVEX_SCRIPT_OBJECT(Behaviour, Component)
public:
    bool get_enabled() const;
    void set_enabled(bool value);
    bool get_isActiveAndEnabled() const;
};

class MonoBehaviour : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(MonoBehaviour, Behaviour)
public:
    // routine: an IEnumerator.
    Ref<Coroutine> StartCoroutine(Ref<ScriptRuntime::Object> routine);
    Ref<Coroutine> StartCoroutine(const ScriptRuntime::Enumerator& routine)
    {
        return StartCoroutine(ScriptRuntime::Ref<ScriptRuntime::Object>(routine.GetObject()));
    }
    // A null routine raises the null-reference exception "(null)".
    Ref<Coroutine> StartCoroutine_Auto(Ref<ScriptRuntime::Object> routine);
    Ref<Coroutine> StartCoroutineByName(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value);
    Ref<Coroutine> StartCoroutineByName(Ref<ScriptRuntime::String> methodName);
    void StopCoroutineByName(Ref<ScriptRuntime::String> methodName);
    void StopCoroutineByEnumerator(Ref<ScriptRuntime::Object> routine);
    void StopCoroutineViaEnumerator_Auto(Ref<ScriptRuntime::Object> routine);
    void StopCoroutine(Ref<Coroutine> routine);
    // A null handle, or one the engine never started, raises "(null)".
    void StopCoroutine_Auto(Ref<Coroutine> routine);
    // The script constructor every game script chains to; it does nothing.
    void Construct();
    void StopAllCoroutines();

    void Invoke(Ref<ScriptRuntime::String> methodName, float time);
    void InvokeRepeating(Ref<ScriptRuntime::String> methodName, float time, float repeatRate);
    void CancelInvokeAll();
    void CancelInvoke(Ref<ScriptRuntime::String> methodName);
    bool IsInvokingAny();
    bool IsInvoking(Ref<ScriptRuntime::String> methodName);

    bool get_useGUILayout() const;
    void set_useGUILayout(bool value);

    static void print(Ref<ScriptRuntime::Object> message);

protected:
    // The native behaviour; a null-reference exception when it is gone.
    ::MonoBehaviour& Native() const;
};
} // namespace OrvexEngine
