/*
 * Translates numeric format ids into the GL enums that storage and upload calls take, using fixed
 * tables and switches that hold no state. Only BackBufferColorFormat talks to GL. An internal
 * format found by one of the id lookups can be passed to InternalFormatToFormatAndType for its
 * transfer pair, while texture ids go through TextureUploadFormat, whose row TextureInternalFormat
 * narrows to one enum. A lookup that finds nothing answers 0 or a zero row, except that
 * out-of-range render-texture ids fall back to GL_RGBA8 and family names to "UNKNOWN".
 */
#include "Runtime/GfxDevice/GLES/GLESFormats.h"

namespace
{
// Pairs a sized internal format with one transfer format and type that ES 3.0 accepts for it. Each
// internal format has a single row, so the order of rows does not affect the search.
struct SizedFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

// Every sized colour, integer and depth format of OpenGL ES 3.0.
const SizedFormat kSizedFormats[] = {
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_R8_SNORM, GL_RED, GL_BYTE},
    {GL_RG8_SNORM, GL_RG, GL_BYTE},
    {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
    {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_RG32F, GL_RG, GL_FLOAT},
    {GL_RGB32F, GL_RGB, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {GL_R32I, GL_RED_INTEGER, GL_INT},
    {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
    {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RG32I, GL_RG_INTEGER, GL_INT},
    {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
    {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
    {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
    {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
    {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
};

// Indexed directly by render-texture format id, so the order is fixed: id 2 gives GL_RGBA16F and
// id 19 gives GL_R32I. The size here and the bound in RenderTextureFormatToInternalFormat must
// change together.
const GLenum kRenderTextureInternalFormats[20] = {
    GL_RGBA8,          0,        GL_RGBA16F, 0,        GL_RGB565, GL_RGBA4, GL_RGB5_A1, GL_RGBA8, GL_RGB10_A2,
    GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F, GL_RG16F,  GL_R32F,  GL_R16F,    GL_R8,    GL_RGBA32I,
    GL_RG32I,          GL_R32I,
};
} // namespace

namespace GLES30
{
GLenum RenderTextureFormatToInternalFormat(int renderTextureFormat)
{
    // Negative ids take the fallback too. The zeros stored at 1 and 3 pass through, so a caller
    // can get 0 for an id that is in range.
    if (renderTextureFormat < 0 || renderTextureFormat >= 20)
        return GL_RGBA8;
    return kRenderTextureInternalFormats[renderTextureFormat];
}

GLenum ShadowMapDepthFormat(int depthKind)
{
    // A shadow map keeps a true 16-bit format for kind 1 and carries no stencil, unlike the
    // surfaces of DepthSurfaceFormat.
    switch (depthKind)
    {
    case 1:
        return GL_DEPTH_COMPONENT16;
    case 2:
        return GL_DEPTH_COMPONENT24;
    default:
        return 0;
    }
}

GLenum DepthSurfaceFormat(int depthKind)
{
    switch (depthKind)
    {
    case 0:
        // Even without depth the surface gets a stencil buffer. This format has no row in
        // kSizedFormats, so InternalFormatToFormatAndType gives (0, 0) for it.
        return GL_STENCIL_INDEX8;
    case 1:
    case 2:
        // A 16-bit request gets depth 24 with stencil too.
        return GL_DEPTH24_STENCIL8;
    default:
        return 0;
    }
}

GLFormatAndType InternalFormatToFormatAndType(GLenum internalFormat)
{
    // GL_RGB565, for example, gives (GL_RGB, GL_UNSIGNED_SHORT_5_6_5). Compressed formats and
    // unsized ones such as GL_ALPHA have no row and end at the empty pair.
    for (const SizedFormat& entry : kSizedFormats)
        if (entry.internalFormat == internalFormat)
            return {entry.format, entry.type};
    return {};
}

GLenum BackBufferColorFormat(const GLFunctions& gl)
{
    // Starting from 0 makes a query that writes nothing count as no bits instead of reading an
    // undefined value.
    GLint r = 0, g = 0, b = 0, a = 0;
    gl.glGetIntegerv(GL_RED_BITS, &r);
    gl.glGetIntegerv(GL_GREEN_BITS, &g);
    gl.glGetIntegerv(GL_BLUE_BITS, &b);
    gl.glGetIntegerv(GL_ALPHA_BITS, &a);
    const struct
    {
        GLint r, g, b, a;
        GLenum format;
    } kinds[] = {
        {4, 4, 4, 4, GL_RGBA4}, {5, 5, 5, 1, GL_RGB5_A1}, {5, 6, 5, 0, GL_RGB565},
        {8, 8, 8, 0, GL_RGB8},  {8, 8, 8, 8, GL_RGBA8},
    };
    // All four depths must match exactly: 8, 8, 8, 0 gives GL_RGB8, while 10, 10, 10, 2 matches no
    // entry and gives 0.
    for (const auto& kind : kinds)
        if (kind.r == r && kind.g == g && kind.b == b && kind.a == a)
            return kind.format;
    return 0;
}
} // namespace GLES30

TextureUploadFormatGLES30 GLES30::TextureUploadFormat(int id)
{
    using R = TextureUploadFormatGLES30;
    // An srgb of 0 makes TextureInternalFormat stay with the linear format whatever the colour
    // space.
    auto plain = [](GLenum linear, GLenum srgb, GLenum format, GLenum type)
    { return R{R::kUncompressed, linear, srgb, format, type, 0}; };
    // Format and type stay 0 because GL's compressed image calls describe the data by its
    // compressed format, with no pixel type.
    auto compressed = [](GLenum linear, GLenum srgb) { return R{R::kCompressed, linear, srgb, 0, 0, 0}; };
    switch (id)
    {
    case 1:
        // ES 3.0 has no sized alpha-only texture format in its core, so the unsized enum serves as
        // both internal and transfer format, which must be equal in that case.
        return plain(GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
    case 2:
    case 13:
        return plain(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case 3:
        return plain(GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
    case 4:
        return plain(GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case 5:
        // Only the kind and the target are set. Target 4 is itself an id of this switch, with a
        // GL_RGBA8 row; id 8 points at 3, the GL_RGB8 row, in the same way.
        return R{R::kConverted, 0, 0, 0, 0, 4};
    case 6:
        // The format's texels are four 32-bit floats: uploaded as such into
        // half-float storage (a half-float transfer type would read them wrong).
        return plain(GL_RGBA16F, 0, GL_RGBA, GL_FLOAT);
    case 7:
        return plain(GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case 8:
        return R{R::kConverted, 0, 0, 0, 0, 3};
    case 9:
        return plain(GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
    case 10:
        return compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT);
    case 11:
        return compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT);
    case 12:
        return compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT);
    case 30:
        return compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0);
    case 31:
        return compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0);
    case 32:
        return compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0);
    case 33:
        return compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0);
    case 34: // ETC1 data is valid ETC2
    case 45:
        return compressed(GL_COMPRESSED_RGB8_ETC2, 0);
    case 35:
        return compressed(GL_ATC_RGB_AMD, 0);
    case 36:
        return compressed(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0);
    case 37:
        // The BGRA extension for ES takes the same unsized enum on both sides, so this row cannot
        // be looked up in kSizedFormats either.
        return plain(GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    case 41:
        return compressed(GL_COMPRESSED_R11_EAC, 0);
    case 42:
        return compressed(GL_COMPRESSED_SIGNED_R11_EAC, 0);
    case 43:
        return compressed(GL_COMPRESSED_RG11_EAC, 0);
    case 44:
        return compressed(GL_COMPRESSED_SIGNED_RG11_EAC, 0);
    case 46:
        return compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0);
    case 47:
        return compressed(GL_COMPRESSED_RGBA8_ETC2_EAC, 0);
    default:
        break;
    }
    static const GLenum kASTC[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                    GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                    GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
    // The twelve ids are two runs of six over the same block sizes, so both runs share the table:
    // 48 and 54 give 4x4, and 57 gives (57 - 48) % 6 = 3, which is 8x8.
    if (id >= 48 && id <= 59)
        return compressed(kASTC[(id - 48) % 6], 0);
    return R{};
}

GLenum GLES30::TextureInternalFormat(int textureFormat, int colorSpace)
{
    // Converted and unknown ids have no internal format of their own, so the result for them is 0.
    const TextureUploadFormatGLES30 row = TextureUploadFormat(textureFormat);
    const bool srgb = colorSpace == 1 || colorSpace == 2;
    // Id 4 in colour space 1 gives GL_SRGB8_ALPHA8 and in space 0 GL_RGBA8; id 7 has no sRGB form
    // and gives GL_RGB565 in both.
    return srgb && row.srgbInternal != 0 ? row.srgbInternal : row.linearInternal;
}

const char* GLES30::CompressedFamilyName(int id)
{
    // Names follow the id, not the upload format: 34 is reported as ETC1 although
    // TextureUploadFormat sends it as ETC2. The results are string literals, so nobody frees them.
    if (id >= 30 && id <= 33)
        return "PVRTC";
    if (id >= 10 && id <= 12)
        return "DXT";
    if (id == 34)
        return "ETC1";
    if (id == 35 || id == 36)
        return "ATC";
    if (id >= 45 && id <= 47)
        return "ETC2";
    if (id >= 41 && id <= 44)
        return "EAC";
    return "UNKNOWN";
}
