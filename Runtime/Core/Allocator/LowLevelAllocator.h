#pragma once

// System-memory policy under the general heaps and the temporary stacks.
// Every block carries a 16-byte prefix whose first 8 bytes hold the size asked
// for (the next 8 what the block can really hold), so no pointer handed out here is the start of a system heap block,
// and every pointer handed out is 16-byte aligned.

#include <cstddef>

class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixSize = 16;
    // Larger than the x86-64 user address space: such requests can never be
    // met, so they are refused before the system heap sees them.
    static constexpr size_t kMaxRequest = size_t(1) << 47;

    // All return null on failure; Realloc then leaves the old block untouched.
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // The size asked for (the prefix's record).
    static size_t GetSize(const void* ptr)
    {
        size_t recorded;
        __builtin_memcpy(&recorded, static_cast<const char*>(ptr) - kPrefixSize, sizeof(recorded));
        return recorded;
    }

    // What the block can really hold (at least the size asked for).
    static size_t GetUsableSize(const void* ptr)
    {
        size_t usable;
        __builtin_memcpy(&usable, static_cast<const char*>(ptr) - kPrefixSize + 8, sizeof(usable));
        return usable;
    }

    // Whole pages of their own (size rounded up to pages), for pools that go
    // back to the system when they empty; null on failure. Honours the
    // injected failure like Malloc.
    static void* MapPages(size_t size);
    // Gives the pages' memory back to the system but keeps their addresses
    // mapped, read-only and reading as zeros: the general heaps' ownership
    // test reads the 16 bytes in front of any pointer it is handed, and a
    // stale pointer into the retired pages must not fault or read freed memory.
    static void RetirePages(void* pages, size_t size);
    // Makes retired pages writable again (they read as zeros); false on failure.
    static bool ReusePages(void* pages, size_t size);
    // Hands the address range back; only when no stale pointer can reach it.
    static void UnmapPages(void* pages, size_t size);

    // For a process that loads and frees large content over its life (the
    // player): from here on the system heap grows at least `step` bytes at a
    // time and keeps what is freed for the next requests, large blocks come
    // from it too, and what it holds now is backed by huge pages where the
    // system offers them. Fewer, larger page faults; the same memory contents.
    // Returns the range marked for huge pages (empty when none could be: no
    // such pages here, or the heap is not the system's, as under sanitizers).
    struct PageRange
    {
        void* start = nullptr;
        size_t bytes = 0;
    };
    static PageRange GrowSystemHeapInLargeSteps(size_t step);

    // Fault injection for tests: when set, a request for which the predicate
    // answers true fails as if the system were out of memory.
    typedef bool (*FailurePredicate)(size_t size);
    static void SetFailurePredicate(FailurePredicate predicate);
};
