/*
 * Exercises the mtl host layer through GoogleTest: class lookup and enum values, size arithmetic,
 * real texture bytes, command recording, shader entry points and rule checking. Most tests build
 * their own mtl::Device, so traces, counters and object numbers start afresh. Work flows from
 * device to queue to command buffer to encoder, and results are read back as bytes or as the
 * device's text trace. Two things are shared by the whole process and must be put back: the
 * recording driver switch, which decides whether a system default device exists, and the violation
 * handler. With no handler installed a broken rule aborts, so tests that expect violations install
 * a log first.
 */
#include "../MetalHost.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Collects violations instead of aborting, for the length of a test.
struct MetalHostRuleLog
{
    // One entry per reported violation, in the order they happen, so the size is the number of
    // rules broken while the log is alive.
    std::vector<std::string> messages;
    MetalHostRuleLog()
    {
        // The handler holds a raw pointer to this object, so a copy of the log would not receive
        // messages, and the handler must be gone before the object is.
        mtl::SetViolationHandler([this](const std::string& m) { messages.push_back(m); });
    }
    // An empty handler brings back the aborting behaviour that the death test depends on, and
    // drops the pointer to the dying log.
    ~MetalHostRuleLog() { mtl::SetViolationHandler({}); }
};

// Fields not set here keep the descriptor's defaults. The device's answer is returned unchecked,
// so a caller that wants a clear failure tests it for null itself.
std::shared_ptr<mtl::Texture> MakeTexture(mtl::Device& device, mtl::PixelFormat format, uint32_t w, uint32_t h,
                                          uint32_t levels = 1)
{
    mtl::TextureDescriptor desc;
    desc.pixelFormat = format;
    desc.width = w;
    desc.height = h;
    desc.mipmapLevelCount = levels;
    return device.newTextureWithDescriptor(desc);
}

// Fills colour slot 0 and nothing else. No resolve texture is ever set, which is what the "resolve
// without a resolve texture" case relies on.
mtl::RenderPassDescriptor ColorPass(const std::shared_ptr<mtl::Texture>& texture, mtl::LoadAction load,
                                    mtl::StoreAction store)
{
    mtl::RenderPassDescriptor pass;
    // The slot holds a pointer, so it needs a descriptor of its own before the fields below can be
    // written.
    pass.colorAttachments[0] = std::make_shared<mtl::RenderPassColorAttachmentDescriptor>();
    pass.colorAttachments[0]->texture = texture;
    pass.colorAttachments[0]->loadAction = load;
    pass.colorAttachments[0]->storeAction = store;
    return pass;
}
} // namespace

TEST(MetalHost, NullDriverHasNoDeviceAndRecordingDriverHasOne)
{
    EXPECT_EQ(mtl::CreateSystemDefaultDevice(), nullptr);
    mtl::UseRecordingDriver(true);
    auto device = mtl::CreateSystemDefaultDevice();
    // Turned off before the ASSERT below, which returns from the test on failure and would
    // otherwise leave the switch on for later tests. The device made while it was on stays usable
    // afterwards.
    mtl::UseRecordingDriver(false);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->name().empty());
    EXPECT_EQ(mtl::CreateSystemDefaultDevice(), nullptr);
}

TEST(MetalHost, ClassesAreFetchedByNameAndMakeTheirDescriptor)
{
    const char* const names[] = {"MTLDepthStencilDescriptor",
                                 "MTLStencilDescriptor",
                                 "MTLRenderPipelineDescriptor",
                                 "MTLRenderPipelineColorAttachmentDescriptor",
                                 "MTLRenderPassDescriptor",
                                 "MTLRenderPassAttachmentDescriptor",
                                 "MTLRenderPassColorAttachmentDescriptor",
                                 "MTLRenderPassDepthAttachmentDescriptor",
                                 "MTLRenderPassStencilAttachmentDescriptor",
                                 "MTLSamplerDescriptor",
                                 "MTLVertexDescriptor",
                                 "MTLVertexAttributeDescriptor",
                                 "MTLVertexBufferLayoutDescriptor",
                                 "MTLTextureDescriptor"};
    for (const char* name : names)
    {
        // Looks the class up by its API name and makes an instance, whose own className must give
        // the same name back. This catches a table entry wired to the wrong type.
        const mtl::Class* cls = mtl::Bundle::Framework().classNamed(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->alloc_init()->className(), name);
    }
    EXPECT_EQ(mtl::Bundle::Framework().classNamed("MTLNoSuchDescriptor"), nullptr);
    // New makes an object from a class found at run time and gives it back as the requested type,
    // or null when the class makes something else.
    auto depth = mtl::New<mtl::RenderPassDepthAttachmentDescriptor>(
        mtl::Bundle::Framework().classNamed("MTLRenderPassDepthAttachmentDescriptor"));
    ASSERT_NE(depth, nullptr);
    // The default clears depth to the far end of the 0 to 1 range, so a pass that leaves
    // clearDepth alone still gets a useful value.
    EXPECT_EQ(depth->clearDepth, 1.0);
    // A class of another type does not pass for the one asked for.
    EXPECT_EQ(mtl::New<mtl::TextureDescriptor>(mtl::Bundle::Framework().classNamed("MTLSamplerDescriptor")), nullptr);
}

