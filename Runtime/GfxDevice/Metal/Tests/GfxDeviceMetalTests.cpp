/*
 * Runs the Metal device against a recording driver and checks the command lines it leaves in the
 * trace, the number of objects it creates and the state it reports. The fixture plays the platform
 * shell: it supplies the device, queue, drawable and depth surface, and a typical test goes
 * through StartDisplayFrame, BeginFrame, draws, PresentBackBuffer and CommitFrame. The shell, the
 * Metal context and the driver switch are global, so they are set up before each fixture test and
 * put back after it. TakeTrace empties the trace, so each comparison covers only the commands
 * since the previous call. Rule violations reported by the driver fail the test at tear-down.
 */
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A shell with one drawable and depth surface; each displayed frame starts
// with a new frame index, as the platform's display link does.
class MetalDeviceTest : public ::testing::Test
{
protected:
    // The order matters: the recording driver must be on before a Metal device is asked for, and
    // the shell must be installed before CreateGfxDeviceMetal, which obtains its device through
    // it. The surfaces come last because Texture needs the mtlDevice that the shell callback fills
    // in.
    void SetUp() override
    {
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        mtl::UseRecordingDriver(true);
        // The context outlives a single test, so frame indices, encoders and targets left by an
        // earlier one are dropped here.
        ResetMetalContext();
        MetalShell shell;
        shell.initRendering = [](int& w, int& h) { w = 32, h = 16; };
        shell.setWindowRect = [this](float x, float y, float w, float h) { windowRect = {x, y, w, h}; };
        shell.metalDevice = [this]
        {
            // Made on the first request and then shared, so the engine device and the test look at
            // the same trace and the same creation counts.
            if (!mtlDevice)
                mtlDevice = mtl::CreateSystemDefaultDevice();
            return mtlDevice;
        };
        shell.commandQueue = [this]
        {
            // Relies on metalDevice having been called before, since the queue is made from
            // mtlDevice.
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
        // The depth surface carries its stencil plane as a second texture, which is why passes
        // list a separate stencil attachment named depth.stencil.
        depth.secondTexture = Texture("depth.stencil", mtl::PixelFormatStencil8, 32, 16);
    }
    void TearDown() override
    {
        // The device goes first, while the shell and the recording driver it was built on are
        // still in place.
        device.reset();
        SetMetalShell(MetalShell());
        mtl::UseRecordingDriver(false);
        // The handler captured this fixture, so it has to be removed before the fixture is
        // destroyed.
        mtl::SetViolationHandler({});
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(violations.empty()) << violations.front();
    }

    std::shared_ptr<mtl::Texture> Texture(const char* label, mtl::PixelFormat format, uint32_t w, uint32_t h)
    {
        mtl::TextureDescriptor desc;
        desc.pixelFormat = format;
        desc.width = w;
        desc.height = h;
        auto tex = mtlDevice->newTextureWithDescriptor(desc);
        // The label is the name the trace prints for this texture, so the expected strings depend
        // on it.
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
        // Moving leaves the vector in an unspecified state, so it is cleared explicitly before the
        // driver appends to it again.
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
        // Copied and captured by value because the completion handler reports the frame it was
        // made for, even if it ran after the fixture's counter had moved on.
        const uint32_t index = frame;
        cmd->addCompletedHandler([index](mtl::CommandBuffer&) { FrameCompletedMTL(index); });
        cmd->commit();
    }
    int Count(const std::vector<std::string>& trace, const std::string& prefix)
    {
        // Searching backwards from position 0 can match only at the start of the line, so this
        // counts lines by prefix, not by any occurrence.
        return int(
            std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    std::shared_ptr<mtl::Device> mtlDevice;
    std::shared_ptr<mtl::CommandQueue> queue;
    std::unique_ptr<GfxDeviceMetal> device;
    RenderSurfaceMetal drawable, depth;
    // Incremented before use, so the first displayed frame has index 1.
    uint32_t frame = 0;
    int displayStarts = 0;
    std::vector<float> windowRect;
    std::vector<std::string> violations;
};
} // namespace

TEST(MetalDeviceCreation, NoShellDeviceGivesNoDevice)
{
    // Without the recording driver the system factory is expected to yield no device, and creation
    // must then return null instead of a half-built one. This is a plain TEST, so it installs and
    // removes the shell itself.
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
    // The rectangle arrives through the shell's setWindowRect during creation and spans the 32 x
    // 16 that initRendering reported.
    EXPECT_EQ(windowRect, (std::vector<float>{0, 0, 32, 16}));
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
    // Drops what device creation recorded, so the expected list can start with the frame's command
    // buffer.
    TakeTrace();
    StartDisplayFrame();
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(GetMetalContext().frameIndex.load(), 1u);
    EXPECT_EQ(displayStarts, 1);
    device->BeginFrame(); // same frame index: the display manager is not asked again
    EXPECT_EQ(displayStarts, 1);
    // All three planes are cleared before anything was drawn, so the clear shows up as the load
    // actions of the pass and no clearing geometry is drawn.
    device->Clear(kMetalClearColor | kMetalClearDepth | kMetalClearStencil, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The pass opens with the full 32 x 16 viewport; this one follows as a command of its own,
    // with its y passed through unflipped.
    device->SetViewport({4, 2, 8, 8});
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    device->PresentBackBuffer();
    CommitFrame();
    // The recording driver has run the completion handlers by the time commit returns, so the
    // completed index can be checked right away.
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
    // No pass is open yet, so the rectangle can only be stored; being stored does not turn the
    // scissor test on.
    device->SetScissorRect({1, 1, 2, 2});
    EXPECT_FALSE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{1, 1, 2, 2}));
    device->BeforeDrawCall(false);
    auto trace = TakeTrace();
    // An assertion that stops the test, because the lines below index the first two entries.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "commandBuffer commandBuffer2");
    // Nothing was cleared in this frame, and a new frame does not keep the old image, so the
    // attachments load as DontCare.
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
    // Zeroed after the surfaces are made so the count that follows starts with the first
    // SetRenderTargets.
    device->ResetFrameStats();
    device->SetRenderTargets(1, &target, targetDepth, 0, 0);
    device->BeforeDrawCall(false);
    // The reference 3 serves as a witness: a real target change resets the cached stencil
    // reference to -1, so still finding 3 shows that the repeated call left the cached state
    // alone.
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
    // The back buffer differs from the current target, so the open pass ends and the count goes
    // from 1 to 2.
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    EXPECT_EQ(Count(TakeTrace(), "end render"), 1);
    EXPECT_EQ(device->GetRunningStats().renderTargetChanges, 2);
    EXPECT_EQ(device->GetStencilReference(), -1);
    EXPECT_TRUE(device->IsDepthStencilDirty());

    // After a pass ended, the same targets again count as a change.
    device->BeforeDrawCall(false);
    // Presenting closes the pass. The targets set next are the same as before, but there is no
    // open pass to continue, so the call counts as change number 3.
    device->PresentBackBuffer();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    EXPECT_EQ(device->GetRunningStats().renderTargetChanges, 3);
    CommitFrame();
    device->DestroyRenderSurface(target);
    device->DestroyRenderSurface(targetDepth);
    // DestroyRenderSurface takes the handle by reference and nulls it, so the caller is not left
    // with a pointer to a deleted surface.
    EXPECT_EQ(target, nullptr);
}

TEST_F(MetalDeviceTest, ClearAfterTargetsUsesLoadActionsAndASecondClearBeginsNoPass)
{
    StartDisplayFrame();
    device->BeginFrame();
    TakeTrace();
    // Only colour is asked for, so the pass clears colour while depth and stencil keep DontCare.
    device->Clear(kMetalClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The pass is already open now, so load actions can no longer do the work; the second clear
    // has to happen inside the same pass, which the single beginRender confirms.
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
    // Opens a pass on the target, so the destruction below happens while an encoder still renders
    // into it.
    device->BeforeDrawCall(false);
    device->DestroyRenderSurface(target);
    // The target slot is emptied and the pass is ended, so neither the record nor the encoder
    // refers to the destroyed surface.
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(GetMetalContext().encoder, nullptr);
    TakeTrace();
    // With no target left there is nothing to open a pass on, and the draw preparation must not
    // try.
    device->BeforeDrawCall(false);
    EXPECT_EQ(Count(TakeTrace(), "beginRender"), 0);
    CommitFrame();
}

TEST_F(MetalDeviceTest, ProjectionIsConvertedToMetalClipDepth)
{
    // Metal clips depth to 0..1 where the engine's matrices use -1..1. For the identity, row 2
    // becomes 0.5 in the z and w columns, so z = -1 maps to 0 and z = 1 maps to 1.
    Matrix4x4f p;
    p.SetIdentity();
    p.Get(0, 3) = 2.0f;
    device->SetProjectionMatrix(p);
    const Matrix4x4f& d = device->GetDeviceProjectionMatrix();
    // z' = 0.5 z + 0.5 w per column.
    EXPECT_FLOAT_EQ(d.Get(2, 2), 0.5f);
    EXPECT_FLOAT_EQ(d.Get(2, 3), 0.5f);
    EXPECT_FLOAT_EQ(d.Get(1, 1), 1.0f);
    // The matrix given by the caller is still returned unconverted; only the device projection
    // differs from it.
    EXPECT_FLOAT_EQ(device->GetProjectionMatrix().Get(2, 2), 1.0f);

    // Inversion negates the y row of the device projection. That mirrors the winding of triangles,
    // which is why the raster state has to be applied again.
    device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device->IsRasterDirty());
    // Set again after the flag so that the device matrix is derived with the inversion in force.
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
    // Setting the view puts the world matrix back to identity, so callers must set the view first
    // and the world after it. The world set again below gives x = 10 + 1 = 11.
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
    // Rows are tightly packed at four bytes per pixel. The coded values must fit a byte, which
    // they do for the 16-row drawable, where red reaches 115.
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
            // Each pixel tells its own position: row 15, column 3 holds blue 15, green 3 and red
            // 115, so a wrong row, column or channel order shows up in the checks.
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
    // Opens the pass, since a read-back needs a current target to read from.
    device->BeforeDrawCall(false);
    Image image(4, 3, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 3, 0, 0));
    for (int row = 0; row < 3; ++row)
    {
        const uint8_t* p = image.GetRowPtr(row);
        // Image row 0 comes from Metal row 15 and row 2 from Metal row 13, because the target is
        // 16 rows high.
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
    // The pass was interrupted in the middle of the frame, so the new one must load what was
    // already drawn; DontCare would allow that image to be lost.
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
    // Byte 8 starts the second row of a two-pixel-wide result, which is Metal row 14, hence red
    // 114.
    EXPECT_EQ(rgba[4 * 2 + 0], 114);
    // A region outside the back buffer fails and leaves the buffer alone.
    std::vector<uint8_t> untouched(4 * 4, 7);
    // Columns 30 to 33 are asked for, but the back buffer ends at column 31.
    EXPECT_FALSE(device->CaptureScreenshot(30, 0, 4, 1, untouched.data()));
    EXPECT_EQ(untouched[0], 7);
    Image small(2, 2, kTexFormatRGBA32);
    // A 4 x 4 region does not fit a 2 x 2 image, so the call is refused before it could write past
    // the image.
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 4, 4, 0, 0));
    device->PresentBackBuffer();
    CommitFrame();
}

