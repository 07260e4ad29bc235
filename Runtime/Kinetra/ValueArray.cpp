#include "Runtime/Kinetra/ValueArray.h"

#include <algorithm>

namespace kinetra
{
namespace ValueArrayDetail
{
constexpr uint64_t kRecordAlignment = 8;

template <class T>
T* NewValues(memory::Allocator& allocator, uint32_t count, uint64_t alignment, const T& initial)
{
    T* values = memory::NewArray<T>(allocator, count, alignment);
    for (uint32_t i = 0; values != nullptr && i < count; ++i)
        values[i] = initial;
    return values;
}

template <class T>
void Release(OffsetPtr<T>& pointer, memory::Allocator& allocator)
{
    if (!pointer.IsNull())
        allocator.Deallocate(pointer.Get());
    pointer.Set(nullptr);
}

struct KindCounts
{
    uint32_t boolCount = 0;
    uint32_t intCount = 0;
    uint32_t floatCount = 0;
    uint32_t positionCount = 0;
    uint32_t quaternionCount = 0;
    uint32_t scaleCount = 0;
};

KindCounts CountKinds(const ValueArrayConstant* constant)
{
    KindCounts counts;
    const ValueConstant* values = constant != nullptr ? constant->m_ValueArray.Get() : nullptr;
    for (uint32_t i = 0; values != nullptr && i < constant->m_Count; ++i)
        switch (values[i].m_Type)
        {
        case kBoolType:
        case kTriggerType:
            ++counts.boolCount;
            break;
        case kInt32Type:
            ++counts.intCount;
            break;
        case kFloatType:
            ++counts.floatCount;
            break;
        case kPositionType:
            ++counts.positionCount;
            break;
        case kQuaternionType:
            ++counts.quaternionCount;
            break;
        case kScaleType:
            ++counts.scaleCount;
            break;
        default:
            break;
        }
    return counts;
}

// Sets count and storage together, so a failed allocation leaves an empty kind
// rather than a count over missing storage.
template <class T>
void AttachValues(uint32_t& count, OffsetPtr<T>& pointer, T* storage, uint32_t wanted)
{
    pointer.Set(storage);
    count = storage != nullptr ? wanted : 0;
}

template <class T>
void CopyPrefix(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, OffsetPtr<T>& destination)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    if (n != 0)
        std::copy_n(source.Get(), n, destination.Get());
}

template <class T>
void CopyMasked(const OffsetPtr<T>& source, OffsetPtr<T>& destination, uint32_t count, const OffsetPtr<bool>& flags)
{
    const T* from = source.Get();
    T* to = destination.Get();
    const bool* mask = flags.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            to[i] = from[i];
}

// The five maskable kinds of a mask, as count and flag pointers.
template <class Mask, class Visit>
void ForEachMaskKind(Mask& mask, Visit&& visit)
{
    visit(mask.m_IntCount, mask.m_IntValues);
    visit(mask.m_FloatCount, mask.m_FloatValues);
    visit(mask.m_PositionCount, mask.m_PositionValues);
    visit(mask.m_QuaternionCount, mask.m_QuaternionValues);
    visit(mask.m_ScaleCount, mask.m_ScaleValues);
}

template <class Combine>
void CombineMasks(ValueArrayMask& mask, const ValueArrayMask& other, Combine combine)
{
    // Masks of two value layouts combine over what both hold; the rest of
    // the first is left as it is.
    const auto apply =
        [&](uint32_t count, OffsetPtr<bool>& flags, uint32_t otherCount, const OffsetPtr<bool>& otherFlags)
    {
        bool* to = flags.Get();
        const bool* from = otherFlags.Get();
        const uint32_t n = from != nullptr && to != nullptr ? std::min(count, otherCount) : 0;
        for (uint32_t i = 0; i < n; ++i)
            to[i] = combine(to[i], from[i]);
    };
    apply(mask.m_IntCount, mask.m_IntValues, other.m_IntCount, other.m_IntValues);
    apply(mask.m_FloatCount, mask.m_FloatValues, other.m_FloatCount, other.m_FloatValues);
    apply(mask.m_PositionCount, mask.m_PositionValues, other.m_PositionCount, other.m_PositionValues);
    apply(mask.m_QuaternionCount, mask.m_QuaternionValues, other.m_QuaternionCount, other.m_QuaternionValues);
    apply(mask.m_ScaleCount, mask.m_ScaleValues, other.m_ScaleCount, other.m_ScaleValues);
}

// Copies one value between two arrays described by their constants.
void CopyOneValue(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    if (from.m_Type != to.m_Type)
        return;
    const uint32_t s = from.m_Index;
    const uint32_t d = to.m_Index;
    // Slots come from files: a slot outside its array is skipped, never written.
    switch (from.m_Type)
    {
    case kBoolType:
    case kTriggerType:
        if (s < source.m_BoolCount && d < destination.m_BoolCount)
            destination.m_BoolValues.Get()[d] = source.m_BoolValues.Get()[s];
        break;
    case kInt32Type:
        if (s < source.m_IntCount && d < destination.m_IntCount)
            destination.m_IntValues.Get()[d] = source.m_IntValues.Get()[s];
        break;
    case kFloatType:
        if (s < source.m_FloatCount && d < destination.m_FloatCount)
            destination.m_FloatValues.Get()[d] = source.m_FloatValues.Get()[s];
        break;
    case kPositionType:
        if (s < source.m_PositionCount && d < destination.m_PositionCount)
            destination.m_PositionValues.Get()[d] = source.m_PositionValues.Get()[s];
        break;
    case kQuaternionType:
        if (s < source.m_QuaternionCount && d < destination.m_QuaternionCount)
            destination.m_QuaternionValues.Get()[d] = source.m_QuaternionValues.Get()[s];
        break;
    case kScaleType:
        if (s < source.m_ScaleCount && d < destination.m_ScaleCount)
            destination.m_ScaleValues.Get()[d] = source.m_ScaleValues.Get()[s];
        break;
    default:
        break;
    }
}
} // namespace ValueArrayDetail

