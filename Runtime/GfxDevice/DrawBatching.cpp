#include "Runtime/GfxDevice/DrawBatching.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
int64_t NowTicks()
{
    return int64_t(GetTimeSinceStartup() * 1e9);
}

struct StaticBatch
{
    VertexChannelBindings channels;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    std::vector<uint16_t> indices;
    uint32_t meshes = 0;
    uint32_t vertices = 0;
    uint32_t firstVertex = std::numeric_limits<uint32_t>::max();
    uint32_t endVertex = 0;
    int64_t startTime = 0;
    bool open = false;
};

struct DynamicBatch
{
    VertexChannelBindings channels;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t meshes = 0;
    int64_t startTime = 0;
    bool open = false;
    // GetChunk refused: the batch draws nothing.
    bool failed = false;
};

struct PendingSkin
{
    SkinMeshInfo info;
    VBO* vbo;
};

struct SkinJobs
{
    // A deque: jobs keep pointers to their entries while more are added.
    std::deque<PendingSkin> pending;
    int group = -1;
};

StaticBatch gStaticBatch;
DynamicBatch gDynamicBatch;
SkinJobs gSkinJobs;

#if defined(__SSE2__)
// A quad's two triangles, each index plus the offset in add's lanes: four,
// then two in one 32-bit word.
inline uint16_t* AppendQuadIndices(uint16_t* out, const uint16_t* in, __m128i add)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)), add));
    uint32_t pair;
    std::memcpy(&pair, in + 4, sizeof(pair));
    pair = uint32_t(_mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(int(pair)), add)));
    std::memcpy(out + 4, &pair, sizeof(pair));
    return out + 6;
}
#endif

// n indices, each plus offset, written at out (which has room); returns the
// new end. Inline: a batch of sprites appends six indices a mesh.
inline uint16_t* AppendListIndices(uint16_t* out, const uint16_t* in, uint32_t n, int offset)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // Eight, then four at a time (a sprite's six indices are one block of
    // four and two more): a 16-bit add wraps as the narrowing of the int sum does.
    const __m128i add = _mm_set1_epi16(int16_t(uint16_t(offset)));
    if (n == 6)
        return AppendQuadIndices(out, in, add);
    for (; i + 8 <= n; i += 8, out += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), add));
    for (; i + 4 <= n; i += 4, out += 4)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)), add));
#endif
    for (; i < n; ++i)
        *out++ = uint16_t(in[i] + offset);
    return out;
}

// Appends n indices (each plus offset) after the strip joins of a strip batch.
// Writes at out, which has room; returns the new end.
uint16_t* AppendIndices(uint16_t* out, uint32_t written, GfxPrimitiveType topology, const uint16_t* in, uint32_t n,
                        int offset)
{
    if (n == 0)
        return out;
    if (topology == kPrimitiveTriangleStripDeprecated && written > 0)
    {
        // Two degenerate triangles join the strips.
        const uint16_t last = out[-1];
        *out++ = last;
        *out++ = uint16_t(in[0] + offset);
    }
    out = AppendListIndices(out, in, n, offset);
    // An odd strip gets its last index again so the next one keeps its winding.
    if (topology == kPrimitiveTriangleStripDeprecated && (n & 1) != 0)
    {
        const uint16_t last = out[-1];
        *out++ = last;
    }
    return out;
}

// Room AppendIndices needs for n indices.
uint32_t AppendedIndexCount(uint32_t written, GfxPrimitiveType topology, uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t count = n;
    if (topology == kPrimitiveTriangleStripDeprecated)
        count += (written > 0 ? 2 : 0) + (n & 1);
    return count;
}

DynamicVBORenderMode RenderModeForTopology(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated:
        return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads:
        return kDrawIndexedQuadsAsTriangles;
    case kPrimitiveLines:
        return kDrawIndexedLines;
    case kPrimitivePoints:
        return kDrawIndexedPoints;
    default:
        return kDrawIndexedTriangles;
    }
}

// Where a channel starts inside a vertex of its stream, or -1 when no stream has it.
struct ChannelSource
{
    const uint8_t* base;
    uint32_t stride;
};

void* SkinJob(void* userData)
{
    PendingSkin* entry = static_cast<PendingSkin*>(userData);
    GetSkinMeshKernel()(entry->info);
    return nullptr;
}
} // namespace

void ResetDrawBatchingState()
{
    gStaticBatch = StaticBatch();
    gDynamicBatch = DynamicBatch();
    ORVEX_ASSERT(gSkinJobs.group < 0, "skinning jobs still running");
    for (PendingSkin& entry : gSkinJobs.pending)
        entry.info.FreeBuffers();
    gSkinJobs = SkinJobs();
}

int GetPrimitiveCountForIndices(int topology, int indexCount)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return indexCount / 3;
    case kPrimitiveTriangleStripDeprecated:
        return std::max(indexCount - 2, 0);
    case kPrimitiveQuads:
        return indexCount / 4 * 2;
    case kPrimitiveLines:
        return indexCount / 2;
    case kPrimitiveLineStrip:
        return std::max(indexCount - 1, 0);
    case kPrimitivePoints:
        return indexCount;
    default:
        return 0;
    }
}

namespace
{
using ChannelStep = BatchChannelStep;
using VertexPlan = BatchVertexPlan;

inline void CopyFixed(uint8_t* out, const uint8_t* in, uint8_t size)
{
    // Constant sizes become plain moves.
    switch (size)
    {
    case 4:
        std::memcpy(out, in, 4);
        break;
    case 8:
        std::memcpy(out, in, 8);
        break;
    case 12:
        std::memcpy(out, in, 12);
        break;
    case 16:
        std::memcpy(out, in, 16);
        break;
    default:
        std::memcpy(out, in, size);
        break;
    }
}

// The default size of each channel, read once (the batch asks per mesh).
struct ChannelSizes
{
    uint8_t size[kShaderChannelCount];
    // The stride of every channel set, so a mesh's channel offsets are looked up, not summed.
    uint32_t stride[1u << kShaderChannelCount];
    ChannelSizes()
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            size[channel] = uint8_t(VertexChannelDefaultSize(channel));
        for (uint32_t mask = 0; mask < (1u << kShaderChannelCount); ++mask)
        {
            stride[mask] = 0;
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
                if ((mask & (1u << channel)) != 0)
                    stride[mask] += size[channel];
        }
    }
    uint32_t StrideOf(uint32_t mask) const { return stride[mask & ((1u << kShaderChannelCount) - 1)]; }
};

