#pragma once

// Box, plane, ray and polygon tests of culling, lights and shadows. The tie
// rules (strict or inclusive) are part of each function's contract: callers
// rely on them, so they are spelled out per function.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"

#include <cstdint>

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

// Zero when the point is inside or on the box.
float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box);
// Touching boxes intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes do not intersect.
bool IntersectAABBAABBStrict(const AABB& a, const AABB& b);
// A sphere that only touches the box does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Vector3f& centre, float radius);
// False as soon as the box lies wholly outside one plane (in plane order); a
// box touching a plane from outside counts as inside.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Only planes whose bit is set are tested; a mask of 0 is true.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// Centre through the matrix (with translation), extents through its absolute
// 3x3 part; no perspective divide. `out` may be `box`.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& out);

// Slab test; `nearT` is negative when the origin is inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& nearT, float& farT);
// Hits only strictly in front of the origin (t > 0); t is given whenever the
// ray is not parallel to the plane.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
// How far the point lies outside the nearest plane it is outside of; 0 inside.
float PointOutsidePlanesDistance(const Vector3f& point, const Plane* planes, int count);

// Sutherland-Hodgman against one plane. Counts are 8-bit: `outVertices` and
// `cutVertices` must hold `capacity` entries each, and vertices that would go
// past them are dropped rather than written. `cutCount` is added to. Returns
// whether anything is left.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& cutCount, Vector3f* cutVertices, int capacity);
// Clips each polygon by the plane, projects what is left by the matrix and
// grows the box by it; x and y of the result are clamped to [-1, 1]. The
// polygons' outputs share one fixed buffer: once it is full, further output
// is dropped (the box then only covers what fitted).
void ClipAndProjectPolygonBounds(const Vector3f* vertices, const int* vertexCounts, int polygonCount,
                                 const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);

// Corners of the (-1..1) cube through the matrix with perspective divide,
// near face first, each face going round.
void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f corners[8]);
