/*
 * Drives the render pass functions against a device that logs its calls as text, then compares the
 * log with the expected lines. The usual order is to set the targets, get a command buffer, begin
 * or ensure a pass, end it, and take and commit the buffer. All of these functions work on one
 * global context, which the fixture resets around each test. Surfaces are built by hand here, so a
 * test controls the sample counts, levels and load and store flags that decide what a pass does.
 */
#include "Runtime/GfxDevice/Metal/MetalRenderPass.h"

#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test its own device, queue and clean context. Rule violations reported by the mtl
// layer are collected and fail the test at tear-down, so a test whose own checks hold can still
// fail for misuse of the API.
class MetalRenderPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler is global and captures this fixture, so TearDown has to remove it before the
        // object dies.
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        ResetMetalContext();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with an
        // incomplete class table.
        ASSERT_TRUE(LoadMetalClasses(mtl::Bundle::Framework()));
        device = std::make_shared<mtl::Device>();
        GetMetalContext().device = device;
        GetMetalContext().shellQueue = device->newCommandQueue();
    }
    void TearDown() override
    {
        // The context is reset while the handler is still installed, so a violation raised during
        // the reset is counted too.
        ResetMetalContext();
        mtl::SetViolationHandler({});
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(violations.empty()) << violations.front();
    }

    std::shared_ptr<mtl::Texture> Texture(const char* label, mtl::PixelFormat format, uint32_t w, uint32_t h,
                                          uint32_t samples = 1, uint32_t levels = 1)
    {
        mtl::TextureDescriptor desc;
        // The texture type has to agree with the sample count: a count above 1 needs the
        // multisample type.
        desc.textureType = samples > 1 ? mtl::TextureType2DMultisample : mtl::TextureType2D;
        desc.pixelFormat = format;
        desc.width = w;
        desc.height = h;
        desc.sampleCount = samples;
        desc.mipmapLevelCount = levels;
        auto tex = device->newTextureWithDescriptor(desc);
        tex->label = label;
        return tex;
    }

    // A multisampled colour surface carries two textures: the one drawn into, and a single-sampled
    // one of the same size in secondTexture that receives the resolve. With one sample
    // secondTexture stays null.
    RenderSurfaceMetal ColorSurface(const char* label, uint32_t w, uint32_t h, int samples = 1)
    {
        RenderSurfaceMetal s;
        s.width = w;
        s.height = h;
        s.samples = samples;
        s.texture = Texture(label, mtl::PixelFormatBGRA8Unorm, w, h, uint32_t(samples));
        if (samples > 1)
            s.secondTexture = Texture((std::string(label) + ".resolve").c_str(), mtl::PixelFormatBGRA8Unorm, w, h);
        return s;
    }

    // Here secondTexture means something else than for colour: it is the separate stencil texture,
    // and it has the same sample count as the depth texture because both are attached to one pass.
    RenderSurfaceMetal DepthSurface(const char* label, uint32_t w, uint32_t h, bool stencil, int samples = 1)
    {
        RenderSurfaceMetal s;
        s.colorSurface = false;
        s.width = w;
        s.height = h;
        s.samples = samples;
        s.texture = Texture(label, mtl::PixelFormatDepth32Float, w, h, uint32_t(samples));
        if (stencil)
            s.secondTexture =
                Texture((std::string(label) + ".stencil").c_str(), mtl::PixelFormatStencil8, w, h, uint32_t(samples));
        return s;
    }

    // Returns the lines logged since the last call and empties the log. The explicit clear matters
    // because a moved-from vector is only guaranteed to be valid, not empty.
    std::vector<std::string> TakeTrace()
    {
        auto t = std::move(device->trace());
        device->trace().clear();
        return t;
    }

    std::shared_ptr<mtl::Device> device;
    std::vector<std::string> violations;
};

// The trace lines do not show clear values, so one constant serves the cases that clear colour and
// those that do not.
const float kNoClearColor[4] = {0, 0, 0, 0};
} // namespace

TEST_F(MetalRenderPassTest, ClassTableHoldsTheFourteenClassesInOrder)
{
    for (int i = 0; i < kMetalClassCount; ++i)
    {
        ASSERT_NE(GetMetalClass(MetalClassIndex(i)), nullptr);
        EXPECT_EQ(GetMetalClass(MetalClassIndex(i))->name(), kMetalClassNames[i]);
    }
    // The loop only compares the class table with the name table by position. This line ties an
    // enum value to a literal name, so it also catches an enum that has drifted from both.
    EXPECT_EQ(std::string(kMetalClassNames[kMTLTextureDescriptor]), "MTLTextureDescriptor");
}

