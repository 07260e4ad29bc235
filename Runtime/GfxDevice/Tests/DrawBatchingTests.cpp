/*
 * Tests the batching paths of a recording device: static batches, dynamic batches fed one mesh or
 * many at a time, immediate mode, skinning jobs, and the queue that gathers renderers into runs.
 * The dynamic tests mostly work out the expected bytes with TransformVertices or single-mesh
 * calls, draw between Begin and End, then compare the chunk the null buffer holds. Other tests
 * read the device's calls back as text or its running statistics. The kernel, the batch drawers
 * and the current device are process-wide, so whatever a fixture or test installs is taken out
 * again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
class DrawBatching : public RecordingDeviceTest
{
protected:
    // The cast is unchecked. It relies on the recording device handing out the null buffer, whose
    // chunk bytes and indices can be read after the batch has ended.
    NullDynamicVBO& Dynamic() { return static_cast<NullDynamicVBO&>(device.GetDynamicVBO()); }

    // A batch of draws[0] and draws[1], both of source, the first through the
    // single-mesh entry (with product, its matrix times its scale) or both
    // through the many-mesh one; returns the written vertices.
    const std::vector<uint8_t>& DrawTwo(uint32_t mask, const Matrix4x4f& product, DynamicBatchSource& source,
                                        const DynamicBatchMeshDraw* draws, bool aloneFirst)
    {
        // Room for exactly two quads: 2 x 4 vertices and 2 x 6 indices.
        device.BeginDynamicBatching(channels, mask, 8, 12, kPrimitiveTriangles);
        if (aloneFirst)
        {
            // The source's own plan slot is passed, so the second mesh, which comes through the
            // other entry, meets whatever the first one left there. The product must already hold
            // the scale, as this entry takes a single matrix.
            device.DynamicBatchMesh(product, source.vertices, 0, 4, source.indices, 0, 6, &source.plan);
            device.DynamicBatchMeshes(draws + 1, 1);
        }
        else
            device.DynamicBatchMeshes(draws, 2);
        device.EndDynamicBatching(kNoScaleTransform);
        // This refers to the buffer's own bytes, so a caller has to compare or copy them before it
        // draws another batch.
        return Dynamic().GetChunkVertexBytes();
    }

    // What the batch just ended left: its vertex bytes and indices, the
    // errors logged since log began, the meshes, vertices and triangles it
    // counted.
    struct Outcome
    {
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        std::vector<std::string> refusals;
        std::vector<int> counts;
    };
    // Takes the result out by value so that two batches can be compared after both have run. The
    // statistics add up from batch to batch, so callers clear them before Begin, and they make the
    // log capture first so that refusals are caught.
    Outcome TakeOutcome(const PreLogCapture& log)
    {
        Outcome out{Dynamic().GetChunkVertexBytes(), Dynamic().GetChunkIndices(), {}, {}};
        for (const CapturedLog& entry : log.Entries())
            out.refusals.push_back(entry.message);
        const GfxDeviceStats& stats = device.GetRunningStats();
        out.counts = {stats.batchedDrawCalls, stats.batchedVertices, stats.batchedTriangles};
        return out;
    }
    // Vertices, indices, refusals and counts are compared apart, so a failure tells which of them
    // differs between the two ways of drawing.
    static void ExpectSameOutcome(const Outcome& a, const Outcome& b, const std::string& what)
    {
        EXPECT_EQ(a.vertices, b.vertices) << what;
        EXPECT_EQ(a.indices, b.indices) << what;
        EXPECT_EQ(a.refusals, b.refusals) << what;
        EXPECT_EQ(a.counts, b.counts) << what;
    }

    VertexChannelBindings channels;
};

// Positions only, or positions then normals, in one stream.
struct Mesh
{
    std::vector<float> floats;
    // The view points into floats. A copied Mesh would go on reading the array of the one it was
    // copied from, and the view is good only as long as its Mesh lives.
    VertexDataView view = {};
    Mesh(std::vector<float> values, uint32_t channelMask)
        : floats(std::move(values))
    {
        view.data = reinterpret_cast<const uint8_t*>(floats.data());
        const uint32_t stride = VertexStrideForChannelMask(channelMask);
        // The vertex count follows from the float count: 24 floats of positions alone are 96
        // bytes, and at a stride of 12 that makes 8 vertices.
        view.vertexCount = uint32_t(floats.size() * sizeof(float) / stride);
        view.streams[0] = {channelMask, 0, stride};
    }
};
} // namespace

// The first strip has three indices, an odd number, so its last index is repeated once more. The
// join then repeats 2 and 3, giving 0 1 2, 2, 2 3, 3 4 5 6. The second strip's own first index
// lands at position 6, an even one, so its triangles face the same way as before. The ten indices
// count as 10 - 2 = 8 triangles, those without area included.
TEST_F(DrawBatching, StripsAreJoinedByDegenerateTrianglesAndOddStripsKeepTheirWinding)
{
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6};
    NullVBO vbo(device);
    device.BeginStaticBatching(channels, kPrimitiveTriangleStripDeprecated);
    device.StaticBatchMesh(0, 3, {indices, 7}, 0, 3);
    // The fourth argument is in bytes: 3 x 2 = 6 skips the first strip's three indices. The other
    // numbers are counts of vertices and indices.
    device.StaticBatchMesh(3, 4, {indices, 7}, 3 * sizeof(uint16_t), 4);
    device.EndStaticBatching(vbo, Matrix4x4f::Identity(), kNoScaleTransform);
    EXPECT_THAT(vbo.GetLastDrawnIndices(), ElementsAre(0, 1, 2, 2, 2, 3, 3, 4, 5, 6))
        << "3 + 1 (odd repeat) + 2 (join) + 4";
    EXPECT_EQ("DrawCustomIndexed(ptr, 1, \"[0 1 2 2 2 3 3 4 5 6]\", 0, 7, 7)", device.GetCalls().back());
    EXPECT_EQ(1, device.GetRunningStats().batches);
    EXPECT_EQ(2, device.GetRunningStats().batchedDrawCalls);
    EXPECT_EQ(8, device.GetRunningStats().batchedTriangles) << "a strip of 10 indices";
    EXPECT_EQ(7, device.GetRunningStats().batchedVertices);
}

// The indices already address the shared vertex buffer and are copied unchanged. Only the range of
// vertices given to the draw is worked out from the meshes.
TEST_F(DrawBatching, AStaticBatchDrawsAtItsMatrixTheRangeOfVerticesItsMeshesUse)
{
    const uint16_t indices[] = {10, 11, 12, 20, 21, 22};
    NullVBO vbo(device);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    // The mesh with the higher vertices is added first, so the range cannot be taken from the
    // first and last mesh. It has to be the smallest start, 10, and the largest end, 20 + 3 = 23.
    device.StaticBatchMesh(20, 3, {indices, 6}, 6, 3);
    device.StaticBatchMesh(10, 3, {indices, 6}, 0, 3);
    // Clearing here lets the call numbers below count from what ending the batch does.
    device.ClearCalls();
    device.EndStaticBatching(vbo, matrix, kOddNegativeScaleTransform);
    EXPECT_EQ("SetNormalizationBackface(0, true)", device.GetCalls()[1]);
    // The last number is the sum of the meshes' vertices, 3 + 3 = 6, and not the width of the
    // range, which is 13.
    EXPECT_EQ("DrawCustomIndexed(ptr, 0, \"[20 21 22 10 11 12]\", 10, 23, 6)", device.GetCalls()[2])
        << "no joins between triangle lists; range from the smallest first to the largest end vertex";
    EXPECT_EQ(2, device.GetRunningStats().batchedTriangles);
}

// Starting at byte 2 and reading three indices would end at byte 8 of a buffer of 6. The whole
// mesh is refused instead of being cut to the two indices that fit, so nothing is left for the
// draw.
TEST_F(DrawBatching, AStaticBatchNeverReadsPastAMeshsIndices)
{
    PreLogCapture log;
    const uint16_t indices[] = {0, 1, 2};
    NullVBO vbo(device);
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 3, {indices, 3}, 2, 3);
    device.EndStaticBatching(vbo, Matrix4x4f::Identity(), kNoScaleTransform);
    EXPECT_TRUE(log.Contains("Static batch mesh reads past its index buffer"));
    EXPECT_EQ(0, device.CountCalls("DrawCustomIndexed")) << "an empty batch draws nothing";
}

// A quad a b c d is written as the triangles a b c and a c d, so four indices become six. The
// chunk must be asked for with the triangle count, 8 / 4 x 6 = 12, before any mesh arrives.
TEST_F(DrawBatching, DynamicQuadsBecomeTrianglesAddressingTheChunk)
{
    const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7};
    Mesh mesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0}, 1u << kShaderChannelVertex);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 0, 0));
    device.BeginDynamicBatching(channels, 1u << kShaderChannelVertex, 8, 8, kPrimitiveQuads);
    EXPECT_EQ("GetChunk(1, 8, 12, 6)", device.GetCalls().back()) << "12 triangle indices, drawn as indexed triangles";
    device.DynamicBatchMesh(matrix, mesh.view, 0, 8, {quads, 8}, 0, 8, nullptr);
    device.EndDynamicBatching(kNoScaleTransform);
    EXPECT_THAT(Dynamic().GetChunkIndices(), ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
    const float* positions = reinterpret_cast<const float*>(Dynamic().GetChunkVertexBytes().data());
    // Float 15 is the x of the vertex at index 5, as a position takes three floats. It was 3 and
    // the matrix adds 10.
    EXPECT_EQ(10.0f, positions[0]);
    EXPECT_EQ(13.0f, positions[15]) << "the sixth vertex moved by the matrix";
    EXPECT_EQ("DrawChunk(6, \"[0 1 2 0 2 3 4 5 6 4 6 7]\", 8)", device.GetCalls().back());
    EXPECT_EQ(4, device.GetRunningStats().batchedTriangles);
    EXPECT_EQ(1, device.GetRunningStats().batchedDrawCalls);
}

// The second mesh uses only the vertices 1 and 2 of its view, and only those are written, behind
// the three already there. Its indices move by 3 - 1 = 2, so 1 and 2 become 3 and 4.
TEST_F(DrawBatching, LaterMeshesOfADynamicBatchAreOffsetToTheirVertices)
{
    const uint16_t triangle[] = {0, 1, 2};
    Mesh mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, 1u << kShaderChannelVertex);
    device.BeginDynamicBatching(channels, 1u << kShaderChannelVertex, 6, 6, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f::Identity(), mesh.view, 0, 3, {triangle, 3}, 0, 3, nullptr);
    device.DynamicBatchMesh(Matrix4x4f::Identity(), mesh.view, 1, 2, {triangle + 1, 2}, 0, 2, nullptr);
    device.EndDynamicBatching(kNoScaleTransform);
    EXPECT_THAT(Dynamic().GetChunkIndices(), ElementsAre(0, 1, 2, 3, 4)) << "indices minus first vertex plus written";
}

TEST_F(DrawBatching, EveryIndexIsMovedByTheMeshsOffsetWhateverTheCountAndWrapsAt16Bits)
{
    // Counts around the blocks the indices are moved in; offsets up, down,
    // and across the 16-bit wrap.
    const struct
    {
        uint32_t count;
        uint32_t firstVertex;
        uint16_t base;
    } cases[] = {
        {1, 0, 0}, {3, 2, 2}, {4, 0, 9},     {5, 7, 7},      {6, 0, 3},
        {7, 3, 3}, {8, 1, 1}, {9, 0, 65534}, {13, 5, 65530}, {20, 6, 4},
    };
    Mesh mesh(std::vector<float>(12 * 3, 1.0f), 1u << kShaderChannelVertex);
    // A first mesh of three vertices puts the tested one at vertex 3. Without it no case could
    // move indices up, and a first vertex of 0 would give no move at all.
    const uint16_t lead[] = {0, 1, 2};
    for (const auto& c : cases)
    {
        std::vector<uint16_t> indices;
        // As 5 leaves 1 when divided by 4, the indices run through base to base + 3 again and
        // again. From 65534 they are 65534, 65535, 0, 1, and with an offset of +3 they must come
        // out as 1, 2, 3, 4.
        for (uint32_t i = 0; i < c.count; ++i)
            indices.push_back(uint16_t(c.base + (i * 5) % 4));
        // The index room is exact, so code that wrote whole blocks past the last index would go
        // beyond what was asked for.
        device.BeginDynamicBatching(channels, 1u << kShaderChannelVertex, 8, 3 + c.count, kPrimitiveTriangles);
        device.DynamicBatchMesh(Matrix4x4f::Identity(), mesh.view, 0, 3, {lead, 3}, 0, 3, nullptr);
        device.DynamicBatchMesh(Matrix4x4f::Identity(), mesh.view, c.firstVertex, 4, {indices.data(), c.count}, 0,
                                c.count, nullptr);
        device.EndDynamicBatching(kNoScaleTransform);
        // The second mesh starts at vertex 3 of the batch: its indices move by 3 - firstVertex (as ints, then cut to 16
        // bits).
        std::vector<uint16_t> expected(lead, lead + 3);
        for (const uint16_t index : indices)
            expected.push_back(uint16_t(int(index) + 3 - int(c.firstVertex)));
        EXPECT_THAT(Dynamic().GetChunkIndices(), ElementsAreArray(expected)) << c.count << " indices";
    }
}

// The matrix doubles and adds 5 in z: the position (1, 0, 0) becomes (2, 0, 5), while the normal
// stays at length 1 and the translation does not touch it. The tangent's direction is treated the
// same way and its fourth number, -1, is carried over as it is. Channels come out in the order
// position, normal, uv, tangent.
TEST_F(DrawBatching, NormalsAreTurnedButNotScaledAndTangentsKeepTheirHandedness)
{
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                          (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
    Mesh mesh({1, 0, 0, /*normal*/ 1, 0, 0, /*uv*/ 0.25f, 0.75f, /*tangent*/ 0, 1, 0, -1}, mask);
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 2, 2));
    matrix.SetPosition(Vector3f(0, 0, 5));
    std::vector<uint8_t> out(VertexStrideForChannelMask(mask));
    uint8_t* end = TransformVertices(matrix, mesh.view, mask, 0, 1, out.data());
    // The returned pointer is one past the last byte written. This catches a vertex written too
    // short or too long before its floats are read.
    ASSERT_EQ(out.data() + out.size(), end);
    const float* f = reinterpret_cast<const float*>(out.data());
    EXPECT_THAT(std::vector<float>(f, f + 12),
                ElementsAreArray({2.0f, 0.0f, 5.0f, 1.0f, 0.0f, 0.0f, 0.25f, 0.75f, 0.0f, 1.0f, 0.0f, -1.0f}));
}