bool FindChannelWithSizes(const VertexDataView& vertices, int channel, const ChannelSizes& sizes, ChannelSource& out)
{
    for (const VertexStreamLayout& stream : vertices.streams)
    {
        if ((stream.channelMask & (1u << channel)) == 0)
            continue;
        out.base = vertices.data + stream.offset + sizes.StrideOf(stream.channelMask & ((1u << channel) - 1));
        out.stride = stream.stride;
        return true;
    }
    return false;
}
} // namespace

namespace
{
// The plan's flat vertices, read from the view's bytes as they are now.
void CountFlatVertices(VertexPlan& plan, uint32_t vertexCount)
{
    plan.flatVertices = 0;
    if (plan.pointAndUv && plan.steps[1].base == plan.steps[0].base + 12 &&
        plan.steps[1].stride == plan.steps[0].stride)
    {
        const uint32_t count = std::min(vertexCount, 16u);
        while (plan.flatVertices < count)
        {
            float z;
            std::memcpy(&z, plan.steps[0].base + size_t(plan.flatVertices) * plan.steps[0].stride + 8, sizeof(z));
            if (z != 0.0f)
                break;
            ++plan.flatVertices;
        }
    }
}

void MakeVertexPlan(const VertexDataView& vertices, uint32_t channelMask, VertexPlan& plan)
{
    static const ChannelSizes sizes;
    plan.stepCount = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        ChannelStep& step = plan.steps[plan.stepCount++];
        step.size = sizes.size[channel];
        ChannelSource source = {};
        if (vertices.data == nullptr || !FindChannelWithSizes(vertices, channel, sizes, source))
        {
            step.kind = ChannelStep::kZero;
            step.base = nullptr;
            step.stride = 0;
            continue;
        }
        step.base = source.base;
        step.stride = source.stride;
        step.kind = channel == kShaderChannelVertex    ? ChannelStep::kPoint
                    : channel == kShaderChannelNormal  ? ChannelStep::kDirection
                    : channel == kShaderChannelTangent ? ChannelStep::kTangent
                                                       : ChannelStep::kCopy;
    }
    plan.pointThenCopies = plan.stepCount > 0 && plan.steps[0].kind == ChannelStep::kPoint;
    for (int s = 1; s < plan.stepCount && plan.pointThenCopies; ++s)
        plan.pointThenCopies = plan.steps[s].kind == ChannelStep::kCopy;
    plan.pointAndUv = plan.pointThenCopies && plan.stepCount == 2 && plan.steps[1].size == 8;
    CountFlatVertices(plan, vertices.vertexCount);
}

// A batched position: matrix.MultiplyPoint3 of the 12 bytes at in, written
// to the 12 bytes at out. The packed form takes each lane's products and sums
// in MultiplyPoint3's order, without contraction, so its bits are the same.
struct PointMover
{
#if defined(__SSE2__)
    __m128 column[4];
    explicit PointMover(const Matrix4x4f& matrix)
    {
        for (int c = 0; c < 4; ++c)
            column[c] = _mm_loadu_ps(matrix.m_Data + 4 * c);
    }
    explicit PointMover(const __m128 (&columns)[4])
    {
        for (int c = 0; c < 4; ++c)
            column[c] = columns[c];
    }
    // Each coordinate loaded on its own: straight into a register, not through the stack.
    __m128 Moved(const uint8_t* in) const
    {
        float x, y, z;
        std::memcpy(&x, in, sizeof(x));
        std::memcpy(&y, in + 4, sizeof(y));
        std::memcpy(&z, in + 8, sizeof(z));
        const __m128 xy = _mm_add_ps(_mm_mul_ps(column[0], _mm_set1_ps(x)), _mm_mul_ps(column[1], _mm_set1_ps(y)));
        return _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(column[2], _mm_set1_ps(z))), column[3]);
    }
    void Move(const uint8_t* in, uint8_t* out) const
    {
        const __m128 moved = Moved(in);
        _mm_storel_pi(reinterpret_cast<__m64*>(out), moved);
        _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(moved, moved));
    }
    // Move, writing 16 bytes at out: the last four are the caller's to write next.
    void MoveWithSpare(const uint8_t* in, uint8_t* out) const
    {
        _mm_storeu_ps(reinterpret_cast<float*>(out), Moved(in));
    }
    // MoveWithSpare of a position whose z is a zero, by columns whose third
    // is finite and whose fourth has no -0 in its first three lanes: the z
    // term is a zero then, and leaving it out changes no lane's sum.
    void MoveFlatWithSpare(const uint8_t* in, uint8_t* out) const
    {
        float x, y;
        std::memcpy(&x, in, sizeof(x));
        std::memcpy(&y, in + 4, sizeof(y));
        const __m128 xy = _mm_add_ps(_mm_mul_ps(column[0], _mm_set1_ps(x)), _mm_mul_ps(column[1], _mm_set1_ps(y)));
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_add_ps(xy, column[3]));
    }
#else
    const Matrix4x4f& matrix;
    explicit PointMover(const Matrix4x4f& m)
        : matrix(m)
    {
    }
    void Move(const uint8_t* in, uint8_t* out) const
    {
        Vector3f xyz;
        std::memcpy(&xyz, in, sizeof(xyz));
        xyz = matrix.MultiplyPoint3(xyz);
        std::memcpy(out, &xyz, sizeof(xyz));
    }
    void MoveWithSpare(const uint8_t* in, uint8_t* out) const
    {
        Move(in, out);
    }
#endif
};

// A position and one uv set, the common sprite: no loop over the copies.
bool IsPointAndUvPlan(const VertexPlan& plan)
{
    return plan.pointAndUv;
}

