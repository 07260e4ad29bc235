/*
 * Drives the Metal graphics device on a recording driver and compares the text trace of its calls
 * with expected lines, so the tests check bindings, draws and buffer contents rather than rendered
 * pixels. A fixture opens a frame on an 8x8 drawable before each test and presents it afterwards,
 * and an API violation gathered on the way fails the test. The tests go from static meshes and
 * dynamic chunks to translated shader programs, queued properties, wrapped surfaces and immediate
 * geometry. The usual order is to set up, empty the trace, draw, then take the trace again;
 * without the first emptying, set-up calls would mix into the comparison.
 */
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Position (float3) and colour (4 bytes) interleaved in stream 0.
struct ColoredVertex
{
    // Three 4-byte floats put the colour at byte 12 and make the vertex 16 bytes. The channel
    // tables and several checks below repeat these numbers as literals, so a new or reordered
    // field means changing them too.
    float position[3];
    uint32_t color;
};

// The violation handler, the recording driver and the shell are set through free functions, not on
// the device, and two of the installed lambdas capture this. TearDown has to replace them before
// the fixture dies, or a later call could reach a destroyed object.
class MetalVertexBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        mtl::UseRecordingDriver(true);
        ResetMetalContext();
        MetalShell shell;
        // The assignment inside the return keeps a second reference in the fixture, so tests can
        // read the trace of, and inject failures into, the same object the graphics device is
        // given. mtlDevice stays null until this hook runs, which is why the queue and the
        // drawable's texture are made after CreateGfxDeviceMetal.
        shell.metalDevice = [this] { return mtlDevice = mtl::CreateSystemDefaultDevice(); };
        SetMetalShell(shell);
        device.reset(CreateGfxDeviceMetal());
        ASSERT_NE(device, nullptr);
        GetMetalContext().shellQueue = mtlDevice->newCommandQueue();
        mtl::TextureDescriptor desc;
        desc.pixelFormat = mtl::PixelFormatBGRA8Unorm;
        desc.width = desc.height = 8;
        drawable.width = drawable.height = 8;
        drawable.texture = mtlDevice->newTextureWithDescriptor(desc);
        drawable.texture->label = "drawable";
        // The drawable must have its size and texture by now, since it is handed over as the
        // frame's target. Test bodies then run inside an open frame and can draw at once.
        StartFrameRenderingMTL(drawable, RenderSurfaceMetal(), 1);
        device->BeginFrame();
        device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.0f);
    }
    void TearDown() override
    {
        // The frame is presented and its command buffer committed while the device still exists.
        // TakeCommandBufferMTL may give back null, and then there is nothing to commit.
        device->PresentBackBuffer();
        if (auto cmd = TakeCommandBufferMTL())
            cmd->commit();
        device.reset();
        SetMetalShell(MetalShell());
        mtl::UseRecordingDriver(false);
        mtl::SetViolationHandler({});
        // Checked last, so violations raised while presenting, committing or destroying the device
        // count as well. GoogleTest evaluates the streamed message only on failure, so front() is
        // not called on an empty vector.
        EXPECT_TRUE(violations.empty()) << violations.front();
    }
    std::vector<std::string> TakeTrace()
    {
        // A moved-from vector is valid but its contents are unspecified; the clear is what
        // guarantees that the next trace starts empty.
        auto t = std::move(mtlDevice->trace());
        mtlDevice->trace().clear();
        return t;
    }
    // Keeps the trace lines that begin with the prefix, in their recorded order. The prefix "draw"
    // therefore catches both drawPrimitives and drawIndexedPrimitives, which lets a test count
    // draws of either kind.
    static std::vector<std::string> Lines(const std::vector<std::string>& trace, const std::string& prefix)
    {
        std::vector<std::string> out;
        // With a start position of 0, rfind can match only at the front of the string, so this is
        // a starts-with test that does not scan the rest of the line.
        for (const std::string& l : trace)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    // A mesh of `count` coloured vertices; the normal channel stays undescribed.
    VertexDataView ColoredMesh(std::vector<ColoredVertex>& vertices)
    {
        VertexDataView view = {};
        // The view borrows the vector's storage and copies nothing. The vector must outlive the
        // use of the view, and after a resize the view has to be built again, because the storage
        // may have moved.
        view.data = reinterpret_cast<const uint8_t*>(vertices.data());
        view.vertexCount = uint32_t(vertices.size());
        view.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, sizeof(ColoredVertex)};
        view.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        view.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        return view;
    }
    // Gives the same two channels as ColoredMesh, for looking up the descriptor that a mesh draw
    // should have used. If the two tables drift apart, the lookup describes a different layout
    // from the one drawn.
    static const VertexChannelLayout* ColoredMeshChannels()
    {
        // Static storage keeps the returned pointer valid after the call and zeroes the entries
        // not filled in below, so the other channels have dimension 0 and count as absent from the
        // mesh.
        static VertexChannelLayout channels[kShaderChannelCount] = {};
        channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        return channels;
    }
    static VertexChannelBindings PositionAndColor()
    {
        VertexChannelBindings b;
        b.Bind(kShaderChannelVertex, 1);
        b.Bind(kShaderChannelColor, 2);
        return b;
    }

    std::shared_ptr<mtl::Device> mtlDevice;
    std::unique_ptr<GfxDeviceMetal> device;
    RenderSurfaceMetal drawable;
    std::vector<std::string> violations;
};
} // namespace

