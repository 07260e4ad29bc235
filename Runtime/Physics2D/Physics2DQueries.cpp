/*
 * Answers point, line and ray queries against the Box2D world. MakeFilter puts the depth range in
 * order, then OverlapPoint or CastCore runs a Box2D callback that asks QueryFilter::Accepts about
 * a fixture and stores at most one result per collider. Points come out sorted by depth and casts
 * by fraction; GetRayIntersection sorts again by depth before it refines the hits in 3D.
 * Physics2DQueryModule offers part of this through the module slot, once RegisterPhysics2DQueries
 * has set it.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/IPhysics2DQueries.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace Physics2DQueriesCpp
{
// Compared with squared lengths; a cast no longer than this counts as a point.
constexpr float kMinSegmentSquared = 1.4210855e-14f;
// Stands in for an infinite distance, as infinity times a zero direction component would be NaN.
constexpr float kInfiniteCast = 100000.0f;

struct QueryFilter
{
    int layerMask;
    float minDepth;
    float maxDepth;
    bool hitTriggers;

    bool Accepts(const b2Fixture* fixture, Collider2D*& outCollider) const
    {
        if (fixture->IsSensor() && !hitTriggers)
            return false;
        Collider2D* collider = reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
        if (collider == nullptr)
            return false;
        const GameObject* go = collider->GetGameObjectPtr();
        if (go == nullptr || (layerMask & int(1u << (go->GetLayer() & 31))) == 0)
            return false;
        const float z = collider->GetTransform().GetPosition().z;
        // Both bounds are inclusive. The test is negated so that a NaN depth or bound is refused.
        if (!(z >= minDepth && z <= maxDepth))
            return false;
        outCollider = collider;
        return true;
    }
};

QueryFilter MakeFilter(int layerMask, float minDepth, float maxDepth)
{
    const float largest = std::numeric_limits<float>::max();
    if (minDepth == -std::numeric_limits<float>::infinity())
        minDepth = -largest;
    if (maxDepth == std::numeric_limits<float>::infinity())
        maxDepth = largest;
    // Callers may pass the bounds in either order. GetRayIntersection relies on this for a ray
    // towards lower z, where 10 and -5 become -5 to 10.
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return QueryFilter{layerMask, minDepth, maxDepth, settings == nullptr || settings->m_RaycastsHitTriggers};
}

float DepthOf(const Collider2D* collider)
{
    return collider->GetTransform().GetPosition().z;
}

// Box2D offers fixtures whose bounding boxes overlap the query box, a rough pick that TestPoint
// then settles on the real shape. Returning true keeps the search going.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const b2Vec2& point, const QueryFilter& filter, std::vector<Collider2D*>& results)
        : m_Point(point),
          m_Filter(filter),
          m_Results(results)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = nullptr;
        if (!m_Filter.Accepts(fixture, collider))
            return true;
        // A collider may own several fixtures but is listed once; looking first also saves the
        // exact test.
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (fixture->TestPoint(m_Point))
            m_Results.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    const QueryFilter& m_Filter;
    std::vector<Collider2D*>& m_Results;
};

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const b2Vec2& origin, const QueryFilter& filter, std::vector<RaycastHit2D>& results)
        : m_Origin(origin),
          m_Filter(filter),
          m_Results(results)
    {
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = nullptr;
        // -1 makes Box2D skip this fixture and go on with the ray unchanged.
        if (!m_Filter.Accepts(fixture, collider))
            return -1.0f;
        RaycastHit2D hit;
        hit.m_Centroid = hit.m_Point = Vector2f(point.x, point.y);
        hit.m_Normal = Vector2f(normal.x, normal.y);
        hit.m_Distance = fraction > 0.0f ? (point - m_Origin).Length() : 0.0f;
        hit.m_Fraction = fraction;
        hit.m_Collider = collider;
        // Box2D reports fixtures in no fixed order, so the nearest hit per collider is kept:
        // fractions 0.6 then 0.4 leave 0.4. An entry CastCore added for the start point takes part
        // in this too.
        for (RaycastHit2D& existing : m_Results)
            if (existing.m_Collider == collider)
            {
                if (fraction < existing.m_Fraction)
                    existing = hit;
                return 1.0f;
            }
        m_Results.push_back(hit);
        // The ray is never shortened: every collider along it is wanted.
        return 1.0f;
    }

private:
    b2Vec2 m_Origin;
    const QueryFilter& m_Filter;
    std::vector<RaycastHit2D>& m_Results;
};

int OverlapPoint(const b2Vec2& point, const QueryFilter& filter, std::vector<Collider2D*>& results)
{
    results.clear();
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return 0;
    OverlapPointQuery2D query(point, filter, results);
    b2AABB box;
    box.lowerBound = box.upperBound = point;
    world->QueryAABB(&query, box);
    std::stable_sort(results.begin(), results.end(),
                     [](const Collider2D* a, const Collider2D* b) { return DepthOf(a) < DepthOf(b); });
    return int(results.size());
}

int CastCore(const b2Vec2& o, const b2Vec2& e, const QueryFilter& filter, std::vector<RaycastHit2D>& results)
{
    results.clear();
    if (GetWorld2D() == nullptr)
        return 0;
    const float lengthSquared = (e - o).LengthSquared();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr || settings->m_RaycastsStartInColliders)
    {
        // A Box2D ray does not hit a convex shape it starts in, so those colliders come from a
        // point test.
        std::vector<Collider2D*> inside;
        OverlapPoint(o, filter, inside);
        b2Vec2 normal(0.0f, 0.0f);
        if (lengthSquared > kMinSegmentSquared)
        {
            // No surface was crossed, so the normal points back along the cast: casting right
            // gives (-1, 0). A cast of no length leaves it zero.
            normal = o - e;
            normal.Normalize();
        }
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.m_Centroid = hit.m_Point = Vector2f(o.x, o.y);
            hit.m_Normal = Vector2f(normal.x, normal.y);
            hit.m_Collider = collider;
            results.push_back(hit);
        }
    }
    if (lengthSquared > kMinSegmentSquared)
    {
        Raycast2DQuery query(o, filter, results);
        GetWorld2D()->RayCast(&query, o, e);
        std::stable_sort(results.begin(), results.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.m_Fraction < b.m_Fraction; });
    }
    return int(results.size());
}

// The end point of a cast of the distance along the normalised direction.
b2Vec2 CastEnd(const Vector2f& origin, Vector2f& direction, float distance)
{
    // Origin (1, 2), direction (3, 4) and distance 10 give the unit direction (0.6, 0.8) and the
    // end (7, 10). A zero direction stays zero and yields a cast of no length.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f)
        direction = Vector2f(direction.x / length, direction.y / length);
    const float cast = distance == std::numeric_limits<float>::infinity() ? kInfiniteCast : distance;
    b2Vec2 end(origin.x + cast * direction.x, origin.y + cast * direction.y);
    const float reach = (end - b2Vec2(origin.x, origin.y)).Length();
    // A finite but huge distance such as 1e30 overflows when squared in Length, and the cast then
    // falls back to kInfiniteCast.
    if (!std::isfinite(reach))
        end.Set(origin.x + kInfiniteCast * direction.x, origin.y + kInfiniteCast * direction.y);
    return end;
}

int CastAll(const Vector2f& origin, Vector2f direction, int layerMask, std::vector<RaycastHit2D>& results,
            float distance, float minDepth, float maxDepth)
{
    const b2Vec2 end = CastEnd(origin, direction, distance);
    const int count = CastCore(b2Vec2(origin.x, origin.y), end, MakeFilter(layerMask, minDepth, maxDepth), results);
    // An infinite cast has no end to take a fraction of, so the value is turned back into units
    // along the ray: 0.00025 of 100000 is 25.
    if (distance == std::numeric_limits<float>::infinity())
        for (RaycastHit2D& hit : results)
            hit.m_Fraction *= kInfiniteCast;
    return count;
}
} // namespace Physics2DQueriesCpp

namespace Physics2DQueries
{
using namespace Physics2DQueriesCpp;

int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    std::vector<Collider2D*>& results)
{
    return OverlapPoint(b2Vec2(point.x, point.y), MakeFilter(layerMask, minDepth, maxDepth), results);
}

int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, std::vector<RaycastHit2D>& results,
                float minDepth, float maxDepth)
{
    return CastCore(b2Vec2(start.x, start.y), b2Vec2(end.x, end.y), MakeFilter(layerMask, minDepth, maxDepth), results);
}

int Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask, RaycastHit2D* results, int capacity,
            float distance, float minDepth, float maxDepth)
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    std::vector<RaycastHit2D> hits;
    CastAll(origin, direction, layerMask, hits, distance, minDepth, maxDepth);
    // The list is sorted by fraction, so the hits dropped are the farthest. The return value is
    // the number written, not the number found.
    const int count = std::min(capacity, int(hits.size()));
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

int RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask, std::vector<RaycastHit2D>& results,
               float distance, float minDepth, float maxDepth)
{
    return CastAll(origin, direction, layerMask, results, distance, minDepth, maxDepth);
}

// Finds where a 3D ray pierces flat colliders lying at their own depths. The ray's projection on
// the xy plane is cast first to get candidates, then the ray is intersected with a candidate's
// depth plane and that point is tested.
int GetRayIntersection(const Ray& ray, int layerMask, RaycastHit2D* results, int capacity, float distance)
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    Vector3f d = ray.direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        d = Vector3f(d.x / length, d.y / length, d.z / length);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float cast = infinite ? kInfiniteCast : distance;
    const Vector3f& o = ray.origin;
    const float endDepth = o.z + cast * d.z;
    if (std::fabs(o.z - endDepth) < 1e-6f)
        return 0;
    std::vector<RaycastHit2D> hits;
    // The depth filter spans the ray's start and end, which drops colliders outside its reach. For
    // a ray straight along z the projection is a point, so the candidates come from CastCore's
    // start-point overlap.
    CastCore(b2Vec2(o.x, o.y), b2Vec2(o.x + cast * d.x, o.y + cast * d.y), MakeFilter(layerMask, o.z, endDepth), hits);
    const bool forward = endDepth > o.z;
    // Replaces the fraction order by the order in which the ray meets the depths, so the capacity
    // check below keeps the first ones.
    std::stable_sort(hits.begin(), hits.end(),
                     [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
                         return forward ? DepthOf(a.m_Collider) < DepthOf(b.m_Collider)
                                        : DepthOf(a.m_Collider) > DepthOf(b.m_Collider);
                     });
    const Ray unit{o, d};
    int count = 0;
    for (RaycastHit2D& hit : hits)
    {
        if (count == capacity)
            break;
        const float z = DepthOf(hit.m_Collider);
        float t = 0.0f;
        // The plane with normal (0, 0, -1) and distance z lies at depth z. As the direction has
        // unit length, t is a distance: straight from z -10 to z 5 it is 15. A collider at the
        // start's own depth gives 0 and is skipped.
        if (!IntersectRayPlane(unit, Plane(Vector3f(0.0f, 0.0f, -1.0f), z), t) || !(t > 0.0f))
            continue;
        const Vector2f point(o.x + t * d.x, o.y + t * d.y);
        // The flat cast showed just that the projected ray touches the collider somewhere; what
        // counts is the point where the ray pierces its plane.
        if (!hit.m_Collider->OverlapPoint(point))
            continue;
        hit.m_Point = point;
        hit.m_Distance = hit.m_Fraction = infinite ? t : t / distance;
        results[count++] = hit;
    }
    return count;
}
} // namespace Physics2DQueries

namespace Physics2DQueriesCpp
{
RaycastHit2DRecord ToRecord(const RaycastHit2D& hit)
{
    RaycastHit2DRecord record;
    record.centroid = hit.m_Centroid;
    record.point = hit.m_Point;
    record.normal = hit.m_Normal;
    record.distance = hit.m_Distance;
    record.fraction = hit.m_Fraction;
    record.collider = hit.m_Collider;
    return record;
}

// The queries the script API and the mouse events reach through their slot.
class Physics2DQueryModule final : public IPhysics2DQueries
{
public:
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 RaycastHit2DRecord* hits, int capacity) override
    {
        std::vector<RaycastHit2D> found;
        const int count = Physics2DQueries::LinecastAll(start, end, layerMask, found, minDepth, maxDepth);
        // The count returned may exceed capacity, so a caller must not read past the smaller of
        // the two. With null hits the call merely counts.
        for (int i = 0; i < count && i < capacity && hits != nullptr; i++)
            hits[i] = ToRecord(found[size_t(i)]);
        return count;
    }
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2DRecord* hits, int capacity) override
    {
        // Must come before the vector is made: a negative capacity cast to size_t would ask for a
        // huge buffer.
        if (capacity <= 0 || hits == nullptr)
            return 0;
        std::vector<RaycastHit2D> found(static_cast<size_t>(capacity));
        const int count =
            Physics2DQueries::GetRayIntersection(Ray{origin, direction}, layerMask, found.data(), capacity, distance);
        for (int i = 0; i < count; i++)
            hits[i] = ToRecord(found[size_t(i)]);
        return count;
    }
    Object* GetAttachedRigidbody(Object& collider2D) override
    {
        Collider2D* collider = dynamic_pptr_cast<Collider2D>(&collider2D);
        return collider != nullptr ? reinterpret_cast<Object*>(collider->GetAttachedRigidbody()) : nullptr;
    }
};

Physics2DQueryModule gQueryModule;
} // namespace Physics2DQueriesCpp

void RegisterPhysics2DQueries(bool registered)
{
    ModuleSlot<IPhysics2DQueries>& slot = GetModuleSlot<IPhysics2DQueries>();
    // Unregistering clears the slot just while it still holds this module, so another one set
    // meanwhile stays.
    if (registered)
        slot.Set(&Physics2DQueriesCpp::gQueryModule);
    else if (slot.GetRegistered() == &Physics2DQueriesCpp::gQueryModule)
        slot.Set(nullptr);
}
