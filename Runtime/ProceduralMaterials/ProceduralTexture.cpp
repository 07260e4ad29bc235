#include "Runtime/ProceduralMaterials/ProceduralTexture.h"

#include <algorithm>

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"

IMPLEMENT_CLASS(ProceduralTexture)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

int ProceduralOutputFormatToTextureFormat(int format)
{
    switch (format)
    {
    case 0:
        return kTexFormatPVRTC_RGBA4;
    case 2:
        return kTexFormatPVRTC_RGB4;
    default:
        return kTexFormatRGBA32;
    }
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

ProceduralTexture::~ProceduralTexture()
{
    ProceduralMaterial* owner = m_Owner;
    // The owner by its instance id: a material destroyed first has cleared the cached pointer.
    if (owner == nullptr && m_SubstanceMaterial.GetInstanceID() != 0)
        owner = dynamic_cast<ProceduralMaterial*>(FindObjectByInstanceID(m_SubstanceMaterial.GetInstanceID()));
    if (owner != nullptr)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveMaterial(*owner);
    UnloadFromGfxDevice(false);
}

ProceduralTexture* ProceduralTexture::Create(AwakeFromLoadMode mode, MemLabelId label)
{
    auto* texture =
        static_cast<ProceduralTexture*>(Object::CreateObjectOfClass(kClassIDStatic, 0, label, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(mode);
    return texture;
}

void ProceduralTexture::UploadPixels(const uint8_t* pixels, int size, const ProceduralTextureParameters& parameters,
                                     bool newTexture, int skip, int colorSpace)
{
    TextureDevice::UploadTexture2D(m_TexID, 2, pixels, size, parameters.width, parameters.height,
                                   parameters.textureFormat, parameters.mipLevels, newTexture ? 1u : 0u, skip,
                                   m_LightmapFormat, colorSpace);
    RegisterTextureID(m_TexID);
    m_TextureFlags |= kUploaded;
}

void ProceduralTexture::UploadPlaceholder()
{
    if ((m_TextureFlags & kUploaded) != 0)
        UnloadFromGfxDevice(false);
    // ARGB32 bytes: opaque blue.
    static const uint8_t kBlue[4] = {0xFF, 0x00, 0x00, 0xFF};
    UploadPixels(kBlue, 4, ProceduralTextureParameters{1, 1, 1, kTexFormatARGB32}, true, 0, 0);
    m_UploadState = kProceduralUploadPlaceholder;
    m_TextureSettings.Apply(m_TexID, 2, false, 0);
}

void ProceduralTexture::UploadBakedData()
{
    if ((m_TextureFlags & kUploaded) != 0)
        UnloadFromGfxDevice(false);
    const int colorSpace = GetActiveColorSpaceForDevice();
    UploadPixels(m_BakedData.data(), int(m_BakedData.size()), m_BakedParameters, true, 0, colorSpace);
    m_UploadState = kProceduralUploadBaked;
    m_TextureSettings.Apply(m_TexID, 2, m_BakedParameters.mipLevels != 1, colorSpace);
    m_UploadedParameters = m_BakedParameters;
    std::vector<uint8_t>().swap(m_BakedData);
}

void ProceduralTexture::UploadGeneratedData(SubstanceGeneratedImage& image)
{
    if (image.mipCount == 0)
        image.mipCount = uint8_t(ComputeMipLevelCount(image.width, image.height, 1));
    const ProceduralTextureParameters parameters{image.width, image.height, image.mipCount, m_ResolvedFormat};
    const bool newTexture = !(m_UploadedParameters == parameters);
    if (newTexture)
        UnloadFromGfxDevice(false);
    const int size = ComputeMipChainSize(image.width, image.height, m_ResolvedFormat, image.mipCount);
    const int skip = std::min(GetMasterTextureLimit(), image.mipCount - 1);
    const int colorSpace = GetActiveColorSpaceForDevice();
    // A short buffer is never read past its end.
    if (int(image.pixels.size()) >= size)
        UploadPixels(image.pixels.data(), size, parameters, newTexture, skip, colorSpace);
    m_UploadedParameters = parameters;
    if (m_Owner != nullptr && (m_Owner->GetFlags() & kProceduralReadable) != 0 && m_ResolvedFormat == kTexFormatRGBA32)
    {
        const size_t top = std::min(image.pixels.size(), size_t(image.width) * image.height * 4);
        m_BakedData.assign(image.pixels.begin(), image.pixels.begin() + std::ptrdiff_t(top));
        m_BakedParameters = parameters;
    }
    if ((m_TextureFlags & kRebindPending) != 0)
        RebindInMaterial();
    m_TextureSettings.Apply(m_TexID, 2, image.mipCount != 1, colorSpace);
    m_UploadState = kProceduralUploadGenerated;
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    if ((m_TextureFlags & kUploaded) == 0)
        return;
    TextureDevice::DeleteTexture(m_TexID);
    m_TextureFlags &= ~uint32_t(kUploaded);
    m_UploadState = kProceduralUploadNothing;
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
        GetPersistentManager().ReloadFromDisk(this);
    else
        UploadBakedData();
}

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if ((mode & 0x2) == 0 && m_SubstanceMaterial.GetInstanceID() != 0 && m_Owner == nullptr)
        m_Owner = dynamic_cast<ProceduralMaterial*>(FindObjectByInstanceID(m_SubstanceMaterial.GetInstanceID()));
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_UploadState == kProceduralUploadNothing || m_UploadState == kProceduralUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_UploadState == kProceduralUploadNothing)
        UploadPlaceholder();
    ResolveFormat();
}

void ProceduralTexture::ResolveFormat()
{
    m_ResolvedFormat = ProceduralOutputFormatToTextureFormat(m_Format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::SetOwnerIfUnset(ProceduralMaterial* material)
{
    if (m_Owner == nullptr)
        m_Owner = material;
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* clone = Create(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    clone->m_SubstanceMaterial.SetInstanceID(material ? material->GetInstanceID() : 0);
    clone->m_Owner = material;
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_AlphaSourceUID = source.m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = source.m_Mipmaps;
    clone->m_Format = source.m_Format;
    clone->m_ResolvedFormat = source.m_ResolvedFormat;
    clone->m_SourceTextureID = source.GetTextureID();
    clone->SetName(source.GetName());
    clone->m_TextureFlags |= kRebindPending;
    clone->SetUsageMode(source.GetUsageMode());
    clone->SetStoredColorSpace(source.GetStoredColorSpace());
    return clone;
}

void ProceduralTexture::RebindInMaterial()
{
    if (m_Owner != nullptr)
        for (auto& [name, env] : m_Owner->GetSavedProperties().m_TexEnvs)
        {
            auto* bound = dynamic_cast<Texture*>(FindObjectByInstanceID(env.m_Texture.GetInstanceID()));
            if (bound != nullptr && bound->GetTextureID() == m_SourceTextureID)
                m_Owner->SetTexture(name.index, this);
        }
    m_TextureFlags &= ~uint32_t(kRebindPending);
}
