#pragma once

// The game's one text order: ordinal, by UTF-16 code unit, the same on every
// machine and in every locale (a culture-aware order would make the logic
// registry's order depend on the system's language). A null text orders
// before any other, as the platform's comparison has it.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace Game
{
// Negative, zero or positive.
int32_t CompareOrdinal(const ScriptRuntime::Ref<ScriptRuntime::String>& a,
                       const ScriptRuntime::Ref<ScriptRuntime::String>& b);
bool EqualOrdinal(const ScriptRuntime::Ref<ScriptRuntime::String>& a,
                  const ScriptRuntime::Ref<ScriptRuntime::String>& b);
} // namespace Game
