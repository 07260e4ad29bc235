/*
 * Runs the ES 3.0 device on a GLRecorder in place of a real context: a test sets the answers GL
 * will give, drives the device, then checks the recorded calls and the captured log. The recorder
 * must hold its limits and bit depths before the device is built from its function table and binds
 * the back buffer. Surfaces made through Color are collected in one list, so teardown can destroy
 * them while the device still exists. Call counts are meaningful only after ClearCalls, since
 * creating and binding surfaces makes GL calls too.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/Image.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Render targets of the ES 3.0 device on the recording GL: what an
// incomplete framebuffer reports, which targets can be read as bytes, and
// how grabbing into a render texture copies or blits by format.
namespace
{
class RenderSurfacesGLES30Recorded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are process-wide and the tests below switch on formats in them, so the
        // state is reset both before and after each test.
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        recorder = std::make_unique<GLRecorder>();
        recorder->SetVersion(3, "");
        recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
        recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
        // Kept below the 4 samples that the multisampled surface test asks for, so that the clamp
        // can be seen.
        recorder->SetInteger(GL_MAX_SAMPLES, 2);
        recorder->SetInteger(GL_MAX_DRAW_BUFFERS, 4);
        recorder->SetInteger(GL_MAX_COLOR_ATTACHMENTS, 4);
    }
    void TearDown() override
    {
        // The order matters: surfaces are destroyed through the device, the global device pointer
        // is cleared before its object goes, and the recorder goes last because the device was
        // built on its functions.
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        recorder.reset();
    }
    // The back buffer's bit depths are read when it is first bound.
    void MakeDevice(int red, int green, int blue, int alpha)
    {
        recorder->SetInteger(GL_RED_BITS, red);
        recorder->SetInteger(GL_GREEN_BITS, green);
        recorder->SetInteger(GL_BLUE_BITS, blue);
        recorder->SetInteger(GL_ALPHA_BITS, alpha);
        device = std::make_unique<GfxDeviceGLES30>(recorder->GetFunctions());
        SetGfxDevice(device.get());
        // This first bind fixes the back buffer's depths for the device, so other depths need a
        // new device, not just new recorder values.
        BindBackBuffer();
    }
    RenderSurfaceHandle Color(int format, int samples = 1)
    {
        // The list keeps the handle for teardown and the caller gets a copy. A test that destroys
        // surfaces itself must also clear the list, or they would be destroyed twice.
        surfaces.push_back(
            device->CreateRenderColorSurface(device->CreateTextureID(), 32, 32, samples, 0, kTexDim2D, format, 0));
        return surfaces.back();
    }
    void Bind(RenderSurfaceHandle color)
    {
        // Sets one colour target without depth and clears it, so the framebuffer is used by an
        // operation as well as selected.
        device->SetRenderTargets(1, &color, nullptr, 0, -1);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    void BindBackBuffer()
    {
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, -1);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }

    std::unique_ptr<GLRecorder> recorder;
    std::unique_ptr<GfxDeviceGLES30> device;
    std::vector<RenderSurfaceHandle> surfaces;
};

// Rendering goes on into an incomplete framebuffer; the status is named.
TEST_F(RenderSurfacesGLES30Recorded, AnIncompleteFramebufferIsReportedWithItsStatus)
{
    MakeDevice(8, 8, 8, 8);
    // The last status has no name of its own in the report and must come out as an unknown error.
    const struct
    {
        GLenum status;
        const char* message;
    } cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Framebuffer is not complete: INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Framebuffer is not complete: INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "Framebuffer is not complete: INCOMPLETE_DIMENSIONS"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "Framebuffer is not complete: UNSUPPORTED"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "Framebuffer is not complete: unknown error"},
    };
    for (const auto& c : cases)
    {
        // The status must be set before the surface is made and bound. The capture then spans
        // creation, bind and clear, and the count of one shows that these steps together report
        // the problem once.
        recorder->SetFramebufferStatus(c.status);
        PreLogCapture log;
        Bind(Color(kRTFormatARGB32));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(1u, log.Count()) << c.message;
        // Comes after the count is checked, so a message from this bind would not change the
        // result.
        BindBackBuffer();
    }
    recorder->SetFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    PreLogCapture log;
    Bind(Color(kRTFormatARGB32));
    EXPECT_EQ(0u, log.Count()) << "a complete framebuffer was reported";
}

// Only targets of 8-bit or smaller unsigned formats read as RGBA bytes; a
// refused read leaves the image as it was.
TEST_F(RenderSurfacesGLES30Recorded, OnlyTargetsOfByteFormatsCanBeRead)
{
    MakeDevice(8, 8, 8, 8);
    const struct
    {
        int format;
        bool readable;
    } cases[] = {{kRTFormatARGB32, true}, {4, true}, {kRTFormatARGBHalf, false}, {11, false}, {16, true}};
    for (const auto& c : cases)
    {
        // Whether the recorded context would render the format is not the question here.
        GetGraphicsCaps().supportsRTFormat[c.format] = true;
        RenderSurfaceHandle target = Color(c.format);
        ASSERT_NE(nullptr, target) << "format " << c.format;
        Bind(target);
        // Forgets the calls made by creation and binding, so the glReadPixels count below covers
        // just the screenshot and the readback.
        recorder->ClearCalls();
        PreLogCapture log;
        uint8_t pixel[4] = {7, 7, 7, 7};
        EXPECT_EQ(c.readable, device->CaptureScreenshot(0, 0, 1, 1, pixel)) << "format " << c.format;
        // The return value and the message must agree: a readable format returns true without this
        // message, a refused one returns false with it.
        EXPECT_EQ(!c.readable, log.Contains("Active FBO is not compatible with screenshots")) << "format " << c.format;
        Image image(2, 2, kTexFormatRGBA32);
        // 2 x 2 texels of 4 bytes make 16 bytes, all set to 9; after a refused readback the first
        // byte must still be 9.
        std::fill(image.GetImageData(), image.GetImageData() + 16, uint8_t(9));
        ImageReference reference = image;
        EXPECT_EQ(c.readable, device->ReadbackImage(reference, 0, 0, 2, 2, 0, 0)) << "format " << c.format;
        if (!c.readable)
        {
            EXPECT_EQ(0, recorder->CountCalls("glReadPixels")) << "format " << c.format;
            EXPECT_EQ(9, image.GetImageData()[0]) << "format " << c.format << ": the image was written";
        }
        BindBackBuffer();
    }
}

// A copy where the back buffer is single-sampled and holds at least what
// the texture does; otherwise a blit; destinations a grab cannot fill are
// refused.
TEST_F(RenderSurfacesGLES30Recorded, GrabsCopyOrBlitByFormat)
{
    const struct
    {
        const char* what;
        // Red, green, blue and alpha depths of the back buffer. With 8, 8, 8, 8 it covers the 5,
        // 6, 5 of the first destination, so a copy will do; with 5, 6, 5, 0 it falls short of
        // RGBA8, so a blit is expected.
        int bits[4];
        bool fromRenderTexture;
        int destinationFormat;
        int destinationSamples;
        int copies, blits;
        const char* error;
    } cases[] = {
        {"RGBA8 back buffer into RGB565", {8, 8, 8, 8}, false, 4, 1, 1, 0, nullptr},
        {"RGB565 back buffer into RGBA8", {5, 6, 5, 0}, false, kRTFormatARGB32, 1, 0, 1, nullptr},
        {"render texture into RGBA8", {8, 8, 8, 8}, true, kRTFormatARGB32, 1, 0, 1, nullptr},
        {"into a multisampled target",
         {8, 8, 8, 8},
         false,
         kRTFormatARGB32,
         2,
         0,
         0,
         "GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"},
        {"into an integer target",
         {8, 8, 8, 8},
         false,
         19,
         1,
         0,
         0,
         "GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is not supported"},
    };
    for (const auto& c : cases)
    {
        // A new device for each case, because the back buffer depths differ between cases.
        MakeDevice(c.bits[0], c.bits[1], c.bits[2], c.bits[3]);
        GetGraphicsCaps().supportsRTFormat[c.destinationFormat] = true;
        RenderSurfaceHandle destination = Color(c.destinationFormat, c.destinationSamples);
        ASSERT_NE(nullptr, destination) << c.what;
        // The bound render texture replaces the back buffer as the source of the grab.
        if (c.fromRenderTexture)
            Bind(Color(kRTFormatARGB32));
        recorder->ClearCalls();
        PreLogCapture log;
        device->GrabIntoRenderTexture(destination, nullptr, 2, 3, 16, 8);
        EXPECT_EQ(c.copies, recorder->CountCalls("glCopyTexSubImage2D")) << c.what;
        const std::vector<std::string> blits = recorder->GetCallTexts("glBlitFramebuffer");
        ASSERT_EQ(size_t(c.blits), blits.size()) << c.what;
        if (c.blits == 1)
        {
            // A blit takes corners, not sizes: the source at 2, 3 of size 16 x 8 ends at 2 + 16 =
            // 18 and 3 + 8 = 11, while the destination runs from 0, 0 to 16, 8.
            EXPECT_EQ(GLCallText("glBlitFramebuffer", 2, 3, 18, 11, 0, 0, 16, 8, GL_COLOR_BUFFER_BIT, GL_NEAREST),
                      blits[0])
                << c.what;
        }
        // Without an expected error both sides are false and the log is not searched, which also
        // keeps a null text away from Contains.
        EXPECT_EQ(c.error != nullptr, c.error != nullptr && log.Contains(c.error)) << c.what;
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        // The surfaces belonged to this case's device, so the list must be empty before the next
        // device fills it.
        surfaces.clear();
        SetGfxDevice(nullptr);
        device.reset();
    }
    MakeDevice(8, 8, 8, 8);
}

// A multisampled request with a texture id draws into a multisampled
// renderbuffer of at most the context's sample count.
TEST_F(RenderSurfacesGLES30Recorded, AMultisampledColourSurfaceIsARenderbufferEvenWithATextureID)
{
    MakeDevice(8, 8, 8, 8);
    recorder->ClearCalls();
    // Asks for 4 samples where the context allows 2, so both the surface and the storage call must
    // carry 2.
    RenderSurfaceHandle surface = Color(kRTFormatARGB32, 4);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(2, surface->samples);
    // Comparing the whole list also proves that storage was allocated exactly once.
    EXPECT_EQ(
        std::vector<std::string>{GLCallText("glRenderbufferStorageMultisample", GL_RENDERBUFFER, 2, GL_RGBA8, 32, 32)},
        recorder->GetCallTexts("glRenderbufferStorageMultisample"));
    EXPECT_EQ(0, recorder->CountCalls("glTexImage2D")) << "a texture was made for the multisampled target";
}
} // namespace