namespace
{
// Emits vertices at (0,0), (1,0), (0,1), (1,1), repeating for larger counts. The colour is set
// once and holds for every vertex after it. The count should be a multiple of four, or the last
// quad stays incomplete.
void DrawQuad(GfxDevice& device, int vertexCount = 4)
{
    device.ImmediateBegin(kImmediateQuads);
    device.ImmediateColor(1, 0, 0, 1);
    for (int i = 0; i < vertexCount; ++i)
        device.ImmediateVertex(float(i & 1), float((i >> 1) & 1), 0);
    device.ImmediateEnd();
}
} // namespace

// A fixed-function immediate quad: constants, pipeline and dirty state on
// the first draw, then only what changed.
TEST_F(MetalDeviceTest, FixedFunctionQuadGoldenTrace)
{
    StartDisplayFrame();
    device->BeginFrame();
    // The three states are set before the trace is emptied, so the list below shows when they
    // reach the encoder: at the first draw, not at the call that sets them.
    device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.5f);
    device->SetDepthState(device->CreateDepthState(GfxDepthState()));
    device->SetRasterState(device->CreateRasterState(GfxRasterState()));
    device->ResetFrameStats();
    TakeTrace();
    DrawQuad(*device);
    DrawQuad(*device);
    // The second draw repeats only what moved: its constants start at 1536, the fragment part at
    // 1536 + 1424 = 2960, and its vertices 4 * 76 = 304 bytes further. The stencil reference
    // 4294967295 is -1 printed as an unsigned number, as no stencil state was set.
    const std::vector<std::string> expected = {
        "beginRender color0(drawable DontCare/Store) depth(depth DontCare/Store) stencil(depth.stencil DontCare/Store)",
        "setViewport 0,0 32x16 depth=0..1",
        "setScissorRect 0,0 32x16",
        // 1424 + 80 bytes of constants, the block rounded up to 1536.
        "setVertexBuffer ConstBuffer_1 offset=0 index=0",
        "setFragmentBuffer ConstBuffer_1 offset=1424 index=0",
        "setRenderPipelineState pipeline1",
        "setDepthStencilState DepthState_#0",
        "setStencilReferenceValue 4294967295",
        "setCullMode 2",
        "setFrontFacingWinding 0",
        "setDepthBias 0 0 0",
        "setTriangleFillMode 0",
        "setVertexBuffer DynamicVertexBuffer offset=0 index=1",
        "drawIndexedPrimitives triangle count=6 u16 QuadIndexBuffer offset=0",
        "setVertexBuffer ConstBuffer_1 offset=1536 index=0",
        "setFragmentBuffer ConstBuffer_1 offset=2960 index=0",
        // Four 76-byte vertices further on.
        "setVertexBuffer DynamicVertexBuffer offset=304 index=1",
        "drawIndexedPrimitives triangle count=6 u16 QuadIndexBuffer offset=0",
    };
    EXPECT_EQ(TakeTrace(), expected);
    EXPECT_EQ(device->GetRunningStats().drawCalls, 2);
    // Each quad becomes two triangles from six indices, so two draws give 4 primitives but 8
    // vertices.
    EXPECT_EQ(device->GetRunningStats().primitives, 4);
    EXPECT_EQ(device->GetRunningStats().vertices, 8);
    // The draw's colour is a vertex input of the generated function.
    const MetalFixedFunctionKey key = device->BuildFixedFunctionKey(true, false);
    // The first argument says that the draw supplies vertex colours, so the flag for a missing
    // colour input must be clear.
    EXPECT_EQ(key.flags & kMetalFFNoVertexColor, 0);
    device->PresentBackBuffer();
    CommitFrame();
}