TEST_F(MetalVertexBuffersTest, MeshDrawBindsStreamsAndDescribesChannels)
{
    // Four vertices and six 16-bit indices form a quad from two triangles, 0-1-2 and 0-2-3. The
    // quad draw further down must arrive at the same six indices from only four.
    std::vector<ColoredVertex> vertices(4, ColoredVertex{{0, 0, 0}, 0xFF0000FFu});
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = device->CreateVBO();
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(device->GetVBOCount(), 1);
    vbo->UpdateVertexData(ColoredMesh(vertices));
    vbo->UpdateIndexData({indices, 6});
    auto& metal = static_cast<MetalVBO&>(*vbo);
    ASSERT_NE(metal.StreamBuffer(0), nullptr);
    // The trace names buffers by label, so these labels are what the expected lines below match.
    // They have to be set before the draw is recorded.
    metal.StreamBuffer(0)->label = "mesh";
    metal.IndexBuffer()->label = "meshIndices";
    // Six indices of 2 bytes give 12, and four vertices of 16 bytes give 64, 76 in total.
    EXPECT_EQ(vbo->GetRuntimeMemorySize(), 12 + 4 * 16);
    TakeTrace();
    device->ResetFrameStats();
    vbo->DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    auto trace = TakeTrace();
    // Stream 0 is expected at buffer index 1, not 0; the translated programs further down declare
    // their uniform block at buffer 0.
    EXPECT_EQ(Lines(trace, "setVertexBuffer mesh"), std::vector<std::string>{"setVertexBuffer mesh offset=0 index=1"});
    EXPECT_EQ(Lines(trace, "draw"),
              std::vector<std::string>{"drawIndexedPrimitives triangle count=6 u16 meshIndices offset=0"});
    // Six indices at three per triangle make 2. The statistics were reset just before the draw, so
    // earlier work does not count.
    EXPECT_EQ(device->GetRunningStats().primitives, 2);

    // Position Float3 at 0 and colour UChar4Normalized at 12, both from buffer 1 of stride 16.
    const MetalVertexDescriptorEntry* entry =
        device->GetMeshVertexDescriptorMTL(PositionAndColor(), ColoredMeshChannels(), 16);
    ASSERT_NE(entry, nullptr);
    const mtl::VertexDescriptor& d = *entry->descriptor;
    EXPECT_EQ(d.attributes[0]->format, 30u);
    EXPECT_EQ(d.attributes[1]->format, 9u);
    EXPECT_EQ(d.attributes[1]->offset, 12u);
    EXPECT_EQ(d.attributes[1]->bufferIndex, 1u);
    EXPECT_EQ(d.layouts[1]->stride, 16u);
    // The same layout is one cached descriptor.
    EXPECT_EQ(device->GetMeshVertexDescriptorMTL(PositionAndColor(), ColoredMeshChannels(), 16), entry);

    // The same buffer is not bound twice; a quad draw expands through the index ring.
    const uint16_t quad[4] = {0, 1, 2, 3};
    // Only the index data is replaced. The vertex buffer stays the one bound by the previous draw,
    // which is why no new binding is expected for it; emptying the trace forgets the recorded
    // lines, not the binding.
    vbo->UpdateIndexData({quad, 4});
    TakeTrace();
    vbo->DrawVBO(PositionAndColor(), 0, 4, kPrimitiveQuads, 0, 4);
    trace = TakeTrace();
    EXPECT_TRUE(Lines(trace, "setVertexBuffer mesh").empty());
    ASSERT_EQ(Lines(trace, "draw").size(), 1u);
    EXPECT_EQ(Lines(trace, "draw")[0], "drawIndexedPrimitives triangle count=6 u16 IndexRing offset=0");
    // The draw was recorded at offset 0 of the index ring, so its six indices are read from the
    // start of the buffer. A draw placed in the ring before this one would move them.
    const auto* ring = reinterpret_cast<const uint16_t*>(device->GetIndexRing().Current().buffer->contents());
    EXPECT_EQ(std::vector<uint16_t>(ring, ring + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // Indices beyond the stored ones are refused, not read.
    TakeTrace();
    // Only four indices are stored now, so a start of 4 leaves too few for the four requested.
    vbo->DrawVBO(PositionAndColor(), 4, 4, kPrimitiveQuads, 0, 4);
    EXPECT_TRUE(Lines(TakeTrace(), "draw").empty());
    device->DeleteVBO(vbo);
    EXPECT_EQ(device->GetVBOCount(), 0);
}

// The mesh has no normals, yet the bindings ask for them. Metal needs a source for each attribute
// a pipeline declares, so the device supplies a constant buffer at index 5 and the draw goes
// ahead.
TEST_F(MetalVertexBuffersTest, ABoundChannelMissingFromTheMeshReadsTheConstantStream)
{
    std::vector<ColoredVertex> vertices(3, ColoredVertex{{0, 0, 0}, 0});
    const uint16_t indices[3] = {0, 1, 2};
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(ColoredMesh(vertices));
    vbo->UpdateIndexData({indices, 3});
    VertexChannelBindings bindings = PositionAndColor();
    bindings.Bind(kShaderChannelNormal, 3);
    TakeTrace();
    vbo->DrawVBO(bindings, 0, 3, kPrimitiveTriangles, 0, 3);
    auto trace = TakeTrace();
    const std::string constant = "setVertexBuffer " + device->GetConstantColorBuffer()->name() + " offset=0 index=5";
    // The whole line is compared, offset and index included, and a count of 1 rules out both a
    // missing and a repeated binding.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), constant), 1);
    const MetalVertexDescriptorEntry* entry =
        device->GetMeshVertexDescriptorMTL(bindings, ColoredMeshChannels(), sizeof(ColoredVertex));
    const mtl::VertexDescriptor& d = *entry->descriptor;
    EXPECT_EQ(d.attributes[2]->format, 31u); // Float4
    EXPECT_EQ(d.attributes[2]->bufferIndex, 5u);
    EXPECT_EQ(d.layouts[5]->stride, 16u);
    // Step function 0 is Metal's constant stepping: the attribute is fetched once and each vertex
    // sees the same value, so one 16-byte Float4 serves a mesh of any size.
    EXPECT_EQ(d.layouts[5]->stepFunction, 0u);
    device->DeleteVBO(vbo);
}

// Follows one stream through three states: no data, an update of equal size that keeps the buffer,
// and a larger update that replaces it.
TEST_F(MetalVertexBuffersTest, VertexDataReusesBuffersOfTheSameSizeAndMaps)
{
    std::vector<ColoredVertex> vertices(4, ColoredVertex{{1, 2, 3}, 7});
    VBO* vbo = device->CreateVBO();
    auto& metal = static_cast<MetalVBO&>(*vbo);
    VertexStreamMapping mapping;
    // Nothing has been uploaded yet, so there is no stream to map and the call must report
    // failure.
    EXPECT_FALSE(vbo->MapVertexStream(mapping, 0));
    vbo->UpdateVertexData(ColoredMesh(vertices));
    const mtl::Buffer* first = metal.StreamBuffer(0).get();
    // The changed colour shows that keeping the buffer still rewrites its contents: the mapping
    // below must read 9, not the 7 of the first upload.
    vertices[0].color = 9;
    vbo->UpdateVertexData(ColoredMesh(vertices));
    EXPECT_EQ(metal.StreamBuffer(0).get(), first);
    ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
    EXPECT_EQ(mapping.stride, sizeof(ColoredVertex));
    EXPECT_EQ(mapping.vertexCount, 4u);
    EXPECT_EQ(static_cast<const ColoredVertex*>(mapping.data)[0].color, 9u);
    // Growing from 4 to 6 vertices takes the stream from 64 to 96 bytes, so the old buffer cannot
    // hold it.
    vertices.resize(6);
    vbo->UpdateVertexData(ColoredMesh(vertices));
    EXPECT_NE(metal.StreamBuffer(0).get(), first);
    EXPECT_EQ(metal.StreamBuffer(0)->length(), 6 * sizeof(ColoredVertex));
    device->DeleteVBO(vbo);
}

// Runs one chunk per render mode through GetChunk, ReleaseChunk and DrawChunk, in that order:
// memory is handed out, filled and given back before the draw uses it.
TEST_F(MetalVertexBuffersTest, DynamicChunksByRenderMode)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    VertexChannelBindings bindings = PositionAndColor();
    struct Case
    {
        DynamicVBORenderMode mode;
        uint32_t vertices, indices;
        // Compared as a prefix. The IndexRing entries stop before the offset, because cases share
        // the ring and the offset depends on what was placed there earlier.
        const char* draw;
        int primitives;
    };
    // Primitive counts are triangles or lines, not quads. Eight quad vertices are 2 quads, thus 12
    // indices and 4 triangles; a strip of 5 vertices gives 5 - 2 = 3; six triangle indices give 2,
    // and four line indices give 2.
    const Case cases[] = {
        {kDrawQuads, 8, 0, "drawIndexedPrimitives triangle count=12 u16 QuadIndexBuffer offset=0", 4},
        {kDrawTriangleStrip, 5, 0, "drawPrimitives triangleStrip start=0 count=5", 3},
        {kDrawIndexedTriangles, 4, 6, "drawIndexedPrimitives triangle count=6 u16 IndexRing", 2},
        {kDrawIndexedLines, 4, 4, "drawIndexedPrimitives line count=4 u16 IndexRing", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        void* v = nullptr;
        void* i = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, c.indices, c.mode, &v, &i));
        ASSERT_NE(v, nullptr);
        // The mask selects position and colour, 12 + 4 = 16 bytes per vertex. Zeroed indices all
        // point at vertex 0, which keeps them in range whatever the vertex count.
        std::memset(v, 0, c.vertices * 16);
        if (c.indices)
        {
            ASSERT_NE(i, nullptr);
            std::memset(i, 0, c.indices * 2);
        }
        dynamic.ReleaseChunk(c.vertices, c.indices);
        device->ResetFrameStats();
        TakeTrace();
        dynamic.DrawChunk(bindings);
        auto draws = Lines(TakeTrace(), "draw");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].rfind(c.draw, 0), 0u) << draws[0];
        EXPECT_EQ(device->GetRunningStats().primitives, c.primitives);
    }
    // A chunk released empty draws nothing.
    void* v = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, kDrawIndexedTriangles, &v, nullptr));
    // ReleaseChunk takes the counts really used, which may be below those asked for. Zero is legal
    // here, and DrawChunk must then record no draw at all.
    dynamic.ReleaseChunk(0, 0);
    TakeTrace();
    dynamic.DrawChunk(bindings);
    EXPECT_TRUE(Lines(TakeTrace(), "draw").empty());
}

