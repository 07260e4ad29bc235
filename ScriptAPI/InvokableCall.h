/*
 * Turns an event's object array into a typed call. Invoke checks the array's length, then each
 * element's type, asks AllowInvoke about the callback, and only then unboxes the elements and
 * calls it. CachedInvokableCall takes the same path with its own one-element array. An event finds
 * a listener again through Find, by target and method. Each instantiation builds its script class
 * on the first StaticClass call.
 */
#pragma once

// The typed listeners of events: InvokableCall (no argument) and
// InvokableCall<T0..T3> call an OrvexAction of their arity;
// CachedInvokableCall<T0> calls it with one stored argument whatever the event
// passes.

#include <array>
#include <string>
#include <utility>

#include "ScriptAPI/BaseInvokableCall.h"
#include "ScriptAPI/OrvexAction.h"

namespace OrvexEngine
{
namespace Events
{
namespace Detail
{
// An argument as the object array holds it: references as they are, values boxed.
template <class T>
ScriptRuntime::Ref<ScriptRuntime::Object> ToObject(const T& value)
{
    // Decided at compile time, so Box is not even instantiated for reference types.
    if constexpr (ScriptRuntime::RefTraits<T>::kIsRef)
        return ScriptRuntime::Ref<ScriptRuntime::Object>(value.Get());
    else
        return ScriptRuntime::Box(value);
}

// The reverse, after the type check: a null value type raises
// System.NullReferenceException.
template <class T>
T FromObject(const ScriptRuntime::Ref<ScriptRuntime::Object>& object)
{
    // The static_cast tests nothing at run time, so the element's type must have been checked
    // beforehand. A null reference stays null.
    if constexpr (ScriptRuntime::RefTraits<T>::kIsRef)
        return T(static_cast<typename ScriptRuntime::RefTraits<T>::Target*>(object.Get()));
    else
        return ScriptRuntime::Unbox<T>(object);
}

// Never returns, so the code after a failed length test can rely on the right count.
[[noreturn]] void RaiseArgumentCount(size_t expected);
} // namespace Detail

template <class... T>
class InvokableCall : public BaseInvokableCall
{
    static_assert(sizeof...(T) <= 4, "calls take at most four arguments");

public:
    using ScriptBase = BaseInvokableCall;
    using Action = OrvexAction<T...>;
    static const ScriptRuntime::Class& StaticClass();
    const ScriptRuntime::Class& GetClass() const override { return StaticClass(); }

    // (target, theFunction): System.ArgumentNullException when either is null.
    static ScriptRuntime::Ref<InvokableCall> Create(ScriptRuntime::Ref<ScriptRuntime::Object> target,
                                                    const ScriptRuntime::Method* theFunction)
    {
        ScriptRuntime::Ref<InvokableCall> call = ScriptRuntime::New<InvokableCall>();
        call->Construct(std::move(target), theFunction);
        return call;
    }
    // Wraps a callback as it is; nothing is checked.
    static ScriptRuntime::Ref<InvokableCall> Create(ScriptRuntime::Ref<Action> action)
    {
        // Construct is skipped, so a null action is stored too; Find answers false for such a
        // call.
        ScriptRuntime::Ref<InvokableCall> call = ScriptRuntime::New<InvokableCall>();
        call->Delegate = std::move(action);
        return call;
    }

    void Invoke(const ObjectArray& args) override
    {
        if constexpr (sizeof...(T) == 0)
        {
            // With no parameters the array is ignored, whatever its length, and may be null.
            if (AllowInvoke(Delegate.Get()))
                Delegate->Invoke();
        }
        else
            InvokeWith(args, std::index_sequence_for<T...>{});
    }
    bool Find(const ScriptRuntime::Object* targetObj, const ScriptRuntime::Method* method) const override
    {
        // The target is compared by identity, and both target and method have to match.
        return Delegate && Delegate->get_Target().Get() == targetObj && Delegate->get_Method() == method;
    }

