/*
 * Places newly emitted particles on or inside a shape and points their velocities away from it.
 * Emit picks an offset and a direction for each particle from first onwards, and PlaceParticle
 * applies them: it adds the offset to the position and redirects the velocity without changing its
 * speed. Mesh shapes depend on the vertices, triangles and total area prepared by SetMesh. All
 * sampling advances the module's one random stream, so changing the number or order of draws
 * changes every later particle. CalculateProceduralBounds mirrors the shape and direction choices
 * of Emit and must be kept in step with them.
 */
#include "Runtime/Particles/ParticleShape.h"

#include "Runtime/Particles/ParticleStorage.h"

#include <algorithm>
#include <cmath>

namespace ParticleShapeCpp
{
constexpr float kTwoPi = 6.28318530717958647692f;

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length <= 1e-5f ? Vector3f::zero : v / length;
}

Vector3f Rotate(const Matrix4x4f& frame, const Vector3f& v)
{
    return frame.MultiplyVector3(v);
}

// A point of the unit sphere from z = 1 - 2·u1 and the angle 2π(1 - u2).
Vector3f SpherePoint(float u1, float u2)
{
    // Equal steps in z cover equal areas of a sphere, so an even u1 spreads points evenly instead
    // of crowding the poles. u1 = 0 gives the pole z = 1 and u1 = 0.5 the equator. The max below
    // keeps rounding from passing a negative number to sqrt.
    const float z = 1.0f - 2.0f * u1;
    const float phi = kTwoPi * (1.0f - u2);
    const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
}

uint8_t ScaleChannel(uint8_t channel, uint8_t by)
{
    // Adding 1 to the multiplier lets 255 leave the channel unchanged, while 0 still gives 0.
    // Scaling 200 by 128 gives 200 · 129 >> 8 = 100.
    return uint8_t((int(channel) * (int(by) + 1)) >> 8);
}
} // namespace ParticleShapeCpp

Vector3f ShapeModule::DiscPoint()
{
    const float phi = ParticleShapeCpp::kTwoPi * (1.0f - NextU());
    // The square root makes points even over the disc's area: a quarter of them fall within half
    // the radius, matching that circle's share.
    const float rho = std::sqrt(1.0f - NextU());
    return Vector3f(rho * std::cos(phi), rho * std::sin(phi), 0.0f);
}

Vector3f ShapeModule::BasePoint(bool onEdge)
{
    if (!onEdge)
        return DiscPoint();
    const float phi = ParticleShapeCpp::kTwoPi * (1.0f - NextU());
    return ParticleShapeCpp::NormalizeOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
}

void ShapeModule::SetMesh(const ShapeMeshVertex* meshVertices, size_t vertexCount, const uint16_t* indices,
                          size_t triangleCount)
{
    ClearMesh();
    hasMesh = 1;
    vertices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        vertices[i] = meshVertices[i];
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* index = indices + 3 * t;
        // Triangles with an index outside the vertex array are dropped here, which lets
        // SampleMeshTriangle index vertices without checks.
        if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
            continue;
        ShapeMeshTriangle triangle;
        std::copy(index, index + 3, triangle.index);
        const Vector3f& a = vertices[index[0]].position;
        triangle.area = 0.5f * Magnitude(Cross(vertices[index[1]].position - a, vertices[index[2]].position - a));
        totalArea += triangle.area;
        triangles.push_back(triangle);
    }
}

void ShapeModule::ClearMesh()
{
    hasMesh = 0;
    vertices.clear();
    triangles.clear();
    totalArea = 0.0f;
}

