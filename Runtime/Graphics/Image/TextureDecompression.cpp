/*
 * Decodes compressed textures to RGBA by sorting the format into a family (DXT, PVRTC or ETC) and
 * handing the blocks to that family's decoder. The overload with a source size checks the length
 * against CompressedSourceSize and then forwards to the one without, which validates format and
 * dimensions before touching memory. HasSoftwareDecoder guards both paths, so a new family has to
 * be added there, in the size calculation and in the dispatch. The only state kept between calls
 * is the set of formats already reported.
 */
#include "Runtime/Graphics/Image/TextureDecompression.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <squish.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
bool IsPowerOfTwo(int v)
{
    // v & (v - 1) clears the lowest set bit: 8 & 7 = 0 passes, 12 & 11 = 8 does not. Zero would
    // also pass, hence the v > 0 test.
    return v > 0 && (v & (v - 1)) == 0;
}

bool IsPVRTC(int format)
{
    // Relies on the PVRTC constants being consecutive, with the 2-bit formats first; the `<=
    // kTexFormatPVRTC_RGBA2` tests below depend on the same order.
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsETC(int format)
{
    return format == kTexFormatETC_RGB4 || (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8);
}

// One message per format and process: a texture read block by block would
// otherwise repeat it for every block.
void ReportNoDecoder(int format)
{
    static std::atomic<uint64_t> reported{0};
    // Formats outside 0..63 have no bit in the mask and are reported on each call; shifting by 64
    // or more would be undefined.
    const uint64_t bit = (format >= 0 && format < 64) ? uint64_t(1) << format : 0;
    // fetch_or returns the previous mask in the same atomic step, so of several threads meeting a
    // format at once just one logs it.
    if (bit != 0 && (reported.fetch_or(bit) & bit) != 0)
        return;
    char message[128];
    std::snprintf(message, sizeof(message), "Texture format %d has no software decoder; its pixels cannot be read",
                  format);
    ErrorString(message);
}

void DecodeDXT(int format, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
               uint8_t* destination)
{
    const int flags =
        format == kTexFormatDXT1 ? squish::kDxt1 : (format == kTexFormatDXT3 ? squish::kDxt3 : squish::kDxt5);
    // DXT1 blocks have 8 bytes; DXT3 and DXT5 add 8 bytes of alpha. The lambda swaps the arguments
    // because squish takes the output first.
    DecodeBlockGrid(width, height, source, format == kTexFormatDXT1 ? 8 : 16, dstWidth, dstHeight, destination,
                    [flags](const uint8_t* block, uint8_t* rgba) { squish::Decompress(rgba, block, flags); });
}
} // namespace

bool HasSoftwareDecoder(int format)
{
    return IsDXTTextureFormat(format) || IsPVRTC(format) || IsETC(format);
}

size_t CompressedSourceSize(int format, int width, int height)
{
    if (!HasSoftwareDecoder(format) || width <= 0 || height <= 0)
        return 0;
    if (IsPVRTC(format))
        return size_t(PVRTCSourceSize(format <= kTexFormatPVRTC_RGBA2, width, height));
    // Partial blocks count in full: 6x6 gives (9 / 4) * (9 / 4) = 2 * 2 blocks.
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    return blocks * size_t(CompressedBlockBytes(format));
}

bool DecompressTextureBlocks(int format, int width, int height, const void* source, int dstWidth, int dstHeight,
                             void* destination)
{
    // Tested before the dimensions, so an unsupported format returns false even for an empty
    // texture.
    if (!HasSoftwareDecoder(format))
    {
        ReportNoDecoder(format);
        return false;
    }
    // Nothing to decode counts as success, and the destination stays as it was.
    if (width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0 || source == nullptr || destination == nullptr)
        return true;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    if (IsPVRTC(format))
    {
        // The wrap-around addressing only works for powers of two.
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        {
            char message[128];
            std::snprintf(message, sizeof(message),
                          "PVRTC texture size %dx%d is not a power of two; it cannot be decoded", width, height);
            ErrorString(message);
            return false;
        }
        DecodePVRTCTexture(format <= kTexFormatPVRTC_RGBA2, width, height, src, dstWidth, dstHeight, dst);
        return true;
    }
    if (IsDXTTextureFormat(format))
    {
        DecodeDXT(format, width, height, src, dstWidth, dstHeight, dst);
        return true;
    }
    // ETC2 RGB extends ETC1 through sums that valid ETC1 blocks never produce, so one decoder
    // serves both.
    DecodeETC2Texture(format == kTexFormatETC_RGB4 ? kTexFormatETC2_RGB : format, width, height, src, dstWidth,
                      dstHeight, dst);
    return true;
}

bool DecompressTextureBlocks(int format, int width, int height, size_t sourceSize, const void* source, int dstWidth,
                             int dstHeight, void* destination)
{
    // Unsupported formats, empty sizes and PVRTC sizes that are not powers of two skip the length
    // check, so the call below gives them their own result and message.
    if (HasSoftwareDecoder(format) && width > 0 && height > 0 &&
        (!IsPVRTC(format) || (IsPowerOfTwo(width) && IsPowerOfTwo(height))) &&
        sourceSize < CompressedSourceSize(format, width, height))
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Compressed texture data is too short: %zu bytes for a %dx%d texture of format %d", sourceSize,
                      width, height, format);
        ErrorString(message);
        return false;
    }
    return DecompressTextureBlocks(format, width, height, source, dstWidth, dstHeight, destination);
}
