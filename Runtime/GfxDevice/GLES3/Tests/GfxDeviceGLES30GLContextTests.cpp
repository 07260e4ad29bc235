#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"

// The ES 3.0 device on a real ES 3 context (Mesa's software driver):
// creation by renderer kind and what only ES 3.0 offers.
namespace
{
using namespace GLES2Test;

class GLES3Device : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }
};

TEST(GLES3DeviceCreation, KindElevenNeedsAnES3Context)
{
    ResetGraphicsProcessState();
    RegisterGfxDeviceGLES30();
    for (int version : {3, 2})
    {
        GLESHostSettings settings;
        settings.apiVersion = version;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        SetMainGLESHost(result.host.get());
        GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES30);
        if (version == 3)
        {
            ASSERT_NE(nullptr, device);
            EXPECT_EQ(kGfxRendererOpenGLES30, device->GetRenderer());
            const GraphicsCaps& caps = GetGraphicsCaps();
            EXPECT_EQ(30, caps.shaderCapsLevel);
            EXPECT_EQ(4, caps.maxSamples) << "Mesa offers 4 samples";
            EXPECT_LE(caps.maxAttributes, 11);
            EXPECT_TRUE(caps.gles.useES3Shaders);
            DestroyGfxDeviceObject(device);
        }
        else
        {
            EXPECT_EQ(nullptr, device) << "an ES 2.0 context must not get the ES 3.0 device";
        }
        SetMainGLESHost(nullptr);
        ResetGraphicsProcessState();
    }
}

TEST_F(GLES3Device, MultisampledTargetResolvesByBlit)
{
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 4, 0,
                                                                 kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, kWidth, kHeight, 4, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    EXPECT_EQ(4, int(color->samples));
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The quad's right edge halves column 16: with 4 samples two are covered.
    const float halfColumn = 1.0f / kWidth;
    DrawQuad(-1, -1, halfColumn, 1, 0, ColorRGBAf(1, 0, 0, 1));

    RenderSurfaceHandle resolved = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 0,
                                                                    kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle resolvedDepth =
        device->CreateRenderDepthSurface(0, kWidth, kHeight, 1, kTexDim2D, kDepthFormat24, 0);
    device->ResolveColorSurface(color, resolved);
    device->SetRenderTargets(1, &resolved, resolvedDepth, 0, 0);
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(28, 16));
    const Pixel edge = ReadPixel(16, 16);
    EXPECT_TRUE(edge.r > 64 && edge.r < 192 && edge.b > 64 && edge.b < 192)
        << "the edge pixel is a blend of its samples, got " << Describe(edge);

    for (RenderSurfaceHandle* s : {&color, &depth, &resolved, &resolvedDepth})
        device->DestroyRenderSurface(*s);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
