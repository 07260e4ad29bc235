// The generated quads: both corner orders cover the same rectangle the same
// way round, and the diagonal one gives a bar template its full size and
// texture rectangle from its first corners.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GeneratedMeshes.h"

using namespace DataBuilder;

namespace GeneratedQuadsTestsDetail
{
// Positions and uv run in parallel, one entry per vertex; triangles holds indices into them, three
// to a triangle.
struct QuadData
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;
};

// Copies the mesh's data out and deletes the mesh, so callers own nothing but plain vectors. A
// refused shape is recorded as a failure and gives empty data; callers check the sizes before they
// index. EXPECT is used since gtest's fatal assertions need a function that returns void.
QuadData ReadQuad(const std::string& shape)
{
    // Runs on every call, so initializing again in the same process has to work.
    InitializeDataBuilderClasses();
    std::string error;
    Object* object = CreateGeneratedMesh(shape, error);
    QuadData data;
    EXPECT_NE(nullptr, object) << shape << ": " << error;
    if (object == nullptr)
        return data;
    Mesh& mesh = static_cast<Mesh&>(*object);
    // The two extract calls write through bare pointers, so the vectors must have their full size
    // beforehand. GetTriangles gets the vector itself.
    data.positions.resize(mesh.GetVertexCount());
    data.uv.resize(mesh.GetVertexCount());
    mesh.ExtractVertexArray(data.positions.data());
    mesh.ExtractUvArray(0, data.uv.data());
    mesh.GetTriangles(data.triangles);
    DeleteObjectNowSkipPersistence(object);
    return data;
}

TEST(GeneratedQuads, BothCornerOrdersCoverTheRectangleFacingTheSameWay)
{
    for (const char* shape : {"quad 12 40", "diagonal-quad 12 40"})
    {
        SCOPED_TRACE(shape);
        const QuadData q = ReadQuad(shape);
        ASSERT_EQ(4u, q.positions.size());
        ASSERT_EQ(6u, q.triangles.size());
        for (size_t i = 0; i < 4; i++)
        {
            // A corner of the 12 x 40 rectangle, with the texture's corner
            // on the same side.
            EXPECT_FLOAT_EQ(6.0f, std::fabs(q.positions[i].x));
            EXPECT_FLOAT_EQ(20.0f, std::fabs(q.positions[i].y));
            EXPECT_FLOAT_EQ(0.0f, q.positions[i].z);
            // The side decides the texture corner: x = 6 wants u = 1, x = -6 wants u = 0. Zero
            // cannot blur the choice, as x and y were just compared with half the size.
            EXPECT_FLOAT_EQ(q.positions[i].x > 0 ? 1.0f : 0.0f, q.uv[i].x);
            EXPECT_FLOAT_EQ(q.positions[i].y > 0 ? 1.0f : 0.0f, q.uv[i].y);
        }
        // Two triangles, each turning clockwise seen from -z, covering it.
        float area = 0.0f;
        for (size_t t = 0; t < 6; t += 3)
        {
            const Vector3f& a = q.positions[size_t(q.triangles[t])];
            const Vector3f& b = q.positions[size_t(q.triangles[t + 1])];
            const Vector3f& c = q.positions[size_t(q.triangles[t + 2])];
            // Half the z of the cross product, negative for a clockwise turn. With corners (-6,
            // -20), (-6, 20) and (6, -20) it is 0.5 * (0 * 0 - 40 * 12) = -240.
            const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3;
            area += signedArea;
        }
        // Two triangles of -240 each. Since both are already known to be negative, the sum cannot
        // hide one that faces the other way.
        EXPECT_FLOAT_EQ(-480.0f, area);
    }
}

TEST(GeneratedQuads, ADiagonalQuadGivesABarTemplateItsSizeAndTextureRectangle)
{
    // What a bar reads from its template: corners 0, 1, 2 and the first two
    // texture corners.
    const QuadData q = ReadQuad("diagonal-quad 12 40");
    ASSERT_EQ(4u, q.positions.size());
    // Taken with the texture checks below, corner 0 is the top left one (u 0, v 1) and corner 1
    // the bottom right one (u 1, v 0), the two ends of a diagonal. Changing the corner order
    // breaks these lines even if the quad still looks the same.
    EXPECT_FLOAT_EQ(12.0f, std::fabs(q.positions[1].x - q.positions[2].x));
    EXPECT_FLOAT_EQ(40.0f, std::fabs(q.positions[1].y - q.positions[0].y));
    EXPECT_FLOAT_EQ(0.0f, q.uv[0].x);                        // the smallest u
    EXPECT_FLOAT_EQ(0.0f, q.uv[1].y);                        // the smallest v
    EXPECT_FLOAT_EQ(1.0f, std::fabs(q.uv[1].x - q.uv[0].x)); // the whole width
    EXPECT_FLOAT_EQ(1.0f, std::fabs(q.uv[0].y - q.uv[1].y)); // the whole height
}

