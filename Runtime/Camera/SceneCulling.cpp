#include "Runtime/Camera/SceneCulling.h"

#include "Host/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace SceneCullingSpare
{
// The storage of the largest culling results destroyed on this thread since
// the last culling took it over; emptied arrays only.
struct Storage
{
    IndexList visibleIndices[kRendererListCount];
    DynamicArray<VisibleNode> visibleNodes;
    DynamicArray<uint32_t> objectLightIndices;
    DynamicArray<uint32_t> objectLightOffsets;
};
thread_local Storage tSpare;

// Keeps whichever of the two blocks is larger in `into`, emptied.
template <class T>
void KeepLarger(DynamicArray<T>& into, DynamicArray<T>& from)
{
    if (from.capacity() <= into.capacity() || !from.owns_data())
        return;
    from.clear();
    into.clear();
    into.swap(from);
}

template <class F>
void ForEachArray(CullResults& results, Storage& spare, F&& f)
{
    for (int i = 0; i < kRendererListCount; ++i)
        f(results.visibleIndices[i].indices, spare.visibleIndices[i].indices);
    f(results.visibleNodes, spare.visibleNodes);
    f(results.objectLightIndices, spare.objectLightIndices);
    f(results.objectLightOffsets, spare.objectLightOffsets);
}
} // namespace SceneCullingSpare

CullResults::CullResults() = default;

CullResults::~CullResults()
{
    SceneCullingSpare::ForEachArray(*this, SceneCullingSpare::tSpare,
                                    [](auto& mine, auto& spare) { SceneCullingSpare::KeepLarger(spare, mine); });
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31u))) == 0)
        return false;
    if (node.renderer == nullptr)
        return false;
    const float distance = parameters.layerFarCullDistances[node.layer & 31];
    switch (parameters.layerCull)
    {
    case kLayerCullSpherical:
        if (distance == 0.0f)
            return true;
        return SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    case kLayerCullPlanar:
    {
        // The plane test itself, without a plane made for it and a call (once a visible node).
        return !AABBOutsidePlane(bounds, parameters.layerCullPlaneNormal, distance);
    }
    default:
        return true;
    }
}

namespace
{
// A planar layer test uses a culling plane's normal with each layer's own
// distance. Where a finite culling plane has the same normal bits and no
// layer's distance is below its distance, the layer test drops no box that
// plane keeps: the sums are made in the same order and grow with the
// distance (and a NaN sum keeps the box in both tests).
bool LayerPlaneImplied(const SceneCullingParameters& parameters, int planeCount)
{
    for (int k = 0; k < planeCount; ++k)
    {
        const Plane& plane = parameters.cullingPlanes[k];
        if (std::memcmp(&plane.normal, &parameters.layerCullPlaneNormal, sizeof(Vector3f)) != 0 ||
            !std::isfinite(plane.distance))
            continue;
        bool implied = true;
        for (float distance : parameters.layerFarCullDistances)
            implied &= !(distance < plane.distance);
        if (implied)
            return true;
    }
    return false;
}

#if defined(__SSE2__)
// Per mask of kept lanes: the kept lanes' numbers first, in order, and how many.
struct alignas(16) KeptLanes
{
    int32_t order[16][4];
    int count[16];
};
constexpr KeptLanes MakeKeptLanes()
{
    KeptLanes lanes{};
    for (int mask = 0; mask < 16; ++mask)
        for (int l = 0; l < 4; ++l)
            if ((mask >> l) & 1)
                lanes.order[mask][lanes.count[mask]++] = l;
    return lanes;
}
constexpr KeptLanes kKeptLanes = MakeKeptLanes();
#endif
} // namespace

namespace
{
// The plane cull of the lists, telling `sink` what it keeps as it goes:
// Begin(list) before each list, then Keep(first, mask) for the kept nodes
// first + l of each set bit l, in order.
template <bool kWide, class Sink>
__attribute__((always_inline)) inline void CullListsByPlanesIn(const SceneCullingParameters& parameters,
                                                               const RendererCullList lists[kRendererListCount],
                                                               IndexList visible[kRendererListCount], Sink& out)
{
    // A copy of its own keeps the sink's state out of the memory written.
    Sink sink = out;
    // The planes' absolute normals are taken once rather than per box; the
    // sums are IntersectAABBPlanes' own, in its order.
    struct CullPlane
    {
        Vector3f normal;
        Vector3f absNormal;
        float distance;
    };
    CullPlane planes[kMaxCullingPlanes];
    const int planeCount = std::min(parameters.cullingPlaneCount, int(kMaxCullingPlanes));
    for (int k = 0; k < planeCount; ++k)
        planes[k] = CullPlane{parameters.cullingPlanes[k].normal, Abs(parameters.cullingPlanes[k].normal),
                              parameters.cullingPlanes[k].distance};
#if defined(__SSE2__)
    // Four planes a step, one to a lane: each lane's products and sums are
    // the scalar test's in its order, without contraction, so a box is kept
    // exactly when the scalar test keeps it. Spare lanes hold a plane of
    // zeros, which no box is behind (zero, or NaN, is not below zero).
    struct PlaneLanes
    {
        __m128 nx, ny, nz, distance, ax, ay, az;
    };
    PlaneLanes lanes[(kMaxCullingPlanes + 3) / 4];
    const int laneGroups = (planeCount + 3) / 4;
    for (int g = 0; g < laneGroups; ++g)
    {
        float values[7][4] = {};
        for (int l = 0; l < 4 && 4 * g + l < planeCount; ++l)
        {
            const CullPlane& p = planes[4 * g + l];
            const float plane[7] = {p.normal.x,    p.normal.y,    p.normal.z,   p.distance,
                                    p.absNormal.x, p.absNormal.y, p.absNormal.z};
            for (int v = 0; v < 7; ++v)
                values[v][l] = plane[v];
        }
        lanes[g] = PlaneLanes{_mm_loadu_ps(values[0]), _mm_loadu_ps(values[1]), _mm_loadu_ps(values[2]),
                              _mm_loadu_ps(values[3]), _mm_loadu_ps(values[4]), _mm_loadu_ps(values[5]),
                              _mm_loadu_ps(values[6])};
    }
    auto insidePlanes = [&lanes, laneGroups](const AABB& box)
    {
        const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y),
                     cz = _mm_set1_ps(box.m_Center.z);
        const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y),
                     ez = _mm_set1_ps(box.m_Extent.z);
        for (int g = 0; g < laneGroups; ++g)
        {
            const PlaneLanes& p = lanes[g];
            const __m128 centre =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(p.nx, cx), _mm_mul_ps(p.ny, cy)), _mm_mul_ps(p.nz, cz));
            const __m128 extent =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(p.ax, ex), _mm_mul_ps(p.ay, ey)), _mm_mul_ps(p.az, ez));
            const __m128 distance = _mm_add_ps(_mm_add_ps(centre, p.distance), extent);
            if (_mm_movemask_ps(_mm_cmplt_ps(distance, _mm_setzero_ps())) != 0)
                return false;
        }
        return true;
    };
