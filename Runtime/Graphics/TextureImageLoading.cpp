/*
 * Decodes picture bytes into a texture by trying one codec after the other, falls back to a
 * built-in picture, then applies the readability flags and updates the texture.
 */
#include "Runtime/Graphics/TextureImageLoading.h"

#include <cstring>

#include "Runtime/Graphics/Image/ImageLoading.h"
#include "Runtime/Graphics/Image/JPEGCodec.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
// The error picture replaces the texture whole: no mip maps, one image.
bool LoadErrorPicture(Texture2D& texture)
{
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1))
        return false;
    ImageReference reference;
    if (!texture.GetImageReference(reference, 0, 0))
        return false;
    // A row is 8 pixels of 3 bytes, so 24. Copying by row lets the texture's rows be spaced
    // differently from the packed source.
    for (int row = 0; row < 8; ++row)
        std::memcpy(reference.GetRowPtr(row), GetErrorPictureRGB24() + row * 24, 24);
    return true;
}
} // namespace

bool LoadImageIntoTexture(Texture2D& texture, const void* bytes, size_t size, bool /*compress*/, bool markNonReadable)
{
    Texture2DDecodeTarget target(texture);
    // Each step runs only if the one before it failed. The error picture also leads to a true
    // result.
    if (!LoadJPEGIntoTexture(target, bytes, size) && !LoadPNGIntoTexture(target, bytes, size) &&
        !LoadErrorPicture(texture))
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.UpdateImageData();
    return true;
}
