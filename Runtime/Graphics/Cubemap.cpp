/*
 * Adds the six-face rules to Texture2D: square power-of-two sides, one image per face and upload
 * as a single cube. InitTexture and CheckStoredLayout enforce the shape for new and for stored
 * cubemaps, and UploadTexture and RebuildMipMap check the face count again before they touch the
 * pixels. The faces lie one after another in m_Data, m_CompleteImageSize bytes apart.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"

IMPLEMENT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode)
    : Texture2D(label, mode),
      m_SourceTextures(kFaceCount)
{
    m_ImageCount = kFaceCount;
    SetDimension(kTexDimCUBE);
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, int format, int flags, int, intptr_t nativeTexture)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The caller's image count is ignored and kFaceCount passed instead, since the other methods
    // step through six faces.
    if (!Texture2D::InitTexture(width, width, format, flags, kFaceCount, nativeTexture))
        return false;
    SetDimension(kTexDimCUBE);
    return true;
}

void Cubemap::UploadTexture(bool reupload)
{
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
    // A damaged or empty cubemap has no six faces to hand over.
    if (m_Data == nullptr || m_ImageCount != kFaceCount)
        return;
    // The flag is 1 for a first or forced upload and 0 when an uploaded cube is only updated.
    const uint32_t flags = (reupload || !m_TextureUploaded) ? 1u : 0u;
    TextureDevice::UploadTextureCube(m_TexID, m_Data, kFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                                     GetGLWidth(), m_TextureFormat, CountMipmaps(), flags,
                                     GetActiveColorSpaceForDevice());
    RegisterTextureID(m_TexID);
    m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    // Without script access the pixels are not needed after the upload. The size goes to 0 with
    // them, so it does not describe memory that has been released.
    if (!m_IsReadable)
    {
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    OwnImageData();
    if (m_Data == nullptr || !m_MipMap || !CanRebuildMipMaps(m_TextureFormat))
        return;
    if (m_ImageCount != kFaceCount)
    {
        ErrorString("Cubemap must have 6 faces");
        return;
    }
    // Each face has its own mip chain, so levels are built inside one face and never mix pixels of
    // two.
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_Data + size_t(face) * size_t(m_CompleteImageSize), m_Width, m_Width, 1, m_TextureFormat);
}

bool Cubemap::CheckStoredLayout(int dataLength) const
{
    // The base check comes first; the face test only adds to what it accepted.
    if (!Texture2D::CheckStoredLayout(dataLength))
        return false;
    if (m_ImageCount == kFaceCount && m_Width == m_Height)
        return true;
    ErrorStringObject(FormatString("Cubemap '%s' can not be read: it needs six square faces", GetName()),
                      GetInstanceID());
    return false;
}