// A quads chunk over one quad buffer's worth (16 380 quads) is drawn in
// parts, none reading past the shared quad indices.
TEST_F(MetalVertexBuffersTest, LargeQuadChunksAreSplit)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    // 16384 quads use 65536 vertices, four quads more than one part covers. The first part takes
    // 16380 * 6 = 98280 indices and the second the other 4 * 6 = 24.
    const uint32_t quads = 16384, vertices = quads * 4;
    void* v = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, vertices, 0, kDrawQuads, &v, nullptr));
    // Only position is in the mask, so a vertex is 12 bytes here. The product is computed as
    // size_t, as the byte count requires in memset.
    std::memset(v, 0, size_t(vertices) * 12);
    dynamic.ReleaseChunk(vertices, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    TakeTrace();
    dynamic.DrawChunk(bindings);
    // Both parts begin at offset 0 because they reuse the same quad indices. The draw lines carry
    // no vertex start, so this comparison covers the split and the index range only.
    const std::vector<std::string> expected = {
        "drawIndexedPrimitives triangle count=98280 u16 QuadIndexBuffer offset=0",
        "drawIndexedPrimitives triangle count=24 u16 QuadIndexBuffer offset=0",
    };
    EXPECT_EQ(Lines(TakeTrace(), "draw"), expected);
}

