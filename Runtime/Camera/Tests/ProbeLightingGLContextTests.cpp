#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>

namespace
{
using namespace CameraTests;

// The constant spherical-harmonics term per channel, as colour.
const char* const kProbeLitShader = R"(Shader "Test/ProbeLit" {
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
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
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
void main() { gl_FragData[0] = vec4(orvex_SHAr.w, orvex_SHAg.w, orvex_SHAb.w, 1.0); }
#endif
"
            }
        }
    }
}
})";

class GLES2ProbeLighting : public GLES2CameraTest
{
protected:
    void TearDown() override
    {
        LightProbes::SetSceneLightProbes(nullptr);
        GLES2CameraTest::TearDown();
    }
};

// One tetrahedron with probes at the origin and 64 along each axis; probe i
// holds only a constant term, whose colour is red, green, blue, black.
LightProbeData ColouredTetrahedron()
{
    const float size = 64.0f;
    LightProbeData data;
    data.positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
    data.hullRays.assign(4, Vector3f(0, 0, 0));
    // The constant basis function is 1 / (2 sqrt(pi)).
    const float band0 = 2.0f * std::sqrt(float(M_PI));
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    for (const auto& colour : colours)
    {
        float coefficients[kLightProbeCoefficientCount] = {};
        for (int channel = 0; channel < 3; ++channel)
            coefficients[channel] = colour[channel] * band0;
        data.coefficients.insert(data.coefficients.end(), coefficients, coefficients + kLightProbeCoefficientCount);
    }
    LightProbeTetrahedron inner;
    for (int i = 0; i < 4; ++i)
        inner.indices[i] = i;
    const float matrix[9] = {-1, -1, -1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
        inner.matrix[i] = matrix[i] / size;
    data.tetrahedra.push_back(inner);
    return data;
}

// Two quads sharing a material take the probe lighting at their own
// positions into their lit pass, and follow it when they move.
TEST_F(GLES2ProbeLighting, LitPassesGetTheProbeLightingAtEachRenderer)
{
    const LightProbeData data = ColouredTetrahedron();
    LightProbes::SetSceneLightProbes(&data);
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Orvex::Material& lit = NewMaterial(NewShader(kProbeLitShader), ColorRGBAf(1, 1, 1, 1));

    MeshRenderer& atProbe = NewFlatQuad(Vector3f(0, 0, 0), 8, lit, "at probe 0");
    MeshRenderer& between = NewFlatQuad(Vector3f(32, 0, 0), 8, lit, "between probes 0 and 1");
    atProbe.SetUseLightProbes(true);
    between.SetUseLightProbes(true);
    Renderer::UpdateQueuedRenderers();
    LightProbes::UpdateSceneRendererLightProbes();
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(64, 64), "at probe 0");
    EXPECT_RGB_NEAR((RGB{128, 128, 0}), ReadPixel(96, 64), "half way to probe 1");

    // Next frame: the first quad has moved half way to probe 2.
    atProbe.GetGameObject().GetTransform().SetPosition(Vector3f(0, 32, 0));
    Renderer::UpdateQueuedRenderers();
    LightProbes::UpdateSceneRendererLightProbes();
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{128, 0, 128}), ReadPixel(64, 96), "half way to probe 2");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(64, 64), "where the quad was");
    EXPECT_RGB_NEAR((RGB{128, 128, 0}), ReadPixel(96, 64), "the quad that stayed");
}
} // namespace