// The vertices of an IsPointAndUvPlan plan. Small and inline: a batch of
// sprites calls it once a sprite, and the general walk below needs a frame
// of its own that this does not.
template <bool kFlat = false>
__attribute__((always_inline)) inline uint8_t* TransformPointAndUvWith(const PointMover& mover, const VertexPlan& plan,
                                                                       uint32_t firstVertex, uint32_t vertexCount,
                                                                       uint8_t* out)
{
    const uint32_t pointStride = plan.steps[0].stride, uvStride = plan.steps[1].stride;
    const uint8_t* point = plan.steps[0].base + size_t(firstVertex) * pointStride;
    const uint8_t* uv = plan.steps[1].base + size_t(firstVertex) * uvStride;
#if defined(__SSE2__)
    if constexpr (kFlat)
    {
        // The flat quad of a sprite in its plane, each uv after its position.
        for (uint32_t v = 0; v < 4; ++v)
        {
            mover.MoveFlatWithSpare(point + size_t(v) * pointStride, out + 20 * v);
            std::memcpy(out + 20 * v + 12, point + size_t(v) * pointStride + 12, 8);
        }
        return out + 80;
    }
#endif
    if (vertexCount == 4)
    {
        // A quad: its four vertices without the loop's steps.
        for (uint32_t v = 0; v < 4; ++v)
        {
            mover.MoveWithSpare(point + size_t(v) * pointStride, out + 20 * v);
            std::memcpy(out + 20 * v + 12, uv + size_t(v) * uvStride, 8);
        }
        return out + 80;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        // The uv follows the position: a whole lane's store, its fourth lane written over by the uv.
        mover.MoveWithSpare(point + size_t(v) * pointStride, out);
        std::memcpy(out + 12, uv + size_t(v) * uvStride, 8);
        out += 12 + 8;
    }
    return out;
}

__attribute__((always_inline)) inline uint8_t* TransformPointAndUv(const Matrix4x4f& matrix, const VertexPlan& plan,
                                                                   uint32_t firstVertex, uint32_t vertexCount,
                                                                   uint8_t* out)
{
    return TransformPointAndUvWith(PointMover(matrix), plan, firstVertex, vertexCount, out);
}

uint8_t* TransformWithPlan(const Matrix4x4f& matrix, const VertexPlan& plan, uint32_t firstVertex, uint32_t vertexCount,
                           uint8_t* out)
{
    const int stepCount = plan.stepCount;
    if (IsPointAndUvPlan(plan))
        return TransformPointAndUv(matrix, plan, firstVertex, vertexCount, out);

    ChannelStep steps[kShaderChannelCount];
    for (int s = 0; s < stepCount; ++s)
    {
        steps[s] = plan.steps[s];
        if (steps[s].base != nullptr)
            steps[s].base += size_t(firstVertex) * steps[s].stride;
    }

    if (plan.pointThenCopies)
    {
        const ChannelStep& point = steps[0];
        const PointMover mover(matrix);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            mover.Move(point.base + size_t(v) * point.stride, out);
            out += 12;
            for (int s = 1; s < stepCount; ++s)
            {
                const ChannelStep& step = steps[s];
                CopyFixed(out, step.base + size_t(v) * step.stride, step.size);
                out += step.size;
            }
        }
        return out;
    }

    const float axisLength = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1] + matrix[2] * matrix[2]);
    const float directionScale = axisLength > 1e-6f ? 1.0f / axisLength : 1.0f;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        for (int s = 0; s < stepCount; ++s)
        {
            const ChannelStep& step = steps[s];
            const uint8_t* in = step.base + size_t(v) * step.stride;
            Vector3f xyz;
            switch (step.kind)
            {
            case ChannelStep::kPoint:
                std::memcpy(&xyz, in, sizeof(xyz));
                xyz = matrix.MultiplyPoint3(xyz);
                std::memcpy(out, &xyz, sizeof(xyz));
                break;
            case ChannelStep::kDirection:
            case ChannelStep::kTangent:
                std::memcpy(&xyz, in, sizeof(xyz));
                xyz = matrix.MultiplyVector3(xyz);
                xyz = Vector3f(xyz.x * directionScale, xyz.y * directionScale, xyz.z * directionScale);
                std::memcpy(out, &xyz, sizeof(xyz));
                if (step.kind == ChannelStep::kTangent)
                    std::memcpy(out + sizeof(xyz), in + sizeof(xyz), sizeof(float));
                break;
            case ChannelStep::kZero:
                std::memset(out, 0, step.size);
                break;
            case ChannelStep::kCopy:
                CopyFixed(out, in, step.size);
                break;
            }
            out += step.size;
        }
    }
    return out;
}

// The plans of the open dynamic batch, found by the view they were made
// from (its data and streams: all a plan reads); the channel set is the
// batch's. Many batched renderers share a few meshes, so most meshes of a
// batch find their plan here. A slot belongs to the batch whose number it
// carries, so opening a batch clears nothing.
struct CachedVertexPlan
{
    uint64_t batch = 0;
    const uint8_t* data = nullptr;
    VertexStreamLayout streams[kMaxVertexStreams];
    VertexPlan plan;
};
constexpr size_t kCachedVertexPlanSlots = 128;
constexpr size_t kCachedVertexPlanProbes = 8;
CachedVertexPlan gVertexPlans[kCachedVertexPlanSlots];
uint64_t gVertexPlanBatch = 0;

// The layouts are plain words without padding: compared as one block.
bool SameStreams(const VertexStreamLayout* a, const VertexStreamLayout* b)
{
    static_assert(sizeof(VertexStreamLayout) == 3 * sizeof(uint32_t), "stream layouts compare as bytes");
#if defined(__SSE2__)
    static_assert(sizeof(VertexStreamLayout) * kMaxVertexStreams == 48, "three vectors of layouts");
    const __m128i* x = reinterpret_cast<const __m128i*>(a);
    const __m128i* y = reinterpret_cast<const __m128i*>(b);
    __m128i differ = _mm_xor_si128(_mm_loadu_si128(x), _mm_loadu_si128(y));
    differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
    differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(x + 2), _mm_loadu_si128(y + 2)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::memcmp(a, b, sizeof(VertexStreamLayout) * kMaxVertexStreams) == 0;
#endif
}