TEST_F(MetalRenderPassTest, TargetSetsCompareAsZeroFilledBytes)
{
    RenderSurfaceMetal a, b;
    RenderSurfaceMetal* one[1] = {&a};
    RenderSurfaceMetal* two[2] = {&a, &b};
    // The two sets are built by separate calls, so equality has to come from their contents. Bytes
    // left undefined in the unused colour slots would make a byte-wise comparison unreliable.
    EXPECT_TRUE(SameMetalRenderTargetSet(MakeMetalRenderTargetSet(1, one, &b, 0, 0),
                                         MakeMetalRenderTargetSet(1, one, &b, 0, 0)));
    EXPECT_FALSE(SameMetalRenderTargetSet(MakeMetalRenderTargetSet(1, one, &b, 0, 0),
                                          MakeMetalRenderTargetSet(2, two, &b, 0, 0)));
    // Same surfaces, but mip level 1 against level 0: the level alone makes a different target
    // set.
    EXPECT_FALSE(SameMetalRenderTargetSet(MakeMetalRenderTargetSet(1, one, &b, 0, 0),
                                          MakeMetalRenderTargetSet(1, one, &b, 1, 0)));
    // The face is clamped to 0..5 before the comparison.
    EXPECT_TRUE(SameMetalRenderTargetSet(MakeMetalRenderTargetSet(1, one, nullptr, 0, 9),
                                         MakeMetalRenderTargetSet(1, one, nullptr, 0, 5)));
    // Covers the lower end of the clamp by reading the stored face instead of comparing two sets.
    EXPECT_EQ(MakeMetalRenderTargetSet(1, one, nullptr, 0, -3).face, 0);
}

// Load and store actions per surface flags, as the pass trace shows them.
TEST_F(MetalRenderPassTest, LoadAndStoreActions)
{
    // One row is one pass. In clearFlags, 1 is colour, 2 depth and 4 stencil, so 7 clears all
    // three. As the expected lines show, a load flag of 2 gives DontCare on load and a store flag
    // of 1 gives DontCare on store.
    struct Case
    {
        const char* name;
        uint32_t clearFlags;
        int colorSamples;
        uint8_t colorLoad, colorStore;
        bool stencil;
        int depthSamples;
        uint8_t depthLoad, depthStore;
        const char* expected;
    };
    // A clear wins over the load flag: "clear all" has load flag 2 and still shows Clear. The
    // stencil follows the flags of the depth surface but has its own clear bit, so it can be
    // cleared while depth is loaded.
    const Case cases[] = {
        {"plain load", 0, 1, 0, 0, false, 1, 0, 0, "beginRender color0(c Load/Store) depth(d Load/Store)"},
        {"clear all", 7, 1, 2, 1, true, 1, 2, 1,
         "beginRender color0(c Clear/DontCare) depth(d Clear/DontCare) stencil(d.stencil Clear/DontCare)"},
        {"discard", 0, 1, 2, 0, true, 1, 2, 0,
         "beginRender color0(c DontCare/Store) depth(d DontCare/Store) stencil(d.stencil DontCare/Store)"},
        {"colour clear only", 1, 1, 0, 0, true, 1, 0, 0,
         "beginRender color0(c Clear/Store) depth(d Load/Store) stencil(d.stencil Load/Store)"},
        {"stencil clear only", 4, 1, 0, 0, true, 1, 0, 0,
         "beginRender color0(c Load/Store) depth(d Load/Store) stencil(d.stencil Clear/Store)"},
        // Multisampled colour resolves even when not stored; multisampled depth is never stored.
        {"msaa resolve", 0, 4, 0, 1, false, 4, 0, 0,
         "beginRender color0(c Load/MultisampleResolve resolve=c.resolve) depth(d Load/DontCare)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceMetal color = ColorSurface("c", 8, 8, c.colorSamples);
        RenderSurfaceMetal depth = DepthSurface("d", 8, 8, c.stencil, c.depthSamples);
        color.loadFlag = c.colorLoad;
        color.storeFlag = c.colorStore;
        depth.loadFlag = c.depthLoad;
        depth.storeFlag = c.depthStore;
        RenderSurfaceMetal* colors[1] = {&color};
        SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, &depth, 0, 0));
        // The pass needs a command buffer to record into. The lines logged up to here are then
        // dropped, so the first line left is the begin of the pass.
        RefreshCommandBufferMTL();
        TakeTrace();
        BeginRenderPassMTL(c.clearFlags, kNoClearColor, 1.0f, 0);
        auto trace = TakeTrace();
        ASSERT_FALSE(trace.empty());
        // Only the first line is compared, as the viewport and scissor lines that follow do not
        // depend on the flags.
        EXPECT_EQ(trace[0], c.expected);
        // The flags hold for one pass only.
        EXPECT_EQ(color.loadFlag, 0);
        EXPECT_EQ(color.storeFlag, 0);
        EXPECT_EQ(depth.loadFlag, 0);
        EXPECT_EQ(depth.storeFlag, 0);
        // Both surfaces die with this iteration. Ending the pass drops the target set that points
        // to them, and Metal requires the encoder to be ended before the buffer is committed.
        EndRenderPassMTL();
        TakeCommandBufferMTL()->commit();
    }
}

