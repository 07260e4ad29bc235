#pragma once

// Textures a description asks for by kind instead of giving their texels:
//
//   { "class": "Texture2D", "name": "Soft.psd", "generated": "soft" }
//     a 64x64 alpha texture of a soft round spot: full at the centre, falling
//     smoothly to nothing at the edge circle and zero outside it (the spot
//     light's default cookie), clamped, with mipmaps.
//
// The built-in GUI skin's kinds are in GeneratedGUISkinTextures.h.
//
// Other fields of the object still apply on top ("m_Name", ...).

#include <string>

class Object;
class Texture2D;

namespace DataBuilder
{
// A new texture object of the named kind, or null (with the reason) for an
// unknown kind. The caller destroys it.
Object* CreateGeneratedTexture(const std::string& kind, std::string& error);
// An empty texture of that size for a generator to fill, or null (with the
// reason, naming the kind).
Texture2D* NewGeneratedTexture(int width, int height, int format, int flags, const std::string& kind,
                               std::string& error);
} // namespace DataBuilder
