#pragma once
// Appends one code point to UTF-8 text, for the runtime's own encoders.

#include <cstdint>
#include <string>

namespace ScriptRuntime::Detail
{
void AppendUtf8(std::string& out, uint32_t codePoint);
} // namespace ScriptRuntime::Detail