// The values are spelled out as literals, so that reordering the enumerators or inserting one
// fails here instead of silently changing what a number means to code that passes it on.
TEST(MetalHost, EnumNumbersAreTheApiOwn)
{
    EXPECT_EQ(uint32_t(mtl::LoadActionDontCare), 0u);
    EXPECT_EQ(uint32_t(mtl::LoadActionLoad), 1u);
    EXPECT_EQ(uint32_t(mtl::LoadActionClear), 2u);
    EXPECT_EQ(uint32_t(mtl::StoreActionMultisampleResolve), 2u);
    EXPECT_EQ(uint32_t(mtl::TextureType2DMultisample), 4u);
    EXPECT_EQ(uint32_t(mtl::TextureTypeCube), 5u);
    EXPECT_EQ(uint32_t(mtl::PixelFormatRGBA16Float), 115u);
    EXPECT_EQ(uint32_t(mtl::PixelFormatDepth32Float), 252u);
    EXPECT_EQ(uint32_t(mtl::PixelFormatStencil8), 253u);
}

TEST(MetalHost, LevelSizesPerFormat)
{
    struct Case
    {
        mtl::PixelFormat format;
        uint32_t w, h;
        // Expected bytes for one row, and for the whole level. For block formats a row is a row of
        // blocks: ETC2_RGB8 at 8x8 has two 8-byte blocks across, so 16, and two such rows, so 32.
        // A 1x1 level still takes a full block.
        size_t row, image;
    };
    const Case cases[] = {
        {mtl::PixelFormatA8Unorm, 5, 3, 5, 15},
        {mtl::PixelFormatB5G6R5Unorm, 4, 4, 8, 32},
        {mtl::PixelFormatRGBA8Unorm, 3, 2, 12, 24},
        {mtl::PixelFormatRGBA16Float, 2, 2, 16, 32},
        {mtl::PixelFormatRGBA32Float, 1, 1, 16, 16},
        // Block formats: 4x4 blocks of 8 or 16 bytes, PVRTC at least 2x2 blocks.
        {mtl::PixelFormatETC2_RGB8, 8, 8, 16, 32},
        {mtl::PixelFormatETC2_RGB8, 1, 1, 8, 8},
        {mtl::PixelFormatEAC_RGBA8, 4, 4, 16, 16},
        {mtl::PixelFormatPVRTC_RGB_4BPP, 1, 1, 16, 32},
        {mtl::PixelFormatPVRTC_RGBA_2BPP, 16, 8, 16, 32},
    };
    // PVRTC shows the minimum at work: 1x1 at 4BPP is raised to 2x2 blocks of 8 bytes, giving 16
    // and 32. The 2BPP block is 8 texels wide, so 16x8 is also 2x2 blocks and gives the same
    // sizes.
    for (const Case& c : cases)
    {
        EXPECT_EQ(mtl::PixelFormatBytesPerRow(c.format, c.w), c.row) << c.format;
        EXPECT_EQ(mtl::PixelFormatBytesPerImage(c.format, c.w, c.h), c.image) << c.format;
    }
}