// Views whose hashes meet would take each other's slot at every turn: the
// next few slots are tried too, the first of another batch taken, and when
// all are the open batch's the home slot is made again.
const VertexPlan& FindBatchVertexPlan(const VertexDataView& vertices, uint32_t channelMask)
{
    const uint64_t hash = uint64_t(reinterpret_cast<uintptr_t>(vertices.data)) * 0x9E3779B97F4A7C15ull;
    static_assert(kCachedVertexPlanSlots == 128, "the slot is the hash's top seven bits");
    const size_t home = size_t(hash >> 57);
    CachedVertexPlan* slot = &gVertexPlans[home];
    for (size_t probe = 0; probe < kCachedVertexPlanProbes; ++probe)
    {
        CachedVertexPlan& candidate = gVertexPlans[(home + probe) & (kCachedVertexPlanSlots - 1)];
        if (candidate.batch != gVertexPlanBatch)
        {
            slot = &candidate;
            break;
        }
        if (candidate.data == vertices.data && SameStreams(candidate.streams, vertices.streams))
            return candidate.plan;
    }
    slot->batch = gVertexPlanBatch;
    slot->data = vertices.data;
    std::memcpy(slot->streams, vertices.streams, sizeof(slot->streams));
    MakeVertexPlan(vertices, channelMask, slot->plan);
    return slot->plan;
}
} // namespace

uint8_t* TransformVertices(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t channelMask,
                           uint32_t firstVertex, uint32_t vertexCount, uint8_t* out)
{
    VertexPlan plan;
    MakeVertexPlan(vertices, channelMask, plan);
    return TransformWithPlan(matrix, plan, firstVertex, vertexCount, out);
}

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology)
{
    StaticBatch& batch = gStaticBatch;
    if (batch.indices.capacity() < kStaticBatchMaxIndices)
        batch.indices.reserve(kStaticBatchMaxIndices);
    batch.indices.clear();
    batch.channels = channels;
    batch.topology = topology;
    batch.meshes = 0;
    batch.vertices = 0;
    batch.firstVertex = std::numeric_limits<uint32_t>::max();
    batch.endVertex = 0;
    batch.startTime = NowTicks();
    batch.open = true;
}

void GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferView& indices,
                                uint32_t firstIndexByte, uint32_t indexCount)
{
    StaticBatch& batch = gStaticBatch;
    ORVEX_ASSERT(batch.open, "StaticBatchMesh outside a static batch");
    const uint32_t first = firstIndexByte / sizeof(uint16_t);
    if (indices.indices == nullptr || first + indexCount > indices.count)
    {
        ErrorString("Static batch mesh reads past its index buffer");
        return;
    }
    const uint32_t written = uint32_t(batch.indices.size());
    const uint32_t needed = AppendedIndexCount(written, batch.topology, indexCount);
    if (written + needed > kStaticBatchMaxIndices)
    {
        ErrorString("Static batch holds too many indices");
        return;
    }
    batch.vertices += vertexCount;
    batch.firstVertex = std::min(batch.firstVertex, firstVertex);
    batch.endVertex = std::max(batch.endVertex, firstVertex + vertexCount);
    batch.indices.resize(written + needed);
    AppendIndices(batch.indices.data() + written, written, batch.topology, indices.indices + first, indexCount, 0);
    ++batch.meshes;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType)
{
    StaticBatch& batch = gStaticBatch;
    ORVEX_ASSERT(batch.open, "EndStaticBatching without a static batch");
    batch.open = false;
    if (batch.meshes == 0)
        return;
    SetWorldMatrixAndType(matrix, transformType);
    const uint32_t count = uint32_t(batch.indices.size());
    vbo.DrawCustomIndexed(batch.channels, batch.indices.data(), count, batch.topology, batch.firstVertex,
                          batch.endVertex, batch.vertices);
    m_Stats.batchingTime += NowTicks() - batch.startTime;
    m_Stats.AddBatch(GetPrimitiveCountForIndices(batch.topology, int(count)), int(batch.vertices), int(batch.meshes));
}

void GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, GfxPrimitiveType topology)
{
    DynamicBatch& batch = gDynamicBatch;
    batch = DynamicBatch();
    batch.startTime = NowTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.topology = topology;
    batch.maxVertices = maxVertices;
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.stride = VertexStrideForChannelMask(channelMask);
    batch.open = true;
    ++gVertexPlanBatch;
    void* vertexWrite = nullptr;
    void* indexWrite = nullptr;
    if (!GetDynamicVBO().GetChunk(channelMask, maxVertices, batch.maxIndices, RenderModeForTopology(topology),
                                  &vertexWrite, &indexWrite))
    {
        batch.failed = true;
        return;
    }
    batch.vertexWrite = static_cast<uint8_t*>(vertexWrite);
    batch.indexWrite = static_cast<uint16_t*>(indexWrite);
}