namespace
{
// A minimal vertex program in translated form. It reads no vertex attributes and only declares the
// uniform block at buffer 0, which is enough to exercise program creation, block writes and
// variant choice.
const char* const kTranslatedVertex =
    "metal_vs\n"
    "struct xlatMtlShaderOutput {\n"
    "  float4 gl_Position [[position]];\n"
    "};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  return _mtl_o;\n"
    "}\n";

// The fragment partner, with its own uniform block at buffer 0 of the fragment stage. Buffer
// indices are counted per stage in Metal, so the two do not collide.
const char* const kTranslatedFragment =
    "metal_fs\n"
    "struct xlatMtlShaderInput {\n"
    "  float2 uv;\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  half4 _glesFragData_0 [[color(0)]];\n"
    "};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  return _mtl_o;\n"
    "}\n";
} // namespace

// Translated programs: their values and built-in matrices land in their
// stage's block, and fog picks the patched variant with the fog buffer bound.
TEST_F(MetalVertexBuffersTest, ShaderProgramsWriteTheirBlocksAndUseFogVariants)
{
    CreateGpuProgramOutput vsOut, fsOut;
    std::unique_ptr<GpuProgram> vs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedVertex, vsOut));
    std::unique_ptr<GpuProgram> fs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedFragment, fsOut));
    ASSERT_NE(AsGpuProgramMetal(vs.get()), nullptr);
    ASSERT_NE(AsGpuProgramMetal(fs.get()), nullptr);
    EXPECT_TRUE(vs->IsSupported());
    EXPECT_EQ(AsGpuProgramMetal(vs.get())->GetStage(), kShaderVertex);

    GpuProgramParamTable vsParams, fsParams;
    // The 96-byte block holds the half4 tint in bytes 0 to 7 and the 4x4 float matrix in bytes 16
    // to 79. The first argument of each Add call below is that byte offset.
    const int cb = vsParams.AddConstantBuffer("Globals", 96);
    vsParams.AddVectorParam(0, 3, 4, "_Tint", cb, nullptr); // half4 at 0
    vsParams.AddMatrixParam(16, 0, "glstate_matrix_mvp", 4, 4, cb, nullptr);
    vsParams.MakeReady();
    fsParams.AddConstantBuffer("Globals", 16);
    fsParams.MakeReady();
    // The matrix is recognised by its name as a built-in, so the device fills it from its own
    // transforms and the test passes no value for it.
    ASSERT_EQ(vsParams.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex, 16);
    const float tint[4] = {1.0f, 0.5f, 0.25f, 2.0f};

    // The three arrays run in parallel, indexed by shader stage: slot 0 is empty, slot 1 is vertex
    // and slot 2 is fragment. StageOffset(1) below refers to the same vertex slot.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vs.get(), fs.get()};
    const GpuProgramParamTable* params[kShaderTypeCount] = {nullptr, &vsParams, &fsParams};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(tint),
                                                reinterpret_cast<const uint8_t*>(tint)};
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0, 0, 2));
    device->SetProjectionMatrix(Matrix4x4f());
    device->SetWorldMatrix(world);
    device->SetShadersThreadable(programs, params, buffers);
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    const size_t vsOffset = device->GetConstantRing().BlockStart() + device->GetConstantRing().StageOffset(1);
    const uint8_t* contents = device->GetConstantRing().CurrentBuffer()->contents();
    // The four source floats are stored as 16-bit halves, 8 bytes in all. They can be read before
    // any draw, so setting the programs has already written them.
    const auto* halves = reinterpret_cast<const uint16_t*>(contents + vsOffset);
    EXPECT_EQ(halves[0], 0x3C00); // 1.0
    EXPECT_EQ(halves[1], 0x3800); // 0.5
    EXPECT_EQ(halves[3], 0x4000); // 2.0

    std::vector<ColoredVertex> vertices(3, ColoredVertex{{0, 0, 0}, 0});
    const uint16_t indices[3] = {0, 1, 2};
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(ColoredMesh(vertices));
    vbo->UpdateIndexData({indices, 3});
    TakeTrace();
    vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    auto trace = TakeTrace();
    EXPECT_EQ(Lines(trace, "setRenderPipelineState").size(), 1u);
    EXPECT_EQ(Lines(trace, "draw").size(), 1u);
    // mvp = device projection (identity made 0..1 deep) x world.
    const float* mvp = reinterpret_cast<const float*>(contents + vsOffset + 16);
    // Remapping depth from -1..1 to 0..1 turns z into 0.5 * z + 0.5 * w. Element 14 is the z
    // translation in column-major order, so a world translation of 2 gives 0.5 * 2 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(mvp[14], 0.5f * 2.0f + 0.5f);

    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.start = 0.0f;
    fog.end = 10.0f;
    device->EnableFog(fog);
    TakeTrace();
    vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    trace = TakeTrace();
    const std::string fogBuffer = device->GetFogRing().Buffer()->name();
    // Read after the draw, so it is the position of the fog data that draw used. The vertex stage
    // binds it there at index 6, and the fragment stage 16 bytes further on at index 1.
    const uint32_t at = device->GetFogRing().Offset();
    EXPECT_EQ(Lines(trace, "setVertexBuffer " + fogBuffer),
              std::vector<std::string>{"setVertexBuffer " + fogBuffer + " offset=" + std::to_string(at) + " index=6"});
    EXPECT_EQ(
        Lines(trace, "setFragmentBuffer " + fogBuffer),
        std::vector<std::string>{"setFragmentBuffer " + fogBuffer + " offset=" + std::to_string(at + 16) + " index=1"});
    // One pipeline comes from the draw without fog and one from the fogged draw; the program pair
    // is the same for both.
    EXPECT_EQ(device->GetStateCaches().PipelineCount(), 2u);
    EXPECT_EQ(AsGpuProgramMetal(vs.get())->GetProgram().FailedVariantMask(), 0);
    device->DisableFog();

    // A program that did not compile skips the draw.
    mtlDevice->injectFailure(mtl::Failure::LibraryCompile);
    CreateGpuProgramOutput badOut;
    std::unique_ptr<GpuProgram> bad(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedVertex, badOut));
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->IsSupported());
    programs[kShaderVertex] = bad.get();
    device->SetShadersThreadable(programs, params, buffers);
    TakeTrace();
    vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_TRUE(Lines(TakeTrace(), "draw").empty());
    // The programs are locals that die when the test returns, while the device lives on until
    // TearDown. Its state is invalidated first so that it does not go on working with them.
    device->InvalidateState();
    device->DeleteVBO(vbo);
}