TEST_F(MetalRenderPassTest, FrameProtocolGoldenTrace)
{
    RenderSurfaceMetal color = ColorSurface("drawable", 16, 8);
    RenderSurfaceMetal depth = DepthSurface("depth", 16, 8, true);
    MetalContext& ctx = GetMetalContext();

    // Starting the frame sets the targets and also gets a command buffer, so no separate refresh
    // is needed; the first trace line is that buffer.
    StartFrameRenderingMTL(color, depth, 7);
    EXPECT_EQ(ctx.frameIndex.load(), 7u);
    // No pass is open yet. It begins with the next call, which brings the clear flags, so clearing
    // becomes a load action of that pass.
    EXPECT_EQ(ctx.encoderState, kMetalPassOwed);
    const float red[4] = {1, 0, 0, 1};
    // Stencil is left out of the clear on purpose of the trace: it shows the DontCare set at frame
    // start, while colour and depth show Clear.
    BeginRenderPassMTL(kMetalClearColor | kMetalClearDepth, red, 1.0f, 0);
    SetScissorMTL(2, 2, 4, 4);
    EndRenderPassMTL();
    EXPECT_EQ(ctx.encoderState, kMetalPassEnded);
    // Targets are dropped when the pass ends: nothing is begun until they are set again.
    EXPECT_FALSE(EnsureRenderPassMTL());
    // Taking the buffer hands it to the caller and leaves the context without one.
    auto cmd = TakeCommandBufferMTL();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(CurrentCommandBufferMTL(), nullptr);
    // Metal wants completion handlers added before the commit. This device runs them during the
    // commit, so the completed index can be checked on the next line without waiting.
    cmd->addCompletedHandler([](mtl::CommandBuffer&) { FrameCompletedMTL(7); });
    cmd->commit();
    EXPECT_EQ(ctx.completedFrameIndex.load(), 7u);

    // The first scissor line is the full 16x8 target, set as the pass begins. The second is the
    // rectangle asked for above.
    const std::vector<std::string> expected = {
        "commandBuffer commandBuffer1",
        // The back buffer is discarded at each frame start.
        "beginRender color0(drawable Clear/Store) depth(depth Clear/Store) stencil(depth.stencil DontCare/Store)",
        "setViewport 0,0 16x8 depth=0..1",
        "setScissorRect 0,0 16x8",
        "setScissorRect 2,2 4x4",
        "end render",
        "commit commandBuffer1",
    };
    EXPECT_EQ(TakeTrace(), expected);
}

TEST_F(MetalRenderPassTest, EnsurePassLoadsAfterTargetsAreSetAgain)
{
    RenderSurfaceMetal color = ColorSurface("c", 4, 4);
    RenderSurfaceMetal* colors[1] = {&color};
    SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, nullptr, 0, 0));
    RefreshCommandBufferMTL();
    TakeTrace();
    // With no clear requested, ensuring a pass opens it with Load. The second call finds it open
    // and adds nothing to the trace.
    EXPECT_TRUE(EnsureRenderPassMTL());
    EXPECT_TRUE(EnsureRenderPassMTL()) << "an open pass is kept";
    // Setting even the same targets costs the open pass: the trace has an end and a second begin.
    // That one loads as well, so what the first pass drew is kept.
    SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, nullptr, 0, 0));
    EXPECT_TRUE(EnsureRenderPassMTL());
    EndRenderPassMTL();
    const std::vector<std::string> expected = {
        "beginRender color0(c Load/Store)", "setViewport 0,0 4x4 depth=0..1", "setScissorRect 0,0 4x4", "end render",
        "beginRender color0(c Load/Store)", "setViewport 0,0 4x4 depth=0..1", "setScissorRect 0,0 4x4", "end render",
    };
    EXPECT_EQ(TakeTrace(), expected);
}

