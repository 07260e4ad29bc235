#pragma once

// OrvexEngine.Profiler: the memory statistics scripts can read.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class Profiler final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Profiler, ScriptRuntime::Object)
public:
    // Bytes the memory manager's allocators report as handed out, cut to 32 bits.
    static uint32_t GetTotalAllocatedMemory();
};
} // namespace OrvexEngine
