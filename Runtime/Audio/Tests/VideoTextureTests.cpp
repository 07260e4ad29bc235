/*
 * Tests video textures against fake cameras: buffer and texture sizes, device naming, the way from
 * Play to a delivered frame, readability and the list of live textures. Frames are pushed by hand,
 * and BaseVideoTexture::UpdateVideoTextures stands for the engine's frame step, so each test
 * decides when a frame arrives and when it is noticed. The camera list and the npotSupport
 * capability are shared by the whole process, so the fixture puts both back after each test.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include "Host/Media/CameraCapture.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

using namespace AudioTests;

namespace VideoTextureTestsLocal
{
// Saves npotSupport once the base set-up is done and restores it in TearDown, so that a test may
// set it freely. The base TearDown runs last because it destroys the textures.
class VideoTextureTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        m_NPOT = GetGraphicsCaps().npotSupport;
    }
    void TearDown() override
    {
        SetFakeCameras({});
        GetGraphicsCaps().npotSupport = m_NPOT;
        AudioTest::TearDown();
    }

private:
    int m_NPOT = 0;
};

// A frame whose pixel (x, y) has the bytes (x, y, row count, 255), rows top first.
std::vector<uint8_t> Frame(int width, int height)
{
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The y byte shows which row a pixel came from, which lets a test notice flipped rows.
            // Coordinates are cut to a byte, so they are unique only up to 256 pixels a side.
            uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(height);
            p[3] = 255;
        }
    return bgra;
}
} // namespace VideoTextureTestsLocal

using VideoTextureTestsLocal::Frame;
using VideoTextureTestsLocal::VideoTextureTest;

// Checks the three ways the sizes can come out. 640x480 without free sizes gets a 1024x512
// texture, a 641x481 buffer and scales 640/1024 = 0.625 and 480/512 = 0.9375. 512x512 is already a
// power of two and leaves no room for an edge. With npotSupport 2 texture, buffer and image are
// all 640x480.
TEST_F(VideoTextureTest, VideoMemoryRoundsToPowersOfTwoWithAnEdgeRowAndColumn)
{
    struct Case
    {
        int width, height, npot;
        int textureWidth, textureHeight, bufferWidth, bufferHeight;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {640, 480, 0, 1024, 512, 641, 481, 0.625f, 0.9375f},
        {512, 512, 0, 512, 512, 512, 512, 1.0f, 1.0f},
        {640, 480, 2, 640, 480, 640, 480, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Set before InitVideoMemory, which reads the capability when it picks the sizes.
        GetGraphicsCaps().npotSupport = c.npot;
        WebCamTexture& texture = Make<WebCamTexture>();
        texture.InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture.GetTextureWidth(), c.textureWidth) << c.width;
        EXPECT_EQ(texture.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(texture.GetBufferWidth(), c.bufferWidth);
        EXPECT_EQ(texture.GetBufferHeight(), c.bufferHeight);
        EXPECT_EQ(texture.GetUVScaleX(), c.scaleX);
        EXPECT_EQ(texture.GetUVScaleY(), c.scaleY);
        // Memory counts the whole texture, not just the image: 1024 * 512 * 4 = 2097152 bytes in
        // the first case.
        EXPECT_EQ(texture.GetRuntimeMemoryBytes(), c.textureWidth * c.textureHeight * 4);
        ASSERT_NE(texture.GetImageBuffer(), nullptr);
        EXPECT_EQ(texture.GetImageBuffer()[0], 255u) << "opaque black";
        EXPECT_TRUE(texture.DidUpdateThisFrame());
    }
}

// 2^20 pixels a side make about 2^40 pixels, far beyond the int limit on the byte count. Free
// sizes are switched on so that the numbers reach the check unrounded.
TEST_F(VideoTextureTest, SizesThatOverflowAreRefused)
{
    WebCamTexture& texture = Make<WebCamTexture>();
    GetGraphicsCaps().npotSupport = 2;
    texture.InitVideoMemory(1 << 20, 1 << 20);
    EXPECT_EQ(Log().Count("integer overflow in multiplication"), 1);
    EXPECT_EQ(texture.GetImageBuffer(), nullptr);
}

// The suffixes pile up, because each attempt adds to the name tried before. The third camera finds
// "Back Camera" taken, then "Back Camera 1", and ends as "Back Camera 1 2".
TEST_F(VideoTextureTest, CamerasOfTheSameNameGetNumbers)
{
    SetFakeCameras({{"Back Camera", false}, {"Back Camera", false}, {"Back Camera", false}, {"Front", true}});
    const std::vector<WebCamDeviceEntry> devices = GetWebCamDevices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, "Back Camera");
    EXPECT_EQ(devices[1].name, "Back Camera 1");
    EXPECT_EQ(devices[2].name, "Back Camera 1 2");
    EXPECT_TRUE(devices[3].frontFacing);
}

// Covers the default camera (empty name), a named one, an empty camera list and a name nobody has.
TEST_F(VideoTextureTest, PlayCapturesTheNamedCameraOrReportsItMissing)
{
    struct Case
    {
        std::vector<FakeCamera> cameras;
        const char* device;
        bool capturing;
        const char* error;
    };
    const Case cases[] = {
        {{{"Cam", false}}, "", true, nullptr},
        {{{"Cam", false}, {"Other", true}}, "Other", true, nullptr},
        {{},
         "",
         false,
         "No available webcams are found. Either there is no webcam connected, or they are all in use by other "
         "applications."},
        {{{"Cam", false}}, "Gone", false, "Cannot find webcam device Gone."},
    };
    for (const Case& c : cases)
    {
        SetFakeCameras(c.cameras);
        Log().Clear();
        WebCamTexture& texture = Make<WebCamTexture>();
        texture.SetDevice(c.device);
        texture.SetRequestedWidth(320);
        texture.SetRequestedFPS(24.9f);
        texture.Play();
        // Holds in the failing cases too: Play marks the texture as playing whether or not a
        // capture began, so only IsCapturing tells them apart.
        EXPECT_TRUE(texture.IsPlaying()) << c.device;
        EXPECT_EQ(texture.IsCapturing(), c.capturing) << c.device;
        if (c.error != nullptr)
            EXPECT_EQ(Log().Count(c.error), 1) << Log().Last();
        else
        {
            int width = 0, height = 0, fps = 0;
            GetCameraCaptureRequest(texture.GetController(), &width, &height, &fps);
            EXPECT_EQ(width, 320);
            EXPECT_EQ(fps, 24) << "the frame rate is passed truncated";
        }
        // After a failed Play there is no capture to end, and Stop must cope with that as well.
        texture.Stop();
        EXPECT_FALSE(texture.IsPlaying());
        EXPECT_FALSE(texture.IsCapturing());
    }
}

TEST_F(VideoTextureTest, FramesReachTheTextureAndItsPixelsAreReadOncePerFrame)
{
    SetFakeCameras({{"Cam", false}});
    WebCamTexture& texture = Make<WebCamTexture>();
    texture.Play();
    ASSERT_TRUE(texture.IsCapturing());
    // The push reports 1 while the capture runs and 0 when it is paused or stopped; the later
    // checks rest on this.
    EXPECT_EQ(PushFakeCameraFrame(0, 4, 3, Frame(4, 3)), 1);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(texture.DidUpdateThisFrame());
    EXPECT_EQ(texture.GetDataWidth(), 4);
    EXPECT_EQ(texture.GetDataHeight(), 3);
    const uint32_t* pixels = texture.GetImageBuffer();
    ASSERT_NE(pixels, nullptr);
    // A second call with no new frame must hand back the buffer without another camera read.
    texture.GetImageBuffer();
    EXPECT_EQ(GetFakeCameraReadCount(0), 1) << "the same frame was read twice";
    // Bottom row first: the first pixel is the frame's (0, 2).
    const uint8_t* first = reinterpret_cast<const uint8_t*>(pixels);
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(first[4], 1) << "the second pixel is x = 1";
    // The flag lasts for one update: this pass clears it, and no frame is waiting to set it again.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture.DidUpdateThisFrame()) << "no new frame came";
    // No update follows this push. GetImageBuffer still reads the frame, because the arrival of a
    // frame and not the update makes the pixels stale.
    PushFakeCameraFrame(0, 4, 3, Frame(4, 3));
    texture.GetImageBuffer();
    EXPECT_EQ(GetFakeCameraReadCount(0), 2);
    // Paused, the camera sends nothing; playing again, it does.
    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_EQ(PushFakeCameraFrame(0, 4, 3, Frame(4, 3)), 0);
    // Resumes the capture that Pause left in place.
    texture.Play();
    EXPECT_EQ(PushFakeCameraFrame(0, 4, 3, Frame(4, 3)), 1);
    BaseVideoTexture::StopVideoTextures();
    EXPECT_FALSE(texture.IsCapturing());
    EXPECT_EQ(PushFakeCameraFrame(0, 4, 3, Frame(4, 3)), 0);
}

// Turning readability on is accepted while stopped, whereas turning it off also needs a texture
// cache, which is not available here. Once playing, even true is refused, since that check comes
// first.
TEST_F(VideoTextureTest, ReadabilityCanChangeOnlyWhileStopped)
{
    SetFakeCameras({{"Cam", false}});
    WebCamTexture& texture = Make<WebCamTexture>();
    EXPECT_TRUE(texture.CanSetReadable(true));
    EXPECT_FALSE(texture.CanSetReadable(false));
    EXPECT_EQ(Log().Count("Can't change readable state because CVOpenGLESTextureCache is not supported."), 1);
    texture.Play();
    EXPECT_FALSE(texture.CanSetReadable(true));
    EXPECT_EQ(Log().Count("Can't change readable state while already playing."), 1);
    // The camera texture overrides the base format; 14 is the value of kTexFormatBGRA32.
    EXPECT_EQ(texture.GetVideoFormat(), 14);
    EXPECT_EQ(texture.GetVideoRotationAngle(), 0) << "landscape left, back camera";
    EXPECT_FALSE(texture.IsVideoVerticallyMirrored());
}

TEST_F(VideoTextureTest, EveryVideoTextureIsListedWhileItLives)
{
    // Only the difference matters, so textures that already exist do not disturb the test.
    const size_t before = BaseVideoTexture::GetVideoTextureCount();
    WebCamTexture& texture = Make<WebCamTexture>();
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), before + 1);
    SetFakeCameras({{"Cam", false}});
    texture.Play();
    // Destroyed while still playing, which makes the destructor end the capture itself.
    Destroy(texture);
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), before);
    EXPECT_EQ(PushFakeCameraFrame(0, 2, 2, Frame(2, 2)), 0) << "a destroyed texture still captures";
}
