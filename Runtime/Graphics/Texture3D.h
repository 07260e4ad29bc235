#pragma once

// A volume texture: width x height x depth pixels of an uncompressed format
// (ids 1-9), every mip level largest first, each level its slices one after
// another. Sides are powers of two up to 1024.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class Texture3D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture3D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kMaxSide = 1024
    };

    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemoryBytes() override { return int(m_DataSize); }

    int GetDimension() const override { return kTexDim3D; }
    // The first slice of the top level, resampled into the image.
    bool ExtractImage(ImageReference& image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override { UploadToGfxDevice(false); }

    bool InitTexture(int width, int height, int depth, int format, bool mipMap);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    // Nothing on a device without volume textures.
    void UploadToGfxDevice(bool reupload);

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return m_Format; }
    uint8_t* GetImageData() { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Bytes of all levels; -1 when they do not fit 32 bits.
    static int64_t ComputeDataSize(int width, int height, int depth, int format, bool mipMap);
    bool CheckStoredLayout(uint32_t dataLength) const;
    void FreeData();
    void DeleteDeviceTexture();
    void ReadImageData(class StreamedBinaryRead& reader);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_TextureUploaded = false;
};
