/*
 * Serves the animation runtime's memory from the labelled engine heap or from a caller's buffer,
 * where a cursor only moves forward.
 */
#include "Runtime/Kinetra/Allocator.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace kinetra
{
namespace memory
{
void* KinetraAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    if (size > SIZE_MAX || alignment > SIZE_MAX)
        return nullptr;
    return LabelAlloc(size_t(size), size_t(alignment), m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                      __LINE__);
}

void KinetraAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        LabelFree(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    // AlignUp masks with alignment - 1, and a mask from 0 would turn the address into null.
    if (alignment == 0)
        alignment = 1;
    uint8_t* aligned = AlignUp(m_Cursor, alignment);
    const uint64_t used = uint64_t(aligned - m_Base);
    // Subtracting avoids a wrapping used + size. On failure the cursor stays, so a smaller request
    // may still fit.
    if (used > m_Capacity || size > m_Capacity - used)
        return nullptr;
    m_Cursor = aligned + size;
    return aligned;
}
} // namespace memory
} // namespace kinetra