using namespace ValueArrayDetail;

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = memory::NewRecord<ValueArrayConstant>(allocator, kRecordAlignment);
    if (constant == nullptr)
        return nullptr;
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, count, 4);
    for (uint32_t i = 0; values != nullptr && i < count; ++i)
    {
        values[i].m_Type = type;
        values[i].m_Index = i;
    }
    AttachValues(constant->m_Count, constant->m_ValueArray, values, count);
    return constant;
}

ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return nullptr;
    ValueArrayConstant* clone = memory::NewRecord<ValueArrayConstant>(allocator, kRecordAlignment);
    if (clone == nullptr)
        return nullptr;
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, constant->m_Count, 4);
    if (values != nullptr)
        std::copy_n(constant->m_ValueArray.Get(), constant->m_Count, values);
    AttachValues(clone->m_Count, clone->m_ValueArray, values, constant->m_Count);
    return clone;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    Release(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArray* values = memory::NewRecord<ValueArray>(allocator, kRecordAlignment);
    if (values == nullptr)
        return nullptr;
    const KindCounts n = CountKinds(constant);
    AttachValues(values->m_BoolCount, values->m_BoolValues, NewValues<bool>(allocator, n.boolCount, 1, false),
                 n.boolCount);
    AttachValues(values->m_IntCount, values->m_IntValues, NewValues<int32_t>(allocator, n.intCount, 4, 0), n.intCount);
    AttachValues(values->m_FloatCount, values->m_FloatValues, NewValues<float>(allocator, n.floatCount, 4, 0.0f),
                 n.floatCount);
    AttachValues(values->m_PositionCount, values->m_PositionValues,
                 NewValues<float4>(allocator, n.positionCount, 16, float4{0, 0, 0, 0}), n.positionCount);
    AttachValues(values->m_QuaternionCount, values->m_QuaternionValues,
                 NewValues<float4>(allocator, n.quaternionCount, 16, float4{0, 0, 0, 1}), n.quaternionCount);
    AttachValues(values->m_ScaleCount, values->m_ScaleValues,
                 NewValues<float4>(allocator, n.scaleCount, 16, float4{1, 1, 1, 1}), n.scaleCount);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    Release(values->m_BoolValues, allocator);
    Release(values->m_IntValues, allocator);
    Release(values->m_FloatValues, allocator);
    Release(values->m_PositionValues, allocator);
    Release(values->m_QuaternionValues, allocator);
    Release(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = memory::NewRecord<ValueArrayMask>(allocator, kRecordAlignment);
    if (mask == nullptr)
        return nullptr;
    const KindCounts n = CountKinds(constant);
    AttachValues(mask->m_IntCount, mask->m_IntValues, NewValues<bool>(allocator, n.intCount, 1, false), n.intCount);
    AttachValues(mask->m_FloatCount, mask->m_FloatValues, NewValues<bool>(allocator, n.floatCount, 1, false),
                 n.floatCount);
    AttachValues(mask->m_PositionCount, mask->m_PositionValues, NewValues<bool>(allocator, n.positionCount, 1, false),
                 n.positionCount);
    AttachValues(mask->m_QuaternionCount, mask->m_QuaternionValues,
                 NewValues<bool>(allocator, n.quaternionCount, 1, false), n.quaternionCount);
    AttachValues(mask->m_ScaleCount, mask->m_ScaleValues, NewValues<bool>(allocator, n.scaleCount, 1, false),
                 n.scaleCount);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    Release(mask->m_BoolValues, allocator);
    ForEachMaskKind(*mask, [&](uint32_t&, OffsetPtr<bool>& flags) { Release(flags, allocator); });
    allocator.Deallocate(mask);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; values != nullptr && i < constant->m_Count; ++i)
        if (values[i].m_ID == id)
            return int32_t(i);
    return -1;
}

