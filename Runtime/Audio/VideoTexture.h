#pragma once

// Textures whose pixels come from a video source frame by frame. The web
// camera's texture is the one kind here: the camera hands over a native
// texture per frame, which the texture id is bound to; the pixels reach the
// CPU only when asked for. Every video texture is in a global list that the
// audio module's three hooks walk. Main thread, except the frame arrival
// (the camera's delivery).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture.h"

struct CameraCaptureController;

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    // Texture.
    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageReference& image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    int GetRuntimeMemoryBytes() override { return m_TextureWidth * m_TextureHeight * 4; }

    // Video operations, in their order.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    virtual void Update() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    bool IsPlaying() const { return m_Playing; }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetVideoFormat() const;
    // Whether the readable state may change to readable (the caller stores it on true).
    virtual bool CanSetReadable(bool readable) { return readable; }

    bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    bool DidUpdateThisFrame() const { return m_FrameUpdated; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }

    // The audio module's hooks over every video texture.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static size_t GetVideoTextureCount();

protected:
    // Creates the device texture; with uploadImage the image buffer goes in too.
    void CreateGfxTextureAndUploadData(bool uploadImage);
    void UploadImageBuffer();
    // Frees the block as it was allocated.
    void FreeImageBlock();

    uint32_t* m_ImageBuffer = nullptr;
    // The allocation the image buffer lies in (one row before it, for InitVideoMemory's).
    void* m_ImageBlock = nullptr;
    int m_DataWidth = 16;
    int m_DataHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    bool m_Playing = false;
    bool m_FrameUpdated = false;
    bool m_IsReadable = true;
    bool m_DeviceTextureMade = false;
};

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemLabelId label, ObjectCreationMode mode);
    virtual bool IsCapturing() const = 0;
    const std::string& GetDevice() const { return m_DeviceName; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }

protected:
    std::string m_DeviceName;
};

// One camera of the list: its unique name and whether it faces the user.
struct WebCamDeviceEntry
{
    std::string name;
    bool frontFacing;
};
// The cameras, names made unique (" 1", " 2", ... appended while taken).
std::vector<WebCamDeviceEntry> GetWebCamDevices();

class WebCamTexture : public BaseWebCamTexture
{
    REGISTER_DERIVED_CLASS(WebCamTexture, Texture)
public:
    WebCamTexture(MemLabelId label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    uint32_t* GetImageBuffer() override;
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    int GetVideoFormat() const override;
    bool CanSetReadable(bool readable) override;
    bool IsCapturing() const override { return m_Capturing; }

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    CameraCaptureController* GetController() const;

    // The camera's frame delivery (installed as the capture frame callback).
    static void OnFrame(void* userData, intptr_t nativeTexture);

    struct Capture
    {
        CameraCaptureController* controller = nullptr;
        intptr_t nativeTexture = 0;
        TextureID textureID = 0;
        bool newFrame = false;
        bool frameRead = false;
    };

private:
    void StartCapture();
    // -1 with the error message when the camera is not there.
    int FindDevice() const;

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    bool m_Capturing = false;
    Capture* m_Capture = nullptr;
};