// Per-renderer properties queued on the device reach the bound programs'
// blocks at the next draw, converted by the parameter's type; records from
// script data pointing outside their values are ignored.
TEST_F(MetalVertexBuffersTest, QueuedPropertiesReachTheProgramBlocks)
{
    CreateGpuProgramOutput vsOut, fsOut;
    std::unique_ptr<GpuProgram> vs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedVertex, vsOut));
    std::unique_ptr<GpuProgram> fs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedFragment, fsOut));
    GpuProgramParamTable vsParams, fsParams;
    const int cb = vsParams.AddConstantBuffer("Globals", 96);
    // The second argument is the value type: 0 is float, 1 integer and 3 half, as the checks at
    // the end show. The tint takes bytes 0 to 15, the count 16 to 19 and the half matrix 32 to 63.
    vsParams.AddVectorParam(0, 0, 4, "_Tint", cb, nullptr);
    vsParams.AddVectorParam(16, 1, 1, "_Count", cb, nullptr);
    vsParams.AddMatrixParam(32, 3, "_Warp", 4, 4, cb, nullptr); // half matrix
    vsParams.MakeReady();
    fsParams.AddConstantBuffer("Globals", 16);
    fsParams.MakeReady();
    const auto& declared = vsParams.GetConstantBuffers()[0].values;
    // Records refer to parameters by property ID, so the ID is looked up from the byte offset the
    // parameter was declared at. An offset with no parameter yields -1.
    auto nameOf = [&](int location)
    {
        for (const auto& p : declared)
            if (p.location == location)
                return p.name;
        return ShaderPropertyID(-1);
    };
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vs.get(), fs.get()};
    const GpuProgramParamTable* params[kShaderTypeCount] = {nullptr, &vsParams, &fsParams};
    std::vector<float> zeros(64, 0.0f);
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(zeros.data()),
                                                reinterpret_cast<const uint8_t*>(zeros.data())};
    device->SetShadersThreadable(programs, params, buffers);

    // One flat array feeds every record: the tint at 0 to 3, the count at 4 and the matrix at 5 to
    // 20. Record offsets count floats in this array, not bytes.
    std::vector<float> values = {0.25f, 0.5f, 0.75f, 1.0f, 7.9f};
    for (int i = 0; i < 16; ++i)
        values.push_back(i == 0 ? 2.0f : 0.0f);
    std::vector<GfxPropertyRecord> records(4);
    records[0].nameID = nameOf(0);
    records[0].kind = kGfxPropertyFloats;
    records[0].columnCount = 4;
    records[0].offset = 0;
    records[1].nameID = nameOf(16);
    records[1].kind = kGfxPropertyFloats;
    records[1].columnCount = 1;
    records[1].offset = 4;
    records[2].nameID = nameOf(32);
    records[2].kind = kGfxPropertyMatrix;
    records[2].offset = 5;
    records[3] = records[0];
    // This record names the tint again and comes last, so if it were not ignored it could
    // overwrite the good values. The array has 21 floats, far fewer than 1000.
    records[3].offset = 1000; // outside the values
    device->SetShaderProperties({records.data(), int(records.size()), values.data(), int(values.size())});

    const size_t vsOffset = device->GetConstantRing().BlockStart() + device->GetConstantRing().StageOffset(1);
    const uint8_t* block = device->GetConstantRing().CurrentBuffer()->contents() + vsOffset;
    std::vector<ColoredVertex> vertices(3, ColoredVertex{{0, 0, 0}, 0});
    const uint16_t indices[3] = {0, 1, 2};
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(ColoredMesh(vertices));
    vbo->UpdateIndexData({indices, 3});
    vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    const float* tint = reinterpret_cast<const float*>(block);
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    int32_t count = 0;
    std::memcpy(&count, block + 16, 4);
    EXPECT_EQ(count, 7); // truncated to an integer
    // Two halves tell the formats apart: 2.0 as a half followed by zero reads 0x4000, 0, whereas a
    // 32-bit 2.0 on a little-endian machine would read 0, 0x4000.
    uint16_t warp[2];
    std::memcpy(warp, block + 32, 4);
    EXPECT_EQ(warp[0], 0x4000); // 2.0 as a half
    EXPECT_EQ(warp[1], 0);
    // The queue is spent by the draw.
    EXPECT_TRUE(device->GetShaderPropertyRecords().empty());
    device->InvalidateState();
    device->DeleteVBO(vbo);
}