#else
    auto insidePlanes = [&planes, planeCount](const AABB& box)
    {
        for (int k = 0; k < planeCount; ++k)
        {
            const CullPlane& p = planes[k];
            if (Dot(p.normal, box.m_Center) + p.distance + Dot(p.absNormal, box.m_Extent) < 0.0f)
                return false;
        }
        return true;
    };
#endif
#if defined(__SSE2__)
    // Without a spherical layer test every test of a node is pure and a plane
    // sum: four boxes a step, one to a lane, each plane broadcast, the sums
    // in the scalar test's order. The planar layer plane joins the planes
    // with its distance per lane; the node's own tests fold into the mask.
    const bool boxLanes = parameters.layerCull != kLayerCullSpherical;
    const bool layerPlane = parameters.layerCull == kLayerCullPlanar && !LayerPlaneImplied(parameters, planeCount);
    struct BroadcastPlane
    {
        __m128 nx, ny, nz, distance, ax, ay, az;
    };
    BroadcastPlane broadcast[kMaxCullingPlanes + 1];
    auto broadcastOf = [](const Vector3f& n, const Vector3f& a, float d)
    {
        return BroadcastPlane{_mm_set1_ps(n.x), _mm_set1_ps(n.y), _mm_set1_ps(n.z), _mm_set1_ps(d),
                              _mm_set1_ps(a.x), _mm_set1_ps(a.y), _mm_set1_ps(a.z)};
    };
    for (int k = 0; k < planeCount; ++k)
        broadcast[k] = broadcastOf(planes[k].normal, planes[k].absNormal, planes[k].distance);
    broadcast[planeCount] = broadcastOf(parameters.layerCullPlaneNormal, Abs(parameters.layerCullPlaneNormal), 0.0f);
    // A camera looking down an axis has planes with one non-zero normal
    // component each. Their other products are zeros for finite boxes, and
    // a zero added changes no sum but a zero's sign, which no test below
    // zero sees: such a plane's test is its one product pair's, exactly.
    // Boxes with an infinity or NaN take the full sums.
    struct AxisPlane
    {
        int axis;
        __m128 normal, distance, absNormal;
    };
    AxisPlane axisPlanes[kMaxCullingPlanes + 1];
    auto axisOf = [](const Vector3f& n)
    {
        const int nonZero = int(n.x != 0.0f) + int(n.y != 0.0f) + int(n.z != 0.0f);
        return nonZero > 1 ? -1 : n.y != 0.0f ? 1 : n.z != 0.0f ? 2 : 0;
    };
    bool axisAligned = true;
    for (int k = 0; k <= planeCount; ++k)
    {
        const Vector3f& n = k < planeCount ? planes[k].normal : parameters.layerCullPlaneNormal;
        const int axis = axisOf(n);
        if (k < planeCount || layerPlane)
            axisAligned &= axis >= 0;
        if (axis >= 0)
            axisPlanes[k] =
                AxisPlane{axis, _mm_set1_ps(n[axis]), broadcast[k].distance, _mm_set1_ps(std::fabs(n[axis]))};
    }
    // A box's planes may be tested in any order (the results are or-ed):
    // a frustum's six planes, two along each axis, go in axis order, each
    // with its axis's lanes known here.
    AxisPlane pairedPlanes[6];
    int perAxis[3] = {};
    if (axisAligned && planeCount == 6)
        for (int k = 0; k < planeCount; ++k)
        {
            const int axis = axisPlanes[k].axis;
            if (perAxis[axis] < 2)
                pairedPlanes[2 * axis + perAxis[axis]] = axisPlanes[k];
            ++perAxis[axis];
        }
    const bool paired = axisAligned && planeCount == 6 && perAxis[0] == 2 && perAxis[1] == 2 && perAxis[2] == 2;
    // A normalised frustum along the axes has normals of 1 and -1: c * 1 is
    // c, c * -1 is -c and (-c) + d is d - c, exactly, so each test is two
    // sums. Per axis the distances of the plane facing up, then down.
    bool unitPaired = paired;
    __m128 unitDistances[6];
    for (int axis = 0; axis < 3 && unitPaired; ++axis)
    {
        const AxisPlane& a = pairedPlanes[2 * axis];
        const AxisPlane& b = pairedPlanes[2 * axis + 1];
        const float na = _mm_cvtss_f32(a.normal), nb = _mm_cvtss_f32(b.normal);
        unitPaired = (na == 1.0f && nb == -1.0f) || (na == -1.0f && nb == 1.0f);
        unitDistances[2 * axis] = na == 1.0f ? a.distance : b.distance;
        unitDistances[2 * axis + 1] = na == 1.0f ? b.distance : a.distance;
    }
    // Bit l set when box l is behind a plane. Lanes whose bit is clear in
    // `wanted` may be set or not.
    auto outsideMask =
        [&broadcast, &axisPlanes, &pairedPlanes, &unitDistances, axisAligned, paired, planeCount, layerPlane ](
            const AABB* box, const __m128& layerDistance, int wanted, auto pairedOnly) __attribute__((always_inline))
    {
        // Lanes of the four boxes' centre x, y, z and extent x, y, z.
        static_assert(sizeof(AABB) == 6 * sizeof(float));
        const float* f = &box[0].m_Center.x;
        const __m128 l0 = _mm_loadu_ps(f), l1 = _mm_loadu_ps(f + 4), l2 = _mm_loadu_ps(f + 8),
                     l3 = _mm_loadu_ps(f + 12), l4 = _mm_loadu_ps(f + 16), l5 = _mm_loadu_ps(f + 20);
        const __m128 ab01 = _mm_shuffle_ps(l0, l1, _MM_SHUFFLE(3, 2, 1, 0)),
                     cd01 = _mm_shuffle_ps(l3, l4, _MM_SHUFFLE(3, 2, 1, 0));
        const __m128 ab23 = _mm_shuffle_ps(l0, l2, _MM_SHUFFLE(1, 0, 3, 2)),
                     cd23 = _mm_shuffle_ps(l3, l5, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 ab45 = _mm_shuffle_ps(l1, l2, _MM_SHUFFLE(3, 2, 1, 0)),
                     cd45 = _mm_shuffle_ps(l4, l5, _MM_SHUFFLE(3, 2, 1, 0));
        const __m128 cx = _mm_shuffle_ps(ab01, cd01, _MM_SHUFFLE(2, 0, 2, 0)),
                     cy = _mm_shuffle_ps(ab01, cd01, _MM_SHUFFLE(3, 1, 3, 1)),
                     cz = _mm_shuffle_ps(ab23, cd23, _MM_SHUFFLE(2, 0, 2, 0)),
                     ex = _mm_shuffle_ps(ab23, cd23, _MM_SHUFFLE(3, 1, 3, 1)),
                     ey = _mm_shuffle_ps(ab45, cd45, _MM_SHUFFLE(2, 0, 2, 0)),
                     ez = _mm_shuffle_ps(ab45, cd45, _MM_SHUFFLE(3, 1, 3, 1));
        // With the planes known to be a paired frustum and no layer plane,
        // the flags need not be read per step.
        constexpr bool kPairedOnly = decltype(pairedOnly)::value;
        if (kPairedOnly || axisAligned)
        {
            auto behindAxis = [](const __m128& c, const __m128& e, const AxisPlane& p, const __m128& planeDistance)
            {
                const __m128 centre = _mm_mul_ps(c, p.normal);
                const __m128 extent = _mm_mul_ps(e, p.absNormal);
                return _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(centre, planeDistance), extent), _mm_setzero_ps());
            };
            __m128 outside = _mm_setzero_ps();
            if constexpr (decltype(pairedOnly)::value == 2)
            {
                const __m128* d = unitDistances;
                auto up = [](const __m128& c, const __m128& e, const __m128& distance)
                { return _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(c, distance), e), _mm_setzero_ps()); };
                auto down = [](const __m128& c, const __m128& e, const __m128& distance)
                { return _mm_cmplt_ps(_mm_add_ps(_mm_sub_ps(distance, c), e), _mm_setzero_ps()); };
                outside = _mm_or_ps(_mm_or_ps(_mm_or_ps(up(cx, ex, d[0]), down(cx, ex, d[1])),
                                              _mm_or_ps(up(cy, ey, d[2]), down(cy, ey, d[3]))),
                                    _mm_or_ps(up(cz, ez, d[4]), down(cz, ez, d[5])));
            }
            else if (kPairedOnly || paired)
            {
                const AxisPlane* p = pairedPlanes;
                outside = _mm_or_ps(
                    _mm_or_ps(
                        _mm_or_ps(behindAxis(cx, ex, p[0], p[0].distance), behindAxis(cx, ex, p[1], p[1].distance)),
                        _mm_or_ps(behindAxis(cy, ey, p[2], p[2].distance), behindAxis(cy, ey, p[3], p[3].distance))),
                    _mm_or_ps(behindAxis(cz, ez, p[4], p[4].distance), behindAxis(cz, ez, p[5], p[5].distance)));
            }
            else
            {
                const __m128 centres[3] = {cx, cy, cz}, extents[3] = {ex, ey, ez};
                for (int k = 0; k < planeCount; ++k)
                {
                    const AxisPlane& p = axisPlanes[k];
                    outside = _mm_or_ps(outside, behindAxis(centres[p.axis], extents[p.axis], p, p.distance));
                }
            }
            if (!kPairedOnly && layerPlane)
            {
                const AxisPlane& p = axisPlanes[planeCount];
                outside = _mm_or_ps(outside, behindAxis(p.axis == 0   ? cx
                                                        : p.axis == 1 ? cy
                                                                      : cz,
                                                        p.axis == 0   ? ex
                                                        : p.axis == 1 ? ey
                                                                      : ez,
                                                        p, layerDistance));
            }
            // A full sum drops a box only where its one pair does (an
            // infinity or NaN elsewhere in the box makes the sum NaN): with
            // no wanted box dropped here, none is dropped there either.
            const int mask = _mm_movemask_ps(outside);
            if ((mask & wanted) == 0)
                return mask;
            // x - x is NaN exactly for an infinity or NaN.
            const __m128 finite = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_sub_ps(cx, cx), _mm_sub_ps(cy, cy)),
                                                        _mm_add_ps(_mm_sub_ps(cz, cz), _mm_sub_ps(ex, ex))),
                                             _mm_add_ps(_mm_sub_ps(ey, ey), _mm_sub_ps(ez, ez)));
            if (_mm_movemask_ps(_mm_cmpunord_ps(finite, finite)) == 0)
                return mask;
        }
        auto behind = [&](const BroadcastPlane& p, const __m128& planeDistance)
        {
            // Products commute exactly; the box's lanes go first so the plane is read from memory.
            const __m128 centre =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, p.nx), _mm_mul_ps(cy, p.ny)), _mm_mul_ps(cz, p.nz));
            const __m128 extent =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, p.ax), _mm_mul_ps(ey, p.ay)), _mm_mul_ps(ez, p.az));
            return _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(centre, planeDistance), extent), _mm_setzero_ps());
        };
        __m128 outside = _mm_setzero_ps();
        for (int k = 0; k < planeCount; ++k)
            outside = _mm_or_ps(outside, behind(broadcast[k], broadcast[k].distance));
        if (layerPlane)
            outside = _mm_or_ps(outside, behind(broadcast[planeCount], layerDistance));
        return _mm_movemask_ps(outside);
    };
