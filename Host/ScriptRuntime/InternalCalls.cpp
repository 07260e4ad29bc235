/*
 * Keeps one process-wide map from names to native functions. Registration takes the lock
 * exclusively and lookup shares it, so threads can resolve names at the same time.
 */
#include "Host/ScriptRuntime/InternalCalls.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace ScriptRuntime
{
namespace
{
struct InternalCallTable
{
    std::shared_mutex mutex;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, InternalCallFunction, std::less<>> functions;
};

InternalCallTable& Table()
{
    static InternalCallTable* table = new InternalCallTable(); // lives for the process
    return *table;
}
} // namespace

void AddInternalCall(std::string_view name, InternalCallFunction function)
{
    InternalCallTable& table = Table();
    std::unique_lock<std::shared_mutex> lock(table.mutex);
    table.functions.insert_or_assign(std::string(name), function);
}

InternalCallFunction ResolveInternalCall(std::string_view name)
{
    InternalCallTable& table = Table();
    std::shared_lock<std::shared_mutex> lock(table.mutex);
    auto it = table.functions.find(name);
    if (it != table.functions.end())
        return it->second;
    size_t paren = name.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    // A lookup of "A.B::C(int)" thus falls back to "A.B::C", while an exact entry for the overload
    // wins above.
    it = table.functions.find(name.substr(0, paren));
    return it != table.functions.end() ? it->second : nullptr;
}
} // namespace ScriptRuntime