// Checks that wrapped textures can be found through the device by ID. The native pointer is simply
// the address of the texture object, so the expected values are compared with texture.get().
TEST_F(MetalVertexBuffersTest, ShellSurfacesAndNativeTexturesAreRegistered)
{
    mtl::TextureDescriptor desc;
    desc.width = desc.height = 4;
    auto texture = mtlDevice->newTextureWithDescriptor(desc);
    RenderSurfaceMetal* surface = CreateSystemSurfaceMTL(nullptr, true, texture, nullptr, 4, 4);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->textureID, 0u);
    EXPECT_EQ(device->GetNativeTexturePointer(surface->textureID), reinterpret_cast<intptr_t>(texture.get()));
    device->SetTextureName(surface->textureID, "shellColor");
    EXPECT_EQ(texture->label, "shellColor");
    // Wrapping again under the record's own id keeps it.
    const TextureID id = surface->textureID;
    // Passing the existing record updates it in place, so code holding its texture ID stays valid.
    CreateSystemSurfaceMTL(surface, true, texture, nullptr, 4, 4);
    EXPECT_EQ(surface->textureID, id);
    // A dummy surface stands for a target without storage: it carries the flag and has no texture,
    // so code must test for that before using it.
    RenderSurfaceMetal* dummy = CreateDummySurfaceMTL(nullptr, false, 4, 4);
    EXPECT_EQ(dummy->flags & kMetalSurfaceDummy, kMetalSurfaceDummy);
    EXPECT_EQ(dummy->texture, nullptr);
    DestroySurfaceMTL(dummy);

    const TextureID other = device->CreateTextureID();
    device->RegisterNativeTexture(other, reinterpret_cast<intptr_t>(texture.get()));
    EXPECT_EQ(device->GetNativeTexturePointer(other), reinterpret_cast<intptr_t>(texture.get()));
    EXPECT_TRUE(device->UnregisterNativeTexture(other));
    // The second removal returns false because the ID is no longer registered, and the lookup
    // after it gives 0.
    EXPECT_FALSE(device->UnregisterNativeTexture(other));
    EXPECT_EQ(device->GetNativeTexturePointer(other), 0);
    DestroySurfaceMTL(surface);
}

