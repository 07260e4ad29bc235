#pragma once

// Bitmap: a non-owning view of pixels (data points at the first byte of the
// top row). OwnedBitmap owns its pixels, with one spare pixel after the last
// row for the bilinear routines.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Image/PixelFormat.h"

struct Bitmap
{
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    PixelFormat format;
    uint8_t* data = nullptr;

    Bitmap() = default;
    Bitmap(int inWidth, int inHeight, int inRowBytes, const PixelFormat& inFormat, void* inData)
        : width(inWidth),
          height(inHeight),
          rowBytes(inRowBytes),
          format(inFormat),
          data(static_cast<uint8_t*>(inData))
    {
    }

    bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
};

struct OwnedBitmap : Bitmap
{
    OwnedBitmap(int inWidth, int inHeight, const PixelFormat& inFormat);
    ~OwnedBitmap();
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
};
