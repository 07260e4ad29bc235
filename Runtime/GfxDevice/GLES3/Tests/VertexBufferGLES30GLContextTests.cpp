/*
 * Draws coloured rectangles through an ES 3 device as meshes, per-frame chunks and immediate
 * batches, then reads single pixels back and compares counters. Where several draws share a
 * picture they mostly get bands of their own, so one pixel tells which draw arrived. Totals of
 * created buffers and vertex arrays are compared with a value taken earlier in the same test.
 * Meshes come from the device and go back through DeleteVBO.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES3/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstring>

// Mesh buffers, per-frame chunks and immediate batches of the ES 3.0 device
// on a real ES 3 context: what they draw, which GL objects they make, and
// that steady frames make none.
namespace
{
using namespace GLES2Test;

// Laid out as the streams below describe it: twelve bytes of position, then the colour, 16 bytes
// in all. The mesh is told only the channel mask and the stride, so the fields must keep this
// order.
struct Vertex
{
    float position[3];
    ColorRGBA32 color;
};
constexpr uint32_t kPositionColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// The four corners of x0..x1 over the full height, counter-clockwise.
void Corners(Vertex* out, float x0, float x1, ColorRGBA32 color)
{
    // In this order 0, 1, 2 and 0, 2, 3 split the rectangle into two triangles, and the four in a
    // row form one quad, so the same vertices serve both topologies.
    const Vertex quad[4] = {{{x0, -1, 0}, color}, {{x1, -1, 0}, color}, {{x1, 1, 0}, color}, {{x0, 1, 0}, color}};
    std::memcpy(out, quad, sizeof(quad));
}

VertexChannelBindings PositionColorBindings()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    bindings.Bind(kShaderChannelColor, 2);
    return bindings;
}

// Replaces the mesh's vertices with one rectangle. The view points at a local array, so the mesh
// has to take its copy inside UpdateVertexData.
void SetMeshVertices(VBO& vbo, float x0, float x1, ColorRGBA32 color)
{
    Vertex vertices[4];
    Corners(vertices, x0, x1, color);
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(vertices);
    view.vertexCount = 4;
    view.streams[0].channelMask = kPositionColor;
    view.streams[0].stride = sizeof(Vertex);
    vbo.UpdateVertexData(view);
}

class GLES3VertexBuffers : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }

    // The index list is taken by value and ends with this call, so UpdateIndexData has to copy it.
    // The caller hands the mesh back with DeleteVBO.
    GLES3VBO& NewMesh(float x0, float x1, ColorRGBA32 color, std::vector<uint16_t> indices)
    {
        auto* vbo = static_cast<GLES3VBO*>(device->CreateVBO());
        SetMeshVertices(*vbo, x0, x1, color);
        vbo->UpdateIndexData(IndexBufferView{indices.data(), uint32_t(indices.size())});
        return *vbo;
    }

    void ClearBlack() { device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // quads quads stacked on x0..x1 as one chunk in the mode.
    void DrawChunkQuads(uint32_t quads, float x0, float x1, ColorRGBA32 color)
    {
        // The order is fixed: GetChunk lends the memory, ReleaseChunk states how much was written,
        // DrawChunk draws it. Quads are sent without indices, hence the zeros. A failed
        // ASSERT_TRUE leaves only this helper, and the calling test goes on.
        DynamicVBO& dynamic = device->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(kPositionColor, quads * 4, 0, kDrawQuads, &vertices, &indices));
        for (uint32_t q = 0; q < quads; ++q)
            Corners(static_cast<Vertex*>(vertices) + q * 4, x0, x1, color);
        dynamic.ReleaseChunk(quads * 4, 0);
        dynamic.DrawChunk(PositionColorBindings());
    }

    void DrawImmediateQuads(int quads, float x0, float x1, const ColorRGBAf& color)
    {
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(color.r, color.g, color.b, color.a);
        for (int q = 0; q < quads; ++q)
        {
            device->ImmediateVertex(x0, -1, 0);
            device->ImmediateVertex(x1, -1, 0);
            device->ImmediateVertex(x1, 1, 0);
            device->ImmediateVertex(x0, 1, 0);
        }
        device->ImmediateEnd();
    }

    // Grows when the pool makes a buffer, not when it hands out a free one, so an unchanged value
    // means reuse.
    static uint64_t Created() { return DataBufferPoolGLES30::Get().GetCreatedCount(); }
};

TEST_F(GLES3VertexBuffers, MeshesDrawTheirIndexedTopologies)
{
    struct Case
    {
        GfxPrimitiveType topology;
        std::vector<uint16_t> indices;
        int triangles;
    };
    // Both index lists describe the same rectangle, once as two triangles and once as one quad, so
    // two triangles are expected from either.
    const Case cases[] = {
        {kPrimitiveTriangles, {0, 1, 2, 0, 2, 3}, 2},
        // Expanded from the mesh's own index copy into a temporary buffer.
        {kPrimitiveQuads, {0, 1, 2, 3}, 2},
    };
    for (const Case& c : cases)
    {
        GLES3VBO& mesh = NewMesh(-1, 0, ColorRGBA32(255, 0, 0, 255), c.indices);
        ClearBlack();
        device->GetRunningStats().ResetFrameCounters();
        mesh.DrawVBO(PositionColorBindings(), 0, uint32_t(c.indices.size()), c.topology, 0, 4);
        // The mesh spans x from -1 to 0: pixel 4 lies inside it, pixel 28 in the right half, which
        // must stay black.
        EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16)) << "topology " << c.topology;
        EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(28, 16)) << "topology " << c.topology;
        EXPECT_EQ(1, device->GetRunningStats().drawCalls);
        EXPECT_EQ(c.triangles, device->GetRunningStats().triangles);
        device->DeleteVBO(&mesh);
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Meshes, chunks, immediate batches and clears skip the back buffer only.
TEST_F(GLES3VertexBuffers, DiscardedDrawingSparesRenderTexturesOnly)
{
    GLES3VBO& mesh = NewMesh(-1, 0, ColorRGBA32(255, 0, 0, 255), {0, 1, 2, 0, 2, 3});
    // The mesh from -1 to 0 is read at pixel 4, the chunk from 0 to 0.5 at 20 and the quad from
    // 0.5 to 1 at 28, so a draw that is wrongly dropped or kept shows by itself.
    CheckDiscardedBackBufferDrawing(
        [&]
        {
            ClearBlack();
            mesh.DrawVBO(PositionColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
            DrawChunkQuads(1, 0, 0.5f, ColorRGBA32(0, 255, 0, 255));
            DrawQuad(0.5f, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        },
        3, {{4, Pixel{255, 0, 0, 255}}, {20, Pixel{0, 255, 0, 255}}, {28, Pixel{255, 255, 255, 255}}});
    device->DeleteVBO(&mesh);
}

TEST_F(GLES3VertexBuffers, VertexArraysAreReusedPerLayoutAndDroppedWithTheirBuffers)
{
    // A reference to the live counters; start below is a copy, which the later differences need.
    VertexArrayCountsGLES30& counts = GetVertexArrayCountsGLES30();
    GLES3VBO& mesh = NewMesh(-1, 0, ColorRGBA32(255, 0, 0, 255), {0, 1, 2, 0, 2, 3});
    const VertexArrayCountsGLES30 start = counts;
    auto draw = [&]
    {
        ClearBlack();
        mesh.DrawVBO(PositionColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
    };

    draw();
    draw();
    EXPECT_EQ(start.made + 1, counts.made) << "one layout, one vertex-array object";
    EXPECT_EQ(start.reused + 1, counts.reused);
    // Binding fewer channels is a different attribute layout over the same buffers.
    VertexChannelBindings positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 1);
    mesh.DrawVBO(positionOnly, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(2u, mesh.GetVertexArrayCount()) << "another layout, another object";

    // New vertices go to other buffers: the objects pointing at the old ones go.
    SetMeshVertices(mesh, 0, 1, ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(0u, mesh.GetVertexArrayCount());
    EXPECT_EQ(start.deleted + 2, counts.deleted);
    draw();
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16));

    // A lost context took the objects with it: forgotten, never deleted, made again.
    const VertexArrayCountsGLES30 beforeLoss = counts;
    device->ReloadResources();
    EXPECT_EQ(0u, mesh.GetVertexArrayCount());
    EXPECT_EQ(beforeLoss.deleted, counts.deleted);
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    draw();
    EXPECT_EQ(beforeLoss.made + 1, counts.made);
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16)) << "rebuilt from the CPU copy";
    device->DeleteVBO(&mesh);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3VertexBuffers, AStreamDrawnThisFrameIsWrittenIntoTheNextOfThreeBuffers)
{
    GLES3VBO& mesh = NewMesh(-1, 1, ColorRGBA32(255, 0, 0, 255), {0, 1, 2, 0, 2, 3});
    // The vertices are written again after the switch to dynamic mode, and only then is the first
    // buffer's name taken.
    mesh.SetVertexStreamMode(0, kStreamModeDynamic);
    SetMeshVertices(mesh, -1, 1, ColorRGBA32(255, 0, 0, 255));
    const GLuint first = mesh.GetStreamBuffer(0)->GetName();
    const ColorRGBA32 colors[] = {ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                  ColorRGBA32(255, 255, 255, 255)};
    std::vector<GLuint> names;
    for (int move = 0; move < 3; ++move)
    {
        ClearBlack();
        // This draw puts the current buffer to use in the frame, so the map that follows must move
        // on instead of overwriting what was drawn.
        mesh.DrawVBO(PositionColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
        VertexStreamMapping mapping;
        ASSERT_TRUE(mesh.MapVertexStream(mapping, 0));
        ASSERT_EQ(4u, mapping.vertexCount);
        Corners(static_cast<Vertex*>(mapping.data), -1, 1, colors[move]);
        mesh.UnmapVertexStream(0);
        // The ring positions run 1, 2, 0 over the three moves, so names holds the second buffer,
        // the third and then the first again.
        EXPECT_EQ((move + 1) % 3, mesh.GetRingIndex(0));
        names.push_back(mesh.GetStreamBuffer(0)->GetName());
        ClearBlack();
        mesh.DrawVBO(PositionColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
        const Pixel expected{colors[move].r, colors[move].g, colors[move].b, 255};
        EXPECT_PIXEL_NEAR(expected, ReadPixel(16, 16)) << "move " << move;
    }
    EXPECT_NE(first, names[0]);
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(first, names[2]) << "after three moves the first buffer is written again";
    EXPECT_EQ(3u, mesh.GetVertexArrayCount()) << "one object per ring buffer";

    // The rebuild after a lost context takes the last written vertices.
    device->ReloadResources();
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    ClearBlack();
    mesh.DrawVBO(PositionColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 255, 255}), ReadPixel(16, 16));
    device->DeleteVBO(&mesh);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3VertexBuffers, MemorySizeCountsWhatEachBufferWasGiven)
{
    // A larger free buffer handed out by the pool does not count its extra bytes.
    DataBufferGLES30* larger = DataBufferPoolGLES30::Get().Acquire(6000, kDataBufferStaticVertex);
    // Uploading null gives the buffer its 6000 bytes without contents, and Release returns it to
    // the pool. It is larger than either request below, so it may serve one of them.
    larger->Upload(6000, nullptr);
    larger->Release();
    GLES3VBO& mesh = *static_cast<GLES3VBO*>(device->CreateVBO());
    VertexDataView view = {};
    view.vertexCount = 100;
    view.streams[0].channelMask = 1u << kShaderChannelVertex;
    view.streams[0].stride = 32;
    mesh.UpdateVertexData(view);
    std::vector<uint16_t> indices(300, 0);
    mesh.UpdateIndexData(IndexBufferView{indices.data(), 300});
    // The expected size comes from the requests alone: 100 vertices of 32 bytes are 3200, 300
    // indices of 2 bytes are 600, together 3800.
    EXPECT_EQ(3800, mesh.GetRuntimeMemorySize());
    device->DeleteVBO(&mesh);
}

TEST_F(GLES3VertexBuffers, ChunksUseClientMemoryBelowAKilobyteAndPooledBuffersAbove)
{
    struct Case
    {
        uint32_t quads;
        int32_t bufferBytes; // 0: client memory
    };
    // 16 bytes a vertex: 40 vertices are 640 bytes, 100 are 1600.
    const Case cases[] = {{10, 0}, {25, 1600}, {2, 0}};
    auto& dynamic = static_cast<DynamicGLES3VBO&>(device->GetDynamicVBO());
    for (const Case& c : cases)
    {
        ClearBlack();
        device->GetRunningStats().ResetFrameCounters();
        DrawChunkQuads(c.quads, 0, 1, ColorRGBA32(0, 0, 255, 255));
        // Null means the chunk came from client memory. The third case, 8 vertices or 128 bytes,
        // follows a pooled one, so it also checks that the earlier buffer is no longer reported.
        const DataBufferGLES30* buffer = dynamic.GetChunkVertexBuffer();
        EXPECT_EQ(c.bufferBytes, buffer != nullptr ? buffer->GetSize() : 0) << c.quads << " quads";
        EXPECT_EQ(int(c.quads * 2), device->GetRunningStats().triangles);
        EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(28, 16)) << c.quads << " quads";
        EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(4, 16)) << c.quads << " quads";
    }
    // Ten vertices in quads mode: the partial quad is not drawn.
    DynamicVBO& chunk = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(chunk.GetChunk(kPositionColor, 10, 0, kDrawQuads, &vertices, &indices));
    std::memset(vertices, 0, 10 * sizeof(Vertex));
    chunk.ReleaseChunk(10, 0);
    device->GetRunningStats().ResetFrameCounters();
    chunk.DrawChunk(PositionColorBindings());
    EXPECT_EQ(5, device->GetRunningStats().triangles);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3VertexBuffers, ImmediateBatchesTakeAPooledBufferFromTwoKilobytes)
{
    ClearBlack();
    // The first batch may create index data that later quad batches share, so the baseline is
    // taken after it.
    DrawImmediateQuads(1, -1, 0, ColorRGBAf(1, 0, 0, 1));
    const uint64_t afterQuadIndices = Created();
    // 4 vertices (496 bytes) from client memory, 32 (3968 bytes) from the pool.
    DrawImmediateQuads(1, -1, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(afterQuadIndices, Created()) << "a small batch makes no buffer";
    DrawImmediateQuads(8, 0, 1, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(afterQuadIndices + 1, Created());
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16));

    // A batch long enough to be drawn in pieces draws all of them.
    ClearBlack();
    device->GetRunningStats().ResetFrameCounters();
    // The 600 quads lie on top of each other, so the pixel alone could not show a missing piece.
    // The totals do: 2400 vertices go out in two calls and make 600 * 2 = 1200 triangles.
    DrawImmediateQuads(600, -1, 1, ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(2, device->GetRunningStats().drawCalls);
    EXPECT_EQ(1200, device->GetRunningStats().triangles);
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(16, 16));
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3VertexBuffers, SteadyFramesMakeNoNewGLBuffers)
{
    GLES3VBO& quads = NewMesh(-1, -0.5f, ColorRGBA32(255, 0, 0, 255), {0, 1, 2, 3});
    GLES3VBO& custom = NewMesh(-0.5f, 0, ColorRGBA32(0, 255, 0, 255), {0, 1, 2, 0, 2, 3});
    const uint16_t customIndices[6] = {0, 1, 2, 0, 2, 3};
    // One frame takes four routes that can need a transient buffer: quad indices expanded for the
    // first mesh, custom indices, a chunk of 1600 bytes and an immediate batch of 3968 bytes, the
    // last two past the size where pooling starts. Each fills a quarter of the width.
    auto frame = [&]
    {
        device->BeginFrame();
        ClearBlack();
        quads.DrawVBO(PositionColorBindings(), 0, 4, kPrimitiveQuads, 0, 4);
        custom.DrawCustomIndexed(PositionColorBindings(), customIndices, 6, kPrimitiveTriangles, 0, 4, 4);
        DrawChunkQuads(25, 0, 0.5f, ColorRGBA32(0, 0, 255, 255));
        DrawImmediateQuads(8, 0.5f, 1, ColorRGBAf(1, 1, 1, 1));
        device->EndFrame();
    };
    // The first frames may create buffers, since the GPU can still be using those of the frame
    // before. After them the pool must get by with what it has.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        frame();
    const uint64_t created = Created();
    const uint64_t madeArrays = GetVertexArrayCountsGLES30().made;
    for (int steady = 0; steady < 20; ++steady)
        frame();
    EXPECT_EQ(created, Created()) << "every transient buffer came back from the pool";
    EXPECT_EQ(madeArrays, GetVertexArrayCountsGLES30().made);
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(12, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(20, 16));
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 255, 255}), ReadPixel(28, 16));
    device->DeleteVBO(&quads);
    device->DeleteVBO(&custom);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
