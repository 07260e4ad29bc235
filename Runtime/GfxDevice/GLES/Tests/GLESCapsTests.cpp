/*
 * Runs the capability queries against a GLRecorder that plays the driver. A test first gives the
 * recorder its version, extensions and limits, then loads a function table through LoadFrom, runs
 * a query and reads the resulting GraphicsCaps. The fixture fixes the physical memory size, from
 * which video memory is derived, and captures the console output. The active function table and
 * the extension cache are global, so the test that uses them puts them back at its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <cstring>

namespace
{
// Gives the loader a non-null address to store for every name except glGetString.
void GL_APIENTRY AnyEntryPoint() {}

// A table loaded as from a real context whose answers the recorder gives.
GLFunctions LoadFrom(GLRecorder& recorder)
{
    GLFunctions gl;
    const GLFunctions& fake = recorder.GetFunctions();
    // Has to be an EXPECT: the fatal ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(LoadGLFunctions(gl,
                                [&fake](const char* name) -> GLESProcAddress
                                {
                                    // Resolves to the recorder's function so that a string read
                                    // during the load already gets the configured answer.
                                    if (std::strcmp(name, "glGetString") == 0)
                                        return reinterpret_cast<GLESProcAddress>(fake.glGetString);
                                    return &AnyEntryPoint;
                                })
                    .ok);
    // Calls go to the recorder; presence stays as loaded.
#define ORVEX_GL_FROM_RECORDER(name, type)                                                                             \
    if (gl.name != nullptr)                                                                                            \
        gl.name = fake.name;
    // Copying the recorder's whole table instead would also fill entries the loader left null, and
    // features judged by a missing function would then look present.
    ORVEX_GL_ALL_FUNCTIONS(ORVEX_GL_FROM_RECORDER)
#undef ORVEX_GL_FROM_RECORDER
    return gl;
}

class GLESCapsTest : public ::testing::Test
{
protected:
    // The override is set through a free function and outlives the fixture, so TearDown passes -1
    // to keep the 1000 MB out of later tests.
    void SetUp() override { SetPhysicalMemoryMBOverride(1000); }
    void TearDown() override { SetPhysicalMemoryMBOverride(-1); }

    ConsoleCapture console;
    GLRecorder recorder;
    GraphicsCaps caps;
};
} // namespace

TEST(GLESCaps, TheDriverVersionIsWhatFollowsTheThirdSpaceOfAnESVersion)
{
    struct Case
    {
        const char* version;
        const char* driver;
    } cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 2.0 IMGSGX543-124.1", "IMGSGX543-124.1"},
        {"OpenGL ES-CM 2.0 build 1.2", "build 1.2"},
        {"OpenGL ES 3.0", "n/a"},
        {"OpenGL ES V@1.0 build", "n/a"},
        {"WebGL ES 2.0 x", "n/a"},
        {"OpenGL EX 2.0 x", "n/a"},
        {"", "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.driver, ParseDriverVersion(c.version)) << "\"" << c.version << "\"";
}

TEST_F(GLESCapsTest, StringsLimitsAndVendorFlagsComeFromTheContext)
{
    recorder.SetVersion(2, "GL_EXT_debug_marker GL_KHR_debug");
    recorder.SetString(GL_RENDERER, "Adreno (TM) 320");
    recorder.SetString(GL_VENDOR, "Qualcomm");
    recorder.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
    GLFunctions gl = LoadFrom(recorder);
    QueryGLStrings(gl, caps);
    EXPECT_EQ("Adreno (TM) 320", caps.rendererString);
    // The recorder's version string ends in "Recorder", which follows the third space and so
    // becomes the driver version below.
    EXPECT_EQ("OpenGL ES 2.0 Recorder", caps.fixedVersionString);
    EXPECT_EQ("Recorder", caps.driverVersionString);
    EXPECT_EQ(256.0f, caps.videoMemoryMB) << "1000 MB rounds up to 1024, a quarter of it";
    EXPECT_TRUE(caps.isAdreno);
    EXPECT_TRUE(caps.isPowerVR) << "every GPU is treated as tile-based";
    EXPECT_FALSE(caps.isMali);
    EXPECT_EQ(16, caps.maxAttributes);
    EXPECT_TRUE(caps.hasDebugMarker);
    EXPECT_TRUE(caps.hasDebugKHR);
    // Not in the extension string set above, so the flag has to stay false.
    EXPECT_FALSE(caps.hasAlphaTestQCOM);
    EXPECT_TRUE(caps.clearOnRenderTargetDiscard);
    EXPECT_TRUE(console.Contains("Renderer: Adreno (TM) 320\n"));
    EXPECT_TRUE(console.Contains("Vendor:   Qualcomm\n"));
    // Extensions are logged one to a line, indented by two spaces.
    EXPECT_TRUE(console.Contains("  GL_KHR_debug\n"));
}

TEST_F(GLESCapsTest, MissingStringsAreUnknownAndMissingExtensionsSayWhy)
{
    recorder.SetVersion(2, "");
    GLFunctions noStrings = LoadFrom(recorder);
    // Replaced only after LoadFrom, so the load still sees valid strings and just the query meets
    // null.
    noStrings.glGetString = [](GLenum) -> const GLubyte* { return nullptr; };
    QueryGLStrings(noStrings, caps);
    EXPECT_EQ("<unknown>", caps.rendererString);
    EXPECT_EQ("n/a", caps.driverVersionString);
    EXPECT_TRUE(console.Contains("glGetString(GL_EXTENSIONS) - failure\n"));
}

TEST_F(GLESCapsTest, TheES2DeviceTakesFeaturesFromExtensionsAndClampsItsLimits)
{
    struct Case
    {
        // The unit count is clamped to the range 1 to 32: 0 is raised to 1 and 96 is cut to 32.
        int combinedUnits;
        int expectedUnits;
    } cases[] = {{0, 1}, {8, 8}, {32, 32}, {96, 32}};
    for (const Case& c : cases)
    {
        recorder.SetVersion(2, "GL_OES_packed_depth_stencil GL_OES_depth_texture GL_EXT_texture_filter_anisotropic "
                               "GL_OES_texture_npot GL_EXT_texture_compression_s3tc GL_OES_mapbuffer GL_EXT_texture_rg "
                               "GL_NV_draw_buffers GL_NV_fbo_color_attachments");
        recorder.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, c.combinedUnits);
        recorder.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
        recorder.SetInteger(GL_MAX_DRAW_BUFFERS_NV, 8);
        GLFunctions gl = LoadFrom(recorder);
        // A new record for each case, so that no flag set by an earlier one can hide a missing
        // assignment.
        GraphicsCaps fresh;
        InitGLES20Caps(gl, fresh);
        EXPECT_EQ(c.expectedUnits, fresh.maxTexUnits) << c.combinedUnits << " combined units";
        EXPECT_EQ(c.expectedUnits, fresh.maxTexImageUnits);
        // The checks after the loop read the last case, 96 units; the extensions are the same in
        // all four.
        caps = fresh;
    }
    EXPECT_EQ(30, caps.shaderCapsLevel);
    EXPECT_EQ(4, caps.maxLights);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(4, caps.maxMRTs) << "draw buffers are clamped to 4";
    EXPECT_EQ(2, caps.npotSupport);
    EXPECT_TRUE(caps.hasStencil && caps.hasRenderTargetStencil && caps.hasNativeDepthTexture &&
                caps.hasDepthStencilTexture);
    EXPECT_TRUE(caps.hasS3TC_DXT1 && caps.hasS3TC_DXT5);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatDXT5]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC_RGB4]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatARGB32]) << "converted before upload on ES 2.0";
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatRGBA32]);
    // GL_OES_mapbuffer offers whole-buffer mapping only, so the range flag below stays false.
    EXPECT_TRUE(caps.hasMapBuffer);
    EXPECT_FALSE(caps.hasMapBufferRange);
    EXPECT_FALSE(caps.hasMultiSample);
    EXPECT_TRUE(caps.useClientMemoryForDynamicVertices);
    EXPECT_TRUE(caps.dropAlphaTestAtZero);
    EXPECT_TRUE(caps.supportsRTFormat[kRTFormatDepth]);
    EXPECT_TRUE(caps.supportsRTFormat[4]) << "the probe found the framebuffer complete";
    EXPECT_FALSE(caps.supportsRTFormat[kRTFormatARGBHalf]) << "no half-float extensions";
    EXPECT_TRUE(caps.supportsRTFormat[16]);
    EXPECT_FALSE(caps.supportsRTFormat[8]);
    // The OES extension token has a different value from the core GL_HALF_FLOAT that the ES 3 test
    // expects; vertex setup has to use the one its context knows.
    EXPECT_EQ(unsigned(GL_HALF_FLOAT_OES), caps.gles.halfFloatVertexType);
}

TEST_F(GLESCapsTest, AProbeThatFailsMarksOnlyItsFormatAndRestoresBindings)
{
    recorder.SetVersion(2, "");
    // Plays the framebuffer the caller had bound; the probe's last bind must return to 7.
    recorder.SetInteger(GL_FRAMEBUFFER_BINDING, 7);
    recorder.SetFramebufferStatus(GL_FRAMEBUFFER_UNSUPPORTED);
    GLFunctions gl = LoadFrom(recorder);
    // Drops the calls made during the load, so the counts below belong to the probe alone.
    recorder.ClearCalls();
    EXPECT_FALSE(SupportsRenderTextureFormatProbe(gl, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(GLCallText("glBindFramebuffer", GL_FRAMEBUFFER, 7), recorder.GetCallTexts("glBindFramebuffer").back());
    // The temporary framebuffer and texture must be deleted on the failing path too, or each
    // unsupported format would leak a pair.
    EXPECT_EQ(1, recorder.CountCalls("glDeleteFramebuffers"));
    EXPECT_EQ(1, recorder.CountCalls("glDeleteTextures"));
    // The unsupported status is still set, so the probes made during this initialization fail as
    // well.
    InitGLES20Caps(gl, caps);
    EXPECT_FALSE(caps.supportsRTFormat[5]);
    EXPECT_TRUE(caps.supportsRTFormat[kRTFormatARGB32]) << "format 0 needs no probe";
}

TEST_F(GLESCapsTest, TheES3DeviceTakesCoreFeaturesAndCapsItsAttributes)
{
    recorder.SetVersion(3, "GL_EXT_color_buffer_float GL_KHR_texture_compression_astc_ldr");
    recorder.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
    recorder.SetInteger(GL_MAX_COLOR_ATTACHMENTS, 8);
    recorder.SetInteger(GL_MAX_SAMPLES, 4);
    recorder.SetInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 65536);
    GLFunctions gl = LoadFrom(recorder);
    InitGLES30Caps(gl, caps);
    // The driver reports 16 attributes, but the device limits itself to 11; for immediate mode
    // that leaves indices 3 to 10 for texture coordinates.
    EXPECT_EQ(11, caps.maxAttributes);
    // Eight colour attachments are reported and cut to 4, the same limit as on ES 2.0.
    EXPECT_EQ(4, caps.maxMRTs);
    EXPECT_EQ(4, caps.maxSamples);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_EQ(65536, caps.gles.maxUniformBlockSize);
    EXPECT_TRUE(caps.hasRenderToTexture);
    // ETC2 and EAC are core in ES 3.0 and an ETC2 decoder also reads ETC1 data, so these need no
    // extension; ASTC comes from the one listed above.
    EXPECT_TRUE(caps.hasETC2 && caps.hasEAC && caps.hasETC1 && caps.hasASTC);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatETC2_RGBA8]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatASTC_RGBA_12x12]);
    EXPECT_FALSE(caps.hasSRGB);
    EXPECT_EQ(unsigned(GL_HALF_FLOAT), caps.gles.halfFloatVertexType);
    for (int id = 0; id < GraphicsCaps::kRenderTextureFormatCount; ++id)
        EXPECT_EQ(id != 10, caps.supportsRTFormat[id]) << "with float colour buffers every format but 10, id " << id;
}

TEST_F(GLESCapsTest, ES3RenderTextureFormatsFollowTheColourBufferExtensions)
{
    // Half-float colour buffers add ids 2, 13 and 15, which the format table maps to RGBA16F,
    // RG16F and R16F.
    struct Case
    {
        const char* extensions;
        std::vector<int> extra;
    } cases[] = {
        {"", {}},
        {"GL_EXT_color_buffer_half_float", {2, 13, 15}},
    };
    for (const Case& c : cases)
    {
        recorder.SetVersion(3, c.extensions);
        GraphicsCaps fresh;
        InitGLES30Caps(LoadFrom(recorder), fresh);
        for (int id = 0; id < GraphicsCaps::kRenderTextureFormatCount; ++id)
        {
            // Ids 9, 11, 12 and 14 are in neither set, so half-float support alone must not switch
            // them on; id 10 stays off here as well.
            const bool always = id == 0 || id == 1 || (id >= 3 && id <= 8) || id >= 16;
            const bool extra = std::find(c.extra.begin(), c.extra.end(), id) != c.extra.end();
            EXPECT_EQ(always || extra, fresh.supportsRTFormat[id]) << "\"" << c.extensions << "\", id " << id;
        }
    }
}

TEST_F(GLESCapsTest, TheExtensionStringIsReadOnceUntilTheResetPath)
{
    recorder.SetVersion(2, "GL_OES_depth24");
    GLFunctions gl = LoadFrom(recorder);
    // IsGLExtensionSupported takes no table and reads through the active one, so gl has to be
    // registered first and must outlive that registration.
    SetActiveGLFunctions(&gl);
    // Clears whatever an earlier test left in the cache; otherwise the first lookup might not read
    // the string at all.
    ResetGLExtensionCache();
    recorder.ClearCalls();
    EXPECT_TRUE(IsGLExtensionSupported("GL_OES_depth24"));
    // "GL_OES_depth" is the beginning of "GL_OES_depth24", so a plain substring search would
    // wrongly find it.
    EXPECT_FALSE(IsGLExtensionSupported("GL_OES_depth"));
    // Two lookups, one found and one not, share a single read.
    EXPECT_EQ(1, recorder.CountCalls("glGetString"));
    recorder.SetVersion(2, "GL_EXT_texture_rg");
    EXPECT_FALSE(IsGLExtensionSupported("GL_EXT_texture_rg")) << "kept for the process";
    ResetGLExtensionCache();
    EXPECT_TRUE(IsGLExtensionSupported("GL_EXT_texture_rg"));
    // gl is a local variable, so the global pointer must be cleared before it goes out of scope.
    // The reset that follows makes the next lookup run without a context.
    SetActiveGLFunctions(nullptr);
    ResetGLExtensionCache();
    EXPECT_FALSE(IsGLExtensionSupported("GL_EXT_texture_rg")) << "no context: no extensions";
}