// A quad given a texture rectangle shows exactly that part of the texture,
// each corner the rectangle's corner on its own side, in both corner orders.
TEST(GeneratedQuads, ATextureRectangleMapsOntoTheCornersOnTheirSides)
{
    for (const char* shape :
         {"quad 56 36 uv 0 0.25 1 0.5", "diagonal-quad 56 36 uv 0 0.25 1 0.5", "quad 24 24 uv 0.125 0.5 0.75 1"})
    {
        SCOPED_TRACE(shape);
        float left = 0, bottom = 0, right = 0, top = 0;
        // The expected rectangle is read from the shape's own text, so the two cannot drift apart;
        // every shape in the list must contain "uv". For the last one, a corner at right and
        // bottom must get (0.75, 0.5).
        ASSERT_EQ(4, std::sscanf(std::strstr(shape, "uv") + 2, "%f %f %f %f", &left, &bottom, &right, &top));
        const QuadData q = ReadQuad(shape);
        ASSERT_EQ(4u, q.positions.size());
        for (size_t i = 0; i < 4; i++)
        {
            EXPECT_FLOAT_EQ(q.positions[i].x > 0 ? right : left, q.uv[i].x) << "corner " << i;
            EXPECT_FLOAT_EQ(q.positions[i].y > 0 ? top : bottom, q.uv[i].y) << "corner " << i;
        }
    }
}

TEST(GeneratedQuads, ABadTextureRectangleIsRefused)
{
    InitializeDataBuilderClasses();
    // One mistake each: a number missing, a top above 1, left beyond right, no height, a number
    // too many, and a wrong keyword. All must answer with the expected form.
    for (const char* shape : {"quad 12 40 uv 0 0 1", "quad 12 40 uv 0 0 1 1.5", "quad 12 40 uv 0.5 0 0.25 1",
                              "quad 12 40 uv 0 0.5 1 0.5", "quad 12 40 uv 0 0 1 1 2", "quad 12 40 rect 0 0 1 1"})
    {
        std::string error;
        EXPECT_EQ(nullptr, CreateGeneratedMesh(shape, error)) << shape;
        EXPECT_NE(std::string::npos, error.find("uv <left> <bottom> <right> <top>")) << shape << ": " << error;
    }
}

TEST(GeneratedQuads, AShapeWithAWrongSizeIsRefusedWithTheShapesKnown)
{
    InitializeDataBuilderClasses();
    // A missing height, a zero width, an extra number and an unknown name. The last shows that a
    // name not recognised is answered with the known shapes as well.
    for (const char* shape : {"diagonal-quad 12", "diagonal-quad 0 40", "diagonal-quad 12 40 1", "diagonalquad"})
    {
        std::string error;
        EXPECT_EQ(nullptr, CreateGeneratedMesh(shape, error)) << shape;
        EXPECT_NE(std::string::npos, error.find("diagonal-quad <width> <height>")) << shape << ": " << error;
    }
}
// A grid covers its rectangle with cells x cells squares, every triangle
// facing the quad's way, every vertex inside it (a cloth's particles).
TEST(GeneratedQuads, AGridCutsTheQuadIntoSquaresFacingTheSameWay)
{
    const QuadData q = ReadQuad("grid 3 2 4");
    // Four cells a side make 5 x 5 vertices, shared between neighbouring squares, and 16 squares
    // of two triangles with three indices each.
    ASSERT_EQ(25u, q.positions.size());
    ASSERT_EQ(4u * 4u * 6u, q.triangles.size());
    float area = 0.0f;
    for (size_t t = 0; t < q.triangles.size(); t += 3)
    {
        const Vector3f& a = q.positions[size_t(q.triangles[t])];
        const Vector3f& b = q.positions[size_t(q.triangles[t + 1])];
        const Vector3f& c = q.positions[size_t(q.triangles[t + 2])];
        const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3;
        area += signedArea;
    }
    // The 3 x 2 rectangle, negative because every triangle turns clockwise.
    EXPECT_FLOAT_EQ(-6.0f, area);
    for (size_t i = 0; i < q.positions.size(); i++)
    {
        EXPECT_LE(std::fabs(q.positions[i].x), 1.5f);
        EXPECT_LE(std::fabs(q.positions[i].y), 1.0f);
        // u runs evenly across the width: x = -1.5 gives 0, x = 0 gives 0.5 and x = 1.5 gives 1.
        EXPECT_FLOAT_EQ(q.positions[i].x / 3.0f + 0.5f, q.uv[i].x);
    }

    InitializeDataBuilderClasses();
    // The cell count is required, and both 0 and 257 are out of its range; a zero width and a
    // fifth value are refused too.
    for (const char* shape : {"grid 3 2", "grid 3 2 0", "grid 3 2 257", "grid 0 2 4", "grid 3 2 4 1"})
    {
        std::string error;
        EXPECT_EQ(nullptr, CreateGeneratedMesh(shape, error)) << shape;
        EXPECT_NE(std::string::npos, error.find("grid <width> <height> <cells>")) << shape << ": " << error;
    }
}

// The closed shapes: every triangle turns clockwise seen from outside (its
// cross product points away from the centre, as the quad's points to -z),
// the vertices lie on the surface asked for, and the normals point out of it.
struct ClosedShapeCase
{
    const char* shape;
    size_t vertices;
    // Whole triangles, not indices; the test multiplies by three.
    size_t triangles;
    float halfX, halfY, halfZ; // the bounds' half sizes
    // Picks the surface check: distance from the centre, with halfX as the radius, or else each
    // vertex being a corner of the box.
    bool sphere;
};

