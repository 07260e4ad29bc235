#pragma once

// Plane: normal n and distance d; a point p is on the inner side when
// Dot(n, p) + d >= 0.

#include "Runtime/Core/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& n, float d)
        : normal(n),
          distance(d)
    {
    }

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // Scales normal and distance so the normal has unit length (nothing for a zero normal).
    void Normalize()
    {
        const float length = Magnitude(normal);
        if (length <= 0.0f)
            return;
        const float inverse = 1.0f / length;
        normal = normal * inverse;
        distance *= inverse;
    }
};
