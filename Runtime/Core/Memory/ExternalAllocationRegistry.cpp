// The registry of memory the graphics back ends obtain outside the allocators
// (textures, buffers, render surfaces), for statistics.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
struct ExternalAllocationInfo
{
    size_t size;
    const void* owner;
    const char* file;
    int line;
};

typedef std::map<const void*, ExternalAllocationInfo, std::less<const void*>,
                 STLAllocator<std::pair<const void* const, ExternalAllocationInfo>, kMemMemoryProfiler>>
    ExternalAllocationMap;

constinit std::mutex gExternalAllocationMutex;
// Made on first use and kept for the process: registrations may come from
// static destructors of graphics objects.
constinit ExternalAllocationMap* gExternalAllocations = nullptr;
constinit size_t gExternalAllocationTotal = 0;
} // namespace

void RegisterExternalAllocation(const void* key, size_t size, const void* owner, const char* file, int line)
{
    if (file == nullptr)
        file = "";
    char message[1024];
    message[0] = '\0';
    {
        std::lock_guard<std::mutex> lock(gExternalAllocationMutex);
        if (gExternalAllocations == nullptr)
            gExternalAllocations = new ExternalAllocationMap();
        auto found = gExternalAllocations->find(key);
        if (found != gExternalAllocations->end())
        {
            const ExternalAllocationInfo& recorded = found->second;
            std::snprintf(message, sizeof(message),
                          "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?", key,
                          recorded.file, recorded.line, int(recorded.size), file, line, int(size));
        }
        else
        {
            // Only recorded bytes count: a rejected duplicate would otherwise
            // stay in the total for good, since unregistering subtracts once.
            gExternalAllocations->emplace(key,
                                          ExternalAllocationInfo{size, owner != nullptr ? owner : key, file, line});
            gExternalAllocationTotal += size;
        }
    }
    if (message[0] != '\0')
        ErrorString(message);
}

void UnregisterExternalAllocation(const void* key)
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gExternalAllocationMutex);
    if (gExternalAllocations == nullptr)
        return;
    auto found = gExternalAllocations->find(key);
    if (found == gExternalAllocations->end())
        return;
    gExternalAllocationTotal -= found->second.size;
    gExternalAllocations->erase(found);
}

size_t GetRegisteredExternalAllocationSize()
{
    std::lock_guard<std::mutex> lock(gExternalAllocationMutex);
    return gExternalAllocationTotal;
}
