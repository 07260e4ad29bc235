#pragma once

// ImageReference: a non-owning view of uncompressed pixels, rows stored from
// the bottom of the picture upwards. Image: the same view owning its buffer.

#include <cstdint>

#include "Runtime/Graphics/Image/Blitter.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class ImageReference
{
public:
    ImageReference() = default;
    // Keeps data only for a non-null pointer, a positive size and an image format.
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + ptrdiff_t(y) * m_RowBytes; }
    bool IsValidImage() const { return m_Image != nullptr; }

    // The blitter's view; row 0 of the bitmap is row 0 of the image.
    Bitmap ToBitmap() const;

    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    ImageReference ClipImage(int x, int y, int width, int height) const;
    void FlipImageY();
    void BlitImageAt(int x, int y, const ImageReference& source);

protected:
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    // Keeps the buffer when it is large enough (exactly as large when
    // shrinkAllowed); contents are not kept otherwise.
    void Reformat(int width, int height, int format, bool shrinkAllowed = false);
    void ResampleTo(int width, int height, int format, BlitMode mode = kBlitBilinear);

private:
    // Allocation rule: width > 0, height > 0, an image format; 16 spare bytes.
    static uint8_t* Allocate(int width, int height, int format);
    static void Free(uint8_t* data);
};
