#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The camera's own depth textures, the pre-pass path's depth of its left-over
// objects and HDR light accumulation, on real ES 2.0 and ES 3.0 contexts.
// A camera at z = -10 looks down +z; the textures are shown by a quad in
// front of it that copies them to the screen, and the pixels are compared
// with values worked out from the scene.
namespace CameraDepthTexturesGLContextTests
{
using namespace CameraTests;

std::map<std::string, Shader*> gBuiltins;

Shader* BuiltinShaderSource(const char* name)
{
    auto found = gBuiltins.find(name);
    return found != gBuiltins.end() ? found->second : nullptr;
}

std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A flat colour that writes depth; "RenderType" makes the depth shaders draw it.
const char* const kTaggedOpaqueShader =
    "Shader \"Test/TaggedOpaque\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
    " SubShader { Tags { \"Queue\"=\"Geometry\" \"RenderType\"=\"Opaque\" }"
    " Pass { Cull Off Color [_Color] } } }";

// A transparent quad over the view that shows a screen-size texture through
// an expression of its texel t (GLSL, both language versions).
std::string ShowShader(const char* name, const char* sampler, const char* expression)
{
    std::string text = R"(Shader "Test/Show" {
SubShader {
    Tags { "Queue"="Transparent" }
    Pass {
        ZTest Always ZWrite Off Cull Off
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
uniform highp sampler2D SAMPLER;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
void main() {
    highp vec4 t = texture2D(SAMPLER, gl_FragCoord.xy / _ScreenParams.xy);
    gl_FragData[0] = EXPRESSION;
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D SAMPLER;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
void main() {
    highp vec4 t = texture(SAMPLER, gl_FragCoord.xy / _ScreenParams.xy);
    _glesFragData = EXPRESSION;
}
#endif
"
            }
        }
    }
}
})";
    const auto replace = [&text](const std::string& what, const std::string& with)
    {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
    };
    replace("Test/Show", name);
    replace("SAMPLER", sampler);
    replace("EXPRESSION", expression);
    return text;
}

// Linear depth over the far distance, from the window depth in t.x.
const char* const kLinearDepth = "vec4(vec3(1.0 / (_ZBufferParams.x * t.x + _ZBufferParams.y)), 1.0)";

int Byte(float v)
{
    return int(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f)));
}

// Pixels on the wall (10 units away), on the nearer quad (5 units away) and
// where nothing is drawn.
const std::vector<std::pair<int, int>> kDepthPixels = {{30, 64}, {100, 64}, {5, 120}};

