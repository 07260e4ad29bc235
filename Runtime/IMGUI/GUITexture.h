#pragma once

// How the immediate-mode GUI puts pictures and text on the screen, cut to the
// clip stack's visible rectangle. The cutting is done by a 16 x 16 alpha
// texture, opaque inside a one-texel transparent border, bound for every
// shader as "_GUIClipTexture"; its texture matrix "_GUIClipTextureMatrix"
// maps the current clip rectangle onto the opaque inside, so whatever lies
// outside samples the border. Three materials made from the built-in GUI
// shaders draw through it. Main thread.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/BuiltinTextures.h"

class Texture;
class Texture2D;
class TextMeshGenerator;
struct GUIStyle;
namespace Orvex
{
class Material;
}

// The materials, made on first request from "Internal-GUITextureBlit.shader",
// "Internal-GUITextureClip.shader" and "Internal-GUITextureClipText.shader"
// of the built-in resources (a material of no shader when one is missing),
// hidden and kept for the process.
Orvex::Material* GetGUIBlitMaterial();
Orvex::Material* GetGUIClipMaterial();
Orvex::Material* GetGUITextMaterial();

// Makes the clip texture and binds it globally; only the first call works.
void InitGUIClipTexture();
Texture2D* GetGUIClipTexture();

// Makes the rectangle the current GUI clip and writes its texture matrix into
// the device's built-in "_GUIClipTextureMatrix".
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// The matrix that maps the rectangle onto texture coordinates 0.0625..0.9375.
// A rectangle without area maps every point into the transparent border.
Matrix4x4f GUIClipTextureMatrix(const Rectf& rect);

// The whole texture into the rectangle through the clip material, tinted,
// with nine-slice borders (0 for a plain stretched picture).
void DrawGUIClippedTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int leftBorder,
                           int rightBorder, int topBorder, int bottomBorder);

// A style's text: the generator's mesh, moved to textRect, through the text
// material with the style's current font's glyph texture.
void DrawGUIStyleText(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator,
                      const ColorRGBAf& color);

// A hidden texture whose pixels the function writes (the built-in textures' maker).
inline Texture2D* CreateTextureFromCallback(int width, int height, int format, BuiltinPixelFunc function,
                                            bool keepMipMaps)
{
    return CreateBuiltinTexture2D(width, height, format, function, keepMipMaps);
}

// Destroys the materials and the clip texture (hidden objects kept for the
// process), so the next request makes them again from the shaders there are
// then: a graphics restart, tests.
void ResetGUITextureResources();
