/*
 * Registers the script-visible Rect, Bounds, Ray and Plane value types and implements their
 * arithmetic, comparison, hashing and text. Rect and Plane work directly on their own fields,
 * while the containment, squared distance and ray queries of Bounds go out through internal-call
 * slots and arrive by address at the static Body functions here. A registration, its slot and its
 * function describe the same call three times, so they have to change together. Constructing a Ray
 * or a Plane normalises the direction or the normal, and the distances computed from them count on
 * that unit length.
 */
#include "ScriptAPI/GeometryTypes.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ScriptAPI/RotationTypes.h"

#include "Runtime/Mono/Serialization/NativeGUIStyle.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
ORVEX_SCRIPT_CLASS(OrvexEngine::Rect, "OrvexEngine.dll", "OrvexEngine", "Rect")
{
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_XMin", &Rect::m_XMin, Private);
    c.Field("m_YMin", &Rect::m_YMin, Private);
    c.Field("m_Width", &Rect::m_Width, Private);
    c.Field("m_Height", &Rect::m_Height, Private);
    // The casts pick one overload by its signature; a bare &Rect::Ctor would be ambiguous as a
    // template argument.
    c.Method<static_cast<void (Rect::*)(float, float, float, float)>(&Rect::Ctor)>(".ctor");
    c.Method<static_cast<void (Rect::*)(Rect)>(&Rect::Ctor)>(".ctor");
    c.Method<&Rect::MinMaxRect>("MinMaxRect");
    c.Method<&Rect::get_x>("get_x");
    c.Method<&Rect::set_x>("set_x");
    c.Method<&Rect::get_y>("get_y");
    c.Method<&Rect::set_y>("set_y");
    c.Method<&Rect::get_xMin>("get_xMin");
    c.Method<&Rect::get_yMin>("get_yMin");
    c.Method<&Rect::get_width>("get_width");
    c.Method<&Rect::set_width>("set_width");
    c.Method<&Rect::get_height>("get_height");
    c.Method<&Rect::set_height>("set_height");
    c.Method<&Rect::get_xMax>("get_xMax");
    c.Method<&Rect::set_xMax>("set_xMax");
    c.Method<&Rect::get_yMax>("get_yMax");
    c.Method<&Rect::set_yMax>("set_yMax");
    c.Method<&Rect::get_position>("get_position");
    c.Method<&Rect::get_size>("get_size");
    c.Method<&Rect::get_center>("get_center");
    c.Method<static_cast<bool (Rect::*)(Vector2) const>(&Rect::Contains)>("Contains");
    c.Method<static_cast<bool (Rect::*)(Vector3) const>(&Rect::Contains)>("Contains");
    c.Method<&Rect::op_Equality>("op_Equality");
    c.Method<&Rect::Equals>("Equals");
    c.Method<&Rect::GetHashCode>("GetHashCode");
    c.Method<&Rect::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Bounds, "OrvexEngine.dll", "OrvexEngine", "Bounds")
{
    using B = Bounds;
    using S = Ref<SR::String>;
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Center", &B::m_Center, Private);
    c.Field("m_Extents", &B::m_Extents, Private);
    c.Method<&B::Ctor>(".ctor");
    c.Method<&B::get_center>("get_center");
    c.Method<&B::set_center>("set_center");
    c.Method<&B::get_extents>("get_extents");
    c.Method<&B::set_extents>("set_extents");
    c.Method<&B::get_size>("get_size");
    c.Method<&B::set_size>("set_size");
    c.Method<&B::get_min>("get_min");
    c.Method<&B::set_min>("set_min");
    c.Method<&B::get_max>("get_max");
    c.Method<&B::set_max>("set_max");
    c.Method<&B::SetMinMax>("SetMinMax");
    c.Method<static_cast<void (B::*)(Vector3)>(&B::Encapsulate)>("Encapsulate");
    c.Method<static_cast<void (B::*)(B)>(&B::Encapsulate)>("Encapsulate");
    c.Method<static_cast<void (B::*)(float)>(&B::Expand)>("Expand");
    c.Method<static_cast<void (B::*)(Vector3)>(&B::Expand)>("Expand");
    c.Method<&B::Intersects>("Intersects");
    c.Method<&B::Contains>("Contains");
    c.Method<&B::SqrDistance>("SqrDistance");
    c.Method<static_cast<bool (B::*)(Ray) const>(&B::IntersectRay)>("IntersectRay");
    c.Method<static_cast<bool (B::*)(Ray, float&) const>(&B::IntersectRay)>("IntersectRay");
    // The public Contains, SqrDistance and IntersectRay forward to these three, which scripts see
    // as private.
    c.Method<&B::Internal_Contains>("Internal_Contains", SR::MethodAttr::Private);
    c.Method<&B::Internal_SqrDistance>("Internal_SqrDistance", SR::MethodAttr::Private);
    c.Method<&B::Internal_IntersectRay>("Internal_IntersectRay", SR::MethodAttr::Private);
    c.Method<&B::op_Equality>("op_Equality");
    c.Method<&B::op_Inequality>("op_Inequality");
    c.Method<&B::Equals>("Equals");
    c.Method<&B::GetHashCode>("GetHashCode");
    c.Method<static_cast<S (B::*)() const>(&B::ToString)>("ToString");
    c.Method<static_cast<S (B::*)(S) const>(&B::ToString)>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Ray, "OrvexEngine.dll", "OrvexEngine", "Ray")
{
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Origin", &Ray::m_Origin, Private);
    c.Field("m_Direction", &Ray::m_Direction, Private);
    c.Method<&Ray::Ctor>(".ctor");
    c.Method<&Ray::get_origin>("get_origin");
    c.Method<&Ray::get_direction>("get_direction");
    c.Method<&Ray::GetPoint>("GetPoint");
    c.Method<&Ray::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Plane, "OrvexEngine.dll", "OrvexEngine", "Plane")
{
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Normal", &Plane::m_Normal, Private);
    c.Field("m_Distance", &Plane::m_Distance, Private);
    c.Method<&Plane::Ctor>(".ctor");
    c.Method<&Plane::get_normal>("get_normal");
    c.Method<&Plane::get_distance>("get_distance");
    c.Method<&Plane::GetDistanceToPoint>("GetDistanceToPoint");
    c.Method<&Plane::Raycast>("Raycast");
}

