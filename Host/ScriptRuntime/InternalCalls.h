#pragma once
// The runtime's internal-call table: native functions that script-side classes call,
// registered by name ("Namespace.Class::Method", no parameter list).

#include <string_view>

namespace ScriptRuntime
{
using InternalCallFunction = const void*;

// Stores its own copy of the name; a name registered again replaces the function.
void AddInternalCall(std::string_view name, InternalCallFunction function);
// Looks up the full name with its parameter list ("...::Method(int,float)") and, when
// that is absent, the name cut before the first "("; null when neither is registered.
InternalCallFunction ResolveInternalCall(std::string_view name);
} // namespace ScriptRuntime
