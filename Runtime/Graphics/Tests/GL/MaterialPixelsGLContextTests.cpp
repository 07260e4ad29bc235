/*
 * Draws with materials and with the built-in clear shader on each device kind and compares single
 * pixels with values worked out by hand. The MaterialPixels tests make a shader from text, set
 * values on materials, call SetPass and draw quads over half of the target, so the other half
 * serves as a control. The BuiltinClearPixels tests route partial clears through a shader drawn as
 * a quad; their fixture installs global hooks after the base SetUp and removes them before the
 * base TearDown.
 */
#include "Runtime/Graphics/Tests/GL/DevicePixelFixture.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// Materials and the built-in clear shader on a real device: a material's
// pass draws with the material's values and render state, and a clear of
// part of the target goes through the clear shader's passes.
namespace DevicePixels
{
namespace
{
// A program for each GLES kind that paints _Color.
const char* const kTintedShader = R"(Shader "Test/Tinted" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Cull Off ZTest Always ZWrite Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = _Color; }
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragData;
void main() { _glesFragData = _Color; }
#endif
"
            }
        }
    }
}
})";

// Fixed function: texture times a constant, added onto what is there.
const char* const kAdditiveShader = R"(Shader "Test/Additive" {
Properties { _MainTex ("Texture", 2D) = "white" {} _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Cull Off ZTest Always ZWrite Off Blend One One
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
}
})";

class MaterialPixels : public DevicePixelTest
{
};

// Two materials share one shader, so a value stored on the shader instead of the material would
// give both halves the same colour.
TEST_P(MaterialPixels, PassDrawsWithEachMaterialsColour)
{
    Shader& shader = MakeShader(kTintedShader);
    ASSERT_TRUE(shader.IsSupported());
    const int color = FastPropertyName("_Color").index;
    Orvex::Material& left = MakeMaterial(shader);
    Orvex::Material& right = MakeMaterial(shader);
    left.SetColor(color, ColorRGBAf(1, 0.5f, 0, 1));
    right.SetColor(color, ColorRGBAf(0, 0.25f, 1, 1));

    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ASSERT_NE(nullptr, left.SetPass(0));
    // Clip x from -1 to 0 covers pixel columns 0 to 15, and 0 to 1 covers 16 to 31. The samples at
    // columns 4 and 27 stay well away from the seam.
    DrawQuad(-1, -1, 0, 1);
    ASSERT_NE(nullptr, right.SetPass(0));
    DrawQuad(0, -1, 1, 1);
    // 0.5 x 255 = 127.5 is expected as 128, and 0.25 x 255 = 63.75 as 64.
    EXPECT_PIXEL_NEAR((Pixel{255, 128, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 64, 255, 255}), ReadPixel(27, 16));

    // A changed value is drawn by the next SetPass, the unchanged one again.
    left.SetColor(color, ColorRGBAf(0, 1, 0, 1));
    // The right material goes first this time, so its old colour must come from its own values and
    // not from the last SetPass. No clear is needed, because the opaque quads overwrite what was
    // there.
    ASSERT_NE(nullptr, right.SetPass(0));
    DrawQuad(0, -1, 1, 1);
    ASSERT_NE(nullptr, left.SetPass(0));
    DrawQuad(-1, -1, 0, 1);
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 64, 255, 255}), ReadPixel(27, 16));
}

TEST_P(MaterialPixels, FixedFunctionPassCombinesTextureAndBlendsAsDeclared)
{
    Shader& shader = MakeShader(kAdditiveShader);
    ASSERT_TRUE(shader.IsSupported());
    // A single texel gives the same colour at any texture coordinate, so the result depends on the
    // combine and the blend alone.
    Texture2D& texture = MakeTexture(1, 1, kTexFormatARGB32);
    texture.SetPixel(0, 0, 0, ColorRGBAf(1, 0.5f, 1, 1));
    texture.Apply(false, false);
    Orvex::Material& material = MakeMaterial(shader);
    material.SetTexture(FastPropertyName("_MainTex").index, &texture);
    material.SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.5f, 1, 0.25f, 1));

    // The grey background is not black, so that adding can be told from replacing: red would be
    // 128 if the pass merely overwrote it, but 0.5 + 0.25 = 0.75 gives 191.
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.25f, 0.25f, 1), 1.0f, 0);
    ASSERT_NE(nullptr, material.SetPass(0));
    DrawQuad(-1, -1, 0, 1);
    // (1, 0.5, 1) x (0.5, 1, 0.25) = (0.5, 0.5, 0.25), plus the 0.25 grey.
    EXPECT_PIXEL_NEAR((Pixel{191, 191, 128, 255}), ReadPixel(4, 16));
    // The quad does not reach the right half, which keeps the cleared 0.25 grey, 63.75 rounded to
    // 64.
    EXPECT_PIXEL_NEAR((Pixel{64, 64, 64, 255}), ReadPixel(27, 16));
}