namespace VM = ValueMath;

namespace
{
// Compares class identity by address. A null reference or a box of another type gives false, so
// callers can unbox straight after a true result.
bool SameBoxedType(const Ref<SR::Object>& other, const SR::Class& klass)
{
    return other && &other->GetClass() == &klass;
}

Ref<SR::String> GeometryTypesText(const std::string& text)
{
    return SR::String::FromUtf8(text);
}

// Lets the distance and slab loops run over axes by index. 0 is x, 1 is y and any other value
// reads z, so callers keep to 0 to 2.
float ComponentOnAxis(Vector3 v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
} // namespace

// ---- Rect -------------------------------------------------------------------------

Rect Rect::MinMaxRect(float left, float top, float right, float bottom)
{
    // MinMaxRect(1, 2, 4, 6) stores width 3 and height 4. Edges given in reverse are not swapped;
    // they produce a negative size.
    return Rect(left, top, right - left, bottom - top);
}

Vector2 Rect::get_center() const
{
    return Vector2{m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f};
}

bool Rect::Contains(Vector2 p) const
{
    // With x 0 and width 10, 0 is inside and 10 is not. A zero or negative width or height
    // contains no point, because the upper limit is then not above the minimum.
    return p.x >= m_XMin && p.x < m_XMin + m_Width && p.y >= m_YMin && p.y < m_YMin + m_Height;
}

bool Rect::Contains(Vector3 p) const
{
    return Contains(Vector2{p.x, p.y});
}

bool Rect::op_Equality(Rect a, Rect b)
{
    // Float == treats 0 and -0 as equal, and a NaN in a field makes a rectangle unequal even to
    // itself. Equals goes through VM::FloatEquals instead, so the two need not agree.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

bool Rect::Equals(Ref<SR::Object> other) const
{
    if (!SameBoxedType(other, StaticClass()))
        return false;
    const Rect o = SR::Unbox<Rect>(other);
    return VM::FloatEquals(m_XMin, o.m_XMin) && VM::FloatEquals(m_YMin, o.m_YMin) &&
           VM::FloatEquals(m_Width, o.m_Width) && VM::FloatEquals(m_Height, o.m_Height);
}

int32_t Rect::GetHashCode() const
{
    // The differing shifts keep equal fields from cancelling: under a plain XOR a rectangle with x
    // equal to y and width equal to height would hash to 0.
    return VM::FloatHash(m_XMin) ^ (VM::FloatHash(m_Width) << 2) ^ (VM::FloatHash(m_YMin) >> 2) ^
           (VM::FloatHash(m_Height) >> 1);
}

Ref<SR::String> Rect::ToString() const
{
    return GeometryTypesText("(x:" + VM::FormatSingle(m_XMin, "F2") + ", y:" + VM::FormatSingle(m_YMin, "F2") +
                             ", width:" + VM::FormatSingle(m_Width, "F2") +
                             ", height:" + VM::FormatSingle(m_Height, "F2") + ")");
}

// ---- Bounds -----------------------------------------------------------------------

Bounds::Bounds(Vector3 center, Vector3 size)
    : m_Center(center),
      m_Extents(VM::Mul(size, 0.5f))
{
}

Vector3 Bounds::get_size() const
{
    // Only the half size is stored, so size is doubled on reading and halved on writing: a size of
    // 4 is held as extents of 2.
    return VM::Mul(m_Extents, 2.0f);
}

void Bounds::set_size(Vector3 value)
{
    m_Extents = VM::Mul(value, 0.5f);
}

Vector3 Bounds::get_min() const
{
    return VM::Sub(m_Center, m_Extents);
}

Vector3 Bounds::get_max() const
{
    return VM::Add(m_Center, m_Extents);
}

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents come first because the centre is built from them: min 2 and max 10 give extents
    // 4, then centre 2 + 4 = 6. A min above max on an axis leaves a negative extent there. set_min
    // and set_max also end here, passing the opposite corner unchanged.
    m_Extents = VM::Mul(VM::Sub(max, min), 0.5f);
    m_Center = VM::Add(min, m_Extents);
}

void Bounds::Encapsulate(Vector3 p)
{
    // Both corners are read before SetMinMax overwrites the centre and extents they are derived
    // from. On one axis, a box from 0 to 4 and a point at 6 give a range of 0 to 6, so centre 3
    // and extent 3.
    const Vector3 min = get_min();
    const Vector3 max = get_max();
    SetMinMax(VM::V3(min.x < p.x ? min.x : p.x, min.y < p.y ? min.y : p.y, min.z < p.z ? min.z : p.z),
              VM::V3(max.x > p.x ? max.x : p.x, max.y > p.y ? max.y : p.y, max.z > p.z ? max.z : p.z));
}

void Bounds::Encapsulate(Bounds b)
{
    // Two opposite corners are enough to cover an axis-aligned box. b is a copy, so a box may
    // encapsulate itself without the first call disturbing the second.
    Encapsulate(VM::Sub(b.m_Center, b.m_Extents));
    Encapsulate(VM::Add(b.m_Center, b.m_Extents));
}

void Bounds::Expand(float amount)
{
    // The amount is the total growth per axis, shared by the two opposite faces: Expand(2) adds 1
    // to each extent and 2 to each size, around an unmoved centre. A negative amount shrinks the
    // box, and nothing stops the extents at 0.
    const float half = amount * 0.5f;
    m_Extents = VM::Add(m_Extents, VM::V3(half, half, half));
}

void Bounds::Expand(Vector3 amount)
{
    m_Extents = VM::Add(m_Extents, VM::Mul(amount, 0.5f));
}

bool Bounds::Intersects(Bounds b) const
{
    const Vector3 min = get_min(), max = get_max();
    const Vector3 bMin = b.get_min(), bMax = b.get_max();
    // Boxes meet only if their ranges overlap on all three axes, so one gap decides. Ranges 0 to 2
    // and 2 to 5 pass, since 0 <= 5 and 2 >= 2.
    return min.x <= bMax.x && max.x >= bMin.x && min.y <= bMax.y && max.y >= bMin.y && min.z <= bMax.z &&
           max.z >= bMin.z;
}

bool Bounds::IntersectRay(Ray ray) const
{
    // The internal call needs somewhere to write the distance on a hit; this overload discards it.
    float distance;
    return Internal_IntersectRay(ray, *this, distance);
}

bool Bounds::IntersectRay(Ray ray, float& distance) const
{
    return Internal_IntersectRay(ray, *this, distance);
}

// Engine end of Internal_Contains. A negative extent puts min above max on that axis, and then no
// point is inside.
static bool BoundsInternal_ContainsBody(Bounds b, Vector3 p)
{
    const Vector3 min = b.get_min(), max = b.get_max();
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

// Adds up the squared overshoot beyond the extents on each axis, so a point inside or on a face
// gives 0. With extents of 1 and an offset of (3, 0, -2) from the centre the sum is 4 + 0 + 1 = 5.
// No root is taken.
static float BoundsInternal_SqrDistanceBody(Bounds b, Vector3 point)
{
    const Vector3 d = VM::Sub(point, b.m_Center);
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float v = ComponentOnAxis(d, axis);
        const float e = ComponentOnAxis(b.m_Extents, axis);
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

static bool BoundsInternal_IntersectRayBody(Ray ray, Bounds b, float& distance)
{
    // Slab test; a zero direction component gives an infinite slab factor.
    const Vector3 d = VM::Sub(b.m_Center, ray.m_Origin);
    // Starts with the whole line; each axis then narrows it, tNear to the latest entry and tFar to
    // the earliest exit.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        // With a zero component, an origin between the two faces gives infinities of opposite
        // sign, which leave the limits alone. An origin beyond them gives two infinities of one
        // sign, which no finite range from another axis can meet.
        const float inv = 1.0f / ComponentOnAxis(ray.m_Direction, axis);
        const float dv = ComponentOnAxis(d, axis);
        const float e = ComponentOnAxis(b.m_Extents, axis);
        const float t1 = inv * (dv + e);
        const float t2 = inv * (dv - e);
        // The sign of the direction decides which of t1 and t2 is the nearer face, hence max for
        // the exit and min for the entry. A ray from 0 along +x towards a box at centre 5 with
        // extent 1 gets 6 and 4, so it enters at 4 and leaves at 6.
        tFar = std::min(tFar, std::max(t1, t2));
        tNear = std::max(tNear, std::min(t1, t2));
        // A negative tFar means the box lies wholly behind the origin. These returns leave
        // distance unwritten.
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    // From the centre of a box with extents 1, a ray along x enters at -1 and leaves at 1, so the
    // result is -1.
    distance = tNear;
    return true;
}

bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    // Goes through VM::NearlyEqual, whereas Equals compares each component with VM::FloatEquals,
    // so the two need not agree on the same pair.
    return VM::NearlyEqual(lhs.m_Center, rhs.m_Center) && VM::NearlyEqual(lhs.m_Extents, rhs.m_Extents);
}

bool Bounds::Equals(Ref<SR::Object> other) const
{
    if (!SameBoxedType(other, StaticClass()))
        return false;
    const Bounds o = SR::Unbox<Bounds>(other);
    return VM::FloatEquals(m_Center.x, o.m_Center.x) && VM::FloatEquals(m_Center.y, o.m_Center.y) &&
           VM::FloatEquals(m_Center.z, o.m_Center.z) && VM::FloatEquals(m_Extents.x, o.m_Extents.x) &&
           VM::FloatEquals(m_Extents.y, o.m_Extents.y) && VM::FloatEquals(m_Extents.z, o.m_Extents.z);
}

int32_t Bounds::GetHashCode() const
{
    // The shift keeps a box whose centre equals its extents from cancelling to 0.
    return VM::HashVector3(m_Center) ^ (VM::HashVector3(m_Extents) << 2);
}

Ref<SR::String> Bounds::ToString() const
{
    return GeometryTypesText("Center: " + VM::FormatVector3(m_Center) + ", Extents: " + VM::FormatVector3(m_Extents));
}

Ref<SR::String> Bounds::ToString(Ref<SR::String> format) const
{
    const std::string numberFormat = SR::ToUtf8(format);
    return GeometryTypesText("Center: " + VM::FormatVector3(m_Center, numberFormat) +
                             ", Extents: " + VM::FormatVector3(m_Extents, numberFormat));
}

// ---- Ray --------------------------------------------------------------------------

Ray::Ray(Vector3 origin, Vector3 direction)
    : m_Origin(origin),
      m_Direction(VM::Normalize(direction))
{
}

Vector3 Ray::GetPoint(float distance) const
{
    // The constructor made the direction unit length, so distance is a true length: origin (1, 0,
    // 0), direction given as (0, 0, 2) and distance 3 give (1, 0, 3). A negative distance lands
    // behind the origin.
    return VM::Add(m_Origin, VM::Mul(m_Direction, distance));
}

Ref<SR::String> Ray::ToString() const
{
    return GeometryTypesText("Origin: " + VM::FormatVector3(m_Origin) + ", Dir: " + VM::FormatVector3(m_Direction));
}

// ---- Plane ------------------------------------------------------------------------

Plane::Plane(Vector3 inNormal, Vector3 inPoint)
    : m_Normal(VM::Normalize(inNormal)),
      m_Distance(-VM::Dot(m_Normal, inPoint))
{
}

// Signed distance, positive on the side the normal points to. The constructor derives m_Distance
// from the normalised m_Normal, which works only while m_Normal is declared before it. A normal of
// (0, 1, 0) through (0, 2, 0) stores -2, so a point at height 5 gives 3.
float Plane::GetDistanceToPoint(Vector3 point) const
{
    return VM::Dot(m_Normal, point) + m_Distance;
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    // Solves Dot(origin + t * direction, normal) + distance = 0 for t, as b / a. For the plane y =
    // 0 and a ray going straight down from height 4, a is -1 and b is -4, so enter is 4.
    const float a = VM::Dot(ray.m_Direction, m_Normal);
    const float b = -VM::Dot(ray.m_Origin, m_Normal) - m_Distance;
    // Mathf.Approximately(a, 0): below its floor of 2^-123 the ray runs parallel.
    if (std::fabs(a) < 9.403955e-38f)
    {
        // A ray lying within the plane also ends here and counts as no hit.
        enter = 0.0f;
        return false;
    }
    enter = b / a;
    // Strictly positive, so a ray that starts on the plane returns false too.
    return enter > 0.0f;
}
} // namespace OrvexEngine

namespace OrvexEngine
{
// ---- Internal calls: value types travel by address -----------------------------------

int32_t Bounds_INTERNAL_CALL_Internal_Contains(const Bounds* b, const Vector3* p)
{
    // The answer crosses the call as int32_t, and Internal_Contains turns it back into bool.
    return BoundsInternal_ContainsBody(*b, *p);
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(const Bounds* b, const Vector3* point)
{
    return BoundsInternal_SqrDistanceBody(*b, *point);
}

int32_t Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const Bounds* b, float* distance)
{
    return BoundsInternal_IntersectRayBody(*ray, *b, *distance);
}

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Bounds::INTERNAL_CALL_Internal_Contains",
                           Bounds_INTERNAL_CALL_Internal_Contains);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
                           Bounds_INTERNAL_CALL_Internal_SqrDistance);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
                           Bounds_INTERNAL_CALL_Internal_IntersectRay);
