#pragma once

// Draws a texture into a screen rectangle of the caller's coordinate system:
// one quad, or a nine-slice grid whose border cells keep their pixel size
// while the centre stretches. Sets no matrices and no viewport.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Texture;
namespace Orvex
{
class Material;
}

// One vertex as the dynamic buffer receives it (position, colour, uv0).
struct GUITextureVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(GUITextureVertex) == 24, "GUI texture vertices are 24 bytes");

// The geometry of one draw: 4 vertices and 6 indices without borders, else 16
// and 54. textureWidth/Height: the texture's data size in pixels.
int BuildGUITextureGeometry(const Rectf& screenRect, int textureWidth, int textureHeight, const Rectf& sourceRect,
                            int leftBorder, int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color,
                            GUITextureVertex* vertices, uint16_t* indices, int& indexCount);

// material null: the GUI texture material (made from the built-in shader
// "Internal-GUITexture.shader" on first use).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Orvex::Material* material);
// The whole texture.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Orvex::Material* material);

// Binds the texture to the material's _MainTex with the UV scale that a padded
// device texture needs.
void BindGUITexture(Orvex::Material& material, Texture& texture);

// The GUI texture material, made on the first call (null without the shader).
Orvex::Material* GetGUITextureMaterial();