    ScriptRuntime::Ref<Action> Delegate;

protected:
    void Construct(ScriptRuntime::Ref<ScriptRuntime::Object> target, const ScriptRuntime::Method* theFunction)
    {
        // Must come before the next statement, which dereferences theFunction and moves the target
        // away.
        CheckTargetAndFunction(target.Get(), theFunction);
        Delegate = Action::Create(std::move(target), *theFunction);
    }

private:
    template <size_t... I>
    void InvokeWith(const ObjectArray& args, std::index_sequence<I...>)
    {
        // A null array counts as a wrong size. For two parameters, an array of one or three
        // elements raises with expected size 2.
        if (!args || args.Length() != sizeof...(T))
            Detail::RaiseArgumentCount(sizeof...(T));
        // Checked in argument order, before anything is called.
        (ThrowOnInvalidArg(ScriptRuntime::Detail::ElementClassOf<T>(), args[I].Get()), ...);
        // Asked after the checks, so bad arguments raise even if the callback may not be invoked.
        if (AllowInvoke(Delegate.Get()))
            Delegate->Invoke(Detail::FromObject<T>(args[I])...);
    }
};

// Its Create hides the base's two, so a cached call is made with a target, a function and an
// argument.
template <class T0>
class CachedInvokableCall final : public InvokableCall<T0>
{
public:
    using ScriptBase = InvokableCall<T0>;
    static const ScriptRuntime::Class& StaticClass();
    const ScriptRuntime::Class& GetClass() const override { return StaticClass(); }

    static ScriptRuntime::Ref<CachedInvokableCall> Create(ScriptRuntime::Ref<ScriptRuntime::Object> target,
                                                          const ScriptRuntime::Method* theFunction, const T0& argument)
    {
        ScriptRuntime::Ref<CachedInvokableCall> call = ScriptRuntime::New<CachedInvokableCall>();
        call->m_Arg1 = ObjectArray::New(1);
        call->Construct(std::move(target), theFunction);
        // Boxed once at creation, so changing the caller's variable later has no effect on the
        // call.
        call->m_Arg1[0] = Detail::ToObject(argument);
        return call;
    }

    // The event's arguments are ignored: the stored one goes instead.
    void Invoke(const ObjectArray&) override { InvokableCall<T0>::Invoke(m_Arg1); }

    // Holds exactly one element, the count the base Invoke demands for one parameter. The base is
    // called by its qualified name; a virtual call would land in this class's Invoke again.
    ObjectArray m_Arg1;
};

template <class... T>
const ScriptRuntime::Class& InvokableCall<T...>::StaticClass()
{
    // Declared before klass because Build uses it. Both are function-local statics, made once for
    // each set of argument types.
    static const std::string name =
        sizeof...(T) == 0 ? std::string("InvokableCall")
                          : Detail::GenericName("InvokableCall", {&ScriptRuntime::Detail::ElementClassOf<T>()...});
    static const ScriptRuntime::Class& klass = ScriptRuntime::ClassBuilder<InvokableCall>::Build(
        ScriptRuntime::kEngineModuleName, "OrvexEngine.Events", name,
        [](ScriptRuntime::ClassBuilder<InvokableCall>& c)
        {
            c.Field("Delegate", &InvokableCall::Delegate, ScriptRuntime::FieldAttr::Private);
            // The template keyword is needed because the type of c depends on T.
            c.template Method<static_cast<void (InvokableCall::*)(const ObjectArray&)>(&InvokableCall::Invoke)>(
                "Invoke", ScriptRuntime::MethodAttr::Public | ScriptRuntime::MethodAttr::Virtual);
        },
        false);
    return klass;
}

template <class T0>
const ScriptRuntime::Class& CachedInvokableCall<T0>::StaticClass()
{
    static const std::string name =
        Detail::GenericName("CachedInvokableCall", {&ScriptRuntime::Detail::ElementClassOf<T0>()});
    static const ScriptRuntime::Class& klass = ScriptRuntime::ClassBuilder<CachedInvokableCall>::Build(
        ScriptRuntime::kEngineModuleName, "OrvexEngine.Events", name,
        [](ScriptRuntime::ClassBuilder<CachedInvokableCall>& c)
        {
            c.Attributes(ScriptRuntime::ClassAttr::Sealed);
            // Only the added field is listed; Invoke is registered as virtual by the base class.
            c.Field("m_Arg1", &CachedInvokableCall::m_Arg1, ScriptRuntime::FieldAttr::Private);
        },
        false);
    return klass;
}
} // namespace Events
} // namespace OrvexEngine
