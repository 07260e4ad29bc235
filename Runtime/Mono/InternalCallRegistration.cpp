#include "Runtime/Mono/InternalCallRegistration.h"

#include <string>
#include <utility>
#include <vector>

#include "Host/ScriptRuntime/InternalCalls.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Mono/InternalCallSlot.h"

namespace
{
// Filled at static initialisation, so built on first use.
std::vector<std::pair<const char*, ScriptingInternalCallFunction>>& EngineList()
{
    static std::vector<std::pair<const char*, ScriptingInternalCallFunction>> list;
    return list;
}
} // namespace

void RegisterInternalCall(const char* name, ScriptingInternalCallFunction function)
{
    if (name == nullptr)
        return;
    ScriptRuntime::AddInternalCall(name, function);
}

void AddEngineInternalCall(const char* name, ScriptingInternalCallFunction function)
{
    if (name != nullptr)
        EngineList().emplace_back(name, function);
}

size_t GetEngineInternalCallCount()
{
    return EngineList().size();
}

void RegisterEngineInternalCalls()
{
    for (const auto& entry : EngineList())
        RegisterInternalCall(entry.first, entry.second);
}

void RegisterAllInternalCalls()
{
    RegisterEngineInternalCalls();
    RunModuleInternalCallRegistration();
    // Every script-side call binds now, so a name nobody registered shows at start.
    BindInternalCallSlots();
}

ScriptingInternalCallFunction LookupInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return ScriptRuntime::ResolveInternalCall(name);
}
