/*
 * Checks how a polygon collider turns its paths into Box2D fixtures, how it stores them and which
 * shape it takes when added from code. The path tests edit the polygon, rebuild the fixtures and
 * compare the summed area and number of the pieces, because the exact cut is left open. The reset
 * test reaches the sprite through a function pointer and a global, which must both be set before
 * the collider is added, since Add does the fitting.
 */
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <string>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
using Physics2DTests::Physics2DTest;

// At density 1 a shape's mass equals its area. Pieces that overlapped would be counted twice and
// push the total too high.
float PolygonTestArea(const PolygonCollider2D& collider)
{
    float total = 0.0f;
    for (const b2Fixture* fixture : collider.GetFixtures())
    {
        b2MassData mass;
        fixture->GetShape()->ComputeMass(&mass, 1.0f);
        total += mass.mass;
    }
    return total;
}

TEST_F(Physics2DTest, PolygonPathsBecomeConvexPiecesUnderTheOddRule)
{
    using Path = std::vector<Vector2f>;
    // The pieces have a range and not one number, since a region can be cut into convex parts in
    // more than one way.
    struct Case
    {
        const char* name;
        std::vector<Path> paths;
        float area;
        size_t minPieces, maxPieces;
    };
    // Under the odd rule a region is solid if an odd number of outlines surround it. The ring
    // gives 16 - 4 = 12; the overlap gives 4 + 4 - 2 * 1 = 6, as the shared unit square drops out
    // of both; the figure-eight crosses at (1, 1) and leaves two triangles of area 1. A far point
    // costs only its own path, but a first path of two points leaves no fixtures at all, although
    // the second is a good square.
    const Case cases[] = {
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1.0f, 1, 1},
        {"L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0f, 2, 3},
        {"ring", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 12.0f, 4, 8},
        {"overlap", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 6.0f, 2, 8},
        {"figure-eight", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0f, 2, 2},
        {"a point at 2e6", {{{0, 0}, {2e6f, 0}, {1, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}, 1.0f, 1, 1},
        {"first path too short", {{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        PolygonCollider2D& collider = Add<PolygonCollider2D>(NewGameObject(c.name));
        collider.GetPolygon().SetPathCount(int(c.paths.size()));
        for (size_t i = 0; i < c.paths.size(); i++)
            collider.GetPolygon().SetPath(int(i), c.paths[i]);
        // The paths were edited on the polygon data, so the fixtures are rebuilt before they are
        // counted.
        collider.RecreateFixtures(true, nullptr);
        EXPECT_GE(collider.GetFixtures().size(), c.minPieces) << c.name;
        EXPECT_LE(collider.GetFixtures().size(), c.maxPieces) << c.name;
        // The pieces' areas (shapes without their skin) add up to the solid region.
        EXPECT_NEAR(PolygonTestArea(collider), c.area, 0.1f) << c.name;
    }
}

TEST_F(Physics2DTest, PolygonDefaultsAndRoundTrip)
{
    PolygonCollider2D& collider = Add<PolygonCollider2D>(NewGameObject("pentagon"));
    ASSERT_EQ(collider.GetPaths().size(), 1u);
    const std::vector<Vector2f>& pentagon = collider.GetPaths()[0];
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_NEAR(pentagon[0].x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pentagon[0].y, 1.0f) << "the first point is not straight above the centre";
    EXPECT_GT(pentagon[1].x, 0.0f) << "the points do not go clockwise";
    // A regular pentagon is convex, and its five points are within Box2D's limit for one polygon,
    // so it needs no cutting.
    EXPECT_EQ(collider.GetFixtures().size(), 1u);

    PolygonCollider2D& original = Make<PolygonCollider2D>();
    original.GetPolygon().SetPathCount(2);
    // The three points lie on one line and enclose nothing, which does not matter here: the test
    // compares stored paths, not fixtures.
    original.GetPolygon().SetPath(1, {{1, 2}, {3, 4}, {5, 6}});
    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    PolygonCollider2D& copy = Make<PolygonCollider2D>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    ASSERT_EQ(copy.GetPaths().size(), 2u);
    EXPECT_EQ(copy.GetPaths()[1].size(), 3u);
    EXPECT_EQ(copy.GetPaths()[1][2].y, 6.0f);
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);
}
// A collider added from code fits itself to what the object shows: the
// outline of its sprite renderer's sprite, else a pentagon round the object's
// own box, else the unit pentagon.
Sprite* gPolygonTestSprite = nullptr;
// Goes by the object's name, so the tests need no sprite renderer. As a plain function it can
// reach the sprite only through the global.
Sprite* PolygonTestSpriteOf(GameObject& go)
{
    return std::string(go.GetName()) == "sprite" ? gPolygonTestSprite : nullptr;
}

TEST_F(Physics2DTest, APolygonColliderResetFitsTheSpriteOutlineOrThePentagonOfTheBox)
{
    // A 100 x 100 pixel sprite opaque from 10 to 90, at 100 pixels a unit.
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(100, 100, kTexFormatRGBA32));
    uint8_t* pixels = texture.GetRawImageData();
    // Alpha is the last of a pixel's four bytes, hence the + 3: the pixel at x = 10, y = 10 has
    // its alpha at (10 * 100 + 10) * 4 + 3 = 4043.
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            pixels[(size_t(y) * 100 + x) * 4 + 3] = (x >= 10 && x < 90 && y >= 10 && y < 90) ? 255 : 0;
    Sprite& sprite = Make<Sprite>();
    sprite.m_RD.texture = &texture;
    sprite.m_Rect = Rectf(0, 0, 100, 100);
    gPolygonTestSprite = &sprite;
    SetPolygonColliderSpriteFunction(&PolygonTestSpriteOf);

    PolygonCollider2D& traced = Add<PolygonCollider2D>(NewGameObject("sprite"));
    ASSERT_EQ(traced.GetPaths().size(), 1u);
    // Both start far outside the sprite, which is one unit wide, so the first point replaces them.
    float minX = 10, maxX = -10;
    for (const Vector2f& p : traced.GetPaths()[0])
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // The opaque square's edges at -0.4 and 0.4, one pixel of dilation and
    // one of outward offset beyond.
    EXPECT_NEAR(minX, -0.42f, 1e-4f);
    // Pixel 90 is (90 - 50) / 100 = 0.4 from the centre, and two pixels of 0.01 each make it 0.42.
    EXPECT_NEAR(maxX, 0.42f, 1e-4f);

    // A wholly transparent sprite traces nothing: the pentagon of the box.
    std::fill(pixels, pixels + 100 * 100 * 4, uint8_t(0));
    // The name is "sprite" again, so the function still returns the sprite and the collider has to
    // find its outline empty before it turns to the mesh.
    GameObject& meshObject = NewGameObject("sprite");
    Mesh& mesh = Make<Mesh>();
    const Vector3f corners[2] = {{1, 2, 0}, {5, 4, 0}};
    mesh.SetVertices(corners, 2);
    mesh.RecalculateBounds();
    // The filter and its mesh must be in place before the collider is added below, as the box is
    // read at that moment.
    AddComponent(meshObject, ClassID(MeshFilter), nullptr);
    meshObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
    PolygonCollider2D& boxed = Add<PolygonCollider2D>(meshObject);
    ASSERT_EQ(boxed.GetPaths().size(), 1u);
    ASSERT_EQ(boxed.GetPaths()[0].size(), 5u);
    // Radius max(2, 1) round the box's centre (3, 3); the first point above it.
    EXPECT_NEAR(boxed.GetPaths()[0][0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(boxed.GetPaths()[0][0].y, 5.0f, 1e-5f);

    // Nothing shown: the unit pentagon.
    SetPolygonColliderSpriteFunction(nullptr);
    PolygonCollider2D& plain = Add<PolygonCollider2D>(NewGameObject("plain"));
    ASSERT_EQ(plain.GetPaths()[0].size(), 5u);
    EXPECT_NEAR(plain.GetPaths()[0][0].y, 1.0f, 1e-6f);
    // TearDown destroys the sprite, so the global must not keep pointing at it.
    gPolygonTestSprite = nullptr;
}
} // namespace
