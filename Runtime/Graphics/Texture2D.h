#pragma once

// A 2D texture with its CPU image data: one or more images (a cubemap keeps
// six), each its mip levels one after another, rows bottom row first. The
// data reaches the device only through UploadTexture, which scales or pads
// sizes the device cannot take. Scripts read and write pixels through
// SetPixel, GetPixelBilinear, GetPixels, ReadPixels and Apply.
//
// Main thread, except AwakeOnLoadingThread (the loading thread queues the
// texture for upload).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// InitTexture flags.
enum TextureInitFlags
{
    kTextureInitMipMap = 1 << 0,
    // Keep the device texture of the previous contents (the atlas packer's
    // no-upload mode).
    kTextureInitKeepDeviceTexture = 1 << 2,
    // Handed to the device as upload flag bit 1.
    kTextureInitDeviceHint = 1 << 3,
};

// The largest side InitTexture accepts.
constexpr int kMaxTextureSide = 10000;

class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    // Object slots.
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    int GetRuntimeMemoryBytes() override;

    // Texture slots.
    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageReference& image, int imageIndex = 0) const override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool CanUseNPOTSize() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Texture2D slots.
    virtual void UploadTexture(bool dontUseSubImage);
    // flags: TextureInitFlags. nativeTexture: a texture made outside the
    // engine (its native name), taken over with no CPU data; 0 for none.
    virtual bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 1,
                             intptr_t nativeTexture = 0);
    virtual void UpdateImageData();
    virtual void UpdateImageDataKeepMips();
    virtual void RebuildMipMap();

    // Pixel access.
    // A view of one mip level of one image; false without data or for compressed formats.
    bool GetImageReference(ImageReference& reference, int imageIndex = 0, int mipLevel = 0);
    // True when there is CPU data; else logs why scripts cannot reach it.
    bool CheckHasPixelData() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    // colors[r * blockWidth + c] = pixel (x + c, y + r); rows bottom row first.
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors,
                   int imageIndex = 0) const;
    // The level as RGBA32, width x height of the level, into a buffer of
    // pixelCapacity pixels; false (nothing written) when it is too small.
    bool ReadPixels32(int mipLevel, ColorRGBA32* pixels, size_t pixelCapacity) const;
    // Copies a rectangle of the current render target into the CPU data.
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipped,
                    bool reallyReadMipMaps);
    // kind 0 PNG, 1 JPEG with the quality (0-100).
    bool EncodeTo(DynamicArray<uint8_t>& bytes, int kind, int quality);
    bool EncodeToPNG(DynamicArray<uint8_t>& bytes) { return EncodeTo(bytes, 0, 0); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    bool Resize(int width, int height, int format, bool hasMipMap);

    // Built-in textures (null before they are made).
    static Texture2D* GetWhiteTexture();
    static Texture2D* GetBlackTexture();

    // Uploads what the loading thread queued (main thread).
    static void ProcessPendingUploads();
    static size_t GetPendingUploadCount();

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    int GetCreationFlags() const { return m_CreationFlags; }
    uint8_t* GetRawImageData()
    {
        OwnImageData();
        return m_Data;
    }
    const uint8_t* GetRawImageData() const
    {
        OwnImageData();
        return m_Data;
    }
    // Bytes of all images.
    size_t GetRawImageDataSize() const { return size_t(m_ImageCount) * size_t(m_CompleteImageSize); }
    bool IsPowerOfTwoTexture() const { return m_PowerOfTwo; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    TextureID GetUnscaledID() const { return m_UnscaledTexID; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // What a stored texture must hold to be read: false (with an error) for
    // damaged contents. Cubemaps also require six images.
    virtual bool CheckStoredLayout(int dataLength) const;
    // The dimension every texture of the class has (a cubemap's is 4).
    virtual int GetClassDimension() const { return kTexDim2D; }
    void SetDimension(int dimension) { m_TextureDimension = dimension; }
    // Frees the CPU data (no device change).
    void FreeImageData();
    // Frees the CPU data and removes both device textures.
    void ReleaseData();
    void DeleteDeviceTextures();
    // Device size, texel size, power-of-two flag and the restricted-NPOT clamp
    // rule, from the data size.
    void UpdateDerivedSizes();
    // The source mip level that serves a destination level of this size.
    int SourceMipLevelFor(int destWidth, int destHeight) const;
    // Fills `destination` from image imageIndex, choosing the level as the
    // upload does; padded: unscaled copy with the border extended.
    bool ExtractLevel(ImageReference& destination, int imageIndex, bool padded) const;
    uint8_t* AllocateImageData(size_t bytes) const;
    // Before anything but the upload touches the pixels: data still left in
    // the file it was read from becomes the texture's own copy.
    void OwnImageData() const
    {
        if (m_BorrowedSource != nullptr)
            CopyBorrowedImageData();
    }

    // Read-only while m_BorrowedSource is set (see ReadImageData).
    mutable uint8_t* m_Data = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = kTexFormatARGB32;
    int32_t m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID = 0;
    int32_t m_ImageCount = 1;
    int32_t m_TextureDimension = 2;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_CreationFlags = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;

private:
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);
    void ReadImageData(class StreamedBinaryRead& reader);
    void CopyBorrowedImageData() const;
    void RemoveFromPendingUploads();

    // Keeps the mapped file that m_Data points into (null: m_Data is owned).
    mutable std::shared_ptr<const void> m_BorrowedSource;
    mutable size_t m_BorrowedLength = 0;

    // Where this texture sits in the pending-upload list, -1 when it is not
    // in it (guarded by the list's mutex); makes a removal constant time.
    int m_PendingUploadIndex = -1;
};

// The size the device receives for a side of this size (granule, NPOT support,
// compressed-format rules).
int GetNextAllowedTextureSize(int size, bool hasMipMap, int format);

// Decoding into a texture: the decoders see its first image's top level.
class Texture2DDecodeTarget : public ImageDecodeTarget
{
public:
    explicit Texture2DDecodeTarget(Texture2D& texture)
        : m_Texture(texture)
    {
    }
    int GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    int GetTextureFormat() const override { return m_Texture.GetTextureFormat(); }
    // Keeps the texture's mip map flag; one image.
    bool InitTexture(int width, int height, int format) override;
    bool GetImageReference(ImageReference& reference) override { return m_Texture.GetImageReference(reference, 0, 0); }

private:
    Texture2D& m_Texture;
};
