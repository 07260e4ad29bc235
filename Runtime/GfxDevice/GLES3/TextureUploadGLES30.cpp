/*
 * Uploads a volume texture level by level, converting it first when GL has no matching format. The
 * texture is looked up or created and bound to unit 0, and glTexImage3D then fills whatever is
 * bound, so the binding has to come before the uploads. The memory record is removed at the start
 * and made anew at the end with the uploaded size, both under the texture ID.
 */
#include "Runtime/GfxDevice/GLES3/TextureUploadGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLESFormats.h"
#include "Runtime/GfxDevice/GLES2/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

void UploadTexture3DGLES30(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int depth, int format, int mipCount)
{
    const GLFunctions& gl = *GetActiveGLFunctions();
    const TextureUploadFormatGLES30 row = GLES30::TextureUploadFormat(format);
    const bool converted = row.kind == TextureUploadFormatGLES30::kConverted;
    if (converted)
        ConsolePrintf("WARNING: no native support for texture format %d, converting to %d!\n", format, row.target);
    UnregisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(texture)));
    if (TextureIdMap::QueryNativeTexture(texture) == nullptr)
    {
        // The new name is entered in the map before SetTexture, which is given only the texture
        // ID.
        GLuint name = 0;
        gl.glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(name)));
    }
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim3D, INFINITY);
    // Rows are packed without padding. At GL's default alignment of 4, a row of 15 bytes would be
    // read as 16 and the rows after it would shift.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (row.kind == TextureUploadFormatGLES30::kCompressed || IsCompressedUploadFormatGLES2(format))
    {
        ErrorString("Compressed 3D textures are not supported!");
        return;
    }
    const int uploadFormat = converted ? row.target : format;
    const TextureUploadFormatGLES30 upload = converted ? GLES30::TextureUploadFormat(row.target) : row;
    if (upload.kind != TextureUploadFormatGLES30::kUncompressed || width < 1 || height < 1 || depth < 1)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Format not supported: %u!", unsigned(format));
        ErrorString(message);
        return;
    }
    // Slices of the largest level in the upload format, reused by the smaller ones.
    std::vector<uint8_t> buffer;
    if (converted)
        buffer.assign(size_t(depth) * size_t(height) * size_t(TextureFormatRowBytes(width, uploadFormat)) +
                          size_t(GetMaxPixelSize()),
                      0);
    const uint8_t* level = data;
    size_t uploaded = 0;
    int levels = 0;
    for (int i = 0; i < mipCount; ++i)
    {
        const int w = std::max(width >> i, 1);
        const int h = std::max(height >> i, 1);
        const int d = std::max(depth >> i, 1);
        // Measured in the source format, because the data is stepped by source bytes even when a
        // converted copy is uploaded.
        const size_t sliceBytes = size_t(ComputeTextureImageSize(w, h, format));
        const size_t levelBytes = sliceBytes * size_t(d);
        // With 4 bytes a texel, a 4x4x4 volume takes 256 bytes, then 32, then 4. Given 290 bytes,
        // two levels fit (288) and the third ends the loop. A negative dataSize counts as 0.
        const size_t used = size_t(level - data);
        // An upload cut short keeps the levels that arrived whole.
        if (data == nullptr || used + levelBytes > size_t(std::max(dataSize, 0)))
            break;
        const uint8_t* pixels = level;
        size_t bytes = levelBytes;
        if (converted)
        {
            const int sourceRow = TextureFormatRowBytes(w, format);
            const int uploadRow = TextureFormatRowBytes(w, uploadFormat);
            // Converted slices are packed one after another by the upload row size, the layout
            // glTexImage3D reads at alignment 1.
            for (int z = 0; z < d; ++z)
            {
                ImageReference source(w, h, sourceRow, format, const_cast<uint8_t*>(level + size_t(z) * sliceBytes));
                ImageReference destination(w, h, uploadRow, uploadFormat,
                                           buffer.data() + size_t(z) * size_t(h) * size_t(uploadRow));
                destination.BlitImage(source);
            }
            pixels = buffer.data();
            bytes = size_t(uploadRow) * size_t(h) * size_t(d);
        }
        gl.glTexImage3D(GL_TEXTURE_3D, i, GLint(upload.linearInternal), w, h, d, 0, upload.format, upload.type, pixels);
        uploaded += bytes;
        level += levelBytes;
        ++levels;
    }
    // GL's default maximum level lies far above the levels sent, and a mipmapped filter would then
    // find the texture incomplete. Two levels give 1 here; with none the value stays 0.
    gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, std::max(levels - 1, 0));
    RegisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(texture)), uploaded, nullptr, __FILE__,
                               __LINE__);
}