// Immediate geometry under translated programs (the clearing quad's path)
// reads the 76-byte vertex through the default channel layout.
TEST_F(MetalVertexBuffersTest, ImmediateGeometryDrawsUnderPrograms)
{
    CreateGpuProgramOutput vsOut, fsOut;
    std::unique_ptr<GpuProgram> vs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedVertex, vsOut));
    std::unique_ptr<GpuProgram> fs(CreateGpuProgramForRenderer(kGfxRendererMetal, kTranslatedFragment, fsOut));
    GpuProgramParamTable vsParams, fsParams;
    vsParams.AddConstantBuffer("Globals", 64);
    vsParams.MakeReady();
    fsParams.AddConstantBuffer("Globals", 16);
    fsParams.MakeReady();
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vs.get(), fs.get()};
    const GpuProgramParamTable* params[kShaderTypeCount] = {nullptr, &vsParams, &fsParams};
    device->SetShadersThreadable(programs, params, nullptr);
    TakeTrace();
    // Colour is set before the vertices, and each ImmediateVertex call adds one vertex. Three of
    // them make one triangle, drawn without indices once ImmediateEnd is reached.
    device->ImmediateBegin(kImmediateTriangles);
    device->ImmediateColor(0, 1, 0, 1);
    device->ImmediateTexCoord(4, 0, 0, 0); // refused: units 0-3 only
    for (int i = 0; i < 3; ++i)
        device->ImmediateVertex(float(i), 0, 0);
    device->ImmediateEnd();
    auto trace = TakeTrace();
    EXPECT_EQ(Lines(trace, "draw"), std::vector<std::string>{"drawPrimitives triangle start=0 count=3"});
    EXPECT_EQ(Lines(trace, "setVertexBuffer DynamicVertexBuffer").size(), 1u);
    const MetalVertexDescriptorEntry* entry = nullptr;
    {
        VertexChannelBindings b;
        b.Bind(kShaderChannelVertex, 1);
        b.Bind(kShaderChannelColor, 2);
        b.Bind(kShaderChannelNormal, 3);
        b.Bind(kShaderChannelTexCoord0, 5);
        b.Bind(kShaderChannelTexCoord1, 6);
        // Table order is position, normal, colour, then coordinates, while attributes follow the
        // bindings; colour is thus attribute 1 but lies at byte 24. Position and normal take 24
        // bytes, colour 4, and four float3 coordinate sets 48, which makes 76. Only the first two
        // sets are described here, at 28 and 40.
        static const VertexChannelLayout channels[kShaderChannelCount] = {
            {0, 0, kChannelFormatFloat, 3},  {0, 12, kChannelFormatFloat, 3}, {0, 24, kChannelFormatColor, 4},
            {0, 28, kChannelFormatFloat, 3}, {0, 40, kChannelFormatFloat, 3}, {0, 0, 0, 0}};
        entry = device->GetMeshVertexDescriptorMTL(b, channels, 76);
    }
    // Position, colour, normal, then the two coordinate sets; stride 76.
    const mtl::VertexDescriptor& d = *entry->descriptor;
    EXPECT_EQ(d.attributes[1]->format, 9u);
    EXPECT_EQ(d.attributes[1]->offset, 24u);
    EXPECT_EQ(d.attributes[3]->offset, 28u);
    EXPECT_EQ(d.layouts[1]->stride, 76u);
    device->InvalidateState();
}
