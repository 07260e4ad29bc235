/*
 * Keeps textures whose image comes from video, and implements the one fed by a camera. The base
 * class works out texture and buffer sizes, holds the pixel block, uploads it and walks the list
 * of live textures to update, pause or stop them. The camera class starts a capture whose callback
 * marks a frame as arrived in a Capture record; Update then announces the frame, and
 * GetImageBuffer copies its pixels to memory only when asked. That record is shared with the
 * capture controller, so the controller is stopped before the record is deleted.
 */
#include "Runtime/Audio/VideoTexture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "Host/Media/CameraCapture.h"
#include "Runtime/Audio/AudioHost.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/Image.h"

IMPLEMENT_CLASS(WebCamTexture)

namespace VideoTextureCpp
{
// Opaque black in the video format's byte order (ARGB: alpha first).
constexpr uint32_t kBlackPixel = 255;
// A temporary block this small (in pixels) lives on the stack.
constexpr int kStackPixels = 500;

// Holds plain pointers it does not own: the base constructor adds a texture and the destructor
// removes it. As a function-local static the list is built on first use.
std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> list;
    return list;
}

// With a lower value, sizes are rounded up to powers of two.
bool TakesAnySize()
{
    return GetGraphicsCaps().npotSupport >= 2;
}
} // namespace VideoTextureCpp

// Base video texture

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    VideoTextureCpp::VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    // Leaves the list before anything is released, so a walk that starts later cannot meet a
    // half-destroyed texture.
    auto& list = VideoTextureCpp::VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FreeImageBlock();
    // The flag is set only by an upload made in this class. A native camera texture registered
    // under the id does not set it and is therefore not deleted here.
    if (m_DeviceTextureMade && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    UnregisterTextureID(m_TexID);
}

int BaseVideoTexture::GetVideoFormat() const
{
    return kTexFormatARGB32;
}

// Frees through m_ImageBlock, since m_ImageBuffer may point one row into the block and then is no
// address the allocator knows. Both pointers are cleared, so calling this again does nothing.
void BaseVideoTexture::FreeImageBlock()
{
    if (m_ImageBlock != nullptr)
        ORVEX_FREE(kMemTexture, m_ImageBlock);
    m_ImageBlock = nullptr;
    m_ImageBuffer = nullptr;
}

// Drops only the pixels in memory; the sizes and the device texture stay.
void BaseVideoTexture::ReleaseVideoMemory()
{
    FreeImageBlock();
}

// Sets up sizes, a black image if the texture is readable, and the device texture. A 640x480 image
// on a device that needs powers of two gets a 1024x512 texture and a 641x481 buffer.
void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_DataWidth = width;
    m_DataHeight = height;
    if (VideoTextureCpp::TakesAnySize())
    {
        m_TextureWidth = width;
        m_TextureHeight = height;
    }
    else
    {
        m_TextureWidth = NextPowerOfTwo(width);
        m_TextureHeight = NextPowerOfTwo(height);
    }
    // Room for an edge row and column repeated from the image, where the
    // texture has it.
    m_BufferWidth = m_DataWidth < m_TextureWidth ? m_DataWidth + 1 : m_TextureWidth;
    m_BufferHeight = m_DataHeight < m_TextureHeight ? m_DataHeight + 1 : m_TextureHeight;
    if (m_IsReadable)
    {
        // Refused first because one more row is counted below, and the height plus one must still
        // be an int.
        if (m_BufferHeight == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // Counted in 64 bits so that the product can be compared with the int limit before it is
        // used. A 641x481 buffer needs 641 * 482 = 308962 pixels, or 1235848 bytes.
        const int64_t count = int64_t(m_BufferWidth) * (int64_t(m_BufferHeight) + 1);
        if (count > INT_MAX || count * 4 > INT_MAX || count < 0)
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        FreeImageBlock();
        m_ImageBlock = ORVEX_MALLOC(kMemTexture, size_t(count) * 4);
        // The image starts one row into the block.
        m_ImageBuffer = static_cast<uint32_t*>(m_ImageBlock) + m_BufferWidth;
        std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_BufferWidth) * size_t(m_BufferHeight),
                  VideoTextureCpp::kBlackPixel);
    }
    CreateGfxTextureAndUploadData(false);
}

