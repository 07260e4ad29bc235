#pragma once

// An object's first component of a class, asked of the object again only when
// the object is another one or that component is gone. Components join an
// object at the end of its list and never move, so the first one found stays
// the first while it lives; a missing one is asked for every time.

#include "Game/Base/GameLookup.h"

template <class T>
class KeptFirstComponent
{
public:
    // `host` (a game object or one of its components) must be alive.
    template <class Host>
    T* Of(const ScriptRuntime::Ref<Host>& host)
    {
        const ScriptRuntime::Object* asked = host.Get();
        if (asked != m_Host.Get() || !Game::Alive(m_Component))
        {
            // The host is held, so that no other object takes its address.
            m_Host = ScriptRuntime::Ref<ScriptRuntime::Object>(host.Get());
            m_Component = host->template GetComponent<T>();
        }
        return m_Component.Get();
    }

private:
    ScriptRuntime::Ref<ScriptRuntime::Object> m_Host;
    ScriptRuntime::Ref<T> m_Component;
};
