#pragma once

// Named values by kind: a ValueArrayConstant says which values exist (id,
// kind, slot), a ValueArray holds their contents in six typed arrays, a
// ValueArrayMask picks some of them. Blends, copies and masks are free
// functions over caller-owned arrays and allocate nothing.

#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Math.h"

namespace kinetra
{
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    static constexpr size_t kStreamSize = 16;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_Count, m_ValueArray, "m_ValueArray", transfer);
    }
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;
};

// One flag byte per value; bools are never masked, so the bool count stays 0.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

// Index into the constant of the first value with this id; -1 when none.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
// map: one entry per destination value, the source value's index or -1.
void ValueArrayCopyByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                    const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                    const int32_t* map);
// map: one entry per source value, the destination value's index or -1.
void ValueArrayCopyBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* map);
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

void ValueArrayMaskSet(ValueArrayMask& mask, bool flag);
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskOr(ValueArrayMask& mask, const ValueArrayMask& other);
void ValueArrayMaskAnd(ValueArrayMask& mask, const ValueArrayMask& other);
void ValueArrayMaskInvert(ValueArrayMask& mask);

// Weighted blend of count inputs into output over the masked values; with
// defaults, weights summing below 1 are topped up from them.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t count, const ValueArrayMask& mask);
// One layer onto the output; values still flagged in unwritten start from the defaults.
void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& mask,
                          bool additive, float weight, ValueArray& output, ValueArrayMask& unwritten);
void ValueArraySubtract(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void ValueArrayAddWeightedDelta(const ValueArray& a, const ValueArray& b, ValueArray& output,
                                const ValueArrayMask& mask, float weight);

// The rotation scaled towards identity by w.
float4 QuatWeight(const float4& q, float w);
xform XformWeight(const xform& x, const float4& weight);
xform XformBlend(const xform& a, const xform& b, const float4& weight);
} // namespace kinetra
