/*
 * Gives camera tests a headless GL host, a device drawing into it and helpers that build a scene
 * and read the result. SetUp opens the host, makes the device from the GL functions it returned,
 * then adopts the host's framebuffer; TearDown undoes this and destroys the host last. A test
 * creates a camera, shaders, materials and quads, calls Renderer::UpdateQueuedRenderers, renders
 * through the render manager and compares ReadPixel results with EXPECT_RGB_NEAR. A derived
 * fixture can run the same scenes on another device by overriding APIVersion and MakeDevice.
 */
#pragma once

// Camera tests on a real ES 2.0 context (Mesa's software driver): the ES 2.0
// device draws into the host's 128x128 main framebuffer, scenes are built
// from flat-coloured quads, and pixels are read back.

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace CameraTests
{
struct RGB
{
    int r, g, b;
};

inline std::string Describe(const RGB& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// The tolerance applies to each channel separately and absorbs rounding: half of 255 is 127.5, so
// a device may store 127 or 128 and both match an expected 128.
inline bool Near(const RGB& a, const RGB& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Flat colour, no depth writes: draw order alone decides the picture.
inline const char* kOpaqueShader = "Shader \"Test/FlatOpaque\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
                                   " SubShader { Tags { \"Queue\"=\"Geometry\" }"
                                   " Pass { ZWrite Off Cull Off Color [_Color] } } }";
// The result is source x alpha + destination x (1 - alpha): green with alpha 0.5 over pure red
// gives about (128, 128, 0).
inline const char* kTransparentShader =
    "Shader \"Test/FlatTransparent\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
    " SubShader { Tags { \"Queue\"=\"Transparent\" }"
    " Pass { ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha Color [_Color] } } }";

class GLES2CameraTest : public CameraTest
{
protected:
    static constexpr int kSize = 128;

    void SetUp() override
    {
        CameraTest::SetUp();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        const std::string error = GLES2Test::OpenHeadlessMainHost(APIVersion(), kSize, kSize, m_Host, m_GL);
        // A failure here ends SetUp before the device is made from m_GL; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_TRUE(error.empty()) << error;
        m_Device = MakeDevice(m_GL);
        UseDevice(m_Device);
        ASSERT_TRUE(AdoptHostMainFramebuffer(APIVersion(), m_Host->GetMainFramebuffer(), m_Surfaces));
        Tintforge::Initialize();
        // The window matches the framebuffer size, so a camera filling it maps one to one onto the
        // pixels ReadPixel takes.
        GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize));
    }

    void TearDown() override
    {
        // The base teardown runs first, while the host still exists. The global host pointer is
        // cleared before m_Host is destroyed, so it never dangles.
        CameraTest::TearDown();
        ReleaseHostMainFramebuffer(APIVersion(), m_Surfaces);
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // The ES 3.0 runs of these scenes override both.
    virtual int APIVersion() const { return 2; }
    // Called from SetUp, not from a constructor, so a derived fixture's override takes effect. The
    // GL functions are already filled in by then.
    virtual GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) { return new GfxDeviceGLES20(gl); }

    Shader& NewShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        shader->SetScriptText(text);
        Track(*shader);
        return *shader;
    }

    Orvex::Material& NewMaterial(Shader& shader, const ColorRGBAf& color)
    {
        Orvex::Material* material = Orvex::Material::CreateMaterial(&shader, 0);
        Track(*material);
        material->SetColor(FastPropertyName("_Color").index, color);
        return *material;
    }

    // The size is the full edge length: 32 units centred on x = -32 span -48 to -16. The material
    // is stored by instance ID, after the material count has made room for slot 0.
    MeshRenderer& NewFlatQuad(const Vector3f& centre, float size, Orvex::Material& material, const char* name)
    {
        MeshRenderer& quad = NewQuad(centre, size, name);
        quad.SetMaterialCount(1);
        quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
        return quad;
    }

    // A 2x2 texture of one colour.
    Texture2D& NewFlatTexture(const ColorRGBAf& color)
    {
        Object* object = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Track(*object);
        Texture2D& texture = static_cast<Texture2D&>(*object);
        EXPECT_TRUE(texture.InitTexture(2, 2, kTexFormatARGB32));
        // All four texels are equal, so the sampled colour depends on neither texture coordinates
        // nor filtering.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture.SetPixel(0, x, y, color);
        texture.Apply(false, false);
        return texture;
    }

    Light& NewLight(int type, const Vector3f& position, const ColorRGBAf& color, float intensity, float range)
    {
        GameObject& go = NewGameObject("light");
        go.GetTransform().SetPosition(position);
        std::string error;
        Light& light = *static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        EXPECT_TRUE(error.empty()) << error;
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(intensity);
        light.SetRange(range);
        return light;
    }

    // Pixel y grows with world y, so a quad above the view's centre is read at y over 64. Alpha is
    // dropped.
    RGB ReadPixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba));
        return RGB{rgba[0], rgba[1], rgba[2]};
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    GfxDeviceGLES20* m_Device = nullptr;
    GLESMainSurfaces m_Surfaces;
};

// An RGB{...} literal needs its own parentheses, or the preprocessor splits it at the commas. The
// last argument is left bare so that callers can pass a chain such as text << number. On a failure
// both colours are evaluated again for the message, so they must be repeatable.
#define EXPECT_RGB_NEAR(expected, actual, what)                                                                        \
    EXPECT_TRUE(Near((expected), (actual)))                                                                            \
        << what << ": expected " << Describe(expected) << " got " << Describe(actual)
} // namespace CameraTests
