#include "Runtime/Core/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>

float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = point[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& centre, float radius)
{
    return CalculateSqrDistancePointAABB(centre, box) < radius * radius;
}

namespace
{
inline bool OutsidePlane(const AABB& box, const Plane& plane)
{
    const float s = Dot(plane.normal, box.m_Center) + plane.distance + Dot(Abs(plane.normal), box.m_Extent);
    return s < 0.0f;
}
} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int k = 0; k < count; ++k)
        if (OutsidePlane(box, planes[k]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (uint32_t k = 0, bit = 1; bit <= mask && k < 32; ++k, bit <<= 1)
        if ((mask & bit) != 0 && OutsidePlane(box, planes[k]))
            return false;
    return true;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f c = box.m_Center;
    const Vector3f e = box.m_Extent;
    Vector3f centre = m.MultiplyPoint3(c);
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    out.m_Center = centre;
    out.m_Extent = extent;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& nearT, float& farT)
{
    float tNear = -INFINITY;
    float tFar = INFINITY;
    for (int i = 0; i < 3; ++i)
    {
        const float inv = 1.0f / ray.direction[i];
        const float d = box.m_Center[i] - ray.origin[i];
        const float a = inv * (d + box.m_Extent[i]);
        const float b = inv * (d - box.m_Extent[i]);
        tNear = std::max(tNear, std::min(a, b));
        tFar = std::min(tFar, std::max(a, b));
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    nearT = tNear;
    farT = tFar;
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float denom = Dot(ray.direction, plane.normal);
    if (std::fabs(denom) < 1e-6f)
        return false;
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / denom;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f delta = p1 - p0;
    const float denom = Dot(delta, plane.normal);
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = (-Dot(p0, plane.normal) - plane.distance) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    point = p0 + delta * t;
    return true;
}

float PointOutsidePlanesDistance(const Vector3f& point, const Plane* planes, int count)
{
    float closest = -INFINITY;
    bool outside = false;
    for (int k = 0; k < count; ++k)
    {
        const float s = planes[k].GetDistanceToPoint(point);
        if (s < 0.0f && s > closest)
        {
            closest = s;
            outside = true;
        }
    }
    return outside ? -closest : 0.0f;
}

bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& cutCount, Vector3f* cutVertices, int capacity)
{
    outCount = 0;
    if (vertexCount <= 2)
        return false;
    const int limit = std::min(capacity, 255);
    auto emit = [&](const Vector3f& p)
    {
        if (outCount < limit)
            outVertices[outCount++] = p;
    };
    auto cut = [&](const Vector3f& p)
    {
        if (cutCount < limit)
            cutVertices[cutCount++] = p;
    };
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vector3f& a = vertices[i];
        const Vector3f& b = vertices[(i + 1) % vertexCount];
        const bool aOutside = plane.GetDistanceToPoint(a) < 0.0f;
        const bool bOutside = plane.GetDistanceToPoint(b) < 0.0f;
        Vector3f hit;
        if (!aOutside && !bOutside)
            emit(b);
        else if (!aOutside && bOutside)
        {
            if (IntersectSegmentPlane(a, b, plane, hit))
            {
                emit(hit);
                cut(hit);
            }
        }
        else if (aOutside && !bOutside)
        {
            if (IntersectSegmentPlane(a, b, plane, hit))
            {
                emit(hit);
                cut(hit);
            }
            emit(b);
        }
    }
    return outCount != 0;
}

void ClipAndProjectPolygonBounds(const Vector3f* vertices, const int* vertexCounts, int polygonCount,
                                 const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    constexpr int kBufferSize = 128;
    Vector3f clipped[kBufferSize];
    Vector3f cuts[kBufferSize];
    int clippedCount = 0;
    uint8_t cutCount = 0;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int count = vertexCounts[p];
        // Each polygon writes only into what is left of the shared buffers.
        uint8_t outCount = 0;
        uint8_t polygonCuts = 0;
        const int room = std::min(kBufferSize - clippedCount, kBufferSize - int(cutCount));
        if (room > 0)
        {
            ClipPolygonByPlane(count, vertices, plane, outCount, clipped + clippedCount, polygonCuts, cuts + cutCount,
                               room);
            clippedCount += outCount;
            cutCount = uint8_t(cutCount + polygonCuts);
        }
        vertices += count;
    }
    for (int i = 0; i < clippedCount; ++i)
    {
        const Vector3f& v = clipped[i];
        const float w = matrix[3] * v.x + matrix[7] * v.y + matrix[11] * v.z + matrix[15];
        Vector3f projected(0.0f, 0.0f, 0.0f);
        if (std::fabs(w) > 1e-7f)
            projected = matrix.MultiplyPoint3(v) / w;
        bounds.Encapsulate(projected);
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f corners[8])
{
    static const float kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f p(kCube[i][0], kCube[i][1], kCube[i][2]);
        const float w = matrix[3] * p.x + matrix[7] * p.y + matrix[11] * p.z + matrix[15];
        corners[i] = std::fabs(w) > 1e-7f ? matrix.MultiplyPoint3(p) / w : Vector3f(0, 0, 0);
    }
}