namespace
{
constexpr const char* kReadsPastIndexBuffer = "Dynamic batch mesh reads past its index buffer";
constexpr const char* kLargerThanOpened = "Dynamic batch is larger than it was opened for";

// The cold steps of a batch's loop, kept out of it so that its registers
// are the sprite's.
// A slot of an earlier batch keeps its plan when it was made from the same
// view and channel set; only the flat vertices are read again, as the
// mesh's positions may have been written since. A scale pointer may have
// been given for other entries meanwhile: the form is looked at again.
__attribute__((noinline)) void MakePlanInSlot(const VertexDataView& vertices, uint32_t channelMask,
                                              DynamicBatchPlanSlot& slot, uint64_t planBatch)
{
    const bool same = slot.batch != 0 && slot.data == vertices.data && slot.vertexCount == vertices.vertexCount &&
                      slot.channelMask == channelMask && SameStreams(slot.streams, vertices.streams);
    slot.batch = planBatch;
    slot.scale.scale = nullptr;
    if (same)
        CountFlatVertices(slot.plan, vertices.vertexCount);
    else
    {
        slot.data = vertices.data;
        slot.vertexCount = vertices.vertexCount;
        slot.channelMask = channelMask;
        std::memcpy(slot.streams, vertices.streams, sizeof(slot.streams));
        MakeVertexPlan(vertices, channelMask, slot.plan);
    }
#if defined(__SSE2__)
    if (slot.plan.flatVertices >= 4)
    {
        const uint8_t* point = slot.plan.steps[0].base;
        const uint32_t stride = slot.plan.steps[0].stride;
        for (uint32_t v = 0; v < 4; ++v, point += stride)
        {
            float x, y;
            std::memcpy(&x, point, sizeof(x));
            std::memcpy(&y, point + 4, sizeof(y));
            slot.quadX[v] = _mm_set1_ps(x);
            slot.quadY[v] = _mm_set1_ps(y);
            std::memcpy(&slot.quadUv[v], point + 12, sizeof(slot.quadUv[v]));
        }
    }
#endif
}

__attribute__((noinline)) uint16_t* AppendListIndicesOutOfLine(uint16_t* out, const uint16_t* in, uint32_t n,
                                                               int offset)
{
    return AppendListIndices(out, in, n, offset);
}

__attribute__((noinline)) uint8_t* TransformWithPlanOutOfLine(const Matrix4x4f& matrix, const VertexPlan& plan,
                                                              uint32_t firstVertex, uint32_t vertexCount, uint8_t* out)
{
    return TransformWithPlan(matrix, plan, firstVertex, vertexCount, out);
}

#if defined(__SSE2__)
// A baked scale whose entries off the diagonal are zeros (of either sign) and
// whose last is 1: the product's columns are then the matrix's first three
// times the diagonal and its fourth as it is, bit for bit, wherever these
// are finite and not -0. The terms left out are zeros then, and a zero
// changes no sum but a -0; a non-finite entry of the matrix shows in them.
__attribute__((noinline)) void ReadScaleForm(const Matrix4x4f* scale, BatchScaleForm& out)
{
    out.scale = scale;
    // The form follows from the entries' bits alone: the same bits, the same form.
    __m128i differ = _mm_setzero_si128();
    for (int c = 0; c < 4; ++c)
        differ =
            _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out.entries) + c),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(scale->m_Data) + c)));
    if (out.read && _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF)
        return;
    out.read = true;
    std::memcpy(out.entries, scale->m_Data, sizeof(out.entries));
    // A bit for each entry that is a zero, column after column.
    int zeros = 0;
    for (int c = 0; c < 4; ++c)
        zeros |= _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(scale->m_Data + 4 * c), _mm_setzero_ps())) << (4 * c);
    constexpr int kOffDiagonal = 0xFFFF & ~(1 | 1 << 5 | 1 << 10 | 1 << 15);
    out.diagonal = (zeros & kOffDiagonal) == kOffDiagonal && scale->m_Data[15] == 1.0f;
    for (int c = 0; c < 3; ++c)
        out.entry[c] = _mm_set1_ps(scale->m_Data[5 * c]);
}

// The product by a diagonal form's scale, false where it may differ from
// MultiplyScaledColumns's.
inline bool MultiplyDiagonalColumns(const Matrix4x4f& a, const BatchScaleForm& s, __m128 out[4])
{
    for (int c = 0; c < 3; ++c)
        out[c] = _mm_mul_ps(_mm_loadu_ps(a.m_Data + 4 * c), s.entry[c]);
    out[3] = _mm_loadu_ps(a.m_Data + 12);
    // A non-finite lane anywhere makes the sum's lane so (a finite sum
    // that overflows only sends the product the long way).
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(out[0], out[1]), out[2]), out[3]);
    const __m128 rest = _mm_sub_ps(sum, sum);
    const __m128i negativeZero = _mm_castps_si128(_mm_set1_ps(-0.0f));
    const __m128i zeros = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(_mm_castps_si128(out[0]), negativeZero),
                                                    _mm_cmpeq_epi32(_mm_castps_si128(out[1]), negativeZero)),
                                       _mm_or_si128(_mm_cmpeq_epi32(_mm_castps_si128(out[2]), negativeZero),
                                                    _mm_cmpeq_epi32(_mm_castps_si128(out[3]), negativeZero)));
    // The fourth lanes make no written bits: a vertex's uv goes over them.
    return (_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(rest, rest), _mm_castsi128_ps(zeros))) & 7) == 0;
}
#endif

// A quad's six indices, each plus offset.
inline uint16_t* AppendSixIndices(uint16_t* out, const uint16_t* in, int offset)
{
#if defined(__SSE2__)
    // The offset in the low four lanes, all that AppendQuadIndices adds.
    return AppendQuadIndices(out, in, _mm_shufflelo_epi16(_mm_cvtsi32_si128(offset), _MM_SHUFFLE(0, 0, 0, 0)));
#else
    return AppendListIndices(out, in, 6, offset);
#endif
}

#if defined(__SSE2__)
// A quad drawn the general way: without a baked scale, or with one whose
// product the diagonal form cannot make.
__attribute__((noinline)) uint8_t* WriteQuadTheLongWay(const DynamicBatchMeshDraw& draw, const VertexPlan& plan,
                                                       uint8_t* out)
{
    if (draw.scale == nullptr)
        return TransformPointAndUv(*draw.matrix, plan, draw.firstVertex, 4, out);
    __m128 columns[4];
    MultiplyScaledColumns(*draw.matrix, *draw.scale, columns);
    return TransformPointAndUvWith(PointMover(columns), plan, draw.firstVertex, 4, out);
}

// The kept flat quad of a slot moved by columns whose third is finite and
// whose fourth has no -0 in its first three lanes: MoveFlatWithSpare's
// sums of the same values, each uv after its position.
inline uint8_t* WriteKeptFlatQuad(const __m128 (&columns)[4], const DynamicBatchPlanSlot& slot, uint8_t* out)
{
    for (uint32_t v = 0; v < 4; ++v)
    {
        const __m128 xy = _mm_add_ps(_mm_mul_ps(columns[0], slot.quadX[v]), _mm_mul_ps(columns[1], slot.quadY[v]));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 20 * v), _mm_add_ps(xy, columns[3]));
        std::memcpy(out + 20 * v + 12, &slot.quadUv[v], 8);
    }
    return out + 80;
}
#endif