void ShapeModule::Emit(const Matrix4x4f& frame, const Vector3f& scale, ParticleStorage& storage, size_t first)
{
    using namespace ParticleShapeCpp;
    const size_t count = storage.Count();
    if (type == kMesh)
    {
        if (!hasMesh || vertices.empty() || triangles.empty())
            return;
        for (size_t i = first; i < count; ++i)
        {
            Vector3f position, normal;
            ColorRGBA32 color;
            if (meshPlacement == kVertex)
            {
                const ShapeMeshVertex& vertex = vertices[random.Next() % uint32_t(vertices.size())];
                position = vertex.position, normal = vertex.normal, color = vertex.color;
            }
            else if (meshPlacement == kEdge || meshPlacement == kTriangle)
                SampleMeshTriangle(meshPlacement == kEdge, position, normal, color);
            else
                continue;
            PlaceParticle(frame, scale, storage, i, position, normal, randomizeDirection != 0);
            ColorRGBA32& c = storage.color[i];
            c = ColorRGBA32(ScaleChannel(c.r, color.r), ScaleChannel(c.g, color.g), ScaleChannel(c.b, color.b),
                            ScaleChannel(c.a, color.a));
        }
        return;
    }
    const float radians = angle / 360.0f * 2.0f * 3.14159265358979323846f;
    const float sA = std::sin(radians), cA = std::cos(radians);
    const bool randomize = randomizeDirection != 0;
    for (size_t i = first; i < count; ++i)
    {
        Vector3f offset, direction;
        bool randomizeHere = randomize;
        switch (type)
        {
        case kSphere:
        case kHemisphere:
        {
            const float u1 = NextU(), u2 = NextU();
            // The cube root spreads points evenly through the volume, as only an eighth of a ball
            // lies within half its radius: a draw of 0.125 gives 0.5.
            const float c = std::pow(NextU(), 0.33333334f);
            offset = radius * c * SpherePoint(u1, u2);
            // Mirroring the lower half upwards keeps the spread even and needs no repeated draws.
            if (type == kHemisphere)
                offset.z = std::abs(offset.z);
            direction = offset;
            break;
        }
        case kSphereSurface:
        case kHemisphereSurface:
        {
            const float u1 = NextU(), u2 = NextU();
            offset = radius * SpherePoint(u1, u2);
            if (type == kHemisphereSurface)
                offset.z = std::abs(offset.z);
            direction = offset;
            break;
        }
        case kConeBase:
        case kConeBaseEdge:
        {
            const Vector3f d = BasePoint(type == kConeBaseEdge);
            offset = radius * d;
            // Randomizing a cone base picks another direction within the cone, not one from the
            // whole sphere, so PlaceParticle must not randomize again. At angle 30 a rim point
            // leans the full 30 degrees, while the centre of the disc points straight along z.
            const Vector3f spread = randomize ? DiscPoint() : d;
            direction = Vector3f(sA * spread.x, sA * spread.y, cA);
            randomizeHere = false;
            break;
        }
        case kBox:
        {
            const float u1 = NextU(), u2 = NextU(), u3 = NextU();
            offset = Vector3f(boxX * 0.5f * (1.0f - 2.0f * u1), boxY * 0.5f * (1.0f - 2.0f * u2),
                              boxZ * 0.5f * (1.0f - 2.0f * u3));
            direction = Vector3f::zAxis;
            break;
        }
        case kConeVolume:
        case kConeSurface:
        {
            const Vector3f d = BasePoint(type == kConeSurface);
            direction = Vector3f(sA * d.x, sA * d.y, cA);
            // The distance is measured along the particle's own direction, so it has to be
            // normalized first; length is a slant length, not a height.
            offset = radius * d + length * NextU() * NormalizeOrZero(direction);
            break;
        }
        default:
            continue;
        }
        PlaceParticle(frame, scale, storage, i, offset, direction, randomizeHere);
    }
}

void ShapeModule::PlaceParticle(const Matrix4x4f& frame, const Vector3f& scale, ParticleStorage& storage, size_t i,
                                Vector3f offset, Vector3f direction, bool randomize)
{
    using namespace ParticleShapeCpp;
    if (randomize)
    {
        const float u1 = NextU(), u2 = NextU();
        direction = SpherePoint(u1, u2);
    }
    direction = NormalizeOrZero(direction);
    // Scaling happens in the shape's own axes, before the frame turns the offset. The direction is
    // not scaled, so scale moves the starting point but never changes the speed.
    offset = Scale(offset, scale);
    const Vector3f rotated = Rotate(frame, offset);
    storage.position[i] += rotated;
    storage.velocity[i] = Magnitude(storage.velocity[i]) * Rotate(frame, direction);
    if (!storage.hasAxisOfRotation)
        return;
    // For a unit direction the limit 0.01 means within about 6 degrees of z, where the cross
    // product is too short to give a usable axis. The offset is tried next, then y, so Normalize
    // below never gets a vector near zero.
    Vector3f axis = Cross(Vector3f::zAxis, direction);
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Cross(Vector3f::zAxis, rotated);
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Vector3f::yAxis;
    storage.axisOfRotation[i] = Normalize(axis);
}