TEST(GeneratedClosedShapes, CubesAndSpheresFaceOutwardWithTheirNormals)
{
    // A cube has four vertices for each of its six faces, as corners that meet need different
    // normals. The sphere's counts fit 24 slices by 16 bands: one extra column and row of
    // vertices, and a single triangle per slice in the two bands at the poles, so 24 * (14 * 2 +
    // 2) = 720. Cube sizes are full edges, whereas the sphere's number is its radius.
    const ClosedShapeCase cases[] = {{"cube", 24, 12, 0.5f, 0.5f, 0.5f, false},
                                     {"cube 2 1 0.5", 24, 12, 1.0f, 0.5f, 0.25f, false},
                                     {"sphere", 25 * 17, 24 * 2 * 15, 0.5f, 0.5f, 0.5f, true},
                                     {"sphere 3", 25 * 17, 24 * 2 * 15, 3.0f, 3.0f, 3.0f, true}};
    InitializeDataBuilderClasses();
    for (const ClosedShapeCase& c : cases)
    {
        SCOPED_TRACE(c.shape);
        std::string error;
        Object* object = CreateGeneratedMesh(c.shape, error);
        ASSERT_NE(nullptr, object) << error;
        Mesh& mesh = static_cast<Mesh&>(*object);
        ASSERT_EQ(c.vertices, size_t(mesh.GetVertexCount()));
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        std::vector<int32_t> triangles;
        mesh.GetTriangles(triangles);
        ASSERT_EQ(c.triangles * 3, triangles.size());
        // Reads the mesh's own vertex data, unlike the copied positions, so the mesh must live
        // until the checks are done.
        const StrideIterator<Vector3f> normals =
            mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        ASSERT_TRUE(normals.IsValid()) << "no normals";
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f& a = positions[size_t(triangles[t])];
            const Vector3f& b = positions[size_t(triangles[t + 1])];
            const Vector3f& d = positions[size_t(triangles[t + 2])];
            const Vector3f u = b - a, v = d - a;
            const Vector3f cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
            const Vector3f centre = (a + b + d) * (1.0f / 3.0f);
            // The shapes are convex and centred on the origin, so a triangle's centre also gives
            // the outward direction. On the x = 0.5 face, edges (0, 1, 0) and (0, 0, 1) have the
            // cross product (1, 0, 0), and the dot product is 0.5. A triangle without area gives 0
            // and fails too.
            EXPECT_GT(cross.x * centre.x + cross.y * centre.y + cross.z * centre.z, 0.0f)
                << "triangle " << t / 3 << " faces inward or has no area";
        }
        for (size_t i = 0; i < positions.size(); i++)
        {
            const Vector3f p = positions[i], n = normals[i];
            // Unit length and direction are checked apart, since a normal of the right length
            // could still point inward.
            EXPECT_NEAR(1.0f, std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1e-5f) << "vertex " << i;
            EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0.0f) << "normal " << i << " points inward";
            if (c.sphere)
                EXPECT_NEAR(c.halfX, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1e-5f) << "vertex " << i;
            else
                EXPECT_TRUE(std::fabs(std::fabs(p.x) - c.halfX) < 1e-6f &&
                            std::fabs(std::fabs(p.y) - c.halfY) < 1e-6f && std::fabs(std::fabs(p.z) - c.halfZ) < 1e-6f)
                    << "vertex " << i << " is not a corner";
        }
        // A reference into the mesh, so the deletion has to come after these lines. Extents are
        // half sizes, and a sphere must reach its full radius on all three axes.
        const AABB& bounds = mesh.GetLocalAABB();
        EXPECT_NEAR(c.halfX, bounds.m_Extent.x, 1e-5f);
        EXPECT_NEAR(c.halfY, bounds.m_Extent.y, 1e-5f);
        EXPECT_NEAR(c.halfZ, bounds.m_Extent.z, 1e-5f);
        DeleteObjectNowSkipPersistence(object);
    }
}

TEST(GeneratedClosedShapes, AWrongSizeIsRefusedWithTheForm)
{
    InitializeDataBuilderClasses();
    // Pairs of a bad shape and the form its error must show. A cube takes no size or all three, so
    // two are refused; zero, negative, surplus and non-numeric sizes are refused as well.
    const char* cases[][2] = {{"cube 1 2", "cube <width> <height> <depth>"},
                              {"cube 1 2 0", "cube <width> <height> <depth>"},
                              {"cube 1 2 3 4", "cube <width> <height> <depth>"},
                              {"sphere -1", "sphere <radius>"},
                              {"sphere 1 2", "sphere <radius>"},
                              {"sphere big", "sphere <radius>"}};
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(nullptr, CreateGeneratedMesh(c[0], error)) << c[0];
        EXPECT_NE(std::string::npos, error.find(c[1])) << c[0] << ": " << error;
    }
}
} // namespace GeneratedQuadsTestsDetail
