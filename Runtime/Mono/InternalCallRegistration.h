#pragma once

// The internal-call name table: native functions that script-side engine
// classes call, registered by "Namespace.Class::Method" (no parameter list), so
// every overload of a script method reaches the same function.
//
//   static void Input_GetAxisRaw(...);
//   ORVEX_INTERNAL_CALL("OrvexEngine.Input::GetAxisRaw", Input_GetAxisRaw);
//   ...
//   RegisterAllInternalCalls();   // InitScriptingRuntime does this once
//   auto fn = LookupInternalCall("OrvexEngine.Input::GetAxisRaw(string)");
//
// A file that registers its internal calls with the macro must be linked into
// the program (a script module, or referenced by its library's own code).

#include <cstddef>

typedef const void* ScriptingInternalCallFunction;

// Hands the pair to the runtime's table (own copy of the name; a name
// registered again replaces the earlier function).
void RegisterInternalCall(const char* name, ScriptingInternalCallFunction function);

// The engine's list: registrars added at static initialisation, in link order.
// RegisterEngineInternalCalls registers every entry of the list.
void AddEngineInternalCall(const char* name, ScriptingInternalCallFunction function);
void RegisterEngineInternalCalls();
size_t GetEngineInternalCallCount();
// RegisterEngineInternalCalls, then the optional modules' internal calls.
void RegisterAllInternalCalls();

// The full name with its parameter list first, then the name cut before "(";
// null when neither is registered.
ScriptingInternalCallFunction LookupInternalCall(const char* name);

struct InternalCallRegistrar
{
    template <class F>
    InternalCallRegistrar(const char* name, F* function)
    {
        AddEngineInternalCall(name, reinterpret_cast<ScriptingInternalCallFunction>(function));
    }
};
#define ORVEX_INTERNAL_CALL_CONCAT_INNER(a, b) a##b
#define ORVEX_INTERNAL_CALL_CONCAT(a, b) ORVEX_INTERNAL_CALL_CONCAT_INNER(a, b)
// Named by __COUNTER__, not __LINE__: a macro that registers several calls
// expands them on one line, and a unity batch puts many files in one unit.
#define ORVEX_INTERNAL_CALL(name, function)                                                                            \
    static const InternalCallRegistrar ORVEX_INTERNAL_CALL_CONCAT(sInternalCall_, __COUNTER__)(name, &function)
