#pragma once

// OrvexEngine.Events.OrvexEvent and OrvexEvent<T0..T3>: serializable events.
// Persistent calls are stored with the scene by target, method name and
// argument mode; runtime listeners are added by code. Every invoke runs the
// bound persistent calls first, then the runtime listeners.
//
//   class ScoreEvent : public OrvexEvent<float> { ORVEX_SCRIPT_OBJECT(ScoreEvent, OrvexEvent<float>) };
//   ORVEX_SCRIPT_CLASS(ScoreEvent, "Assembly-CSharp.dll", "", "ScoreEvent")
//   {
//       c.Attributes(ScriptRuntime::ClassAttr::Serializable);
//   }
//   // in the owner's script constructor: onScore = NewEvent<ScoreEvent>();

#include <array>
#include <initializer_list>
#include <span>
#include <utility>

#include "ScriptAPI/InvokableCall.h"
#include "ScriptAPI/InvokableCallList.h"
#include "ScriptAPI/PersistentCall.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace OrvexEngine
{
namespace Events
{
class OrvexEventBase : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(OrvexEventBase, ScriptRuntime::Object)
public:
    void ScriptConstructor();

    // The default text of the object, a space and the event's class name.
    Ref<ScriptRuntime::String> ToString() const;
    void OnBeforeSerialize() {}
    // Bound persistent calls are dropped and rebuilt on the next invoke;
    // runtime listeners stay.
    void OnAfterDeserialize();

    // The method a persistent call of mode EventDefined calls: parameters of
    // the event's argument types.
    virtual const ScriptRuntime::Method* FindMethod_Impl(const Ref<ScriptRuntime::String>& name,
                                                         const Ref<ScriptRuntime::Object>& targetObj) = 0;
    // The event's own call of its arity over (target, theFunction).
    virtual Ref<BaseInvokableCall> GetDelegate(const Ref<ScriptRuntime::Object>& target,
                                               const ScriptRuntime::Method* theFunction) = 0;

    void AddCall(Ref<BaseInvokableCall> call);
    // Removes runtime listeners of (targetObj, method); persistent calls are
    // never removed this way.
    void RemoveListener(const ScriptRuntime::Object* targetObj, const ScriptRuntime::Method* method);
    // Binds the persistent calls if needed, then runs every call with the array.
    void Invoke(const ObjectArray& parameters);

    const ScriptRuntime::Method* FindMethod(const PersistentCall& call);
    const ScriptRuntime::Method* FindMethod(const Ref<ScriptRuntime::String>& name,
                                            const Ref<ScriptRuntime::Object>& listener, PersistentListenerMode mode,
                                            const ScriptRuntime::Class* argumentType);
    // An instance method of that name on obj's class or one of its bases
    // (System.Object itself excluded) whose parameters take the argument
    // classes, primitive where they are primitive.
    static const ScriptRuntime::Method* GetValidMethodInfo(const Ref<ScriptRuntime::Object>& obj,
                                                           const Ref<ScriptRuntime::String>& functionName,
                                                           std::span<const ScriptRuntime::Class* const> argumentTypes);

    void RebuildPersistentCallsIfNeeded();
    void DirtyPersistentCalls();

    // The stored persistent calls; editing them takes effect once the event is
    // marked dirty again.
    PersistentCallGroup& GetPersistentCalls() { return *m_PersistentCalls; }
    InvokableCallList& GetCallList() { return Calls(); }

    Ref<InvokableCallList> m_Calls;
    Ref<PersistentCallGroup> m_PersistentCalls;
    Ref<ScriptRuntime::String> m_TypeName;
    bool m_CallsDirty;

private:
    InvokableCallList& Calls();
};

template <class... T>
class OrvexEvent : public OrvexEventBase
{
    static_assert(sizeof...(T) <= 4, "events take at most four arguments");

public:
    using ScriptBase = OrvexEventBase;
    using Action = OrvexAction<T...>;
    static const ScriptRuntime::Class& StaticClass();
    const ScriptRuntime::Class& GetClass() const override { return StaticClass(); }

    void ScriptConstructor() { m_InvokeArray = ObjectArray::New(sizeof...(T)); }

    void AddListener(Ref<Action> call) { AddCall(GetDelegate(std::move(call))); }
    void RemoveListener(const Ref<Action>& call)
    {
        if (call)
            OrvexEventBase::RemoveListener(call->get_Target().Get(), call->get_Method());
    }
    // The arguments go through the event's one reused array.
    void Invoke(T... args)
    {
        StoreArguments(std::index_sequence_for<T...>{}, args...);
        OrvexEventBase::Invoke(m_InvokeArray);
    }

    const ScriptRuntime::Method* FindMethod_Impl(const Ref<ScriptRuntime::String>& name,
                                                 const Ref<ScriptRuntime::Object>& targetObj) override
    {
        const std::array<const ScriptRuntime::Class*, sizeof...(T)> types{
            &ScriptRuntime::Detail::ElementClassOf<T>()...};
        return GetValidMethodInfo(targetObj, name, types);
    }
    Ref<BaseInvokableCall> GetDelegate(const Ref<ScriptRuntime::Object>& target,
                                       const ScriptRuntime::Method* theFunction) override
    {
        return InvokableCall<T...>::Create(target, theFunction);
    }
    static Ref<BaseInvokableCall> GetDelegate(Ref<Action> action)
    {
        return InvokableCall<T...>::Create(std::move(action));
    }

    ObjectArray m_InvokeArray;

private:
    template <size_t... I>
    void StoreArguments(std::index_sequence<I...>, const T&... args)
    {
        ((m_InvokeArray[I] = Detail::ToObject(args)), ...);
    }
};

// A new event of class E with its script constructors run.
template <class E>
Ref<E> NewEvent()
{
    Ref<E> event = ScriptRuntime::New<E>();
    if (Ref<ScriptRuntime::Exception> exception = ScriptRuntime::InvokeDefaultConstructor(event.Get()))
        ScriptRuntime::Throw(exception);
    return event;
}

template <class... T>
const ScriptRuntime::Class& OrvexEvent<T...>::StaticClass()
{
    static const std::string name =
        sizeof...(T) == 0 ? std::string("OrvexEvent")
                          : Detail::GenericName("OrvexEvent", {&ScriptRuntime::Detail::ElementClassOf<T>()...});
    static const ScriptRuntime::Class& klass = ScriptRuntime::ClassBuilder<OrvexEvent>::Build(
        ScriptRuntime::kEngineModuleName, "OrvexEngine.Events", name,
        [](ScriptRuntime::ClassBuilder<OrvexEvent>& c)
        {
            c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Serializable);
            c.Field("m_InvokeArray", &OrvexEvent::m_InvokeArray, ScriptRuntime::FieldAttr::Private);
            c.Constructor(&OrvexEvent::ScriptConstructor);
            c.template Method<static_cast<void (OrvexEvent::*)(T...)>(&OrvexEvent::Invoke)>("Invoke");
            if constexpr (sizeof...(T) > 0)
            {
                c.template Method<&OrvexEvent::AddListener>("AddListener");
                c.template Method<static_cast<void (OrvexEvent::*)(const Ref<Action>&)>(&OrvexEvent::RemoveListener)>(
                    "RemoveListener");
            }
        },
        false);
    return klass;
}
} // namespace Events
} // namespace OrvexEngine
