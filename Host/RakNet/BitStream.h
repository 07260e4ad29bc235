#pragma once

// A growable bit buffer with a read cursor. Bits fill each byte from its most
// significant bit. Multi-byte scalars travel in network byte order; raw bit
// writes take a value's little-endian memory form, whole bytes first and the
// leftover high bits last, which is what the compact view-id form relies on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream
{
public:
    BitStream() = default;
    // Reads (and may append to) a copy of the given bytes.
    BitStream(const uint8_t* data, size_t byteCount);
    // The first bitCount bits of data, as a stream wrote them.
    static BitStream FromBits(const uint8_t* data, uint32_t bitCount);

    void WriteBit(bool bit);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    // bitCount bits of the little-endian memory at input: each whole byte as 8
    // bits, most significant first, then the low (bitCount % 8) bits of the
    // next byte, most significant of them first.
    void WriteBits(const uint8_t* input, uint32_t bitCount);
    // bitCount bits as a stream lays them out: from the top of each byte.
    void WriteStreamBits(const uint8_t* input, uint32_t bitCount);
    // Whole bytes at the current bit position (not aligned).
    void WriteBytes(const void* input, size_t byteCount);
    void WriteUInt8(uint8_t value) { WriteBytes(&value, 1); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value) { WriteUInt32(uint32_t(value)); }
    void WriteFloat(float value);
    // A raw field read by ReadBits with the same count.
    void WriteUInt32Bits(uint32_t value, uint32_t bitCount);

    // Each read fails, leaving the output and the cursor as they were, when
    // fewer bits remain than it needs.
    bool ReadBit(bool& bit);
    bool ReadBits(uint8_t* output, uint32_t bitCount);
    bool ReadBytes(void* output, size_t byteCount);
    bool ReadUInt8(uint8_t& value) { return ReadBytes(&value, 1); }
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadFloat(float& value);
    bool ReadUInt32Bits(uint32_t& value, uint32_t bitCount);

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(uint32_t bit) { m_ReadOffset = bit <= m_BitsUsed ? bit : m_BitsUsed; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    void ResetReadPointer() { m_ReadOffset = 0; }
    void Reset();
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    bool PeekBit(uint32_t bit) const { return (m_Data[bit >> 3] >> (7 - (bit & 7))) & 1; }

    std::vector<uint8_t> m_Data;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};
} // namespace RakNet