// The 2D descriptor class method: one level, or the whole chain of the
// larger side when mipmapped; the device takes what it describes.
TEST(MetalHost, Texture2DDescriptorDescribesATextureTheDeviceTakes)
{
    struct Case
    {
        uint32_t w, h;
        bool mipmapped;
        uint32_t levels;
    };
    // The larger side is halved, rounding down, until it reaches 1. For 5x17 that is 17, 8, 4, 2,
    // 1, so five levels; for 8x3 it is 8, 4, 2, 1, so four. A 1x1 texture has one level even when
    // mipmapped.
    const Case cases[] = {{4, 4, false, 1}, {4, 4, true, 3}, {8, 3, true, 4}, {1, 1, true, 1}, {5, 17, true, 5}};
    mtl::UseRecordingDriver(true);
    auto device = mtl::CreateSystemDefaultDevice();
    for (const Case& c : cases)
    {
        const mtl::TextureDescriptor desc = mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(
            mtl::PixelFormatBGRA8Unorm, c.w, c.h, c.mipmapped);
        EXPECT_EQ(desc.textureType, mtl::TextureType2D);
        EXPECT_EQ(desc.pixelFormat, mtl::PixelFormatBGRA8Unorm);
        EXPECT_EQ(desc.mipmapLevelCount, c.levels) << c.w << "x" << c.h;
        auto texture = device->newTextureWithDescriptor(desc);
        ASSERT_NE(texture, nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(texture->width(), c.w);
        EXPECT_EQ(texture->height(), c.h);
    }
    mtl::UseRecordingDriver(false);
}

TEST(MetalHost, TextureUploadsAndReadsBackRealBytes)
{
    // A device built directly does not depend on the recording driver switch, so this test has no
    // process state to restore.
    mtl::Device device;
    auto tex = MakeTexture(device, mtl::PixelFormatRGBA8Unorm, 4, 4);
    // 4x4 texels of 4 bytes, 16 bytes a row. Each byte holds its own offset, so any misplaced byte
    // shows up by value.
    std::vector<uint8_t> full(64);
    std::iota(full.begin(), full.end(), uint8_t(0));
    tex->replaceRegion(mtl::MakeRegion2D(0, 0, 4, 4), 0, full.data(), 16);
    const uint8_t patch[8] = {200, 201, 202, 203, 204, 205, 206, 207};
    // Overwrites two texels in row 2, starting at column 1. The rest of the level must keep its
    // bytes.
    tex->replaceRegion(mtl::MakeRegion2D(1, 2, 2, 1), 0, patch, 8);

    std::vector<uint8_t> out(2 * 2 * 4);
    tex->getBytes(out.data(), 8, mtl::MakeRegion2D(1, 1, 2, 2), 0);
    // The region starts at (1, 1), byte 1 * 16 + 1 * 4 = 20, so its first row is 20 to 27 from the
    // full upload. Its second row is exactly the patch. The output is packed at 8 bytes a row, not
    // at the texture's 16.
    const std::vector<uint8_t> expected = {20, 21, 22, 23, 24, 25, 26, 27, 200, 201, 202, 203, 204, 205, 206, 207};
    EXPECT_EQ(out, expected);
}

TEST(MetalHost, BlockTextureRoundTrip)
{
    mtl::Device device;
    auto tex = MakeTexture(device, mtl::PixelFormatETC2_RGB8, 8, 8, 2);
    ASSERT_NE(tex, nullptr);
    // Level 0 is 2x2 blocks of 8 bytes, and level 1, at 4x4 texels, is a single block. The two
    // fills start at 1 and 100, so their ranges do not overlap and a write to the wrong level is
    // noticed.
    std::vector<uint8_t> level0(32), level1(8);
    std::iota(level0.begin(), level0.end(), uint8_t(1));
    std::iota(level1.begin(), level1.end(), uint8_t(100));
    tex->replaceRegion(mtl::MakeRegion2D(0, 0, 8, 8), 0, level0.data(), 16);
    tex->replaceRegion(mtl::MakeRegion2D(0, 0, 4, 4), 1, level1.data(), 8);
    EXPECT_EQ(tex->storage(0), level0);
    EXPECT_EQ(tex->storage(1), level1);
}

TEST(MetalHost, BlitCopyAndMipmapsGiveRealBytes)
{
    mtl::Device device;
    auto queue = device.newCommandQueue();
    auto src = MakeTexture(device, mtl::PixelFormatRGBA8Unorm, 4, 4, 3);
    auto dst = MakeTexture(device, mtl::PixelFormatRGBA8Unorm, 2, 2);
    std::vector<uint8_t> pixels(64);
    // Channel c of texel i holds i * 8 + c. The largest value is 15 * 8 + 3 = 123, so nothing
    // wraps in a byte.
    for (size_t i = 0; i < 16; ++i)
        for (size_t c = 0; c < 4; ++c)
            pixels[i * 4 + c] = uint8_t(i * 8 + c);
    src->replaceRegion(mtl::MakeRegion2D(0, 0, 4, 4), 0, pixels.data(), 16);

    auto cmd = queue->commandBuffer();
    auto blit = cmd->blitCommandEncoder();
    // Takes the bottom right 2x2 quarter of src into the whole of dst. Source texel (2, 2) is
    // index 2 * 4 + 2 = 10.
    blit->copyFromTexture(src, 0, 0, {2, 2, 0}, {2, 2, 1}, dst, 0, 0, {0, 0, 0});
    blit->generateMipmapsForTexture(src);
    blit->endEncoding();
    // The bytes are read right after this with no wait, so the recorded copies must have been
    // carried out by the time commit returns.
    cmd->commit();

    std::vector<uint8_t> copied(16);
    dst->getBytes(copied.data(), 8, mtl::MakeRegion2D(0, 0, 2, 2), 0);
    EXPECT_EQ(copied[0], 10 * 8);  // pixel (2, 2)
    EXPECT_EQ(copied[12], 15 * 8); // pixel (3, 3)
    // Level 1 pixel (0,0) averages pixels 0, 1, 4, 5; level 2 averages all 16.
    EXPECT_EQ(src->storage(1)[0], (0 + 8 + 32 + 40 + 2) / 4);
    // The first channel sums to 8 * (0 + ... + 15) = 960 over 16 texels, which is 60. Built from
    // level 1 it is the same: (20 + 36 + 84 + 100) / 4 = 60.
    EXPECT_EQ(src->storage(2)[0], 120 * 8 / 16);
}

TEST(MetalHost, EncodersRecordATrace)
{
    mtl::Device device;
    auto queue = device.newCommandQueue();
    auto color = MakeTexture(device, mtl::PixelFormatBGRA8Unorm, 8, 8);
    // The label takes the place of a generated name in the trace, as the beginRender line below
    // shows. Unlabelled objects appear as a kind and a number, such as buffer1.
    color->label = "backbuffer";
    std::string error;
    auto library = device.newLibraryWithSource("vertex float4 vs_main(uint id [[vertex_id]]) { return 0; }\n"
                                               "fragment half4 fs_main() { return 1; }\n",
                                               &error);
    ASSERT_NE(library, nullptr) << error;
    mtl::RenderPipelineDescriptor pd;
    pd.vertexFunction = library->newFunctionWithName("vs_main");
    pd.fragmentFunction = library->newFunctionWithName("fs_main");
    auto pipeline = device.newRenderPipelineStateWithDescriptor(pd, &error);
    ASSERT_NE(pipeline, nullptr) << error;
    // Room for exactly six 16-bit indices, the count drawn below, so the draw touches the end of
    // the buffer without passing it.
    auto indices = device.newBufferWithLength(12);

    // Setup is finished, so clearing here makes the comparison cover only what the command buffer
    // and its encoder record.
    device.trace().clear();
    auto cmd = queue->commandBuffer();
    auto enc = cmd->renderCommandEncoderWithDescriptor(ColorPass(color, mtl::LoadActionClear, mtl::StoreActionStore));
    enc->setViewport({0, 0, 8, 8, 0, 1});
    enc->setScissorRect({0, 0, 8, 8});
    enc->setRenderPipelineState(pipeline);
    enc->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3);
    enc->drawIndexedPrimitives(mtl::PrimitiveTypeTriangleStrip, 6, mtl::IndexTypeUInt16, indices, 0);
    enc->endEncoding();
    cmd->presentDrawable("drawable");
    int completed = 0;
    // Registered before commit, as Metal requires. Neither the handler nor the wait adds a trace
    // line, so the count of one is what proves it ran, and ran once.
    cmd->addCompletedHandler([&completed](mtl::CommandBuffer&) { ++completed; });
    cmd->commit();
    cmd->waitUntilCompleted();

    const std::vector<std::string> expected = {
        "commandBuffer commandBuffer1",
        "beginRender color0(backbuffer Clear/Store)",
        "setViewport 0,0 8x8 depth=0..1",
        "setScissorRect 0,0 8x8",
        "setRenderPipelineState pipeline1",
        "drawPrimitives triangle start=0 count=3",
        "drawIndexedPrimitives triangleStrip count=6 u16 buffer1 offset=0",
        "end render",
        "presentDrawable drawable on commandBuffer1",
        "commit commandBuffer1",
    };
    EXPECT_EQ(device.trace(), expected);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(cmd->status(), mtl::CommandBufferStatusCompleted);
}

