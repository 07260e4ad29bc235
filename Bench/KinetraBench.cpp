// The animation runtime's hot loops against plain code doing the same
// arithmetic. Each reports seconds per item ("per_bone", "per_curve",
// "per_value").
//   KinetraLocalToGlobal                a 1,000-bone pose, local to global with xform composition
//   KinetraBaselineMatrixLocalToGlobal  the same hierarchy composed with the engine's Matrix4x4f
//   KinetraSampleDense                  1,000 dense curves sampled at advancing times
//   KinetraBaselineDenseLoop            the same frame lookup and interpolation written out
//   KinetraBlendValues                  two 10,000-float value arrays blended with a default
//   KinetraBaselineBlendLoop            the same weighted sums over plain arrays

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace
{
// Times three animation loops, each next to a hand-written counterpart: composing a bone
// hierarchy, sampling dense curves and blending weighted values. Both sides of a pair use equal
// inputs, from a seeded generator or a fixed formula, and the same element counts. Setup and
// teardown stay outside the timed loops. Results are passed to DoNotOptimize so the work is not
// dropped. The figures to compare are the per-item counters, since the iteration times cover a
// thousand or ten thousand items.
constexpr int kKinetraBenchBones = 1000;
constexpr int kKinetraBenchCurves = 1000;
constexpr int kKinetraBenchFrames = 60;
constexpr int kKinetraBenchValues = 10000;

float BenchUniform(std::mt19937& random, float low, float high)
{
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly; 16777216 is 2^24, so the
    // factor lies in [0, 1). For the range -1 to 1, a shifted draw of 8388608 gives -1 + 2 * 0.5 =
    // 0.
    return low + (high - low) * float(random() >> 8) * (1.0f / 16777216.0f);
}

struct BenchHierarchy
{
    std::vector<int32_t> parents;
    std::vector<kinetra::xform> locals;

    BenchHierarchy()
    {
        std::mt19937 random(1000);
        for (int i = 0; i < kKinetraBenchBones; ++i)
        {
            // A parent's index is always below its child's, so one pass in index order finds every
            // parent already composed. Bone 0 is the root, marked -1, and testing for it first
            // also avoids a modulo by zero. Bone 1 can only get parent 0.
            parents.push_back(i == 0 ? -1 : int32_t(random() % uint32_t(i)));
            kinetra::xform x;
            // Braced initialisers are evaluated left to right, so the draws land in the same
            // components each time and both benchmarks build the same pose.
            x.t = kinetra::float4{BenchUniform(random, -1, 1), BenchUniform(random, -1, 1), BenchUniform(random, -1, 1),
                                  0};
            // Normalised because a rotation needs a unit quaternion.
            x.q = kinetra::Normalize(kinetra::float4{BenchUniform(random, -1, 1), BenchUniform(random, -1, 1),
                                                     BenchUniform(random, -1, 1), BenchUniform(random, -1, 1)});
            // With unit scale, composing never produces shear, so an xform can hold the same
            // global pose as a matrix.
            x.s = kinetra::float4{1, 1, 1, 1};
            locals.push_back(x);
        }
    }
};

void KinetraLocalToGlobal(benchmark::State& state)
{
    BenchHierarchy h;
    kinetra::memory::KinetraAllocator allocator;
    kinetra::Skeleton* skeleton = kinetra::CreateSkeleton(kKinetraBenchBones, 0, allocator);
    // The parent links have to be in place before the global pose is computed from them.
    for (int i = 0; i < kKinetraBenchBones; ++i)
        skeleton->m_Node.Get()[i].m_ParentId = h.parents[size_t(i)];
    kinetra::SkeletonPose* local = kinetra::CreateSkeletonPose(skeleton, allocator);
    kinetra::SkeletonPose* global = kinetra::CreateSkeletonPose(skeleton, allocator);
    for (int i = 0; i < kKinetraBenchBones; ++i)
        local->m_X.Get()[i] = h.locals[size_t(i)];
    for (auto _ : state)
    {
        kinetra::SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        benchmark::DoNotOptimize(global->m_X.Get()[kKinetraBenchBones - 1]);
    }
    // The rate is items divided by measured time, and kInvert turns it into seconds per item. A
    // million bones in 0.01 s is 1e8 per second, shown as 10 ns.
    state.counters["per_bone"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchBones,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kinetra::DestroySkeletonPose(global, allocator);
    kinetra::DestroySkeletonPose(local, allocator);
    kinetra::DestroySkeleton(skeleton, allocator);
}

void KinetraBaselineMatrixLocalToGlobal(benchmark::State& state)
{
    BenchHierarchy h;
    std::vector<Matrix4x4f> locals(kKinetraBenchBones);
    std::vector<Matrix4x4f> globals(kKinetraBenchBones);
    // Converted to matrices before the timing starts, so the loop below measures only the
    // composition.
    for (int i = 0; i < kKinetraBenchBones; ++i)
    {
        const kinetra::xform& x = h.locals[size_t(i)];
        locals[size_t(i)].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                                 Vector3f(x.s.x, x.s.y, x.s.z));
    }
    for (auto _ : state)
    {
        // The root has no parent to multiply by, and its -1 must not be used as an index. Its
        // global matrix is its local one, and the rest start from bone 1.
        globals[0] = locals[0];
        for (int i = 1; i < kKinetraBenchBones; ++i)
            MultiplyMatrices4x4(globals[size_t(h.parents[size_t(i)])], locals[size_t(i)], globals[size_t(i)]);
        benchmark::DoNotOptimize(globals[kKinetraBenchBones - 1]);
    }
    state.counters["per_bone"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchBones,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> BenchDenseSamples()
{
    // Samples are stored frame by frame, one row of 1000 curves each. Curve 5 of frame 2 is at 2 *
    // 1000 + 5 = 2005.
    std::vector<float> samples(size_t(kKinetraBenchFrames) * kKinetraBenchCurves);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(float(i) * 0.001f);
    return samples;
}

void KinetraSampleDense(benchmark::State& state)
{
    std::vector<float> samples = BenchDenseSamples();
    kinetra::DenseClip clip;
    // The counts have to match the sample layout: 60 frames of 1000 curves make the 60,000
    // samples.
    clip.m_FrameCount = kKinetraBenchFrames;
    clip.m_CurveCount = kKinetraBenchCurves;
    clip.m_SampleRate = 30.0f;
    clip.m_SampleArraySize = uint32_t(samples.size());
    clip.m_SampleArray.Set(samples.data());
    std::vector<float> output(kKinetraBenchCurves);
    float time = 0.0f;
    for (auto _ : state)
    {
        kinetra::SampleDenseClip(clip, output.data(), time);
        benchmark::DoNotOptimize(output.data());
        // A step of 1/60 s is half a frame at 30 frames per second, so the times fall on frames
        // and halfway between them in turn. Wrapping just past 1.9 s keeps them below the last
        // frame, at 59 / 30 or about 1.97 s.
        time = time > 1.9f ? 0.0f : time + 1.0f / 60.0f;
    }
    state.counters["per_curve"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchCurves,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void KinetraBaselineDenseLoop(benchmark::State& state)
{
    const std::vector<float> samples = BenchDenseSamples();
    std::vector<float> output(kKinetraBenchCurves);
    float time = 0.0f;
    for (auto _ : state)
    {
        // The whole part picks the frame and the fraction the way to the next: time 0.05 gives
        // 1.5, so halfway between frames 1 and 2. Both indices are clamped to frame 59, so a late
        // time would hold the last row rather than read past it.
        float whole = 0.0f;
        const float fraction = std::modf(time * 30.0f, &whole);
        const int frame0 = std::min(int(whole), kKinetraBenchFrames - 1);
        const int frame1 = std::min(frame0 + 1, kKinetraBenchFrames - 1);
        const float* row0 = samples.data() + size_t(frame0) * kKinetraBenchCurves;
        const float* row1 = samples.data() + size_t(frame1) * kKinetraBenchCurves;
        for (int k = 0; k < kKinetraBenchCurves; ++k)
            output[size_t(k)] = row0[k] + fraction * (row1[k] - row0[k]);
        benchmark::DoNotOptimize(output.data());
        time = time > 1.9f ? 0.0f : time + 1.0f / 60.0f;
    }
    state.counters["per_curve"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchCurves,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void KinetraBlendValues(benchmark::State& state)
{
    kinetra::memory::KinetraAllocator allocator;
    // The constant describes the layout, 10,000 floats, from which the four arrays and the mask
    // are all created.
    kinetra::ValueArrayConstant* constant =
        kinetra::CreateValueArrayConstant(kinetra::kFloatType, kKinetraBenchValues, allocator);
    kinetra::ValueArray* a = kinetra::CreateValueArray(constant, allocator);
    kinetra::ValueArray* b = kinetra::CreateValueArray(constant, allocator);
    kinetra::ValueArray* defaults = kinetra::CreateValueArray(constant, allocator);
    kinetra::ValueArray* out = kinetra::CreateValueArray(constant, allocator);
    kinetra::ValueArrayMask* mask = kinetra::CreateValueArrayMask(constant, allocator);
    // Every value is enabled, so none is left out of the blend and the per-value figure covers the
    // full count.
    kinetra::ValueArrayMaskSet(*mask, true);
    for (int i = 0; i < kKinetraBenchValues; ++i)
    {
        a->m_FloatValues.Get()[i] = float(i);
        b->m_FloatValues.Get()[i] = float(-i);
        defaults->m_FloatValues.Get()[i] = 1.0f;
    }
    const kinetra::ValueArray* inputs[2] = {a, b};
    // The weights add up to 0.6, short of 1, so the defaults have a share in the result too.
    const float weights[2] = {0.3f, 0.3f};
    for (auto _ : state)
    {
        kinetra::ValueArrayBlend(defaults, *out, inputs, weights, 2, *mask);
        benchmark::DoNotOptimize(out->m_FloatValues.Get());
    }
    state.counters["per_value"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchValues,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Torn down in the opposite direction to creation: the constant goes last, after everything
    // made from it.
    kinetra::DestroyValueArrayMask(mask, allocator);
    for (kinetra::ValueArray* v : {a, b, defaults, out})
        kinetra::DestroyValueArray(v, allocator);
    kinetra::DestroyValueArrayConstant(constant, allocator);
}

void KinetraBaselineBlendLoop(benchmark::State& state)
{
    std::vector<float> a(kKinetraBenchValues);
    std::vector<float> b(kKinetraBenchValues);
    std::vector<float> defaults(kKinetraBenchValues, 1.0f);
    std::vector<float> out(kKinetraBenchValues);
    // A char per value keeps the mask test a plain byte load, where vector<bool> would have to
    // unpack bits.
    std::vector<char> mask(kKinetraBenchValues, 1);
    for (int i = 0; i < kKinetraBenchValues; ++i)
    {
        a[size_t(i)] = float(i);
        b[size_t(i)] = float(-i);
    }
    const float w1 = 0.3f;
    const float w2 = 0.3f;
    for (auto _ : state)
    {
        // The defaults take what the weights leave, 1 - 0.6 = 0.4. For i = 10 the sum is 0.3 * 10
        // + 0.3 * -10 + 0.4 * 1 = 0.4. A value whose mask is 0 would keep its earlier output.
        const float rest = 1.0f - (w1 + w2);
        for (size_t i = 0; i < size_t(kKinetraBenchValues); ++i)
            if (mask[i])
                out[i] = w1 * a[i] + w2 * b[i] + rest * defaults[i];
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_value"] = benchmark::Counter(double(state.iterations()) * kKinetraBenchValues,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// Each runtime benchmark is registered just before its baseline, so the two appear together in the
// default order.
BENCHMARK(KinetraLocalToGlobal);
BENCHMARK(KinetraBaselineMatrixLocalToGlobal);
BENCHMARK(KinetraSampleDense);
BENCHMARK(KinetraBaselineDenseLoop);
BENCHMARK(KinetraBlendValues);
BENCHMARK(KinetraBaselineBlendLoop);