void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyPrefix(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    CopyPrefix(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyPrefix(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyPrefix(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
               destination.m_PositionValues);
    CopyPrefix(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
               destination.m_QuaternionValues);
    CopyPrefix(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

void ValueArrayCopyByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                    const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                    const int32_t* map)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t d = 0; d < destinationConstant.m_Count; ++d)
    {
        const int32_t s = map[d];
        if (s >= 0 && uint32_t(s) < sourceConstant.m_Count)
            CopyOneValue(from[s], source, to[d], destination);
    }
}

void ValueArrayCopyBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* map)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t s = 0; s < sourceConstant.m_Count; ++s)
    {
        const int32_t d = map[s];
        if (d >= 0 && uint32_t(d) < destinationConstant.m_Count)
            CopyOneValue(from[s], source, to[d], destination);
    }
}

void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyMasked(source.m_IntValues, destination.m_IntValues, destination.m_IntCount, mask.m_IntValues);
    CopyMasked(source.m_FloatValues, destination.m_FloatValues, destination.m_FloatCount, mask.m_FloatValues);
    CopyMasked(source.m_PositionValues, destination.m_PositionValues, destination.m_PositionCount,
               mask.m_PositionValues);
    CopyMasked(source.m_QuaternionValues, destination.m_QuaternionValues, destination.m_QuaternionCount,
               mask.m_QuaternionValues);
    CopyMasked(source.m_ScaleValues, destination.m_ScaleValues, destination.m_ScaleCount, mask.m_ScaleValues);
}

void ValueArrayMaskSet(ValueArrayMask& mask, bool flag)
{
    ForEachMaskKind(mask,
                    [&](uint32_t count, OffsetPtr<bool>& flags)
                    {
                        if (count != 0)
                            std::fill_n(flags.Get(), count, flag);
                    });
}

void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    CombineMasks(destination, source, [](bool, bool from) { return from; });
}

void ValueArrayMaskOr(ValueArrayMask& mask, const ValueArrayMask& other)
{
    CombineMasks(mask, other, [](bool a, bool b) { return a || b; });
}

void ValueArrayMaskAnd(ValueArrayMask& mask, const ValueArrayMask& other)
{
    CombineMasks(mask, other, [](bool a, bool b) { return a && b; });
}

void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForEachMaskKind(mask,
                    [](uint32_t count, OffsetPtr<bool>& flags)
                    {
                        bool* f = flags.Get();
                        for (uint32_t i = 0; i < count; ++i)
                            f[i] = !f[i];
                    });
}

float4 QuatWeight(const float4& q, float w)
{
    return Normalize(float4{w * q.x, w * q.y, w * q.z, q.w});
}

namespace ValueArrayDetail
{
// Output = sum of weight times input over the flagged values, in input order,
// then the default's share of what the weights leave. Inputs go in chunks whose
// arrays are resolved once, so a blend of a few inputs is one pass.
template <class T, class Member>
void WeightedSum(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights,
                 uint32_t count, float total, Member member, uint32_t n, const OffsetPtr<bool>& mask, T zero)
{
    constexpr uint32_t kChunk = 8;
    const bool* flags = mask.Get();
    T* out = (output.*member).Get();
    const T* d = defaults != nullptr && total < 1.0f ? (defaults->*member).Get() : nullptr;
    const float rest = 1.0f - total;
    uint32_t first = 0;
    do
    {
        const uint32_t chunk = std::min(kChunk, count - first);
        const T* x[kChunk];
        for (uint32_t j = 0; j < chunk; ++j)
            x[j] = (inputs[first + j]->*member).Get();
        const float* w = weights + first;
        const bool last = first + chunk == count;
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!flags[i])
                continue;
            T sum = first == 0 ? zero : out[i];
            for (uint32_t j = 0; j < chunk; ++j)
                sum = sum + w[j] * x[j][i];
            if (last && d != nullptr)
                sum = sum + rest * d[i];
            out[i] = sum;
        }
        first += chunk;
    } while (first < count);
}
} // namespace ValueArrayDetail