#if defined(__SSE2__)
// Four vertices from the first and six indices inside the source's buffer:
// a draw the sprite loop takes when its mesh is flat there.
inline bool IsQuadDraw(const DynamicBatchMeshDraw& draw)
{
    const IndexBufferView& indices = draw.source->indices;
    return draw.vertexCount == 4 && draw.indexCount == 6 && draw.firstVertex == 0 && indices.indices != nullptr &&
           draw.firstIndexByte / sizeof(uint16_t) + 6 <= indices.count;
}

__attribute__((noinline)) void MakeRunProof(const DynamicBatchMeshDraw* draws, size_t count,
                                            DynamicBatchRunProof& proof)
{
    proof.made = true;
    proof.sources.clear();
    uint32_t quads = 0;
    for (; quads < count && IsQuadDraw(draws[quads]); ++quads)
        proof.sources.push_back(draws[quads].source);
    proof.quads = quads;
    std::sort(proof.sources.begin(), proof.sources.end());
    proof.sources.erase(std::unique(proof.sources.begin(), proof.sources.end()), proof.sources.end());
}

// Whether every source of a proof has its plan of this batch flat at its
// first four vertices, making the plans the sprite loop would make first.
__attribute__((noinline)) bool SourcesAreFlatQuads(const DynamicBatchRunProof& proof, uint32_t channelMask,
                                                   uint64_t planBatch)
{
    for (DynamicBatchSource* source : proof.sources)
    {
        DynamicBatchPlanSlot& slot = source->plan;
        if (slot.batch != planBatch)
            MakePlanInSlot(source->vertices, channelMask, slot, planBatch);
        if (slot.plan.flatVertices < 4)
            return false;
    }
    return true;
}

// A quad of a slot flat at its first four vertices, its indices offset by
// quadOffset's lanes (then moved on to the next quad's).
__attribute__((always_inline)) inline void WriteFlatSlotQuad(const DynamicBatchMeshDraw& draw, DynamicBatchSource& mesh,
                                                             uint16_t*& indexWrite, uint8_t*& vertexWrite,
                                                             __m128i& quadOffset)
{
    DynamicBatchPlanSlot& slot = mesh.plan;
    indexWrite =
        AppendQuadIndices(indexWrite, mesh.indices.indices + draw.firstIndexByte / sizeof(uint16_t), quadOffset);
    quadOffset = _mm_add_epi16(quadOffset, _mm_set1_epi16(4));
    __m128 columns[4];
    bool flat = false;
    if (draw.scale != nullptr)
    {
        BatchScaleForm& form = slot.scale;
        if (draw.scale != form.scale)
            ReadScaleForm(draw.scale, form);
        flat = form.diagonal && MultiplyDiagonalColumns(*draw.matrix, form, columns);
    }
    if (__builtin_expect(flat, 1))
        vertexWrite = WriteKeptFlatQuad(columns, slot, vertexWrite);
    else
        vertexWrite = WriteQuadTheLongWay(draw, slot.plan, vertexWrite);
}

// A proven run's quads, in a loop of its own: its write positions stay in
// registers.
__attribute__((noinline)) void WriteProvenQuads(const DynamicBatchMeshDraw* next, const DynamicBatchMeshDraw* end,
                                                uint16_t*& indexOut, uint8_t*& vertexOut, __m128i& offsetOut)
{
    uint16_t* indexWrite = indexOut;
    uint8_t* vertexWrite = vertexOut;
    __m128i quadOffset = offsetOut;
    for (; next != end; ++next)
        WriteFlatSlotQuad(*next, *next->source, indexWrite, vertexWrite, quadOffset);
    indexOut = indexWrite;
    vertexOut = vertexWrite;
    offsetOut = quadOffset;
}
#endif

// A mesh's vertices moved into the batch at out; returns the new end. The
// caller's slot, when given, spares the lookup among the batch's plans.
__attribute__((always_inline)) inline uint8_t* WriteBatchVertices(const Matrix4x4f& matrix,
                                                                  const VertexDataView& vertices, uint32_t firstVertex,
                                                                  uint32_t vertexCount, uint32_t channelMask,
                                                                  DynamicBatchPlanSlot* planSlot, uint64_t planBatch,
                                                                  uint8_t* out)
{
    const VertexPlan* found = nullptr;
    if (planSlot == nullptr)
        found = &FindBatchVertexPlan(vertices, channelMask);
    else
    {
        if (planSlot->batch != planBatch)
            MakePlanInSlot(vertices, channelMask, *planSlot, planBatch);
        found = &planSlot->plan;
    }
    const VertexPlan& plan = *found;
    return IsPointAndUvPlan(plan) ? TransformPointAndUv(matrix, plan, firstVertex, vertexCount, out)
                                  : TransformWithPlan(matrix, plan, firstVertex, vertexCount, out);
}
} // namespace

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const IndexBufferView& indices, uint32_t firstIndexByte,
                                 uint32_t indexCount, DynamicBatchPlanSlot* planSlot)
{
    DynamicBatch& batch = gDynamicBatch;
    ORVEX_ASSERT(batch.open, "DynamicBatchMesh outside a dynamic batch");
    if (batch.failed)
        return;
    const uint32_t first = firstIndexByte / sizeof(uint16_t);
    if (indices.indices == nullptr || first + indexCount > indices.count)
    {
        ErrorString(kReadsPastIndexBuffer);
        return;
    }
    const uint16_t* source = indices.indices + first;
    if (batch.topology == kPrimitiveQuads)
    {
        // Kept by the thread: read only until this mesh's indices are written.
        static thread_local std::vector<uint16_t> triangles;
        triangles.resize(indexCount / 4 * 6);
        ConvertQuadIndicesToTriangles(triangles.data(), triangles.size() * sizeof(uint16_t), source, indexCount / 4);
        source = triangles.data();
        indexCount = uint32_t(triangles.size());
    }
    const uint32_t needed = AppendedIndexCount(batch.indices, batch.topology, indexCount);
    if (batch.vertices + vertexCount > batch.maxVertices || batch.indices + needed > batch.maxIndices)
    {
        ErrorString(kLargerThanOpened);
        return;
    }
    const int offset = int(batch.vertices) - int(firstVertex);
    batch.indexWrite = batch.topology == kPrimitiveTriangleStripDeprecated
                           ? AppendIndices(batch.indexWrite, batch.indices, batch.topology, source, indexCount, offset)
                           : AppendListIndices(batch.indexWrite, source, indexCount, offset);
    batch.indices += needed;
    batch.vertexWrite = WriteBatchVertices(matrix, vertices, firstVertex, vertexCount, batch.channelMask, planSlot,
                                           gVertexPlanBatch, batch.vertexWrite);
    batch.vertices += vertexCount;
    ++batch.meshes;
}

