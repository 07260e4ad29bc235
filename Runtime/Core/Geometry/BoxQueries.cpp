/*
 * Tests one axis-aligned box against a set, stopping at the first hit, and gathers the box around
 * a set in one pass.
 */
#include "Runtime/Core/Geometry/BoxQueries.h"

#include <limits>

namespace
{
bool Overlaps(const Vector3f& aMin, const Vector3f& aMax, const Vector3f& bMin, const Vector3f& bMax)
{
    // Boxes are apart as soon as one axis separates them. The strict comparison makes [0,1] and
    // [1,2] overlap.
    for (int i = 0; i < 3; ++i)
        if (aMax[i] < bMin[i] || bMax[i] < aMin[i])
            return false;
    return true;
}
} // namespace

bool IntersectAABBAnyOf(const Vector3f& minPos, const Vector3f& maxPos, std::span<const BoxBoundsRecord> boxes)
{
    for (const BoxBoundsRecord& box : boxes)
        if (Overlaps(minPos, maxPos, box.m_Min, box.m_Max))
            return true;
    return false;
}

MinMaxAABB BoundsOfBoxes(std::span<const BoxBoundsRecord> boxes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first box replace both corners, so it needs no special case.
    MinMaxAABB bounds(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    for (const BoxBoundsRecord& box : boxes)
    {
        bounds.m_Min = Min(bounds.m_Min, box.m_Min);
        bounds.m_Max = Max(bounds.m_Max, box.m_Max);
    }
    return bounds;
}
