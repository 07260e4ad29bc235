#pragma once

// Entry points of the memory manager. Every allocation names a label; the
// alignment is raised to a multiple of 16. Options bit 0 means "may fail":
// a failed request then returns null without an out-of-memory report.

#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabels.h"

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* LabelAlloc(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void* LabelNew(size_t size, MemLabelId label, size_t align, const char* file, int line);
void* LabelRealloc(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void LabelFree(void* ptr, MemLabelId label);
void LabelDelete(void* ptr, MemLabelId label);
void TempAllocFree(void* ptr);

#define ORVEX_MALLOC(label, size) LabelAlloc((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_MALLOC_ALIGNED(label, size, align)                                                                       \
    LabelAlloc((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_MALLOC_NULL(label, size)                                                                                 \
    LabelAlloc((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ORVEX_REALLOC(label, ptr, size)                                                                                \
    LabelRealloc((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_FREE(label, ptr) LabelFree((ptr), (label))

// Engine objects made with ORVEX_NEW must be destroyed with ORVEX_DELETE under the same label.
template <typename T, typename... Args>
T* OrvexNewObject(MemLabelId label, const char* file, int line, Args&&... args)
{
    void* mem = LabelNew(sizeof(T), label, alignof(T), file, line);
    if (mem == nullptr)
        return nullptr;
    return new (mem) T(std::forward<Args>(args)...);
}

template <typename T>
void OrvexDeleteObject(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    LabelDelete(const_cast<void*>(static_cast<const void*>(object)), label);
}

#define ORVEX_NEW(T, label, ...) OrvexNewObject<T>((label), __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_DELETE(ptr, label) OrvexDeleteObject((ptr), (label))