// Makes the device texture at its full size. With uploadImage false a padded texture stays black
// until UploadImageBuffer sends the image. The texture parameters and UV scale are set whether or
// not the texture is readable.
void BaseVideoTexture::CreateGfxTextureAndUploadData(bool uploadImage)
{
    const bool device = IsGfxDevice();
    // The stored colour space counts only while the host reports 1 as the active one; otherwise 0
    // is used.
    const int colorSpace = GetModule<IAudioHost>().GetActiveColorSpace() == 1 ? GetStoredColorSpace() : 0;
    auto uploadWhole = [&](const uint32_t* data)
    {
        if (!device)
            return;
        GfxDevice& gfx = GetGfxDevice();
        // The old texture under the id goes first, as its size may differ from the new one.
        gfx.DeleteTexture(m_TexID);
        gfx.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(data),
                            m_TextureWidth * m_TextureHeight * 4, m_TextureWidth, m_TextureHeight,
                            TextureFormat(GetVideoFormat()), 1, 1, 0, 0, colorSpace);
        m_DeviceTextureMade = true;
        RegisterTextureID(m_TexID);
    };
    if (m_IsReadable)
    {
        // A buffer exactly as large as the texture can be sent as it is. Any other needs a
        // temporary block of the texture's size, because uploadWhole reads that many pixels from
        // its argument.
        if (m_TextureWidth == m_BufferWidth && m_TextureHeight == m_BufferHeight && m_ImageBuffer != nullptr)
            uploadWhole(m_ImageBuffer);
        else
        {
            const size_t pixels = size_t(m_TextureWidth) * size_t(m_TextureHeight);
            uint32_t onStack[VideoTextureCpp::kStackPixels];
            std::vector<uint32_t> onHeap;
            uint32_t* block = onStack;
            // 16x16 is 256 pixels and stays on the stack; 32x16 is 512 and goes to the heap. The
            // vector is declared outside this branch so that it outlives the upload.
            if (pixels >= size_t(VideoTextureCpp::kStackPixels))
            {
                onHeap.resize(pixels);
                block = onHeap.data();
            }
            std::fill(block, block + pixels, VideoTextureCpp::kBlackPixel);
            uploadWhole(block);
            if (uploadImage)
                UploadImageBuffer();
        }
        m_FrameUpdated = true;
    }
    if (device)
        GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // The part of the texture the image covers: 640 of 1024 gives 0.625. Whoever draws the texture
    // has to scale by this to leave out the padding.
    SetUVScale(float(m_DataWidth) / float(m_TextureWidth), float(m_DataHeight) / float(m_TextureHeight));
    NotifyUVScaleChanged();
}

// Sends the buffer into the top-level corner of the existing texture. The repeated edge keeps
// bilinear filtering at the image border from blending in the black padding.
void BaseVideoTexture::UploadImageBuffer()
{
    if (m_ImageBuffer != nullptr)
    {
        // Repeat the last row and column into the extra ones.
        if (m_BufferHeight > m_DataHeight && m_BufferHeight > 1)
            std::memcpy(m_ImageBuffer + size_t(m_DataHeight) * m_BufferWidth,
                        m_ImageBuffer + size_t(m_DataHeight - 1) * m_BufferWidth, size_t(m_BufferWidth) * 4);
        // Runs after the row copy and over the buffer's full height, so the corner pixel is filled
        // too. For 640x480 in 641x481, row 479 is copied to row 480, then pixel 639 to pixel 640
        // in each of the 481 rows.
        if (m_BufferWidth > m_DataWidth && m_BufferWidth > 1)
            for (int y = 0; y < m_BufferHeight; ++y)
                m_ImageBuffer[size_t(y) * m_BufferWidth + m_DataWidth] =
                    m_ImageBuffer[size_t(y) * m_BufferWidth + m_DataWidth - 1];
        if (IsGfxDevice())
            GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                                  m_BufferWidth * m_BufferHeight * 4, 0, 0, 0, m_BufferWidth,
                                                  m_BufferHeight, TextureFormat(GetVideoFormat()), 0);
    }
    // Without a buffer, a readable texture has nothing new to show, while an unreadable one gets
    // its image by another way and counts as updated.
    m_FrameUpdated = m_ImageBuffer != nullptr ? true : !m_IsReadable;
}

