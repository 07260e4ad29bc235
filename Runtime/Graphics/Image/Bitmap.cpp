/*
 * Allocates and frees the pixels of OwnedBitmap, with tightly packed rows; data stays null unless
 * both dimensions are positive.
 */
#include "Runtime/Graphics/Image/Bitmap.h"

#include <cstddef>

OwnedBitmap::OwnedBitmap(int inWidth, int inHeight, const PixelFormat& inFormat)
{
    width = inWidth;
    height = inHeight;
    format = inFormat;
    const int bpp = format.BytesPerPixel();
    rowBytes = width * bpp;
    if (width > 0 && height > 0)
        data = new uint8_t[size_t(rowBytes) * size_t(height) + size_t(bpp)];
}

OwnedBitmap::~OwnedBitmap()
{
    delete[] data;
}
