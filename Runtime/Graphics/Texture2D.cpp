/*
 * Keeps a 2D texture's pixels in memory and copies them to the device. Pixels arrive through
 * InitTexture or from a stream through Transfer; UploadTexture then sends them as they are, or as
 * enlarged copies when the device cannot take the size. A texture therefore has two device ids,
 * the second for a padded copy beside the scaled one. The memory buffer is owned, borrowed from a
 * mapped file, or null, so pixel access calls OwnImageData first. Textures read on the loading
 * thread wait in a locked queue until ProcessPendingUploads runs.
 */
#include "Runtime/Graphics/Texture2D.h"

// Sections: construction and life cycle · sizes · InitTexture · upload ·
// device reloads · loading-thread queue · pixel access · read-back and
// encoding · serialization.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ProgressSignal.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/JPEGCodec.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/ScreenReadPermission.h"
#include "Runtime/Graphics/TextureCaps.h"
#include "Runtime/Serialize/PersistentManager.h"

IMPLEMENT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
// Batches of queued uploads at least this large keep the queue locked while
// they upload, which holds the loading thread back.
constexpr size_t kLockedUploadBatchBytes = 524289;

const char* const kUnsupportedSetFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// Guards the pending list and each texture's m_PendingUploadIndex, which must agree: index i means
// the texture is entry i of the list, and -1 means it is not queued.
Mutex gPendingUploadsMutex;
std::vector<Texture2D*>& PendingUploads()
{
    static std::vector<Texture2D*> list;
    return list;
}

int BytesPerPixelForBuffer(int format)
{
    // This is the size of the spare pixel put after a buffer, 4 for RGBA32. Compressed formats
    // have no single-pixel size and get 0, so their buffers have no spare bytes.
    return IsCompressedTextureFormat(format) ? 0 : TextureFormatBytesPerPixel(format);
}

// One image with or without its full mip chain (saturates on overflow).
int64_t ImageBytes(int width, int height, int format, bool mipMap)
{
    return mipMap ? ComputeFullMipChainSize(width, height, format) : ComputeTextureImageSize(width, height, format);
}

int LevelCount(int width, int height, bool mipMap)
{
    return mipMap ? ComputeMipLevelCount(width, height, 1) : 1;
}

int Log2OfNextPowerOfTwo(int v)
{
    int p = 1;
    int log = 0;
    // Counts doublings until v is reached: 100 gives 7 (128), 64 gives 6, and 0 or 1 gives 0. The
    // limit of 30 keeps the shift within an int.
    while (p < v && log < 30)
    {
        p <<= 1;
        ++log;
    }
    return log;
}

int RoundUpTo(int value, int multiple)
{
    // 10 with a multiple of 4 gives 12, and 12 stays 12. The first test also avoids a division by
    // 0.
    return multiple <= 1 ? value : (value + multiple - 1) / multiple * multiple;
}

// A temporary buffer for one upload image (all its images and levels).
struct UploadImage
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int format = 0;
    int imageSize = 0; // bytes of all images
    int levels = 1;
    // True only for a buffer made by AllocateUploadImage. UploadTexture also lets this struct
    // point at m_Data, which FreeUploadImage must leave alone.
    bool owned = false;
};

void FreeUploadImage(UploadImage& image)
{
    if (image.owned && image.data != nullptr)
        ORVEX_FREE(kMemTexture, image.data);
    image.data = nullptr;
    image.owned = false;
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and life cycle

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    // The second id is taken up front, even if no padded copy is ever uploaded;
    // m_UnscaledTextureUploaded tells whether it holds anything.
    m_UnscaledTexID = TextureID(TextureDevice::CreateTextureID());
}

Texture2D::~Texture2D()
{
    // Out of the queue first, so ProcessPendingUploads cannot take a texture whose data is gone.
    // ReleaseData deletes both device textures while their ids are still held; the base destructor
    // frees m_TexID afterwards.
    RemoveFromPendingUploads();
    ReleaseData();
    UnregisterTextureID(m_UnscaledTexID);
    TextureDevice::FreeTextureID(m_UnscaledTexID);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An object made from code has no pixels until InitTexture runs, so leaving here avoids the
    // missing-memory error of UploadTexture.
    if ((mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) && m_Data == nullptr)
        return;
    // ProcessPendingUploads may have uploaded it already. By then the pixels of an unreadable
    // texture have been freed, and a second upload would only report an error.
    if ((mode & kDidLoadThreaded) != 0 && m_TextureUploaded)
        return;
    UploadTexture(false);
}

void Texture2D::AwakeOnLoadingThread()
{
    // Only queued: the main thread takes the queue at its next loading step
    // (the lock is held no longer than a push), so the loader need not
    // stand aside for it.
    Mutex::AutoLock lock(gPendingUploadsMutex);
    std::vector<Texture2D*>& list = PendingUploads();
    // A texture already in the list is not added again, since its index can describe one position
    // only.
    if (m_PendingUploadIndex < 0)
    {
        m_PendingUploadIndex = int(list.size());
        list.push_back(this);
    }
}

int Texture2D::GetRuntimeMemoryBytes()
{
    return m_Data != nullptr ? int(GetRawImageDataSize()) : 0;
}

