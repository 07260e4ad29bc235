#pragma once

// What the samples print goes to the engine's log, as any script's. The one
// line of a sample's end state starts "Sample end state:", which the sample's
// check reads (Samples/check-sample.py).

#include <cstdio>
#include <string>

#include "ScriptAPI/Debug.h"

namespace Samples
{
inline void Log(const std::string& text)
{
    OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8(text));
}

// "key=value key=value ...": printed once, when the sample is over.
inline void PrintEndState(const std::string& pairs)
{
    Log("Sample end state: " + pairs);
}

// Numbers in the end state carry three decimals.
inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", double(value));
    return text;
}
} // namespace Samples
