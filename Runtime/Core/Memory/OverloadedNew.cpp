// The global operator new and delete, routed through the memory manager under
// label NewDelete. Linked into every executable as an object file when the
// replacement is enabled (it is off in the sanitizer build, whose own
// allocator must see every block).
//
// The throwing forms never return null: a failed request is reported by the
// manager (the out-of-memory report) and then thrown as std::bad_alloc. The
// no-throw forms return null after the same report.

#include <cstddef>
#include <new>

#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kNewAlign = 16;

void* NewOrThrow(size_t size, size_t align, const char* file)
{
    void* ptr = LabelAlloc(size, align, kMemNewDelete, kAllocateOptionNone, file, 0);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

[[noreturn]] __attribute__((noinline, cold)) void ReportAndThrow(size_t size, const char* file)
{
    NewDeleteOutOfMemory(size, kAllocateOptionNone, file, 0);
    throw std::bad_alloc();
}

// LabelAlloc(size, 16, kMemNewDelete, ...) without the label dispatch: while
// the manager routes, the heap serves it (one system request, as there).
inline void* NewAligned16(size_t size, const char* file)
{
    if (IphoneNewLabelAllocator* heap = gNewDeleteHeap)
    {
        if (void* ptr = heap->AllocateAligned16(size))
            return ptr;
        ReportAndThrow(size, file);
    }
    return NewOrThrow(size, kNewAlign, file);
}

inline void* NewAligned16NoThrow(size_t size, const char* file)
{
    if (IphoneNewLabelAllocator* heap = gNewDeleteHeap)
    {
        if (void* ptr = heap->AllocateAligned16(size))
            return ptr;
        return NewDeleteOutOfMemory(size, kAllocateOptionNone, file, 0);
    }
    return LabelAlloc(size, kNewAlign, kMemNewDelete, kAllocateOptionNone, file, 0);
}

// LabelFree(ptr, kMemNewDelete), likewise.
__attribute__((noinline)) void DeleteAnyBlock(void* ptr) noexcept
{
    if (IphoneNewLabelAllocator* heap = gNewDeleteHeap)
    {
        if (ptr == nullptr || heap->FreeIfOwned(ptr))
            return;
        FreeOutsideNewDeleteHeap(ptr);
        return;
    }
    LabelFree(ptr, kMemNewDelete);
}

// The common block inline, everything else out of line: this path then
// keeps nothing across a call.
inline void Delete(void* ptr) noexcept
{
    IphoneNewLabelAllocator* heap = gNewDeleteHeap;
    if (heap != nullptr && heap->FreeIfPlainBlock(ptr))
        return;
    DeleteAnyBlock(ptr);
}
} // namespace

void* operator new(size_t size)
{
    return NewAligned16(size == 0 ? 4 : size, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewAligned16(size == 0 ? 4 : size, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewAligned16NoThrow(size, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewAligned16NoThrow(size, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t align)
{
    return NewOrThrow(size == 0 ? 4 : size, size_t(align), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t align)
{
    return NewOrThrow(size == 0 ? 4 : size, size_t(align), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return LabelAlloc(size, size_t(align), kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return LabelAlloc(size, size_t(align), kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void operator delete(void* ptr) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, size_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, size_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}

void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}

void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
