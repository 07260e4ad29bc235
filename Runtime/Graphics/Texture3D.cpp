/*
 * Keeps a volume texture's pixels in CPU memory and sends them to the graphics device. Pixels
 * storage is set up in two ways: InitTexture makes a new volume from code, and Transfer hands a
 * serialized one to ReadImageData. Both check the layout and drop the previous buffer and device
 * texture; Apply or AwakeAfterLoad then uploads. m_Data, m_DataSize and m_TextureUploaded have to
 * stay in step, because a null m_Data stops an upload and a cleared flag makes the next one a
 * first upload.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/Graphics/TextureCaps.h"

IMPLEMENT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
// A zero side counts as one, as in the level sizes.
bool IsPowerOfTwoOrZero(int v)
{
    return v == 0 || IsPowerOfTwo(v);
}

bool IsVolumeFormat(int format)
{
    return format <= kTexFormatAlpha16 && IsValidTextureFormat(format);
}

// Returns null when memory runs out, so callers have to test the result. At least one byte is
// requested, even for an empty size.
uint8_t* AllocateVolume(size_t bytes)
{
    return static_cast<uint8_t*>(LabelAlloc(std::max<size_t>(bytes, 1), 32, kMemTexture,
                                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
} // namespace

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    DeleteDeviceTexture();
    FreeData();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // With only the instantiate-or-create bits set and no pixels yet, there is nothing to send.
    if ((mode & ~kInstantiateOrCreateFromCodeAwakeFromLoad) != 0 || m_Data != nullptr)
        UploadToGfxDevice(false);
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? ComputeMipLevelCount(m_Width, m_Height, m_Depth) : 1;
}

// Adds up the levels, each side halving down to a floor of one. A 4x4x4 ARGB32 volume with mip
// maps has 64 + 8 + 1 pixels, so 292 bytes. The 64-bit bpp comes first in the product, which keeps
// the multiplication from overflowing 32 bits.
int64_t Texture3D::ComputeDataSize(int width, int height, int depth, int format, bool mipMap)
{
    const int levels = mipMap ? ComputeMipLevelCount(width, height, depth) : 1;
    const int64_t bpp = TextureFormatBytesPerPixel(format);
    int64_t size = 0;
    for (int i = 0; i < levels; ++i)
        size += bpp * std::max(width >> i, 1) * std::max(height >> i, 1) * int64_t(std::max(depth >> i, 1));
    // The limit leaves room for one more pixel because both allocations add a spare one behind the
    // data. The returned size, and so m_DataSize, does not count it.
    return size + bpp > INT32_MAX ? -1 : size;
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        LabelFree(m_Data, kMemTexture);
    m_Data = nullptr;
}

// Clearing the flag makes a second call harmless and tells UploadToGfxDevice that no device
// texture is left.
void Texture3D::DeleteDeviceTexture()
{
    if (m_TextureUploaded)
        TextureDevice::DeleteTexture(m_TexID);
    m_TextureUploaded = false;
}

// The current texture stays untouched until the new buffer exists, so a false return leaves the
// old pixels and size in place. The new contents are filler that callers overwrite through
// GetImageData before Apply.
bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMap)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    // The unsigned cast turns a negative width into a huge one, so one comparison covers both
    // ends.
    if (unsigned(width) > kMaxSide || height < 0 || height > kMaxSide || depth < 0 || depth > kMaxSide)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int64_t size = ComputeDataSize(width, height, depth, format, mipMap);
    const int bpp = TextureFormatBytesPerPixel(format);
    uint8_t* data = size < 0 ? nullptr : AllocateVolume(size_t(size + bpp));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(size + bpp));

    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipMap;
    FreeData();
    // The device texture was made for the old size and format; deleting it makes the next upload
    // count as a first one.
    DeleteDeviceTexture();
    m_Data = data;
    m_DataSize = uint32_t(size);
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadToGfxDevice(false);
}

void Texture3D::RebuildMipMap()
{
    // Without m_MipMap the buffer holds the top level only, so writing smaller levels would run
    // past its end.
    if (m_Data == nullptr || !m_MipMap || !CanRebuildMipMaps(m_Format))
        return;
    CreateMipMap(m_Data, std::max(m_Width, 1), std::max(m_Height, 1), std::max(m_Depth, 1), m_Format);
}

void Texture3D::UploadToGfxDevice(bool reupload)
{
    if (!TextureCaps::Has3DTexture() || m_Data == nullptr)
        return;
    // The flag is 1 for a forced upload or when no device texture exists, and 0 when an existing
    // one is refreshed.
    const uint32_t flags = (reupload || !m_TextureUploaded) ? 1u : 0u;
    TextureDevice::UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format,
                                   CountMipmaps(), flags);
    RegisterTextureID(m_TexID);
    ApplySettings();
    m_TextureUploaded = true;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteDeviceTexture();
}

bool Texture3D::ExtractImage(ImageReference& image, int) const
{
    if (m_Data == nullptr)
        return false;
    // The top level's first slice starts at m_Data, so a flat view over the buffer reaches it
    // without an offset.
    const int width = std::max(m_Width, 1);
    const int height = std::max(m_Height, 1);
    ImageReference slice(width, height, TextureFormatRowBytes(width, m_Format), m_Format, m_Data);
    image.BlitImage(slice, kBlitBilinear);
    return true;
}

bool Texture3D::CheckStoredLayout(uint32_t dataLength) const
{
    const char* problem = nullptr;
    // The order matters: sides and format are known to be in range before ComputeDataSize uses
    // them. Its -1 can never equal a length, so an oversized volume fails as a mismatch. A length
    // of zero passes, as a texture stored without pixels.
    if (!IsPowerOfTwoOrZero(m_Width) || !IsPowerOfTwoOrZero(m_Height) || !IsPowerOfTwoOrZero(m_Depth) ||
        unsigned(m_Width) > kMaxSide || unsigned(m_Height) > kMaxSide || unsigned(m_Depth) > kMaxSide)
        problem = "its size is out of range";
    else if (!IsVolumeFormat(m_Format))
        problem = "its format is invalid";
    else if (dataLength > 0 && int64_t(dataLength) != ComputeDataSize(m_Width, m_Height, m_Depth, m_Format, m_MipMap))
        problem = "its image data does not match its size, format and mip maps";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture3D '%s' can not be read: %s", GetName(), problem), GetInstanceID());
    return false;
}

void Texture3D::ReadImageData(StreamedBinaryRead& reader)
{
    uint32_t length = 0;
    reader.TransferTypeless(&length, "image data");
    FreeData();
    DeleteDeviceTexture();
    // Transfer has just filled this from the stream; it is set again below only once that many
    // bytes have a buffer.
    m_DataSize = 0;
    if (reader.GetCursor().IsOutOfBounds() || !CheckStoredLayout(length))
    {
        reader.TransferTypelessData(length, nullptr);
        // A rejected texture becomes an empty one. Its format is replaced only if invalid, so
        // later size lookups still get a usable one.
        m_Width = m_Height = m_Depth = 0;
        if (!IsVolumeFormat(m_Format))
            m_Format = kTexFormatARGB32;
    }
    else if (length > 0)
    {
        const int bpp = TextureFormatBytesPerPixel(m_Format);
        m_Data = AllocateVolume(size_t(length) + size_t(bpp));
        if (m_Data != nullptr)
        {
            reader.TransferTypelessData(length, m_Data);
            // The spare pixel is not in the stream, so it is cleared here.
            std::memset(m_Data + length, 0, size_t(bpp));
            m_DataSize = length;
        }
        else
        {
            ErrorStringObject(FormatString("Texture3D '%s' can not be read: out of memory", GetName()),
                              GetInstanceID());
            reader.TransferTypelessData(length, nullptr);
        }
    }
    SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored order, so moving one changes the data layout.
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_Depth, "m_Depth", 16);
    uint32_t format = uint32_t(m_Format);
    transfer.Transfer(format, "m_Format", 16);
    m_Format = int32_t(format);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    // The bool before this takes less than a full word; aligning keeps the next field on its
    // boundary.
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Reading needs its own path, since the buffer must be allocated and checked before bytes
    // arrive. The other transfers use the present buffer, with length zero if there is none.
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        ReadImageData(transfer);
    else
    {
        uint32_t length = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&length, "image data");
        transfer.TransferTypelessData(length, m_Data);
    }
}

// The template body lives in this source file, so each transfer type used elsewhere needs an
// instantiation here to link.
template void Texture3D::Transfer(StreamedBinaryRead&);
template void Texture3D::Transfer(StreamedBinaryWrite&);
template void Texture3D::Transfer(ReferenceRemapper&);
template void Texture3D::Transfer(TypeTreeBuilder&);
