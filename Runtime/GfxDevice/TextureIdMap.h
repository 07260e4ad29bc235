#pragma once

// Engine texture ids to native texture names (on GL the texture name), for
// the whole process. Used by texture binding, upload and deletion and by the
// native-texture queries of the device. Main thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Inserts or replaces.
void TextureIdMapSet(TextureID texture, intptr_t native);
// False (and out untouched) when the id has no entry.
bool TextureIdMapFind(TextureID texture, intptr_t& out);
void TextureIdMapErase(TextureID texture);
int TextureIdMapSize();
void TextureIdMapClear();
