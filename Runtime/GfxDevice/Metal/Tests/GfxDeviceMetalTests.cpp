#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A shell with one drawable and depth surface; each displayed frame starts
// with a new frame index, as the platform's display link does.
class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        mtl::UseRecordingDriver(true);
        ResetMetalContext();
        MetalShell shell;
        shell.initRendering = [](int& w, int& h) { w = 32, h = 16; };
        shell.metalDevice = [this]
        {
            if (!mtlDevice)
                mtlDevice = mtl::CreateSystemDefaultDevice();
            return mtlDevice;
        };
        shell.commandQueue = [this]
        {
            if (!queue)
                queue = mtlDevice->newCommandQueue();
            return queue;
        };
        shell.startFrameRendering = [this] { ++displayStarts; };
        shell.presentFrame = [] { CurrentCommandBufferMTL()->presentDrawable("drawable"); };
        SetMetalShell(shell);
        device.reset(CreateGfxDeviceMetal());
        ASSERT_NE(device, nullptr);
        drawable = MakeSurface("drawable", mtl::PixelFormatBGRA8Unorm, 32, 16, true);
        depth = MakeSurface("depth", mtl::PixelFormatDepth32Float, 32, 16, false);
        depth.secondTexture = Texture("depth.stencil", mtl::PixelFormatStencil8, 32, 16);
    }
    void TearDown() override
    {
        device.reset();
        SetMetalShell(MetalShell());
        mtl::UseRecordingDriver(false);
        mtl::SetViolationHandler({});
        EXPECT_TRUE(violations.empty()) << violations.front();
    }

    std::shared_ptr<mtl::Texture> Texture(const char* label, mtl::PixelFormat format, uint32_t w, uint32_t h)
    {
        mtl::TextureDescriptor desc;
        desc.pixelFormat = format;
        desc.width = w;
        desc.height = h;
        auto tex = mtlDevice->newTextureWithDescriptor(desc);
        tex->label = label;
        return tex;
    }
    RenderSurfaceMetal MakeSurface(const char* label, mtl::PixelFormat format, uint32_t w, uint32_t h, bool color)
    {
        RenderSurfaceMetal s;
        s.width = w;
        s.height = h;
        s.colorSurface = color;
        s.texture = Texture(label, format, w, h);
        return s;
    }
    std::vector<std::string> TakeTrace()
    {
        auto t = std::move(mtlDevice->trace());
        mtlDevice->trace().clear();
        return t;
    }
    // The shell's display link at the start of each displayed frame.
    void StartDisplayFrame() { StartFrameRenderingMTL(drawable, depth, ++frame); }
    // What the shell does after presenting.
    void CommitFrame()
    {
        auto cmd = TakeCommandBufferMTL();
        ASSERT_NE(cmd, nullptr);
        const uint32_t index = frame;
        cmd->addCompletedHandler([index](mtl::CommandBuffer&) { FrameCompletedMTL(index); });
        cmd->commit();
    }
    int Count(const std::vector<std::string>& trace, const std::string& prefix)
    {
        return int(
            std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    std::shared_ptr<mtl::Device> mtlDevice;
    std::shared_ptr<mtl::CommandQueue> queue;
    std::unique_ptr<GfxDeviceMetal> device;
    RenderSurfaceMetal drawable, depth;
    uint32_t frame = 0;
    int displayStarts = 0;
    std::vector<std::string> violations;
};
} // namespace

TEST(MetalDeviceCreation, NoShellDeviceGivesNoDevice)
{
    mtl::UseRecordingDriver(false);
    MetalShell shell;
    shell.metalDevice = [] { return mtl::CreateSystemDefaultDevice(); };
    SetMetalShell(shell);
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    SetMetalShell(MetalShell());
}

TEST_F(MetalDeviceTest, CreationReportsMetalCapsAndConventions)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererString, mtlDevice->name());
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.shaderCapsLevel, 30);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_TRUE(caps.hasPVRTC[3]);
    EXPECT_TRUE(caps.hasETC2);
    EXPECT_FALSE(caps.hasETC1);
    EXPECT_FALSE(caps.hasS3TC_DXT5);
    EXPECT_TRUE(caps.supportsRTFormat[19]);
    EXPECT_FALSE(caps.supportsRTFormat[7]);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    EXPECT_FALSE(device->UsesOpenGLTextureCoords());
    EXPECT_TRUE(device->IsValidState());
    EXPECT_EQ(device->GetNativeGfxDevice(), mtlDevice.get());
    // The back-buffer records are the frame state's.
    EXPECT_EQ(device->GetBackBufferColorSurface(), &GetMetalContext().backBufferColor);
    EXPECT_EQ(device->GetBackBufferDepthSurface(), &GetMetalContext().backBufferDepth);
    // The colour stream for meshes without colours: four 1.0 floats.
    ASSERT_NE(device->GetConstantColorBuffer(), nullptr);
    const float* white = reinterpret_cast<const float*>(device->GetConstantColorBuffer()->contents());
    EXPECT_EQ(device->GetConstantColorBuffer()->length(), 16u);
    EXPECT_EQ(white[0] + white[1] + white[2] + white[3], 4.0f);
}