// A surface whose pre-pass final pass shows the light buffer over 40, read as
// linear light with HDR on and as exp2(-light) without.
const char* const kShowLightShader = R"(Shader "Test/ShowLight" {
SubShader {
    Tags { "Queue"="Geometry" }
    Pass {
        Tags { "LightMode"="PrePassBase" }
        Cull Off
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
void main() { gl_FragData[0] = vec4(0.5, 0.5, 0.0, 0.0); }
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() { _glesFragData = vec4(0.5, 0.5, 0.0, 0.0); }
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="PrePassFinal" }
        Cull Off ZWrite Off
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
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
void main() {
    highp vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    gl_FragData[0] = vec4(light / 40.0, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
void main() {
    highp vec3 light = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    gl_FragData[0] = vec4(light / 40.0, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
void main() {
    highp vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    _glesFragData = vec4(light / 40.0, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
void main() {
    highp vec3 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    _glesFragData = vec4(light / 40.0, 1.0);
}
#endif
"
            }
        }
    }
}
})";

class GLES2CameraDepthTextures : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        UpdatePrePassSupport(GetGraphicsCaps());
        InitTemporaryRenderTextures();
        for (const char* file :
             {"Camera-DepthTexture.shader", "Camera-DepthNormalTexture.shader", "Internal-PrePassLighting.shader",
              "Internal-PrePassCollectShadows.shader", "Internal-CombineDepthNormals.shader"})
        {
            const std::string text = ReadBuiltin(file);
            ASSERT_FALSE(text.empty()) << file;
            gBuiltins[file] = &NewShader(text.c_str());
        }
        SetBuiltinShaderSource(&BuiltinShaderSource);
        Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName("_CameraDepthTexture").index, nullptr);
        Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName("_CameraDepthNormalsTexture").index, nullptr);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        CleanupTemporaryRenderTextures();
        SetBuiltinShaderSource(nullptr);
        SetShadowQualitySource(nullptr);
        gBuiltins.clear();
        GLES2CameraTest::TearDown();
    }

    Camera& NewSceneCamera()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10));
        camera.SetFar(40);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    void NewShowQuad(const std::string& shader)
    {
        NewFlatQuad(Vector3f(0, 0, -9), 4.0f, NewMaterial(NewShader(shader.c_str()), ColorRGBAf(1, 1, 1, 1)), "show");
    }

    std::vector<RGB> Render(Camera& camera, int path, const std::vector<std::pair<int, int>>& pixels)
    {
        camera.SetRenderingPath(path);
        EXPECT_EQ(path, camera.GetRenderingPath());
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().RenderCameras();
        std::vector<RGB> out;
        for (const auto& p : pixels)
            out.push_back(ReadPixel(p.first, p.second));
        return out;
    }

    // A wall 10 units away on the left and a quad 5 units away on the right,
    // both tagged, and a quad showing the camera's depth texture.
    // Returns the nearer quad.
    MeshRenderer& BuildDepthScene()
    {
        Shader& tagged = NewShader(kTaggedOpaqueShader);
        NewFlatQuad(Vector3f(-2.5f, 0, 0), 5.0f, NewMaterial(tagged, ColorRGBAf(1, 0, 0, 1)), "wall");
        MeshRenderer& nearer =
            NewFlatQuad(Vector3f(2, 0, -5), 2.0f, NewMaterial(tagged, ColorRGBAf(0, 1, 0, 1)), "near");
        NewShowQuad(ShowShader("Test/ShowDepth", "_CameraDepthTexture", kLinearDepth));
        return nearer;
    }

    // The depths of BuildDepthScene at kDepthPixels.
    static void ExpectSceneDepths(const std::vector<RGB>& got)
    {
        const int wall = Byte(10.0f / 40.0f);
        const int nearer = Byte(5.0f / 40.0f);
        EXPECT_RGB_NEAR((RGB{wall, wall, wall}), got[0], "the wall");
        EXPECT_RGB_NEAR((RGB{nearer, nearer, nearer}), got[1], "the nearer quad");
        EXPECT_RGB_NEAR((RGB{255, 255, 255}), got[2], "where nothing was drawn");
    }

    // Two head-on directional lights of intensity 8 light a wall whose final
    // pass shows the light buffer over 40.
    Camera& BuildBrightScene()
    {
        Camera& camera = NewSceneCamera();
        NewFlatQuad(Vector3f(-2.5f, 0, 0), 5.0f, NewMaterial(NewShader(kShowLightShader), ColorRGBAf(1, 1, 1, 1)),
                    "wall");
        NewDirectionalLight(8.0f);
        NewDirectionalLight(8.0f);
        return camera;
    }

    // A wall facing the camera 10 units away, drawn by the forward loop after
    // the pre-pass, shows in the depth-and-normals texture.
    void ExpectALeftOverWallInTheDepthNormals()
    {
        QuadMesh().RecalculateNormals();
        Camera& camera = NewSceneCamera();
        camera.SetDepthTextureMode(2);
        NewFlatQuad(Vector3f(0, 0, 0), 6.0f, NewMaterial(NewShader(kTaggedOpaqueShader), ColorRGBAf(1, 0, 0, 1)),
                    "wall");
        NewShowQuad(ShowShader("Test/ShowDepthNormals", "_CameraDepthNormalsTexture", "t"));

        const std::vector<RGB> got = Render(camera, kRenderPathPrePass, {{64, 64}, {5, 120}});
        // Depth 10 of 40 in 8-bit parts: 0.25 - 0.75 / 255.
        EXPECT_RGB_NEAR((RGB{128, 128, 63}), got[0], "the left-over wall");
        EXPECT_RGB_NEAR((RGB{128, 128, 255}), got[1], "where nothing was drawn");
    }

    Light& NewDirectionalLight(float intensity)
    {
        GameObject& go = NewGameObject("light");
        std::string error;
        Light& light = *static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        light.SetType(kLightDirectional);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(intensity);
        return light;
    }
};

// Depth texture mode 1 on the forward path: the depth of every tagged opaque
// object, far where nothing was drawn; an untagged object is left out.
TEST_F(GLES2CameraDepthTextures, DepthTextureHoldsTheDepthOfTaggedObjects)
{
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(1);
    BuildDepthScene();
    // Untagged and in front of the wall's left end: not in the depth texture.
    NewFlatQuad(Vector3f(-4, 0, -2), 1.0f, NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(0, 0, 1, 1)), "untagged");

    std::vector<std::pair<int, int>> pixels = kDepthPixels;
    pixels.emplace_back(20, 64);
    const std::vector<RGB> got = Render(camera, kRenderPathForward, pixels);
    ExpectSceneDepths(got);
    const int wall = Byte(10.0f / 40.0f);
    EXPECT_RGB_NEAR((RGB{wall, wall, wall}), got[3], "the untagged quad in front of the wall");
    EXPECT_EQ(nullptr, camera.GetDepthTexture()) << "the depth texture outlived the render";
    EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "a depth texture was kept after the frame";

    // Without the request no texture is made.
    camera.SetDepthTextureMode(0);
    const std::vector<RGB> without = Render(camera, kRenderPathForward, {{30, 64}});
    EXPECT_EQ(1, GetTemporaryRenderTextures()->GetCreatedCount()) << "a depth texture was made unasked";
}

