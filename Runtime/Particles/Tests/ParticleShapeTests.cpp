#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ParticleShapeTestsLocal
{
constexpr size_t kShapeSamples = 4000;

// New particles as the start values leave them: at the emitter, moving +z at 3 m/s.
ParticleStorage EmitShape(ShapeModule& shape, size_t count = kShapeSamples, bool withAxis = false)
{
    ParticleStorage store;
    if (withAxis)
        store.EnsureAxisOfRotation();
    for (size_t i = 0; i < count; ++i)
        AddMovingParticle(store, Vector3f::zero, Vector3f(0, 0, 3), 1.0f, 1.0f);
    shape.Emit(Matrix4x4f(), Vector3f::one, store, 0);
    return store;
}

float MeanOf(const ParticleStorage& store, const std::function<float(size_t)>& value)
{
    double sum = 0.0;
    for (size_t i = 0; i < store.Count(); ++i)
        sum += value(i);
    return float(sum / double(store.Count()));
}

float Radius2D(const Vector3f& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}
} // namespace ParticleShapeTestsLocal

using namespace ParticleShapeTestsLocal;

TEST(ParticleShapeTest, EachShapePlacesAndDirectsItsParticlesWithTheExpectedSpread)
{
    // Statistics over 4000 particles of seed 7, within 0.03 of the exact
    // values (about four standard errors).
    struct Case
    {
        int32_t type;
        float angle;
        // Every particle: inside the shape, and its direction as the shape says.
        std::function<bool(const Vector3f& offset, const Vector3f& direction)> each;
        std::function<float(const Vector3f& offset)> statistic;
        float expected;
    };
    const float R = 2.0f;
    auto near = [](float a, float b) { return std::abs(a - b) <= 1e-4f; };
    auto along = [near](const Vector3f& a, const Vector3f& b) { return near(Magnitude(a - b), 0.0f); };
    const Case cases[] = {
        // A full ball: an eighth of the points lie within half the radius.
        {ShapeModule::kSphere, 0.0f,
         [&](const Vector3f& o, const Vector3f& d) { return Magnitude(o) <= R + 1e-4f && along(d, Normalize(o)); },
         [&](const Vector3f& o) { return Magnitude(o) < R / 2 ? 1.0f : 0.0f; }, 0.125f},
        {ShapeModule::kSphereSurface, 0.0f,
         [&](const Vector3f& o, const Vector3f& d) { return near(Magnitude(o), R) && along(d, o / R); },
         [](const Vector3f& o) { return o.z; }, 0.0f},
        // Mean height of a half ball is 3R/8, of a half sphere R/2.
        {ShapeModule::kHemisphere, 0.0f, [&](const Vector3f& o, const Vector3f&) { return o.z >= 0.0f; },
         [](const Vector3f& o) { return o.z; }, 0.75f},
        {ShapeModule::kHemisphereSurface, 0.0f,
         [&](const Vector3f& o, const Vector3f&) { return o.z >= 0.0f && near(Magnitude(o), R); },
         [](const Vector3f& o) { return o.z; }, 1.0f},
        // An even disc: a quarter within half the radius; angle 0 goes straight up.
        {ShapeModule::kConeBase, 0.0f,
         [&](const Vector3f& o, const Vector3f& d)
         { return o.z == 0.0f && Radius2D(o) <= R && along(d, Vector3f::zAxis); },
         [&](const Vector3f& o) { return Radius2D(o) < R / 2 ? 1.0f : 0.0f; }, 0.25f},
        // Angle 90: out of the axis in the base plane.
        {ShapeModule::kConeBase, 90.0f,
         [&](const Vector3f& o, const Vector3f& d)
         { return near(d.z, 0.0f) && near(Dot(d, o) / R, Radius2D(o) / R * Magnitude(d)); },
         [&](const Vector3f& o) { return o.x; }, 0.0f},
        {ShapeModule::kConeBaseEdge, 0.0f, [&](const Vector3f& o, const Vector3f&) { return near(Radius2D(o), R); },
         [](const Vector3f& o) { return o.y; }, 0.0f},
        // Box of 1 × 2 × 4: uniform on each axis, all moving +z.
        {ShapeModule::kBox, 0.0f,
         [&](const Vector3f& o, const Vector3f& d) {
             return std::abs(o.x) <= 0.5f && std::abs(o.y) <= 1.0f && std::abs(o.z) <= 2.0f &&
                    along(d, Vector3f::zAxis);
         },
         [](const Vector3f& o) { return o.z * o.z; }, 16.0f / 12.0f},
        // Length 3 at 0 degrees: a cylinder of height 3 above the disc.
        {ShapeModule::kConeVolume, 0.0f,
         [&](const Vector3f& o, const Vector3f& d)
         { return o.z >= 0.0f && o.z <= 3.0f && Radius2D(o) <= R && along(d, Vector3f::zAxis); },
         [](const Vector3f& o) { return o.z; }, 1.5f},
        {ShapeModule::kConeSurface, 0.0f,
         [&](const Vector3f& o, const Vector3f&) { return near(Radius2D(o), R) && o.z <= 3.0f; },
         [](const Vector3f& o) { return o.z; }, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 100 + int(c.angle));
        ShapeModule shape;
        shape.enabled = 1;
        shape.type = c.type;
        shape.radius = R;
        shape.angle = c.angle;
        shape.length = 3.0f;
        shape.boxX = 1.0f, shape.boxY = 2.0f, shape.boxZ = 4.0f;
        shape.random = XorShiftRandom(7u);
        const ParticleStorage store = EmitShape(shape);
        int wrong = 0;
        for (size_t i = 0; i < store.Count(); ++i)
        {
            // Speed is kept, direction taken from the shape.
            EXPECT_NEAR(Magnitude(store.velocity[i]), 3.0f, 1e-4f);
            wrong += c.each(store.position[i], store.velocity[i] / 3.0f) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_NEAR(MeanOf(store, [&](size_t i) { return c.statistic(store.position[i]); }), c.expected, 0.03f);
    }
}

TEST(ParticleShapeTest, RandomDirectionsAndTheAxisOfRotation)
{
    // A box with random directions: unit directions spread over the sphere.
    ShapeModule box;
    box.type = ShapeModule::kBox;
    box.randomizeDirection = 1;
    box.random = XorShiftRandom(3u);
    const ParticleStorage spread = EmitShape(box, kShapeSamples, true);
    EXPECT_NEAR(MeanOf(spread, [&](size_t i) { return spread.velocity[i].z; }), 0.0f, 0.1f);
    EXPECT_NEAR(MeanOf(spread, [&](size_t i) { return spread.velocity[i].z * spread.velocity[i].z; }), 3.0f, 0.15f);
    for (size_t i = 0; i < spread.Count(); ++i)
        EXPECT_NEAR(Magnitude(spread.axisOfRotation[i]), 1.0f, 1e-4f);

    // Along +z from the centre: no cross product to take, the axis is +y.
    ShapeModule centre;
    centre.type = ShapeModule::kBox;
    centre.boxX = centre.boxY = centre.boxZ = 0.0f;
    const ParticleStorage still = EmitShape(centre, 1, true);
    EXPECT_EQ(still.axisOfRotation[0], Vector3f::yAxis);
    // Along +z off the axis: the axis turns about +z towards the offset.
    ShapeModule disc;
    disc.type = ShapeModule::kConeBase;
    disc.angle = 0.0f;
    disc.random = XorShiftRandom(9u);
    const ParticleStorage offAxis = EmitShape(disc, 1, true);
    EXPECT_TRUE(NearVector(offAxis.axisOfRotation[0], Normalize(Cross(Vector3f::zAxis, offAxis.position[0]))));
}

TEST(ParticleShapeTest, MeshPlacementUsesVerticesTrianglesByAreaOrTwoOfTheirEdges)
{
    // Two triangles in z = 0: the first of area 2, the second of area 6.
    const ShapeMeshVertex vertices[] = {
        {Vector3f(0, 0, 0), Vector3f::zAxis, ColorRGBA32(255, 0, 0, 255)},
        {Vector3f(2, 0, 0), Vector3f::zAxis, ColorRGBA32(0, 255, 0, 255)},
        {Vector3f(0, 2, 0), Vector3f::zAxis, ColorRGBA32(0, 0, 255, 255)},
        {Vector3f(10, 0, 0), Vector3f::yAxis, ColorRGBA32(255, 255, 255, 255)},
        {Vector3f(16, 0, 0), Vector3f::yAxis, ColorRGBA32(255, 255, 255, 255)},
        {Vector3f(10, 2, 0), Vector3f::yAxis, ColorRGBA32(255, 255, 255, 255)},
    };
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 0, 1, 99};

    // Without a mesh, or with no triangles, particles stay as they were and no value is drawn.
    for (bool withMesh : {false, true})
    {
        ShapeModule shape;
        shape.type = ShapeModule::kMesh;
        if (withMesh)
            shape.SetMesh(vertices, 6, indices, 0);
        const ParticleStorage store = EmitShape(shape, 3);
        EXPECT_EQ(store.position[2], Vector3f::zero);
        EXPECT_EQ(store.velocity[2], Vector3f(0, 0, 3));
        EXPECT_EQ(shape.random.Next(), XorShiftRandom(0u).Next());
    }

    ShapeModule shape;
    shape.type = ShapeModule::kMesh;
    shape.SetMesh(vertices, 6, indices, 3);
    ASSERT_EQ(shape.triangles.size(), 2u);
    EXPECT_FLOAT_EQ(shape.totalArea, 8.0f);
    shape.random = XorShiftRandom(11u);

    shape.meshPlacement = ShapeModule::kTriangle;
    const ParticleStorage onTriangles = EmitShape(shape);
    EXPECT_NEAR(MeanOf(onTriangles, [&](size_t i) { return onTriangles.position[i].x > 5.0f ? 1.0f : 0.0f; }), 0.75f,
                0.03f);
    // Colours multiply in: a point of the first triangle mixes its corners.
    for (size_t i = 0; i < onTriangles.Count(); ++i)
        if (onTriangles.position[i].x < 5.0f)
        {
            const ColorRGBA32 c = onTriangles.color[i];
            EXPECT_NEAR(c.r + c.g + c.b, 255, 3);
        }

    shape.meshPlacement = ShapeModule::kEdge;
    const ParticleStorage onEdges = EmitShape(shape);
    int onFirstToThird = 0, onSecondToThird = 0;
    for (size_t i = 0; i < onEdges.Count(); ++i)
    {
        const Vector3f q = onEdges.position[i];
        const Vector3f p = q - (q.x > 5.0f ? Vector3f(10, 0, 0) : Vector3f::zero);
        const float base = onEdges.position[i].x > 5.0f ? 6.0f : 2.0f;
        const bool firstToThird = std::abs(p.x) <= 1e-4f;
        const bool secondToThird = std::abs(p.x / base + p.y / 2.0f - 1.0f) <= 1e-4f;
        EXPECT_TRUE(firstToThird || secondToThird) << p.x << " " << p.y;
        // The edge from the first to the second vertex is never chosen.
        EXPECT_FALSE(std::abs(p.y) <= 1e-4f && !firstToThird && !secondToThird);
        onFirstToThird += firstToThird ? 1 : 0;
        onSecondToThird += secondToThird ? 1 : 0;
    }
    EXPECT_GT(onFirstToThird, 1000);
    EXPECT_GT(onSecondToThird, 1000);

    shape.meshPlacement = ShapeModule::kVertex;
    const ParticleStorage onVertices = EmitShape(shape, 60);
    for (size_t i = 0; i < onVertices.Count(); ++i)
    {
        bool atVertex = false;
        for (const ShapeMeshVertex& v : vertices)
            atVertex = atVertex || onVertices.position[i] == v.position;
        EXPECT_TRUE(atVertex);
        // The vertex normal is the direction.
        EXPECT_NEAR(std::abs(onVertices.velocity[i].z) + std::abs(onVertices.velocity[i].y), 3.0f, 1e-4f);
    }
}

