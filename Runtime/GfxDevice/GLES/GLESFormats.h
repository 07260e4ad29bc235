#pragma once

// The OpenGL ES 3.0 format tables: render-texture format ids to GL internal
// formats, depth formats by depth kind, internal formats to the (format,
// type) pair storage calls take, and the colour format of a framebuffer.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"

struct GLFormatAndType
{
    GLenum format = 0;
    GLenum type = 0;
};

// How a texture format id uploads on ES 3.0.
struct TextureUploadFormatGLES30
{
    enum Kind
    {
        kNoRow = 0,
        kUncompressed = 1,
        // Converted to the target format first.
        kConverted = 2,
        kCompressed = 3,
    };
    int kind = kNoRow;
    GLenum linearInternal = 0;
    // 0: no sRGB form.
    GLenum srgbInternal = 0;
    GLenum format = 0;
    GLenum type = 0;
    int target = 0;
};

namespace GLES30
{
// Ids above 19 give GL_RGBA8; the depth ids 1 and 3 give 0 (the depth tables serve them).
GLenum RenderTextureFormatToInternalFormat(int renderTextureFormat);
// Depth kind 0 none, 1 16-bit, 2 24-bit; others 0.
GLenum ShadowMapDepthFormat(int depthKind);
GLenum DepthSurfaceFormat(int depthKind);
// (0, 0) for a format that is not a sized ES 3.0 format.
GLFormatAndType InternalFormatToFormatAndType(GLenum internalFormat);
// The sized colour format of the bound framebuffer from its bit depths, 0 when none fits.
GLenum BackBufferColorFormat(const GLFunctions& gl);

// The row of a texture format id (all zero without one).
TextureUploadFormatGLES30 TextureUploadFormat(int textureFormat);
// The sized internal format of an upload: the sRGB one for colour space 1
// or 2 when the format has one.
GLenum TextureInternalFormat(int textureFormat, int colorSpace);
// "PVRTC", "DXT", "ETC1", "ATC", "ETC2", "EAC", else "UNKNOWN".
const char* CompressedFamilyName(int textureFormat);
} // namespace GLES30