TEST_F(MetalDeviceTest, OneCachedObjectPerDistinctKey)
{
    StartDisplayFrame();
    device->BeginFrame();
    GfxBlendState additive;
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    const DeviceBlendState* opaque = device->CreateBlendState(GfxBlendState());
    const DeviceBlendState* add = device->CreateBlendState(additive);
    // An equal description returns the same pointer. Later caches can therefore key on state
    // identity without comparing contents.
    EXPECT_EQ(device->CreateBlendState(GfxBlendState()), opaque);
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    const DeviceDepthState* write = device->CreateDepthState(GfxDepthState());
    const DeviceDepthState* read = device->CreateDepthState(noWrite);
    device->SetRasterState(device->CreateRasterState(GfxRasterState()));
    // Twelve draws run through two blend and two depth states, each returning after the other was
    // used, so objects rebuilt on every switch would show in the counts below.
    for (const DeviceBlendState* blend : {opaque, add, opaque, add})
    {
        device->SetBlendState(blend, 0.0f);
        for (const DeviceDepthState* depthState : {write, read, write})
        {
            device->SetDepthState(depthState);
            DrawQuad(*device);
        }
    }
    EXPECT_EQ(mtlDevice->createdCount("pipeline"), 4); // two blends x two depth-write flags
    EXPECT_EQ(mtlDevice->createdCount("depthStencil"), 2);
    EXPECT_EQ(device->GetStateCaches().PipelineCount(), 4u);
    // Blend and depth state do not enter the generated vertex function, so one serves all twelve
    // draws.
    EXPECT_EQ(device->GetFixedFunctionCache().VertexCount(), 1u);

    // The same stencil state with another reference re-applies both.
    const DeviceStencilState* stencil = device->CreateStencilState(GfxStencilState());
    device->SetStencilState(stencil, 1);
    // Brings in the stencil state with reference 1, which makes the third depth-stencil object.
    // The trace is emptied afterwards so only the change of reference remains.
    DrawQuad(*device);
    TakeTrace();
    device->SetStencilState(stencil, 2);
    DrawQuad(*device);
    auto trace = TakeTrace();
    EXPECT_EQ(Count(trace, "setDepthStencilState"), 1);
    EXPECT_EQ(Count(trace, "setStencilReferenceValue 2"), 1);
    EXPECT_EQ(Count(trace, "setCullMode"), 0); // raster state unchanged
    // Still three: the reference is set on the encoder and is not part of the cached object's key.
    EXPECT_EQ(mtlDevice->createdCount("depthStencil"), 3);
    device->PresentBackBuffer();
    CommitFrame();
}

