/*
 * Renders small scenes on an OpenGL ES 2 device and checks the shadows they show, from the light's
 * depth or cube map through to pixels read back from the frame. Some tests drive the stages by
 * hand: cull the camera, set up the shadow cull context from the results, gather receiver bounds,
 * then render the map. The others just call RenderCameras and let the frame do all of that. A map
 * obtained by hand stays checked out of the temporary texture pool until the test releases it,
 * while a frame is expected to return its own. The fixture feeds the shadow code its quality
 * settings through two globals, which tests change between renders.
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <fstream>
#include <map>
#include <sstream>

namespace ShadowMapGLContextTests
{
using namespace CameraTests;

// Flat colour in the camera pass; depth only into shadow maps.
const char* const kCasterShader = R"(Shader "Test/FlatCaster" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass { Cull Off Color [_Color] }
    Pass {
        Tags { "LightMode" = "ShadowCaster" }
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
void main() { gl_FragData[0] = vec4(0.0); }
#endif
"
            }
        }
    }
}
})";

// Colour times the light's shadow darkness where the shadow map holds
// something nearer to the light. Receivers behind every caster (past the
// map's far plane) compare as if on it.
const char* const kReceiverShader = R"(Shader "Test/ShadowReceiver" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadow;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_shadow = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
uniform lowp vec4 _Color;
varying highp vec4 xlv_shadow;
void main() {
    highp float stored = texture2D(_ShadowMapTexture, xlv_shadow.xy).x;
    highp float depth = min(xlv_shadow.z, 1.0) - 0.005;
    lowp float light = depth > stored ? _LightShadowData.x : 1.0;
    gl_FragData[0] = vec4(_Color.rgb * light, 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ShadowCollector" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadow;
varying highp float xlv_depth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_shadow = _World2Shadow * (_Object2World * _glesVertex);
    xlv_depth = -(glstate_matrix_modelview0 * _glesVertex).z / 50.0;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
varying highp vec4 xlv_shadow;
varying highp float xlv_depth;
void main() {
    highp float stored = texture2D(_ShadowMapTexture, xlv_shadow.xy).x;
    highp float depth = min(xlv_shadow.z, 1.0) - 0.005;
    highp float d = clamp(xlv_depth, 0.0, 1.0) * 255.0;
    gl_FragData[0] = vec4(depth > stored ? _LightShadowData.x : 1.0, floor(d) / 255.0, fract(d), 1.0);
}
#endif
"
            }
        }
    }
}
})";

// Point light casters write their distance from the light over its range,
// packed into the four bytes of the cube map's texels.
const char* const kPointCasterShader = R"(Shader "Test/PointCaster" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass { Cull Off Color [_Color] }
    Pass {
        Tags { "LightMode" = "ShadowCaster" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_world;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_world = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_world;
void main() {
    highp float d = min(length(xlv_world - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    gl_FragData[0] = enc - enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
        }
    }
}
})";

// Colour times the shadow darkness where the cube map, looked up in the
// direction from the light, holds a nearer caster.
const char* const kPointReceiverShader = R"(Shader "Test/PointReceiver" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_world;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_world = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform lowp vec4 _Color;
varying highp vec3 xlv_world;
void main() {
    highp vec3 v = xlv_world - _LightPositionRange.xyz;
    highp float d = length(v) * _LightPositionRange.w;
    highp float stored = dot(textureCube(_ShadowMapTexture, v),
                             vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    lowp float light = d - 0.01 > stored ? _LightShadowData.x : 1.0;
    gl_FragData[0] = vec4(_Color.rgb * light, 1.0);
}
#endif
"
            }
        }
    }
}
})";

// Read afresh by HardShadowsAt50 on each call, so a test can change it between two renders. The
// tests below rely on 0 turning shadows off, on 1 keeping even a soft light's edge hard, and on 2
// letting a soft light's edge blur. TearDown puts it back to 1.
int gQualityShadows = 1;
int gQualityCascades = 1;

// Handed to the shadow code as a plain function pointer, which is why its variable inputs are
// globals rather than fixture members. The distance of 50 equals the far plane set in SceneCamera
// and the 50.0 by which the collector pass divides view depth, so these three belong together.
ShadowQuality HardShadowsAt50()
{
    ShadowQuality quality;
    quality.shadows = gQualityShadows;
    quality.shadowDistance = 50;
    quality.shadowProjection = 1;
    quality.shadowCascades = gQualityCascades;
    return quality;
}

// Brings up the temporary texture pool and the quality source around every test, and holds the
// shared camera, the built-in shader lookup and the world-to-pixel conversion. A fresh fixture
// object is made for each test, but the registered sources and the globals outlive it, so TearDown
// has to undo them by hand.
class GLES2ShadowMap : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the texture pool is started on top of what it sets
        // up; TearDown takes the two down in the opposite order.
        GLES2CameraTest::SetUp();
        InitTemporaryRenderTextures();
        SetShadowQualitySource(&HardShadowsAt50);
    }
    void TearDown() override
    {
        SetShadowQualitySource(nullptr);
        // Unhooked before gFixture is cleared below, because BuiltinFromContent dereferences
        // gFixture without a check. In the other order a shader lookup in between would go through
        // a null pointer.
        SetBuiltinShaderSource(nullptr);
        // These globals survive the fixture. Without the reset, a test that ends with four
        // cascades or with soft quality would hand those settings to whichever test runs next.
        gQualityShadows = 1;
        gQualityCascades = 1;
        gFixture = nullptr;
        CleanupTemporaryRenderTextures();
        GLES2CameraTest::TearDown();
    }

    // A perspective camera at z = -10 looking down +z (60 degrees, so at
    // distance d one pixel is d * tan(30) / 64 world units).
    Camera& SceneCamera()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10));
        camera.SetFov(60);
        camera.SetNear(0.3f);
        camera.SetFar(50);
        camera.SetClearFlags(kCameraClearSolidColor);
        // Black matches neither the lit grey (204) nor the shadowed grey (51) the probes expect,
        // so a probe that misses the geometry can't pass as plane. The 20 unit plane at z = 0
        // fills the view anyway, which is only about 5.8 units to each side of the centre there.
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    // Built-in shaders straight from their source files.
    static Shader* BuiltinFromContent(const char* name)
    {
        // Each name is read and compiled at most once per test. A missing or empty file is
        // remembered too, as a null entry, so asking for it again returns null without touching
        // the disk. The map holds plain pointers and deletes nothing.
        auto found = gFixture->m_Builtins.find(name);
        if (found != gFixture->m_Builtins.end())
            return found->second;
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Shader* shader = text.str().empty() ? nullptr : &gFixture->NewShader(text.str().c_str());
        gFixture->m_Builtins[name] = shader;
        return shader;
    }
    void UseBuiltinContent()
    {
        // Must be set before the source is registered, since the static callback finds its cache
        // and NewShader through this pointer.
        gFixture = this;
        SetBuiltinShaderSource(&BuiltinFromContent);
    }
    // Gives the static lookup function a way back to the running test. It is null except in a test
    // that has called UseBuiltinContent, and TearDown clears it so that it never points at a
    // destroyed fixture.
    static GLES2ShadowMap* gFixture;
    std::map<std::string, Shader*> m_Builtins;

    // Projects a world coordinate at depth z to a pixel of the 128 pixel frame, and serves for x
    // and y alike because the frame is square. For x = 2.4 on the plane at z = 0, half the view is
    // 10 * tan(30) = 5.77 units, so the result is 64 + 2.4 / 5.77 * 64 = 90.6, rounded to 91. It
    // holds only for SceneCamera's position and field of view, and z must be greater than -10 or
    // the division breaks down.
    static int PixelAt(float x, float z)
    {
        const float halfHeight = (z + 10.0f) * std::tan(kPI / 6.0f);
        return int(std::lround(64.0f + x / halfHeight * 64.0f));
    }
};

// Drives the depth map path by hand, then lets an ordinary frame draw the receiver with it. The
// grey receiver has no ShadowCaster pass, so the blue quad is the only thing that can end up in
// the map.
TEST_F(GLES2ShadowMap, DirectionalLightCastsAHardShadowOfTheQuadOntoThePlane)
{
    Camera& camera = SceneCamera();
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kCasterShader), ColorRGBAf(0, 0, 1, 1));
    MeshRenderer& plane = NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();

    // Travelling along (1, 0, 1): the 2x2 caster at z = -2 lands on the plane
    // at x in [1, 3], y in [-1, 1].
    GameObject& sunObject = NewGameObject("sun");
    // The expected shadow follows from the rotation alone. This position, far off to one side,
    // would move the shadow away from x in [1, 3] if it leaked into the result.
    sunObject.GetTransform().SetPosition(Vector3f(-40, 7, 3));
    sunObject.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    std::string error;
    Light* sun = static_cast<Light*>(AddComponent(sunObject, ClassID(Light), &error));
    ASSERT_NE(sun, nullptr) << error;
    sun->SetType(kLightDirectional);
    sun->SetShadows(kShadowHard);
    sun->SetShadowStrength(0.75f);
    sun->SetShadowResolution(3);
    sun->Precalc();
    const ShadowLight light = MakeShadowLight(*sun);

    CullResults results;
    // The cull results feed the context, and the context feeds RenderShadowMap, so these calls
    // can't be reordered.
    camera.Cull(results);
    ShadowCullContext context;
    SetupShadowCullContext(camera, results, context);
    ShadowBounds receivers;
    receivers.Encapsulate(plane.GetWorldAABB());
    // Filled in by RenderShadowMap and then read by SetupShadowReceiving, which makes the map and
    // its matrices available to the receiver shader before the frame is drawn.
    ShadowReceiverData receiving;
    RenderTexture* map = RenderShadowMap(context, light, receivers, receiving);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGLWidth(), 512) << "128 * 3.8 rounded up to a power of two";
    // With a plain depth texture the shader gets the stored depth back from texture2D and does the
    // comparison itself, as kReceiverShader does.
    EXPECT_EQ(map->GetColorFormat(), kRTFormatDepthTexture) << "no native shadow maps on ES 2";
    SetupShadowReceiving(camera, light, map, receiving, false);

    GetRenderManager().RenderCameras();

    const RGB lit{204, 204, 204};
    const RGB shadowed{51, 51, 51}; // 0.8 * (1 - 0.75)
    const RGB caster{0, 0, 255};
    // The z picks the depth at which a point is projected, so it has to be that of the surface
    // expected there. Seen from the camera, the caster's edge at x = 1, z = -2 covers the plane up
    // to x = 1.25. Shadow probes therefore sit at x = 2.4, inside the shadow's 1 to 3 but clear of
    // the caster itself.
    struct
    {
        float x, y;
        float z;
        RGB expected;
        const char* what;
    } const probes[] = {
        {0, 0, -2, caster, "the caster"},
        {2.4f, 0, 0, shadowed, "plane behind the caster's shadow"},
        {2.4f, 0.7f, 0, shadowed, "shadow near its top edge"},
        {3.6f, 0, 0, lit, "plane past the shadow"},
        {2.4f, 1.6f, 0, lit, "plane above the shadow"},
        {-3, 0, 0, lit, "plane on the far side"},
        {2.4f, -1.6f, 0, lit, "plane below the shadow"},
    };
    for (const auto& probe : probes)
    {
        const RGB got = ReadPixel(PixelAt(probe.x, probe.z), PixelAt(probe.y, probe.z));
        EXPECT_RGB_NEAR(probe.expected, got, probe.what);
    }
    // Released only after the last probe, so the pool can't hand the texture to someone else while
    // the frame still samples it.
    GetTemporaryRenderTextures()->Release(map);
}

// A point light 4 units before the plane, a 2x2 caster half way: its shadow
// on the plane is twice its size, at x 0..4 and y -2..2. The caster hides
// the shadow's inner part from the camera; the rest shows around it.
TEST_F(GLES2ShadowMap, PointLightCastsItsShadowThroughACubeMap)
{
    Camera& camera = SceneCamera();
    Orvex::Material& grey = NewMaterial(NewShader(kPointReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    // The caster pass splits the distance over four 8 bit channels and the receiver's dot product
    // joins them again. A distance of 0.128 gives fract(255 * 0.128) = 0.64 for the second
    // channel; the first drops that share and stores 0.128 - 0.64 / 255 = 32/255, which a byte
    // holds exactly. Capping the distance at 0.999 matters because fract(1.0) is 0, which would
    // turn the farthest caster into the nearest.
    Orvex::Material& blue = NewMaterial(NewShader(kPointCasterShader), ColorRGBAf(0, 0, 1, 1));
    MeshRenderer& plane = NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(1, 0, -2), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();

    GameObject& bulbObject = NewGameObject("bulb");
    bulbObject.GetTransform().SetPosition(Vector3f(0, 0, -4));
    std::string error;
    Light* bulb = static_cast<Light*>(AddComponent(bulbObject, ClassID(Light), &error));
    ASSERT_NE(bulb, nullptr) << error;
    bulb->SetType(kLightPoint);
    // Distances are compared as fractions of this range. The plane at x = 3.2 lies 5.12 units from
    // the bulb, or 0.256, and the caster crosses that ray half way, at 0.128. Since 0.256 - 0.01
    // is greater than 0.128, the point is in shadow.
    bulb->SetRange(20.0f);
    bulb->SetShadows(kShadowHard);
    bulb->SetShadowStrength(0.75f);
    bulb->SetShadowResolution(3);
    const ShadowLight light = MakeShadowLight(*bulb);

    CullResults results;
    camera.Cull(results);
    ShadowCullContext context;
    SetupShadowCullContext(camera, results, context);
    ShadowBounds receivers;
    receivers.Encapsulate(plane.GetWorldAABB());
    ShadowReceiverData receiving;
    RenderTexture* map = RenderShadowMap(context, light, receivers, receiving);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDimension(), kTexDimCUBE);
    SetupShadowReceiving(camera, light, map, receiving, false);

    GetRenderManager().RenderCameras();

    const RGB lit{204, 204, 204};
    const RGB shadowed{51, 51, 51};
    // From the camera the caster covers the plane up to x = 2.5 and y = 1.25 either way, so the
    // shadow probes at x = 3.2 and y = 1.7 fall in the visible rim between the caster's outline
    // and the shadow's edges at 4 and 2.
    struct
    {
        float x, y, z;
        RGB expected;
        const char* what;
    } const probes[] = {
        {1, 0, -2, RGB{0, 0, 255}, "the caster"},          {3.2f, 0, 0, shadowed, "shadow right of the caster"},
        {1, 1.7f, 0, shadowed, "shadow above the caster"}, {1, -1.7f, 0, shadowed, "shadow below the caster"},
        {4.6f, 0, 0, lit, "past the shadow's right edge"}, {1, 2.5f, 0, lit, "above the shadow"},
        {-0.6f, 0, 0, lit, "left of the shadow"},          {-3, 3, 0, lit, "towards another cube face"},
    };
    for (const auto& probe : probes)
    {
        const RGB got = ReadPixel(PixelAt(probe.x, probe.z), PixelAt(probe.y, probe.z));
        EXPECT_RGB_NEAR(probe.expected, got, probe.what);
    }
    GetTemporaryRenderTextures()->Release(map);
}

// The built-in lit shader in a forward frame: a white wall lit by the main
// light 45 degrees off its normal, a blue wall piece before it casting a hard
// shadow (strength 0.75) where the light's depth map says so.
TEST_F(GLES2ShadowMap, BuiltinLitShaderReceivesTheMainLightsHardShadow)
{
    Camera& camera = SceneCamera();
    (void)camera;
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/Lit-FlatDiffuse.shader", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    Shader& lit = NewShader(text.str().c_str());
    NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, NewMaterial(lit, ColorRGBAf(0, 0, 1, 1)), "caster");
    Renderer::UpdateQueuedRenderers();

    GameObject& sunObject = NewGameObject("sun");
    sunObject.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    std::string error;
    Light* sun = static_cast<Light*>(AddComponent(sunObject, ClassID(Light), &error));
    ASSERT_NE(sun, nullptr) << error;
    sun->SetType(kLightDirectional);
    sun->SetShadowStrength(0.75f);
    sun->SetShadowResolution(3);

    // Colour 2 x 0.5 at cos 45.
    const int full = int(std::lround(255.0f * std::cos(kPI / 4)));
    // Gives 45 against 180 for full light: the strength of 0.75 leaves a quarter of the light.
    // Everything on this wall comes from the one sun, so the factor applies to the whole colour.
    const int dark = int(std::lround(255.0f * std::cos(kPI / 4) * 0.25f));
    const RGB lit45{full, full, full};
    const RGB shadowed{dark, dark, dark};
    // Both cases probe the same pixels, and only the spot behind the caster may change between
    // them. A shadow that spills over, or darkens the whole wall, fails one of the probes that
    // expect lit45 in either case.
    struct
    {
        int shadows;
        RGB behindCaster;
        const char* what;
    } const cases[] = {
        {kShadowNone, lit45, "no shadows"},
        {kShadowHard, shadowed, "hard shadows"},
    };
    for (const auto& c : cases)
    {
        sun->SetShadows(c.shadows);
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(c.behindCaster, ReadPixel(PixelAt(2.4f, 0), 64), c.what << ": the caster's shadow");
        EXPECT_RGB_NEAR(c.behindCaster, ReadPixel(PixelAt(2.4f, 0), PixelAt(0.7f, 0)), c.what << ": near its top");
        EXPECT_RGB_NEAR(lit45, ReadPixel(PixelAt(3.6f, 0), 64), c.what << ": past the shadow");
        EXPECT_RGB_NEAR(lit45, ReadPixel(PixelAt(2.4f, 0), PixelAt(1.6f, 0)), c.what << ": above the shadow");
        EXPECT_RGB_NEAR(lit45, ReadPixel(PixelAt(-3, 0), 64), c.what << ": the far side");
        // The caster must keep its full brightness with shadows on too, so this also catches it
        // shadowing itself. The extra parentheses are needed because the preprocessor would
        // otherwise split the macro's arguments at the commas inside the braces.
        EXPECT_RGB_NEAR((RGB{0, 0, full}), ReadPixel(PixelAt(0, -2), PixelAt(0, -2)), c.what << ": the caster");
    }
}

GLES2ShadowMap* GLES2ShadowMap::gFixture = nullptr;

// Copies the lower left size by size pixels as four bytes each, so that whole frames can be
// compared byte for byte. A failed capture marks the test as failed but still returns the buffer,
// because the fatal gtest assertions can't be used in a function that returns a value.
std::vector<uint8_t> ReadFrame(GfxDeviceGLES20& device, int size)
{
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    return pixels;
}

// Takes a frame with no light as the baseline, requires identical bytes while either the light or
// the quality level rules shadows out, and only then lets the shadow appear.
TEST_F(GLES2ShadowMap, ForwardFrameShowsTheMainLightsShadowAndFramesWithoutShadowsStayAsTheyWere)
{
    Camera& camera = SceneCamera();
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kCasterShader), ColorRGBAf(0, 0, 1, 1));
    NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();
    (void)camera;

    GetRenderManager().RenderCameras();
    const std::vector<uint8_t> withoutLight = ReadFrame(*m_Device, kSize);

    GameObject& sunObject = NewGameObject("sun");
    sunObject.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    std::string error;
    Light* sun = static_cast<Light*>(AddComponent(sunObject, ClassID(Light), &error));
    ASSERT_NE(sun, nullptr) << error;
    sun->SetType(kLightDirectional);
    sun->SetShadowStrength(0.75f);
    sun->SetShadowResolution(3);
    sun->Precalc();

    GetRenderManager().RenderCameras();
    EXPECT_TRUE(ReadFrame(*m_Device, kSize) == withoutLight) << "a light without shadows changes nothing here";

    sun->SetShadows(kShadowHard);
    gQualityShadows = 0;
    GetRenderManager().RenderCameras();
    EXPECT_TRUE(ReadFrame(*m_Device, kSize) == withoutLight) << "no shadows at this quality level";

    // The shadowed frame comes last on purpose of order: the receiver shader goes on sampling the
    // last map it was given, so a byte comparison with the baseline made after this point could
    // see a stale shadow.
    gQualityShadows = 1;
    GetRenderManager().RenderCameras();
    const RGB lit{204, 204, 204};
    const RGB shadowed{51, 51, 51};
    EXPECT_RGB_NEAR(shadowed, ReadPixel(PixelAt(2.4f, 0), 64), "plane in the caster's shadow");
    EXPECT_RGB_NEAR(lit, ReadPixel(PixelAt(3.6f, 0), 64), "plane past the shadow");
    EXPECT_RGB_NEAR(lit, ReadPixel(PixelAt(2.4f, 0), PixelAt(1.6f, 0)), "plane above the shadow");
    EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << "the map goes back to the pool after the frame";
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SHADOWS_OFF")));
}

TEST_F(GLES2ShadowMap, MainLightShadowIsCollectedOnScreenAndSoftenedForSoftShadows)
{
    UseBuiltinContent();
    // The ES devices collect no shadows on screen and ES 2 blurs none; the
    // paths themselves do not depend on the device.
    GetGraphicsCaps().supportsScreenSpaceShadows = true;
    GetGraphicsCaps().disableSoftShadows = false;
    Camera& camera = SceneCamera();
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kCasterShader), ColorRGBAf(0, 0, 1, 1));
    NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();

    // Filled in directly rather than from a Light component, so the scene itself holds no light
    // and the light's settings can change from run to run.
    ShadowLight light;
    light.rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4);
    light.shadowStrength = 0.75f;

    // Only the plane has a collector pass: the caster itself leaves no mark,
    // so its whole shadow shows at x in [1, 3].
    const int shadowX = PixelAt(2, 0);
    const int edgeX = PixelAt(3, 0);
    const int litX = PixelAt(4, 0);
    // Softening takes both a soft light and a quality level that allows it. The first two runs
    // each hold one of the two back and must keep a hard edge; only the third may blur.
    struct
    {
        int shadowType;
        int qualityShadows;
        bool soft;
    } const runs[] = {{1, 2, false}, {2, 1, false}, {2, 2, true}};
    for (const auto& run : runs)
    {
        light.shadowType = run.shadowType;
        gQualityShadows = run.qualityShadows;
        CullResults results;
        camera.Cull(results);
        ShadowCullContext context;
        SetupShadowCullContext(camera, results, context);
        ShadowBounds receivers;
        std::vector<const VisibleNode*> mainReceivers;
        for (const VisibleNode& node : results.visibleNodes)
        {
            receivers.Encapsulate(node.worldAABB);
            // These pointers refer into results.visibleNodes, so results must stay alive and
            // unchanged until RenderLightShadowMap has returned.
            mainReceivers.push_back(&node);
        }
        ShadowReceiverData receiving;
        RenderTexture* collected = RenderLightShadowMap(context, light, receivers, mainReceivers, receiving, true);
        ASSERT_NE(collected, nullptr);
        EXPECT_EQ(collected->GetColorFormat(), kRTFormatARGB32) << "a screen texture, not the depth map";
        EXPECT_EQ(collected->GetGLWidth(), kSize);
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 1u) << "the map went back to the pool";
        // Puts the collected texture on the screen, where ReadPixel can get at it. Its red channel
        // is the light factor the collector pass wrote, 0.25 or 1, hence the 64 and 255 expected
        // below.
        ImageFilters::Blit(collected, nullptr);
        const std::string what =
            "shadow type " + std::to_string(run.shadowType) + ", quality " + std::to_string(run.qualityShadows);
        EXPECT_NEAR(ReadPixel(shadowX, 64).r, 64, 2) << what << ": 1 - strength inside the shadow";
        EXPECT_NEAR(ReadPixel(litX, 64).r, 255, 2) << what;
        // Twenty pixels above the centre is y = 1.8 on the plane, beyond the shadow's top edge at
        // y = 1.
        EXPECT_NEAR(ReadPixel(shadowX, 64 + 20).r, 255, 2) << what << ": above the shadow";
        const int edge = ReadPixel(edgeX, 64).r;

        if (run.soft)
        {
            EXPECT_GT(edge, 90) << what << ": the blur mixes lit and shadowed at the edge";
            EXPECT_LT(edge, 230) << what;
        }
        else
        {
            // The edge pixel may fall on either side of the boundary, so both extremes are
            // accepted, but no value in between, which would mean that the map had been blurred.
            EXPECT_TRUE(edge <= 66 || edge >= 253) << what << ": hard edge, got " << edge;
        }
        GetTemporaryRenderTextures()->Release(collected);
    }
}

// Checks the layout through the matrices instead of through pixels: each cascade's matrix has to
// send the centre of its split sphere to the centre of its own cell in the shared map.
TEST_F(GLES2ShadowMap, CascadesShareTheMapSideBySideOrInQuarters)
{
    GetGraphicsCaps().supportsScreenSpaceShadows = true;
    Camera& camera = SceneCamera();
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0, 3, -5));
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kCasterShader), ColorRGBAf(0, 0, 1, 1));
    // Turned a quarter about x, the quad lies flat at y = 0 and reaches from z = -25 to 75, under
    // the whole view. The casters are two units high and centred at y = 1, so they stand on it.
    MeshRenderer& floor = NewFlatQuad(Vector3f(0, 0, 25), 100, grey, "floor");
    floor.GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2));
    // Measured from the camera at z = -5 these are 5, 9, 17 and 35 units away, spread over the
    // shadow distance of 50 so that near and far cascades both have casters.
    for (float z : {0.0f, 4.0f, 12.0f, 30.0f})
        NewFlatQuad(Vector3f(0, 1, z), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();

    ShadowLight light;
    light.rotation = AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 3);
    struct
    {
        int cascades;
        int columns;
        int rows;
    } const layouts[] = {{2, 2, 1}, {4, 2, 2}};
    for (const auto& layout : layouts)
    {
        gQualityCascades = layout.cascades;
        CullResults results;
        camera.Cull(results);
        ShadowCullContext context;
        SetupShadowCullContext(camera, results, context);
        ShadowBounds receivers;
        for (const VisibleNode& node : results.visibleNodes)
            receivers.Encapsulate(node.worldAABB);
        ShadowReceiverData receiving;
        RenderTexture* map = RenderShadowMap(context, light, receivers, receiving);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(context.cascadeCount, layout.cascades);
        EXPECT_EQ(map->GetGLWidth(), 512);
        // Both layouts have two columns of 256 pixel square cells. Two cascades need one row,
        // which makes the map 512 by 256; four need a second row and the full 512 by 512.
        EXPECT_EQ(map->GetGLHeight(), 512 / (layout.cascades == 2 ? 2 : 1));
        for (int k = 0; k < layout.cascades; ++k)
        {
            // Distances are boundaries, so there is one more of them than cascades: with four
            // cascades the last pass reads index 4.
            EXPECT_LT(receiving.splitDistances[k], receiving.splitDistances[k + 1]) << k;
            const Vector4f& sphere = receiving.splitSpheres[k];
            ASSERT_GT(sphere.w, 0.0f) << "cascade " << k << " is active";
            // The cascade's sphere lands in the middle of its own cell: index
            // row * columns + column.
            Vector3f p;
            ASSERT_TRUE(
                receiving.worldToShadow[k].PerspectiveMultiplyPoint3(Vector3f(sphere.x, sphere.y, sphere.z), p));
            // With four cascades, k = 2 gives column 0 and row 1, so its centre is expected at
            // (0.25, 0.75). With two, k = 1 gives column 1 and row 0, and the centre is at (0.75,
            // 0.5).
            const int column = k % layout.columns;
            const int row = k / layout.columns;
            EXPECT_NEAR(p.x, (column + 0.5f) / layout.columns, 0.02f) << layout.cascades << " cascades, cascade " << k;
            EXPECT_NEAR(p.y, (row + 0.5f) / layout.rows, 0.02f) << layout.cascades << " cascades, cascade " << k;
        }
        for (int k = layout.cascades; k < 4; ++k)
            EXPECT_EQ(receiving.worldToShadow[k].Get(0, 0), 0.0f) << "matrices past the cascades are zero";
        GetTemporaryRenderTextures()->Release(map);
    }
}

TEST_F(GLES2ShadowMap, LightWithNothingToCastGetsNoMapAndLeavesTheTargetAlone)
{
    Camera& camera = SceneCamera();
    // The receiver shader has no ShadowCaster pass either, so neither object in view can draw into
    // a map.
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    // A shader without a shadow-caster pass draws nothing into maps.
    Orvex::Material& blue = NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(0, 0, 1, 1));
    MeshRenderer& plane = NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, blue, "quad");
    Renderer::UpdateQueuedRenderers();

    ShadowLight light;
    CullResults results;
    camera.Cull(results);
    ShadowCullContext context;
    SetupShadowCullContext(camera, results, context);
    ShadowBounds receivers;
    receivers.Encapsulate(plane.GetWorldAABB());
    ShadowReceiverData receiving;
    // Compared after the call to show that the lack of casters is noticed before a texture is
    // requested, not after one has been created and handed back.
    const int pooled = GetTemporaryRenderTextures()->GetCreatedCount();
    EXPECT_EQ(RenderShadowMap(context, light, receivers, receiving), nullptr);
    EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u);
    EXPECT_EQ(GetTemporaryRenderTextures()->GetCreatedCount(), pooled) << "no texture taken for nothing";
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // A default ShadowBounds has had nothing encapsulated, and such an empty receiver volume has
    // to end in null just as the lack of casters does.
    EXPECT_EQ(RenderShadowMap(context, light, ShadowBounds(), receiving), nullptr) << "no receivers";
}
// Only the main light of the camera's light culling casts the base passes'
// shadow: a shadowed sun counts sixteen times its brightness there, but a
// brighter light without shadows still wins and then no shadow is drawn.
TEST_F(GLES2ShadowMap, OnlyTheCullingsMainLightCastsTheMainShadow)
{
    Camera& camera = SceneCamera();
    Orvex::Material& grey = NewMaterial(NewShader(kReceiverShader), ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kCasterShader), ColorRGBAf(0, 0, 1, 1));
    NewFlatQuad(Vector3f(0, 0, 0), 20, grey, "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, blue, "caster");
    Renderer::UpdateQueuedRenderers();
    (void)camera;

    // Both lights get the same direction, strength and resolution, so the only things that can
    // decide the outcome are their shadow type and what the cases change on the lamp.
    auto directional = [&](const char* name, int shadows)
    {
        GameObject& object = NewGameObject(name);
        object.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
        std::string error;
        Light* light = static_cast<Light*>(AddComponent(object, ClassID(Light), &error));
        EXPECT_NE(light, nullptr) << error;
        light->SetType(kLightDirectional);
        light->SetShadows(shadows);
        light->SetShadowStrength(0.75f);
        light->SetShadowResolution(3);
        return light;
    };
    // Importance 0.5 x 16 = 8 for the sun.
    Light* sun = directional("sun", kShadowHard);
    Light* lamp = directional("lamp", kShadowNone);
    ASSERT_TRUE(sun != nullptr && lamp != nullptr);

    // The receiver shader multiplies its own colour by the shadow factor and never reads the
    // light's colour or intensity, so lit stays 204 even with the lamp at 9.
    const RGB lit{204, 204, 204};
    const RGB shadowed{51, 51, 51};
    // The sun's importance of 8 lies between the lamp's two intensities: at 9 the lamp wins and no
    // shadow is drawn, at 7 the sun wins. The third case goes back to 9, so only the render mode
    // can explain the sun winning there.
    struct
    {
        float lampIntensity;
        int lampRenderMode;
        bool shadow;
        const char* what;
    } const cases[] = {
        // First: the receiver shader keeps sampling the last frame's map.
        {9.0f, kLightRenderModeAuto, false, "the unshadowed lamp is the main light"},
        {7.0f, kLightRenderModeAuto, true, "the sun outweighs the lamp"},
        {9.0f, kLightRenderModeForceVertex, true, "a per-vertex lamp is never the main light"},
    };
    for (const auto& c : cases)
    {
        lamp->SetIntensity(c.lampIntensity);
        lamp->SetRenderMode(c.lampRenderMode);
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(c.shadow ? shadowed : lit, ReadPixel(PixelAt(2.4f, 0), 64), c.what);
        EXPECT_RGB_NEAR(lit, ReadPixel(PixelAt(3.6f, 0), 64), c.what << ", past the shadow");
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << c.what;
    }
}

} // namespace ShadowMapGLContextTests
