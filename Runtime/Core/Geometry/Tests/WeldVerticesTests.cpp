/*
 * Checks that WeldVertices merges equal vertices, compacts the positions and optional attributes
 * in place and rewrites the indices to match. It returns true when something was merged, and false
 * when there was nothing to merge or the input was rejected. Several tests resolve the triangles
 * through Corners before and after welding, since the buffers may change but the resulting corner
 * positions may not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Geometry/WeldVertices.h"

namespace
{
// Resolves the triangles to positions, so tests can check the shape survived.
std::vector<Vector3f> Corners(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
{
    std::vector<Vector3f> corners;
    // The checked access makes an index left pointing past the compacted positions throw instead
    // of reading beyond the vector.
    for (uint16_t i : indices)
        corners.push_back(positions.at(i));
    return corners;
}

TEST(WeldVertices, QuadOfTwoTrianglesKeepsFourCorners)
{
    // Vertex 3 repeats vertex 0 and vertex 4 repeats vertex 2. The survivors close up, so old
    // vertex 5 becomes 3 and the indices turn into 0, 1, 2, 0, 2, 3.
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
    const std::vector<Vector3f> before = Corners(positions, indices);

    ASSERT_TRUE(WeldVertices(positions, nullptr, indices));
    const std::vector<Vector3f> expectedPositions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(positions, expectedPositions) << "unique vertices not kept in first-seen order";
    const std::vector<uint16_t> expectedIndices = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(indices, expectedIndices);
    EXPECT_EQ(Corners(positions, indices), before) << "welding changed the triangles' shape";
}

TEST(WeldVertices, NothingToMergeLeavesBuffersUntouched)
{
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The reversed order would reveal any rewriting of the indices, even one that kept the same
    // triangle.
    std::vector<uint16_t> indices = {2, 1, 0};
    EXPECT_FALSE(WeldVertices(positions, nullptr, indices));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{2, 1, 0}));
}

TEST(WeldVertices, AttributesDecideWhetherEqualPositionsMerge)
{
    // Each case gives two vertices the same position, so their attributes alone decide the result.
    struct Case
    {
        const char* what;
        WeldVertexAttributes second;
        // The float is compared with a tolerance lying between 5e-7 and 1e-5, while the integer
        // words must match exactly. Changing the first and the last word in turn shows that both
        // ends of the array take part.
        bool merged;
    } cases[] = {
        {"identical", {0.5f, {1, 2, 3, 4}}, true},
        {"first within tolerance", {0.5f + 5e-7f, {1, 2, 3, 4}}, true},
        {"first beyond tolerance", {0.5f + 1e-5f, {1, 2, 3, 4}}, false},
        {"last word differs", {0.5f, {1, 2, 3, 5}}, false},
        {"first word differs", {0.5f, {9, 2, 3, 4}}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3f> positions = {{1, 2, 3}, {1, 2, 3}};
        std::vector<WeldVertexAttributes> attributes = {{0.5f, {1, 2, 3, 4}}, c.second};
        // Uses the second vertex twice, so a merge has to redirect both references to 0.
        std::vector<uint16_t> indices = {0, 1, 1};
        EXPECT_EQ(WeldVertices(positions, &attributes, indices), c.merged) << c.what;
        EXPECT_EQ(positions.size(), c.merged ? 1u : 2u) << c.what;
        EXPECT_EQ(attributes.size(), positions.size()) << c.what << ": attributes not compacted with positions";
        EXPECT_EQ(indices, c.merged ? (std::vector<uint16_t>{0, 0, 0}) : (std::vector<uint16_t>{0, 1, 1})) << c.what;
    }
}

TEST(WeldVertices, CompactsAttributesAlongsidePositions)
{
    // Vertex 2 duplicates vertex 0, so vertex 3 moves down to slot 2. Its position and its word 12
    // must arrive there together, and index 3 must become 2.
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    std::vector<WeldVertexAttributes> attributes = {{0.0f, {10}}, {1.0f, {11}}, {0.0f, {10}}, {2.0f, {12}}};
    std::vector<uint16_t> indices = {0, 1, 2, 2, 3, 0};
    ASSERT_TRUE(WeldVertices(positions, &attributes, indices));
    ASSERT_EQ(positions.size(), 3u);
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(positions[2], Vector3f(2, 0, 0));
    EXPECT_EQ(attributes[2].m_Words[0], 12u) << "attributes no longer match their positions";
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 0, 0, 2, 0}));
}

TEST(WeldVertices, ManyDuplicatesAcrossAGrid)
{
    // Each grid point appears once per quad corner that touches it; every
    // duplicate must find its original even with crowded hash buckets.
    const int n = 20;
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const Vector3f quad[4] = {{float(x), float(y), 0},
                                      {float(x + 1), float(y), 0},
                                      {float(x + 1), float(y + 1), 0},
                                      {float(x), float(y + 1), 0}};
            // Taken before the four corners are added, so it is the index of the quad's first
            // vertex. The grid creates 20 x 20 x 4 = 1600 vertices, well within 16-bit indices.
            const uint16_t base = static_cast<uint16_t>(positions.size());
            for (const Vector3f& p : quad)
                positions.push_back(p);
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(base + k));
        }
    const std::vector<Vector3f> before = Corners(positions, indices);
    ASSERT_TRUE(WeldVertices(positions, nullptr, indices));
    // A grid of 20 x 20 quads has 21 x 21 = 441 distinct points; an interior point starts out with
    // four copies.
    EXPECT_EQ(positions.size(), size_t((n + 1) * (n + 1)));
    EXPECT_EQ(Corners(positions, indices), before);
}

TEST(WeldVertices, RejectsInconsistentInputWithoutChangingIt)
{
    // The two positions are equal and would merge, so unchanged sizes prove that the input was
    // rejected before any welding took place.
    std::vector<Vector3f> positions = {{0, 0, 0}, {0, 0, 0}};
    std::vector<uint16_t> badIndices = {0, 1, 7};
    EXPECT_FALSE(WeldVertices(positions, nullptr, badIndices)) << "index past the vertices accepted";
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(badIndices, (std::vector<uint16_t>{0, 1, 7}));

    // One attribute entry for two positions: the arrays run in parallel, so their lengths must
    // agree.
    std::vector<WeldVertexAttributes> shortAttributes(1);
    std::vector<uint16_t> indices = {0, 1};
    EXPECT_FALSE(WeldVertices(positions, &shortAttributes, indices)) << "attribute count mismatch accepted";
    EXPECT_EQ(positions.size(), 2u);

    std::vector<Vector3f> none;
    std::vector<uint16_t> noIndices;
    // Empty buffers have nothing to merge, hence false.
    EXPECT_FALSE(WeldVertices(none, nullptr, noIndices));
}
} // namespace
