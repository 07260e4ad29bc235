// Per-draw state cost with warm caches: frames of 256 fixed-function
// immediate quads, each draw under its own world matrix and one of eight
// state sets (two blends x two depth states x two raster states), after
// warm-up frames made every pipeline, depth-stencil state and program.
//   DrawStateMetal          the Metal device over the recording driver of the
//                           GPU API stand-in (its trace dropped every frame)
//   DrawStateGLES3Recorded  the ES 3.0 device on the recording GL (its call
//                           log dropped every frame)
// Both back ends record every call they make, so the ratio compares the
// devices' own state tracking plus one recorded call per API call made.
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_DrawState' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace MetalDeviceBenchDetail
{
constexpr int kDrawsPerFrame = 256;
constexpr int kWarmFrames = 3;

// The eight state sets the draws cycle through, made on one device.
struct DrawStates
{
    std::array<const DeviceBlendState*, 2> blend{};
    std::array<const DeviceDepthState*, 2> depth{};
    std::array<const DeviceRasterState*, 2> raster{};

    explicit DrawStates(GfxDevice& device)
    {
        GfxBlendState additive;
        additive.srcBlend = additive.srcBlendAlpha = kBlendSrcAlpha;
        additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
        blend = {device.CreateBlendState(GfxBlendState()), device.CreateBlendState(additive)};
        GfxDepthState readOnly;
        readOnly.depthWrite = 0;
        depth = {device.CreateDepthState(GfxDepthState()), device.CreateDepthState(readOnly)};
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        raster = {device.CreateRasterState(GfxRasterState()), device.CreateRasterState(noCull)};
    }
};

// One frame's draws: the state set changes with every draw, in an order
// where each of the three states flips at its own rate.
void DrawFrame(GfxDevice& device, const DrawStates& states)
{
    Matrix4x4f world;
    for (int i = 0; i < kDrawsPerFrame; ++i)
    {
        device.SetBlendState(states.blend[size_t(i & 1)], 0.0f);
        device.SetDepthState(states.depth[size_t((i >> 1) & 1)]);
        device.SetRasterState(states.raster[size_t((i >> 2) & 1)]);
        world.SetTranslate(Vector3f(0.001f * float(i), 0.0f, 0.0f));
        device.SetWorldMatrix(world);
        device.ImmediateBegin(kImmediateQuads);
        device.ImmediateColor(1.0f, float(i & 255) / 255.0f, 0.0f, 1.0f);
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
        device.ImmediateVertex(0.1f, 0.0f, 0.0f);
        device.ImmediateVertex(0.1f, 0.1f, 0.0f);
        device.ImmediateVertex(0.0f, 0.1f, 0.0f);
        device.ImmediateEnd();
    }
}

// The Metal device over the recording driver with a 64 x 64 drawable, the
// way the platform shell drives it: each frame starts on the display link's
// surfaces, is presented, committed and completed.
struct MetalBenchScope
{
    std::shared_ptr<mtl::Device> mtlDevice;
    std::shared_ptr<mtl::CommandQueue> queue;
    std::unique_ptr<GfxDeviceMetal> device;
    RenderSurfaceMetal drawable, depth;
    uint32_t frame = 0;
    std::vector<std::string> violations;

    MetalBenchScope()
    {
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
        mtl::UseRecordingDriver(true);
        ResetMetalContext();
        MetalShell shell;
        shell.initRendering = [](int& w, int& h) { w = 64, h = 64; };
        shell.setWindowRect = [](float, float, float, float) {};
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
        shell.startFrameRendering = [] {};
        shell.presentFrame = [] { CurrentCommandBufferMTL()->presentDrawable("drawable"); };
        SetMetalShell(shell);
        device.reset(CreateGfxDeviceMetal());
        if (device == nullptr)
            return;
        drawable = Surface("drawable", mtl::PixelFormatBGRA8Unorm, true);
        depth = Surface("depth", mtl::PixelFormatDepth32Float, false);
        depth.secondTexture = Texture("depth.stencil", mtl::PixelFormatStencil8);
    }
    ~MetalBenchScope()
    {
        device.reset();
        queue.reset();
        mtlDevice.reset();
        SetMetalShell(MetalShell());
        ResetMetalContext();
        mtl::UseRecordingDriver(false);
        mtl::SetViolationHandler({});
        ResetGraphicsProcessState();
    }
    std::shared_ptr<mtl::Texture> Texture(const char* label, mtl::PixelFormat format)
    {
        mtl::TextureDescriptor desc;
        desc.pixelFormat = format;
        desc.width = 64;
        desc.height = 64;
        auto texture = mtlDevice->newTextureWithDescriptor(desc);
        texture->label = label;
        return texture;
    }
    RenderSurfaceMetal Surface(const char* label, mtl::PixelFormat format, bool color)
    {
        RenderSurfaceMetal s;
        s.width = 64;
        s.height = 64;
        s.colorSurface = color;
        s.texture = Texture(label, format);
        return s;
    }
    // The number of encoder and command buffer calls the frame recorded.
    size_t Frame(const DrawStates& states)
    {
        StartFrameRenderingMTL(drawable, depth, ++frame);
        device->BeginFrame();
        DrawFrame(*device, states);
        device->EndFrame();
        device->PresentBackBuffer();
        std::shared_ptr<mtl::CommandBuffer> cmd = TakeCommandBufferMTL();
        const uint32_t index = frame;
        cmd->addCompletedHandler([index](mtl::CommandBuffer&) { FrameCompletedMTL(index); });
        cmd->commit();
        const size_t calls = mtlDevice->trace().size();
        mtlDevice->trace().clear();
        return calls;
    }
};

// The ES 3.0 device on the recording GL, which answers as a 64 x 64 ES 3.0
// context without extensions.
struct GLES3RecordedBenchScope
{
    std::unique_ptr<GLRecorder> recorder;
    std::unique_ptr<GfxDeviceGLES30> device;

    GLES3RecordedBenchScope()
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        recorder = std::make_unique<GLRecorder>();
        recorder->SetVersion(3, "");
        recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
        recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
        recorder->SetInteger(GL_MAX_DRAW_BUFFERS, 4);
        recorder->SetInteger(GL_MAX_COLOR_ATTACHMENTS, 4);
        for (GLenum bits : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS})
            recorder->SetInteger(bits, 8);
        device = std::make_unique<GfxDeviceGLES30>(recorder->GetFunctions());
        SetGfxDevice(device.get());
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, -1);
        device->SetViewport(RectInt{0, 0, 64, 64});
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());
        recorder->ClearCalls();
    }
    ~GLES3RecordedBenchScope()
    {
        SetGfxDevice(nullptr);
        device.reset();
        // The pool outlives the device and holds the buffers it gave back; the
        // next recorder hands out the same buffer names again.
        DataBufferPoolGLES30::Get().ForgetAll();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        recorder.reset();
    }
    void Frame(const DrawStates& states)
    {
        device->BeginFrame();
        DrawFrame(*device, states);
        device->EndFrame();
        recorder->ClearCalls();
    }
};
} // namespace MetalDeviceBenchDetail