void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    float total = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
        total += weights[j];
    const float4 zero4{0, 0, 0, 0};

    WeightedSum(defaults, output, inputs, weights, count, total, &ValueArray::m_PositionValues, output.m_PositionCount,
                mask.m_PositionValues, zero4);

    // Each input is sign-aligned to the running sum before it is added.
    const bool* flags = mask.m_QuaternionValues.Get();
    float4* rotations = output.m_QuaternionValues.Get();
    const uint32_t rotationCount = output.m_QuaternionCount;
    for (uint32_t i = 0; i < rotationCount; ++i)
        if (flags[i])
            rotations[i] = zero4;
    for (uint32_t j = 0; j < count; ++j)
    {
        const float4* x = inputs[j]->m_QuaternionValues.Get();
        for (uint32_t i = 0; i < rotationCount; ++i)
            if (flags[i])
                rotations[i] = rotations[i] + (SignOfDot(rotations[i], x[i]) * weights[j]) * x[i];
    }
    const float4* d = defaults != nullptr && total < 1.0f ? defaults->m_QuaternionValues.Get() : nullptr;
    for (uint32_t i = 0; i < rotationCount; ++i)
    {
        if (!flags[i])
            continue;
        if (d != nullptr)
            rotations[i] = rotations[i] + (SignOfDot(rotations[i], d[i]) * (1.0f - total)) * d[i];
        rotations[i] = Normalize(rotations[i]);
    }

    WeightedSum(defaults, output, inputs, weights, count, total, &ValueArray::m_ScaleValues, output.m_ScaleCount,
                mask.m_ScaleValues, zero4);
    WeightedSum(defaults, output, inputs, weights, count, total, &ValueArray::m_FloatValues, output.m_FloatCount,
                mask.m_FloatValues, 0.0f);

    if (count == 0)
        return;
    // The heaviest input's int; a later input has to be strictly heavier to win.
    uint32_t heaviest = 0;
    for (uint32_t j = 1; j < count; ++j)
        if (weights[j] > weights[heaviest])
            heaviest = j;
    flags = mask.m_IntValues.Get();
    int32_t* ints = output.m_IntValues.Get();
    const int32_t* chosen = inputs[heaviest]->m_IntValues.Get();
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
        if (flags[i])
            ints[i] = chosen[i];
}

namespace ValueArrayDetail
{
template <class T>
T LinearLayer(const T& base, const T& x, float w, bool additive)
{
    if (additive)
        return base + w * x;
    if (w < 1.0f)
        return base + w * (x - base);
    return x;
}

template <class T, class Blend>
void BlendLayerKind(uint32_t count, const OffsetPtr<T>& defaults, const OffsetPtr<T>& input,
                    const OffsetPtr<bool>& mask, OffsetPtr<T>& output, OffsetPtr<bool>& unwritten, Blend blend)
{
    const bool* flags = mask.Get();
    bool* fresh = unwritten.Get();
    const T* d = defaults.Get();
    const T* x = input.Get();
    T* o = output.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!flags[i])
            continue;
        const T base = fresh[i] ? d[i] : o[i];
        o[i] = blend(base, x[i]);
        fresh[i] = false;
    }
}
} // namespace ValueArrayDetail

