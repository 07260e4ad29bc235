/*
 * Ties a texture's serialized setup to the image it has on the graphics device. A
 * SubstanceGeneratedImage filled by the worker reaches UploadGeneratedData on the main thread,
 * while the baked and placeholder images have upload methods of their own. The size and mip
 * getters answer from m_UploadedParameters, not from the serialized settings. Transfer stores the
 * setup and the baked image; owner, flags, upload state and resolved format exist only at run
 * time.
 */
#pragma once

// A 2D texture (class 186) whose image is one output of a procedural
// material. Until a generated image arrives it shows its baked image or an
// opaque blue 1 x 1 placeholder. Main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class ProceduralMaterial;

// An image the worker generated: every mip level of the texture's resolved
// format, one after the other. A mip count of 0 means the full chain.
struct SubstanceGeneratedImage
{
    std::vector<uint8_t> pixels;
    // 16 bits are enough because SubstanceSystem::Generate asks for sides of at most 1 << 12 =
    // 4096.
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 0;
};

struct ProceduralTextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
    // Compares all four fields. A field added to the struct joins the comparison by itself, but
    // has to be added to Transfer by hand.
    bool operator==(const ProceduralTextureParameters&) const = default;
};

enum ProceduralUploadState
{
    kProceduralUploadNothing = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

// Output format choice to device format: 0 PVRTC RGBA4, 2 PVRTC RGB4, 1 and 3 RGBA32.
int ProceduralOutputFormatToTextureFormat(int format);

class ProceduralTexture : public Texture
{
    REGISTER_DERIVED_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override { ResolveFormat(); }
    bool SkipReferencesInAssetGC() override { return false; }

    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageReference&, int = 0) const override { return false; }
    // Width, height and mip count are 0 as long as m_UploadedParameters holds its defaults.
    int GetDataWidth() const override { return m_UploadedParameters.width; }
    int GetDataHeight() const override { return m_UploadedParameters.height; }
    // Only a count of exactly 1 means no mips; the default count of 0 also answers true.
    bool HasMipMap() const override { return m_UploadedParameters.mipLevels != 1; }
    int CountMipmaps() const override { return m_UploadedParameters.mipLevels; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ProceduralTexture* Create(AwakeFromLoadMode mode, MemLabelId label);
    static ProceduralTexture* CloneForMaterial(ProceduralTexture& source, ProceduralMaterial* material);

    void UploadGeneratedData(SubstanceGeneratedImage& image);
    void UploadBakedData();
    void UploadPlaceholder();
    // Puts the defaults back, so the getters report 0 x 0 with 0 levels. The upload state and the
    // texture flags stay as they are.
    void InvalidateUploadedParameters() { m_UploadedParameters = ProceduralTextureParameters(); }
    void RebindInMaterial();
    void ResolveFormat();
    void SetOwnerIfUnset(ProceduralMaterial* material);
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    // Does nothing unless the caller is the current owner, so one material cannot detach a texture
    // that belongs to another. m_Owner is a raw pointer and must not outlive its material.
    void ForgetOwner(const ProceduralMaterial* material)
    {
        if (m_Owner == material)
            m_Owner = nullptr;
    }

    // The 64-bit UID holds two ids: the linked one in the low half, the package one in the high
    // half. 0x0000000500000007 gives linked id 7 and package id 5. Generate renders by the linked
    // id.
    uint32_t GetLinkedOutputID() const { return uint32_t(m_SubstanceTextureUID); }
    uint32_t GetPackageOutputID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    // Replaces the low half only: id 9 turns 0x0000000500000007 into 0x0000000500000009. The mask
    // must be 64 bits wide, since a 32-bit one would wipe the package id as well.
    void SetLinkedOutputID(uint32_t id) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xFFFFFFFFull) | id; }
    // The alpha source UID has the same layout as m_SubstanceTextureUID.
    uint32_t GetLinkedAlphaSourceID() const { return uint32_t(m_AlphaSourceUID); }
    uint32_t GetPackageAlphaSourceID() const { return uint32_t(m_AlphaSourceUID >> 32); }
    void SetLinkedAlphaSourceID(uint32_t id) { m_AlphaSourceUID = (m_AlphaSourceUID & ~0xFFFFFFFFull) | id; }
    void SetPackageAlphaSourceID(uint32_t id)
    {
        // The id is widened before the shift because shifting a 32-bit value by 32 is undefined.
        // The shift binds tighter than the |, so the kept low half is not moved.
        m_AlphaSourceUID = (m_AlphaSourceUID & 0xFFFFFFFFull) | uint64_t(id) << 32;
    }
    int GetResolvedFormat() const { return m_ResolvedFormat; }
    int GetUploadState() const { return m_UploadState; }
    const ProceduralTextureParameters& GetUploadedParameters() const { return m_UploadedParameters; }
    bool IsRebindPending() const { return (m_TextureFlags & kRebindPending) != 0; }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    // Not part of Transfer, so it is back at 0 in a newly loaded texture.
    uint32_t m_SelectionID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int32_t m_Mipmaps = 0;
    int32_t m_Format = 0;
    // m_BakedParameters describes these bytes; the two are serialized together and must be changed
    // together.
    std::vector<uint8_t> m_BakedData;
    ProceduralTextureParameters m_BakedParameters;

private:
    // Bits of m_TextureFlags, tested with a mask and therefore free to be set together.
    enum : uint32_t
    {
        kUploaded = 0x2,
        kRebindPending = 0x4,
    };
    // Puts pixels on the device with the texture's own settings.
    void UploadPixels(const uint8_t* pixels, int size, const ProceduralTextureParameters& parameters, bool newTexture,
                      int skip, int colorSpace);
    // Anything outside 0 to 3 falls back to 0: a stored 7 becomes 0, a stored 3 stays.
    void FixFormat()
    {
        if (m_Format > 3 || m_Format < 0)
            m_Format = 0;
    }

    // From here down is run-time state that Transfer leaves out.
    ProceduralMaterial* m_Owner = nullptr;
    uint32_t m_TextureFlags = 0;
    int32_t m_UploadState = kProceduralUploadNothing;
    int32_t m_ResolvedFormat = 0;
    ProceduralTextureParameters m_UploadedParameters;
    TextureID m_SourceTextureID = 0;
};

// The order of the fields and the Align calls are part of the stored layout, so a change here also
// changes what existing data is read as.
template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // Goes to NamedObject and passes over Texture, which is why the inherited settings, lightmap
    // format and color space are transferred by name below.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    // The bool takes one byte; the padding brings the next integer back to an aligned offset.
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    // Follows the transfer of m_Format directly, so code that runs after a load finds a value from
    // 0 to 3.
    FixFormat();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    // The baked bytes can end at any length, so the stream is padded before the parameters.
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
