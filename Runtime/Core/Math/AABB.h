#pragma once

// AABB: axis-aligned box as centre and half extents (serialized as
// "m_Center" and "m_Extent").

#include "Runtime/Core/Math/Vector3.h"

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

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    bool operator!=(const AABB& o) const { return !(*this == o); }
};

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
};

static_assert(sizeof(MinMaxAABB) == 24, "MinMaxAABB is two packed Vector3f");
