#pragma once

// The script side's binding of internal calls: one slot per distinct call and
// unit, holding the lookup text ("OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)")
// and, once resolved, the native function. Every slot is bound once at start,
// right after the engine's calls are registered, so a name that resolves to
// nothing is reported then and not on the first call that needs it.
//
//   static InternalCallSlot<void (*)(const Transform*, Vector3*)> gGetPosition(
//       "OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)");
//   Vector3 Transform::get_position() const { Vector3 v{}; gGetPosition.Get()(this, &v); return v; }
//
// The native side registers the function under the name without its
// parameter list, with the same function type:
//
//   ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Transform::INTERNAL_get_position", Transform_INTERNAL_get_position);

#include <atomic>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "Runtime/Mono/InternalCallRegistration.h"

class InternalCallSlotBase
{
public:
    InternalCallSlotBase(const char* lookupText, const std::type_info& type);
    // Slots of a unit live as long as the program; a shorter-lived one (tests)
    // leaves the list when it goes.
    ~InternalCallSlotBase();
    InternalCallSlotBase(const InternalCallSlotBase&) = delete;
    InternalCallSlotBase& operator=(const InternalCallSlotBase&) = delete;

    const char* GetLookupText() const { return m_LookupText; }
    const std::type_info& GetType() const { return m_Type; }
    const void* GetCachedFunction() const { return m_Function.load(std::memory_order_relaxed); }
    // Resolves the lookup text and stores the result; null when nothing is
    // registered under it, or when the registered function has another type.
    const void* Bind();
    InternalCallSlotBase* GetNext() const { return m_Next; }
    // Back to unresolved (tests).
    void Unbind() { m_Function.store(nullptr, std::memory_order_relaxed); }

protected:
    // Bind, and a script exception naming the call when that fails.
    const void* BindOrRaise();

private:
    const char* m_LookupText;
    const std::type_info& m_Type;
    // Two threads that resolve together store the same pointer: a relaxed
    // store is enough, and the read on the call path is one plain load.
    std::atomic<const void*> m_Function;
    InternalCallSlotBase* m_Next;
};

template <class F>
class InternalCallSlot final : public InternalCallSlotBase
{
public:
    explicit InternalCallSlot(const char* lookupText)
        : InternalCallSlotBase(lookupText, typeid(F))
    {
    }
    F Get()
    {
        const void* function = GetCachedFunction();
        if (__builtin_expect(function == nullptr, 0))
            function = BindOrRaise();
        return reinterpret_cast<F>(const_cast<void*>(function));
    }
    // Null instead of an exception, for callers that must not throw (finalisers).
    F TryGet()
    {
        const void* function = GetCachedFunction();
        if (function == nullptr)
            function = Bind();
        return reinterpret_cast<F>(const_cast<void*>(function));
    }
};

// Binds every slot of the program; each lookup text that stays unresolved is
// logged as an error naming it, and added to failures when given. Returns the
// number of unresolved slots. RegisterAllInternalCalls runs it at start.
size_t BindInternalCallSlots(std::vector<std::string>* failures = nullptr);
size_t GetInternalCallSlotCount();
void ForEachInternalCallSlot(void (*visit)(InternalCallSlotBase& slot, void* user), void* user);

// The error logged (and raised on a call) for a lookup text that resolves to
// nothing, or to a function of another type.
std::string FormatUnresolvedInternalCall(const char* lookupText, bool wrongType);

// The engine's registrar for one internal call: enters the name in the
// engine's list and remembers the function's type for the binding check.
void AddEngineInternalCallWithType(const char* name, ScriptingInternalCallFunction function,
                                   const std::type_info& type);
// Registration names the engine's list holds more than once (each must be unique).
std::vector<std::string> GetDuplicateEngineInternalCalls();
// The type registered under a name (registration name or lookup text); null when none was recorded.
const std::type_info* GetEngineInternalCallType(const char* name);

struct TypedInternalCallRegistrar
{
    template <class F>
    TypedInternalCallRegistrar(const char* name, F* function)
    {
        AddEngineInternalCallWithType(name, reinterpret_cast<ScriptingInternalCallFunction>(function), typeid(F*));
    }
};
// Named by a counter, not the line: files compiled in one unity batch may
// register calls on the same line.
#define ORVEX_ENGINE_INTERNAL_CALL(name, function)                                                                     \
    static const TypedInternalCallRegistrar ORVEX_INTERNAL_CALL_CONCAT(sTypedInternalCall_, __COUNTER__)(name,         \
                                                                                                         &function)