TEST(ParticleShapeTest, ProceduralBoundsHoldTheEmissionBoxAndTheTravel)
{
    struct Case
    {
        int32_t type;
        uint8_t randomize;
        Vector3f min, max;
    };
    // Radius 1, box 2 × 2 × 2, cone 90 degrees of length 2, travel 0.5 to 3.
    const Case cases[] = {
        {ShapeModule::kBox, 0, Vector3f(-1, -1, -1), Vector3f(1, 1, 4)},
        {ShapeModule::kBox, 1, Vector3f(-4, -4, -4), Vector3f(4, 4, 4)},
        {ShapeModule::kSphere, 0, Vector3f(-4, -4, -4), Vector3f(4, 4, 4)},
        {ShapeModule::kHemisphere, 0, Vector3f(-4, -4, 0), Vector3f(4, 4, 4)},
        // The cone box reaches +z by the full travel whatever the angle.
        {ShapeModule::kConeBase, 0, Vector3f(-4, -4, 0), Vector3f(4, 4, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 10 + c.randomize);
        ShapeModule shape;
        shape.type = c.type;
        shape.randomizeDirection = c.randomize;
        shape.radius = 1.0f;
        shape.boxX = shape.boxY = shape.boxZ = 2.0f;
        shape.angle = 90.0f;
        shape.length = 2.0f;
        Vector3f low, high;
        shape.CalculateProceduralBounds(low, high, Vector3f::one, 0.5f, 3.0f);
        EXPECT_TRUE(NearVector(low, c.min)) << low.x << " " << low.y << " " << low.z;
        EXPECT_TRUE(NearVector(high, c.max)) << high.x << " " << high.y << " " << high.z;
    }
}
