/*
 * Answers ray queries against the kit's scene and turns hits into records of ids, points and
 * normals. A single ray goes through the physics manager; a batch first collects the shapes around
 * all its segments with one box query, then tests each segment against that list itself. Both
 * paths take the same lock around their queries and fill results through FillRecord. A batch holds
 * the lock to its end, because it uses the collected shape pointers until the last segment is
 * done.
 */
#include "Runtime/Physics/PhysicsRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Geometry/BoxQueries.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace PhysicsRaycastCpp
{
constexpr uint32_t kMaxCandidates = 256;
// Padding for boxes, so that one without thickness, as around an axis-aligned segment, still
// overlaps what it touches despite rounding.
constexpr float kGrow = 1e-5f;

struct Candidate
{
    PhysicsKit::Shape* shape;
    AABB box;
};

class ScopedSemaphoreLock
{
public:
    explicit ScopedSemaphoreLock(SemaphoreLock& lock)
        : m_Lock(lock)
    {
        m_Lock.Lock();
    }
    ~ScopedSemaphoreLock() { m_Lock.Unlock(); }
    ScopedSemaphoreLock(const ScopedSemaphoreLock&) = delete;
    ScopedSemaphoreLock& operator=(const ScopedSemaphoreLock&) = delete;

private:
    SemaphoreLock& m_Lock;
};

// Without an attached body the second id falls back to the collider's own, so it names an object
// either way.
void FillRecord(const Collider& collider, const Vector3f& point, const Vector3f& normal, RaycastHitRecord& out)
{
    out.point = point;
    out.normal = normal;
    out.colliderInstanceID = collider.GetInstanceID();
    const Rigidbody* body = collider.GetAttachedRigidbody();
    out.rigidbodyOrColliderInstanceID = body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}
} // namespace PhysicsRaycastCpp

using namespace PhysicsRaycastCpp;

// A false result leaves hit untouched. The lock covers the manager's query alone; the record is
// filled after its release.
bool PhysXRaycast::Raycast(const Ray& ray, int layerMask, RaycastHitRecord& hit, float maxDistance)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return false;
    RaycastHit found;
    bool hitSomething;
    {
        ScopedSemaphoreLock lock(m_Lock);
        hitSomething = manager->Raycast(ray, found, layerMask, maxDistance);
    }
    if (!hitSomething || found.m_Collider == nullptr)
        return false;
    FillRecord(*found.m_Collider, found.m_Point, found.m_Normal, hit);
    return true;
}

// Writes at most one result per segment, in segment order, and returns how many; hits needs room
// for segmentCount entries. A segment that hits nothing leaves no entry, so callers must match
// results by the stored index, not by position.
int PhysXRaycast::BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchedRaycastResult* hits,
                               int layerMask, bool staticOnly)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr || segmentCount <= 0)
        return 0;
    Vector3f lo = segments[0].start;
    Vector3f hi = segments[0].start;
    for (int i = 0; i < segmentCount; ++i)
    {
        lo = Min(Min(lo, segments[i].start), segments[i].end);
        hi = Max(Max(hi, segments[i].start), segments[i].end);
    }
    const Vector3f grow(kGrow, kGrow, kGrow);
    PhysicsKit::Bounds3 bounds;
    bounds.min = ToKit(lo - grow);
    bounds.max = ToKit(hi + grow);

    // The whole batch is one stretch of kit queries: the box search included.
    ScopedSemaphoreLock lock(m_Lock);
    std::vector<PhysicsKit::Shape*> shapes(kMaxCandidates, nullptr);
    const uint32_t count =
        scene->overlapAABBShapes(bounds, staticOnly ? PhysicsKit::kStaticShapes : PhysicsKit::kAllShapes,
                                 kMaxCandidates, shapes.data(), uint32_t(layerMask));
    std::vector<Candidate> candidates;
    std::vector<BoxBoundsRecord> boxes;
    for (uint32_t i = 0; i < std::min(count, kMaxCandidates); ++i)
    {
        PhysicsKit::Bounds3 world;
        shapes[i]->getWorldBounds(world);
        AABB box = KitBoundsToAABB(world);
        box.m_Extent += grow;
        candidates.push_back({shapes[i], box});
        boxes.push_back({box.GetMin(), box.GetMax(), i});
    }

    int written = 0;
    for (int index = 0; index < segmentCount; ++index)
    {
        const Vector3f& start = segments[index].start;
        const Vector3f& end = segments[index].end;
        if (!IntersectAABBAnyOf(Min(start, end), Max(start, end), boxes))
            continue;
        const Vector3f delta = end - start;
        const float length = Magnitude(delta);
        // The negated test also skips a NaN length; a near-zero one would give the division below
        // no usable direction.
        if (!(length > 1e-6f))
            continue;
        const Vector3f direction = delta / length;
        // Built from centre and half extents: a segment from (0,0,0) to (4,0,0) gives centre
        // (2,0,0) and extent (2,0,0) plus the padding.
        const AABB rayBox(start + direction * (length * 0.5f), Abs(direction * (length * 0.5f)) + grow);
        PhysicsKit::Ray ray{ToKit(start), ToKit(direction)};
        float best = std::numeric_limits<float>::infinity();
        RaycastHitRecord record;
        bool found = false;
        for (const Candidate& candidate : candidates)
        {
            if (!IntersectAABBAABB(candidate.box, rayBox))
                continue;
            PhysicsKit::RaycastHit hit;
            if (!candidate.shape->raycast(ray, length, PhysicsKit::kRaycastImpact | PhysicsKit::kRaycastNormal, hit,
                                          false))
                continue;
            const float distanceSquared = SqrMagnitude(FromKit(hit.worldImpact) - start);
            const auto* collider = static_cast<const Collider*>(candidate.shape->userData);
            // Triggers and shapes without a collider are dropped before best changes, so they do
            // not hide a solid shape behind them. Of two hits at equal distance the earlier
            // candidate stays.
            if (distanceSquared >= best || collider == nullptr || collider->GetIsTrigger())
                continue;
            best = distanceSquared;
            FillRecord(*collider, FromKit(hit.worldImpact), FromKit(hit.worldNormal), record);
            found = true;
        }
        if (found)
            hits[written++] = BatchedRaycastResult{index, record};
    }
    return written;
}
