#pragma once

// Script-side rectangles, boxes, rays and planes: OrvexEngine.Rect, Bounds,
// Ray, Plane (value types) and RectOffset (a class: GUI styles hand out
// shared instances; it is made in RectOffset.cpp).

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;
struct Ray;

// Minimum corner and size; width and height may be negative.
struct Rect
{
    ORVEX_SCRIPT_VALUE(Rect)
public:
    float m_XMin, m_YMin, m_Width, m_Height;

    Rect() = default;
    constexpr Rect(float left, float top, float width, float height)
        : m_XMin(left),
          m_YMin(top),
          m_Width(width),
          m_Height(height)
    {
    }
    void Ctor(float left, float top, float width, float height) { *this = Rect(left, top, width, height); }
    void Ctor(Rect source) { *this = source; }

    static Rect MinMaxRect(float left, float top, float right, float bottom);
    float get_x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    float get_xMax() const { return m_XMin + m_Width; }
    // The minimum corner stays; the size follows.
    void set_xMax(float value) { m_Width = value - m_XMin; }
    float get_yMax() const { return m_YMin + m_Height; }
    void set_yMax(float value) { m_Height = value - m_YMin; }
    Vector2 get_position() const { return Vector2{m_XMin, m_YMin}; }
    Vector2 get_size() const { return Vector2{m_Width, m_Height}; }
    Vector2 get_center() const;
    // Half-open: the minimum edges are inside, the maximum edges are not.
    bool Contains(Vector2 point) const;
    bool Contains(Vector3 point) const;
    // Exact comparison of the four floats.
    static bool op_Equality(Rect lhs, Rect rhs);
    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const;
    Ref<ScriptRuntime::String> ToString() const;
};

inline bool operator==(Rect lhs, Rect rhs)
{
    return Rect::op_Equality(lhs, rhs);
}

// An axis-aligned box: centre and half size.
struct Bounds
{
    ORVEX_SCRIPT_VALUE(Bounds)
public:
    Vector3 m_Center;
    Vector3 m_Extents;

    Bounds() = default;
    Bounds(Vector3 center, Vector3 size);
    void Ctor(Vector3 center, Vector3 size) { *this = Bounds(center, size); }

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const;
    void set_size(Vector3 value);
    Vector3 get_min() const;
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    Vector3 get_max() const;
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    void Encapsulate(Bounds bounds);
    void Expand(float amount);
    void Expand(Vector3 amount);
    // Touching boxes intersect.
    bool Intersects(Bounds bounds) const;
    // Closed: the faces are inside.
    bool Contains(Vector3 point) const { return Internal_Contains(*this, point); }
    float SqrDistance(Vector3 point) const { return Internal_SqrDistance(*this, point); }
    bool IntersectRay(Ray ray) const;
    // distance is negative when the ray starts inside the box.
    bool IntersectRay(Ray ray, float& distance) const;

    static bool Internal_Contains(Bounds bounds, Vector3 point);
    static float Internal_SqrDistance(Bounds bounds, Vector3 point);
    static bool Internal_IntersectRay(Ray ray, Bounds bounds, float& distance);

    static bool op_Equality(Bounds lhs, Bounds rhs);
    static bool op_Inequality(Bounds lhs, Bounds rhs) { return !op_Equality(lhs, rhs); }
    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const;
    Ref<ScriptRuntime::String> ToString() const;
    Ref<ScriptRuntime::String> ToString(Ref<ScriptRuntime::String> format) const;
};

inline bool operator==(Bounds lhs, Bounds rhs)
{
    return Bounds::op_Equality(lhs, rhs);
}
inline bool operator!=(Bounds lhs, Bounds rhs)
{
    return !Bounds::op_Equality(lhs, rhs);
}

// Origin and unit direction (a direction too short to normalise becomes zero).
struct Ray
{
    ORVEX_SCRIPT_VALUE(Ray)
public:
    Vector3 m_Origin;
    Vector3 m_Direction;

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction);
    void Ctor(Vector3 origin, Vector3 direction) { *this = Ray(origin, direction); }

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const;
    Ref<ScriptRuntime::String> ToString() const;
};

// Points p on the plane satisfy Dot(normal, p) + distance = 0.
struct Plane
{
    ORVEX_SCRIPT_VALUE(Plane)
public:
    Vector3 m_Normal;
    float m_Distance;

    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint);
    void Ctor(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }

    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    float GetDistanceToPoint(Vector3 point) const;
    // False for a ray parallel to the plane (enter 0) or a hit behind the
    // origin (enter negative).
    bool Raycast(Ray ray, float& enter) const;
};

// The offsets live in a native RectOffset behind m_Ptr, the form the field
// serialization copies through. A standalone object owns it; one a GUIStyle
// hands out points into the style's record and keeps the style alive.
class GUIStyle;
class RectOffset : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(RectOffset, ScriptRuntime::Object)
public:
    // Frees the offsets only when it owns them (no source style).
    ~RectOffset() override;
    // Standalone, all 0.
    void ScriptConstructor();
    void Construct(int32_t left, int32_t right, int32_t top, int32_t bottom);
    static Ref<RectOffset> New(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The offsets inside a style's record.
    static Ref<RectOffset> New(Ref<GUIStyle> sourceStyle, void* source);

    int32_t get_left() const;
    void set_left(int32_t value);
    int32_t get_right() const;
    void set_right(int32_t value);
    int32_t get_top() const;
    void set_top(int32_t value);
    int32_t get_bottom() const;
    void set_bottom(int32_t value);
    int32_t get_horizontal() const;
    int32_t get_vertical() const;
    // The rectangle shrunk by the offsets.
    Rect Remove(Rect rect);
    Ref<ScriptRuntime::String> ToString() const;

    void Init();
    void Cleanup();
    // The native offsets, made now for a standalone object constructed
    // without its script constructor.
    void* Native();

    void* m_Ptr;
    Ref<GUIStyle> m_SourceStyle;
    // Whether m_Ptr is this object's own (see GUIStyleState::m_OwnsNative).
    bool m_OwnsNative;
};

static_assert(sizeof(Rect) == 16 && sizeof(Bounds) == 24 && sizeof(Ray) == 24 && sizeof(Plane) == 16, "packed floats");
} // namespace OrvexEngine