// decltype takes the call's type from the function, but the signature text does not follow it: a
// changed parameter has to be edited there by hand.
static InternalCallSlot<decltype(&Bounds_INTERNAL_CALL_Internal_Contains)> gBoundsContains(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_Contains(OrvexEngine.Bounds&,OrvexEngine.Vector3&)");
static InternalCallSlot<decltype(&Bounds_INTERNAL_CALL_Internal_SqrDistance)> gBoundsSqrDistance(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(OrvexEngine.Bounds&,OrvexEngine.Vector3&)");
// Here the ray comes before the box; the text, the function and the call in Internal_IntersectRay
// share that order.
static InternalCallSlot<decltype(&Bounds_INTERNAL_CALL_Internal_IntersectRay)> gBoundsIntersectRay(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(OrvexEngine.Ray&,OrvexEngine.Bounds&,System.Single&)");

bool Bounds::Internal_Contains(Bounds b, Vector3 p)
{
    // b and p are by-value parameters, so their addresses stay valid until the call returns.
    return gBoundsContains.Get()(&b, &p) != 0;
}

float Bounds::Internal_SqrDistance(Bounds b, Vector3 point)
{
    return gBoundsSqrDistance.Get()(&b, &point);
}

bool Bounds::Internal_IntersectRay(Ray ray, Bounds b, float& distance)
{
    // distance is the caller's own variable, not a copy, and a miss leaves it as it was.
    return gBoundsIntersectRay.Get()(&ray, &b, &distance) != 0;
}
} // namespace OrvexEngine
