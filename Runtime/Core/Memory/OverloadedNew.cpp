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

#include "Runtime/Core/Memory/MemoryMacros.h"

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
} // namespace

void* operator new(size_t size)
{
    return NewOrThrow(size == 0 ? 4 : size, kNewAlign, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewOrThrow(size == 0 ? 4 : size, kNewAlign, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return LabelAlloc(size, kNewAlign, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return LabelAlloc(size, kNewAlign, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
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
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete(void* ptr, size_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, size_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete(void* ptr, std::align_val_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, std::align_val_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    LabelFree(ptr, kMemNewDelete);
}
