/*
 * Tests boxes, spheres, planes, rays and triangles against one another, transforms boxes, and
 * clips and measures view frustums. The functions keep no state between calls and hand results
 * back through the caller's references. In the plane code a negative signed distance means
 * outside, and a point on the plane counts as inside. GetFrustumCorners fixes a corner order, near
 * face 0 to 3 and far face 4 to 7, which the split, bounding sphere and box clipping functions
 * index directly. ClipAndProjectPolygonBounds and ClipFrustumToBoxAlongDirection both cut their
 * polygons with ClipPolygonByPlane, which finds its cut points with IntersectSegmentPlane.
 */
#include "Runtime/Core/Geometry/Intersection.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Past a face, the overshoot is squared and added; between the faces the axis adds
        // nothing. With extent 2 and d = 5 the axis adds 3 * 3 = 9.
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
    // The comparison is negated so that a NaN in either box, which makes it false, gives no
    // intersection.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    // A box with zero extent on some axis does not even intersect itself here, as 0 < 0 is false.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& centre, float radius)
{
    // Comparing squares spares a root. With radius 0 the result is false even for a centre inside
    // the box.
    return CalculateSqrDistancePointAABB(centre, box) < radius * radius;
}

namespace
{
inline bool OutsidePlane(const AABB& box, const Plane& plane)
{
    return AABBOutsidePlane(box, plane.normal, plane.distance);
}
} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    // Planes are tested one by one, so a box beyond a frustum corner that is not wholly outside
    // any single plane still returns true. That suits culling but is not an exact overlap test. A
    // count of 0 returns true.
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
    // The loop ends after the highest set bit: mask 5 tests planes 0 and 2 and stops at bit 8.
    // With bit 31 set, the last shift turns bit into 0, which would still pass bit <= mask, so k <
    // 32 is what ends the loop.
    for (uint32_t k = 0, bit = 1; bit <= mask && k < 32; ++k, bit <<= 1)
        if ((mask & bit) != 0 && OutsidePlane(box, planes[k]))
            return false;
    return true;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    // Centre and extent are read, and the results gathered in locals, before out is written; this
    // is what lets out be the same object as box.
    const Vector3f c = box.m_Center;
    const Vector3f e = box.m_Extent;
    Vector3f centre = m.MultiplyPoint3(c);
    Vector3f extent;
    // Absolute values add up the furthest reach of the box along each output axis, whatever the
    // signs in the matrix. A quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    out.m_Center = centre;
    out.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& out)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from reversed infinities makes the first corner set both limits.
    Vector3f lo(inf, inf, inf);
    Vector3f hi(-inf, -inf, -inf);
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = matrix.MultiplyPoint3(corner);
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    out.m_Center = (hi + lo) * 0.5f;
    out.m_Extent = (hi - lo) * 0.5f;
}

namespace
{
AABB RotatedAABB(const Vector3f& centre, const Vector3f& extent, const Matrix3x3f& r)
{
    AABB out;
    for (int i = 0; i < 3; ++i)
    {
        out.m_Center[i] = r.Get(i, 0) * centre.x + r.Get(i, 1) * centre.y + r.Get(i, 2) * centre.z;
        out.m_Extent[i] =
            std::fabs(r.Get(i, 0) * extent.x) + std::fabs(r.Get(i, 1) * extent.y) + std::fabs(r.Get(i, 2) * extent.z);
    }
    return out;
}
} // namespace

void TransformAABBByRotation(const AABB& box, const Vector3f& translation, const Quaternionf& rotation, AABB& out)
{
    // The rotated box is built whole before out is assigned, so out may be box. The result is
    // again axis-aligned and can be larger than the turned box: extents (1, 1, 0) turned 45
    // degrees about z become about (1.41, 1.41, 0).
    out = RotatedAABB(box.m_Center, box.m_Extent, QuaternionToMatrix3x3(rotation));
    out.m_Center += translation;
}

