#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constinit std::atomic<LowLevelAllocator::FailurePredicate> gFailurePredicate{nullptr};

bool Refused(size_t size)
{
    if (size > LowLevelAllocator::kMaxRequest)
        return true;
    LowLevelAllocator::FailurePredicate predicate = gFailurePredicate.load(std::memory_order_relaxed);
    return predicate != nullptr && predicate(size);
}

// The prefix: the size asked for, then the room the system really gave
// (read on every free of the general heaps, so measured once here).
inline void* WritePrefix(char* raw, size_t size)
{
    const uint64_t fields[2] = {size, uint64_t(malloc_usable_size(raw) - LowLevelAllocator::kPrefixSize)};
    std::memcpy(raw, fields, sizeof(fields));
    return raw + LowLevelAllocator::kPrefixSize;
}

size_t WholePages(size_t size)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (size + page - 1) & ~(page - 1);
}

inline char* PrefixOf(const void* ptr)
{
    return const_cast<char*>(static_cast<const char*>(ptr)) - LowLevelAllocator::kPrefixSize;
}
} // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (Refused(size))
        return nullptr;
    char* raw = static_cast<char*>(std::malloc(size + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    return WritePrefix(raw, size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > kMaxRequest / size)
        return nullptr;
    const size_t total = count * size;
    if (Refused(total))
        return nullptr;
    char* raw = static_cast<char*>(std::calloc(1, total + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    return WritePrefix(raw, total);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (Refused(size))
        return nullptr;
    char* raw = static_cast<char*>(std::realloc(PrefixOf(ptr), size + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    return WritePrefix(raw, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    std::free(PrefixOf(ptr));
}

void* LowLevelAllocator::MapPages(size_t size)
{
    if (size == 0 || Refused(size))
        return nullptr;
    void* pages = mmap(nullptr, WholePages(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void LowLevelAllocator::RetirePages(void* pages, size_t size)
{
    // Neither call can unmap: private anonymous pages read as zeros once dropped.
    madvise(pages, WholePages(size), MADV_DONTNEED);
    mprotect(pages, WholePages(size), PROT_READ);
}

bool LowLevelAllocator::ReusePages(void* pages, size_t size)
{
    return mprotect(pages, WholePages(size), PROT_READ | PROT_WRITE) == 0;
}

void LowLevelAllocator::UnmapPages(void* pages, size_t size)
{
    if (pages != nullptr)
        munmap(pages, WholePages(size));
}

LowLevelAllocator::PageRange LowLevelAllocator::GrowSystemHeapInLargeSteps(size_t step)
{
    // glibc's own ceiling for the mapping threshold: blocks below it reuse the
    // heap's freed room instead of new mappings that fault in page by page.
    constexpr size_t kMappingThreshold = size_t(32) << 20;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // One arena for every thread, so the loader's blocks share the marked heap.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, int(kMappingThreshold));
    const size_t kMaxSetting = size_t(INT_MAX);
    mallopt(M_TOP_PAD, int(std::min(step, kMaxSetting)));
    mallopt(M_TRIM_THRESHOLD, int(std::min(4 * step, kMaxSetting)));
    // A request past the heap's free top makes it grow by the whole step now,
    // so that the step can be marked; its pages are not touched.
    const uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
    Free(Malloc(std::min(step, kMappingThreshold) / 2));
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = end & ~(kHugePage - 1);
    if (last <= first)
        return {};
    // Growing wrote the new top's header a step up: its small page would keep
    // the huge page around it from ever being one. The room past the first
    // huge page (which may hold the top's own header) is free now: its pages
    // are dropped before the mark.
    const uintptr_t dropFrom = first + kHugePage;
    if (dropFrom < last && madvise(reinterpret_cast<void*>(dropFrom), last - dropFrom, MADV_DONTNEED) != 0)
        return {};
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
        return {};
    return {reinterpret_cast<void*>(first), last - first};
}

void LowLevelAllocator::SetFailurePredicate(FailurePredicate predicate)
{
    gFailurePredicate.store(predicate);
}
