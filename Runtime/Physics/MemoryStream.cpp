/*
 * Turns values into raw bytes in memory and reads them back. Stores end in storeBuffer, which
 * appends at m_Size; typed reads go through ReadValue to readBuffer, which copies from
 * m_ReadPosition and moves it on. No type or length is recorded, so reads must follow the order
 * and widths of the stores.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace MemoryStreamCpp
{
constexpr uint32_t kSmallGrowth = 4096;

// The value starts zeroed because readBuffer leaves it untouched when too few bytes remain.
template <class T>
T ReadValue(const MemoryStream& stream)
{
    T value{};
    stream.readBuffer(&value, sizeof(T));
    return value;
}
} // namespace MemoryStreamCpp

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t length)
    : m_Buffer(buffer),
      m_OwnsBuffer(buffer == nullptr),
      m_Size(buffer != nullptr ? length : 0),
      m_Capacity(length)
{
    // With length 0 nothing is allocated; the buffer stays null until the first store.
    if (m_OwnsBuffer && length > 0)
        m_Buffer = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemPhysics, length, 16));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVEX_FREE(kMemPhysics, m_Buffer);
}

uint8_t MemoryStream::readByte() const
{
    return MemoryStreamCpp::ReadValue<uint8_t>(*this);
}

uint16_t MemoryStream::readWord() const
{
    return MemoryStreamCpp::ReadValue<uint16_t>(*this);
}

uint32_t MemoryStream::readDword() const
{
    return MemoryStreamCpp::ReadValue<uint32_t>(*this);
}

float MemoryStream::readFloat() const
{
    return MemoryStreamCpp::ReadValue<float>(*this);
}

double MemoryStream::readDouble() const
{
    return MemoryStreamCpp::ReadValue<double>(*this);
}

// The sum is made in 64 bits: position 0xFFFFFFF0 plus 32 would wrap to 16 in 32 bits and pass the
// test. A refused read leaves the position where it was.
void MemoryStream::readBuffer(void* buffer, uint32_t size) const
{
    // The room past the written bytes holds nothing that was stored: a read
    // is bounded by the size written.
    if (uint64_t(m_ReadPosition) + size > m_Size)
        return;
    std::memcpy(buffer, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
}

PhysicsKit::Stream& MemoryStream::storeByte(uint8_t b)
{
    return storeBuffer(&b, 1);
}

PhysicsKit::Stream& MemoryStream::storeWord(uint16_t w)
{
    return storeBuffer(&w, 2);
}

PhysicsKit::Stream& MemoryStream::storeDword(uint32_t d)
{
    return storeBuffer(&d, 4);
}

PhysicsKit::Stream& MemoryStream::storeFloat(float f)
{
    return storeBuffer(&f, 4);
}

PhysicsKit::Stream& MemoryStream::storeDouble(double f)
{
    return storeBuffer(&f, 8);
}

PhysicsKit::Stream& MemoryStream::storeBuffer(const void* buffer, uint32_t size)
{
    if (!m_OwnsBuffer || size == 0)
        return *this;
    // An exact fit grows too: with 12 of 16 bytes used, storing 4 more raises the capacity to
    // 4112.
    if (uint64_t(m_Size) + size >= m_Capacity)
    {
        // Large stores grow by twice their size, so 5000 bytes add 10000.
        const uint32_t growth = size <= MemoryStreamCpp::kSmallGrowth ? MemoryStreamCpp::kSmallGrowth : 2 * size;
        uint8_t* grown = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemPhysics, size_t(m_Capacity) + growth, 16));
        if (m_Size > 0)
            std::memcpy(grown, m_Buffer, m_Size);
        if (m_Buffer != nullptr)
            ORVEX_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_Capacity += growth;
    }
    std::memcpy(m_Buffer + m_Size, buffer, size);
    m_Size += size;
    return *this;
}
