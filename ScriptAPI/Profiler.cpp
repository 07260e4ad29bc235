/*
 * Reports the engine's allocation total to scripts: the class method calls through its slot, and
 * the function registered under that name asks the memory label manager.
 */
#include "ScriptAPI/Profiler.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Core/Memory/MemoryManager.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Profiler, "OrvexEngine.dll", "OrvexEngine", "Profiler")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&OrvexEngine::Profiler::GetTotalAllocatedMemory>("GetTotalAllocatedMemory");
}

namespace OrvexEngine
{
static uint32_t Profiler_GetTotalAllocatedMemory()
{
    // The cast keeps the low 32 bits, so a total of 4294967296 + 100 bytes reads as 100.
    return static_cast<uint32_t>(GetMemoryLabelManager().GetTotalAllocatedMemory());
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Profiler::GetTotalAllocatedMemory", Profiler_GetTotalAllocatedMemory);
static InternalCallSlot<decltype(&Profiler_GetTotalAllocatedMemory)> gGetTotalAllocatedMemory(
    "OrvexEngine.Profiler::GetTotalAllocatedMemory()");

uint32_t Profiler::GetTotalAllocatedMemory()
{
    return gGetTotalAllocatedMemory.Get()();
}
} // namespace OrvexEngine
