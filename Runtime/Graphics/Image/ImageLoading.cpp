/*
 * Offers the same bytes to each decoder in turn and, when both decline, sizes the target to 8x8
 * and copies in a picture built once from a character map.
 */
#include "Runtime/Graphics/Image/ImageLoading.h"

#include <cstring>

#include "Runtime/Graphics/Image/JPEGCodec.h"
#include "Runtime/Graphics/Image/PNGCodec.h"

namespace
{
// Top row first, as drawn; R red, W white.
const char* const kErrorPicture[8] = {
    "WWRRRRWW", "WRRWWRRW", "WRRWWRRW", "WWWWRRWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWRRWWW",
};

struct ErrorPicture
{
    uint8_t rgb[8 * 8 * 3];
    ErrorPicture()
    {
        for (int row = 0; row < 8; ++row)
        {
            // Texture rows run from the bottom of the picture.
            const char* pixels = kErrorPicture[7 - row];
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* p = rgb + (row * 8 + x) * 3;
                const bool red = pixels[x] == 'R';
                p[0] = 255;
                p[1] = red ? 0 : 255;
                p[2] = red ? 0 : 255;
            }
        }
    }
};
} // namespace

const uint8_t* GetErrorPictureRGB24()
{
    // Built on the first call and kept until the program ends, so the pointer handed out stays
    // valid for callers.
    static const ErrorPicture picture;
    return picture.rgb;
}

bool DecodeImageIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size)
{
    if (LoadJPEGIntoTexture(texture, bytes, size) || LoadPNGIntoTexture(texture, bytes, size))
        return true;
    if (!texture.InitTexture(8, 8, kTexFormatRGB24))
        return false;
    ImageReference reference;
    // The copies below write 24 bytes into each of 8 rows, so the target's real size and format
    // must match first.
    if (!texture.GetImageReference(reference) || reference.GetWidth() != 8 || reference.GetHeight() != 8 ||
        reference.GetFormat() != kTexFormatRGB24)
        return false;
    // Row by row, because the target's rows may lie further apart than 24 bytes.
    for (int row = 0; row < 8; ++row)
        std::memcpy(reference.GetRowPtr(row), GetErrorPictureRGB24() + row * 24, 24);
    return true;
}
