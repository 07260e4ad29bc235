// The SSE kernels (x86-64 baseline: SSE2). Matrix columns are loaded once per
// call (per vertex for skinning); components are broadcast into lanes. Fields
// of a vertex are stored as full 16-byte vectors whose spill the next field
// overwrites; the last vertex takes exact-size stores so nothing lands past
// the output. Loads read exactly the vertex's own bytes.

#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
// Matrices are column-major: column c starts at float 4 * c, so column 3, the translation, is
// floats 12 to 15. The load is unaligned, so the array needs no 16-byte alignment.
inline __m128 Column(const float* m, int c)
{
    return _mm_loadu_ps(m + c * 4);
}

// Reads just the four bytes of one float. Three of these touch 12 bytes, where a 16-byte load
// would run past a position that ends its buffer.
inline __m128 Broadcast(const uint8_t* p, int component)
{
    return _mm_set1_ps(reinterpret_cast<const float*>(p)[component]);
}

// A matrix held by value: once loaded, later stores to the memory it came from no longer affect
// it, which the in-place cases of Multiply and TransposeMatrix4x4f rely on.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return {Column(m, 0), Column(m, 1), Column(m, 2), Column(m, 3)};
}

// Computes c0 * x + c1 * y + c2 * z + c3, taking the point's w as 1. With identity axes and a
// translation of (5, 0, 0), (1, 2, 3) becomes (6, 2, 3). There is no divide by the resulting w, so
// the matrix has to be affine.
inline __m128 TransformPoint(const Columns& m, const uint8_t* p)
{
    __m128 r = _mm_add_ps(m.c3, _mm_mul_ps(m.c0, Broadcast(p, 0)));
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, Broadcast(p, 1)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, Broadcast(p, 2)));
}

// Leaves out c3, so translation has no effect. The result is not normalised: a matrix that scales
// by 2 doubles the length.
inline __m128 TransformDirection(const Columns& m, const uint8_t* d)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, Broadcast(d, 0)), _mm_mul_ps(m.c1, Broadcast(d, 1)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, Broadcast(d, 2)));
}

// (r.x, r.y, r.z, t.w)
inline __m128 TransformTangent(const Columns& m, const uint8_t* t)
{
    const __m128 r = TransformDirection(m, t);
    const __m128 w = _mm_loadu_ps(reinterpret_cast<const float*>(t));
    // Gives (r.z, r.z, t.w, t.w); the next shuffle takes lanes 0 and 1 of r and lanes 0 and 2 of
    // this. The tangent's w passes through untransformed.
    const __m128 zw = _mm_shuffle_ps(r, w, _MM_SHUFFLE(3, 3, 2, 2));
    return _mm_shuffle_ps(r, zw, _MM_SHUFFLE(2, 0, 1, 0));
}

// The inexact form also writes lane 3 into the four bytes after the field, so fields must be
// stored in ascending order with something written there afterwards. kExact is for a field that
// may have nothing after it.
template <bool kExact>
inline void Store3(uint8_t* o, __m128 v)
{
    if constexpr (kExact)
    {
        // Eight bytes for x and y; movehl then brings lane 2 down to lane 0 so the single-float
        // store writes z, 12 bytes in total.
        _mm_storel_pi(reinterpret_cast<__m64*>(o), v);
        _mm_store_ss(reinterpret_cast<float*>(o + 8), _mm_movehl_ps(v, v));
    }
    else
        _mm_storeu_ps(reinterpret_cast<float*>(o), v);
}

inline void Store4(uint8_t* o, __m128 v)
{
    _mm_storeu_ps(reinterpret_cast<float*>(o), v);
}

template <bool kNormal, bool kTangent, int kExtra>
struct StridedTransform
{
    template <bool kLast>
    static inline uint8_t* Vertex(const Columns& m, const uint8_t* in, const uint8_t* ex, const uint8_t* tan,
                                  uint8_t* o)
    {
        Store3<kLast>(o, TransformPoint(m, in));
        o += 12;
        if constexpr (kNormal)
        {
            Store3<kLast>(o, TransformDirection(m, in + 12));
            o += 12;
        }
        if constexpr (kExtra > 0)
        {
            // Has to come after the position and normal stores, because it replaces the spill of
            // the last one. The smallest extra size instantiated below, 4, covers exactly those
            // four bytes.
            std::memcpy(o, ex, kExtra);
            o += kExtra;
        }
        if constexpr (kTangent)
        {
            Store4(o, TransformTangent(m, tan));
            o += 16;
        }
        return o;
    }