#endif
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const RendererCullList& source = lists[list];
        IndexList& out = visible[list];
        // Only the first `size` are ever read.
        out.indices.resize_uninitialized(size_t(source.count));
        out.size = 0;
        sink.Begin(list);
#if defined(__SSE2__)
        if (boxLanes)
        {
            const uint32_t mask = parameters.cullingMask;
            int* kept = out.indices.data();
            int size = 0;
            auto wantedOf = [mask](const SceneNode& node)
            { return int((mask >> (uint32_t(node.layer) & 31u)) & uint32_t(node.renderer != nullptr)); };
            auto distanceOf = [&parameters](const SceneNode& node)
            { return parameters.layerFarCullDistances[uint32_t(node.layer) & 31u]; };
            int i = 0;
            // With every layer in the mask a node is wanted for its renderer alone.
            auto fourAtATime = [&](auto allLayers, auto pairedOnly) __attribute__((always_inline))
            {
                auto wantedOf4 = [&wantedOf](const SceneNode* n) __attribute__((always_inline))
                {
                    if constexpr (decltype(allLayers)::value)
                    {
                        // Bit l set when node l's renderer pointer has a non-zero half.
                        static_assert(offsetof(SceneNode, renderer) == 0 && sizeof(BaseRenderer*) == 8);
                        const __m128i zero = _mm_setzero_si128();
                        const __m128i n01 =
                            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&n[0].renderer)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&n[1].renderer)));
                        const __m128i n23 =
                            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&n[2].renderer)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&n[3].renderer)));
                        const __m128 zero01 = _mm_castsi128_ps(_mm_cmpeq_epi32(n01, zero));
                        const __m128 zero23 = _mm_castsi128_ps(_mm_cmpeq_epi32(n23, zero));
                        const __m128 null = _mm_and_ps(_mm_shuffle_ps(zero01, zero23, _MM_SHUFFLE(2, 0, 2, 0)),
                                                       _mm_shuffle_ps(zero01, zero23, _MM_SHUFFLE(3, 1, 3, 1)));
                        return ~_mm_movemask_ps(null) & 15;
                    }
                    else
                        return wantedOf(n[0]) | wantedOf(n[1]) << 1 | wantedOf(n[2]) << 2 | wantedOf(n[3]) << 3;
                };
                for (; i + 4 <= source.count; i += 4)
                {
                    const SceneNode* n = source.nodes + i;
                    const int wanted = wantedOf4(n);
                    const __m128 distances =
                        !decltype(pairedOnly)::value && layerPlane
                            ? _mm_setr_ps(distanceOf(n[0]), distanceOf(n[1]), distanceOf(n[2]), distanceOf(n[3]))
                            : _mm_setzero_ps();
                    const int keep = wanted & ~outsideMask(source.bounds + i, distances, wanted, pairedOnly);
                    // The kept lanes' indices go in one store (the array has
                    // room for all four: at most i were kept before).
                    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kKeptLanes.order[keep]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + size), _mm_add_epi32(_mm_set1_epi32(i), lanes));
                    size += kKeptLanes.count[keep];
                    sink.template Keep<kWide>(i, keep);
                }
            };
            const bool pairedOnly = paired && !layerPlane;
            if (mask == ~0u && pairedOnly && unitPaired)
                fourAtATime(std::true_type(), std::integral_constant<int, 2>());
            else if (mask == ~0u && pairedOnly)
                fourAtATime(std::true_type(), std::true_type());
            else if (mask == ~0u)
                fourAtATime(std::true_type(), std::false_type());
            else
                fourAtATime(std::false_type(), std::false_type());
            if (i < source.count)
            {
                // The last boxes go through a copy padded with empty boxes
                // (their lanes are never kept).
                const int lanes = source.count - i;
                AABB padded[4] = {};
                std::copy(source.bounds + i, source.bounds + source.count, padded);
                float distances[4] = {};
                int wanted = 0;
                for (int l = 0; l < lanes; ++l)
                {
                    distances[l] = distanceOf(source.nodes[i + l]);
                    wanted |= wantedOf(source.nodes[i + l]) << l;
                }
                const int keep = wanted & ~outsideMask(padded, _mm_loadu_ps(distances), wanted, std::false_type());
                for (int l = 0; l < lanes; ++l)
                {
                    kept[size] = i + l;
                    size += (keep >> l) & 1;
                }
                sink.template Keep<kWide>(i, keep);
            }
            out.size = size;
            continue;
        }