// Entry points are the functions declared "vertex|fragment|kernel <type> <name>(".
TEST(MetalHost, LibraryFindsEntryPointsByTheirDeclarations)
{
    struct Case
    {
        const char* source;
        std::vector<std::string> names;
    };
    // A keyword counts only as a whole word, so "myvertex", "fragment_x" and "vertexfloat4" give
    // nothing, while "(" or ")" right before it is fine. Any whitespace may separate the parts,
    // and the type may be qualified or templated. Comments are not skipped: the "c" after "//" is
    // found. A name may not start with a digit.
    const Case cases[] = {
        {"vertex float4 a() {}\nfragment half4 b () {}\nkernel void c\t(uint i) {}\n", {"a", "b", "c"}},
        {"vertex ns::Out<float> v2(VIn in) {}", {"v2"}},
        {"vertex  float4\n  v\n  () {}", {"v"}},
        {"(vertex float4 a()fragment half4 b() {}", {"a", "b"}},
        {"kernel void k(){} // vertex float4 c(", {"k", "c"}},
        {"vertex float4 a; fragment_x half4 b() {}", {}},
        {"myvertex float4 a() {}", {}},
        {"vertexfloat4 a() {}", {}},
        {"vertex float4 9a() {}", {}},
    };
    for (const Case& c : cases)
    {
        mtl::Device device;
        std::string error;
        auto library = device.newLibraryWithSource(c.source, &error);
        // Source without a single entry point yields no library at all, not an empty one, so there
        // are no names to compare.
        if (c.names.empty())
        {
            EXPECT_EQ(library, nullptr) << "took an entry point from: " << c.source;
            continue;
        }
        ASSERT_NE(library, nullptr) << "missed the entry points of: " << c.source;
        EXPECT_EQ(library->functionNames(), c.names) << c.source;
    }
}

