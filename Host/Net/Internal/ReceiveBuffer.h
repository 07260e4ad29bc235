#pragma once

// The bytes a transfer receives. Large buffers are mapped memory that asks
// for huge pages and grows in place (mremap), so a big download neither
// faults in every 4 KiB page on its own nor copies itself when it outgrows a
// guessed length; small ones live on the heap.

#include <cstddef>
#include <cstdint>

namespace NetInternal
{
class ReceiveBuffer
{
public:
    ReceiveBuffer() = default;
    ~ReceiveBuffer();
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    // False when the memory could not be had; the buffer is unchanged then.
    bool Reserve(size_t capacity);
    // Grows by doubling, but never past the ceiling (unless the bytes need it).
    bool Append(const uint8_t* bytes, size_t length);
    void SetGrowthCeiling(size_t ceiling) { m_Ceiling = ceiling; }
    void Clear() { m_Size = 0; }

    const uint8_t* Data() const { return m_Size == 0 ? nullptr : m_Data; }
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    size_t Capacity() const { return m_Capacity; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    size_t m_Ceiling = SIZE_MAX;
    bool m_Mapped = false;
};
} // namespace NetInternal