TEST_F(MetalDeviceTest, FixedFunctionConstantsReachTheBlock)
{
    StartDisplayFrame();
    device->BeginFrame();
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(0, 0, -5));
    projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
    device->SetProjectionMatrix(projection);
    // The view is set before the world because setting it resets the world matrix.
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.375f);
    DrawQuad(*device);
    // This is the first draw to take constants, so its block lies at the start of the ring's
    // current buffer.
    const uint8_t* block = device->GetConstantRing().CurrentBuffer()->contents();
    Matrix4x4f expectedMVP, worldView;
    MultiplyMatrices4x4(view, world, worldView);
    // Uses the device projection, already converted to Metal's depth range, since that is what the
    // shader receives; the caller's matrix would differ in the depth row.
    MultiplyMatrices4x4(device->GetDeviceProjectionMatrix(), worldView, expectedMVP);
    const float* mvp = reinterpret_cast<const float*>(block);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(mvp[i], expectedMVP[i]) << i;
    const float* color = reinterpret_cast<const float*>(block + MetalFFVertexUniformOffset("ff_color"));
    EXPECT_FLOAT_EQ(color[2], 0.75f);
    // The fragment constants follow the vertex constants directly. Float 3 after byte 64 lies at
    // bytes 76 to 79, the last of the 80-byte fragment part, and carries the alpha reference given
    // to SetBlendState.
    const float* alphaRef = reinterpret_cast<const float*>(block + kMetalFFVertexUniformSize + 64);
    EXPECT_FLOAT_EQ(alphaRef[3], 0.375f);
    device->PresentBackBuffer();
    CommitFrame();
}

// Immediate geometry flushes at 2044 vertices, on a quad boundary.
TEST_F(MetalDeviceTest, ImmediateQuadsSplitAtVertex2044)
{
    StartDisplayFrame();
    device->BeginFrame();
    TakeTrace();
    device->ResetFrameStats();
    // The limit of 2044 is a multiple of four, so no quad is torn: 511 quads give 511 * 6 = 3066
    // indices, and the remaining 4 vertices make one quad with 6.
    DrawQuad(*device, 2048);
    auto trace = TakeTrace();
    std::vector<std::string> draws;
    for (const std::string& line : trace)
        if (line.rfind("drawIndexedPrimitives", 0) == 0)
            draws.push_back(line);
    const std::vector<std::string> expected = {
        "drawIndexedPrimitives triangle count=3066 u16 QuadIndexBuffer offset=0",
        "drawIndexedPrimitives triangle count=6 u16 QuadIndexBuffer offset=0",
    };
    EXPECT_EQ(draws, expected);
    // The split must neither drop nor repeat a vertex, so the total still matches what was
    // submitted.
    EXPECT_EQ(device->GetRunningStats().vertices, 2048);
    device->PresentBackBuffer();
    CommitFrame();
}

// A pipeline Metal refuses is cached as none: that draw and later ones with
// the same key are skipped without another attempt.
TEST_F(MetalDeviceTest, ARefusedPipelineSkipsTheDraw)
{
    StartDisplayFrame();
    device->BeginFrame();
    mtlDevice->injectFailure(mtl::Failure::PipelineCreation);
    TakeTrace();
    DrawQuad(*device);
    DrawQuad(*device);
    auto trace = TakeTrace();
    EXPECT_EQ(Count(trace, "drawIndexedPrimitives"), 0);
    EXPECT_EQ(Count(trace, "setRenderPipelineState"), 0);
    // The refusal itself occupies a cache entry. Two draws leaving one entry shows that they share
    // a key.
    EXPECT_EQ(device->GetStateCaches().PipelineCount(), 1u);
    // Skipped draws must not appear in the statistics either.
    EXPECT_EQ(device->GetRunningStats().drawCalls, 0);
    device->PresentBackBuffer();
    CommitFrame();
}

