// CPU skinning of 10k vertices (position, normal, tangent) with 4 bones each:
// the kernel the CPU runs (AVX where present) and the SSE2 one against their
// scalar reference and against a plain copy of the
// same output bytes (the bandwidth floor). The batching vertex transform of
// 100k vertices against the plain per-channel loop.

#include <benchmark/benchmark.h>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/TransformVertices.h"
#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Measures two mesh kernels on fixed pseudo-random data. The skinning benchmarks each build a
// SkinFixture and pass a different kernel table to the same Skin call, with a memcpy of equal size
// as the floor. The transform benchmarks each build a TransformFixture and run either the
// dispatching function or the scalar loop over it. Setup happens before the timed loop, and the
// fixed seeds give every variant of a pair the same input, so differences in time come from the
// kernels.
constexpr int kSkinVertices = 10000;
constexpr int kSkinBones = 32;

// Owns the streams for one skinning run. A vertex is 10 floats: 3 for position, 3 for normal and 4
// for tangent, tightly packed in both input and output.
struct SkinFixture
{
    std::vector<float> input;
    std::vector<float> output;
    std::vector<BoneInfluence> influences;
    // 64-byte aligned like the skinning job's matrix block (SkinMeshInfo).
    struct alignas(64) AlignedMatrix
    {
        Matrix4x4f m;
    };
    // A 4x4 float matrix already fills 64 bytes, so the alignment adds no padding and a kernel can
    // step through the elements as a plain matrix array.
    std::vector<AlignedMatrix> bones;

    SkinFixture()
        : input(size_t(kSkinVertices) * 10),
          output(size_t(kSkinVertices) * 10),
          influences(kSkinVertices)
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kSkinBones - 1);
        for (float& f : input)
            f = value(rng);
        for (BoneInfluence& influence : influences)
            for (int k = 0; k < 4; ++k)
            {
                // Four weights of 0.25 sum to 1, so no vertex is scaled by its weights. The bone
                // indices are drawn independently and may repeat within a vertex.
                influence.weight[k] = 0.25f;
                influence.boneIndex[k] = bone(rng);
            }
        for (int i = 0; i < kSkinBones; ++i)
        {
            Matrix4x4f m;
            // With w fixed at 1 the quaternion's length is at least 1 before Normalize, so a
            // zero-length one cannot occur. Each bone is a rotation plus a translation.
            QuaternionToMatrix4x4(Normalize(Quaternionf(value(rng), value(rng), value(rng), 1.0f)), m);
            m.SetPosition(Vector3f(value(rng), value(rng), value(rng)));
            bones.push_back({m});
        }
    }

    void Skin(const VectorKernelTable& table)
    {
        // The second pointer is one past the last input float and marks the end of the stream.
        // Influences and output carry no size here, so they must match the input's vertex count,
        // as the constructor ensures.
        table.skinPacked[2][kSkinVariantPNT](&bones[0].m, input.data(), input.data() + input.size(), influences.data(),
                                             output.data());
    }
};

void SetSkinCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
    // 40 bytes is 10 floats of 4 bytes, so a pass counts 400,000 output bytes. The copy benchmark
    // uses the same figure, which makes the byte rates directly comparable.
    state.SetBytesProcessed(state.iterations() * kSkinVertices * 40);
}

void BM_SkinPacked4BonesPNT_Vector(benchmark::State& state)
{
    SkinFixture fixture;
    for (auto _ : state)
    {
        fixture.Skin(GetVectorKernels());
        benchmark::DoNotOptimize(fixture.output.data());
        // Forces the writes to the output to be treated as visible; together with the escaped
        // pointer above, it stops the compiler from discarding a pass that the next one
        // overwrites.
        benchmark::ClobberMemory();
    }
    SetSkinCounters(state);
}
BENCHMARK(BM_SkinPacked4BonesPNT_Vector);

// The SSE2 kernels alone: what a CPU without AVX runs.
void BM_SkinPacked4BonesPNT_SSE2(benchmark::State& state)
{
    SkinFixture fixture;
    for (auto _ : state)
    {
        fixture.Skin(GetBaselineVectorKernels());
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    SetSkinCounters(state);
}
BENCHMARK(BM_SkinPacked4BonesPNT_SSE2);

// Same fixture and call as the vector versions, with only the table changed, so the ratio of the
// times is the speedup.
void BM_SkinPacked4BonesPNT_Scalar(benchmark::State& state)
{
    SkinFixture fixture;
    for (auto _ : state)
    {
        fixture.Skin(GetReferenceKernels());
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    SetSkinCounters(state);
}
BENCHMARK(BM_SkinPacked4BonesPNT_Scalar);

// The same 400 KB written from the source stream: what moving the bytes costs.
void BM_SkinPacked4BonesPNT_CopyFloor(benchmark::State& state)
{
    SkinFixture fixture;
    for (auto _ : state)
    {
        // Input and output have the same length, so the copy fills the output exactly.
        std::memcpy(fixture.output.data(), fixture.input.data(), fixture.input.size() * sizeof(float));
        benchmark::DoNotOptimize(fixture.output.data());
        benchmark::ClobberMemory();
    }
    SetSkinCounters(state);
}
BENCHMARK(BM_SkinPacked4BonesPNT_CopyFloor);

constexpr uint32_t kTransformVertices = 100000;

struct TransformFixture
{
    VertexData data;
    std::vector<uint8_t> out;
    Matrix4x4f matrix;

    TransformFixture()
    {
        // Position, normal, colour, uv: the common batched sprite and mesh layout.
        const uint32_t channels = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskTexCoord0;
        data.Resize(kTransformVertices, channels, kVertexStreamsLayoutSingle, GetVertexChannelFormats(0));
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        // Fills the whole buffer one 4-byte word at a time, whatever channel the word belongs to,
        // so the colour bytes are just the bits of random floats.
        for (uint32_t i = 0; i < data.GetDataSize() / 4; ++i)
        {
            const float f = value(rng);
            std::memcpy(data.GetDataPtr() + i * 4, &f, 4);
        }
        // 36 bytes per vertex: 12 for position, 12 for normal, 4 for colour and 8 for uv. If the
        // channel set changes, this size must follow it, or the transform can write past the end.
        out.resize(size_t(kTransformVertices) * 36);
        // Already of unit length, since 0.36 + 0.64 = 1, so it needs no Normalize.
        QuaternionToMatrix4x4(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f), matrix);
        matrix.SetPosition(Vector3f(1, 2, 3));
    }
};

void BM_TransformVertices100k_Dispatch(benchmark::State& state)
{
    TransformFixture fixture;
    // Made once, outside the timing, from the fixture's data. Each pass starts from this same
    // const set, so the fixture must outlive the loop.
    const VertexChannelIterators in = MakeVertexChannelIterators(fixture.data, 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TransformVertices(in, fixture.out.data(), fixture.matrix, kTransformVertices));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformVertices);
}
BENCHMARK(BM_TransformVertices100k_Dispatch);

void BM_TransformVertices100k_PlainLoop(benchmark::State& state)
{
    TransformFixture fixture;
    const VertexChannelIterators in = MakeVertexChannelIterators(fixture.data, 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TransformVerticesScalar(in, fixture.out.data(), fixture.matrix, kTransformVertices));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformVertices);
}
BENCHMARK(BM_TransformVertices100k_PlainLoop);
} // namespace
