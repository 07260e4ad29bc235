/*
 * Drives a GLES 2.0 graphics device against a table of GL functions that logs calls, and compares
 * the logged text, counts and uploaded bytes with what each test expects. A fixture builds the
 * recorder first and then a device that borrows its function table, so the recorder has to outlive
 * the device. Tests act on the device, a VBO or a helper function and read the log back, usually
 * clearing it first so that earlier calls do not count. A second fixture rebuilds the device with
 * multisample resolve support. The current device, the active GL table and the invalid-state
 * handler are process-wide, so tests put them back.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES2/VertexBufferGLES2.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The device on the recording GL: which calls reach GL, and with what.
namespace
{
class GfxDeviceGLES20Recorded : public ::testing::Test
{
protected:
    // The limits and extension string go into the recorder before the device is constructed,
    // because a device takes its capabilities from them then. A test that needs other capabilities
    // has to build a new device, as the multisample fixture below does.
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        recorder = std::make_unique<GLRecorder>();
        recorder->SetVersion(2, "GL_OES_packed_depth_stencil GL_EXT_texture_filter_anisotropic GL_OES_depth24");
        recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
        recorder->SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
        recorder->SetInteger(GL_MAX_VARYING_VECTORS, 8);
        device = std::make_unique<GfxDeviceGLES20>(recorder->GetFunctions());
        SetGfxDevice(device.get());
        // Drops the calls made while the device was constructed, so a test that counts calls sees
        // only its own.
        recorder->ClearCalls();
    }
    // Runs in the reverse order of SetUp: the global pointer is cleared before the device dies,
    // and the recorder goes last because the device still holds its function table while it is
    // destroyed.
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        recorder.reset();
    }

    // Declared before the device on purpose: members are destroyed in reverse order, so the device
    // would go first even without TearDown.
    std::unique_ptr<GLRecorder> recorder;
    std::unique_ptr<GfxDeviceGLES20> device;
};

// Gives a test a second, separate function table, so that tables can be told apart by address. The
// caller owns the recorder and must keep it alive longer than any device built on it.
std::unique_ptr<GLRecorder> MakeRecorderLikeTheFixtures()
{
    auto recorder = std::make_unique<GLRecorder>();
    recorder->SetVersion(2, "GL_OES_packed_depth_stencil GL_OES_depth24");
    recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
    recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
    recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
    recorder->SetInteger(GL_MAX_VARYING_VECTORS, 8);
    return recorder;
}

// The device borrows its table: once the device is gone the table may be too,
// so it must not stay the active one (run under ASan, a stale one is a
// use-after-free); a later device's table stays active when an earlier device goes.
TEST_F(GfxDeviceGLES20Recorded, TheActiveGLTableGoesWithItsDevice)
{
    EXPECT_EQ(&recorder->GetFunctions(), GetActiveGLFunctions());
    // Clears the current device before the test destroys it, so the global pointer never dangles.
    // TearDown repeats this and the reset, which does nothing on an empty pointer.
    SetGfxDevice(nullptr);

    auto secondRecorder = MakeRecorderLikeTheFixtures();
    auto second = std::make_unique<GfxDeviceGLES20>(secondRecorder->GetFunctions());
    EXPECT_EQ(&secondRecorder->GetFunctions(), GetActiveGLFunctions());
    // The first device dies while the second one's table is active. Its destructor may clear the
    // active table only if that table is its own; clearing it regardless would leave the living
    // second device without one.
    device.reset();
    EXPECT_EQ(&secondRecorder->GetFunctions(), GetActiveGLFunctions())
        << "an earlier device took the later one's table";

    second.reset();
    secondRecorder.reset();
    EXPECT_EQ(nullptr, GetActiveGLFunctions());
    // Falls back to the active table; must not reach the freed recorder.
    DisableAllVertexAttributesGLES2();

    // Starts again from no active table, to show that a device created after the others are gone
    // becomes active and that the helper without arguments then reaches its recorder.
    auto thirdRecorder = MakeRecorderLikeTheFixtures();
    auto third = std::make_unique<GfxDeviceGLES20>(thirdRecorder->GetFunctions());
    EXPECT_EQ(&thirdRecorder->GetFunctions(), GetActiveGLFunctions());
    thirdRecorder->ClearCalls();
    DisableAllVertexAttributesGLES2();
    EXPECT_FALSE(thirdRecorder->GetCallTexts("glDisableVertexAttribArray").empty());
    third.reset();
    EXPECT_EQ(nullptr, GetActiveGLFunctions());
}

TEST_F(GfxDeviceGLES20Recorded, SameBlendStateTwiceMakesNoCall)
{
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* state = device->CreateBlendState(alpha);
    device->SetBlendState(state, 0.5f);
    // Proves that the first call does reach GL; without this, the empty log below could also come
    // from a device that sends nothing at all.
    EXPECT_GT(recorder->GetCalls().size(), 0u);
    recorder->ClearCalls();
    device->SetBlendState(state, 0.5f);
    // The streamed front() is evaluated only when the check fails, which means the log is not
    // empty, so it never reads from an empty vector.
    EXPECT_TRUE(recorder->GetCalls().empty()) << recorder->GetCallTexts().front();
}

// glClear obeys the colour mask, so a clear under a blend state that writes no channels would
// leave the colour untouched unless the device opens the mask first.
TEST_F(GfxDeviceGLES20Recorded, ClearWritesAllChannelsAndTheMaskComesBack)
{
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    const DeviceBlendState* state = device->CreateBlendState(noColor);
    device->SetBlendState(state, 0.0f);
    recorder->ClearCalls();
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(std::vector<std::string>{GLCallText("glColorMask", 1, 1, 1, 1)}, recorder->GetCallTexts("glColorMask"));
    recorder->ClearCalls();
    // The same state object is set again, yet this must not be skipped as redundant: Clear changed
    // the mask in GL, so the device has to remember that its cached blend state no longer matches.
    device->SetBlendState(state, 0.0f);
    EXPECT_EQ(std::vector<std::string>{GLCallText("glColorMask", 0, 0, 0, 0)}, recorder->GetCallTexts("glColorMask"));
}

// After an invalidation the device cannot assume what GL holds, so the first disable must be sent
// even if scissoring was already off. The second is redundant, hence exactly one recorded call.
TEST_F(GfxDeviceGLES20Recorded, DisableScissorAfterInvalidateReachesGL)
{
    device->InvalidateState();
    recorder->ClearCalls();
    device->DisableScissor();
    device->DisableScissor();
    EXPECT_EQ(std::vector<std::string>{GLCallText("glDisable", GL_SCISSOR_TEST)}, recorder->GetCallTexts("glDisable"));
}

// A mipmapped minification filter on a texture with a single level makes the texture incomplete in
// GL, so the request for trilinear has to fall back to plain linear.
TEST_F(GfxDeviceGLES20Recorded, TrilinearWithoutMipsIsLinear)
{
    const TextureID texture = device->CreateTextureID();
    device->SetTextureParams(texture, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 4, false);
    EXPECT_EQ(
        (std::vector<std::string>{GLCallText("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT),
                                  GLCallText("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT),
                                  GLCallText("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
                                  GLCallText("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)}),
        recorder->GetCallTexts("glTexParameteri"));
    // The requested anisotropy of 4 is below the limit of 16 set in the fixture, so it arrives
    // unchanged.
    EXPECT_EQ(
        std::vector<std::string>{GLCallText("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0)},
        recorder->GetCallTexts("glTexParameterf"));
}

TEST_F(GfxDeviceGLES20Recorded, SpotLightAttenuationAndViewResetsWorld)
{
    GfxVertexLight light;
    light.type = 0;
    light.spotAngle = 60.0f;
    light.range = 2.0f;
    device->SetLight(0, light);
    const Vector4f& atten = device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightAtten0);
    // x is the cosine of half the spot angle: cos(30°) = 0.866. y is 1 / (cos(15°) - cos(30°)) = 1
    // / (0.9659 - 0.8660), about 10.01, and w is the squared range, 2 * 2 = 4.
    EXPECT_NEAR(0.866f, atten.x, 0.001f);
    EXPECT_NEAR(10.01f, atten.y, 0.01f);
    EXPECT_FLOAT_EQ(4.0f, atten.w);

    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device->SetWorldMatrix(world);
    // Setting the view discards the world matrix, so callers must set the view first and the world
    // after it. The world is a translation beforehand, so finding identity afterwards shows a real
    // reset.
    device->SetViewMatrix(world);
    EXPECT_TRUE(device->GetWorldMatrix().IsIdentity());
}

// The first draw has to generate and link a program for the current state. The second finds the
// same state and must neither compile, link nor bind anything.
TEST_F(GfxDeviceGLES20Recorded, UnchangedStateReusesTheGeneratedProgram)
{
    device->BeforeDrawCall(false);
    EXPECT_EQ(1, recorder->CountCalls("glLinkProgram"));
    recorder->ClearCalls();
    device->BeforeDrawCall(false);
    EXPECT_EQ(0, recorder->CountCalls("glLinkProgram"));
    EXPECT_EQ(0, recorder->CountCalls("glUseProgram")) << "the program is still current";
    EXPECT_EQ(0, recorder->CountCalls("glCreateShader"));
}

TEST_F(GfxDeviceGLES20Recorded, UniformCacheSendsChangedValuesOnly)
{
    UniformCacheGLES cache;
    // Four slots, so the valid indices are 0 to 3. The call log is not cleared within this test,
    // so the count stays at 1 through all the checks that follow.
    cache.Create(4);
    const float value[4] = {1, 2, 3, 4};
    cache.SetVector(recorder->GetFunctions(), 2, value, 4, false);
    cache.SetVector(recorder->GetFunctions(), 2, value, 4, false);
    EXPECT_EQ(1, recorder->CountCalls("glUniform4fv"));
    // Bit patterns equal to the fresh slot's 0xFF bytes are taken as already sent.
    float nan;
    const uint32_t ones = 0xFFFFFFFFu;
    // Copies the bits rather than converting the number. The cache compares bytes, not float
    // values; a float comparison would find NaN unequal to itself and send it each time.
    std::memcpy(&nan, &ones, 4);
    const float nans[4] = {nan, nan, nan, nan};
    cache.SetVector(recorder->GetFunctions(), 3, nans, 4, false);
    EXPECT_EQ(1, recorder->CountCalls("glUniform4fv"));
    // Index 9 lies beyond the four slots, so the value is dropped instead of being sent uncached.
    cache.SetVector(recorder->GetFunctions(), 9, value, 4, false);
    EXPECT_EQ(1, recorder->CountCalls("glUniform4fv")) << "outside the cache";
}

TEST_F(GfxDeviceGLES20Recorded, FogParameters)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    // Equal start and end would divide by zero in the linear terms, so both z and w have to come
    // out as 0.
    fog.start = fog.end = 5.0f;
    fog.density = 1.0f;
    Vector4f params = ComputeFogParamsGLES(fog);
    EXPECT_FLOAT_EQ(0.0f, params.z);
    EXPECT_FLOAT_EQ(0.0f, params.w);
    // x is the density divided by sqrt(ln 2): 1 / 0.8325546 = 1.2011224.
    EXPECT_NEAR(1.2011224f, params.x, 1e-6f);
    fog.end = 15.0f;
    params = ComputeFogParamsGLES(fog);
    // With start 5 and end 15, z is -1 / (15 - 5) = -0.1 and w is 15 / (15 - 5) = 1.5, so z *
    // distance + w gives 1 at distance 5 and 0 at 15.
    EXPECT_FLOAT_EQ(-0.1f, params.z);
    EXPECT_FLOAT_EQ(1.5f, params.w);
}

TEST_F(GfxDeviceGLES20Recorded, ProgramSections)
{
    std::string rest;
    const std::string text = "shared\n#ifdef VERTEX\nv\n#if A\nx\n#endif\nw\n#endif\nafter\n";
    // Nested conditionals are counted, so the #endif after x closes the inner #if and only the one
    // after w ends the section. The newline after the section name stays in the result.
    EXPECT_EQ("\nv\n#if A\nx\n#endif\nw\n", ExtractProgramSection("VERTEX", text, &rest));
    EXPECT_EQ("shared\nafter\n", rest);
    // The same string is passed as input and as output here, so the function must not spoil its
    // input before it has finished reading it.
    EXPECT_EQ("", ExtractProgramSection("FRAGMENT", rest, &rest));
    EXPECT_EQ("shared\nafter\n", rest) << "a missing section leaves the text alone";
    // A section without its closing #endif yields nothing rather than the partial text, and a null
    // output pointer is accepted when the caller does not want the remainder.
    EXPECT_EQ("", ExtractProgramSection("VERTEX", "#ifdef VERTEX\nno end\n", nullptr));
}

TEST_F(GfxDeviceGLES20Recorded, TangentBindsOnlyWhenUsed)
{
    VertexChannelBindings once;
    // TANGENT occurs once, which is only its declaration, so it gets no input. The text below has
    // it twice, which counts as used.
    BindGlslAttributeLocations(recorder->GetFunctions(), "attribute vec4 TANGENT;\n_glesVertex", &once, 1);
    EXPECT_EQ(-1, once.GetChannel(7));
    VertexChannelBindings twice;
    recorder->ClearCalls();
    BindGlslAttributeLocations(recorder->GetFunctions(), "_glesVertex _glesMultiTexCoord2 TANGENT TANGENT", &twice, 1);
    // The channel input and the GL attribute location are separate numbers: the tangent moves on
    // to input 8 because 7 is occupied, while its location stays 6.
    EXPECT_EQ(kShaderChannelTangent, twice.GetChannel(8)) << "input 7 holds texture coordinate 2";
    const std::vector<std::string> binds = recorder->GetCallTexts("glBindAttribLocation");
    // Stops the test here on a wrong count, since back() on an empty vector would be undefined.
    ASSERT_EQ(3u, binds.size());
    EXPECT_EQ(GLCallText("glBindAttribLocation", 1, 6, "ptr"), binds.back()) << "tangent at location 6";
}

TEST_F(GfxDeviceGLES20Recorded, UploadFallbacksAndLevels)
{
    const TextureID texture = device->CreateTextureID();
    // PVRTC without the extension: decoded, a 2x2 level uploaded as 2x2 RGBA.
    std::vector<uint8_t> pvrtc(64, 0x55);
    device->UploadTexture2D(texture, kTexDim2D, pvrtc.data(), int(pvrtc.size()), 2, 2, kTexFormatPVRTC_RGB4, 1, 0, 0, 0,
                            0);
    EXPECT_EQ(std::vector<std::string>{GLCallText("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA,
                                                  GL_UNSIGNED_BYTE, "ptr")},
              recorder->GetCallTexts("glTexImage2D"));

    // Skipped levels: 2 of 4 upload levels 2 and 3 as GL levels 0 and 1.
    std::vector<uint8_t> alpha(64 + 16 + 4 + 1, 7);
    recorder->ClearCalls();
    // The 85 bytes hold levels of 8x8, 4x4, 2x2 and 1x1 at one byte per pixel. With two levels
    // skipped, the upload has to step over 64 + 16 bytes and begin at the 2x2 level.
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), int(alpha.size()), 8, 8, kTexFormatAlpha8, 4, 0, 2, 0, 0);
    const std::vector<std::string> levels = recorder->GetCallTexts("glTexImage2D");
    ASSERT_EQ(2u, levels.size());
    EXPECT_EQ(GLCallText("glTexImage2D", GL_TEXTURE_2D, 0, GL_ALPHA, 2, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, "ptr"),
              levels[0]);
    EXPECT_EQ(GLCallText("glTexImage2D", GL_TEXTURE_2D, 1, GL_ALPHA, 1, 1, 0, GL_ALPHA, GL_UNSIGNED_BYTE, "ptr"),
              levels[1]);

    // A compressed sub-image the GPU cannot take is decoded, never sent with an invalid type.
    recorder->ClearCalls();
    std::vector<uint8_t> dxt(16, 0);
    // The fixture's extension string offers no DXT support, so the single 16-byte DXT5 block
    // becomes 4x4 RGBA pixels before it is sent.
    device->UploadTextureSubData2D(texture, dxt.data(), int(dxt.size()), 0, 0, 0, 4, 4, kTexFormatDXT5, 0);
    EXPECT_EQ(std::vector<std::string>{GLCallText("glTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA,
                                                  GL_UNSIGNED_BYTE, "ptr")},
              recorder->GetCallTexts("glTexSubImage2D"));
}

TEST_F(GfxDeviceGLES20Recorded, StaticMeshComesBackWithItsDataAfterALostContext)
{
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(positions);
    view.vertexCount = 4;
    view.streams[0].channelMask = 1u << kShaderChannelVertex;
    view.streams[0].stride = 12;
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(view);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData(IndexBufferView{indices.data(), uint32_t(indices.size())});
    // Overwrites the caller's indices after the upload, so a reload that read them from this array
    // would send different bytes. The positions stay alive and unchanged until the reload is over.
    indices.assign(indices.size(), 0xBEEF);

    device->ReloadResources();
    // Collects buffer uploads in call order: 0 and 1 are the first vertices and indices, 2 and 3
    // are those of the reload. The log has not been cleared since SetUp, so both rounds are in it.
    std::vector<std::vector<uint8_t>> uploads;
    for (const GLCall& call : recorder->GetCalls())
        if (call.name == "glBufferData")
            uploads.push_back(call.data);
    ASSERT_EQ(4u, uploads.size()) << "vertices and indices, before and after the reload";
    EXPECT_EQ(uploads[0], uploads[2]) << "the vertices were uploaded again with their data";
    EXPECT_EQ(uploads[1], uploads[3]) << "the indices were uploaded again from the buffer's own copy";
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    device->DeleteVBO(vbo);
}
// A described channel is read in its own format; one no GLES type stands
// for is reported and the draw still goes on.
TEST_F(GfxDeviceGLES20Recorded, ChannelsAreReadInTheFormatTheirDataHolds)
{
    const struct
    {
        uint8_t format;
        uint8_t dimension;
        // The component count GL is expected to receive. It can differ from the dimension: format
        // 2 with dimension 1 is a single four-byte value, read as 4 unsigned bytes.
        int components;
        GLenum type;
        // Set only for format 7, which has no matching GL type: the draw logs the problem and
        // reads the channel as GL_FLOAT.
        bool reported;
    } cases[] = {
        {0, 2, 2, GL_FLOAT, false}, {1, 2, 2, GL_HALF_FLOAT_OES, false}, {2, 1, 4, GL_UNSIGNED_BYTE, false},
        {3, 4, 4, GL_BYTE, false},  {7, 2, 2, GL_FLOAT, true},
    };
    // Four vertices of 20 bytes: 12 for a three-float position, then 8 for the texture coordinate,
    // enough for its widest case of two floats.
    std::vector<uint8_t> vertices(4 * 20, 0);
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    bindings.Bind(kShaderChannelTexCoord0, 5);
    // Byte 12 of the bound vertex buffer.
    const void* atTwelve = reinterpret_cast<const void*>(uintptr_t(12));
    for (const auto& c : cases)
    {
        VertexDataView view = {};
        view.data = vertices.data();
        view.vertexCount = 4;
        view.streams[0] = VertexStreamLayout{(1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0, 20};
        view.channels[kShaderChannelVertex] = VertexChannelLayout{0, 0, 0, 3};
        view.channels[kShaderChannelTexCoord0] = VertexChannelLayout{0, 12, c.format, c.dimension};
        VBO* vbo = device->CreateVBO();
        vbo->UpdateVertexData(view);
        vbo->UpdateIndexData(IndexBufferView{indices.data(), uint32_t(indices.size())});
        recorder->ClearCalls();
        // Created after the uploads and anew for each case, so it captures messages of this draw
        // alone and a report from one format cannot satisfy another.
        PreLogCapture log;
        vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(c.reported, log.Contains("Vertex channel has invalid type for GLES")) << "format " << int(c.format);
        EXPECT_EQ(1, recorder->CountCalls("glDrawElements")) << "format " << int(c.format);
        // Signed bytes are the one type in the table that is expected to be normalized; the others
        // are passed with GL_FALSE.
        const GLenum normalized = c.type == GL_BYTE ? GL_TRUE : GL_FALSE;
        const std::vector<std::string> pointers = recorder->GetCallTexts("glVertexAttribPointer");
        // The position channel sets a pointer too, so the expected call is searched for among all
        // of them instead of comparing the whole list. The coordinate bound to input 5 is expected
        // at attribute 3.
        EXPECT_NE(std::find(pointers.begin(), pointers.end(),
                            GLCallText("glVertexAttribPointer", 3, c.components, c.type, normalized, 20, atTwelve)),
                  pointers.end())
            << "format " << int(c.format) << ": the first texture coordinate is read as its data holds it; "
            << ::testing::PrintToString(pointers);
        device->DeleteVBO(vbo);
    }
}

// An ES 2.0 context that resolves multisampled renderbuffers by a call.
class GfxDeviceGLES20ResolveByCall : public GfxDeviceGLES20Recorded
{
protected:
    // The base fixture has already built a device without the multisample extension. That device
    // is unregistered and destroyed, and another is built on the same recorder after the new
    // extension string and sample limit are in place.
    void SetUp() override
    {
        GfxDeviceGLES20Recorded::SetUp();
        SetGfxDevice(nullptr);
        device.reset();
        recorder->SetVersion(2, "GL_OES_packed_depth_stencil GL_OES_depth24 GL_APPLE_framebuffer_multisample");
        recorder->SetInteger(GL_MAX_SAMPLES_APPLE, 4);
        device = std::make_unique<GfxDeviceGLES20>(recorder->GetFunctions());
        SetGfxDevice(device.get());
        multisampled = device->CreateRenderColorSurface(0, 64, 64, 4, 0, kTexDim2D, kRTFormatARGB32, 0);
        texture =
            device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
        // Makes the multisampled surface the current target, since grabs and screenshots read from
        // whatever is bound.
        device->SetRenderTargets(1, &multisampled, nullptr, 0, -1);
        recorder->ClearCalls();
    }
    void TearDown() override
    {
        // Surfaces are destroyed through the device, so this has to come before the base TearDown,
        // which deletes it.
        device->DestroyRenderSurface(multisampled);
        device->DestroyRenderSurface(texture);
        GfxDeviceGLES20Recorded::TearDown();
    }
    RenderSurfaceHandle multisampled = nullptr;
    RenderSurfaceHandle texture = nullptr;
};

TEST_F(GfxDeviceGLES20ResolveByCall, MultisampledTargetsResolveIntoTexturesByTheCall)
{
    // Without this capability the checks below would be testing another path, so the test stops
    // here.
    ASSERT_TRUE(GetGraphicsCaps().gles.hasMultisampleResolve);
    device->DestroyRenderSurface(multisampled);
    recorder->ClearCalls();
    // Asks for 8 samples where the context allows 4. The new surface is stored in the member so
    // that TearDown releases it in place of the one destroyed above.
    multisampled = device->CreateRenderColorSurface(0, 64, 64, 8, 0, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(nullptr, multisampled);
    EXPECT_EQ(4, multisampled->samples) << "the sample count is limited to the context's";
    EXPECT_EQ(1, recorder->CountCalls("glRenderbufferStorageMultisampleAPPLE"));

    recorder->ClearCalls();
    device->ResolveColorSurface(multisampled, texture);
    EXPECT_EQ(1, recorder->CountCalls("glResolveMultisampleFramebufferAPPLE"));
    // Matches only the first argument, the binding target, because the framebuffer's id is not
    // fixed. rfind with position 0 tests for a prefix.
    const std::string drawBinding = "glBindFramebuffer(" + std::to_string(GL_DRAW_FRAMEBUFFER_APPLE) + ",";
    const std::vector<std::string> binds = recorder->GetCallTexts("glBindFramebuffer");
    EXPECT_TRUE(std::any_of(binds.begin(), binds.end(),
                            [&](const std::string& call) { return call.rfind(drawBinding, 0) == 0; }))
        << "no framebuffer was bound as the resolve's destination";
}

// Grabbing all of a multisampled target resolves it straight into the
// texture; a part of it is copied from a resolved copy.
TEST_F(GfxDeviceGLES20ResolveByCall, GrabsFromAMultisampledTargetResolveFirst)
{
    const struct
    {
        int x, y, width, height;
        // How many texture copies the grab needs after its resolve: none for the full 64x64
        // target, one for the 16x20 part at (8, 4).
        int copies;
    } cases[] = {{0, 0, 64, 64, 0}, {8, 4, 16, 20, 1}};
    for (const auto& c : cases)
    {
        recorder->ClearCalls();
        device->GrabIntoRenderTexture(texture, nullptr, c.x, c.y, c.width, c.height);
        EXPECT_EQ(1, recorder->CountCalls("glResolveMultisampleFramebufferAPPLE")) << c.width << "x" << c.height;
        const std::vector<std::string> copies = recorder->GetCallTexts("glCopyTexSubImage2D");
        ASSERT_EQ(size_t(c.copies), copies.size()) << c.width << "x" << c.height;
        if (c.copies == 1)
        {
            // The grabbed part lands at (0, 0) in the texture, while the source offset is its
            // position in the target: 8, 4 with size 16x20.
            EXPECT_EQ(GLCallText("glCopyTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, c.x, c.y, c.width, c.height),
                      copies[0]);
        }
    }
    // A read of the target reads its resolved copy.
    recorder->ClearCalls();
    uint8_t pixel[4] = {};
    EXPECT_TRUE(device->CaptureScreenshot(3, 3, 1, 1, pixel));
    EXPECT_EQ(1, recorder->CountCalls("glResolveMultisampleFramebufferAPPLE"));
    EXPECT_EQ(1, recorder->CountCalls("glReadPixels"));
}

// GL memory is counted in the external-allocation record: a texture's source
// bytes of every level (skipped ones too) under its id, replaced by the next
// upload, nothing for an upload cut short, gone with the texture; a buffer's
// bytes while it exists.
TEST_F(GfxDeviceGLES20Recorded, GLMemoryIsRecordedWhileItExists)
{
    const TextureID texture = device->CreateTextureID();
    std::vector<uint8_t> alpha(64 + 16 + 4 + 1, 7);
    // No levels: 0 bytes (and whatever an earlier process state left under
    // this id is forgotten: ids start again after a reset).
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), int(alpha.size()), 8, 8, kTexFormatAlpha8, 0, 0, 0, 0, 0);
    // The baseline for every later comparison. It is taken after the empty upload, so a leftover
    // record under this id cannot shift it.
    const size_t before = GetRegisteredExternalAllocationSize();
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), int(alpha.size()), 8, 8, kTexFormatAlpha8, 4, 0, 2, 0, 0);
    // 64 + 16 + 4 + 1 = 85 bytes are counted, although only the last two levels, 5 bytes, are sent
    // to GL.
    EXPECT_EQ(before + 85, GetRegisteredExternalAllocationSize());
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), 16, 4, 4, kTexFormatAlpha8, 1, 0, 0, 0, 0);
    EXPECT_EQ(before + 16, GetRegisteredExternalAllocationSize()) << "the new upload replaces the record";
    // Ten bytes cannot fill an 8x8 level, which needs 64. The earlier record of 16 must go as
    // well, or the total would describe a texture that was meant to be replaced.
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), 10, 8, 8, kTexFormatAlpha8, 1, 0, 0, 0, 0);
    EXPECT_EQ(before, GetRegisteredExternalAllocationSize()) << "an upload cut short records nothing";
    // Records 64 bytes again, so that the deletion below has something to remove.
    device->UploadTexture2D(texture, kTexDim2D, alpha.data(), int(alpha.size()), 8, 8, kTexFormatAlpha8, 1, 0, 0, 0, 0);
    EXPECT_EQ(before + 64, GetRegisteredExternalAllocationSize());
    device->DeleteTexture(texture);
    EXPECT_EQ(before, GetRegisteredExternalAllocationSize());

    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(positions);
    view.vertexCount = 4;
    view.streams[0].channelMask = 1u << kShaderChannelVertex;
    view.streams[0].stride = 12;
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(view);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData(IndexBufferView{indices.data(), uint32_t(indices.size())});
    // 4 vertices of 12 bytes make 48, and 6 indices of 2 bytes make 12.
    EXPECT_EQ(before + 48 + 12, GetRegisteredExternalAllocationSize());
    device->ReloadResources();
    EXPECT_EQ(before + 48 + 12, GetRegisteredExternalAllocationSize()) << "re-created buffers are counted once";
    device->DeleteVBO(vbo);
    EXPECT_EQ(before, GetRegisteredExternalAllocationSize());
}

// The platform decides whether rendering goes on after an invalid state and
// whether resources are reloaded first.
TEST_F(GfxDeviceGLES20Recorded, InvalidStateAsksThePlatform)
{
    struct Case
    {
        InvalidGfxDeviceStateHandler handler;
        bool expected;
        bool reloads;
    };
    // Without a handler, rendering goes on and nothing is reloaded. In the last row the handler
    // asks for a reset but returns false: the refusal wins, so no reload takes place.
    const Case cases[] = {
        {nullptr, true, false},
        {[](bool& reset) { return (reset = false), true; }, true, false},
        {[](bool& reset) { return (reset = true), true; }, true, true},
        {[](bool& reset) { return (reset = true), false; }, false, false},
    };
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(positions);
    view.vertexCount = 4;
    view.streams[0].channelMask = 1u << kShaderChannelVertex;
    view.streams[0].stride = 12;
    // Gives a reload something to upload; with no static buffer present, a reload would leave no
    // glBufferData call to detect.
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(view);
    for (const Case& c : cases)
    {
        SetInvalidGfxDeviceStateHandler(c.handler);
        recorder->ClearCalls();
        EXPECT_EQ(c.expected, device->HandleInvalidState());
        // A reload uploads the static buffer again.
        EXPECT_EQ(c.reloads, !recorder->GetCallTexts("glBufferData").empty());
    }
    // The handler is process-wide and would otherwise remain in force for later tests.
    SetInvalidGfxDeviceStateHandler(nullptr);
    device->DeleteVBO(vbo);
}
} // namespace
