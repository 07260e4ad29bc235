#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GLESFormats.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"

TEST(GLESFormats, RenderTextureFormatsMapToInternalFormats)
{
    const GLenum expected[] = {GL_RGBA8, 0,          GL_RGBA16F, 0,           GL_RGB565,
                               GL_RGBA4, GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F,
                               GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F,    GL_R32F,
                               GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,    GL_R32I};
    for (int id = 0; id < 20; ++id)
        EXPECT_EQ(expected[id], GLES30::RenderTextureFormatToInternalFormat(id)) << "id " << id;
    EXPECT_EQ(GLenum(GL_RGBA8), GLES30::RenderTextureFormatToInternalFormat(25));
    EXPECT_EQ(GLenum(GL_RGBA8), GLES30::RenderTextureFormatToInternalFormat(-1));
}

TEST(GLESFormats, DepthKindsMapToDepthFormats)
{
    EXPECT_EQ(0u, GLES30::ShadowMapDepthFormat(0));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT16), GLES30::ShadowMapDepthFormat(1));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT24), GLES30::ShadowMapDepthFormat(2));
    EXPECT_EQ(0u, GLES30::ShadowMapDepthFormat(3));
    EXPECT_EQ(GLenum(GL_STENCIL_INDEX8), GLES30::DepthSurfaceFormat(0));
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), GLES30::DepthSurfaceFormat(1)) << "16-bit requests get 24 with stencil";
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), GLES30::DepthSurfaceFormat(2));
    EXPECT_EQ(0u, GLES30::DepthSurfaceFormat(-1));
}

TEST(GLESFormats, InternalFormatsGiveTheirFormatAndType)
{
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
        EXPECT_EQ(c.format, result.format) << std::hex << c.internalFormat;
        EXPECT_EQ(c.type, result.type) << std::hex << c.internalFormat;
    }
}

TEST(GLESFormats, TheBackBufferFormatComesFromItsBitDepths)
{
    struct Case
    {
        int r, g, b, a;
        GLenum format;
    } cases[] = {{8, 8, 8, 8, GL_RGBA8}, {8, 8, 8, 0, GL_RGB8}, {5, 6, 5, 0, GL_RGB565}, {5, 5, 5, 1, GL_RGB5_A1},
                 {4, 4, 4, 4, GL_RGBA4}, {6, 6, 6, 0, 0},       {10, 10, 10, 2, 0}};
    for (const Case& c : cases)
    {
        GLRecorder recorder;
        recorder.SetInteger(GL_RED_BITS, c.r);
        recorder.SetInteger(GL_GREEN_BITS, c.g);
        recorder.SetInteger(GL_BLUE_BITS, c.b);
        recorder.SetInteger(GL_ALPHA_BITS, c.a);
        EXPECT_EQ(c.format, GLES30::BackBufferColorFormat(recorder.GetFunctions())) << c.r << c.g << c.b << c.a;
    }
}
