#pragma once

// TransformType: a bit set describing the scale in a matrix or a transform
// chain. Bits 1 and 2 are never set together in a combined type.

#include <cstdint>

enum TransformType : uint8_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};

inline constexpr TransformType operator|(TransformType a, TransformType b)
{
    return TransformType(uint8_t(a) | uint8_t(b));
}
inline constexpr TransformType operator&(TransformType a, TransformType b)
{
    return TransformType(uint8_t(a) & uint8_t(b));
}
inline constexpr TransformType operator^(TransformType a, TransformType b)
{
    return TransformType(uint8_t(a) ^ uint8_t(b));
}
inline constexpr TransformType operator~(TransformType a)
{
    return TransformType(~uint8_t(a) & 7);
}
inline TransformType& operator|=(TransformType& a, TransformType b)
{
    return a = a | b;
}
inline TransformType& operator&=(TransformType& a, TransformType b)
{
    return a = a & b;
}
inline TransformType& operator^=(TransformType& a, TransformType b)
{
    return a = a ^ b;
}

inline constexpr bool IsNoScaleTransform(TransformType t)
{
    return t == kNoScaleTransform;
}
inline constexpr bool IsNonUniformScaleTransform(TransformType t)
{
    return (t & kNonUniformScaleTransform) != 0;
}
