#include "BitStream.h"

#include <cstring>

namespace RakNet
{
BitStream::BitStream(const uint8_t* data, size_t byteCount)
    : m_Data(data, data + byteCount),
      m_BitsUsed(uint32_t(byteCount * 8))
{
}

BitStream BitStream::FromBits(const uint8_t* data, uint32_t bitCount)
{
    BitStream stream;
    stream.WriteStreamBits(data, bitCount);
    return stream;
}

void BitStream::WriteStreamBits(const uint8_t* input, uint32_t bitCount)
{
    if ((m_BitsUsed & 7) == 0)
    {
        // Aligned: whole bytes at once, the spare low bits of the last cleared.
        const uint32_t bytes = (bitCount + 7) / 8;
        m_Data.insert(m_Data.end(), input, input + bytes);
        if (bitCount % 8 != 0)
            m_Data.back() &= uint8_t(0xFF00u >> (bitCount % 8));
        m_BitsUsed += bitCount;
        return;
    }
    for (uint32_t bit = 0; bit < bitCount; ++bit)
        WriteBit((input[bit >> 3] >> (7 - (bit & 7))) & 1);
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    if ((m_BitsUsed & 7) == 0)
        m_Data.push_back(0);
    if (bit)
        m_Data[m_BitsUsed >> 3] |= uint8_t(0x80u >> (m_BitsUsed & 7));
    ++m_BitsUsed;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount)
{
    const uint32_t whole = bitCount / 8;
    for (uint32_t i = 0; i < whole; ++i)
        for (int b = 7; b >= 0; --b)
            WriteBit((input[i] >> b) & 1);
    for (int b = int(bitCount % 8) - 1; b >= 0; --b)
        WriteBit((input[whole] >> b) & 1);
}

void BitStream::WriteBytes(const void* input, size_t byteCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(input);
    if ((m_BitsUsed & 7) == 0)
    {
        m_Data.insert(m_Data.end(), bytes, bytes + byteCount);
        m_BitsUsed += uint32_t(byteCount * 8);
        return;
    }
    WriteBits(bytes, uint32_t(byteCount * 8));
}

void BitStream::WriteUInt16(uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    WriteBytes(bytes, 2);
}

void BitStream::WriteUInt32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    WriteBytes(bytes, 4);
}

void BitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

void BitStream::WriteUInt32Bits(uint32_t value, uint32_t bitCount)
{
    const uint8_t memory[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    WriteBits(memory, bitCount);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    bit = PeekBit(m_ReadOffset++);
    return true;
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    const uint32_t whole = bitCount / 8;
    for (uint32_t i = 0; i < whole; ++i)
    {
        uint8_t byte = 0;
        for (int b = 0; b < 8; ++b)
            byte = uint8_t((byte << 1) | PeekBit(m_ReadOffset++));
        output[i] = byte;
    }
    if (const uint32_t rest = bitCount % 8)
    {
        uint8_t byte = 0;
        for (uint32_t b = 0; b < rest; ++b)
            byte = uint8_t((byte << 1) | PeekBit(m_ReadOffset++));
        output[whole] = byte;
    }
    return true;
}

bool BitStream::ReadBytes(void* output, size_t byteCount)
{
    if (GetNumberOfUnreadBits() < byteCount * 8)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(output);
    if ((m_ReadOffset & 7) == 0)
    {
        if (byteCount != 0)
            std::memcpy(bytes, m_Data.data() + (m_ReadOffset >> 3), byteCount);
        m_ReadOffset += uint32_t(byteCount * 8);
        return true;
    }
    return ReadBits(bytes, uint32_t(byteCount * 8));
}

bool BitStream::ReadUInt16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    value = uint16_t((bytes[0] << 8) | bytes[1]);
    return true;
}

bool BitStream::ReadUInt32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return true;
}

bool BitStream::ReadInt32(int32_t& value)
{
    uint32_t raw;
    if (!ReadUInt32(raw))
        return false;
    value = int32_t(raw);
    return true;
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::ReadUInt32Bits(uint32_t& value, uint32_t bitCount)
{
    uint8_t memory[4] = {};
    if (bitCount > 32 || !ReadBits(memory, bitCount))
        return false;
    value =
        uint32_t(memory[0]) | (uint32_t(memory[1]) << 8) | (uint32_t(memory[2]) << 16) | (uint32_t(memory[3]) << 24);
    return true;
}
} // namespace RakNet