// BeginFrame starts the shell's frame once per frame index; a clear before
// any draw costs only load actions; present ends the pass and hands over.
TEST_F(MetalDeviceTest, FrameProtocolGoldenTrace)
{
    TakeTrace();
    StartDisplayFrame();
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(GetMetalContext().frameIndex.load(), 1u);
    EXPECT_EQ(displayStarts, 1);
    device->BeginFrame(); // same frame index: the display manager is not asked again
    EXPECT_EQ(displayStarts, 1);
    device->Clear(kMetalClearColor | kMetalClearDepth | kMetalClearStencil, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->SetViewport({4, 2, 8, 8});
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    device->PresentBackBuffer();
    CommitFrame();
    EXPECT_EQ(GetMetalContext().completedFrameIndex.load(), 1u);

    const std::vector<std::string> expected = {
        "commandBuffer commandBuffer1",
        "beginRender color0(drawable Clear/Store) depth(depth Clear/Store) stencil(depth.stencil Clear/Store)",
        "setViewport 0,0 32x16 depth=0..1",
        "setScissorRect 0,0 32x16",
        "setViewport 4,2 8x8 depth=0..1",
        "end render",
        "presentDrawable drawable on commandBuffer1",
        "commit commandBuffer1",
    };
    EXPECT_EQ(TakeTrace(), expected);

    // The next frame gets a new command buffer; the back buffer is discarded again.
    StartDisplayFrame();
    device->BeginFrame();
    EXPECT_EQ(displayStarts, 2);
    device->SetScissorRect({1, 1, 2, 2});
    EXPECT_FALSE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{1, 1, 2, 2}));
    device->BeforeDrawCall(false);
    auto trace = TakeTrace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "commandBuffer commandBuffer2");
    EXPECT_EQ(trace[1], "beginRender color0(drawable DontCare/Store) depth(depth DontCare/Store) stencil(depth.stencil "
                        "DontCare/Store)");
    // The scissor given before the pass is applied when it begins.
    EXPECT_EQ(trace.back(), "setScissorRect 1,1 2x2");
    device->PresentBackBuffer();
    CommitFrame();
}

TEST_F(MetalDeviceTest, SameTargetsTwiceNeitherEndThePassNorCountAChange)
{
    StartDisplayFrame();
    device->BeginFrame();
    RenderSurfaceHandle target = device->CreateRenderColorSurface(0, 16, 16, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle targetDepth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(target, nullptr);
    device->ResetFrameStats();
    device->SetRenderTargets(1, &target, targetDepth, 0, 0);
    device->BeforeDrawCall(false);
    device->SetStencilState(nullptr, 3);
    TakeTrace();
    device->SetRenderTargets(1, &target, targetDepth, 0, 0);
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_EQ(device->GetRunningStats().renderTargetChanges, 1);
    EXPECT_EQ(device->GetStencilReference(), 3);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), target);
    EXPECT_EQ(device->GetCurrentTargetWidth(), 16);

    // Another target ends the pass and forgets the cached state.
    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    EXPECT_EQ(Count(TakeTrace(), "end render"), 1);
    EXPECT_EQ(device->GetRunningStats().renderTargetChanges, 2);
    EXPECT_EQ(device->GetStencilReference(), -1);
    EXPECT_TRUE(device->IsDepthStencilDirty());

    // After a pass ended, the same targets again count as a change.
    device->BeforeDrawCall(false);
    device->PresentBackBuffer();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    EXPECT_EQ(device->GetRunningStats().renderTargetChanges, 3);
    CommitFrame();
    device->DestroyRenderSurface(target);
    device->DestroyRenderSurface(targetDepth);
    EXPECT_EQ(target, nullptr);
}