void ShapeModule::SampleMeshTriangle(bool edgesOnly, Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    // Picks a triangle with a chance proportional to its area by walking the running sum. With
    // areas 1 and 3, a target of 0.5 picks the first and 2.5 the second.
    const float target = (1.0f - NextU()) * totalArea;
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t t = 0; t < triangles.size(); ++t)
    {
        sum += triangles[t].area;
        if (target <= sum)
        {
            chosen = t;
            break;
        }
    }
    float a = NextU(), b = NextU();
    // Folds points of the unit square that lie outside the triangle back into it, so the weights
    // stay non-negative and the spread even: 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for c.
    if (a + b > 1.0f)
        a = 1.0f - a, b = 1.0f - b;
    float c = 1.0f - a - b;
    if (edgesOnly)
    {
        // Moves the point onto an edge by dropping one weight and giving half of it to each of the
        // others, so the sum stays 1: (0.2, 0.4, 0.4) becomes (0.4, 0, 0.6).
        if (random.Next() & 1u)
            a += b * 0.5f, c += b * 0.5f, b = 0.0f;
        else
            b += a * 0.5f, c += a * 0.5f, a = 0.0f;
    }
    const ShapeMeshTriangle& triangle = triangles[chosen];
    const ShapeMeshVertex* v[3] = {&vertices[triangle.index[0]], &vertices[triangle.index[1]],
                                   &vertices[triangle.index[2]]};
    const float w[3] = {a, b, c};
    position = Vector3f::zero;
    normal = Vector3f::zero;
    float channels[4] = {};
    for (int k = 0; k < 3; ++k)
    {
        position += w[k] * v[k]->position;
        normal += w[k] * v[k]->normal;
        const uint8_t bytes[4] = {v[k]->color.r, v[k]->color.g, v[k]->color.b, v[k]->color.a};
        for (int ch = 0; ch < 4; ++ch)
            channels[ch] += w[k] * (float(bytes[ch]) / 255.0f);
    }
    uint8_t out[4];
    // The clamp matters because rounding can push a sum of weighted channels just over 1, and 256
    // would wrap to 0 in a byte.
    for (int ch = 0; ch < 4; ++ch)
        out[ch] = uint8_t(std::lround(std::clamp(channels[ch], 0.0f, 1.0f) * 255.0f));
    color = ColorRGBA32(out[0], out[1], out[2], out[3]);
}

void ShapeModule::CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale,
                                            float minTravel, float maxTravel) const
{
    const float radians = angle / 360.0f * 2.0f * 3.14159265358979323846f;
    const float sA = std::sin(radians), cA = std::cos(radians);
    // The emission box is built in the shape's own axes and scaled afterwards; the frame is not
    // applied here. A mesh shape without vertices leaves it as a point at the origin.
    Vector3f emin = Vector3f::zero, emax = Vector3f::zero;
    switch (type)
    {
    case kSphere:
    case kSphereSurface:
        emin = Vector3f(-radius, -radius, -radius), emax = Vector3f(radius, radius, radius);
        break;
    case kHemisphere:
    case kHemisphereSurface:
        emin = Vector3f(-radius, -radius, 0.0f), emax = Vector3f(radius, radius, radius);
        break;
    case kConeBase:
    case kConeBaseEdge:
        emin = Vector3f(-radius, -radius, 0.0f), emax = Vector3f(radius, radius, 0.0f);
        break;
    case kBox:
        emin = Vector3f(-boxX, -boxY, -boxZ) * 0.5f, emax = Vector3f(boxX, boxY, boxZ) * 0.5f;
        break;
    case kMesh:
        if (hasMesh && !vertices.empty())
        {
            emin = emax = vertices[0].position;
            for (const ShapeMeshVertex& vertex : vertices)
                emin = Min(emin, vertex.position), emax = Max(emax, vertex.position);
        }
        break;
    case kConeVolume:
    case kConeSurface:
    {
        // The outer wall leans outwards by length · sin(angle), so radius 1, length 2 and angle 30
        // reach a half-width of 2.
        const float r = radius + length * sA;
        emin = Vector3f(-r, -r, 0.0f), emax = Vector3f(r, r, length * cA);
        break;
    }
    default:
        break;
    }
    emin = Scale(emin, scale);
    emax = Scale(emax, scale);
    const bool cone = type == kConeBase || type == kConeBaseEdge || type == kConeVolume || type == kConeSurface;
    const Vector3f coneMin(-sA, -sA, 0.0f), coneMax(sA, sA, 1.0f);
    // Limits of each direction component. Mesh shapes keep the full -1 to 1, since normals can
    // point anywhere.
    Vector3f dmin(-1.0f, -1.0f, -1.0f), dmax(1.0f, 1.0f, 1.0f);
    if (randomizeDirection)
    {
        // Follows Emit: a randomized cone base still stays within its cone, while the other shapes
        // take directions from the whole sphere.
        if (type == kConeBase || type == kConeBaseEdge)
            dmin = coneMin, dmax = coneMax;
        else
            minTravel = std::abs(minTravel), maxTravel = std::abs(maxTravel);
    }
    else if (type == kHemisphere || type == kHemisphereSurface)
        dmin.z = 0.0f;
    else if (type == kBox)
        dmin = Vector3f::zero, dmax = Vector3f::zAxis;
    else if (cone)
        dmin = coneMin, dmax = coneMax;
    for (int k = 0; k < 3; ++k)
    {
        const float lo = (&dmin.x)[k], hi = (&dmax.x)[k];
        const float e0 = (&emin.x)[k], e1 = (&emax.x)[k];
        (&boundsMin.x)[k] = std::min({minTravel * lo, minTravel * hi, e0 + maxTravel * lo, e0});
        (&boundsMax.x)[k] = std::max({minTravel * lo, minTravel * hi, e1 + maxTravel * hi, e1});
    }
}
