#pragma once
// System.Action`1: a callback of one argument that scripts hand to the engine
// (the game service's answers, for example). The target is a C++ callable.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/Invocation.h"

#include <functional>
#include <utility>

namespace ScriptRuntime
{
template <class T>
class Action final : public MulticastDelegate
{
public:
    using ScriptBase = MulticastDelegate;
    using Target = std::function<void(T)>;
    static const Class& StaticClass();
    const Class& GetClass() const override { return StaticClass(); }

    static Ref<Action> Create(Target target)
    {
        Ref<Action> action = New<Action>();
        action->m_Target = std::move(target);
        return action;
    }
    void Invoke(T value)
    {
        if (m_Target)
            m_Target(value);
    }

    Target m_Target;
};

template <class T>
const Class& Action<T>::StaticClass()
{
    static const Class& klass = ClassBuilder<Action<T>>::Build(
        kCoreLibraryName, "System", "Action`1",
        [](ClassBuilder<Action<T>>& c) { c.template Method<&Action::Invoke>("Invoke"); }, false);
    return klass;
}
} // namespace ScriptRuntime
