#pragma once

// The small textures the engine makes in code when graphics start: solid
// colours, a grey ramp, a flat normal map, per-pixel random rotations, the
// light attenuation and halo falloff curves, the default texture of each
// dimension and a volume dither mask. They fill the device's built-in texture
// slots and are the textures shader slots fall back to. Hidden (hide flags
// 13), never saved. Main thread, after the device exists.

#include <cstdint>

#include "Runtime/GfxDevice/TexEnvTexture.h"

class Cubemap;
class Texture2D;
class Texture3D;

// Pixel fillers, called for every pixel in row order (row 0 is the bottom).
typedef void (*BuiltinPixelFunc)(Texture2D* texture, uint8_t* pixel, int x, int y, int width, int height);
typedef void (*BuiltinPixelFunc16)(Texture2D* texture, uint16_t* pixel, int x, int y, int width, int height);
// z outermost.
typedef void (*BuiltinVolumePixelFunc)(uint8_t* pixel, int x, int y, int z, int width, int height, int depth);
// The direction through the pixel's centre of its face.
typedef void (*BuiltinCubePixelFunc)(uint8_t* pixel, float x, float y, float z);

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunc function, bool mipMaps);
// The same for formats of 2-byte pixels.
Texture2D* CreateBuiltinTexture2D16(int width, int height, int format, BuiltinPixelFunc16 function, bool mipMaps);
// Null when the volume is refused.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinVolumePixelFunc function);
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinCubePixelFunc function);

// Creates the set once (later calls do nothing) and binds the device slots.
void InitializeBuiltinTextures();
// Destroys the set and forgets it, so a new graphics start makes it again.
void CleanupBuiltinTextures();

// (Texture2D::GetWhiteTexture and GetBlackTexture give the white and black ones.)
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloFalloffTexture();
// The set's other members, for the device slots and tests; null before
// InitializeBuiltinTextures (and for the volume ones without volume textures).
Texture2D* GetBuiltinTexture(const char* slotName);
Texture3D* GetDitherMaskTexture();
Texture3D* GetDefault3DTexture();
Cubemap* GetDefaultCubemap();
TextureID GetBlackTextureID();
// Device texture id of the default texture of a dimension (0-5); 0 for none.
TextureID GetDefaultTextureID(int dimension);

// 1 / (25t + 1), fading linearly to 0 from t = 0.64 to 1; 0 beyond.
float BuiltinAttenuationFalloff(float t);