// After the pass ended (present) or the buffer was handed to the shell,
// draws and read-backs have no target and are refused instead of reaching
// an encoder the platform would reject.
TEST_F(MetalDeviceTest, DrawsWithoutTargetsAreRefused)
{
    StartDisplayFrame();
    device->BeginFrame();
    DrawQuad(*device);
    device->PresentBackBuffer();
    TakeTrace();
    // Here the pass is over but the command buffer has not been taken yet; the draw after
    // CommitFrame covers the case where the buffer is gone as well.
    DrawQuad(*device);
    Image image(2, 2, kTexFormatRGBA32);
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 2, 2, 0, 0));
    CommitFrame();
    DrawQuad(*device);
    // The returned vector lives for the whole loop because the range binds to it. The prefix
    // catches both indexed and plain draw commands, while presentDrawable does not start with it.
    for (const std::string& line : TakeTrace())
        EXPECT_EQ(line.rfind("draw", 0), std::string::npos) << line;
    EXPECT_TRUE(violations.empty());
}

TEST_F(MetalDeviceTest, FixedFunctionKeyFollowsDeviceState)
{
    // No frame is started: the key is computed from the device's recorded state alone, so nothing
    // has to be drawn.
    device->SetFixedFunctionLighting(true, true, 1);
    GfxVertexLight directional, point;
    point.type = 0;
    point.range = 4.0f;
    device->SetLight(0, directional);
    device->SetLight(1, point);
    GfxFogParams fog;
    fog.mode = kFogExp;
    fog.density = 0.5f;
    device->EnableFog(fog);
    GfxBlendState alphaTested;
    alphaTested.alphaTest = kFuncGreater;
    device->SetBlendState(device->CreateBlendState(alphaTested), 0.5f);
    Tintforge::TextureCombinerStage stages[2];
    // Both units are described by the combiners, while the bindings say how each unit gets its
    // coordinates. The key has to merge the two.
    TextureCombiners* combiners = device->CreateTextureCombiners(2, stages, nullptr);
    TextureBindingRecord bindings[2];
    // The bindings carry each unit's dimension and coordinate generation.
    bindings[1].flags = TextureBindingRecord::PackFlags(kTexDimCUBE, kTexGenCubeReflect, true);
    bindings[0].flags = TextureBindingRecord::PackFlags(kTexDim2D, kTexGenDisabled, true);
    device->SetTextureCombinersThreadable(combiners, bindings, nullptr);
    float projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    device->SetTextureTransform(0, kTexDim2D, kTexGenDisabled, false, projective);

    // This time the draw brings normals but no vertex colours, which accounts for the last two
    // flags expected below.
    const MetalFixedFunctionKey key = device->BuildFixedFunctionKey(false, true);
    EXPECT_EQ(key.flags, kMetalFFLighting | kMetalFFSeparateSpecular | kMetalFFColorMaterialEmission |
                             kMetalFFNoVertexColor | kMetalFFNormalInput);
    EXPECT_EQ(key.lightCount, 2);
    // Each light takes four bits, light 0 lowest, so the point light in slot 1 is shifted by 4.
    EXPECT_EQ(key.lightTypes, uint32_t(kMetalLightDirectional | kMetalLightPoint << 4));
    EXPECT_EQ(key.fogMode, 2);
    EXPECT_EQ(key.alphaTest, kFuncGreater);
    EXPECT_EQ(key.unitCount, 2);
    // One bit per unit: only unit 1 has a cube map, so the mask is 2.
    EXPECT_EQ(key.cubeMask, 2);
    // Two bits per unit: 3 for unit 0 and 1 for unit 1 shifted by 2 make 7.
    EXPECT_EQ(key.unitFields, 3u | 1u << 2); // unit 0 through a projective matrix, unit 1 generated
    EXPECT_EQ(key.texGen[1], uint32_t(kTexGenCubeReflect));
    EXPECT_EQ(key.colorCombiner[0], stages[0].colorCombiner);
    // Cube reflection is expected to ask for the normal but not the position. This tells the
    // vertex setup which extra inputs the unit needs.
    EXPECT_TRUE(device->IsNormalRequiredForTexGen(1));
    EXPECT_FALSE(device->IsPositionRequiredForTexGen(1));
    EXPECT_TRUE(device->IsAnyNormalRequiredForTexGen());
    // Fewer units later clears the masks of the rest.
    TextureCombiners* one = device->CreateTextureCombiners(1, stages, nullptr);
    // Unit 1 was the only one needing a normal, so after switching to one unit the combined answer
    // must become false; a mask left over from it would keep asking for normals.
    device->SetTextureCombinersThreadable(one, bindings, nullptr);
    EXPECT_FALSE(device->IsAnyNormalRequiredForTexGen());
    device->DeleteTextureCombiners(combiners);
    device->DeleteTextureCombiners(one);
    EXPECT_EQ(combiners, nullptr);

    // Lighting off: no light count, no lighting flags.
    device->SetFixedFunctionLighting(false, false, 0);
    EXPECT_EQ(device->BuildFixedFunctionKey(true, false).lightCount, 0);
    EXPECT_EQ(device->BuildFixedFunctionKey(true, false).flags, 0);
}