#endif
        for (int i = 0; i < source.count; ++i)
            if (insidePlanes(source.bounds[i]) && IsNodeVisible(source.nodes[i], source.bounds[i], parameters))
            {
                out.indices[size_t(out.size++)] = i;
                sink.template Keep<kWide>(i, 1);
            }
    }
    out = sink;
}

#if defined(__x86_64__)
bool gAvx2Allowed = true;

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && gAvx2Allowed;
}

// The same cull where the processor has AVX2: the node copies go in 32-byte
// pieces and the lanes' sums in three-operand forms. FMA stays off, so no
// product is fused into a sum.
template <class Sink>
__attribute__((target("avx2"))) void CullListsByPlanesAvx2(const SceneCullingParameters& parameters,
                                                           const RendererCullList lists[kRendererListCount],
                                                           IndexList visible[kRendererListCount], Sink& out)
{
    CullListsByPlanesIn<true>(parameters, lists, visible, out);
}
#endif

template <class Sink>
void CullListsByPlanes(const SceneCullingParameters& parameters, const RendererCullList lists[kRendererListCount],
                       IndexList visible[kRendererListCount], Sink& out)
{
#if defined(__x86_64__)
    if (HasAvx2())
    {
        CullListsByPlanesAvx2(parameters, lists, visible, out);
        return;
    }
#endif
    CullListsByPlanesIn<false>(parameters, lists, visible, out);
}

} // namespace

