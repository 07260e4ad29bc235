#pragma once

// What the demo's behaviours report goes to the engine's log, as any script's.

#include <string>

#include "ScriptAPI/Debug.h"

namespace DemoContent
{
inline void Log(const std::string& text)
{
    OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8(text));
}
} // namespace DemoContent