using namespace MetalDeviceBenchDetail;

static void BM_DrawStateMetal(benchmark::State& state)
{
    MetalBenchScope scope;
    if (scope.device == nullptr)
    {
        state.SkipWithError("the recording driver gave no Metal device");
        return;
    }
    const DrawStates states(*scope.device);
    for (int i = 0; i < kWarmFrames; ++i)
        scope.Frame(states);
    state.counters["API calls per draw"] = double(scope.Frame(states)) / kDrawsPerFrame;
    const int pipelines = scope.mtlDevice->createdCount("pipeline");
    const int depthStencils = scope.mtlDevice->createdCount("depthStencil");
    for (auto _ : state)
        scope.Frame(states);
    // Warm caches: the timed frames made no pipeline and no depth-stencil state.
    if (scope.mtlDevice->createdCount("pipeline") != pipelines ||
        scope.mtlDevice->createdCount("depthStencil") != depthStencils)
        state.SkipWithError("the timed frames created pipeline or depth-stencil states");
    if (scope.device->GetStateCaches().PipelineCount() != 4u)
        state.SkipWithError("expected one pipeline per blend and depth-write pair");
    if (!scope.violations.empty())
        state.SkipWithError(scope.violations.front().c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_DrawStateMetal)->Unit(benchmark::kMicrosecond);

static void BM_DrawStateGLES3Recorded(benchmark::State& state)
{
    GLES3RecordedBenchScope scope;
    const DrawStates states(*scope.device);
    for (int i = 0; i < kWarmFrames; ++i)
        scope.Frame(states);
    // A frame with warm caches links no program and draws every quad.
    scope.device->BeginFrame();
    DrawFrame(*scope.device, states);
    scope.device->EndFrame();
    const int links = scope.recorder->CountCalls("glLinkProgram");
    const int draws = scope.recorder->CountCalls("glDrawElements") + scope.recorder->CountCalls("glDrawArrays");
    state.counters["API calls per draw"] = double(scope.recorder->GetCalls().size()) / kDrawsPerFrame;
    scope.recorder->ClearCalls();
    if (links != 0)
    {
        state.SkipWithError("a warm frame still linked programs");
        return;
    }
    if (draws != kDrawsPerFrame)
    {
        state.SkipWithError(("a frame made " + std::to_string(draws) + " GL draws").c_str());
        return;
    }
    for (auto _ : state)
        scope.Frame(states);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_DrawStateGLES3Recorded)->Unit(benchmark::kMicrosecond);
