#pragma once

// Box, plane, ray and polygon tests of culling, lights and shadows. The tie
// rules (strict or inclusive) are part of each function's contract: callers
// rely on them, so they are spelled out per function.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cstdint>
#include <vector>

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
// The box lies wholly outside the plane n.x + d = 0 (touching it from outside
// is not outside). Inline: a per-node cull of one plane makes no call.
inline bool AABBOutsidePlane(const AABB& box, const Vector3f& normal, float distance)
{
    return Dot(normal, box.m_Center) + distance + Dot(Abs(normal), box.m_Extent) < 0.0f;
}
// False as soon as the box lies wholly outside one plane (in plane order); a
// box touching a plane from outside counts as inside.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Only planes whose bit is set are tested; a mask of 0 is true.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// Centre through the matrix (with translation), extents through its absolute
// 3x3 part; no perspective divide. `out` may be `box`.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& out);
// The exact hull of the eight transformed corners (no perspective divide).
void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& out);
// By the rotation, then the translation; and the inverse of that.
void TransformAABBByRotation(const AABB& box, const Vector3f& translation, const Quaternionf& rotation, AABB& out);
void InverseTransformAABBByRotation(const AABB& box, const Vector3f& translation, const Quaternionf& rotation,
                                    AABB& out);

// Slab test; `nearT` is negative when the origin is inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& nearT, float& farT);
// Both faces; a ray nearly in the triangle's plane misses; t = 0 is a hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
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
// The frustum between two fractions of the way from its near face to its far
// face (0 the near face, 1 the far one), corners in the same order.
void SplitFrustumCorners(const Vector3f corners[8], Vector3f out[8], float nearFraction, float farFraction);
// A sphere holding the eight frustum corners: through the diagonal of one
// face when that holds the other, else through four of the corners.
void CalculateFrustumBoundingSphere(const Vector3f corners[8], Vector3f& centre, float& radius);
// The sphere through four points that do not lie in one plane.
void CalculateSphereThroughFourPoints(const Vector3f points[4], Vector3f& centre, float& radius);
// A spot light's pyramid: the apex, then the four corners of its base at
// `distance` along z with half size distance / divisor, through the matrix.
void GetSpotPyramidPoints(const Matrix4x4f& matrix, Vector3f out[5], float distance, float divisor);
// The part of the frustum inside the box, with each of its points also
// carried back against the direction to where it leaves the box: what a
// directional light's shadow must cover there. Appends to `out`; leaves it
// as it is when no part of the frustum is inside.
void ClipFrustumToBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                    std::vector<Vector3f>& out);
