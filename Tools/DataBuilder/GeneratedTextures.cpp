/*
 * Makes textures from a kind name: GUI skin kinds go to their own generator, "soft" is computed
 * here texel by texel, and other kinds are an error. NewGeneratedTexture creates and sizes the
 * object, so its caller gets a texture to fill or null with the reason set.
 */
#include "Tools/DataBuilder/GeneratedTextures.h"

#include "Tools/DataBuilder/GeneratedGUISkinTextures.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace DataBuilder
{
Texture2D* NewGeneratedTexture(int width, int height, int format, int flags, const std::string& kind,
                               std::string& error)
{
    Texture2D* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
    {
        error = "class 'Texture2D' could not be created";
        return nullptr;
    }
    if (!texture->InitTexture(width, height, format, flags))
    {
        // The object already exists here, and the caller gets only null, so it has to be destroyed
        // now or it would leak.
        DeleteObjectNowSkipPersistence(texture);
        error = "the " + kind + " texture could not be made";
        return nullptr;
    }
    return texture;
}

Object* CreateGeneratedTexture(const std::string& kind, std::string& error)
{
    if (IsGUISkinTextureKind(kind))
        return CreateGUISkinTexture(kind, error);
    if (kind != "soft")
    {
        error = "unknown generated texture '" + kind + "' (expected soft or a GUI skin kind, gui ...)";
        return nullptr;
    }
    constexpr int kSize = 64;
    Texture2D* texture = NewGeneratedTexture(kSize, kSize, kTexFormatAlpha8, kTextureInitMipMap, "soft", error);
    if (texture == nullptr)
        return nullptr;
    // (1 - d^2)^2 over the distance d from the centre in half-widths: flat
    // in the middle, zero slope at the edge circle, nothing beyond it.
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Texel centres mapped to -1..1: x = 0 gives -0.984, x = 63 gives 0.984.
            const float u = (float(x) + 0.5f) / float(kSize) * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / float(kSize) * 2.0f - 1.0f;
            // Without the clamp the square below would brighten the corners again: 1 - 1.938 =
            // -0.938 squares to 0.88, a texel of 224.
            const float inside = std::max(0.0f, 1.0f - (u * u + v * v));
            texels[y * kSize + x] = uint8_t(std::lround(inside * inside * 255.0f));
        }
    // The smaller levels derive from the base level, so this has to follow the fill.
    texture->RebuildMipMap();
    texture->GetWritableSettings().m_WrapMode = kTexWrapClamp;
    return texture;
}
} // namespace DataBuilder