TEST_F(DrawBatching, PositionsAreMovedAndTheOtherChannelsCopiedFromWhicheverStreamHoldsThem)
{
    // Two vertices: positions in stream 0, then a colour and uvs side by side in stream 1.
    struct Colour
    {
        uint8_t rgba[4];
        float u, v;
    };
    // The matrix below scales by (2, 3, 1) and adds (10, 0, -1), so (1, 2, 3) becomes (12, 6, 2)
    // and (-1, 0, 0.5) becomes (8, 0, -0.5).
    const float positions[] = {1, 2, 3, -1, 0, 0.5f};
    const Colour rest[] = {{{10, 20, 30, 40}, 0.25f, 0.5f}, {{50, 60, 70, 80}, 0.75f, 1.0f}};
    std::vector<uint8_t> bytes(sizeof(positions) + sizeof(rest));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), rest, sizeof(rest));
    VertexDataView view = {};
    view.data = bytes.data();
    view.vertexCount = 2;
    view.streams[0] = {1u << kShaderChannelVertex, 0, 12};
    // The second stream starts behind the 24 bytes of positions. A colour and its uvs take 4 + 8 =
    // 12 bytes, so both streams have the same stride but different starts.
    view.streams[1] = {(1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0), uint32_t(sizeof(positions)),
                       uint32_t(sizeof(Colour))};
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 3, 1));
    matrix.SetPosition(Vector3f(10, 0, -1));
    const uint32_t vertex = 1u << kShaderChannelVertex, colour = 1u << kShaderChannelColor,
                   uv = 1u << kShaderChannelTexCoord0;
    // The second case asks for uvs but not for the colour stored before them, so the uvs must be
    // found 4 bytes into their stream's vertex. The last case starts at vertex 1, which has to
    // shift the reading in both streams.
    const struct
    {
        uint32_t mask;
        uint32_t firstVertex;
        std::vector<float> position; // per vertex written
        bool colour, uv;
    } cases[] = {
        {vertex, 0, {12, 6, 2, 8, 0, -0.5f}, false, false},
        {vertex | uv, 0, {12, 6, 2, 8, 0, -0.5f}, false, true},
        {vertex | colour | uv, 0, {12, 6, 2, 8, 0, -0.5f}, true, true},
        {vertex | colour, 1, {8, 0, -0.5f}, true, false},
    };
    for (const auto& c : cases)
    {
        const uint32_t count = uint32_t(c.position.size() / 3);
        std::vector<uint8_t> out(VertexStrideForChannelMask(c.mask) * count);
        uint8_t* end = TransformVertices(matrix, view, c.mask, c.firstVertex, count, out.data());
        ASSERT_EQ(out.data() + out.size(), end) << c.mask;
        // The cursor steps over the channels in the order they are written: position, then colour
        // if asked for, then uv. The values are copied out of the byte buffer instead of being
        // read through cast pointers.
        const uint8_t* at = out.data();
        for (uint32_t v = 0; v < count; ++v)
        {
            float p[3];
            std::memcpy(p, at, sizeof(p));
            at += sizeof(p);
            EXPECT_THAT(p, ElementsAreArray(&c.position[v * 3], 3)) << c.mask << " vertex " << v;
            const Colour& source = rest[c.firstVertex + v];
            if (c.colour)
            {
                EXPECT_EQ(0, std::memcmp(at, source.rgba, 4)) << c.mask << " vertex " << v;
                at += 4;
            }
            if (c.uv)
            {
                float t[2];
                std::memcpy(t, at, sizeof(t));
                at += sizeof(t);
                EXPECT_THAT(t, ElementsAre(source.u, source.v)) << c.mask << " vertex " << v;
            }
        }
    }
}

// Batched positions carry the bits of the matrix's own product, with its sums
// in its order (a sum taken in another order gives other bits for these), in
// each of the batch's position loops: alone, before a uv set, before others.
TEST_F(DrawBatching, AMovedPositionHasTheBitsOfTheMatrixsOwnProduct)
{
    // Floats near 1e8 are 8 apart, so the order of a sum matters. In the first case x is made of
    // 1e8, -1e8, 1 and 1e-8: (1e8 - 1e8) + 1 gives 1, but 1e8 + (1 - 1e8) gives 0. The arrays are
    // in the matrix's storage order, with the translation in entries 12 to 14.
    struct Case
    {
        const char* what;
        float m[16];
        float point[3];
    } const cases[] = {
        {"cancelling terms", {1e8f, 1, 0, 0, -1e8f, 0, 0, 0, 1, 1e8f, 0, 0, 1e-8f, -1e8f, 0, 1}, {1, 1, 1}},
        {"a rotation and a far translation",
         {0.8660254f, 0.5f, 0, 0, -0.5f, 0.8660254f, 0, 0, 0, 0, 1, 0, 123456.7f, -98765.4f, 0.1f, 1},
         {0.3f, -0.7f, 2.5f}},
        {"negative zeros", {-0.0f, 0, 0, 0, 0, -0.0f, 0, 0, 0, 0, -0.0f, 0, -0.0f, -0.0f, -0.0f, 1}, {1, 1, 1}},
        {"tiny and huge", {1e-30f, 3e30f, 1, 0, 1e-30f, -3e30f, 1, 0, 1, 1, 1e-38f, 0, 0, 0, 0, 1}, {1e-10f, 1, 1e30f}},
    };
    const uint32_t vertex = 1u << kShaderChannelVertex, colour = 1u << kShaderChannelColor,
                   uv = 1u << kShaderChannelTexCoord0;
    for (const Case& c : cases)
    {
        Matrix4x4f matrix;
        std::memcpy(matrix.m_Data, c.m, sizeof(c.m));
        // The matrix's own function sets the expected value, so if its order of sums changes, the
        // batch's loops have to change with it.
        const Vector3f expected = matrix.MultiplyPoint3(Vector3f(c.point[0], c.point[1], c.point[2]));
        // One interleaved vertex: position, colour, uv.
        float source[6] = {c.point[0], c.point[1], c.point[2], 0, 0.25f, 0.75f};
        VertexDataView view = {};
        view.data = reinterpret_cast<const uint8_t*>(source);
        view.vertexCount = 1;
        view.streams[0] = {vertex | colour | uv, 0, 24};
        // All three channel sets read the same 24-byte vertex, so only the loop that writes it
        // differs from one to the next.
        for (const uint32_t mask : {vertex, vertex | uv, vertex | colour | uv})
        {
            std::vector<uint8_t> out(VertexStrideForChannelMask(mask));
            TransformVertices(matrix, view, mask, 0, 1, out.data());
            // Compared as bytes because == calls 0.0 and -0.0 equal, and the negative zero case is
            // there to tell them apart.
            EXPECT_EQ(0, std::memcmp(out.data(), &expected, sizeof(expected)))
                << c.what << ", channel set " << mask << ": the position's sums were taken in another order";
        }
    }
}

TEST_F(DrawBatching, ABatchWritesWhatTheTransformWritesForEveryViewEvenOfSharedData)
{
    // Views over one buffer read as different layouts, batched in turn and
    // again under another channel set: each must be read by its own layout.
    std::vector<float> floats(64);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = float(i) * 0.5f - 3.0f;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(floats.data());
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    // The three views share one data pointer. In the first a vertex starts every 20 bytes. In the
    // second positions are 12 apart and uvs begin at byte 100, and the third differs from that
    // only in its uvs beginning at 140. A layout remembered by the data pointer alone would
    // therefore be wrong.
    VertexDataView interleaved = {};
    interleaved.data = data;
    interleaved.vertexCount = 3;
    interleaved.streams[0] = {vertex | uv, 0, 20};
    VertexDataView split = interleaved;
    split.streams[0] = {vertex, 0, 12};
    split.streams[1] = {uv, 100, 8};
    VertexDataView offset = split;
    offset.streams[1] = {uv, 140, 8};
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 3, 1));
    matrix.SetPosition(Vector3f(7, -1, 0.5f));
    const uint16_t indices[] = {0, 1, 2};
    // Views come back after others were used, so a remembered layout must be found again and not
    // just kept from the mesh before.
    const VertexDataView* views[] = {&interleaved, &split, &interleaved, &offset, &split};
    // The last set has no positions at all, so the batch must also write vertices that the matrix
    // does not touch.
    for (const uint32_t mask : {vertex | uv, vertex, uv})
    {
        std::vector<uint8_t> expected(VertexStrideForChannelMask(mask) * 2 * std::size(views));
        uint8_t* at = expected.data();
        device.BeginDynamicBatching(channels, mask, 16, 16, kPrimitiveTriangles);
        uint32_t first = 0;
        for (const VertexDataView* view : views)
        {
            at = TransformVertices(matrix, *view, mask, first, 2, at);
            device.DynamicBatchMesh(matrix, *view, first, 2, {indices, 3}, 0, 2, nullptr);
            // The first vertex alternates between 0 and 1, as a layout may be shared by two meshes
            // but the place they start at may not.
            first = 1 - first;
        }
        device.EndDynamicBatching(kNoScaleTransform);
        EXPECT_EQ(expected, Dynamic().GetChunkVertexBytes())
            << "channel set " << mask << ": a view read with another view's layout";
    }
}

