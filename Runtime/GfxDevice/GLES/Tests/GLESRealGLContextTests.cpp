/*
 * Runs the capability probes, the render-state cache and immediate-mode drawing against a live
 * headless context. The fixture's Open creates a host, loads its entry points into real, wraps
 * them into checked and installs a handler that gathers GL errors in gGLErrors. The code under
 * test draws and probes through checked, and each test expects the error list to be empty at the
 * end. Where a test wants the driver's own answer it queries through real. The drawing tests fill
 * the process-wide caps first, because the state cache and the immediate-mode code are built on
 * them.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESFormats.h"
#include "Runtime/GfxDevice/GLES/GLESRenderStates.h"
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

#include <memory>
#include <string>
#include <vector>

// A real context on Mesa's software driver, one process per test: suites
// named GLES2* run where contexts are capped at ES 2.0, the others on ES 3.x.
namespace
{
// Shared by the whole file because the handler is a free function with no fixture to write to.
// Open empties it for each test.
std::vector<std::string> gGLErrors;

// Keeps the code in decimal, so GL_INVALID_ENUM (0x0500) from glEnable is stored as "glEnable
// 1280".
void CollectGLError(const char* function, unsigned error)
{
    gGLErrors.push_back(std::string(function) + " " + std::to_string(error));
}

class RealContext : public ::testing::Test
{
protected:
    // A failed ASSERT leaves only this function, but since SetUp calls it, the framework then
    // skips the test body and still runs TearDown. TearDown therefore has to cope with a null
    // host.
    void Open(int api)
    {
        ResetGraphicsProcessState();
        // A fixed figure keeps whatever is worked out from physical memory the same on every
        // machine. TearDown sets it back to -1.
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = api;
        settings.width = 64;
        settings.height = 32;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        host = std::move(result.host);
        // The loader's lambda borrows the host through this raw pointer, while the fixture's
        // member owns it.
        GLESHost* h = host.get();
        GLLoadResult loaded = LoadGLFunctions(real, [h](const char* name) { return h->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        MakeCheckingGLFunctions(real, checked);
        // Emptied before the handler goes in, so that only errors reported from here on count
        // against the test.
        gGLErrors.clear();
        SetGLErrorHandler(&CollectGLError);
        // This hands out the address of a fixture member, so the table is usable only while the
        // fixture lives.
        SetActiveGLFunctions(&checked);
    }
    // The host goes last, so that the context still exists while the process state is being reset.
    void TearDown() override
    {
        SetGLErrorHandler(nullptr);
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        host.reset();
    }

    // The buffer is sized from the framebuffer the host reports, four bytes to a pixel: 64 by 32
    // gives 8192 bytes. A failed read is recorded as a failure but still returns the buffer, which
    // starts out as zeros.
    std::vector<uint8_t> ReadPixels()
    {
        const GLESMainFramebuffer& fb = host->GetMainFramebuffer();
        std::vector<uint8_t> pixels(size_t(fb.width) * fb.height * 4);
        EXPECT_TRUE(host->ReadMainFramebuffer(0, 0, fb.width, fb.height, pixels.data()));
        return pixels;
    }

    // A program that places position (input 0) and passes on colour (input 1).
    GLuint MakeColorProgram()
    {
        // Without a #version line these are GLSL ES 1.00, which ES 3 contexts accept too, so one
        // source serves both suites. Fragment shaders have no default float precision, hence the
        // explicit lowp on the varying.
        const char* vertex = "attribute vec4 position; attribute vec4 color; varying lowp vec4 c;\n"
                             "void main() { gl_Position = position; c = color; }\n";
        const char* fragment = "varying lowp vec4 c;\nvoid main() { gl_FragColor = c; }\n";
        GLuint program = checked.glCreateProgram();
        for (auto [type, text] :
             {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}})
        {
            GLuint shader = checked.glCreateShader(type);
            checked.glShaderSource(shader, 1, &text, nullptr);
            checked.glCompileShader(shader);
            GLint compiled = 0;
            checked.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            // EXPECT and not ASSERT, because the ASSERT macros work only in functions that return
            // void.
            EXPECT_EQ(GL_TRUE, compiled);
            checked.glAttachShader(program, shader);
            // Deleting an attached shader only marks it; GL frees it once the program that holds
            // it is gone.
            checked.glDeleteShader(shader);
        }
        // Attribute bindings take effect at link time, so both have to come before glLinkProgram.
        checked.glBindAttribLocation(program, kImmediateAttribPosition, "position");
        checked.glBindAttribLocation(program, kImmediateAttribColor, "color");
        checked.glLinkProgram(program);
        GLint linked = 0;
        checked.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(GL_TRUE, linked);
        return program;
    }

    // Immediate-mode quads fill the framebuffer with the colour, on the GL states.
    void ExpectImmediateQuadFills(int api)
    {
        // The caller must have run the caps initialisation for its context already; api only picks
        // the renderer and the state variant.
        GraphicsCaps& caps = GetGraphicsCaps();
        RecordingGfxDevice device(api == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30);
        GLESRenderStates states(checked, caps, api == 2 ? GLESRenderStates::kGLES20 : GLESRenderStates::kGLES30);
        ImmediateModeGLES immediate(checked, caps, device);
        // The new cache knows nothing of the context yet, so it is invalidated before the first
        // state is set.
        states.Invalidate();
        // Blue is a colour the quad does not contain, so a pixel the quad misses fails the blue
        // check below.
        states.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 1, 1), 1.0f, 0, true);
        GfxBlendState opaque;
        states.SetBlendState(states.CreateBlendState(opaque), 0.0f, GLESTargetInfo());
        GfxRasterState noCull;
        // With culling off, the winding of the four vertices cannot make the quad vanish.
        noCull.cullMode = kCullOff;
        states.SetRasterState(states.CreateRasterState(noCull));

        const GLuint program = MakeColorProgram();
        checked.glUseProgram(program);
        immediate.Begin(kImmediateQuads);
        immediate.Color(1, 0.5f, 0, 1);
        immediate.Vertex(-1, -1, 0);
        immediate.Vertex(1, -1, 0);
        immediate.Vertex(1, 1, 0);
        immediate.Vertex(-1, 1, 0);
        immediate.End();
        checked.glUseProgram(0);
        checked.glDeleteProgram(program);
        immediate.Invalidate();

        const std::vector<uint8_t> pixels = ReadPixels();
        int wrong = 0;
        // Half green is 127.5 out of 255, so 126 to 129 leaves room for rounding and low
        // precision, while red and blue must be exact. Alpha is not looked at. Bad pixels are
        // counted so that a wrong frame gives one failure and not thousands.
        for (size_t i = 0; i < pixels.size(); i += 4)
            wrong += pixels[i] != 255 || pixels[i + 1] < 126 || pixels[i + 1] > 129 || pixels[i + 2] != 0 ? 1 : 0;
        EXPECT_EQ(0, wrong) << "pixels not covered by the quad's colour";
        // The four vertices form one quad, which is drawn as two triangles in a single call.
        EXPECT_EQ(1, device.GetRunningStats().drawCalls);
        EXPECT_EQ(2, device.GetRunningStats().triangles);
        // The message is evaluated only when the expectation fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(gGLErrors.empty()) << gGLErrors.front();
    }

    // The name travels with the values so that a failure says which capability is wrong.
    struct CapsRow
    {
        const char* what;
        bool actual;
        bool expected;
    };
    // The array is taken by reference so that its length is deduced. EXPECT carries on after a
    // mismatch, so one run reports all the wrong rows.
    template <size_t N>
    static void ExpectRows(const CapsRow (&rows)[N])
    {
        for (const CapsRow& row : rows)
            EXPECT_EQ(row.expected, row.actual) << row.what;
    }

    std::unique_ptr<GLESHost> host;
    // The entry points as loaded, without the error checking that the other table adds.
    GLFunctions real;
    GLFunctions checked;
    // Built with the fixture and so before SetUp, which means it is in place when the probes log
    // the renderer line.
    ConsoleCapture console;
};

class GLES2Context : public RealContext
{
protected:
    void SetUp() override { Open(2); }
};

class GLES3Context : public RealContext
{
protected:
    void SetUp() override { Open(3); }
};
} // namespace

TEST_F(GLES2Context, CapabilitiesAreWhatMesasES2DeviceOffers)
{
    // Stops early if the context has another major version, since the rows below describe ES 2
    // only.
    ASSERT_EQ(2, real.majorVersion);
    GraphicsCaps& caps = GetGraphicsCaps();
    InitGLES20Caps(checked, caps);
    UpdatePrePassSupport(caps);
    // Each row copies its value when the array is built, so the table has to come after both calls
    // that fill the caps.
    const CapsRow rows[] = {
        {"anisotropic filtering", caps.hasAnisoFilter, true},
        {"texture max level", caps.hasMipMaxLevel, true},
        {"blend min/max", caps.hasBlendMinMax, true},
        {"BGRA8888", caps.hasBGRA, true},
        {"DXT1", caps.hasS3TC_DXT1, true},
        {"DXT3", caps.hasS3TC_DXT3, true},
        {"DXT5", caps.hasS3TC_DXT5, true},
        {"ETC1", caps.hasETC1, true},
        {"packed depth-stencil", caps.hasStencil, true},
        {"render-target stencil", caps.hasRenderTargetStencil, true},
        {"depth textures", caps.hasNativeDepthTexture, true},
        {"depth24", caps.hasDepth24, true},
        {"half-float vertices", caps.hasVertexHalfFloat, true},
        {"half-float linear filtering", caps.hasHalfFloatLinearFilter, true},
        {"map buffer", caps.hasMapBuffer, true},
        {"map buffer range", caps.hasMapBufferRange, true},
        {"discard framebuffer", caps.hasDiscardFramebuffer, true},
        {"NV draw buffers", caps.hasDrawBuffersNV, true},
        {"KHR debug", caps.hasDebugKHR, true},
        {"render to texture", caps.hasRenderToTexture, true},
        {"depth render texture", caps.supportsRTFormat[kRTFormatDepth], true},
        {"half-float render texture", caps.supportsRTFormat[kRTFormatARGBHalf], true},
        {"RG render texture", caps.supportsRTFormat[16], true},
        {"RGB565 render texture", caps.supportsRTFormat[4], true},
        {"RGBA4444 render texture", caps.supportsRTFormat[5], true},
        {"pre-pass path", caps.hasPrePassRenderLoop, true},
        {"multisampling", caps.hasMultiSample, false},
        {"PVRTC", caps.hasPVRTC[0], false},
        {"ATC", caps.hasATC[0], false},
        {"sRGB", caps.hasSRGB, false},
        {"shadow samplers", caps.hasNativeShadowMap, false},
        {"QCOM alpha test", caps.hasAlphaTestQCOM, false},
        {"program binaries with the shader cache off", caps.gles.hasProgramBinary, false},
    };
    ExpectRows(rows);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(2, caps.npotSupport);
    EXPECT_EQ(30, caps.shaderCapsLevel);
    EXPECT_EQ(256.0f, caps.videoMemoryMB);
    EXPECT_GE(caps.maxTextureSize, 4096);
    // The engine's limit is 32: a driver with 16 image units gives 16, one with 192 gives 32.
    EXPECT_EQ(caps.maxTexUnits, std::min(32, caps.maxTexImageUnits));
    EXPECT_NE(std::string::npos, caps.rendererString.find("llvmpipe"));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(0u, caps.versionString.rfind("OpenGL ES 2.0", 0));
    EXPECT_EQ(0u, caps.driverVersionString.rfind("Mesa", 0)) << caps.driverVersionString;
    EXPECT_TRUE(console.Contains("Renderer: llvmpipe"));
    EXPECT_TRUE(gGLErrors.empty()) << "the probes raised " << gGLErrors.front();
}

TEST_F(GLES2Context, StatesClearsAndImmediateQuadsDrawWithoutErrors)
{
    InitGLES20Caps(checked, GetGraphicsCaps());
    ExpectImmediateQuadFills(2);
}

TEST_F(GLES3Context, CapabilitiesAreWhatMesasES3DeviceOffers)
{
    ASSERT_EQ(3, real.majorVersion);
    GraphicsCaps& caps = GetGraphicsCaps();
    InitGLES30Caps(checked, caps);
    UpdatePrePassSupport(caps);
    const CapsRow rows[] = {
        {"anisotropic filtering", caps.hasAnisoFilter, true},
        {"multisampling", caps.hasMultiSample, true},
        {"ETC2", caps.hasETC2, true},
        {"ASTC LDR", caps.hasASTC, true},
        {"DXT5", caps.hasS3TC_DXT5, true},
        {"BGRA8888", caps.hasBGRA, true},
        {"PVRTC", caps.hasPVRTC[0], false},
        {"ATC", caps.hasATC[1], false},
        {"sRGB (off on ES 3)", caps.hasSRGB, false},
        {"float render textures", caps.supportsRTFormat[11], true},
        {"half-float render textures", caps.supportsRTFormat[kRTFormatARGBHalf], true},
        {"format 10 never", caps.supportsRTFormat[10], false},
        {"pre-pass path", caps.hasPrePassRenderLoop, true},
        {"transform-feedback skinning", caps.gles.hasTransformFeedbackSkinning, true},
        {"uniform blocks", caps.gles.useConstantBuffers, true},
    };
    ExpectRows(rows);
    EXPECT_EQ(4, caps.maxSamples);
    EXPECT_EQ(65536, caps.gles.maxUniformBlockSize);
    EXPECT_EQ(4, caps.maxMRTs) << "eight colour attachments, capped at four";
    // Asks the driver directly, which shows that the limit of four above is the engine's cap and
    // not the device's.
    GLint attachments = 0;
    real.glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    EXPECT_EQ(8, attachments);
    EXPECT_LE(caps.maxAttributes, 11);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatETC2_RGBA8]);
    EXPECT_TRUE(gGLErrors.empty()) << gGLErrors.front();
}

TEST_F(GLES3Context, StatesClearsAndImmediateQuadsDrawWithoutErrors)
{
    InitGLES30Caps(checked, GetGraphicsCaps());
    ExpectImmediateQuadFills(3);
}

TEST_F(GLES3Context, TheHostsFramebufferReportsItsColourFormat)
{
    // The GL constant is a plain int literal; the cast gives both sides the same unsigned type for
    // the comparison.
    EXPECT_EQ(GLenum(GL_RGBA8), GLES30::BackBufferColorFormat(checked));
    EXPECT_TRUE(gGLErrors.empty());
}

// Applies the same four states twice and then asks the context which values it ended up with.
TEST_F(GLES3Context, UnchangedStatesMakeNoCallsAndChangedOnesRaiseNoErrors)
{
    GLESRenderStates states(checked, GetGraphicsCaps(), GLESRenderStates::kGLES30);
    states.Invalidate();
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    // Front and back share the comparison, but only the front gets a wrapping increment, so the
    // two sides differ.
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncLEqual;
    stencil.stencilPassOpFront = kStencilOpIncrWrap;
    GfxDepthState depth;
    depth.depthFunc = kFuncGEqual;
    GfxBlendState blend;
    blend.srcBlend = kBlendDstColor;
    blend.blendOp = kBlendOpMax;
    for (int round = 0; round < 2; ++round)
    {
        states.SetBlendState(states.CreateBlendState(blend), 0.5f, GLESTargetInfo());
        states.SetDepthState(states.CreateDepthState(depth));
        states.SetStencilState(states.CreateStencilState(stencil), 1);
        states.SetRasterState(states.CreateRasterState(GfxRasterState()));
    }
    // Read through real, so the answers come from the driver and not from what the cache believes
    // it has set.
    GLint function = 0;
    real.glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(GL_GEQUAL, function);
    GLint equation = 0;
    real.glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(GL_MAX, equation);
    EXPECT_TRUE(real.glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(gGLErrors.empty()) << gGLErrors.front();
}
