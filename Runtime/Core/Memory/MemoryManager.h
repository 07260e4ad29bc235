#pragma once

// The process-wide memory manager: maps each memory label to an allocator,
// routes every allocation, reallocation and free, gives each engine thread
// its temporary stack (label TempAlloc) and reports exhausted allocations.
//
// It works before anything else runs: it is created on first use in static
// storage, and until the main thread's ThreadInitialize creates the real
// allocators every request goes to the fallback heap ("ALLOC_FALLBACK").
// The label table changes only while the main thread is the only engine
// thread (creation at start, teardown at exit); each allocator locks itself.

#include <cstddef>
#include <string>

#include "Runtime/Core/Memory/MemoryLabels.h"

class BaseAllocator;
class IphoneNewLabelAllocator;
class LowLevelAllocator;
class StackAllocator;
template <class LLAllocator>
class DynamicHeapAllocator;
template <class UnderlyingAllocator>
class TLSAllocator;

class MemoryLabelManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kMainThreadTempAllocatorSize = 0x80000;
    static constexpr size_t kDefaultThreadTempAllocatorSize = 0x10000;
    static constexpr unsigned kFallbackPoolSize = 0x100000;

    MemoryLabelManager();

    void* Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void Deallocate(void* ptr, MemLabelId label);

    // Every engine thread calls these at its start and end; the main thread's
    // first call creates the allocators, its cleanup shuts them down.
    // stackSize 0 takes the default (512 KiB on the main thread, else 64 KiB).
    void ThreadInitialize(size_t stackSize);
    void ThreadCleanup();
    // Only while the calling thread's stack is empty.
    void SetThreadTempAllocatorSize(size_t size);
    void FrameMaintenance(bool cleanup);

    // Labels 0 to 86 give their allocator; anything else gives null.
    BaseAllocator* GetAllocator(MemLabelId label) const;
    BaseAllocator* FindAllocatorContaining(const void* ptr) const;
    size_t GetTotalAllocatedMemory() const;
    void PrintOverview(std::string& text) const;
    void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file);

    // Inspection, for statistics and tests.
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_InitialFallbackTempAllocator; }
    bool AllocatorsCreated() const { return m_AllocatorsCreated; }
    bool IsRouting() const { return m_IsActive; }

    // The alignment every entry point uses: a multiple of 16 (1..16 give 16),
    // and a power of two so the system can honour it.
    static size_t RaiseAlignment(size_t align);

    // Everything but the general heaps' per-thread lists. Out of line, so the
    // common paths in front of them need no stack frame; they take no object
    // (the common paths do not need to find the manager).
    __attribute__((noinline)) static void* AllocateUncachedEntry(size_t size, size_t align, MemLabelId label,
                                                                 int options, const char* file, int line);
    __attribute__((noinline)) static void DeallocateUncachedEntry(void* ptr, MemLabelId label);

private:
    void* AllocateUncached(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void DeallocateUncached(void* ptr, MemLabelId label);
    void CreateAllocators();
    void DeallocateByOwner(void* ptr, MemLabelId label);
    void RegisterAllocator(BaseAllocator* allocator);
    void* ReallocateFromOtherAllocator(void* ptr, size_t size, size_t align, MemLabelId label, int options,
                                       const char* file, int line);

    int m_NumAllocators;
    bool m_AllocatorsCreated;
    bool m_IsActive; // routing: when clear, every request goes to the fallback heap
    TLSAllocator<StackAllocator>* m_InitialFallbackTempAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
};

MemoryLabelManager& GetMemoryLabelManager();

// The main thread's set-up and teardown (process start and exit).
void ThreadInitializeMemory();
void ThreadCleanupMemory();

// Memory obtained outside the allocators (graphics objects). key is a pointer
// or a graphics object name with a kind tag in its top bits; owner null means
// the key itself.
void RegisterExternalAllocation(const void* key, size_t size, const void* owner, const char* file, int line);
void UnregisterExternalAllocation(const void* key);
size_t GetRegisteredExternalAllocationSize();

// Label NewDelete's allocator while the manager routes, else null; the label
// never changes allocator in between, so the global operator new and delete
// go straight to it.
inline constinit IphoneNewLabelAllocator* gNewDeleteHeap = nullptr;

// The rest of a NewDelete request once gNewDeleteHeap has failed it (the
// out-of-memory report unless options say "may fail"); null.
__attribute__((noinline, cold)) void* NewDeleteOutOfMemory(size_t size, int options, const char* file, int line);
// The rest of a NewDelete free whose block gNewDeleteHeap does not own.
__attribute__((noinline)) void FreeOutsideNewDeleteHeap(void* ptr);