// A caller's plan slot kept from batch to batch under other channel sets:
// each batch must make the slot's plan again, and every mesh after the first
// read it, writing what the transform writes.
TEST_F(DrawBatching, APlanSlotServesOnlyTheBatchItWasMadeIn)
{
    std::vector<float> floats(40);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = float(i) * 0.75f - 5.0f;
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(floats.data());
    view.vertexCount = 4;
    view.streams[0] = {vertex, 0, 12};
    view.streams[1] = {uv, 60, 8};
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(4, 4, 1));
    matrix.SetPosition(Vector3f(-3, 9, 0.25f));
    const uint16_t indices[] = {0, 2, 1, 0, 3, 2};
    // The slot lives outside the loop and is handed to all four batches, so each batch after the
    // first finds a plan made for another channel set.
    DynamicBatchPlanSlot slot;
    for (const uint32_t mask : {vertex | uv, vertex, uv, vertex | uv})
    {
        // Four vertices from the first mesh and three from the second, which starts at vertex 1.
        std::vector<uint8_t> expected(VertexStrideForChannelMask(mask) * 7);
        uint8_t* at = TransformVertices(matrix, view, mask, 0, 4, expected.data());
        TransformVertices(matrix, view, mask, 1, 3, at);
        device.BeginDynamicBatching(channels, mask, 8, 12, kPrimitiveTriangles);
        device.DynamicBatchMesh(matrix, view, 0, 4, {indices, 6}, 0, 6, &slot);
        // The second mesh reads the slot the first one filled. It has another first vertex and
        // count, so these cannot be part of what is taken from the plan.
        device.DynamicBatchMesh(matrix, view, 1, 3, {indices, 6}, 0, 6, &slot);
        device.EndDynamicBatching(kNoScaleTransform);
        EXPECT_EQ(expected, Dynamic().GetChunkVertexBytes()) << "channel set " << mask << ": a stale plan read";
    }
}

// More views than the batch keeps plans for, each of its own buffer and met
// twice far apart, in two layouts: a plan found past a taken slot, or made
// again over one, must be the view's own.
TEST_F(DrawBatching, ABatchOfManyViewsReadsEachByItsOwnLayout)
{
    constexpr size_t kViews = 300;
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    std::vector<std::vector<float>> buffers(kViews, std::vector<float>(40));
    std::vector<VertexDataView> views(kViews);
    for (size_t i = 0; i < kViews; ++i)
    {
        for (size_t f = 0; f < buffers[i].size(); ++f)
            buffers[i][f] = float(i) + float(f) * 0.25f;
        // Even views keep position and uv together in 20 bytes; odd ones have their uvs in a
        // second stream from byte 80. Neighbouring views thus differ in layout, and a plan taken
        // from the wrong one gives other bytes.
        VertexDataView& view = views[i];
        view.data = reinterpret_cast<const uint8_t*>(buffers[i].data());
        view.vertexCount = 2;
        if (i % 2 == 0)
            view.streams[0] = {vertex | uv, 0, 20};
        else
        {
            view.streams[0] = {vertex, 0, 12};
            view.streams[1] = {uv, 80, 8};
        }
    }
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 3, 1));
    matrix.SetPosition(Vector3f(7, -1, 0.5f));
    const uint16_t indices[] = {0, 1, 2};
    const uint32_t mask = vertex | uv;
    std::vector<uint8_t> expected(VertexStrideForChannelMask(mask) * 2 * 2 * kViews);
    uint8_t* at = expected.data();
    // There are 600 visits of two vertices each, which fill the 1200 vertices asked for exactly.
    device.BeginDynamicBatching(channels, mask, 4 * kViews, 6 * kViews, kPrimitiveTriangles);
    for (size_t visit = 0; visit < 2 * kViews; ++visit)
    {
        // The first 300 visits go in order. As 7 shares no factor with 300, the later ones meet
        // each view once more in another order: visit 300 is view 0, visit 301 is view 7.
        const VertexDataView& view = views[visit < kViews ? visit : (visit * 7) % kViews];
        at = TransformVertices(matrix, view, mask, 0, 2, at);
        device.DynamicBatchMesh(matrix, view, 0, 2, {indices, 3}, 0, 2, nullptr);
    }
    device.EndDynamicBatching(kNoScaleTransform);
    EXPECT_EQ(expected, Dynamic().GetChunkVertexBytes()) << "a view read with another view's plan";
}

// A sprite brings only positions and uvs; its colour, normal and tangent come from the call and
// the matrix and are the same at all its vertices. The second sprite has another colour, and its
// indices are moved by the three vertices before it.
TEST_F(DrawBatching, SpritesGetTheGivenColourAndTheMatrixNormalAndTangent)
{
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                          (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
    const SpriteVertex sprite[] = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{0, 1, 0}, {0, 1}}};
    const uint16_t indices[] = {0, 1, 2};
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(5, 0, 0));
    device.BeginDynamicBatching(channels, mask, 6, 6, kPrimitiveTriangles);
    device.DynamicBatchSprite(&matrix, sprite, 3, indices, 3, ColorRGBA32(255, 128, 0, 255));
    device.DynamicBatchSprite(&matrix, sprite, 3, indices, 3, ColorRGBA32(1, 2, 3, 4));
    device.EndDynamicBatching(kNoScaleTransform);
    EXPECT_THAT(Dynamic().GetChunkIndices(), ElementsAre(0, 1, 2, 3, 4, 5));
    // A vertex is 12 + 12 + 4 + 8 + 16 = 52 bytes, and this is the second one. The colour is at
    // byte 24, so the floats behind it start at 7: uv at 7 and 8, tangent from 9 to 12.
    const uint8_t* v1 = Dynamic().GetChunkVertexBytes().data() + VertexStrideForChannelMask(mask);
    const float* f = reinterpret_cast<const float*>(v1);
    EXPECT_EQ(6.0f, f[0]) << "position moved";
    EXPECT_EQ(-1.0f, f[5]) << "normal is minus the matrix's z axis";
    EXPECT_EQ(255, v1[24]);
    EXPECT_EQ(128, v1[25]);
    EXPECT_EQ(1.0f, f[7]) << "uv copied";
    EXPECT_EQ(1.0f, f[9]) << "tangent is the matrix's x axis";
    EXPECT_EQ(-1.0f, f[12]) << "with w -1";
}

// The counts follow from the topology: 12 / 3, 10 - 2, 8 / 4 x 2 as a quad is two triangles, then
// 6 / 2, 6 - 1 and 7. An unknown topology counts none.
TEST_F(DrawBatching, BatchStatisticsCountPrimitivesOfTheTopology)
{
    struct Case
    {
        int topology;
        int indices;
        int primitives;
    } cases[] = {{0, 12, 4}, {1, 10, 8}, {2, 8, 4}, {3, 6, 3}, {4, 6, 5}, {5, 7, 7}, {9, 7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.primitives, GetPrimitiveCountForIndices(c.topology, c.indices)) << "topology " << c.topology;
    // One call counts as one batch whatever it holds; its last number, 4, is how many draws went
    // into it.
    device.AddBatchingStats(12, 30, 4);
    EXPECT_EQ(1, device.GetRunningStats().batches);
    EXPECT_EQ(4, device.GetRunningStats().batchedDrawCalls);
}

namespace
{
// Moves every position by +1 in x; runs on job threads.
void ShiftKernel(SkinMeshInfo& info)
{
    // Input and output are stepped by their own strides, so this works on interleaved vertices
    // too. It touches no state but the job's own, which lets several jobs run at once.
    for (int v = 0; v < info.vertexCount; ++v)
    {
        float p[3];
        std::memcpy(p, static_cast<const uint8_t*>(info.inVertices) + v * info.inStride, sizeof(p));
        // Entry 12 is the x translation of the first bone, so a job whose bone was moved by 2
        // shifts its vertices by 1 + 2 = 3. A job without bones has no pose, and the check keeps
        // it at a shift of 1.
        p[0] += 1.0f + (info.cachedPose != nullptr ? info.cachedPose[0][12] : 0.0f);
        std::memcpy(static_cast<uint8_t*>(info.outVertices) + v * info.outStride, p, sizeof(p));
    }
}

// Installs the kernel for the length of one test. The pointer is shared by the whole process, so
// it is set back to null before the base fixture shuts down.
class SkinningJobs : public DrawBatching
{
protected:
    void SetUp() override
    {
        DrawBatching::SetUp();
        SetSkinMeshKernel(&ShiftKernel);
    }
    void TearDown() override
    {
        SetSkinMeshKernel(nullptr);
        DrawBatching::TearDown();
    }
};
} // namespace

// Four jobs with a buffer and a pose each, so a job that read another's data would give the wrong
// shift. Job i adds 1 + i: the vertices at x 0 and 5 end at 1 + i and 6 + i.
TEST_F(SkinningJobs, JobsWriteIntoTheMappedStreamWhichIsUnmappedAtTheEnd)
{
    CreateJobScheduler();
    // The jobs read these floats from other threads, so the vector must outlive EndSkinning.
    std::vector<float> source = {0, 0, 0, 5, 5, 5};
    std::vector<std::unique_ptr<NullVBO>> vbos;
    device.BeginSkinning(4);
    for (int i = 0; i < 4; ++i)
    {
        vbos.push_back(std::make_unique<NullVBO>(device));
        Mesh mesh(source, 1u << kShaderChannelVertex);
        vbos.back()->UpdateVertexData(mesh.view);
        SkinMeshInfo info;
        // The struct has no default values, so it is cleared before single fields are set. The
        // bone count must be set before the allocation, which takes its size from it, and the pose
        // exists only after that.
        info.Clear();
        info.inVertices = source.data();
        info.inStride = info.outStride = 12;
        info.vertexCount = 2;
        info.boneCount = 1;
        info.AllocateBuffers();
        info.cachedPose[0].SetTranslate(Vector3f(float(i), 0, 0));
        // No output pointer was set: the result has to land in the stream of the buffer passed
        // here.
        EXPECT_TRUE(device.SkinMesh(info, vbos.back().get()));
    }
    device.EndSkinning();
    DestroyJobScheduler();
    for (int i = 0; i < 4; ++i)
    {
        // Read only after skinning has ended and the scheduler is gone, when no job can still be
        // writing.
        const float* out = reinterpret_cast<const float*>(vbos[i]->GetVertexBytes().data());
        EXPECT_EQ(1.0f + i, out[0]) << "job " << i;
        EXPECT_EQ(6.0f + i, out[3]) << "job " << i;
        EXPECT_FALSE(vbos[i]->IsVertexStreamMapped(0)) << "job " << i;
    }
}

// The job already owns 128 bytes for two bones when the mapping fails, so the refusal happens with
// buffers allocated. As nothing was mapped, nothing may be unmapped when skinning ends.
TEST_F(SkinningJobs, AStreamThatCannotBeMappedQueuesNothing)
{
    NullVBO vbo(device);
    vbo.SetMapFails(true);
    SkinMeshInfo info;
    info.Clear();
    info.boneCount = 2;
    info.AllocateBuffers();
    device.BeginSkinning(1);
    EXPECT_FALSE(device.SkinMesh(info, &vbo));
    device.EndSkinning();
    EXPECT_EQ(0, device.CountCalls("UnmapVertexStream"));
}

TEST_F(SkinningJobs, WithoutAKernelNothingIsSkinned)
{
    // Undoes what the fixture's set-up did. The teardown sets null again, which does no harm.
    SetSkinMeshKernel(nullptr);
    PreLogCapture log;
    SkinMeshInfo info;
    info.Clear();
    device.BeginSkinning(1);
    // The vertex buffer is null, so the missing kernel has to be noticed before the buffer is
    // used.
    EXPECT_FALSE(device.SkinMesh(info, nullptr));
    device.EndSkinning();
    EXPECT_TRUE(log.Contains("No skinning kernel is installed"));
}

namespace
{
// The batcher keeps the matrices by address, so they outlive every Flush.
const Matrix4x4f kBatchIdentity;

// A renderer that draws nothing but writes its name and subset into the current device's call
// list. Type and particle mode are plain values given by the test, so any kind of renderer can be
// played without its real class.
class TracedRenderer final : public BatchableRenderer
{
public:
    TracedRenderer(const char* n, int t, int mode = 0)
        : name(n),
          type(t),
          particleMode(mode)
    {
    }
    int GetRendererType() const override { return type; }
    int GetParticleRenderMode() const override { return particleMode; }
    void Render(int subset, const BatchPass&) override
    {
        static_cast<NullGfxDevice&>(GetGfxDevice()).Trace(std::string("Render ") + name + " " + std::to_string(subset));
    }
    // Only the pointer is kept, so the text must live as long as the renderer. The tests pass
    // literals or strings held in a vector that no longer grows.
    const char* name;
    int type;
    int particleMode;
};

// Draws a run by writing the names of its instances in order on one line, so a test sees both how
// the run was cut and how it was sorted. The casts rely on the tests queueing only traced
// renderers.
void TraceBatch(const BatchInstance* instances, size_t count, const BatchPass&)
{
    std::string text = "Batch";
    for (size_t i = 0; i < count; ++i)
        text += std::string(" ") + static_cast<TracedRenderer*>(instances[i].renderer)->name;
    static_cast<NullGfxDevice&>(GetGfxDevice()).Trace(text);
}

// Registers the tracing drawer for meshes and particle systems. The drawers are static in the
// batch renderer, so the teardown removes them, or later tests would be sent here.
class BatchRendering : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        BatchRenderer::SetBatchDrawer(BatchableRenderer::kMeshRenderer, &TraceBatch);
        BatchRenderer::SetBatchDrawer(BatchableRenderer::kParticleSystemRenderer, &TraceBatch);
    }
    void TearDown() override
    {
        BatchRenderer::SetBatchDrawer(BatchableRenderer::kMeshRenderer, nullptr);
        BatchRenderer::SetBatchDrawer(BatchableRenderer::kParticleSystemRenderer, nullptr);
        RecordingDeviceTest::TearDown();
    }
    // Keeps only the lines that begin with Render or Batch, as the device also records other
    // calls. Searching backwards from position 0 can match only at the start of the text.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : device.GetCalls())
            if (call.rfind("Render", 0) == 0 || call.rfind("Batch", 0) == 0)
                draws.push_back(call);
        return draws;
    }
    // Only the addresses are used, as the identity of two passes; the numbers mean nothing.
    int passA = 0, passB = 0;
};
} // namespace

