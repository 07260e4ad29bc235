/*
 * Implements the script-visible 2D ray queries on top of IPhysics2DQueries. A script call passes
 * from the public method to its INTERNAL_CALL counterpart, through a call slot, and into a native
 * function registered under the same name. For the 2D casts that function first turns origin,
 * direction and distance into a finite segment and depth range, while ray intersections pass the
 * ray on as it is. Native records are then converted to RaycastHit2D, with colliders replaced by
 * their script objects. The Physics2D entry points create the class's static list before they use
 * a slot.
 */
#include "ScriptAPI/Physics2D.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/IPhysics2DQueries.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Transform.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Rigidbody2D, "OrvexEngine.dll", "OrvexEngine", "Rigidbody2D")
{
    c.Attributes(SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Collider2D, "OrvexEngine.dll", "OrvexEngine", "Collider2D")
{
    c.Method<&OrvexEngine::Collider2D::get_attachedRigidbody>("get_attachedRigidbody");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RaycastHit2D, "OrvexEngine.dll", "OrvexEngine", "RaycastHit2D")
{
    using OrvexEngine::RaycastHit2D;
    // The fields are registered as private, so scripts read a hit through the methods below;
    // m_Centroid and m_Distance get no accessor.
    constexpr uint32_t kPrivate = SR::FieldAttr::Private;
    c.Field("m_Centroid", &RaycastHit2D::m_Centroid, kPrivate);
    c.Field("m_Point", &RaycastHit2D::m_Point, kPrivate);
    c.Field("m_Normal", &RaycastHit2D::m_Normal, kPrivate);
    c.Field("m_Distance", &RaycastHit2D::m_Distance, kPrivate);
    c.Field("m_Fraction", &RaycastHit2D::m_Fraction, kPrivate);
    c.Field("m_Collider", &RaycastHit2D::m_Collider, kPrivate);
    c.Method<&RaycastHit2D::get_point>("get_point");
    c.Method<&RaycastHit2D::get_normal>("get_normal");
    c.Method<&RaycastHit2D::get_fraction>("get_fraction");
    c.Method<&RaycastHit2D::get_collider>("get_collider");
    c.Method<&RaycastHit2D::get_rigidbody>("get_rigidbody");
    c.Method<&RaycastHit2D::get_transform>("get_transform");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Physics2D, "OrvexEngine.dll", "OrvexEngine", "Physics2D")
{
    using OrvexEngine::Physics2D;
    using OrvexEngine::RaycastHit2D;
    using OrvexEngine::Vector2;
    c.Attributes(SR::ClassAttr::Sealed);
    c.StaticField("m_LastDisabledRigidbody2D", &Physics2D::m_LastDisabledRigidbody2D, SR::FieldAttr::Private);
    c.Method<&Physics2D::Internal_Raycast>("Internal_Raycast", SR::MethodAttr::Private);
    c.Method<&Physics2D::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", SR::MethodAttr::Private);
    // Raycast is overloaded, so its bare address is ambiguous; each cast picks one signature, and
    // both are registered under the same script name.
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::Raycast)>(
        "Raycast");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::Raycast)>("Raycast");
    c.Method<&Physics2D::RaycastAll>("RaycastAll");
    c.Method<&Physics2D::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", SR::MethodAttr::Private);
    c.Method<&Physics2D::GetRayIntersectionNonAlloc>("GetRayIntersectionNonAlloc");
    c.Method<&Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc>("INTERNAL_CALL_GetRayIntersectionNonAlloc",
                                                                   SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace Physics2DApiCpp
{
// Stands in for an infinite reach, because a segment needs a finite end point. It is also the
// fraction scale of infinite casts, so the two uses must stay equal.
constexpr float kInfiniteCastDistance = 100000.0f;
// The largest finite float, put in place of an infinite depth bound.
constexpr float kLargest = 3.4028235e38f;
// Number of records RaycastAll makes room for on its first query; casts with more hits cost a
// second query.
constexpr int kFirstBatch = 64;

// Turns a native object into its script-side wrapper, made on demand, and casts that to T.
template <class T>
Ref<T> ScriptObjectOf2D(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// Copies one native record into the script value. Only the fraction is rescaled; the distance is
// passed on as reported. For an infinite cast a fraction of 0.0025 becomes 0.0025 * 100000 = 250,
// while other casts use a scale of 1.
RaycastHit2D FromRecord(const RaycastHit2DRecord& record, float fractionScale)
{
    RaycastHit2D hit{};
    hit.m_Centroid = Vector2(record.centroid.x, record.centroid.y);
    hit.m_Point = Vector2(record.point.x, record.point.y);
    hit.m_Normal = Vector2(record.normal.x, record.normal.y);
    hit.m_Distance = record.distance;
    hit.m_Fraction = record.fraction * fractionScale;
    hit.m_Collider = ScriptObjectOf2D<Collider2D>(record.collider);
    return hit;
}

// The segment and depth range a 2D cast covers, and the scale that makes an
// infinite cast's fractions count in direction lengths.
struct Cast2D
{
    Vector2f start;
    Vector2f end;
    float minDepth;
    float maxDepth;
    float fractionScale;
};

// Builds the segment from a direction of any length. Direction (3, 4) has length 5 and becomes
// (0.6, 0.8), so a distance of 10 ends the segment at origin + (6, 8).
Cast2D MakeCast(const Vector2& origin, const Vector2& direction, float distance, float minDepth, float maxDepth)
{
    Vector2f d(direction.x, direction.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero direction is left as it is, which avoids dividing by zero; the segment then starts
    // and ends at the origin.
    if (length > 0.0f)
        d = Vector2f(d.x / length, d.y / length);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    Cast2D cast;
    cast.start = Vector2f(origin.x, origin.y);
    // Infinity must be replaced before the multiplication: along (1, 0) the y term would be 0 *
    // infinity, which is NaN.
    float reach = infinite ? kInfiniteCastDistance : distance;
    cast.end = Vector2f(cast.start.x + d.x * reach, cast.start.y + d.y * reach);
    // A finite distance can still overflow: from x = 1e38 along (1, 0), a distance of 3e38 gives a
    // sum beyond the float range. The end is then computed again with the substitute reach.
    if (!std::isfinite(cast.end.x) || !std::isfinite(cast.end.y))
    {
        reach = kInfiniteCastDistance;
        cast.end = Vector2f(cast.start.x + d.x * reach, cast.start.y + d.y * reach);
    }
    // Only the outward infinities are replaced, minus infinity for the lower bound and plus
    // infinity for the upper.
    cast.minDepth = std::isinf(minDepth) && minDepth < 0.0f ? -kLargest : minDepth;
    cast.maxDepth = std::isinf(maxDepth) && maxDepth > 0.0f ? kLargest : maxDepth;
    // Callers may give the depths in either order: 5 and -5 become -5 and 5. Swapping equal bounds
    // changes nothing.
    if (!(cast.minDepth < cast.maxDepth))
        std::swap(cast.minDepth, cast.maxDepth);
    cast.fractionScale = infinite ? kInfiniteCastDistance : 1.0f;
    return cast;
}

// Writes raycastHit only on a hit. On a miss the caller's record keeps its contents, so the caller
// must pass in a zeroed one for a miss to be recognisable.
void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2* origin, const Vector2* direction, float distance,
                                              int32_t layerMask, float minDepth, float maxDepth,
                                              RaycastHit2D* raycastHit)
{
    const Cast2D cast = MakeCast(*origin, *direction, distance, minDepth, maxDepth);
    RaycastHit2DRecord record;
    if (GetModule<IPhysics2DQueries>().Linecast(cast.start, cast.end, layerMask, cast.minDepth, cast.maxDepth, &record,
                                                1) > 0)
        *raycastHit = FromRecord(record, cast.fractionScale);
}

SR::ArrayRef<RaycastHit2D> Physics2D_INTERNAL_CALL_RaycastAll(const Vector2* origin, const Vector2* direction,
                                                              float distance, int32_t layerMask, float minDepth,
                                                              float maxDepth)
{
    const Cast2D cast = MakeCast(*origin, *direction, distance, minDepth, maxDepth);
    IPhysics2DQueries& queries = GetModule<IPhysics2DQueries>();
    std::vector<RaycastHit2DRecord> records(kFirstBatch);
    int count =
        queries.Linecast(cast.start, cast.end, layerMask, cast.minDepth, cast.maxDepth, records.data(), kFirstBatch);
    // The query's return value may exceed the room it was given, in which case it is the size
    // needed. With 90 hits the first call returns 90, the buffer grows from 64 to 90, and the same
    // cast is repeated to fill it.
    if (count > kFirstBatch)
    {
        records.resize(size_t(count));
        count = queries.Linecast(cast.start, cast.end, layerMask, cast.minDepth, cast.maxDepth, records.data(), count);
    }
    // Keeps the count within the records held, since the second query may report a different
    // number, and turns a negative result into 0. No hits therefore gives an array of length 0
    // rather than null.
    count = std::max(0, std::min(count, int(records.size())));
    SR::ArrayRef<RaycastHit2D> result = SR::ArrayRef<RaycastHit2D>::New(size_t(count));
    for (int i = 0; i < count; ++i)
        result[size_t(i)] = FromRecord(records[size_t(i)], cast.fractionScale);
    return result;
}

// Fills the caller's array and returns how many entries were written. With 8 slots and 3 hits,
// entries 0 to 2 are overwritten and 3 to 7 keep their old contents, so callers must stop at the
// returned count.
int32_t Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, SR::Array* results, float distance,
                                                           int32_t layerMask)
{
    if (results == nullptr || results->GetLength() == 0)
        return 0;
    // The query takes its capacity as an int, so a longer array is used only up to the largest
    // int.
    const int capacity = int(std::min<size_t>(results->GetLength(), size_t(std::numeric_limits<int>::max())));
    std::vector<RaycastHit2DRecord> records(static_cast<size_t>(capacity));
    const Vector3f origin(ray->m_Origin.x, ray->m_Origin.y, ray->m_Origin.z);
    const Vector3f direction(ray->m_Direction.x, ray->m_Direction.y, ray->m_Direction.z);
    const int count =
        std::max(0, std::min(capacity, GetModule<IPhysics2DQueries>().GetRayIntersection(
                                           origin, direction, distance, layerMask, records.data(), capacity)));
    // The direction and distance went to the query unchanged, with no substitute reach, so the
    // fractions need no rescaling.
    for (int i = 0; i < count; ++i)
        results->At<RaycastHit2D>(size_t(i)) = FromRecord(records[size_t(i)], 1.0f);
    return count;
}

// The native collider is dereferenced straight away, so the lookup has to end in an exception
// rather than a null when there is none.
Ref<Rigidbody2D> Collider2D_get_attachedRigidbody(const Collider2D* self)
{
    ::Object* collider = GetNativeObjectOfClassOrThrow(const_cast<Collider2D*>(self), ClassID(Collider2D));
    return ScriptObjectOf2D<Rigidbody2D>(GetModule<IPhysics2DQueries>().GetAttachedRigidbody(*collider));
}

// Registration uses the name without parameters, while the slots below spell out the full
// signature. The name part must agree between the two.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                           Physics2D_INTERNAL_CALL_Internal_Raycast);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Physics2D::INTERNAL_CALL_RaycastAll", Physics2D_INTERNAL_CALL_RaycastAll);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                           Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Collider2D::get_attachedRigidbody", Collider2D_get_attachedRigidbody);

// The compiler checks the function type but not the text, so a changed parameter has to be changed
// in the string too. By-reference script parameters, marked with &, arrive as pointers.
InternalCallSlot<decltype(&Physics2D_INTERNAL_CALL_Internal_Raycast)> gRaycast2D(
    "OrvexEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(OrvexEngine.Vector2&,OrvexEngine.Vector2&,System.Single,"
    "System.Int32,System.Single,System.Single,OrvexEngine.RaycastHit2D&)");
InternalCallSlot<decltype(&Physics2D_INTERNAL_CALL_RaycastAll)> gRaycastAll2D(
    "OrvexEngine.Physics2D::INTERNAL_CALL_RaycastAll(OrvexEngine.Vector2&,OrvexEngine.Vector2&,System.Single,"
    "System.Int32,System.Single,System.Single)");
InternalCallSlot<decltype(&Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc)> gRayIntersection2D(
    "OrvexEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(OrvexEngine.Ray&,OrvexEngine.RaycastHit2D[],"
    "System.Single,System.Int32)");
InternalCallSlot<decltype(&Collider2D_get_attachedRigidbody)> gAttachedRigidbody2D(
    "OrvexEngine.Collider2D::get_attachedRigidbody()");
} // namespace Physics2DApiCpp

using namespace Physics2DApiCpp;

Ref<Rigidbody2D> Collider2D::get_attachedRigidbody() const
{
    return gAttachedRigidbody2D.Get()(this);
}

Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    // The collider is tested before it is used, so a hit without one gives a null body instead of
    // a call through null.
    return Object::op_Implicit(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Ref<Component> RaycastHit2D::get_transform() const
{
    // The body comes first because a collider may sit on a different object from the body it
    // belongs to; a collider without a body falls back to its own transform.
    Ref<Rigidbody2D> body = get_rigidbody();
    if (Object::op_Implicit(body))
        return body->get_transform();
    if (Object::op_Implicit(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

// Creates the list on the first call and does nothing afterwards. The three Physics2D
// INTERNAL_CALL methods run it before their slot, so the field is set whichever of them is used
// first.
void Physics2D::EnsureStaticState()
{
    if (!m_LastDisabledRigidbody2D)
        m_LastDisabledRigidbody2D = SR::New<SR::List<Ref<Rigidbody2D>>>();
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit)
{
    INTERNAL_CALL_Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
}

void Physics2D::INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    EnsureStaticState();
    gRaycast2D.Get()(&origin, &direction, distance, layerMask, minDepth, maxDepth, &raycastHit);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    // Zeroed because the native cast leaves the record alone on a miss; the zeros and null
    // collider are what tell the caller nothing was hit.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // Infinite bounds mean no depth limit; MakeCast turns them into the lowest and highest finite
    // floats.
    return Raycast(origin, direction, distance, layerMask, -std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity());
}

SR::ArrayRef<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // The by-value origin and direction are this call's own copies, which the by-reference
    // parameters can bind to.
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask, -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity());
}

SR::ArrayRef<RaycastHit2D> Physics2D::INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                                               int32_t layerMask, float minDepth, float maxDepth)
{
    EnsureStaticState();
    return gRaycastAll2D.Get()(&origin, &direction, distance, layerMask, minDepth, maxDepth);
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, SR::ArrayRef<RaycastHit2D> results, float distance,
                                              int32_t layerMask)
{
    return INTERNAL_CALL_GetRayIntersectionNonAlloc(ray, results, distance, layerMask);
}

int32_t Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, SR::ArrayRef<RaycastHit2D> results,
                                                            float distance, int32_t layerMask)
{
    EnsureStaticState();
    // Hands over the caller's own array, so the hits are written in place and no result array is
    // allocated.
    return gRayIntersection2D.Get()(&ray, results.Get(), distance, layerMask);
}
} // namespace OrvexEngine
