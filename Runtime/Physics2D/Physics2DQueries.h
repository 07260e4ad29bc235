#pragma once

// Queries into the 2D world: the colliders under a point, 2D ray and line
// casts, and a 3D ray (a camera ray, for mouse events) met with the 2D
// colliders plane by plane. Every query filters by layer mask, by the z of the
// colliders' transforms (the depth range) and by the trigger switch of the
// settings. They read the world as the last fixed step left it and keep no
// state. Box2D headers stay out of this header. Main thread.

#include <vector>

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/Vector2.h"

class Collider2D;

// One hit, in the layout the script side shares.
struct RaycastHit2D
{
    Vector2f m_Centroid;
    Vector2f m_Point;
    Vector2f m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;
};

namespace Physics2DQueries
{
// The colliders containing the point, sorted by z; their count.
int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    std::vector<Collider2D*>& results);
// Every collider along the segment, one hit each, by fraction.
int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, std::vector<RaycastHit2D>& results,
                float minDepth, float maxDepth);
// The first hits along the ray, up to the capacity. An infinite distance casts
// 100000 units and reports fractions as distances.
int Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask, RaycastHit2D* results, int capacity,
            float distance, float minDepth, float maxDepth);
int RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask, std::vector<RaycastHit2D>& results,
               float distance, float minDepth, float maxDepth);
// The colliders a 3D ray meets in the planes of their transforms' z, nearest
// plane first, up to the capacity.
int GetRayIntersection(const Ray& ray, int layerMask, RaycastHit2D* results, int capacity, float distance);
} // namespace Physics2DQueries

// Puts the queries into (or takes them out of) the script layer's 2D query slot;
// the module's start and stop do it.
void RegisterPhysics2DQueries(bool registered);
