#pragma once

// Shorthands for registering game classes: level data are public serialized
// fields; run-time state is registered too (the collector walks its
// references, scripts reach it by name) but never stored.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace GameRegistration
{
inline constexpr uint32_t kLevelData = ScriptRuntime::FieldAttr::Public;
inline constexpr uint32_t kRuntime = ScriptRuntime::FieldAttr::Public | ScriptRuntime::FieldAttr::NotSerialized;
inline constexpr uint32_t kVirtual = ScriptRuntime::MethodAttr::Public | ScriptRuntime::MethodAttr::Virtual;
inline constexpr const char* kModule = "Assembly-CSharp.dll";
} // namespace GameRegistration
