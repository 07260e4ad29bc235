/*
 * Collects received bytes in one contiguous block that moves from the heap to mapped memory once a
 * reservation reaches 1 MiB. Append grows the block through Reserve, and m_Mapped records which
 * kind it is, since the two are resized and released differently. A mapped block never returns to
 * the heap.
 */
#include "Host/Net/Internal/ReceiveBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace NetInternal
{
namespace
{
// From this size on, mapped memory in whole huge pages.
const size_t kMappedFrom = size_t(1) << 20;
const size_t kHugePage = size_t(2) << 20;

size_t RoundUp(size_t value, size_t step)
{
    // For a step of 2 MiB, 3 MiB becomes 4 MiB and 2 MiB stays as it is.
    return (value + step - 1) / step * step;
}
} // namespace

ReceiveBuffer::~ReceiveBuffer()
{
    if (m_Mapped)
        munmap(m_Data, m_Capacity);
    else
        std::free(m_Data);
}

bool ReceiveBuffer::Reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    // Never sees a mapped block: those hold at least 2 MiB, so a smaller request has returned
    // above.
    if (capacity < kMappedFrom)
    {
        void* grown = std::realloc(m_Data, capacity);
        if (grown == nullptr)
            return false;
        m_Data = static_cast<uint8_t*>(grown);
        m_Capacity = capacity;
        return true;
    }
    const size_t mappedSize = RoundUp(capacity, kHugePage);
    void* memory = MAP_FAILED;
    if (m_Mapped)
        memory = mremap(m_Data, m_Capacity, mappedSize, MREMAP_MAYMOVE);
    else
    {
        memory = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED && m_Size > 0)
            std::memcpy(memory, m_Data, m_Size);
    }
    if (memory == MAP_FAILED)
        return false;
    madvise(memory, mappedSize, MADV_HUGEPAGE);
    if (!m_Mapped)
        std::free(m_Data);
    m_Data = static_cast<uint8_t*>(memory);
    m_Capacity = mappedSize;
    m_Mapped = true;
    return true;
}

bool ReceiveBuffer::Append(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return true;
    // With 100 bytes held in a capacity of 100, adding 10 reserves 200; a ceiling of 150 makes it
    // 150, and one of 105 gives way to the 110 needed.
    if (m_Size + length > m_Capacity && !Reserve(std::max(m_Size + length, std::min(m_Capacity * 2, m_Ceiling))))
        return false;
    std::memcpy(m_Data + m_Size, bytes, length);
    m_Size += length;
    return true;
}
} // namespace NetInternal
