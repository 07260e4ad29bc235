#pragma once

// AABB: axis-aligned box as centre and half extents (serialized as
// "m_Center" and "m_Extent").

#include "Runtime/Core/Math/Vector3.h"

#include <limits>

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center),
          m_Extent(extent)
    {
    }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    void SetMinMax(const Vector3f& minPos, const Vector3f& maxPos)
    {
        m_Extent = (maxPos - minPos) * 0.5f;
        m_Center = minPos + m_Extent;
    }

    // Both faces count as inside.
    bool Contains(const Vector3f& p) const
    {
        for (int i = 0; i < 3; ++i)
            if (p[i] < m_Center[i] - m_Extent[i] || p[i] > m_Center[i] + m_Extent[i])
                return false;
        return true;
    }

    // Grows the box to hold the point.
    void Encapsulate(const Vector3f& p)
    {
        const Vector3f lo = Min(m_Center - m_Extent, p);
        const Vector3f hi = Max(m_Center + m_Extent, p);
        m_Center = (hi + lo) * 0.5f;
        m_Extent = (hi - lo) * 0.5f;
    }

    // x changes fastest, then y, then z: (-,-,-), (+,-,-), (-,+,-), ... (+,+,+).
    void GetCorners(Vector3f corners[8]) const
    {
        const Vector3f lo = GetMin();
        const Vector3f hi = GetMax();
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    }

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    bool operator!=(const AABB& o) const { return !(*this == o); }

    // Centre and extents 0.
    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

static_assert(sizeof(AABB) == 24, "AABB is two packed Vector3f");

// Box as minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& minPos, const Vector3f& maxPos)
        : m_Min(minPos),
          m_Max(maxPos)
    {
    }
    explicit MinMaxAABB(const AABB& box)
        : m_Min(box.GetMin()),
          m_Max(box.GetMax())
    {
    }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }

    // The box that holds nothing: every point encapsulated replaces it.
    static MinMaxAABB Empty()
    {
        const float inf = std::numeric_limits<float>::infinity();
        return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    }
    // Minimum +infinity or maximum -infinity in all three components.
    bool IsEmpty() const
    {
        const float inf = std::numeric_limits<float>::infinity();
        return (m_Min.x == inf && m_Min.y == inf && m_Min.z == inf) ||
               (m_Max.x == -inf && m_Max.y == -inf && m_Max.z == -inf);
    }
    // The smallest box holding both; an empty box adds nothing.
    static MinMaxAABB Union(const MinMaxAABB& a, const MinMaxAABB& b)
    {
        MinMaxAABB result = Empty();
        if (!a.IsEmpty())
            result = a;
        if (b.IsEmpty())
            return result;
        result.m_Min = Min(Min(result.m_Min, b.m_Min), b.m_Max);
        result.m_Max = Max(Max(result.m_Max, b.m_Min), b.m_Max);
        return result;
    }

    // The low-z face going round, then the high-z face in the same order.
    void GetCorners(Vector3f corners[8]) const
    {
        corners[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
        corners[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
        corners[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
        corners[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
        corners[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
        corners[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
        corners[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
        corners[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
    }
};

static_assert(sizeof(MinMaxAABB) == 24, "MinMaxAABB is two packed Vector3f");