    // extra and tangent step by inStride just like the positions, so they point at the first
    // vertex's fields in records of that same stride.
    static void Run(const void* inBegin, const void* inEnd, const void* extra, const Matrix4x4f& matrix, void* out,
                    int inStride, const void* tangent)
    {
        const Columns m = LoadColumns(matrix.GetPtr());
        const uint8_t* in = static_cast<const uint8_t*>(inBegin);
        const uint8_t* end = static_cast<const uint8_t*>(inEnd);
        const uint8_t* ex = static_cast<const uint8_t*>(extra);
        const uint8_t* tan = static_cast<const uint8_t*>(tangent);
        uint8_t* o = static_cast<uint8_t*>(out);
        // Stops one vertex early so that the last takes the exact stores. With three vertices of
        // stride 24, offsets 24 and 48 are below 72 but 72 is not: two pass here, the third below.
        // The final call is unconditional, so the range must hold at least one vertex.
        while (in + inStride < end)
        {
            o = Vertex<false>(m, in, ex, tan, o);
            in += inStride;
            // The streams a variant does not read may be absent (null).
            if constexpr (kExtra > 0)
                ex += inStride;
            if constexpr (kTangent)
                tan += inStride;
        }
        Vertex<true>(m, in, ex, tan, o);
    }
};

// Reads 20-byte vertices, a position and eight bytes that are copied unchanged, and writes 24, 36
// or 52 bytes for kVariant 0, 1 or 2. The order is position, normal (from 1 up), colour, the eight
// bytes, tangent (at 2).
template <int kVariant>
struct SpriteTransform
{
    template <bool kLast>
    static inline uint8_t* Vertex(const Columns& m, __m128 normal, __m128 tangent, const uint8_t* in, uint8_t* o,
                                  uint32_t color)
    {
        Store3<kLast>(o, TransformPoint(m, in));
        o += 12;
        if constexpr (kVariant >= 1)
        {
            Store3<kLast && kVariant == 1>(o, normal);
            o += 12;
        }
        // The colour must be written after the position and normal, as it covers the four bytes
        // the last of them may have spilled.
        std::memcpy(o, &color, 4);
        std::memcpy(o + 4, in + 12, 8);
        o += 12;
        if constexpr (kVariant >= 2)
        {
            Store4(o, tangent);
            o += 16;
        }
        return o;
    }

    static void Run(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out, uint32_t color)
    {
        const Columns m = LoadColumns(matrix.GetPtr());
        // Flipping the sign bits gives -c2, which is what TransformDirection would make of (0, 0,
        // -1), so one normal serves the whole call.
        const __m128 normal = _mm_xor_ps(m.c2, _mm_set1_ps(-0.0f));
        // (c0.x, c0.y, c0.z, -1)
        const __m128 minusOne = _mm_set1_ps(-1.0f);
        // Gives (c0.z, c0.z, -1, -1), from which the next shuffle picks lanes 0 and 2. c0 is the
        // image of the direction (1, 0, 0).
        const __m128 zw = _mm_shuffle_ps(m.c0, minusOne, _MM_SHUFFLE(0, 0, 2, 2));
        const __m128 tangent = _mm_shuffle_ps(m.c0, zw, _MM_SHUFFLE(2, 0, 1, 0));
        const uint8_t* in = static_cast<const uint8_t*>(inBegin);
        const uint8_t* end = static_cast<const uint8_t*>(inEnd);
        uint8_t* o = static_cast<uint8_t*>(out);
        while (in + 20 < end)
        {
            o = Vertex<false>(m, normal, tangent, in, o, color);
            in += 20;
        }
        Vertex<true>(m, normal, tangent, in, o, color);
    }
};