void InverseTransformAABBByRotation(const AABB& box, const Vector3f& translation, const Quaternionf& rotation,
                                    AABB& out)
{
    // Undoes p' = R * p + T, so the translation comes off before the turn back. The conjugate is
    // the inverse only of a unit quaternion. Going there and back does not restore the box in
    // general, because both steps can enlarge it.
    out = RotatedAABB(box.m_Center - translation, box.m_Extent, QuaternionToMatrix3x3(Conjugate(rotation)));
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.direction, edge2);
    // det is zero when the ray is parallel to the triangle or the triangle has no area; the check
    // keeps the division below from blowing up. Taking its absolute value lets both faces be hit.
    // det scales with the lengths of both edges and of the direction.
    const float det = Dot(edge1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inverse = 1.0f / det;
    const Vector3f fromA = ray.origin - a;
    // u and v are the weights of b and c at the hit point, and a has 1 - u - v. The point is in
    // the triangle when none of the three is negative.
    const float u = Dot(fromA, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(fromA, edge1);
    const float v = Dot(ray.direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(edge2, q) * inverse;
    if (hit < 0.0f)
        return false;
    // t is in units of the direction's length and is written only on a hit.
    t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t = 0.0f;
    return IntersectRayTriangle(ray, a, b, c, t);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& nearT, float& farT)
{
    float tNear = -INFINITY;
    float tFar = INFINITY;
    for (int i = 0; i < 3; ++i)
    {
        // A zero direction component gives an infinite inv. With the origin strictly between the
        // two faces, a and b become opposite infinities and do not narrow the range; with it
        // outside, both get the same sign and the ray misses.
        const float inv = 1.0f / ray.direction[i];
        const float d = box.m_Center[i] - ray.origin[i];
        const float a = inv * (d + box.m_Extent[i]);
        const float b = inv * (d - box.m_Extent[i]);
        // Sorting a and b handles rays going either way. With origin 0, direction 2, centre 10 and
        // extent 2, inv is 0.5 and the slab is entered at 4 and left at 6.
        tNear = std::max(tNear, std::min(a, b));
        tFar = std::min(tFar, std::max(a, b));
        // An empty range means the slabs are not crossed together; a negative tFar means the box
        // is behind the origin. The outputs stay untouched on a miss.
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
    // For the plane y = 3, normal (0, 1, 0) and distance -3, a ray from y = 0 straight up gives t
    // = 3.
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / denom;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f delta = p1 - p0;
    const float denom = Dot(delta, plane.normal);
    // delta is not normalised, so t runs from 0 at p0 to 1 at p1, and a very short segment can
    // fail here as well as a parallel one. point is then left unset, so callers must check the
    // result.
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
        // Keeps the negative distance closest to zero: distances -5, 2 and -1 return 1. The flag
        // is needed because closest is still minus infinity for a point inside.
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
    // outCount starts afresh but cutCount does not, so a caller can gather the cuts of several
    // polygons and must set cutCount itself before the first.
    outCount = 0;
    if (vertexCount <= 2)
        return false;
    // The counters are 8-bit, and stopping at 255 keeps them from wrapping to 0 and overwriting
    // earlier vertices.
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
        // Each edge emits its crossing, if any, and then its end b when that is inside, so a kept
        // vertex comes out once and in order. A square with one corner outside yields 3 kept
        // vertices and 2 crossings, 5 in all, with 2 cuts.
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
        // One capacity serves both outputs, so it is the smaller of the two remainders: with 120
        // clipped vertices and 30 cuts, min(8, 98) = 8.
        const int room = std::min(kBufferSize - clippedCount, kBufferSize - int(cutCount));
        if (room > 0)
        {
            ClipPolygonByPlane(count, vertices, plane, outCount, clipped + clippedCount, polygonCuts, cuts + cutCount,
                               room);
            clippedCount += outCount;
            cutCount = uint8_t(cutCount + polygonCuts);
        }
        // Polygons lie end to end in vertices, so the pointer moves on even when there was no room
        // to clip this one.
        vertices += count;
    }
    for (int i = 0; i < clippedCount; ++i)
    {
        const Vector3f& v = clipped[i];
        // w comes from the matrix's bottom row, as MultiplyPoint3 does no perspective divide. A
        // vertex with w near zero is taken as the origin instead of being divided.
        const float w = matrix[3] * v.x + matrix[7] * v.y + matrix[11] * v.z + matrix[15];
        Vector3f projected(0.0f, 0.0f, 0.0f);
        if (std::fabs(w) > 1e-7f)
            projected = matrix.MultiplyPoint3(v) / w;
        bounds.Encapsulate(projected);
    }
    // Minimums are only raised and maximums only lowered, and z is not limited. Bounds from x = 2
    // to 3 therefore end with a minimum of 2 and a maximum of 1.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f corners[8])
{
    // Entries i and i + 4 share x and y and differ in z; SplitFrustumCorners relies on this
    // pairing.
    static const float kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f p(kCube[i][0], kCube[i][1], kCube[i][2]);
        const float w = matrix[3] * p.x + matrix[7] * p.y + matrix[11] * p.z + matrix[15];
        corners[i] = std::fabs(w) > 1e-7f ? matrix.MultiplyPoint3(p) / w : Vector3f(0, 0, 0);
    }
}

void SplitFrustumCorners(const Vector3f corners[8], Vector3f out[8], float nearFraction, float farFraction)
{
    for (int i = 0; i < 4; ++i)
    {
        // out must not be corners: out[i] is written before corners[i] is read again for the far
        // side. With near z = 1, far z = 101 and fractions 0.1 and 0.5, the slice runs from z = 11
        // to 51.
        out[i] = corners[i] * (1.0f - nearFraction) + corners[i + 4] * nearFraction;
        out[i + 4] = corners[i] * (1.0f - farFraction) + corners[i + 4] * farFraction;
    }
}

void CalculateFrustumBoundingSphere(const Vector3f corners[8], Vector3f& centre, float& radius)
{
    // Two near and two far corners, not all in one plane. For a frustum symmetric about its axis,
    // a sphere through them is centred on that axis, so it passes through the other four as well.
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};
    // A sphere on the diagonal a-b, taken when it holds the other two points.
    const auto tryDiagonal = [&](int a, int b, int c, int d)
    {
        const Vector3f middle = (p[a] + p[b]) * 0.5f;
        const float r2 = SqrMagnitude(p[a] - middle);
        if (SqrMagnitude(p[c] - middle) > r2 || SqrMagnitude(p[d] - middle) > r2)
            return false;
        centre = middle;
        radius = std::sqrt(r2);
        return true;
    };
    // The far face's diagonal, corners 5 and 7, comes first. In a wide, shallow frustum its sphere
    // already holds the near corners, and no smaller sphere can hold both ends.
    if (tryDiagonal(2, 3, 0, 1) || tryDiagonal(0, 1, 2, 3))
        return;
    CalculateSphereThroughFourPoints(p, centre, radius);
}

namespace
{
double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Rows of four columns; expansion along the first row.
double Determinant4(const double m[4][4])
{
    double sum = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        double minor[9];
        int k = 0;
        for (int row = 1; row < 4; ++row)
            for (int c = 0; c < 4; ++c)
                if (c != column)
                    minor[k++] = m[row][c];
        const double sign = (column % 2 == 0) ? 1.0 : -1.0;
        sum += sign * m[0][column] *
               Determinant3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    }
    return sum;
}
} // namespace