// Two draws differing only in the alpha test share the vertex function.
TEST_F(MetalDeviceTest, AlphaTestChangesOnlyTheFragmentFunction)
{
    StartDisplayFrame();
    device->BeginFrame();
    device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.5f);
    DrawQuad(*device);
    const MetalFixedFunctionPrograms first = device->GetFixedFunctionPrograms();
    GfxBlendState alphaTested;
    alphaTested.alphaTest = kFuncLess;
    // The new alpha test alone does not replace the programs already chosen, as the check after
    // the draw shows.
    device->SetBlendState(device->CreateBlendState(alphaTested), 0.5f);
    DrawQuad(*device);
    // Programs are chosen again only after programs were unbound.
    EXPECT_EQ(device->GetFixedFunctionPrograms().fragment, first.fragment);
    // Value-initialised to null for every shader type, so the call below unbinds all programs and
    // the next draw has to choose fixed-function ones anew.
    GpuProgram* none[kShaderTypeCount] = {};
    device->SetShadersThreadable(none, nullptr, nullptr);
    DrawQuad(*device);
    const MetalFixedFunctionPrograms second = device->GetFixedFunctionPrograms();
    ASSERT_NE(second.vertex, nullptr);
    EXPECT_EQ(second.vertex, first.vertex);
    EXPECT_NE(second.fragment, first.fragment);
    EXPECT_EQ(mtlDevice->createdCount("library"), 2);
    device->PresentBackBuffer();
    CommitFrame();
}

// A grab copies a region of the current target into a render texture: a blit
// in the texture's own rows when the formats match, otherwise the region read
// back and converted (to half floats here).
TEST_F(MetalDeviceTest, GrabIntoRenderTextureBlitsOrConverts)
{
    FillRows(*drawable.texture);
    StartDisplayFrame();
    device->BeginFrame();
    // This format matches the drawable's BGRA8 and can be blitted; the half-float surface does not
    // match and takes the path through memory.
    RenderSurfaceHandle same = device->CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle half = device->CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGBHalf, 0);
    auto* sameMetal = static_cast<RenderSurfaceMetal*>(same);
    auto* halfMetal = static_cast<RenderSurfaceMetal*>(half);
    ASSERT_EQ(sameMetal->texture->pixelFormat(), mtl::PixelFormatBGRA8Unorm);
    ASSERT_EQ(halfMetal->texture->pixelFormat(), mtl::PixelFormatRGBA16Float);

    // No encoder yet: nothing happens.
    TakeTrace();
    device->GrabIntoRenderTexture(same, nullptr, 1, 2, 4, 3);
    EXPECT_EQ(Count(TakeTrace(), "copyFromTexture"), 0);

    // A grab reads the current target, so a pass has to be open before it is asked for.
    device->BeforeDrawCall(false);
    device->GrabIntoRenderTexture(same, nullptr, 1, 2, 4, 3);
    EXPECT_EQ(Count(TakeTrace(), "copyFromTexture drawable"), 1);
    EXPECT_EQ(GetMetalContext().encoderState, kMetalPassOwed);
    const std::vector<uint8_t>& copied = sameMetal->texture->storage(0);
    // The blit takes y = 2 as a Metal row without flipping it, so the first copied pixel has blue
    // 2 and green 1. The surface is 8 pixels wide, which puts the next row 32 bytes further on.
    EXPECT_EQ(copied[0], 2);         // row 2 of the drawable's blue
    EXPECT_EQ(copied[1], 1);         // column 1
    EXPECT_EQ(copied[8 * 4 + 0], 3); // the next row

    // The blit ended the render pass and left a new one owed, so it has to be opened before the
    // second grab.
    device->BeforeDrawCall(false);
    device->GrabIntoRenderTexture(half, nullptr, 0, 0, 2, 1);
    // Four halves make a pixel, so index 5 is the green of column 1. The tolerance allows for the
    // coarser steps of half floats; 0 and 1 are represented exactly and are compared directly.
    const auto* halves = reinterpret_cast<const uint16_t*>(halfMetal->texture->storage(0).data());
    // Engine row 0 is Metal row 15: red 115/255, green 0 (column 0), blue 15/255, alpha 1.
    EXPECT_NEAR(HalfToFloat(halves[0]), 115.0f / 255.0f, 1e-3f);
    EXPECT_EQ(HalfToFloat(halves[1]), 0.0f);
    EXPECT_NEAR(HalfToFloat(halves[2]), 15.0f / 255.0f, 1e-3f);
    EXPECT_EQ(HalfToFloat(halves[3]), 1.0f);
    EXPECT_NEAR(HalfToFloat(halves[4 + 1]), 1.0f / 255.0f, 1e-3f); // column 1
    device->PresentBackBuffer();
    CommitFrame();
    device->DestroyRenderSurface(same);
    device->DestroyRenderSurface(half);
}