// Returns the weighted sum of the bone matrices, so each field of the vertex is transformed once,
// not once per bone. Weights are applied as stored, without renormalising, and every index must
// lie within the bones array.
template <int kBones>
inline Columns BlendBones(const Matrix4x4f* bones, const uint8_t* influence)
{
    if constexpr (kBones == 1)
    {
        // A one-bone record is only a four-byte index; its weight is taken as 1.
        int32_t index;
        std::memcpy(&index, influence, 4);
        return LoadColumns(bones[index].GetPtr());
    }
    else
    {
        int32_t index[kBones];
        // Weights come first, so the indices start at byte 8 for two bones and at byte 16 for
        // four.
        std::memcpy(index, influence + kBones * 4, sizeof(index));
        // One load of the record's first 16 bytes holds every weight.
        const __m128 weights = _mm_loadu_ps(reinterpret_cast<const float*>(influence));
        const __m128 w0 = _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(0, 0, 0, 0));
        const float* m0 = bones[index[0]].GetPtr();
        Columns b = {_mm_mul_ps(Column(m0, 0), w0), _mm_mul_ps(Column(m0, 1), w0), _mm_mul_ps(Column(m0, 2), w0),
                     _mm_mul_ps(Column(m0, 3), w0)};
        for (int k = 1; k < kBones; ++k)
        {
            // The shuffle mask has to be a compile-time constant, hence one shuffle per lane. With
            // two bones the loop ends at k = 1, so lanes 2 and 3, which then hold index bits, are
            // not used as weights.
            const __m128 w = k == 1   ? _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(1, 1, 1, 1))
                             : k == 2 ? _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(2, 2, 2, 2))
                                      : _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(3, 3, 3, 3));
            const float* mk = bones[index[k]].GetPtr();
            b.c0 = _mm_add_ps(b.c0, _mm_mul_ps(Column(mk, 0), w));
            b.c1 = _mm_add_ps(b.c1, _mm_mul_ps(Column(mk, 1), w));
            b.c2 = _mm_add_ps(b.c2, _mm_mul_ps(Column(mk, 2), w));
            b.c3 = _mm_add_ps(b.c3, _mm_mul_ps(Column(mk, 3), w));
        }
        return b;
    }
}

template <int kBones, int kVariant>
struct PackedSkin
{
    // Each bone takes four bytes of weight and four of index: 16 bytes for two bones, 32 for four.
    static constexpr int kRecord = kBones == 1 ? 4 : kBones * 8;
    // Input and output share this stride: 12 for the position, 12 more for a normal, 16 more for a
    // tangent.
    static constexpr int kStride = kVariant == 0 ? 12 : (kVariant == 1 ? 24 : 40);

    template <bool kLast>
    static inline void Vertex(const Matrix4x4f* bones, const uint8_t* in, const uint8_t* influence, uint8_t* o)
    {
        const Columns b = BlendBones<kBones>(bones, influence);
        Store3<kLast>(o, TransformPoint(b, in));
        // The normal needs an exact store only where it ends the record; in variant 2 the tangent
        // stored at o + 24 covers its spill.
        if constexpr (kVariant >= 1)
            Store3<kLast && kVariant == 1>(o + 12, TransformDirection(b, in + 12));
        if constexpr (kVariant >= 2)
            Store4(o + 24, TransformTangent(b, in + 24));
    }

    // As in StridedTransform::Run, the range must hold at least one vertex and the output must not
    // overlap the input.
    static void Run(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, void* out)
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

// Each result column is a applied to the same column of b, so the product transforms a column
// vector by b first and then by a.
inline void Multiply(const float* a, const float* b, float* out)
{
    const Columns m = LoadColumns(a);
    // All of b is read before out is written: out may be a or b.
    const float* bc = b;
    __m128 r[4];
    for (int c = 0; c < 4; ++c)
    {
        const uint8_t* col = reinterpret_cast<const uint8_t*>(bc + c * 4);
        __m128 v = _mm_mul_ps(m.c0, Broadcast(col, 0));
        v = _mm_add_ps(v, _mm_mul_ps(m.c1, Broadcast(col, 1)));
        v = _mm_add_ps(v, _mm_mul_ps(m.c2, Broadcast(col, 2)));
        r[c] = _mm_add_ps(v, _mm_mul_ps(m.c3, Broadcast(col, 3)));
    }
    for (int c = 0; c < 4; ++c)
        _mm_storeu_ps(out + c * 4, r[c]);
}
} // namespace

namespace VectorKernels
{
void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // All four loads come before the first store, so source and destination may be the same
    // matrix.
    const float* s = source.GetPtr();
    const __m128 a = _mm_loadu_ps(s);
    const __m128 b = _mm_loadu_ps(s + 4);
    const __m128 c = _mm_loadu_ps(s + 8);
    const __m128 d = _mm_loadu_ps(s + 12);
    float* o = destination.GetPtr();
    _mm_storeu_ps(o, a);
    _mm_storeu_ps(o + 4, b);
    _mm_storeu_ps(o + 8, c);
    _mm_storeu_ps(o + 12, d);
}

