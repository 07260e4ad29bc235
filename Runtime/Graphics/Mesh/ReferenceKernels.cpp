// The scalar references of the vector kernels. They sum in the same order as
// the SSE code (translation first, then x, y, z; weights in bone order), so
// with contraction off the two agree to the bit on the same inputs.

#include "Runtime/Graphics/Mesh/SkinningBlend.h"
#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cstring>

namespace
{
// Copies bytes instead of reading through a float pointer, so src needs no alignment and may point
// anywhere in a raw vertex stream. The count is in floats, not bytes.
inline void Load(float* dst, const void* src, int count)
{
    std::memcpy(dst, src, size_t(count) * sizeof(float));
}

// Matrices are column-major: m[12..14] is the translation and m[0..2] the x column. The fourth row
// is ignored, so there is no perspective divide. The parentheses fix the order of the additions,
// and regrouping them can change the last bits. out must not overlap p, because out[0] is written
// before p[0] is read for the next component.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = ((m[12 + i] + m[i] * p[0]) + m[4 + i] * p[1]) + m[8 + i] * p[2];
}

// Uses only the upper 3x3, so translation has no effect. The result is not normalised: a matrix
// that scales by 2 returns a direction twice as long.
inline void TransformDirection(const float* m, const float* d, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = (m[i] * d[0] + m[4 + i] * d[1]) + m[8 + i] * d[2];
}

// Reads vertices inStride bytes apart and writes them tightly packed as position, normal, extra
// bytes, tangent. The largest form takes 12 + 12 + 20 + 16 = 60 bytes per vertex. The end is
// tested after the body, so one vertex is processed even when inBegin equals inEnd; callers must
// pass a non-empty range and a positive stride.
template <bool kNormal, bool kTangent, int kExtra>
void TransformStrided(const void* inBegin, const void* inEnd, const void* extra, const Matrix4x4f& matrix, void* out,
                      int inStride, const void* tangent)
{
    const float* m = matrix.GetPtr();
    const uint8_t* in = static_cast<const uint8_t*>(inBegin);
    const uint8_t* end = static_cast<const uint8_t*>(inEnd);
    const uint8_t* ex = static_cast<const uint8_t*>(extra);
    const uint8_t* tan = static_cast<const uint8_t*>(tangent);
    uint8_t* o = static_cast<uint8_t*>(out);
    do
    {
        float v[4];
        float r[3];
        Load(v, in, 3);
        TransformPoint(m, v, r);
        std::memcpy(o, r, 12);
        o += 12;
        if constexpr (kNormal)
        {
            // The normal has no pointer of its own: it must directly follow the position, at byte
            // 12 of the input vertex.
            Load(v, in + 12, 3);
            TransformDirection(m, v, r);
            std::memcpy(o, r, 12);
            o += 12;
        }
        if constexpr (kExtra > 0)
        {
            // The extra bytes are copied untransformed and land before the tangent, whatever their
            // position in the input.
            std::memcpy(o, ex, kExtra);
            o += kExtra;
        }
        if constexpr (kTangent)
        {
            Load(v, tan, 4);
            TransformDirection(m, v, r);
            std::memcpy(o, r, 12);
            // TransformDirection reads only three components, so the tangent's fourth float is
            // passed through unchanged from v[3].
            std::memcpy(o + 12, &v[3], 4);
            o += 16;
        }
        in += inStride;
        // The extra and tangent pointers advance by the position's stride, so both must address
        // the first vertex's data in streams with that same spacing.
        ex += inStride;
        tan += inStride;
    } while (in < end);
}

// Expects 20-byte input vertices: a position, then 8 bytes that are copied as they are. Output
// vertices take 24, 36 or 52 bytes for variants 0, 1 and 2. As in TransformStrided, the range must
// hold at least one vertex.
template <int kVariant>
void TransformSprite(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out, uint32_t color)
{
    const float* m = matrix.GetPtr();
    // The normal is the matrix applied to direction (0, 0, -1) and the tangent is it applied to
    // (1, 0, 0), with -1 as fourth component. Both are the same for the whole batch, so they are
    // worked out once, and they keep the matrix's scale.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    const uint8_t* in = static_cast<const uint8_t*>(inBegin);
    const uint8_t* end = static_cast<const uint8_t*>(inEnd);
    uint8_t* o = static_cast<uint8_t*>(out);
    do
    {
        float p[3];
        float r[3];
        Load(p, in, 3);
        TransformPoint(m, p, r);
        std::memcpy(o, r, 12);
        o += 12;
        if constexpr (kVariant >= 1)
        {
            std::memcpy(o, normal, 12);
            o += 12;
        }
        // The colour comes from the argument, not the stream, and goes in front of the 8 copied
        // bytes.
        std::memcpy(o, &color, 4);
        std::memcpy(o + 4, in + 12, 8);
        o += 12;
        if constexpr (kVariant >= 2)
        {
            std::memcpy(o, tangent, 16);
            o += 16;
        }
        in += 20;
    } while (in < end);
}