// A textured fixed-function pass: the unit's texture and sampler are bound,
// the generated source samples it, and a changed sampling parameter rebinds
// only the sampler.
TEST_F(MetalDeviceTest, TexturedFixedFunctionQuad)
{
    StartDisplayFrame();
    device->BeginFrame();
    const TextureID id = device->CreateTextureID();
    // 4 x 4 pixels of four bytes make the 64 bytes of the single level that is uploaded.
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    device->UploadTexture2D(id, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    // The name becomes the texture's label, by which the trace lines below identify it.
    device->SetTextureName(id, "checker");
    device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, false);
    Tintforge::TextureCombinerStage stage;
    // Modulate the texture with the vertex colour, colour and alpha alike.
    stage.colorCombiner = stage.alphaCombiner = 0x01010103u;
    TextureCombiners* combiners = device->CreateTextureCombiners(1, &stage, nullptr);
    TextureBindingRecord binding;
    binding.textureID = id;
    binding.flags = TextureBindingRecord::PackFlags(kTexDim2D, kTexGenDisabled, true);
    device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.0f);
    TakeTrace();
    // The trace was emptied just before, so the texture and sampler counts cover this binding and
    // the draw together, and one of each means the draw did not bind them a second time.
    device->SetTextureCombinersThreadable(combiners, &binding, nullptr);
    DrawQuad(*device);
    auto trace = TakeTrace();
    EXPECT_EQ(Count(trace, "setFragmentTexture checker index=0"), 1);
    EXPECT_EQ(Count(trace, "setFragmentSamplerState"), 1);
    EXPECT_EQ(Count(trace, "drawIndexedPrimitives"), 1);
    const MetalFixedFunctionKey key = device->BuildFixedFunctionKey(true, false);
    EXPECT_TRUE(MetalUnitSamples(key, 0));
    EXPECT_NE(GenerateFixedFunctionFragmentMTL(key).find("tex0.sample(smp0, mtl_i.texcoord0.xy)"), std::string::npos);

    // Same id, same parameters: nothing rebound. Another filter: a new sampler.
    device->SetTextureCombinersThreadable(combiners, &binding, nullptr);
    // The prefix covers fragment textures, samplers and buffers alike, so nothing at all was sent
    // for the unchanged unit.
    EXPECT_EQ(Count(TakeTrace(), "setFragment"), 0);
    // Changing the parameters only updates the texture's entry; the next binding compares samplers
    // as well as ids and so notices the difference.
    device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, false);
    device->SetTextureCombinersThreadable(combiners, &binding, nullptr);
    EXPECT_EQ(Count(TakeTrace(), "setFragmentSamplerState Sampler_flt0_wrap1 index=0"), 1);
    device->DeleteTextureCombiners(combiners);
    device->DeleteTexture(id);
    EXPECT_EQ(device->GetNativeTexturePointer(id), 0);
    device->PresentBackBuffer();
    CommitFrame();
}