// The shader source is a plain function pointer that cannot carry state, so the fixture hands it
// the shader through this global. It is set from SetUp to TearDown.
Shader* gClearShader = nullptr;
Shader* ClearShaderSource(const char* name)
{
    // Building a std::string compares the characters and not the pointers. Other names get null.
    return std::string(name) == "Internal-Clear.shader" ? gClearShader : nullptr;
}

// Replaces the source of built-in shaders for the length of a test, so that the clear shader comes
// from the built-in content files.
class BuiltinClearPixels : public DevicePixelTest
{
protected:
    void SetUp() override
    {
        DevicePixelTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before the device is used here.
        if (HasFatalFailure())
            return;
        // The GLES devices clear every viewport through the device; the quad
        // path is what other devices take, drawn here on a real one.
        GetGraphicsCaps().clearViewportThroughDevice = false;
        // The global is filled before the source is set, and the source before the install, so a
        // lookup made while installing finds the shader.
        gClearShader = &LoadBuiltinShader("Internal-Clear.shader");
        SetBuiltinShaderSource(&ClearShaderSource);
        InstallInternalClearShader();
    }

    void TearDown() override
    {
        // The hooks go first, because the base TearDown deletes the tracked shader they lead to.
        SetInternalClearShaderLoader(nullptr);
        SetBuiltinShaderSource(nullptr);
        gClearShader = nullptr;
        DevicePixelTest::TearDown();
    }
};

TEST_P(BuiltinClearPixels, ClearOfPartOfTheTargetDrawsTheClearShadersPass)
{
    ASSERT_NE(nullptr, GetInternalClearShader());
    EXPECT_EQ(8, GetInternalClearShader()->GetActivePassCount());
    GfxDevice& device = GetGfxDevice();
    struct Case
    {
        // `flags` is what the clear is asked for, and `inside` the colour expected in the cleared
        // rectangle: red if the colour flag is among them, otherwise the blue background.
        uint32_t flags;
        Pixel inside;
    } cases[] = {
        {kGfxClearColor, {255, 0, 0, 255}},
        {kGfxClearColor | kGfxClearDepth, {255, 0, 0, 255}},
        {kGfxClearAll, {255, 0, 0, 255}},
        // Passes without the colour flag leave the colour alone.
        {kGfxClearDepth, {0, 0, 255, 255}},
        {kGfxClearDepth | kGfxClearStencil, {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // The previous case left the small viewport in place. The blue clear has to reach the
        // pixels outside it as well.
        device.SetViewport(RectInt{0, 0, kWidth, kHeight});
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(16, 16));

        // The rectangle covers pixels 8 to 23 on both axes. The samples at 9 and 22 lie one pixel
        // in from its edges, and 7 and 24 are the first pixels beyond them, so an edge off by one
        // outwards shows up.
        device.SetViewport(RectInt{8, 8, 16, 16});
        DrawFullScreenClear(c.flags, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        EXPECT_PIXEL_NEAR(c.inside, ReadPixel(9, 9));
        EXPECT_PIXEL_NEAR(c.inside, ReadPixel(22, 22));
        const int outside[][2] = {{7, 16}, {24, 16}, {16, 7}, {16, 24}};
        for (const auto& at : outside)
            EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(at[0], at[1])) << at[0] << ", " << at[1];
    }
}

// Proves that the shader writes depth, which cannot be read back here, by drawing a quad whose
// visibility depends on it.
TEST_P(BuiltinClearPixels, DepthClearThroughTheShaderLetsLaterDrawsPass)
{
    // The whole target's depth at the nearest value: a depth-tested quad fails.
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 0.0f, 0);
    // Then the left half's depth through the clear shader's depth pass.
    device.SetViewport(RectInt{0, 0, kWidth / 2, kHeight});
    // Just the depth flag is passed, so the colour stays black from the first clear. Depth 1 is
    // the farthest value.
    DrawFullScreenClear(kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The full viewport is restored so that the quad crosses both the half with new depth and the
    // half without.
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});

    Shader& shader = MakeShader(R"(Shader "Test/DepthTested" { SubShader { Pass {
        Cull Off ZTest LEqual ZWrite Off BindChannels { Bind "vertex", vertex Bind "color", color } } } })");
    Orvex::Material& material = MakeMaterial(shader);
    ASSERT_NE(nullptr, material.SetPass(0));
    // The quad lies at z = 0, which is depth 0.5 in GL's default depth range. LEqual passes on the
    // left, where 0.5 <= 1, and fails on the right, where 0.5 > 0.
    DrawQuad(-1, -1, 1, 1, ColorRGBAf(0, 1, 0, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(27, 16));
}

// Each test runs once per kind under a name such as
// Devices/MaterialPixels.PassDrawsWithEachMaterialsColour/GLES2.
INSTANTIATE_TEST_SUITE_P(Devices, MaterialPixels, ::testing::ValuesIn(DeviceKinds()), DeviceKindName);
INSTANTIATE_TEST_SUITE_P(Devices, BuiltinClearPixels, ::testing::ValuesIn(DeviceKinds()), DeviceKindName);
} // namespace
} // namespace DevicePixels
