#pragma once

// PNG and JPEG bytes into a Texture2D, uploaded; pictures neither codec
// reads become the 8x8 error picture.

#include <cstddef>

class Texture2D;

// compress asks for compression on load, which no device here offers (it is
// ignored). markNonReadable drops the CPU data after the upload and makes
// the texture unreloadable. False only when the texture refuses even the
// error picture.
bool LoadImageIntoTexture(Texture2D& texture, const void* bytes, size_t size, bool compress = false,
                          bool markNonReadable = false);
