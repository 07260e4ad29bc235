#pragma once

// What the PNG and JPEG decoders fill: a texture (its first image, mip 0) or
// a plain Image. The decoders ask the target to take the picture's size and
// format and then write only through the reference it hands back.

#include "Runtime/Graphics/Image/Image.h"

// The largest picture side the decoders accept (the largest texture side);
// larger pictures are refused before anything is allocated for them.
constexpr int kMaxDecodedImageSize = 10000;

class ImageDecodeTarget
{
public:
    virtual ~ImageDecodeTarget() = default;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetTextureFormat() const = 0;
    // Re-shapes the target for one image of this size and format (contents
    // undefined). False when the target refuses, e.g. a size it cannot hold.
    virtual bool InitTexture(int width, int height, int format) = 0;
    // The writable view of the first image's top mip; false when there is none.
    virtual bool GetImageReference(ImageReference& reference) = 0;
};

// A target backed by an Image that refuses sizes above a limit.
class ImageBufferTarget : public ImageDecodeTarget
{
public:
    explicit ImageBufferTarget(Image& image, int maxSize = kMaxDecodedImageSize)
        : m_Image(image),
          m_MaxSize(maxSize)
    {
    }

    int GetDataWidth() const override { return m_Image.GetWidth(); }
    int GetDataHeight() const override { return m_Image.GetHeight(); }
    int GetTextureFormat() const override { return m_Image.GetFormat(); }
    bool InitTexture(int width, int height, int format) override
    {
        if (width <= 0 || height <= 0 || width > m_MaxSize || height > m_MaxSize)
            return false;
        m_Image.Reformat(width, height, format);
        return m_Image.IsValidImage();
    }
    bool GetImageReference(ImageReference& reference) override
    {
        reference = m_Image;
        return m_Image.IsValidImage();
    }

private:
    Image& m_Image;
    int m_MaxSize;
};
