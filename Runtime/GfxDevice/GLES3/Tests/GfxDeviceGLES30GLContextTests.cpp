/*
 * Runs the ES 3.0 device on a headless host and judges it by what GL really holds: pixels read
 * back, framebuffer bindings, texture levels and mapped buffers. Most tests share a fixture that
 * opens a version 3 host and makes the device; they create surfaces or textures, draw quads
 * through the device and read the result. The skinning tests compute the same mesh on the CPU and
 * compare it with the buffer written by transform feedback. Raw GL goes through the fixture's
 * checked table, and many tests end by requiring that no GL error was collected. Console text and
 * the skinning method are process-wide, so the tests that change them put them back.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/GLES3/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <cstring>

// The ES 3.0 device on a real ES 3 context (Mesa's software driver):
// creation by renderer kind and what only ES 3.0 offers.
namespace
{
using namespace GLES2Test;

// The base fixture opens the host for the API version given here and takes its device from
// MakeDevice, so these two overrides are enough to run its helpers on ES 3.0.
class GLES3Device : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }

    // The parameters the device reports for a program it compiles; null (and
    // a failure) when it makes no supported program.
    std::unique_ptr<GpuProgramParamTable> CompileParams(const char* text, std::unique_ptr<GpuProgram>& program)
    {
        CreateGpuProgramOutput output;
        // The program is handed to the caller through the reference, so it stays alive beside the
        // parameter table that describes it.
        program.reset(device->CreateGpuProgram(text, output));
        if (program == nullptr || !program->IsSupported())
        {
            ADD_FAILURE() << "no supported program";
            return nullptr;
        }
        return output.TakeParams();
    }

    // Draws the raw depth texture over the whole back buffer (cleared green
    // first, no depth test), its depth in the red channel.
    void SampleDepthIntoBackBuffer(TextureID texture)
    {
        // Switching to the back buffer detaches the depth texture from the current framebuffer.
        // Sampling a texture that is also attached for drawing is a feedback loop, and GL leaves
        // its result undefined.
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
        GfxDepthState noDepth;
        // With the test always passing and no depth writes, the quad reaches every pixel whatever
        // depth the back buffer holds.
        noDepth.depthFunc = kFuncAlways;
        noDepth.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(noDepth));
        // Green has no red in it, so a quad that was never drawn reads as 0 in the red channel and
        // cannot pass for one of the depths expected.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        Tintforge::TextureCombinerStage stage;
        stage.colorCombiner = stage.alphaCombiner = (1u << 24) | (1u << 16); // the texture, scale 1
        TextureCombiners* combiners = device->CreateTextureCombiners(1, &stage, nullptr);
        // A failed ASSERT here leaves this helper and not the test that called it. The caller goes
        // on and its pixel checks fail as well.
        ASSERT_NE(nullptr, combiners);
        TextureBindingRecord binding;
        binding.textureID = texture;
        binding.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
        Vector4f envColor(0, 0, 0, 0);
        device->SetTextureCombinersThreadable(combiners, &binding, &envColor);
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        device->DeleteTextureCombiners(combiners);
    }
};

TEST(GLES3DeviceCreation, KindElevenNeedsAnES3Context)
{
    ResetGraphicsProcessState();
    RegisterGfxDeviceGLES30();
    // The same steps run on an ES 3 host and on an ES 2 host, and only the first may produce a
    // device.
    for (int version : {3, 2})
    {
        GLESHostSettings settings;
        settings.apiVersion = version;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        // The creator takes its context from the main host, so the host has to be registered
        // before the device is requested.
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
            // The device is destroyed while its context still exists, since its GL objects belong
            // to that context.
            DestroyGfxDeviceObject(device);
        }
        else
        {
            EXPECT_EQ(nullptr, device) << "an ES 2.0 context must not get the ES 3.0 device";
        }
        // The host dies with the result at the end of this pass, so the global pointer to it is
        // cleared first.
        SetMainGLESHost(nullptr);
        ResetGraphicsProcessState();
    }
}

TEST_F(GLES3Device, MultisampledTargetResolvesByBlit)
{
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 4, 0,
                                                                 kTexDim2D, kRTFormatARGB32, 0);
    // The depth surface gets texture id 0 because nothing samples it. Its sample count must equal
    // the colour surface's, or the framebuffer would be incomplete.
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, kWidth, kHeight, 4, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    // Checks that the surface really got its 4 samples; with one, the edge pixel would hold a
    // single colour and the blend test below would have nothing to measure.
    EXPECT_EQ(4, int(color->samples));
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The quad's right edge halves column 16: with 4 samples two are covered.
    const float halfColumn = 1.0f / kWidth;
    // Column 16 of 32 covers clip x from 0 to 2/32, so an edge at 1/32 cuts it in the middle.
    DrawQuad(-1, -1, halfColumn, 1, 0, ColorRGBAf(1, 0, 0, 1));

    RenderSurfaceHandle resolved = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 0,
                                                                    kTexDim2D, kRTFormatARGB32, 0);
    // Nothing is resolved into this depth surface. It is there to give the resolved colour a depth
    // partner when it becomes the target.
    RenderSurfaceHandle resolvedDepth =
        device->CreateRenderDepthSurface(0, kWidth, kHeight, 1, kTexDim2D, kDepthFormat24, 0);
    // The multisampled surface is not read directly. The blit averages its samples into the
    // single-sampled one, which then becomes the target so that ReadPixel sees it.
    device->ResolveColorSurface(color, resolved);
    device->SetRenderTargets(1, &resolved, resolvedDepth, 0, 0);
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(28, 16));
    // Two red and two blue samples average to about 128 in both channels. The wide limits of 64
    // and 192 accept one sample's worth of difference in position or rounding, but not a pixel of
    // one pure colour.
    const Pixel edge = ReadPixel(16, 16);
    EXPECT_TRUE(edge.r > 64 && edge.r < 192 && edge.b > 64 && edge.b < 192)
        << "the edge pixel is a blend of its samples, got " << Describe(edge);

    for (RenderSurfaceHandle* s : {&color, &depth, &resolved, &resolvedDepth})
        device->DestroyRenderSurface(*s);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Reading pixels straight from a multisampled target (a screenshot taken
// while it is active) gives its resolved colours, whatever the rectangle.
TEST_F(GLES3Device, ReadsOfAMultisampledTargetGiveItsResolvedColours)
{
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 4, 0,
                                                                 kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, kWidth, kHeight, 4, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_EQ(4, int(color->samples));
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    DrawQuad(-1, -1, 0, 1, 0, ColorRGBAf(1, 0, 0, 1)); // the left half red
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // The rectangles cover the whole target, a single pixel, a small block near the right side,
    // and one across the colour edge. That last one starts at column 14 and is 4 wide, so it takes
    // in columns 14 to 17: its first pixel is red and its last one blue.
    const struct
    {
        int x, y, width, height;
        Pixel first, last;
    } reads[] = {
        {0, 0, kWidth, kHeight, red, blue},
        {3, 5, 1, 1, red, red},
        {kWidth - 6, 7, 4, 2, blue, blue},
        {kWidth / 2 - 2, 1, 4, 3, red, blue},
    };
    for (const auto& read : reads)
    {
        // Filled with 0x55 beforehand, so bytes the read never wrote show up as grey instead of
        // passing by chance.
        std::vector<uint8_t> pixels(size_t(read.width) * read.height * 4, 0x55);
        ASSERT_TRUE(device->CaptureScreenshot(read.x, read.y, read.width, read.height, pixels.data()));
        // The last pixel starts 4 bytes before the end: a 4 by 3 read is 48 bytes, and its last
        // pixel is at byte 44. Checking both ends catches a wrong origin or row length.
        const uint8_t* end = pixels.data() + pixels.size() - 4;
        EXPECT_PIXEL_NEAR(read.first, (Pixel{pixels[0], pixels[1], pixels[2], pixels[3]})) << read.x << "," << read.y;
        EXPECT_PIXEL_NEAR(read.last, (Pixel{end[0], end[1], end[2], end[3]})) << read.x << "," << read.y;
    }
    // The target is still the one drawn into.
    DrawQuad(0, -1, 1, 1, 0, ColorRGBAf(0, 1, 0, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(kWidth - 2, 2));
    EXPECT_PIXEL_NEAR(red, ReadPixel(2, 2));
    for (RenderSurfaceHandle* s : {&color, &depth})
        device->DestroyRenderSurface(*s);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// A depth render texture drawn into and then sampled raw: the left half holds
// a quad at window depth 0.75, the right half the cleared 1. The filter is
// the one a render texture's settings ask for; raw depth on ES 3.0 can only
// be point-sampled, so bilinear must not leave the texture unreadable.
TEST_F(GLES3Device, DepthRenderTextureSamplesTheDepthDrawn)
{
    struct Case
    {
        DepthBufferFormat depthFormat;
        TextureFilterMode filter;
    };
    // Both depth formats run with bilinear filtering. Nearest is the plain case, and trilinear
    // asks for mip levels that the texture does not have.
    const Case cases[] = {{kDepthFormat24, kTexFilterBilinear},
                          {kDepthFormat24, kTexFilterNearest},
                          {kDepthFormat16, kTexFilterBilinear},
                          {kDepthFormat16, kTexFilterTrilinear}};
    GfxDepthState depthWrite;
    depthWrite.depthFunc = kFuncLess;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth format " << c.depthFormat << " filter " << int(c.filter));
        const TextureID texture = device->CreateTextureID();
        RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 0,
                                                                     kTexDim2D, kRTFormatARGB32, 0);
        // Passing the texture id makes the surface render into that texture, which is what lets
        // the depth be sampled later. The texture's parameters are set after this, so the filter
        // asked for arrives when the device already knows the texture as raw depth.
        RenderSurfaceHandle depth =
            device->CreateRenderDepthSurface(texture, kWidth, kHeight, 1, kTexDim2D, c.depthFormat, 0);
        ASSERT_NE(nullptr, color);
        ASSERT_NE(nullptr, depth);
        device->SetTextureParams(texture, kTexDim2D, c.filter, kTexWrapClamp, 1, false);
        device->SetRenderTargets(1, &color, depth, 0, 0);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetDepthState(device->CreateDepthState(depthWrite));
        // Clip depth 0.5 becomes window depth (0.5 + 1) / 2 = 0.75, and 0.75 * 255 is about 191,
        // the red value expected on the left. The uncovered right half keeps the cleared 1, which
        // reads as 255.
        DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 1, 1, 1));

        // Sample it into the back buffer, no longer attached.
        SampleDepthIntoBackBuffer(texture);
        EXPECT_NEAR(191, ReadPixel(4, 16).r, 2) << "the quad's depth";
        EXPECT_NEAR(255, ReadPixel(28, 16).r, 2) << "the cleared depth";

        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The depth of the bound target copied into a depth texture by a blit: the
// left half holds a quad at window depth 0.75, the right half the cleared 1.
// The target stays bound, so drawing on after the copy lands in it.
TEST_F(GLES3Device, DepthResolvesIntoATextureThatReadsBackTheDepthDrawn)
{
    struct Case
    {
        const char* name;
        bool backBuffer;
        int samples;
        DepthBufferFormat depthFormat;
    };
    // The rows vary the source: two depth formats, a multisampled target and the host's own back
    // buffer. The copy is created in the row's format because a depth blit needs equal formats on
    // both sides, so the last row relies on a back buffer with 24-bit depth.
    const Case cases[] = {
        {"render texture, 24-bit", false, 1, kDepthFormat24},
        {"render texture, 16-bit", false, 1, kDepthFormat16},
        {"multisampled render texture", false, 4, kDepthFormat24},
        {"back buffer", true, 1, kDepthFormat24},
    };
    GfxDepthState depthWrite;
    depthWrite.depthFunc = kFuncLess;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The back buffer's surfaces are the default and are replaced for the other rows. They
        // belong to the device, so the cleanup at the end destroys only the surfaces created here.
        RenderSurfaceHandle color = device->GetBackBufferColorSurface();
        RenderSurfaceHandle depth = device->GetBackBufferDepthSurface();
        if (!c.backBuffer)
        {
            color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, c.samples, 0,
                                                     kTexDim2D, kRTFormatARGB32, 0);
            depth = device->CreateRenderDepthSurface(0, kWidth, kHeight, c.samples, kTexDim2D, c.depthFormat, 0);
            ASSERT_NE(nullptr, color);
            ASSERT_NE(nullptr, depth);
        }
        device->SetRenderTargets(1, &color, depth, 0, 0);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        device->SetDepthState(device->CreateDepthState(depthWrite));
        DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 0, 0, 1));
        // The framebuffer name is read from GL itself, after a draw into the target, so the
        // comparison after the copy does not rely on what the device believes is bound.
        GLint bound = 0;
        checked.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);

        // The depth render texture's own colour surface holds nothing.
        const TextureID texture = device->CreateTextureID();
        RenderSurfaceHandle copyColor =
            device->CreateRenderColorSurface(0, kWidth, kHeight, 1, 0, kTexDim2D, kRTFormatDepth, 0);
        RenderSurfaceHandle copy =
            device->CreateRenderDepthSurface(texture, kWidth, kHeight, 1, kTexDim2D, c.depthFormat, 0);
        ASSERT_NE(nullptr, copyColor);
        ASSERT_NE(nullptr, copy);
        // Takes the depth of the bound target as its source, so the target must still be current.
        // Nothing else may be bound between the draw and this call.
        device->ResolveDepthIntoTexture(copyColor, copy);
        GLint after = 0;
        checked.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
        EXPECT_EQ(bound, after) << "the target is bound again after the copy";
        // Behind the quad on the left, before the cleared depth on the right
        // (read back from single-sampled targets only).
        DrawQuad(-1, -1, 1, 1, 0.6f, ColorRGBAf(0, 1, 0, 1));
        // Clip depth 0.6 is window depth 0.8. On the left that lies behind 0.75 and fails the less
        // test, leaving red; on the right it lies before 1 and passes, giving green.
        if (c.samples == 1)
        {
            EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
            EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16));
        }

        // The second quad has by now written 0.8 into the right half of the target. The texture
        // must still read 1 there, which shows that it holds a copy made at the time of the call.
        SampleDepthIntoBackBuffer(texture);
        EXPECT_NEAR(191, ReadPixel(4, 16).r, 2) << "the quad's depth";
        EXPECT_NEAR(255, ReadPixel(28, 16).r, 2) << "the cleared depth";

        device->DestroyRenderSurface(copyColor);
        device->DestroyRenderSurface(copy);
        if (!c.backBuffer)
        {
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
        }
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Every sampler kind of ES 3 programs is a texture parameter of its
// dimension, each on a unit of its own.
TEST_F(GLES3Device, SamplersOfEveryKindBecomeTextureParameters)
{
    // All five samplers take part in the output, because GL may drop a uniform that has no effect
    // and it would then not be reported. The shadow lookups return one float and are widened to
    // vec4 for the sum.
    const char* const program = "!!GLES3#ifdef VERTEX\n"
                                "in vec4 _glesVertex;\n"
                                "void main() { gl_Position = _glesVertex; }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "uniform highp sampler2D _Plain;\n"
                                "uniform highp sampler2DShadow _Compared;\n"
                                "uniform highp sampler3D _Volume;\n"
                                "uniform highp samplerCube _Cube;\n"
                                "uniform highp samplerCubeShadow _ComparedCube;\n"
                                "out mediump vec4 _glesFragData;\n"
                                "void main() {\n"
                                "    _glesFragData = texture(_Plain, vec2(0.5)) + texture(_Volume, vec3(0.5))\n"
                                "        + texture(_Cube, vec3(1.0)) + vec4(texture(_Compared, vec3(0.5))\n"
                                "        + texture(_ComparedCube, vec4(1.0)));\n"
                                "}\n"
                                "#endif\n";
    std::unique_ptr<GpuProgram> gpuProgram;
    std::unique_ptr<GpuProgramParamTable> params = CompileParams(program, gpuProgram);
    ASSERT_NE(nullptr, params);
    const struct
    {
        // The comparing samplers are expected under the same dimension as the plain ones; the
        // table has no separate kind for them.
        const char* name;
        int dimension;
    } expected[] = {{"_Plain", kTexDim2D},
                    {"_Compared", kTexDim2D},
                    {"_Volume", kTexDim3D},
                    {"_Cube", kTexDimCUBE},
                    {"_ComparedCube", kTexDimCUBE}};
    const auto& textures = params->GetTextureParams();
    std::vector<int> units;
    for (const auto& e : expected)
    {
        const ShaderPropertyID id = FastPropertyName(e.name).index;
        // Found by property id, since the order in which GL lists the samplers is not fixed.
        auto found = std::find_if(textures.begin(), textures.end(), [&](const auto& t) { return t.name == id; });
        ASSERT_NE(textures.end(), found) << e.name << " is no texture parameter";
        EXPECT_EQ(e.dimension, found->dimension) << e.name;
        units.push_back(found->samplerUnit);
    }
    // std::unique removes only neighbours that are equal, so the units are sorted first. It
    // returns the end of the range when it found no duplicate.
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units.end(), std::unique(units.begin(), units.end())) << "two samplers share a unit";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The registers a program text declares (as the error shader's "Matrix 0")
// do not move its uniforms away from where GL put them.
TEST_F(GLES3Device, DeclaredRegistersLeaveTheLocationsGLReported)
{
    const char* const program = "!!GLES3#ifdef VERTEX\n"
                                "in vec4 _glesVertex;\n"
                                "uniform highp mat4 glstate_matrix_mvp;\n"
                                "uniform highp vec4 _Offset;\n"
                                "void main() { gl_Position = glstate_matrix_mvp * _glesVertex + _Offset; }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "uniform mediump vec4 _Color;\n"
                                "uniform lowp sampler2D _MainTex;\n"
                                "out mediump vec4 _glesFragData;\n"
                                "void main() { _glesFragData = _Color * texture(_MainTex, vec2(0.5)); }\n"
                                "#endif\n";
    std::unique_ptr<GpuProgram> gpuProgram;
    std::unique_ptr<GpuProgramParamTable> params = CompileParams(program, gpuProgram);
    ASSERT_NE(nullptr, params);
    // A full copy of what GL reported, taken before anything is added, serves as the reference for
    // all the checks below.
    const GpuProgramParamTable reported = *params;
    const int mvp = reported.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex;
    ASSERT_GE(mvp, 0);

    // What the shader loader adds from the text's declarations, all on places
    // GL did not give.
    ShaderPropertyNameSet used;
    // An offset of 9 from the real location guarantees a wrong place for the matrix, whatever
    // location GL chose. If the declared value won, the index checked below would change.
    params->AddMatrixParam(mvp + 9, 0, "glstate_matrix_mvp", 4, 4, -1, &used);
    params->AddVectorParam(11, 0, 4, "_Color", -1, &used);
    params->AddVectorParam(12, 0, 4, "_Offset", -1, &used);
    // This name does not occur in the program. It must not become a value parameter, or the
    // parameter count and the size of the packed values would grow.
    params->AddVectorParam(13, 0, 4, "_Unread", -1, &used);
    params->AddTextureParam(5, 5, "_MainTex", kTexDim2D, &used);
    params->MakeReady();

    EXPECT_EQ(mvp, params->GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex);
    const auto sameValue =
        [](const GpuProgramParamTable::ValueParameter& a, const GpuProgramParamTable::ValueParameter& b)
    { return a.name == b.name && a.location == b.location && a.rows == b.rows && a.cols == b.cols; };
    // The sizes are compared first with ASSERT because this form of is_permutation takes no end
    // for the second range and would read past it if that were shorter. A permutation is enough,
    // as MakeReady may change the order.
    ASSERT_EQ(reported.GetValueParams().size(), params->GetValueParams().size());
    EXPECT_TRUE(std::is_permutation(reported.GetValueParams().begin(), reported.GetValueParams().end(),
                                    params->GetValueParams().begin(), sameValue));
    ASSERT_EQ(1u, params->GetTextureParams().size());
    EXPECT_EQ(reported.GetTextureParams()[0].location, params->GetTextureParams()[0].location);
    EXPECT_EQ(reported.GetTextureParams()[0].samplerUnit, params->GetTextureParams()[0].samplerUnit);
    // The size of the packed values decides how callers lay out their buffers, so it has to stay
    // the same along with the locations.
    EXPECT_EQ(reported.GetValuesSize(), params->GetValuesSize());
    // The pass still knows which properties it reads.
    for (const char* name : {"_Color", "_Offset", "_MainTex"})
        EXPECT_TRUE(std::binary_search(used.names.begin(), used.names.end(), FastPropertyName(name).index)) << name;
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3Device, FramebuffersAreCachedByTheirSurfaces)
{
    RenderSurfaceHandle colors[2];
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    for (RenderSurfaceHandle& color : colors)
        color =
            device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    // Makes the surface current together with the shared depth surface, clears it and asks GL
    // which framebuffer is bound. The clear comes first because it has to reach the new target, so
    // by then the binding must have been made.
    auto boundAfterClear = [&](RenderSurfaceHandle color)
    {
        device->SetRenderTargets(1, &color, depth, 0, 0);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        GLint framebuffer = 0;
        checked.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        return framebuffer;
    };
    const int changesBefore = device->GetRunningStats().renderTargetChanges;
    const GLint first = boundAfterClear(colors[0]);
    EXPECT_EQ(first, boundAfterClear(colors[0])) << "the same surfaces, the same framebuffer";
    const GLint second = boundAfterClear(colors[1]);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, boundAfterClear(colors[0])) << "switching back reuses the cached one";
    // Four calls count as three changes: to the first surface, to the second, and back. Setting
    // the same surface twice in a row adds none.
    EXPECT_EQ(changesBefore + 3, device->GetRunningStats().renderTargetChanges);
    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    // The back buffer becomes the target before the surfaces are destroyed, so none of them is
    // current when it goes.
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    for (RenderSurfaceHandle* surface : {&colors[0], &colors[1], &depth})
        device->DestroyRenderSurface(*surface);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3Device, SRGBTexturesAreSampledAsLinearColour)
{
    // Stored as sRGB (colour space 1): sampling decodes 128 to about 55;
    // stored linear (colour space 0) it stays 128.
    struct Case
    {
        int colorSpace;
        int expected;
    };
    // Decoding 128 gives ((128/255 + 0.055) / 1.055) ^ 2.4, about 0.216, which is 55 in bytes. The
    // second row keeps the stored value and shows that the decoding depends on the colour space
    // passed to the upload.
    for (const Case& c : {Case{1, 55}, Case{0, 128}})
    {
        const TextureID texture = device->CreateTextureID();
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        std::vector<uint8_t> texels(16, 128);
        // Bytes 3, 7, 11 and 15 are the alphas of the four texels. The sRGB curve does not apply
        // to alpha, so 255 is expected for both colour spaces.
        for (size_t i = 3; i < texels.size(); i += 4)
            texels[i] = 255;
        device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 2, 2, kTexFormatRGBA32, 1, 0, 0,
                                0, c.colorSpace);
        Tintforge::TextureCombinerStage stage;
        stage.colorCombiner = stage.alphaCombiner = (1u << 24) | (1u << 16); // the texture, scale 1
        TextureCombiners* combiners = device->CreateTextureCombiners(1, &stage, nullptr);
        ASSERT_NE(nullptr, combiners);
        TextureBindingRecord binding;
        binding.textureID = texture;
        binding.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
        Vector4f envColor(0, 0, 0, 0);
        device->SetTextureCombinersThreadable(combiners, &binding, &envColor);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // The quad is white, so the texture alone decides the colour read back.
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_PIXEL_NEAR((Pixel{c.expected, c.expected, c.expected, 255}), ReadPixel(16, 16))
            << "colour space " << c.colorSpace;
        device->DeleteTextureCombiners(combiners);
        device->DeleteTexture(texture);
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3Device, FrameStartClearsTheWholeBackBufferWhateverTheState)
{
    GfxDepthState depthTest;
    depthTest.depthFunc = kFuncLess;
    GfxDepthState noDepthWrite;
    noDepthWrite.depthWrite = 0;
    GfxBlendState noColorWrite;
    noColorWrite.renderTargetWriteMask = 0;
    // Made up front so that normal colour writes can be restored after the frame start, whose
    // clear has to work without them.
    const DeviceBlendState* opaque = device->CreateBlendState(GfxBlendState());

    // Last frame: red everywhere, depth 0; a render texture left current with
    // a scissor, no colour and no depth writes.
    device->BeginFrame();
    // Depth 0 is the nearest value. If it survived into the next frame, nothing drawn with the
    // less test could pass.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 0.0f, 0);
    RenderSurfaceHandle color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, kDepthFormat24, 0);
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The scissor, the zero colour mask and the disabled depth writes would each limit a plain
    // glClear. They are left on over the end of the frame, so BeginFrame has to deal with them
    // itself.
    device->SetScissorRect(RectInt{0, 0, 4, 4});
    device->SetBlendState(device->CreateBlendState(noColorWrite), 0.0f);
    device->SetDepthState(device->CreateDepthState(noDepthWrite));
    device->EndFrame();

    device->BeginFrame();
    // Checked before ReadAll, which would otherwise read the 8 by 8 render texture left current by
    // the last frame.
    EXPECT_EQ(device->GetBackBufferColorSurface(), device->GetActiveRenderColorSurface(0));
    const std::vector<uint8_t> pixels = ReadAll();
    int notCleared = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        notCleared += Near(Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}, Pixel{0, 0, 0, 255}) ? 0 : 1;
    EXPECT_EQ(0, notCleared) << "pixels outside the scissor or behind the colour mask kept last frame's red";

    // Depth is 1 again: a quad at depth 0.9 passes; the scissor is still on.
    device->SetBlendState(opaque, 0.0f);
    device->SetDepthState(device->CreateDepthState(depthTest));
    // Clip depth 0.9 is window depth 0.95, which passes against the cleared 1 and would fail
    // against last frame's 0. The scissor set earlier still limits the quad to 4 by 4 pixels, so
    // it covers (1, 1) and not (16, 16).
    DrawQuad(-1, -1, 1, 1, 0.9f, ColorRGBAf(0, 1, 0, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(1, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(16, 16)) << "the scissor was not restored";
    EXPECT_TRUE(device->IsScissorEnabled());

    device->DisableScissor();
    device->SetRenderTargets(1, &color, depth, 0, 0);
    // The surface still holds the blue from before the frame start, so the clear went to the back
    // buffer and did not touch the target that was current.
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(2, 2)) << "only the back buffer is cleared";
    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->EndFrame();
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3Device, TextureUnitsKeepTheBiasTheyWereLastGiven)
{
    auto* es3 = static_cast<GfxDeviceGLES30*>(device.get());
    const TextureID texture = device->CreateTextureID();
    device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // Unit 3 is never given a texture here and is compared with this value later, to show that a
    // bias stays with its unit.
    const float initial = es3->GetTextureUnitMipBias(2);
    struct Step
    {
        const char* what;
        float bias;
        float expected;
    };
    // The steps share one unit and one texture, so their order matters: INFINITY means that no
    // bias is given, and its expected 1.5 is what the step before left. Zero is a real bias and
    // must replace the old one.
    const Step steps[] = {
        {"a bias", 1.5f, 1.5f},
        {"none given keeps it", INFINITY, 1.5f},
        {"a new bias for the same texture", -0.5f, -0.5f},
        {"zero", 0.0f, 0.0f},
    };
    for (const Step& step : steps)
    {
        device->SetTexture(kShaderFragment, 2, 2, texture, kTexDim2D, step.bias);
        EXPECT_EQ(step.expected, es3->GetTextureUnitMipBias(2)) << step.what;
    }
    EXPECT_EQ(initial, es3->GetTextureUnitMipBias(3)) << "other units untouched";

    // The bias of a texture slot reaches the unit through the combiners.
    Tintforge::TextureCombinerStage stage;
    stage.colorCombiner = stage.alphaCombiner = (1u << 24) | (1u << 16);
    TextureCombiners* combiners = device->CreateTextureCombiners(1, &stage, nullptr);
    ASSERT_NE(nullptr, combiners);
    TextureBindingRecord binding;
    binding.textureID = texture;
    binding.mipBias = -2.0f;
    binding.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
    Vector4f envColor(0, 0, 0, 0);
    device->SetTextureCombinersThreadable(combiners, &binding, &envColor);
    // The texture slot's bias was set in the binding record, not by a direct SetTexture call. It
    // has to arrive at unit 0, which the first and only combiner stage uses.
    EXPECT_EQ(-2.0f, es3->GetTextureUnitMipBias(0));
    device->DeleteTextureCombiners(combiners);
    device->DeleteTexture(texture);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

std::vector<std::string> gConsoleLines;

int CollectConsole(int, const char* format, va_list args)
{
    // Longer messages are cut to fit, and vsnprintf still ends them with a zero. A text searched
    // for must therefore lie within the first 511 characters.
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    gConsoleLines.push_back(line);
    return 1;
}

// Looks for a part of a line, so a prefix or ending added around the message does not matter.
bool AnyLineHas(const std::string& text)
{
    for (const std::string& line : gConsoleLines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(GLES3Device, VolumeTexturesUploadEveryLevelAndSlice)
{
    struct Texel
    {
        int level, x, y, z;
        Pixel expected;
    };
    struct Case
    {
        const char* what;
        TextureFormat format;
        int width, height, depth, mipCount;
        std::vector<uint8_t> data;
        // Levels that must have storage; the message expected, if any.
        int levels;
        const char* message;
        std::vector<Texel> texels;
    };
    // RGBA32 2x2x2 then 1x1x1: each texel numbered in its red channel.
    std::vector<uint8_t> rgba;
    // Nine texels: eight for the 2x2x2 level and one for the 1x1x1 level. Texel x + 2y + 4z has
    // red 10 + 20 times its number, so (0, 1, 1) is number 6 with red 130, and the single texel of
    // level 1 is number 8 with red 170.
    for (int i = 0; i < 9; ++i)
        rgba.insert(rgba.end(), {uint8_t(10 + 20 * i), uint8_t(i), 200, 255});
    // Eight texels of 4 bytes are exactly the first level. The case using this still asks for two
    // mips, and the upload must stop where the data ends.
    std::vector<uint8_t> levelZeroOnly(rgba.begin(), rgba.begin() + 32);
    // The converted rows check the byte order: 255, 1, 2, 3 in ARGB reads back as red 1, green 2,
    // blue 3, alpha 255, and 1, 2, 3 in BGR as 3, 2, 1. RGB has no alpha, which then reads as 255.
    // Both have two slices, so a conversion that handles the first alone would fail.
    const Case cases[] = {
        {"RGBA32 with mips",
         kTexFormatRGBA32,
         2,
         2,
         2,
         2,
         rgba,
         2,
         nullptr,
         {{0, 0, 0, 0, {10, 0, 200, 255}},
          {0, 1, 0, 0, {30, 1, 200, 255}},
          {0, 0, 1, 1, {130, 6, 200, 255}},
          {0, 1, 1, 1, {150, 7, 200, 255}},
          {1, 0, 0, 0, {170, 8, 200, 255}}}},
        {"ARGB32 converted per slice",
         kTexFormatARGB32,
         2,
         1,
         2,
         1,
         {255, 1, 2, 3, 128, 4, 5, 6, 255, 7, 8, 9, 64, 10, 11, 12},
         1,
         "WARNING: no native support for texture format 5, converting to 4!\n",
         {{0, 0, 0, 0, {1, 2, 3, 255}}, {0, 1, 0, 0, {4, 5, 6, 128}}, {0, 1, 0, 1, {10, 11, 12, 64}}}},
        {"BGR24 converted to RGB24",
         kTexFormatBGR24,
         1,
         1,
         2,
         1,
         {1, 2, 3, 4, 5, 6},
         1,
         "WARNING: no native support for texture format 8, converting to 3!\n",
         {{0, 0, 0, 0, {3, 2, 1, 255}}, {0, 0, 0, 1, {6, 5, 4, 255}}}},
        {"data for the first level only",
         kTexFormatRGBA32,
         2,
         2,
         2,
         2,
         levelZeroOnly,
         1,
         nullptr,
         {{0, 1, 1, 1, {150, 7, 200, 255}}}},
        {"compressed volumes are refused",
         kTexFormatDXT5,
         4,
         4,
         2,
         1,
         std::vector<uint8_t>(32, 0),
         0,
         "Compressed 3D textures are not supported!",
         {}},
    };
    // ES has no call that reads a texture back, so this framebuffer is used to attach one slice at
    // a time and read it with glReadPixels.
    GLuint framebuffer = 0;
    checked.glGenFramebuffers(1, &framebuffer);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gConsoleLines.clear();
        SetConsoleHook(&CollectConsole);
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture3D(texture, c.data.data(), int(c.data.size()), c.width, c.height, c.depth, c.format,
                                c.mipCount, 0);
        SetConsoleHook(nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(AnyLineHas(c.message)) << "expected the message " << c.message;
        }
        else
        {
            EXPECT_TRUE(gConsoleLines.empty()) << gConsoleLines.front();
        }
        // The device's texture id is not the GL name, so the name is looked up for the raw calls
        // below. It must exist even for the refused format.
        const GLuint name = GLuint(reinterpret_cast<uintptr_t>(TextureIdMap::QueryNativeTexture(texture)));
        ASSERT_NE(0u, name);
        GLint bound = 0;
        checked.glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
        EXPECT_EQ(GLint(name), bound) << "bound as a volume on unit 0";
        if (c.levels > 0)
        {
            GLint maxLevel = -1;
            checked.glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
            // The highest level must be the last one that got data. With a higher limit, a
            // mipmapped filter would find levels missing and the texture would be incomplete.
            EXPECT_EQ(c.levels - 1, maxLevel);
        }
        checked.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        checked.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, 0);
        // An attachment without storage makes the framebuffer incomplete, so the status tells
        // whether level 0 was ever allocated. The refused format must leave it without.
        EXPECT_EQ(c.levels > 0, checked.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            << "storage only for accepted formats";
        for (const Texel& t : c.texels)
        {
            // For a volume the layer is the slice, so z selects the attachment while x and y
            // select the pixel read from it.
            checked.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, t.level, t.z);
            uint8_t rgbaOut[4] = {};
            checked.glReadPixels(t.x, t.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgbaOut);
            const Pixel got{rgbaOut[0], rgbaOut[1], rgbaOut[2], rgbaOut[3]};
            EXPECT_PIXEL_NEAR(t.expected, got) << "level " << t.level << " texel " << t.x << ", " << t.y << ", " << t.z;
        }
        checked.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
        // The test bound its framebuffer behind the device's back, so what the device remembers of
        // the GL state no longer holds. It must forget that before it makes further calls.
        device->InvalidateState();
        device->DeleteTexture(texture);
    }
    checked.glDeleteFramebuffers(1, &framebuffer);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// A small skinned mesh: position, normal and tangent per vertex (40 bytes),
// influences on up to four of ten bones that rotate, translate and scale.
struct SkinnedMeshFixture
{
    static constexpr int kVertices = 64;
    static constexpr int kBones = 10;
    static constexpr int kStride = 40;

    SkinnedMeshFixture()
    {
        // Ten floats per vertex give the stride of 40 bytes: three for position, three for the
        // normal and four for the tangent.
        vertices.resize(size_t(kVertices) * 10);
        influences.resize(kVertices);
        for (int v = 0; v < kVertices; ++v)
        {
            float* f = &vertices[size_t(v) * 10];
            const float a = 0.37f * float(v);
            // The normal (0, 0.6, 0.8) and the tangent (1, 0, 0) have unit length and are at right
            // angles. The tangent's fourth value alternates between 1 and -1, so a result that
            // drops it or takes it from another vertex shows.
            const float p[10] = {
                std::sin(a), std::cos(a * 0.7f),       0.05f * float(v % 9) - 0.2f, 0.0f, 0.6f, 0.8f, 1.0f, 0.0f,
                0.0f,        v % 2 == 0 ? 1.0f : -1.0f};
            std::memcpy(f, p, sizeof(p));
            BoneInfluence& in = influences[size_t(v)];
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            for (int k = 0; k < 4; ++k)
            {
                in.weight[k] = w[k];
                // The steps 0, 3, 6 and 9 are distinct modulo 10, so a vertex never names the same
                // bone twice. Vertex 8, for example, uses bones 8, 1, 4 and 7.
                in.boneIndex[k] = (v + 3 * k) % kBones;
            }
        }
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f rotation;
            // Every bone gets its own transform, so a wrong index changes the result. From bone 1
            // on the scale differs between axes, which changes the length of skinned normals and
            // makes the normalisation matter.
            rotation.SetTRS(Vector3f(0.1f * float(b), -0.05f * float(b), 0.2f),
                            AxisAngleToQuaternion(Normalize(Vector3f(1.0f, float(b), 0.5f)), 0.3f * float(b)),
                            Vector3f(1.0f + 0.02f * float(b), 1.0f, 1.0f - 0.01f * float(b)));
            bones.push_back(rotation);
        }
    }

    // The influences in the CPU kernels' compact form for the bone count.
    std::vector<uint8_t> CompactSkin(int bonesPerVertex) const
    {
        std::vector<uint8_t> out;
        for (const BoneInfluence& in : influences)
        {
            const uint8_t* w = reinterpret_cast<const uint8_t*>(in.weight);
            const uint8_t* i = reinterpret_cast<const uint8_t*>(in.boneIndex);
            // One vertex is its weights followed by its bone indices, 4 bytes each: 32 bytes for
            // four bones and 16 for two. With one bone no weight is stored, which leaves 4 bytes.
            if (bonesPerVertex > 1)
                out.insert(out.end(), w, w + 4 * bonesPerVertex);
            out.insert(out.end(), i, i + 4 * bonesPerVertex);
        }
        return out;
    }

    // Two- and one-bone forms take the leading influences, weights summing to 1.
    std::vector<BoneInfluence> InfluencesFor(int bonesPerVertex) const
    {
        std::vector<BoneInfluence> out = influences;
        // The first two of the four weights are 0.4 and 0.3 and sum to 0.7 only, so the two-bone
        // form gets weights of its own. The one-bone form needs no change, because its compact
        // data leaves the weight out.
        if (bonesPerVertex == 2)
            for (BoneInfluence& in : out)
            {
                in.weight[0] = 0.75f;
                in.weight[1] = 0.25f;
            }
        return out;
    }

    std::vector<float> vertices;
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;
};

// Divides by the length, so the vector must not be zero. The mesh's normals and tangents keep some
// length under its bones.
Vector3f Normalized(const float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return Vector3f(v[0] / length, v[1] / length, v[2] / length);
}

// The largest difference between the CPU skinning of the mesh (normals and
// tangents normalised as the GPU path does) and what the buffer holds.
float WorstSkinningDifference(const GLFunctions& gl, SkinnedMeshFixture& mesh, int bonesPerVertex, GLuint buffer)
{
    const std::vector<uint8_t> compact = mesh.CompactSkin(bonesPerVertex);
    std::vector<float> cpu(mesh.vertices.size());
    SkinMeshInfo info;
    info.Clear();
    info.bonesPerVertex = bonesPerVertex;
    // The info holds bare pointers to the compact influences, the output and the bones, so these
    // must live until SkinMeshStrided has returned.
    info.compactSkin = compact.data();
    info.boneCount = SkinnedMeshFixture::kBones;
    info.inVertices = mesh.vertices.data();
    info.outVertices = cpu.data();
    info.inStride = info.outStride = SkinnedMeshFixture::kStride;
    // Byte offsets within a vertex: the normal follows 12 bytes of position, and the tangent 12
    // bytes of normal.
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.skinNormals = info.skinTangents = true;
    info.vertexCount = SkinnedMeshFixture::kVertices;
    info.cachedPose = mesh.bones.data();
    SkinMeshStrided(info, mesh.vertices.data());

    const size_t bytes = size_t(SkinnedMeshFixture::kVertices) * SkinnedMeshFixture::kStride;
    // Bound to the copy-read target, so mapping the buffer does not disturb the vertex or
    // transform feedback bindings the device uses.
    gl.glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    const float* gpu =
        static_cast<const float*>(gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT));
    // A failed map gives infinity, which no tolerance accepts, so the caller's check fails instead
    // of comparing nothing.
    float worst = gpu == nullptr ? INFINITY : 0.0f;
    for (int v = 0; gpu != nullptr && v < SkinnedMeshFixture::kVertices; ++v)
    {
        const float* c = &cpu[size_t(v) * 10];
        const float* g = gpu + size_t(v) * 10;
        const Vector3f normal = Normalized(c + 3);
        const Vector3f tangent = Normalized(c + 6);
        // Positions are compared as they are, normals and tangents after normalising the CPU
        // result. The tangent's fourth value is a sign and not part of the direction, so it stays
        // out of the normalisation.
        const float expected[10] = {c[0],     c[1],      c[2],      normal.x,  normal.y,
                                    normal.z, tangent.x, tangent.y, tangent.z, c[9]};
        for (int i = 0; i < 10; ++i)
            worst = std::max(worst, std::abs(expected[i] - g[i]));
    }
    if (gpu != nullptr)
        gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
    gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return worst;
}

TEST_F(GLES3Device, TransformFeedbackSkinningMatchesTheCPUSkinning)
{
    SkinnedMeshFixture mesh;
    for (int method : {TFMethod::kUniformArray, TFMethod::kUniformBlock, TFMethod::kTexture})
    {
        for (int bonesPerVertex : {1, 2, 4})
        {
            SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(bonesPerVertex) + " bones");
            const std::vector<BoneInfluence> influences = mesh.InfluencesFor(bonesPerVertex);
            // The reference must be skinned with the same influences the GPU gets, and
            // InfluencesFor changes the weights for two bones.
            SkinnedMeshFixture weighted = mesh;
            weighted.influences = influences;
            // Set before the info is created, so that the info takes the method. GetMethodKind
            // below confirms that the device did not fall back to another one.
            TransformFeedbackSkinningInfo::SetMethodOverride(method);
            GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
            ASSERT_NE(nullptr, info);
            info->SetVertexCount(SkinnedMeshFixture::kVertices);
            // The mask names position, normal and tangent, the channels that make up the 40 bytes
            // of a vertex. It has to agree with the stride set next.
            info->SetChannelMap(1u | 2u | 32u);
            info->SetStride(SkinnedMeshFixture::kStride);
            info->SetBonesPerVertex(bonesPerVertex);
            device->UpdateSkinSourceData(info, mesh.vertices.data(), influences.data(), true);
            device->UpdateSkinBonePoses(info, SkinnedMeshFixture::kBones, mesh.bones.data());
            device->SkinOnGPU(info, true);
            auto* tf = static_cast<TransformFeedbackSkinningInfo*>(info);
            EXPECT_EQ(method, tf->GetMethodKind());
            // Ten poses were given and 16 is reported, so this count is not the number of poses
            // passed in.
            EXPECT_EQ(16, tf->GetBoneCount());
            ASSERT_EQ(40, tf->GetOutputStride());
            ASSERT_NE(0u, tf->GetOutputBuffer());
            EXPECT_LE(WorstSkinningDifference(checked, weighted, bonesPerVertex, tf->GetOutputBuffer()), 1e-5f);
            device->DeleteGPUSkinningInfo(info);
        }
    }
    // The override is static and would otherwise decide the method in later tests too.
    TransformFeedbackSkinningInfo::SetMethodOverride(-1);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// A destination mesh whose first stream is position, normal and tangent is
// skinned in place: into a transform-feedback buffer of its own ring, the
// next one while the GPU may still read the last.
TEST_F(GLES3Device, TransformFeedbackSkinningWritesTheDestinationMesh)
{
    SkinnedMeshFixture mesh;
    auto* vbo = static_cast<GLES3VBO*>(device->CreateVBO());
    // Only the layout is filled in and the rest of the view is zero. The vertices themselves come
    // from the skinning pass.
    VertexDataView view = {};
    view.vertexCount = SkinnedMeshFixture::kVertices;
    view.streams[0].channelMask =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
    view.streams[0].stride = SkinnedMeshFixture::kStride;
    vbo->UpdateVertexData(view);
    GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
    ASSERT_NE(nullptr, info);
    info->SetVertexCount(SkinnedMeshFixture::kVertices);
    info->SetChannelMap(1u | 2u | 32u);
    info->SetStride(SkinnedMeshFixture::kStride);
    info->SetBonesPerVertex(4);
    // Given before the pass runs, so that the output goes into this mesh's first stream.
    info->SetDestVBO(vbo);
    device->UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);
    std::vector<GLuint> written;
    // No EndFrame comes between the two passes. The buffer written by the first therefore counts
    // as in use when the second asks for one, and the names must differ.
    for (int pass = 0; pass < 2; ++pass)
    {
        device->UpdateSkinBonePoses(info, SkinnedMeshFixture::kBones, mesh.bones.data());
        device->SkinOnGPU(info, true);
        const DataBufferGLES30* stream = vbo->GetStreamBuffer(0);
        ASSERT_NE(nullptr, stream);
        EXPECT_EQ(kDataBufferTransformFeedback, stream->GetKind());
        // The mesh's stream and the skinning output must be the same GL buffer, which means the
        // result was written in place and not copied over.
        EXPECT_EQ(stream->GetName(), static_cast<TransformFeedbackSkinningInfo*>(info)->GetOutputBuffer());
        EXPECT_LE(WorstSkinningDifference(checked, mesh, 4, stream->GetName()), 1e-5f) << "pass " << pass;
        written.push_back(stream->GetName());
    }
    EXPECT_NE(written[0], written[1]) << "the first pass's buffer is still in flight";
    // The info goes before the mesh it was told to write into, so it never points at a deleted
    // one.
    device->DeleteGPUSkinningInfo(info);
    device->DeleteVBO(vbo);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES3Device, TransformFeedbackSkinningIsRebuiltAfterALostContext)
{
    SkinnedMeshFixture mesh;
    for (int method : {TFMethod::kUniformArray, TFMethod::kUniformBlock, TFMethod::kTexture})
    {
        SCOPED_TRACE("method " + std::to_string(method));
        TransformFeedbackSkinningInfo::SetMethodOverride(method);
        GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
        ASSERT_NE(nullptr, info);
        info->SetVertexCount(SkinnedMeshFixture::kVertices);
        info->SetChannelMap(1u | 2u | 32u);
        info->SetStride(SkinnedMeshFixture::kStride);
        info->SetBonesPerVertex(4);
        auto* tf = static_cast<TransformFeedbackSkinningInfo*>(info);
        device->UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);
        device->UpdateSkinBonePoses(info, SkinnedMeshFixture::kBones, mesh.bones.data());
        device->SkinOnGPU(info, true);
        EXPECT_LE(WorstSkinningDifference(checked, mesh, 4, tf->GetOutputBuffer()), 1e-5f) << "before the loss";

        // Every GL object goes with the context. A renderer hands its source
        // vertices over once, so only new bone poses arrive afterwards.
        host.reset();
        // Opens a new context in place of the destroyed one. The surfaces must then adopt its main
        // framebuffer before ReloadResources rebuilds the device's objects, and the skinning info
        // stays the same object throughout.
        OpenHost();
        ASSERT_TRUE(AdoptHostMainFramebuffer(3, host->GetMainFramebuffer(), surfaces));
        device->ReloadResources();
        for (int frame = 0; frame < 2; ++frame)
        {
            // No UpdateSkinSourceData follows the loss, so the info has to restore the vertices
            // and influences from what it kept.
            device->UpdateSkinBonePoses(info, SkinnedMeshFixture::kBones, mesh.bones.data());
            device->SkinOnGPU(info, true);
            ASSERT_NE(0u, tf->GetOutputBuffer());
            EXPECT_LE(WorstSkinningDifference(checked, mesh, 4, tf->GetOutputBuffer()), 1e-5f)
                << "frame " << frame << " after the loss";
            // Ends the frame so that the second pass runs in a new one. The first shows that the
            // rebuild works, the second that the rebuilt objects go on working.
            device->EndFrame();
        }
        device->DeleteGPUSkinningInfo(info);
    }
    TransformFeedbackSkinningInfo::SetMethodOverride(-1);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
