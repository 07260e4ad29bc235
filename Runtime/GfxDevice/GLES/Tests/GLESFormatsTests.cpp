/*
 * Compares the GLES30 lookup functions with hand-written rows of ids and GL enums. Ids are plain
 * numbers, so renumbering a format shows up here as a mismatch. In most lookups 0 stands for "no
 * such format", but render textures fall back to RGBA8 instead. Only the back-buffer test needs GL
 * answers, which a GLRecorder supplies; the other functions work from their arguments alone.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GLESFormats.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"

TEST(GLESFormats, RenderTextureFormatsMapToInternalFormats)
{
    // The position in the array is the format id. Ids 1 and 3 have no colour internal format and
    // give 0.
    const GLenum expected[] = {GL_RGBA8, 0,          GL_RGBA16F, 0,           GL_RGB565,
                               GL_RGBA4, GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F,
                               GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F,    GL_R32F,
                               GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,    GL_R32I};
    // The bound has to match the number of entries in the array above.
    for (int id = 0; id < 20; ++id)
        EXPECT_EQ(expected[id], GLES30::RenderTextureFormatToInternalFormat(id)) << "id " << id;
    // Ids past either end of the table give RGBA8, not the 0 that ids 1 and 3 give.
    EXPECT_EQ(GLenum(GL_RGBA8), GLES30::RenderTextureFormatToInternalFormat(25));
    EXPECT_EQ(GLenum(GL_RGBA8), GLES30::RenderTextureFormatToInternalFormat(-1));
}

// Both functions take the same kind numbers but answer differently: kind 0 is no format for a
// shadow map and stencil only for a surface, while kind 1 is 16 bits for a shadow map and 24 with
// stencil for a surface.
TEST(GLESFormats, DepthKindsMapToDepthFormats)
{
    EXPECT_EQ(0u, GLES30::ShadowMapDepthFormat(0));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT16), GLES30::ShadowMapDepthFormat(1));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT24), GLES30::ShadowMapDepthFormat(2));
    // Kinds outside the known range give 0 from either function.
    EXPECT_EQ(0u, GLES30::ShadowMapDepthFormat(3));
    EXPECT_EQ(GLenum(GL_STENCIL_INDEX8), GLES30::DepthSurfaceFormat(0));
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), GLES30::DepthSurfaceFormat(1)) << "16-bit requests get 24 with stencil";
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), GLES30::DepthSurfaceFormat(2));
    EXPECT_EQ(0u, GLES30::DepthSurfaceFormat(-1));
}

TEST(GLESFormats, InternalFormatsGiveTheirFormatAndType)
{
    // Integer formats must pair with an _INTEGER transfer format, and sRGB storage uploads with
    // the same format and type as its linear twin. Only sized formats are known: the unsized
    // GL_RGBA gives 0, 0 just like the unknown 0x1234.
    struct Case
    {
        GLenum internalFormat, format, type;
    } cases[] = {
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RG8_SNORM, GL_RG, GL_BYTE},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RG32I, GL_RG_INTEGER, GL_INT},
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
        {GL_RGBA, 0, 0},
        {0x1234, 0, 0},
    };
    for (const Case& c : cases)
    {
        const GLFormatAndType result = GLES30::InternalFormatToFormatAndType(c.internalFormat);
        // Prints the format in hex, the way GL constants are usually written.
        EXPECT_EQ(c.format, result.format) << std::hex << c.internalFormat;
        EXPECT_EQ(c.type, result.type) << std::hex << c.internalFormat;
    }
}

TEST(GLESFormats, TheBackBufferFormatComesFromItsBitDepths)
{
    // All four depths must match a row exactly: 8, 8, 8 gives RGBA8 or RGB8 depending on alpha
    // alone, and depths without a row, such as 6, 6, 6, 0, give 0 instead of the nearest format.
    struct Case
    {
        int r, g, b, a;
        GLenum format;
    } cases[] = {{8, 8, 8, 8, GL_RGBA8}, {8, 8, 8, 0, GL_RGB8}, {5, 6, 5, 0, GL_RGB565}, {5, 5, 5, 1, GL_RGB5_A1},
                 {4, 4, 4, 4, GL_RGBA4}, {6, 6, 6, 0, 0},       {10, 10, 10, 2, 0}};
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the bit depths of one from leaking into the next.
        GLRecorder recorder;
        recorder.SetInteger(GL_RED_BITS, c.r);
        recorder.SetInteger(GL_GREEN_BITS, c.g);
        recorder.SetInteger(GL_BLUE_BITS, c.b);
        recorder.SetInteger(GL_ALPHA_BITS, c.a);
        EXPECT_EQ(c.format, GLES30::BackBufferColorFormat(recorder.GetFunctions())) << c.r << c.g << c.b << c.a;
    }
}

TEST(GLESFormats, TextureFormatsUploadByTheirRow)
{
    using R = TextureUploadFormatGLES30;
    struct Case
    {
        int id;
        R row;
    };
    // Row order is kind, linear internal format, sRGB internal format, transfer format, type,
    // target. Converted rows carry no GL values, only the id to convert to: 5 becomes 4 and 8
    // becomes 3. Compressed rows leave format and type at 0 because glCompressedTexImage2D takes
    // neither. An empty row is the default value, expected for ids without an upload format, such
    // as 14, 60 and -1.
    const Case cases[] = {
        {1, {R::kUncompressed, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0}},
        {2, {R::kUncompressed, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0}},
        {3, {R::kUncompressed, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0}},
        {4, {R::kUncompressed, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0}},
        {5, {R::kConverted, 0, 0, 0, 0, 4}},
        // Four floats a texel: a half-float transfer would misread them.
        {6, {R::kUncompressed, GL_RGBA16F, 0, GL_RGBA, GL_FLOAT, 0}},
        {7, {R::kUncompressed, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0}},
        {8, {R::kConverted, 0, 0, 0, 0, 3}},
        {9, {R::kUncompressed, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0}},
        {10, {R::kCompressed, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, 0, 0}},
        {12, {R::kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 0}},
        {13, {R::kUncompressed, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0}},
        {14, {}},
        {31, {R::kCompressed, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0, 0}},
        {34, {R::kCompressed, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0}},
        {36, {R::kCompressed, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0, 0}},
        {37, {R::kUncompressed, GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0}},
        {44, {R::kCompressed, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0, 0}},
        {46, {R::kCompressed, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0, 0}},
        {48, {R::kCompressed, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, 0, 0}},
        {53, {R::kCompressed, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, 0, 0}},
        {56, {R::kCompressed, GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, 0, 0}},
        {60, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
    {
        const R row = GLES30::TextureUploadFormat(c.id);
        // Fields are compared one by one so that a failure names the field as well as the id.
        EXPECT_EQ(c.row.kind, row.kind) << "id " << c.id;
        EXPECT_EQ(c.row.linearInternal, row.linearInternal) << "id " << c.id;
        EXPECT_EQ(c.row.srgbInternal, row.srgbInternal) << "id " << c.id;
        EXPECT_EQ(c.row.format, row.format) << "id " << c.id;
        EXPECT_EQ(c.row.type, row.type) << "id " << c.id;
        EXPECT_EQ(c.row.target, row.target) << "id " << c.id;
    }
}

TEST(GLESFormats, SRGBStorageOnlyForSRGBCapableFormatsAndColourSpaces)
{
    struct Case
    {
        int id;
        int colorSpace;
        GLenum internal;
    };
    // Colour spaces 1 and 2 both ask for sRGB storage, and 0 asks for linear. Ids 7 and 34 have no
    // sRGB format in their upload rows, so they keep the linear one even in space 1.
    const Case cases[] = {
        {4, 1, GL_SRGB8_ALPHA8},
        {4, 2, GL_SRGB8_ALPHA8},
        {4, 0, GL_RGBA8},
        {3, 1, GL_SRGB8},
        {7, 1, GL_RGB565},
        {10, 2, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
        {34, 1, GL_COMPRESSED_RGB8_ETC2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.internal, GLES30::TextureInternalFormat(c.id, c.colorSpace))
            << "id " << c.id << " colour space " << c.colorSpace;
}

TEST(GLESFormats, CompressedFamiliesNameTheirMessages)
{
    // Id 34 is named "ETC1" although its data is uploaded as ETC2, which can decode it. Ids 48 and
    // 59 have no family name and give "UNKNOWN", even though 48 uploads as ASTC.
    const std::pair<int, const char*> cases[] = {
        {30, "PVRTC"}, {33, "PVRTC"}, {10, "DXT"}, {12, "DXT"}, {34, "ETC1"},    {35, "ATC"},    {36, "ATC"},
        {45, "ETC2"},  {47, "ETC2"},  {41, "EAC"}, {44, "EAC"}, {48, "UNKNOWN"}, {59, "UNKNOWN"}};
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    for (const auto& c : cases)
        EXPECT_STREQ(c.second, GLES30::CompressedFamilyName(c.first)) << "id " << c.first;
}
