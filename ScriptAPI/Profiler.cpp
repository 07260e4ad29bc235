#include "ScriptAPI/Profiler.h"

#include "Runtime/Core/Memory/MemoryManager.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Profiler, "OrvexEngine.dll", "OrvexEngine", "Profiler")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("GetTotalAllocatedMemory", &OrvexEngine::Profiler::GetTotalAllocatedMemory);
}

namespace OrvexEngine
{
uint32_t Profiler::GetTotalAllocatedMemory()
{
    return static_cast<uint32_t>(GetMemoryLabelManager().GetTotalAllocatedMemory());
}
} // namespace OrvexEngine