// The subsets 0 and 1 differ within the first run and do not split it. The sprite's other type
// does, and c cannot go back to the run of its type because that was drawn when the sprite came. A
// run of one goes through the renderer's own Render and not to the drawer.
TEST_F(BatchRendering, RunsOfOnePassAndTypeGoToTheirDrawerAndSinglesDrawAlone)
{
    TracedRenderer a("a", 1), b("b", 1), c("c", 1), sprite("s", 4);
    const BatchPass batched{&passA, nullptr, true};
    BatchRenderer batcher;
    batcher.Add(&a, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&b, 1, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&sprite, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&c, 2, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Flush();
    EXPECT_THAT(Draws(), ElementsAre("Batch a b", "Render s 0", "Render c 2"));
}

// A caller joins the open run without the array's checks as long as it has
// room, and through JoinOpenRun once it is full: the room counted must be
// exact (one more would be written past the array), and the run drawn must
// hold every instance, in order, the array grown once full.
TEST_F(BatchRendering, ARunJoinedUpToItsRoomAndThenGrownDrawsEveryInstanceInOrder)
{
    const BatchPass batched{&passA, nullptr, true};
    BatchRenderer batcher;
    // The first Add takes one place, so before instance i joins there are room - i left. Three
    // more instances than there is room make the array grow at i = room and then go on in the
    // grown array.
    const size_t room = batcher.GetSpareCapacity();
    ASSERT_GE(room, size_t(BatchRenderer::kInitialCapacity));
    // All names are made before the first renderer takes a pointer to one. Adding to the vector
    // later could move the strings and leave the renderers with dangling names.
    std::vector<std::string> names;
    for (size_t i = 0; i < room + 3; ++i)
        names.push_back("r" + std::to_string(i));
    std::vector<std::unique_ptr<TracedRenderer>> renderers;
    for (const std::string& name : names)
        renderers.push_back(std::make_unique<TracedRenderer>(name.c_str(), BatchableRenderer::kMeshRenderer));
    batcher.Add(renderers[0].get(), 0, batched, kBatchIdentity, kNoScaleTransform);
    std::string expected = "Batch r0";
    for (size_t i = 1; i < renderers.size(); ++i)
    {
        ASSERT_TRUE(batcher.JoinsOpenRun(batched, BatchableRenderer::kMeshRenderer)) << i;
        // Past this point the array has been grown, and how much spare room it has then is its own
        // choice.
        if (i <= room)
        {
            EXPECT_EQ(batcher.GetSpareCapacity(), room - i) << i;
        }
        if (batcher.GetSpareCapacity() > 0)
            batcher.JoinOpenRunWithinCapacity(renderers[i].get(), int(i), kBatchIdentity, kNoScaleTransform);
        else
            batcher.JoinOpenRun(renderers[i].get(), int(i), kBatchIdentity, kNoScaleTransform);
        expected += " " + names[i];
    }
    // The three past the room are still waiting, so growing the array neither drew the run nor
    // dropped part of it.
    EXPECT_EQ(batcher.GetPendingCount(), renderers.size());
    batcher.Flush();
    EXPECT_THAT(Draws(), ElementsAre(expected));
}

// There is no Flush here: x belongs to another pass, so its arrival draws a and b first, and the
// order on screen stays the order of adding. A pass that refuses batching leaves nothing waiting.
TEST_F(BatchRendering, APassWithoutBatchingDrawsEveryRendererAtOnce)
{
    TracedRenderer a("a", 1), b("b", 1), x("x", 1), y("y", 1);
    BatchRenderer batcher;
    batcher.Add(&a, 0, {&passA, nullptr, true}, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&b, 0, {&passA, nullptr, true}, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&x, 0, {&passB, nullptr, false}, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&y, 0, {&passB, nullptr, false}, kBatchIdentity, kNoScaleTransform);
    EXPECT_THAT(Draws(), ElementsAre("Batch a b", "Render x 0", "Render y 0"));
    EXPECT_EQ(0u, batcher.GetPendingCount());
}

TEST_F(BatchRendering, LentStorageKeepsItsArrayAndNeverDrawsWhatItHeld)
{
    TracedRenderer a("a", 1), b("b", 1), stale("z", 1);
    const BatchPass batched{&passA, nullptr, true};
    // An array that still holds an instance from elsewhere, with room for
    // more than the default capacity.
    std::vector<BatchInstance> storage;
    // The reserve is four times the default and each frame queues at most twice the default, so
    // the array has no reason to grow and its address must stay the same.
    storage.reserve(BatchRenderer::kInitialCapacity * 4);
    storage.push_back(BatchInstance{&kBatchIdentity, &stale, 0, kNoScaleTransform});
    const BatchInstance* array = storage.data();
    // Two frames, each lending the array taken back after the last.
    for (int frame = 0; frame < 2; ++frame)
    {
        // Taking over the array must also empty it. The stale renderer z would otherwise turn up
        // at the head of the first batch.
        BatchRenderer batcher(std::move(storage));
        EXPECT_EQ(0u, batcher.GetPendingCount());
        const size_t count = BatchRenderer::kInitialCapacity * 2;
        for (size_t i = 0; i < count; ++i)
            batcher.Add(i % 2 == 0 ? &a : &b, 0, batched, kBatchIdentity, kNoScaleTransform);
        // The other pass draws the long run and leaves this one instance waiting. Taking the
        // storage back then drops it undrawn, which is why no a stands alone in the expected
        // draws.
        batcher.Add(&a, 0, {&passB, nullptr, true}, kBatchIdentity, kNoScaleTransform);
        storage = batcher.TakeStorage();
        EXPECT_EQ(0u, batcher.GetPendingCount()) << "frame " << frame;
        // If a run still counted as open, a caller could add to it without checks, behind an
        // instance that is gone.
        EXPECT_FALSE(batcher.JoinsOpenRun({&passB, nullptr, true}, BatchableRenderer::kMeshRenderer))
            << "frame " << frame << ": a run is open over the dropped instance";
        EXPECT_TRUE(storage.empty()) << "the unflushed instance is dropped";
        EXPECT_EQ(array, storage.data()) << "frame " << frame << ": the array was made again";
        // The renderer works on after giving the array back.
        batcher.Add(&b, 0, batched, kBatchIdentity, kNoScaleTransform);
        batcher.Flush();
    }
    std::string expected = "Batch";
    for (size_t i = 0; i < BatchRenderer::kInitialCapacity * 2; ++i)
        expected += i % 2 == 0 ? " a" : " b";
    // A frame gives the long batch, then the single b that was added after the array was handed
    // back.
    EXPECT_THAT(Draws(), ElementsAre(expected, "Render b 0", expected, "Render b 0"));
}

// Only billboard particles wait for a batch. Both draws of m come before the batch of p and q
// although the second was added after them: a renderer that is drawn at once does not flush the
// open run here.
TEST_F(BatchRendering, SkinnedMeshesAndMeshParticlesAreNeverBatched)
{
    TracedRenderer skinned("k", 2), meshParticles("m", 8, 4), billboards1("p", 8, 0), billboards2("q", 8, 1);
    const BatchPass batched{&passA, nullptr, true};
    BatchRenderer batcher;
    batcher.Add(&skinned, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&meshParticles, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&billboards1, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&billboards2, 0, batched, kBatchIdentity, kNoScaleTransform);
    // Into the open run of batched particles: drawn at once all the same.
    batcher.Add(&meshParticles, 0, batched, kBatchIdentity, kNoScaleTransform);
    batcher.Flush();
    EXPECT_THAT(Draws(), ElementsAre("Render k 0", "Render m 0", "Render m 0", "Batch p q"));
}

namespace
{
// A device whose texture generation the test switches.
class TexGenDevice final : public RecordingGfxDevice
{
public:
    // The answers are plain fields, so a test can change them between two calls to Add.
    bool IsAnyPositionRequiredForTexGen() const override { return position; }
    bool IsAnyNormalRequiredForTexGen() const override { return normal; }
    bool position = false;
    bool normal = false;
};
} // namespace

// Texture generation from positions or normals keeps renderers out of a
// batch; after any draw the device is asked again.
TEST_F(BatchRendering, TextureGenerationIsAskedAgainAfterEveryDraw)
{
    TexGenDevice texGen;
    // This device is now the current one, so the draws are recorded on it and not on the
    // fixture's. That is also why they are read from it by hand below instead of through Draws.
    SetGfxDevice(&texGen);
    TracedRenderer a("a", 1), b("b", 1), c("c", 1), d("d", 1), e("e", 1), f("f", 1), g("g", 1);
    const BatchPass first{&passA, nullptr, true}, second{&passB, nullptr, true};
    BatchRenderer batcher;
    batcher.Add(&a, 0, first, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&b, 0, first, kBatchIdentity, kNoScaleTransform);
    // The flush ends the first run. The answer got for it must not be kept, even though the next
    // renderer has the same pass and type.
    batcher.Flush();
    // The same pass after its flush: now generating from positions.
    texGen.position = true;
    batcher.Add(&c, 0, first, kBatchIdentity, kNoScaleTransform);
    // Drawn at once; no longer generating, the next one waits for a batch.
    texGen.position = false;
    batcher.Add(&d, 0, first, kBatchIdentity, kNoScaleTransform);
    batcher.Add(&e, 0, first, kBatchIdentity, kNoScaleTransform);
    batcher.Flush();
    texGen.normal = true;
    batcher.Add(&f, 0, second, kBatchIdentity, kNoScaleTransform);
    // The same pass and type right after a draw made at once: asked again, still generating.
    batcher.Add(&g, 0, second, kBatchIdentity, kNoScaleTransform);
    // Both f and g were drawn as they came, so nothing is left that would need a flush.
    EXPECT_EQ(0u, batcher.GetPendingCount());
    std::vector<std::string> draws;
    for (const std::string& call : texGen.GetCalls())
        if (call.rfind("Render", 0) == 0 || call.rfind("Batch", 0) == 0)
            draws.push_back(call);
    EXPECT_THAT(draws, ElementsAre("Batch a b", "Render c 0", "Batch d e", "Render f 0", "Render g 0"));
    // The local device dies with this test, so the fixture's must be current again before the
    // teardown runs.
    SetGfxDevice(&device);
}

// A caller told that its instances join the open run queues them without
// Add's checks: the answer must be yes only where Add would only have queued
// into that run, whichever check made to differ in the middle of a run, and
// the draws made must be those Add alone makes.
TEST_F(BatchRendering, AnOpenRunIsJoinedOnlyWhereAddWouldOnlyQueueIntoIt)
{
    struct Step
    {
        const char* name;
        int type;
        // 0: the first pass, 1: the second, 2: the first without batching.
        int pass;
        // -1: left, 0: none, 1: generated from positions.
        int texGen;
        bool flushBefore;
        // The answer expected from JoinsOpenRun just before this step is added.
        bool joins;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    const int kMesh = BatchableRenderer::kMeshRenderer, kSprite = BatchableRenderer::kSpriteRenderer;
    const int kSkinned = BatchableRenderer::kSkinnedMeshRenderer;
    const int kParticles = BatchableRenderer::kParticleSystemRenderer;
    // Particles answer no even when two follow each other, because the question carries only pass
    // and type, and whether they may be batched also depends on their render mode. In the case
    // where generation starts after the run is open, b still joins: the device was asked when the
    // run was opened and nothing has been drawn since. In the case before it, a and b are drawn at
    // once and c is the first to open a run.
    const Case cases[] = {
        {"one pass and type",
         {{"a", kMesh, 0, -1, false, false}, {"b", kMesh, 0, -1, false, true}, {"c", kMesh, 0, -1, false, true}}},
        {"another pass",
         {{"a", kMesh, 0, -1, false, false},
          {"b", kMesh, 0, -1, false, true},
          {"c", kMesh, 1, -1, false, false},
          {"d", kMesh, 1, -1, false, true}}},
        {"another type",
         {{"a", kMesh, 0, -1, false, false},
          {"b", kMesh, 0, -1, false, true},
          {"s", kSprite, 0, -1, false, false},
          {"t", kSprite, 0, -1, false, true},
          {"c", kMesh, 0, -1, false, false}}},
        {"batching refused",
         {{"a", kMesh, 0, -1, false, false},
          {"b", kMesh, 0, -1, false, true},
          {"x", kMesh, 2, -1, false, false},
          {"c", kMesh, 0, -1, false, false},
          {"d", kMesh, 0, -1, false, true}}},
        {"a flush",
         {{"a", kMesh, 0, -1, false, false}, {"b", kMesh, 0, -1, true, false}, {"c", kMesh, 0, -1, false, true}}},
        {"texture generation",
         {{"a", kMesh, 0, 1, false, false},
          {"b", kMesh, 0, -1, false, false},
          {"c", kMesh, 0, 0, false, false},
          {"d", kMesh, 0, -1, false, true}}},
        {"texture generation after the run is open",
         {{"a", kMesh, 0, 0, false, false}, {"b", kMesh, 0, 1, false, true}, {"c", kMesh, 0, -1, false, true}}},
        {"particles", {{"p", kParticles, 0, 0, false, false}, {"q", kParticles, 0, -1, false, false}}},
        {"skinned meshes", {{"k", kSkinned, 0, 0, false, false}, {"l", kSkinned, 0, -1, false, false}}},
    };
    TexGenDevice texGen;
    SetGfxDevice(&texGen);
    // The third pass has the first one's identity but refuses batching, so the same address alone
    // must not be enough to join.
    const BatchPass passes[] = {{&passA, nullptr, true}, {&passB, nullptr, true}, {&passA, nullptr, false}};
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<TracedRenderer>> renderers;
        for (const Step& step : c.steps)
            renderers.push_back(std::make_unique<TracedRenderer>(step.name, step.type));
        std::vector<std::string> draws[2];
        // Each case runs twice, with Add for every step and then joining wherever the answer was
        // yes. Both runs must draw the same.
        for (const bool joining : {false, true})
        {
            // Both runs have to start from the same state, since a step marked -1 keeps what the
            // step before it left.
            texGen.position = false;
            texGen.ClearCalls();
            BatchRenderer batcher;
            for (size_t i = 0; i < c.steps.size(); ++i)
            {
                const Step& step = c.steps[i];
                if (step.texGen >= 0)
                    texGen.position = step.texGen != 0;
                if (step.flushBefore)
                    batcher.Flush();
                const BatchPass& pass = passes[step.pass];
                // Asked in both runs, so the answer is also checked where it is not acted on.
                const bool joins = batcher.JoinsOpenRun(pass, step.type);
                EXPECT_EQ(joins, step.joins) << c.what << ", " << step.name;
                if (joins)
                {
                    EXPECT_GE(batcher.GetPendingCount(), 1u) << c.what << ", " << step.name;
                }
                // The joining call takes no pass and no type: the yes has already settled that
                // both match the open run.
                if (joining && joins)
                    batcher.JoinOpenRun(renderers[i].get(), int(i), kBatchIdentity, kNoScaleTransform);
                else
                    batcher.Add(renderers[i].get(), step.type, int(i), pass, kBatchIdentity, kNoScaleTransform);
            }
            batcher.Flush();
            for (const std::string& call : texGen.GetCalls())
                if (call.rfind("Render", 0) == 0 || call.rfind("Batch", 0) == 0)
                    draws[joining].push_back(call);
        }
        // The inner index is the joining flag itself, 0 for Add alone and 1 for joining.
        EXPECT_EQ(draws[0], draws[1]) << c.what;
    }
    SetGfxDevice(&device);
}

// A piece holds 2044 vertices, 511 whole quads, so 4096 = 2044 + 2044 + 8. The split must not
// change the totals: 1024 quads are still 2048 triangles.
TEST_F(DrawBatching, ImmediateModeDrawsLongQuadRunsInPiecesAtQuadBoundaries)
{
    device.ImmediateBegin(kImmediateQuads);
    for (int i = 0; i < 4096; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(3, device.GetRunningStats().drawCalls) << "2044, 2044, then 8";
    EXPECT_EQ(4096, device.GetRunningStats().vertices);
    EXPECT_EQ(2048, device.GetRunningStats().triangles);
    // The first piece ends when the 2045th vertex arrives.
    const std::vector<std::string>& calls = device.GetCalls();
    // Call 0 is the Begin, so vertex 2044 is call 2045. The split shows up right behind it: the
    // piece is ended and a new one begun with the same primitive.
    EXPECT_EQ("ImmediateVertex(2044, 0, 0)", calls[2045]);
    EXPECT_EQ("ImmediateEnd()", calls[2046]);
    EXPECT_EQ("ImmediateBegin(2)", calls[2047]);
}

// 2044 does not divide by three, and the next number that does is 2046 = 3 x 682. Flushing at 2044
// would tear a triangle apart. The flush waits for the next vertex to arrive, so 2046 vertices
// alone would still be one open piece.
TEST_F(DrawBatching, ImmediateTrianglesFlushAtTheFirstMultipleOfThreeFrom2044)
{
    device.ImmediateBegin(kImmediateTriangles);
    for (int i = 0; i < 2047; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    EXPECT_EQ(1, device.GetRunningStats().drawCalls);
    EXPECT_EQ(2046, device.GetRunningStats().vertices) << "flushed before the 2047th vertex was stored";
    device.ImmediateEnd();
    // The leftover vertex still counts as a draw call, though it adds no triangle.
    EXPECT_EQ(2, device.GetRunningStats().drawCalls);
    EXPECT_EQ(682, device.GetRunningStats().triangles) << "the lone last vertex makes no triangle";
}

// Red is in the lowest byte and alpha in the highest. 1.5 is held at 255 and -1 at 0, while 0.5 x
// 255 = 127.5 is cut to 127 and not rounded up.
TEST_F(DrawBatching, ImmediateColoursAreClampedAndTruncatedAndBadUnitsRefused)
{
    ImmediateModeBuffer buffer;
    buffer.Color(1.5f, -1.0f, 0.5f, 1.0f);
    const uint32_t c = buffer.GetCurrentVertex().color;
    EXPECT_EQ(255u, c & 0xFF);
    EXPECT_EQ(0u, (c >> 8) & 0xFF);
    EXPECT_EQ(127u, (c >> 16) & 0xFF);
    EXPECT_EQ(255u, c >> 24);
    PreLogCapture log;
    // Units run from 0 to 7. The refused 8 must not reach memory, and a write to 7 must leave 6 at
    // zero.
    buffer.TexCoord(8, 1, 2, 3);
    EXPECT_TRUE(log.Contains("Invalid unit for texcoord"));
    buffer.TexCoord(7, 1, 2, 3);
    EXPECT_EQ(2.0f, buffer.GetCurrentVertex().texCoords[7][1]);
    EXPECT_EQ(0.0f, buffer.GetCurrentVertex().texCoords[6][1]);
}

// Neither an empty pair of calls nor a vertex sent for a primitive that does not exist may count
// as a draw.
TEST_F(DrawBatching, AnEmptyOrUnknownImmediatePrimitiveDrawsNothing)
{
    device.ImmediateBegin(kImmediateLines);
    device.ImmediateEnd();
    device.ImmediateBegin(GfxImmediatePrimitive(7));
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(0, device.GetRunningStats().drawCalls);
}

// Meshes handed over together write what the same meshes handed over one by
// one write: vertices, indices (negative and wrapping offsets among them),
// the batch's counts and the refusals, in every topology.
TEST_F(DrawBatching, MeshesBatchedInOneCallWriteWhatSingleCallsWrite)
{
    std::vector<float> floats(80);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = float(i) * 0.37f - 4.0f;
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    // Both views read the same 320 bytes: one as 8 vertices of 20 bytes, the other as positions 12
    // apart with uvs from byte 160.
    VertexDataView interleaved = {};
    interleaved.data = reinterpret_cast<const uint8_t*>(floats.data());
    interleaved.vertexCount = 8;
    interleaved.streams[0] = {vertex | uv, 0, 20};
    VertexDataView split = interleaved;
    split.streams[0] = {vertex, 0, 12};
    split.streams[1] = {uv, 160, 8};
    const uint16_t indices[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 65535, 1, 2, 3};
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(4, 4, 1));
    scaled.SetPosition(Vector3f(-3, 9, 0.25f));
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(100, -50, 2));
    // A scale baked into a mesh's copy, multiplied in by the batch.
    Matrix4x4f baked;
    baked.SetScale(Vector3f(0.5f, 3, 1.25f));
    // An entry off the diagonal, so a batch that only multiplied the axes by three factors would
    // give other positions.
    baked.Get(0, 1) = 0.125f;
    DynamicBatchSource sources[2];
    sources[0].vertices = interleaved;
    sources[1].vertices = split;
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t mask;
        uint32_t maxVertices;
        uint32_t maxIndices;
        // The indices written, where given: each mesh's moved to where its
        // vertices went (the run from 65535 wraps to 18).
        std::vector<uint16_t> written;
    };
    // In the first case the six drawn meshes start at vertices 0, 4, 8, 12, 20 and 24. The refused
    // one, which comes fourth, takes no vertices, so the fifth starts where it would have. The
    // sixth has first vertex 1 and moves by 20 - 1 = 19: 65535 + 19 = 65554 wraps to 18. The cases
    // with little room make later meshes fail for want of vertices or of indices.
    const Case cases[] = {
        {kPrimitiveTriangles, vertex | uv, 64, 64, {0,  2,  1,  0,  3,  2,  2,  4,  3,  2,  5,  4,  8,  10,
                                                    9,  8,  11, 10, 12, 14, 13, 12, 15, 14, 16, 17, 18, 20,
                                                    21, 22, 24, 26, 25, 24, 27, 26, 28, 29, 30, 28, 30, 31}},
        {kPrimitiveTriangles, vertex, 64, 64, {}},
        {kPrimitiveTriangles, vertex | uv, 12, 20, {}},
        // Room for the indices of three sprites, of vertices for all.
        {kPrimitiveTriangles, vertex | uv, 64, 20, {}},
        {kPrimitiveTriangleStripDeprecated, vertex | uv, 64, 96, {}},
        {kPrimitiveQuads, vertex | uv, 64, 64, {}},
        {kPrimitiveLines, uv, 64, 64, {}},
    };
    for (const Case& c : cases)
    {
        for (DynamicBatchSource& source : sources)
            source.indices = IndexBufferView{indices, 16};
        DynamicBatchSource* const interleavedMesh = &sources[0];
        DynamicBatchSource* const splitMesh = &sources[1];
        // The sprite's six, one of them with a first vertex past 0 and its
        // own source; some with a baked scale; an index read past the buffer;
        // a run of eight and one of four from index 12 (65535 wraps); nothing.
        const DynamicBatchMeshDraw draws[] = {
            {&scaled, nullptr, interleavedMesh, 0, 4, 0, 6},
            {&moved, nullptr, splitMesh, 2, 4, 0, 6},
            {&scaled, &baked, splitMesh, 0, 4, 0, 6},
            {&moved, nullptr, interleavedMesh, 0, 4, 12 * sizeof(uint16_t), 8},
            {&scaled, &baked, interleavedMesh, 0, 8, 0, 8},
            {&moved, &baked, splitMesh, 1, 4, 12 * sizeof(uint16_t), 4},
            {&moved, nullptr, interleavedMesh, 0, 8, 0, 12},
            {&scaled, nullptr, interleavedMesh, 0, 0, 0, 0},
        };
        // One mesh on its own, with the product made as any matrix product is.
        auto single = [&](const DynamicBatchMeshDraw& d)
        {
            // The single entry has no place for a baked scale, so it is multiplied in here. The
            // many-mesh entry must reach the same bits by its own way.
            Matrix4x4f product = *d.matrix;
            if (d.scale != nullptr)
                MultiplyMatrices4x4(*d.matrix, *d.scale, product);
            device.DynamicBatchMesh(product, d.source->vertices, d.firstVertex, d.vertexCount, d.source->indices,
                                    d.firstIndexByte, d.indexCount, &d.source->plan);
        };
        // One call per mesh, one call for all, and a batch continued: a
        // single mesh, then two calls that each start where the last left
        // off (the second meets the refusals).
        constexpr int kWays = 3;
        // The first way is the reference; the other two are compared with it.
        Outcome outcomes[kWays];
        for (int together = 0; together < kWays; ++together)
        {
            PreLogCapture log;
            device.GetRunningStats().Clear();
            // Marks the slots as made in no batch, so each way starts without a plan from the one
            // before.
            for (DynamicBatchSource& source : sources)
                source.plan.batch = 0;
            device.BeginDynamicBatching(channels, c.mask, c.maxVertices, c.maxIndices, c.topology);
            if (together == 1)
                device.DynamicBatchMeshes(draws, std::size(draws));
            else if (together == 2)
            {
                // Mixing the entries in one batch shows that both keep the same count of vertices
                // and indices written.
                single(draws[0]);
                device.DynamicBatchMeshes(draws + 1, 2);
                device.DynamicBatchMeshes(draws + 3, std::size(draws) - 3);
            }
            else
                for (const DynamicBatchMeshDraw& d : draws)
                    single(d);
            device.EndDynamicBatching(kNoScaleTransform);
            outcomes[together] = TakeOutcome(log);
        }
        const std::string what = "topology " + std::to_string(int(c.topology)) + ", channels " + std::to_string(c.mask);
        // Two empty results would be equal too, so the reference must hold vertices and at least
        // one refusal for the comparison to mean anything.
        EXPECT_FALSE(outcomes[0].vertices.empty()) << what;
        EXPECT_FALSE(outcomes[0].refusals.empty()) << what << ": the index read past the buffer is refused";
        for (int way = 1; way < kWays; ++way)
        {
            const std::string how = what + (way == 1 ? ", in one call" : ", continued");
            ExpectSameOutcome(outcomes[0], outcomes[way], how);
            if (!c.written.empty())
            {
                EXPECT_EQ(c.written, outcomes[way].indices) << how;
            }
        }
    }
}

