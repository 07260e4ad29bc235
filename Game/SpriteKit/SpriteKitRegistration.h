#pragma once

// The sprite kit's registry module and its registration shorthands. The kit
// is script code of its own, in a module the game's module sits above: it
// knows the script API and nothing of the game.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace SpriteKitRegistration
{
inline constexpr const char* kModule = "Assembly-CSharp-firstpass.dll";
// Stored with the object (level data).
inline constexpr uint32_t kStored = ScriptRuntime::FieldAttr::Public;
// Run-time state: walked by the collector, never stored.
inline constexpr uint32_t kRuntime = ScriptRuntime::FieldAttr::Public | ScriptRuntime::FieldAttr::NotSerialized;
inline constexpr uint32_t kVirtual = ScriptRuntime::MethodAttr::Public | ScriptRuntime::MethodAttr::Virtual;
} // namespace SpriteKitRegistration