uint8_t* Texture2D::AllocateImageData(size_t bytes) const
{
    // FreeImageData picks the label by the same test. The two must stay alike, because a buffer is
    // freed under the label it was allocated with.
    const MemLabelId label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    // At least one byte is asked for, so an empty texture still gets a real pointer and null means
    // out of memory.
    return static_cast<uint8_t*>(
        LabelAlloc(std::max<size_t>(bytes, 1), 32, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

void Texture2D::FreeImageData()
{
    // Borrowed bytes belong to the mapped file: dropping the shared source is all they need, and
    // LabelFree must not see a pointer its allocator did not give out.
    if (m_BorrowedSource != nullptr)
    {
        m_BorrowedSource.reset();
        m_BorrowedLength = 0;
    }
    else if (m_Data != nullptr)
        LabelFree(m_Data, GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
    m_Data = nullptr;
}

void Texture2D::CopyBorrowedImageData() const
{
    // The copy a read makes: the bytes and a zeroed pixel past them.
    const size_t bpp = size_t(BytesPerPixelForBuffer(m_TextureFormat));
    uint8_t* owned = AllocateImageData(m_BorrowedLength + bpp);
    if (owned != nullptr)
    {
        std::memcpy(owned, m_Data, m_BorrowedLength);
        std::memset(owned + m_BorrowedLength, 0, bpp);
    }
    else
        ErrorStringObject(FormatString("Texture '%s' can not be read: out of memory", GetName()), GetInstanceID());
    // After a failed allocation this is null and the texture counts as one without pixels. The
    // source is let go only now, because the copy above reads from the memory it keeps open.
    m_Data = owned;
    m_BorrowedSource.reset();
    m_BorrowedLength = 0;
}

void Texture2D::ReleaseData()
{
    FreeImageData();
    DeleteDeviceTextures();
}

void Texture2D::DeleteDeviceTextures()
{
    // Removes the device contents but keeps both ids for a later upload, which the cleared flags
    // turn into a full one.
    if (m_TextureUploaded)
    {
        TextureDevice::DeleteTexture(m_TexID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        TextureDevice::DeleteTexture(m_UnscaledTexID);
        m_UnscaledTextureUploaded = false;
    }
}

// ---------------------------------------------------------------------------
// Sizes

int GetNextAllowedTextureSize(int size, bool hasMipMap, int format)
{
    // Whole blocks first, then a power of two where one is needed. With a granule of 4, 10 becomes
    // 12; that stays when NPOT sizes are usable and becomes 16 otherwise.
    int s = RoundUpTo(std::max(size, 0), GetTextureSizeGranule(format));
    const int npot = TextureCaps::NPOTSupport();
    if (IsCompressedTextureFormat(format) && npot < 2 && TextureCaps::CompressedNeedsPOTWithRestrictedNPOT())
        s = NextPowerOfTwo(s);
    // Support level 1 is enough without mip maps, while mipped textures need 2. CanUseNPOTSize
    // holds the same rule: if they differed, UploadTexture could send a size directly that this
    // function would enlarge.
    const bool npotUsable = hasMipMap ? npot == 2 : npot >= 1;
    return npotUsable ? s : NextPowerOfTwo(s);
}

bool Texture2D::CanUseNPOTSize() const
{
    const int npot = TextureCaps::NPOTSupport();
    if (IsCompressedTextureFormat(m_TextureFormat) && npot < 2 && TextureCaps::CompressedNeedsPOTWithRestrictedNPOT())
        return false;
    return m_MipMap ? npot == 2 : npot >= 1;
}

int Texture2D::CountMipmaps() const
{
    // Counted from the device size, so it can differ from the chain in memory: 100x100 has 7
    // levels, but 8 once enlarged to 128x128.
    return LevelCount(m_GLWidth, m_GLHeight, m_MipMap);
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    // Falls back to the main id when no separate padded copy was uploaded, as for textures sent at
    // their own size.
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

void Texture2D::UpdateDerivedSizes()
{
    // Has to run after each change of size, format or mip flag, since the mip count and the choice
    // of upload path rest on the values set here.
    m_PowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // Restricted NPOT support samples such textures with clamping only.
    if (!m_PowerOfTwo && !m_MipMap && TextureCaps::NPOTSupport() == 1 && m_Width > 0 && m_Height > 0)
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    m_GLWidth = GetNextAllowedTextureSize(m_Width, m_MipMap, m_TextureFormat);
    m_GLHeight = GetNextAllowedTextureSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f, m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f);
}

int Texture2D::SourceMipLevelFor(int destWidth, int destHeight) const
{
    // Counts the power-of-two steps from the texture to the destination, on the axis that shrinks
    // most. For a 100x100 texture, a 64x64 destination gives 7 - 6 = 1, the 50x50 level, and
    // 128x128 gives 0.
    const int m = std::max({0, Log2OfNextPowerOfTwo(m_Width) - Log2OfNextPowerOfTwo(destWidth),
                            Log2OfNextPowerOfTwo(m_Height) - Log2OfNextPowerOfTwo(destHeight)});
    // Without mip maps the buffer has level 0 only, so any smaller destination is filled from
    // that.
    const int last = m_MipMap ? ComputeMipLevelCount(m_Width, m_Height, 1) - 1 : 0;
    return std::min(m, last);
}

// ---------------------------------------------------------------------------
// InitTexture

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTexture)
{
    // The checks and the allocation come before any member changes, so a false return leaves the
    // texture as it was.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 1)
    {
        AssertString("InitTexture needs at least one image");
        return false;
    }
    const bool mipMap = (flags & kTextureInitMipMap) != 0;
    // Computed in 64 bits and refused once it no longer fits the int32 fields. A 4x4 RGBA32 image
    // without mip maps takes 64 bytes, and its buffer 68 with the spare pixel.
    const int64_t imageSize = ImageBytes(width, height, format, mipMap);
    const int64_t total = int64_t(imageCount) * imageSize;
    const int bpp = BytesPerPixelForBuffer(format);
    if (imageSize >= INT32_MAX || total + bpp > INT32_MAX)
        return false;

    uint8_t* newData = nullptr;
    // A native texture has its pixels on the device, so m_Data stays null and pixel access is
    // refused.
    if (nativeTexture == 0)
    {
        newData = AllocateImageData(size_t(total + bpp));
        if (newData == nullptr)
            return false;
        // New contents are the same on each run but not zero, so a caller has to write the pixels
        // before uploading them.
        std::memset(newData, 0xCD, size_t(total + bpp));
    }

    // The old buffer goes in any case (nothing refers to it any more); the
    // device copy only when the caller does not keep it.
    FreeImageData();
    // The FreeImageData call inside ReleaseData finds nothing left to free. With the flag set, the
    // upload that follows can update the existing device texture in place.
    if ((flags & kTextureInitKeepDeviceTexture) == 0)
        ReleaseData();
    // Comes after ReleaseData, which would otherwise delete the texture just registered under
    // m_TexID.
    if (nativeTexture != 0)
        TextureDevice::RegisterNativeTexture(m_TexID, nativeTexture);

    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int32_t(imageSize);
    m_Data = newData;
    m_MipMap = mipMap;
    m_CreationFlags = flags;
    m_ImageCount = imageCount;
    UpdateDerivedSizes();
    return true;
}

bool Texture2DDecodeTarget::InitTexture(int width, int height, int format)
{
    // Keeps the current mip setting, but goes back to one image and drops the old device copy.
    return m_Texture.InitTexture(width, height, format, m_Texture.HasMipMap() ? kTextureInitMipMap : 0, 1);
}

// ---------------------------------------------------------------------------
// Upload

bool Texture2D::ExtractLevel(ImageReference& destination, int imageIndex, bool padded) const
{
    // May replace a borrowed buffer by an owned copy even in a const method, so m_Data must be
    // read after this call.
    OwnImageData();
    if (m_Data == nullptr)
    {
        ErrorString(IsCompressedTextureFormat(m_TextureFormat) ? "Texture data can not be accessed"
                                                               : "Texture is not accessible.");
        return false;
    }
    if (!destination.IsValidImage() || imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    const int level = SourceMipLevelFor(destination.GetWidth(), destination.GetHeight());
    const int width = std::max(1, m_Width >> level);
    const int height = std::max(1, m_Height >> level);
    // Images lie one after another, m_CompleteImageSize apart, each with its levels from the
    // largest to the smallest.
    const uint8_t* source = m_Data + size_t(imageIndex) * size_t(m_CompleteImageSize) +
                            size_t(ComputeMipChainSize(m_Width, m_Height, m_TextureFormat, level));

    // Declared outside the branch because sourceImage may refer to its pixels until the blit at
    // the end.
    Image decoded;
    ImageReference sourceImage;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        const int block = TextureFormatBlockSize(m_TextureFormat);
        // The decoder works on whole blocks: with 4x4 blocks, a 2x1 level is decoded as 4x4 and
        // then clipped back to 2x1.
        const int blockWidth = RoundUpTo(std::max(width, block), block);
        const int blockHeight = RoundUpTo(std::max(height, block), block);
        decoded.Reformat(blockWidth, blockHeight, kTexFormatRGBA32);
        if (!decoded.IsValidImage() ||
            !DecompressTextureBlocks(m_TextureFormat, blockWidth, blockHeight,
                                     size_t(ComputeTextureImageSize(width, height, m_TextureFormat)), source,
                                     blockWidth, blockHeight, decoded.GetImageData()))
            return false;
        sourceImage = decoded.ClipImage(0, 0, width, height);
    }
    else
    {
        sourceImage = ImageReference(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                                     const_cast<uint8_t*>(source));
        if (!sourceImage.IsValidImage())
            return false;
    }
    if (padded)
    {
        // Padded pixels keep their size, and PadImageBorder fills what lies beyond width and
        // height. In the other case the level is stretched over the whole destination.
        destination.BlitImage(sourceImage, kBlitCopy);
        PadImageBorder(destination, width, height);
    }
    else
        destination.BlitImage(sourceImage, kBlitBilinear);
    return true;
}

bool Texture2D::ExtractImage(ImageReference& image, int imageIndex) const
{
    return ExtractLevel(image, imageIndex, false);
}

namespace
{
// Fills every image and level of `target` from the texture through `fill`.
template <class Fill>
void FillUploadImage(UploadImage& target, int imageCount, Fill fill)
{
    if (target.data == nullptr)
        return;
    // imageSize covers all images, so this share is the distance from one to the next.
    const int perImage = target.imageSize / std::max(imageCount, 1);
    for (int image = 0; image < imageCount; ++image)
    {
        uint8_t* base = target.data + size_t(image) * size_t(perImage);
        for (int level = 0; level < target.levels; ++level)
        {
            // Levels follow from the target's own size, with the short side held at 1: 128x32 goes
            // through 8x2 and 4x1 to 2x1 and 1x1.
            const int width = std::max(1, target.width >> level);
            const int height = std::max(1, target.height >> level);
            fill(image, base + ComputeMipChainSize(target.width, target.height, target.format, level), width, height);
        }
    }
}

// With sizesOnly the image gets its sizes and no texels (data stays null).
bool AllocateUploadImage(UploadImage& image, int imageCount, bool mipMap, bool sizesOnly)
{
    const int64_t perImage = ImageBytes(image.width, image.height, image.format, mipMap);
    const int64_t total = perImage * imageCount;
    const int bpp = BytesPerPixelForBuffer(image.format);
    // The limit of InitTexture is tested again because enlarging, say from 100x100 to 128x128, can
    // pass it.
    if (perImage >= INT32_MAX || total + bpp > INT32_MAX)
        return false;
    image.imageSize = int(total);
    image.levels = LevelCount(image.width, image.height, mipMap);
    // Success with null data: FillUploadImage then does nothing, and the device call still gets
    // correct sizes and level counts.
    if (sizesOnly)
        return true;
    image.data = static_cast<uint8_t*>(
        LabelAlloc(size_t(total + bpp), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    image.owned = image.data != nullptr;
    // Levels a layout cannot produce go to the device as zeros, never as
    // whatever the allocator left there.
    if (image.data != nullptr)
        std::memset(image.data, 0, size_t(total + bpp));
    return image.data != nullptr;
}
} // namespace

void Texture2D::UploadTexture(bool dontUseSubImage)
{
    // An empty texture is legal and is passed over without an error.
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_Data == nullptr)
    {
        ErrorString("No Texture memory available to upload");
        return;
    }
    if (!m_ReadAllowed)
        WithdrawScreenReadPermission();

    // Both structs start as views of m_Data with owned false, so freeing them at the end does
    // nothing unless a temporary copy took their place.
    UploadImage scaled;
    scaled.data = m_Data;
    scaled.width = m_Width;
    scaled.height = m_Height;
    scaled.format = m_TextureFormat;
    scaled.imageSize = int(GetRawImageDataSize());
    scaled.levels = LevelCount(m_Width, m_Height, m_MipMap);
    UploadImage padded = scaled;

    const int granule = GetTextureSizeGranule(m_TextureFormat);
    // The pixels can go out unchanged if both sides are whole blocks and the device takes the
    // size. With a granule of 4, 10x10 fails the first test; without NPOT support, 100x100 fails
    // the second.
    const bool direct = m_Width % granule == 0 && m_Height % granule == 0 && (m_PowerOfTwo || CanUseNPOTSize());
    if (direct)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    else
    {
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // A device that drops the texels needs no padded or scaled copies of them.
        const bool sizesOnly = TextureDevice::DiscardsTexels();
        if (!sizesOnly)
            OwnImageData();
        UploadImage paddedCopy;
        paddedCopy.format = m_TextureFormat;
        paddedCopy.width = GetNextAllowedTextureSize(m_Width, m_MipMap, m_TextureFormat);
        paddedCopy.height = GetNextAllowedTextureSize(m_Height, m_MipMap, m_TextureFormat);
        if (!AllocateUploadImage(paddedCopy, m_ImageCount, m_MipMap, sizesOnly))
        {
            ErrorString("No Texture memory available to upload");
            return;
        }
        FillUploadImage(paddedCopy, m_ImageCount,
                        [&](int image, uint8_t* data, int width, int height)
                        {
                            if (compressed)
                            {
                                // Only 4x4 blocks can be laid out again on a larger grid;
                                // other layouts (PVRTC, ASTC) leave the padded copy zero.
                                if (GetTextureSizeGranule(m_TextureFormat) != 4)
                                    return;
                                // The level is matched by size, not by number, since the enlarged
                                // copy can have one level more than the texture.
                                const int level = SourceMipLevelFor(width, height);
                                const uint8_t* source =
                                    m_Data + size_t(image) * size_t(m_CompleteImageSize) +
                                    size_t(ComputeMipChainSize(m_Width, m_Height, m_TextureFormat, level));
                                CopyCompressedBlocks(m_TextureFormat, source, std::max(1, m_Width >> level),
                                                     std::max(1, m_Height >> level), data, width, height, true);
                            }
                            else
                            {
                                ImageReference destination(width, height, TextureFormatRowBytes(width, m_TextureFormat),
                                                           m_TextureFormat, data);
                                ExtractLevel(destination, image, true);
                            }
                        });

        // Outside the padded usage mode the main id gets a stretched copy, which fills the whole
        // device texture, and the padded copy goes to the unscaled id.
        if (m_LightmapFormat != kTexUsageLightmapPadded)
        {
            UploadImage scaledCopy;
            // Stretching works on single pixels, which compressed blocks do not offer, so a
            // compressed texture is decoded and sent as RGBA32 here.
            scaledCopy.format = compressed ? int(kTexFormatRGBA32) : m_TextureFormat;
            scaledCopy.width = GetNextAllowedTextureSize(m_Width, m_MipMap, scaledCopy.format);
            scaledCopy.height = GetNextAllowedTextureSize(m_Height, m_MipMap, scaledCopy.format);
            if (!AllocateUploadImage(scaledCopy, m_ImageCount, m_MipMap, sizesOnly))
            {
                // Not yet handed over to padded, so the frees at the end would not reach it.
                FreeUploadImage(paddedCopy);
                ErrorString("No Texture memory available to upload");
                return;
            }
            FillUploadImage(scaledCopy, m_ImageCount,
                            [&](int image, uint8_t* data, int width, int height)
                            {
                                ImageReference destination(width, height,
                                                           TextureFormatRowBytes(width, scaledCopy.format),
                                                           scaledCopy.format, data);
                                ExtractLevel(destination, image, false);
                            });
            // Ownership moves with these plain assignments: the local structs are not freed, only
            // scaled and padded at the end.
            scaled = scaledCopy;
            padded = paddedCopy;
        }
        else
        {
            // Padded only: the device gets the padded copy under the main id.
            scaled = paddedCopy;
            m_GLWidth = paddedCopy.width;
            m_GLHeight = paddedCopy.height;
            SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
        }
    }

    const int colorSpace = GetActiveColorSpaceForDevice();
    const uint32_t deviceHint = (m_CreationFlags & kTextureInitDeviceHint) != 0 ? 2u : 0u;
    // The limit is held to the last level: a limit of 3 gives base level 3 in a chain of 8, but 0
    // for a texture with one level.
    const int baseLevel = std::min(GetMasterTextureLimit(), scaled.levels - 1);
    // The value 1 asks for a full upload instead of an update in place. It is needed when the
    // device has no texture under this id yet, whatever the caller passed.
    uint32_t uploadFlags = ((dontUseSubImage || !m_TextureUploaded) ? 1u : 0u) | deviceHint;
    TextureDevice::UploadTexture2D(m_TexID, m_TextureDimension, scaled.data, scaled.imageSize, scaled.width,
                                   scaled.height, scaled.format, scaled.levels, uploadFlags, baseLevel,
                                   m_LightmapFormat, colorSpace);
    RegisterTextureID(m_TexID);
    m_TextureSettings.Apply(m_TexID, m_TextureDimension, m_MipMap, colorSpace);
    m_TextureUploaded = true;

    // The second upload serves textures that were enlarged. Once its flag is set,
    // GetUnscaledTextureID returns this id instead of the main one.
    if ((m_Width != m_GLWidth || m_Height != m_GLHeight) && m_LightmapFormat != kTexUsageLightmapPadded)
    {
        uploadFlags = ((dontUseSubImage || !m_UnscaledTextureUploaded) ? 1u : 0u) | deviceHint;
        TextureDevice::UploadTexture2D(m_UnscaledTexID, m_TextureDimension, padded.data, padded.imageSize, padded.width,
                                       padded.height, padded.format, padded.levels, uploadFlags,
                                       std::min(GetMasterTextureLimit(), padded.levels - 1), m_LightmapFormat,
                                       colorSpace);
        RegisterTextureID(m_UnscaledTexID);
        m_TextureSettings.Apply(m_UnscaledTexID, m_TextureDimension, m_MipMap, colorSpace);
        m_UnscaledTextureUploaded = true;
    }

    FreeUploadImage(scaled);
    FreeUploadImage(padded);
    // An unreadable texture drops its pixels once the device has them. Uploading it again needs a
    // new read from disk, which UploadToGfxDevice asks for.
    if (!m_IsReadable)
    {
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    // The padded copy has its own device id and needs the same settings, or the two would be
    // sampled differently.
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), GetActiveColorSpaceForDevice());
}

void Texture2D::RebuildMipMap()
{
    OwnImageData();
    // CanRebuildMipMaps is asked last because it reports an error; a texture without pixels or mip
    // maps is passed over silently.
    if (m_Data == nullptr || !m_MipMap || !CanRebuildMipMaps(m_TextureFormat))
        return;
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_Data + size_t(image) * size_t(m_CompleteImageSize), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData()
{
    // Must come before the upload, which may free the pixels the smaller levels are built from.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataKeepMips()
{
    UploadTexture(false);
}

// ---------------------------------------------------------------------------
// Device reloads

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // A texture made unreadable at run time cannot be read again: its device
    // copy is all there is.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_Data != nullptr || m_IsReadable)
    {
        // Passing true forces a full upload, as the device texture may have been deleted. A
        // readable texture that has lost its pixels also ends here and gets the error of
        // UploadTexture.
        UploadTexture(true);
        return;
    }
    // Reading from disk brings back the stored settings, so filter or wrap changes made at run
    // time are saved here, put back afterwards and applied.
    const TextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

// ---------------------------------------------------------------------------
// Loading-thread queue

void Texture2D::RemoveFromPendingUploads()
{
    // Unloading many textures at once destroys each under this lock: a
    // search of the list per texture would make that quadratic.
    Mutex::AutoLock lock(gPendingUploadsMutex);
    if (m_PendingUploadIndex < 0)
        return;
    std::vector<Texture2D*>& list = PendingUploads();
    // The last entry moves into the freed place, so the list order can change. Removing B from A,
    // B, C, D gives A, D, C, and D's index becomes 1. If this texture is itself the last entry, it
    // is written over itself and popped; its index must therefore be set to -1 after the move.
    Texture2D* last = list.back();
    list[size_t(m_PendingUploadIndex)] = last;
    last->m_PendingUploadIndex = m_PendingUploadIndex;
    list.pop_back();
    m_PendingUploadIndex = -1;
}

void Texture2D::ProcessPendingUploads()
{
    gPendingUploadsMutex.Lock();
    std::vector<Texture2D*> batch;
    // The swap empties the shared list in one step, so textures queued from now on belong to the
    // next batch.
    batch.swap(PendingUploads());
    size_t bytes = 0;
    for (Texture2D* texture : batch)
    {
        // Reset under the lock: these textures count as not queued, so RemoveFromPendingUploads
        // does not touch the list for them and they can be queued again.
        texture->m_PendingUploadIndex = -1;
        bytes += size_t(std::max(texture->m_CompleteImageSize, 0));
    }
    // Two 256x256 RGBA32 textures without mip maps make 524288 bytes, one below the threshold, so
    // the lock is released before their upload.
    const bool holdLock = bytes >= kLockedUploadBatchBytes;
    if (!holdLock)
        gPendingUploadsMutex.Unlock();
    for (Texture2D* texture : batch)
        if (texture->m_Data != nullptr)
            texture->UploadTexture(false);
    if (holdLock)
        gPendingUploadsMutex.Unlock();
}

size_t Texture2D::GetPendingUploadCount()
{
    Mutex::AutoLock lock(gPendingUploadsMutex);
    return PendingUploads().size();
}

// ---------------------------------------------------------------------------
// Pixel access

bool Texture2D::GetImageReference(ImageReference& reference, int imageIndex, int mipLevel)
{
    OwnImageData();
    // Compressed data has no rows of single pixels to refer to. False comes without an error, so
    // callers add a message of their own.
    if (m_Data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= LevelCount(m_Width, m_Height, m_MipMap))
        return false;
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    // Points straight into m_Data: writes through it change the texture, and it goes stale when
    // the buffer is freed, as by InitTexture or the upload of an unreadable texture.
    reference = ImageReference(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                               m_Data + size_t(imageIndex) * size_t(m_CompleteImageSize) +
                                   size_t(ComputeMipChainSize(m_Width, m_Height, m_TextureFormat, mipLevel)));
    return reference.IsValidImage();
}

bool Texture2D::CheckHasPixelData() const
{
    if (m_Data != nullptr)
        return true;
    if (m_IsReadable)
        ErrorString(FormatString("Texture '%s' has no data", GetName()));
    else
        ErrorString(
            FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                         "can make the texture readable in the Texture Import Settings.",
                         GetName()));
    return false;
}

namespace
{
bool CheckImageIndex(const char* operation, int imageIndex, int imageCount)
{
    if (imageIndex >= 0 && imageIndex < imageCount)
        return true;
    ErrorString(FormatString("%s called on an undefined image (valid values are 0 - %d", operation, imageCount - 1));
    return false;
}
} // namespace

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData() || !CheckImageIndex("SetPixel", imageIndex, m_ImageCount))
        return;
    ImageReference reference;
    if (!GetImageReference(reference, imageIndex, 0))
    {
        ErrorString(IsCompressedTextureFormat(m_TextureFormat) ? kUnsupportedSetFormat
                                                               : "Unable to retrieve image reference");
        return;
    }
    // Changes memory only; the device shows the pixel after the next upload, for instance through
    // Apply.
    SetImagePixel(reference, x, y, m_TextureSettings.m_WrapMode == kTextureWrapClamp, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    OwnImageData();
    if (!CheckHasPixelData() || !CheckImageIndex("GetPixelBilinear", imageIndex, m_ImageCount))
        return white;
    // Level 0 sits at the start of its image, so the image offset alone finds it.
    return GetImagePixelBilinear(m_Data + size_t(imageIndex) * size_t(m_CompleteImageSize), m_Width, m_Height,
                                 m_TextureFormat, m_TextureSettings.m_WrapMode == kTextureWrapClamp, u, v);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors,
                          int imageIndex) const
{
    // An empty block succeeds before the other checks, even on a texture without pixels.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    OwnImageData();
    if (!CheckHasPixelData())
        return false;
    if (mipLevel < 0 || mipLevel >= LevelCount(m_Width, m_Height, m_MipMap))
    {
        ErrorString("Invalid mip level");
        return false;
    }
    if (!CheckImageIndex("GetPixels", imageIndex, m_ImageCount))
        return false;
    // Level 2 of a 100x50 texture is 25x12. The caller must give colors room for blockWidth *
    // blockHeight entries.
    return GetImagePixelBlock(m_Data + size_t(imageIndex) * size_t(m_CompleteImageSize) +
                                  size_t(ComputeMipChainSize(m_Width, m_Height, m_TextureFormat, mipLevel)),
                              std::max(1, m_Width >> mipLevel), std::max(1, m_Height >> mipLevel), m_TextureFormat, x,
                              y, blockWidth, blockHeight, colors);
}

bool Texture2D::ReadPixels32(int mipLevel, ColorRGBA32* pixels, size_t pixelCapacity) const
{
    OwnImageData();
    // Missing pixels give false without an error, unlike in GetPixels.
    if (m_Data == nullptr)
        return false;
    if (mipLevel < 0 || mipLevel >= LevelCount(m_Width, m_Height, m_MipMap))
    {
        ErrorString("Invalid mip level");
        return false;
    }
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    // Capacity counts pixels, not bytes: level 1 of a 64x32 texture needs 32 * 16 = 512.
    if (pixels == nullptr || pixelCapacity < size_t(width) * size_t(height))
    {
        ErrorString(FormatString("ReadPixels32 needs room for %d pixels", width * height));
        return false;
    }
    // There is no image offset, so this reads image 0.
    const uint8_t* level = m_Data + size_t(ComputeMipChainSize(m_Width, m_Height, m_TextureFormat, mipLevel));
    // Wraps the caller's array as an image, so the blit converts straight into it.
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, pixels);
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        ImageReference source(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                              const_cast<uint8_t*>(level));
        if (!source.IsValidImage())
        {
            ErrorString(kUnsupportedSetFormat);
            return false;
        }
        destination.BlitImage(source, kBlitCopy);
        return true;
    }
    // Blocks decode in whole blocks; only the level's own pixels reach the caller.
    const int block = TextureFormatBlockSize(m_TextureFormat);
    const int blockWidth = RoundUpTo(std::max(width, block), block);
    const int blockHeight = RoundUpTo(std::max(height, block), block);
    const size_t sourceSize = size_t(ComputeTextureImageSize(width, height, m_TextureFormat));
    if (blockWidth == width && blockHeight == height)
        return DecompressTextureBlocks(m_TextureFormat, width, height, sourceSize, level, width, height, pixels);
    // Decoding a 2x2 level with 4x4 blocks yields 16 pixels while the caller may have room for 4,
    // hence the temporary image.
    Image decoded(blockWidth, blockHeight, kTexFormatRGBA32);
    if (!decoded.IsValidImage() || !DecompressTextureBlocks(m_TextureFormat, blockWidth, blockHeight, sourceSize, level,
                                                            blockWidth, blockHeight, decoded.GetImageData()))
        return false;
    destination.BlitImage(decoded.ClipImage(0, 0, width, height), kBlitCopy);
    return true;
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipped,
                           bool reallyReadMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorString("Trying to read pixels out of bounds");
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorString("Negative read pixels rectangle width|height");
        return;
    }
    const bool renderTextureActive = TextureDevice::GetActiveRenderTexture(0) != nullptr;
    if (!TextureDevice::IsInsideFrame() && !renderTextureActive)
        ErrorString("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                                 m_ImageCount - 1));
        return;
    }
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24 &&
        m_TextureFormat != kTexFormatAlpha8)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return;
    }
    ImageReference reference;
    if (!GetImageReference(reference, imageIndex, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    // Without a render texture the caller's coordinates are relative to the window, so its origin
    // is added. This has to precede the clipping, since it can change the sign of x and y.
    if (!renderTextureActive)
    {
        const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
        x = int(float(x) + window.x);
        y = int(float(y) + window.y);
    }
    ClipRectToPositiveOrigin(x, y, width, height);
    // Reading 10 pixels to destX = 60 of a 64 wide texture leaves 4. Together with the clipping
    // above this can leave nothing, which ends quietly.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    TextureDevice::ReadbackImage(reference, x, y, width, height, destX, destY);
    if (flipped)
    {
        // The clip shares memory with the texture, so the flip works in place and touches only the
        // rectangle just read.
        ImageReference written = reference.ClipImage(destX, destY, width, height);
        written.FlipImageY();
    }
    if (reallyReadMipMaps && m_MipMap)
        RebuildMipMap();
}

bool Texture2D::EncodeTo(DynamicArray<uint8_t>& bytes, int kind, int quality)
{
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorString(kUnsupportedSetFormat);
        return false;
    }
    ImageReference reference;
    if (!GetImageReference(reference, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    // Kind 0 is PNG and 1 is JPEG, the only one that uses quality. Another value leaves this false
    // and ends in the error below.
    bool encoded = false;
    if (kind == 0)
        encoded = EncodeImageToPNG(reference, bytes);
    else if (kind == 1)
        encoded = EncodeImageToJPEG(reference, bytes, quality);
    if (!encoded)
        ErrorString(FormatString("Failed to encode to %s", kind == 0 ? "PNG" : "JPG"));
    return encoded;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Set before the upload, which frees the pixels of an unreadable texture. m_IsUnreloadable
        // then keeps ordinary reloads from deleting the device copy.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed formats take the other branch even when mip maps are asked for, which avoids the
    // error of CanRebuildMipMaps.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataKeepMips();
}

bool Texture2D::Resize(int width, int height, int format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorString("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // Old pixels are not carried over, the image count becomes 1 and the device copy is deleted.
    // The new pixels must be written and uploaded before the texture shows again.
    return InitTexture(width, height, format, hasMipMap ? kTextureInitMipMap : 0, 1);
}

// ---------------------------------------------------------------------------
// Serialization

bool Texture2D::CheckStoredLayout(int dataLength) const
{
    const char* problem = nullptr;
    // Size and format are tested first because the byte count below is computed from them.
    if (m_Width < 0 || m_Height < 0 || m_Width > kMaxTextureSide || m_Height > kMaxTextureSide)
        problem = "its size is out of range";
    else if (!IsValidTextureFormat(m_TextureFormat))
        problem = "its format is invalid";
    else if (m_ImageCount < 1)
        problem = "it has no image";
    else if (m_TextureDimension != GetClassDimension())
        problem = "its dimension is not its class's";
    else if (dataLength > 0)
    {
        // A 4x4 RGBA32 texture with 6 images and no mip maps must state 64 bytes per image and
        // bring 384. A length of 0 skips this test, so a texture stored without pixels can load.
        const int64_t expected = ImageBytes(m_Width, m_Height, m_TextureFormat, m_MipMap);
        if (int64_t(m_CompleteImageSize) != expected || int64_t(m_ImageCount) * expected != int64_t(dataLength))
            problem = "its image data does not match its size, format, mip maps and image count";
    }
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture '%s' can not be read: %s", GetName(), problem), GetInstanceID());
    return false;
}

void Texture2D::ReadImageData(StreamedBinaryRead& reader)
{
    CacheReadCursor& cursor = reader.GetCursor();
    uint32_t length = 0;
    const uint8_t* resourceBytes = nullptr;
    if (cursor.HasResourceImageSelection())
    {
        uint32_t offset = 0;
        // Here the stream holds just the length and offset of bytes kept in a resource. No blob
        // follows, which is why the error paths test resourceBytes before skipping one.
        cursor.Read(&length, 4);
        cursor.Read(&offset, 4);
        resourceBytes = static_cast<const uint8_t*>(GetResourceImageDataAt(cursor, offset, length));
        cursor.ClearResourceImageSelection();
        if (resourceBytes == nullptr)
            length = 0;
    }
    else
        reader.TransferTypeless(&length, "image data", 1);

    ReleaseData();
    // The flags are not part of the stored fields, so they are made again from the mip setting.
    m_CreationFlags = m_MipMap ? kTextureInitMipMap : 0;
    const int bpp = BytesPerPixelForBuffer(m_TextureFormat);
    // A stream cut short (the reader has reported it) or contents that do not
    // add up: the blob is skipped and the texture left empty.
    if (cursor.IsOutOfBounds() || !CheckStoredLayout(int(length)))
    {
        if (resourceBytes == nullptr)
            reader.TransferTypelessData(length, nullptr);
        // Leaves a valid empty texture: UploadTexture returns at once for size 0, and a usable
        // format and image count keep later size calculations in range.
        m_Width = m_Height = 0;
        m_CompleteImageSize = 0;
        m_ImageCount = std::clamp(m_ImageCount, 1, 6);
        if (!IsValidTextureFormat(m_TextureFormat))
            m_TextureFormat = kTexFormatARGB32;
        UpdateDerivedSizes();
        return;
    }
    if (length > 0 && resourceBytes == nullptr && length <= cursor.GetBytesLeft() && TextureDevice::DiscardsTexels())
    {
        // A device that drops the texels never reads them: the bytes stay
        // where they lie in the mapped file (kept open by the texture) until
        // a pixel access copies them (OwnImageData).
        if (std::shared_ptr<const void> source = reader.ShareInPlaceSource())
            if (const uint8_t* inPlace = cursor.ReadInPlace(length))
            {
                // ReadInPlace goes around TransferTypelessData, so the alignment after the blob is
                // asked for here.
                reader.Align();
                // The cast gives no leave to write: code that changes pixels must call
                // OwnImageData first. Borrowed bytes also have no spare pixel behind them.
                m_Data = const_cast<uint8_t*>(inPlace);
                m_BorrowedSource = std::move(source);
                m_BorrowedLength = length;
                UpdateDerivedSizes();
                return;
            }
    }
    if (length > 0)
    {
        m_Data = AllocateImageData(size_t(length) + size_t(bpp));
        if (m_Data == nullptr)
        {
            ErrorStringObject(FormatString("Texture '%s' can not be read: out of memory", GetName()), GetInstanceID());
            // The blob still has to be passed over, so that what follows in the stream is read
            // from the right place.
            if (resourceBytes == nullptr)
                reader.TransferTypelessData(length, nullptr);
            m_Width = m_Height = 0;
            m_CompleteImageSize = 0;
            UpdateDerivedSizes();
            return;
        }
        if (resourceBytes != nullptr)
            std::memcpy(m_Data, resourceBytes, length);
        else
            reader.TransferTypelessData(length, m_Data);
        // The spare pixel is not part of the stored bytes, so it is zeroed here, as
        // CopyBorrowedImageData does.
        std::memset(m_Data + length, 0, size_t(bpp));
    }
    UpdateDerivedSizes();
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    // Decided at compile time, because ReadImageData accepts only a StreamedBinaryRead and the
    // call would not compile for the other transfer types.
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        ReadImageData(transfer);
    else
    {
        // A texture whose pixels were freed after upload writes a length of 0.
        uint32_t length = m_Data != nullptr ? uint32_t(GetRawImageDataSize()) : 0;
        transfer.TransferTypeless(&length, "image data", 1);
        transfer.TransferTypelessData(length, m_Data);
    }
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order and types of these calls are the stored layout; changing them makes existing
    // binary data unreadable unless it is converted.
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    // Brings the stream back to its alignment after the flags, before the next integer.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    // Last, because ReadImageData checks the blob against the fields read above.
    TransferImageData(transfer);
}

// The template bodies are in this source file, so each transfer type used elsewhere needs an
// instantiation here, or linking fails.
template void Texture2D::Transfer(StreamedBinaryRead&);
template void Texture2D::Transfer(StreamedBinaryWrite&);
template void Texture2D::Transfer(ReferenceRemapper&);
template void Texture2D::Transfer(TypeTreeBuilder&);