void AllowPlaneCullAvx2(bool allowed)
{
#if defined(__x86_64__)
    gAvx2Allowed = allowed;
#else
    (void)allowed;
#endif
}

namespace
{
struct NoSink
{
    void Begin(int) {}
    template <bool kWide>
    void Keep(int, int)
    {
    }
};
} // namespace

void CullNodeListsByPlanes(const SceneCullingParameters& parameters, const RendererCullList lists[kRendererListCount],
                           IndexList visible[kRendererListCount])
{
    NoSink none;
    CullListsByPlanes(parameters, lists, visible, none);
}

void FilterNodes(IndexList& visible, const RendererCullList& list, const SceneCullingParameters& parameters)
{
    int kept = 0;
    for (int i = 0; i < visible.size; ++i)
    {
        const int index = visible.indices[size_t(i)];
        if (IsNodeVisible(list.nodes[index], list.bounds[index], parameters))
            visible.indices[size_t(kept++)] = index;
    }
    visible.size = kept;
}

void SetupOcclusionFrustum(const SceneCullingParameters& parameters, OcclusionKit::Frustum& frustum)
{
    for (int i = 6; i < parameters.cullingPlaneCount; ++i)
    {
        const Plane& p = parameters.cullingPlanes[i];
        const float plane[4] = {p.normal.x, p.normal.y, p.normal.z, p.distance};
        frustum.AddPlane(plane);
    }
    const float position[3] = {parameters.position.x, parameters.position.y, parameters.position.z};
    frustum.Set(parameters.worldToClipMatrix.m_Data, position);
}

void CullNodeListsWithOcclusion(CullResults& results)
{
    SceneCullingParameters& parameters = results.sceneCullParameters;
    OcclusionKit::Frustum frustum;
    SetupOcclusionFrustum(parameters, frustum);
    OcclusionKit::Visibility& visibility = *results.occlusionVisibility;
    if (results.occlusionQuery->QueryPortalVisibility(uint32_t(results.occlusionQueryFlags) | 2u, visibility,
                                                      frustum) == OcclusionKit::kQueryError)
    {
        results.useOcclusion = false;
        CullNodeListsByPlanes(parameters, results.rendererLists, results.visibleIndices);
        return;
    }
    // The kit's list is written straight into the static index array.
    IndexList& statics = results.visibleIndices[kStaticRenderers];
    statics.size = visibility.GetVisibleObjectCount();
    FilterNodes(statics, results.rendererLists[kStaticRenderers], parameters);
    for (int list = kStaticRenderers + 1; list < kRendererListCount; ++list)
    {
        const RendererCullList& source = results.rendererLists[list];
        IndexList& out = results.visibleIndices[list];
        out.indices.resize(size_t(source.count));
        out.size = 0;
        for (int i = 0; i < source.count; ++i)
        {
            const AABB& b = source.bounds[i];
            const Vector3f lo = b.m_Center - b.m_Extent;
            const Vector3f hi = b.m_Center + b.m_Extent;
            if (visibility.IsBoxVisible(OcclusionKit::Box{{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}}))
                out.indices[size_t(out.size++)] = i;
        }
        FilterNodes(out, source, parameters);
    }
}