// Input and output share one packed layout, and each attribute is loaded into v before its result
// is stored, so out may equal inBegin for skinning in place. One vertex is processed before the
// end is tested.
template <int kBones, int kVariant>
void SkinPacked(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, void* out)
{
    // A single influence is just a 4-byte index with no weight. Otherwise each bone adds a 4-byte
    // weight and a 4-byte index, so two bones take 16 bytes and four take 32.
    constexpr int kRecord = kBones == 1 ? 4 : kBones * 8;
    // Position is 12 bytes, position and normal 24, and a 16-byte tangent brings it to 40.
    constexpr int kStride = kVariant == 0 ? 12 : (kVariant == 1 ? 24 : 40);
    const uint8_t* in = static_cast<const uint8_t*>(inBegin);
    const uint8_t* end = static_cast<const uint8_t*>(inEnd);
    const uint8_t* inf = static_cast<const uint8_t*>(influences);
    uint8_t* o = static_cast<uint8_t*>(out);
    do
    {
        float b[16];
        // The matrices are blended once per vertex, and the result serves position, normal and
        // tangent alike.
        BlendBoneMatrices<kBones>(bones, inf, b);
        float v[4];
        float r[3];
        Load(v, in, 3);
        TransformPoint(b, v, r);
        std::memcpy(o, r, 12);
        if constexpr (kVariant >= 1)
        {
            Load(v, in + 12, 3);
            TransformDirection(b, v, r);
            std::memcpy(o + 12, r, 12);
        }
        if constexpr (kVariant >= 2)
        {
            Load(v, in + 24, 4);
            TransformDirection(b, v, r);
            std::memcpy(o + 24, r, 12);
            std::memcpy(o + 36, &v[3], 4);
        }
        in += kStride;
        o += kStride;
        inf += kRecord;
    } while (in < end);
}
} // namespace

namespace ReferenceKernels
{
void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // memmove allows source and destination to be the same matrix.
    std::memmove(destination.GetPtr(), source.GetPtr(), 64);
}

void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Collecting the result in a temporary lets destination be source itself; writing directly
    // would overwrite elements still to be read, such as source[4] when element 1 is stored.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[r * 4 + c] = source[c * 4 + r];
    std::memcpy(destination.GetPtr(), t, 64);
}

// Computes a * b, so b acts first on a column vector. Element c * 4 + r is row r of a times column
// c of b. The temporary lets out alias either operand.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[c * 4 + r] =
                ((a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1]) + a[8 + r] * b[c * 4 + 2]) + a[12 + r] * b[c * 4 + 3];
    std::memcpy(out.GetPtr(), t, 64);
}

// Each result is (base * a[i]) * b[i]; grouping it the other way could round differently. out[i]
// may be a[i] or b[i], but base is read again on each pass, so no earlier output may overwrite it.
// A count of zero writes nothing.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    int count)
{
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f t;
        ReferenceKernels::MultiplyMatrices4x4(base, a[i], t);
        ReferenceKernels::MultiplyMatrices4x4(t, b[i], out[i]);
    }
}

#define ORVEX_TRANSFORM(NAME, N, T, E)                                                                                 \
    void NAME(const void* inBegin, const void* inEnd, const void* extra, const Matrix4x4f& matrix, void* out,          \
              int inStride, const void* tangent)                                                                       \
    {                                                                                                                  \
        TransformStrided<N, T, E>(inBegin, inEnd, extra, matrix, out, inStride, tangent);                              \
    }
// The number in the name is the count of extra bytes: TransformVerticesPN8 is
// TransformStrided<true, false, 8>.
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
    TransformSprite<0>(inBegin, inEnd, matrix, out, color);
}
void TransformSpriteVerticesN(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                              uint32_t color)
{
    TransformSprite<1>(inBegin, inEnd, matrix, out, color);
}
void TransformSpriteVerticesNT(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                               uint32_t color)
{
    TransformSprite<2>(inBegin, inEnd, matrix, out, color);
}

// BONES selects the influence record size and VARIANT the vertex layout, so the two streams passed
// in must match the function's name.
#define ORVEX_SKIN(NAME, BONES, VARIANT)                                                                               \
    void NAME(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, void* out)      \
    {                                                                                                                  \
        SkinPacked<BONES, VARIANT>(bones, inBegin, inEnd, influences, out);                                            \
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
} // namespace ReferenceKernels