TEST_F(MetalDeviceTest, AutoMipmapTargetsGenerateMipsWhenTheirPassEnds)
{
    StartDisplayFrame();
    device->BeginFrame();
    RenderSurfaceHandle target = device->CreateRenderColorSurface(0, 16, 16, 1, 0, kTexDim2D, kRTFormatARGB32,
                                                                  kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips);
    auto* metal = static_cast<RenderSurfaceMetal*>(target);
    // Without several levels there would be nothing to generate, and the check at the end would
    // mean nothing.
    ASSERT_GT(metal->texture->mipmapLevelCount(), 1u);
    metal->texture->label = "mipped";
    for (int pass = 0; pass < 2; ++pass)
    {
        device->SetRenderTargets(1, &target, nullptr, 0, 0);
        // The clear makes the pass really begin; setting targets alone opens none, and mip levels
        // are generated only when a pass ends.
        device->Clear(kMetalClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    }
    // The trace was not emptied earlier, so both rounds are counted: one generation for each pass
    // into the target, caused by the switch to the back buffer.
    EXPECT_EQ(Count(TakeTrace(), "generateMipmapsForTexture mipped"), 2);
    device->PresentBackBuffer();
    CommitFrame();
    device->DestroyRenderSurface(target);
}

// Before 8.1 the stencil faces swap under an inverted projection; the
// shell's system flag decides.
TEST_F(MetalDeviceTest, OlderSystemsSwapStencilFacesUnderInvertedProjection)
{
    for (bool older : {false, true})
    {
        SCOPED_TRACE(older);
        // Starts from a copy of the installed shell so that the fixture's callbacks stay in place
        // and only the flag changes.
        MetalShell shell = GetMetalShell();
        shell.systemBefore81 = older;
        SetMetalShell(shell);
        // Destroys the old device before its successor is created; passing the new pointer
        // straight to reset would build it while the old one still existed.
        device.reset();
        device.reset(CreateGfxDeviceMetal());
        StartDisplayFrame();
        device->BeginFrame();
        GfxStencilState frontOnly;
        frontOnly.stencilEnable = 1;
        // With the back face disabled only one of the two face descriptors is filled, which makes
        // a swap visible.
        frontOnly.stencilFuncBack = kFuncDisabled;
        const DeviceStencilState* stencil = device->CreateStencilState(frontOnly);
        device->SetStencilState(stencil, 1);
        device->SetInvertProjectionMatrix(true);
        DrawQuad(*device);
        // The object the draw made (the cache returns it whatever the flag of this look-up).
        auto state = device->GetStateCaches().GetDepthStencilState(nullptr, stencil, true);
        ASSERT_NE(state, nullptr);
        // On newer systems the front descriptor is present and the back one is null; with the flag
        // set it must be the other way round.
        EXPECT_EQ(state->descriptor.frontFaceStencil != nullptr, !older);
        EXPECT_EQ(state->descriptor.backFaceStencil != nullptr, older);
        device->SetInvertProjectionMatrix(false);
        device->PresentBackBuffer();
        CommitFrame();
    }
}

// A native texture is translated into an entry of the device's own, holding
// the texture without entering it under any id; the operations Metal has no
// work for answer as the interface does.
TEST_F(MetalDeviceTest, TranslatedNativeTexturesAreEntriesUnderNoId)
{
    auto native = Texture("native", mtl::PixelFormatRGBA8Unorm, 4, 4);
    const TextureID id = device->CreateTextureID();
    const intptr_t translated = device->TranslateNativeTexture(reinterpret_cast<intptr_t>(native.get()));
    ASSERT_NE(translated, 0);
    const auto* entry = reinterpret_cast<const MetalTextureEntry*>(translated);
    EXPECT_EQ(entry->texture.get(), native.get());
    EXPECT_EQ(entry->flags, kMetalEntryExternal);
    EXPECT_EQ(device->GetNativeTexturePointer(id), 0) << "translation names no id";
    // The first entry is still alive here, so a different address proves that the translation made
    // a second entry and did not share one.
    EXPECT_NE(device->TranslateNativeTexture(reinterpret_cast<intptr_t>(native.get())), translated)
        << "each translation is an entry of its own";
    EXPECT_EQ(device->TranslateNativeTexture(0), 0);

    int a = 0, b = 0;
    device->QueryTexturePair(nullptr, 1, 2, 3, 4, 5, a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(device->ExtSetValueAndNotify(3), 0);
    EXPECT_EQ(device->ExtQueryValue(), 0);
    // Filled with non-null pointers first, so the nulls checked below must have been written by
    // the call.
    void* objects[2] = {&a, &b};
    const int sizes[2] = {16, 32};
    device->ExtCreateObjects(2, sizes, objects);
    EXPECT_EQ(objects[0], nullptr);
    EXPECT_EQ(objects[1], nullptr);
    EXPECT_EQ(device->ExtCreateCodeObject("x", 1), nullptr);
    TakeTrace();
    device->SyncDeviceCall(1);
    device->UploadTextureBlock(id, 1, 2, 3, nullptr, 0, 0);
    EXPECT_TRUE(TakeTrace().empty()) << "nothing reaches the stand-in";
}

// Video and camera textures wait for their first frame on one shared 4 x 4
// BGRA8 texture: made once, opaque black, sampled bilinear and clamped
// without mip levels; a frame's own texture then takes the id over.
TEST_F(MetalDeviceTest, VideoTexturesShareOnePlaceholderUntilTheirFrameArrives)
{
    const TextureID first = device->CreateTextureID();
    const TextureID second = device->CreateTextureID();
    // The fixture and the device have already made textures, so only the difference from this
    // count says anything about the placeholder.
    const int texturesBefore = mtlDevice->createdCount("texture");
    SetVideoTexturePlaceholderMTL(first);
    SetVideoTexturePlaceholderMTL(second);
    EXPECT_EQ(mtlDevice->createdCount("texture"), texturesBefore + 1) << "one placeholder for every video texture";
    MetalTextureEntry* a = device->GetTextureStore().Find(first);
    MetalTextureEntry* b = device->GetTextureStore().Find(second);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->texture, b->texture);
    // This reference stays valid after both ids are given other textures or deleted, because the
    // store holds the placeholder itself.
    const mtl::Texture& placeholder = *a->texture;
    EXPECT_EQ(placeholder.pixelFormat(), mtl::PixelFormatBGRA8Unorm);
    EXPECT_EQ(placeholder.width(), 4u);
    EXPECT_EQ(placeholder.height(), 4u);
    EXPECT_EQ(placeholder.mipmapLevelCount(), 1u);
    std::vector<uint8_t> expected(4 * 4 * 4, 0);
    // Alpha is the fourth byte of each BGRA pixel, so only bytes 3, 7, 11 and so on are 0xFF.
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 0xFF;
    EXPECT_EQ(placeholder.storage(0), expected) << "opaque black, not undefined memory";
    EXPECT_EQ(a->filterMode, kTexFilterBilinear);
    EXPECT_EQ(a->wrapMode, kTexWrapClamp);
    EXPECT_EQ(a->anisotropy, 1);
    EXPECT_EQ(a->flags, 0) << "no mip levels";

    // The camera's frame replaces it for its id only; deleting an id leaves
    // the placeholder to the others.
    auto frame = Texture("camera frame", mtl::PixelFormatBGRA8Unorm, 8, 8);
    device->RegisterNativeTexture(first, reinterpret_cast<intptr_t>(frame.get()));
    // Looked up again instead of using the earlier pointer, since registering may have replaced
    // the entry for this id.
    EXPECT_EQ(device->GetTextureStore().Find(first)->texture.get(), frame.get());
    // Counted after the camera texture was made, so any increase below could only come from a
    // second placeholder.
    const int withFrame = mtlDevice->createdCount("texture");
    device->DeleteTexture(second);
    SetVideoTexturePlaceholderMTL(second);
    EXPECT_EQ(mtlDevice->createdCount("texture"), withFrame) << "the placeholder is made once";
    EXPECT_EQ(device->GetTextureStore().Find(second)->texture.get(), &placeholder);
}

TEST(MetalDeviceCreation, VideoPlaceholderWithoutAMetalDeviceDoesNothing)
{
    // Holds only while no Metal device exists, so each fixture test must have destroyed its own.
    // The call below has no result to check; it just has to return without touching a device.
    ASSERT_EQ(GetGfxDeviceMetal(), nullptr);
    SetVideoTexturePlaceholderMTL(5);
}
