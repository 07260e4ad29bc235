/*
 * Implements pixel views and the images that own their buffers. The view methods wrap their memory
 * in a Bitmap and leave the pixel work to the blitter, while Image adds allocation, moving and
 * reshaping. A null m_Image is the shared mark for "no pixels": the size fields may still be set,
 * and the view operations then do nothing or return an empty result.
 */
#include "Runtime/Graphics/Image/Image.h"

#include <algorithm>
#include <utility>

#include "Runtime/Core/Memory/MemoryMacros.h"

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format),
      m_Width(width),
      m_Height(height),
      m_RowBytes(rowBytes)
{
    if (data != nullptr && width > 0 && height > 0 && IsImageTextureFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

Bitmap ImageReference::ToBitmap() const
{
    if (m_Image == nullptr)
        return Bitmap();
    return Bitmap(m_Width, m_Height, m_RowBytes, GetTextureFormatPixelFormat(m_Format), m_Image);
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    Bitmap dst = ToBitmap();
    Blit(dst, source.ToBitmap(), mode);
}

// The result shares this image's pixels and keeps its row stride, so it is usable only while that
// buffer lives. In an image 100 wide, x = 90 with width 20 gives 10 columns. An empty clip has a
// zero extent, for which the constructor drops the pointer.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    const int cx = std::clamp(x, 0, m_Width);
    const int cy = std::clamp(y, 0, m_Height);
    // Sums in 64 bits: a huge width must not wrap to a negative extent.
    const int cw = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(cx) + width, m_Width) - cx));
    const int ch = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(cy) + height, m_Height) - cy));
    return ImageReference(cw, ch, m_RowBytes, m_Format,
                          m_Image + ptrdiff_t(cy) * m_RowBytes + ptrdiff_t(cx) * TextureFormatBytesPerPixel(m_Format));
}

void ImageReference::FlipImageY()
{
    if (m_Image == nullptr)
        return;
    Bitmap bitmap = ToBitmap();
    FlipBitmapVertically(bitmap);
}

void ImageReference::BlitImageAt(int x, int y, const ImageReference& source)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    Bitmap dst = ToBitmap();
    BlitBitmapAt(dst, x, y, source.ToBitmap());
}

uint8_t* Image::Allocate(int width, int height, int format)
{
    if (width <= 0 || height <= 0 || !IsImageTextureFormat(format))
        return nullptr;
    // Each factor is widened before multiplying, since a product such as 30000 * 30000 * 4 does
    // not fit an int.
    const size_t bytes =
        size_t(width) * size_t(height) * size_t(TextureFormatBytesPerPixel(format)) + GetMaxPixelSize();
    return static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemNewDelete, bytes, 16));
}

void Image::Free(uint8_t* data)
{
    if (data != nullptr)
        ORVEX_FREE(kMemNewDelete, data);
}

Image::Image(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = TextureFormatRowBytes(width, format);
    m_Image = Allocate(width, height, format);
}

Image::~Image()
{
    Free(m_Image);
}

// The base copy takes the pointer too, so the source must be cleared or both destructors would
// free one buffer. Its size fields stay as they were.
Image::Image(Image&& other) noexcept
    : ImageReference(other)
{
    other.m_Image = nullptr;
}

Image& Image::operator=(Image&& other) noexcept
{
    if (this != &other)
    {
        Free(m_Image);
        ImageReference::operator=(other);
        other.m_Image = nullptr;
    }
    return *this;
}

void Image::Reformat(int width, int height, int format, bool shrinkAllowed)
{
    // Capacity is worked out from the current shape, not remembered. After shrinking within a kept
    // buffer, growing back therefore allocates anew.
    const int64_t oldCapacity = int64_t(m_Height) * m_RowBytes + TextureFormatBytesPerPixel(m_Format);
    const int newRowBytes = TextureFormatRowBytes(width, format);
    const int64_t newNeed = int64_t(newRowBytes) * height + TextureFormatBytesPerPixel(format);
    const bool keep = m_Image != nullptr && (shrinkAllowed ? oldCapacity == newNeed : oldCapacity >= newNeed);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = newRowBytes;
    // A negative size can make newNeed small enough to pass the capacity test, so the shape is
    // checked again here. A bad one falls through, and Allocate leaves the image without pixels.
    if (keep && width > 0 && height > 0 && IsImageTextureFormat(format))
        return;
    Free(m_Image);
    m_Image = Allocate(width, height, format);
}

void Image::ResampleTo(int width, int height, int format, BlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The old pixels are the source, so they must outlive the blit; the move assignment then frees
    // them and takes over the new buffer.
    Image resized(width, height, format);
    resized.BlitImage(*this, mode);
    *this = std::move(resized);
}