TEST_F(MetalDeviceTest, ClearAfterTargetsUsesLoadActionsAndASecondClearBeginsNoPass)
{
    StartDisplayFrame();
    device->BeginFrame();
    TakeTrace();
    device->Clear(kMetalClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    device->Clear(kMetalClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    auto trace = TakeTrace();
    EXPECT_EQ(Count(trace, "beginRender"), 1);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "beginRender color0(drawable Clear/Store) depth(depth DontCare/Store) stencil(depth.stencil "
                        "DontCare/Store)");
    device->PresentBackBuffer();
    CommitFrame();
}

// A surface being destroyed while it is a target is dropped from the target
// set, so no later pass reads the freed record.
TEST_F(MetalDeviceTest, DestroyingTheCurrentTargetDropsIt)
{
    StartDisplayFrame();
    StartDisplayFrame();
    device->BeginFrame();
    RenderSurfaceHandle target = device->CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    device->SetRenderTargets(1, &target, nullptr, 0, 0);
    device->BeforeDrawCall(false);
    device->DestroyRenderSurface(target);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(GetMetalContext().encoder, nullptr);
    TakeTrace();
    device->BeforeDrawCall(false);
    EXPECT_EQ(Count(TakeTrace(), "beginRender"), 0);
    CommitFrame();
}

TEST_F(MetalDeviceTest, ProjectionIsConvertedToMetalClipDepth)
{
    Matrix4x4f p;
    p.SetIdentity();
    p.Get(0, 3) = 2.0f;
    device->SetProjectionMatrix(p);
    const Matrix4x4f& d = device->GetDeviceProjectionMatrix();
    // z' = 0.5 z + 0.5 w per column.
    EXPECT_FLOAT_EQ(d.Get(2, 2), 0.5f);
    EXPECT_FLOAT_EQ(d.Get(2, 3), 0.5f);
    EXPECT_FLOAT_EQ(d.Get(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(device->GetProjectionMatrix().Get(2, 2), 1.0f);

    device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device->IsRasterDirty());
    device->SetProjectionMatrix(p);
    EXPECT_FLOAT_EQ(device->GetDeviceProjectionMatrix().Get(1, 1), -1.0f);
    device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDeviceTest, WorldViewFollowsWorldAndViewAndViewResetsWorld)
{
    Matrix4x4f world, view, out;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(10, 0, 0));
    device->SetWorldMatrix(world);
    device->GetWorldViewMatrix(out);
    EXPECT_FLOAT_EQ(out.Get(0, 3), 1.0f);
    device->SetViewMatrix(view);
    EXPECT_FLOAT_EQ(device->GetWorldMatrix().Get(0, 3), 0.0f);
    device->SetWorldMatrix(world);
    device->GetWorldViewMatrix(out);
    EXPECT_FLOAT_EQ(out.Get(0, 3), 11.0f);
    EXPECT_FLOAT_EQ(out.Get(2, 3), 3.0f);
}

namespace
{
// Fills a BGRA texture so that each Metal row y holds bytes (B=y, G=x, R=100+y, A=255).
void FillRows(mtl::Texture& texture)
{
    const uint32_t w = texture.width(), h = texture.height();
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(y), p[1] = uint8_t(x), p[2] = uint8_t(100 + y), p[3] = 255;
        }
    texture.replaceRegion(mtl::MakeRegion2D(0, 0, w, h), 0, bytes.data(), size_t(w) * 4);
}
} // namespace

// Engine rows go up, Metal rows down: the region (0, 0, w, h) of a target of
// height H is Metal rows H - h .. H - 1, and the image's first row is the
// target's bottom row.
TEST_F(MetalDeviceTest, ReadbackImageReadsTheBottomRowsFlipped)
{
    FillRows(*drawable.texture);
    StartDisplayFrame();
    device->BeginFrame();
    device->BeforeDrawCall(false);
    Image image(4, 3, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 3, 0, 0));
    for (int row = 0; row < 3; ++row)
    {
        const uint8_t* p = image.GetRowPtr(row);
        const int metalRow = 15 - row;
        EXPECT_EQ(p[0], 100 + metalRow) << row; // red
        EXPECT_EQ(p[2], metalRow) << row;       // blue
        EXPECT_EQ(p[3], 255);
    }
    // The buffer was committed: a new one is current and the next draw loads.
    EXPECT_EQ(GetMetalContext().encoderState, kMetalPassOwed);
    TakeTrace();
    device->BeforeDrawCall(false);
    auto trace = TakeTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "beginRender color0(drawable Load/Store) depth(depth Load/Store) stencil(depth.stencil "
                        "Load/Store)");
    device->PresentBackBuffer();
    CommitFrame();
}

TEST_F(MetalDeviceTest, ScreenshotConvertsToRGBAAndReportsFailure)
{
    FillRows(*drawable.texture);
    StartDisplayFrame();
    device->BeginFrame();
    std::vector<uint8_t> rgba(2 * 2 * 4);
    ASSERT_TRUE(device->CaptureScreenshot(3, 0, 2, 2, rgba.data()));
    // Row 0 of the result is the bottom row (Metal row 15), column 0 is x = 3.
    EXPECT_EQ(rgba[0], 115);
    EXPECT_EQ(rgba[1], 3);
    EXPECT_EQ(rgba[2], 15);
    EXPECT_EQ(rgba[4 * 2 + 0], 114);
    // A region outside the back buffer fails and leaves the buffer alone.
    std::vector<uint8_t> untouched(4 * 4, 7);
    EXPECT_FALSE(device->CaptureScreenshot(30, 0, 4, 1, untouched.data()));
    EXPECT_EQ(untouched[0], 7);
    Image small(2, 2, kTexFormatRGBA32);
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 4, 4, 0, 0));
    device->PresentBackBuffer();
    CommitFrame();
}
