#pragma once

// OrvexEngine.Texture, Texture2D and RenderTexture: textures made and painted
// from scripts. Pixel calls work on the CPU copy; Apply uploads it.

#include <vector>

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
// Numbered as the engine numbers its formats.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
};

enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

class Texture : public Object
{
    ORVEX_SCRIPT_OBJECT(Texture, Object)
public:
    virtual int32_t get_width() const { return Internal_GetWidth(Ref<Texture>(const_cast<Texture*>(this))); }
    virtual int32_t get_height() const { return Internal_GetHeight(Ref<Texture>(const_cast<Texture*>(this))); }
    void set_filterMode(FilterMode mode);

    static int32_t Internal_GetWidth(Ref<Texture> texture);
    static int32_t Internal_GetHeight(Ref<Texture> texture);
};

class Texture2D : public Texture
{
    ORVEX_SCRIPT_OBJECT(Texture2D, Texture)
public:
    // new Texture2D(width, height): ARGB32 with mipmaps.
    void Construct(int32_t width, int32_t height);
    void Construct(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    static Ref<Texture2D> New(int32_t width, int32_t height);
    static Ref<Texture2D> New(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    // Raises when the size or format is not valid; the native texture is gone then.
    static void Internal_Create(Ref<Texture2D> mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTex);

    static Ref<Texture2D> get_whiteTexture();
    TextureFormat get_format() const;

    void SetPixel(int32_t x, int32_t y, Color color);
    // Opaque white when the texture has nothing to sample.
    Color GetPixelBilinear(float u, float v);
    ScriptRuntime::ArrayRef<Color> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                             int32_t miplevel);
    ScriptRuntime::ArrayRef<Color> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight)
    {
        return GetPixels(x, y, blockWidth, blockHeight, 0);
    }
    // GetPixels of a block of at least one pixel into `out`, which is made the
    // block's size (for a reader of one block after another: no array each).
    void GetPixelsInto(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, std::vector<Color>& out);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Apply() { Apply(true, false); }
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    // Null when the texture cannot be encoded.
    ScriptRuntime::ArrayRef<uint8_t> EncodeToPNG();
};

class RenderTexture : public Texture
{
    ORVEX_SCRIPT_OBJECT(RenderTexture, Texture)
public:
    int32_t get_width() const override;
    int32_t get_height() const override;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::TextureFormat, "OrvexEngine.dll", "OrvexEngine", "TextureFormat")
ORVEX_SCRIPT_ENUM(OrvexEngine::FilterMode, "OrvexEngine.dll", "OrvexEngine", "FilterMode")
