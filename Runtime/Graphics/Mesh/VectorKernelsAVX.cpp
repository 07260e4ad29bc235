// Packed skinning of 2 and 4 bones per vertex for CPUs with AVX, chosen at
// start-up when the CPU and the OS support it. Two matrix columns are
// blended per 8-wide operation and vertex components are broadcast straight
// from memory, which halves the blend's arithmetic and frees the shuffle
// port. The sums run in the same order as the SSE2 kernels and the scalar
// reference, with no fused multiply-add, so all three agree to the bit on
// every CPU.

#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cstring>
#include <immintrin.h>

// Every function here carries the attribute; nothing else is built for AVX.
#define ORVEX_AVX __attribute__((target("avx")))

namespace
{
struct AvxColumns
{
    __m128 c0, c1, c2, c3;
};

template <int kBones>
ORVEX_AVX inline AvxColumns AvxBlendBones(const Matrix4x4f* bones, const uint8_t* influence)
{
    int32_t index[kBones];
    std::memcpy(index, influence + kBones * 4, sizeof(index));
    const float* weights = reinterpret_cast<const float*>(influence);
    const float* m0 = bones[index[0]].GetPtr();
    const __m256 w0 = _mm256_broadcast_ss(weights);
    __m256 low = _mm256_mul_ps(_mm256_loadu_ps(m0), w0);
    __m256 high = _mm256_mul_ps(_mm256_loadu_ps(m0 + 8), w0);
    for (int k = 1; k < kBones; ++k)
    {
        const float* mk = bones[index[k]].GetPtr();
        const __m256 w = _mm256_broadcast_ss(weights + k);
        low = _mm256_add_ps(low, _mm256_mul_ps(_mm256_loadu_ps(mk), w));
        high = _mm256_add_ps(high, _mm256_mul_ps(_mm256_loadu_ps(mk + 8), w));
    }
    return {_mm256_castps256_ps128(low), _mm256_extractf128_ps(low, 1), _mm256_castps256_ps128(high),
            _mm256_extractf128_ps(high, 1)};
}

ORVEX_AVX inline __m128 AvxBroadcast(const uint8_t* p, int component)
{
    return _mm_broadcast_ss(reinterpret_cast<const float*>(p) + component);
}

ORVEX_AVX inline __m128 AvxTransformPoint(const AvxColumns& m, const uint8_t* p)
{
    __m128 r = _mm_add_ps(m.c3, _mm_mul_ps(m.c0, AvxBroadcast(p, 0)));
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, AvxBroadcast(p, 1)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, AvxBroadcast(p, 2)));
}

ORVEX_AVX inline __m128 AvxTransformDirection(const AvxColumns& m, const uint8_t* d)
{
    const __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, AvxBroadcast(d, 0)), _mm_mul_ps(m.c1, AvxBroadcast(d, 1)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, AvxBroadcast(d, 2)));
}

template <bool kExact>
ORVEX_AVX inline void AvxStore3(uint8_t* o, __m128 v)
{
    if constexpr (kExact)
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(o), v);
        _mm_store_ss(reinterpret_cast<float*>(o + 8), _mm_movehl_ps(v, v));
    }
    else
        _mm_storeu_ps(reinterpret_cast<float*>(o), v);
}

template <int kBones, int kVariant>
struct AvxPackedSkin
{
    static constexpr int kRecord = kBones * 8;
    static constexpr int kStride = kVariant == 0 ? 12 : (kVariant == 1 ? 24 : 40);

    // Fields are stored as 16-byte vectors whose spill the next field (or
    // vertex) overwrites; the last vertex stores exactly its own bytes.
    template <bool kLast>
    ORVEX_AVX static inline void Vertex(const Matrix4x4f* bones, const uint8_t* in, const uint8_t* influence,
                                        uint8_t* o)
    {
        const AvxColumns b = AvxBlendBones<kBones>(bones, influence);
        AvxStore3<kLast>(o, AvxTransformPoint(b, in));
        if constexpr (kVariant >= 1)
            AvxStore3<kLast && kVariant == 1>(o + 12, AvxTransformDirection(b, in + 12));
        if constexpr (kVariant >= 2)
        {
            // (x', y', z', w): the handedness is copied.
            const __m128 t = _mm_blend_ps(AvxTransformDirection(b, in + 24),
                                          _mm_loadu_ps(reinterpret_cast<const float*>(in + 24)), 0x8);
            _mm_storeu_ps(reinterpret_cast<float*>(o + 24), t);
        }
    }

    ORVEX_AVX static void Run(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences,
                              void* out)
    {
        const uint8_t* in = static_cast<const uint8_t*>(inBegin);
        const uint8_t* end = static_cast<const uint8_t*>(inEnd);
        const uint8_t* inf = static_cast<const uint8_t*>(influences);
        uint8_t* o = static_cast<uint8_t*>(out);
        while (in + kStride < end)
        {
            Vertex<false>(bones, in, inf, o);
            in += kStride;
            o += kStride;
            inf += kRecord;
        }
        Vertex<true>(bones, in, inf, o);
    }
};
} // namespace

namespace VectorKernelsAVX
{
#define ORVEX_SKIN(NAME, BONES, VARIANT)                                                                               \
    ORVEX_AVX void NAME(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences,       \
                        void* out)                                                                                     \
    {                                                                                                                  \
        AvxPackedSkin<BONES, VARIANT>::Run(bones, inBegin, inEnd, influences, out);                                    \
    }
ORVEX_SKIN(SkinPacked2BonesP, 2, 0)
ORVEX_SKIN(SkinPacked2BonesPN, 2, 1)
ORVEX_SKIN(SkinPacked2BonesPNT, 2, 2)
ORVEX_SKIN(SkinPacked4BonesP, 4, 0)
ORVEX_SKIN(SkinPacked4BonesPN, 4, 1)
ORVEX_SKIN(SkinPacked4BonesPNT, 4, 2)
#undef ORVEX_SKIN
} // namespace VectorKernelsAVX

#undef ORVEX_AVX