void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& mask,
                          bool additive, float weight, ValueArray& output, ValueArrayMask& unwritten)
{
    const float w = weight;
    BlendLayerKind(output.m_PositionCount, defaults.m_PositionValues, input.m_PositionValues, mask.m_PositionValues,
                   output.m_PositionValues, unwritten.m_PositionValues,
                   [&](const float4& base, const float4& x) { return LinearLayer(base, x, w, additive); });
    BlendLayerKind(output.m_QuaternionCount, defaults.m_QuaternionValues, input.m_QuaternionValues,
                   mask.m_QuaternionValues, output.m_QuaternionValues, unwritten.m_QuaternionValues,
                   [&](const float4& base, const float4& x)
                   {
                       if (additive)
                           return QuatMul(base, QuatWeight(x, w));
                       if (w < 1.0f)
                           return Normalize(base + w * (SignOfDot(base, x) * x - base));
                       return x;
                   });
    BlendLayerKind(output.m_ScaleCount, defaults.m_ScaleValues, input.m_ScaleValues, mask.m_ScaleValues,
                   output.m_ScaleValues, unwritten.m_ScaleValues,
                   [&](const float4& base, const float4& x) { return LinearLayer(base, x, w, additive); });
    BlendLayerKind(output.m_FloatCount, defaults.m_FloatValues, input.m_FloatValues, mask.m_FloatValues,
                   output.m_FloatValues, unwritten.m_FloatValues,
                   [&](float base, float x)
                   {
                       if (additive)
                           return base + w * x;
                       if (w < 1.0f)
                           return w * x + (1.0f - w) * base;
                       return x;
                   });
    BlendLayerKind(output.m_IntCount, defaults.m_IntValues, input.m_IntValues, mask.m_IntValues, output.m_IntValues,
                   unwritten.m_IntValues, [&](int32_t base, int32_t x) { return w > 0.5f ? x : base; });
}

namespace ValueArrayDetail
{
template <class T, class Apply>
void ForMasked(uint32_t count, const OffsetPtr<bool>& mask, OffsetPtr<T>& values, Apply apply)
{
    const bool* flags = mask.Get();
    T* v = values.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i])
            apply(v[i], i);
}
} // namespace ValueArrayDetail

void ValueArraySubtract(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    const float4* rp = reference.m_PositionValues.Get();
    ForMasked(values.m_PositionCount, mask.m_PositionValues, values.m_PositionValues,
              [&](float4& v, uint32_t i) { v = v - rp[i]; });
    const float4* rq = reference.m_QuaternionValues.Get();
    ForMasked(values.m_QuaternionCount, mask.m_QuaternionValues, values.m_QuaternionValues,
              [&](float4& v, uint32_t i) { v = Normalize(QuatMul(QuatConj(rq[i]), v)); });
    const float4* rs = reference.m_ScaleValues.Get();
    ForMasked(values.m_ScaleCount, mask.m_ScaleValues, values.m_ScaleValues,
              [&](float4& v, uint32_t i) { v = v - rs[i]; });
    const float* rf = reference.m_FloatValues.Get();
    ForMasked(values.m_FloatCount, mask.m_FloatValues, values.m_FloatValues,
              [&](float& v, uint32_t i) { v = v - rf[i]; });
}

void ValueArrayAddWeightedDelta(const ValueArray& a, const ValueArray& b, ValueArray& output,
                                const ValueArrayMask& mask, float weight)
{
    const float w = weight;
    const float4* ap = a.m_PositionValues.Get();
    const float4* bp = b.m_PositionValues.Get();
    ForMasked(output.m_PositionCount, mask.m_PositionValues, output.m_PositionValues,
              [&](float4& o, uint32_t i) { o = o + w * (ap[i] - bp[i]); });
    const float4* aq = a.m_QuaternionValues.Get();
    const float4* bq = b.m_QuaternionValues.Get();
    ForMasked(output.m_QuaternionCount, mask.m_QuaternionValues, output.m_QuaternionValues,
              [&](float4& o, uint32_t i)
              { o = Normalize(QuatMul(o, QuatWeight(QuatMul(QuatConj(bq[i]), aq[i]), w))); });
    const float4* as = a.m_ScaleValues.Get();
    const float4* bs = b.m_ScaleValues.Get();
    ForMasked(output.m_ScaleCount, mask.m_ScaleValues, output.m_ScaleValues,
              [&](float4& o, uint32_t i) { o = o + w * (as[i] - bs[i]); });
    const float* af = a.m_FloatValues.Get();
    const float* bf = b.m_FloatValues.Get();
    ForMasked(output.m_FloatCount, mask.m_FloatValues, output.m_FloatValues,
              [&](float& o, uint32_t i) { o = o + w * (af[i] - bf[i]); });
}

xform XformWeight(const xform& x, const float4& weight)
{
    return xform{weight * x.t, QuatWeight(x.q, weight.x), float4{1, 1, 1, 1}};
}

xform XformBlend(const xform& a, const xform& b, const float4& weight)
{
    const float w = weight.x;
    return xform{a.t + weight * (b.t - a.t), Normalize(a.q + w * (SignOfDot(a.q, b.q) * b.q - a.q)),
                 a.s + weight * (b.s - a.s)};
}
} // namespace kinetra