namespace
{
// Takes an array of exactly 16 floats by reference, so its size is the whole matrix. The floats go
// in as stored, column by column, with the translation in entries 12 to 14.
Matrix4x4f MatrixOf(const float (&m)[16])
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, m, sizeof(m));
    return matrix;
}
} // namespace

// A sprite's matrix times its baked scale, made as the batch writes it, has
// the bits of the general product for every pairing of these matrices and
// scales: negative zeros the product turns positive (they show through a
// vertex of negative zeros), infinities and NaNs whose zero terms make NaNs,
// sums that overflow, products that underflow, and scales with entries off
// the diagonal or a last entry other than 1; for a sprite, one in its plane
// (in one stream and in two) and one partly so. The scales alternate on each
// mesh.
TEST_F(DrawBatching, ABakedScaleGivesTheGeneralProductsBitsWhateverTheZerosAndNonFiniteValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    float nan;
    const uint32_t nanBits = 0x7fc01234u;
    // Set through its bits so that the NaN has a known pattern. The results are compared as bytes,
    // since a NaN is not equal even to itself.
    std::memcpy(&nan, &nanBits, sizeof(nan));
    struct Named
    {
        const char* what;
        float m[16];
    };
    // These are the values for which leaving out a multiplication by zero shows. Infinity times
    // zero is NaN, so an infinite first axis times a plain diagonal gives NaN in the x row of the
    // other columns, where a shortcut over the diagonal would keep finite numbers. A translation
    // of -0.0 plus zero terms becomes 0.0 in the product.
    const Named matrices[] = {
        {"a translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, -20, 0, 1}},
        {"a translation of negative zeros", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, -0.0f, -0.0f, 1}},
        {"a rotation with negative zeros",
         {0.8f, 0.6f, -0.0f, 0, -0.6f, 0.8f, -0.0f, 0, 0, -0.0f, 1, 0, 3, -0.0f, -0.0f, 1}},
        {"an infinite translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inf, -inf, 0, 1}},
        {"an infinite axis", {inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1}},
        {"a NaN", {1, 0, 0, 0, nan, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
        {"an infinity and a NaN in one lane", {inf, 0, 0, 0, nan, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
        {"sums that overflow", {3e38f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3e38f, -1, 0, 1}},
        {"products that underflow", {-1e-45f, 1e-40f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -0.0f, 0, 1}},
    };
    // The first two look alike to a check of the diagonal but differ in the sign of their zeros.
    // The last four each have an entry that a product of three axis factors would leave out.
    const Named scales[] = {
        {"a diagonal", {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a flip with negative zeros off the diagonal",
         {-4, -0.0f, -0.0f, -0.0f, -0.0f, 0.25f, -0.0f, -0.0f, -0.0f, -0.0f, 1, -0.0f, -0.0f, -0.0f, -0.0f, 1}},
        {"a zero, an infinity and a NaN on the diagonal", {0, 0, 0, 0, 0, inf, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1}},
        {"a last entry of 2", {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}},
        {"a translation", {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1}},
        {"a fourth row", {4, 0, 0, 0.5f, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a shear", {4, 0, 0, 0, 0.125f, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    // A sprite's four vertices, position then uv; the first all negative
    // zeros. Then one whose first four lie in their plane (zeros of both
    // signs for z), its last two out of it.
    float floats[20] = {-0.0f, -0.0f, -0.0f, 0, 0, 0.5f, -0.25f, 0, 1, 0, 1, 1, 1, 1, 1, -3, 7, 0.125f, 0, 1};
    float flat[30] = {-0.0f, -0.0f, 0,     0, 0, 0.5f, -0.25f, -0.0f, 1, 0, 1, -0.0f, 0,    1, 1,
                      -3,    7,     -0.0f, 0, 1, 2,    2,      1,     1, 0, 0, 0,     0.5f, 0, 1};
    // And one in its plane whose uvs are a stream of their own.
    float split[20] = {0, 0, 0, 1, -0.0f, 0, 1, 1, 0, -0.0f, 1, -0.0f, 0, 0, 1, 0, 1, 1, 0, 1};
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    // In the order below: a mesh out of its plane, one that is flat for its first four vertices
    // only, and a flat one whose uvs begin at byte 48, behind four positions of 12 bytes.
    DynamicBatchSource sources[3];
    sources[0].vertices.data = reinterpret_cast<const uint8_t*>(floats);
    sources[0].vertices.vertexCount = 4;
    sources[1].vertices.data = reinterpret_cast<const uint8_t*>(flat);
    sources[1].vertices.vertexCount = 6;
    sources[0].vertices.streams[0] = sources[1].vertices.streams[0] = {vertex | uv, 0, 20};
    sources[2].vertices.data = reinterpret_cast<const uint8_t*>(split);
    sources[2].vertices.vertexCount = 4;
    sources[2].vertices.streams[0] = {vertex, 0, 12};
    sources[2].vertices.streams[1] = {uv, 48, 8};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    for (DynamicBatchSource& source : sources)
        source.indices = IndexBufferView{indices, 6};
    // The sprite, the one in its plane, that one from its second vertex, and
    // the one of two streams.
    const struct
    {
        DynamicBatchSource* source;
        uint32_t firstVertex;
        const char* what;
    } meshes[] = {{&sources[0], 0, ""},
                  {&sources[1], 0, " in its plane"},
                  {&sources[1], 2, " partly in its plane"},
                  {&sources[2], 0, " in its plane, of two streams"}};
    // The draws keep the addresses of these matrices, so both vectors are filled completely before
    // the first address is taken.
    std::vector<Matrix4x4f> matrixOf, scaleOf;
    for (const Named& m : matrices)
        matrixOf.push_back(MatrixOf(m.m));
    for (const Named& s : scales)
        scaleOf.push_back(MatrixOf(s.m));
    std::vector<DynamicBatchMeshDraw> draws;
    std::vector<std::string> names;
    std::vector<uint8_t> expected;
    // Nine matrices, seven scales and four meshes make 252 draws in one batch. The mesh changes
    // fastest and the scale stays for four draws, so whatever the batch remembers of a scale is
    // used and replaced many times.
    for (size_t m = 0; m < matrixOf.size(); ++m)
        for (size_t s = 0; s < scaleOf.size(); ++s)
            for (const auto& mesh : meshes)
            {
                draws.push_back({&matrixOf[m], &scaleOf[s], mesh.source, mesh.firstVertex, 4, 0, 6});
                names.push_back(std::string(matrices[m].what) + " times " + scales[s].what + mesh.what);
                Matrix4x4f product;
                MultiplyMatrices4x4(matrixOf[m], scaleOf[s], product);
                const size_t at = expected.size();
                // Four vertices of position and uv are 4 x 20 = 80 bytes. All later offsets count
                // in such blocks, one for each draw.
                expected.resize(at + 80);
                TransformVertices(product, mesh.source->vertices, vertex | uv, mesh.firstVertex, 4,
                                  expected.data() + at);
            }
    device.BeginDynamicBatching(channels, vertex | uv, uint32_t(4 * draws.size()), uint32_t(6 * draws.size()),
                                kPrimitiveTriangles);
    device.DynamicBatchMeshes(draws.data(), draws.size());
    device.EndDynamicBatching(kNoScaleTransform);
    const std::vector<uint8_t>& written = Dynamic().GetChunkVertexBytes();
    ASSERT_EQ(expected.size(), written.size());
    // Compared draw by draw, so a failure names the matrix, the scale and the mesh. One comparison
    // of the whole buffer would only say that something differs.
    for (size_t d = 0; d < draws.size(); ++d)
        EXPECT_EQ(0, std::memcmp(expected.data() + 80 * d, written.data() + 80 * d, 80)) << names[d];
    // The draws of the mesh in its plane from its first vertex, a run of
    // sprites on its own.
    std::vector<DynamicBatchMeshDraw> inPlane;
    // Remembers each draw's number in the full batch, where its expected bytes and its name are
    // found.
    std::vector<size_t> from;
    for (size_t d = 0; d < draws.size(); ++d)
        if (draws[d].source == &sources[1] && draws[d].firstVertex == 0)
        {
            inPlane.push_back(draws[d]);
            from.push_back(d);
        }
    device.BeginDynamicBatching(channels, vertex | uv, uint32_t(4 * inPlane.size()), uint32_t(6 * inPlane.size()),
                                kPrimitiveTriangles);
    // In the full batch these draws stood between other kinds. Here they follow each other
    // directly, so a path taken only for unbroken runs of flat quads is tested with the same
    // difficult values.
    device.DynamicBatchMeshes(inPlane.data(), inPlane.size());
    device.EndDynamicBatching(kNoScaleTransform);
    const std::vector<uint8_t>& alone = Dynamic().GetChunkVertexBytes();
    ASSERT_EQ(80 * inPlane.size(), alone.size());
    for (size_t d = 0; d < inPlane.size(); ++d)
        EXPECT_EQ(0, std::memcmp(expected.data() + 80 * from[d], alone.data() + 80 * d, 80))
            << names[from[d]] << ", in a run of its own";
}

// What the batch learnt of a baked scale or of a mesh's positions holds for
// that batch: the same scale or mesh, changed, is read again in the next,
// whether that batch's first mesh comes alone or with others.
TEST_F(DrawBatching, WhatABatchLearntOfABakedScaleOrAMeshHoldsForThatBatchOnly)
{
    // Four combinations: the mesh or the scale changes, and the first draw comes alone or with the
    // second. A batch that trusted what the last one found would take the flat path for a mesh no
    // longer flat, or drop the new translation.
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 20, 0));
    for (const bool meshChanges : {false, true})
        for (const bool aloneFirst : {false, true})
        {
            float floats[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
            DynamicBatchSource source;
            source.vertices.data = reinterpret_cast<const uint8_t*>(floats);
            source.vertices.vertexCount = 4;
            source.vertices.streams[0] = {vertex | uv, 0, 20};
            source.indices = IndexBufferView{indices, 6};
            Matrix4x4f scale;
            scale.SetScale(Vector3f(4, 4, 1));
            const DynamicBatchMeshDraw draws[] = {{&matrix, &scale, &source, 0, 4, 0, 6},
                                                  {&matrix, &scale, &source, 0, 4, 0, 6}};
            for (int batch = 0; batch < 2; ++batch)
            {
                Matrix4x4f product;
                MultiplyMatrices4x4(matrix, scale, product);
                std::vector<uint8_t> expected(160);
                // Worked out anew for each batch from the values as they are now. Both draws are
                // the same, so the second half is a copy of the first.
                TransformVertices(product, source.vertices, vertex | uv, 0, 4, expected.data());
                std::memcpy(expected.data() + 80, expected.data(), 80);
                // The slot is made new here, which leaves only what is remembered outside it, by
                // scale or by mesh, to go stale.
                source.plan.batch = 0;
                EXPECT_EQ(expected, DrawTwo(vertex | uv, product, source, draws, aloneFirst))
                    << "batch " << batch << (aloneFirst ? ", its first mesh alone" : "")
                    << (meshChanges ? ": a stale mesh" : ": a stale scale");
                // A vertex out of the plane, or a translation in the scale,
                // where the batch last found none.
                if (meshChanges)
                    floats[7] = 2;
                else
                    scale.Get(0, 3) = 100;
            }
        }
}

// A source's plan slot kept from batch to batch, never made new by its
// caller, while what it was made from changes between them: each batch
// must write what the transform writes of the source as it is then, its
// first mesh alone or with the others.
TEST_F(DrawBatching, AKeptPlanSlotFollowsItsViewItsChannelsAndItsScale)
{
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 20, 0.5f));
    struct Case
    {
        const char* what;
        int change;
    };
    // Each name is one change made after a batch, so the first batch always draws the original and
    // the second the changed source.
    enum
    {
        kNothing,
        kAnotherView,
        kAnotherLayout,
        kPositionWritten,
        kPositionMovedInPlane,
        kUvWritten,
        kAnotherChannelSet,
        kScaleWritten,
        kAnotherScale,
    };
    const Case cases[] = {
        {"nothing changed", kNothing},
        {"another view", kAnotherView},
        {"the same bytes in another layout", kAnotherLayout},
        {"a position written out of the plane", kPositionWritten},
        {"positions moved in the plane", kPositionMovedInPlane},
        {"a uv written", kUvWritten},
        {"another channel set", kAnotherChannelSet},
        {"the baked scale written", kScaleWritten},
        {"another baked scale", kAnotherScale},
    };
    for (const Case& c : cases)
        for (const bool aloneFirst : {false, true})
        {
            float floats[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
            float others[20];
            // Every fifth float from the third is a z and is set to zero, so the other view is
            // flat as well. Only its numbers differ, and a check for flatness alone would not tell
            // the two apart.
            for (size_t i = 0; i < std::size(others); ++i)
                others[i] = i % 5 == 2 ? 0.0f : float(i) * 0.5f - 3.0f;
            DynamicBatchSource source;
            source.vertices.data = reinterpret_cast<const uint8_t*>(floats);
            source.vertices.vertexCount = 4;
            source.vertices.streams[0] = {vertex | uv, 0, 20};
            source.indices = IndexBufferView{indices, 6};
            Matrix4x4f scale, other;
            scale.SetScale(Vector3f(4, 4, 1));
            // The second scale differs from the first in a single entry off the diagonal.
            other = scale;
            other.Get(1, 0) = 0.5f;
            const Matrix4x4f* baked = &scale;
            uint32_t mask = vertex | uv;
            for (int batch = 0; batch < 2; ++batch)
            {
                // Built again for each batch because the scale they point at may be another one by
                // then.
                const DynamicBatchMeshDraw draws[] = {{&matrix, baked, &source, 0, 4, 0, 6},
                                                      {&matrix, baked, &source, 0, 4, 0, 6}};
                Matrix4x4f product;
                MultiplyMatrices4x4(matrix, *baked, product);
                // With positions alone a quad takes 48 bytes and not 80, so the size follows the
                // channel set of this batch.
                const size_t bytes = VertexStrideForChannelMask(mask) * 4;
                std::vector<uint8_t> expected(2 * bytes);
                TransformVertices(product, source.vertices, mask, 0, 4, expected.data());
                std::memcpy(expected.data() + bytes, expected.data(), bytes);
                EXPECT_EQ(expected, DrawTwo(mask, product, source, draws, aloneFirst))
                    << c.what << ", batch " << batch << (aloneFirst ? ", its first mesh alone" : "");
                // Unlike in the test before, the plan's batch number is not set back, so the slot
                // has to notice by itself that it is out of date.
                switch (c.change)
                {
                case kAnotherView:
                    source.vertices.data = reinterpret_cast<const uint8_t*>(others);
                    break;
                case kAnotherLayout:
                    // The same floats read 12 bytes apart give the z values 0, 1, 1, 1. The mesh
                    // therefore not only has other positions but also leaves its plane.
                    source.vertices.streams[0] = {vertex, 0, 12};
                    source.vertices.streams[1] = {uv, 48, 8};
                    break;
                case kPositionWritten:
                    floats[7] = 2;
                    break;
                case kPositionMovedInPlane:
                    // An x and a y change while all z stay zero. Flatness found earlier would
                    // still be true, but positions kept from earlier would not.
                    floats[5] = 3;
                    floats[16] = -2;
                    break;
                case kUvWritten:
                    floats[9] = 0.25f;
                    break;
                case kAnotherChannelSet:
                    mask = vertex;
                    break;
                case kScaleWritten:
                    // The entry is written in place, so the scale keeps its address; the next case
                    // is the reverse, a new address.
                    scale.Get(0, 3) = 100;
                    break;
                case kAnotherScale:
                    baked = &other;
                    break;
                }
            }
        }
}

// A run of sprite quads in their plane, drawn in one call, writes what one
// call per quad writes, also when a single draw of it is of another kind
// (late in the run, after the quads before it) or the batch has no room
// for the whole run.
TEST_F(DrawBatching, ARunOfFlatQuadsWithOneOtherDrawWritesWhatSingleCallsWrite)
{
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    // Six vertices in the plane, then one out of it; and one of two streams.
    float floats[35] = {-0.5f, -0.5f, 0, 0, 0, 0.5f, -0.5f, -0.0f, 1, 0, 0.5f, 0.5f, 0, 1, 1, -0.5f, 0.5f, 0,
                        0,     1,     2, 2, 0, 0.5f, 0.5f,  3,     3, 0, 1,    1,    4, 4, 1, 0,     0};
    DynamicBatchSource sources[3];
    sources[0].vertices.data = reinterpret_cast<const uint8_t*>(floats);
    sources[0].vertices.vertexCount = 7;
    sources[0].vertices.streams[0] = {vertex | uv, 0, 20};
    sources[1].vertices = sources[0].vertices;
    // The pointer counts bytes, so this starts at the fourth vertex. The mesh's last vertex is
    // then the seventh, the one with z 1, and the quad is not flat.
    sources[1].vertices.data += 20 * 3;
    sources[1].vertices.vertexCount = 4;
    sources[2].vertices = sources[0].vertices;
    sources[2].vertices.streams[0] = {vertex, 0, 12};
    // The uvs start behind seven positions, at byte 84. The view reads the same floats in another
    // way, so its positions differ from the first mesh's.
    sources[2].vertices.streams[1] = {uv, 12 * 7, 8};
    const uint16_t indices[] = {0, 2, 1, 0, 3, 2, 1, 2, 3, 1, 3, 4};
    for (DynamicBatchSource& source : sources)
        source.indices = IndexBufferView{indices, 12};
    Matrix4x4f matrices[4];
    matrices[0].SetTranslate(Vector3f(10, -20, 0));
    matrices[1].SetTranslate(Vector3f(3, 5, 1));
    matrices[2].SetTranslate(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    matrices[3].SetTranslate(Vector3f(-0.0f, 5, 1));
    Matrix4x4f diagonal, sheared;
    diagonal.SetScale(Vector3f(4, 4, 1));
    sheared = diagonal;
    sheared.Get(0, 1) = 0.5f;
    // The ordinary draw of the run: a flat quad of one stream, a diagonal scale and finite
    // numbers. Each case below breaks one of these conditions.
    const DynamicBatchMeshDraw quad = {&matrices[0], &diagonal, &sources[0], 0, 4, 0, 6};
    struct Case
    {
        const char* what;
        DynamicBatchMeshDraw odd;
        uint32_t roomForQuads;
    };
    const Case cases[] = {
        {"nothing other", quad, 8},
        {"no room for the last", quad, 7},
        {"a quad of a mesh out of its plane", {&matrices[1], &diagonal, &sources[1], 0, 4, 0, 6}, 8},
        {"no baked scale", {&matrices[1], nullptr, &sources[0], 0, 4, 0, 6}, 8},
        {"a scale off the diagonal", {&matrices[0], &sheared, &sources[0], 0, 4, 0, 6}, 8},
        {"an infinite matrix", {&matrices[2], &diagonal, &sources[0], 0, 4, 0, 6}, 8},
        {"a translation of a negative zero", {&matrices[3], &diagonal, &sources[0], 0, 4, 0, 6}, 8},
        {"a later first vertex", {&matrices[0], &diagonal, &sources[0], 1, 4, 0, 6}, 8},
        {"a vertex out of the plane", {&matrices[0], &diagonal, &sources[0], 3, 4, 0, 6}, 8},
        {"two streams", {&matrices[0], &diagonal, &sources[2], 0, 4, 0, 6}, 8},
        {"five vertices", {&matrices[0], &diagonal, &sources[0], 0, 5, 0, 6}, 8},
        {"twelve indices", {&matrices[0], &diagonal, &sources[0], 0, 5, 0, 12}, 8},
        {"indices read past the buffer", {&matrices[0], &diagonal, &sources[0], 0, 4, 8 * sizeof(uint16_t), 6}, 8},
        {"no index buffer", {&matrices[0], &diagonal, &sources[0], 0, 4, 0, 6}, 8},
    };
    for (const Case& c : cases)
        for (size_t at : {size_t(1), size_t(6)})
        {
            std::vector<DynamicBatchMeshDraw> draws(8, quad);
            for (size_t d = 0; d < draws.size(); ++d)
                draws[d].matrix = &matrices[d % 2];
            draws[at] = c.odd;
            // A copy, so that only this one draw loses its index buffer. It is declared outside
            // the condition because the draws point at it until both batches are done.
            DynamicBatchSource noIndices = *c.odd.source;
            // The case is recognised by its text, so this string and the one in the table have to
            // stay the same.
            if (std::strcmp(c.what, "no index buffer") == 0)
            {
                noIndices.indices = IndexBufferView{nullptr, 0};
                draws[at].source = &noIndices;
            }
            Outcome outcomes[2];
            for (int together = 0; together < 2; ++together)
            {
                PreLogCapture log;
                device.GetRunningStats().Clear();
                for (DynamicBatchSource& source : sources)
                    source.plan.batch = 0;
                noIndices.plan.batch = 0;
                // With room for 8 that is 33 vertices and 54 indices, just enough for seven quads
                // and one draw of five vertices and twelve indices. With room for 7 it is 29
                // vertices, so the eighth quad fails on vertices although its indices would fit.
                device.BeginDynamicBatching(channels, vertex | uv, 4 * c.roomForQuads + 1, 6 * c.roomForQuads + 6,
                                            kPrimitiveTriangles);
                if (together == 1)
                    device.DynamicBatchMeshes(draws.data(), draws.size());
                else
                    for (const DynamicBatchMeshDraw& d : draws)
                    {
                        Matrix4x4f product = *d.matrix;
                        if (d.scale != nullptr)
                            MultiplyMatrices4x4(*d.matrix, *d.scale, product);
                        device.DynamicBatchMesh(product, d.source->vertices, d.firstVertex, d.vertexCount,
                                                d.source->indices, d.firstIndexByte, d.indexCount, &d.source->plan);
                    }
                device.EndDynamicBatching(kNoScaleTransform);
                outcomes[together] = TakeOutcome(log);
            }
            const std::string what = std::string(c.what) + " at draw " + std::to_string(at);
            // The order of the refusals is compared as well, so a run handled as a whole has to
            // report the same draws in the same order as single calls.
            ExpectSameOutcome(outcomes[0], outcomes[1], what);
            EXPECT_FALSE(outcomes[0].vertices.empty()) << what;
        }
}

// A kept run's draws and views stay as they were, but what they point at may
// not: a second call with the same proof writes what a call without one
// writes after each kind of change between the two (the meshes' vertices, a
// scale's entries, a matrix, the batch's room).
TEST_F(DrawBatching, AKeptRunSeesEveryChangeToWhatItsDrawsPointAt)
{
    const uint32_t vertex = 1u << kShaderChannelVertex, uv = 1u << kShaderChannelTexCoord0;
    const float quad[20] = {-0.5f, -0.5f, 0, 0, 0, 0.5f, -0.5f, 0, 1, 0, 0.5f, 0.5f, 0, 1, 1, -0.5f, 0.5f, 0, 0, 1};
    float floats[2][20];
    DynamicBatchSource sources[2];
    const uint16_t indices[] = {0, 2, 1, 0, 3, 2};
    for (DynamicBatchSource& source : sources)
    {
        // The difference of the two addresses is the source's number, 0 or 1, and picks its own
        // array of floats.
        source.vertices.data = reinterpret_cast<const uint8_t*>(floats[&source - sources]);
        source.vertices.vertexCount = 4;
        source.vertices.streams[0] = {vertex | uv, 0, 20};
        source.indices = IndexBufferView{indices, 6};
    }
    Matrix4x4f matrices[2], scales[2];
    std::vector<DynamicBatchMeshDraw> draws;
    // The matrix changes with each draw, the scale at draws 0, 3 and 6, and the mesh at draw 4. A
    // proof for the run must therefore cover more than its first draw.
    for (uint32_t d = 0; d < 8; ++d)
        draws.push_back({&matrices[d % 2], &scales[d % 3 == 0 ? 0 : 1], &sources[d / 4], 0, 4, 0, 6});
    enum Change
    {
        kNothing,
        kVertexLifted,
        kUvWritten,
        kScaleSheared,
        kScaleResized,
        kMatrixInfinite,
        kMatrixNaN,
        kNegativeZero,
        kLessRoom,
    };
    const struct
    {
        const char* what;
        Change change;
    } cases[] = {
        {"nothing", kNothing},
        {"a vertex of the second mesh lifted out of its plane", kVertexLifted},
        {"a uv written", kUvWritten},
        {"a scale sheared", kScaleSheared},
        {"a scale resized", kScaleResized},
        {"a matrix made infinite", kMatrixInfinite},
        {"a matrix made NaN", kMatrixNaN},
        {"a translation made a negative zero", kNegativeZero},
        {"room for five quads (the rest refused)", kLessRoom},
    };
    for (const auto& c : cases)
    {
        // The cases change these values in place, so all of them are set again before the next
        // one. The second mesh gets another corner, so taking one mesh for the other would show.
        std::memcpy(floats[0], quad, sizeof(quad));
        std::memcpy(floats[1], quad, sizeof(quad));
        floats[1][0] = -0.25f;
        matrices[0].SetTranslate(Vector3f(10, -20, 0));
        matrices[1].SetTranslate(Vector3f(3, 5, 1));
        scales[0].SetScale(Vector3f(4, 4, 1));
        scales[1].SetScale(Vector3f(2, 3, 1));
        uint32_t room = 8;
        // Captures the room by reference, so a case can lower it between the first call and the
        // two compared ones.
        auto draw = [&](DynamicBatchRunProof* proof)
        {
            device.GetRunningStats().Clear();
            device.BeginDynamicBatching(channels, vertex | uv, 4 * room, 6 * room, kPrimitiveTriangles);
            device.DynamicBatchMeshes(draws.data(), draws.size(), proof);
            device.EndDynamicBatching(kNoScaleTransform);
        };
        // A new proof for each case, filled by the batch just below. The change comes after it, so
        // the proof then describes values that may no longer hold.
        DynamicBatchRunProof proof;
        draw(&proof);
        switch (c.change)
        {
        case kNothing:
            break;
        case kVertexLifted:
            // Float 12 is the z of the third vertex, and it belongs to the second mesh, which
            // draws 4 to 7 use. Checking the first mesh again would not find it.
            floats[1][12] = 0.5f;
            break;
        case kUvWritten:
            floats[0][8] = 0.75f;
            break;
        case kScaleSheared:
            scales[1].Get(0, 1) = 0.5f;
            break;
        case kScaleResized:
            scales[0].SetScale(Vector3f(5, 6, 1));
            break;
        case kMatrixInfinite:
            // Row 1, column 3 is the y translation, so the odd draws have an infinite y from here
            // on.
            matrices[1].Get(1, 3) = std::numeric_limits<float>::infinity();
            break;
        case kMatrixNaN:
            matrices[0].Get(0, 0) = std::numeric_limits<float>::quiet_NaN();
            break;
        case kNegativeZero:
            matrices[1].Get(0, 3) = -0.0f;
            break;
        case kLessRoom:
            // Room for 20 vertices and 30 indices: the first five quads fit and the last three are
            // refused.
            room = 5;
            break;
        }
        Outcome outcomes[2];
        // The first round passes no proof and sets what is right for the changed values. The
        // second passes the old one, which must make no difference to bytes, refusals or counts.
        for (int kept = 0; kept < 2; ++kept)
        {
            PreLogCapture log;
            draw(kept == 1 ? &proof : nullptr);
            outcomes[kept] = TakeOutcome(log);
        }
        ExpectSameOutcome(outcomes[0], outcomes[1], c.what);
        // A quad takes 80 bytes, so this expects 640, or 400 where there is room for only five. It
        // rules out two batches that agree because both drew too little.
        EXPECT_EQ(outcomes[0].vertices.size(), 80u * room) << c.what;
    }
}
