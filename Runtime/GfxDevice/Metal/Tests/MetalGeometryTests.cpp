/*
 * Checks how quads and long index lists are broken into draws that fit 16-bit indices and the
 * ring's chunk limit, and how the ring hands out and replaces its buffers. A fixture opens a
 * render encoder with a pipeline set, starts a ring frame and clears the trace, so the tests can
 * compare the recorded draw calls with expected text. Ring behaviour across frames is tested
 * directly, without an encoder.
 */
#include "Runtime/GfxDevice/Metal/MetalGeometry.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// The ring is built from the device, so the device has to be declared before it: members are
// initialised in declaration order.
struct MetalGeometryFixture
{
    std::shared_ptr<mtl::Device> device = std::make_shared<mtl::Device>();
    std::shared_ptr<mtl::CommandBuffer> commandBuffer;
    std::shared_ptr<mtl::RenderCommandEncoder> encoder;
    MetalFrameBufferRing ring{device, 128 * 1024, "IndexRing"};
    std::vector<std::string> violations;

    MetalGeometryFixture()
    {
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        mtl::TextureDescriptor desc;
        desc.width = desc.height = 4;
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0] = std::make_shared<mtl::RenderPassColorAttachmentDescriptor>();
        pass.colorAttachments[0]->texture = device->newTextureWithDescriptor(desc);
        commandBuffer = device->newCommandQueue()->commandBuffer();
        encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
        std::string error;
        auto library = device->newLibraryWithSource("vertex float4 v() {}\nfragment half4 f() {}\n", &error);
        mtl::RenderPipelineDescriptor pd;
        pd.vertexFunction = library->newFunctionWithName("v");
        pd.fragmentFunction = library->newFunctionWithName("f");
        // Metal requires a pipeline state on the encoder before any draw, so even these trivial
        // shaders are needed.
        encoder->setRenderPipelineState(device->newRenderPipelineStateWithDescriptor(pd, &error));
        ring.StartFrame(1, 0);
        // Setup calls are dropped here; Draws() would otherwise have to tell them from the calls
        // under test.
        device->trace().clear();
    }
    ~MetalGeometryFixture() { mtl::SetViolationHandler({}); }

    std::vector<std::string> Draws() const
    {
        std::vector<std::string> out;
        // rfind with position 0 works as a starts-with test. The prefix "setVertexBuffer" also
        // lets setVertexBufferOffset lines through, which the quad chunk test depends on.
        for (const std::string& line : device->trace())
            if (line.rfind("draw", 0) == 0 || line.rfind("setVertexBuffer", 0) == 0)
                out.push_back(line);
        return out;
    }
};
} // namespace

TEST(MetalGeometry, QuadIndexBufferLayout)
{
    mtl::Device device;
    auto buffer = CreateMetalQuadIndexBuffer(device);
    // 98280 indices are 16380 quads of six. They use 65520 vertices, which still fits 16-bit
    // indices.
    ASSERT_EQ(buffer->length(), 98280u * 2);
    const uint16_t* idx = reinterpret_cast<const uint16_t*>(buffer->contents());
    const uint16_t first[12] = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_TRUE(std::equal(first, first + 12, idx));
    // Each quad is written as 1, 2, 0, 2, 3, 0, so the last index is corner 0 of quad 16379, which
    // is 65516.
    EXPECT_EQ(idx[98280 - 1], 4 * 16379);
}

// A mesh of 20 000 quads draws all of them, in two draws of at most 64 000 indices.
TEST(MetalGeometry, LargeQuadMeshIsSplitNotTruncated)
{
    MetalGeometryFixture f;
    std::vector<uint16_t> quads(20000 * 4);
    for (size_t i = 0; i < quads.size(); ++i)
        quads[i] = uint16_t(i % 60000);
    // A chunk must end on a whole quad: 64000 / 6 rounds down to 10666 quads, or 63996 indices.
    // The other 9334 quads give 56004.
    MetalDrawResult r = DrawMetalQuadIndices(*f.encoder, f.ring, quads.data(), quads.size());
    EXPECT_EQ(r.draws, 2);
    EXPECT_EQ(r.indices, 120000u);
    const std::vector<std::string> expected = {
        "drawIndexedPrimitives triangle count=63996 u16 IndexRing offset=0",
        // The entry's 128 KiB buffer is full: the rest goes to a new one.
        "drawIndexedPrimitives triangle count=56004 u16 IndexRing offset=0",
    };
    EXPECT_EQ(f.Draws(), expected);
    // The second draw's first triangle is quad 10666 expanded as 0, 1, 2.
    const uint16_t* second = reinterpret_cast<const uint16_t*>(f.ring.Current().buffer->contents());
    EXPECT_EQ(second[0], quads[4 * 10666]);
    // Entries 3 to 5 form the second triangle, corners 0, 2, 3. This expansion starts at corner 0,
    // unlike the shared quad buffer, which starts at corner 1.
    EXPECT_EQ(second[4], quads[4 * 10666 + 2]);
    EXPECT_EQ(second[5], quads[4 * 10666 + 3]);
    EXPECT_TRUE(f.violations.empty());
}

