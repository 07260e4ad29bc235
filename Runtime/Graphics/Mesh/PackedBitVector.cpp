/*
 * Packs floats, integers and quaternions into tightly filled bit streams and unpacks them again.
 * Each pack function fixes the item count and bit width, sizes the byte array with zeros and then
 * appends values through BitWriter; the unpack functions walk the same bits with BitReader.
 * Neither helper checks bounds, so vectors from outside must pass IsConsistent before they are
 * unpacked. Floats and quaternions lose precision, while integers come back exactly.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Rounds up to whole bytes: 3 items of 5 bits are 15 bits, and (15 + 7) / 8 gives 2 bytes. The
// 64-bit item count keeps the product from overflowing.
inline size_t ByteCount(uint64_t items, uint32_t bitSize)
{
    return size_t((items * bitSize + 7) / 8);
}

// Extra bytes are accepted; only too few bytes or a width above 32 fail. The width limit matters
// because values are read into 32 bits.
inline bool HoldsBits(const std::vector<uint8_t>& data, uint64_t items, uint32_t bitSize)
{
    return bitSize <= 32 && data.size() >= ByteCount(items, bitSize);
}

// Appends values at a running bit position, lowest bit first. It only sets bits and does not clear
// them, so the array must be zeroed and full-sized beforehand.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data)
        : m_Data(data)
    {
    }
    void Write(uint32_t value, uint32_t bits)
    {
        for (uint32_t b = 0; b < bits; ++b, ++m_Bit)
            if ((value >> b) & 1u)
                m_Data[m_Bit >> 3] |= uint8_t(1u << (m_Bit & 7));
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

// Mirrors BitWriter from any starting bit. Reading 0 bits returns 0 without touching the data, so
// an empty array is fine for zero-width values.
class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, uint64_t startBit)
        : m_Data(data),
          m_Bit(startBit)
    {
    }
    uint32_t Read(uint32_t bits)
    {
        uint32_t value = 0;
        for (uint32_t b = 0; b < bits; ++b, ++m_Bit)
            value |= uint32_t((m_Data[m_Bit >> 3] >> (m_Bit & 7)) & 1u) << b;
        return value;
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Bit;
};

// Width 32 is handled apart because shifting a 32-bit value by 32 is undefined.
inline uint32_t MaxValue(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Uses the smallest width that holds the largest value: 5 needs 3 bits, as 4 <= 5 but 8 > 5. If
// all values are 0, or there are none, the width is 0 and no bytes are stored.
void PackIntValues(PackedIntVector& vector, const uint32_t* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    uint32_t bits = 0;
    if (largest == 0xFFFFFFFFu)
        bits = 32;
    else
        while (bits < 32 && (uint64_t(1) << bits) <= largest)
            ++bits;
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.assign(ByteCount(count, bits), 0);
    BitWriter writer(vector.m_Data);
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}
} // namespace

bool PackedFloatVector::IsConsistent() const
{
    return HoldsBits(m_Data, m_NumItems, m_BitSize);
}

bool PackedIntVector::IsConsistent() const
{
    return HoldsBits(m_Data, m_NumItems, m_BitSize);
}

bool PackedQuatVector::IsConsistent() const
{
    // Each quaternion has a fixed width of 32 bits, so the data needs 4 bytes per item.
    return HoldsBits(m_Data, m_NumItems, 32);
}

void PackFloats(PackedFloatVector& vector, const float* values, int components, int itemStride, int itemCount, int bits,
                bool adjustToRange)
{
    // The stride is in bytes, so values are addressed through a byte pointer and copied with
    // memcpy, which also works for unaligned items.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    float minimum = INFINITY;
    float maximum = -INFINITY;
    for (int i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
        {
            float v;
            std::memcpy(&v, bytes + size_t(i) * itemStride + size_t(c) * sizeof(float), sizeof(v));
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    const uint32_t count = uint32_t(std::max(0, components * itemCount));
    // With no values the limits are still infinite, so they are reset to give a start and range of
    // 0.
    if (count == 0)
    {
        minimum = 0.0f;
        maximum = 0.0f;
    }
    vector.m_Start = minimum;
    vector.m_Range = maximum - minimum;

    int bitSize = bits;
    // Widening by the range keeps the step size about constant: bits 10 with range 8 gives 10 + 3
    // = 13. A range below 1 has a negative logarithm and narrows the width instead.
    if (adjustToRange && vector.m_Range > 0.0f)
        bitSize = bits + int(std::ceil(std::log2(vector.m_Range)));
    bitSize = std::min(bitSize, 32);
    // Values spanning less than one step still need one bit to reach the top
    // of the range; equal values need none.
    if (!(vector.m_Range > 0.0f))
        bitSize = 0;
    else if (bitSize < 1)
        bitSize = 1;

    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bitSize);
    vector.m_Data.assign(ByteCount(count, uint32_t(bitSize)), 0);
    if (bitSize == 0)
        return;
    const float scale = 1.0f / vector.m_Range;
    // The top value is a double because a float would round 0xFFFFFFFF up to 2^32, which does not
    // fit the uint32_t cast below.
    const double top = double(MaxValue(uint32_t(bitSize)));
    BitWriter writer(vector.m_Data);
    for (int i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
        {
            float v;
            std::memcpy(&v, bytes + size_t(i) * itemStride + size_t(c) * sizeof(float), sizeof(v));
            float q = (v - vector.m_Start) * scale;
            // Rounding in the scaling can push q slightly past 1, so it is clamped before the
            // cast.
            q = std::clamp(q, 0.0f, 1.0f);
            // The cast truncates: with 8 bits, q = 0.5 gives 127.5 and stores 127, which decodes
            // to about 0.498 of the range.
            writer.Write(uint32_t(top * double(q)), uint32_t(bitSize));
        }
}

void UnpackFloats(const PackedFloatVector& vector, float* destination, int components, int itemStride, int firstValue,
                  int itemCount)
{
    if (firstValue < 0 || uint32_t(firstValue) > vector.m_NumItems || components <= 0)
        return;
    // Only whole items count: 10 values from firstValue 1 with 3 components give 9 / 3 = 3 items.
    const uint32_t available = (vector.m_NumItems - uint32_t(firstValue)) / uint32_t(components);
    const uint32_t items = itemCount < 0 ? available : std::min(available, uint32_t(itemCount));
    const uint32_t bits = vector.m_BitSize;
    // For a range of 0 this division yields infinity; zero-width vectors do not use the divisor
    // and take m_Start directly.
    const float scale = 1.0f / vector.m_Range;
    const float divisor = scale * float(MaxValue(bits));
    BitReader reader(vector.m_Data, uint64_t(firstValue) * bits);
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < items; ++i)
        for (int c = 0; c < components; ++c)
        {
            const uint32_t stored = reader.Read(bits);
            const float value = bits == 0 ? vector.m_Start : float(stored) / divisor + vector.m_Start;
            std::memcpy(out + size_t(i) * itemStride + size_t(c) * sizeof(float), &value, sizeof(value));
        }
}

void PackInts(PackedIntVector& vector, const uint32_t* values, uint32_t count)
{
    PackIntValues(vector, values, count);
}

void PackIndices(PackedIntVector& vector, const uint16_t* values, uint32_t count)
{
    // The copy widens the indices to 32 bits so that they can share PackIntValues.
    std::vector<uint32_t> wide(values, values + count);
    PackIntValues(vector, wide.data(), count);
}

std::vector<uint32_t> UnpackInts(const PackedIntVector& vector)
{
    std::vector<uint32_t> values(vector.m_NumItems);
    BitReader reader(vector.m_Data, 0);
    for (uint32_t& v : values)
        v = reader.Read(vector.m_BitSize);
    return values;
}

// Stores the three smaller components and leaves out the largest, which follows from unit length;
// the input must therefore be normalised. Each item takes 3 header bits, one 9-bit and two 10-bit
// components, 32 bits in all.
void PackQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, uint32_t count)
{
    vector.m_NumItems = count;
    vector.m_Data.assign(size_t(count) * 4, 0);
    BitWriter writer(vector.m_Data);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float q[4] = {quaternions[i].x, quaternions[i].y, quaternions[i].z, quaternions[i].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        // The low two header bits name the dropped component and bit 2 holds its sign, which the
        // square root on unpacking cannot recover. For w = -1 the header is 3 | 4 = 7.
        writer.Write(uint32_t(largest) | (q[largest] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // The component after the dropped one, wrapping round, gets 9 bits. UnpackQuaternions
            // must use the same rule or every later bit is misread.
            const uint32_t bits = k == (largest + 1) % 4 ? 9 : 10;
            // Maps -1..1 to 0..1. A component of 0 becomes 0.5, is stored in 9 bits as 255 and
            // decodes to about -0.002.
            const float t = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(uint32_t(float(MaxValue(bits)) * t), bits);
        }
    }
}

std::vector<Quaternionf> UnpackQuaternions(const PackedQuatVector& vector)
{
    std::vector<Quaternionf> result(vector.m_NumItems);
    BitReader reader(vector.m_Data, 0);
    for (Quaternionf& out : result)
    {
        const uint32_t header = reader.Read(3);
        const int largest = int(header & 3u);
        float q[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9 : 10;
            q[k] = float(reader.Read(bits)) / (float(MaxValue(bits)) / 2.0f) - 1.0f;
            sum += q[k] * q[k];
        }
        // Quantisation can bring the sum just above 1, and the clamp then gives 0 instead of NaN.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if ((header & 4u) != 0)
            q[largest] = -q[largest];
        out = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return result;
}