void GfxDevice::DynamicBatchMeshes(const DynamicBatchMeshDraw* draws, size_t count, DynamicBatchRunProof* proof)
{
    DynamicBatch& batch = gDynamicBatch;
    ORVEX_ASSERT(batch.open, "DynamicBatchMeshes outside a dynamic batch");
    if (batch.failed)
        return;
    // Strips join their meshes and quads are converted: mesh by mesh.
    if (batch.topology == kPrimitiveTriangleStripDeprecated || batch.topology == kPrimitiveQuads)
        return DynamicBatchMeshesOneByOne(*this, draws, count);
    // DynamicBatchMesh's steps for a list topology (its indices added as
    // they are), the batch's counters and write positions held in locals:
    // the vertex writes would make them be read again after every store.
    uint8_t* vertexWrite = batch.vertexWrite;
    uint16_t* indexWrite = batch.indexWrite;
    uint32_t vertexTotal = batch.vertices;
    uint32_t indexTotal = batch.indices;
    // The mesh count follows from the draws taken, less those refused.
    const uint32_t meshesBefore = batch.meshes;
    uint32_t refused = 0;
    const uint32_t maxVertices = batch.maxVertices;
    const uint32_t maxIndices = batch.maxIndices;
    const uint64_t planBatch = gVertexPlanBatch;
    auto store = [&](const DynamicBatchMeshDraw* taken)
    {
        batch.vertexWrite = vertexWrite;
        batch.indexWrite = indexWrite;
        batch.vertices = vertexTotal;
        batch.indices = indexTotal;
        batch.meshes = meshesBefore + uint32_t(taken - draws) - refused;
    };
    const uint32_t channelMask = batch.channelMask;
#if defined(__SSE2__)
    // Sprites first: while the draws are quads (four vertices from the
    // first, six indices in their buffer) of meshes flat at those vertices,
    // within the room worked out once here, each is indexed and moved without
    // the general loop's refusal and plan tests. The rest go on below from
    // the first draw that is not one.
    const uint32_t quadRoom = std::min(maxVertices > vertexTotal ? (maxVertices - vertexTotal) / 4 : 0u,
                                       maxIndices > indexTotal ? (maxIndices - indexTotal) / 6 : 0u);
    const DynamicBatchMeshDraw* const quadEnd = draws + std::min(count, size_t(quadRoom));
    const DynamicBatchMeshDraw* next = draws;
    // Each quad's offset in every lane, as AppendSixIndices sets it.
    __m128i quadOffset = _mm_set1_epi16(int16_t(uint16_t(vertexTotal)));
    // A kept run's quads were found once: when all their sources are flat
    // in this batch, they go without the tests below up to the room.
    if (proof != nullptr)
    {
        if (!proof->made)
            MakeRunProof(draws, count, *proof);
        const DynamicBatchMeshDraw* const provenEnd = draws + std::min(size_t(proof->quads), size_t(quadEnd - draws));
        if (provenEnd != draws && SourcesAreFlatQuads(*proof, channelMask, planBatch))
        {
            WriteProvenQuads(next, provenEnd, indexWrite, vertexWrite, quadOffset);
            next = provenEnd;
        }
    }
    for (; next != quadEnd; ++next)
    {
        const DynamicBatchMeshDraw& draw = *next;
        if (!IsQuadDraw(draw))
            break;
        DynamicBatchSource& mesh = *draw.source;
        DynamicBatchPlanSlot& slot = mesh.plan;
        if (slot.batch != planBatch)
            MakePlanInSlot(mesh.vertices, channelMask, slot, planBatch);
        // Flat vertices are counted of position-and-uv plans only.
        if (slot.plan.flatVertices < 4)
            break;
        WriteFlatSlotQuad(draw, mesh, indexWrite, vertexWrite, quadOffset);
    }
    vertexTotal += 4 * uint32_t(next - draws);
    indexTotal += 6 * uint32_t(next - draws);
#else
    (void)proof;
    const DynamicBatchMeshDraw* next = draws;
#endif
    // Made once: a matrix starts as the identity, out of line.
    Matrix4x4f scaled;
    const DynamicBatchMeshDraw* const drawsEnd = draws + count;
    for (; next != drawsEnd; ++next)
    {
        const DynamicBatchMeshDraw& draw = *next;
        DynamicBatchSource& mesh = *draw.source;
        const IndexBufferView& indices = mesh.indices;
        const uint32_t first = draw.firstIndexByte / sizeof(uint16_t);
        const uint32_t indexCount = draw.indexCount;
        const uint32_t vertexCount = draw.vertexCount;
        const char* refusal = nullptr;
        if (indices.indices == nullptr || first + indexCount > indices.count)
            refusal = kReadsPastIndexBuffer;
        else if (vertexTotal + vertexCount > maxVertices || indexTotal + indexCount > maxIndices)
            refusal = kLargerThanOpened;
        if (__builtin_expect(refusal != nullptr, 0))
        {
            store(next);
            ++refused;
            ErrorString(refusal);
            continue;
        }
        const int offset = int(vertexTotal) - int(draw.firstVertex);
        // Counted here, once for either path below.
        vertexTotal += vertexCount;
        const uint16_t* source = indices.indices + first;
        indexWrite = indexCount == 6 ? AppendSixIndices(indexWrite, source, offset)
                                     : AppendListIndicesOutOfLine(indexWrite, source, indexCount, offset);
        indexTotal += indexCount;
        // Held in general registers: paired in a vector register, both were
        // spilled around each mesh's transform.
        asm("" : "+r"(indexTotal), "+r"(vertexTotal));
        DynamicBatchPlanSlot& slot = mesh.plan;
        if (slot.batch != planBatch)
            MakePlanInSlot(mesh.vertices, channelMask, slot, planBatch);
        const VertexPlan* plan = &slot.plan;
        // The product is made here, right before it is read, rather than
        // stored per mesh by the caller and read back; a sprite's goes
        // straight to the vertices in registers.
        const Matrix4x4f* matrix = draw.matrix;
#if defined(__SSE2__)
        if (draw.scale != nullptr && plan->pointAndUv)
        {
            // A mesh's renderers of one size share a baked scale: its form
            // is read once a batch.
            BatchScaleForm& form = slot.scale;
            if (draw.scale != form.scale)
                ReadScaleForm(draw.scale, form);
            // One general product for both forms: a copy for each could
            // take its sums' NaNs in another order.
            __m128 columns[4];
            const bool finite = form.diagonal && MultiplyDiagonalColumns(*draw.matrix, form, columns);
            if (!finite)
                MultiplyScaledColumns(*draw.matrix, *draw.scale, columns);
            const PointMover mover(columns);
            if (finite && vertexCount == 4 && uint64_t(draw.firstVertex) + 4 <= plan->flatVertices)
                vertexWrite = TransformPointAndUvWith<true>(mover, *plan, draw.firstVertex, 4, vertexWrite);
            else
                vertexWrite = TransformPointAndUvWith(mover, *plan, draw.firstVertex, vertexCount, vertexWrite);
            continue;
        }
#endif
        if (draw.scale != nullptr)
        {
            MultiplyScaled(*draw.matrix, *draw.scale, scaled);
            matrix = &scaled;
        }
        vertexWrite = plan->pointAndUv
                          ? TransformPointAndUv(*matrix, *plan, draw.firstVertex, vertexCount, vertexWrite)
                          : TransformWithPlanOutOfLine(*matrix, *plan, draw.firstVertex, vertexCount, vertexWrite);
    }
    store(drawsEnd);
}

void GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                   const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color)
{
    DynamicBatch& batch = gDynamicBatch;
    ORVEX_ASSERT(batch.open, "DynamicBatchSprite outside a dynamic batch");
    if (batch.failed)
        return;
    const uint32_t needed = AppendedIndexCount(batch.indices, batch.topology, indexCount);
    if (batch.vertices + vertexCount > batch.maxVertices || batch.indices + needed > batch.maxIndices)
    {
        ErrorString(kLargerThanOpened);
        return;
    }
    const Matrix4x4f& m = matrix != nullptr ? *matrix : Matrix4x4f::Identity();
    // The same normal and tangent for every vertex of a sprite.
    const Vector3f normal(-m[8], -m[9], -m[10]);
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    uint8_t* out = batch.vertexWrite;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f p =
            m.MultiplyPoint3(Vector3f(vertices[v].position[0], vertices[v].position[1], vertices[v].position[2]));
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((batch.channelMask & (1u << channel)) == 0)
                continue;
            const size_t size = size_t(VertexChannelDefaultSize(channel));
            switch (channel)
            {
            case kShaderChannelVertex:
                std::memcpy(out, &p, size);
                break;
            case kShaderChannelNormal:
                std::memcpy(out, &normal, size);
                break;
            case kShaderChannelColor:
                std::memcpy(out, &color, size);
                break;
            case kShaderChannelTexCoord0:
                std::memcpy(out, vertices[v].uv, size);
                break;
            case kShaderChannelTangent:
                std::memcpy(out, tangent, size);
                break;
            default:
                std::memset(out, 0, size);
                break;
            }
            out += size;
        }
    }
    batch.vertexWrite = out;
    const int offset = batch.vertices > 0 ? int(batch.vertices) : 0;
    batch.indexWrite = AppendIndices(batch.indexWrite, batch.indices, batch.topology, indices, indexCount, offset);
    batch.indices += needed;
    batch.vertices += vertexCount;
    ++batch.meshes;
}

void GfxDevice::EndDynamicBatching(TransformType transformType)
{
    DynamicBatch& batch = gDynamicBatch;
    ORVEX_ASSERT(batch.open, "EndDynamicBatching without a dynamic batch");
    batch.open = false;
    if (batch.failed)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch.vertices, batch.indices);
    if (batch.meshes == 0)
        return;
    SetWorldMatrixAndType(Matrix4x4f::Identity(), transformType);
    vbo.DrawChunk(batch.channels);
    m_Stats.batchingTime += NowTicks() - batch.startTime;
    m_Stats.AddBatch(GetPrimitiveCountForIndices(
                         batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology, int(batch.indices)),
                     int(batch.vertices), int(batch.meshes));
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    m_Stats.AddBatch(batchedTris, batchedVerts, batchedCalls);
}

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    ORVEX_ASSERT(gSkinJobs.group < 0, "BeginSkinning while skinning");
    JobScheduler* scheduler = GetJobScheduler();
    gSkinJobs.group = scheduler != nullptr ? scheduler->BeginGroup(maxSkinCount) : -1;
}

bool GfxDevice::SkinMesh(const SkinMeshInfo& skin, VBO* vbo)
{
    SkinMeshInfo info = skin;
    if (GetSkinMeshKernel() == nullptr)
    {
        ErrorString("No skinning kernel is installed");
        info.FreeBuffers();
        return false;
    }
    if (vbo != nullptr)
    {
        VertexStreamMapping mapping;
        if (!vbo->MapVertexStream(mapping, 0))
        {
            info.FreeBuffers();
            return false;
        }
        info.outVertices = mapping.data;
    }
    gSkinJobs.pending.push_back({info, vbo});
    PendingSkin& entry = gSkinJobs.pending.back();
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler == nullptr || gSkinJobs.group < 0 || !scheduler->SubmitJob(gSkinJobs.group, SkinJob, &entry, nullptr))
        SkinJob(&entry);
    return true;
}

void GfxDevice::EndSkinning()
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler != nullptr && gSkinJobs.group >= 0)
        scheduler->WaitForGroup(gSkinJobs.group);
    gSkinJobs.group = -1;
    for (PendingSkin& entry : gSkinJobs.pending)
    {
        if (entry.vbo != nullptr)
            entry.vbo->UnmapVertexStream(0);
        entry.info.FreeBuffers();
    }
    gSkinJobs.pending.clear();
}
