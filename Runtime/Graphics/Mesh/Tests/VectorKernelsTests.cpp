/*
 * Runs the vertex and matrix kernels next to their reference versions, or against values computed
 * here, and compares the results. Kernels are reached through a VectorKernelTable, so a test can
 * index two tables alike. The strided, skinning and sprite tests share one pattern: fill the
 * output with guard bytes, run both kernels on the same random input, check that the bytes past
 * the expected size are untouched, then compare the outputs. The generators have fixed seeds, so a
 * failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Both implementations sum in the same order with contraction off, so they
// agree to the bit; the tolerance only covers a compiler that fuses anyway.
constexpr float kTolerance = 1e-5f;

// The buffers are read as floats, four bytes at a time. The allowed difference grows with the
// value: 1e-5 near zero, 1.1e-4 at 10. A failed ASSERT ends only this helper, and the calling test
// goes on with its next case.
void ExpectSameFloats(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& vector, const char* kernel)
{
    ASSERT_EQ(reference.size(), vector.size());
    for (size_t i = 0; i + 4 <= reference.size(); i += 4)
    {
        float a, b;
        std::memcpy(&a, &reference[i], 4);
        std::memcpy(&b, &vector[i], 4);
        ASSERT_NEAR(a, b, kTolerance * (1.0f + std::fabs(a))) << kernel << " differs from its reference at byte " << i;
    }
}

// count is in floats, not bytes or vertices; the result is bytes because vertices are laid out by
// byte offset.
std::vector<uint8_t> RandomFloats(std::mt19937& rng, size_t count)
{
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = value(rng);
        std::memcpy(&bytes[i * 4], &f, 4);
    }
    return bytes;
}

Matrix4x4f RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = value(rng);
    return m;
}

// Guard bytes past the output catch a kernel that writes beyond its last vertex.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xCD;

void ExpectGuardIntact(const std::vector<uint8_t>& out, size_t used, const char* kernel)
{
    for (size_t i = used; i < out.size(); ++i)
        ASSERT_EQ(out[i], kGuardByte) << kernel << " wrote past the end of its output";
}
} // namespace

TEST(VectorKernels, StridedTransformsMatchTheirReferences)
{
    const VectorKernelTable& simd = GetVectorKernels();
    const VectorKernelTable& ref = GetReferenceKernels();
    std::mt19937 rng(7);
    // Seven vertices leave a remainder for a kernel that works in blocks of two or four, and a
    // single vertex leaves nothing to read ahead into.
    for (int group = 0; group < kTransformGroupCount; ++group)
        for (int extra = 0; extra < kTransformExtraCount; ++extra)
            for (int vertices : {1, 2, 7})
            {
                // Input: position, normal, extra, tangent, with padding after.
                const int stride = 12 + 12 + extra * 4 + 16 + 4;
                // The input layout is the same for all groups, even those that write no normal or
                // tangent. With extra = 2 a vertex is 12 + 12 + 8 + 16 + 4 = 52 bytes; the padding
                // exposes a kernel that steps by the packed size instead of stride.
                const std::vector<uint8_t> input = RandomFloats(rng, size_t(stride / 4) * vertices);
                const Matrix4x4f m = RandomMatrix(rng);
                // For extra = 2 the output is 20 bytes with position alone, 32 with the normal and
                // 48 with the tangent. The >= needs kTransformGroupPNT to be numbered above
                // kTransformGroupPN.
                const int outSize =
                    12 + (group >= kTransformGroupPN ? 12 : 0) + extra * 4 + (group == kTransformGroupPNT ? 16 : 0);
                std::vector<uint8_t> a(size_t(outSize) * vertices + kGuard, kGuardByte);
                std::vector<uint8_t> b = a;
                const uint8_t* begin = input.data();
                const uint8_t* end = begin + size_t(stride) * vertices;
                // The normal ends at byte 24; the extra floats start there and the tangent follows
                // them, so its offset moves with extra.
                const uint8_t* extraBytes = begin + 24;
                const uint8_t* tangent = begin + 24 + extra * 4;
                ref.transformVertices[group][extra](begin, end, extraBytes, m, a.data(), stride, tangent);
                simd.transformVertices[group][extra](begin, end, extraBytes, m, b.data(), stride, tangent);
                const std::string name = "transform group " + std::to_string(group) + " extra " +
                                         std::to_string(extra * 4) + " x" + std::to_string(vertices);
                ExpectGuardIntact(b, size_t(outSize) * vertices, name.c_str());
                ExpectSameFloats(a, b, name.c_str());
            }
}

namespace
{
void ExpectPackedSkinningMatchesReference(const VectorKernelTable& simd, const char* tableName)
{
    const VectorKernelTable& ref = GetReferenceKernels();
    std::mt19937 rng(11);
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < 5; ++i)
        bones.push_back(RandomMatrix(rng));
    // Both ends are included, so indices 0 to 4 stay inside the five bone matrices.
    std::uniform_int_distribution<int32_t> bone(0, 4);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    const int bonesPerVertex[3] = {1, 2, 4};
    for (int row = 0; row < 3; ++row)
        for (int variant = 0; variant < 3; ++variant)
            for (int vertices : {1, 3, 8})
            {
                // Position alone takes 12 bytes, with normal 24, with normal and tangent 40. The
                // output uses the same stride.
                const int stride = variant == 0 ? 12 : (variant == 1 ? 24 : 40);
                const std::vector<uint8_t> input = RandomFloats(rng, size_t(stride / 4) * vertices);
                // Influence records exactly as long as the vertices need: a
                // kernel that reads ahead past the last record trips the sanitizer.
                const int n = bonesPerVertex[row];
                // One bone needs just a 4-byte index, without a weight. Otherwise n weights are
                // followed by n indices, so four bones take 32 bytes with the indices from byte
                // 16.
                const int record = n == 1 ? 4 : n * 8;
                std::vector<uint8_t> influences(size_t(record) * vertices);
                for (int v = 0; v < vertices; ++v)
                {
                    uint8_t* at = &influences[size_t(v) * record];
                    for (int k = 0; k < n; ++k)
                    {
                        const int32_t index = bone(rng);
                        // Weights are not scaled to sum to 1; both kernels get the same ones, so
                        // their agreement does not depend on it.
                        const float w = weight(rng);
                        if (n == 1)
                            std::memcpy(at, &index, 4);
                        else
                        {
                            std::memcpy(at + k * 4, &w, 4);
                            std::memcpy(at + n * 4 + k * 4, &index, 4);
                        }
                    }
                }
                std::vector<uint8_t> a(size_t(stride) * vertices + kGuard, kGuardByte);
                std::vector<uint8_t> b = a;
                const uint8_t* end = input.data() + size_t(stride) * vertices;
                ref.skinPacked[row][variant](bones.data(), input.data(), end, influences.data(), a.data());
                simd.skinPacked[row][variant](bones.data(), input.data(), end, influences.data(), b.data());
                const std::string name =
                    std::string(tableName) + " skin " + std::to_string(n) + " bones variant " + std::to_string(variant);
                ExpectGuardIntact(b, size_t(stride) * vertices, name.c_str());
                ExpectSameFloats(a, b, name.c_str());
            }
}
} // namespace

TEST(VectorKernels, PackedSkinningMatchesItsReferences)
{
    // What this CPU runs (AVX where it has it) and the SSE2 baseline.
    for (const VectorKernelTable* table : {&GetVectorKernels(), &GetBaselineVectorKernels()})
        ExpectPackedSkinningMatchesReference(*table, table == &GetVectorKernels() ? "chosen" : "baseline");
    // Fills in the CPU data that __builtin_cpu_supports reads. One four-bone entry then stands for
    // the choice of table.
    __builtin_cpu_init();
    EXPECT_EQ(GetVectorKernels().skinPacked[2][kSkinVariantPNT] == &VectorKernelsAVX::SkinPacked4BonesPNT,
              bool(__builtin_cpu_supports("avx")))
        << "the AVX skinning kernels are chosen exactly on CPUs with AVX";
}

TEST(VectorKernels, SpriteTransformsMatchTheirReferences)
{
    std::mt19937 rng(3);
    // Six vertices of five floats, 20 bytes each, which puts the end pointer at byte 120.
    const std::vector<uint8_t> input = RandomFloats(rng, 5 * 6);
    const Matrix4x4f m = RandomMatrix(rng);
    const int outSizes[3] = {24, 36, 52};
    for (int variant = 0; variant < 3; ++variant)
    {
        std::vector<uint8_t> a(size_t(outSizes[variant]) * 6 + kGuard, kGuardByte);
        std::vector<uint8_t> b = a;
        GetReferenceKernels().transformSpriteVertices[variant](input.data(), input.data() + 120, m, a.data(),
                                                               0x11223344u);
        GetVectorKernels().transformSpriteVertices[variant](input.data(), input.data() + 120, m, b.data(), 0x11223344u);
        ExpectGuardIntact(b, size_t(outSizes[variant]) * 6, "sprite transform");
        // Byte equality, without the tolerance used for the other vertex kernels; it covers the
        // guard bytes too.
        ASSERT_EQ(a, b) << "sprite variant " << variant;
    }
    // The NT form's tangent is the first column with w = -1 on every vertex.
    std::vector<uint8_t> out(52 * 6);
    GetVectorKernels().transformSpriteVertices[2](input.data(), input.data() + 120, m, out.data(), 0);
    for (int v = 0; v < 6; ++v)
    {
        float tangent[4];
        std::memcpy(tangent, &out[size_t(v) * 52 + 36], 16);
        // Compared exactly, so the column has to be taken as it is and not normalised.
        EXPECT_EQ(tangent[0], m[0]);
        EXPECT_EQ(tangent[3], -1.0f) << "vertex " << v;
    }
}

TEST(VectorKernels, MatrixKernelsMatchTheirReferencesAndAllowAliasing)
{
    std::mt19937 rng(5);
    const Matrix4x4f a = RandomMatrix(rng);
    const Matrix4x4f b = RandomMatrix(rng);
    for (const VectorKernelTable* table : {&GetVectorKernels(), &GetReferenceKernels()})
    {
        Matrix4x4f product;
        table->MultiplyMatrices4x4(a, b, product);
        const Matrix4x4f expected = a * b;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(product[i], expected[i], 1e-4f);
        Matrix4x4f aliased = a;
        table->MultiplyMatrices4x4(aliased, b, aliased);
        // Same kernel and same inputs, so the bits must match. Writing a result element before all
        // of a is read could change later ones.
        EXPECT_EQ(std::memcmp(aliased.GetPtr(), product.GetPtr(), 64), 0) << "out aliasing a changed the product";

        Matrix4x4f transposed;
        table->TransposeMatrix4x4f(a, transposed);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));
        Matrix4x4f copy;
        table->CopyMatrix4x4f(a, copy);
        EXPECT_EQ(std::memcmp(copy.GetPtr(), a.GetPtr(), 64), 0);

        std::vector<Matrix4x4f> as = {RandomMatrix(rng), RandomMatrix(rng), RandomMatrix(rng)};
        std::vector<Matrix4x4f> bs = {RandomMatrix(rng), RandomMatrix(rng), RandomMatrix(rng)};
        std::vector<Matrix4x4f> separate(3);
        table->MultiplyMatrixArrayWithBase4x4(a, as.data(), bs.data(), separate.data(), 3);
        for (int i = 0; i < 3; ++i)
        {
            // The base comes first in the product. An element sums 16 products of up to 27, so it
            // can come near 432, and the tolerance is relative for that reason.
            const Matrix4x4f expectedI = a * as[i] * bs[i];
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(separate[i][e], expectedI[e], 1e-3f * (1 + std::fabs(expectedI[e])));
        }
        // This has to be the last use of as, because the call overwrites it with the products.
        table->MultiplyMatrixArrayWithBase4x4(a, as.data(), bs.data(), as.data(), 3);
        EXPECT_EQ(std::memcmp(as.data(), separate.data(), 3 * 64), 0) << "out aliasing a changed the result";
    }
}

TEST(VectorKernels, PositionOnlyTransformOfOneVertexWritesTwelveBytes)
{
    const float vertex[3] = {1, 2, 3};
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 20, 30));
    std::vector<uint8_t> out(12 + kGuard, kGuardByte);
    // Input and output are both exactly 12 bytes, so a 16-byte load or store for the position
    // would run over, and the store would show in the guard. This form has neither extra floats
    // nor a tangent, hence the null pointers.
    GetVectorKernels().transformVertices[kTransformGroupP][0](vertex, vertex + 3, nullptr, m, out.data(), 12, nullptr);
    ExpectGuardIntact(out, 12, "TransformVerticesP0");
    float result[3];
    std::memcpy(result, out.data(), 12);
    EXPECT_EQ(result[0], 11.0f);
    EXPECT_EQ(result[1], 22.0f);
    EXPECT_EQ(result[2], 33.0f);
}
