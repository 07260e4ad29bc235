#pragma once

// OrvexEngine.Events.OrvexAction and OrvexAction<T0..T3>: callbacks returning
// nothing, bound to a target object (null for a static method) and a method
// of the script registry. Callbacks combine; a combination calls its members
// in the order they were combined.
//
//   Ref<OrvexAction<float>> onValue =
//       OrvexAction<float>::Create(self, *self->GetClass().FindMethod("SetVolume", 1));

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
namespace Events
{
class OrvexActionBase : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(OrvexActionBase, ScriptRuntime::MulticastDelegate)
public:
    // The target and method of the callback; for a combination, those of its
    // last member.
    const ScriptRuntime::Ref<ScriptRuntime::Object>& get_Target() const;
    const ScriptRuntime::Method* get_Method() const;
    // Members in call order (the callback itself when it is not combined).
    size_t GetMemberCount() const;

    // A new callback of a's class calling a's members, then b's. Either may be
    // null (the other is answered); classes must agree.
    static ScriptRuntime::Ref<OrvexActionBase> Combine(const ScriptRuntime::Ref<OrvexActionBase>& a,
                                                       const ScriptRuntime::Ref<OrvexActionBase>& b);

protected:
    // Binds (target, method); raises System.ArgumentException when the method
    // does not take `arity` parameters. A null target for an instance method is
    // kept: invokable calls skip such a callback, a direct call raises.
    void Bind(ScriptRuntime::Ref<ScriptRuntime::Object> target, const ScriptRuntime::Method& method, size_t arity);
    // Calls each member with the argument vector (values by address, references
    // as the object); an exception raised by a member propagates and the rest
    // are not called.
    void InvokeMembers(void* const* args) const;

public:
    ScriptRuntime::Ref<ScriptRuntime::Object> m_target;
    const ScriptRuntime::Method* m_method;
    // Members of a combination, else null.
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexActionBase>> m_InvocationList;

private:
    void InvokeOne(void* const* args) const;
};

namespace Detail
{
// Address a callback passes for one argument: the object for references, the
// value's address for values.
template <class T>
void* ArgumentAddress(T& value)
{
    if constexpr (ScriptRuntime::RefTraits<T>::kIsRef)
        return value.Get();
    else
        return &value;
}

// "OrvexAction`1[System.Single]" and the like.
std::string GenericName(const char* definition, std::initializer_list<const ScriptRuntime::Class*> arguments);
} // namespace Detail

template <class... T>
class OrvexAction final : public OrvexActionBase
{
    static_assert(sizeof...(T) <= 4, "callbacks take at most four arguments");

public:
    using ScriptBase = OrvexActionBase;
    static const ScriptRuntime::Class& StaticClass();
    const ScriptRuntime::Class& GetClass() const override { return StaticClass(); }

    static ScriptRuntime::Ref<OrvexAction> Create(ScriptRuntime::Ref<ScriptRuntime::Object> target,
                                                  const ScriptRuntime::Method& method)
    {
        ScriptRuntime::Ref<OrvexAction> action = ScriptRuntime::New<OrvexAction>();
        action->Bind(std::move(target), method, sizeof...(T));
        return action;
    }
    static ScriptRuntime::Ref<OrvexAction> Combine(const ScriptRuntime::Ref<OrvexAction>& a,
                                                   const ScriptRuntime::Ref<OrvexAction>& b)
    {
        ScriptRuntime::Ref<OrvexActionBase> combined = OrvexActionBase::Combine(a, b);
        return ScriptRuntime::Ref<OrvexAction>(static_cast<OrvexAction*>(combined.Get()));
    }

    void Invoke(T... args)
    {
        std::array<void*, sizeof...(T) + 1> argv{Detail::ArgumentAddress(args)..., nullptr};
        InvokeMembers(argv.data());
    }
};

template <class... T>
const ScriptRuntime::Class& OrvexAction<T...>::StaticClass()
{
    static const std::string name =
        sizeof...(T) == 0 ? std::string("OrvexAction")
                          : Detail::GenericName("OrvexAction", {&ScriptRuntime::Detail::ElementClassOf<T>()...});
    static const ScriptRuntime::Class& klass = ScriptRuntime::ClassBuilder<OrvexAction>::Build(
        ScriptRuntime::kEngineModuleName, "OrvexEngine.Events", name,
        [](ScriptRuntime::ClassBuilder<OrvexAction>& c)
        {
            c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
            c.template Method<&OrvexAction::Invoke>("Invoke", ScriptRuntime::MethodAttr::Public |
                                                                  ScriptRuntime::MethodAttr::Virtual);
        },
        false);
    return klass;
}
} // namespace Events
} // namespace OrvexEngine