// Depth texture mode 2 on the forward path: the normal of a wall turned 30
// degrees about the vertical, in the camera's space and stereographically
// projected, and its linear depth at the centre of the view.
TEST_F(GLES2CameraDepthTextures, DepthNormalsTextureHoldsTheViewNormalAndLinearDepth)
{
    QuadMesh().RecalculateNormals();
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(2);
    MeshRenderer& wall = NewFlatQuad(Vector3f(0, 0, 0), 6.0f,
                                     NewMaterial(NewShader(kTaggedOpaqueShader), ColorRGBAf(1, 0, 0, 1)), "wall");
    const float angle = 30.0f * 3.14159265f / 180.0f;
    wall.GetGameObject().GetTransform().SetRotation(Quaternionf(0, std::sin(angle / 2), 0, std::cos(angle / 2)));
    NewShowQuad(ShowShader("Test/ShowDepthNormals", "_CameraDepthNormalsTexture", "t"));

    const std::vector<RGB> got = Render(camera, kRenderPathForward, {{64, 64}, {5, 120}});
    // The quad faces -z; turned, it faces (-sin, 0, -cos), which the camera
    // (looking down +z, its space looking down -z) sees as (-sin, 0, cos).
    const float nx = -std::sin(angle), nz = std::cos(angle);
    const float depth = 10.0f / 40.0f;
    const float coarse = depth - std::fmod(depth * 255.0f, 1.0f) / 255.0f;
    const RGB expected{Byte(nx / ((nz + 1) * 1.7777f) * 0.5f + 0.5f), 128, Byte(coarse)};
    EXPECT_RGB_NEAR(expected, got[0], "the turned wall");
    EXPECT_RGB_NEAR((RGB{128, 128, 255}), got[1], "where nothing was drawn");
}

// On the pre-pass path an object without pre-pass passes is left to the
// forward loop; asked for a depth texture, the camera still gets its depth.
TEST_F(GLES2CameraDepthTextures, LeftOverObjectsReachThePrePassDepthTexture)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(1);
    BuildDepthScene();
    ExpectSceneDepths(Render(camera, kRenderPathPrePass, kDepthPixels));

    // Not asked and no shadowed main light: the left-overs' depth is not drawn.
    camera.SetDepthTextureMode(0);
    const std::vector<RGB> without = Render(camera, kRenderPathPrePass, kDepthPixels);
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), without[0], "the wall's depth was drawn unasked");
}

// The forward loop draws the pre-pass path's left-over objects after the
// pre-pass; a camera asking for depth and normals still gets theirs.
TEST_F(GLES2CameraDepthTextures, LeftOverObjectsReachThePrePassDepthNormalsTexture)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    ExpectALeftOverWallInTheDepthNormals();
}

// The pool destroys the depth textures it lent the frame once it lets them go;
// the global names they were bound to must not keep their ids, on either path.
TEST_F(GLES2CameraDepthTextures, GlobalDepthTexturesGoWithThePoolsTextures)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    struct Case
    {
        int path;
        std::vector<const char*> names;
    };
    const Case cases[] = {{kRenderPathForward, {"_CameraDepthTexture", "_CameraDepthNormalsTexture"}},
                          {kRenderPathPrePass, {"_CameraDepthTexture", "_CameraNormalsTexture"}}};
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(3);
    BuildDepthScene();
    for (const Case& c : cases)
    {
        Render(camera, c.path, {});
        for (const char* name : c.names)
        {
            const Tintforge::TexEnv* slot = Tintforge::GlobalPropertySheet->FindTexEnv(FastPropertyName(name).index);
            ASSERT_NE(nullptr, slot) << name;
            ASSERT_NE(TextureID(0), slot->GetAssignedTextureID()) << "path " << c.path << ": " << name << " not bound";
        }
        GetTemporaryRenderTextures()->ReleaseAll();
        for (const char* name : c.names)
        {
            const int id = FastPropertyName(name).index;
            PropertySource source;
            Tintforge::GlobalPropertySheet->FindTexEnvAnyDimension(id, &source);
            EXPECT_EQ(kPropertySourceDefault, source) << "path " << c.path << ": " << name << " still bound";
            EXPECT_EQ(TextureID(0), Tintforge::GlobalPropertySheet->FindTexEnv(id)->GetAssignedTextureID()) << name;
        }
    }
}

// Two head-on directional lights of intensity 8 give the wall light 32. The
// 8-bit buffer holds exp2(-light) and runs out at 16; an HDR camera adds the
// light into the device's half-float buffer and keeps all of it. A device
// whose HDR format would be its 8-bit default renders without HDR.
ShadowQuality HardShadowsAt50()
{
    ShadowQuality quality;
    quality.shadows = 1;
    quality.shadowDistance = 50;
    return quality;
}

