#pragma once

// The seat of one module interface. A module that a build may leave out, or
// that registers late, is reached only through its interface: while it is
// registered the slot holds its object, otherwise the interface's null
// implementation, which does the harmless default. Callers therefore call
// through a reference that is never null and ask IsPresent only when they
// must tell whether the real module is there.
//
// The slot borrows the module: the module keeps ownership and unregisters
// before it is destroyed. Registration happens on the main thread while no
// other thread uses the slot (at start-up, shutdown or in a test's set-up).

template <class Interface>
class ModuleSlot
{
public:
    explicit constexpr ModuleSlot(Interface& nullModule)
        : m_Null(&nullModule),
          m_Current(&nullModule)
    {
    }
    ModuleSlot(const ModuleSlot&) = delete;
    ModuleSlot& operator=(const ModuleSlot&) = delete;

    Interface& Get() const { return *m_Current; }
    Interface* operator->() const { return m_Current; }

    // The registered module; null while the null implementation stands in.
    Interface* GetRegistered() const { return m_Current == m_Null ? nullptr : m_Current; }
    bool IsPresent() const { return m_Current != m_Null; }
    Interface& GetNull() const { return *m_Null; }

    // Registers the module; null unregisters and brings the null implementation back.
    void Set(Interface* module) { m_Current = module != nullptr ? module : m_Null; }

private:
    Interface* m_Null;
    Interface* m_Current;
};

// Every interface's slot. The header that declares an interface and its null
// implementation also defines the slot, with ORVEX_DEFINE_MODULE_SLOT.
template <class Interface>
ModuleSlot<Interface>& GetModuleSlot();

// Storage of a slot and of its null implementation, both constant-initialised
// so that a module may register from any static initialiser. Inline, so that
// a call through a slot costs no more than a call through a function pointer.
template <class Interface, class Null>
inline ModuleSlot<Interface>& DefineModuleSlot()
{
    static constinit Null null;
    static constinit ModuleSlot<Interface> slot(null);
    return slot;
}

#define ORVEX_DEFINE_MODULE_SLOT(Interface, Null)                                                                      \
    template <>                                                                                                        \
    inline ModuleSlot<Interface>& GetModuleSlot<Interface>()                                                           \
    {                                                                                                                  \
        return DefineModuleSlot<Interface, Null>();                                                                    \
    }

// The registered module or the null implementation: never null.
template <class Interface>
inline Interface& GetModule()
{
    return GetModuleSlot<Interface>().Get();
}

// Registers a module for a scope and puts back whatever was registered before
// (tests, which run in any order, leave the slots as they found them).
template <class Interface>
class ScopedModuleRegistration
{
public:
    explicit ScopedModuleRegistration(Interface& module)
        : m_Previous(GetModuleSlot<Interface>().GetRegistered())
    {
        GetModuleSlot<Interface>().Set(&module);
    }
    ~ScopedModuleRegistration() { GetModuleSlot<Interface>().Set(m_Previous); }
    ScopedModuleRegistration(const ScopedModuleRegistration&) = delete;
    ScopedModuleRegistration& operator=(const ScopedModuleRegistration&) = delete;

private:
    Interface* m_Previous;
};