void CalculateSphereThroughFourPoints(const Vector3f points[4], Vector3f& centre, float& radius)
{
    // Writes the sphere as x*x + y*y + z*z = 2*cx*x + 2*cy*y + 2*cz*z + k, one row per point, and
    // solves it by Cramer's rule. Doubles are used because the squared coordinates largely cancel.
    // Points in one plane make the determinant a zero, and a is a divisor below.
    double rows[4][4];
    double squares[4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i].x, y = points[i].y, z = points[i].z;
        squares[i] = x * x + y * y + z * z;
        rows[i][0] = x;
        rows[i][1] = y;
        rows[i][2] = z;
        rows[i][3] = 1.0;
    }
    const double a = Determinant4(rows);
    double replaced[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        double m[4][4];
        for (int i = 0; i < 4; ++i)
        {
            for (int c = 0; c < 4; ++c)
                m[i][c] = rows[i][c];
            m[i][axis] = squares[i];
        }
        replaced[axis] = Determinant4(m);
    }
    // The squares stand in the first column here, not the last; moving them there takes three
    // swaps and flips the sign. Hence k = -c / a, and the squared radius is the centre's squared
    // length minus c / a.
    double last[4][4];
    for (int i = 0; i < 4; ++i)
    {
        last[i][0] = squares[i];
        last[i][1] = rows[i][0];
        last[i][2] = rows[i][1];
        last[i][3] = rows[i][2];
    }
    const double c = Determinant4(last);
    const double cx = replaced[0] * 0.5 / a, cy = replaced[1] * 0.5 / a, cz = replaced[2] * 0.5 / a;
    centre = Vector3f(float(cx), float(cy), float(cz));
    radius = float(std::sqrt(cx * cx + cy * cy + cz * cz - c / a));
}

void GetSpotPyramidPoints(const Matrix4x4f& matrix, Vector3f out[5], float distance, float divisor)
{
    // The divisor must not be zero; its inverse is the tangent of the angle between the axis and a
    // side. Distance 10 and divisor 2 give corners at 5 either way.
    const float h = distance / divisor;
    out[0] = matrix.GetPosition();
    out[1] = matrix.MultiplyPoint3(Vector3f(-h, -h, distance));
    out[2] = matrix.MultiplyPoint3(Vector3f(h, -h, distance));
    out[3] = matrix.MultiplyPoint3(Vector3f(h, h, distance));
    out[4] = matrix.MultiplyPoint3(Vector3f(-h, h, distance));
}