// Not asked for a depth texture, the camera's shadowed directional main
// light still needs the depth of the left-overs that receive its shadows,
// and of those only.
TEST_F(GLES2CameraDepthTextures, ShadowedMainLightTakesTheLeftOverReceiversOnly)
{
    SetShadowQualitySource(&HardShadowsAt50);
    Camera& camera = NewSceneCamera();
    BuildDepthScene().SetReceiveShadows(false);
    Light& sun = NewDirectionalLight(0.5f);
    sun.SetShadows(kShadowHard);
    const std::vector<RGB> got = Render(camera, kRenderPathPrePass, kDepthPixels);
    const int wall = Byte(10.0f / 40.0f);
    EXPECT_RGB_NEAR((RGB{wall, wall, wall}), got[0], "the receiving wall");
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), got[1], "the nearer quad, which receives no shadows");
}

TEST_F(GLES2CameraDepthTextures, HDRCameraKeepsLightBeyondTheEightBitBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    Camera& camera = BuildBrightScene();

    struct Case
    {
        bool hdr;
        bool halfFloatTargets;
        bool usingHDR;
        float light;
    };
    const bool halfFloat = GetGraphicsCaps().supportsRTFormat[kRTFormatARGBHalf];
    ASSERT_TRUE(halfFloat) << "Mesa's half-float render targets are missing";
    const Case cases[] = {
        {false, true, false, 16.0f},
        {true, true, true, 32.0f},
        {true, false, false, 16.0f},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().supportsRTFormat[kRTFormatARGBHalf] = c.halfFloatTargets;
        camera.SetHDR(c.hdr);
        const std::vector<RGB> got = Render(camera, kRenderPathPrePass, {{30, 64}});
        EXPECT_EQ(c.usingHDR, camera.GetUsingHDR()) << "hdr " << c.hdr << " half-float " << c.halfFloatTargets;
        const int v = Byte(c.light / 40.0f);
        EXPECT_RGB_NEAR((RGB{v, v, v}), got[0], "hdr " << c.hdr << " half-float " << c.halfFloatTargets);
    }
    GetGraphicsCaps().supportsRTFormat[kRTFormatARGBHalf] = halfFloat;
}

class GLES3CameraDepthTextures : public GLES2CameraDepthTextures
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

TEST_F(GLES3CameraDepthTextures, DepthTextureHoldsTheDepthOfTaggedObjects)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(1);
    BuildDepthScene();
    ExpectSceneDepths(Render(camera, kRenderPathForward, kDepthPixels));
}

// ES 3.0 copies the camera's depth buffer after the left-overs' depth went in.
TEST_F(GLES3CameraDepthTextures, LeftOverObjectsReachThePrePassDepthTexture)
{
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(1);
    BuildDepthScene();
    ExpectSceneDepths(Render(camera, kRenderPathPrePass, kDepthPixels));
}

TEST_F(GLES3CameraDepthTextures, LeftOverObjectsReachThePrePassDepthNormalsTexture)
{
    ExpectALeftOverWallInTheDepthNormals();
}

TEST_F(GLES3CameraDepthTextures, DepthNormalsTextureHoldsTheViewNormalAndLinearDepth)
{
    QuadMesh().RecalculateNormals();
    Camera& camera = NewSceneCamera();
    camera.SetDepthTextureMode(2);
    NewFlatQuad(Vector3f(0, 0, 0), 6.0f, NewMaterial(NewShader(kTaggedOpaqueShader), ColorRGBAf(1, 0, 0, 1)), "wall");
    NewShowQuad(ShowShader("Test/ShowDepthNormals", "_CameraDepthNormalsTexture", "t"));

    const std::vector<RGB> got = Render(camera, kRenderPathForward, {{64, 64}, {5, 120}});
    // Facing the camera; depth 10 of 40 in 8-bit parts: 0.25 - 0.75 / 255.
    EXPECT_RGB_NEAR((RGB{128, 128, 63}), got[0], "the wall");
    EXPECT_RGB_NEAR((RGB{128, 128, 255}), got[1], "where nothing was drawn");
}

TEST_F(GLES3CameraDepthTextures, HDRCameraKeepsLightBeyondTheEightBitBuffer)
{
    Camera& camera = BuildBrightScene();
    camera.SetHDR(true);
    const std::vector<RGB> got = Render(camera, kRenderPathPrePass, {{30, 64}});
    EXPECT_TRUE(camera.GetUsingHDR());
    const int v = Byte(32.0f / 40.0f);
    EXPECT_RGB_NEAR((RGB{v, v, v}), got[0], "the wall lit by 32");
}
} // namespace CameraDepthTexturesGLContextTests