TEST(MetalGeometry, LongIndexListsSplitByPrimitiveType)
{
    struct Case
    {
        mtl::PrimitiveType type;
        size_t count;
        std::vector<size_t> chunks;
    };
    // The limit of 64000 is lowered to a multiple of the primitive size, so triangles split at
    // 63999. A triangle strip resumes at index 63998, leaving 36002 indices; the even start
    // preserves the winding. A line strip repeats one index, so 64001 becomes 64000 and 2.
    const Case cases[] = {
        {mtl::PrimitiveTypeTriangle, 60000, {60000}},
        {mtl::PrimitiveTypeTriangle, 150000, {63999, 63999, 22002}},
        {mtl::PrimitiveTypeLine, 100000, {64000, 36000}},
        // Strips repeat two indices and keep even starts: 99 998 triangles in all.
        {mtl::PrimitiveTypeTriangleStrip, 100000, {64000, 36002}},
        {mtl::PrimitiveTypeLineStrip, 64001, {64000, 2}},
        {mtl::PrimitiveTypePoint, 64001, {64000, 1}},
    };
    for (const Case& c : cases)
    {
        // A new fixture per case gives each one an empty trace and an unused ring.
        MetalGeometryFixture f;
        std::vector<uint16_t> indices(c.count);
        // The values wrap to 0 after 65535 in the longer lists, which is harmless because the
        // counts are what is compared.
        std::iota(indices.begin(), indices.end(), uint16_t(0));
        MetalDrawResult r = DrawMetalIndexList(*f.encoder, f.ring, c.type, indices.data(), indices.size());
        // Fatal on purpose: the loop below indexes the recorded draws by chunk.
        ASSERT_EQ(r.draws, int(c.chunks.size())) << c.type << " " << c.count;
        std::vector<std::string> draws = f.Draws();
        for (size_t i = 0; i < c.chunks.size(); ++i)
            EXPECT_NE(draws[i].find(" count=" + std::to_string(c.chunks[i]) + " "), std::string::npos) << draws[i];
        EXPECT_TRUE(f.violations.empty());
    }
}

TEST(MetalGeometry, QuadChunksBeyondTheSharedBufferMoveTheVertexOffset)
{
    MetalGeometryFixture f;
    auto quadBuffer = CreateMetalQuadIndexBuffer(*f.device);
    auto vertices = f.device->newBufferWithLength(20000 * 4 * 24);
    vertices->label = "vertices";
    MetalDrawResult r = DrawMetalQuadVertices(*f.encoder, quadBuffer, vertices, 96, 24, 20000 * 4, 1);
    EXPECT_EQ(r.draws, 2);
    EXPECT_EQ(r.indices, 120000u);
    // The first draw uses up the shared buffer's 16380 quads. The second reuses the same indices
    // from 0 and moves the vertex data instead, to 96 + 65520 * 24 = 1572576; the remaining 3620
    // quads need 21720 indices.
    const std::vector<std::string> expected = {
        "setVertexBuffer vertices offset=96 index=1",
        "drawIndexedPrimitives triangle count=98280 u16 QuadIndexBuffer offset=0",
        "setVertexBufferOffset 1572576 index=1",
        "drawIndexedPrimitives triangle count=21720 u16 QuadIndexBuffer offset=0",
    };
    EXPECT_EQ(f.Draws(), expected);
    EXPECT_TRUE(f.violations.empty());
}

TEST(MetalGeometry, RingEntriesAreFencedPerFrame)
{
    auto device = std::make_shared<mtl::Device>();
    MetalFrameBufferRing ring(device, 1024, "ring");
    ring.StartFrame(1, 0);
    ASSERT_NE(ring.Reserve(100), nullptr);
    ring.Advance(100);
    // Advancing rounds the write position up to a multiple of 16, so 100 bytes move it to 112.
    EXPECT_EQ(ring.Current().writeOffset, 112u);
    auto frame1 = ring.Current().buffer;
    // Frame 4 selects the same entry; frame 1 is still in flight, so a new buffer.
    ring.StartFrame(4, 0);
    ring.Reserve(16);
    EXPECT_NE(ring.Current().buffer, frame1);
    auto frame4 = ring.Current().buffer;
    // Frame 7 with frame 4 completed reuses the buffer from offset 0.
    ring.StartFrame(7, 4);
    ring.Reserve(16);
    EXPECT_EQ(ring.Current().buffer, frame4);
    EXPECT_EQ(ring.Current().writeOffset, 0u);
    // A reservation beyond the capacity replaces the buffer by a larger one.
    ring.Advance(16);
    // The 16 bytes already used count towards the new size, hence at least 4016, although writing
    // restarts at 0 in the larger buffer.
    ring.Reserve(4000);
    EXPECT_GE(ring.Current().capacity, 4016u);
    EXPECT_EQ(ring.Current().writeOffset, 0u);
}