TEST(MetalHost, LibraryCompileChecksEntryPointsAndFailsOnRequest)
{
    mtl::Device device;
    std::string error;
    auto library = device.newLibraryWithSource(
        "#include <metal_stdlib>\nvertex VOut vmain(VIn in [[stage_in]]) {}\nfragment half4 fmain(VOut in) {}\n",
        &error);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->functionNames(), (std::vector<std::string>{"vmain", "fmain"}));
    EXPECT_NE(library->newFunctionWithName("fmain"), nullptr);
    EXPECT_EQ(library->newFunctionWithName("main"), nullptr);

    // No violation log is installed in this test, so bad source has to come back as null plus an
    // error text; reporting it as a broken rule would abort the run.
    EXPECT_EQ(device.newLibraryWithSource("float helper() { return 1; }", &error), nullptr);
    EXPECT_FALSE(error.empty());

    // An injected failure is used up by the next matching call: the first compile fails although
    // its source is good, and the same source compiles right after.
    device.injectFailure(mtl::Failure::LibraryCompile);
    error.clear();
    EXPECT_EQ(device.newLibraryWithSource("vertex float4 v() {}", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(device.newLibraryWithSource("vertex float4 v() {}", &error), nullptr);

    mtl::RenderPipelineDescriptor pd;
    pd.vertexFunction = library->newFunctionWithName("vmain");
    EXPECT_EQ(device.newRenderPipelineStateWithDescriptor(pd, &error), nullptr) << "no fragment function";
    pd.fragmentFunction = library->newFunctionWithName("fmain");
    device.injectFailure(mtl::Failure::PipelineCreation);
    EXPECT_EQ(device.newRenderPipelineStateWithDescriptor(pd, &error), nullptr);
    EXPECT_NE(device.newRenderPipelineStateWithDescriptor(pd, &error), nullptr);
    // Three attempts, one success: neither the missing fragment function nor the injected failure
    // counts as a created pipeline.
    EXPECT_EQ(device.createdCount("pipeline"), 1);
}

// Each case breaks one rule and must produce exactly one message. Since the handler returns, the
// offending call carries on, so it must not go on to report the same mistake again, and the setup
// around it must break no rule of its own.
TEST(MetalHost, BrokenRulesAreReported)
{
    struct Case
    {
        const char* name;
        std::function<void(mtl::Device&)> run;
    };
    // Gives a valid pipeline to the case that needs one, so that its draw is faulted for the index
    // range and not for a missing pipeline.
    auto pipelineFor = [](mtl::Device& device)
    {
        std::string error;
        auto lib = device.newLibraryWithSource("vertex float4 v() {}\nfragment half4 f() {}\n", &error);
        mtl::RenderPipelineDescriptor pd;
        pd.vertexFunction = lib->newFunctionWithName("v");
        pd.fragmentFunction = lib->newFunctionWithName("f");
        return device.newRenderPipelineStateWithDescriptor(pd, &error);
    };
    const Case cases[] = {
        {"call after endEncoding",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             auto enc = cmd->renderCommandEncoderWithDescriptor(ColorPass(
                 MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4), mtl::LoadActionLoad, mtl::StoreActionStore));
             enc->endEncoding();
             enc->setViewport({0, 0, 4, 4, 0, 1});
         }},
        {"draw without a pipeline",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             auto enc = cmd->renderCommandEncoderWithDescriptor(ColorPass(
                 MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4), mtl::LoadActionLoad, mtl::StoreActionStore));
             enc->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3);
         }},
        {"pass without an attachment", [](mtl::Device& d)
         { d.newCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(mtl::RenderPassDescriptor()); }},
        {"region outside the texture",
         [](mtl::Device& d)
         {
             uint8_t bytes[64] = {};
             // Columns 2 to 5 of a texture 4 wide: 2 + 4 = 6 passes the right edge, though the
             // size alone would fit.
             MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4)
                 ->replaceRegion(mtl::MakeRegion2D(2, 0, 4, 1), 0, bytes, 16);
         }},
        {"read-back below the last level",
         [](mtl::Device& d)
         {
             uint8_t bytes[64] = {};
             // Two levels are numbered 0 and 1, so level 2 is the first one that does not exist.
             MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4, 2)->getBytes(bytes, 16, mtl::MakeRegion2D(0, 0, 1, 1), 2);
         }},
        {"encoding into a committed buffer",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             cmd->commit();
             cmd->blitCommandEncoder();
         }},
        {"two encoders open at once",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             // Held in a variable so that the first encoder is still alive, and not ended, when
             // the second is requested.
             auto blit = cmd->blitCommandEncoder();
             cmd->blitCommandEncoder();
         }},
        {"commit with an open encoder",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             auto blit = cmd->blitCommandEncoder();
             cmd->commit();
         }},
        {"index range past the buffer",
         [pipelineFor](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             auto enc = cmd->renderCommandEncoderWithDescriptor(ColorPass(
                 MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4), mtl::LoadActionLoad, mtl::StoreActionStore));
             enc->setRenderPipelineState(pipelineFor(d));
             // Seven 16-bit indices need 14 bytes and the buffer has 12.
             enc->drawIndexedPrimitives(mtl::PrimitiveTypeTriangle, 7, mtl::IndexTypeUInt16, d.newBufferWithLength(12),
                                        0);
         }},
        {"scissor outside the target",
         [](mtl::Device& d)
         {
             auto cmd = d.newCommandQueue()->commandBuffer();
             auto enc = cmd->renderCommandEncoderWithDescriptor(ColorPass(
                 MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4), mtl::LoadActionLoad, mtl::StoreActionStore));
             // The size equals the target's, but starting at x = 1 it ends at 5, one past the
             // width of 4.
             enc->setScissorRect({1, 0, 4, 4});
         }},
        {"resolve without a resolve texture",
         [](mtl::Device& d)
         {
             d.newCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(
                 ColorPass(MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4), mtl::LoadActionLoad,
                           mtl::StoreActionMultisampleResolve));
         }},
        {"wait on an uncommitted buffer",
         [](mtl::Device& d) { d.newCommandQueue()->commandBuffer()->waitUntilCompleted(); }},
        {"more levels than the size has", [](mtl::Device& d) { MakeTexture(d, mtl::PixelFormatRGBA8Unorm, 4, 4, 4); }},
    };
    for (const Case& c : cases)
    {
        // Made before the device and so destroyed after it, which keeps the handler in place while
        // the device is torn down. A new log per case keeps the counts apart.
        MetalHostRuleLog log;
        mtl::Device device;
        c.run(device);
        EXPECT_EQ(log.messages.size(), 1u) << c.name;
    }
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others. The statement runs in a
// child process, so its abort does not end the test program, and the pattern is matched against
// what the child wrote to stderr.
TEST(MetalHostDeathTest, BrokenRuleAbortsWithoutAHandler)
{
    EXPECT_DEATH(
        {
            mtl::Device device;
            device.newCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(mtl::RenderPassDescriptor());
        },
        "GPU API rule broken: .*without any attachment");
}