// Copies the image without its repeated edge: the source has the data size, but its stride is the
// buffer's, 2564 bytes for a width of 641. Returns false when there are no pixels in memory, and
// does not fetch a camera frame itself.
bool BaseVideoTexture::ExtractImage(ImageReference& image, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    ImageReference source(m_DataWidth, m_DataHeight, m_BufferWidth * 4, GetVideoFormat(), m_ImageBuffer);
    image.BlitImage(source);
    return true;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    // An update may end a texture's frame source: walk a copy.
    const std::vector<BaseVideoTexture*> textures = VideoTextureCpp::VideoTextures();
    for (BaseVideoTexture* texture : textures)
    {
        // Cleared for paused and stopped textures as well, so a frame counts as new for one update
        // only. An Update must not destroy a texture, because the copied list holds plain
        // pointers.
        texture->m_FrameUpdated = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

// Nothing here remembers which textures were playing; each has to be started again with Play.
void BaseVideoTexture::PauseVideoTextures()
{
    const std::vector<BaseVideoTexture*> textures = VideoTextureCpp::VideoTextures();
    for (BaseVideoTexture* texture : textures)
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    const std::vector<BaseVideoTexture*> textures = VideoTextureCpp::VideoTextures();
    for (BaseVideoTexture* texture : textures)
    {
        // The frame source ends before the device texture is unloaded and made again. This happens
        // to every listed texture, playing or not.
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

size_t BaseVideoTexture::GetVideoTextureCount()
{
    return VideoTextureCpp::VideoTextures().size();
}

// Web camera

BaseWebCamTexture::BaseWebCamTexture(MemLabelId label, ObjectCreationMode mode)
    : BaseVideoTexture(label, mode)
{
}

// Lists the cameras with names made unique. Each camera adds exactly one entry, so a position in
// the result is also its place in the listing, which FindDevice hands on as the device index.
std::vector<WebCamDeviceEntry> GetWebCamDevices()
{
    std::vector<WebCamDeviceEntry> devices;
    // The lambda captures nothing, so that it can serve as a plain function pointer; the list
    // travels through the context argument.
    CameraCaptureListDevices(
        [](void* context, const char* name, bool frontFacing)
        {
            auto& list = *static_cast<std::vector<WebCamDeviceEntry>*>(context);
            std::string unique = name != nullptr ? name : "";
            auto taken = [&list](const std::string& n) {
                return std::any_of(list.begin(), list.end(),
                                   [&n](const WebCamDeviceEntry& entry) { return entry.name == n; });
            };
            // Each round adds to the name of the round before, so a third "Cam" becomes "Cam 1 2"
            // and not "Cam 2". The loop ends once no entry has the name.
            for (int attempt = 1; taken(unique); ++attempt)
                unique += " " + std::to_string(attempt);
            list.push_back(WebCamDeviceEntry{unique, frontFacing});
        },
        &devices);
    return devices;
}

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode)
    : BaseWebCamTexture(label, mode)
{
    // One static function serves all camera textures; the user data tells their captures apart.
    SetCameraCaptureFrameCallback(&WebCamTexture::OnFrame);
}

WebCamTexture::~WebCamTexture()
{
    // A texture still capturing stops its capture before the record goes.
    if (m_Capturing)
        Stop();
    delete m_Capture;
    m_Capture = nullptr;
}

// Null before a capture has begun and again after Stop.
CameraCaptureController* WebCamTexture::GetController() const
{
    return m_Capture != nullptr ? m_Capture->controller : nullptr;
}

// Returns the index of the camera to open, or -1 after logging why there is none. An empty name
// means the first camera. Names are compared in their unique form, so "Cam 1" selects the second
// of two cameras called "Cam".
int WebCamTexture::FindDevice() const
{
    const std::vector<WebCamDeviceEntry> devices = GetWebCamDevices();
    if (!m_DeviceName.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == m_DeviceName)
                return int(i);
        ErrorString("Cannot find webcam device " + m_DeviceName + ".");
        return -1;
    }
    if (devices.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications.");
        return -1;
    }
    return 0;
}

void WebCamTexture::StartCapture()
{
    // Frames come as native textures, so no pixel block is prepared for them; GetImageBuffer makes
    // one when pixels are wanted.
    m_IsReadable = false;
    const int index = FindDevice();
    if (index < 0)
        return;
    // Metal samples nothing from an id without a texture: until the first
    // frame arrives the id shows the device's placeholder.
    if (IsGfxDevice() && GetRealGfxDevice().GetRenderer() == kGfxRendererMetal)
        SetVideoTexturePlaceholderMTL(m_TexID);
    // The record has to exist before the controller, which receives it as user data for OnFrame.
    // The frame rate is cut to a whole number, 24.9 to 24.
    m_Capture = new Capture();
    m_Capture->textureID = m_TexID;
    m_Capture->controller =
        CameraCaptureCreate(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS), m_Capture);
    m_Capturing = m_Capture->controller != nullptr;
    // Here Stop only deletes the record and resets the state, as there is no controller to stop.
    if (!m_Capturing)
        Stop();
}

// Starts a capture or resumes a paused one, whose controller is kept. m_Playing becomes true even
// if no camera could be opened; a later Play then tries again, since m_Capturing is still false.
void WebCamTexture::Play()
{
    if (!m_Capturing)
        StartCapture();
    if (m_Capturing)
        CameraCaptureStart(m_Capture->controller);
    m_Playing = true;
}

// Keeps the controller, the record and the pixels, so the last image can still be read and Play
// can go on from here.
void WebCamTexture::Pause()
{
    if (m_Capturing)
        CameraCapturePause(m_Capture->controller);
    m_Playing = false;
}

void WebCamTexture::Stop()
{
    if (m_Capturing)
    {
        // The controller is stopped before the record is deleted below, because OnFrame writes
        // into that record. Calling Stop again is harmless: the flag is off and the pointer null.
        CameraCaptureStop(m_Capture->controller);
        m_Capturing = false;
        FreeImageBlock();
    }
    delete m_Capture;
    m_Capture = nullptr;
    m_Playing = false;
}

// Touches only the record, not the texture object, which is why the record carries its own copy of
// the texture id. The two flags are used up separately: Update clears newFrame, and GetImageBuffer
// sets frameRead.
void WebCamTexture::OnFrame(void* userData, intptr_t nativeTexture)
{
    Capture* capture = static_cast<Capture*>(userData);
    if (capture == nullptr)
        return;
    capture->nativeTexture = nativeTexture;
    capture->newFrame = true;
    capture->frameRead = false;
    if (IsGfxDevice())
        GetGfxDevice().RegisterNativeTexture(capture->textureID, nativeTexture);
}

// Turns an arrived frame into the updated flag. Several frames between two updates count as one,
// since only a flag is kept.
void WebCamTexture::Update()
{
    if (!m_Capturing || m_Capture == nullptr || !m_Capture->newFrame)
        return;
    GetCameraCaptureSize(m_Capture->controller, &m_DataWidth, &m_DataHeight);
    // Sizes are taken from the first frame only if InitVideoMemory or GetImageBuffer has not set
    // them already.
    if (m_BufferWidth == 0 && m_BufferHeight == 0)
    {
        m_BufferWidth = m_TextureWidth = m_DataWidth;
        m_BufferHeight = m_TextureHeight = m_DataHeight;
    }
    if (IsGfxDevice())
    {
        GfxDevice& gfx = GetGfxDevice();
        gfx.SetTexture(kShaderFragment, 0, 0, m_TexID, kTexDim2D, std::numeric_limits<float>::infinity());
        // OnFrame has put a native texture under this id, so filtering and wrapping are set for it
        // here.
        gfx.SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    }
    m_FrameUpdated = true;
    m_Capture->newFrame = false;
}

// Reads the camera's pixels on demand, at most once per frame. With no capture, or with the frame
// already read, it returns what is there, which may be null.
uint32_t* WebCamTexture::GetImageBuffer()
{
    if (m_Capture == nullptr || m_Capture->controller == nullptr || m_Capture->frameRead)
        return m_ImageBuffer;
    GetCameraCaptureSize(m_Capture->controller, &m_DataWidth, &m_DataHeight);
    // Returns before frameRead is set, so the next call tries again.
    if (m_DataWidth <= 0 || m_DataHeight <= 0)
        return m_ImageBuffer;
    // The camera is read into a block without padding, so a block laid out for a larger texture is
    // replaced. After a 1024x512 set-up, a 640x480 camera gets 640 * 480 * 4 = 1228800 bytes, and
    // the image starts at the head of the block.
    if (m_ImageBuffer == nullptr || m_TextureWidth != m_DataWidth || m_TextureHeight != m_DataHeight)
    {
        m_TextureWidth = m_BufferWidth = m_DataWidth;
        m_TextureHeight = m_BufferHeight = m_DataHeight;
        FreeImageBlock();
        m_ImageBlock = ORVEX_MALLOC(kMemTexture, size_t(m_DataWidth) * size_t(m_DataHeight) * 4);
        m_ImageBuffer = static_cast<uint32_t*>(m_ImageBlock);
    }
    OrvexCameraCaptureReadToMemory(m_Capture->controller, m_ImageBuffer, m_DataWidth, m_DataHeight);
    m_Capture->frameRead = true;
    return m_ImageBuffer;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    return OrvexCameraCaptureVideoRotationDeg(GetController());
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    return CameraCaptureIsFlipped(GetController());
}

// The uploads and ExtractImage in the base class ask this method how the bytes lie, so it must
// match what the camera read delivers.
int WebCamTexture::GetVideoFormat() const
{
    return kTexFormatBGRA32;
}

// The playing check comes first and refuses both values. While stopped, true is accepted at once;
// false needs a texture cache through which frames reach the device without a copy in memory.
bool WebCamTexture::CanSetReadable(bool readable)
{
    if (m_Playing)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable)
        return true;
    if (CameraCaptureHasVideoTextureCache())
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
