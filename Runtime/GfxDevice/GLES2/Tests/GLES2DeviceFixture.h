#pragma once

// A real ES 2.0 context on Mesa's software driver with the ES 2.0 device on
// top of it, drawing into the host's main framebuffer. GL calls go through
// the checking table, so every GL error a test causes is collected. Fixtures
// for the ES 3.0 device override the version and the device made.

#include <gtest/gtest.h>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GLES2Test
{
inline std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

inline void CollectGLError(const char* function, unsigned error)
{
    Errors().push_back(std::string(function) + " " + std::to_string(error));
}

struct Pixel
{
    int r, g, b, a;
};

// Opens a headless context of the version and size, makes its host the main
// one and loads its GL functions into gl: how every fixture on a real context
// starts, whatever its base. Empty, or why it failed.
inline std::string OpenHeadlessMainHost(int apiVersion, int width, int height, std::unique_ptr<GLESHost>& host,
                                        GLFunctions& gl)
{
    GLESHostSettings settings;
    settings.apiVersion = apiVersion;
    settings.width = width;
    settings.height = height;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    if (result.host == nullptr)
        return "no headless host: " + result.error;
    host = std::move(result.host);
    SetMainGLESHost(host.get());
    GLESHost* h = host.get();
    GLLoadResult loaded = LoadGLFunctions(gl, [h](const char* name) { return h->GetProcAddress(name); });
    if (!loaded.ok)
        return "GL functions not loaded: " + loaded.error;
    return std::string();
}

class DeviceFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 32;

    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        OpenHost();
        MakeCheckingGLFunctions(real, checked);
        Errors().clear();
        SetGLErrorHandler(&CollectGLError);
        device = MakeDevice(checked);
        SetGfxDevice(device.get());
        AdoptHost();
    }

    void TearDown() override
    {
        if (device != nullptr)
            ReleaseHostMainFramebuffer(APIVersion(), surfaces);
        SetGfxDevice(nullptr);
        device.reset();
        SetGLErrorHandler(nullptr);
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        host.reset();
    }

    virtual int APIVersion() const { return 2; }
    virtual std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl)
    {
        return std::make_unique<GfxDeviceGLES20>(gl);
    }

    void OpenHost()
    {
        const std::string error = OpenHeadlessMainHost(APIVersion(), kWidth, kHeight, host, real);
        ASSERT_TRUE(error.empty()) << error;
    }

    void AdoptHost()
    {
        ASSERT_TRUE(AdoptHostMainFramebuffer(APIVersion(), host->GetMainFramebuffer(), surfaces));
        device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());
        device->SetWorldMatrix(Matrix4x4f());
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        GfxBlendState opaque;
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
    }

    // A quad over x0..x1, y0..y1 in clip space at depth z.
    void DrawQuad(float x0, float y0, float x1, float y1, float z, const ColorRGBAf& color)
    {
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(color.r, color.g, color.b, color.a);
        device->ImmediateTexCoordAll(0, 0, 0);
        device->ImmediateVertex(x0, y0, z);
        device->ImmediateTexCoordAll(1, 0, 0);
        device->ImmediateVertex(x1, y0, z);
        device->ImmediateTexCoordAll(1, 1, 0);
        device->ImmediateVertex(x1, y1, z);
        device->ImmediateTexCoordAll(0, 1, 0);
        device->ImmediateVertex(x0, y1, z);
        device->ImmediateEnd();
    }

    Pixel ReadPixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, rgba));
        return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::vector<uint8_t> ReadAll()
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        return pixels;
    }

    static bool Near(const Pixel& p, const Pixel& q, int tolerance = 2)
    {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
               std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
    }

    static std::string Describe(const Pixel& p)
    {
        return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
               std::to_string(p.a) + ")";
    }

    std::string FirstError() const { return Errors().empty() ? std::string() : Errors().front(); }

    // draw clears the active target and draws in each of the device's ways
    // (draws draw calls) what the probes (x at mid-height, colour) then see.
    // With the back buffer's drawing discarded none of it lands there (its
    // earlier blue stays) while a render texture takes all of it; with drawing
    // back the back buffer takes it too. The draws are counted all the same.
    void CheckDiscardedBackBufferDrawing(const std::function<void()>& draw, int draws,
                                         const std::vector<std::pair<int, Pixel>>& probes)
    {
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        RenderSurfaceHandle backDepth = device->GetBackBufferDepthSurface();
        RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 0,
                                                                     kTexDim2D, kRTFormatARGB32, 0);
        RenderSurfaceHandle depth =
            device->CreateRenderDepthSurface(0, kWidth, kHeight, 1, kTexDim2D, kDepthFormat24, 0);
        ASSERT_NE(nullptr, color);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        const int counted = device->GetRunningStats().drawCalls;

        device->SetBackBufferDrawingDiscarded(true);
        draw();
        for (const auto& probe : probes)
        {
            const Pixel got = ReadPixel(probe.first, kHeight / 2);
            EXPECT_TRUE(Near(Pixel{0, 0, 255, 255}, got))
                << "a discarded draw reached the back buffer at x " << probe.first << ": " << Describe(got);
        }
        device->SetRenderTargets(1, &color, depth, 0, 0);
        draw();
        for (const auto& probe : probes)
        {
            const Pixel got = ReadPixel(probe.first, kHeight / 2);
            EXPECT_TRUE(Near(probe.second, got))
                << "the render texture lost a draw at x " << probe.first << ": " << Describe(got);
        }
        EXPECT_EQ(counted + 2 * draws, device->GetRunningStats().drawCalls) << "discarded draws still count";

        device->SetRenderTargets(1, &back, backDepth, 0, 0);
        device->SetBackBufferDrawingDiscarded(false);
        draw();
        for (const auto& probe : probes)
        {
            const Pixel got = ReadPixel(probe.first, kHeight / 2);
            EXPECT_TRUE(Near(probe.second, got))
                << "the back buffer lost a draw at x " << probe.first << " once drawing was back: " << Describe(got);
        }
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        EXPECT_TRUE(Errors().empty()) << FirstError();
    }

    std::unique_ptr<GLESHost> host;
    GLFunctions real;
    GLFunctions checked;
    std::unique_ptr<GfxDeviceGLES20> device;
    GLESMainSurfaces surfaces;
};

#define EXPECT_PIXEL_NEAR(expected, actual)                                                                            \
    EXPECT_TRUE(Near((expected), (actual))) << "expected " << Describe(expected) << " got " << Describe(actual)
} // namespace GLES2Test