namespace
{
// Scratch of the caster query: on the stack while under 2000 bytes, else a
// temporary allocation.
template <class T>
class CasterScratch
{
public:
    explicit CasterScratch(size_t count)
        : m_Heap(kMemTempAlloc)
    {
        if (count * sizeof(T) > sizeof(m_Local))
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    T* Get() { return m_Data; }

private:
    alignas(T) unsigned char m_LocalBytes[1999 / sizeof(T) * sizeof(T)];
    T* m_Local = reinterpret_cast<T*>(m_LocalBytes);
    DynamicArray<T> m_Heap;
    T* m_Data = m_Local;
};
} // namespace

void SplitCombinedIndices(const int32_t* combined, int count, const int starts[kRendererListCount],
                          IndexList visible[kRendererListCount])
{
    for (int i = 0; i < count; ++i)
    {
        const int index = combined[i];
        int list = kRendererListCount - 1;
        while (list > kStaticRenderers + 1 && starts[list] > index)
            --list;
        IndexList& out = visible[list];
        out.indices.resize(size_t(out.size) + 1);
        out.indices[size_t(out.size++)] = index - starts[list];
    }
}

bool CullShadowCastersWithOcclusion(const CullResults& results, uint32_t cullingMask, const Vector3f& lightDirection,
                                    IndexList visible[kRendererListCount])
{
    if (results.occlusionQuery == nullptr || results.occlusionVisibility == nullptr || results.occlusionData == nullptr)
        return false;
    int starts[kRendererListCount] = {};
    int dynamicCount = 0;
    for (int list = kStaticRenderers + 1; list < kRendererListCount; ++list)
    {
        starts[list] = dynamicCount;
        dynamicCount += results.rendererLists[list].count;
    }
    CasterScratch<OcclusionKit::Box> boxes{size_t(dynamicCount)};
    for (int list = kStaticRenderers + 1; list < kRendererListCount; ++list)
        for (int i = 0; i < results.rendererLists[list].count; ++i)
        {
            const AABB& b = results.rendererLists[list].bounds[i];
            const Vector3f lo = b.m_Center - b.m_Extent;
            const Vector3f hi = b.m_Center + b.m_Extent;
            boxes.Get()[starts[list] + i] = OcclusionKit::Box{{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
        }
    CasterScratch<int32_t> dynamicCasters{size_t(dynamicCount)};

    // The kit lists static casters by object; the static node list has one
    // node per object.
    IndexList& statics = visible[kStaticRenderers];
    statics.indices.resize(size_t(std::max(results.occlusionData->GetObjectCount(), 0)));
    int staticCount = 0;
    int dynamicCasterCount = 0;
    const float direction[3] = {lightDirection.x, lightDirection.y, lightDirection.z};
    if (results.occlusionQuery->QueryShadowCasters(direction, *results.occlusionVisibility, boxes.Get(), dynamicCount,
                                                   statics.indices.data(), staticCount, dynamicCasters.Get(),
                                                   dynamicCasterCount) == OcclusionKit::kQueryError)
        return false;
    // A static caster past the node list (data out of step with the scene)
    // has no node to name.
    statics.size = 0;
    for (int i = 0; i < staticCount; ++i)
        if (statics.indices[size_t(i)] < results.rendererLists[kStaticRenderers].count)
            statics.indices[size_t(statics.size++)] = statics.indices[size_t(i)];
    for (int list = kStaticRenderers + 1; list < kRendererListCount; ++list)
        visible[list].size = 0;
    SplitCombinedIndices(dynamicCasters.Get(), dynamicCasterCount, starts, visible);

    SceneCullingParameters parameters = results.sceneCullParameters;
    parameters.cullingMask = cullingMask;
    for (int list = 0; list < kRendererListCount; ++list)
        FilterNodes(visible[list], results.rendererLists[list], parameters);
    return true;
}

void PrepareCullResults(const CameraCullingParameters& parameters, int renderPath, CullResults& results)
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    for (RendererCullList& list : results.rendererLists)
        list = RendererCullList();
    if (scene != nullptr)
    {
        const int staticCount = scene->GetStaticNodeCount();
        results.rendererLists[kStaticRenderers] = {scene->GetBounds(), scene->GetNodes(), staticCount};
        results.rendererLists[kDynamicRenderers] = {scene->GetBounds() + staticCount, scene->GetNodes() + staticCount,
                                                    scene->GetNodeCount() - staticCount};
        const IntermediateRenderers& global = scene->GetIntermediateRenderers();
        results.rendererLists[kSceneIntermediateRenderers] = {global.GetBounds(), global.GetNodes(),
                                                              int(global.GetCount())};
    }
    if (parameters.camera != nullptr)
    {
        const IntermediateRenderers& own = parameters.camera->GetIntermediateRenderers();
        results.rendererLists[kCameraIntermediateRenderers] = {own.GetBounds(), own.GetNodes(), int(own.GetCount())};
    }
    // Storage left by earlier results is taken over before anything grows.
    SceneCullingSpare::ForEachArray(results, SceneCullingSpare::tSpare,
                                    [](auto& mine, auto& spare)
                                    {
                                        if (mine.empty())
                                            SceneCullingSpare::KeepLarger(mine, spare);
                                    });
    for (int i = 0; i < kRendererListCount; ++i)
    {
        results.visibleIndices[i].indices.reserve(size_t(results.rendererLists[i].count));
        results.visibleIndices[i].size = 0;
    }
    results.occlusionData = nullptr;
    results.occlusionQuery = nullptr;
    results.occlusionVisibility.reset();
    if (scene != nullptr && (parameters.flags & kCullFlagOcclusionCull) != 0 && scene->GetOcclusionQuery() != nullptr)
    {
        results.occlusionData = scene->GetOcclusionData();
        results.occlusionQuery = scene->GetOcclusionQuery();
        results.occlusionQueryFlags = parameters.occlusionQueryFlags;
        IndexList& statics = results.visibleIndices[kStaticRenderers];
        statics.indices.resize(size_t(results.rendererLists[kStaticRenderers].count));
        results.occlusionBuffer.resize(OcclusionKit::kOcclusionBufferSize);
        results.occlusionClusters.resize(size_t(results.occlusionData->GetClusterCount()));
        results.occlusionVisibility = std::make_shared<OcclusionKit::Visibility>(
            statics.indices.data(), int(statics.indices.size()), results.occlusionBuffer.data(),
            results.occlusionBuffer.size(), results.occlusionClusters.data(), int(results.occlusionClusters.size()));
    }
    if (parameters.camera != nullptr)
        parameters.camera->SetupCullingParameters(results);
    results.useOcclusion = results.occlusionVisibility != nullptr;
    results.cullLightsAndShadows = (parameters.flags & kCullFlagNeedsLighting) != 0;
    results.needsObjectLights = true;
    results.renderPath = renderPath;
}

namespace
{
// The renderer's transform fields lie as a node's: one block copy.
constexpr BaseRenderer::TransformBlockLayout kLayout = BaseRenderer::GetTransformBlockLayout();
static_assert(offsetof(TransformInfo, worldMatrix) == 0 && kLayout.worldAABB == offsetof(TransformInfo, worldAABB) &&
              kLayout.localAABB == offsetof(TransformInfo, localAABB) &&
              kLayout.inverseScale == offsetof(TransformInfo, invScale) &&
              kLayout.transformType == offsetof(TransformInfo, transformType));
constexpr size_t kTransformBytes = offsetof(TransformInfo, transformType) + sizeof(TransformType);

// Built for AVX, four 32-byte moves (the last overlapping the third); else
// the plain copy, which SSE moves best in 16-byte pieces.
typedef char Bytes32 __attribute__((vector_size(32)));
static_assert(kTransformBytes > 96 && kTransformBytes <= 128);

template <bool kWide = false>
__attribute__((always_inline)) inline void WriteTransform(const BaseRenderer& renderer, VisibleNode& node)
{
    const char* from = static_cast<const char*>(renderer.GetTransformBlock());
    char* to = reinterpret_cast<char*>(static_cast<TransformInfo*>(&node));
    if constexpr (kWide)
    {
        constexpr size_t kLast = kTransformBytes - 32;
        Bytes32 a, b, c, d;
        std::memcpy(&a, from, 32);
        std::memcpy(&b, from + 32, 32);
        std::memcpy(&c, from + 64, 32);
        std::memcpy(&d, from + kLast, 32);
        std::memcpy(to, &a, 32);
        std::memcpy(to + 32, &b, 32);
        std::memcpy(to + 64, &c, 32);
        std::memcpy(to + kLast, &d, 32);
    }
    else
        std::memcpy(to, from, kTransformBytes);
    node.lodFade = 0.0f;
}

// Renderers lie anywhere in memory: each is fetched a few nodes ahead.
constexpr int kAhead = 8;

// Writes the visible nodes of the lists, in the order they are given, and
// gathers what the renderers' messages after it need.
class VisibleNodeWriter
{
public:
    VisibleNodeWriter(CullResults& results, SceneCullingState* scene, VisibleNode* first)
        : m_Results(&results),
          m_Scene(scene),
          m_Written(first)
    {
    }

    void Begin(int list)
    {
        const RendererCullList& source = m_Results->rendererLists[list];
        m_Nodes = source.nodes;
        // The scene's visible nodes are marked on the way (the scene's
        // MarkVisible in two steps); the renderers to tell are told after.
        m_Bits = nullptr;
        if (m_Scene != nullptr && list == kStaticRenderers)
            m_Bits = m_Scene->GetVisibilityBits();
        else if (m_Scene != nullptr && list == kDynamicRenderers)
            m_Bits = m_Scene->GetVisibilityBits() + m_Scene->GetStaticNodeCount();
    }

    // The nodes `first` + l for each bit l of `mask`, straight from the
    // plane cull.
    template <bool kWide>
    __attribute__((always_inline)) void Keep(int first, int mask)
    {
        // Kept in locals: the nodes written could alias the members.
        State state = Load();
        if (mask == 15)
        {
            // All four: their visibility bits are marked in one word, as
            // MarkVisibleBit marks each.
            if (state.bits != nullptr)
            {
                uint32_t bits;
                std::memcpy(&bits, state.bits + first, sizeof(bits));
                // A node is to be told when no bit but this frame's was set:
                // when a byte of the others is zero.
                constexpr uint32_t kThisFrame = 0x01010101u * uint32_t(kVisibleThisFrame);
                const uint32_t others = bits & ~kThisFrame;
                state.anyToTell |= ((others - 0x01010101u) & ~others & 0x80808080u) != 0;
                bits |= kThisFrame;
                std::memcpy(state.bits + first, &bits, sizeof(bits));
            }
            const SceneNode* nodes = state.nodes + first;
            for (int l = 0; l < 4; ++l)
                Write<kWide>(state, nodes[l]);
        }
        else
            for (; mask != 0; mask &= mask - 1)
            {
                const int index = first + __builtin_ctz(unsigned(mask));
                Mark(state, index);
                Write<kWide>(state, index);
            }
        Store(state);
    }

    // The nodes of an index list.
    void WriteList(const IndexList& visible)
    {
        State state = Load();
        const int* indices = visible.indices.data();
        for (int i = 0; i < visible.size; ++i)
        {
            // Every visible node has a renderer.
            if (i + kAhead < visible.size)
                state.nodes[indices[i + kAhead]].renderer->PrefetchForLoops();
            Mark(state, indices[i]);
            Write(state, indices[i]);
        }
        Store(state);
    }

    VisibleNode* Written() const { return m_Written; }
    // Whether a written renderer was dirty or wants the callback.
    bool AnyToFollow() const { return m_AnyToFollow; }
    bool AnyToTell() const { return m_AnyToTell; }

private:
    struct State
    {
        VisibleNode* written;
        const SceneNode* nodes;
        uint8_t* bits;
        bool anyToFollow, anyToTell;
    };
    State Load() const { return State{m_Written, m_Nodes, m_Bits, false, false}; }
    void Store(const State& state)
    {
        m_Written = state.written;
        m_AnyToFollow |= state.anyToFollow;
        m_AnyToTell |= state.anyToTell;
    }

    static void Mark(State& state, int index)
    {
        if (state.bits != nullptr)
            state.anyToTell |= SceneCullingState::MarkVisibleBit(state.bits[index]);
    }

    template <bool kWide = false>
    __attribute__((always_inline)) void Write(State& state, int index)
    {
        Write<kWide>(state, state.nodes[index]);
    }

    template <bool kWide = false>
    __attribute__((always_inline)) void Write(State& state, const SceneNode& node)
    {
        // Renderers wanting the callback are few: they are gathered after,
        // which keeps calls out of this loop.
        BaseRenderer* const renderer = node.renderer;
        state.anyToFollow |= node.needsCullCallback | renderer->IsTransformInfoDirty() | renderer->AreBoundsDirty();
        WriteTransform<kWide>(*renderer, *state.written);
        state.written->renderer = renderer;
        ++state.written;
    }

    CullResults* m_Results;
    SceneCullingState* m_Scene;
    VisibleNode* m_Written;
    const SceneNode* m_Nodes = nullptr;
    uint8_t* m_Bits = nullptr;
    bool m_AnyToFollow = false;
    bool m_AnyToTell = false;
};

// The visible renderers wanting the callback, in the visible nodes' order.
void GatherCallbacks(const CullResults& results, std::vector<BaseRenderer*>& wantCallbacks)
{
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const SceneNode* nodes = results.rendererLists[list].nodes;
        const IndexList& visible = results.visibleIndices[list];
        for (int i = 0; i < visible.size; ++i)
        {
            const SceneNode& node = nodes[visible.indices[size_t(i)]];
            if (node.needsCullCallback)
                wantCallbacks.push_back(node.renderer);
        }
    }
}
} // namespace

void CullScene(CullResults& results)
{
    // Every field of every visible node is written straight into the array,
    // in list order. The renderers' messages below may still move them: the
    // nodes are written again after those when a renderer was told, sent a
    // callback, or was dirty here (its refresh waits for the second pass, so
    // it sees what the messages left).
    SceneCullingState* scene = GetSceneCullingStatePtr();
    std::vector<BaseRenderer*> wantCallbacks;
    results.visibleNodes.clear();
    size_t room = 0;
    // A failed occlusion query turns occlusion off and culls by planes into
    // the index lists.
    const bool byIndices = results.useOcclusion;
    if (byIndices)
    {
        CullNodeListsWithOcclusion(results);
        for (const IndexList& visible : results.visibleIndices)
            room += size_t(visible.size);
    }
    else
    {
        // The nodes are written as the planes keep them, into room for all.
        for (const RendererCullList& list : results.rendererLists)
            room += size_t(list.count);
    }
    results.visibleNodes.resize_uninitialized(room);
    VisibleNode* const first = results.visibleNodes.data();
    VisibleNodeWriter writer(results, scene, first);
    if (byIndices)
        for (int list = 0; list < kRendererListCount; ++list)
        {
            writer.Begin(list);
            writer.WriteList(results.visibleIndices[list]);
        }
    else
        CullListsByPlanes(results.sceneCullParameters, results.rendererLists, results.visibleIndices, writer);
    const size_t visibleTotal = size_t(writer.Written() - first);
    results.visibleNodes.resize_uninitialized(visibleTotal);
    // Without a renderer dirty or wanting the callback there is none to gather.
    const bool anyToFollow = writer.AnyToFollow();
    const bool anyToTell = writer.AnyToTell();
    if (anyToFollow)
        GatherCallbacks(results, wantCallbacks);

    bool told = false;
    if (scene != nullptr)
    {
        const IndexList& staticVisible = results.visibleIndices[kStaticRenderers];
        const IndexList& dynamicVisible = results.visibleIndices[kDynamicRenderers];
        told = anyToTell && scene->TellBecameVisible(staticVisible.indices.data(), staticVisible.size,
                                                     dynamicVisible.indices.data(), dynamicVisible.size);

        scene->BeginCulling();
        MessageArgument none;
        for (BaseRenderer* visible : wantCallbacks)
        {
            Renderer* renderer = visible->GetRendererComponent();
            if (renderer != nullptr && renderer->GetGameObjectPtr() != nullptr)
                renderer->SendMessageToGameObject(kOnWillRenderObject, none);
        }
        scene->EndCulling();
    }
    if (!anyToFollow && !told)
        return;

    VisibleNode* nodes = results.visibleNodes.data();
    for (size_t i = 0; i < visibleTotal; ++i)
    {
        if (i + kAhead < visibleTotal)
            nodes[i + kAhead].renderer->PrefetchForLoops();
        BaseRenderer& renderer = *nodes[i].renderer;
        // Refreshes the transform data first when it is dirty.
        renderer.GetWorldAABB();
        WriteTransform(renderer, nodes[i]);
    }
}