namespace
{
// Polygons one after another in a fixed buffer, with their vertex counts.
struct PolygonSet
{
    static constexpr int kCapacity = 256;
    Vector3f vertices[kCapacity];
    uint8_t counts[kCapacity];
    int polygonCount = 0;
    int vertexCount = 0;

    void Add(const Vector3f* polygon, int count)
    {
        // A polygon that does not fit keeps its first vertices. Counts are stored in 8 bits, so a
        // polygon may have at most 255, which the clip capacity below ensures.
        count = std::min(count, kCapacity - vertexCount);
        if (count <= 0 || polygonCount >= kCapacity)
            return;
        std::copy(polygon, polygon + count, vertices + vertexCount);
        counts[polygonCount++] = uint8_t(count);
        vertexCount += count;
    }
};

// Where the half-line from p along d (t up to 1e30) leaves the box, when
// it is inside the box anywhere; slabs are taken z, then y, then x.
bool ExitPointAlong(const Vector3f& p, const Vector3f& d, const MinMaxAABB& box, Vector3f& exit)
{
    // Starting at 0 leaves out the part of the line behind p. For a slab from 0 to 10, p = 4 and d
    // = -1, the range becomes 0 to 4 and the exit is at 0.
    float nearT = 0.0f;
    float farT = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        // A nearly parallel line would divide by almost zero, so the slab only checks that p is
        // within it.
        if (std::fabs(d[axis]) <= 1e-10f)
        {
            if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        const float t1 = (box.m_Min[axis] - p[axis]) / d[axis];
        const float t2 = (box.m_Max[axis] - p[axis]) / d[axis];
        nearT = std::max(nearT, std::min(t1, t2));
        farT = std::min(farT, std::max(t1, t2));
        if (nearT > farT)
            return false;
    }
    exit = p + d * farT;
    return true;
}
} // namespace

void ClipFrustumToBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                    std::vector<Vector3f>& out)
{
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // Normals point into the box, so the kept side has a distance of zero or more. A y range of -2
    // to 6 gives y + 2 and 6 - y.
    const Plane planes[6] = {
        Plane(Vector3f(0, 1, 0), -box.m_Min.y), Plane(Vector3f(0, -1, 0), box.m_Max.y),
        Plane(Vector3f(1, 0, 0), -box.m_Min.x), Plane(Vector3f(-1, 0, 0), box.m_Max.x),
        Plane(Vector3f(0, 0, 1), -box.m_Min.z), Plane(Vector3f(0, 0, -1), box.m_Max.z),
    };
    PolygonSet sets[2];
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        sets[0].Add(quad, 4);
    }
    int current = 0;
    for (int k = 0; k < 6; ++k)
    {
        const PolygonSet& from = sets[current];
        // The two sets swap roles after each plane, so clipping never reads the buffer it is
        // filling.
        PolygonSet& to = sets[1 - current];
        to.polygonCount = 0;
        to.vertexCount = 0;
        Vector3f cuts[255];
        uint8_t cutCount = 0;
        const Vector3f* polygon = from.vertices;
        for (int i = 0; i < from.polygonCount; ++i)
        {
            Vector3f clipped[255];
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(from.counts[i], polygon, planes[k], clippedCount, clipped, cutCount, cuts, 255))
                to.Add(clipped, clippedCount);
            polygon += from.counts[i];
        }
        // The cuts of this plane become one more polygon, closing the opening for later planes to
        // cut. Without it, a frustum enclosing the whole box would leave nothing, since none of
        // its faces enters the box. After the last plane no cut is left to make, and the cut
        // points are already in the clipped faces.
        if (k < 5 && cutCount > 0)
            to.Add(cuts, cutCount);
        current = 1 - current;
    }
    const PolygonSet& left = sets[current];
    if (left.polygonCount == 0)
        return;
    // Up to two points per vertex. Corners shared by faces are not merged: a frustum wholly inside
    // the box has 24 vertices and gives up to 48 points.
    out.reserve(out.size() + size_t(left.vertexCount) * 2);
    const Vector3f back = -direction;
    for (int i = 0; i < left.vertexCount; ++i)
    {
        const Vector3f& p = left.vertices[i];
        out.push_back(p);
        Vector3f exit;
        if (ExitPointAlong(p, back, box, exit))
            out.push_back(exit);
    }
}
