#pragma once

// Quantised arrays bit-packed into bytes: value i occupies stream bits
// i x bitSize .. (i + 1) x bitSize - 1, least significant bit first, stream
// bit k being bit (k mod 8) of byte k / 8. Three kinds share the serialized
// type name "PackedBitVector": floats over a range, plain integers, and
// quaternions in 32 bits each. Compressed meshes and compressed animation
// curves store their arrays this way.

#include "Runtime/Core/Math/Quaternion.h"

#include <cstdint>
#include <string>
#include <vector>

struct PackedFloatVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // Bit size at most 32 and the data holds numItems x bitSize bits.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedIntVector
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedQuatVector
{
    // Number of quaternions, 32 bits each.
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

// Packs components x itemCount floats read item by item (itemStride bytes
// apart). Bit size = bits, plus ceil(log2(range)) when adjustToRange; at most
// 32, and at least 1 whenever the values differ, so every vector decodes into
// [start, start + range]. Values that are all equal pack with bit size 0 and
// decode to start.
void PackFloats(PackedFloatVector& vector, const float* values, int components, int itemStride, int itemCount, int bits,
                bool adjustToRange);
// Unpacks itemCount items (-1: all) from value index firstValue, components
// floats per item written itemStride bytes apart. Reads only what the vector
// holds: items past its end are left unwritten.
void UnpackFloats(const PackedFloatVector& vector, float* destination, int components, int itemStride, int firstValue,
                  int itemCount);

void PackInts(PackedIntVector& vector, const uint32_t* values, uint32_t count);
void PackIndices(PackedIntVector& vector, const uint16_t* values, uint32_t count);
// All m_NumItems values; the vector must be consistent.
std::vector<uint32_t> UnpackInts(const PackedIntVector& vector);

void PackQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, uint32_t count);
// All m_NumItems quaternions; the vector must be consistent.
std::vector<Quaternionf> UnpackQuaternions(const PackedQuatVector& vector);