void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    Columns m = LoadColumns(source.GetPtr());
    // The macro rewrites its arguments, which is why m is not const. Working on loaded columns
    // also allows transposing in place.
    _MM_TRANSPOSE4_PS(m.c0, m.c1, m.c2, m.c3);
    float* o = destination.GetPtr();
    _mm_storeu_ps(o, m.c0);
    _mm_storeu_ps(o + 4, m.c1);
    _mm_storeu_ps(o + 8, m.c2);
    _mm_storeu_ps(o + 12, m.c3);
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Multiply(a.GetPtr(), b.GetPtr(), out.GetPtr());
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    int count)
{
    // Per element t = base x a[i], then out[i] = t x b[i]; a[i] is read before
    // out[i] is written, so out may be a.
    for (int i = 0; i < count; ++i)
    {
        // Keeps the intermediate product out of the arrays. out may also be b, since Multiply
        // reads b[i] whole before storing, but base must lie outside out because it is loaded
        // again for each element.
        alignas(16) float t[16];
        Multiply(base.GetPtr(), a[i].GetPtr(), t);
        Multiply(t, b[i].GetPtr(), out[i].GetPtr());
    }
}

#define ORVEX_TRANSFORM(NAME, N, T, E)                                                                                 \
    void NAME(const void* inBegin, const void* inEnd, const void* extra, const Matrix4x4f& matrix, void* out,          \
              int inStride, const void* tangent)                                                                       \
    {                                                                                                                  \
        StridedTransform<N, T, E>::Run(inBegin, inEnd, extra, matrix, out, inStride, tangent);                         \
    }
// Pastes the group letters and extra size into the name: PN with 12 defines TransformVerticesPN12
// as StridedTransform<true, false, 12>. The field choice is thus fixed at compile time and costs
// no branch per vertex.
#define ORVEX_TRANSFORM_GROUP(G, N, T)                                                                                 \
    ORVEX_TRANSFORM(TransformVertices##G##0, N, T, 0)                                                                  \
    ORVEX_TRANSFORM(TransformVertices##G##4, N, T, 4)                                                                  \
    ORVEX_TRANSFORM(TransformVertices##G##8, N, T, 8)                                                                  \
    ORVEX_TRANSFORM(TransformVertices##G##12, N, T, 12)                                                                \
    ORVEX_TRANSFORM(TransformVertices##G##16, N, T, 16)                                                                \
    ORVEX_TRANSFORM(TransformVertices##G##20, N, T, 20)
ORVEX_TRANSFORM_GROUP(P, false, false)
ORVEX_TRANSFORM_GROUP(PN, true, false)
ORVEX_TRANSFORM_GROUP(PNT, true, true)
#undef ORVEX_TRANSFORM_GROUP
#undef ORVEX_TRANSFORM

void TransformSpriteVertices(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                             uint32_t color)
{
    SpriteTransform<0>::Run(inBegin, inEnd, matrix, out, color);
}
void TransformSpriteVerticesN(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                              uint32_t color)
{
    SpriteTransform<1>::Run(inBegin, inEnd, matrix, out, color);
}
void TransformSpriteVerticesNT(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                               uint32_t color)
{
    SpriteTransform<2>::Run(inBegin, inEnd, matrix, out, color);
}

// For example, SkinPacked2BonesPN is PackedSkin<2, 1>, which takes 16-byte influence records and
// 24-byte vertices.
#define ORVEX_SKIN(NAME, BONES, VARIANT)                                                                               \
    void NAME(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, void* out)      \
    {                                                                                                                  \
        PackedSkin<BONES, VARIANT>::Run(bones, inBegin, inEnd, influences, out);                                       \
    }
ORVEX_SKIN(SkinPacked1BoneP, 1, 0)
ORVEX_SKIN(SkinPacked1BonePN, 1, 1)
ORVEX_SKIN(SkinPacked1BonePNT, 1, 2)
ORVEX_SKIN(SkinPacked2BonesP, 2, 0)
ORVEX_SKIN(SkinPacked2BonesPN, 2, 1)
ORVEX_SKIN(SkinPacked2BonesPNT, 2, 2)
ORVEX_SKIN(SkinPacked4BonesP, 4, 0)
ORVEX_SKIN(SkinPacked4BonesPN, 4, 1)
ORVEX_SKIN(SkinPacked4BonesPNT, 4, 2)
#undef ORVEX_SKIN
} // namespace VectorKernels
