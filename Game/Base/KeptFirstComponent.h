#pragma once

// An object's first component of a class, asked of the object again only when
// the object is another one or that component is gone. Components join an
// object at the end of its list and never move, so the first one found stays
// the first while it lives; a missing one is asked for every time. A
// transform lives as long as its object, so a kept one is never asked again.

#include <type_traits>

#include "Game/Base/GameLookup.h"

template <class T>
class KeptFirstComponent
{
public:
    // Of another object: `host` (a game object or one of its components) must be alive.
    template <class Host>
    T* Of(const ScriptRuntime::Ref<Host>& host)
    {
        const ScriptRuntime::Object* asked = host.Get();
        if (asked != m_Host.Get() || !KeptAlive())
        {
            // The host is held, so that no other object takes its address.
            m_Host = ScriptRuntime::Ref<ScriptRuntime::Object>(host.Get());
            m_Component = host->template GetComponent<T>();
        }
        return m_Component.Get();
    }

    // Of the object of `self`, the component this keeper is a member of (so
    // it is not held): kept for self's native object, `ask(self)` otherwise.
    // Without a native object it is asked every time, as a fresh call would.
    template <class Self, class Ask>
    const ScriptRuntime::Ref<T>& OfOwn(const Self& self, Ask ask)
    {
        const void* native = self.GetNativeObject();
        if (native != nullptr && native == m_Native && KeptAlive())
            return m_Component;
        return AskAgain(self, native, ask);
    }

private:
    // Out of line: the kept answer is the common one.
    template <class Self, class Ask>
    [[gnu::noinline]] const ScriptRuntime::Ref<T>& AskAgain(const Self& self, const void* native, Ask ask)
    {
        m_Component = ask(self);
        m_Native = native;
        return m_Component;
    }
    bool KeptAlive() const
    {
        if constexpr (std::is_same_v<T, OrvexEngine::Transform>)
            return true;
        else
            return Game::Alive(m_Component);
    }

    ScriptRuntime::Ref<ScriptRuntime::Object> m_Host;
    const void* m_Native = nullptr; // the native object of the OfOwn host it was found for
    ScriptRuntime::Ref<T> m_Component;
};
