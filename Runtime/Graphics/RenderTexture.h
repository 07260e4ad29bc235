#pragma once

// A texture the device draws into: a colour surface, an optional resolve
// surface for multisampling and a depth surface, created lazily (on first
// bind, grab or an explicit Create) and released explicitly. Settings cannot
// change while the surfaces exist. Also the binding of render textures (or
// the back buffer) as the device's current targets.
//
// Main thread only.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class RenderSurfaceBase;

// Render-texture format ids with a meaning of their own (others: the device's table).
enum RenderTextureFormatId
{
    kRTFormatDefaultColor = 0,
    kRTFormatDepthTexture = 1,
    kRTFormatDefaultHDR = 2,
    kRTFormatShadowMapTexture = 3,
    kRTFormatDeviceDefault = 7,
    kRTFormatDeviceDefaultHDR = 9,
    kRTFormatIdCount = 21,
};

// Depth-buffer formats.
enum RenderTextureDepthFormat
{
    kRTDepthNone = 0,
    kRTDepth16 = 1,
    kRTDepth24 = 2,
};

// Colour bytes per pixel of a render-texture format (0 outside 0-20).
int GetRenderTextureColorBytesPerPixel(int format);
// Bytes of the surfaces of one sample.
int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension,
                               bool mipMap);

// SetActive flags.
enum RenderTextureSetActiveFlags
{
    kRTSetActiveKeepViewport = 1 << 0,
    kRTSetActiveResolveAll = 1 << 1,
};

class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    // Object slots.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemoryBytes() override;

    // Texture slots.
    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageReference&, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    static bool IsEnabled();
    bool Create();
    void Release();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    void DiscardContents(bool color, bool depth);
    void ResolveAntiAliasedSurface();
    void GrabPixels(int x, int y, int width, int height);
    // Makes the texel height positive or negative, unless render textures
    // are sampled the way up they render.
    void CorrectVerticalTexelSize(bool positive);
    // Binds this texture to a texture property of the global sheet, with an
    // identity transform.
    void SetGlobalProperty(const char* name);

    // Setters refuse (with an error) while the surfaces exist.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetColorSurfaceRequest(bool request) { m_ColorSurfaceRequest = request; }
    void SetDepthSurfaceRequest(bool request) { m_DepthSurfaceRequest = request; }
    void SetDiscardOnReuse(bool discard) { m_DiscardOnReuse = discard; }
    void SetInvertProjectionWhenBound(bool invert) { m_InvertProjectionWhenBound = invert; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetDepthSurfaceRequest() const { return m_DepthSurfaceRequest; }
    bool GetDiscardOnReuse() const { return m_DiscardOnReuse; }
    bool IsDepthSampledAsTexture() const { return m_DepthSampledAsTexture; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorHandle; }
    RenderSurfaceBase* GetResolvedColorSurface() const { return m_ResolvedColorHandle; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthHandle; }
    int GetMemoryBytes() const { return m_MemoryBytes; }

    // Binds rt (the back buffer for null); flags: RenderTextureSetActiveFlags.
    static bool SetActive(RenderTexture* rt, int mipLevel = 0, int cubeFace = -1, int flags = 0);
    // Up to four colour surfaces and a depth surface; false when nothing changed.
    static bool SetActiveSurfaces(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                  RenderTexture** textures, int mipLevel, int cubeFace, int flags);
    static RenderTexture* GetActive();
    // Binds the back buffer and releases every render texture (device reset).
    static void ReleaseAll();
    static void ApplySRGBWrite(const RenderTexture* rt);
    // Every awakened render texture, most recent first.
    static RenderTexture* GetFirstInList() { return s_ListHead; }
    RenderTexture* GetNextInList() const { return m_ListNext; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_DepthFormat, "m_DepthFormat");
        transfer.Transfer(m_ColorFormat, "m_ColorFormat");
        transfer.Transfer(m_MipMap, "m_MipMap");
        transfer.Transfer(m_GenerateMips, "m_GenerateMips");
        transfer.Transfer(m_SRGB, "m_SRGB");
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    }

private:
    bool IsNativeDepthTexture() const;
    bool MipMapsAllowed() const;
    void UpdateTexelSize();
    void InsertInList();
    void RemoveFromList();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatDefaultColor;
    int32_t m_DepthFormat = kRTDepth24;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ColorSurfaceRequest = false;
    bool m_DiscardOnReuse = false;
    bool m_DepthSurfaceRequest = false;
    bool m_InvertProjectionWhenBound = true;
    bool m_DepthSampledAsTexture = false;
    TextureID m_DepthTexID = 0;
    RenderSurfaceBase* m_ColorHandle = nullptr;
    RenderSurfaceBase* m_ResolvedColorHandle = nullptr;
    RenderSurfaceBase* m_DepthHandle = nullptr;
    int32_t m_MemoryBytes = 0;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_InList = false;

    static RenderTexture* s_ListHead;
};