TEST_F(MetalRenderPassTest, MipLevelTargetsAndAutoMipmaps)
{
    RenderSurfaceMetal color;
    color.width = color.height = 8;
    color.flags = kMetalSurfaceAutoMipmaps | kMetalSurfaceMipmaps;
    // Four levels are the full chain for 8x8: 8, 4, 2 and 1.
    color.texture = Texture("rt", mtl::PixelFormatRGBA8Unorm, 8, 8, 1, 4);
    RenderSurfaceMetal* colors[1] = {&color};
    SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, nullptr, 1, 0));
    // The viewport follows the chosen level as soon as the targets are set, before any pass
    // begins: 8 >> 1 is 4.
    EXPECT_EQ(GetMetalContext().viewport[2], 4);
    RefreshCommandBufferMTL();
    TakeTrace();
    EXPECT_TRUE(EnsureRenderPassMTL());
    EndRenderPassMTL();
    // The mipmaps are generated after the render encoder has ended, because a command buffer can
    // have only one encoder open at a time.
    const std::vector<std::string> expected = {
        "beginRender color0(rt Load/Store level=1 slice=0)",
        "setViewport 0,0 4x4 depth=0..1",
        "setScissorRect 0,0 4x4",
        "end render",
        "beginBlit",
        "generateMipmapsForTexture rt",
        "end blit",
    };
    EXPECT_EQ(TakeTrace(), expected);
}

TEST_F(MetalRenderPassTest, ReadRegionFlipsRowsAndMapsFormats)
{
    RenderSurfaceMetal color = ColorSurface("c", 2, 4);
    // Metal row r holds bytes of value r.
    std::vector<uint8_t> rows(2 * 4 * 4);
    // A row is 2 pixels of 4 bytes, so row r starts at byte r * 8.
    for (size_t r = 0; r < 4; ++r)
        std::fill(rows.begin() + r * 8, rows.begin() + r * 8 + 8, uint8_t(r));
    color.texture->replaceRegion(mtl::MakeRegion2D(0, 0, 2, 4), 0, rows.data(), 8);
    RenderSurfaceMetal* colors[1] = {&color};
    SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, nullptr, 0, 0));
    RefreshCommandBufferMTL();
    // The read starts with a pass open, which has to be ended before the command buffer can be
    // committed.
    ASSERT_TRUE(EnsureRenderPassMTL());

    MetalReadback out;
    // Two rows from engine row 0 of a surface 4 high begin at Metal row 4 - 0 - 2 = 2, so Metal
    // rows 2 and 3 are read and then returned in reverse.
    ASSERT_TRUE(ReadRegionMTL(&color, 0, 0, 2, 2, out));
    EXPECT_EQ(out.textureFormat, kTexFormatBGRA32);
    EXPECT_EQ(out.rowBytes, 8);
    // Engine rows 0..1 are Metal rows 3 and 2, bottom row first.
    EXPECT_EQ(out.rows[0], 3);
    EXPECT_EQ(out.rows[8], 2);
    EXPECT_EQ(CurrentCommandBufferMTL(), nullptr) << "the read-back spends the command buffer";

    // Failures are reported: no command buffer, a region outside, no surface.
    EXPECT_FALSE(ReadRegionMTL(&color, 0, 0, 2, 2, out));
    // A new buffer comes first, so the refusal below is due to the region and not to a missing
    // buffer: row 3 plus 2 rows is 5, and the surface has 4.
    RefreshCommandBufferMTL();
    EXPECT_FALSE(ReadRegionMTL(&color, 0, 3, 2, 2, out));
    RefreshCommandBufferMTL();
    EXPECT_FALSE(ReadRegionMTL(nullptr, 0, 0, 1, 1, out));

    struct FormatCase
    {
        mtl::PixelFormat pixel;
        int texture;
    };
    // The result does not keep the colour space: the linear and the sRGB RGBA8 formats both give
    // RGBA32.
    const FormatCase formats[] = {{mtl::PixelFormatRGBA16Float, kTexFormatRGBAHalf},
                                  {mtl::PixelFormatRGBA8Unorm, kTexFormatRGBA32},
                                  {mtl::PixelFormatRGBA8Unorm_sRGB, kTexFormatRGBA32},
                                  {mtl::PixelFormatBGRA8Unorm, kTexFormatBGRA32},
                                  {mtl::PixelFormatB5G6R5Unorm, kTexFormatBGRA32}};
    for (const FormatCase& f : formats)
        EXPECT_EQ(MetalReadbackTextureFormat(f.pixel), f.texture) << f.pixel;
}

TEST_F(MetalRenderPassTest, MultisampledReadBackUsesTheResolvedImage)
{
    RenderSurfaceMetal color = ColorSurface("ms", 2, 2, 4);
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Only the resolve texture gets known bytes. Reading white back thus proves the source, and
    // with all bytes equal the row flip plays no part.
    color.secondTexture->replaceRegion(mtl::MakeRegion2D(0, 0, 2, 2), 0, white, 8);
    // No targets are set in this test: a read-back needs a command buffer but no pass.
    RefreshCommandBufferMTL();
    MetalReadback out;
    ASSERT_TRUE(ReadRegionMTL(&color, 0, 0, 2, 2, out));
    EXPECT_EQ(out.rows, std::vector<uint8_t>(white, white + 16));
}
