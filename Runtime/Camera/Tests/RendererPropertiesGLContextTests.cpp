#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Filters/MeshRenderer.h"

namespace
{
using namespace CameraTests;

// _Color as a program uniform, so a per-draw override reaches the fragment.
const char* const kUniformColorShader = R"(Shader "Test/UniformColor" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass {
        ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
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
        }
    }
}
})";

using GLES2RendererProperties = GLES2CameraTest;

void SetBlockColor(Renderer& renderer, const ColorRGBAf& color)
{
    renderer.GetOrCreatePropertyBlock().AddColor(FastPropertyName("_Color").index, color);
    renderer.ComputeCustomPropertiesHash();
}

// Quads sharing one material: each draws in its own block's colour, and a
// quad without a block keeps the material's colour whatever was drawn before
// it (the overrides never leak into the shared material or the next draw).
TEST_F(GLES2RendererProperties, EachRendererDrawsWithItsOwnBlockOverTheSharedMaterial)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Orvex::Material& material = NewMaterial(NewShader(kUniformColorShader), ColorRGBAf(0, 0, 1, 1));

    // Four quads in a row (x = -48, -16, 16, 48), all in one queue and
    // material, created so that block and plain quads alternate.
    SetBlockColor(NewFlatQuad(Vector3f(-48, 0, 0), 32, material, "red block"), ColorRGBAf(1, 0, 0, 1));
    NewFlatQuad(Vector3f(-16, 0, 0), 32, material, "plain");
    SetBlockColor(NewFlatQuad(Vector3f(16, 0, 0), 32, material, "green block"), ColorRGBAf(0, 1, 0, 1));
    NewFlatQuad(Vector3f(48, 0, 0), 32, material, "plain too");
    Renderer::UpdateQueuedRenderers();

    for (int frame = 0; frame < 2; ++frame)
    {
        GetRenderManager().RenderCameras();
        struct
        {
            int x;
            RGB expected;
            const char* what;
        } const samples[] = {
            {16, {255, 0, 0}, "first block colour"},
            {48, {0, 0, 255}, "material colour"},
            {80, {0, 255, 0}, "second block colour"},
            {112, {0, 0, 255}, "material colour after a block"},
        };
        for (const auto& s : samples)
            EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, 64), s.what << " (frame " << frame << ")");
    }
    const ColorRGBAf stored = material.GetColor(FastPropertyName("_Color").index);
    EXPECT_EQ(0.0f, stored.r);
    EXPECT_EQ(1.0f, stored.b);
}
} // namespace
