/*
 * Checks how canvas elements are sorted by depth, merged into batches and built into meshes. The
 * first three tests call ComputeDepths, SortElements and MakeBatches directly on hand-made
 * elements. The fixture tests go through BuildMeshes and inspect the mesh map it fills, which
 * needs the Mesh class registered first. Elements refer to vertex vectors by raw pointer, so each
 * test keeps its vectors alive until the build is done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/UI/CanvasBatching.h"

namespace CanvasBatchingTests
{
using UI::CanvasBatchElement;
using UI::CanvasMeshMap;
namespace CB = UI::CanvasBatching;

// Vertices for n quads of 1 x 1 at the origin, all of one colour.
std::vector<UIVertex> QuadVertices(int quads, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
{
    std::vector<UIVertex> out(size_t(quads) * 4);
    for (size_t i = 0; i < out.size(); ++i)
    {
        // The corners run (0, 0), (1, 0), (1, 1), (0, 1) for i % 4 from 0 to 3, so index 2 is the
        // corner where both coordinates are 1.
        out[i].position = Vector3f(float(i % 4 == 1 || i % 4 == 2), float(i % 4 >= 2), 0.0f);
        out[i].color = color;
    }
    return out;
}

// The element points into the given vector without copying it, so the vector must outlive the
// element and must not be resized meanwhile. Null or empty vertices give a null pointer and a
// count of 0. Fields not set here, such as colour, group alpha and matrix, keep their defaults.
CanvasBatchElement Element(int order, int material, int texture, float x, float y, float w, float h,
                           const std::vector<UIVertex>* vertices)
{
    CanvasBatchElement e;
    e.orderIndex = order;
    e.materialID = material;
    e.textureID = texture;
    e.rectX = x;
    e.rectY = y;
    e.rectWidth = w;
    e.rectHeight = h;
    e.vertices = vertices != nullptr && !vertices->empty() ? vertices->data() : nullptr;
    e.vertexCount = vertices != nullptr ? int32_t(vertices->size()) : 0;
    return e;
}

class CanvasBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before initialisation so that Mesh is among the classes that get
        // initialised; BuildMeshes creates Mesh objects.
        Mesh::RegisterClass();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        CB::ClearMeshes(m_Meshes);
        // The colour space function is global. The colour test installs its own, which must not
        // stay behind for later tests.
        SetActiveColorSpaceFunc(nullptr);
    }
    CanvasMeshMap m_Meshes;
};

TEST(CanvasBatchSort, DepthsAndOrderFollowOverlapsMaterialsAndTextures)
{
    const std::vector<UIVertex> quad = QuadVertices(1);
    // Elements by order index; the expected draw order lists order indices.
    struct Case
    {
        const char* name;
        std::vector<CanvasBatchElement> elements;
        std::vector<int> depths;
        std::vector<int> drawOrder;
    };
    // Material 0 and no vertices would each get an ordinary element dropped; the nestedCanvas flag
    // alone keeps this one. Its order index 9 makes it easy to spot in the draw order.
    CanvasBatchElement placeholder = Element(9, 0, 0, 0, 0, 10, 10, nullptr);
    placeholder.nestedCanvas = 1;
    // In the last case element 1 overlaps element 0 with another material and rises to depth 1.
    // Element 2 starts at x 12, past element 0's end at 10, and overlaps only element 1, whose
    // material it shares, so it stays at 1. Element 3 overlaps element 2 with another material and
    // lands on 2.
    const Case cases[] = {
        {"apart, different materials: smaller material first",
         {Element(0, 7, 0, 0, 0, 10, 10, &quad), Element(1, 3, 0, 50, 50, 10, 10, &quad)},
         {0, 0},
         {1, 0}},
        {"overlapping, same material and texture: hierarchy order",
         {Element(0, 3, 5, 0, 0, 10, 10, &quad), Element(1, 3, 5, 5, 5, 10, 10, &quad)},
         {0, 0},
         {0, 1}},
        {"overlapping, other texture: one level up",
         {Element(0, 3, 5, 0, 0, 10, 10, &quad), Element(1, 3, 6, 5, 5, 10, 10, &quad)},
         {0, 1},
         {0, 1}},
        {"touching edges overlap",
         {Element(0, 7, 0, 0, 0, 10, 10, &quad), Element(1, 3, 0, 10, 0, 10, 10, &quad)},
         {0, 1},
         {0, 1}},
        {"no vertices or no material: dropped, but a placeholder stays",
         {Element(0, 3, 0, 0, 0, 10, 10, nullptr), Element(1, 0, 0, 0, 0, 10, 10, &quad), placeholder,
          Element(2, 3, 0, 0, 0, 10, 10, &quad)},
         {-1, -1, 0, 1},
         {9, 2}},
        {"a chain lifts each level once per change of material",
         {Element(0, 1, 0, 0, 0, 10, 10, &quad), Element(1, 2, 0, 5, 0, 10, 10, &quad),
          Element(2, 2, 0, 12, 0, 10, 10, &quad), Element(3, 1, 0, 20, 0, 10, 10, &quad)},
         {0, 1, 1, 2},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<UI::CanvasSortKey> keys;
        CB::ComputeDepths(c.elements.data(), int(c.elements.size()), keys);
        std::vector<int> depths;
        // The keys come back in input order, one for each element, with -1 for a dropped one.
        // SortElements instead returns the survivors in draw order, along with their number.
        for (const UI::CanvasSortKey& k : keys)
            depths.push_back(k.depth);
        EXPECT_EQ(c.depths, depths);
        std::vector<CanvasBatchElement> sorted;
        EXPECT_EQ(int(c.drawOrder.size()), CB::SortElements(c.elements.data(), int(c.elements.size()), sorted));
        std::vector<int> order;
        for (const CanvasBatchElement& e : sorted)
            order.push_back(e.orderIndex);
        EXPECT_EQ(c.drawOrder, order);
    }
}

TEST(CanvasBatchSort, BucketsOfSixteenFindTheSameDepthsAsComparingEveryPair)
{
    const std::vector<UIVertex> quad = QuadVertices(1);
    std::vector<CanvasBatchElement> elements;
    // A fixed seed keeps the sequence the same from run to run.
    uint32_t seed = 12345;
    auto next = [&seed](int range)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits of
        // such a generator repeat quickly, so the next line shifts eight of them away. The range
        // must be above 0.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    // The compiler chooses the order in which the arguments call next, so layouts may differ
    // between builds. That does no harm, because the expected depths are computed from these same
    // elements. About one element in ten gets no vertices and must be dropped.
    for (int i = 0; i < 150; ++i)
        elements.push_back(Element(i, 1 + next(3), next(2), float(next(200)), float(next(200)), float(5 + next(30)),
                                   float(5 + next(30)), next(10) == 0 ? nullptr : &quad));
    std::vector<UI::CanvasSortKey> keys;
    CB::ComputeDepths(elements.data(), int(elements.size()), keys);
    // A plain quadratic reference: each element is compared with all earlier ones. The value -1
    // marks a dropped element, which later ones must ignore.
    std::vector<int> expected(elements.size(), -1);
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const CanvasBatchElement& a = elements[i];
        if (a.vertexCount == 0)
            continue;
        int depth = 0;
        for (size_t k = 0; k < i; ++k)
        {
            const CanvasBatchElement& b = elements[k];
            // The comparisons are strict, so rectangles that merely touch count as overlapping, as
            // in the table test above.
            const bool apart = a.rectX + a.rectWidth < b.rectX || b.rectX + b.rectWidth < a.rectX ||
                               a.rectY + a.rectHeight < b.rectY || b.rectY + b.rectHeight < a.rectY;
            if (expected[k] == -1 || apart)
                continue;
            const bool same = a.materialID == b.materialID && a.textureID == b.textureID;
            // An element may share the depth of an overlapped one it can batch with, and must
            // otherwise lie one above it. Over a matching element at depth 2 and a different one
            // at depth 1, both give 2.
            depth = std::max(depth, same ? expected[k] : expected[k] + 1);
        }
        expected[i] = depth;
    }
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(expected[i], keys[i].depth) << "element " << i;
}

TEST(CanvasBatchSort, BatchesMergeEqualNeighboursAcrossDepthsAndIsolatePlaceholders)
{
    const std::vector<UIVertex> two = QuadVertices(2);
    std::vector<CanvasBatchElement> sorted = {Element(0, 1, 0, 0, 0, 1, 1, &two), Element(1, 1, 0, 0, 0, 1, 1, &two),
                                              Element(2, 1, 0, 0, 0, 1, 1, nullptr), Element(3, 2, 0, 0, 0, 1, 1, &two),
                                              Element(5, 2, 0, 0, 0, 1, 1, &two)};
    CanvasBatchElement placeholder;
    placeholder.nestedCanvas = 1;
    // Goes between the two material 2 elements. They would merge as neighbours, so their separate
    // batches show that a placeholder breaks a run.
    sorted.insert(sorted.begin() + 4, placeholder);
    std::vector<UI::CanvasBatch> batches;
    CB::MakeBatches(sorted, batches);
    struct Expected
    {
        int vertices, elements, geometry;
    };
    // Elements 0 and 1 bring 8 vertices each and element 2 none, yet it still counts in the first
    // batch: 16 vertices, 3 elements. The placeholder's batch holds one element and no geometry.
    const Expected expected[] = {{16, 3, 1}, {8, 1, 1}, {0, 1, 0}, {8, 1, 1}};
    ASSERT_EQ(std::size(expected), batches.size());
    for (size_t i = 0; i < batches.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].vertices, batches[i].vertexCount);
        EXPECT_EQ(expected[i].elements, batches[i].elementCount);
        EXPECT_EQ(expected[i].geometry, batches[i].geometry);
    }
}

TEST_F(CanvasBatchingTest, SeventyThousandVerticesSplitIntoTwoMeshesAtBatchBoundaries)
{
    // 70 batches of 1000 vertices (250 quads), each of its own material.
    const std::vector<UIVertex> block = QuadVertices(250);
    std::vector<CanvasBatchElement> elements;
    // Each element is 1 wide at a step of 2, so none overlap, all lie at depth 0 and the rising
    // material alone decides the order. Distinct materials also keep the batches from merging.
    for (int i = 0; i < 70; ++i)
        elements.push_back(Element(i, 100 + i, 0, float(i) * 2.0f, 0, 1, 1, &block));
    CB::BuildMeshes(elements.data(), int(elements.size()), m_Meshes, 1.0f);
    ASSERT_EQ(2u, m_Meshes.size());
    struct Expected
    {
        int number, subMeshes, vertices, firstMaterial;
    };
    // After 65 batches the first mesh holds 65000 vertices; one more would make 66000, beyond what
    // 16-bit indices reach. The other 5 batches go to the second mesh, whose first material is
    // therefore 100 + 65 = 165.
    for (const Expected& e : {Expected{0, 65, 65000, 100}, Expected{1, 5, 5000, 165}})
    {
        SCOPED_TRACE(e.number);
        const UI::CanvasMeshEntry& entry = m_Meshes.at(e.number);
        Mesh* mesh = entry.GetMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ("BatchedMesh", std::string(mesh->GetName()));
        EXPECT_EQ(kHideAndDontSave, mesh->GetHideFlags());
        EXPECT_EQ(uint32_t(e.vertices), mesh->GetVertexCount());
        ASSERT_EQ(uint32_t(e.subMeshes), mesh->GetSubMeshCount());
        ASSERT_EQ(size_t(e.subMeshes), entry.materialIDs.size());
        EXPECT_EQ(e.firstMaterial, entry.materialIDs[0]);
        for (int s = 0; s < e.subMeshes; ++s)
        {
            const SubMesh& sub = mesh->GetSubMesh(uint32_t(s));
            // 250 quads of 6 indices each.
            ASSERT_EQ(1500u, sub.indexCount) << s;
            EXPECT_EQ(uint32_t(s) * 1000u, sub.firstVertex) << s;
            EXPECT_EQ(1000u, sub.vertexCount) << s;
        }
        // Indices count from the start of the mesh, not of the sub-mesh, so the second sub-mesh
        // begins at 1000.
        const uint16_t* indices = mesh->GetSubMeshIndexPointer(1);
        const std::vector<uint16_t> firstQuad(indices, indices + 6);
        EXPECT_EQ((std::vector<uint16_t>{1000, 1001, 1002, 1002, 1003, 1000}), firstQuad);
    }
    // A second rebuild replaces the mesh objects.
    const int oldMesh = m_Meshes.at(0).meshID;
    // One element now fits in the first mesh. The old mesh object must be gone, so its ID resolves
    // to null, while the second entry stays in the map with nothing to draw.
    CB::BuildMeshes(elements.data(), 1, m_Meshes, 1.0f);
    EXPECT_NE(oldMesh, m_Meshes.at(0).meshID);
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(oldMesh).Resolve());
    EXPECT_EQ(0, m_Meshes.at(1).GetDrawableSubMeshCount());
    EXPECT_TRUE(m_Meshes.at(1).materialIDs.empty());
}

TEST_F(CanvasBatchingTest, AnOversizedBatchLeavesItsMeshWithoutGeometryAndDrawsNothing)
{
    // 17500 quads are 70000 vertices in a single element, which cannot be split because meshes
    // divide only between batches.
    const std::vector<UIVertex> huge = QuadVertices(17500);
    const std::vector<UIVertex> small = QuadVertices(1);
    const CanvasBatchElement elements[] = {Element(0, 1, 0, 0, 0, 1, 1, &huge), Element(1, 2, 0, 5, 5, 1, 1, &small)};
    // Has to exist before the build so that it catches the message logged during it.
    PreLogCapture logs;
    CB::BuildMeshes(elements, 2, m_Meshes, 1.0f);
    EXPECT_NE(nullptr, logs.Find("Canvas element contains more than 65535 vertices. This is not supported"));
    // Entry 0 stays empty, entry 1 belongs to the oversized batch and entry 2 holds the small
    // quad.
    ASSERT_EQ(3u, m_Meshes.size());
    EXPECT_TRUE(m_Meshes.at(0).materialIDs.empty());
    // The entry keeps its material but its mesh has no sub-mesh to draw.
    EXPECT_EQ(std::vector<int32_t>{1}, m_Meshes.at(1).materialIDs);
    EXPECT_EQ(0u, m_Meshes.at(1).GetMesh()->GetSubMeshCount());
    EXPECT_EQ(0, m_Meshes.at(1).GetDrawableSubMeshCount());
    // The canvas's other mesh is still built.
    EXPECT_EQ(1, m_Meshes.at(2).GetDrawableSubMeshCount());
    EXPECT_EQ(1, CB::CountSubMeshes(m_Meshes));
}

TEST_F(CanvasBatchingTest, VertexColoursTakeElementColourGroupAndCanvasAlphaAndColourSpace)
{
    struct Case
    {
        const char* name;
        bool linear;
        ColorRGBA32 vertex;
        ColorRGBAf element;
        float group, canvas;
        ColorRGBA32 expected;
    };
    // Group, canvas and element alpha multiply with the vertex alpha: 255 * 0.5 * 0.5 is 63.75 and
    // rounds to 64. In linear space sRGB 128 becomes 55. An alpha of 1.002 gives 255.51, which
    // would round to 256 and wrap to 0 in a byte if it were not limited.
    const Case cases[] = {
        {"canvas alpha 0.5 is 128/255", false, {255, 255, 255, 255}, {1, 1, 1, 1}, 1.0f, 0.5f, {255, 255, 255, 128}},
        {"linear converts the colour, never alpha",
         true,
         {128, 128, 128, 128},
         {1, 1, 1, 1},
         1.0f,
         1.0f,
         {55, 55, 55, 128}},
        {"element colour and group alpha multiply",
         false,
         {200, 100, 255, 255},
         {0.5f, 1, 0, 0.5f},
         0.5f,
         1.0f,
         {100, 100, 0, 64}},
        {"an alpha just above 1 stays opaque", false, {10, 20, 30, 255}, {1, 1, 1, 1}, 1.0f, 1.002f, {10, 20, 30, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the build, since the conversion happens while the vertices are written. The
        // unary plus turns each lambda into a plain function pointer, so both branches have one
        // type.
        SetActiveColorSpaceFunc(c.linear ? +[] { return 1; } : +[] { return 0; });
        const std::vector<UIVertex> quad = QuadVertices(1, c.vertex);
        CanvasBatchElement e = Element(0, 1, 0, 0, 0, 1, 1, &quad);
        e.color = c.element;
        e.groupAlpha = c.group;
        CB::BuildMeshes(&e, 1, m_Meshes, c.canvas);
        Mesh* mesh = m_Meshes.at(0).GetMesh();
        ASSERT_EQ(4u, mesh->GetVertexCount());
        // All four vertices share one colour, so any index would do.
        const ColorRGBA32 got = mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[2];
        EXPECT_EQ(c.expected.r, got.r);
        EXPECT_EQ(c.expected.g, got.g);
        EXPECT_EQ(c.expected.b, got.b);
        EXPECT_EQ(c.expected.a, got.a);
    }
}

TEST_F(CanvasBatchingTest, VerticesMoveIntoCanvasSpaceWithNormalisedNormalsAndBounds)
{
    // Six vertices make one whole quad and two left over, hence 4 vertices and 6 indices in the
    // checks below.
    std::vector<UIVertex> quad = QuadVertices(1);
    // Trailing vertices that make no whole quad are left out.
    quad.resize(6, quad[0]);
    for (UIVertex& v : quad)
    {
        v.normal = Vector3f(0, 0, -1);
        v.tangent = Vector4f(1, 0, 0, -1);
        v.uv0 = Vector2f(0.25f, 0.75f);
    }
    CanvasBatchElement e = Element(0, 1, 0, 0, 0, 1, 1, &quad);
    // Scale 2, a quarter turn about z, moved by (10, 20, 0).
    e.matrix.SetIdentity();
    // The matrix is stored by columns: entries 0 and 1 are the image of the x axis, 4 and 5 that
    // of the y axis, and 12 and 13 the translation.
    e.matrix[0] = 0;
    e.matrix[1] = 2;
    e.matrix[4] = -2;
    e.matrix[5] = 0;
    e.matrix[10] = 2;
    e.matrix[12] = 10;
    e.matrix[13] = 20;
    CB::BuildMeshes(&e, 1, m_Meshes, 1.0f);
    Mesh* mesh = m_Meshes.at(0).GetMesh();
    ASSERT_EQ(4u, mesh->GetVertexCount());
    const VertexData& data = mesh->GetVertexData();
    const Vector3f p2 = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[2];
    // Corner (1, 1) maps to x = -2 * 1 + 10 = 8 and y = 2 * 1 + 20 = 22.
    EXPECT_FLOAT_EQ(8.0f, p2.x);
    EXPECT_FLOAT_EQ(22.0f, p2.y);
    const Vector3f n = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[0];
    // The scale of 2 would leave a length of 2; normalising brings the normal and the tangent back
    // to 1. The tangent turns from x to y and its w passes through unchanged.
    EXPECT_FLOAT_EQ(-1.0f, n.z);
    const Vector4f t = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent)[0];
    EXPECT_NEAR(0.0f, t.x, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, t.y);
    EXPECT_FLOAT_EQ(-1.0f, t.w);
    EXPECT_FLOAT_EQ(0.75f, data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0)[3].y);
    const AABB& bounds = mesh->GetLocalAABB();
    // The turned quad spans x 8 to 10 and y 20 to 22, so its centre lies at x 9.
    EXPECT_FLOAT_EQ(8.0f, bounds.GetMin().x);
    EXPECT_FLOAT_EQ(10.0f, bounds.GetMax().x);
    EXPECT_FLOAT_EQ(22.0f, bounds.GetMax().y);
    EXPECT_FLOAT_EQ(9.0f, mesh->GetSubMesh(0).localAABB.m_Center.x);
    EXPECT_EQ(6u, mesh->GetSubMesh(0).indexCount);
}

TEST_F(CanvasBatchingTest, APlaceholderFormsItsOwnSubMeshWithoutIndices)
{
    const std::vector<UIVertex> quad = QuadVertices(1);
    CanvasBatchElement placeholder = Element(1, 0, 0, 20, 20, 5, 5, nullptr);
    placeholder.nestedCanvas = 1;
    // The three rectangles are apart, so all have depth 0. The two quads of material 1 then become
    // neighbours and merge into one sub-mesh of 12 indices.
    const CanvasBatchElement elements[] = {Element(0, 1, 0, 0, 0, 1, 1, &quad), placeholder,
                                           Element(2, 1, 0, 40, 40, 1, 1, &quad)};
    CB::BuildMeshes(elements, 3, m_Meshes, 1.0f);
    const UI::CanvasMeshEntry& entry = m_Meshes.at(0);
    // The placeholder's material 0 sorts it first at depth 0.
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), entry.nestedFlags);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), entry.materialIDs);
    ASSERT_EQ(2u, entry.GetMesh()->GetSubMeshCount());
    EXPECT_EQ(0u, entry.GetMesh()->GetSubMesh(0).indexCount);
    EXPECT_EQ(12u, entry.GetMesh()->GetSubMesh(1).indexCount);
}

TEST_F(CanvasBatchingTest, ACanvasWithoutElementsKeepsAnEmptyFirstMesh)
{
    // A null array is allowed with a count of 0. Entry 0 must still hold a mesh object, only
    // without vertices or sub-meshes.
    CB::BuildMeshes(nullptr, 0, m_Meshes, 0.0f);
    ASSERT_EQ(1u, m_Meshes.size());
    ASSERT_NE(nullptr, m_Meshes.at(0).GetMesh());
    EXPECT_EQ(0u, m_Meshes.at(0).GetMesh()->GetVertexCount());
    EXPECT_EQ(0, CB::CountSubMeshes(m_Meshes));
}
} // namespace CanvasBatchingTests
